// Start-up through the real application config: the binding installs the
// patch-command factory and the A/B-test layers, the stack-trace set reaches
// the platform log, and the default refresh rate is applied after the main
// class is made and before the application reports its launch.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ConfigFileTestSupport.h"
#include "VoLocalizationFake.h"
#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/appconfig/VoApplicationConfigBinding.h"
#include "engine/config/appconfig/VoEnabledABTests.h"
#include "engine/config/manager/VoConfigManager.h"
#include "engine/config/manager/VoConfigService.h"
#include "engine/config/values/VoValue.h"
#include "engine/core/app/IVoMain.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/app/VoPlayer.h"
#include "engine/core/loops/VoLoopPhase.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "engine/core/states/VoState.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/FramePacing.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/World.h"

namespace {

// The target frame rate seen at each start-up step.
std::vector<std::string>& Steps() {
    // Shared by the main class, the launch handler and the tests, which have no other way to reach
    // each other. It outlives each test, so SetUp() and Restart() empty it.
    static std::vector<std::string> steps;
    return steps;
}

// Joins the step name and the current target rate, so one string proves both order and timing:
// "Launched:60" means the rate was already 60 when the launch was reported.
std::string Pacing(const char* step) {
    return std::string(step) + ":" + std::to_string(platform::FramePacing::GetTargetFrameRate());
}

class ConfigStartupState final : public VoState {
public:
    ConfigStartupState() : VoState("ConfigStartupState") {}
    VoYieldInstruction* DoStart(const std::string&, const std::any&) override {
        // The state finishes starting without waiting for a frame, so the launch is reported while
        // OnRuntimeMethodLoad() is still running and the tests can read the steps right after it.
        return VoYield::ContinueImmediately().Get();
    }
};

class ConfigStartupMain final : public IVoMain {
public:
    ConfigStartupMain() {
        // Recorded on construction, before any handler is attached, so it shows the pacing at the
        // moment the main class is made.
        Steps().push_back(Pacing("Main"));
        if (auto app = VoApplication::LiveInstance()) {
            // The handler captures nothing and writes only to the static step list, so it stays
            // valid whatever happens to this object.
            app->SubscribeApplicationLaunched(
                [](VoApplication&, const VoEventArgs&) { Steps().push_back(Pacing("Launched")); });
        }
    }
    std::shared_ptr<VoState> CreateFirstState() override { return std::make_shared<ConfigStartupState>(); }
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string&, bool) override { return nullptr; }
};

class ScriptedConfigService final : public IVoConfigService {
public:
    std::string Name() const override { return "ScriptedConfigService"; }
    // Keeps the callback instead of answering, so the test decides when the configs arrive and can
    // check that a fetch was asked for at all.
    void FetchConfigs(VoOnFetchConfigs callback) override { pending = std::move(callback); }
    VoOnFetchConfigs pending;
};

class CountingLocalization final : public FakeLocalization {
public:
    void ResetCachedText() const override { ++resets; }
    // Mutable because the overridden reset is a const method.
    mutable int resets = 0;
};

}  // namespace

// The configs name the main class by this string, so it must be registered before start-up looks
// it up. The Implements part marks it as a class that can start the game.
VO_REGISTER_TYPE_IN(::VoModuleNames::Game, ConfigStartupMain, void, "").Implements<IVoMain>();

namespace {
// A class of the game that is not a main class.
class ConfigStartupNotAMain {};
}  // namespace

// Registered on purpose without IVoMain: the name is found, but the class cannot be used as a main
// class. That is a different failure from an unknown name.
VO_REGISTER_TYPE_IN(::VoModuleNames::Game, ConfigStartupNotAMain, void, "");

namespace {

class VoAppConfigStartupTest : public ::testing::Test {
protected:
    // Start-up changes process-wide state: the world, pacing, log sink, trace types, preferences
    // and command factory. The values that tests must hand back are saved here and the rest is
    // reset, so no test depends on the one before it.
    void SetUp() override {
        platform::World::Reset();
        VoMasterLoopPhase::Set(VoLoopPhase::Update);
        Steps().clear();
        platform::FramePacing::Reset();
        _previousSink = platform::PlatformLog::SetSink(log);
        // Saved in the order of kLevels; TearDown() walks the same array, so the positions match.
        for (auto level : kLevels) _previousTraces.push_back(platform::PlatformLog::GetStackTraceLogType(level));
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        _previousCommandFactory = VoValue::GetCommandFactory();
        // The GUID g-rate leads to the file written next, which asks for 60 frames per second
        // without vsync. Tests that do not name g-rate in their application config are not
        // affected by it.
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({
    "LookupTable": {"g-rate": "Assets/StreamingAssets/Config/StartRate.voconfig"}
})");
        folders.Packaged("Config/StartRate.voconfig", R"({"MaxFps": "Sixty", "Vsync": false})");
    }

