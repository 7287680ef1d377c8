#include "platform/native/NativeFiles.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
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

// No write takes this long: a temporary this old of a live process is left over too.
constexpr auto AbandonedAfter = std::chrono::minutes(10);

// The writer's pid of "<n>-<m>", the middle of a temporary's name; none for other text.
std::optional<long> WriterOf(std::string_view middle) {
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == middle.size()) return std::nullopt;
    for (const char c : middle) {
        if (c != '-' && (c < '0' || c > '9')) return std::nullopt;
    }
    if (middle.find('-', dash + 1) != std::string_view::npos) return std::nullopt;
    long pid = 0;
    const auto [end, error] = std::from_chars(middle.data(), middle.data() + dash, pid);
    if (error != std::errc()) return std::nullopt;
    return pid;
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

std::string SyncFolderOf(const std::string& file) {
    const std::filesystem::path path(file);
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::fsync(fd) != 0) error = errno;
        ::close(fd);
    }
    if (error == 0 || error == EINVAL || error == EROFS || error == ENOTSUP || error == EOPNOTSUPP) return {};
    return "the folder " + folder + " could not be flushed (" +
           std::error_code(error, std::generic_category()).message() + "): " + file + " may not survive a power loss";
}

bool WriteFileWhole(const std::string& file, const std::string& text, std::string& unsynced) {
    unsynced.clear();
    const std::string temporary = WriteTemporary(file, text);
    if (temporary.empty()) return false;
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    unsynced = SyncFolderOf(file);
    return true;
}

CreateResult CreateFileWhole(const std::string& file, const std::string& text, std::string& unsynced) {
    unsynced.clear();
    const std::string temporary = WriteTemporary(file, text);
    if (temporary.empty()) return CreateResult::Failed;
    // A hard link is made only where no file is: the whole temporary appears
    // under the name, or the one another process made first stays.
    const bool linked = ::link(temporary.c_str(), file.c_str()) == 0;
    int error = errno;
    if (!linked && (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP)) {
        // A file system without hard links: renamed in place, as WriteFileWhole does.
        if (::rename(temporary.c_str(), file.c_str()) == 0) {
            unsynced = SyncFolderOf(file);
            return CreateResult::Created;
        }
        error = errno;
    }
    ::unlink(temporary.c_str());
    if (linked) {
        // The link and the temporary's removal both reach storage.
        unsynced = SyncFolderOf(file);
        return CreateResult::Created;
    }
    errno = error;
    return error == EEXIST ? CreateResult::Exists : CreateResult::Failed;
}

void RemoveLeftoverTemporaries(const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path path(file);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string prefix = path.filename().string() + ".";
    constexpr std::string_view suffix = ".tmp";
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
            continue;
        }
        const std::optional<long> pid =
            WriterOf(std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
        std::error_code ignored;
        if (!pid || entry.symlink_status(ignored).type() != fs::file_type::regular) continue;
        // A process alive, this one among them, may be writing it now.
        const bool alive = *pid > 0 && *pid <= std::numeric_limits<pid_t>::max() &&
                           (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno == EPERM);
        if (alive) {
            const auto written = fs::last_write_time(entry.path(), ignored);
            if (ignored || fs::file_time_type::clock::now() - written <= AbandonedAfter) continue;
        }
        fs::remove(entry.path(), ignored);
    }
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

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view Mark = "\xEF\xBB\xBF";
    if (text.starts_with(Mark)) text.remove_prefix(Mark.size());
    return text;
}

}  // namespace native
