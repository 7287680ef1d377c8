#include "engine/config/manager/VoConfigManager.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/appconfig/VoConfigDownloads.h"
#include "engine/config/appconfig/VoEnabledABTests.h"
#include "engine/config/files/VoArchive.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/text/IVoLocalization.h"
#include "engine/config/values/VoJson.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "engine/core/files/VoEngineFilePath.h"
#include "engine/core/files/VoFileUtils.h"
#include "engine/core/files/VoPlainFileName.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/FileBytes.h"
#include "platform/engine/FileLock.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kConfigExtension = ".voconfig";
constexpr const char* kArchiveExtension = ".voa";

void Log(const std::string& message) { VoDebug::LogProd("VoConfigManager : {0}", message); }

void LogError(const std::string& message) { VoDebug::LogError("VoConfigManager : {0}", message); }

VoEngineFilePath StagingPath(const char* folder, const std::string& fileName) {
    if (fileName.empty()) return VoEngineFilePath(VoEngineFolderTypes::TemporaryCachePath, folder, "", "");
    const fs::path name(fileName);
    std::string stem = name.stem().string();
    std::string extension = name.extension().string();
    if (extension.empty() && !stem.empty()) extension = kConfigExtension;
    return VoEngineFilePath(VoEngineFolderTypes::TemporaryCachePath, folder, stem, extension);
}

std::string FolderPath(const char* folder) { return (fs::path(VoApplication::temporaryCachePath()) / folder).string(); }

std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// Files of the folder matching the pattern, without hidden ones; none when
// the folder does not exist.
std::vector<std::string> FilesIn(const std::string& folder, const char* pattern) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return {};
    std::vector<std::string> files = VoFileUtils::FindFiles(folder, false, pattern);
    VoFileUtils::StripHiddenFromPathList(&files);
    std::sort(files.begin(), files.end());
    return files;
}

// False (each logged) when a file stays.
bool RemoveFiles(const std::vector<std::string>& files) {
    bool removed = true;
    for (const std::string& file : files) {
        std::error_code error;
        fs::remove(file, error);
        if (error) {
            LogError("Could not remove " + file + ": " + error.message());
            removed = false;
        }
    }
    return removed;
}

// Removes what an earlier extraction left in the folder beside its files:
// the folders of nested names (only the files at its top are promoted) and
// the hidden temporaries of an extraction cut short. A folder left there
// would refuse a later archive's file of its name for good.
void RemoveExtractionLeftovers(const std::string& folder) {
    std::error_code error;
    std::vector<fs::path> leftovers;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        const fs::file_status status = fs::symlink_status(it->path(), ignored);
        const bool hidden = it->path().filename().string().starts_with(".");
        if (fs::is_directory(status) || (hidden && fs::is_regular_file(status))) leftovers.push_back(it->path());
    }
    for (const fs::path& leftover : leftovers) fs::remove_all(leftover, error);
}

std::mutex& NetworkProbeLock() {
    static std::mutex lock;
    return lock;
}

std::function<bool()>& NetworkProbe() {
    static std::function<bool()> probe;
    return probe;
}

// Without a monitor the network counts as available, as an unmeasured one does.
bool IsNetworkAvailable() {
    std::function<bool()> probe;
    {
        std::lock_guard<std::mutex> lock(NetworkProbeLock());
        probe = NetworkProbe();
    }
    return !probe || probe();
}

std::mutex& DownloaderLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<IVoConfigDownloader>& StoredDownloader() {
    static std::shared_ptr<IVoConfigDownloader> downloader;
    return downloader;
}

std::shared_ptr<IVoConfigDownloader> Downloader() {
    std::lock_guard<std::mutex> lock(DownloaderLock());
    return StoredDownloader();
}

std::string ListAsJson(const std::vector<std::string>& list) {
    std::string text = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += ",";
        text += "\"" + list[i] + "\"";
    }
    return text + "]";
}

}  // namespace

struct VoConfigManager::Subscription {
    std::weak_ptr<VoApplication> Application;
    int Launched = 0;
    int SessionStarted = 0;
    int SessionEnded = 0;
    int Quit = 0;
};

void VoConfigManager::SetNetworkProbe(std::function<bool()> isNetworkAvailable) {
    std::lock_guard<std::mutex> lock(NetworkProbeLock());
    NetworkProbe() = std::move(isNetworkAvailable);
}

