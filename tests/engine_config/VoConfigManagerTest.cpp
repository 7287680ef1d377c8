// The config manager against scripted fakes of the remote-config service, the
// archive reader and the content downloader, in a fresh folder per test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ConfigFileTestSupport.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/appconfig/VoApplicationConfigBinding.h"
#include "engine/config/appconfig/VoConfigDownloads.h"
#include "engine/config/files/VoArchive.h"
#include "engine/config/manager/VoConfigManager.h"
#include "engine/config/manager/VoConfigService.h"
#include "engine/server/VoServerSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/PlatformLog.h"

namespace fs = std::filesystem;

namespace {

// One group download the manager started; Complete answers it.
struct StartedDownload {
    // Paths as the manager asked for them, folder included, such as "Config/Game.voconfig";
    // FinishDownload cuts them down to the file name.
    std::vector<std::string> files;
    // Unset both when no settings were passed and when the settings carry no URL; Url() turns
    // either case into an empty string.
    std::optional<std::string> url;
    std::optional<std::string> fallbackUrl;
    IVoConfigDownloader::OnFinished onFinished;

    const std::vector<std::string>& FileList() const { return files; }
    std::string Url() const { return url.value_or(""); }
    std::string FallbackUrl() const { return fallbackUrl.value_or(""); }
    // The callback is moved out of the request before it runs, so a request can be answered once,
    // and whatever the manager does inside the callback no longer finds it here.
    void Complete(const VoConfigDownloadResult& result) { std::exchange(onFinished, nullptr)(result); }
};

// Records what the manager asks for and answers nothing by itself. A download stays active until
// the test completes the recorded request, which lets a test look at the state in between.
class FakeDownloader final : public IVoConfigDownloader {
public:
    std::optional<std::string> ServerUrlOf(const VoServerSettings* settings) const override {
        return settings != nullptr ? settings->ServerUrl : std::nullopt;
    }
    std::string StartDownload(const std::vector<std::string>& serverPaths, const std::string&,
                              const VoServerSettings* cdn, const VoServerSettings* cdnFallback,
                              OnFinished onFinished) override {
        // Shared ownership keeps a request valid for whoever is completing it, even if the list of
        // requests grows during the callback.
        auto started = std::make_shared<StartedDownload>();
        started->files = serverPaths;
        started->url = ServerUrlOf(cdn);
        started->fallbackUrl = ServerUrlOf(cdnFallback);
        started->onFinished = std::move(onFinished);
        // Recorded before returning, so a test sees the request as soon as the manager's call
        // comes back.
        requests.push_back(started);
        return "FakeDownload";
    }

    std::vector<std::shared_ptr<StartedDownload>> requests;
};

// Holds the callback of the latest fetch until the test calls Reply or Fail. It has room for one
// callback: a second fetch before an answer would replace the first, and the fetch counter would
// show it.
class FakeConfigService final : public IVoConfigService {
public:
    std::string Name() const override { return "FakeConfigService"; }
    void FetchConfigs(VoOnFetchConfigs callback) override {
        ++fetches;
        // Nothing is called back here, so the fetch counts as active until the test answers it.
        pending = std::move(callback);
    }
    void Reply(const std::vector<IVoServerConfigData>& configs) {
        // No error text means success, even when the list is empty; an empty reply is a valid
        // result that can be promoted.
        std::exchange(pending, nullptr)(configs, std::nullopt);
    }
    // An error text marks the failure; the empty list beside it carries no meaning.
    void Fail() { std::exchange(pending, nullptr)({}, std::string("offline")); }

    int fetches = 0;
    VoOnFetchConfigs pending;
};

// Swaps the process-wide log sink for a capturing one for the lifetime of the object and puts the
// former sink back afterwards, so one test's messages do not reach the next.
struct CapturedLog {
    CapturedLog() : sink(std::make_shared<platform::CapturingLogSink>()) {
        // SetSink hands back the sink it replaces, which the destructor needs in order to restore
        // it.
        previous = platform::PlatformLog::SetSink(sink);
    }
    ~CapturedLog() { platform::PlatformLog::SetSink(previous); }
    std::shared_ptr<platform::CapturingLogSink> sink;
    std::shared_ptr<platform::LogSink> previous;
};

// Installs the fakes in process-wide slots, then builds a manager on top of them. Tests script the
// outside world through downloadsJson, archives, Reply and FinishDownload, and judge the result by
// the manager's flags, the files on disk and the captured log.
class VoConfigManagerTest : public ::testing::Test {
protected:
    VoConfigManagerTest() {
        service = std::make_shared<FakeConfigService>();
        // Service, downloader and extractor are static slots shared by the whole process, so they
        // are filled before the manager exists and emptied again in the destructor.
        VoConfigService::Instance().SetService(service);
        VoConfigManager::SetDownloader(downloader);
        VoArchive::SetExtractor([this](const std::string& archive, const std::string& folder,
                                       const VoArchiveReaderOptions& options, std::vector<std::string>& extracted) {
            // Kept so that a test can check which options the manager passed.
            archiveOptions = options;
            // The lookup goes by file name alone and the bytes on disk are not read, which is why
            // tests can stage an archive holding just "packed".
            auto found = archives.find(fs::path(archive).filename().string());
            // An archive the test did not script counts as a failed extraction: no hash comes
            // back.
            if (found == archives.end()) return std::optional<std::string>();
            for (const auto& [name, text] : found->second) {
                const fs::path path = fs::path(folder) / name;
                // With overwriting off, an existing path is neither written nor reported. A folder
                // bearing the file's name exists too, so a leftover folder would keep the
                // archive's file out.
                if (!options.OverwriteDestination && fs::exists(path)) continue;
                Write(path, text);
                extracted.push_back(path.string());
            }
            return std::optional<std::string>("hash-1");
        });
        VoConfigManagerHooks hooks;
        // Evaluated on each call, so a test can change or reset downloadsJson between two checks
        // and the manager sees the new list.
        hooks.ConfigDownloads = [this]() -> std::optional<VoConfigDownloadsReference> {
            // Stands for a game without a download list, which differs from a list with no
            // entries.
            if (!downloadsJson) return std::nullopt;
            auto file = std::make_shared<VoConfigDownloads>();
            file->DecodeJson(*downloadsJson, VoValueSource::AppBundle);
            // The GUID matters: a config staged by the service under "g-downloads" takes the place
            // of this list.
            return VoConfigDownloadsReference{"g-downloads", file};
        };
        hooks.ReloadABTests = [this] { ++abReloads; };
        // Built last, because construction already calls the ReloadABTests hook and looks for an
        // interrupted promotion.
        manager = std::make_unique<VoConfigManager>(hooks);
        // Two different servers, so that a test can tell the main one from the fallback in a
        // recorded request.
        manager->Cdn = std::make_shared<VoServerSettings>("https://cdn.test");
        manager->CdnFallback = std::make_shared<VoServerSettings>("https://fallback.test");
    }

