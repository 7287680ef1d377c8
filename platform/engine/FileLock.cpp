/*
 * Acquire opens the lock file, checks that it is a regular file, then polls for an exclusive flock
 * until it succeeds or the deadline passes. The open descriptor carries the lock: a held FileLock
 * owns it, moves hand it over and destruction closes it.
 */
#include "platform/engine/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace platform {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(5);

}  // namespace

FileLock FileLock::Acquire(const std::filesystem::path& path, std::chrono::milliseconds wait) {
    // Never follows a link or opens a pipe or a device in its place.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return FileLock(-1, Status::Unavailable);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return FileLock(-1, Status::Unavailable);
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Tried before the deadline is checked, so a wait of zero still makes one attempt.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLock(fd, Status::Held);
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return FileLock(-1, error == EWOULDBLOCK ? Status::Busy : Status::Unavailable);
        }
        // The last sleep may overrun the wait slightly: with 12 ms, tries fall at about 0, 5, 10
        // and 15.
        std::this_thread::sleep_for(kPollInterval);
    }
}

// The source keeps -1, so its destructor closes nothing.
FileLock::FileLock(FileLock&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _status(std::exchange(other._status, Status::Unavailable)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        Release();
        _fd = std::exchange(other._fd, -1);
        _status = std::exchange(other._status, Status::Unavailable);
    }
    return *this;
}

FileLock::~FileLock() { Release(); }

void FileLock::Release() noexcept {
    if (_fd < 0) return;
    // Closing the descriptor drops the lock.
    ::close(_fd);
    _fd = -1;
}

}  // namespace platform
