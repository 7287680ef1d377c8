// The progress operations: level counters, tasks, collections with their
// always-present identifiers, rewards, map screen bounds, one-time purchases
// and the install date.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "tests/game_backend/KoPlayerTestSupport.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

// Calls the progress operations on the current player's record and reads the outcome back through
// the matching getters, the fields themselves, the analytics events or the log. The fixture
// supplies the record, the collected events and a clock that tests can move. Within a test the
// steps build on one another, so an added or moved call changes what later lines expect.
class KoPlayerProgressTest : public KoPlayerRecordFixture {
protected:
    // The record belongs to the current player. The tests hold the reference for their whole
    // length and do not switch players meanwhile.
    KoPlayerData& Player() { return *KoPlayerManager::Data(); }
};

// Writes the dictionary as JSON text, so a comparison covers the order of the keys as well as
// their values. A dictionary that encodes to nothing gives an empty string.
std::string Text(const std::shared_ptr<VoJsonDictionary>& dictionary) {
    std::optional<boost::json::value> node = dictionary->Encode(VoValueSource::Any);
    return node ? VoJson::Write(*node) : std::string();
}

TEST_F(KoPlayerProgressTest, LevelCountersCountAndReport) {
    KoPlayerData& data = Player();
    // Before anything is counted, all five counters are reported as the text "0".
    EXPECT_EQ(Text(data.GetLevelPlays()),
              R"({"starts":"0","completes":"0","fails":"0","restarts":"0","abandons":"0"})");
    VoJsonDictionary levelData;
    levelData.SetString("level_num", "4");
    data.IncrementLevelFails(&levelData);
    // The first count replaces that default set: only the counter that was touched is left.
    EXPECT_EQ(Text(data.GetLevelPlays()), R"({"fails":"1"})");
    data.IncrementLevelStarts(&levelData);
    // Level data is optional. This call still counts, which brings starts to 2, and still sends an
    // event.
    data.IncrementLevelStarts(nullptr);
    data.IncrementLevelCompletes(nullptr);
    data.IncrementLevelRestarts(nullptr);
    data.IncrementLevelAbandons(nullptr);
    // The keys stand in the order in which they were first counted, so fails comes before starts.
    EXPECT_EQ(Text(data.GetLevelPlays()),
              R"({"fails":"1","starts":"2","completes":"1","restarts":"1","abandons":"1"})");
    std::vector<std::string> names;
    for (const auto& event : analytics->events) names.push_back(event.first);
    // Each of the six calls sent one event, in call order, with or without level data.
    EXPECT_EQ(names, (std::vector<std::string>{"level_fail", "level_start", "level_start", "level_complete",
                                               "level_restart", "level_abandon"}));
    // The caller's dictionary is nested under level_data rather than merged into the event.
    EXPECT_EQ(analytics->events[0].second, KoParse(R"({"level_data": {"level_num": "4"}})"));

    EXPECT_FALSE(data.GetPuzzleAbandoned());
    data.TogglePuzzleAbandoned();
    EXPECT_TRUE(data.GetPuzzleAbandoned());
}

TEST_F(KoPlayerProgressTest, TasksAdventuresAndTheirDefaults) {
    KoPlayerData& data = Player();
    EXPECT_EQ(data.GetTaskState("unknown"), "Locked");
    // An empty task id is ignored, so no entry appears under an empty key.
    data.UpdateTaskState("", "Complete");
    EXPECT_EQ(data.CompletedTasks->Count(), 0);
    data.UpdateTaskState("t1", "Complete");
    data.UpdateTaskState("t2", "ProcessingSequence");
    data.UpdateTaskState("t3", "Active");
    data.UpdateTaskState("t3", "Complete");
    EXPECT_EQ(data.GetTaskState("t2"), "ProcessingSequence");
    // t1 and t3 are complete. t2 is still processing and does not count, and t3 counts once
    // because its second state replaced the first.
    EXPECT_EQ(data.GetNumCompletedTasks(), 2);

    // An unknown adventure has an empty state, unlike an unknown task, which is "Locked".
    EXPECT_EQ(data.GetAdventureState("a1"), "");
    data.UpdateAdventureState("a1", "Started");
    EXPECT_EQ(data.GetAdventureState("a1"), "Started");
}

