#pragma once
// Plain-path file helpers that also handle file attributes. On this platform a
// file's attributes are ReadOnly (no owner write permission), Hidden (a name
// that begins with "."), Directory, and Normal when it has none of the others.
// Only ReadOnly can be set or cleared.

#include <optional>
#include <string>
#include "engine/core/reflection/VoEnumDescription.h"

VO_FLAGS_ENUM(VoFileAttributes, "Quorvalen.Engine", None = 0, ReadOnly = 1, Hidden = 2, Directory = 16, Normal = 128);

class VoFile {
public:
    static bool Exists(const std::optional<std::string>& path);
    // Clears the read-only flag first.
    static void Delete(const std::optional<std::string>& path);
    // Throws std::filesystem::filesystem_error (no such file) for a null or
    // missing source. A read-only source is copied and keeps its flag.
    static void Copy(const std::optional<std::string>& source, const std::string& target, bool overwrite);

    static bool RemoveReadonlyAttribute(const std::optional<std::string>& path);
    static bool SetReadonlyAttribute(const std::optional<std::string>& path);
    // True when the file had every flag and they were cleared.
    static bool RemoveAttribute(const std::optional<std::string>& path, VoFileAttributes flags);
    // True when the file lacked one of the flags and they were added.
    static bool SetAttribute(const std::optional<std::string>& path, VoFileAttributes flags);
    // The attributes hold no flag besides ReadOnly.
    static bool IsReadOnly(const std::string& path);
    // The attributes hold no flag outside the given ones.
    static bool HasAttribute(const std::string& path, VoFileAttributes flags);
    // Whether the file cannot be opened for reading and writing.
    static bool IsLocked(const std::string& path);

    // Throws std::filesystem::filesystem_error when the path cannot be read.
    static VoFileAttributes GetAttributes(const std::string& path);
};