void VoConfigManager::SetDownloader(std::shared_ptr<IVoConfigDownloader> downloader) {
    std::lock_guard<std::mutex> lock(DownloaderLock());
    StoredDownloader() = std::move(downloader);
}

VoConfigManager& VoConfigManager::Instance() { return VoLockedSingleton<VoConfigManager>::Instance(); }

void VoConfigManager::InitializeInstance() {
    if (!_hooks.ConfigDownloads) {
        _hooks.ConfigDownloads = []() -> std::optional<VoConfigDownloadsReference> {
            std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance();
            if (!config) return std::nullopt;
            return ConfigDownloadsOf(*config);
        };
    }
    if (!_hooks.ResetCachedText) _hooks.ResetCachedText = &IVoLocalization::ResetRegisteredCachedText;
    if (!_hooks.ReloadABTests) {
        _hooks.ReloadABTests = &VoEnabledABTests::Reload;
        // The reload of the construction found no hook yet.
        ReloadABTests();
    }
}

std::optional<VoConfigDownloadsReference> VoConfigManager::ConfigDownloadsOf(VoAppConfig& config) {
    VoClientConfigFileAsset<VoConfigDownloads>& reference = *config.ConfigDownloads;
    if (reference.IsNullOrUndefined() || reference.IsNullReference()) return std::nullopt;
    std::shared_ptr<VoConfigDownloads> file;
    try {
        file = reference.Value();
    } catch (const std::exception& error) {
        LogError(std::string("Config downloads not loaded: ") + error.what());
    }
    if (!file) return std::nullopt;
    return VoConfigDownloadsReference{*reference.Guid(), std::move(file)};
}

VoConfigManager::VoConfigManager(VoConfigManagerHooks hooks) : _hooks(std::move(hooks)), _life(this) {
    if (auto application = VoApplication::LiveInstance()) {
        _subscription = std::make_unique<Subscription>();
        _subscription->Application = application;
        auto call = [life = _life.Ref()](void (VoConfigManager::*handler)()) {
            return [life, handler](VoApplication&, const VoEventArgs&) {
                if (VoConfigManager* self = life.Get()) (self->*handler)();
            };
        };
        _subscription->Launched =
            application->SubscribeApplicationLaunched(call(&VoConfigManager::OnApplicationLaunched));
        _subscription->SessionStarted = application->SubscribeSessionStarted(call(&VoConfigManager::OnSessionStarted));
        _subscription->SessionEnded = application->SubscribeSessionEnded([](VoApplication&, const VoEventArgs&) {});
        _subscription->Quit = application->SubscribeApplicationQuit(call(&VoConfigManager::OnApplicationQuit));
    }
    _isConfigServiceReadyForPromotion = false;
    _isDownloadedConfigsReadyForPromotion = false;
    // Files loaded before the layer was made whole are read again.
    if (RecoverInterruptedPromotion()) {
        if (_hooks.ResetCachedText) _hooks.ResetCachedText();
        VoAssetDatabase::UnloadAllAssets();
    }
    ReloadABTests();
}

VoConfigManager::~VoConfigManager() {
    if (_subscription) {
        if (auto application = _subscription->Application.lock()) {
            application->UnsubscribeApplicationLaunched(_subscription->Launched);
            application->UnsubscribeSessionStarted(_subscription->SessionStarted);
            application->UnsubscribeSessionEnded(_subscription->SessionEnded);
            application->UnsubscribeApplicationQuit(_subscription->Quit);
        }
    }
}

// -- paths ---------------------------------------------------------------------

std::string VoConfigManager::CreateConfigServiceStagingFilePath(const std::string& fileName) {
    return StagingPath(ConfigServiceStagingFolderName, fileName).GetPath();
}

std::string VoConfigManager::CreateDownloadedConfigStagingFilePath(const std::string& fileName) {
    return StagingPath(DownloadedConfigStagingFolderName, fileName).GetPath();
}

std::string VoConfigManager::CreateDownloadedConfigTempFilePath(const std::string& fileName) {
    return StagingPath(DownloadedConfigTempPromotionFolderName, fileName).GetPath();
}

