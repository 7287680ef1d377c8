// The local-notification service against the native stand-in and in-memory
// preferences, under a fixed zone and a clock the test moves: the scheduling
// table (delay, time-of-day window, spacing, view limit, expiry), the saved
// state under its "fln_" keys, and what reaches the native scheduler.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/files/VoPlayerData.h"
#include "engine/config/values/VoField.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoDateTimeExtensions.h"
#include "platform/engine/Preferences.h"
#include "platform/native/NativeValue.h"
#include "platform/sdk/VoLocalNotificationClock.h"
#include "platform/sdk/VoLocalNotificationManager.h"
#include "platform/sdk/VoSdkTypes.h"
#include "tests/platform_sdk/SdkTestFixture.h"
#include "tests/support/CountingPreferencesStore.h"
#include "tests/support/ZoneScope.h"

namespace {

// The class whose static fields hold the icon ids. The log check on the icon lookup expects this
// exact name.
constexpr const char* Drawables = "com.quorvalen.quorv.R$drawable";

// A config file with three notifications. The field names are the JSON keys under which Start
// writes them.
class TestNotifications : public VoClientConfigFile {
public:
    VO_FIELD(VoLocalNotification, A);
    VO_FIELD(VoLocalNotification, B);
    VO_FIELD(VoLocalNotification, C);
    TestNotifications() : VoClientConfigFile("TestNotifications", VoValidityChecks::Default, "Config") {}
};

// Adds no fields of its own; it gives TestMain a save data type to create players with.
class TestSave : public VoPlayerData {
public:
    explicit TestSave(const std::string& playerId) : VoPlayerData(playerId, VoValidityChecks::Default, "PlayerData") {}
};

// The player manager gets its players from here, which lets a test switch to "p1" or "p2" without
// an application behind it.
class TestMain : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<TestSave>());
    }
};

TimeSpan Hours(double hours) { return TimeSpan::FromHours(hours); }
TimeSpan Minutes(double minutes) { return TimeSpan::FromMinutes(minutes); }
// Dates in these tests all fall in March 2024, so the day, hour and minute are enough to tell them
// apart.
DateTime Utc(int day, int hour, int minute) { return DateTime(2024, 3, day, hour, minute, 0, DateTimeKind::Utc); }

// One notification's JSON: id, with the fields given.
std::string Note(int id, const std::string& fields) {
    // The extra fields follow the defaults, and the comma is added only when there are some. A key
    // given again replaces the default, since Boost.JSON keeps the last duplicate: "IconName":
    // "ic_gone" wins over "ic_note".
    return R"({"Id": )" + std::to_string(id) +
           R"(, "Title": "Lives", "Content": "Come back, {name}!", "Scope": 0, "IconName": "ic_note")" +
           (fields.empty() ? "" : ", " + fields) + "}";
}

class LocalNotificationTest : public SdkTest {
protected:
    // The base resets the native layer first, and the icon field is then set on the fresh layer.
    // Store, players and clock are in place before a test initialises the manager, which reads its
    // saved state at that point.
    void SetUp() override {
        SdkTest::SetUp();
        VoRegisterSdkTypes();
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        VoPlayerManager::SetMain(&main);
        VoPlayerManager::Instance().ResetForTests();
        // Reads the member on each call, so a test moves the clock by assigning to now. The lambda
        // holds this fixture's address, so TearDown has to take it out again.
        VoLocalNotificationClock::SetUtcSource([this] { return now; });
        // With a zero offset local time equals UTC, and time-of-day limits can be read directly as
        // UTC unless a test sets another zone.
        VoLocalNotificationClock::SetFixedZone(TimeSpan::Zero());
        layer.SetStaticField(Drawables, "ic_note", native::NativeValue::Int(77));
        manager.ResetForTests();
    }
    void TearDown() override {
        manager.ResetForTests();
        VoLocalNotificationClock::SetUtcSource(nullptr);
        VoLocalNotificationClock::SetFixedZone(std::nullopt);
        VoPlayerManager::Instance().ResetForTests();
        // The creator is a member of this fixture, so the player manager must let go of its
        // address before the fixture is destroyed.
        VoPlayerManager::SetMain(nullptr);
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        SdkTest::TearDown();
    }