    // The world is reset first, then the hooks and the command factory that a test's Install() put
    // in place are replaced, and last the saved sink and trace types return.
    void TearDown() override {
        platform::World::Reset();
        VoApplication::SetHooks({});
        VoValue::SetCommandFactory(_previousCommandFactory);
        platform::FramePacing::Reset();
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        platform::PlatformLog::SetSink(_previousSink);
        int i = 0;
        // Entry i belongs to the i-th level of kLevels, so the index must advance once per level.
        for (auto level : kLevels) platform::PlatformLog::SetStackTraceLogType(level, _previousTraces[i++]);
    }

    static constexpr platform::LogType kLevels[] = {platform::LogType::Error, platform::LogType::Assert,
                                                    platform::LogType::Warning, platform::LogType::Log,
                                                    platform::LogType::Exception};
    ConfigFolders folders;
    // Created with the fixture, so it exists when SetUp() hands it to the platform log, and it
    // stays shared with the tests that read it.
    std::shared_ptr<platform::CapturingLogSink> log = std::make_shared<platform::CapturingLogSink>();

    bool Logged(const std::string& text) const {
        // Matches a part of a line, so tests can leave out prefixes and wording they do not care
        // about.
        for (const std::string& line : log->Texts()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // What a later run of the game starts from: no scene objects, no loaded
    // config files, the files on disk as this run left them.
    void Restart() {
        // The hooks from Install() are not touched, so a test can call OnRuntimeMethodLoad() again
        // without installing twice.
        platform::World::Reset();
        // Both the loaded files and the cached JSON must go; otherwise the second start could
        // answer from memory and prove nothing about the files on disk.
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        Steps().clear();
        log->Clear();
    }

private:
    std::shared_ptr<platform::LogSink> _previousSink;
    std::vector<platform::StackTraceLogType> _previousTraces;
    VoValue::CommandFactory _previousCommandFactory = nullptr;
};

// The steps show the order: the rate is still -1, the reset value, when the main class is made,
// and 60 when the launch is reported. Applying it earlier would give "Main:60", applying it later
// "Launched:-1".
TEST_F(VoAppConfigStartupTest, AppliesTheConfiguredRefreshRateBetweenMainAndLaunch) {
    folders.Packaged("Config/AppConfig.voconfig", R"({"BundleVersion": "1.0.0", "BuildNumber": 5,
        "MainClass": "ConfigStartupMain", "DefaultRefreshRate": "g-rate",
        "LogStackTraceConfig": [{"LogType": "Error", "StackTraceLogType": 2}]})");
    // Cleared first, so a factory found afterwards must come from Install().
    VoValue::SetCommandFactory(nullptr);

    VoApplicationConfigBinding::Install();
    EXPECT_NE(VoValue::GetCommandFactory(), nullptr);
    VoApplication::OnRuntimeMethodLoad();

    EXPECT_EQ(Steps(), (std::vector<std::string>{"Main:-1", "Launched:60"}));
    EXPECT_EQ(platform::FramePacing::GetVSyncCount(), 0);
    // The rate file does not set Strict, so the capture rate stays 0 even though the target rate
    // is 60.
    EXPECT_EQ(platform::FramePacing::GetCaptureFramerate(), 0);
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(platform::LogLevel::Error),
              platform::StackTraceLogType::Full);
    // Only Error has an entry in the config; a level without one is expected to carry no trace.
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(platform::LogLevel::Log), platform::StackTraceLogType::None);
    auto app = VoApplication::LiveInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_NE(app->Main(), nullptr);
}

