#pragma once
// An advisory lock between processes on a lock file: two starts of the game
// on one data folder take turns at work that moves several files. The lock
// goes with the descriptor, so a killed holder releases it.
//
//     platform::FileLock lock = platform::FileLock::Acquire(folder / "Work.lock", std::chrono::seconds(5));
//     if (lock.IsBusy()) return;  // another process kept it past the wait

#include <chrono>
#include <filesystem>

namespace platform {

class FileLock {
public:
    enum class Status {
        Held,
        // Another process held it for the whole wait.
        Busy,
        // The lock file could not be opened or locked (a read-only folder,
        // something other than a file in its place): nothing is held.
        Unavailable,
    };

    // Creates the lock file when missing; waits at most `wait` for a holder.
    static FileLock Acquire(const std::filesystem::path& path, std::chrono::milliseconds wait);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    Status GetStatus() const noexcept { return _status; }
    bool IsHeld() const noexcept { return _status == Status::Held; }
    bool IsBusy() const noexcept { return _status == Status::Busy; }

private:
    FileLock(int fd, Status status) noexcept : _fd(fd), _status(status) {}
    void Release() noexcept;

    int _fd = -1;
    Status _status = Status::Unavailable;
};

}  // namespace platform