    ~VoConfigManagerTest() override {
        // The manager goes first, while the fakes it may still use are in place.
        manager.reset();
        VoConfigService::Instance().SetService(nullptr);
        VoConfigManager::SetDownloader(nullptr);
        // The extractor captures this fixture by pointer; left installed, it would outlive the
        // object it points to.
        VoArchive::SetExtractor(nullptr);
    }

    // Path in the cache, where the staging folders ConfigStage, ConfigStageCdn, ConfigCdnTmp and
    // Downloaded lie.
    static fs::path Cache(const std::string& relative) {
        return fs::path(platform::Application::GetTemporaryCachePath()) / relative;
    }
    // Path in the live layer, the folder the game reads. Tests reach its siblings through "..", as
    // in "../ConfigNext".
    static fs::path Local(const std::string& relative) {
        return fs::path(platform::Application::GetPersistentDataPath()) / "Config" / relative;
    }
    static void Write(const fs::path& path, const std::string& text) {
        // Parent folders are made on the way, so writing "g-game.voconfig/x.voconfig" puts a
        // folder where a config file would be.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static bool Holds(const fs::path& path, const std::string& text) {
        // Searches for a part of the text, so a byte-order mark or the surrounding JSON does not
        // matter; a missing file is simply false.
        return fs::exists(path) && ConfigFolders::Read(path).find(text) != std::string::npos;
    }
    // The live layer: each file name and its text.
    static std::map<std::string, std::string> LiveLayer() {
        std::map<std::string, std::string> files;
        // A missing folder counts as an empty layer. This happens when a promotion stops between
        // its moves, and the directory iterator would throw on it.
        if (!fs::is_directory(Local(""))) return files;
        for (const auto& entry : fs::directory_iterator(Local(""))) {
            std::string text = ConfigFolders::Read(entry.path());
            // Staged files are written with a byte-order mark.
            if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
            // Keyed by name, so comparing two maps checks the complete set of files, whatever
            // order the folder lists them in. A stale or missing file fails the comparison just as
            // a wrong text does.
            files[entry.path().filename().string()] = text;
        }
        return files;
    }

    // Finishes the active download: every listed file arrives in "Downloaded".
    void FinishDownload(const std::map<std::string, std::string>& texts) {
        // A failed assertion here leaves this helper, not the calling test; the test runs on with
        // the failure recorded.
        ASSERT_FALSE(requests.empty());
        auto request = requests.back();
        VoConfigDownloadResult response;
        for (const std::string& serverPath : request->FileList()) {
            // The texts are keyed by plain name: "Config/Game.voconfig" is answered by the entry
            // "Game.voconfig".
            const std::string name = fs::path(serverPath).filename().string();
            VoConfigDownloadedFile file;
            auto found = texts.find(name);
            // A listed file without a text is reported as failed, so passing an empty map fails
            // the whole group.
            if (found == texts.end()) {
                file.IsError = true;
            } else {
                // The file lies in "Downloaded" when the callback runs; moving it on to the CDN
                // stage is the manager's work.
                const fs::path staged = Cache("Downloaded/" + name);
                Write(staged, found->second);
                file.StagedPath = staged.string();
            }
            response.Files.push_back(file);
        }
        // Answered once with the results of the whole group, in the order of the request.
        request->Complete(response);
    }

