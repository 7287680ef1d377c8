// Folder and listing helpers and path strings of VoFileUtils.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/files/VoFileUtils.h"
#include "platform/engine/PackagedContent.h"

namespace fs = std::filesystem;

namespace {

// Joins the parts from index first on with '/': {"a", "b", "c"} from 1 gives "b/c". No leading
// separator is added, and a first at or past the end gives an empty string.
std::string JoinComponents(const std::vector<std::string>& parts, std::size_t first) {
    std::string joined;
    for (std::size_t i = first; i < parts.size(); ++i) {
        if (i > first) joined += '/';
        joined += parts[i];
    }
    return joined;
}

// Takes both separators on every platform. A path that ends in a separator gives an empty name.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LowerAscii(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 0x7F have where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool VoFileUtils::FileExists(const std::string& path) {
    std::error_code error;
    // With the error_code overload a failed lookup answers false instead of throwing.
    return fs::is_regular_file(path, error);
}

bool VoFileUtils::FolderExists(const VoEngineFilePath& path) {
    switch (path.FolderType()) {
        case VoEngineFolderTypes::Resources: return platform::PackagedContent::ResourceExists(path.GetPath());
        case VoEngineFolderTypes::StreamingAssets: {
            std::error_code error;
            // The path is relative to the streaming assets root here, while the default case uses
            // it as given.
            return fs::is_directory(platform::PackagedContent::GetStreamingAssetsRoot() / path.GetPath(), error);
        }
        default: return FolderExists(path.GetPath());
    }
}

std::string VoFileUtils::GetWritableFilePath(const VoEngineFilePath& path) {
    VoAssert::IsTrue(path.IsWritableAtRuntime(), "Path is not writable at runtime: {0}", path.ToString());
    return path.GetPath();
}

void VoFileUtils::EnsureFolderExists(const std::string& folderPath) {
    // A file with the folder's name would make the creation below fail, so the method stops here
    // when the check does not hold.
    if (!VoAssert::IsFalse(FileExists(folderPath),
                           "Folder path points to a file instead of a directory: " + folderPath)) {
        return;
    }
    // Creates missing parents as well. This overload throws a filesystem_error on failure.
    if (!FolderExists(folderPath)) fs::create_directories(folderPath);
}

void VoFileUtils::MoveFile(const VoEngineFilePath& sourcePath, const VoEngineFilePath& destPath, bool verbose) {
    // A missing source is a quiet no-op, and it returns before either path is checked for being
    // writable.
    if (!FileExists(sourcePath)) return;
    // The plain move writes the verbose line.
    MoveFile(GetWritableFilePath(sourcePath), GetWritableFilePath(destPath), verbose);
}

void VoFileUtils::CopyFilesFolderToFolder(const std::vector<std::string>& relativePaths, const std::string& sourceBase,
                                          const std::string& targetBase) {
    for (const std::string& relative : relativePaths) {
        const std::string target = VoEngineFilePath::Combine(targetBase, relative);
        // Done for each file, since a relative path may hold subfolders of its own:
        // "ui/icons/a.png" needs "ui/icons" under the target base first.
        EnsureFolderPathExistsForFile(target);
        CopyFile(VoEngineFilePath::Combine(sourceBase, relative), target, true);
    }
}

std::vector<std::string>& VoFileUtils::FindFiles(const std::string& folderPath, bool includeSubfolders,
                                                 const std::vector<std::string>* searchPatterns,
                                                 std::vector<std::string>& result) {
    // A null list means one search with "*". An empty list is different: it runs no search and
    // leaves result as it was.
    if (searchPatterns == nullptr) return FindFiles(folderPath, includeSubfolders, std::string("*"), result);
    for (const std::string& pattern : *searchPatterns) FindFiles(folderPath, includeSubfolders, pattern, result);
    return result;
}

std::vector<std::string>& VoFileUtils::FindFiles(const std::vector<std::string>& folderPaths, bool includeSubfolders,
                                                 const std::string& searchPattern, std::vector<std::string>& result) {
    for (const std::string& folder : folderPaths) FindFiles(folder, includeSubfolders, searchPattern, result);
    return result;
}

std::vector<std::string>& VoFileUtils::FindFiles(const std::vector<std::string>& folderPaths, bool includeSubfolders,
                                                 const std::vector<std::string>* searchPatterns,
                                                 std::vector<std::string>& result) {
    // The pattern list is passed on unchanged, so null stands for "*" in each folder here too.
    for (const std::string& folder : folderPaths) FindFiles(folder, includeSubfolders, searchPatterns, result);
    return result;
}

std::vector<std::string>* VoFileUtils::StripPathsFromPathList(std::vector<std::string>* list) {
    if (list == nullptr) return nullptr;
    // Entries are cut to bare names before hidden ones are stripped, so that step sees names and
    // not whole paths. The list is changed in place.
    for (std::string& entry : *list) entry = FileNameOf(entry);
    return StripHiddenFromPathList(list);
}

