// The start-puzzle dialog over the shipped content (slots StartBurst,
// StartRockets, StartBomb; levels 1 to 5, level 5 hard): opening, the boost
// tutorial, the recommendation, buying a boost, Play with armed boosts, and
// the view's slot display.

#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoDialogFactory.h"
#include "game/dialogs/KoStartPuzzleDialog.h"
#include "game/scenes/KoDialogFixtures.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "tests/game_dialogs/KoDialogTestSupport.h"

namespace {

using Dialog = KoStateStartPuzzleDialog;
using CT = ConsumableType;

// Sets a config value that the game only reads.
template <class W>
void Force(VoReadOnlyValue<W>* value, typename W::ValueType v) {
    // The cast assumes that the object behind the read-only pointer really is a W, which the
    // parameter type names. The value's type comes from W and not from the argument, so a plain
    // literal such as 5 or true converts by itself.
    static_cast<W*>(value)->SetValue(v);
}

// Records its data and pops with `result` once told to.
class KoBuyPowerupDouble final : public VoState {
public:
    // The loop captures this and looks at `close` on each step, so the double stays the active
    // state until a test sets the flag.
    explicit KoBuyPowerupDouble(std::vector<std::any>& opened) : VoState("Buy Powerup Dialog"), _opened(opened) {
        StartLoop(VoUpdateLoop([this]() -> VoYieldInstruction* {
                      // `result` is read in the same step that sees `close`. A test may set the
                      // two in either order, as long as no frame runs in between.
                      if (close) return VoStateYield::PopState(result).Get();
                      return VoYield::Continue();
                  }),
                  "Wait");
    }
    VoYieldInstruction* DoStart(const std::string&, const std::any& data) override {
        // An entry means the state was started, not just made, so the list's size counts the buy
        // dialogs that really opened.
        _opened.push_back(data);
        return VoYield::ContinueImmediately().Get();
    }
    bool close = false;
    std::any result;

private:
    // Refers to the factory's list, so the factory must outlive this state. The fixture's own
    // pointer keeps the factory alive while TearDown drops the machine.
    std::vector<std::any>& _opened;
};

// Stands in for the game's dialog factory. A test reads here what the start-puzzle dialog asked
// for, and scripts the buy dialog's answer through `lastBuy`.
class KoRecordingDialogFactory final : public IKoDialogFactory {
public:
    std::vector<std::any> buyOpened;
    // The newest double, shared with whoever received it; null until a buy dialog has been asked
    // for.
    std::shared_ptr<KoBuyPowerupDouble> lastBuy;
    // Counts requests, not opened states, since the answer to each request is null.
    int lockedOpened = 0;

    std::shared_ptr<VoState> MakeBuyPowerupDialog() override {
        return lastBuy = std::make_shared<KoBuyPowerupDouble>(buyOpened);
    }
    std::shared_ptr<VoState> MakeBoostLockedDialog() override {
        ++lockedOpened;
        // Null means there is no such dialog to open. The last test relies on it: the start-puzzle
        // dialog must log this once and remain the active state.
        return nullptr;
    }
};

// Creates players whose record is a KoPlayerData, the type the tests read and write through
// Player().
class KoPlayerCreator final : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }
};

