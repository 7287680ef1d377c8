#pragma once
// One entry of the bundle manifest: what a bundle is called on disk, how
// large it is, which bundles it needs, whether it ships in the app package,
// and how it is handled once loaded. VoAssetBundleInfoList carries groups of
// entries (missing bundles, download groups) without repeats.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/core/reflection/VoEnumDescription.h"

// KeepMounted: the automatic unload leaves the bundle loaded. PreloadAllAssets:
// every asset is loaded and kept after the bundle loads. RetainPreloadedAssets:
// both, and the automatic unload keeps the assets.
VO_FLAGS_ENUM(VoAssetBundleHints, "Quorvalen.Engine.Assets", None = 0, KeepMounted = 1, PreloadAllAssets = 2,
              RetainPreloadedAssets = 4, WarmUpShaderVariantCollections = 8);

class VoAssetBundleInfo : public VoDictionary<VoValue> {
public:
    static constexpr const char* EmptyHash = "";
    static constexpr const char* FileExtension = ".uab";

    VO_FIELD(VoReadOnlyString, Hash, VoValidityChecks::Optional);
    VO_FIELD(VoReadOnlyDouble, _crc, 0.0, VoValidityChecks::Positive);
    VO_FIELD(VoReadonlyInt, FileSize, -1, VoValidityChecks::Default);
    VO_FIELD(VoReadonlyInt, CompressedFileSize, -1, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyString, Md5, VoValidityChecks::Optional);
    VO_FIELD(VoReadOnlyString, Id, VoValidityChecks::NotEmpty);
    VO_FIELD(VoReadOnlyBool, IncludedInApp, false, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, AllowDynamicLoadingOfAssets, false, VoValidityChecks::Default);
    VO_FIELD(VoEnum<VoAssetBundleHints>, Hints, VoEnumType::Flags, VoValidityChecks::Optional);
    VO_FIELD(VoReadOnlyString, ScenePath, VoValidityChecks::Optional);
    VO_FIELD(VoList<VoReadOnlyString>, Dependencies, VoValidityChecks::Optional);
    VO_FIELD(VoDictionary<VoValue>, MetaData, VoValidityChecks::Optional);

    // What the manifest decoder fills.
    VoAssetBundleInfo();
    explicit VoAssetBundleInfo(VoValidityChecks checks);
    // The manifest-building tool's entry; the id loses a trailing "_" + hash.
    VoAssetBundleInfo(const std::optional<std::string>& id, const std::optional<std::string>& hash,
                      const std::optional<std::string>& scenePath, const VoDictionaryBase* metaData,
                      const std::vector<std::string>* dependencyIds, bool includedInApp,
                      bool allowDynamicLoadingOfAssets, VoAssetBundleHints hints, int fileSize, std::uint32_t crc,
                      const std::optional<std::string>& md5);

    // The three names below are worked out on first use and kept: a later
    // change of Id, Hash or Dependencies does not reach them.
    const std::string& FileNameWithoutExtension() const;
    const std::string& FileName() const;
    const std::vector<std::string>& BundleDependencies() const;

    bool IsAppendHashToFilename() const;
    bool IsManifestBundle() const;
    std::uint32_t Crc() const;
    bool IsStreamingSceneBundle() const;
    bool MatchesScenePath(const std::optional<std::string>& scenePath) const;
    VoAssetBundleHints HintFlags() const { return Hints->Value(); }
    // Id, or "" when it is not set.
    std::string IdText() const;

    static std::string BareBundleId(const std::string& id, const std::string& hash);
    static std::string PathToBundleId(const std::string& bundlePath);

    std::string ToString() const override;
    // An id that is not a plain file name fails the entry's validation.
    std::optional<std::string> DoCustomValidation() const override;

private:
    mutable std::optional<std::string> _fileNameWithoutExtension;
    mutable std::optional<std::string> _fileName;
    mutable std::optional<std::vector<std::string>> _bundleDependencies;
};

// Entries in insertion order, each object at most once.
class VoAssetBundleInfoList {
public:
    using Entry = std::shared_ptr<VoAssetBundleInfo>;

    std::vector<Entry> BundleInfoList;

    int Count() const noexcept { return static_cast<int>(BundleInfoList.size()); }
    bool Empty() const noexcept { return BundleInfoList.empty(); }
    // Throws std::out_of_range outside the list.
    const Entry& Get(int index) const;

    // Sums of the entries' sizes as given: an unknown size (-1) counts as -1.
    std::int64_t Size() const;
    std::int64_t CompressedSize() const;

    bool Contains(const VoAssetBundleInfo* entry) const;
    void Add(Entry entry);
    void Clear() noexcept { BundleInfoList.clear(); }
    void Log() const;
    std::string ToString() const;
};
