#include "KoEventTestSupport.h"

#include "game/meta/KoStateMainMap.h"

namespace {

// The hub's dialogs by name; nothing else is asked of it here.
class EventDialogsHub final : public IKoMapHubNeighbours {
public:
    std::shared_ptr<VoState> MakeDialog(KoHubDialog dialog) override {
        const char* name = dialog == KoHubDialog::EventEnd     ? "EventEnd"
                           : dialog == KoHubDialog::EventStart ? "EventStart"
                           : dialog == KoHubDialog::DailyBonus ? "DailyBonus"
                                                               : "Other";
        return std::make_shared<RecordingDialogState>(name);
    }
    KoHubSignal Classify(const std::any&) override { return KoHubSignal::None; }
    std::any OutOfLevelsData() override { return {}; }
    std::shared_ptr<VoState> MakeSwitchToSplash() override { return nullptr; }
    bool AreAdkConflictsWaitingToBeResolved() override { return false; }
    bool IsAuthenticated() override { return false; }
    bool IsNetworkAvailable() override { return true; }
    int AppBuildNumber() override { return 1; }
    std::string CurrentDeepLink() override { return {}; }
    void ClearDeepLink() override {}
    void QuitApplication() override {}
};

class MainMapEventsTest : public KoEventFixture {
protected:
    void SetUp() override {
        KoEventFixture::SetUp();
        KoMetaServices::SetHub(std::make_shared<EventDialogsHub>());
    }
    void TearDown() override {
        state->Dispose();
        KoEventFixture::TearDown();
    }
    // The pushed dialog's name and the event state it was given.
    std::pair<std::string, KoGameEventUtil::KoEventState*> Pushed(VoYieldInstruction* chain) {
        std::pair<std::string, KoGameEventUtil::KoEventState*> result{"", nullptr};
        if (VoStartState* start = SwitchOf(chain)) {
            result.first = start->State->GetName();
            if (auto* held = std::any_cast<KoGameEventUtil::KoEventState*>(&start->DataForNextState)) result.second = *held;
            start->State->Dispose();
        }
        VoYieldInstruction::DisposeChain(chain);
        return result;
    }
    std::shared_ptr<KoStateMainMap> state = std::make_shared<KoStateMainMap>();
};

TEST_F(MainMapEventsTest, AnEndingEventComesBeforeAStartingOne) {
    Events(R"("EventsEnabled": true)", {Event("done"), Event("next", R"("Type": "Event2")")});
    SetState("done", Status::InProgress, 10);
    SetState("next", Status::NotStarted);

    auto first = Pushed(state->DoStart("Map Setup", {}));
    EXPECT_EQ(first.first, "EventEnd");
    EXPECT_EQ(first.second, State("done"));
    EXPECT_EQ(StatusOf("done"), "Completed");

    auto second = Pushed(state->DoResume("Event End Dialog", {}));
    EXPECT_EQ(second.first, "EventStart");
    EXPECT_EQ(second.second, State("next"));
    // The start dialog sets the status itself.
    EXPECT_EQ(StatusOf("next"), "NotStarted");
}

TEST_F(MainMapEventsTest, AnEventPastItsEndExpires) {
    Events(R"("EventsEnabled": true)", {Event("late")});
    SetState("late", Status::InProgress, 2);
    now = DateTime(2024, 5, 9, DateTimeKind::Utc);
    auto pushed = Pushed(state->DoStart("Map Setup", {}));
    EXPECT_EQ(pushed.first, "EventEnd");
    EXPECT_EQ(StatusOf("late"), "Expired");
}

TEST_F(MainMapEventsTest, TheDailyBonusComesBeforeEvents) {
    Events(R"("EventsEnabled": true)", {Event("done")});
    SetState("done", Status::InProgress, 10);
    Player().PuzzlesCompleted->SetValue(6);
    Player().DailyBonusAvailableFromServer->SetValue(true);
    EXPECT_EQ(Pushed(state->DoStart("Map Setup", {})).first, "DailyBonus");
    EXPECT_EQ(StatusOf("done"), "InProgress");
}

}  // namespace