// Uses a different number for each entry, so a mix-up of levels would show: Error 2 gives Full,
// Assert 0 gives None and Exception 1 gives ScriptOnly. Warning has no entry and is expected to be
// None.
TEST_F(VoAppConfigStartupTest, EachStackTraceEntrySetsItsOwnLogType) {
    folders.Packaged("Config/AppConfig.voconfig", R"({"BundleVersion": "1.0.0", "BuildNumber": 5,
        "MainClass": "ConfigStartupMain", "LogStackTraceConfig": [{"LogType": "Error", "StackTraceLogType": 2},
        {"LogType": "Assert", "StackTraceLogType": 0}, {"LogType": "Exception", "StackTraceLogType": 1}]})");
    VoApplicationConfigBinding::Install();
    VoApplication::OnRuntimeMethodLoad();
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(platform::LogLevel::Error),
              platform::StackTraceLogType::Full);
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(platform::LogLevel::Warning),
              platform::StackTraceLogType::None);
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(platform::LogType::Assert),
              platform::StackTraceLogType::None);
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(platform::LogType::Exception),
              platform::StackTraceLogType::ScriptOnly);
    // Error lines and exceptions each carry the trace their own entry asks for.
    auto sink = std::make_shared<platform::CapturingLogSink>();
    // A fresh sink holds just the two lines logged below, so they can be read by position without
    // the start-up output.
    auto previous = platform::PlatformLog::SetSink(sink);
    platform::PlatformLog::Log(platform::LogLevel::Error, "an error");
    // Turns off traces for exceptions alone while Error stays Full. If both shared one setting,
    // the first entry would lose its trace too.
    platform::PlatformLog::SetStackTraceLogType(platform::LogType::Exception, platform::StackTraceLogType::None);
    platform::PlatformLog::LogException(std::runtime_error("an exception"));
    // Put back before the assertions, because a failing ASSERT leaves the test at once and would
    // keep the local sink installed.
    platform::PlatformLog::SetSink(previous);
    const auto entries = sink->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].stackTrace.empty());
    EXPECT_TRUE(entries[1].stackTrace.empty());
}

// Follows a fetched config from request to use: gaining focus makes the manager ask the service,
// the held callback delivers the texts, and promotion puts them in force. Only then are the A/B
// tests expected to change and the cached texts to be dropped.
TEST_F(VoAppConfigStartupTest, ConfigManagerFetchesOnSessionStartAndPromotionReloadsTestsAndTexts) {
    folders.Packaged("Config/AppConfig.voconfig", R"({"BundleVersion": "1.0.0", "BuildNumber": 5,
        "MainClass": "ConfigStartupMain"})");
    VoApplicationConfigBinding::Install();
    VoApplication::OnRuntimeMethodLoad();
    auto service = std::make_shared<ScriptedConfigService>();
    VoConfigService::Instance().SetService(service);
    auto localization = std::make_shared<CountingLocalization>();
    IVoLocalization::Register(localization);
    struct Restore {
        // Runs even when an ASSERT ends the test early, so later tests do not see this service or
        // localization. Being declared before the manager, it is destroyed after it, and the
        // manager never outlives the service registration.
        ~Restore() {
            VoConfigService::Instance().SetService(nullptr);
            IVoLocalization::Register(nullptr);
        }
    } restore;

    // What the process-wide instance is made of.
    VoConfigManager manager;
    manager.InitializeInstance();
    // The baseline: without it, the segment seen at the end could have been there from the start.
    EXPECT_EQ(VoEnabledABTests::Instance()->SegmentCount(), 0);

    platform::FrameDriver::SendApplicationFocus(true);
    // Must hold before the call below, since calling an empty function object throws.
    ASSERT_TRUE(service->pending);
    // The member is emptied before the callback runs, so a new request made from inside it would
    // be kept instead of wiped. The first text lists the test t-one; the second describes it, with
    // variant v-1 standing in for g-rate.
    std::exchange(service->pending, nullptr)(
        {{"EnabledABTests", R"({"Tests": ["t-one"]})"},
         {"t-one", R"({"SegmentId": "seg-a", "Variants": [{"VariantGuid": "v-1", "MapsToGuid": "g-rate"}]})"}},
        std::nullopt);
    // Delivery only makes the config ready; nothing is in force until the promotion on the next
    // line.
    ASSERT_TRUE(manager.IsConfigReadyForPromotion());
    manager.PromotePendingConfig();

    EXPECT_EQ(VoEnabledABTests::Instance()->SegmentIdsAsCsv(), "seg-a");
    EXPECT_EQ(VoEnabledABTests::Instance()->VariantForGuid("g-rate"), (std::vector<std::string>{"v-1"}));
    // Exactly one reset: zero would leave old texts on screen, and two would mean the reload ran
    // twice.
    EXPECT_EQ(localization->resets, 1);
}

