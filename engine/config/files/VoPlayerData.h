#pragma once
// The engine's base of a per-player save file: one JSON file named by the
// player id, plus the cached sync request, the staged sync response and a
// local test file beside it. Saved only when it holds unsaved changes.
//
// A save file that cannot be read is kept aside with a ".corrupt" suffix,
// so that the fresh record saved later never destroys what was there; one
// that only partly decodes is copied there and what decoded stays in play.

#include "engine/config/files/VoConfigFile.h"
#include "engine/core/app/VoPlayer.h"

#include <memory>
#include <string>
#include <type_traits>

class VoPlayerData : public VoConfigFile, public IVoPlayerData {
public:
    static constexpr const char* PlayerDataFolderName = "PlayerData";
    static constexpr const char* CorruptSuffix = ".corrupt";
    // Bad copies kept per save: ".corrupt", ".corrupt.1", ...; the last one is reused after that.
    static constexpr int MaxCorruptCopies = 100;
    // The first of those names beside path that is free (an earlier bad copy
    // may be the only trace of the player's progress: never replaced).
    static std::string NextCorruptCopyPath(const std::string& path);

    // The player id names the files: one that is not a plain file name is
    // refused (std::invalid_argument), as it would reach outside the folder.
    VoPlayerData(const std::string& playerId, VoValidityChecks checks, const std::string& folderName);
    // The folder is the last component of relativePath.
    VoPlayerData(const std::string& fileName, const std::string& relativePath);

    const std::string& PlayerId() const override { return Key(); }
    bool SyncEnabled() const override { return true; }
    void PrepareForReplaceOnDecode(VoValueSource source) override;
    VoEngineFilePath MainPath() const override { return _mainPath; }
    VoEngineFilePath TestPath() const override { return _testPath; }
    void LoadCombined(VoValidationMode validationMode, bool verbose) override;

    const VoEngineFilePath& SyncRequestCachePath() const noexcept { return _syncRequestCachePath; }
    void SetSyncRequestCachePath(VoEngineFilePath path) { _syncRequestCachePath = std::move(path); }
    const VoEngineFilePath& SyncResponseStagingPath() const noexcept { return _syncResponseStagingPath; }
    void SetSyncResponseStagingPath(VoEngineFilePath path) { _syncResponseStagingPath = std::move(path); }

    bool SaveIfDirty() override;
    bool HasCachedSyncRequest() const;
    bool DeleteCachedSyncRequest(bool verbose);
    bool HasStagedSyncResponse() const;
    bool DeleteStagedSyncResponse(bool verbose);
    // Replace the file atomically (the folder is created).
    void WriteCachedSyncRequest(const std::string& json, bool verbose);
    void WriteStagedSyncResponse(const std::string& json, bool verbose);
    void DeleteAllLocalFiles() override;

    // The final folder name of a path ("A/B/C" gives "C").
    static std::string RelativePathToLastFolderName(const std::string& relativePath);

    // IVoPlayerData
    void LoadCombinedFixed(bool verbose) override { LoadCombined(VoValidationMode::Fix, verbose); }
    void SaveCopy(const VoEngineFilePath& path, bool verbose) override { Save(path, false, verbose); }
    std::string ToString() const override { return VoConfigFile::ToString(); }

private:
    // The local test file, over the save; a broken one is reported.
    void LoadTestLayer(bool verbose);
    std::string NextCorruptCopyPath() const;
    void KeepNonFileSaveAside();
    void KeepUnreadableSaveAside();
    void KeepPartlyReadSaveCopy(const VoValue& failed);

    VoEngineFilePath _mainPath;
    VoEngineFilePath _syncRequestCachePath;
    VoEngineFilePath _syncResponseStagingPath;
    VoEngineFilePath _testPath;
};

// The record type T for player profiles: T is made from a player id.
class VoPlayerDataType {
public:
    template <class T>
    static VoPlayerDataTypeInfo Of() {
        static_assert(std::is_base_of_v<VoPlayerData, T>, "Type must be assignable to VoPlayerData");
        static_assert(std::is_constructible_v<T, const std::string&>, "the record is made from a player id");
        return VoPlayerDataTypeInfo{platform::TypeNameOf(typeid(T)), [](const std::string& playerId) {
                                        return std::shared_ptr<IVoPlayerData>(std::make_shared<T>(playerId));
                                    }};
    }
};
