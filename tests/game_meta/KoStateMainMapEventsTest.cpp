/*
 * Calls the map state's DoStart, DoResume and DoProcessButtonClick directly and checks which
 * dialog the returned yield chain would push, which event state goes with it and what status the
 * event is left in. A stub hub turns the requested dialog kind into a named recording state, so
 * the choice can be compared as a string. Pushed reads that name and the event pointer out of the
 * chain and then disposes both, so the dialog is never entered. The tests set event states, and
 * where needed the fixture's clock, before the call that is to judge them.
 */
#include "KoEventTestSupport.h"

#include "game/meta/KoEventTimers.h"
#include "game/meta/KoMapHudViews.h"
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
        // Kinds without a name of their own become "Other", so an unexpected dialog fails the name
        // comparison.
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
        // The state is disposed while the fixture's world is still up, before the base class takes
        // it down.
        state->Dispose();
        KoEventFixture::TearDown();
    }
    // The pushed dialog's name and the event state it was given.
    std::pair<std::string, KoGameEventUtil::KoEventState*> Pushed(VoYieldInstruction* chain) {
        std::pair<std::string, KoGameEventUtil::KoEventState*> result{"", nullptr};
        // A chain that switches to no state leaves the name empty and the pointer null, so a
        // missing dialog shows up as a failed expectation.
        if (VoStartState* start = SwitchOf(chain)) {
            result.first = start->State->GetName();
            // The pointer form of any_cast gives null for data of another type instead of
            // throwing.
            if (auto* held = std::any_cast<KoGameEventUtil::KoEventState*>(&start->DataForNextState))
                result.second = *held;
            start->State->Dispose();
        }
        // Comes last, because start was obtained from this chain and is not to be used afterwards.
        VoYieldInstruction::DisposeChain(chain);
        return result;
    }
    // Constructed with the fixture object, so before SetUp installs the hub.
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

    // Resuming after the end dialog makes the state look again: "done" is now Completed, so "next"
    // gets its turn.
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
    // The value 10 completes this event in the first test; here it stays InProgress, so the bonus
    // has put off event handling altogether.
    EXPECT_EQ(StatusOf("done"), "InProgress");
}

// A timer button of the main HUD opens its event's start dialog while the
// event runs, and marks it expired and opens its end dialog once it is over.
TEST_F(MainMapEventsTest, AnEventTimerButtonOpensTheStartOrTheEndDialog) {
    Events(R"("EventsEnabled": true)", {Event("fair")});
    SetState("fair", Status::InProgress, 2);
    auto timerTemplate = platform::MakeTemplate([] {
        auto root = platform::SceneObject::Create("Timer");
        auto timer = root->AddComponent<KoEventTimerView>();
        timer->TimeRemaining = root->AddComponent<platform::Text>();
        timer->NPCTemplatePosition = platform::SceneObject::Create("NpcAt", *root);
        timer->Button = platform::SceneObject::Create("Button", *root)->AddComponent<RecordingButton>();
        return root;
    });
    // Built inactive so that the updater and the view have their fields filled before
    // SetActive(true) below.
    auto hudObject = MakeObject("MainHud", false);
    auto updater = hudObject->AddComponent<KoEventTimersUpdater>();
    updater->EventTimersContainer = platform::SceneObject::Create("Timers", *hudObject);
    updater->EventTimerTemplate = timerTemplate;
    updater->TextChoices = MakeObject("Texts")->AddComponent<KoEventTimerTextChoices>();
    updater->MainHud = std::make_shared<RecordingButtonRegistry>();
    auto hud = hudObject->AddComponent<KoMainHudView>();
    hud->_eventTimersUpdater = updater;
    hudObject->SetActive(true);

    VoYieldInstruction::DisposeChain(state->DoStart("Map Setup", {}));
    // The timers are looked up only after these frames; the assertion then guards the access to
    // the first one.
    RunFrames(2, 0.1f);
    ASSERT_EQ(updater->Timers().size(), 1u);
    IVoButton* button = updater->Timers()[0].second->Button.get();

    auto running = Pushed(state->DoProcessButtonClick(button));
    EXPECT_EQ(running.first, "EventStart");
    EXPECT_EQ(running.second, State("fair"));
    EXPECT_EQ(StatusOf("fair"), "InProgress");

    // Only the clock changes between the two clicks and no frame runs, so it is the second click
    // itself that turns InProgress into Expired.
    now = DateTime(2024, 5, 8, DateTimeKind::Utc);
    auto over = Pushed(state->DoProcessButtonClick(button));
    EXPECT_EQ(over.first, "EventEnd");
    EXPECT_EQ(over.second, State("fair"));
    EXPECT_EQ(StatusOf("fair"), "Expired");
}

}  // namespace