// Runs the dialog over an opener state, with a recording factory and a player of its own. SetUp
// leaves the slots unlocked and the tutorials seen, so a test about locks or tutorials has to undo
// that before it calls Open.
class KoStartPuzzleDialogTest : public KoDialogTest {
protected:
    void SetUp() override {
        KoDialogTest::SetUp();
        VoPlayerManager::SetMain(&_creator);
        VoPlayerManager::Instance().ResetForTests();
        factory = std::make_shared<KoRecordingDialogFactory>();
        KoDialogFactory::Set(factory);
        // Every slot unlocked unless a test says otherwise.
        Force(Config().StartBurstUnlockLevel.operator->(), 1);
        // The level on show is the completed count plus one, so an unlock level of 1 is already
        // met with nothing completed: 0 + 1 = 1.
        Force(Config().StartRocketsUnlockLevel.operator->(), 1);
        Force(Config().StartBombUnlockLevel.operator->(), 1);
        // and every boost tutorial seen.
        for (CT type : {CT::StartBurst, CT::StartRockets, CT::StartBomb})
            Player().MapTutorialFlags->SetCompleted(Dialog::TutorialFlagKey(type));
    }
    void TearDown() override {
        KoDialogFactory::Set(nullptr);
        // The states go while the player record and the base fixture's world are still up, so the
        // order of these lines matters.
        machine.reset();
        VoPlayerManager::Instance().ResetForTests();
        // The manager was given the address of a member of this fixture; without this line it
        // would keep a dangling pointer once the test object is gone.
        VoPlayerManager::SetMain(nullptr);
        KoDialogTest::TearDown();
    }
    static KoPlayerData& Player() { return *KoPlayerManager::Data(); }
    static KoGameConfig& Config() { return *KoGameConfig::Instance(); }

    // Opens the dialog for the level after `completed` and runs until it is interactive.
    std::shared_ptr<Dialog> Open(int completed, std::any data = {}) {
        // Set before the dialog exists, because it decides which level is shown: Open(4) gives
        // level 5.
        Player().PuzzlesCompleted->SetValue(completed);
        auto dialog = std::make_shared<Dialog>();
        KoOpenerState& opener = StartOpener();
        opener.openData = std::move(data);
        // The lambda shares ownership of the dialog, so the pointer returned to the test is the
        // very state the machine runs.
        opener.open = [dialog] { return dialog; };
        // The wait ends as soon as Play can be pressed, or after 60 frames. A timeout is reported
        // by the check below but does not stop the test.
        for (int i = 0; i < 60 && !Interactable("ActionButton"); ++i) Frames(1);
        EXPECT_TRUE(Interactable("ActionButton"));
        // A plain pointer that owns nothing. Tests that rebuild the scene in a loop get a new one
        // from each Open and must not keep the old.
        view = VoSceneManager::FindSceneView<KoStartPuzzleDialogView>().get();
        return dialog;
    }
    template <class T>
    static T* Component(const std::string& name) {
        // Gives null when no object has the name, so a caller that isn't sure the object exists
        // should assert before using the result.
        auto object = platform::World::Find(name);
        return object ? object->GetComponent<T>().get() : nullptr;
    }
    // The slot's count label, shown or not.
    std::string CountText(int slot) const { return view->SlotAt(slot - 1)->CountLabel->GetText(); }
    // The tags in slot order. Comparing the whole vector catches a tag on the wrong slot as well
    // as a missing one.
    std::vector<bool> RecTags() const {
        return {Active("Boost1RecTag"), Active("Boost2RecTag"), Active("Boost3RecTag")};
    }

    std::shared_ptr<KoRecordingDialogFactory> factory;
    // Null until Open has run; CountText dereferences it without a check.
    KoStartPuzzleDialogView* view = nullptr;

private:
    KoPlayerCreator _creator;
};

