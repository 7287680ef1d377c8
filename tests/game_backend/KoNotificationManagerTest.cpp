// The game's reminder policy over the local-notification service: which of
// the fifteen configured notifications are laid out at creation, at the end
// of a session, at a daily-bonus claim, and which a new session withdraws.
// The native scheduler's call log shows what reached the phone.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/app/IVoMain.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoDateTimeExtensions.h"
#include "game/backend/KoNotificationManager.h"
#include "game/config/KoLocalNotifications.h"
#include "game/meta/KoGameEventUtil.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/native/NativeLayer.h"
#include "platform/sdk/VoLocalNotificationClock.h"
#include "platform/sdk/VoLocalNotificationManager.h"
#include "tests/game_backend/BackendTestWorld.h"
#include "tests/game_backend/KoPlayerTestSupport.h"
#include "tests/support/CountingPreferencesStore.h"

namespace {

// Field name, id and delay of each notification; reminders without a delay
// take the time the game gives.
struct NoteSpec {
    const char* field;
    int id;
    // A delay in days.hours:minutes:seconds, or null where the game works out the time itself.
    const char* delay;
};
// Ids 1 to 7 are the campaign, laid out at creation; ids 8 to 15 are the reminders that a new
// session withdraws. The expected lists in the tests rest on this split.
constexpr NoteSpec Notes[] = {
    {"WelcomeOnboardingCampaignD1", 1, "1.00:00:00"},
    {"WelcomeOnboardingCampaignD3", 2, "3.00:00:00"},
    {"WelcomeOnboardingCampaignD7", 3, "7.00:00:00"},
    {"WelcomeOnboardingCampaignD10", 4, "10.00:00:00"},
    {"WelcomeOnboardingCampaignD14", 5, "14.00:00:00"},
    {"WelcomeOnboardingCampaignD20", 6, "20.00:00:00"},
    {"WelcomeOnboardingCampaignD30", 7, "30.00:00:00"},
    {"LivesRefilled", 8, nullptr},
    {"Continue", 9, "1.00:00:00"},
    {"StarsToExplore", 10, "1.00:00:00"},
    {"DailyLoginBonusD2Reminder", 11, "20:00:00"},
    {"DailyLoginBonusD7Reminder", 12, "20:00:00"},
    {"Event1EndReminder24", 13, nullptr},
    {"Event1EndReminder12", 14, nullptr},
    {"Event1EndReminder2", 15, nullptr},
};

// Extra fields: id -> JSON members that replace the notification's delay.
std::string NotificationsFile(const std::map<int, std::string>& extra = {}) {
    // Builds the configuration text by hand, one member for each entry of Notes. The extra text
    // for an id takes the place of its delay, so an override that still wants a trigger time has
    // to name it, as the one for id 9 does with 08:00:00.
    std::string text = "{";
    for (const NoteSpec& note : Notes) {
        // A length above 1 means that a member already follows the opening brace, so a comma is
        // due.
        if (text.size() > 1) text += ",";
        const auto own = extra.find(note.id);
        text += "\"" + std::string(note.field) + R"(": {"Id": )" + std::to_string(note.id) +
                R"(, "Title": "T", "Content": "C", "Scope": 1, "IconName": "ic_note")" +
                (own != extra.end()      ? ", " + own->second
                 : note.delay != nullptr ? R"(, "TriggerTime": ")" + std::string(note.delay) + "\""
                                         : std::string()) +
                "}";
    }
    return text + "}";
}

// The smallest main that the application accepts here: it makes players with the game's own data
// type, which Data() relies on, and offers no first state.
class KoRecordMain : public IVoMain {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }
    std::shared_ptr<VoState> CreateFirstState() override { return nullptr; }
};

// An event running from 2024-05-01 to the given end.
std::string Event(const std::string& id, const std::string& type, const std::string& end) {
    // The start lies before the tests' clock time of 12:00 on the same day, so such an event has
    // begun and only its end differs between cases.
    return R"({"Id": ")" + id + R"(", "Type": ")" + type +
           R"(", "StartTimeUTC": "2024-05-01T00:00:00Z", "EndTimeUTC": ")" + end + R"(", "NumEventLevels": 10})";
}

