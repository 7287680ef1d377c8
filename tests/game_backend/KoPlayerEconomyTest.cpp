// The economy operations on a record of the current player: lives and their
// refill timer, unlimited lives, the daily bonus, gold from purchases and
// the analytics snapshots, against the fixture's game config and clock.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "tests/game_backend/KoPlayerTestSupport.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

// Runs the economy operations of the player record against a clock the tests move by hand, so each
// timer can be checked to the minute. Most tests work on the manager's current record, change its
// fields or call its operations, then compare the stored values with the analytics events,
// reminders and log lines the fixture collected. Steps within a test build on each other:
// balances, event indexes and elapsed time carry over from one block to the next. The expected
// numbers rest on the fixture's config, with five lives at most and thirty minutes per life.
class KoPlayerEconomyTest : public KoPlayerRecordFixture {
protected:
    KoPlayerData& Player() { return *KoPlayerManager::Data(); }

    // Gives the dictionary as JSON text whatever source its values came from, or an empty string
    // when there is nothing to encode. Expected values go through the same writer, so formatting
    // cannot cause a difference.
    static std::string Text(const std::shared_ptr<VoJsonDictionary>& dictionary) {
        std::optional<boost::json::value> node = dictionary->Encode(VoValueSource::Any);
        return node ? VoJson::Write(*node) : std::string();
    }
};

