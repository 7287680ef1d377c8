/*
 * Derives a small attribute set from a file's permission bits and name, and changes files through
 * their write permission alone. GetAttributes does the reading; SetAttribute and RemoveAttribute
 * consult it first and return whether they made a change. Copy relies on that result to put back a
 * read-only flag it took off, and Delete clears the flag before removing. Nothing is cached, so
 * each call looks at the file system anew.
 */
#include "engine/core/files/VoFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/core/files/VoStream.h"

namespace fs = std::filesystem;

namespace {

// Setting read-only takes away all three write bits, while clearing it gives back the owner's
// only: mode 0664 becomes 0444 and then 0644.
constexpr fs::perms kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// All the flags must be present, not just one: with set 3 (ReadOnly and Hidden), flags 1 pass, but
// flags 17 leave 1, which differs from 17.
bool Has(VoFileAttributes set, VoFileAttributes flags) { return (set & flags) == flags; }

void RequireOnlyReadOnly(VoFileAttributes flags) {
    if ((flags & ~VoFileAttributes::ReadOnly) != VoFileAttributes::None) {
        throw VoNotSupportedException("Only the read-only attribute can be changed on this platform");
    }
}

}  // namespace

VoFileAttributes VoFile::GetAttributes(const std::string& path) {
    // A missing path comes back as a status here, not an exception, hence the explicit check;
    // other failures throw from this call. Links are followed, so the target's permissions count.
    const fs::file_status status = fs::status(path);
    if (!fs::exists(status)) {
        throw fs::filesystem_error("Could not read attributes", path,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    }
    VoFileAttributes attributes = VoFileAttributes::None;
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
        attributes = attributes | VoFileAttributes::ReadOnly;
    // A path that ends in "/" has an empty file name, so front() needs the check for empty first.
    const std::string name = fs::path(path).filename().string();
    if (!name.empty() && name.front() == '.') attributes = attributes | VoFileAttributes::Hidden;
    if (fs::is_directory(status)) attributes = attributes | VoFileAttributes::Directory;
    return attributes == VoFileAttributes::None ? VoFileAttributes::Normal : attributes;
}

bool VoFile::Exists(const std::optional<std::string>& path) {
    if (!path) return false;
    std::error_code error;
    return fs::is_regular_file(*path, error);
}

void VoFile::Delete(const std::optional<std::string>& path) {
    if (!Exists(path)) return;
    RemoveAttribute(path, VoFileAttributes::ReadOnly);
    fs::remove(*path);
}

void VoFile::Copy(const std::optional<std::string>& source, const std::string& target, bool overwrite) {
    if (!Exists(source)) {
        throw fs::filesystem_error(source.value_or(std::string()),
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    }
    // Remembers whether this call took the flag off, so that a source that was writable all along
    // is not made read-only afterwards.
    const bool cleared = RemoveAttribute(source, VoFileAttributes::ReadOnly);
    try {
        if (overwrite) Delete(target);
        // With no copy options an existing target is an error, which is what refuses the copy when
        // overwrite is false.
        fs::copy_file(*source, target, fs::copy_options::none);
    } catch (...) {
        // The flag goes back on before the exception travels on, so a failed copy does not leave
        // the source writable.
        if (cleared) SetAttribute(source, VoFileAttributes::ReadOnly);
        throw;
    }
    if (cleared) SetAttribute(source, VoFileAttributes::ReadOnly);
}

bool VoFile::RemoveReadonlyAttribute(const std::optional<std::string>& path) {
    return RemoveAttribute(path, VoFileAttributes::ReadOnly);
}

bool VoFile::SetReadonlyAttribute(const std::optional<std::string>& path) {
    return SetAttribute(path, VoFileAttributes::ReadOnly);
}

bool VoFile::RemoveAttribute(const std::optional<std::string>& path, VoFileAttributes flags) {
    if (!Exists(path)) return false;
    // Comes before the check for supported flags: asking to remove Hidden from "a.txt" returns
    // false, while for ".a" it throws.
    if (!Has(GetAttributes(*path), flags)) return false;
    RequireOnlyReadOnly(flags);
    fs::permissions(*path, fs::perms::owner_write, fs::perm_options::add);
    return true;
}

bool VoFile::SetAttribute(const std::optional<std::string>& path, VoFileAttributes flags) {
    if (!Exists(path)) return false;
    if (Has(GetAttributes(*path), flags)) return false;
    RequireOnlyReadOnly(flags);
    fs::permissions(*path, kWriteBits, fs::perm_options::remove);
    return true;
}

bool VoFile::IsReadOnly(const std::string& path) {
    return (GetAttributes(path) & ~VoFileAttributes::ReadOnly) == VoFileAttributes::None;
}

bool VoFile::HasAttribute(const std::string& path, VoFileAttributes flags) {
    return (GetAttributes(path) & ~flags) == VoFileAttributes::None;
}

bool VoFile::IsLocked(const std::string& path) {
    if (!Exists(path)) return false;
    // Without O_CREAT or O_TRUNC the probe neither creates nor empties the file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    // These errors mean that the file refuses writing; others, such as running out of descriptors,
    // say nothing about the file and are thrown.
    if (errno == EACCES || errno == EPERM || errno == EIO || errno == ETXTBSY || errno == EROFS) return true;
    throw fs::filesystem_error("Could not open file", path, std::error_code(errno, std::generic_category()));
}
