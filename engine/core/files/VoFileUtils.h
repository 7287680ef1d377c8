#pragma once
// File services of the engine layer. Folder-typed paths are read through the
// packaged content (resources, streaming content) or the file system, as their
// folder type says; plain path texts always name file-system paths.
//
// Text files are UTF-8. Writing adds a byte-order mark and replaces the target
// atomically; reading drops a leading byte-order mark, so a written text reads
// back unchanged. File-system failures are thrown as
// std::filesystem::filesystem_error unless an operation says otherwise.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/files/VoEngineFilePath.h"
#include "engine/core/files/VoStream.h"
#include "engine/core/files/VoTextEncoding.h"
#include "platform/engine/AssetBundle.h"

class VoFileUtils {
public:
    // A missing text gives "", a rooted path loses its leading "/"s, any other
    // text is returned unchanged.
    static std::string EnsureRelativePath(const std::optional<std::string>& path);

    // Resources: whether the resource loads; streaming content: whether the
    // package holds the file; otherwise whether a file exists at GetPath().
    static bool FileExists(const VoEngineFilePath& path);
    static bool FolderExists(const std::string& path);

    // Copies, replacing an existing destination. Both paths are expected to be
    // writable at run time (asserted; the copy goes ahead regardless).
    static void CopyFile(const VoEngineFilePath& sourcePath, const VoEngineFilePath& destPath, bool verbose = false);

    // The project folder in the editor: the engine's data folder without its
    // trailing "/Assets".
    static std::string GetEngineProjectFolderPath();

    // The whole text of the file. Throws std::runtime_error
    // "Could not load file at path: " + path when it cannot be read, followed
    // by the system's reason in brackets when the file is there but its open
    // or read failed.
    static std::string LoadTextFile(const VoEngineFilePath& path);

    // Writes text as UTF-8 with a byte-order mark, replacing an existing file;
    // the folder must exist. A folder-typed path is expected to be writable at
    // run time (asserted; the write goes ahead regardless).
    static void WriteTextFile(const VoEngineFilePath& path, const std::string& text, bool verbose = false);
    static void WriteTextFile(const std::string& path, const std::string& text, bool verbose = false);
    // The same in the given encoding, its preamble (if any) first.
    static void WriteTextFile(const std::string& path, const std::string& text, const VoTextEncoding& encoding,
                              bool verbose);

    // Makes the file's folder with every missing parent. Asserts (and makes
    // nothing) for an empty path, a path naming a folder and a path without a
    // folder part. A folder-typed path is expected to be writable at run time
    // (asserted; the folder is made regardless).
    static void EnsureFolderPathExistsForFile(const VoEngineFilePath& path);
    static void EnsureFolderPathExistsForFile(const std::string& path);

    // Version-control hooks of the editor: each calls the public static
    // operation of the same name of the editor's VoEditorVersionControlUtils,
    // found by name in the engine's editor module. This build loads no editor
    // module, so both raise VoReflectionException (type not found); nothing
    // in the game calls them.
    static void PrepareForEditWithDialog(const std::string& path);
    static void PrepareForEdit(const std::string& path, bool hijackFile);

    // Returns whether the file existed; a missing file is no error.
    static bool DeleteFileIfExists(const VoEngineFilePath& path, bool verbose = false);
    static bool DeleteFileIfExists(const std::string& path, bool verbose = false);
    // A null list does nothing.
    static void DeleteFilesInPathList(const std::vector<std::string>* list, bool verbose = false);

    // Moves the source over the destination; a missing source does nothing.
    static void MoveFile(const std::string& sourcePath, const std::string& destPath, bool verbose = false);

    // The paths of the files in the folder (and its subfolders when asked)
    // whose names match the pattern ('*' any run, '?' one character), sorted.
    // The second form appends them to result and returns it.
    static std::vector<std::string> FindFiles(const std::string& folderPath, bool includeSubfolders,
                                              const std::string& searchPattern);
    static std::vector<std::string>& FindFiles(const std::string& folderPath, bool includeSubfolders,
                                               const std::string& searchPattern, std::vector<std::string>& result);

    // Removes, in place, the paths whose file name begins with "."; returns the
    // same list (null stays null).
    static std::vector<std::string>* StripHiddenFromPathList(std::vector<std::string>* list);

    // The part of an editor asset path below "StreamingAssets", else below
    // "Resources", else from "Assets" on; the path itself when it has none.
    static std::string ConformEditorPathsToRelative(const std::string& path);

    // Starts with "Assets/" or "Assets\".
    static bool IsPathRelativeToProjectFolder(const std::string& path);

    // -- bundles and stored objects ------------------------------------------

    // Streaming content is opened through the package; other locations but
    // resources are opened at their full path. Throws std::runtime_error
    // "Could not load Asset Bundle at path: " + path for a resources path or
    // a package that lacks the file; a file the engine cannot open gives null.
    static std::shared_ptr<platform::AssetBundle> LoadAssetBundle(const VoEngineFilePath& path);
    // As LoadAssetBundle; errors read "Could not start async load of Asset
    // Bundle at path: " + path.
    static std::shared_ptr<platform::AssetBundleCreateRequest> LoadAssetBundleAsync(const VoEngineFilePath& path);