std::string VoConfigManager::ServerKeyToGuid(const std::string& path) {
    const std::string key = fs::path(path).stem().string();
    VoAssert::IsFalse(key.empty(), "Server key missing in path={0}", path);
    if (VoAssetDatabase::IsValidGuid(key)) return key;
    if (std::optional<std::string> guid = VoAssetDatabase::FileNameToGuid(key)) {
        Log("Server key=" + key + " was a Filename that maps to GUID=" + *guid);
        return *guid;
    }
    return key;
}

// -- remote-config service -----------------------------------------------------

void VoConfigManager::TryStartFetchFromConfigService() {
    if (_isConfigServiceFetchActive) return;
    if (!IsNetworkAvailable()) return;
    std::shared_ptr<IVoConfigService> service = VoConfigService::Instance().Service();
    if (service->Name() == VoNoopConfigService::ServiceName) return;
    if (_isConfigServiceReadyForPromotion) {
        TryStartFetchDownloadableConfigs();
        return;
    }
    _isConfigServiceReadyForPromotion = false;
    _isDownloadedConfigsReadyForPromotion = false;
    // What an earlier fetch staged would be promoted with this one's.
    if (!EmptyFolder(FolderPath(ConfigServiceStagingFolderName), "*")) return;
    _isConfigServiceFetchActive = true;
    Log("Fetching configs from server via: " + service->ToString());
    VoConfigService::Instance().FetchConfigs(
        [life = _life.Ref()](const std::vector<IVoServerConfigData>& configs, const std::optional<std::string>& error) {
            if (VoConfigManager* self = life.Get()) self->OnFetchConfigs(configs, error);
        });
}

void VoConfigManager::OnFetchConfigs(const std::vector<IVoServerConfigData>& configs,
                                     const std::optional<std::string>& error) {
    if (error) {
        LogError("Configs fetch from server failed.");
        _isConfigServiceFetchActive = false;
        return;
    }
    Log("Configs fetched from config service. Saving/staging configs - count = " + std::to_string(configs.size()));
    bool allSaved = true;
    for (const IVoServerConfigData& config : configs) {
        try {
            // The id names a file: it must not reach outside the stage.
            if (!VoIsPlainFileName(config.Id))
                throw std::invalid_argument("Config id is not a plain file name: " + config.Id);
            const std::string path = CreateConfigServiceStagingFilePath(config.Id);
            VoFileUtils::EnsureFolderPathExistsForFile(path);
            Log("Saving/staging config: " + config.Id + " to " + path);
            VoFileUtils::WriteTextFile(path, config.Value, false);
        } catch (const std::exception& exception) {
            LogError(exception.what());
            allSaved = false;
        }
    }
    if (allSaved) {
        Log(std::string("Config fetch successful: ") +
            (configs.empty() ? std::string("<none fetched>")
                             : "- promotion pending (count = " + std::to_string(configs.size()) + ")"));
        _isConfigServiceReadyForPromotion = true;
        TryStartFetchDownloadableConfigs();
    } else {
        Log("Config fetch failed to save all data");
        EmptyFolder(FolderPath(ConfigServiceStagingFolderName), "*");
    }
    _isConfigServiceFetchActive = false;
}

// -- CDN -----------------------------------------------------------------------

std::optional<std::vector<std::string>> VoConfigManager::ListInForce() {
    if (!_hooks.ConfigDownloads) return std::nullopt;
    std::optional<VoConfigDownloadsReference> reference = _hooks.ConfigDownloads();
    if (!reference || !reference->File) return std::nullopt;
    if (VoIsPlainFileName(reference->Guid)) {
        const VoEngineFilePath staged = StagingPath(ConfigServiceStagingFolderName, reference->Guid);
        if (VoFileUtils::FileExists(staged)) {
            auto fresh = std::make_shared<VoConfigDownloads>();
            fresh->TryLoadAdditive(staged, VoValueSource::Downloaded, true);
            return fresh->Entries();
        }
    }
    return reference->File->Entries();
}

