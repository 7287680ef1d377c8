// The back end's start-up as the game's main class runs it: the services in
// their order, seen in the production log and in the native stand-in's call
// log. The back end is made once per process and other suites of this
// binary make it first, so each case runs in a fresh copy of the binary.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/config/manager/VoConfigManager.h"
#include "engine/config/manager/VoConfigService.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoLoopStats.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/server/VoServerEnvConfig.h"
#include "engine/server/VoServerSettingsManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoGameServer.h"
#include "game/backend/KoHlvSdk.h"
#include "game/backend/KoNotificationManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoServerSettingsManager.h"
#include "game/backend/KoStore.h"
#include "game/config/KoGameTypes.h"
#include "game/meta/KoFlowNeighbours.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/native/NativeClock.h"
#include "platform/native/NativeLayer.h"
#include "platform/native/NativeSocialGuest.h"
#include "platform/sdk/EngineMessageHandler.h"
#include "platform/sdk/NativeMessageDelivery.h"
#include "platform/sdk/NotificationCenter.h"
#include "platform/social/LumoSocial.h"
#include "tests/game_backend/FreshProcessTestSupport.h"
#include "tests/game_backend/KoGameServerTestSupport.h"

namespace {

// A settings record of another kind than the game's.
class ForeignSettings final : public IVoServerSettings {};

class KoBackEndStartupTest : public ::testing::Test {
protected:
    // What the process has before the main class runs: the application
    // folders with a small game config, a scene, empty preferences, the
    // native stand-in and a log that keeps every line.
    void Boot(const std::optional<std::string>& env) {
        // No promo-code key from the machine running the tests.
        for (const char* env : {"LOCAL", "TEST", "DEV", "QA", "STAGE", "PROD"})
            ::unsetenv((std::string("QUORV_PROMO_CODE_SHARED_KEY_") + env).c_str());
        ::unsetenv("QUORV_SERVER_SECRETS_FILE");
        KoRegisterGameTypes();
        folders = std::make_unique<ConfigFolders>();
        folders->Packaged("BuildArtifacts/AssetLookupTable.voconfig", KoGsTestLookupTable);
        folders->Packaged("Config/PelloraConfig.voconfig", KoGsTestGameConfig);
        folders->Packaged("Config/ServerSettingsConfig.voconfig", KoGsTestServerSettings);
        folders->Packaged("Config/AuthOffer.voconfig", KoGsTestAuthOffer);
        platform::World::CreateScene("Main");
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        layer.Reset();
        layer.SetSocialSetting("LumoSettings.General.ApplicationID", "app-1");
        NativeMessageDelivery::Install();
        native::NativeClock::SetManual(KoTestStartTime().Ticks());
        VoPlayerManager::SetMain(&main);
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        platform::PlatformLog::SetSink(log);
        if (env) VoServerEnvConfig::Instance()->Env->SetValue(*env);
    }