    // Decodes the three notifications and initialises the service with them.
    void Start(const std::string& a, const std::string& b = Note(2, ""), const std::string& c = Note(3, "")) {
        file = std::make_shared<TestNotifications>();
        file->Decode(boost::json::parse(R"({"A": )" + a + R"(, "B": )" + b + R"(, "C": )" + c + "}"),
                     VoValueSource::AppBundle);
        // Drops the cached records, and Initialize then reads them from the preferences. A second
        // Start over the same store therefore behaves like a new run of the app, and a test that
        // wants a blank state has to wipe the preferences first.
        manager.ResetForTests();
        manager.Initialize(file);
    }

    // The times handed to the native scheduler, in order.
    std::vector<DateTime> Scheduled() const {
        // One entry for each native call since the calls were last cleared, so a cancelled or
        // expired schedule is still in the list.
        std::vector<DateTime> times;
        for (const native::NativeCall& call :
             layer.CallsTo(native::javaclass::HlvLocalNotificationManager, "scheduleNotification")) {
            // Argument 4 is the trigger time in milliseconds since the epoch.
            times.push_back(VoDateTimeExtensions::FromEpochTimeMillisecondsToDate(call.args[4].AsLong()));
        }
        return times;
    }
    bool LogContains(const std::string& text) const {
        // Matches a part of a line, unlike Logged in the base fixture, which needs the whole one.
        for (const std::string& line : log->Texts()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Returns the manager's cached record, not a copy. Throws std::invalid_argument for a
    // notification without one.
    const VoLocalNotificationSaveData& Record(const VoLocalNotification& notification) {
        return manager.GetCachedSaveData(notification);
    }

    VoLocalNotificationManager& manager = VoLocalNotificationManager::Instance();
    TestMain main;
    DateTime now = Utc(5, 10, 0);
    std::shared_ptr<TestNotifications> file;
};

// The candidate time is now plus TriggerTime. It is then moved into the window between the
// earliest and latest time of day, which is measured in local time, and the result is kept in UTC.
TEST_F(LocalNotificationTest, DelayAndTimeOfDayWindowUnderTheGivenZone) {
    struct Case {
        const char* name;
        TimeSpan zone;
        DateTime now;
        std::string fields;
        DateTime expected;
    };
    // Latest time already passed: 22:00 + 0:30 is 22:30, back to 21:00, which is before now, so it
    // becomes 21:00 on the 6th. Local date: 01:00 UTC on the 6th is 20:00 on the 5th at UTC-05:00;
    // the latest time, 19:00 local, is 00:00 UTC on the 6th and already past, so one day is added.
    // In the last row now plus the delay would overflow, and the sum stops at the largest date.
    const Case cases[] = {
        {"delay alone", TimeSpan::Zero(), Utc(5, 10, 0), R"("TriggerTime": "00:30:00")", Utc(5, 10, 30)},
        {"before the earliest time moves to it", TimeSpan::Zero(), Utc(5, 6, 0),
         R"("TriggerTime": "01:30:00", "EarliestTimeOfDay": "09:00:00")", Utc(5, 9, 0)},
        {"after the latest time moves back to it", TimeSpan::Zero(), Utc(5, 10, 0),
         R"("TriggerTime": "13:30:00", "LatestTimeOfDay": "21:00:00")", Utc(5, 21, 0)},
        {"a latest time already passed is the next day's", TimeSpan::Zero(), Utc(5, 22, 0),
         R"("TriggerTime": "00:30:00", "LatestTimeOfDay": "21:00:00")", Utc(6, 21, 0)},
        {"inside the window stays", TimeSpan::Zero(), Utc(5, 10, 0),
         R"("TriggerTime": "02:00:00", "EarliestTimeOfDay": "09:00:00", "LatestTimeOfDay": "21:00:00")", Utc(5, 12, 0)},
        // 10:00 UTC is 12:00 at UTC+02:00; 13:00 local is before 14:00 local, which is 12:00 UTC.
        {"the window is local time", Hours(2), Utc(5, 10, 0),
         R"("TriggerTime": "01:00:00", "EarliestTimeOfDay": "14:00:00")", Utc(5, 12, 0)},
        {"local date decides the day", Hours(-5), Utc(6, 1, 0),
         R"("TriggerTime": "00:30:00", "LatestTimeOfDay": "19:00:00")", Utc(6, 0, 0) + Hours(24)},
        {"a delay to the end of time is clamped", TimeSpan::Zero(), Utc(5, 10, 0),
         R"("TriggerTime": "10675199.02:48:05.4775807")", DateTime(DateTime::MaxTicks, DateTimeKind::Utc)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer.ClearCalls();
        // Without this the record of the previous row would be read back, and one that is still
        // pending keeps a new time from being set.
        platform::Preferences::DeleteAll();
        VoLocalNotificationClock::SetFixedZone(c.zone);
        now = c.now;
        Start(Note(1, c.fields));
        manager.TryScheduleNotification(*file->A);
        EXPECT_EQ(Record(*file->A).TriggerTimeUtc(), c.expected);
        // A trigger time at or before now would count as already shown at the next call, so the
        // result has to lie ahead in each row.
        EXPECT_GT(Record(*file->A).TriggerTimeUtc(), now);
        const auto calls = layer.CallsTo(native::javaclass::HlvLocalNotificationManager, "scheduleNotification");
        ASSERT_EQ(calls.size(), 1u);
        // The scheduler must get the same moment that was saved, converted to milliseconds.
        EXPECT_EQ(calls[0].args[4].AsLong(), VoDateTimeExtensions::ToEpochTimeMilliseconds(c.expected));
    }
}

// Pins the order of the native arguments: title, content, icon id, notification id, time, auto
// dismiss. The id and the time are both long values, so swapping them would not be noticed by
// their type.
TEST_F(LocalNotificationTest, NativeScheduleGetsTextsIconIdThenTime) {
    Start(Note(7, R"("TriggerTime": "01:00:00", "AutoDismiss": false)"));
    // The second argument is the placeholder to look for in the content, the third the text that
    // replaces it.
    manager.TryScheduleNotification(*file->A, std::optional<std::string>("{name}"), std::optional<std::string>("Ana"));
    // A pending notification is not scheduled again, so it has to be cancelled before the second
    // call can reach the native side.
    manager.CancelNotification(*file->A);
    manager.TryScheduleNotification(*file->A, std::optional<std::string>("{name}"), std::optional<std::string>(""));

    const auto calls = layer.CallsTo(native::javaclass::HlvLocalNotificationManager, "scheduleNotification");
    ASSERT_EQ(calls.size(), 2u);
    const native::NativeArgs& args = calls[0].args;
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0].AsString(), "Lives");
    EXPECT_EQ(args[1].AsString(), "Come back, Ana!");
    // The value that SetUp stored in the static field named by IconName.
    EXPECT_EQ(args[2].AsInt(), 77);
    EXPECT_EQ(args[3].AsLong(), 7);  // the id it replaces comes before the time
    EXPECT_EQ(args[4].AsLong(), VoDateTimeExtensions::ToEpochTimeMilliseconds(Utc(5, 11, 0)));
    EXPECT_FALSE(args[5].AsBool());
    // An empty replacement becomes "Player", so the text does not end up with a gap where the name
    // belongs.
    EXPECT_EQ(calls[1].args[1].AsString(), "Come back, Player!");

    const auto cancels = layer.CallsTo(native::javaclass::HlvLocalNotificationManager, "cancelNotification");
    // Stands for the explicit cancel above; scheduling makes no cancel call of its own.
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0].args[0].AsLong(), 7);
    EXPECT_TRUE(LogContains("Local Notifications: Schedule Android: id=7; epochTimeMilliseconds=" +
                            std::to_string(VoDateTimeExtensions::ToEpochTimeMilliseconds(Utc(5, 11, 0)))));
    EXPECT_TRUE(LogContains("Local Notifications: Getting icon ID: ic_note from class: " + std::string(Drawables)));
    EXPECT_EQ(layer.OpenHandleCount(), 0u);
}