class KoNotificationManagerTest : public KoPlayerRecordFixture {
protected:
    // Lays out the configuration files first, then the native icon and the clock, then the player,
    // and only then touches the manager, whose creation uses all of them.
    void SetUp() override {
        KoPlayerRecordFixture::SetUp();
        EnsureBackendTestWorld();
        // The main configuration refers to other files by key, and this table turns the keys into
        // paths. A file that a test adds needs an entry here to be found.
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({"LookupTable": {
            "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
            "g-notes": "Assets/StreamingAssets/Config/LocalNotifications.voconfig",
            "g-events": "Assets/StreamingAssets/Config/GameEvents.voconfig"},
            "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"}})");
        std::string config = KoTestGameConfig;
        // Position 1 is just behind the opening brace, so the two references become the first
        // members; the trailing comma joins them to the members that follow.
        config.insert(1, R"("LocalNotifications": "g-notes", "GameEvents": "g-events", )");
        folders.Packaged("Config/PelloraConfig.voconfig", config);
        folders.Packaged("Config/LocalNotifications.voconfig", NotificationsFile());
        // Writes an event file without events, so that the "g-events" reference has a file behind
        // it.
        Events({});
        layer.Reset();
        // The notifications name the icon "ic_note"; this gives the native drawable field of that
        // name a value to be looked up.
        layer.SetStaticField("com.quorvalen.quorv.R$drawable", "ic_note", native::NativeValue::Int(5));
        // The source reads the fixture's time at each call, so Advance moves the notification
        // clock too. It captures this fixture, and TearDown therefore has to take it out again.
        VoLocalNotificationClock::SetUtcSource([this] { return now; });
        // A fixed zone keeps the machine's own time zone out of the expected trigger times.
        VoLocalNotificationClock::SetFixedZone(TimeSpan::Zero());
        VoPlayerManager::Instance().SwitchPlayers("p1", true);
        // Five lives are full, so no lives reminder is due unless a test lowers the number.
        Data().Lives->SetValue(5);
        // The first use in this binary creates the manager: each test starts
        // from no saved state and no calls, and makes it anew (Created).
        KoNotificationManager::Touch();
        platform::Preferences::DeleteAll();
        layer.ClearCalls();
    }
    void TearDown() override {
        // The notification service and its clock are shared by the process, so cached records,
        // time source and zone are all put back before the fixture goes.
        VoLocalNotificationManager::Instance().ResetForTests();
        VoLocalNotificationClock::SetUtcSource(nullptr);
        VoLocalNotificationClock::SetFixedZone(std::nullopt);
        layer.Reset();
        KoPlayerRecordFixture::TearDown();
    }

    // Replaces the configured events in the middle of a test. Writing the file is not enough: the
    // loaded assets and the parsed JSON nodes are cached, and both have to be dropped before the
    // new list is read.
    void Events(const std::vector<std::string>& events) {
        std::string list;
        for (const std::string& event : events) list += (list.empty() ? "" : ",") + event;
        folders.Packaged("Config/GameEvents.voconfig", R"({"EventsEnabled": true, "CurrentEvents": [)" + list + "]}");
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
    }
    // Gives the player a state for the event and marks it as in progress. The event need not be
    // configured, which one test uses on purpose.
    void Running(const std::string& id) {
        Data().EventState->Add(id, std::make_shared<KoGameEventUtil::KoEventState>(), VoValueSource::UnsavedChanges,
                               true);
        Data().EventState->GetValue(id, nullptr)->Status->SetValue(KoGameEventUtil::KoEventStatus::InProgress);
    }
    static KoPlayerData& Data() { return *KoPlayerManager::Data(); }
    // Runs the manager's creation work again on the one shared instance, as a new start of the
    // game would. Saved preferences stay, so a second call sees what the first one stored.
    KoNotificationManager& Created() {
        KoNotificationManager& manager = KoNotificationManager::Instance();
        manager.ResetForTests();
        return manager;
    }

    // Notification id -> trigger time of each native schedule call since the last clear.
    std::map<int, DateTime> Scheduled() const {
        // Keyed by id, so the result is in ascending order whatever the call order, and a repeated
        // schedule for one id shows only its last time.
        std::map<int, DateTime> times;
        for (const native::NativeCall& call :
             layer.CallsTo(native::javaclass::HlvLocalNotificationManager, "scheduleNotification")) {
            // Argument 3 of the native call is the notification id and argument 4 the trigger time
            // in epoch milliseconds.
            times[static_cast<int>(call.args[3].AsLong())] =
                VoDateTimeExtensions::FromEpochTimeMillisecondsToDate(call.args[4].AsLong());
        }
        return times;
    }
    std::vector<int> ScheduledIds() const {
        std::vector<int> ids;
        for (const auto& [id, time] : Scheduled()) ids.push_back(id);
        return ids;
    }
    std::vector<int> CancelledIds() const {
        // Unlike the scheduled ids, these keep the call order and any repeats, so comparing them
        // also checks the order of withdrawal.
        std::vector<int> ids;
        for (const native::NativeCall& call :
             layer.CallsTo(native::javaclass::HlvLocalNotificationManager, "cancelNotification")) {
            ids.push_back(static_cast<int>(call.args[0].AsLong()));
        }
        return ids;
    }

    native::NativeLayer& layer = native::NativeLayer::Instance();
};

