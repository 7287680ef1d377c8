#include "engine/config/files/VoConfigLayerLoader.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <unordered_map>

#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValueViews.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/files/VoPlainFileName.h"
#include "platform/engine/PackagedContent.h"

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

// Something other than a file where a layer file would be (a folder): it
// would otherwise pass for a missing layer.
bool IsNotAFile(const VoEngineFilePath& path) {
    std::filesystem::path onDisk;
    switch (path.FolderType()) {
        case VoEngineFolderTypes::Resources: return false;
        case VoEngineFolderTypes::StreamingAssets:
            onDisk = platform::PackagedContent::GetStreamingAssetsRoot() / path.GetPath();
            break;
        default: onDisk = path.GetPath(); break;
    }
    std::error_code error;
    return std::filesystem::exists(onDisk, error) && !std::filesystem::is_regular_file(onDisk, error);
}

// A broken layer is skipped in part or whole as the loader allows, but never
// silently: one warning per layer names the file and the first new error.
class BrokenLayerReport {
public:
    void AfterLayer(VoValue& file, const VoEngineFilePath& path, bool parsed) {
        // A layer that does not parse (a truncated download, say) is lost
        // whole: that is an error, not a warning.
        if (!parsed && file.DecodeException() != nullptr) {
            _reported.insert(&file);
            VoDebug::LogError("Config file not loaded, keeping the layers below it: path={0}; error={1}",
                              path.GetPath(), VoConfigLayerLoader::ErrorExcerpt(file.DecodeException()->message));
            return;
        }
        const VoValue* failed = VoConfigLayerLoader::FirstDecodeFailure(
            file, [this](const VoValue& value) { return _reported.contains(&value); });
        if (failed == nullptr) return;
        _reported.insert(failed);
        const VoDecodeError* error = failed->DecodeException();
        VoDebug::WarnProd("Config layer at path={0} did not decode whole; {1}: {2}", path.GetPath(), failed->KeyPath(),
                          VoConfigLayerLoader::ErrorExcerpt(error != nullptr ? error->message : std::string()));
    }
    static void NotAFile(const VoEngineFilePath& path) {
        VoDebug::WarnProd("Config layer at path={0} is not a file; skipped", path.GetPath());
    }

private:
    std::set<const VoValue*> _reported;
};

// The layer's top-level keys; a node that is not an object sets none.
VoConfigLayerOrigin OriginOf(const VoEngineFilePath& path, VoValueSource source, const boost::json::value& node) {
    VoConfigLayerOrigin origin;
    origin.Path = path;
    origin.Source = source;
    if (const boost::json::object* object = node.if_object()) {
        origin.Keys.reserve(object->size());
        for (const auto& member : *object) {
            // A command set names its class in this member.
            if (member.key() == "_classId") origin.MaySetAnyKey = true;
            origin.Keys.emplace_back(member.key());
        }
    }
    return origin;
}

}  // namespace

bool VoConfigLayerOrigin::Sets(const std::string& key) const {
    return MaySetAnyKey || std::find(Keys.begin(), Keys.end(), key) != Keys.end();
}

VoClientConfigPaths VoClientConfigPaths::Create(const std::string& fileNameWithoutExtension,
                                                const std::string& relativeFolders,
                                                const std::optional<std::string>& guid) {
    VoClientConfigPaths paths;
    paths.AppBundlePath = ConfigPath(VoEngineFolderTypes::StreamingAssets, relativeFolders, fileNameWithoutExtension);
    if (guid) {
        paths.DownloadedPathWithGuid = VoConfigLayerLoader::CreateDownloadedFilePath(*guid);
        if (!paths.DownloadedPathWithGuid.IsUnset()) paths.Guid = guid;
    }
    paths.DownloadedPathWithFileName = ConfigPath(
        VoEngineFolderTypes::PersistentDataPath, VoConfigLayerLoader::ClientConfigFolderName, fileNameWithoutExtension);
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
                               bool verbose, std::size_t* textSize) {
    VoJsonTextWriter writer(compact ? 0 : FormatIndent);
    // A save is mostly the last one again: a little more than its size
    // spares the copies of growing the text step by step.
    if (textSize != nullptr && *textSize > 0) writer.Reserve(*textSize + *textSize / 16);
    if (!file.WriteJson(writer, source)) {
        writer.BeginObject();
        writer.EndObject();
    }
    const std::string text = writer.Take();
    if (textSize != nullptr) *textSize = text.size();
    VoFileUtils::EnsureFolderPathExistsForFile(path);
    VoFileUtils::WriteTextFile(path, text, verbose);
}