void VoConfigManager::TryStartFetchDownloadableConfigs() {
    // A check during a download would mark a half-finished stage ready and
    // delete the files the download is about to complete.
    if (_isCdnDownloadActive) return;
    const std::optional<std::vector<std::string>> list = ListInForce();
    // Not knowing what is staged, or with a file staged before that stays,
    // nothing is fetched or promoted until the next check.
    std::vector<std::string> staged;
    try {
        staged = GetDownloadedConfigStagingPathList();
    } catch (const std::exception& exception) {
        LogError(std::string("Could not list the staged configs: ") + exception.what());
        _isDownloadedConfigsReadyForPromotion = false;
        return;
    }
    _isDownloadedConfigsReadyForPromotion = true;
    if (!list || list->empty()) {
        if (!RemoveFiles(staged)) _isDownloadedConfigsReadyForPromotion = false;
        return;
    }
    std::vector<std::string> alreadyStaged;
    std::vector<std::string> downloads;
    for (const std::string& entry : *list) {
        // The entry names the staged file and the download target: it must
        // not reach outside the stage, and a folder part would never match.
        if (!VoIsPlainFileName(entry)) {
            LogError("Skipping config download that is not a plain file name: " + entry);
            continue;
        }
        const bool isStaged = std::any_of(staged.begin(), staged.end(),
                                          [&](const std::string& path) { return FileNameOf(path) == entry; });
        if (isStaged) {
            alreadyStaged.push_back(entry);
        } else {
            downloads.push_back(std::string(CdnConfigPath) + "/" + entry);
        }
    }
    std::vector<std::string> stale;
    for (const std::string& path : staged) {
        if (std::find(alreadyStaged.begin(), alreadyStaged.end(), FileNameOf(path)) == alreadyStaged.end()) {
            stale.push_back(path);
        }
    }
    if (!RemoveFiles(stale)) {
        _isDownloadedConfigsReadyForPromotion = false;
        return;
    }
    if (downloads.empty()) return;
    _isDownloadedConfigsReadyForPromotion = false;
    const std::shared_ptr<IVoConfigDownloader> downloader = Downloader();
    const std::optional<std::string> cdnUrl = downloader != nullptr ? downloader->ServerUrlOf(Cdn.get()) : std::nullopt;
    Log("Downloading configs from CDN : " + cdnUrl.value_or("") + "  " + ListAsJson(downloads));
    StartDownload(downloads);
}

std::vector<std::string> VoConfigManager::GetDownloadedConfigStagingPathList() {
    const std::string folder = FolderPath(DownloadedConfigStagingFolderName);
    std::vector<std::string> files = FilesIn(folder, "*.voa");
    for (const std::string& file : FilesIn(folder, "*.voconfig")) files.push_back(file);
    return files;
}

void VoConfigManager::StartDownload(const std::vector<std::string>& fileList) {
    _isCdnDownloadActive = true;
    const std::shared_ptr<IVoConfigDownloader> downloader = Downloader();
    if (downloader == nullptr) {
        LogError("No download service");
        OnDownloadFinished({true, "No download service", "No download service", {}});
        return;
    }
    const std::string request =
        downloader->StartDownload(fileList, VoApplication::temporaryCachePath(), Cdn.get(), CdnFallback.get(),
                                  [life = _life.Ref()](const VoConfigDownloadResult& response) {
                                      if (VoConfigManager* self = life.Get()) self->OnDownloadFinished(response);
                                  });
    VoDebug::LogProd("Group download request : {0}", request);
}

void VoConfigManager::OnDownloadFinished(const VoConfigDownloadResult& response) {
    Log("Downloading configs from CDN complete: " + response.Text);
    if (!response.IsError && StageDownloadedConfigGroup(response)) _isDownloadedConfigsReadyForPromotion = true;
    _isCdnDownloadActive = false;
}

bool VoConfigManager::StageDownloadedConfigGroup(const VoConfigDownloadResult& response) {
    Log("Staging downloaded configs");
    bool success = true;
    std::vector<std::string> stagedNames;
    for (const VoConfigDownloadedFile& file : response.Files) {
        bool staged = false;
        if (!file.IsError && file.StagedPath) {
            try {
                const std::string name = FileNameOf(*file.StagedPath);
                const std::string destination = CreateDownloadedConfigStagingFilePath(name);
                VoFileUtils::EnsureFolderPathExistsForFile(destination);
                VoFileUtils::MoveFile(*file.StagedPath, destination, false);
                std::error_code error;
                staged = fs::exists(destination, error) && !fs::exists(*file.StagedPath, error);
                if (staged && std::find(stagedNames.begin(), stagedNames.end(), name) == stagedNames.end()) {
                    stagedNames.push_back(name);
                }
            } catch (const std::exception& exception) {
                LogError(exception.what());
            }
        }
        success = success && staged;
    }
    std::string names;
    for (size_t i = 0; i < stagedNames.size(); ++i) names += (i > 0 ? "," : "") + stagedNames[i];
    Log(std::string("Staged configs: [") + (success ? "Success" : "Failed") + "] " + names);
    return success;
}

