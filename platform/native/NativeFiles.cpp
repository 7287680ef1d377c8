#include "platform/native/NativeFiles.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace native {

namespace {

// "<file>.<pid>-<n>.tmp": unique among this process's writes and those of
// any other process running at the same time (a leftover of one killed
// before is written over).
std::string TemporaryOf(const std::string& file) {
    static std::atomic<unsigned> count{0};
    return file + "." + std::to_string(::getpid()) + "-" + std::to_string(count.fetch_add(1)) + ".tmp";
}

// The text in a new, flushed temporary beside the file; empty when that fails.
std::string WriteTemporary(const std::string& file, const std::string& text) {
    std::error_code error;
    const std::filesystem::path path(file);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    const std::string temporary = TemporaryOf(file);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return std::string();
    bool written = WriteAll(fd, text);
    int failure = written ? 0 : errno;
    if (::fsync(fd) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (::close(fd) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        errno = failure;
        return std::string();
    }
    return temporary;
}

}  // namespace

bool WriteAll(int fd, std::string_view text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteFileWhole(const std::string& file, const std::string& text) {
    const std::string temporary = WriteTemporary(file, text);
    if (temporary.empty()) return false;
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    return true;
}

CreateResult CreateFileWhole(const std::string& file, const std::string& text) {
    const std::string temporary = WriteTemporary(file, text);
    if (temporary.empty()) return CreateResult::Failed;
    // A hard link is made only where no file is: the whole temporary appears
    // under the name, or the one another process made first stays.
    const bool linked = ::link(temporary.c_str(), file.c_str()) == 0;
    const int error = errno;
    if (!linked && (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP)) {
        // A file system without hard links: renamed in place, as WriteFileWhole does.
        if (::rename(temporary.c_str(), file.c_str()) == 0) return CreateResult::Created;
    }
    ::unlink(temporary.c_str());
    if (linked) return CreateResult::Created;
    return error == EEXIST ? CreateResult::Exists : CreateResult::Failed;
}

std::string FreeAsideName(const std::string& file) {
    constexpr int MaxAsideCopies = 100;
    std::string aside = file + ".corrupt";
    std::error_code error;
    for (int n = 1; n <= MaxAsideCopies && std::filesystem::exists(std::filesystem::symlink_status(aside, error));
         ++n) {
        aside = file + ".corrupt." + std::to_string(n);
    }
    return aside;
}

}  // namespace native
