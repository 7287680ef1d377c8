#include "engine/config/files/VoClientConfigFile.h"

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/values/VoValueBlock.h"
#include "engine/core/files/VoPlainFileName.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <tuple>

namespace {

using PathsKey = std::tuple<std::string, std::string, std::optional<std::string>>;

// The shared paths each thread found last for a file, by a hash of its name.
struct RecentPaths {
    PathsKey key;
    std::shared_ptr<const VoClientConfigPaths> paths;
};

constexpr unsigned kRecentBits = 7;

RecentPaths& RecentSlot(std::string_view fileName) {
    thread_local RecentPaths recent[std::size_t{1} << kRecentBits];
    return recent[std::hash<std::string_view>()(fileName) & ((std::size_t{1} << kRecentBits) - 1)];
}

// The paths of a file by its name, folders and GUID: the same for every
// record of the file, made once and shared. Only paths made without an
// error line are kept (a GUID that is not a plain name logs each time).
std::shared_ptr<const VoClientConfigPaths> PathsFor(const std::string& fileNameWithoutExtension,
                                                    const std::string& relativeFolders) {
    std::optional<std::string> guid = VoAssetDatabase::FileNameToGuid(fileNameWithoutExtension);
    // The GUID is looked up each time (the lookup table may change); the same
    // name, folders and GUID share the paths kept below, without the lock.
    RecentPaths& recent = RecentSlot(fileNameWithoutExtension);
    if (recent.paths && std::get<0>(recent.key) == fileNameWithoutExtension &&
        std::get<1>(recent.key) == relativeFolders && std::get<2>(recent.key) == guid) {
        return recent.paths;
    }
    if (guid && !VoIsPlainFileName(*guid)) {
        return std::make_shared<VoClientConfigPaths>(
            VoClientConfigPaths::Create(fileNameWithoutExtension, relativeFolders, guid));
    }
    // Bounded by the files the content names; past the bound paths are made each time.
    constexpr std::size_t kKeptFiles = 1024;
    static std::mutex mutex;
    static auto* kept = new std::map<PathsKey, std::shared_ptr<const VoClientConfigPaths>, std::less<>>();
    PathsKey key(fileNameWithoutExtension, relativeFolders, std::move(guid));
    std::shared_ptr<const VoClientConfigPaths> paths;
    {
        const std::lock_guard lock(mutex);
        if (auto found = kept->find(key); found != kept->end()) paths = found->second;
    }
    if (!paths) {
        auto made = std::make_shared<VoClientConfigPaths>(
            VoClientConfigPaths::Create(std::get<0>(key), std::get<1>(key), std::get<2>(key)));
        const std::lock_guard lock(mutex);
        if (kept->size() >= kKeptFiles) return made;
        // Another thread may have kept the same file's first.
        paths = kept->emplace(key, std::move(made)).first->second;
    }
    recent = {std::move(key), paths};
    return paths;
}

}  // namespace

VoClientConfigFile::VoClientConfigFile(const std::string& fileNameWithoutExtension, const std::string& relativeFolders)
    : VoClientConfigFile(fileNameWithoutExtension, VoValidityChecks::Default, relativeFolders) {}

VoClientConfigFile::VoClientConfigFile(const std::string& fileNameWithoutExtension, VoValidityChecks checks,
                                       const std::string& relativeFolders)
    : VoConfigFile(fileNameWithoutExtension, checks, relativeFolders),
      _paths(PathsFor(fileNameWithoutExtension, relativeFolders)),
      _testFolderName(relativeFolders + VoConfigLayerLoader::TestFolderSuffix) {}

VoClientConfigPaths& VoClientConfigFile::MutablePaths() {
    // Copied unless this record holds the only reference (only it can hand
    // out another). Every block is made non-const, so the cast is sound.
    if (_paths.use_count() != 1) _paths = std::make_shared<VoClientConfigPaths>(*_paths);
    return const_cast<VoClientConfigPaths&>(*_paths);
}

VoEngineFilePath VoClientConfigFile::CreateDownloadedFilePath(const std::string& guid) {
    return VoConfigLayerLoader::CreateDownloadedFilePath(guid);
}

VoEngineFilePath VoClientConfigFile::TestPath() const {
    return VoEngineFilePath(VoEngineFolderTypes::PersistentDataPath, _testFolderName, _paths->AppBundlePath.FileName(),
                            std::string(FileExtension));
}

void VoClientConfigFile::LoadRaw(bool verbose) {
    VoClientConfigPaths paths = *_paths;
    paths.TestPath = TestPath();
    // The variants follow the table as it is now, not as it was when the
    // paths were built.
    if (const auto& name = paths.AppBundlePath.FileName()) paths.Guid = VoAssetDatabase::FileNameToGuid(*name);
    VoConfigLayerLoader::LoadOptions options;
    options.cacheJsonNode = CacheJsonNode();
    options.isABTestManager = dynamic_cast<const IVoABTestManager*>(this) != nullptr;
    options.verbose = verbose;
    options.origins = &_layers;
    VoConfigLayerLoader::LoadRaw(*this, paths, options);
}

const VoConfigLayerOrigin* VoClientConfigFile::LayerThatSet(const std::string& key) const {
    for (auto layer = _layers.rbegin(); layer != _layers.rend(); ++layer) {
        if (layer->Sets(key)) return &*layer;
    }
    return nullptr;
}

void VoClientConfigFile::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    const VoDecodeSlabScope slabs;
    VoConfigFile::DecodeInternal(node, source);
}

void VoClientConfigFile::LoadCombined(VoValidationMode validationMode, bool verbose) {
    LoadRaw(verbose);
    Validate(validationMode, false);
}