TEST(KoStartPuzzleDialogRules, GoalNamesUseColoursByWordOrWholeName) {
    struct Case {
        std::vector<std::string> names;
        bool colours;
    };
    // The cases fit two rules. A name may contain a word in any case, as NormalRed and SUPERNORMAL
    // do, or match as a whole once outer spaces and case are ignored, as " Ring " does. So "rings"
    // fails for its extra letter and "golden frog" for its inner space. One matching name is
    // enough for the list, and an empty list or name gives false.
    const Case cases[] = {
        {{"NormalRed"}, true},
        {{"rocket", "SUPERNORMAL"}, true},
        {{" Ring "}, true},
        {{"RING"}, true},
        {{"rings"}, false},
        {{"goldenfrog"}, true},
        {{"golden frog"}, false},
        {{"tile", "bomb"}, true},
        {{"totems"}, false},
        {{}, false},
        {{""}, false},
        {{"chalice"}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dialog::goalsUseColors(c.names), c.colours) << ::testing::PrintToString(c.names);
    // Being a start boost is not the same as sitting in a slot: StartSuperwild counts although no
    // slot holds it, while StartBurst does not count although slot 1 holds it.
    for (CT type : {CT::StartSuperwild, CT::StartRockets, CT::StartBomb}) EXPECT_TRUE(Dialog::isAStartBoost(type));
    for (CT type : {CT::StartBurst, CT::DoubleLaser, CT::Gold, CT::Hammer}) EXPECT_FALSE(Dialog::isAStartBoost(type));
}

TEST_F(KoStartPuzzleDialogTest, TutorialIsReadyOnlyForAnOwnedBoostUnlockingNowAndNeverSeen) {
    struct Case {
        const char* name;
        int completed;
        int bombs;
        bool flagSet;
        bool ready;
    };
    // The level must equal the unlock level of 5, not merely reach it. With 4 completed the level
    // is 5 and the tutorial is due; with 5 it is 6 and the moment has passed; with 3 it is 4 and
    // the bomb is still locked.
    const Case cases[] = {
        {"unlocks now, owned", 4, 1, false, true}, {"none owned", 4, 0, false, false},
        {"seen before", 4, 1, true, false},        {"unlocked earlier", 5, 1, false, false},
        {"still locked", 3, 1, false, false},
    };
    Force(Config().StartBombUnlockLevel.operator->(), 5);
    Force(Config().StartBurstUnlockLevel.operator->(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp marked the tutorials as seen, and an earlier case may have set the flag, so each
        // case starts with none.
        Player().MapTutorialFlags->RemoveAll();
        // The key is written out instead of taken from TutorialFlagKey, so a change to the stored
        // key makes this test fail.
        if (c.flagSet) Player().MapTutorialFlags->SetCompleted("BoostTutorial_StartBomb");
        Player().StartBombs->SetValue(c.bombs);
        Player().PuzzlesCompleted->SetValue(c.completed);
        // The dialog is never opened here: the answer depends on the player record and the config,
        // not on the view.
        Dialog dialog;
        EXPECT_EQ(dialog.ReadyForBoostTutorial(3), c.ready);
        // Slot 1's burst unlocked long ago; slot 4 does not exist.
        EXPECT_FALSE(dialog.ReadyForBoostTutorial(1));
        // Slots count from 1 to 3; a number outside that range answers false instead of failing.
        EXPECT_FALSE(dialog.ReadyForBoostTutorial(4));
    }
}

TEST_F(KoStartPuzzleDialogTest, OpeningDisarmsEarlierBoostsAndShowsTheLevel) {
    // Enabled and tapped are two separate marks on the player record. Both are set here because
    // opening has to clear both.
    Player().EnableBoost(CT::StartBurst, true);
    Player().MarkBoostTapped(CT::StartBurst);
    Open(0);
    EXPECT_FALSE(Player().IsBoostEnabled(CT::StartBurst));
    EXPECT_FALSE(Player().IsBoostTapped(CT::StartBurst));
    EXPECT_EQ(Text("LevelNumberText"), "Level 1");
    EXPECT_FALSE(Active("DoubleCoinsIcon"));
    auto* goals = Component<KoFixtureGoalList>("GoalList");
    ASSERT_NE(goals, nullptr);
    ASSERT_FALSE(goals->StartedStates.empty());
    // Looks at the last animator state started, so states the list passed through earlier don't
    // matter.
    EXPECT_EQ(goals->StartedStates.back().first, IKoGoalList::AnimatorState::Idle);
    // One boost icon per slot, of the slot's type.
    EXPECT_TRUE(platform::World::Find("BoostIconSpot1")->Find("StartBurstIcon"));
    // The search starts at the spot, so the icon has to hang below its own slot's spot and not
    // just exist somewhere in the scene.
    EXPECT_TRUE(platform::World::Find("BoostIconSpot2")->Find("StartRocketsIcon"));
    EXPECT_TRUE(platform::World::Find("BoostIconSpot3")->Find("StartBombIcon"));
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

TEST_F(KoStartPuzzleDialogTest, AHardLevelShowsItsNumberDoubleCoinsAndHardDecoration) {
    Force(Config().UseHardLevelSettings.operator->(), true);
    // 4 completed puzzles lead to level 5, the hard one; the setting above must already be on when
    // the dialog opens.
    Open(4);
    EXPECT_EQ(Text("HardLevelNumberText"), "Hard Level 5");
    // The two number labels exclude each other: on a hard level the plain one is empty, so the
    // number is not shown twice.
    EXPECT_EQ(Text("LevelNumberText"), "");
    EXPECT_TRUE(Active("DoubleCoinsIcon"));
    // InEnd means the decoration has finished coming in by the time Play can be pressed.
    EXPECT_EQ(Component<KoFixtureInOutAnimator>("HardModeAnimator")->CurrentPose(),
              KoFixtureInOutAnimator::Pose::InEnd);
}

TEST_F(KoStartPuzzleDialogTest, ABoostUnlockingNowShowsItsTutorialOnceAndNoRecommendation) {
    Player().MapTutorialFlags->RemoveAll();
    Force(Config().StartBombUnlockLevel.operator->(), 5);
    // One bomb has to be owned. With the flags cleared, and 4 completed against an unlock level of
    // 5, this completes the conditions for the tutorial.
    Player().StartBombs->SetValue(1);
    auto dialog = Open(4);
    EXPECT_TRUE(dialog->ShowingBoostTutorial(3));
    EXPECT_FALSE(dialog->ShowingBoostTutorial(1));
    // The flag is set while the tutorial is still on show, not when it is dismissed. That makes it
    // appear once, even if the player leaves without tapping the boost.
    EXPECT_TRUE(Player().MapTutorialFlags->IsCompleted("BoostTutorial_StartBomb"));
    EXPECT_TRUE(Active("AltCanvasContainer"));
    // The slot's button has been moved under the tutorial's panel, so a dismissal has to leave it
    // visible and usable, which the end of this test checks.
    EXPECT_EQ(platform::World::Find("Boost3Button")->GetParent()->GetName(), "NewBoostPanel");
    EXPECT_EQ(Component<KoFixtureInOutAnimator>("PointOutBoostAnimator3")->CurrentPose(),
              KoFixtureInOutAnimator::Pose::InEnd);
    EXPECT_EQ(Component<KoFixtureInOutAnimator>("StartBombTutorializationAnimator")->CurrentPose(),
              KoFixtureInOutAnimator::Pose::InEnd);
    // Slot 1's pointer has not moved from its starting pose, so only the unlocking slot is pointed
    // out.
    EXPECT_EQ(Component<KoFixtureInOutAnimator>("PointOutBoostAnimator1")->CurrentPose(),
              KoFixtureInOutAnimator::Pose::InBeginning);
    // Level 5 forces the bomb, but the tutorial hides every recommendation.
    EXPECT_EQ(RecTags(), (std::vector<bool>{false, false, false}));

    // Arming the boost dismisses the tutorial.
    Click("Boost3Button");
    Frames(3);
    // One tap does two things: it arms the boost and ends the tutorial.
    EXPECT_FALSE(dialog->ShowingBoostTutorial(3));
    EXPECT_TRUE(Player().IsBoostEnabled(CT::StartBomb));
    EXPECT_FALSE(Active("AltCanvasContainer"));
    EXPECT_EQ(Component<KoFixtureInOutAnimator>("PointOutBoostAnimator3")->CurrentPose(),
              KoFixtureInOutAnimator::Pose::OutEnd);
    EXPECT_EQ(Component<KoFixtureInOutAnimator>("StartBombTutorializationAnimator")->CurrentPose(),
              KoFixtureInOutAnimator::Pose::OutEnd);
    // The boost stays shown with its count once the overlay is gone, and a
    // second tap disarms it.
    EXPECT_TRUE(Active("Boost3Button"));
    EXPECT_TRUE(Active("Boost3CountLabel"));
    Click("Boost3Button");
    Frames(2);
    EXPECT_FALSE(Player().IsBoostEnabled(CT::StartBomb));
    // The toggle and the player record have to agree; if they drifted apart, the player would see
    // a different boost armed from the one the puzzle gets.
    EXPECT_FALSE(Component<VoToggle>("Boost3Button")->GetIsOn());
}

TEST_F(KoStartPuzzleDialogTest, NoTutorialWithoutABoostOwned) {
    Player().MapTutorialFlags->RemoveAll();
    Force(Config().StartBombUnlockLevel.operator->(), 5);
    // Level and flags are as in the tutorial test above. The count of 0 is the one difference, so
    // it alone holds the tutorial back.
    Player().StartBombs->SetValue(0);
    auto dialog = Open(4);
    EXPECT_FALSE(dialog->ShowingBoostTutorial(3));
    // A tutorial that was held back must not count as seen, so the flag stays unset.
    EXPECT_FALSE(Player().MapTutorialFlags->IsCompleted("BoostTutorial_StartBomb"));
    EXPECT_FALSE(Active("AltCanvasContainer"));
}

// Level 2 forces StartSuperwild, level 3 StartRockets, level 5 StartBomb;
// levels 1 and 4 have no override.
TEST_F(KoStartPuzzleDialogTest, TheRecommendationFollowsTheOverrideAndSkipsLockedSlots) {
    struct Case {
        const char* name;
        int completed;
        int rocketsUnlock;
        bool disabled;
        std::vector<bool> tags;
    };
    // Each row picks its level by the completed count: 2 gives level 3, which forces the rockets.
    // An unlock level of 10 locks slot 2 there, and the tag disappears without moving to another
    // slot.
    const Case cases[] = {
        {"rockets forced", 2, 1, false, {false, true, false}},
        {"rockets forced but locked", 2, 10, false, {false, false, false}},
        {"bomb forced", 4, 1, false, {false, false, true}},
        {"superwild forced: no slot holds it", 1, 1, false, {false, false, false}},
        {"recommendations off", 2, 1, true, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh dialog: the old states go first, then the world is cleaned, and
        // the scene fixtures must be installed again before Open.
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
        Force(Config().StartRocketsUnlockLevel.operator->(), c.rocketsUnlock);
        // Keeps the bomb unlocked, so its row tests the override and not the lock.
        Force(Config().StartBombUnlockLevel.operator->(), 1);
        Force(Config().DisableRecBooster.operator->(), c.disabled);
        Open(c.completed);
        EXPECT_EQ(RecTags(), c.tags);
    }
}

TEST_F(KoStartPuzzleDialogTest, WithoutAForcedBoostTheGoalsChooseIt) {
    Force(Config().StartRocketsUnlockLevel.operator->(), 1);
    Force(Config().StartBombUnlockLevel.operator->(), 1);
    // Level 1 has no override, so no forced boost interferes with the one handed in below.
    auto dialog = Open(0);
    auto* goals = Component<KoFixtureGoalList>("GoalList");
    // A goal that is not about colours recommends the rockets of slot 2.
    goals->Items = {std::string("rings 2")};
    // goalsUseColors is false for "rings", so StartRockets is passed, which slot 2 holds.
    // StartSuperwild would light no tag, since no slot holds it.
    dialog->CheckForBoostRecommendation(Dialog::goalsUseColors({"rings"}) ? CT::StartSuperwild : CT::StartRockets);
    EXPECT_EQ(RecTags(), (std::vector<bool>{false, true, false}));
}

TEST_F(KoStartPuzzleDialogTest, ASlotWithNoneOwnedOpensTheBuyDialogAndItsResultArmsTheSlot) {
    Force(Config().StartBombUnlockLevel.operator->(), 1);
    Player().StartBombs->SetValue(0);
    Open(0);
    // A count of zero is shown as empty text with a plus icon, not as "0".
    EXPECT_EQ(CountText(3), "");
    EXPECT_TRUE(Active("Boost3PlusIcon"));
    Click("Boost3Button");
    Frames(2);
    ASSERT_EQ(factory->buyOpened.size(), 1u);
    // The pointer form of any_cast gives null on a wrong type instead of throwing, so the
    // assertion below can report it.
    const CT* asked = std::any_cast<CT>(&factory->buyOpened[0]);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(*asked, CT::StartBomb);
    // The click must not leave the toggle on: nothing is owned yet, so neither the view nor the
    // record may show the slot as armed.
    EXPECT_FALSE(Component<VoToggle>("Boost3Button")->GetIsOn());
    EXPECT_FALSE(Player().IsBoostEnabled(CT::StartBomb));
    // Play is blocked while the buy dialog is on top.
    EXPECT_FALSE(Interactable("ActionButton"));

    // The buy dialog bought one.
    Player().StartBombs->SetValue(1);
    // The double buys nothing, so the test raised the count itself. The result carries the boost's
    // type, which tells the dialog which slot to arm.
    factory->lastBuy->result = CT::StartBomb;
    factory->lastBuy->close = true;
    Frames(3);
    EXPECT_EQ(machine->ActiveState()->GetName(), Dialog::Name);
    EXPECT_TRUE(Component<VoToggle>("Boost3Button")->GetIsOn());
    EXPECT_TRUE(Player().IsBoostEnabled(CT::StartBomb));
    EXPECT_EQ(CountText(3), "1");
    EXPECT_FALSE(Active("Boost3PlusIcon"));
    EXPECT_TRUE(Interactable("ActionButton"));
}

TEST_F(KoStartPuzzleDialogTest, PlayRunsTheArmedBoostsInStagesAndClosesAfterBoth) {
    Force(Config().StartBombUnlockLevel.operator->(), 1);
    // The counts differ and both exceed 1, so the labels can be told apart and neither runs empty
    // when one boost is taken off.
    Player().StartBursts->SetValue(4);
    Player().StartBombs->SetValue(2);
    Open(0);
    Click("Boost1Button");
    Click("Boost3Button");
    Frames(2);
    ASSERT_TRUE(Player().IsBoostEnabled(CT::StartBurst));
    ASSERT_TRUE(Player().IsBoostEnabled(CT::StartBomb));
    EXPECT_TRUE(Player().IsBoostTapped(CT::StartBomb));

    Click("ActionButton");
    Frames(1);
    // Taken one frame after the click, so the times measured from here run slightly short; the
    // limits below leave room for that.
    const double start = platform::Time::GetTime();
    auto* first = Component<KoFixtureOneStateAnimator>("Boost1Animator");
    auto* second = Component<KoFixtureOneStateAnimator>("Boost2Animator");
    auto* third = Component<KoFixtureOneStateAnimator>("Boost3Animator");
    ASSERT_EQ(first->Starts.size(), 1u);
    ASSERT_EQ(third->Starts.size(), 1u);
    // Slot 2 was not armed, so its animator must not start at all.
    EXPECT_TRUE(second->Starts.empty());
    EXPECT_EQ(first->Starts[0].second, 0.0f);
    // Stages count armed boosts, not slots. The bomb comes second although it sits in slot 3, so
    // it waits one stage delay and not two.
    EXPECT_EQ(third->Starts[0].second, view->AnimationStageDelay());
    EXPECT_FALSE(Interactable("ActionButton"));
    // The burst's count drops at once, the bomb's after its stage delay.
    EXPECT_EQ(CountText(1), "3");
    EXPECT_EQ(CountText(3), "2");

    while (platform::Time::GetTime() - start < 0.4) Frames(1);
    // At about 0.4 s the bomb's delay of 0.5 s has not run out, so its label still shows 2.
    EXPECT_EQ(CountText(3), "2");
    // Two states are the opener and the dialog; a count of 1 means the dialog has popped.
    EXPECT_EQ(machine->StateCount(), 2);
    while (platform::Time::GetTime() - start < 0.6) Frames(1);
    // Past 0.5 s the label has dropped from 2 to 1.
    EXPECT_EQ(CountText(3), "1");
    // The bomb's animation still plays (0.5 s delay + 0.25 s).
    EXPECT_EQ(machine->StateCount(), 2);
    for (int i = 0; i < 60 && machine->StateCount() > 1; ++i) Frames(1);
    ASSERT_EQ(machine->StateCount(), 1);
    // The bomb ends at about 0.5 + 0.25 = 0.75 s. The limit of 0.7 allows for the late start time,
    // yet still fails if the dialog closes after the burst alone.
    EXPECT_GE(platform::Time::GetTime() - start, 0.7);
    EXPECT_TRUE(KoIsToken(_opener->result, Dialog::ActionButtonPressed));
    // The record is not changed; the armed boosts stay for the puzzle.
    EXPECT_EQ(Player().StartBombs->Value(), 2);
    EXPECT_TRUE(Player().IsBoostEnabled(CT::StartBomb));
}

// Play taken, the dialog is on its way to the level: a cancel, the back key
// or a boost tap while the boosts animate is ignored, and the dialog pops
// once, with Play, the armed boosts as they were.
TEST_F(KoStartPuzzleDialogTest, AfterPlayNoCancelBackKeyOrBoostTapIsTaken) {
    for (const char* how : {"Escape", "CancelButton", "InvisibleCancelButton", "Boost3Button"}) {
        SCOPED_TRACE(how);
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
        Force(Config().StartBombUnlockLevel.operator->(), 1);
        Player().StartBombs->SetValue(2);
        Open(0);
        Click("Boost3Button");
        Frames(2);
        ASSERT_TRUE(Player().IsBoostEnabled(CT::StartBomb));
        // Drops what opening recorded, so the count of resumes below covers just the time after
        // Play.
        ClearTrace();
        Click("ActionButton");
        Frames(1);
        if (std::string(how) == "Escape") {
            // Escape has no object to click, so it is sent as a key press.
            platform::Input::PlayKeyScript({{27}});
        } else {
            Click(how);
        }
        for (int i = 0; i < 120 && machine->StateCount() > 1; ++i) Frames(1);
        ASSERT_EQ(machine->StateCount(), 1);
        EXPECT_TRUE(KoIsToken(_opener->result, Dialog::ActionButtonPressed));
        // The opener resumes when the dialog pops, so exactly one entry shows that the late input
        // did not cause a second pop.
        EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                                [](const std::string& entry) { return entry.starts_with("Opener resumed"); }),
                  1);
        // In the Boost3Button case this is the main check: a tap that was taken would have
        // disarmed the bomb.
        EXPECT_TRUE(Player().IsBoostEnabled(CT::StartBomb));
        EXPECT_TRUE(factory->buyOpened.empty());
        EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
    }
}

// Every shipped level won: the dialog shows and names the player's next level,
// refuses Play and still closes with its cancel.
TEST_F(KoStartPuzzleDialogTest, PastTheLastLevelItNamesTheNextLevelAndRefusesPlay) {
    // 5 completed leads to level 6, one past the shipped content. Open still expects Play to be
    // interactable, so the refusal comes on the click and not from a disabled button.
    auto dialog = Open(5);
    EXPECT_EQ(dialog->LevelNumber(), 6);
    EXPECT_EQ(Text("LevelNumberText"), "Level 6");
    ASSERT_TRUE(dialog->LevelProblem());
    Click("ActionButton");
    Frames(8);
    EXPECT_EQ(LogCount("Start Puzzle Dialog: level 6 cannot be played; it has no level config"), 1);
    // The message must carry the player's real next level and not a fallback of zero.
    EXPECT_EQ(LogCount("level 0"), 0);
    ASSERT_EQ(machine->StateCount(), 2);
    Click("CancelButton");
    Frames(8);
    ASSERT_EQ(machine->StateCount(), 1);
    EXPECT_TRUE(KoIsToken(_opener->result, Dialog::CancelButtonPressed));
}

TEST_F(KoStartPuzzleDialogTest, CancelAndEscapeCloseWithTheCancelToken) {
    for (const char* how : {"CancelButton", "InvisibleCancelButton", "Escape"}) {
        SCOPED_TRACE(how);
        machine.reset();
        Clean();
        KoSceneFixtures::Install();
        Open(0);
        if (std::string(how) == "Escape") {
            platform::Input::PlayKeyScript({{27}});
        } else {
            Click(how);
        }
        // With no boost armed there is no animation to wait for, so a few frames are enough for
        // the pop.
        Frames(8);
        ASSERT_EQ(machine->StateCount(), 1);
        EXPECT_TRUE(KoIsToken(_opener->result, Dialog::CancelButtonPressed));
    }
}

TEST_F(KoStartPuzzleDialogTest, SetBoostValueShowsLockedEmptyOrTheCount) {
    Open(0);
    // Changed after opening on purpose: SetBoostValue works out the lock when it is called, from
    // the config and the completed count of that moment.
    Force(Config().StartRocketsUnlockLevel.operator->(), 8);
    struct Case {
        const char* name;
        int completed;
        int value;
        bool toggleShown, lockedShown, bubble, plus;
        const char* count;
    };
    // The order of the rows matters. The locked row expects no bubble but a plus icon because the
    // row before it left them so; moved behind the first row, it would find the opposite. With 7
    // completed the level is 8 and the slot is open, with 6 it is 7 and locked.
    const Case cases[] = {
        {"unlocks with level 8", 7, 3, true, false, true, false, "3"},
        {"none owned", 7, 0, true, false, false, true, ""},
        {"negative is none", 7, -2, true, false, false, true, ""},
        {"locked before level 8", 6, 5, false, true, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player().PuzzlesCompleted->SetValue(c.completed);
        view->SetBoostValue(CT::StartRockets, c.value, false);
        EXPECT_EQ(Active("Boost2Button"), c.toggleShown);
        EXPECT_EQ(Active("Boost2LockedIcon"), c.lockedShown);
        // Their own flags: a locked slot leaves them as they were.
        EXPECT_EQ(view->SlotAt(1)->CountBubble->GetActiveSelf(), c.bubble);
        // SlotAt counts from 0, so index 1 is the slot whose objects are named Boost2.
        EXPECT_EQ(view->SlotAt(1)->PlusIcon->GetActiveSelf(), c.plus);
        EXPECT_EQ(CountText(2), c.count);
    }
    // A test level shows a locked boost's count; a type no slot holds changes nothing.
    view->SetBoostValue(CT::StartSuperwild, 9, true);
    view->SetBoostValue(CT::StartBomb, 7, true);
    EXPECT_EQ(CountText(3), "7");
    // The retry relabel.
    view->SetIsRetry(false);
    EXPECT_EQ(Text("PlayText"), "");
    view->SetIsRetry(true);
    EXPECT_EQ(Text("PlayText"), "Try Again");
}

TEST_F(KoStartPuzzleDialogTest, ALockedSlotOpensTheBoostLockedDialogAndNoFactoryIsLogged) {
    // Level 1 is below 10, so slot 2 shows its lock and the separate locked button takes the
    // click.
    Force(Config().StartRocketsUnlockLevel.operator->(), 10);
    Open(0);
    EXPECT_TRUE(Active("Boost2LockedIcon"));
    Click("Boost2LockedButton");
    Frames(2);
    EXPECT_EQ(factory->lockedOpened, 1);
    EXPECT_EQ(LogCount("No boost-locked dialog can be opened here"), 1);
    // With no dialog to push, the start-puzzle dialog must stay on top and keep running.
    EXPECT_EQ(machine->ActiveState()->GetName(), Dialog::Name);
}

}  // namespace