// The counterpart of the refresh-rate test: with no DefaultRefreshRate the rate is -1 at both
// steps, so start-up must not apply a rate of its own.
TEST_F(VoAppConfigStartupTest, ConfigWithoutARefreshRateLeavesThePacingAlone) {
    folders.Packaged("Config/AppConfig.voconfig", R"({"BundleVersion": "1.0.0", "BuildNumber": 5,
        "MainClass": "ConfigStartupMain"})");
    VoApplicationConfigBinding::Install();
    VoApplication::OnRuntimeMethodLoad();

    EXPECT_EQ(Steps(), (std::vector<std::string>{"Main:-1", "Launched:-1"}));
    auto app = VoApplication::LiveInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_NE(app->Main(), nullptr);
}

// A downloaded application config whose main class cannot start the game is
// named in the log and set aside; the game starts on the layers below it,
// and later starts no longer read it.
struct BadDownloadedLayer {
    // Becomes the last part of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    // Below the persistent folder; each is set aside in turn.
    std::vector<std::pair<std::string, std::string>> layers;
};

// Takes the set-up and clean-up of the start-up fixture, so each parameter runs with fresh
// folders, log and pacing.
class VoAppConfigBadLayerTest : public VoAppConfigStartupTest,
                                public ::testing::WithParamInterface<BadDownloadedLayer> {};

// Starts the game twice on the same folders. The first start must reject each downloaded layer and
// still reach launch with the shipped main class; the second must find nothing left to reject.
TEST_P(VoAppConfigBadLayerTest, IsNamedAndSetAsideAndTheShippedConfigBoots) {
    // Gives the application config the GUID g-app, so that a downloaded file named
    // Config/g-app.voconfig counts as a layer of it.
    folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({
    "LookupTable": {"g-app": "Assets/StreamingAssets/Config/AppConfig.voconfig"}
})");
    folders.Packaged("Config/AppConfig.voconfig", R"({"BundleVersion": "1.0.0", "BuildNumber": 5,
        "MainClass": "ConfigStartupMain"})");
    for (const auto& [relative, text] : GetParam().layers) folders.Persistent(relative, text);
    const std::filesystem::path persistent = platform::Application::GetPersistentDataPath();

    VoApplicationConfigBinding::Install();
    VoApplication::OnRuntimeMethodLoad();

    auto app = VoApplication::LiveInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_NE(app->Main(), nullptr);
    // One "Main" step only, even when two layers are rejected: the main class is made once, after
    // the search has settled.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Main:-1", "Launched:-1"}));
    EXPECT_NE(app->StateMachine(), nullptr);
    // For each layer three things must agree: the log names its full path, the file is gone from
    // that path, and the same text sits under the path plus the suffix. Setting a file aside
    // therefore loses no data.
    for (const auto& [relative, text] : GetParam().layers) {
        const std::string path = (persistent / relative).string();
        EXPECT_TRUE(Logged("of the config layer at path=" + path + " cannot start the game")) << path;
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_EQ(ConfigFolders::Read(path + VoApplicationConfigBinding::SetAsideSuffix), text);
    }
    // The shipped layer below is sound, so no message may blame a file under the streaming root.
    EXPECT_FALSE(Logged("application config layer at path=" + (folders.root / "streaming").string()));

    // The next start reads the shipped layer at once.
    Restart();
    VoApplication::OnRuntimeMethodLoad();
    app = VoApplication::LiveInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_NE(app->Main(), nullptr);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Main:-1", "Launched:-1"}));
    // Restart() emptied the log, so this looks at the second start alone.
    EXPECT_FALSE(Logged("cannot start the game"));
}

