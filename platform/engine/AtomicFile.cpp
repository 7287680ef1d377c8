#include "platform/engine/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <system_error>

#include "platform/engine/PlatformLog.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTmp = ".tmp";
constexpr std::size_t kTagLength = 16;
// No write takes this long: an older temporary of a live process is a leftover too.
constexpr auto kAbandonedAfter = std::chrono::minutes(10);
constexpr int kCreateAttempts = 16;

// Set once per process; a forked child keeps it but has its own pid.
const std::string& ProcessTag() {
    static const std::string tag = [] {
        std::random_device device;
        const std::uint64_t value = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        char text[kTagLength + 1];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return std::string(text);
    }();
    return tag;
}

struct Shared {
    std::mutex lock;
    AtomicFile::StepObserver observer;
    // Folder and target name of each target whose folder was cleaned.
    std::set<std::string> cleaned;
};

Shared& State() {
    static Shared state;
    return state;
}

void Notify(std::string_view step, const fs::path& path) {
    AtomicFile::StepObserver observer;
    {
        std::lock_guard<std::mutex> guard(State().lock);
        observer = State().observer;
    }
    if (observer) observer(step, path);
}

[[noreturn]] void ThrowErrno(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool AllHex(std::string_view text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

struct TemporaryName {
    long pid = 0;
    std::optional<std::string> tag;  // absent in the names of older builds
};

// ".<name>.tmp<pid>-<tag>-<n>", or ".<name>.tmp<pid>-<n>" as older builds wrote.
std::optional<TemporaryName> ParseTemporaryName(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') return std::nullopt;
    const std::size_t at = name.rfind(kTmp);
    if (at == std::string_view::npos || at < 2) return std::nullopt;
    std::string_view rest = name.substr(at + kTmp.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    TemporaryName parsed;
    const std::string_view pidText = rest.substr(0, dash);
    if (!AllDigits(pidText)) return std::nullopt;
    const auto [end, error] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), parsed.pid);
    if (error != std::errc()) return std::nullopt;
    rest.remove_prefix(dash + 1);
    const std::size_t second = rest.find('-');
    if (second != std::string_view::npos) {
        const std::string_view tag = rest.substr(0, second);
        if (tag.size() != kTagLength || !AllHex(tag)) return std::nullopt;
        parsed.tag = std::string(tag);
        rest.remove_prefix(second + 1);
    }
    if (!AllDigits(rest)) return std::nullopt;
    return parsed;
}

bool ProcessIsAlive(long pid) {
    if (pid <= 0) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool IsAbandoned(const fs::path& path) {
    std::error_code error;
    const auto written = fs::last_write_time(path, error);
    if (error) return false;
    return fs::file_time_type::clock::now() - written > kAbandonedAfter;
}

bool IsStale(const fs::path& path, const TemporaryName& name) {
    const long self = static_cast<long>(::getpid());
    if (name.pid == self) return name.tag != ProcessTag();  // our pid, another (earlier) process
    if (!ProcessIsAlive(name.pid)) return true;
    return IsAbandoned(path);
}

// Removes what killed writers left: every temporary of this writer in the
// folder, and the plain "<target>.tmp<pid>" of older preference writers.
// False when the folder could not be listed to its end.
bool RemoveLeftovers(const fs::path& folder, const std::string& targetName) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    const std::string legacyPrefix = targetName + std::string(kTmp);
    const long self = static_cast<long>(::getpid());
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        bool stale = false;
        if (std::optional<TemporaryName> parsed = ParseTemporaryName(name)) {
            stale = IsStale(entry.path(), *parsed);
        } else if (name.starts_with(legacyPrefix) && AllDigits(std::string_view(name).substr(legacyPrefix.size()))) {
            long pid = 0;
            const std::string_view digits = std::string_view(name).substr(legacyPrefix.size());
            std::from_chars(digits.data(), digits.data() + digits.size(), pid);
            stale = pid == self || !ProcessIsAlive(pid) || IsAbandoned(entry.path());
        }
        std::error_code ignored;
        if (stale && entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
    }
    return !error;
}

// Once per target and process: a killed writer's leftovers are gone after
// the first save that follows, and later saves do not list the folder. The
// sweep never fails the save: a listing that fails leaves the leftovers to
// the next save, which lists again.
void RemoveLeftoversOnce(const fs::path& folder, const std::string& targetName) noexcept {
    try {
        std::error_code error;
        fs::path key = fs::absolute(folder / targetName, error);
        if (error) key = folder / targetName;
        const std::string name = key.lexically_normal().string();
        {
            std::lock_guard<std::mutex> guard(State().lock);
            if (!State().cleaned.insert(name).second) return;
        }
        if (!RemoveLeftovers(folder, targetName)) {
            std::lock_guard<std::mutex> guard(State().lock);
            State().cleaned.erase(name);
        }
    } catch (...) {
        // No memory for a name: the save itself goes on.
    }
}

fs::path FolderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Creates a new empty temporary beside target and returns its open descriptor.
int CreateTemporary(const fs::path& target, fs::path& temporary) {
    static std::atomic<unsigned long> counter{0};
    const std::string prefix =
        "." + target.filename().string() + std::string(kTmp) + std::to_string(::getpid()) + "-" + ProcessTag() + "-";
    int lastError = 0;
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        temporary = target;
        temporary.replace_filename(prefix + std::to_string(counter.fetch_add(1)));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        lastError = errno;
        if (lastError != EEXIST) break;
    }
    ThrowErrno("Could not create file", temporary, lastError);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void SyncAndClose(int fd, const fs::path& temporary) {
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ThrowErrno("Could not write file", temporary, error);
    }
    if (::close(fd) != 0) ThrowErrno("Could not write file", temporary, errno);
    Notify("sync file", temporary);
}

