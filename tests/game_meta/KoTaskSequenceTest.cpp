/*
 * Steps task sequences through their events and checks the state each step switches to, the data
 * handed along and the effects on player, scene objects and analytics. Helpers wrap recording
 * clips in animators and chests that write to one shared trace, so the order of calls across
 * objects can be compared as a list of strings. Some tests call NextEvent by hand, inspect the
 * returned instruction chain and must dispose of it themselves. The last tests run real state
 * machines over simulated frames, where a state returns the chain to the machine and resumes when
 * the state it started has finished.
 */
#include "KoMetaTestSupport.h"

#include "engine/core/states/VoStateMachine.h"
#include "game/meta/KoChest.h"
#include "game/meta/KoLockedArea.h"
#include "game/meta/KoTaskEventObjects.h"

using EventType = KoTaskEvent::TaskEventType;
using Dialog = KoShowDialog::DialogToShow;

namespace {

// A Conversation event needs an object that is an engine object and also implements
// IKoConversation. Having both bases is enough here, since the event is dispatched but no
// conversation is run.
class FakeConversation final : public platform::EngineObject, public IKoConversation {};

// Writes to its own trace, not the fixture's, so the order of skin calls can be checked among
// themselves but not against clips.
class FakeSkin final : public VoComponent, public IKoSkinSelection {
public:
    std::string SkinSelectionId() const override { return "hat"; }
    std::string VariantIdAt(int) const override { return "red"; }
    void ActivateVariant(const std::string& id) override { trace.push_back("Activate(" + id + ")"); }
    void SetCustomSequenceToBeginning(const std::string& id) override { trace.push_back("Begin(" + id + ")"); }
    void SetCustomSequenceToEnd(const std::string& id) override { trace.push_back("End(" + id + ")"); }
    // The comma operator clears the message first and then yields true, so an old error text can't
    // survive a successful check.
    bool EditorValidate(std::string& error) override { return error.clear(), true; }
    std::vector<std::string> trace;

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
};

class SequenceTest : public KoMetaFixture {
protected:
    // The prizes id is filled for every dialog kind because validation rejects a day-complete
    // dialog with an empty one; the validation test clears it on purpose.
    std::shared_ptr<KoShowDialog> Show(Dialog dialog, bool tutorial = false) {
        auto show = std::make_shared<KoShowDialog>();
        show->_dialogToShow = dialog;
        show->_showDayCompleteTutorial = tutorial;
        show->_dayCompletePrizesId = "prizes";
        return show;
    }
    std::shared_ptr<KoLogPlacement> Placement(const std::string& name) {
        auto placement = std::make_shared<KoLogPlacement>("placement");
        placement->_placementName = name;
        return placement;
    }
    // The clip takes the name of its object, so a trace entry such as "first.End" tells which
    // animator was touched.
    std::shared_ptr<KoTaskAnimator> Animator(const std::string& name, int frames = 0) {
        auto animator = MakeObject(name)->AddComponent<KoTaskAnimator>();
        animator->_taskComplete = std::make_shared<RecordingClip>(name, trace, frames);
        return animator;
    }
    // The object's name carries the "Chest_" prefix but the clips use the bare id. Traces
    // therefore read "c1.Reveal.Play", while validation messages name "Chest_c".
    std::shared_ptr<KoChest> Chest(const std::string& id) {
        auto object = MakeObject("Chest_" + id);
        auto chest = object->AddComponent<KoChest>();
        chest->_chestId = id;
        chest->_chestReveal = std::make_shared<RecordingClip>(id + ".Reveal", trace, 2);
        chest->_chestIdle = std::make_shared<RecordingClip>(id + ".Idle", trace);
        chest->_chestOpen = std::make_shared<RecordingClip>(id + ".Open", trace);
        chest->_chestHide = std::make_shared<RecordingClip>(id + ".Hide", trace);
        // The look is a separate object from the one holding the component, so a test can read
        // whether the chest is shown without asking about the component's own object.
        chest->_chestObject = platform::SceneObject::Create("Look", *object);
        chest->_coinTemplate = platform::MakeTemplate([] {
            auto coin = platform::SceneObject::Create("Coin");
            auto component = coin->AddComponent<KoChestCoin>();
            component->_duration = 0.0f;
            return coin;
        });
        return chest;
    }
    // A new sequence stands before its first event, at index -1, so the first NextEvent moves it
    // to index 0.
    static std::shared_ptr<KoTaskSequence> Sequence(std::vector<KoTaskEvent> events) {
        auto sequence = std::make_shared<KoTaskSequence>();
        sequence->_taskEvents = std::move(events);
        return sequence;
    }
    // One NextEvent: the name of the state it switches to ("" for none) and the data.
    std::pair<std::string, std::any> Next(KoTaskSequence& sequence, VoStartStateMode* mode = nullptr) {
        // The caller owns the returned chain. The start instruction found by SwitchOf belongs to
        // it, so name, data and mode are copied out before the chain is disposed of; reading them
        // afterwards would touch freed memory.
        VoYieldInstruction* chain = sequence.NextEvent();
        VoStartState* start = SwitchOf(chain);
        std::pair<std::string, std::any> result;
        if (start != nullptr) {
            result = {start->State->GetName(), start->DataForNextState};
            if (mode) *mode = start->Mode;
        }
        VoYieldInstruction::DisposeChain(chain);
        return result;
    }
    std::vector<std::string> trace;
};

// Events, expected names and collected data share one index: entry 5 is the day-complete dialog in
// all three lists. An event inserted in the middle shifts every index used in the checks below.
TEST_F(SequenceTest, EveryEventTypeAndDialogDispatches) {
    auto relicTask = Task(Data("relic"));
    // Set before the map is built; the relic dialog, which has no relic field filled in here, must
    // find "amulet" through the day's task.
    relicTask->_taskData->_relicToCollect = "amulet";
    Day({relicTask});
    SetUpMap();
    auto sequence = Sequence({
        {EventType::Animation, Animator("anim")},
        {EventType::Conversation, std::make_shared<FakeConversation>()},
        {EventType::ShowDialog, Show(Dialog::ToDo)},
        {EventType::ShowDialog, Show(Dialog::ToDo, true)},
        {EventType::ShowDialog, Show(Dialog::Welcome)},
        {EventType::ShowDialog, Show(Dialog::DayComplete)},
        {EventType::ShowDialog, Show(Dialog::MuseumIntro)},
        {EventType::ShowDialog, Show(Dialog::NameEntry)},
        {EventType::ShowDialog, Show(Dialog::RelicClaim)},
        {EventType::VariantSelection, MakeObject("skin")->AddComponent<FakeSkin>()},
        {EventType::TreasureChest, Chest("c1")},
        {EventType::GoToPuzzle, nullptr},
    });
    const std::vector<std::string> expected = {"Showing Task Anim",
                                               "Conversation",
                                               "Todo",
                                               "Todo",
                                               "ComingSoon",
                                               "DayComplete",
                                               "MuseumIntro",
                                               "NameEntry",
                                               "RelicClaim",
                                               "VariantSelection",
                                               "Revealing Chests",
                                               ""};
    std::vector<std::any> data;
    for (const std::string& name : expected) {
        auto [state, payload] = Next(*sequence);
        EXPECT_EQ(state, name);
        data.push_back(payload);
    }
    // The pointer form of any_cast gives null for another type, so a wrong payload fails the check
    // instead of throwing. The comparison is by pointer: an equal copy of the sequence would not
    // pass.
    auto isSequence = [&](const std::any& value) {
        const auto* held = std::any_cast<std::shared_ptr<KoTaskSequence>>(&value);
        return held && *held == sequence;
    };
    for (int i : {0, 1, 2, 6, 7, 9, 10}) EXPECT_TRUE(isSequence(data[i])) << i;
    // The reference form of any_cast throws on a wrong type, which also fails the test. The
    // tutorial payload is a list with the marker first and the sequence second.
    const auto& tutorial = std::any_cast<const std::vector<std::any>&>(data[3]);
    EXPECT_EQ(std::any_cast<std::shared_ptr<const KoShowDialog::DayCompleteTutorialMarker>>(tutorial[0]),
              KoShowDialog::ShowDayCompleteTutorialObject());
    EXPECT_TRUE(isSequence(tutorial[1]));
    // The welcome dialog is the one dialog here that gets no data, not even the sequence.
    EXPECT_FALSE(data[4].has_value());
    EXPECT_EQ(std::any_cast<std::string>(std::any_cast<const std::vector<std::any>&>(data[5])[0]), "prizes");
    EXPECT_EQ(std::any_cast<std::string>(std::any_cast<const std::vector<std::any>&>(data[8])[0]), "amulet");
    // After twelve calls the sequence still stands on its twelfth event. It takes one more call to
    // step past the end and make the current event null.
    EXPECT_NE(sequence->CurrentEvent(), nullptr);
    Next(*sequence);
    EXPECT_EQ(sequence->CurrentEvent(), nullptr);
}

// Both events are alike, so the difference between the two chains comes from the player's
// completed puzzles alone. The chains are inspected whole, which is why this test doesn't use Next
// and disposes of them itself.
TEST_F(SequenceTest, PuzzleEventWaitsAFrameOnlyOnTheFirstLevel) {
    auto sequence = Sequence({{EventType::GoToPuzzle, nullptr}, {EventType::GoToPuzzle, nullptr}});
    VoYieldInstruction* first = sequence->NextEvent();
    EXPECT_FALSE(VoYieldInstruction::IsOnlyContinueImmediately(first));
    VoYieldInstruction::DisposeChain(first);
    Player().PuzzlesCompleted->SetValue(3);
    VoYieldInstruction* second = sequence->NextEvent();
    EXPECT_TRUE(VoYieldInstruction::IsOnlyContinueImmediately(second));
    VoYieldInstruction::DisposeChain(second);
}

// One call passes over placements until it meets an event that does something else. The first call
// logs events 0 and 1 and stops at 2; the second logs event 3 and runs off the end, so it returns
// no state.
TEST_F(SequenceTest, PlacementsAreLoggedInTheSameCallAsTheNextEvent) {
    auto sequence = Sequence({{EventType::LogPlacement, Placement("first")},
                              {EventType::LogPlacement, Placement("second")},
                              {EventType::Animation, Animator("anim")},
                              {EventType::LogPlacement, Placement("last")}});
    EXPECT_EQ(Next(*sequence).first, "Showing Task Anim");
    EXPECT_EQ(metaAnalytics->placements, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Next(*sequence).first, "");
    EXPECT_EQ(metaAnalytics->placements.back(), "last");
    EXPECT_EQ(sequence->CurrentEvent(), nullptr);
    EXPECT_EQ(Next(*sequence).first, "");  // past the end changes nothing
    EXPECT_EQ(sequence->CurrentEvent(), nullptr);
}

TEST_F(SequenceTest, MapEventsKeepAReplayedProgressMapAndDoNothingInLockMode) {
    Day({Task(Data("a"))});
    KoTaskManager& manager = SetUpMap();
    Player().MapScreenIndex->SetValue(2);  // progress on adventure 3, replaying adventure 1
    Player().LoadedMapIndex->SetValue(0);
    // Starts as Push, which differs from the expected Replace, so the check below can pass only if
    // Next has really written the mode.
    VoStartStateMode mode = VoStartStateMode::Push;
    auto sequence = Sequence(
        {{EventType::GoToNextMap, nullptr}, {EventType::AdvanceToNextMap, nullptr}, {EventType::GoToNextMap, nullptr}});
    EXPECT_EQ(Next(*sequence, &mode).first, "Show Next Map");
    EXPECT_EQ(mode, VoStartStateMode::Replace);
    // The first event leaves progress at 3, although the loaded map is adventure 1. The advancing
    // event that follows does lower it, to 1 + 1 = 2.
    EXPECT_EQ(Player().GetProgressAdventureNumber(), 3);
    EXPECT_EQ(Next(*sequence).first, "Show Next Map");
    EXPECT_EQ(Player().GetProgressAdventureNumber(), 2);  // always the one after the loaded map
    // With the mode switched to Lock, the third event, the same kind as the first, gives no state
    // and leaves progress at 2.
    manager.SetCurrentTaskMode(KoTaskManager::TaskMode::Lock);
    EXPECT_EQ(Next(*sequence).first, "");
    EXPECT_EQ(Player().GetProgressAdventureNumber(), 2);
}

TEST_F(SequenceTest, InsertAndAppendKeepTheAuthoredSequence) {
    auto owner = Task(Data("owner"));
    std::vector<KoTaskEvent> authored;
    // Five events in the task's own sequence make the counts at the end of the test tell whether
    // that list was changed.
    for (int i = 0; i < 5; ++i) authored.push_back({EventType::LogPlacement, Placement("a" + std::to_string(i))});
    owner->_taskSequence->_taskEvents = authored;
    Day({owner});
    KoTaskManager& manager = SetUpMap();
    auto custom = Sequence({{EventType::GoToPuzzle, nullptr}, {EventType::GoToPuzzle, nullptr}});

    std::shared_ptr<KoTaskSequence> derived;
    // A sequence standing on its third event.
    auto third = Sequence({{EventType::GoToPuzzle, nullptr},
                           {EventType::GoToPuzzle, nullptr},
                           {EventType::VariantSelection, nullptr},
                           {EventType::GoToPuzzle, nullptr},
                           {EventType::Conversation, nullptr}});
    // Three calls move the index from -1 through 0 and 1 to 2, which is the variant selection.
    for (int i = 0; i < 3; ++i) VoYieldInstruction::DisposeChain(third->NextEvent());
    ASSERT_EQ(third->Index(), 2);
    // The inserted events replace what has been played: two custom events, then the two that
    // follow the current one, makes 4. The current event is not repeated, and the new sequence
    // starts afresh at -1.
    derived = third->InsertTaskSequence(*custom);
    ASSERT_EQ(derived->NumEvents(), 4);
    EXPECT_EQ(derived->Index(), -1);
    EXPECT_EQ(derived->_taskEvents[2].EventType(), EventType::GoToPuzzle);
    EXPECT_EQ(derived->_taskEvents[3].EventType(), EventType::Conversation);
    EXPECT_EQ(derived->BaseSequence(), third);

    // Derives twice in a row. The base must still be the task's own sequence, not the one in
    // between, because the manager finds the task through it.
    auto twice = owner->TaskSequence()->InsertTaskSequence(*custom)->AppendTaskSequence(*custom);
    EXPECT_EQ(twice->BaseSequence(), owner->TaskSequence());
    EXPECT_EQ(manager.GetTaskFromSequence(*twice), owner.get());
    // 5 authored events plus 2 appended make 7. A larger count would mean that the insert above
    // had written into the authored list instead of a new sequence.
    EXPECT_EQ(owner->TaskSequence()->AppendTaskSequence(*custom)->NumEvents(), 7);
}

TEST_F(SequenceTest, ResetAndSetToEndPutTheFixturesInTheirLook) {
    auto first = Animator("first");
    auto second = Animator("second");
    auto claimed = Chest("claimed");
    auto fresh = Chest("fresh");
    auto skin = MakeObject("skin")->AddComponent<FakeSkin>();
    // The player's saved state decides the end look: one chest is already claimed, the other not,
    // and the skin has a saved variant.
    Player().UpdateChestStatus("claimed", true);
    Player().UpdateSkinSelection("hat", "blue");
    auto sequence = Sequence({{EventType::Animation, first},
                              {EventType::Animation, second},
                              {EventType::VariantSelection, skin},
                              {EventType::TreasureChest, claimed},
                              {EventType::TreasureChest, fresh}});

    // Goes through the events in order. The claimed chest is hidden without playing a clip, the
    // fresh one is shown idling, and the skin is first switched to its saved variant and then put
    // at that variant's end.
    sequence->SetToEnd();
    EXPECT_EQ(trace, (std::vector<std::string>{"first.End", "second.End", "fresh.Idle.Play"}));
    EXPECT_FALSE(claimed->ChestObject()->GetActiveSelf());
    EXPECT_TRUE(fresh->ChestObject()->GetActiveSelf());
    EXPECT_EQ(skin->trace, (std::vector<std::string>{"Activate(blue)", "End(blue)"}));

    // Both traces are emptied so that the lists below hold the calls of Reset alone.
    trace.clear();
    skin->trace.clear();
    // Moves the index to 0, so that the later -1 is the work of Reset. Asking for the event does
    // not play its clip, as the trace below shows.
    VoYieldInstruction::DisposeChain(sequence->NextEvent());
    sequence->Reset();
    EXPECT_EQ(sequence->Index(), -1);
    // Animators are rewound from last to first, while the chests follow in list order. Reset also
    // wipes saved progress: the chest claim and the chosen skin are gone afterwards.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"second.Begin", "first.Begin", "claimed.Reveal.Begin", "fresh.Reveal.Begin"}));
    EXPECT_FALSE(Player().GetChestStatus("claimed"));
    EXPECT_FALSE(fresh->ChestObject()->GetActiveSelf());
    EXPECT_EQ(Player().GetSkinSelection("hat"), "");
    EXPECT_EQ(skin->trace, (std::vector<std::string>{"Activate()", "Begin()"}));

    // A disabled animator can't be rewound quietly: Reset throws.
    second->SetEnabled(false);
    EXPECT_THROW(sequence->Reset(), KoTaskSequenceException);
}

TEST_F(SequenceTest, ValidationNamesTheFirstFault) {
    struct Case {
        KoTaskEvent event;
        std::string error;
    };
    auto day = Show(Dialog::DayComplete);
    day->_dayCompletePrizesId.clear();
    // The message quotes the object's name, so the dialog gets one that can be recognised in it.
    day->SetName("dayDialog");
    auto unnamed = Placement("");
    // Added one by one: a braced table of these makes GCC's optimizer warn of
    // an uninitialised shared pointer in Release.
    std::vector<Case> cases;
    auto add = [&cases](EventType type, std::shared_ptr<platform::EngineObject> object, std::string error) {
        cases.push_back({{type, std::move(object)}, std::move(error)});
    };
    add(EventType::Animation, nullptr, "Task animator is null.");
    // An object of the wrong type is reported with the same message as a missing one.
    add(EventType::Conversation, Placement("x"), "Conversation is null.");
    add(EventType::ShowDialog, nullptr, "Show dialog is null.");
    add(EventType::ShowDialog, day, "Empty 'Day Complete Prizes Id' field on dayDialog");
    add(EventType::VariantSelection, nullptr, "Variant selection is null.");
    add(EventType::TreasureChest, nullptr, "Treasure chest is null.");
    add(EventType::LogPlacement, nullptr, "Log placement is null.");
    add(EventType::LogPlacement, unnamed, "Empty 'Placement Name' field on placement");
    // A map event needs no object, so null is valid; the empty text marks the case that must pass.
    add(EventType::GoToNextMap, nullptr, "");
    for (const Case& c : cases) {
        // Starting from a leftover text shows that a successful validation clears the message
        // rather than leaving it untouched.
        std::string error = "stale";
        EXPECT_EQ(Sequence({c.event})->Validate(error), c.error.empty()) << c.error;
        EXPECT_EQ(error, c.error);
    }
    auto chest = Chest("c");
    // All other clips are still set, so the message must point at this one field, and it names the
    // scene object, not the chest id.
    chest->_chestHide.reset();
    std::string error;
    EXPECT_FALSE(Sequence({{EventType::TreasureChest, chest}})->Validate(error));
    EXPECT_EQ(error, "Empty 'Chest Hide' animation on Chest_c");
}

// The hub as a state: plays a sequence by NextEvent and records what comes back.
class HubState final : public VoState {
public:
    explicit HubState(std::shared_ptr<KoTaskSequence> sequence) : VoState("Hub"), _sequence(std::move(sequence)) {}
    VoYieldInstruction* DoStart(const std::string&, const std::any&) override { return _sequence->NextEvent(); }
    VoYieldInstruction* DoResume(const std::string& previous, const std::any& data) override {
        resumedFrom.push_back(previous);
        // The flag holds the result of the latest resume alone; an earlier mismatch would be
        // overwritten.
        const auto* held = std::any_cast<std::shared_ptr<KoTaskSequence>>(&data);
        handedBack = held && *held == _sequence;
        // Each resume asks for the next event, so the machine walks the whole list without help
        // from the test.
        return _sequence->NextEvent();
    }
    std::vector<std::string> resumedFrom;
    bool handedBack = false;

private:
    std::shared_ptr<KoTaskSequence> _sequence;
};

TEST_F(SequenceTest, AnimationAndChestStatesPlayAndHandTheSequenceBack) {
    auto animator = Animator("anim", 3);
    animator->DayNightSwitchCue = true;
    animator->AnimationFinishedAudio = std::make_shared<platform::AudioClip>("done");
    auto chest = Chest("c1");
    auto sequence = Sequence({{EventType::Animation, animator}, {EventType::TreasureChest, chest}});
    auto hub = std::make_shared<HubState>(sequence);
    VoStateMachine machine("M", hub);
    // The frames must cover the animation, the chest's reveal and the switches between states;
    // longer clips would need more of them.
    RunFrames(20, 0.1f);
    EXPECT_EQ(hub->resumedFrom, (std::vector<std::string>{"Showing Task Anim", "Revealing Chests"}));
    EXPECT_TRUE(hub->handedBack);
    // The chest ends idling. Its Open and Hide clips don't appear, because nothing has opened it.
    EXPECT_EQ(trace, (std::vector<std::string>{"anim.Play", "c1.Reveal.Play", "c1.Idle.Play"}));
    EXPECT_EQ(sound->clips, (std::vector<std::string>{"done"}));
    // The status is read through the class, not through the animator, so it is shared state that
    // the cue has changed.
    EXPECT_EQ(KoTaskBase::GetConditionalAmbienceStatus(), 1);
    EXPECT_EQ(sequence->CurrentEvent(), nullptr);
}

// Each factory method keeps the state it made, so a test sees which way was taken by which pointer
// is set.
class RecordingTransitions final : public IKoMapTransitions {
public:
    // The curtain takes two frames, so a test has to run several before it looks for the next
    // state.
    VoYieldInstruction* AnimateCurtainClosed() override { return VoYield::WaitForFrames(2); }
    // A null list stands for nothing missing. A list that is not null leads to the download wall,
    // even when it is empty.
    std::shared_ptr<VoAssetBundleInfoList> GetMissingBundles(const KoDownloadCriteria&) override { return missing; }
    std::shared_ptr<VoState> MakeSwitchToDownloadWall(const KoDownloadCriteria&) override {
        return wall = std::make_shared<RecordingDialogState>("Switch To Wall");
    }
    std::shared_ptr<VoState> MakeSwitchToMapSetup() override {
        return setup = std::make_shared<RecordingDialogState>("Switch To Map Setup");
    }
    std::shared_ptr<VoAssetBundleInfoList> missing;
    std::shared_ptr<RecordingDialogState> wall;
    std::shared_ptr<RecordingDialogState> setup;
};

TEST_F(SequenceTest, ShowingTheNextMapPicksTheWallOrTheMapSetup) {
    auto transitions = std::make_shared<RecordingTransitions>();
    KoMetaServices::SetTransitions(transitions);
    // Screen index 1 is adventure 2, the number expected as the current adventure once the map has
    // been shown.
    Player().MapScreenIndex->SetValue(1);
    {
        // The inner scope ends the first machine before the second is made, so the two never run
        // over the same frames.
        VoStateMachine machine("M", std::make_shared<KoStateShowNextMap>());
        RunFrames(6, 0.1f);
        ASSERT_NE(transitions->setup, nullptr);
        EXPECT_EQ(machine.ActiveState()->GetName(), "Switch To Map Setup");
        EXPECT_EQ(Player().GetCurrentAdventureNumber(), 2);
    }
    transitions->missing = std::make_shared<VoAssetBundleInfoList>();
    VoStateMachine machine("M", std::make_shared<KoStateShowNextMap>());
    RunFrames(6, 0.1f);
    ASSERT_NE(transitions->wall, nullptr);
    EXPECT_EQ(machine.ActiveState()->GetName(), "Switch To Wall");
    // The wall is started with the shared marker itself, compared by pointer.
    EXPECT_EQ(std::any_cast<std::shared_ptr<const KoTaskSequence::MapToMapMarker>>(transitions->wall->started),
              KoTaskSequence::MapToMapObject());
    // A single entry for both runs: the way through the map setup logs no download.
    EXPECT_EQ(metaAnalytics->downloads, (std::vector<std::string>{"to_do_dialog:2:0"}));
}

}  // namespace
