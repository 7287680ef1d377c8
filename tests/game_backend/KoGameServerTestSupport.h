#pragma once
// The game-server client's world: the scripted social session of
// KoHlvSdkTest, the player record of a small game config whose server
// settings give a 5 s short and a 65 s long retry interval, a loopback game
// server registered as the LOCAL environment's address, and a client reset
// to its state at construction. Frames step half a second of game time.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/core/base/VoAssert.h"
#include "engine/server/VoServerEnvConfig.h"
#include "engine/server/VoServerSettingsManager.h"
#include "engine/server/VoTransferLimits.h"
#include "game/backend/KoGameServer.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoServerSettingsConfig.h"
#include "game/backend/KoServerSettingsManager.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGameTypes.h"
#include "platform/engine/FrameDriver.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/game_backend/KoHlvSdkTestSupport.h"
#include "tests/support/GameServerPeer.h"
#include "tests/support/LoopbackPeer.h"

inline constexpr const char* KoGsTestLookupTable = R"({"LookupTable": {
        "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
        "g-server": "Assets/StreamingAssets/Config/ServerSettingsConfig.voconfig",
        "g-auth": "Assets/StreamingAssets/Config/AuthOffer.voconfig"},
    "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"}})";

inline constexpr const char* KoGsTestGameConfig = R"({"MaxLives": 5, "MinutesToNextLife": 30,
    "ServerSettings": "g-server", "AuthOfferSettings": "g-auth",
    "DailyBonusRewards": [[{"_type": "Gold", "_quantity": 0}], [{"_type": "Gold", "_quantity": 100}]]})";

inline constexpr const char* KoGsTestServerSettings = R"({"GameServerTimeBetweenLoginAttemptsShort": "00:00:05",
    "GameServerTimeBetweenLoginAttemptsLong": "00:01:05", "TimeBetweenGetMinBuildNumberRequests": "00:00:30"})";

inline constexpr const char* KoGsTestAuthOffer = R"({"LevelNumberOfFirstAuthOffer": 8, "LevelsBetweenAuthOffers": 4,
    "MaxAutomaticAppearances": 3, "GoldReward": 50, "RewardId": "auth_offer"})";

// Sets one of the game config's server intervals for the length of a test:
// the settings are shared by the tests, so the value before is put back.
class KoScopedServerInterval {
public:
    KoScopedServerInterval(VoField<VoTimeSpan> KoServerSettingsConfig::*field, TimeSpan value)
        : _settings(KoGameConfig::Instance()->ServerSettings->Value()),
          _field(&((*_settings).*field)),
          _before((*_field)->Value()) {
        (*_field)->SetValue(value);
    }
    ~KoScopedServerInterval() { (*_field)->SetValue(_before); }
    KoScopedServerInterval(const KoScopedServerInterval&) = delete;
    KoScopedServerInterval& operator=(const KoScopedServerInterval&) = delete;

private:
    std::shared_ptr<KoServerSettingsConfig> _settings;
    VoField<VoTimeSpan>* _field;
    TimeSpan _before;
};

class KoGameServerTest : public KoHlvSdkTest {
protected:
    static constexpr float FrameSeconds = 0.5f;

    void SetUp() override {
        KoHlvSdkTest::SetUp();
        KoRegisterGameTypes();
        FreshFolders();
        VoPlayerManager::SetMain(&main);
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        VoServerSettingsManager::ClearForTests();
        VoServerSettingsManager::AddSetting(
            VoServerEnv::LOCAL, std::make_shared<KoServerSettingsManager::KoServerSettings>(
                                    "quorv", backend.Url("/"), true, backend.Url("/assets/"), backend.Url("/fallback/"),
                                    server.BaseUrl(), backend.Url("/promo/"), std::nullopt));
        VoServerEnvConfig::Instance()->Env->SetValue("LOCAL");
        VoAppConfig::Instance()->ServerRequestTimeout->SetValue(TimeSpan::FromSeconds(10));
        limits = VoTransferLimits::Current();
        KoGameServer::SetLocalOffsetForTests(TimeSpan());
        KoGameServer::SetConflictResolver(nullptr);
        KoGameServer::SetSyncScheduler(nullptr);
        KoGameServer::Instance().ResetForTests();
    }
    void TearDown() override {
        // The client outlives the test; other suites step frames.
        KoGameServer::Instance().DisableForTests();
        KoGameServer::SetConflictResolver(nullptr);
        KoGameServer::SetSyncScheduler(nullptr);
        KoGameServer::SetLocalOffsetForTests(std::nullopt);
        VoTransferLimits::Set(limits);
        VoServerEnvConfig::Instance()->Env->SetAsUndefined(VoValueSource::CodeDefault);
        VoServerSettingsManager::ClearForTests();
        VoAssert::SetFailureHook(nullptr);
        VoPlayerManager::Instance().ResetForTests();
        VoPlayerManager::SetMain(nullptr);
        folders.reset();
        KoHlvSdkTest::TearDown();
    }

    KoGameServer& Client() { return KoGameServer::Instance(); }

    // Empty application folders with the test content, no current player
    // and empty preferences.
    void FreshFolders() {
        VoPlayerManager::Instance().ResetForTests();
        folders.reset();
        folders = std::make_unique<ConfigFolders>();
        folders->Packaged("BuildArtifacts/AssetLookupTable.voconfig", KoGsTestLookupTable);
        folders->Packaged("Config/PelloraConfig.voconfig", KoGsTestGameConfig);
        folders->Packaged("Config/ServerSettingsConfig.voconfig", KoGsTestServerSettings);
        folders->Packaged("Config/AuthOffer.voconfig", KoGsTestAuthOffer);
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
    }

    // Frames of half a second until done, with a little real time for the
    // loopback peer; false after maxFrames.
    static bool RunUntil(const std::function<bool()>& done, int maxFrames = 400) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            platform::FrameDriver::RunFrame(FrameSeconds);
        }
        return done();
    }
    // Game time passes: whole seconds of frames.
    static void RunSeconds(double seconds) {
        const int frames = static_cast<int>(seconds / FrameSeconds);
        for (int i = 0; i < frames; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            platform::FrameDriver::RunFrame(FrameSeconds);
        }
    }
    std::size_t LoginCount() const { return server.Requests(testsupport::GameServerPeer::LoginRoute).size(); }

    // The social login ready for user u1 with token tok-1 and ADK adk-1, and
    // the client logged in to the peer.
    void LogInToGameServer() {
        LogInAtStartUp();
        ASSERT_TRUE(RunUntil([this] { return Client().State() == KoGsState::LoggedIn; }));
    }

    KoGameMain main;
    std::unique_ptr<ConfigFolders> folders;
    testsupport::GameServerPeer server{"/api/"};
    // The backend service's address: nothing answers there.
    testsupport::ClosedPort backend;
    VoTransferLimits limits;
    std::vector<std::string> assertions;
};
