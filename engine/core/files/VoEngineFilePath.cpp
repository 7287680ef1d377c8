/*
 * Builds file paths from a folder type, relative folders, a file name and an extension. The
 * constructor validates the parts and throws on the first problem, then stores them along with the
 * joined file name. GetPath picks the base folder by type on each call and joins the pieces with
 * Combine. Equality and hash work on the stored parts, not on the finished path.
 */
#include "engine/core/files/VoEngineFilePath.h"

#include "engine/core/base/VoArgumentOutOfRangeException.h"

#include <stdexcept>

#include "engine/core/base/VoAssert.h"
#include "engine/core/files/VoFileUtils.h"
#include "platform/engine/Application.h"

namespace {

bool IsRooted(std::string_view path) { return !path.empty() && path.front() == '/'; }

// Joins with exactly one added slash where needed: "a" and "b" or "a/" and "b" give "a/b". An
// empty side adds nothing, and a rooted second part replaces the first: "a" and "/b" give "/b".
std::string Join(std::string_view first, std::string_view second) {
    if (second.empty()) return std::string(first);
    if (first.empty() || IsRooted(second)) return std::string(second);
    std::string joined(first);
    if (joined.back() != '/') joined += '/';
    joined += second;
    return joined;
}

// The view points into the optional's own text, so pass a member or a local that outlives it, not
// a temporary.
std::string_view TextOrEmpty(const std::optional<std::string>& text) {
    return text ? std::string_view(*text) : std::string_view();
}

std::int32_t TextHash(const std::optional<std::string>& text) {
    if (!text) return 0;
    // Only the low 32 bits are kept. std::hash values are not fixed across library
    // implementations, so don't store them or send them elsewhere.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(std::hash<std::string>{}(*text)));
}

}  // namespace

VoEngineFilePath::VoEngineFilePath(VoEngineFolderTypes folderType, std::optional<std::string> relativeFolders,
                                   std::optional<std::string> fileName, std::optional<std::string> fileExtension,
                                   std::optional<std::string> assetBundleName) {
    // Runs before the parts are used: the dereferences of fileName and fileExtension below rely on
    // its null checks.
    if (std::optional<std::string> error =
            ValidateConstructorParams(relativeFolders, fileName, fileExtension, folderType)) {
        throw std::invalid_argument(*error);
    }
    _folderType = folderType;
    _relativeFolders = VoFileUtils::EnsureRelativePath(relativeFolders);
    // Must come before fileName is moved from. It uses the extension as passed, not the one
    // EnsureRelativePath returns.
    _fileNameWithExtension = *fileName + *fileExtension;
    _fileName = std::move(fileName);
    _fileExtension = VoFileUtils::EnsureRelativePath(fileExtension);
    _assetBundleName = std::move(assetBundleName);
}

// Returns the text of the first problem found, or nullopt when the parts are acceptable. Each null
// check stands before the first dereference of its part, so keep that order.
std::optional<std::string> VoEngineFilePath::ValidateConstructorParams(
    const std::optional<std::string>& relativeFolders, const std::optional<std::string>& fileName,
    const std::optional<std::string>& fileExtension, VoEngineFolderTypes folderType) {
    if (!relativeFolders) return "Expected relativeFolders to not be null.";
    // Rooted folders are refused only in the editor; elsewhere this check lets them through.
    if (platform::Application::IsEditor() && IsRooted(*relativeFolders)) {
        return "relativeFolders path should not be rooted (remove any '/' from the start)";
    }
    const bool assetsAllowed = folderType == VoEngineFolderTypes::PersistentDataPath ||
                               folderType == VoEngineFolderTypes::TemporaryCachePath ||
                               folderType == VoEngineFolderTypes::Project;
    // Compares the whole text: "Assets" and "Assets/" are refused, "Assets/Icons" is not.
    if (!assetsAllowed && (*relativeFolders == "Assets" || *relativeFolders == "Assets/")) {
        return "Do not include the \"Assets\" folder in the path";
    }
    if (!fileName) return "Expected fileName to not be null.";
    if (IsRooted(*fileName)) return "fileName should not be rooted (remove any '/' from the start)";
    if (!fileExtension) return "Expected fileExtension to not be null.";
    return std::nullopt;
}