// The cases cover a name that is not registered, a registered class that is not a main class, an
// explicit null, and two bad layers at once. Between them they use both ways to name a downloaded
// file, by config name and by GUID.
INSTANTIATE_TEST_SUITE_P(
    Layers, VoAppConfigBadLayerTest,
    ::testing::Values(
        BadDownloadedLayer{"NoSuchClassByName", {{"Config/AppConfig.voconfig", R"({"MainClass": "NoSuchMain"})"}}},
        BadDownloadedLayer{"NotAMainByGuid", {{"Config/g-app.voconfig", R"({"MainClass": "ConfigStartupNotAMain"})"}}},
        BadDownloadedLayer{"UndefinedMainClass", {{"Config/AppConfig.voconfig", R"({"MainClass": null})"}}},
        // The GUID layer hides the by-name one; once it is aside, the by-name
        // layer is read, and it is set aside too.
        BadDownloadedLayer{"GuidThenName",
                           {{"Config/g-app.voconfig", R"({"MainClass": "NoSuchMain"})"},
                            {"Config/AppConfig.voconfig", R"({"MainClass": "AlsoNoSuchMain", "BuildNumber": 9})"}}}),
    [](const ::testing::TestParamInfo<BadDownloadedLayer>& info) { return std::string(info.param.name); });

// The shipped file names a usable main class, yet the game must not fall back to it: the test
// layer wins, its bad value stays in force and Main() is null. Only downloaded layers are set
// aside.
TEST_F(VoAppConfigStartupTest, ABadMainClassOfTheTestLayerIsNamedAndKept) {
    folders.Packaged("Config/AppConfig.voconfig", R"({"BundleVersion": "1.0.0", "BuildNumber": 5,
        "MainClass": "ConfigStartupMain"})");
    folders.Persistent("ConfigTest/AppConfig.voconfig", R"({"MainClass": "NoSuchMain"})");
    const std::string path =
        (std::filesystem::path(platform::Application::GetPersistentDataPath()) / "ConfigTest/AppConfig.voconfig")
            .string();

    VoApplicationConfigBinding::Install();
    VoApplication::OnRuntimeMethodLoad();

    auto app = VoApplication::LiveInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Main(), nullptr);
    EXPECT_TRUE(Logged("MainClass 'NoSuchMain' of the config layer at path=" + path + " cannot start the game"));
    // A developer's own file is not taken away.
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_NE(VoAppConfig::Instance()->LayerThatSet("MainClass"), nullptr);
    // The test layer is still the one that set the value, which shows that it was neither skipped
    // nor reloaded without its entry.
    EXPECT_EQ(VoAppConfig::Instance()->LayerThatSet("MainClass")->Source, VoValueSource::LocalTest);
}

// The bad value sits in the lowest layer, so there is nothing below to fall back on and Main() is
// null. The downloaded layer sets only BuildNumber and must not be blamed for it.
TEST_F(VoAppConfigStartupTest, ABadShippedMainClassIsNamedWithTheShippedFile) {
    folders.Packaged("Config/AppConfig.voconfig", R"({"BundleVersion": "1.0.0", "BuildNumber": 5,
        "MainClass": "NoSuchMain"})");
    folders.Persistent("Config/AppConfig.voconfig", R"({"BuildNumber": 7})");

    VoApplicationConfigBinding::Install();
    VoApplication::OnRuntimeMethodLoad();

    auto app = VoApplication::LiveInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Main(), nullptr);
    // The shipped file is named by its path inside the package, while the messages for persistent
    // files carry the full path.
    EXPECT_TRUE(Logged("of the config layer at path=Config/AppConfig.voconfig cannot start the game"));
    // The downloaded layer did not set the main class: it stays.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(platform::Application::GetPersistentDataPath()) /
                                        "Config/AppConfig.voconfig"));
    const auto& layers = VoAppConfig::Instance()->LoadedLayers();
    ASSERT_EQ(layers.size(), 2u);
    // Layers stand from lowest to highest, so index 1 is the downloaded one, and it lists only the
    // keys it set itself.
    EXPECT_EQ(layers[1].Keys, (std::vector<std::string>{"BuildNumber"}));
    EXPECT_EQ(VoAppConfig::Instance()->LayerThatSet("BuildNumber")->Source, VoValueSource::Downloaded);
    EXPECT_EQ(VoAppConfig::Instance()->LayerThatSet("MainClass")->Source, VoValueSource::AppBundle);
    // A field that still has its built-in default was set by no layer, so the answer is null and
    // callers must check before using it.
    EXPECT_EQ(VoAppConfig::Instance()->LayerThatSet("ServerRequestTimeout"), nullptr);
}

}  // namespace