TEST_F(KoPlayerProgressTest, CollectionsAndTheirAlwaysPresentIds) {
    KoPlayerData& data = Player();
    // "Default" counts as unlocked and read without having an entry, which is why it is still read
    // after the reset below has brought the count to 0.
    EXPECT_TRUE(data.IsNewsfeedItemUnlocked("Default"));
    EXPECT_TRUE(data.IsNewsfeedItemRead("Default"));
    EXPECT_FALSE(data.IsNewsfeedItemUnlocked("n1"));
    // The second argument says whether the thread has been read. Adding n1 again with true updates
    // its entry.
    data.AddToUnlockedNewsfeedThreads("n1", false);
    data.AddToUnlockedNewsfeedThreads("n2", true);
    EXPECT_TRUE(data.IsNewsfeedItemUnlocked("n1"));
    EXPECT_FALSE(data.IsNewsfeedItemRead("n1"));
    data.AddToUnlockedNewsfeedThreads("n1", true);
    EXPECT_TRUE(data.IsNewsfeedItemRead("n1"));
    data.RemoveUnlockedNewsfeedThread("n2");
    EXPECT_FALSE(data.IsNewsfeedItemUnlocked("n2"));
    data.ResetUnlockedNewsfeedThreads();
    EXPECT_EQ(data.UnlockedNewsfeedThreads->Count(), 0);
    EXPECT_TRUE(data.IsNewsfeedItemRead("Default"));

    // The empty relic id counts as collected and viewed although nothing was added.
    EXPECT_TRUE(data.IsRelicCollected(""));
    EXPECT_TRUE(data.HasRelicBeenViewedInRB(""));
    EXPECT_FALSE(data.IsRelicCollected("r1"));
    data.AddRelicToCollected("r1", false);
    data.AddRelicToCollected("r2", true);
    EXPECT_TRUE(data.IsRelicCollected("r1"));
    EXPECT_FALSE(data.HasRelicBeenViewedInRB("r1"));
    EXPECT_TRUE(data.HasRelicBeenViewedInRB("r2"));
    data.UncollectARelic("r1");
    EXPECT_FALSE(data.IsRelicCollected("r1"));
    data.RemoveAllCollectedRelics();
    EXPECT_FALSE(data.IsRelicCollected("r2"));

    // Friends have no such exception: the empty id is an ordinary key that must be added and can
    // be removed again.
    EXPECT_FALSE(data.IsFriendCollected(""));
    data.AddFriendToCollected("", true);
    EXPECT_TRUE(data.IsFriendCollected(""));
    data.AddFriendToCollected("f1", false);
    EXPECT_FALSE(data.HasFriendBeenViewedInRB("f1"));
    EXPECT_TRUE(data.HasFriendBeenViewedInRB(""));
    data.UncollectAFriend("");
    EXPECT_FALSE(data.IsFriendCollected(""));
    data.RemoveAllCollectedFriends();
    EXPECT_FALSE(data.IsFriendCollected("f1"));

    // An entry is a flag: a text under the key is no collected relic.
    data.CollectedRelics->SetString("r3", "yes");
    EXPECT_FALSE(data.IsRelicCollected("r3"));
}

TEST_F(KoPlayerProgressTest, SkinsRewardsTipsAndOffers) {
    KoPlayerData& data = Player();
    EXPECT_EQ(data.GetSkinSelection("sofa"), "");
    data.UpdateSkinSelection("sofa", "blue");
    EXPECT_EQ(data.GetSkinSelection("sofa"), "blue");
    EXPECT_FALSE(data.GetChestStatus("c1"));
    data.UpdateChestStatus("c1", true);
    EXPECT_TRUE(data.GetRewardStatus("c1")) << "chests and rewards share one key space";
    data.UpdateRewardStatus("c1", false);
    EXPECT_FALSE(data.GetChestStatus("c1"));

    // An undefined counter reads as 0, so callers need no check of their own.
    data.TipRemainingAppearances->SetAsUndefined(VoValueSource::UnsavedChanges);
    EXPECT_EQ(data.GetTipRemainingAppearances(), 0);
    data.SetTipRemainingAppearances(3);
    EXPECT_EQ(data.GetTipRemainingAppearances(), 3);
    EXPECT_EQ(data.GetCurrentTaskTipId(), "");
    data.SetCurrentTaskTip("tip-7");
    EXPECT_EQ(data.GetCurrentTaskTipId(), "tip-7");
    data.SetLastAnimatedTask("t9");
    data.SetLastAnimatedRelic("r9");
    EXPECT_EQ(data.GetLastAnimatedTask(), "t9");
    EXPECT_EQ(data.GetLastAnimatedRelic(), "r9");
    data.SetPlayerName("Mira");
    EXPECT_EQ(data.PlayerName->Value(), "Mira");

    EXPECT_TRUE(data.CanShowAuthOffer());
    // Until a level is set, the getter gives -1.
    EXPECT_EQ(data.GetLevelToShowAuthOffer(), -1);
    data.SetAllowAuthOffer(false);
    data.SetLevelToShowAuthOffer(12);
    data.SetRemainingAuthOfferPopupCount(2);
    EXPECT_FALSE(data.CanShowAuthOffer());
    EXPECT_EQ(data.GetLevelToShowAuthOffer(), 12);
    EXPECT_EQ(data.GetRemainingAuthOfferPopupCount(), 2);
}