    // Every line logged, in order.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        // Without the wall-clock time the log puts first.
        for (const auto& entry : log->Entries()) {
            const std::size_t stamp = entry.text.find(" - ");
            lines.push_back(stamp == std::string::npos ? entry.text : entry.text.substr(stamp + 3));
        }
        return lines;
    }
    bool Logged(const std::string& text) const {
        const auto lines = Lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // How many playing loops carry the tag.
    static int LoopsTagged(const std::string& tag) {
        const std::string dump = VoMasterLoopRunner::Instance().ToLogString(
            "", VoLoopStats::StatsFilter::Playing | VoLoopStats::StatsFilter::Controllers);
        int count = 0;
        for (std::size_t at = dump.find(tag + " ("); at != std::string::npos; at = dump.find(tag + " (", at + 1))
            ++count;
        return count;
    }

    KoGameMain main;
    std::unique_ptr<ConfigFolders> folders;
    native::NativeLayer& layer = native::NativeLayer::Instance();
    std::shared_ptr<platform::CapturingLogSink> log = std::make_shared<platform::CapturingLogSink>();
    std::vector<std::string> assertions;
};

// The boot log of the main class's start-up: the SDK glue's observers, the
// six environments (none has a promo-code key in tests), the store's billing
// start; the remote config, the config manager, analytics and the player
// manager log nothing when they start.
const std::vector<std::string> ExpectedBootLog = {
    "KoHlvSdk - PolicyControls - Listener added",
    "KoHlvSdk - Last player = ",
    "No promo-code shared key for env=LOCAL: set QUORV_PROMO_CODE_SHARED_KEY_LOCAL or QUORV_SERVER_SECRETS_FILE",
    "No promo-code shared key for env=TEST: set QUORV_PROMO_CODE_SHARED_KEY_TEST or QUORV_SERVER_SECRETS_FILE",
    "No promo-code shared key for env=DEV: set QUORV_PROMO_CODE_SHARED_KEY_DEV or QUORV_SERVER_SECRETS_FILE",
    "No promo-code shared key for env=QA: set QUORV_PROMO_CODE_SHARED_KEY_QA or QUORV_SERVER_SECRETS_FILE",
    "No promo-code shared key for env=STAGE: set QUORV_PROMO_CODE_SHARED_KEY_STAGE or QUORV_SERVER_SECRETS_FILE",
    "No promo-code shared key for env=PROD: set QUORV_PROMO_CODE_SHARED_KEY_PROD or QUORV_SERVER_SECRETS_FILE",
    "KoStore - SetupListeners",
    "KoStore - hlvPurchaseAndroid.setupService()",
    "KoStore - hlvPurchaseAndroid.startUsingService()",
};

TEST_F(KoBackEndStartupTest, TheMainClassStartsEveryServiceOnceInOrder) {
    InFreshProcess([this] {
        Boot("PROD");
        KoShippedFlowNeighbours().StartBackEnd();
        KoGameServer::Touch();
        KoBackEnd::Start();
        EXPECT_EQ(Lines(), ExpectedBootLog);
        EXPECT_EQ(LoopsTagged(KoBackEnd::MonitorLoopTag), 1);
        EXPECT_EQ(LoopsTagged(KoGameServer::MonitorLoopName), 1);

        // The SDK glue observes its notifications before the store starts billing.
        const auto calls = layer.Calls();
        const auto at = [&calls](const std::string& text) {
            return std::find_if(calls.begin(), calls.end(),
                                [&text](const native::NativeCall& call) {
                                    return call.ToString().find(text) != std::string::npos;
                                }) -
                   calls.begin();
        };
        EXPECT_LT(at("AddObserver(\"HLV_POLICY_LISTENER_WILLSHOWPOLICIES\")"), at("setupService()"));
        EXPECT_LT(at("setupService()"), static_cast<std::ptrdiff_t>(calls.size()));

        EXPECT_EQ(VoConfigService::Instance().Name(), VoNoopConfigService::ServiceName);
        EXPECT_EQ(VoConfigManager::Instance().Cdn, KoServerSettingsManager::Prod()->DownloadableAssets());
        EXPECT_EQ(VoConfigManager::Instance().CdnFallback,
                  KoServerSettingsManager::Prod()->DownloadableAssetsFallback());
        EXPECT_NE(KoHlvSdk::TryGetInstance(), nullptr);
        EXPECT_NE(KoAnalytics::LiveInstance(), nullptr);
        ASSERT_NE(KoStore::TryGetInstance(), nullptr);
        EXPECT_NE(KoStore::TryGetInstance()->IapStore(), nullptr);
        EXPECT_NE(VoLockedSingleton<KoPlayerManager>::TryGetInstance(), nullptr);
        // What the player manager sets a new current player up with.
        const KoPlayerManager::UserSetupHooks hooks = KoPlayerManager::CurrentUserSetupHooks();
        EXPECT_TRUE(hooks.TouchNotificationManager);
        EXPECT_TRUE(hooks.UpdateRewardedVideoConsent);
        EXPECT_TRUE(assertions.empty()) << assertions.front();
    });
}

// The host's start: no server settings, the native stand-in's social SDK
// logging its guest in by itself, the first scene's SDK initializer as a
// phone has it, and the splash's log-in through the shipped neighbours.
TEST_F(KoBackEndStartupTest, TheStartUpLoginSwitchesToTheSdksGuestAndSetsItUp) {
    InFreshProcess([this] {
        Boot(std::nullopt);
        folders->Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({"LookupTable": {
                "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
                "g-server": "Assets/StreamingAssets/Config/ServerSettingsConfig.voconfig",
                "g-auth": "Assets/StreamingAssets/Config/AuthOffer.voconfig",
                "g-notes": "Assets/StreamingAssets/Config/LocalNotifications.voconfig"},
            "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"}})");
        std::string config = KoGsTestGameConfig;
        config.insert(1, R"("LocalNotifications": "g-notes", )");
        folders->Packaged("Config/PelloraConfig.voconfig", config);
        folders->Packaged("Config/LocalNotifications.voconfig", R"({"WelcomeOnboardingCampaignD1": {"Id": 1,
            "Title": "T", "Content": "C", "Scope": 1, "IconName": "ic_note", "TriggerTime": "1.00:00:00"}})");
        layer.SetStaticField("com.quorvalen.quorv.R$drawable", "ic_note", native::NativeValue::Int(5));
        KoShippedFlowNeighbours neighbours;
        neighbours.StartBackEnd();
        KoGameServer::Touch();
        const std::string guestFile = platform::Application::GetPersistentDataPath() + "/SocialSdkGuest.txt";
        std::string problem;
        const std::string guest = layer.StartSocialGuest(guestFile, problem);
        EXPECT_EQ(problem, "");
        auto object = platform::SceneObject::Create("KoHlvSdkInitializer", platform::World::GetActiveScene());
        object->AddComponent<EngineMessageHandler>();
        LumoSocial::Initialize(nullptr);
        object->AddComponent<KoHlvSdkInitializer>();