TEST_F(KoPlayerEconomyTest, LivesRefillByWholePeriodsAndCarryTheRest) {
    struct Case {
        const char* name;
        int lives;
        int timerMinutesAgo;  // negative: in the future
        int expectedLives;
        // The timer moves on by one period per life earned. Due 95 minutes ago with no lives, 1 +
        // 95 / 30 gives 4 lives, and -95 + 4 * 30 leaves 25 minutes to go. Due 180 minutes ago, 7
        // lives would be owed, the cap gives 5 and the timer stays where it was.
        int expectedTimerFromNow;  // minutes; unchanged timers are given as their old offset
        // False means the lives were already full on entry. It does not tell whether a life was
        // gained: the future timer changes nothing and still answers true.
        bool expectedResult;
    };
    const Case cases[] = {
        {"one period passed, twenty minutes carry over", 3, 10, 4, 20, true},
        {"three hours refill everything, timer left", 0, 180, 5, -180, true},
        {"timer in the future changes nothing", 2, -12, 2, 12, true},
        {"full lives answer false", 5, 500, 5, -500, false},
        {"four periods of five", 0, 95, 4, 25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KoPlayerData data("local");
        data.Lives->SetValue(c.lives);
        // Subtracting a negative offset puts the timer ahead of the clock: -12 means due in 12
        // minutes.
        data.TimeOfNextLife->SetValue(now - Minutes(c.timerMinutesAgo));
        EXPECT_EQ(data.CheckForNewLife(), c.expectedResult);
        EXPECT_EQ(data.Lives->Value(), c.expectedLives);
        EXPECT_EQ(data.TimeOfNextLife->Value(), now + Minutes(c.expectedTimerFromNow));
    }
    // Lives earned while the game was closed come at the next read.
    KoPlayerData data("local");
    data.Lives->SetValue(3);
    data.TimeOfNextLife->SetValue(now - Minutes(10));
    EXPECT_EQ(data.GetLives(), 4);
    // The first read moved the timer to 20 minutes ahead, so the clock now stands exactly on it; a
    // life due at this very moment already counts.
    Advance(Minutes(20));
    EXPECT_EQ(data.GetLives(), 5);
    EXPECT_TRUE(data.HasFullLives());
}

TEST_F(KoPlayerEconomyTest, SpendingSettingAndRefundingLives) {
    KoPlayerData& data = Player();
    // A timer this old is harmless while lives are full, but if it were kept after a spend, the
    // next read would give the life straight back.
    const DateTime stale = now - Minutes(600);
    data.TimeOfNextLife->SetValue(stale);
    data.DecrementLives();  // from full: the timer restarts
    EXPECT_EQ(data.Lives->Value(), 4);
    EXPECT_EQ(data.TimeOfNextLife->Value(), now + Minutes(30));
    Advance(Minutes(5));
    data.DecrementLives();  // not from full: the timer runs on
    EXPECT_EQ(data.TimeOfNextLife->Value(), now + Minutes(25));
    EXPECT_EQ(data.GetTimeUntilNextLife(), Minutes(25));
    // Two missing: the running period, then one more.
    EXPECT_EQ(data.GetDateTimeUntilLivesFullUtc(), now + Minutes(55));

    // Setting a count below the maximum restarts the full thirty minutes even when lives were
    // already missing, unlike DecrementLives. A further decrement at 0 stays at 0.
    data.SetLives(0);
    data.DecrementLives();
    EXPECT_EQ(data.Lives->Value(), 0);
    // -1 stands for full lives and gives the configured maximum of 5.
    data.SetLives(-1);
    EXPECT_EQ(data.Lives->Value(), 5);
    EXPECT_EQ(data.TimeOfNextLife->Value(), now + Minutes(30)) << "set to 0 restarted it, -1 left it";
    // With full lives the answer is the current time, although the timer itself still points
    // thirty minutes ahead.
    EXPECT_EQ(data.GetDateTimeUntilLivesFullUtc(), now);
    Advance(Minutes(7));
    data.SetLives(2);
    // Had the old timer been kept, 23 minutes would be left here.
    EXPECT_EQ(data.TimeOfNextLife->Value(), now + Minutes(30));
    data.SetLives(5);
    data.RefundLife();
    EXPECT_EQ(data.Lives->Value(), 6) << "a refund has no upper limit";
    EXPECT_TRUE(data.IsFromSource(VoValueSource::UnsavedChanges));
}

TEST_F(KoPlayerEconomyTest, UnlimitedLivesFillOnceAndExtend) {
    KoPlayerData& data = Player();
    EXPECT_FALSE(data.AreLivesUnlimited());
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::InfiniteLivesMinutes), 0);
    // Starting below the maximum makes the refill visible: lives go from 2 to 5, and the fill
    // counts as one used refill with one free event from the map.
    data.Lives->SetValue(2);
    data.TriggerUnlimitedLives(60);
    EXPECT_EQ(data.Lives->Value(), 5);
    EXPECT_EQ(data.TimeOfUnlimitedLivesEnd->Value(), now + Minutes(60));
    EXPECT_EQ(data.PowerupsUsed->GetInt("lives_refills"), 1);
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].second.at("power_up").at("name"), "lives_refill");
    EXPECT_EQ(analytics->events[0].second.at("power_up").at("free"), "1");
    EXPECT_EQ(analytics->events[0].second.at("power_up").at("location"), "map");

    Advance(Minutes(10));
    // Lowering the count first shows that an extension leaves lives alone. The end moves from 50
    // minutes away to 50 + 60 = 110.
    data.Lives->SetValue(4);
    data.TriggerUnlimitedLives(60);  // still unlimited: the same end moves on, no refill
    EXPECT_EQ(data.TimeOfUnlimitedLivesEnd->Value(), now + Minutes(110));
    EXPECT_EQ(data.Lives->Value(), 4);
    EXPECT_EQ(data.PowerupsUsed->GetInt("lives_refills"), 1);
    // While lives are unlimited, analytics gets this fixed marker instead of the stored count of
    // 4.
    EXPECT_EQ(data.GetLivesForAnalytics(), KoPlayerData::UnlimitedLivesForAnalytics);

    // Minutes left round to the nearest, a half to the even neighbour.
    Advance(TimeSpan::FromSeconds(30));  // 109.5 minutes left
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::InfiniteLivesMinutes), 110);
    Advance(Minutes(1));  // 108.5
    // Rounding halves up would give 109 here; the 109.5 case alone could not tell the two rules
    // apart.
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::InfiniteLivesMinutes), 108);
    // 109 minutes from 108.5 left passes the end by thirty seconds.
    Advance(Minutes(109));
    EXPECT_FALSE(data.AreLivesUnlimited());
    EXPECT_EQ(data.GetLivesForAnalytics(), 5);

    // A bought grant counts as a paid life item; the end never overflows.
    data.AddPowerups(ConsumableType::InfiniteLivesMinutes, 30, "shop", "", false, nullptr, 0);
    // Only the paid grant counts as a purchase; the free refill earlier does not. The minutes are
    // booked as used at once, and the two direct triggers above add nothing to them.
    EXPECT_EQ(data.GetLivesPurchaseCount(), 1);
    EXPECT_EQ(data.PowerupsUsed->GetInt("infinite_lives_minutes"), 30);
    // Ten more days would run past the largest DateTime, so the end has to stay at the maximum.
    data.SetTimeOfUnlimitedLivesEnd(DateTime::MaxValue());
    data.TriggerUnlimitedLives(TimeSpan::FromDays(10));
    EXPECT_EQ(data.TimeOfUnlimitedLivesEnd->Value(), DateTime::MaxValue());
}