std::string VoEngineFilePath::Combine(std::string_view p1, std::string_view p2, std::string_view p3,
                                      std::string_view p4) {
    // Joins from the left, so "/data", "saves" and "a.json" become "/data/saves" and then
    // "/data/saves/a.json". Empty pieces leave no double slash.
    return Join(Join(Join(p1, p2), p3), p4);
}

std::string VoEngineFilePath::GetPath() const {
    const std::string_view folders = TextOrEmpty(_relativeFolders);
    const std::string_view withExtension = TextOrEmpty(_fileNameWithExtension);
    switch (_folderType) {
        // Resources paths leave the extension out; ToString adds it back for display.
        case VoEngineFolderTypes::Resources: return Combine(folders, TextOrEmpty(_fileName));
        case VoEngineFolderTypes::StreamingAssets: return Combine(folders, withExtension);
        case VoEngineFolderTypes::PersistentDataPath:
            return Combine(platform::Application::GetPersistentDataPath(), folders, withExtension);
        case VoEngineFolderTypes::TemporaryCachePath:
            return Combine(platform::Application::GetTemporaryCachePath(), folders, withExtension);
        // The slash is added here in every case, unlike in Combine: empty folders with
        // "Main.unity" give "/Main.unity".
        case VoEngineFolderTypes::ScenePath: return std::string(folders) + "/" + std::string(withExtension);
        case VoEngineFolderTypes::Project:
            VoAssert::IsTrue(platform::Application::IsEditor(), "Project folder type can only be used by Editor code.");
            return Combine(VoFileUtils::GetEngineProjectFolderPath(), folders, withExtension);
    }
    // Reached only by a value outside the enum, as each case above returns.
    throw VoArgumentOutOfRangeException("folderType", static_cast<int64_t>(_folderType));
}

// One missing part is enough. An empty text counts as present, so an empty extension does not make
// the path unset.
bool VoEngineFilePath::IsUnset() const noexcept { return !_relativeFolders || !_fileName || !_fileExtension; }

bool VoEngineFilePath::IsWritableAtRuntime() const noexcept {
    switch (_folderType) {
        case VoEngineFolderTypes::Resources:
        case VoEngineFolderTypes::StreamingAssets:
        case VoEngineFolderTypes::ScenePath:
        case VoEngineFolderTypes::Project: return false;
        case VoEngineFolderTypes::PersistentDataPath:
        // Leaves the switch for the true below. A new folder type not listed here would count as
        // writable too.
        case VoEngineFolderTypes::TemporaryCachePath: break;
    }
    return true;
}

VoEngineFilePath VoEngineFilePath::CopyWithFileName(std::optional<std::string> fileName) const {
    // Goes through the validating constructor, so a null or rooted file name throws
    // std::invalid_argument.
    return VoEngineFilePath(_folderType, _relativeFolders, std::move(fileName), _fileExtension);
}

// The asset bundle name takes no part here or in GetHashCode: paths that differ only in it are
// equal. Keep both methods on the same fields, or equal paths could hash differently.
bool VoEngineFilePath::Equals(const VoEngineFilePath& other) const noexcept {
    return _folderType == other._folderType && _relativeFolders == other._relativeFolders &&
           _fileName == other._fileName && _fileExtension == other._fileExtension;
}

std::int32_t VoEngineFilePath::GetHashCode() const noexcept {
    // Unsigned arithmetic: the multiply wraps like a 32-bit signed one would.
    std::uint32_t hash = static_cast<std::uint32_t>(_folderType);
    // Multiplying before each mix makes the position count, so swapping the folders and the file
    // name generally changes the hash.
    hash = (hash * 397u) ^ static_cast<std::uint32_t>(TextHash(_relativeFolders));
    hash = (hash * 397u) ^ static_cast<std::uint32_t>(TextHash(_fileName));
    hash = (hash * 397u) ^ static_cast<std::uint32_t>(TextHash(_fileExtension));
    return static_cast<std::int32_t>(hash);
}

std::string VoEngineFilePath::ToString() const {
    if (_folderType == VoEngineFolderTypes::Resources) {
        return "[Resources]/" + GetPath() + std::string(TextOrEmpty(_fileExtension));
    }
    return GetPath();
}