// Walks one record through its states: pending, expired and counted as shown, free, pending again.
TEST_F(LocalNotificationTest, PendingStaysExpiredCountsAsShownThenSchedulesAnew) {
    Start(Note(1, R"("TriggerTime": "01:00:00")"));
    manager.TryScheduleNotification(*file->A);
    // At 10:30 a fresh calculation would give 11:30. The saved 11:00 must survive, or frequent
    // calls would push the notification away again and again.
    now = now + Minutes(30);
    manager.TryScheduleNotification(*file->A);
    EXPECT_EQ(Record(*file->A).TriggerTimeUtc(), Utc(5, 11, 0)) << "a pending time is not moved";
    EXPECT_EQ(Scheduled().size(), 1u);
    EXPECT_TRUE(LogContains("Not scheduling. Already scheduled for 03/05/2024 11:00:00 (Utc); Notification=Id=1"));

    // Exactly the trigger time. Equality already counts as passed.
    now = Utc(5, 11, 0);  // its time has come
    manager.TryScheduleNotification(*file->A);
    EXPECT_EQ(Scheduled().size(), 1u) << "the call that finds it expired schedules nothing";
    // Expiry adds one view, moves the trigger time to the previous one and leaves the record
    // unscheduled.
    EXPECT_EQ(Record(*file->A).ViewCount(), 1);
    EXPECT_EQ(Record(*file->A).PrevTriggerTimeUtc(), Utc(5, 11, 0));
    EXPECT_FALSE(Record(*file->A).IsScheduled());

    // The record is free now, so this call counts from the current time: 11:00 + 1:00 = 12:00.
    manager.TryScheduleNotification(*file->A);
    ASSERT_EQ(Scheduled().size(), 2u);
    EXPECT_EQ(Scheduled()[1], Utc(5, 12, 0));
}