    // Declared first, so the folders exist before the other members are built and go away after
    // them.
    LookupTableFolders folders;
    CapturedLog log;
    std::shared_ptr<FakeConfigService> service;
    std::shared_ptr<FakeDownloader> downloader = std::make_shared<FakeDownloader>();
    // Refers into the downloader, so it has to be declared after it.
    std::vector<std::shared_ptr<StartedDownload>>& requests = downloader->requests;
    // Archive file name to its contents, each a file name with its text.
    std::map<std::string, std::map<std::string, std::string>> archives;
    VoArchiveReaderOptions archiveOptions;
    // The JSON of the download list in force; unset means there is no list.
    std::optional<std::string> downloadsJson;
    int abReloads = 0;
    std::unique_ptr<VoConfigManager> manager;
};

TEST_F(VoConfigManagerTest, NoopPeerFetchesNothingAndLeavesEveryFlag) {
    // Clearing the service brings back the no-op one rather than leaving none, so callers always
    // have a service to ask.
    VoConfigService::Instance().SetService(nullptr);
    EXPECT_EQ(VoConfigService::Instance().Service()->Name(), "VoNoopConfigService");
    manager->OnApplicationLaunched();
    manager->OnSessionStarted();
    EXPECT_FALSE(manager->IsConfigServiceFetchActive());
    EXPECT_FALSE(manager->IsConfigServiceReadyForPromotion());
    EXPECT_FALSE(manager->IsDownloadedConfigsReadyForPromotion());
    EXPECT_FALSE(manager->IsConfigReadyForPromotion());
    // The fake from the constructor is no longer installed, so neither start-up nor the new
    // session may reach it.
    EXPECT_EQ(service->fetches, 0);
}

// An empty reply is a complete answer, not a missing one: promoting it replaces the downloaded
// layer with nothing.
TEST_F(VoConfigManagerTest, ZeroFilesFetchedThenPromotionEmptiesTheDownloadedLayer) {
    Write(Local("g-game.voconfig"), "{}");
    // Not a config file, so cleaning the folder has to leave it alone.
    Write(Local("notes.txt"), "kept");
    EXPECT_EQ(abReloads, 1) << "construction reloads the A/B tests";
    manager->TryStartFetchConfigs();
    EXPECT_TRUE(manager->IsConfigServiceFetchActive());
    EXPECT_FALSE(manager->IsConfigReadyForPromotion());
    service->Reply({});
    EXPECT_EQ(abReloads, 1) << "fetching alone reloads nothing";
    EXPECT_FALSE(manager->IsConfigServiceFetchActive());
    EXPECT_TRUE(manager->IsConfigServiceReadyForPromotion());
    EXPECT_TRUE(manager->IsDownloadedConfigsReadyForPromotion());
    ASSERT_TRUE(manager->IsConfigReadyForPromotion());
    EXPECT_TRUE(LogHas(log, "VoConfigManager : Config fetch successful: <none fetched>"));

    manager->PromotePendingConfig();
    EXPECT_FALSE(fs::exists(Local("g-game.voconfig")));
    EXPECT_TRUE(fs::exists(Local("notes.txt")));
    // Promotion uses up the ready state; without a new fetch there is nothing more to promote.
    EXPECT_FALSE(manager->IsConfigReadyForPromotion());
    EXPECT_TRUE(LogHas(log, "VoConfigManager : Cleaning local config folder"));
    EXPECT_EQ(abReloads, 3);  // construction, the cleaned folder, after promotion
}

// Both sources deliver the same config under different names: the service as g-game, the CDN as
// Game. They meet once the file name is mapped to its GUID, and the service's text has to win.
TEST_F(VoConfigManagerTest, ServiceFileBeatsCdnFileOfTheSameGuid) {
    downloadsJson = R"({"Configs": ["Game.voconfig"]})";
    manager->TryStartFetchConfigs();
    service->Reply({{"g-game", R"({"From": "service"})"}});
    // Handling the service reply has already started the CDN check, with no further call from the
    // test.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->FileList(), std::vector<std::string>{"Config/Game.voconfig"});
    EXPECT_EQ(requests[0]->Url(), "https://cdn.test");
    EXPECT_EQ(requests[0]->FallbackUrl(), "https://fallback.test");
    // The service side is ready here, but promotion needs both sides and the CDN download is still
    // open.
    EXPECT_FALSE(manager->IsConfigReadyForPromotion());

    FinishDownload({{"Game.voconfig", R"({"From": "cdn"})"}});
    // The file is moved out of "Downloaded" into the CDN stage, not copied.
    EXPECT_TRUE(fs::exists(Cache("ConfigStageCdn/Game.voconfig")));
    EXPECT_FALSE(fs::exists(Cache("Downloaded/Game.voconfig")));
    ASSERT_TRUE(manager->IsConfigReadyForPromotion());

    manager->PromotePendingConfig();
    // The CDN file was named by its file name, which the lookup table maps to its GUID.
    EXPECT_TRUE(Holds(Local("g-game.voconfig"), "service"));
    EXPECT_TRUE(LogHas(log, "Server key=Game was a Filename that maps to GUID=g-game"));
    // A promoted service config leaves its stage, so it is not promoted a second time.
    EXPECT_FALSE(fs::exists(Cache("ConfigStage/g-game.voconfig")));
}

// Each promoted file is flushed before it gets its name, and the live
// folder is flushed after the files are renamed into it, as saves are.
TEST_F(VoConfigManagerTest, PromotionFlushesEachFileThenRenamesThenFlushesTheLiveFolder) {
    downloadsJson = R"({"Configs": ["Game.voconfig"]})";
    manager->TryStartFetchConfigs();
    service->Reply({{"g-game", R"({"From": "service"})"}, {"g-other", R"({"From": "service"})"}});
    FinishDownload({{"Game.voconfig", R"({"From": "cdn"})"}});
    ASSERT_TRUE(manager->IsConfigReadyForPromotion());

    std::vector<std::string> steps;
    // Normalising and adding a trailing separator makes two spellings of one folder equal, with or
    // without a final slash.
    auto folderOf = [](const fs::path& path) { return (path.lexically_normal() / "").string(); };
    const std::string persistent = folderOf(platform::Application::GetPersistentDataPath());
    platform::AtomicFile::SetStepObserverForTests([&](std::string_view step, const fs::path& at) {
        // The promotion journal's own writes, and the flushes of its folder.
        const bool journal =
            at.filename().string().find(VoConfigManager::PromotionJournalFileName) != std::string::npos;
        // Dropped so that the steps left in the list belong to the promoted files and the live
        // folder; otherwise the check of neighbouring steps below could pair a rename with a
        // journal step.
        if (journal || folderOf(at) == persistent) return;
        // Folder flushes carry the folder's name; other steps keep just their name and a trailing
        // space, hence the comparisons with "rename " and "sync file ".
        steps.push_back(std::string(step) + " " + (step == "sync folder" ? at.filename().string() : std::string()));
    });
    manager->PromotePendingConfig();
    // The observer refers to locals of this test and must not stay installed after it.
    platform::AtomicFile::SetStepObserverForTests(nullptr);
    ASSERT_TRUE(Holds(Local("g-other.voconfig"), "service"));
    ASSERT_GE(steps.size(), 2u);
    // The flush of the live folder has to come last, since it is what makes the preceding renames
    // durable.
    EXPECT_EQ(steps.back(), "sync folder Config");
    int copies = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] != "rename ") continue;
        ++copies;
        ASSERT_GT(i, 0u);
        // The step directly before a rename must be a file flush; otherwise a crash could leave
        // the final name on unwritten contents.
        EXPECT_EQ(steps[i - 1], "sync file ");
    }
    // The CDN file and the two service files, the service's Game over the CDN's.
    EXPECT_EQ(copies, 3);
}