// -- promotion -----------------------------------------------------------------

bool VoConfigManager::IsConfigReadyForPromotion() const {
    return !_isConfigServiceFetchActive && !_isCdnDownloadActive && _isConfigServiceReadyForPromotion &&
           _isDownloadedConfigsReadyForPromotion;
}

bool VoConfigManager::PrepareDownloadedConfigsForPromotion() {
    const std::string tempFolder = FolderPath(DownloadedConfigTempPromotionFolderName);
    // A file left from before would be promoted with the staged ones.
    if (!EmptyFolder(tempFolder, "*.voconfig")) return false;
    RemoveExtractionLeftovers(tempFolder);
    const std::vector<std::string> staged = GetDownloadedConfigStagingPathList();
    if (staged.empty()) return true;
    Log("Promoting pending from downloaded configs.  Count = " + std::to_string(staged.size()));
    for (const std::string& path : staged) {
        if (fs::path(path).extension() == kArchiveExtension) {
            VoArchiveReaderOptions options;
            options.OverwriteDestination = false;
            options.GuidAsFilename = true;
            options.Verbose = true;
            std::vector<std::string> extracted;
            std::optional<std::string> hash = VoArchive::Extract(path, tempFolder, options, extracted);
            if (!hash) {
                Log("Error extracting files from archive " + path + " to folder " + tempFolder);
                VoFileUtils::DeleteFileIfExists(path, false);
                EmptyFolder(tempFolder, "*.voconfig");
                return false;
            }
            Log("Successfully extracted files from archive (hash=" + *hash + ") from " + path + " to folder " +
                tempFolder);
            continue;
        }
        const std::string guid = ServerKeyToGuid(path);
        if (!VoIsPlainFileName(guid)) {
            LogError("Skipping staged config with a key that is not a plain file name: " + path);
            continue;
        }
        const std::string destination = CreateDownloadedConfigTempFilePath(guid + kConfigExtension);
        Log("  Copying config : " + destination + " (\"" + guid + "\")");
        std::error_code error;
        fs::create_directories(fs::path(destination).parent_path(), error);
        if (!error && !fs::exists(destination, error)) fs::copy_file(path, destination, error);
        // A file left out would be missing from the promoted layer: the
        // promotion waits for the next check instead.
        if (error) {
            LogError("Could not copy " + path + " to " + destination + ": " + error.message());
            EmptyFolder(tempFolder, "*.voconfig");
            return false;
        }
    }
    return true;
}

namespace {

// A promotion or recovery is a few file moves: a holder that keeps the lock
// longer than this is stopped or stuck, and the work waits for a later turn.
constexpr auto kPromotionLockWait = std::chrono::seconds(5);

// Held for the scope of one promotion or recovery. A folder where no lock
// file can be made works unlocked, as a single process always may.
platform::FileLock TakePromotionLock() {
    const fs::path persistent = VoApplication::persistentDataPath();
    return platform::FileLock::Acquire(persistent / VoConfigManager::PromotionLockFileName, kPromotionLockWait);
}

}  // namespace

void VoConfigManager::PromotePendingConfig() {
    if (!IsConfigReadyForPromotion()) return;
    // Another process on the same folder would move the same files (the
    // stages, the next and previous layers) under this one's feet.
    std::error_code error;
    fs::create_directories(VoApplication::persistentDataPath(), error);
    const platform::FileLock lock = TakePromotionLock();
    if (lock.IsBusy()) {
        LogError("Another process kept the promotion lock; the downloaded configs wait for the next check");
        return;
    }
    _isDownloadedConfigsReadyForPromotion = false;
    try {
        if (!PrepareDownloadedConfigsForPromotion()) return;
    } catch (const std::exception& exception) {
        LogError(std::string("Promotion failed while preparing; the downloaded configs wait for the next check: ") +
                 exception.what());
        return;
    }
    // On failure the previous downloaded layer stays, and the config-service
    // stage waits for the next CDN check like after a failed preparation.
    bool cleaned = false;
    if (!SwapInPromotedFiles(cleaned)) return;
    _isConfigServiceReadyForPromotion = false;
    if (cleaned) ReloadABTests();

    if (_hooks.ResetCachedText) _hooks.ResetCachedText();
    VoAssetDatabase::UnloadAllAssets();
    ReloadABTests();
}