// Runs fill on the temporary, then renames it over target and flushes the
// folder; the temporary is removed when anything fails.
template <typename Fill>
void ReplaceWith(const fs::path& target, Fill fill) {
    RemoveLeftoversOnce(FolderOf(target), target.filename().string());
    fs::path temporary;
    const int fd = CreateTemporary(target, temporary);
    try {
        fill(fd, temporary);
        fs::rename(temporary, target);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    Notify("rename", target);
    AtomicFile::SyncFolder(FolderOf(target));
}

// What was renamed into the folder is in place, but perhaps not yet on
// storage: said, not thrown, since the file itself is whole. A file system
// that cannot flush folders at all is no failure.
void LogUnsyncedFolder(const fs::path& folder, int error) noexcept {
    if (error == EINVAL || error == EROFS || error == ENOTSUP || error == EOPNOTSUPP) return;
    try {
        PlatformLog::Log(LogLevel::Error, "Could not flush the folder " + folder.string() + " (" +
                                              std::error_code(error, std::generic_category()).message() +
                                              "): what was just written into it may not survive a power loss");
    } catch (...) {
        // No memory for the line: the write itself went through.
    }
}

}  // namespace

void AtomicFile::Write(const fs::path& target, std::string_view body, std::string_view head) {
    ReplaceWith(target, [&](int fd, const fs::path& temporary) {
        if (!WriteAll(fd, head) || !WriteAll(fd, body)) {
            const int error = errno;
            ::close(fd);
            ThrowErrno("Could not write file", temporary, error);
        }
        SyncAndClose(fd, temporary);
    });
}

void AtomicFile::Replace(const fs::path& target, const Producer& produce) {
    ReplaceWith(target, [&](int fd, const fs::path& temporary) {
        ::close(fd);
        produce(temporary);
        const int reopened = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        if (reopened < 0) ThrowErrno("Could not write file", temporary, errno);
        SyncAndClose(reopened, temporary);
    });
}

void AtomicFile::SyncFolder(const fs::path& folder) noexcept {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        LogUnsyncedFolder(folder, errno);
        return;
    }
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced) {
        LogUnsyncedFolder(folder, error);
    } else {
        try {
            Notify("sync folder", folder);
        } catch (...) {
            // A test observer that throws must not turn a written file into a failure.
        }
    }
}

bool AtomicFile::IsTemporaryName(std::string_view name) { return ParseTemporaryName(name).has_value(); }

void AtomicFile::RemoveLeftoversBeside(const fs::path& target) noexcept {
    try {
        RemoveLeftovers(FolderOf(target), target.filename().string());
    } catch (...) {
        // A listing that fails midway, or no memory: the leftovers wait for the next write.
    }
}

void AtomicFile::SetStepObserverForTests(StepObserver observer) {
    std::lock_guard<std::mutex> guard(State().lock);
    State().observer = std::move(observer);
}

}  // namespace platform
