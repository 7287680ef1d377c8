/*
 * Opens asset bundles, either at once or as an async request. Both public methods pass through one
 * template, which picks the source by folder type and leaves the last step to two callbacks: one
 * takes bytes already read from the package, the other takes a file path. Whatever the chosen
 * callback returns is handed back as it is. A std::exception on the way reaches the caller as a
 * runtime_error made of the method's own failure text and the path.
 */
#include "engine/core/files/VoFileUtils.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/engine/PackagedContent.h"

namespace {

// The package must hold streaming content; other folder types are opened at
// their full path. Resources cannot hold bundles.
template <class Result, class FromPackage, class FromFile>
Result OpenBundle(const VoEngineFilePath& path, const std::string& failure, FromPackage fromPackage,
                  FromFile fromFile) {
    try {
        switch (path.FolderType()) {
            case VoEngineFolderTypes::Resources:
                throw std::runtime_error("Loading asset bundles from Resources is not implemented.");
            case VoEngineFolderTypes::StreamingAssets: {
                // The whole packaged file is read into memory here, in the async case too.
                std::optional<std::string> bytes = platform::PackagedContent::ReadPackagedFile(path.GetPath());
                if (!bytes) throw std::runtime_error("packaged file missing");
                return fromPackage(std::move(*bytes), path.GetPath());
            }
            default: return fromFile(path.GetPath());
        }
    } catch (const std::exception&) {
        // Replaces the inner message, including the two thrown above, so callers see only the
        // failure text and path.
        throw std::runtime_error(failure + path.ToString());
    }
}

}  // namespace

std::shared_ptr<platform::AssetBundle> VoFileUtils::LoadAssetBundle(const VoEngineFilePath& path) {
    return OpenBundle<std::shared_ptr<platform::AssetBundle>>(
        path, "Could not load Asset Bundle at path: ",
        [](std::string bytes, const std::string& source) {
            return platform::AssetBundle::LoadFromMemory(std::move(bytes), source);
        },
        [](const std::string& file) { return platform::AssetBundle::LoadFromFile(file); });
}

// Only exceptions thrown while the request is being started are converted; the catch is left once
// the request is returned.
std::shared_ptr<platform::AssetBundleCreateRequest> VoFileUtils::LoadAssetBundleAsync(const VoEngineFilePath& path) {
    return OpenBundle<std::shared_ptr<platform::AssetBundleCreateRequest>>(
        path, "Could not start async load of Asset Bundle at path: ",
        [](std::string bytes, const std::string& source) {
            return platform::AssetBundle::LoadFromMemoryAsync(std::move(bytes), source);
        },
        [](const std::string& file) { return platform::AssetBundle::LoadFromFileAsync(file); });
}