TEST_F(KoPlayerProgressTest, MapScreensStayWithinTheConfiguredList) {
    KoPlayerData& data = Player();
    ASSERT_NE(data.GetCurrentMapScreen(), nullptr);
    EXPECT_EQ(data.GetCurrentMapScreen()->Guid(), "g-map1");
    // The list has three screens, with indexes 0 to 2. Advancing goes one past the loaded screen,
    // from 1 to 2, and leaves the loaded index alone until UpdateDownloadedMap.
    data.LoadedMapIndex->SetValue(1);
    data.AdvanceProgressMap();
    EXPECT_EQ(data.MapScreenIndex->Value(), 2);
    // The adventure numbers are one above the indexes: progress is at index 2 and gives 3, the
    // loaded screen is at index 1 and gives 2.
    EXPECT_EQ(data.GetProgressAdventureNumber(), 3);
    EXPECT_EQ(data.GetCurrentAdventureNumber(), 2);
    data.UpdateDownloadedMap();
    EXPECT_EQ(data.LoadedMapIndex->Value(), 2);
    data.AdvanceProgressMap();  // the last screen is final
    EXPECT_EQ(data.MapScreenIndex->Value(), 2);

    // Index 3 is past the end, so the loaded index stays at 2.
    data.MapScreenIndex->SetValue(3);
    data.UpdateDownloadedMap();
    EXPECT_EQ(data.LoadedMapIndex->Value(), 2);

    // A record from a config with more screens asks for one that is gone:
    // the last one is shown; a damaged negative index shows the first.
    KoLogCapture log;
    data.LoadedMapIndex->SetValue(5);
    ASSERT_NE(data.GetCurrentMapScreen(), nullptr);
    EXPECT_EQ(data.GetCurrentMapScreen()->Guid(), "g-map3");
    EXPECT_TRUE(LogHas(log, "no map screen at index=5"));
    data.LoadedMapIndex->SetValue(-7);
    ASSERT_NE(data.GetCurrentMapScreen(), nullptr);
    EXPECT_EQ(data.GetCurrentMapScreen()->Guid(), "g-map1");
    EXPECT_TRUE(LogHas(log, "no map screen at index=-7"));

    // The name already in the list shows that the call appends and does not clear.
    std::vector<std::string> names{"kept"};
    data.Cheat_GetMapScreenNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "MapMeadow", "MapHarbour", "MapSummit"}));
}

TEST_F(KoPlayerProgressTest, OneTimePurchasesAndTheInstallDate) {
    KoPlayerData& data = Player();
    KoLogCapture log;
    EXPECT_FALSE(data.IsOneTimeIAPPurchased("starter"));
    data.SetOneTimeIAPPurchased("starter");
    EXPECT_FALSE(LogHas(log, "already been purchased"));
    // Buying again leaves the purchase in place and logs an error. The count below makes sure that
    // only this second call did so.
    data.SetOneTimeIAPPurchased("starter");
    EXPECT_TRUE(data.IsOneTimeIAPPurchased("starter"));
    int errors = 0;
    for (const std::string& line : log.sink->Texts()) {
        if (line.find("User attempted to purchase a one time IAP that has already been purchased.") !=
            std::string::npos) {
            ++errors;
        }
    }
    EXPECT_EQ(errors, 1);

    // The largest date stands for a record that has not been stamped yet.
    EXPECT_EQ(data.GetInstallDate(), KoInstallDate::LargestDate());
    data.SetInstallDate();
    EXPECT_EQ(data.GetInstallDate(), now);
    const DateTime first = now;
    Advance(TimeSpan::FromDays(1));
    // A day later the stamp is already a real date, so the call changes nothing.
    data.SetInstallDate();
    EXPECT_EQ(data.GetInstallDate(), first);
    // The smallest date counts as no date too, so the next call stamps the record with the current
    // time.
    data.InstallDate->SetValue(KoInstallDate::SmallestDate());
    data.SetInstallDate();
    EXPECT_EQ(data.GetInstallDate(), now);
}

}  // namespace