std::vector<std::string>* VoFileUtils::GetBareFilenamesFromPathList(std::vector<std::string>* list) {
    if (StripPathsFromPathList(list) == nullptr) return nullptr;
    for (std::string& entry : *list) {
        // The folders are gone by now, so a dot in a folder name cannot be taken for the
        // extension. Only the last extension goes: "a.tar.gz" becomes "a.tar".
        const std::size_t dot = entry.rfind('.');
        if (dot != std::string::npos) entry.erase(dot);
    }
    return list;
}

// Splits at any character found in PathSeps and drops empty parts, so with '/' as separator
// "/a//b/" gives {"a", "b"}. The result no longer tells whether the path was absolute.
std::vector<std::string> VoFileUtils::GetPathComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        const std::size_t end = path.find_first_of(PathSeps, start);
        const std::size_t stop = end == std::string::npos ? path.size() : end;
        if (stop > start) parts.push_back(path.substr(start, stop - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

std::string VoFileUtils::UnixPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string VoFileUtils::PlatformPath(std::string path) {
    // preferred_separator is a wchar_t on Windows, hence the cast to char.
    constexpr char separator = static_cast<char>(fs::path::preferred_separator);
    for (char& c : path) {
        if (c == '/' || c == '\\') c = separator;
    }
    return path;
}

// Cuts at the first component that equals folderName, case included. For "C:/w/Data/ui/a.png" and
// "Data" the result is "Data/ui/a.png" with includeFolder and "ui/a.png" without. If the folder is
// not found, the path comes back untouched, separators included; otherwise the parts are joined
// with '/'.
std::string VoFileUtils::TruncatePath(const std::string& path, const std::string& folderName, bool includeFolder) {
    const std::vector<std::string> parts = GetPathComponents(path);
    const auto found = std::find(parts.begin(), parts.end(), folderName);
    if (found == parts.end()) return path;
    const std::size_t first = static_cast<std::size_t>(found - parts.begin()) + (includeFolder ? 0 : 1);
    return JoinComponents(parts, first);
}

std::string VoFileUtils::TruncatePathToAssetsFolder(const std::string& path) {
    return TruncatePath(path, std::string(Assets), true);
}

// Compares whole components, so "Asset" does not match "Assets/a.png". A null or empty list
// matches nothing.
bool VoFileUtils::PathContainsComponent(const std::string& path, const std::vector<std::string>* components,
                                        bool ignoreCase) {
    if (components == nullptr) return false;
    for (const std::string& part : GetPathComponents(path)) {
        const std::string left = ignoreCase ? LowerAscii(part) : part;
        for (const std::string& wanted : *components) {
            if (left == (ignoreCase ? LowerAscii(wanted) : wanted)) return true;
        }
    }
    return false;
}

std::string VoFileUtils::ConformEditorPathsToRelative(const std::string& path, bool forceToProject) {
    // Without the force flag the one-argument overload decides; the code below looks only for the
    // Assets component, wherever the path is rooted.
    if (!forceToProject) return ConformEditorPathsToRelative(path);
    const std::vector<std::string> parts = GetPathComponents(path);
    const auto assets = std::find(parts.begin(), parts.end(), Assets);
    // With no such component there is nothing to cut at, so the path is returned unchanged.
    if (assets == parts.end()) return path;
    return JoinComponents(parts, static_cast<std::size_t>(assets - parts.begin()));
}

std::string VoFileUtils::AbsolutePathToRelativeToProjectFolder(const std::string& path) {
    const std::string project = GetEngineProjectFolderPath();
    if (project.empty() || !path.starts_with(project)) return path;
    // The + 1 drops the separator after the project folder: with "/w/game", the path
    // "/w/game/x/a.txt" gives "x/a.txt". The project folder itself gives an empty string.
    return path.size() > project.size() ? path.substr(project.size() + 1) : std::string();
}

std::string VoFileUtils::GetBuildArtifactsDocsPath() {
    return VoEngineFilePath::Combine(GetEngineProjectFolderPath(), BuildArtifactsFolderName, "Docs");
}

// Works on the text alone: the disk is not consulted and links are not resolved. "a/x/f.txt" seen
// from "a/b" gives "../x/f.txt", with the platform's separators. When no relative path exists, as
// between an absolute and a relative one, the result is empty.
std::string VoFileUtils::GetRelativePath(const std::string& filePath, std::string folderPath) {
    // An empty folder path becomes "/" here, that is, the root and not the current folder.
    if (folderPath.empty() || (folderPath.back() != '/' && folderPath.back() != '\\')) folderPath += '/';
    const fs::path file = fs::path(PlatformPath(filePath)).lexically_normal();
    const fs::path folder = fs::path(PlatformPath(folderPath)).lexically_normal();
    return PlatformPath(file.lexically_relative(folder).generic_string());
}