TEST_F(VoConfigManagerTest, ArchiveBeatsSingleFileAndUnknownKeysKeepTheirName) {
    // One entry for each case: Game maps to the GUID g-game, the archive brings its own g-game,
    // and Extra is unknown to the lookup table.
    downloadsJson = R"({"Configs": ["Game.voconfig", "pack.voa", "Extra.voconfig"]})";
    archives["pack.voa"] = {{"g-game.voconfig", R"({"From": "archive"})"}};
    manager->TryStartFetchConfigs();
    service->Reply({});
    FinishDownload({{"Game.voconfig", R"({"From": "cdn"})"}, {"pack.voa", "packed"}, {"Extra.voconfig", "{}"}});
    ASSERT_TRUE(manager->IsConfigReadyForPromotion());

    manager->PromotePendingConfig();
    EXPECT_TRUE(Holds(Local("g-game.voconfig"), "archive"));
    EXPECT_TRUE(fs::exists(Local("Extra.voconfig")));
    // The fake skips names that are already present, so the archive's text can win only if the
    // single file was not yet in the target folder when the archive was unpacked.
    EXPECT_FALSE(archiveOptions.OverwriteDestination);
    EXPECT_TRUE(archiveOptions.GuidAsFilename);
    EXPECT_TRUE(LogHas(log, "Successfully extracted files from archive (hash=hash-1)"));
}

TEST_F(VoConfigManagerTest, WhatAnEarlierExtractionLeftIsClearedBeforeTheNext) {
    // A folder of a nested name that an earlier archive made, or the hidden
    // temporary of an extraction cut short, in the promotion folder.
    struct Case {
        const char* name;
        std::string leftover;
    };
    // Both cases run on one manager, so the second also shows that a finished promotion does not
    // hinder the next one.
    for (const Case& c : {Case{"folder of the file's name", "g-game.voconfig/x.voconfig"},
                          Case{"hidden temporary", ".g-game.voconfig.part12-0"}}) {
        SCOPED_TRACE(c.name);
        downloadsJson = R"({"Configs": ["pack.voa"]})";
        archives["pack.voa"] = {{"g-game.voconfig", R"({"From": "archive"})"}};
        // Staged beforehand, so the CDN side is ready without a download.
        Write(Cache("ConfigStageCdn/pack.voa"), "packed");
        Write(Cache("ConfigCdnTmp/" + c.leftover), "{}");
        manager->TryStartFetchConfigs();
        service->Reply({});
        ASSERT_TRUE(manager->IsConfigReadyForPromotion());
        manager->PromotePendingConfig();
        // In the folder case the fake would have skipped the archive's file, so the archive's text
        // arriving here proves the leftover was cleared before the extraction.
        EXPECT_TRUE(Holds(Local("g-game.voconfig"), "archive"));
        EXPECT_FALSE(fs::exists(Cache("ConfigCdnTmp/" + c.leftover)));
        EXPECT_FALSE(manager->IsConfigServiceReadyForPromotion());
    }
}

TEST_F(VoConfigManagerTest, StagedFilesStartNoDownloadAndUnlistedOnesAreDeleted) {
    downloadsJson = R"({"Configs": ["Game.voconfig"]})";
    Write(Cache("ConfigStageCdn/Game.voconfig"), "{}");
    // Not in the list, and neither is old.voa below: staged files outside the current list go,
    // whatever their extension.
    Write(Cache("ConfigStageCdn/Old.voconfig"), "{}");
    Write(Cache("ConfigStageCdn/old.voa"), "x");
    manager->TryStartFetchConfigs();
    service->Reply({});
    // The one listed file is already staged, so nothing is left to request and the CDN side is
    // ready at once.
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(manager->IsDownloadedConfigsReadyForPromotion());
    EXPECT_TRUE(fs::exists(Cache("ConfigStageCdn/Game.voconfig")));
    EXPECT_FALSE(fs::exists(Cache("ConfigStageCdn/Old.voconfig")));
    EXPECT_FALSE(fs::exists(Cache("ConfigStageCdn/old.voa")));

    // A missing list empties the CDN stage.
    downloadsJson.reset();
    manager->TryStartFetchDownloadableConfigs();
    EXPECT_FALSE(fs::exists(Cache("ConfigStageCdn/Game.voconfig")));
    EXPECT_TRUE(manager->IsDownloadedConfigsReadyForPromotion());
}

TEST_F(VoConfigManagerTest, StagedCopyOfTheDownloadListReplacesTheListInForce) {
    downloadsJson = R"({"Configs": ["Game.voconfig"]})";
    manager->TryStartFetchConfigs();
    // The service stage is consulted before promotion: this copy has the GUID of the list in force
    // and decides what is downloaded right away. Its repeated entry is requested once.
    service->Reply({{"g-downloads", R"({"Configs": ["New.voconfig", "New.voconfig"]})"}});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->FileList(), std::vector<std::string>{"Config/New.voconfig"});
}

TEST_F(VoConfigManagerTest, FailedExtractionDeletesTheArchiveAndKeepsTheServiceStage) {
    downloadsJson = R"({"Configs": ["broken.voa"]})";
    // Staged, so it needs no download, but not scripted in archives, so the fake extractor reports
    // a failure.
    Write(Cache("ConfigStageCdn/broken.voa"), "not an archive");
    Write(Local("g-game.voconfig"), "local");
    manager->TryStartFetchConfigs();
    service->Reply({{"g-levels-a", "{}"}});
    ASSERT_TRUE(manager->IsConfigReadyForPromotion());

    manager->PromotePendingConfig();
    EXPECT_FALSE(fs::exists(Cache("ConfigStageCdn/broken.voa")));
    EXPECT_TRUE(manager->IsConfigServiceReadyForPromotion());
    // With the broken archive deleted the CDN stage no longer matches its list, so this side has
    // to be checked again; the service side keeps what it fetched.
    EXPECT_FALSE(manager->IsDownloadedConfigsReadyForPromotion());
    // The live layer is untouched, because the promotion stops before any file is swapped.
    EXPECT_TRUE(Holds(Local("g-game.voconfig"), "local"));
    EXPECT_TRUE(fs::exists(Cache("ConfigStage/g-levels-a.voconfig")));
    EXPECT_TRUE(LogHas(log, "VoConfigManager : Error extracting files from archive "));

    // The next try fetches nothing from the service again: the waiting stage
    // only starts a new CDN check, which downloads the archive anew.
    manager->TryStartFetchConfigs();
    EXPECT_EQ(service->fetches, 1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->FileList(), std::vector<std::string>{"Config/broken.voa"});
}