        const std::shared_ptr<KoBackgroundTask> login = neighbours.Login(KoLoginType::Start, "Splash");
        KoBackEnd::Instance().StartTask(login);
        for (int frame = 0; frame < 40 && !login->IsComplete(); ++frame) platform::FrameDriver::RunFrame(0.1f);
        ASSERT_TRUE(login->IsComplete());
        EXPECT_FALSE(login->HasError());
        // The download of the player's content came after the social log-in.
        ASSERT_NE(login->Dependencies(), nullptr);
        ASSERT_EQ(login->Dependencies()->size(), 2u);
        EXPECT_TRUE(neighbours.IsContentDownloadTask(*login->Dependencies()->back()));
        EXPECT_FALSE(neighbours.IsContentDownloadTask(*login->Dependencies()->front()));

        // The guest is the player, set up as a new one.
        EXPECT_EQ(KoPlayerManager::CurrentPlayer().PlayerId(), guest);
        EXPECT_FALSE(KoPlayerManager::CurrentPlayer().Authenticated());
        EXPECT_FALSE(neighbours.IsAuthenticated());
        EXPECT_EQ(VoPlayerManager::GetLastPlayerId(), guest);
        KoPlayerData* data = KoPlayerManager::Data();
        ASSERT_NE(data, nullptr);
        // Installed now, no longer the unset date at the end of time.
        EXPECT_LT(data->GetInstallDate(), DateTime(2100, 1, 1, 0, 0, 0, DateTimeKind::Utc));
        EXPECT_EQ(data->LevelNumberToShowAuthOffer->Value(), 8);
        EXPECT_NE(KoNotificationManager::TryGetInstance(), nullptr);
        EXPECT_EQ(layer.CallsTo(native::javaclass::HlvLocalNotificationManager, "scheduleNotification").size(), 1u);

        // The token and the ADK follow: the game server may log in.
        for (int frame = 0; frame < 40 && !KoHlvSdk::Instance().SdkLogin->IsReadyToLogin(); ++frame)
            platform::FrameDriver::RunFrame(0.1f);
        EXPECT_TRUE(KoHlvSdk::Instance().SdkLogin->IsReadyToLogin());
        EXPECT_TRUE(KoHlvSdk::Instance().SdkLogin->CurrentLumoAdk().has_value());
        // The next start is the same guest.
        EXPECT_EQ(native::NativeSocialGuest::LoadOrCreate(guestFile, problem).guestId, guest);
        KoGameServer::Instance().DisableForTests();
        EXPECT_TRUE(assertions.empty()) << assertions.front();
    });
}

TEST_F(KoBackEndStartupTest, AStepThatThrowsReachesTheCallerAndStartUpIsNotRunAgain) {
    InFreshProcess([this] {
        Boot("PROD");
        // Registering the six environments then meets a name already taken.
        VoServerSettingsManager::AddSetting(VoServerEnv::PROD, std::make_shared<ForeignSettings>());
        EXPECT_THROW(KoBackEnd::Start(), std::invalid_argument);
        EXPECT_NO_THROW(KoBackEnd::Start());
        EXPECT_NE(KoBackEnd::TryGetInstance(), nullptr);
        EXPECT_EQ(LoopsTagged(KoBackEnd::MonitorLoopTag), 1);
        // The steps before the failure ran, the ones after it did not.
        EXPECT_NE(KoHlvSdk::TryGetInstance(), nullptr);
        EXPECT_EQ(KoStore::TryGetInstance(), nullptr);
        EXPECT_EQ(VoLockedSingleton<KoPlayerManager>::TryGetInstance(), nullptr);
    });
}

TEST_F(KoBackEndStartupTest, WithoutSettingsForTheEnvironmentTheOtherServicesStillStart) {
    InFreshProcess([this] {
        Boot(std::nullopt);
        KoBackEnd::Start();
        EXPECT_TRUE(
            Logged("KoBackEnd - No server settings for the current environment: content downloads have no "
                   "address"));
        EXPECT_EQ(VoConfigManager::Instance().Cdn, nullptr);
        EXPECT_NE(KoAnalytics::LiveInstance(), nullptr);
        EXPECT_NE(KoStore::TryGetInstance(), nullptr);
        EXPECT_NE(VoLockedSingleton<KoPlayerManager>::TryGetInstance(), nullptr);
    });
}

}  // namespace
