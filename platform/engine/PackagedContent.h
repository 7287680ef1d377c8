#pragma once
// Stand-in for the content packaged inside the application: the streaming
// content (read-only files addressed by a path relative to its root) and the
// resources (addressed by a path without extension). Both roots are plain
// folders; the host uses the repository's content/ folder, tests point them at
// temporary folders.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace platform {

class PackagedContent {
public:
    // Root of the streaming content. Defaults to the repository's content/ folder.
    static std::filesystem::path GetStreamingAssetsRoot();
    static void SetStreamingAssetsRoot(std::filesystem::path root);

    // Root of the resources. Defaults to "Resources" below the streaming root's
    // default.
    static std::filesystem::path GetResourcesRoot();
    static void SetResourcesRoot(std::filesystem::path root);

    // Puts both roots back to their defaults.
    static void ResetRoots();

    // relativePath is relative to the streaming root ("Config/Game.voconfig").
    // A name that is there but cannot be resolved (a link loop) counts as a
    // file, whose read then fails with the reason.
    static bool PackagedFileExists(const std::string& relativePath);
    // The file's bytes, or nothing when it is missing or cannot be read;
    // error, when given, then holds the read's reason (none for a file that
    // is missing or no regular file).
    static std::optional<std::string> ReadPackagedFile(const std::string& relativePath,
                                                       std::error_code* error = nullptr);

    // resourcePath has no extension ("Config/Levels"): the resource is the first
    // file found with one of the text-asset extensions, tried in the order
    // .voconfig, .json, .txt, .bytes, .xml, .csv.
    static bool ResourceExists(const std::string& resourcePath);
    static std::optional<std::string> LoadResource(const std::string& resourcePath, std::error_code* error = nullptr);
};

}  // namespace platform
