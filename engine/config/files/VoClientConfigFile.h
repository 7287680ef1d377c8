#pragma once
// A read-only config file of the client, loaded in layers: the app package,
// build artifacts, a downloaded file (by GUID, else by name), the local test
// file and the A/B variant files (VoConfigLayerLoader).

#include <memory>
#include <string>
#include <vector>

#include "engine/config/files/VoConfigFile.h"
#include "engine/config/files/VoConfigLayerLoader.h"

// Marks the A/B-test manager's own file: it never takes variant files.
class IVoABTestManager {
public:
    virtual ~IVoABTestManager() = default;
};

class VoClientConfigFile : public VoConfigFile {
public:
    static constexpr const char* ClientConfigFolderName = VoConfigLayerLoader::ClientConfigFolderName;

    VoClientConfigFile(const std::string& fileNameWithoutExtension, const std::string& relativeFolders);
    VoClientConfigFile(const std::string& fileNameWithoutExtension, VoValidityChecks checks,
                       const std::string& relativeFolders);

    // persistent data, "Config", name, ".voconfig" for any downloaded file;
    // the unset path (and an error line) for a name that is not plain.
    static VoEngineFilePath CreateDownloadedFilePath(const std::string& guid);

    bool IsReadonly() const override { return true; }
    VoEngineFilePath MainPath() const override { return _paths->AppBundlePath; }
    VoEngineFilePath TestPath() const override;
    void LoadCombined(VoValidationMode validationMode, bool verbose) override;
    // A file's content lives as long as the file: the blocks its decode builds
    // are cut from slabs (VoDecodeSlabScope), not made one heap call each.
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;
    // Keep the parsed app-package node for the whole run.
    virtual bool CacheJsonNode() const { return false; }

    void LoadRaw(bool verbose);

    // The layers the last load read, in load order.
    const std::vector<VoConfigLayerOrigin>& LoadedLayers() const noexcept { return _layers; }
    // The last layer that set the top-level key; null when none did (the
    // value is its default).
    const VoConfigLayerOrigin* LayerThatSet(const std::string& key) const;

    const VoEngineFilePath& AppBundlePath() const noexcept { return _paths->AppBundlePath; }
    void SetAppBundlePath(VoEngineFilePath path) { MutablePaths().AppBundlePath = std::move(path); }
    const VoEngineFilePath& BuildArtifactsPath() const noexcept { return _paths->BuildArtifactsPath; }
    void SetBuildArtifactsPath(VoEngineFilePath path) { MutablePaths().BuildArtifactsPath = std::move(path); }
    const VoEngineFilePath& DownloadedPathWithGuid() const noexcept { return _paths->DownloadedPathWithGuid; }
    void SetDownloadedPathWithGuid(VoEngineFilePath path) { MutablePaths().DownloadedPathWithGuid = std::move(path); }
    const VoEngineFilePath& DownloadedPathWithFileName() const noexcept { return _paths->DownloadedPathWithFileName; }
    void SetDownloadedPathWithFileName(VoEngineFilePath path) {
        MutablePaths().DownloadedPathWithFileName = std::move(path);
    }
    const std::string& TestFolderName() const noexcept { return _testFolderName; }
    void SetTestFolderName(std::string name) { _testFolderName = std::move(name); }
    bool HasGuidFilePath() const noexcept { return _paths->HasGuidFilePath(); }

private:
    // This record's own copy of the paths, made by the first setter.
    VoClientConfigPaths& MutablePaths();

    // Never null. Shared by the records of one file name, folders and GUID
    // (and with the kept paths of that file) until a setter changes them.
    std::shared_ptr<const VoClientConfigPaths> _paths;
    std::string _testFolderName;
    std::vector<VoConfigLayerOrigin> _layers;
};
