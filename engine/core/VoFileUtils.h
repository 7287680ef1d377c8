#pragma once
// File services of the engine layer. Folder-typed paths are read through the
// packaged content (resources, streaming content) or the file system, as their
// folder type says; plain path texts always name file-system paths.
//
// Text files are UTF-8. Writing adds a byte-order mark and replaces the target
// atomically; reading drops a leading byte-order mark, so a written text reads
// back unchanged. File-system failures are thrown as
// std::filesystem::filesystem_error unless an operation says otherwise.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/VoEngineFilePath.h"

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
    // "Could not load file at path: " + path when it cannot be read.
    static std::string LoadTextFile(const VoEngineFilePath& path);

    // Writes text as UTF-8 with a byte-order mark, replacing an existing file;
    // the folder must exist. A folder-typed path is expected to be writable at
    // run time (asserted; the write goes ahead regardless).
    static void WriteTextFile(const VoEngineFilePath& path, const std::string& text, bool verbose = false);
    static void WriteTextFile(const std::string& path, const std::string& text, bool verbose = false);

    static void EnsureFolderPathExistsForFile(const VoEngineFilePath& path);
    static void EnsureFolderPathExistsForFile(const std::string& path);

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
};