void VoConfigLayerLoader::LoadRaw(VoValue& file, const VoClientConfigPaths& paths, const LoadOptions& options) {
    const bool verbose = options.verbose;
    if (options.origins != nullptr) options.origins->clear();
    FirstFailure failure;
    BrokenLayerReport report;
    VoValueSource layerSource = VoValueSource::AppBundle;
    // A layer that is there but cannot be read (no permission, an I/O error)
    // did not load, as one that does not parse: the file keeps the failure,
    // so its readers do not take its defaults for a file that loaded.
    auto read = [&](const VoEngineFilePath& path, VoValueSource source, JsonNode* node) {
        try {
            return TryLoadAdditive(file, path, source, verbose, node);
        } catch (const std::exception& error) {
            file.SetDecodeException(VoDecodeError{"VoFileReadException", error.what()});
            throw;
        }
    };
    auto afterLayer = [&](bool loaded, const VoEngineFilePath& path, const JsonNode& node) {
        if (loaded && node && options.origins != nullptr) {
            options.origins->push_back(OriginOf(path, layerSource, *node));
        }
        if (loaded) {
            failure.Note(file);
            report.AfterLayer(file, path, node != nullptr);
        } else if (IsNotAFile(path)) {
            BrokenLayerReport::NotAFile(path);
        }
    };
    auto layer = [&](const VoEngineFilePath& path, VoValueSource source) {
        JsonNode node;
        // An empty layer decodes nothing: an earlier layer's error must not
        // read as this one's (the first failure is kept aside).
        file.SetDecodeException(std::nullopt);
        layerSource = source;
        const bool loaded = read(path, source, &node);
        afterLayer(loaded, path, node);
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
            afterLayer(true, paths.AppBundlePath, cached);
        } else {
            JsonNode node;
            file.SetDecodeException(std::nullopt);
            afterLayer(read(paths.AppBundlePath, VoValueSource::AppBundle, &node), paths.AppBundlePath, node);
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

namespace {

// Depth first, each value once; only subtrees that recorded a failure are
// entered, so a tree that decoded whole costs one look at its root.
const VoValue* FirstFailureIn(VoValue& value, const std::function<bool(const VoValue&)>& skip) {
    if (value.DecodeException() != nullptr && !(skip && skip(value))) return &value;
    if (!value.MayHoldDecodeFailure() || value.ContainerKind() == VoContainerKind::None) return nullptr;
    const VoValue* found = nullptr;
    value.AsContainer().IterateChildren([&found, &skip](VoValue* child) {
        if (child != nullptr && child->MayHoldDecodeFailure()) found = FirstFailureIn(*child, skip);
        return found == nullptr;
    });
    return found;
}

// The same walk, every failure collected; a failed container's children are
// entered as well, as a walk that skips it does.
void CollectFailuresIn(VoValue& value, std::set<const VoValue*>& failures) {
    if (value.DecodeException() != nullptr) failures.insert(&value);
    if (!value.MayHoldDecodeFailure() || value.ContainerKind() == VoContainerKind::None) return;
    value.AsContainer().IterateChildren([&failures](VoValue* child) {
        if (child != nullptr && child->MayHoldDecodeFailure()) CollectFailuresIn(*child, failures);
        return true;
    });
}

}  // namespace

const VoValue* VoConfigLayerLoader::FirstDecodeFailure(VoValue& root, const std::function<bool(const VoValue&)>& skip) {
    return FirstFailureIn(root, skip);
}

std::set<const VoValue*> VoConfigLayerLoader::AllDecodeFailures(VoValue& root) {
    std::set<const VoValue*> failures;
    CollectFailuresIn(root, failures);
    return failures;
}

std::string VoConfigLayerLoader::ErrorExcerpt(const std::string& message) {
    constexpr std::size_t kMax = 200;
    const std::string_view kept = std::string_view(message).substr(0, kMax);
    // The text may be what failed to parse: bytes that are not UTF-8 (or a
    // character cut at the end) become '?', so the log line stays valid text.
    std::string excerpt;
    excerpt.reserve(kept.size() + 3);
    for (std::size_t i = 0; i < kept.size();) {
        const auto lead = static_cast<unsigned char>(kept[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        bool valid = length != 0 && i + length <= kept.size() && !(length == 2 && lead < 0xC2);
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(kept[i + k]) & 0xC0) == 0x80;
        }
        if (valid) {
            excerpt.append(kept.substr(i, length));
            i += length;
        } else {
            excerpt += '?';
            ++i;
        }
    }
    if (message.size() > kMax) excerpt += "...";
    return excerpt;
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
