#pragma once
// Keeps the downloaded layer of the config files (persistent "Config") up to
// date without changing it under a running screen: fetches configs from the
// remote-config service and files from the CDN, stages both in the
// temporary cache, and replaces the whole downloaded layer in one step
// (PromotePendingConfig) while the game switches screens. Main thread only;
// only the creation of the instance is locked.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/config/manager/IVoConfigDownloader.h"
#include "engine/config/manager/VoConfigService.h"
#include "engine/core/base/VoWeakRef.h"

class VoAppConfig;
class VoConfigDownloads;
class VoServerSettings;

// The config-downloads file that the application config points to.
struct VoConfigDownloadsReference {
    std::string Guid;
    std::shared_ptr<VoConfigDownloads> File;
};

// What the manager calls of other subsystems; a missing hook does nothing
// (ConfigDownloads: the list counts as missing).
struct VoConfigManagerHooks {
    std::function<std::optional<VoConfigDownloadsReference>()> ConfigDownloads;
    std::function<void()> ReloadABTests;
    std::function<void()> ResetCachedText;
};

class VoConfigManager {
public:
    static constexpr const char* ConfigServiceStagingFolderName = "ConfigStage";
    static constexpr const char* DownloadedConfigStagingFolderName = "ConfigStageCdn";
    static constexpr const char* DownloadedConfigTempPromotionFolderName = "ConfigCdnTmp";
    static constexpr const char* CdnConfigPath = "Config";
    // Beside the downloaded layer in persistent data, so that files move in
    // and out of it by rename: the next layer while it is built, and the
    // previous one while the next is swapped in.
    static constexpr const char* PromotionNextFolderName = "ConfigNext";
    static constexpr const char* PromotionPreviousFolderName = "ConfigPrevious";
    // In persistent data while the swap runs: how far it got.
    static constexpr const char* PromotionJournalFileName = "ConfigPromotion.journal";
    // In persistent data: held while a process promotes or recovers, so that
    // two starts of the game on one data folder take turns with the layer.
    static constexpr const char* PromotionLockFileName = "ConfigPromotion.lock";

    // Created on first use under a lock.
    static VoConfigManager& Instance();
    static void Touch() { (void)Instance(); }
    static void Start() { Instance().TryStartFetchFromConfigService(); }
    // The network monitor lives with the downloads, above this layer, and
    // answers through this; without it the network counts as available.
    static void SetNetworkProbe(std::function<bool()> isNetworkAvailable);
    // The content downloads, installed by the download layer at start-up;
    // without them a CDN download ends at once as failed.
    static void SetDownloader(std::shared_ptr<IVoConfigDownloader> downloader);

    // Completes a promotion that a crash interrupted between its renames, so
    // that the downloaded layer is the promoted one whole, and removes what
    // an interrupted promotion left beside the layer. Call before the first
    // config file loads; the constructor calls it too. True when it moved
    // files (loaded config files are then stale).
    static bool RecoverInterruptedPromotion();
    // Test seam: sees each step of a promotion's swap ("next layer built",
    // "file set aside", "between the moves", "file moved in", "moves done").
    static void SetPromotionStepHookForTests(std::function<void(std::string_view step)> hook);

    // Subscribes to the application's events when the application exists.
    explicit VoConfigManager(VoConfigManagerHooks hooks = {});
    ~VoConfigManager();
    VoConfigManager(const VoConfigManager&) = delete;
    VoConfigManager& operator=(const VoConfigManager&) = delete;

    void SetHooks(VoConfigManagerHooks hooks) { _hooks = std::move(hooks); }
    // The process-wide manager's own hooks, for those not given: the list in
    // force from the application config, the enabled A/B tests' reload and
    // the registered text tables' reset.
    void InitializeInstance();
    // The file that the config's ConfigDownloads reference points to; none
    // when the reference is undefined or the file cannot be loaded.
    static std::optional<VoConfigDownloadsReference> ConfigDownloadsOf(VoAppConfig& config);

    void TryStartFetchConfigs() { TryStartFetchFromConfigService(); }
    void TryStartFetchFromConfigService();
    void TryStartFetchDownloadableConfigs();
    bool IsConfigReadyForPromotion() const;
    void PromotePendingConfig();

    bool IsConfigServiceFetchActive() const noexcept { return _isConfigServiceFetchActive; }
    void SetIsConfigServiceFetchActive(bool value) noexcept { _isConfigServiceFetchActive = value; }
    bool IsConfigServiceReadyForPromotion() const noexcept { return _isConfigServiceReadyForPromotion; }
    void SetIsConfigServiceReadyForPromotion(bool value) noexcept { _isConfigServiceReadyForPromotion = value; }
    bool IsDownloadedConfigsReadyForPromotion() const noexcept { return _isDownloadedConfigsReadyForPromotion; }
    void SetIsDownloadedConfigsReadyForPromotion(bool value) noexcept { _isDownloadedConfigsReadyForPromotion = value; }
    bool IsCdnDownloadActive() const noexcept { return _isCdnDownloadActive; }

    // Complete paths in the temporary cache; a name without extension gets
    // ".voconfig"; an empty name gives the folder itself.
    static std::string CreateConfigServiceStagingFilePath(const std::string& fileName);
    static std::string CreateDownloadedConfigStagingFilePath(const std::string& fileName);
    static std::string CreateDownloadedConfigTempFilePath(const std::string& fileName);
    static std::string ServerKeyToGuid(const std::string& path);

    // Application events.
    void OnApplicationLaunched() { TryStartFetchFromConfigService(); }
    void OnSessionStarted() { TryStartFetchFromConfigService(); }
    void OnApplicationQuit();

    // The CDN's base address and its fallback (the server layer's settings).
    std::shared_ptr<const VoServerSettings> Cdn;
    std::shared_ptr<const VoServerSettings> CdnFallback;

private:
    struct Subscription;

    void OnFetchConfigs(const std::vector<IVoServerConfigData>& configs, const std::optional<std::string>& error);
    std::optional<std::vector<std::string>> ListInForce();
    void StartDownload(const std::vector<std::string>& fileList);
    void OnDownloadFinished(const VoConfigDownloadResult& response);
    bool StageDownloadedConfigGroup(const VoConfigDownloadResult& response);
    bool PrepareDownloadedConfigsForPromotion();
    // Builds the next downloaded layer beside the live one and swaps it in;
    // false (logged) when that failed and the previous layer was kept.
    bool SwapInPromotedFiles(bool& cleanedLocalFolder);
    void ReloadABTests();

    static std::vector<std::string> GetDownloadedConfigStagingPathList();
    // False (logged) when a file stays or the folder cannot be listed.
    static bool EmptyFolder(const std::string& folder, const char* pattern);

    VoConfigManagerHooks _hooks;
    bool _isCdnDownloadActive = false;
    bool _isConfigServiceFetchActive = false;
    bool _isConfigServiceReadyForPromotion = false;
    bool _isDownloadedConfigsReadyForPromotion = false;
    // Callbacks that arrive after the manager is gone find it expired.
    VoLifeToken<VoConfigManager> _life;
    std::unique_ptr<Subscription> _subscription;
};