TEST_F(KoPlayerEconomyTest, DailyBonusGrantsEachReportedDayOnce) {
    KoPlayerData& data = Player();
    data.DailyBonusAvailableFromServer->SetValue(true);
    data.PuzzlesCompleted->SetValue(4);
    EXPECT_FALSE(data.IsDailyBonusAvailable()) << "not before level 5";
    data.PuzzlesCompleted->SetValue(5);
    EXPECT_TRUE(data.IsDailyBonusAvailable());
    EXPECT_EQ(data.GetCurrentBonusDay(), 0);

    // Day 2 is worth 200 gold and 2 hammers, which takes the balances from 1000 to 1200 and from 3
    // to 5. Day 7 has no reward, yet it is still reported as the current day and passed to the
    // reminder.
    data.UnclaimedBonusDaysFromServer->AddInt(2);
    data.UnclaimedBonusDaysFromServer->AddInt(7);  // beyond the seven reward days (0 to 6): skipped
    EXPECT_EQ(data.GetCurrentBonusDay(), 7);
    data.ClaimDailyBonus();
    EXPECT_EQ(data.GetGold(), 1200);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::Hammer), 5);
    EXPECT_EQ(reminders, std::vector<int>{7});
    EXPECT_FALSE(data.DailyBonusAvailableFromServer->Value());
    EXPECT_EQ(data.UnclaimedBonusDaysFromServer->Count(), 0);
    EXPECT_FALSE(data.IsDailyBonusAvailable());
    // One event for the gold and one for the hammers; the skipped day sends none.
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].first, "currency_action");
    EXPECT_EQ(analytics->events[0].second, KoParse(R"({"currency": {"name": "coins", "tid": "0", "action": "gain",
        "value": "200", "location": "daily_bonus", "power_up_name": "", "power_up_value": ""}})"));
    EXPECT_EQ(analytics->events[1].second.at("power_up").at("location"), "daily_bonus");
    EXPECT_EQ(data.GetPowerupPurchaseCount(), 0) << "bonus grants are free";

    // The same day from two logins (and a stray negative one) is granted once.
    data.AddUnclaimedBonusDay(3);
    // AddUnclaimedBonusDay ignores a day already in the list, so the count stays at 1.
    data.AddUnclaimedBonusDay(3);
    EXPECT_EQ(data.UnclaimedBonusDaysFromServer->Count(), 1);
    // AddInt writes to the list without that check, leaving 3, 3 and -1. The claim itself must
    // therefore drop the repeat: 300 gold and 3 hammers are added once, giving 1500 and 8, not
    // 1800 and 11.
    data.UnclaimedBonusDaysFromServer->AddInt(3);
    data.UnclaimedBonusDaysFromServer->AddInt(-1);
    data.ClaimDailyBonus();
    EXPECT_EQ(data.GetGold(), 1500);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::Hammer), 8);
    // The reminder receives -1, the last entry, not the largest.
    EXPECT_EQ(reminders, (std::vector<int>{7, -1}));
}

