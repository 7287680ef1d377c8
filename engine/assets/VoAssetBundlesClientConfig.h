#pragma once
// The bundle manifest "AssetBundleManifest" in "BuildArtifacts": every bundle
// of the build keyed by its id, loaded in layers like any client config file
// of that folder. Read once by the bundle manager and never changed.

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/VoAssetBundleInfo.h"
#include "engine/config/files/VoSingletonClientConfigFile.h"
#include "engine/config/values/VoField.h"

class VoAssetBundlesClientConfig : public VoSingletonClientConfigFile<VoAssetBundlesClientConfig> {
public:
    static constexpr const char* SaveFileName = "AssetBundleManifest";
    static constexpr const char* ManifestFolderName = "BuildArtifacts";

    // Entries keyed by their Id; none may be null.
    class VoAssetBundleDict : public VoDictionary<VoAssetBundleInfo> {
    public:
        explicit VoAssetBundleDict(VoValidityChecks checks = VoValidityChecks::NotNullChild)
            : VoDictionary(checks | VoValidityChecks::NotNullChild) {}
    };

    VO_FIELD(VoReadonlyInt, Build, 0, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyString, Platform, "", VoValidityChecks::Default);
    VO_FIELD(VoAssetBundleDict, AllBundles);

    VoAssetBundlesClientConfig();

    // A new instance loaded in layers; in ThrowErrors mode load and
    // validation errors are thrown.
    static std::shared_ptr<VoAssetBundlesClientConfig> LoadFromFile(VoValidationMode validationMode, bool verbose);

    // Lookups by key (the entry's Id), by Id field and by scene. The plain
    // getters assert when nothing is found and return null.
    std::shared_ptr<VoAssetBundleInfo> GetBundleWithTagInternal(const std::optional<std::string>& id) const;
    bool HasBundleWithTag(const std::optional<std::string>& tag) const;
    std::shared_ptr<VoAssetBundleInfo> GetBundleWithTag(const std::optional<std::string>& id) const;
    std::shared_ptr<VoAssetBundleInfo> GetBundleWithFileNameInternal(const std::optional<std::string>& name) const;
    bool HasBundleWithFileName(const std::optional<std::string>& name) const;
    std::shared_ptr<VoAssetBundleInfo> GetBundleWithFileName(const std::optional<std::string>& name) const;
    std::shared_ptr<VoAssetBundleInfo> GetBundleWithSceneInternal(const std::optional<std::string>& scenePath) const;
    bool HasBundleWithScene(const std::optional<std::string>& sceneName) const;
    std::shared_ptr<VoAssetBundleInfo> GetBundleWithScene(const std::optional<std::string>& sceneName) const;
};
