#include "engine/config/VoConfigLayerLoader.h"

#include <mutex>
#include <unordered_map>

#include "engine/config/VoJsonDom.h"
#include "engine/config/VoPlainFileName.h"
#include "engine/core/VoApplication.h"
#include "engine/core/VoDebug.h"
#include "engine/core/VoFileUtils.h"

namespace {

struct NodeCache {
    std::mutex lock;
    std::unordered_map<std::string, VoConfigLayerLoader::JsonNode> nodes;
};

NodeCache& JSONNodeCache() {
    static NodeCache cache;
    return cache;
}

struct VariantHook {
    std::mutex lock;
    VoConfigLayerLoader::VariantSource source;
};

VariantHook& Variants() {
    static VariantHook hook;
    return hook;
}

VoEngineFilePath ConfigPath(VoEngineFolderTypes folderType, const std::string& folders, const std::string& name) {
    return VoEngineFilePath(folderType, folders, name, std::string(VoConfigLayerLoader::FileExtension));
}

// Remembers the first layer that failed: Decode clears the error of the
// previous layer, and a good later layer must not hide a broken one.
class FirstFailure {
public:
    void Note(const VoValue& file) {
        if (!_error && file.DecodeException() != nullptr) _error = *file.DecodeException();
    }
    void Restore(VoValue& file) const {
        if (_error) file.SetDecodeException(_error);
    }

private:
    std::optional<VoDecodeError> _error;
};

// A layer whose text does not parse (a truncated download, say) decodes
// nothing; without this line it would vanish from the load unseen.
void LogUnparsedLayer(const VoValue& file, const VoEngineFilePath& path, const VoConfigLayerLoader::JsonNode& node) {
    if (node || file.DecodeException() == nullptr) return;
    VoDebug::LogError("Config file not loaded, keeping the layers below it: path={0}; error={1}", path.GetPath(),
                      file.DecodeException()->message);
}

}  // namespace

VoClientConfigPaths VoClientConfigPaths::Create(const std::string& fileNameWithoutExtension,
                                                const std::string& relativeFolders,
                                                const std::optional<std::string>& guid) {
    VoClientConfigPaths paths;
    paths.AppBundlePath = ConfigPath(VoEngineFolderTypes::StreamingAssets, relativeFolders, fileNameWithoutExtension);
    if (guid) {
        paths.DownloadedPathWithGuid = VoConfigLayerLoader::CreateDownloadedFilePath(*guid);
        if (!paths.DownloadedPathWithGuid.IsUnset()) paths.Guid = guid;
    }
    paths.DownloadedPathWithFileName = ConfigPath(VoEngineFolderTypes::PersistentDataPath,
                                                  VoConfigLayerLoader::ClientConfigFolderName, fileNameWithoutExtension);
    paths.TestPath = ConfigPath(VoEngineFolderTypes::PersistentDataPath,
                                relativeFolders + VoConfigLayerLoader::TestFolderSuffix, fileNameWithoutExtension);
    return paths;
}

VoEngineFilePath VoConfigLayerLoader::CreateDownloadedFilePath(const std::string& name) {
    if (!VoIsPlainFileName(name)) {
        VoDebug::LogError("Refusing downloaded config file name={0}: not a plain file name", name);
        return VoEngineFilePath();
    }
    return ConfigPath(VoEngineFolderTypes::PersistentDataPath, ClientConfigFolderName, name);
}

VoConfigLayerLoader::JsonNode VoConfigLayerLoader::DecodeJson(VoValue& file, const std::string& json,
                                                              VoValueSource source) {
    std::optional<VoDecodeError> failure;
    std::optional<boost::json::value> node = VoValue::DecodeJson(json, file.KeyPath(), failure);
    if (!node) {
        file.SetDecodeException(failure ? failure : VoDecodeError{"unknown", "Unknown failure"});
        return nullptr;
    }
    auto shared = std::make_shared<const boost::json::value>(std::move(*node));
    file.Decode(*shared, source);
    return shared;
}

VoConfigLayerLoader::JsonNode VoConfigLayerLoader::LoadAdditive(VoValue& file, const VoEngineFilePath& path,
                                                                VoValueSource source) {
    const std::string text = VoFileUtils::LoadTextFile(path);
    if (text.empty()) return nullptr;
    return DecodeJson(file, text, source);
}