// A reward day whose amounts are negative (a broken game config) takes nothing.
TEST_F(KoPlayerEconomyTest, ANegativeDailyBonusRewardIsSkipped) {
    // Rewards are indexed from day 0, which is empty here, so the day 1 claimed below picks the
    // second list.
    folders.Packaged("Config/PelloraConfig.voconfig", R"({"MaxLives": 5, "DailyBonusRewards": [[],
        [{"_type": "Gold", "_quantity": -500}, {"_type": "Hammer", "_quantity": -2}, {"_type": "Gold", "_quantity": 5}]]})");
    // Both the loaded assets and the cached JSON have to go before the record is used, or the
    // earlier config could still supply the rewards.
    VoAssetDatabase::UnloadAllAssets();
    VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    KoPlayerData& data = Player();
    const int gold = data.GetGold();
    const int hammers = data.GetPowerupTotal(ConsumableType::Hammer);
    data.AddUnclaimedBonusDay(1);
    data.ClaimDailyBonus();
    // Entries are judged one by one: the valid 5 gold is granted although its neighbours are
    // skipped.
    EXPECT_EQ(data.GetGold(), gold + 5);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::Hammer), hammers);
}

TEST_F(KoPlayerEconomyTest, GoldFromPurchasesAndSpending) {
    KoPlayerData& data = Player();
    KoLogCapture log;
    VoJsonDictionary purchase;
    purchase.SetString("price", "499");
    purchase.SetString("sku", "gold_small");
    data.AddGold(500, "shop", 12, nullptr, &purchase);
    EXPECT_EQ(data.GetGold(), 1500);
    EXPECT_EQ(data.GetIapPurchaseCount(), 1);
    // The price is a string in hundredths, so "499" adds 4.99 to the amount.
    EXPECT_FLOAT_EQ(data.GetIapPurchaseAmount(), 4.99f);
    EXPECT_EQ(analytics->events.back().second.at("purchase"), KoParse(R"({"price": "499", "sku": "gold_small"})"));
    EXPECT_EQ(analytics->events.back().second.at("currency").at("tid"), "12");

    VoJsonDictionary noPrice;
    data.AddGold(10, "shop", 13, nullptr, &noPrice);
    VoJsonDictionary badPrice;
    // A comma makes the price unusable. The purchase is still counted and the gold still granted,
    // but the amount stays at 4.99.
    badPrice.SetString("price", "4,99");
    data.AddGold(10, "shop", 14, nullptr, &badPrice);
    EXPECT_EQ(data.GetIapPurchaseCount(), 3) << "counted without a usable price";
    EXPECT_FLOAT_EQ(data.GetIapPurchaseAmount(), 4.99f);
    EXPECT_TRUE(LogHas(log, "Error - no price attached to purchase data"));

    data.RemoveGold(2000, ConsumableType::Hammer, 3, "shop", 15, nullptr);
    EXPECT_EQ(data.GetGold(), 0) << "the counter clamps at 0";
    // Only 1520 gold was there to take, but the full price of 2000 is recorded as spent.
    EXPECT_EQ(data.GetGoldSpent(), 2000);
    EXPECT_EQ(analytics->events.back().second, KoParse(R"({"currency": {"name": "coins", "tid": "15", "action": "loss",
        "value": "2000", "location": "shop", "power_up_name": "hammer", "power_up_value": "3"}})"));
    data.SetGold(75);
    EXPECT_EQ(data.GetGold(), 75);

    // A price below zero in the content is no payment to the player.
    const size_t events = analytics->events.size();
    data.RemoveGold(-300, ConsumableType::Hammer, 3, "shop", 16, nullptr);
    // The smallest int has no positive counterpart, so negating it would overflow; it is refused
    // like -300, which would otherwise have raised the gold to 375.
    data.RemoveGold(std::numeric_limits<int>::min(), ConsumableType::LivesRefill, 1, "lives_dialog", 0, nullptr);
    EXPECT_EQ(data.GetGold(), 75);
    EXPECT_EQ(data.GetGoldSpent(), 2000);
    EXPECT_EQ(analytics->events.size(), events);
    EXPECT_TRUE(LogHas(log, "Gold removal of -300 for hammer refused"));
}

