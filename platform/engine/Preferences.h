#pragma once
// The engine's persistent key-value preferences: texts and integers by key.
// The default store is a file in the persistent folder, read on first use
// and written on Save by replacing the file atomically; tests install an
// in-memory store.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

namespace platform {

class PreferencesStore {
public:
    using Entry = std::variant<std::string, int32_t>;
    using Entries = std::map<std::string, Entry>;

    virtual ~PreferencesStore() = default;
    // Loads what the storage holds (nothing for a new store).
    virtual Entries Load() = 0;
    // Writes every entry, replacing what the storage held.
    virtual void Store(const Entries& entries) = 0;
};

// Kept in memory only; what was stored reads back after a reload.
class MemoryPreferencesStore : public PreferencesStore {
public:
    Entries Load() override { return _entries; }
    void Store(const Entries& entries) override { _entries = entries; }

private:
    Entries _entries;
};

// A text file, one entry per line; an unreadable line is skipped, and the
// file that held it copied beside it (CorruptSuffix) before a store replaces
// it. A file that cannot be read at all, or something other than a file in
// its place, is moved there. Replaced atomically and flushed to storage with
// its folder (AtomicFile); a store of the bytes the file already holds
// leaves it untouched.
class FilePreferencesStore : public PreferencesStore {
public:
    static constexpr const char* CorruptSuffix = ".corrupt";

    explicit FilePreferencesStore(std::string path) : _path(std::move(path)) {}
    const std::string& Path() const noexcept { return _path; }
    Entries Load() override;
    void Store(const Entries& entries) override;

private:
    std::string NextAsidePath() const;
    void KeepCopyAside() const;
    // Moves what is at the path aside whole; problem words why ("are not a file").
    void MoveAside(const std::string& problem) const;

    std::string _path;
};

class Preferences {
public:
    static constexpr const char* FileName = "Preferences.txt";

    // Replaces the store; the entries are read from it on next use. Null
    // goes back to the file in the persistent folder.
    static void SetStore(std::shared_ptr<PreferencesStore> store);

    static bool HasKey(const std::string& key);
    // The default for a missing key or an entry of the other kind.
    static std::string GetString(const std::string& key, const std::string& defaultValue = {});
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int32_t value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the entries to the store; a failure gives false and is logged,
    // once until a save succeeds again.
    static bool Save();
};

}  // namespace platform
