/*
 * Puts the process-wide player manager, preferences, clock, reminder and analytics hooks under a
 * test's control, then detaches the hooks again at its end. The fixture's setup writes the lookup
 * table and game config first, installs the player creator and resets the player manager last
 * among these, so the players a test meets are built from this world. The clock and reminder hooks
 * point back into the fixture: the clock reads its current time on each call, and reminders land
 * in a vector the test can inspect. Because they hold the fixture's address, teardown has to clear
 * them before the fixture is destroyed.
 */
#pragma once
// The player record tests' world: fresh folders with a small game config
// (5 lives, 30 minutes per life, seven bonus days, three map screens), a
// clock the test moves, a recording analytics sink and reminder, and the
// game's record type for the player profiles.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/app/VoPlayerManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameTypes.h"
#include "platform/engine/Preferences.h"
#include "tests/engine_config/ConfigFileTestSupport.h"

class KoRecordingAnalytics final : public IKoAnalyticsSink {
public:
    // Keeps each event's own keys: the heartbeats and the player and
    // environment groups are the analytics tests' concern.
    void Send(const std::string& eventName, const std::string& payloadJson) override {
        if (eventName == "session_heartbeat") return;
        boost::json::value payload = boost::json::parse(payloadJson);
        // Erasing a key that is absent does nothing, so events without some of these groups pass
        // through. The payload must be a JSON object for this to work.
        for (const char* group : {"env", "pstat", "pstat_ext", "inv", "abtest"}) payload.as_object().erase(group);
        events.emplace_back(eventName, std::move(payload));
    }
    std::vector<std::pair<std::string, boost::json::value>> events;
};

class KoGameMain : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        // The record type is handed over here, which is what lets KoPlayerManager give the tests a
        // KoPlayerData.
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }
};

// 2024-05-01 12:00 UTC, the tests' "now" until they move it.
inline DateTime KoTestStartTime() { return DateTime(2024, 5, 1, 12, 0, 0, DateTimeKind::Utc); }

// The ids on the left are what KoTestGameConfig uses in MapScreens, so a renamed id must change in
// both texts. SetUp writes the main config but none of the three map files.
inline constexpr const char* KoTestLookupTable = R"({"LookupTable": {
        "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
        "g-map1": "Assets/StreamingAssets/Config/Maps/MapMeadow.voconfig",
        "g-map2": "Assets/StreamingAssets/Config/Maps/MapHarbour.voconfig",
        "g-map3": "Assets/StreamingAssets/Config/Maps/MapSummit.voconfig"},
    "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"}})";

// Day n of the bonus gives n * 100 gold and, from day 2 on, n hammers.
inline constexpr const char* KoTestGameConfig = R"({
    "MaxLives": 5, "MinutesToNextLife": 30, "MainPathMaxLevel": 40,
    "HammerUnlockLevel": 5, "ShifterUnlockLevel": 0, "StartBurstUnlockLevel": 0, "StartSuperwildUnlockLevel": 0,
    "StartRocketsUnlockLevel": 0, "StartBombUnlockLevel": 0, "DoubleLaserUnlockLevel": 0,
    "MapScreens": ["g-map1", "g-map2", "g-map3"],
    "DailyBonusRewards": [
        [{"_type": "Gold", "_quantity": 0}],
        [{"_type": "Gold", "_quantity": 100}],
        [{"_type": "Gold", "_quantity": 200}, {"_type": "Hammer", "_quantity": 2}],
        [{"_type": "Gold", "_quantity": 300}, {"_type": "Hammer", "_quantity": 3}],
        [{"_type": "Gold", "_quantity": 400}, {"_type": "Hammer", "_quantity": 4}],
        [{"_type": "Gold", "_quantity": 500}, {"_type": "Hammer", "_quantity": 5}],
        [{"_type": "Gold", "_quantity": 600}, {"_type": "Hammer", "_quantity": 6}]]})";

class KoPlayerRecordFixture : public ::testing::Test {
protected:
    void SetUp() override {
        KoRegisterGameTypes();
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", KoTestLookupTable);
        folders.Packaged("Config/PelloraConfig.voconfig", KoTestGameConfig);
        // A new in-memory store for each test keeps one test's preferences out of the next.
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        VoPlayerManager::SetMain(&main);
        VoPlayerManager::Instance().ResetForTests();
        // The lambda reads the member at call time, so a later Advance moves the game's clock
        // without installing it again.
        KoPlayerDataServices::SetClock([this] { return now; });
        KoPlayerDataServices::SetDailyBonusReminder([this](int day) { reminders.push_back(day); });
        KoAnalytics::Instance()->SetSink(analytics);
    }
    void TearDown() override {
        KoAnalytics::Instance()->SetSink(nullptr);
        KoPlayerDataServices::SetDailyBonusReminder(nullptr);
        KoPlayerDataServices::SetClock(nullptr);
        // The reset comes while main is still registered; only then is the creator, a member of
        // this fixture, withdrawn.
        VoPlayerManager::Instance().ResetForTests();
        VoPlayerManager::SetMain(nullptr);
    }

    void Advance(TimeSpan span) { now = now + span; }
    // Ticks are 100 ns, so 30 minutes are 30 * 600,000,000 = 18,000,000,000 ticks, more than 32
    // bits hold; hence the widening before the product.
    static TimeSpan Minutes(int minutes) { return TimeSpan::FromTicks(int64_t{minutes} * TimeSpan::TicksPerMinute); }

    ConfigFolders folders;
    KoGameMain main;
    DateTime now = KoTestStartTime();
    std::vector<int> reminders;
    // Shared with KoAnalytics while the test runs, so the test reads the same events the game
    // sent.
    std::shared_ptr<KoRecordingAnalytics> analytics = std::make_shared<KoRecordingAnalytics>();
};