// Runs five rounds of scheduling and expiry per limit. A view is counted when a scheduled time
// passes, so schedules and views must come out equal.
TEST_F(LocalNotificationTest, MaxViewsLimitsShowings) {
    struct Case {
        const char* maxViews;
        int showings;
    };
    // Zero allows none, three stops after the third round, and a missing MaxViews sets no limit,
    // so all five rounds go through.
    for (const Case& c : {Case{R"(, "MaxViews": 0)", 0}, Case{R"(, "MaxViews": 3)", 3}, Case{"", 5}}) {
        SCOPED_TRACE(c.maxViews);
        platform::Preferences::DeleteAll();
        layer.ClearCalls();
        now = Utc(5, 10, 0);
        Start(Note(1, std::string(R"("TriggerTime": "01:00:00")") + c.maxViews));
        for (int round = 0; round < 5; ++round) {
            manager.TryScheduleNotification(*file->A);
            // Two hours is more than the one hour delay, so UpdateExpired finds the time passed
            // and counts the showing before the next round.
            now = now + Hours(2);
            manager.UpdateExpired();
        }
        EXPECT_EQ(static_cast<int>(Scheduled().size()), c.showings);
        EXPECT_EQ(Record(*file->A).ViewCount(), c.showings);
    }
    EXPECT_TRUE(LogContains("Not scheduling. Max views has been reached for Notification=Notification=Id=1"));
}

