// What the rules use of the player record: tool totals and grants with the
// analytics event each grant sends, the boost selection, the tutorial
// flags, and the analytics sender's level-data tags and events.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/config/containers/VoJsonDictionary.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoMilestones.h"
#include "game/backend/KoPlayerData.h"
#include "game/config/KoGameTypes.h"

namespace {

// Checks the player record and the analytics sender together by catching outgoing events in a sink
// instead of delivering them. The fixture registers the game types, then installs a fresh sink on
// the shared KoAnalytics instance, so grants on a local KoPlayerData and direct Log calls both end
// up in the sink's event list in call order. Each stored payload is parsed JSON with the common
// groups removed, which lets a test compare it whole. The sink has to be detached after each test
// because the analytics instance outlives the fixture.
class RecordingSink final : public IKoAnalyticsSink {
public:
    // Keeps each event's own keys: the heartbeats and the player and
    // environment groups are the analytics tests' concern.
    void Send(const std::string& eventName, const std::string& payloadJson) override {
        // Dropping heartbeats here keeps the event counts and indexes in the tests tied to the
        // calls the tests make.
        if (eventName == "session_heartbeat") return;
        boost::json::value payload = boost::json::parse(payloadJson);
        for (const char* group : {"env", "pstat", "pstat_ext", "inv", "abtest"}) payload.as_object().erase(group);
        events.emplace_back(eventName, std::move(payload));
    }
    std::vector<std::pair<std::string, boost::json::value>> events;
};

class KoPlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        KoRegisterGameTypes();
        KoAnalytics::Instance()->SetSink(sink);
    }
    // Without this the shared instance would go on reporting into the sink of a finished test.
    void TearDown() override { KoAnalytics::Instance()->SetSink(nullptr); }

    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
};

TEST_F(KoPlayerDataTest, AFreshRecordHoldsTheStartingToolsAndProgress) {
    KoPlayerData data("local");
    EXPECT_EQ(data.PlayerId(), "local");
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::Hammer), 3);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::Shifter), 3);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::StartBomb), 4);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::ContinueToken), 0);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::Gold), 0);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::Lives), 0);
    EXPECT_EQ(data.PuzzlesCompleted->Value(), 0);
    EXPECT_EQ(data.PuzzleAttempts->Value(), 0);
    EXPECT_EQ(data.TestLevelNumber->Value(), 1);
    EXPECT_EQ(data.ShelfLevelNumber->Value(), 1);
    EXPECT_EQ(data.PuzzlesCompleted->MergeRule(), VoMergeRule::Max);
    EXPECT_FALSE(data.TutorialFlags->IsCompleted("anything"));
    EXPECT_EQ(KoPlayerData().PlayerId(), "TempInstance");
}

// Each call must send exactly one event, even where the total hits a limit or the type has no
// power-up name, so five grants give five events.
TEST_F(KoPlayerDataTest, AddPowerupsGrantsAndReportsTheGain) {
    KoPlayerData data("local");
    VoJsonDictionary levelData;
    levelData.SetString("level_key", "world1/level3");
    data.AddPowerups(ConsumableType::Hammer, 2, "level3", "world1/level3", true, &levelData, 0);
    data.AddPowerups(ConsumableType::ContinueToken, 1, "shop", "", false, nullptr, 3);
    data.AddPowerups(ConsumableType::Gold, 5, "shop", "", false, nullptr, 0);
    // The counter clamps at 0 and saturates instead of wrapping.
    data.AddPowerups(ConsumableType::Shifter, -10, "level", "", true, nullptr, 0);
    // The total starts at 4, so adding the largest int would overflow; it has to stop at
    // 2147483647. The Shifter call above goes from 3 by -10 to 0, not -7.
    data.AddPowerups(ConsumableType::StartBomb, 2147483647, "level", "", true, nullptr, 0);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::Hammer), 5);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::ContinueToken), 1);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::Shifter), 0);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::StartBomb), 2147483647);

    ASSERT_EQ(sink->events.size(), 5u);
    EXPECT_EQ(sink->events[0].first, "power_up_add");
    // Amounts and flags travel as strings: 2 becomes "2" and the free flag true becomes "1". The
    // whole payload is compared, so an additional key would fail too.
    EXPECT_EQ(sink->events[0].second, boost::json::parse(R"({"power_up": {"name": "hammer", "action": "gain",
        "value": "2", "free": "1", "location": "level3", "level_key": "world1/level3"},
        "level_data": {"level_key": "world1/level3"}})"));
    // The last argument, 3, ends up in the continue token's event name. A null level dictionary
    // leaves the level_data key out altogether.
    EXPECT_EQ(sink->events[1].second.at("power_up").at("name"), "continue3");
    EXPECT_EQ(sink->events[1].second.at("power_up").at("free"), "0");
    EXPECT_FALSE(sink->events[1].second.as_object().contains("level_data"));
    EXPECT_EQ(sink->events[2].second.at("power_up").at("name"), "unknown_powerup_type");
}

