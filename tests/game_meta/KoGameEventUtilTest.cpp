// The timed events' scheduling rules on the player record, with the clock
// set by each test: when an event may start, the order of one map pass,
// the device-clock check, removal of events that left the config, the
// master switch and the analytics list.

#include "game/meta/KoGameEventUtil.h"

#include <gtest/gtest.h>

#include "engine/config/files/VoAssetDatabase.h"
#include "game/config/KoConfigGameEvents.h"
#include "game/config/KoConfigLevel.h"
#include "tests/game_meta/KoEventTestSupport.h"

namespace {

class KoGameEventUtilTest : public KoEventFixture {
protected:
    // The map hub's pass: complete, else start (the start dialog closing
    // makes it InProgress), else expire. What the pass did, as "Status:id".
    std::string HubPass() {
        KoGameEventUtil::ProcessEventConfigs();
        if (auto* done = KoGameEventUtil::GetNextEventToComplete()) {
            done->Status->SetValue(Status::Completed);
            return "Completed:" + done->Key();
        }
        if (auto* next = KoGameEventUtil::GetNextEventToStart()) {
            next->Status->SetValue(Status::InProgress);
            return "InProgress:" + next->Key();
        }
        if (auto* over = KoGameEventUtil::GetNextEventToExpire()) {
            over->Status->SetValue(Status::Expired);
            return "Expired:" + over->Key();
        }
        return "nothing";
    }
    static DateTime At(int day, int hour = 0, int minute = 0, int second = 0) {
        return DateTime(2024, 5, day, DateTimeKind::Utc).Add(TimeSpan(hour, minute, second));
    }
};

TEST_F(KoGameEventUtilTest, CanStartEventBoundaries) {
    struct Case {
        const char* name;
        std::string members;
        DateTime now;
        int puzzlesCompleted;
        bool canStart;
    };
    const Case cases[] = {
        {"at the start time", "", At(1), 0, true},
        {"one second before the start", "", At(1).Add(TimeSpan(0, 0, -1)), 0, false},
        {"at the end time", "", At(8), 0, true},
        {"one second after the end", "", At(8, 0, 0, 1), 0, false},
        {"exactly the joining time left", R"("MinTimeToJoin": "01:00:00")", At(7, 23), 0, true},
        {"59 minutes left of a 1 h joining time", R"("MinTimeToJoin": "01:00:00")", At(7, 23, 1), 0, false},
        // Joining times whose sum with the clock leaves the dates' range.
        {"a joining time of millennia", R"("MinTimeToJoin": "3000000.00:00:00")", At(3), 0, false},
        {"a negative joining time of millennia", R"("MinTimeToJoin": "-3000000.00:00:00")", At(3), 0, true},
        {"completed equals the minimum", R"("MinPuzzleLevel": 5)", At(3), 5, true},
        {"completed below the minimum", R"("MinPuzzleLevel": 5)", At(3), 4, false},
        {"completed equals the maximum", R"("MaxPuzzleLevel": 5)", At(3), 5, true},
        {"completed above the maximum", R"("MaxPuzzleLevel": 5)", At(3), 6, false},
        {"undefined bounds are ignored", "", At(3), 999, true},
        {"required task not complete", R"("RequiredTaskId": "bakery")", At(3), 0, false},
        {"empty required task is ignored", R"("RequiredTaskId": "")", At(3), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Events(R"("EventsEnabled": true)", {Event("fair", c.members)});
        now = c.now;
        Player().PuzzlesCompleted->SetValue(c.puzzlesCompleted);
        KoConfigGameEvent* event = KoGameEventUtil::GetEventConfig("fair");
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(KoGameEventUtil::CanStartEvent(*event), c.canStart);
    }

    Events(R"("EventsEnabled": true)", {Event("fair", R"("RequiredTaskId": "bakery")")});
    Player().UpdateTaskState("bakery", "Complete");
    EXPECT_TRUE(KoGameEventUtil::CanStartEvent(*KoGameEventUtil::GetEventConfig("fair")));
}

TEST_F(KoGameEventUtilTest, OneRunningEventPerTypeAndOneStatusChangePerPass) {
    Events(R"("EventsEnabled": true)", {Event("first"), Event("second"), Event("other", R"("Type": "Event2")")});
    EXPECT_EQ(HubPass(), "InProgress:first");
    EXPECT_EQ(StatusOf("second"), "NotStarted");
    EXPECT_EQ(HubPass(), "InProgress:other");  // another type may run beside it
    EXPECT_EQ(HubPass(), "nothing");           // second waits for first

    // Both due to expire: one per pass, and then second may start.
    now = At(9);
    EXPECT_EQ(HubPass(), "Expired:first");
    EXPECT_EQ(HubPass(), "Expired:other");
    EXPECT_EQ(HubPass(), "nothing");  // second's window has passed too
    EXPECT_EQ(StatusOf("second"), "NotStarted");
}

TEST_F(KoGameEventUtilTest, CompletionWinsOverExpiryAndLetsTheNextOfTheTypeStart) {
    Events(R"("EventsEnabled": true)", {Event("first"), Event("second", R"("EndTimeUTC": "2024-05-20T00:00:00Z")")});
    EXPECT_EQ(HubPass(), "InProgress:first");
    State("first")->Progress->SetValue(10);
    now = At(9);  // first's end has passed, and all its levels are earned
    EXPECT_EQ(HubPass(), "Completed:first");
    EXPECT_EQ(HubPass(), "InProgress:second");
    // Final statuses stay while configured.
    EXPECT_EQ(HubPass(), "nothing");
    EXPECT_EQ(StatusOf("first"), "Completed");
    EXPECT_EQ(State("first")->Progress->Value(), 10);
}

TEST_F(KoGameEventUtilTest, DeviceClockSetBackMoreThanThirtySecondsExpiresEveryRunningEvent) {
    struct Case {
        const char* name;
        int secondsBack;
        const char* status;
    };
    const Case cases[] = {{"30 s back", 30, "InProgress"}, {"31 s back", 31, "Expired"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player().EventState->RemoveAll();
        Events(R"("EventsEnabled": true)", {Event("fair")});
        now = At(3);
        EXPECT_EQ(HubPass(), "InProgress:fair");
        now = At(3).Add(TimeSpan(0, 0, -c.secondsBack));
        KoGameEventUtil::ProcessEventConfigs();
        EXPECT_EQ(StatusOf("fair"), c.status);
        // The earlier time becomes the reference.
        EXPECT_EQ(Player().TimeOfLastEventProcessing->Value(), now);
    }

    // Without the check nothing expires.
    Player().EventState->RemoveAll();
    Events(R"("EventsEnabled": true, "CheckDeviceClock": false)", {Event("fair")});
    now = At(3);
    EXPECT_EQ(HubPass(), "InProgress:fair");
    now = At(2);
    KoGameEventUtil::ProcessEventConfigs();
    EXPECT_EQ(StatusOf("fair"), "InProgress");
}

TEST_F(KoGameEventUtilTest, NeverProcessedPlayerReadsTheZeroDateAndExpiresNothing) {
    Events(R"("EventsEnabled": true)", {Event("fair")});
    SetState("fair", Status::InProgress, 4);
    ASSERT_TRUE(Player().TimeOfLastEventProcessing->IsUndefined());
    KoGameEventUtil::ProcessEventConfigs();
    EXPECT_EQ(StatusOf("fair"), "InProgress");
    EXPECT_EQ(Player().TimeOfLastEventProcessing->Value(), now);
}

TEST_F(KoGameEventUtilTest, EventLeavingTheConfigKeepsItsProgressUntilThePassRemovesIt) {
    Events(R"("EventsEnabled": true)", {Event("fair"), Event("gala", R"("Type": "Event2")")});
    HubPass();
    HubPass();
    State("fair")->Progress->SetValue(6);

    // The downloaded config drops the event: until the next pass its state
    // stays (the queries skip it, having no config).
    Events(R"("EventsEnabled": true)", {Event("gala", R"("Type": "Event2")")});
    ASSERT_NE(KoGameEventUtil::GetEventById("fair"), nullptr);
    EXPECT_EQ(KoGameEventUtil::GetEventById("fair")->Progress->Value(), 6);
    now = At(9);
    EXPECT_EQ(KoGameEventUtil::GetNextEventToExpire(), State("gala"));

    KoGameEventUtil::ProcessEventConfigs();
    EXPECT_EQ(State("fair"), nullptr);
    EXPECT_EQ(LogCount("Event fair is no longer configured: its state (InProgress, progress 6) is removed."), 1);
    EXPECT_EQ(Player().EventState->Keys(), std::vector<std::string>{"gala"});

    // Back in the config: a fresh state.
    Events(R"("EventsEnabled": true)", {Event("gala", R"("Type": "Event2")"), Event("fair")});
    KoGameEventUtil::ProcessEventConfigs();
    EXPECT_EQ(StatusOf("fair"), "NotStarted");
    EXPECT_EQ(State("fair")->Progress->Value(), 0);
    EXPECT_TRUE(HasAny(Player().EventState->Source(), VoValueSource::UnsavedChanges));
}

TEST_F(KoGameEventUtilTest, StatesWithoutConfigOrTypeNoneAreSkipped) {
    Events(R"("EventsEnabled": true)", {Event("plain", R"("Type": "None")")});
    KoGameEventUtil::ProcessEventConfigs();
    SetState("plain", Status::InProgress, 10);
    now = At(9);
    EXPECT_EQ(KoGameEventUtil::GetNextEventToComplete(), nullptr);
    EXPECT_EQ(KoGameEventUtil::GetNextEventToExpire(), nullptr);
    SetState("plain", Status::NotStarted);
    now = At(3);
    EXPECT_EQ(KoGameEventUtil::GetNextEventToStart(), nullptr);
}

TEST_F(KoGameEventUtilTest, DisabledEventsChangeNothingAndAnswerNothing) {
    Events(R"("EventsEnabled": false)", {Event("fair")});
    SetState("fair", Status::InProgress, 3);
    SetState("stale", Status::Completed, 10);
    KoGameEventUtil::ProcessEventConfigs();
    EXPECT_EQ(StatusOf("stale"), "Completed");  // not removed
    EXPECT_TRUE(Player().TimeOfLastEventProcessing->IsUndefined());
    EXPECT_TRUE(KoGameEventUtil::GetEventsByStatus(Status::InProgress).empty());
    EXPECT_EQ(KoGameEventUtil::GetEventById("fair"), nullptr);
    EXPECT_EQ(KoGameEventUtil::GetNextEventToStart(), nullptr);
    EXPECT_EQ(KoGameEventUtil::GetNextEventToComplete(), nullptr);
    EXPECT_EQ(KoGameEventUtil::GetNextEventToExpire(), nullptr);
    // Analytics still lists every state, without a type.
    EXPECT_EQ(KoGameEventUtil::GetEventAnalytics(), R"([{"event_id":"fair","progress":"3","status":"InProgress"},)"
                                                    R"({"event_id":"stale","progress":"10","status":"Completed"}])");
}

// Another kind of file loaded first under the events' GUID (a content set
// whose level names that GUID): no events for the run, nothing thrown to
// the map, and the saved states stay for a set that has the events again.
TEST_F(KoGameEventUtilTest, EventsGuidHoldingAnotherKindOfFileMeansNoEvents) {
    Events(R"("EventsEnabled": true)", {Event("fair")});
    SetState("fair", Status::InProgress, 3);
    VoAssetDatabase::AddAsset("g-events", VoCachedAsset{std::make_shared<KoConfigLevel>(), nullptr});
    EXPECT_FALSE(KoGameEventUtil::EventsEnabled());
    KoGameEventUtil::ProcessEventConfigs();
    EXPECT_EQ(KoGameEventUtil::GetNextEventToStart(), nullptr);
    EXPECT_EQ(KoGameEventUtil::GetEventById("fair"), nullptr);
    EXPECT_EQ(StatusOf("fair"), "InProgress");
    EXPECT_EQ(State("fair")->Progress->Value(), 3);
}

TEST_F(KoGameEventUtilTest, AnalyticsListGoldenText) {
    Events(R"("EventsEnabled": true)", {Event("fair"), Event("gala", R"("Type": "Event2")")});
    EXPECT_EQ(KoGameEventUtil::GetEventAnalytics(), "[]");
    HubPass();
    State("fair")->Progress->SetValue(2);
    SetState("gone", Status::Expired, 1);
    EXPECT_EQ(KoGameEventUtil::GetEventAnalytics(),
              R"([{"event_id":"fair","progress":"2","status":"InProgress","event_type":"Event1"},)"
              R"({"event_id":"gala","progress":"0","status":"NotStarted","event_type":"Event2"},)"
              R"({"event_id":"gone","progress":"1","status":"Expired"}])");
    EXPECT_STREQ(KoGameEventUtil::AnalyticsKey, "game_events");
}

}  // namespace
