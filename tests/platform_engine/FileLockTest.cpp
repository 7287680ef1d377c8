// The lock two processes on one data folder take turns with: held by one
// process at a time, released when its holder dies, and never a wait on
// something other than a plain file in its place.

#include "platform/engine/FileLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives each test its own empty folder and a way to ask for the lock from a second process.
class FileLockTest : public ::testing::Test {
protected:
    FileLockTest() {
        static std::atomic<int> counter{0};
        // The process id keeps parallel test runs apart, and the counter keeps fixtures within one
        // run apart.
        folder = fs::temp_directory_path() /
                 ("quorv-lock-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~FileLockTest() override {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // What a child process gets when it asks for the lock; killed before it
    // answers when `hold` (it keeps the lock until then).
    platform::FileLock::Status InChild(bool hold, pid_t* holder = nullptr) {
        // The pipe carries the child's answer back, which an exit code could not do for a child
        // that stays alive holding the lock.
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            const platform::FileLock lock = platform::FileLock::Acquire(lockFile(), 50ms);
            const char status = static_cast<char>(lock.GetStatus());
            (void)!::write(ready[1], &status, 1);
            // The lock object is still in scope here, so the lock stays held until a signal ends
            // the process. Without hold, _exit skips destructors, and the end of the process is
            // what frees the lock.
            if (hold) ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char status = -1;
        // Blocks until the child has tried for the lock, so a holding child has its result before
        // the caller goes on. If the child dies without answering, read returns 0 and the status
        // stays -1.
        EXPECT_EQ(::read(ready[0], &status, 1), 1);
        ::close(ready[0]);
        // With a holder pointer the caller must kill and reap the child; otherwise it is reaped
        // here, so it is gone on return.
        if (holder != nullptr) {
            *holder = child;
        } else {
            int exit = 0;
            ::waitpid(child, &exit, 0);
        }
        return static_cast<platform::FileLock::Status>(status);
    }

    fs::path lockFile() const { return folder / "Work.lock"; }
    fs::path folder;
};

TEST_F(FileLockTest, OneProcessAtATimeAndADeadHolderLetsGo) {
    {
        const platform::FileLock lock = platform::FileLock::Acquire(lockFile(), 0ms);
        ASSERT_TRUE(lock.IsHeld());
        EXPECT_EQ(InChild(false), platform::FileLock::Status::Busy);
    }
    // The closing brace above released the parent's lock, so the child now gets it.
    EXPECT_EQ(InChild(false), platform::FileLock::Status::Held);

    pid_t holder = 0;
    ASSERT_EQ(InChild(true, &holder), platform::FileLock::Status::Held);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(platform::FileLock::Acquire(lockFile(), 100ms).IsBusy());
    EXPECT_GE(std::chrono::steady_clock::now() - started, 100ms) << "a busy lock is waited for";
    ::kill(holder, SIGKILL);
    // Reaping the child first makes sure it has ended, because the next Acquire has no waiting
    // time to hide a late release.
    int exit = 0;
    ::waitpid(holder, &exit, 0);
    EXPECT_TRUE(platform::FileLock::Acquire(lockFile(), 0ms).IsHeld());
}

TEST_F(FileLockTest, SomethingOtherThanAFileInItsPlaceIsNeverWaitedOn) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
    };
    // Opening a pipe that has no other end can block, and the links lead away from the lock's own
    // path, so each case could trap a plain open in its own way.
    const Case cases[] = {
        {"folder", [](const fs::path& at) { fs::create_directories(at); }},
        {"pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
        {"link to a device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
        {"link into nowhere", [](const fs::path& at) { fs::create_symlink("/nonexistent-folder/x", at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes a link itself and not its target, so the device is left alone.
        fs::remove_all(lockFile());
        c.make(lockFile());
        // Unavailable, as opposed to Busy, says that no lock can be had at this path, even with
        // five seconds to spend.
        EXPECT_EQ(platform::FileLock::Acquire(lockFile(), 5s).GetStatus(), platform::FileLock::Status::Unavailable);
    }
    // Last case: the folder is missing too, so there is nowhere to create the lock file.
    fs::remove_all(folder);
    EXPECT_EQ(platform::FileLock::Acquire(lockFile(), 5s).GetStatus(), platform::FileLock::Status::Unavailable);
}

}  // namespace