TEST_F(KoPlayerDataTest, BoostSelectionIsRunTimeStateOnly) {
    KoPlayerData data("local");
    // Tapped and enabled are separate states: StartBomb is tapped but must not read as enabled.
    data.MarkBoostTapped(ConsumableType::StartBomb);
    data.EnableBoost(ConsumableType::DoubleLaser, true);
    data.EnableBoost(ConsumableType::StartBurst, true);
    data.EnableBoost(ConsumableType::StartBurst, false);
    EXPECT_TRUE(data.IsBoostTapped(ConsumableType::StartBomb));
    EXPECT_FALSE(data.IsBoostEnabled(ConsumableType::StartBomb));
    EXPECT_TRUE(data.IsBoostEnabled(ConsumableType::DoubleLaser));
    EXPECT_FALSE(data.IsBoostEnabled(ConsumableType::StartBurst));
    // The selection is changed before saving, so a boost field written to the record would show up
    // in this text.
    const std::string saved = data.ToString();
    EXPECT_EQ(saved.find("Boost"), std::string::npos) << saved;
}

TEST_F(KoPlayerDataTest, MilestonesStaySetThroughAMergeAndAreKeptOnTheDevice) {
    KoPlayerData data("local");
    data.TutorialFlags->SetCompleted("HammerIntro");
    EXPECT_TRUE(data.TutorialFlags->IsCompleted("HammerIntro"));
    EXPECT_FALSE(data.TutorialFlags->IsCompleted("ShifterIntro"));
    // Under Max a completed flag outranks an unset one, whichever side of a merge it comes from.
    EXPECT_EQ(data.TutorialFlags->GetValue("HammerIntro")->MergeRule(), VoMergeRule::Max);
    EXPECT_TRUE(data.TutorialFlags->SyncIsDisabledSelf());
    EXPECT_EQ(data.TutorialFlags->Checks(), VoValidityChecks::Optional);

    KoMilestones downloaded;
    // An explicit false reads the same as a flag that was never set.
    downloaded.Decode(boost::json::parse(R"({"HammerIntro": false, "ShifterIntro": true})"), VoValueSource::Downloaded);
    EXPECT_FALSE(downloaded.IsCompleted("HammerIntro"));
    EXPECT_TRUE(downloaded.IsCompleted("ShifterIntro"));
}

TEST_F(KoPlayerDataTest, AnalyticsTagsAndEvents) {
    EXPECT_EQ(KoAnalytics::LevelNum, uint64_t{1} << 25);
    EXPECT_EQ(KoAnalytics::LoadingTime, uint64_t{1} << 45);
    // The mask covers bits 25 to 45, from LevelNum to LoadingTime inclusive: all bits below 46,
    // minus the 25 lowest.
    EXPECT_EQ(KoAnalytics::GetLevelAnalyticsTags(), ((uint64_t{1} << 46) - 1) & ~((uint64_t{1} << 25) - 1));

    auto analytics = KoAnalytics::Instance();
    EXPECT_EQ(analytics, KoAnalytics::Instance());
    // Load times are read back as text with two decimals and comma grouping, so 1.234 gives "1.23"
    // and 1234.5 gives "1,234.50".
    for (const auto& [seconds, text] : std::vector<std::pair<double, std::string>>{
             {0.0, "0.00"}, {1.234, "1.23"}, {2.5, "2.50"}, {1234.5, "1,234.50"}, {1234567.0, "1,234,567.00"}}) {
        analytics->SetPuzzleLoadTime(TimeSpan::FromSeconds(seconds));
        EXPECT_EQ(analytics->GetPuzzleLoadTime(), text);
    }

    VoJsonDictionary levelData;
    levelData.SetString("level_num", "3");
    analytics->LogBadSpinLimitReached(&levelData);
    analytics->LogCustomEvent("ReachedTheBridge", &levelData);
    analytics->LogCustomEvent("NoData", nullptr);
    // Three events for three Log calls: setting the load time five times above sends nothing.
    ASSERT_EQ(sink->events.size(), 3u);
    EXPECT_EQ(sink->events[0].first, "bad_spin_limit_reached");
    EXPECT_EQ(sink->events[0].second, boost::json::parse(R"({"level_data": {"level_num": "3"}})"));
    EXPECT_EQ(sink->events[1].first, "ReachedTheBridge");
    EXPECT_EQ(sink->events[1].second, sink->events[0].second);
    // Null level data still sends the event, with no keys of its own.
    EXPECT_EQ(sink->events[2].second, boost::json::parse("{}"));
}

}  // namespace
