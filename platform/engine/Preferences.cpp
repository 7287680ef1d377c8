#include "platform/engine/Preferences.h"

#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/FileBytes.h"
#include "platform/engine/PlatformLog.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace platform {

namespace {

// Line format: kind ('s' or 'i'), tab, escaped key, tab, escaped value.
std::string Escape(const std::string& text) {
    if (text.find_first_of("\\\t\n\r") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

struct State {
    std::mutex mutex;
    std::shared_ptr<PreferencesStore> store;
    PreferencesStore::Entries entries;
    bool loaded = false;
    // A store that keeps failing is reported once, not on every save.
    bool failureReported = false;
};

State& Shared() {
    static State state;
    return state;
}

// Call with the lock held.
PreferencesStore::Entries& Entries(State& state) {
    if (!state.store) {
        state.store = std::make_shared<FilePreferencesStore>(
            (std::filesystem::path(Application::GetPersistentDataPath()) / Preferences::FileName).string());
    }
    if (!state.loaded) {
        state.entries = state.store->Load();
        state.loaded = true;
    }
    return state.entries;
}

}  // namespace

PreferencesStore::Entries FilePreferencesStore::Load() {
    Entries entries;
    std::error_code statusError;
    const std::filesystem::file_status status = std::filesystem::status(_path, statusError);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // A folder, a pipe or a device in its place: reading a pipe would
        // block and no store can replace a folder, so it goes aside.
        MoveAside("are not a file");
        return entries;
    }
    std::ifstream in(_path, std::ios::binary);
    if (!in && std::filesystem::exists(status)) {
        // There but not readable (no permission): the next store would
        // replace it with only what this run sets, so it goes aside.
        const std::error_code reason(errno, std::generic_category());
        MoveAside("could not be read (" + reason.message() + ")");
        return entries;
    }
    std::string line;
    bool skipped = false;
    while (std::getline(in, line)) {
        const size_t first = line.find('\t');
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        std::string key;
        std::string value;
        if (first != 1 || second == std::string::npos || !Unescape(std::string_view(line).substr(2, second - 2), key) ||
            !Unescape(std::string_view(line).substr(second + 1), value)) {
            skipped = skipped || !line.empty();
            continue;
        }
        if (line[0] == 's') {
            entries[key] = value;
        } else if (line[0] == 'i') {
            int32_t number = 0;
            const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
            if (result.ec == std::errc() && result.ptr == value.data() + value.size()) {
                entries[key] = number;
            } else {
                skipped = true;
            }
        } else {
            skipped = true;
        }
    }
    if (in.bad()) {
        // A read that failed part way (a bad disk): what was read is not the
        // whole file, and a store of it would replace the rest, so it goes aside.
        const std::error_code reason(errno, std::generic_category());
        in.close();
        MoveAside("could not be read (" + reason.message() + ")");
        return {};
    }
    in.close();
    if (skipped) KeepCopyAside();
    return entries;
}

std::string FilePreferencesStore::NextAsidePath() const {
    // Never over an earlier copy.
    std::error_code error;
    std::string aside = _path + CorruptSuffix;
    for (int n = 1; n < 100 && std::filesystem::exists(std::filesystem::symlink_status(aside, error)); ++n)
        aside = _path + CorruptSuffix + "." + std::to_string(n);
    return aside;
}

void FilePreferencesStore::MoveAside(const std::string& problem) const {
    const std::string aside = NextAsidePath();
    std::error_code error;
    std::filesystem::rename(_path, aside, error);
    if (error) {
        PlatformLog::Log(LogLevel::Error, "Preferences at " + _path + " " + problem +
                                              " and could not be moved aside: " + error.message());
        return;
    }
    PlatformLog::Log(LogLevel::Error, "Preferences at " + _path + " " + problem + "; they are moved aside to " + aside);
}

void FilePreferencesStore::KeepCopyAside() const {
    // The next store writes only the lines that were read: the file as it
    // was goes beside it first. Until a store replaces it every start reads
    // the same bytes again: one copy of them is enough.
    std::error_code error;
    const std::optional<std::string> bytes = ReadFileBytes(_path);
    std::string kept = _path + CorruptSuffix;
    for (int n = 1; n <= 100 && std::filesystem::exists(std::filesystem::symlink_status(kept, error)); ++n) {
        if (bytes && std::filesystem::is_regular_file(kept, error) && ReadFileBytes(kept) == bytes) {
            PlatformLog::Log(LogLevel::Error,
                             "Preferences at " + _path + " hold unreadable lines; a copy is at " + kept);
            return;
        }
        kept = _path + CorruptSuffix + "." + std::to_string(n);
    }
    // Written whole from the bytes just read, or not at all: a copy cut
    // short (a full disk, an interrupted write) would stand beside the file
    // as if it were the file.
    const std::string aside = NextAsidePath();
    try {
        if (!bytes) throw std::runtime_error("the file could not be read again");
        AtomicFile::Write(aside, *bytes);
    } catch (const std::exception& failure) {
        PlatformLog::Log(LogLevel::Error, "Preferences at " + _path +
                                              " hold unreadable lines; no copy could be kept: " + failure.what());
        return;
    }
    PlatformLog::Log(LogLevel::Error, "Preferences at " + _path + " hold unreadable lines; a copy is kept at " + aside);
}

void FilePreferencesStore::Store(const Entries& entries) {
    std::ostringstream text;
    for (const auto& [key, entry] : entries) {
        if (const auto* value = std::get_if<std::string>(&entry)) {
            text << "s\t" << Escape(key) << '\t' << Escape(*value) << '\n';
        } else {
            text << "i\t" << Escape(key) << '\t' << std::get<int32_t>(entry) << '\n';
        }
    }
    const std::string bytes = text.str();
    // A file that already holds these bytes stays as it is: a save of
    // unchanged entries would replace it with itself and flush it twice.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(_path, error);
    if (!error && std::filesystem::is_regular_file(status) &&
        std::filesystem::file_size(_path, error) == bytes.size() && !error && ReadFileBytes(_path) == bytes)
        return;
    const std::filesystem::path target(_path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    AtomicFile::Write(target, bytes);
}

void Preferences::SetStore(std::shared_ptr<PreferencesStore> store) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.store = std::move(store);
    state.entries.clear();
    state.loaded = false;
    state.failureReported = false;
}

bool Preferences::HasKey(const std::string& key) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    return Entries(state).contains(key);
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto& entries = Entries(state);
    const auto found = entries.find(key);
    if (found == entries.end()) return defaultValue;
    const auto* value = std::get_if<std::string>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

int32_t Preferences::GetInt(const std::string& key, int32_t defaultValue) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto& entries = Entries(state);
    const auto found = entries.find(key);
    if (found == entries.end()) return defaultValue;
    const auto* value = std::get_if<int32_t>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    Entries(state)[key] = value;
}

void Preferences::SetInt(const std::string& key, int32_t value) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    Entries(state)[key] = value;
}

void Preferences::DeleteKey(const std::string& key) {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    Entries(state).erase(key);
}

void Preferences::DeleteAll() {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    Entries(state).clear();
}

bool Preferences::Save() {
    State& state = Shared();
    std::lock_guard<std::mutex> lock(state.mutex);
    const PreferencesStore::Entries& entries = Entries(state);  // also picks the store
    try {
        state.store->Store(entries);
    } catch (const std::exception& e) {
        // The entries stay in memory; the next Save tries again.
        if (!state.failureReported) {
            state.failureReported = true;
            const std::string message = "Could not save preferences; they last only until the game quits: ";
            PlatformLog::Log(LogLevel::Error, message + e.what());
        }
        return false;
    }
    state.failureReported = false;
    return true;
}

}  // namespace platform
