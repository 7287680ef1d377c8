/*
 * Reads a file in chunks through POSIX calls until end of file, repeating an open or read that a
 * signal interrupted.
 */
#include "platform/engine/FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

std::optional<std::string> Failed(std::error_code* error) {
    if (error != nullptr) *error = std::error_code(errno, std::generic_category());
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path, std::error_code* error) {
    if (error != nullptr) error->clear();
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Failed(error);
    std::string bytes;
    char chunk[16384];
    for (;;) {
        // A short read is not the end; only 0 is, so the file's size is never needed.
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            // close may overwrite errno, so the read's reason is kept for Failed.
            const int reason = errno;
            ::close(fd);
            errno = reason;
            return Failed(error);
        }
    }
    ::close(fd);
    // An empty file gives an empty string, not nullopt.
    return bytes;
}

}  // namespace platform
