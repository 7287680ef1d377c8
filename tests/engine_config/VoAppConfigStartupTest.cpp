// Start-up through the real application config: the binding installs the
// patch-command factory and the A/B-test layers, the stack-trace set reaches
// the platform log, and the default refresh rate is applied after the main
// class is made and before the application reports its launch.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ConfigFileTestSupport.h"
#include "VoLocalizationFake.h"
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
    static std::vector<std::string> steps;
    return steps;
}

std::string Pacing(const char* step) {
    return std::string(step) + ":" + std::to_string(platform::FramePacing::GetTargetFrameRate());
}

class ConfigStartupState final : public VoState {
public:
    ConfigStartupState() : VoState("ConfigStartupState") {}
    VoYieldInstruction* DoStart(const std::string&, const std::any&) override {
        return VoYield::ContinueImmediately().Get();
    }
};

class ConfigStartupMain final : public IVoMain {
public:
    ConfigStartupMain() {
        Steps().push_back(Pacing("Main"));
        if (auto app = VoApplication::LiveInstance()) {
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
    void FetchConfigs(VoOnFetchConfigs callback) override { pending = std::move(callback); }
    VoOnFetchConfigs pending;
};

class CountingLocalization final : public FakeLocalization {
public:
    void ResetCachedText() const override { ++resets; }
    mutable int resets = 0;
};

}  // namespace

VO_REGISTER_TYPE_IN(::VoModuleNames::Game, ConfigStartupMain, void, "").Implements<IVoMain>();

namespace {

class VoAppConfigStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::World::Reset();
        VoMasterLoopPhase::Set(VoLoopPhase::Update);
        Steps().clear();
        platform::FramePacing::Reset();
        _previousSink = platform::PlatformLog::SetSink(std::make_shared<platform::CapturingLogSink>());
        for (auto level : kLevels) _previousTraces.push_back(platform::PlatformLog::GetStackTraceLogType(level));
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        _previousCommandFactory = VoValue::GetCommandFactory();
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({
    "LookupTable": {"g-rate": "Assets/StreamingAssets/Config/StartRate.voconfig"}
})");
        folders.Packaged("Config/StartRate.voconfig", R"({"MaxFps": "Sixty", "Vsync": false})");
    }

    void TearDown() override {
        platform::World::Reset();
        VoApplication::SetHooks({});
        VoValue::SetCommandFactory(_previousCommandFactory);
        platform::FramePacing::Reset();
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        platform::PlatformLog::SetSink(_previousSink);
        int i = 0;
        for (auto level : kLevels) platform::PlatformLog::SetStackTraceLogType(level, _previousTraces[i++]);
    }

    static constexpr platform::LogType kLevels[] = {platform::LogType::Error, platform::LogType::Assert,
                                                    platform::LogType::Warning, platform::LogType::Log,
                                                    platform::LogType::Exception};
    ConfigFolders folders;

private:
    std::shared_ptr<platform::LogSink> _previousSink;
    std::vector<platform::StackTraceLogType> _previousTraces;
    VoValue::CommandFactory _previousCommandFactory = nullptr;
};

TEST_F(VoAppConfigStartupTest, AppliesTheConfiguredRefreshRateBetweenMainAndLaunch) {
    folders.Packaged("Config/AppConfig.voconfig", R"({"BundleVersion": "1.0.0", "BuildNumber": 5,
        "MainClass": "ConfigStartupMain", "DefaultRefreshRate": "g-rate",
        "LogStackTraceConfig": [{"LogType": "Error", "StackTraceLogType": 2}]})");
    VoValue::SetCommandFactory(nullptr);

    VoApplicationConfigBinding::Install();
    EXPECT_NE(VoValue::GetCommandFactory(), nullptr);
    VoApplication::OnRuntimeMethodLoad();

    EXPECT_EQ(Steps(), (std::vector<std::string>{"Main:-1", "Launched:60"}));
    EXPECT_EQ(platform::FramePacing::GetVSyncCount(), 0);
    EXPECT_EQ(platform::FramePacing::GetCaptureFramerate(), 0);
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(platform::LogLevel::Error),
              platform::StackTraceLogType::Full);
    EXPECT_EQ(platform::PlatformLog::GetStackTraceLogType(platform::LogLevel::Log),
              platform::StackTraceLogType::None);
    auto app = VoApplication::LiveInstance();
    ASSERT_NE(app, nullptr);
    EXPECT_NE(app->Main(), nullptr);
}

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
    auto previous = platform::PlatformLog::SetSink(sink);
    platform::PlatformLog::Log(platform::LogLevel::Error, "an error");
    platform::PlatformLog::SetStackTraceLogType(platform::LogType::Exception, platform::StackTraceLogType::None);
    platform::PlatformLog::LogException(std::runtime_error("an exception"));
    platform::PlatformLog::SetSink(previous);
    const auto entries = sink->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[0].stackTrace.empty());
    EXPECT_TRUE(entries[1].stackTrace.empty());
}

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
        ~Restore() {
            VoConfigService::Instance().SetService(nullptr);
            IVoLocalization::Register(nullptr);
        }
    } restore;

    // What the process-wide instance is made of.
    VoConfigManager manager;
    manager.InitializeInstance();
    EXPECT_EQ(VoEnabledABTests::Instance()->SegmentCount(), 0);

    platform::FrameDriver::SendApplicationFocus(true);
    ASSERT_TRUE(service->pending);
    std::exchange(service->pending, nullptr)(
        {{"EnabledABTests", R"({"Tests": ["t-one"]})"},
         {"t-one", R"({"SegmentId": "seg-a", "Variants": [{"VariantGuid": "v-1", "MapsToGuid": "g-rate"}]})"}},
        std::nullopt);
    ASSERT_TRUE(manager.IsConfigReadyForPromotion());
    manager.PromotePendingConfig();

    EXPECT_EQ(VoEnabledABTests::Instance()->SegmentIdsAsCsv(), "seg-a");
    EXPECT_EQ(VoEnabledABTests::Instance()->VariantForGuid("g-rate"), (std::vector<std::string>{"v-1"}));
    EXPECT_EQ(localization->resets, 1);
}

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

}  // namespace