TEST_F(VoConfigManagerTest, DownloadEntriesThatAreNotPlainFileNamesAreSkipped) {
    // Just "Game.voconfig" is a plain name. The others would lead out of the staging folder or
    // into a subfolder.
    downloadsJson = R"({"Configs": ["../../x.voconfig", "sub/Game.voconfig", "Game.voconfig", ".."]})";
    Write(Cache("ConfigStageCdn/Game.voconfig"), "{}");
    // The second round shows that skipped entries are not taken for missing files: no download
    // starts, and the staged file survives another check.
    for (int check = 0; check < 2; ++check) {
        manager->TryStartFetchDownloadableConfigs();
        EXPECT_TRUE(requests.empty());
        EXPECT_TRUE(manager->IsDownloadedConfigsReadyForPromotion());
        EXPECT_TRUE(fs::exists(Cache("ConfigStageCdn/Game.voconfig")));
    }
    EXPECT_TRUE(
        LogHas(log, "VoConfigManager : Skipping config download that is not a plain file name: ../../x.voconfig"));
    EXPECT_TRUE(
        LogHas(log, "VoConfigManager : Skipping config download that is not a plain file name: sub/Game.voconfig"));
}

TEST_F(VoConfigManagerTest, FailedPromotionKeepsThePreviousDownloadedLayer) {
    // A copy that fails while preparing: the destination is a link into nowhere.
    downloadsJson = R"({"Configs": ["Game.voconfig"]})";
    Write(Cache("ConfigStageCdn/Game.voconfig"), R"({"From": "cdn"})");
    Write(Local("g-game.voconfig"), "previous game");
    Write(Local("g-levels-a.voconfig"), "previous levels");
    fs::create_directories(Cache("ConfigCdnTmp"));
    // A file cannot be created through this link, because its target folder does not exist.
    fs::create_symlink("/nonexistent-folder/x", Cache("ConfigCdnTmp/g-game.voconfig"));
    manager->TryStartFetchConfigs();
    service->Reply({{"g-levels-a", R"({"From": "service"})"}});
    ASSERT_TRUE(manager->IsConfigReadyForPromotion());
    // Taken after the fetch, so a difference later on could only come from the promotion itself.
    const int reloadsBefore = abReloads;
    manager->PromotePendingConfig();
    EXPECT_TRUE(Holds(Local("g-game.voconfig"), "previous game"));
    EXPECT_TRUE(Holds(Local("g-levels-a.voconfig"), "previous levels"));
    EXPECT_TRUE(manager->IsConfigServiceReadyForPromotion());
    EXPECT_TRUE(fs::exists(Cache("ConfigStage/g-levels-a.voconfig")));
    // A failed promotion leaves the same layer in force, so there is nothing to reload.
    EXPECT_EQ(abReloads, reloadsBefore);
    EXPECT_TRUE(LogHas(log, "VoConfigManager : Could not copy "));

    // A move that fails in the swap: a folder stands where a file goes.
    fs::remove(Cache("ConfigCdnTmp/g-game.voconfig"));
    fs::remove(Local("g-levels-a.voconfig"));
    Write(Local("g-levels-a.voconfig/blocker"), "x");
    // The service stage still waits from the first try, so only the CDN check is repeated before
    // each retry.
    manager->TryStartFetchDownloadableConfigs();
    ASSERT_TRUE(manager->IsConfigReadyForPromotion());
    // File system errors in the swap must end in a rollback inside the manager and not reach the
    // caller.
    EXPECT_NO_THROW(manager->PromotePendingConfig());
    EXPECT_TRUE(Holds(Local("g-game.voconfig"), "previous game"));
    EXPECT_TRUE(manager->IsConfigServiceReadyForPromotion());
    EXPECT_TRUE(fs::exists(Cache("ConfigStage/g-levels-a.voconfig")));
    // Both stages survive the rollback, so the retry below needs neither a fetch nor a download.
    EXPECT_TRUE(fs::exists(Cache("ConfigStageCdn/Game.voconfig")));
    EXPECT_TRUE(LogHas(log, "VoConfigManager : Promotion failed; the previous downloaded configs are restored"));

    // Once the way is clear the whole set is promoted.
    fs::remove_all(Local("g-levels-a.voconfig"));
    manager->TryStartFetchDownloadableConfigs();
    manager->PromotePendingConfig();
    EXPECT_TRUE(Holds(Local("g-game.voconfig"), "cdn"));
    EXPECT_TRUE(Holds(Local("g-levels-a.voconfig"), "service"));
    EXPECT_FALSE(manager->IsConfigServiceReadyForPromotion());
    EXPECT_FALSE(fs::exists(Cache("ConfigStage/g-levels-a.voconfig")));
}

// A promotion killed at a step of its swap. Killed before the journal is
// written, the previous set is whole; from then on a fresh manager (the
// next start) completes the swap: the new set, never part of each.
struct PromotionKill {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // Compared with the step names the promotion passes to its hook.
    const char* step;
    int hit;  // the step's n-th time
    // Which set the next start must find: true for the new one, false for the previous one.
    bool promoted;
};

// By name: printed as bytes, a case would show its padding.
void PrintTo(const PromotionKill& kill, std::ostream* out) { *out << kill.name; }

TEST(VoConfigManagerKillCaseTest, PrintsByItsName) {
    EXPECT_EQ(::testing::PrintToString(PromotionKill{"AllSetAside", "file set aside", 3, true}), "AllSetAside");
}

class VoConfigManagerKillTest : public VoConfigManagerTest, public ::testing::WithParamInterface<PromotionKill> {};