namespace {

std::string PersistentFolder(const char* name) {
    return (fs::path(VoApplication::persistentDataPath()) / name).string();
}

// What the promotion journal says about the files while it exists:
// "moving aside": the next layer is complete in "ConfigNext"; the live files
//   still in "Config" are the previous layer's, the rest are in "ConfigPrevious".
// "moving in": the previous layer is all in "ConfigPrevious"; the files in
//   "Config" are the next layer's, the rest are still in "ConfigNext".
// Either way the next layer can be completed, so that is what recovery does.
constexpr const char* kJournalMovingAside = "moving aside";
constexpr const char* kJournalMovingIn = "moving in";
// More than either phase with its line end: what is read of a journal.
constexpr std::size_t kJournalReadLimit = 64;

std::mutex& PromotionStepLock() {
    static std::mutex lock;
    return lock;
}

std::function<void(std::string_view)>& PromotionStepHook() {
    static std::function<void(std::string_view)> hook;
    return hook;
}

void PromotionStep(std::string_view step) {
    std::function<void(std::string_view)> hook;
    {
        std::lock_guard<std::mutex> lock(PromotionStepLock());
        hook = PromotionStepHook();
    }
    if (hook) hook(step);
}

fs::path JournalPath() {
    return fs::path(VoApplication::persistentDataPath()) / VoConfigManager::PromotionJournalFileName;
}

// Written atomically (flushed, renamed, folder flushed): on storage before
// the move it announces.
void WriteJournal(const char* phase) { platform::AtomicFile::Write(JournalPath(), std::string(phase) + "\n"); }

void RemoveJournal() {
    fs::remove(JournalPath());
    platform::AtomicFile::SyncFolder(JournalPath().parent_path());
}

// Moves every listed file into the folder under its own name; returns the
// moved files' new paths. Stops at the first failure (thrown).
void MoveInto(const std::vector<std::string>& files, const std::string& folder, std::vector<std::string>& moved,
              std::string_view step) {
    for (const std::string& file : files) {
        const std::string destination = (fs::path(folder) / fs::path(file).filename()).string();
        VoFileUtils::MoveFile(file, destination, false);
        std::error_code error;
        if (!fs::is_regular_file(destination, error)) {
            throw std::runtime_error("Could not move " + file + " to " + destination);
        }
        moved.push_back(destination);
        PromotionStep(step);
    }
}

void MoveInto(const std::vector<std::string>& files, const std::string& folder) {
    std::vector<std::string> moved;
    MoveInto(files, folder, moved, {});
}

// Whether both folders hold the same config files, byte for byte.
bool SameLayer(const std::string& first, const std::string& second) {
    const std::vector<std::string> ours = FilesIn(first, "*.voconfig");
    const std::vector<std::string> theirs = FilesIn(second, "*.voconfig");
    if (ours.size() != theirs.size()) return false;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        if (fs::path(ours[i]).filename() != fs::path(theirs[i]).filename()) return false;
        const std::optional<std::string> a = platform::ReadFileBytes(ours[i]);
        if (!a || a != platform::ReadFileBytes(theirs[i])) return false;
    }
    return true;
}

}  // namespace

void VoConfigManager::SetPromotionStepHookForTests(std::function<void(std::string_view step)> hook) {
    std::lock_guard<std::mutex> lock(PromotionStepLock());
    PromotionStepHook() = std::move(hook);
}