TEST_F(KoNotificationManagerTest, CreationWithdrawsRemindersAndLaysOutTheCampaignOnce) {
    Created();
    // The reminders are withdrawn at creation even though nothing is pending, as the preferences
    // were emptied in SetUp.
    EXPECT_EQ(CancelledIds(), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(ScheduledIds(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Scheduled()[1], now + TimeSpan::FromDays(1));
    EXPECT_EQ(Scheduled()[7], now + TimeSpan::FromDays(30));

    // The next start finds the campaign pending.
    layer.ClearCalls();
    // An hour later the first campaign day is still 23 hours away, so all seven are pending and
    // none may be scheduled again.
    Advance(Minutes(60));
    Created();
    EXPECT_TRUE(ScheduledIds().empty());
}

// Each pass over the notifications flushes the preferences once, not once a notification.
TEST_F(KoNotificationManagerTest, EachPassOverTheNotificationsSavesThePreferencesOnce) {
    const auto store = std::make_shared<CountingPreferencesStore>();
    // The counting store must be in place before creation, whose own save is the first one
    // counted.
    platform::Preferences::SetStore(store);
    // Missing lives and stars to spend give ScheduleReminders something to store, so its save is
    // not an empty one.
    Data().Lives->SetValue(3);
    Data().Stars->SetValue(4);
    KoNotificationManager& manager = Created();
    EXPECT_EQ(store->saves, 1) << "withdrawing 8 reminders and laying out 7 campaign days";
    manager.ScheduleReminders();
    EXPECT_EQ(store->saves, 2);
    manager.CancelReminders();
    EXPECT_EQ(store->saves, 3);

    // All of it was stored: the next start finds the campaign pending and the reminders withdrawn.
    platform::Preferences::SetStore(store);
    layer.ClearCalls();
    Created();
    EXPECT_TRUE(ScheduledIds().empty());
    // The key ends in the player id and the notification id, here p1 and 8. The earliest possible
    // date is what a withdrawn notification keeps as its time.
    EXPECT_EQ(platform::Preferences::GetString("fln_TriggerTime_p1_8"), "0001-01-01T00:00:00.0000000Z");
}

TEST_F(KoNotificationManagerTest, SessionEndLaysOutPlayRemindersFromThePlayer) {
    struct Case {
        const char* name;
        int lives;
        int stars;
        std::vector<int> expected;
    };
    // Lives and stars decide separately. Fewer than five lives add the lives reminder 8; stars to
    // spend choose 10, and no stars choose the general nudge 9 in its place.
    const Case cases[] = {
        {"full lives, no stars", 5, 0, {9}},
        {"lives missing, stars to spend", 3, 4, {8, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, reminders still pending from the row before would not be scheduled again
        // and the second row would fail.
        platform::Preferences::DeleteAll();
        Data().Lives->SetValue(c.lives);
        Data().Stars->SetValue(c.stars);
        KoNotificationManager& manager = Created();
        // Drops the campaign calls made at creation, so that only the reminders are compared.
        layer.ClearCalls();
        manager.ScheduleReminders();
        EXPECT_EQ(ScheduledIds(), c.expected);
        if (c.lives < 5) {
            // The lives reminder has no configured delay; its time is the moment at which the
            // player's lives are full.
            EXPECT_EQ(Scheduled()[8], Data().GetDateTimeUntilLivesFullUtc());
        }
        // Quitting after losing focus finds them pending.
        layer.ClearCalls();
        manager.ScheduleReminders();
        EXPECT_TRUE(ScheduledIds().empty());
    }
}

TEST_F(KoNotificationManagerTest, Event1EndRemindersByTimeLeft) {
    struct Case {
        const char* name;
        const char* end;
        std::vector<int> expected;
    };
    // Now is 2024-05-01 12:00 UTC.
    const Case cases[] = {
        {"ends in 10 h", "2024-05-01T22:00:00Z", {15}},
        {"ends in exactly 12 h", "2024-05-02T00:00:00Z", {15}},
        {"ends in 30 h", "2024-05-02T18:00:00Z", {13, 14, 15}},
        {"ends in 1 h", "2024-05-01T13:00:00Z", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Preferences::DeleteAll();
        Events({Event("ev1", "Event1", c.end)});
        Data().EventState->RemoveAll();
        Running("ev1");
        KoNotificationManager& manager = Created();
        layer.ClearCalls();
        manager.ScheduleReminders();
        std::vector<int> events;
        for (int id : ScheduledIds()) {
            // The nudge to continue is scheduled here as well; ids from 13 up are the event
            // reminders.
            if (id >= 13) events.push_back(id);
        }
        EXPECT_EQ(events, c.expected);
        const DateTime end = *DateTime::TryParseRoundTrip(c.end);
        if (!c.expected.empty()) {
            EXPECT_EQ(Scheduled()[15], end - TimeSpan::FromHours(2));
        }
        // Three expected ids means the event that ends in 30 hours, the only row in which the
        // 24-hour reminder is still ahead: 18:00 today.
        if (c.expected.size() == 3) {
            EXPECT_EQ(Scheduled()[13], end - TimeSpan::FromHours(24));
        }
    }
}

// The event reminders' spacing from another pending notification moves them
// later; one moved to the event's end or past it is not scheduled at all.
TEST_F(KoNotificationManagerTest, Event1EndRemindersSpacedPastTheEndAreLeftOut) {
    // Now is 2024-05-01 12:00 UTC; the nudge to continue is due at 20:00.
    const std::string spaced = R"("MinTimeBetweenMessages": "04:00:00")";
    // Written before the loop, because Events drops the cached configuration in each row and so
    // makes this file take effect.
    folders.Packaged(
        "Config/LocalNotifications.voconfig",
        NotificationsFile({{9, R"("TriggerTime": "08:00:00")"}, {13, spaced}, {14, spaced}, {15, spaced}}));
    struct Case {
        const char* name;
        const char* end;
        std::map<int, DateTime> expected;
    };
    const DateTime at20 = DateTime(2024, 5, 1, 20, 0, 0, DateTimeKind::Utc);
    // The minimum gap is four hours. In the second row id 13 moves to 00:00, id 14 keeps its 06:00
    // six hours later, and id 15 its 16:00 ten hours after that, so only the first one shifts.
    const Case cases[] = {
        // The 2-hour reminder's 20:00 meets the nudge: spaced to 00:00, past the end.
        {"ends at 22:00", "2024-05-01T22:00:00Z", {{9, at20}}},
        // 24 hours before is 18:00, too soon before the nudge: spaced to 00:00, before the end.
        {"ends in 30 h",
         "2024-05-02T18:00:00Z",
         {{9, at20},
          {13, DateTime(2024, 5, 2, 0, 0, 0, DateTimeKind::Utc)},
          {14, DateTime(2024, 5, 2, 6, 0, 0, DateTimeKind::Utc)},
          {15, DateTime(2024, 5, 2, 16, 0, 0, DateTimeKind::Utc)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Preferences::DeleteAll();
        Events({Event("ev1", "Event1", c.end)});
        Data().EventState->RemoveAll();
        Running("ev1");
        KoNotificationManager& manager = Created();
        layer.ClearCalls();
        manager.ScheduleReminders();
        // The whole map is compared, so a reminder left out and one at a wrong time both fail.
        EXPECT_EQ(Scheduled(), c.expected);
        // What was left out is not pending: the record keeps no time.
        if (c.expected.count(15) == 0) {
            EXPECT_EQ(platform::Preferences::GetString("fln_TriggerTime_p1_15"), "0001-01-01T00:00:00.0000000Z");
        }
    }
}

// A reminder needs three things at once: type Event1, a configured event and a state in progress.
// Here ev2 has the wrong type, ev1 is not running and "gone" is not configured, so only the nudge
// to continue is left.
TEST_F(KoNotificationManagerTest, OnlyRunningEvent1EventsStillConfiguredGetReminders) {
    Events({Event("ev2", "Event2", "2024-05-02T18:00:00Z"), Event("ev1", "Event1", "2024-05-01T22:00:00Z")});
    Running("ev2");
    Running("gone");  // no longer configured
    KoNotificationManager& manager = Created();
    layer.ClearCalls();
    manager.ScheduleReminders();
    EXPECT_EQ(ScheduledIds(), (std::vector<int>{9}));

    // Of two Event1 events the first that qualifies takes each reminder.
    Events({Event("a", "Event1", "2024-05-01T22:00:00Z"), Event("b", "Event1", "2024-05-02T18:00:00Z")});
    Data().EventState->RemoveAll();
    Running("a");
    Running("b");
    // The nudge is still pending from the first half; withdrawing it lets it be scheduled again
    // and appear in the list.
    manager.CancelReminders();
    layer.ClearCalls();
    manager.ScheduleReminders();
    // Event "a" has 10 hours left and qualifies for id 15 alone, at 20:00 today. Event "b"
    // supplies 13 and 14, but its own two-hour reminder, 16:00 tomorrow, finds id 15 already
    // taken.
    EXPECT_EQ(ScheduledIds(), (std::vector<int>{9, 13, 14, 15}));
    EXPECT_EQ(Scheduled()[15], DateTime(2024, 5, 1, 20, 0, 0, DateTimeKind::Utc));
}

TEST_F(KoNotificationManagerTest, DailyBonusClaimSchedulesItsDaysReminder) {
    // The claim reaches the manager through a hook in the player data services, so it has to be
    // installed here and taken out at the end.
    KoNotificationManager::InstallHooks();
    Created();
    // Bonus days count from 0: claiming day 0 reminds of the second day with id 11, claiming day 5
    // of the seventh with id 12, and day 3 has no reminder.
    for (const auto& [day, expected] : std::vector<std::pair<int, std::vector<int>>>{{0, {11}}, {5, {12}}, {3, {}}}) {
        SCOPED_TRACE(day);
        layer.ClearCalls();
        Data().AddUnclaimedBonusDay(day);
        Data().ClaimDailyBonus();
        EXPECT_EQ(ScheduledIds(), expected);
    }
    KoPlayerDataServices::SetDailyBonusReminder(nullptr);
}

TEST_F(KoNotificationManagerTest, SessionsFollowTheApplicationsFocus) {
    auto application = VoApplication::Instance();
    auto main = std::make_shared<KoRecordMain>();
    // Focus changes arrive through the application, which gets a main of its own for this test.
    application->SetMain(main);
    KoNotificationManager& manager = Created();
    // No stars and full lives leave the nudge to continue as the only reminder due.
    Data().Stars->SetValue(0);

    layer.ClearCalls();
    // Losing the focus ends the session and lays out the reminders; getting it back starts a new
    // one and withdraws them.
    platform::FrameDriver::SendApplicationFocus(false);
    EXPECT_EQ(ScheduledIds(), (std::vector<int>{9}));

    layer.ClearCalls();
    platform::FrameDriver::SendApplicationFocus(true);
    EXPECT_EQ(CancelledIds(), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15}));
    // Besides the native cancel call, the saved record must have lost its time, or the next
    // session end would take the nudge for pending and skip it.
    EXPECT_TRUE(
        VoLocalNotificationManager::Instance().GetCachedSaveData(*manager.Notifications()->Continue).TriggerTimeUtc() ==
        VoLocalNotificationSaveData::Unset());
    EXPECT_TRUE(VoLocalNotificationManager::Instance()
                    .GetCachedSaveData(*manager.Notifications()->WelcomeOnboardingCampaignD1)
                    .IsScheduled())
        << "the campaign stays pending";

    application->SetMain(nullptr);
    // The local main hides the fixture's member of the same name, hence this->. The player manager
    // gets the fixture's main back before the application object is destroyed.
    VoPlayerManager::SetMain(&this->main);
    platform::DestroyImmediate(application->GetSceneObject());
    manager.ResetForTests();
}

}  // namespace