TEST_F(KoPlayerEconomyTest, PowerupGrantsUsesAndSnapshots) {
    KoPlayerData& data = Player();
    // With nothing used yet, the snapshot lists every tool with "0"; once something has been used,
    // it holds only the used ones, as the check after the decrements shows.
    EXPECT_EQ(Text(data.GetPowerupsUsed()),
              VoJson::Write(KoParse(R"({"hammers": "0", "shifters": "0", "startbursts": "0", "startsuperwilds": "0",
        "startrockets": "0", "startbombs": "0", "doublelasers": "0", "continues": "0", "lives_refills": "0",
        "infinite_lives_minutes": "0"})")));

    data.PuzzlesCompleted->SetValue(2);  // hammers unlock at 5
    // The lock affects only this snapshot: it reports 0 hammers, while the record keeps its 3,
    // from which two are spent further down.
    EXPECT_EQ(Text(data.GetPowerupTotals()),
              VoJson::Write(KoParse(R"({"hammers": "0", "shifters": "3", "startbursts": "4", "startsuperwilds": "4",
        "startrockets": "4", "startbombs": "4", "doublelasers": "4", "continues": "0",
        "infinite_lives_minutes": "0"})")));

    data.AddPowerups(ConsumableType::ContinueToken, 1, "shop", "", false, nullptr, 3);
    data.AddPowerups(ConsumableType::Gold, 5, "shop", "", false, nullptr, 0);
    data.AddPowerups(ConsumableType::Lives, 3, "chest", "", false, nullptr, 0);
    EXPECT_EQ(analytics->events[0].second.at("power_up").at("name"), "continue3");
    EXPECT_EQ(analytics->events[1].second.at("power_up").at("name"), "unknown_powerup_type");
    EXPECT_EQ(data.GetGold(), 1000) << "gold is not a power-up";
    // The paid token and the paid gold call both count here, although the gold call adds no gold.
    // Lives have a purchase count of their own.
    EXPECT_EQ(data.GetPowerupPurchaseCount(), 2);
    EXPECT_EQ(data.GetLivesPurchaseCount(), 1);
    // Granted lives may pass the maximum: 5 + 3 = 8.
    EXPECT_EQ(data.Lives->Value(), 8);

    data.DecrementPowerups(ConsumableType::ContinueToken, "level", "L3", nullptr, 3);
    data.DecrementPowerups(ConsumableType::Hammer, "level", "L3", nullptr, 0);
    data.DecrementPowerups(ConsumableType::Hammer, "level", "L3", nullptr, 0);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::ContinueToken), 0);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::Hammer), 1);
    EXPECT_EQ(analytics->events.back().first, "power_up_remove");
    EXPECT_EQ(analytics->events.back().second, KoParse(R"({"power_up": {"name": "hammer", "action": "loss",
        "value": "1", "free": "0", "location": "level", "level_key": "L3"}})"));
    EXPECT_EQ(Text(data.GetPowerupsUsed()), VoJson::Write(KoParse(R"({"continues": "1", "hammers": "2"})")));

    data.ClearAllBoosts();
    data.ClearAllTricks();
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::StartBomb), 0);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::Shifter), 0);
    // Saving first clears the unsaved state; otherwise the earlier spending would satisfy the
    // check after the refresh by itself.
    ASSERT_TRUE(KoPlayerManager::CurrentPlayer().SaveIfDirty());
    data.RefreshBoosts();
    data.RefreshTricks();
    EXPECT_TRUE(data.IsFromSource(VoValueSource::UnsavedChanges)) << "a refresh is a change to save";
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::StartBomb), 4);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::DoubleLaser), 4);
    EXPECT_EQ(data.GetPowerupTotal(ConsumableType::Hammer), 3);
    // The current level is one past the completed puzzles, so 2 completed gives level 3, with 38
    // remaining.
    EXPECT_EQ(data.GetCurrentLevel(), 3);
    EXPECT_EQ(data.GetNumLevelsRemaining(), 38);
    data.PuzzlesCompleted->SetValue(45);
    // More completed puzzles than levels must give 0, not a negative number.
    EXPECT_EQ(data.GetNumLevelsRemaining(), 0);
}

}  // namespace