bool VoConfigManager::RecoverInterruptedPromotion() {
    std::error_code error;
    if (!fs::exists(JournalPath(), error) && !fs::exists(PersistentFolder(PromotionNextFolderName), error) &&
        !fs::exists(PersistentFolder(PromotionPreviousFolderName), error)) {
        return false;
    }
    // A journal or a next layer of a process that is promoting now is no leftover.
    const platform::FileLock lock = TakePromotionLock();
    if (lock.IsBusy()) {
        LogError("Another process kept the promotion lock; an interrupted promotion is left for the next start");
        return false;
    }
    const std::string localFolder = PersistentFolder(VoClientConfigFile::ClientConfigFolderName);
    const std::string nextFolder = PersistentFolder(PromotionNextFolderName);
    const std::string previousFolder = PersistentFolder(PromotionPreviousFolderName);
    if (!fs::exists(JournalPath(), error)) {
        // Without a journal the live layer is whole; these are what a crash
        // while building the next layer, or while cleaning up, left behind.
        fs::remove_all(nextFolder, error);
        fs::remove_all(previousFolder, error);
        return false;
    }
    std::string phase;
    if (fs::is_regular_file(JournalPath(), error)) {
        // The journal is one short line: a pipe or a device in its place is
        // never read (it could block or never end), nor more than that line.
        std::ifstream in(JournalPath(), std::ios::binary);
        if (!in.is_open()) {
            // There but not readable (no permission, no descriptor left): it
            // may name a move half done, so it stays for a later start.
            LogError("The promotion journal at " + JournalPath().string() + " could not be read (" +
                     std::error_code(errno, std::generic_category()).message() +
                     "); the downloaded configs are left as they are");
            return false;
        }
        phase.resize(kJournalReadLimit);
        in.read(phase.data(), static_cast<std::streamsize>(phase.size()));
        if (in.bad()) {
            // A read that failed (a bad disk) tells nothing of the move: kept too.
            LogError("The promotion journal at " + JournalPath().string() + " could not be read (" +
                     std::error_code(errno, std::generic_category()).message() +
                     "); the downloaded configs are left as they are");
            return false;
        }
        phase.resize(static_cast<std::size_t>(in.gcount()));
        phase.resize(std::min(phase.size(), phase.find('\n')));
    }
    if (phase != kJournalMovingAside && phase != kJournalMovingIn) {
        // The journal is written atomically, so this is not a torn write of
        // ours: nothing tells which files belong where, so nothing is moved.
        LogError("Unknown promotion journal at " + JournalPath().string() + ": \"" + phase +
                 "\"; the downloaded configs are left as they are");
        fs::remove(JournalPath(), error);
        return false;
    }
    Log("Completing a promotion that was interrupted while " + phase);
    try {
        fs::create_directories(localFolder);
        if (phase == kJournalMovingAside) {
            fs::create_directories(previousFolder);
            MoveInto(FilesIn(localFolder, "*.voconfig"), previousFolder);
            platform::AtomicFile::SyncFolder(previousFolder);
            platform::AtomicFile::SyncFolder(localFolder);
            WriteJournal(kJournalMovingIn);
        }
        MoveInto(FilesIn(nextFolder, "*.voconfig"), localFolder);
        platform::AtomicFile::SyncFolder(localFolder);
        RemoveJournal();
    } catch (const std::exception& exception) {
        // The journal stays: the next start tries again.
        LogError(std::string("Could not complete the interrupted promotion: ") + exception.what());
        return false;
    }
    fs::remove_all(previousFolder, error);
    fs::remove_all(nextFolder, error);
    return true;
}