    // Only resources hold objects that can be loaded at run time: any other
    // location gives null. Null results are asserted, naming the path.
    template <class T>
    static std::shared_ptr<T> LoadAssetObject(const VoEngineFilePath& path) {
        std::shared_ptr<T> result;
        if (path.FolderType() == VoEngineFolderTypes::Resources) {
            try {
                result = platform::Resources::Load<T>(path.GetPath());
            } catch (const std::exception&) {
                throw std::runtime_error("Could not load file at path: " + path.ToString());
            }
            VoAssert::IsNotNull(result.get(), "No object found in Resources at path: {0}", path.ToString());
        } else {
            VoAssert::IsNotNull(result.get(),
                                "Stored objects can only be loaded at run time from Resources, not from path: {0}",
                                path.ToString());
        }
        return result;
    }

    // -- names, text, folders, copies ------------------------------------------

    static constexpr std::string_view Assets = "Assets";
    static constexpr std::string_view StreamingAssets = "StreamingAssets";
    static constexpr std::string_view Resources = "Resources";
    static constexpr std::string_view BuildArtifactsFolderName = "BuildArtifacts";
    static constexpr std::string_view PathSeps = "\\/";

    // As WriteTextFile, without the byte-order mark.
    static void WriteTextFileWithoutBom(const std::string& path, const std::string& text, bool verbose = false);

    static bool FileExists(const std::string& path);
    // Resources: whether the resource loads; streaming content: whether the
    // package holds the folder; otherwise whether a folder exists at GetPath().
    static bool FolderExists(const VoEngineFilePath& path);

    // The full path; asserts that the location is writable at run time.
    static std::string GetWritableFilePath(const VoEngineFilePath& path);
    // Creates the folder when missing; asserts when a file is in the way.
    static void EnsureFolderExists(const std::string& folderPath);

    // Nothing when the source is missing; otherwise replaces the destination.
    static void MoveFile(const VoEngineFilePath& sourcePath, const VoEngineFilePath& destPath, bool verbose = false);
    // Replaces an existing destination; a missing source throws.
    static void CopyFile(const std::string& sourcePath, const std::string& destPath, bool verbose = false);
    // Each relative path from below sourceBase to below targetBase, making the
    // target folders as needed.
    static void CopyFilesFolderToFolder(const std::vector<std::string>& relativePaths, const std::string& sourceBase,
                                        const std::string& targetBase);

    // One pass per pattern, in order (a file matching two patterns is listed
    // twice); null patterns list every file. Appends to result.
    static std::vector<std::string>& FindFiles(const std::string& folderPath, bool includeSubfolders,
                                               const std::vector<std::string>* searchPatterns,
                                               std::vector<std::string>& result);
    static std::vector<std::string>& FindFiles(const std::vector<std::string>& folderPaths, bool includeSubfolders,
                                               const std::string& searchPattern, std::vector<std::string>& result);
    static std::vector<std::string>& FindFiles(const std::vector<std::string>& folderPaths, bool includeSubfolders,
                                               const std::vector<std::string>* searchPatterns,
                                               std::vector<std::string>& result);

    // In place: every entry becomes its file name, hidden names are dropped.
    static std::vector<std::string>* StripPathsFromPathList(std::vector<std::string>* list);
    // As StripPathsFromPathList, and every name loses its extension.
    static std::vector<std::string>* GetBareFilenamesFromPathList(std::vector<std::string>* list);

    // -- path strings --------------------------------------------------------------

    // Split at '\' and '/', empty parts dropped.
    static std::vector<std::string> GetPathComponents(const std::string& path);
    static std::string UnixPath(std::string path);
    static std::string PlatformPath(std::string path);
    // The components from the first folderName on (from the one after it when
    // includeFolder is false) joined by "/"; the path itself without one.
    static std::string TruncatePath(const std::string& path, const std::string& folderName, bool includeFolder);
    static std::string TruncatePathToAssetsFolder(const std::string& path);
    // Whether any component of the path is in the list (null: false).
    static bool PathContainsComponent(const std::string& path, const std::vector<std::string>* components,
                                      bool ignoreCase);
    // forceToProject: from the first "Assets" on, whatever lies below it.
    static std::string ConformEditorPathsToRelative(const std::string& path, bool forceToProject);
    static std::string AbsolutePathToRelativeToProjectFolder(const std::string& path);
    static std::string GetBuildArtifactsDocsPath();
    // The file's path relative to the folder ("../" steps when outside it).
    static std::string GetRelativePath(const std::string& filePath, std::string folderPath);

    // -- sizes, hashes, streams ------------------------------------------------------

    // 0 when no file exists.
    static std::int64_t FileSize(const std::string& path);
    // 32 lowercase hex digits; open and read errors are thrown.
    static std::string FileMd5(const std::string& path);

    static constexpr std::size_t CopyStreamBufferSize = 262144;
    // Until a read returns no bytes; the number of bytes copied.
    static std::int64_t CopyStreamToStream(VoStream& input, VoStream& output);
    // At most count bytes, fewer when the input ends first; the number copied.
    static std::int64_t CopyStreamToStream(VoStream& input, std::int64_t count, VoStream& output);

    // length -1: same length and bytes; otherwise both hold at least length
    // bytes and their first length bytes are equal. Asserts length >= -1.
    static bool ByteArrayCompare(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::int64_t length);

    // Gzip streams over a stream the caller owns and closes (see VoGzipStream.h).
    static std::unique_ptr<VoStream> CreateInputGzipStream(VoStream& stream);
    static std::unique_ptr<VoStream> CreateOutputGzipStream(VoStream& stream);
};