// A needs one hour to other notifications, and B is pending at 12:00. A candidate less than an
// hour away on either side goes to 12:00 + 1:00 = 13:00; it is moved behind the pending one even
// when it started before it.
TEST_F(LocalNotificationTest, SpacingMovesACandidateAfterThePendingOne) {
    struct Case {
        const char* name;
        DateTime candidate;
        DateTime expected;
        const char* reason;
    };
    // The last row is 61 minutes ahead of 12:00, just outside the spacing, and stays where it is.
    const Case cases[] = {
        {"same time", Utc(5, 12, 0), Utc(5, 13, 0), "adjustmentReason=Same time as pending, id=2; "},
        {"too soon before", Utc(5, 11, 30), Utc(5, 13, 0), "adjustmentReason=To soon before pending, id=2; "},
        {"too soon after", Utc(5, 12, 20), Utc(5, 13, 0), "adjustmentReason=To soon after pending, id=2; "},
        {"far enough before", Utc(5, 10, 59), Utc(5, 10, 59), "; actualTriggerTime="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Preferences::DeleteAll();
        Start(Note(1, R"("MinTimeBetweenMessages": "01:00:00")"), Note(2, ""));
        // An explicit time takes the place of the delay, so a notification without TriggerTime can
        // be scheduled here.
        manager.TryScheduleNotification(*file->B, Utc(5, 12, 0));
        manager.TryScheduleNotification(*file->A, c.candidate);
        EXPECT_EQ(Record(*file->A).TriggerTimeUtc(), c.expected);
        EXPECT_TRUE(LogContains(c.reason));
    }
}

// Moving away from one pending notification can run into another, so the check starts over after
// each move.
TEST_F(LocalNotificationTest, SpacingPassesRepeatUntilNothingMoves) {
    Start(Note(1, R"("MinTimeBetweenMessages": "01:00:00")"), Note(2, ""), Note(3, ""));
    manager.TryScheduleNotification(*file->B, Utc(5, 12, 0));
    manager.TryScheduleNotification(*file->C, Utc(5, 13, 0));
    manager.TryScheduleNotification(*file->A, Utc(5, 12, 0));
    // 12:00 collides with id 2 and becomes 13:00, which collides with id 3 and becomes 14:00. The
    // log lists both reasons in that order.
    EXPECT_EQ(Record(*file->A).TriggerTimeUtc(), Utc(5, 14, 0));
    EXPECT_TRUE(LogContains("adjustmentReason=Same time as pending, id=2; Same time as pending, id=3; "));
    // Only the scheduled notification's own spacing counts: B has none.
    manager.CancelNotification(*file->B);
    manager.TryScheduleNotification(*file->B, Utc(5, 14, 0));
    // A is pending at the same 14:00 and asks for an hour of spacing, yet B stays, because B is
    // the one being scheduled and sets no minimum.
    EXPECT_EQ(Record(*file->B).TriggerTimeUtc(), Utc(5, 14, 0));
}

// Spacing also counts from notifications that were already shown, by their previous trigger time.
TEST_F(LocalNotificationTest, SpacingAfterARecentShowing) {
    Start(Note(1, R"("TriggerTime": "00:10:00", "MinTimeBetweenMessages": "02:00:00")"), Note(2, ""));
    manager.TryScheduleNotification(*file->B, now + Minutes(30));
    now = now + Minutes(60);
    // B was due at 10:30 and it is now 11:00, so this turns it from pending into shown.
    manager.UpdateExpired();
    ASSERT_EQ(Record(*file->B).PrevTriggerTimeUtc(), now - Minutes(30));
    manager.TryScheduleNotification(*file->A);
    // The delay gives 11:10, only 40 minutes after the showing at 10:30. Two hours after 10:30 is
    // 12:30, which is 90 minutes from now.
    EXPECT_EQ(Record(*file->A).TriggerTimeUtc(), now + Minutes(90));
    EXPECT_TRUE(LogContains("adjustmentReason=To soon after shown, id=2; "));
}

// Scope 0 builds its keys from the id alone. Scope 1 puts the player id in front of it, so each
// player has separate counts and times.
TEST_F(LocalNotificationTest, StateLivesUnderFlnKeysPerDeviceOrPerPlayer) {
    VoPlayerManager::Instance().SwitchPlayers("p1", true);
    Start(Note(5, R"("TriggerTime": "08:30:00")"), Note(6, R"("TriggerTime": "08:30:00", "Scope": 1)"));
    manager.TryScheduleNotification(*file->A);
    manager.TryScheduleNotification(*file->B);
    // The default of -1 tells a stored zero from a missing key.
    EXPECT_EQ(platform::Preferences::GetInt("fln_ViewCount_5", -1), 0);
    EXPECT_EQ(platform::Preferences::GetString("fln_TriggerTime_5"), "2024-03-05T18:30:00.0000000Z");
    // A record that was not shown yet stores the earliest date as its previous time, not an empty
    // string.
    EXPECT_EQ(platform::Preferences::GetString("fln_PrevTriggerTime_5"), "0001-01-01T00:00:00.0000000Z");
    EXPECT_EQ(platform::Preferences::GetInt("fln_ViewCount_p1_6", -1), 0);
    EXPECT_TRUE(platform::Preferences::HasKey("fln_TriggerTime_p1_6"));
    EXPECT_FALSE(platform::Preferences::HasKey("fln_ViewCount_6"));

    // Read back at the next start: still pending, so not scheduled again.
    manager.ResetForTests();
    manager.Initialize(file);
    EXPECT_EQ(Record(*file->A).TriggerTimeUtc(), Utc(5, 18, 30));
    // Another player has a state of its own.
    VoPlayerManager::Instance().SwitchPlayers("p2", true);
    // The records are read at Initialize, so the manager is started again to look for the new
    // player's keys.
    manager.ResetForTests();
    manager.Initialize(file);
    EXPECT_TRUE(Record(*file->A).IsScheduled());
    // There is nothing stored for p2 under id 6. The device-wide record of id 5 is still pending
    // for whoever plays.
    EXPECT_FALSE(Record(*file->B).IsScheduled());
}

// A notification whose save data cannot be loaded is left out, logged; the
// others are kept and scheduled.
TEST_F(LocalNotificationTest, ANotificationWithAScopeOutOfRangeIsLeftOut) {
    // The scope is the largest 64-bit integer, which names no known scope. Decoding accepts it;
    // the failure comes when the save data is set up.
    const std::string outOfRange =
        R"({"Id": 1, "Title": "Lives", "Content": "x", "Scope": 9223372036854775807, "IconName": "ic_note"})";
    ASSERT_NO_THROW(Start(outOfRange, Note(2, R"("TriggerTime": "08:30:00")")));
    EXPECT_TRUE(LogContains("Local Notifications: id=1 is left out"));
    // Leaving it out means there is no record at all, so a lookup throws instead of returning an
    // empty one.
    EXPECT_THROW(Record(*file->A), std::invalid_argument);
    manager.TryScheduleNotification(*file->B);
    EXPECT_TRUE(Record(*file->B).IsScheduled());
    // C was loaded and has a record; it was just not scheduled.
    EXPECT_FALSE(Record(*file->C).IsScheduled());
}

// The first three rows keep the stored view count and differ in whether a time is pending.
// Unreadable text discards the whole record, so its count goes back to 0 as well.
TEST_F(LocalNotificationTest, StoredStateReadsBackOrStartsFresh) {
    struct Case {
        const char* name;
        std::string trigger;
        int viewCount;
        bool scheduled;
    };
    const Case cases[] = {
        {"a stored time", "2024-03-05T18:30:00.0000000Z", 2, true},
        {"an empty time is none", "", 2, false},
        // "No time" written in a zone west of UTC, read after travelling east.
        {"no time from another zone", "0001-01-01T05:00:00.0000000Z", 2, false},
        {"unreadable text starts fresh", "yesterday", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Preferences::DeleteAll();
        // Written before Start, because Initialize is what reads these keys.
        platform::Preferences::SetInt("fln_ViewCount_1", 2);
        platform::Preferences::SetString("fln_TriggerTime_1", c.trigger);
        Start(Note(1, R"("TriggerTime": "01:00:00")"));
        EXPECT_EQ(Record(*file->A).ViewCount(), c.viewCount);
        EXPECT_EQ(Record(*file->A).IsScheduled(), c.scheduled);
        // No previous trigger time is stored, and a view count of 2 alone does not make the record
        // count as shown.
        EXPECT_FALSE(Record(*file->A).HasBeenShown());
    }
    EXPECT_TRUE(LogContains("unreadable saved state of id=1"));
}

// "No time" is the earliest local time in UTC, so it moves with the device's zone.
TEST_F(LocalNotificationTest, NoTimeFollowsTheDeviceZone) {
    // Removes the fixed zone from SetUp, so the clock follows the process zone that the loop
    // changes.
    VoLocalNotificationClock::SetFixedZone(std::nullopt);
    struct Case {
        const char* zone;
        std::int64_t hours;
    };
    // POSIX zone names count hours west of UTC. For EST5 the earliest local time is 05:00 UTC. For
    // JST-9 it would fall nine hours before the first date there is, so it stops at 0. The
    // repeated EST5 shows that the value is worked out anew and not kept from the first use.
    for (const Case& c : {Case{"EST5", 5}, Case{"JST-9", 0}, Case{"EST5", 5}}) {
        SCOPED_TRACE(c.zone);
        ZoneScope zone(c.zone);
        EXPECT_EQ(VoLocalNotificationSaveData::Unset().Ticks(), c.hours * TimeSpan::TicksPerHour);
        Start(Note(1, R"("TriggerTime": "01:00:00")"));
        EXPECT_FALSE(Record(*file->A).IsScheduled());
        EXPECT_FALSE(Record(*file->A).HasBeenShown());
    }
}

TEST_F(LocalNotificationTest, CancelCallsNativeAndClearsTheRecord) {
    Start(Note(1, R"("TriggerTime": "01:00:00")"));
    // Cancelling is not skipped for a notification that is not scheduled: the native call is made
    // and the record is written with no time.
    manager.CancelNotification(*file->A);  // not scheduled
    EXPECT_EQ(layer.CallsTo(native::javaclass::HlvLocalNotificationManager, "cancelNotification").size(), 1u);
    EXPECT_EQ(platform::Preferences::GetString("fln_TriggerTime_1"), "0001-01-01T00:00:00.0000000Z");

    manager.TryScheduleNotification(*file->A);
    manager.CancelNotification(*file->A);
    EXPECT_FALSE(Record(*file->A).IsScheduled());
    // The time was taken away before it came, so expiry has nothing to count.
    EXPECT_EQ(Record(*file->A).ViewCount(), 0) << "a cancel is not a showing";
    EXPECT_TRUE(LogContains("Local Notifications: Cancel: Id=1; Title=Lives"));
}

// Every change reaches storage: at once, or once when the outermost batch closes.
TEST_F(LocalNotificationTest, ABatchOfChangesReachesStorageOnceWhenItCloses) {
    // Counts the saves, which makes the difference between writing a value and saving the store
    // visible.
    const auto store = std::make_shared<CountingPreferencesStore>();
    platform::Preferences::SetStore(store);
    Start(Note(1, R"("TriggerTime": "01:00:00")"), Note(2, R"("TriggerTime": "02:00:00")"),
          Note(3, R"("TriggerTime": "03:00:00")"));
    // Setting up may already have saved something; the count starts here.
    store->saves = 0;
    manager.CancelNotification(*file->A);
    manager.CancelNotification(*file->B);
    EXPECT_EQ(store->saves, 2) << "outside a batch each change is saved";

    store->saves = 0;
    {
        const VoLocalNotificationSaveData::SaveBatch outer;
        {
            // Batches nest. Closing this one must not save, since the outer one is still open.
            const VoLocalNotificationSaveData::SaveBatch inner;
            manager.TryScheduleNotification(*file->A);
            manager.TryScheduleNotification(*file->B);
        }
        manager.TryScheduleNotification(*file->C);
        // Three changes have been made and the inner batch is closed, but the count is still zero.
        EXPECT_EQ(store->saves, 0) << "held while a batch is open";
        EXPECT_TRUE(platform::Preferences::HasKey("fln_TriggerTime_3")) << "written to the preferences at once";
    }
    // The outer batch saves once as its scope ends, whatever number of changes it gathered.
    EXPECT_EQ(store->saves, 1);
    { const VoLocalNotificationSaveData::SaveBatch empty; }
    EXPECT_EQ(store->saves, 1) << "a batch with no change saves nothing";

    // What the one save stored reads back in a new run.
    platform::Preferences::SetStore(store);
    Start(Note(1, R"("TriggerTime": "01:00:00")"), Note(2, R"("TriggerTime": "02:00:00")"),
          Note(3, R"("TriggerTime": "03:00:00")"));
    // The clock has not moved, so the stored times still lie ahead and count as pending.
    EXPECT_TRUE(Record(*file->A).IsScheduled());
    EXPECT_TRUE(Record(*file->C).IsScheduled());
}

TEST_F(LocalNotificationTest, FailuresAreReportedAndChangeNothing) {
    // Nothing has been initialised yet. This is a usage error, so the type differs from the one
    // for an unknown notification below.
    EXPECT_THROW(manager.TryScheduleNotification(VoLocalNotification()), std::logic_error) << "not initialised";

    Start(Note(1, R"("TriggerTime": "01:00:00")"), Note(2, R"("TriggerTime": "01:00:00", "IconName": "ic_gone")"));
    // Its notification has an id that the manager was not initialised with, so there is no record
    // for it.
    auto stranger = std::make_shared<TestNotifications>();
    stranger->Decode(boost::json::parse(R"({"A": )" + Note(99, "") + "}"), VoValueSource::AppBundle);
    // A plain try block instead of EXPECT_THROW, because the message is checked too.
    try {
        manager.TryScheduleNotification(*stranger->A);
        ADD_FAILURE() << "no record";
    } catch (const std::invalid_argument& error) {
        // A search from position 0 backwards can match only at the start, so this tests the prefix
        // and leaves the rest of the message open.
        EXPECT_EQ(std::string(error.what()).rfind("Could not find save data for notification=Id=99", 0), 0u);
    }

    // The icon lookup fails on the native side: the record is already saved as scheduled.
    EXPECT_THROW(manager.TryScheduleNotification(*file->B), native::NativeError);
    // The record is saved before the native call is made and is not rolled back, so it counts as
    // pending although nothing was handed over.
    EXPECT_TRUE(Record(*file->B).IsScheduled());
    // The icon id is looked up before the schedule call, so the failure keeps that call from being
    // made.
    EXPECT_TRUE(Scheduled().empty());
    // The handles are released on the way out of the exception too.
    EXPECT_EQ(layer.OpenHandleCount(), 0u);

    // Without a peer the scheduling is only recorded.
    manager.SetPeer(nullptr);
    // The record changes just as with a peer, and the log marks the schedule as ignored.
    manager.TryScheduleNotification(*file->A);
    EXPECT_TRUE(Record(*file->A).IsScheduled());
    EXPECT_TRUE(Scheduled().empty());
    EXPECT_TRUE(LogContains("Local Notifications: [Ignored] Scheduled: Id=1"));
}

TEST_F(LocalNotificationTest, DefinitionFactsAndTexts) {
    Start(Note(4, R"("TriggerTime": "01:00:00", "EarliestTimeOfDay": "09:00:00", "MaxViews": 2)"),
          Note(5, R"("MaxViews": 0, "EarliestTimeOfDay": "22:00:00", "LatestTimeOfDay": "08:00:00")"));
    const VoLocalNotification& a = *file->A;
    const VoLocalNotification& b = *file->B;
    EXPECT_EQ(a.ToString(),
              "Id=4; Title=Lives; Content=Come back, {name}!; TriggerTime=01:00:00; EarliestTimeOfDay=09:00:00; "
              "LatestTimeOfDay=Any; MaxViews=2; IconName=ic_note; autoDismiss=True");
    EXPECT_FALSE(a.HasDynamicTriggerTime());
    // Without a TriggerTime there is no fixed delay, so the time has to come from the caller.
    EXPECT_TRUE(b.HasDynamicTriggerTime());
    EXPECT_FALSE(a.ExceedsMaxViews(1));
    // The limit is reached at equality: two views with MaxViews 2 leave no room for a third.
    EXPECT_TRUE(a.ExceedsMaxViews(2));
    EXPECT_TRUE(b.IsDisabled());
    // Without MaxViews no count is too high.
    EXPECT_FALSE(file->C->ExceedsMaxViews(1000));
    EXPECT_EQ(a.GetSummaryString(), "Lives");
    // A MaxViews of 0 disables the notification, and the summary then says so instead of giving
    // the title.
    EXPECT_EQ(b.GetSummaryString(), "Disabled");
    // A window from 22:00 to 08:00 would run across midnight, which is reported as an error. The
    // problem comes back as text; decoding the file did not fail on it.
    EXPECT_EQ(b.DoCustomValidation(), std::optional<std::string>("EarliestTimeOfDay > LatestTimeOfDay"));
    EXPECT_EQ(a.DoCustomValidation(), std::nullopt);
    EXPECT_TRUE(a != b);

    auto sameId = std::make_shared<TestNotifications>();
    // The title given here replaces the default one, so the two notifications share nothing but
    // the Id and the remaining defaults.
    sameId->Decode(boost::json::parse(R"({"A": )" + Note(4, R"("Title": "Other")") + "}"), VoValueSource::AppBundle);
    EXPECT_TRUE(*sameId->A == a) << "one notification is one Id";
    // Equal objects must have equal hashes to work as keys, so the hash may not depend on the
    // title either.
    EXPECT_EQ(sameId->A->GetHashCode(), a.GetHashCode());
}

}  // namespace