bool VoConfigManager::SwapInPromotedFiles(bool& cleanedLocalFolder) {
    const std::string localFolder = PersistentFolder(VoClientConfigFile::ClientConfigFolderName);
    const std::string nextFolder = PersistentFolder(PromotionNextFolderName);
    const std::string previousFolder = PersistentFolder(PromotionPreviousFolderName);
    std::error_code error;
    cleanedLocalFolder = fs::is_directory(localFolder, error);

    // 1. The next layer, complete, beside the live one; the stages are only
    //    copied, so a failure leaves everything where it was.
    std::vector<std::string> sources;
    try {
        fs::remove_all(nextFolder);
        fs::create_directories(nextFolder);
        for (const char* stage : {DownloadedConfigTempPromotionFolderName, ConfigServiceStagingFolderName}) {
            const std::vector<std::string> files = FilesIn(FolderPath(stage), "*.voconfig");
            if (files.empty()) continue;
            Log("Promoting pending configs.  Count = " + std::to_string(files.size()));
            for (const std::string& path : files) {
                const std::string guid = ServerKeyToGuid(path);
                const std::string destination = VoClientConfigFile::CreateDownloadedFilePath(guid).GetPath();
                if (destination.empty()) continue;  // not a plain name: refused (and logged) by the path maker
                Log("  promoting config : " + destination + " (\"" + guid + "\")");
                // A config-service file replaces a CDN file of the same GUID.
                // Each copy is on storage before its name is: the swap below
                // only renames, and a rename of unflushed bytes can survive a
                // power loss that the bytes do not.
                platform::AtomicFile::Replace(fs::path(nextFolder) / (guid + kConfigExtension),
                                              [&path](const fs::path& temporary) {
                                                  fs::copy_file(path, temporary, fs::copy_options::overwrite_existing);
                                              });
                sources.push_back(path);
            }
        }
        fs::remove_all(previousFolder);
        fs::create_directories(previousFolder);
        fs::create_directories(localFolder);
    } catch (const std::exception& exception) {
        LogError(std::string("Promotion failed while staging; the downloaded configs are kept: ") + exception.what());
        fs::remove_all(nextFolder, error);
        return false;
    }
    PromotionStep("next layer built");

    // The layer in force already is the next one (another start promoted
    // the same stages): moving it out and back would only take it away
    // from whoever reads it meanwhile.
    bool same = false;
    try {
        same = SameLayer(nextFolder, localFolder);
    } catch (const std::exception& exception) {
        LogError(std::string("Promotion failed while comparing; the downloaded configs are kept: ") + exception.what());
        fs::remove_all(nextFolder, error);
        fs::remove_all(previousFolder, error);
        return false;
    }
    if (same) {
        Log("The downloaded configs in force are the ones promoted; nothing is moved");
        cleanedLocalFolder = false;
        fs::remove_all(nextFolder, error);
        fs::remove_all(previousFolder, error);
        // One that stays is emptied before the next preparation, or promoted again unchanged.
        RemoveFiles(sources);
        return true;
    }

    // 2. The swap: the live files step aside, the next ones move in. The
    //    journal on storage before each stage says how far it got, so a
    //    process killed between two renames is completed at the next start
    //    (RecoverInterruptedPromotion) instead of leaving half of each layer.
    if (cleanedLocalFolder) Log("Cleaning local config folder");
    std::vector<std::string> setAside;
    std::vector<std::string> movedIn;
    try {
        WriteJournal(kJournalMovingAside);
        MoveInto(FilesIn(localFolder, "*.voconfig"), previousFolder, setAside, "file set aside");
        platform::AtomicFile::SyncFolder(previousFolder);
        platform::AtomicFile::SyncFolder(localFolder);
        WriteJournal(kJournalMovingIn);
        PromotionStep("between the moves");
        MoveInto(FilesIn(nextFolder, "*.voconfig"), localFolder, movedIn, "file moved in");
        platform::AtomicFile::SyncFolder(localFolder);
        PromotionStep("moves done");
        RemoveJournal();
    } catch (const std::exception& exception) {
        LogError(std::string("Promotion failed; the previous downloaded configs are restored: ") + exception.what());
        // Backwards through the same states, so that the journal stays true
        // at every step: the new files go back to the next layer first, then
        // the previous files come back.
        try {
            MoveInto(movedIn, nextFolder);
            platform::AtomicFile::SyncFolder(nextFolder);
            WriteJournal(kJournalMovingAside);
            MoveInto(setAside, localFolder);
            platform::AtomicFile::SyncFolder(localFolder);
            RemoveJournal();
        } catch (const std::exception& restoreError) {
            // The journal stays and still says how to finish: the next start
            // completes the promotion.
            LogError(std::string("Could not restore the downloaded configs: ") + restoreError.what());
            return false;
        }
        fs::remove_all(nextFolder, error);
        fs::remove_all(previousFolder, error);
        return false;
    }

    // 3. Done: the previous set and the promoted stage files go.
    fs::remove_all(previousFolder, error);
    fs::remove_all(nextFolder, error);
    RemoveFiles(sources);
    return true;
}

// -- events and helpers --------------------------------------------------------

void VoConfigManager::OnApplicationQuit() { EmptyFolder(FolderPath(ConfigServiceStagingFolderName), "*"); }

void VoConfigManager::ReloadABTests() {
    if (!_hooks.ReloadABTests) return;
    try {
        _hooks.ReloadABTests();
    } catch (const std::exception& exception) {
        LogError(std::string("Could not reload the A/B tests: ") + exception.what());
    }
}

bool VoConfigManager::EmptyFolder(const std::string& folder, const char* pattern) {
    std::vector<std::string> files;
    try {
        files = FilesIn(folder, pattern);
    } catch (const std::exception& exception) {
        LogError("Could not list " + folder + ": " + exception.what());
        return false;
    }
    return RemoveFiles(files);
}