// A forked child runs the promotion and stops at the chosen step, the parent kills it there, and a
// fresh manager in the parent plays the next start. The parent's own manager never promotes.
TEST_P(VoConfigManagerKillTest, NextStartBootsOnOneWholeSet) {
    const PromotionKill kill = GetParam();
    // g-old is in the previous set only and g-new in the new set only, so a mixture of the two
    // shows up as an extra or missing file and not just as a wrong text.
    const std::map<std::string, std::string> previous = {
        {"g-game.voconfig", "previous game"}, {"g-levels-a.voconfig", "previous levels"}, {"g-old.voconfig", "old"}};
    const std::map<std::string, std::string> promoted = {
        {"g-game.voconfig", "new game"}, {"g-levels-a.voconfig", "new levels"}, {"g-new.voconfig", "new"}};
    for (const auto& [name, text] : previous) Write(Local(name), text);
    manager->TryStartFetchConfigs();
    service->Reply({{"g-game", "new game"}, {"g-levels-a", "new levels"}, {"g-new", "new"}});
    ASSERT_TRUE(manager->IsConfigReadyForPromotion());

    // Through this pipe the child reports that it has come to the step.
    int reached[2];
    ASSERT_EQ(::pipe(reached), 0);
    // The child inherits the manager with its staged state. What it changes in memory stays in the
    // child; the parent sees its work on disk alone.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(reached[0]);
        int hits = 0;
        VoConfigManager::SetPromotionStepHookForTests([&](std::string_view step) {
            // Hits are counted for the chosen step alone. With "file set aside" and hit 2, the
            // first file raises the count to 1 and passes, the second raises it to 2 and stops.
            if (step != kill.step || ++hits != kill.hit) return;
            const char byte = 1;
            (void)!::write(reached[1], &byte, 1);
            // Holds the child at exactly this point until the kill, so no later step and no
            // cleanup can run.
            for (;;) ::pause();
        });
        manager->PromotePendingConfig();
        ::_exit(3);  // the step never came
    }
    ::close(reached[1]);
    char byte = 0;
    // One byte means the step was reached. If the child ends without it, read returns 0, because
    // the parent has closed its own write end and no writer is left; otherwise this would block
    // forever.
    const bool stopped = ::read(reached[0], &byte, 1) == 1;
    ::close(reached[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked after the child is reaped, so a failure leaves no process behind.
    ASSERT_TRUE(stopped) << "the promotion ended without reaching " << kill.step;
    // A child that ended by itself would show exit code 3 instead of the signal.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    if (std::string(kill.step) == "between the moves") {
        // What the kill left: the previous files aside, the new ones not in.
        EXPECT_TRUE(LiveLayer().empty());
    }

    VoConfigManagerHooks hooks;
    hooks.ReloadABTests = [] {};
    // Construction alone has to repair the folder; no other call is made before the layer is
    // compared.
    VoConfigManager fresh(hooks);

    EXPECT_EQ(LiveLayer(), kill.promoted ? promoted : previous);
    EXPECT_FALSE(fs::exists(fs::path(platform::Application::GetPersistentDataPath()) /
                            VoConfigManager::PromotionJournalFileName));
    EXPECT_FALSE(fs::exists(Local("../ConfigNext")));
    EXPECT_FALSE(fs::exists(Local("../ConfigPrevious")));
    // The message appears exactly in the cases where a journal had been written before the kill.
    EXPECT_EQ(LogHas(log, "VoConfigManager : Completing a promotion that was interrupted"), kill.promoted);
    // Nothing is left to do: a second start finds one whole layer.
    EXPECT_FALSE(VoConfigManager::RecoverInterruptedPromotion());
}

// The previous set has three files, so the third "file set aside" is the last one and the second
// falls in the middle. "next layer built" comes before the journal, which is why that case alone
// expects the previous set.
INSTANTIATE_TEST_SUITE_P(Steps, VoConfigManagerKillTest,
                         ::testing::Values(PromotionKill{"BeforeTheJournal", "next layer built", 1, false},
                                           PromotionKill{"WhileSettingAside", "file set aside", 2, true},
                                           PromotionKill{"AllSetAside", "file set aside", 3, true},
                                           PromotionKill{"BetweenTheMoves", "between the moves", 1, true},
                                           PromotionKill{"WhileMovingIn", "file moved in", 1, true},
                                           PromotionKill{"AllMovedIn", "moves done", 1, true}),
                         [](const ::testing::TestParamInfo<PromotionKill>& info) {
                             return std::string(info.param.name);
                         });

// Two starts of the game on one folder, the other halfway through its swap
// (the live layer moved aside, the next one not yet in): this one's
// recovery must not take the other's journal for a crash's, nor may its
// own promotion move files meanwhile. Each waits for the other's turn, and
// the set stays whole.
TEST_F(VoConfigManagerTest, TwoProcessesOnOneFolderTakeTurnsAtThePromotion) {
    const std::map<std::string, std::string> promoted = {{"g-game.voconfig", "new game"},
                                                         {"g-levels-a.voconfig", "new levels"}};
    Write(Local("g-game.voconfig"), "previous game");
    Write(Local("g-old.voconfig"), "old");
    downloadsJson = R"({"Configs": ["pack.voa"]})";
    archives["pack.voa"] = {{"g-game.voconfig", "new game"}, {"g-levels-a.voconfig", "new levels"}};
    // A promotion leaves the archive in the CDN stage, so both processes can promote from the same
    // folder.
    Write(Cache("ConfigStageCdn/pack.voa"), "packed");
    manager->TryStartFetchConfigs();
    service->Reply({});
    ASSERT_TRUE(manager->IsConfigReadyForPromotion());
    // Written by the child once its moves are done; the parent reads it to learn whose turn came
    // first.
    const fs::path otherDone = fs::path(platform::Application::GetPersistentDataPath()) / "other-done";

    // Two directions: "reached" tells the parent that the child is halfway, "go" tells the child
    // that the parent has finished.
    int reached[2];
    int go[2];
    ASSERT_EQ(::pipe(reached), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(reached[0]);
        ::close(go[1]);
        // The child pauses between the moves for at most 500 ms. The parent writes to "go" only
        // after its own promotion, and that promotion waits for the child's turn to end, so
        // without the time limit the two would wait for each other forever.
        VoConfigManager::SetPromotionStepHookForTests([&](std::string_view step) {
            if (step == "moves done") Write(otherDone, "");
            if (step != "between the moves") return;
            const char byte = 1;
            (void)!::write(reached[1], &byte, 1);
            // Until the other process is done, or a while when it waits for this one.
            pollfd wait{go[0], POLLIN, 0};
            (void)::poll(&wait, 1, 500);
        });
        manager->PromotePendingConfig();
        ::_exit(fs::exists(otherDone) ? 0 : 3);
    }
    ::close(reached[1]);
    ::close(go[0]);
    char byte = 0;
    const bool stopped = ::read(reached[0], &byte, 1) == 1;
    ::close(reached[0]);
    bool otherWasDone = false;
    // Skipped when the child never got halfway; the clean-up below still runs, and the failure is
    // asserted after the child is reaped.
    if (stopped) {
        VoConfigManagerHooks hooks;
        hooks.ReloadABTests = [] {};
        // Its construction runs the recovery while the child's journal is on disk. It has to wait
        // for the child instead of completing the swap on its behalf.
        VoConfigManager second(hooks);
        VoConfigManager::SetPromotionStepHookForTests([&](std::string_view step) {
            // Looked up when this process has built its next layer: if it truly waited, the
            // child's marker is already there.
            if (step == "next layer built") otherWasDone = fs::exists(otherDone);
        });
        manager->PromotePendingConfig();
        VoConfigManager::SetPromotionStepHookForTests(nullptr);
    }
    // The other process may be gone already: no signal for its closed pipe.
    void (*previous)(int) = ::signal(SIGPIPE, SIG_IGN);
    (void)!::write(go[1], &byte, 1);
    ::signal(SIGPIPE, previous);
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(stopped);
    // Exit code 0 requires the marker, so the child's swap also ran to its end.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_FALSE(LogHas(log, "VoConfigManager : Completing a promotion that was interrupted"));
    EXPECT_TRUE(otherWasDone) << "this promotion ran while the other's swap was half done";
    EXPECT_EQ(LiveLayer(), promoted);
    EXPECT_FALSE(fs::exists(fs::path(platform::Application::GetPersistentDataPath()) /
                            VoConfigManager::PromotionJournalFileName));
    EXPECT_FALSE(fs::exists(Local("../ConfigNext")));
    EXPECT_FALSE(fs::exists(Local("../ConfigPrevious")));
}

