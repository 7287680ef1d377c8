/*
 * Reads, writes, copies, moves, deletes and lists files for the engine layer, and trims editor
 * paths. Folder-typed paths are turned into plain texts by GetPath; for reading and existence
 * checks the folder type also picks between packaged content and the file system. Text writes and
 * copies go through platform::AtomicFile, which is handed either the bytes or a callback that
 * fills a temporary file. Moves try a rename first and fall back to such a copy. No state is kept
 * between calls, and writability is only asserted, so control carries on after a failed assertion.
 */
#include "engine/core/files/VoFileUtils.h"

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoExceptions.h"
#include "engine/core/reflection/VoReflectionUtils.h"
#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/FileBytes.h"
#include "platform/engine/PackagedContent.h"

namespace fs = std::filesystem;

namespace {

// Shared by WriteTextFile and LoadTextFile, so the mark that one adds is the mark that the other
// strips.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The error_code form turns a failed lookup, such as a folder that may not be searched, into false
// instead of an exception. Links are followed, so a link to a file counts as a file.
bool IsRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::optional<std::string> ReadFileBytes(const fs::path& path, std::error_code* error) {
    // A missing file returns without touching error, which is how LoadTextFile tells "not there"
    // from "there but unreadable".
    if (!IsRegularFile(path)) return std::nullopt;
    return platform::ReadFileBytes(path, error);
}

void AssertWritable(const VoEngineFilePath& path) {
    VoAssert::IsTrue(path.IsWritableAtRuntime(), "Path is not writable at runtime: {0}", path.ToString());
}

// Walks both texts once and, on a mismatch, goes back to the latest '*' and lets it swallow one
// more character, so no recursion is needed. For "ab.txt" against "*.txt", the star first takes
// nothing, then "a", then "ab", after which ".txt" matches to the end. The comparison is
// case-sensitive.
bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0;
    std::size_t starPattern = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Notes where the star is and where its run begins, with the run still empty; both are
            // needed to retry later.
            starPattern = p++;
            starName = n;
        } else if (starPattern != std::string_view::npos) {
            p = starPattern + 1;
            // The run grows by one and matching restarts just after it, with the pattern set back
            // to the character behind the star.
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up here, so whatever is left of the pattern besides stars means failure:
    // "ab" against "ab?" stops at 2 of 3.
    return p == pattern.size();
}