bool VoConfigLayerLoader::TryLoadAdditive(VoValue& file, const VoEngineFilePath& path, VoValueSource source,
                                          bool verbose, JsonNode* node) {
    if (node != nullptr) node->reset();
    if (!VoFileUtils::FileExists(path)) {
        if (verbose) VoDebug::LogProd("Skipping additive load; no json file found at path={0}", path.GetPath());
        return false;
    }
    if (verbose) VoDebug::LogProd("Loading json file from path={0}", path.GetPath());
    JsonNode loaded = LoadAdditive(file, path, source);
    if (node != nullptr) *node = std::move(loaded);
    return true;
}

void VoConfigLayerLoader::Save(VoValue& file, const VoEngineFilePath& path, VoValueSource source, bool compact,
                               bool verbose) {
    VoJsonTextWriter writer(compact ? 0 : FormatIndent);
    if (!file.WriteJson(writer, source)) {
        writer.BeginObject();
        writer.EndObject();
    }
    const std::string text = writer.Take();
    VoFileUtils::EnsureFolderPathExistsForFile(path);
    VoFileUtils::WriteTextFile(path, text, verbose);
}

void VoConfigLayerLoader::LoadRaw(VoValue& file, const VoClientConfigPaths& paths, const LoadOptions& options) {
    const bool verbose = options.verbose;
    FirstFailure failure;
    auto layer = [&](const VoEngineFilePath& path, VoValueSource source) {
        JsonNode node;
        // An empty layer decodes nothing: an earlier layer's error must not
        // read as this one's (the first failure is kept aside).
        file.SetDecodeException(std::nullopt);
        const bool loaded = TryLoadAdditive(file, path, source, verbose, &node);
        if (loaded) {
            failure.Note(file);
            LogUnparsedLayer(file, path, node);
        }
        return loaded;
    };

    // 1. App package, from the node cache when this type keeps its node.
    if (options.cacheJsonNode && !VoApplication::IsEditor()) {
        const std::string key = paths.AppBundlePath.GetPath();
        NodeCache& cache = JSONNodeCache();
        JsonNode cached;
        {
            std::lock_guard<std::mutex> guard(cache.lock);
            auto found = cache.nodes.find(key);
            if (found != cache.nodes.end()) cached = found->second;
        }
        if (cached) {
            file.Decode(*cached, VoValueSource::AppBundle);
            failure.Note(file);
        } else {
            JsonNode node;
            file.SetDecodeException(std::nullopt);
            if (TryLoadAdditive(file, paths.AppBundlePath, VoValueSource::AppBundle, verbose, &node)) {
                failure.Note(file);
                LogUnparsedLayer(file, paths.AppBundlePath, node);
            }
            if (node) {
                std::lock_guard<std::mutex> guard(cache.lock);
                cache.nodes.emplace(key, std::move(node));
            }
        }
    } else {
        layer(paths.AppBundlePath, VoValueSource::AppBundle);
    }

    // 2. Build artifacts.
    if (!paths.BuildArtifactsPath.IsUnset()) layer(paths.BuildArtifactsPath, VoValueSource::AppBundle);

    // 3./4. Downloaded: the GUID file wins; an empty one still counts.
    bool loadedByGuid = false;
    if (paths.HasGuidFilePath()) {
        loadedByGuid = layer(paths.DownloadedPathWithGuid, VoValueSource::Downloaded);
    } else if (verbose) {
        VoDebug::LogProd("Skipping additive load; no downloaded path with GUID for file={0}",
                         paths.AppBundlePath.GetPath());
    }
    if (!loadedByGuid) layer(paths.DownloadedPathWithFileName, VoValueSource::Downloaded);

    // 5. Local test file.
    layer(paths.TestPath, VoValueSource::LocalTest);

    // 6. A/B variants, last, in list order.
    if (paths.Guid && !options.isABTestManager) {
        VariantSource source;
        {
            std::lock_guard<std::mutex> guard(Variants().lock);
            source = Variants().source;
        }
        if (source) {
            for (const std::string& variant : source(*paths.Guid)) {
                const VoEngineFilePath path = CreateDownloadedFilePath(variant);
                if (!path.IsUnset()) layer(path, VoValueSource::Downloaded);
            }
        }
    }

    failure.Restore(file);
}

void VoConfigLayerLoader::SetVariantSource(VariantSource source) {
    std::lock_guard<std::mutex> guard(Variants().lock);
    Variants().source = std::move(source);
}

std::size_t VoConfigLayerLoader::JsonNodeCacheSize() {
    std::lock_guard<std::mutex> guard(JSONNodeCache().lock);
    return JSONNodeCache().nodes.size();
}

void VoConfigLayerLoader::ClearJsonNodeCacheForTests() {
    std::lock_guard<std::mutex> guard(JSONNodeCache().lock);
    JSONNodeCache().nodes.clear();
}