// A start that promotes the set in force again (each start promotes the
// staged archive) leaves its files where they are: a reader in another
// process never finds the layer moved aside.
TEST_F(VoConfigManagerTest, PromotingTheLayerInForceAgainMovesNoFile) {
    downloadsJson = R"({"Configs": ["pack.voa"]})";
    archives["pack.voa"] = {{"g-game.voconfig", "new game"}};
    Write(Cache("ConfigStageCdn/pack.voa"), "packed");
    manager->TryStartFetchConfigs();
    service->Reply({});
    manager->PromotePendingConfig();
    ASSERT_EQ(LiveLayer(), (std::map<std::string, std::string>{{"g-game.voconfig", "new game"}}));
    // The inode number tells whether the live file is still the same one; a newly written file
    // with equal text would differ.
    struct stat before {};
    ASSERT_EQ(::stat(Local("g-game.voconfig").c_str(), &before), 0);

    std::vector<std::string> steps;
    // The names are copied into strings, since a view may not outlive the call.
    VoConfigManager::SetPromotionStepHookForTests([&](std::string_view step) { steps.emplace_back(step); });
    manager->TryStartFetchConfigs();
    service->Reply({});
    ASSERT_TRUE(manager->IsConfigReadyForPromotion());
    manager->PromotePendingConfig();
    VoConfigManager::SetPromotionStepHookForTests(nullptr);
    // The list of steps is needed besides the inode, because a file moved aside and back again
    // would keep its number.
    EXPECT_EQ(steps, std::vector<std::string>{"next layer built"});
    struct stat after {};
    ASSERT_EQ(::stat(Local("g-game.voconfig").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // A promotion that moves nothing still uses up the ready state.
    EXPECT_FALSE(manager->IsConfigReadyForPromotion());
    EXPECT_FALSE(fs::exists(Local("../ConfigNext")));
    EXPECT_TRUE(LogHas(log, "nothing is moved"));

    // A set that differs in one file is swapped in whole.
    archives["pack.voa"] = {{"g-game.voconfig", "newer game"}};
    manager->TryStartFetchConfigs();
    service->Reply({});
    manager->PromotePendingConfig();
    EXPECT_EQ(LiveLayer(), (std::map<std::string, std::string>{{"g-game.voconfig", "newer game"}}));
}

TEST_F(VoConfigManagerTest, RecoveryRemovesLeftoversAndLeavesAnUnknownJournalAlone) {
    const fs::path persistent = platform::Application::GetPersistentDataPath();
    Write(Local("g-game.voconfig"), "live");
    // A next layer without a journal was never committed, so recovery deletes it and keeps the
    // live one.
    Write(persistent / "ConfigNext/g-game.voconfig", "half built");
    EXPECT_FALSE(VoConfigManager::RecoverInterruptedPromotion());
    EXPECT_FALSE(fs::exists(persistent / "ConfigNext"));
    EXPECT_TRUE(Holds(Local("g-game.voconfig"), "live"));

    // With contents the manager does not know it cannot tell how far a swap came, so it keeps the
    // live layer, removes the journal and logs it.
    Write(persistent / VoConfigManager::PromotionJournalFileName, "sideways\n");
    Write(persistent / "ConfigNext/g-game.voconfig", "next");
    EXPECT_FALSE(VoConfigManager::RecoverInterruptedPromotion());
    EXPECT_TRUE(Holds(Local("g-game.voconfig"), "live"));
    EXPECT_FALSE(fs::exists(persistent / VoConfigManager::PromotionJournalFileName));
    EXPECT_TRUE(LogHas(log, "VoConfigManager : Unknown promotion journal at "));
}

TEST_F(VoConfigManagerTest, NothingChangesWhileADownloadIsActive) {
    // One file is missing and one is staged, so a download starts while the stage already holds
    // something that could be lost.
    downloadsJson = R"({"Configs": ["Game.voconfig", "Staged.voconfig"]})";
    Write(Cache("ConfigStageCdn/Staged.voconfig"), "{}");
    Write(Local("g-game.voconfig"), "local");
    manager->TryStartFetchConfigs();
    service->Reply({});
    ASSERT_TRUE(manager->IsCdnDownloadActive());
    EXPECT_FALSE(manager->IsDownloadedConfigsReadyForPromotion());

    manager->PromotePendingConfig();
    // The service reply was empty, so a promotion that went ahead would have removed this file.
    EXPECT_TRUE(Holds(Local("g-game.voconfig"), "local"));

    // A second check during the download neither marks the stage ready nor
    // deletes what is staged, and starts no second download.
    downloadsJson.reset();
    // Without an active download the missing list would empty the CDN stage, as it does in the
    // test of unlisted files.
    manager->TryStartFetchDownloadableConfigs();
    EXPECT_FALSE(manager->IsDownloadedConfigsReadyForPromotion());
    EXPECT_TRUE(fs::exists(Cache("ConfigStageCdn/Staged.voconfig")));
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(VoConfigManagerTest, FailedDownloadKeepsTheCdnSideNotReady) {
    downloadsJson = R"({"Configs": ["Game.voconfig"]})";
    manager->TryStartFetchConfigs();
    service->Reply({});
    // No texts are given, so the requested file comes back as an error.
    FinishDownload({});
    EXPECT_FALSE(manager->IsCdnDownloadActive());
    EXPECT_FALSE(manager->IsDownloadedConfigsReadyForPromotion());
    // The service side answered successfully, yet one side alone does not allow a promotion.
    EXPECT_FALSE(manager->IsConfigReadyForPromotion());
    EXPECT_TRUE(LogHas(log, "VoConfigManager : Staged configs: [Failed] "));
}

TEST_F(VoConfigManagerTest, ConfigIdsThatAreNotPlainFileNamesDiscardTheStage) {
    manager->TryStartFetchConfigs();
    // One bad ID discards the whole reply, the valid "ok" included, so no partial set can be
    // promoted.
    service->Reply({{"ok", "{}"}, {"../escaped", "{}"}, {"a/b", "{}"}});
    EXPECT_FALSE(manager->IsConfigServiceReadyForPromotion());
    EXPECT_FALSE(manager->IsConfigServiceFetchActive());
    // From ConfigStage, "../escaped" would land here, directly in the cache folder.
    EXPECT_FALSE(fs::exists(Cache("escaped.voconfig")));
    EXPECT_FALSE(fs::exists(Cache("ConfigStage/ok.voconfig")));
    EXPECT_TRUE(LogHas(log, "VoConfigManager : Config fetch failed to save all data"));
}

TEST_F(VoConfigManagerTest, ServiceErrorLeavesTheFetchInactiveSoTheNextSessionFetches) {
    manager->TryStartFetchConfigs();
    manager->OnSessionStarted();  // a fetch is already active
    EXPECT_EQ(service->fetches, 1);
    service->Fail();
    EXPECT_FALSE(manager->IsConfigServiceFetchActive());
    EXPECT_FALSE(manager->IsConfigServiceReadyForPromotion());
    EXPECT_TRUE(LogHas(log, "VoConfigManager : Configs fetch from server failed."));
    // The failure has cleared the active flag, so this session may fetch again; left set, it would
    // block fetching as it did for the session above.
    manager->OnSessionStarted();
    EXPECT_EQ(service->fetches, 2);
}

TEST_F(VoConfigManagerTest, QuitEmptiesTheServiceStage) {
    manager->TryStartFetchConfigs();
    service->Reply({{"g-levels-a", "{}"}});
    ASSERT_TRUE(fs::exists(Cache("ConfigStage/g-levels-a.voconfig")));
    manager->OnApplicationQuit();
    EXPECT_FALSE(fs::exists(Cache("ConfigStage/g-levels-a.voconfig")));
}

TEST_F(VoConfigManagerTest, StagingPathsLieInTheirCacheFolders) {
    const std::string cache = platform::Application::GetTemporaryCachePath();
    EXPECT_EQ(VoConfigManager::CreateConfigServiceStagingFilePath("abc"), cache + "/ConfigStage/abc.voconfig");
    EXPECT_EQ(VoConfigManager::CreateDownloadedConfigStagingFilePath("pack.voa"), cache + "/ConfigStageCdn/pack.voa");
    EXPECT_EQ(VoConfigManager::CreateDownloadedConfigTempFilePath("g.voconfig"), cache + "/ConfigCdnTmp/g.voconfig");
    // An empty name gives the folder itself without a trailing separator; with one, filename()
    // would be empty and the search would not match at 0.
    EXPECT_EQ(
        fs::path(VoConfigManager::CreateDownloadedConfigTempFilePath("")).filename().string().find("ConfigCdnTmp"), 0u);
}

// The application config as start-up reads it.
TEST(VoApplicationConfigBindingTest, StackTraceEntriesMapToTheEngineLevels) {
    ConfigFolders folders;
    auto config = std::make_shared<VoAppConfig>("Other", "Config");
    config->DecodeJson(R"({"MainClass": "M", "BuildNumber": 87, "LogStackTraceConfig": [
        {"LogType": "Error", "StackTraceLogType": 2}, {"LogType": "Log", "StackTraceLogType": 1},
        {"LogType": "Exception", "StackTraceLogType": 0}]})",
                       VoValueSource::AppBundle);
    const VoApplicationConfigView view = VoApplicationConfigBinding::ReadView(*config);
    EXPECT_EQ(view.MainClass, "M");
    // A number in the JSON, but text in the view.
    EXPECT_EQ(view.BuildNumber, "87");
    ASSERT_TRUE(view.LogStackTraceConfig);
    ASSERT_EQ(view.LogStackTraceConfig->size(), 3u);
    EXPECT_EQ((*view.LogStackTraceConfig)[0].Level, platform::LogType::Error);
    EXPECT_EQ((*view.LogStackTraceConfig)[0].Type, platform::StackTraceLogType::Full);
    EXPECT_EQ((*view.LogStackTraceConfig)[1].Level, platform::LogType::Log);
    EXPECT_EQ((*view.LogStackTraceConfig)[1].Type, platform::StackTraceLogType::ScriptOnly);
    EXPECT_EQ((*view.LogStackTraceConfig)[2].Level, platform::LogType::Exception);
    // The JSON above does not mention this setting, so it must not come out as switched on.
    EXPECT_FALSE(view.ApplyDefaultRefreshRate);
}

}  // namespace