// The folder's own matching files, then (with subfolders) each subfolder's
// in turn, each level in name order. Links to folders are not followed.
void CollectMatches(const fs::path& folder, bool includeSubfolders, const std::string& searchPattern,
                    std::vector<std::string>& found) {
    std::vector<std::string> files;
    std::vector<fs::path> subfolders;
    // Throws when the folder is missing or cannot be read. The iterator gives entries in no
    // particular order, hence the sorting below.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        std::error_code error;
        // A link to a regular file passes this test and is listed. The pattern applies to file
        // names only; subfolders are entered whatever their name.
        if (entry.is_regular_file(error)) {
            if (MatchesWildcard(entry.path().filename().string(), searchPattern))
                files.push_back(entry.path().string());
        } else if (includeSubfolders && !entry.is_symlink(error) && entry.is_directory(error)) {
            subfolders.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::sort(subfolders.begin(), subfolders.end());
    found.insert(found.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
    // The list is filled only when subfolders were asked for, so passing true here is right for
    // deeper levels too.
    for (const fs::path& subfolder : subfolders) CollectMatches(subfolder, true, searchPattern, found);
}

}  // namespace

std::string VoFileUtils::EnsureRelativePath(const std::optional<std::string>& path) {
    if (!path) return std::string();
    // Only leading slashes go: "//a//b" starts at 2 and gives "a//b", while "//" has no other
    // character and gives an empty text.
    const std::size_t start = path->find_first_not_of('/');
    return start == std::string::npos ? std::string() : path->substr(start);
}

bool VoFileUtils::FileExists(const VoEngineFilePath& path) {
    switch (path.FolderType()) {
        case VoEngineFolderTypes::Resources: return platform::PackagedContent::ResourceExists(path.GetPath());
        case VoEngineFolderTypes::StreamingAssets: return platform::PackagedContent::PackagedFileExists(path.GetPath());
        // Persistent, cache, scene and project paths end here. So does a value outside the
        // enumeration, for which GetPath throws.
        default: return IsRegularFile(path.GetPath());
    }
}

bool VoFileUtils::FolderExists(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

void VoFileUtils::CopyFile(const VoEngineFilePath& sourcePath, const VoEngineFilePath& destPath, bool verbose) {
    if (verbose) VoDebug::LogProd("Copy file from {0} to {1}", sourcePath.ToString(), destPath.ToString());
    AssertWritable(sourcePath);
    AssertWritable(destPath);
    const fs::path source = sourcePath.GetPath();
    // The callback fills the temporary file and holds source by reference, so it must not outlive
    // this call. Since overwrite_existing is set, a temporary file that already exists does not
    // make the copy fail.
    platform::AtomicFile::Replace(destPath.GetPath(), [&source](const fs::path& temporary) {
        fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
    });
}

std::string VoFileUtils::GetEngineProjectFolderPath() {
    // The editor's data folder is "<project>/Assets": its parent is the project.
    // Taking the parent rather than cutting a fixed length also holds for the
    // headless engine, whose data folder has another name.
    std::string dataPath = platform::Application::GetDataPath();
    while (dataPath.size() > 1 && dataPath.back() == '/') dataPath.pop_back();
    const std::size_t slash = dataPath.rfind('/');
    if (slash == std::string::npos) return std::string();
    // "/work/game/Assets/" has lost its last slash by now, so the cut is at 10 and gives
    // "/work/game". For "/Assets" the cut is at 0, and one character is kept so that the root
    // stays "/" and does not become empty.
    return dataPath.substr(0, slash == 0 ? 1 : slash);
}

std::string VoFileUtils::LoadTextFile(const VoEngineFilePath& path) {
    std::optional<std::string> bytes;
    std::error_code error;
    // Each source fills the same pair: the bytes, or nothing with a possible reason in error. The
    // failure check and the mark removal below then serve all of them.
    switch (path.FolderType()) {
        case VoEngineFolderTypes::Resources:
            bytes = platform::PackagedContent::LoadResource(path.GetPath(), &error);
            break;
        case VoEngineFolderTypes::StreamingAssets:
            bytes = platform::PackagedContent::ReadPackagedFile(path.GetPath(), &error);
            break;
        default: bytes = ReadFileBytes(path.GetPath(), &error); break;
    }
    // Tests whether there is a result, not whether it has content, so an empty text is returned as
    // a valid one.
    if (!bytes) {
        // A file that is there but could not be read says why.
        throw std::runtime_error("Could not load file at path: " + path.ToString() +
                                 (error ? " (" + error.message() + ")" : std::string()));
    }
    if (std::string_view(*bytes).starts_with(kUtf8Bom)) bytes->erase(0, kUtf8Bom.size());
    // The move is needed because the text sits inside the optional; returning it plainly would
    // copy the whole file content.
    return std::move(*bytes);
}

void VoFileUtils::WriteTextFile(const VoEngineFilePath& path, const std::string& text, bool verbose) {
    AssertWritable(path);
    WriteTextFile(path.GetPath(), text, verbose);
}

void VoFileUtils::WriteTextFile(const std::string& path, const std::string& text, bool verbose) {
    if (verbose) VoDebug::LogProd("Writing file to path=" + path);
    platform::AtomicFile::Write(path, text, kUtf8Bom);
}

void VoFileUtils::WriteTextFile(const std::string& path, const std::string& text, const VoTextEncoding& encoding,
                                bool verbose) {
    if (verbose) VoDebug::LogProd("Writing file to path=" + path);
    // The mark comes from the encoding here, not from the fixed UTF-8 one. LoadTextFile does no
    // decoding, so a text written in another encoding comes back from it as raw bytes.
    platform::AtomicFile::Write(path, encoding.GetBytes(text), encoding.GetPreamble());
}

void VoFileUtils::EnsureFolderPathExistsForFile(const VoEngineFilePath& path) {
    EnsureFolderPathExistsForFile(GetWritableFilePath(path));
}

void VoFileUtils::EnsureFolderPathExistsForFile(const std::string& path) {
    if (!VoAssert::IsNotNullOrEmpty(path)) return;
    // Must come before the folder is worked out: if "a/b" is itself a folder, its parent "a"
    // exists and the mistake would pass unnoticed.
    if (!VoAssert::IsFalse(FolderExists(path), "File path points to a directory instead of a file: " + path)) return;
    // An existing file proves that its folder exists, so there is nothing to make.
    if (IsRegularFile(path)) return;
    const fs::path file(path);
    // A root ("/") has no folder part; neither has a bare file name.
    const fs::path folder = file.has_relative_path() ? file.parent_path() : fs::path();
    // "save.txt" has an empty parent and stops here; "/data/a/save.txt" goes on with "/data/a".
    if (!VoAssert::IsFalse(folder.empty(), "Could not get directory name from file path={0}", path)) return;
    if (FolderExists(folder.string())) return;
    fs::create_directories(folder);
}

namespace {

// Looks the type up by name at run time, so this code needs no link to the editor module. A
// missing module and a missing type both leave type null and end in the same exception.
void CallEditorVersionControl(std::string_view operation, VoArgs args) {
    constexpr std::string_view kTypeName = "VoEditorVersionControlUtils";
    const VoModule* editor = VoReflectionUtils::TryGetAssembly(VoModuleNames::EditorEngine);
    const VoType* type = editor == nullptr ? nullptr : VoReflectionUtils::TryFindType(editor, kTypeName);
    if (type == nullptr) {
        throw VoReflectionException("Could not load type " + std::string(kTypeName) + " from assembly " +
                                    std::string(VoModuleNames::EditorEngine));
    }
    VoReflectionUtils::InvokePublicStaticMethod(type, operation, args);
}

}  // namespace

void VoFileUtils::PrepareForEditWithDialog(const std::string& path) {
    const std::any args[] = {path};
    CallEditorVersionControl("PrepareForEditWithDialog", args);
}

void VoFileUtils::PrepareForEdit(const std::string& path, bool hijackFile) {
    // The values must stand in the order and have the types that the editor's operation expects; a
    // call by name gets no check from the compiler.
    const std::any args[] = {path, hijackFile};
    CallEditorVersionControl("PrepareForEdit", args);
}

bool VoFileUtils::DeleteFileIfExists(const VoEngineFilePath& path, bool verbose) {
    // The folder type serves only to build the path; presence is then tested in the file system.
    return DeleteFileIfExists(path.GetPath(), verbose);
}

bool VoFileUtils::DeleteFileIfExists(const std::string& path, bool verbose) {
    // A folder at this path also returns false and is left alone. Once the file is found, a
    // failure to remove it throws.
    if (!IsRegularFile(path)) return false;
    if (verbose) VoDebug::LogProd("Deleting file at path=" + path);
    fs::remove(path);
    return true;
}

void VoFileUtils::DeleteFilesInPathList(const std::vector<std::string>* list, bool verbose) {
    if (list == nullptr) return;
    // Missing and repeated entries are skipped without error, but the first file that cannot be
    // removed throws and leaves the rest of the list undone.
    for (const std::string& path : *list) DeleteFileIfExists(path, verbose);
}

void VoFileUtils::MoveFile(const std::string& sourcePath, const std::string& destPath, bool verbose) {
    if (!IsRegularFile(sourcePath)) return;
    if (verbose) VoDebug::LogProd("Moving file from {0} to {1}", sourcePath, destPath);
    // A rename replaces a file at the destination in one step.
    std::error_code error;
    fs::rename(sourcePath, destPath, error);
    if (!error) {
        const fs::path folder = fs::path(destPath).parent_path();
        // A bare name such as "save.txt" has no parent part, so the current folder stands in for
        // it.
        platform::AtomicFile::SyncFolder(folder.empty() ? fs::path(".") : folder);
        return;
    }
    // A rename cannot cross file systems. Only that error leads to the copy below; any other is
    // thrown with the source still in place.
    if (error != std::errc::cross_device_link)
        throw fs::filesystem_error("Could not move file", sourcePath, destPath, error);
    const fs::path source = sourcePath;
    platform::AtomicFile::Replace(destPath, [&source](const fs::path& temporary) {
        fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
    });
    // Comes last, because a copy that throws must leave the source as the one remaining file.
    fs::remove(source);
}

std::vector<std::string> VoFileUtils::FindFiles(const std::string& folderPath, bool includeSubfolders,
                                                const std::string& searchPattern) {
    std::vector<std::string> result;
    FindFiles(folderPath, includeSubfolders, searchPattern, result);
    return result;
}

std::vector<std::string>& VoFileUtils::FindFiles(const std::string& folderPath, bool includeSubfolders,
                                                 const std::string& searchPattern, std::vector<std::string>& result) {
    // Collecting into a separate list keeps the caller's entries out of the sorting, and a folder
    // walk that throws leaves result as it was.
    std::vector<std::string> found;
    CollectMatches(folderPath, includeSubfolders, searchPattern, found);
    result.insert(result.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return result;
}

std::vector<std::string>* VoFileUtils::StripHiddenFromPathList(std::vector<std::string>* list) {
    if (list == nullptr) return nullptr;
    // Only the last part of the path is tested: "a/.keep" goes, ".git/config" stays. The remaining
    // entries keep their order.
    std::erase_if(*list, [](const std::string& path) {
        const std::string name = fs::path(path).filename().string();
        return !name.empty() && name.front() == '.';
    });
    return list;
}

std::string VoFileUtils::ConformEditorPathsToRelative(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = path.find_first_of("/\\", start);
        const std::size_t stop = end == std::string::npos ? path.size() : end;
        // Doubled, leading and trailing separators would give empty parts; skipping them also
        // tidies the joined result.
        if (stop > start) parts.push_back(path.substr(start, stop - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    auto joinFrom = [&parts](std::vector<std::string>::const_iterator first) {
        std::string joined;
        for (auto it = first; it != parts.cend(); ++it) {
            if (it != first) joined += '/';
            joined += *it;
        }
        return joined;
    };
    // The order of the list decides, not the position in the path: "Resources/StreamingAssets/x"
    // gives "x". The marker itself is left out, so a path that ends with it gives an empty text.
    for (const char* marker : {"StreamingAssets", "Resources"}) {
        auto found = std::find(parts.cbegin(), parts.cend(), marker);
        if (found != parts.cend()) return joinFrom(found + 1);
    }
    auto assets = std::find(parts.cbegin(), parts.cend(), "Assets");
    // Unlike the markers above, "Assets" stays in the result, which gives the form that
    // IsPathRelativeToProjectFolder accepts when something follows it.
    if (assets != parts.cend()) return joinFrom(assets);
    return path;
}

bool VoFileUtils::IsPathRelativeToProjectFolder(const std::string& path) {
    // The separator is part of the test, so "AssetsOld/a" does not pass, and neither does "Assets"
    // alone.
    return path.starts_with("Assets/") || path.starts_with("Assets\\");
}

void VoFileUtils::WriteTextFileWithoutBom(const std::string& path, const std::string& text, bool verbose) {
    if (verbose) VoDebug::LogProd("Writing file to path=" + path);
    // LoadTextFile strips the mark only when it is present, so it reads these files as well.
    platform::AtomicFile::Write(path, text);
}

void VoFileUtils::CopyFile(const std::string& sourcePath, const std::string& destPath, bool verbose) {
    if (verbose) VoDebug::LogProd("Copy file from {0} to {1}", sourcePath, destPath);
    const fs::path source = sourcePath;
    platform::AtomicFile::Replace(destPath, [&source](const fs::path& temporary) {
        fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
    });
}
