// The puzzle HUD: the moves counter's states, the tool counts, the spin
// button's enable and disable waits, the buttons it registers, the tool
// pops, the moves-counter and fake spin animators, and the debug level timer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StateAnimatorTestSupport.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "game/puzzle/views/KoPuzzleHudView.h"

namespace {

using MoveState = KoMoveCountAnimator::AnimationState;
using Lines = std::vector<std::string>;
using platform::SceneObject;

// Waits on one instruction and raises the shared flag only after the runner has resumed it, so a
// false flag means the instruction is still being waited on. The flag is held by shared pointer
// because the test and the coroutine may outlive each other.
VoCoroutineSequence AwaitRoutine(VoYieldInstruction* instruction, std::shared_ptr<bool> done) {
    co_yield instruction;
    *done = true;
    co_yield VoYield::Stop();
}

// The order must match KoMoveCountAnimator::AnimationState, because MakeHud casts the index into
// this table to the enum when it fills the clips. A state added to the enum needs its name here,
// at the same place, and a higher bound in that loop.
constexpr const char* kMoveStates[] = {"Idle",
                                       "PresentMoves",
                                       "UsedMove",
                                       "GettingLowWarningIn",
                                       "GettingLowWarningIdle",
                                       "OneMoveLeftWarningIn",
                                       "OneMoveLeftWarningIdle",
                                       "ContinueToken",
                                       "ConvertEndGame"};

// The level-number texts as the HUD holds them.
class LevelChoices : public VoTextChoices {
public:
    VoDisplayTextInfoList GetDisplayTextInfo() override { return {}; }

protected:
    void DoValidate() override {}
};

// The one queued state's name, or "".
std::string Queued(const KoMoveCountAnimator& animator) {
    // The search stops at the first queued name in table order, so if two states were queued
    // together only the earlier one would be reported.
    for (const char* name : kMoveStates)
        if (animator.HasQueuedAnimation(name)) return name;
    return "";
}

class KoPuzzleHudViewTest : public StateAnimatorTest {
protected:
    // Builds a clip with a name and a length whose sampling function does nothing. It takes time
    // to play but moves no object, which is enough for tests that look at states and waits.
    static VoPlayableAnimationData Still(const std::string& name, float length) {
        return Data(std::make_shared<platform::AnimationClip>(name, length, false, [](SceneObject&, float) {}));
    }

    // The new object stays active while T is added, so this suits components that need nothing set
    // beforehand. Components whose fields must be filled first go through InOut, or through the
    // same inactive-first steps in MakeHud.
    template <class T>
    std::shared_ptr<T> Child(SceneObject& parent, const std::string& name) {
        auto object = SceneObject::Create(name);
        object->SetParent(&parent, false);
        return object->AddComponent<T>();
    }
    std::shared_ptr<SceneObject> ChildObject(SceneObject& parent, const std::string& name) {
        auto object = SceneObject::Create(name);
        object->SetParent(&parent, false);
        return object;
    }
    std::shared_ptr<KoInOutAnimator> InOut(SceneObject& parent, const std::string& name) {
        auto object = SceneObject::Create(name);
        // The object is switched off until the mode and both clips are set, so that the animator
        // finds them in place when it becomes active. Activating it earlier would start it with
        // empty fields.
        object->SetActive(false);
        object->SetParent(&parent, false);
        auto animator = object->AddComponent<KoInOutAnimator>();
        animator->Mode = KoInOutAnimator::TransitionMode::InAndOut;
        // At the 0.125 s frames used here, each transition of 0.25 s takes two frames, so a wait
        // of three frames is enough to see it finish.
        animator->InAnimation = Still(name + " in", 0.25f);
        animator->OutAnimation = Still(name + " out", 0.25f);
        object->SetActive(true);
        return animator;
    }

    // A HUD with every reference set, as the puzzle scene has it.
    std::shared_ptr<KoPuzzleHudView> MakeHud() {
        // The callback fills the references before the HUD is used. The test for missing
        // references passes an empty callback instead and gets a report for the fields left null.
        return Make<KoPuzzleHudView>("Puzzle HUD", [&](KoPuzzleHudView& hud, SceneObject& root) {
            hud._goalList = Child<KoGoalList>(root, "Goals");
            hud.SpinButtonCutout = ChildObject(root, "Spin Cutout");
            hud.GoalPanelCutout = ChildObject(root, "Goal Cutout");
            hud.HammerTrickCutout = ChildObject(root, "Hammer Cutout");
            hud.ShifterTrickCutout = ChildObject(root, "Shifter Cutout");
            hud._spinButton = Child<VoButton>(root, "Spin");
            hud._fakeSpinButton = ChildObject(root, "Fake Spin");
            auto fake = SceneObject::Create("Fake Spin Animator");
            fake->SetActive(false);
            fake->SetParent(&root, false);
            auto fakeAnimator = fake->AddComponent<KoFakeSpinButtonAnimator>();
            fakeAnimator->Data(KoFakeSpinButtonAnimator::AnimationState::ConvertSpinToBurst) = Still("burst", 0.5f);
            fake->SetActive(true);
            hud._fakeSpinButtonAnimator = fakeAnimator;
            // The controller holds the two looks that the spin button's waits depend on, under the
            // names the tests pass to Play. Each lasts 0.25 s, which decides how many frames those
            // waits take.
            spinLooks = std::make_shared<platform::AnimatorController>("Spin looks");
            for (const char* look : {"Disabled", "Normal"}) {
                platform::AnimatorState state;
                state.name = look;
                state.length = 0.25f;
                spinLooks->AddState(state);
            }
            // The animator sits on the spin button's own object and is also kept in the fixture,
            // so that a test can play a look by hand while the HUD waits for it.
            spinAnimator = hud._spinButton.Get()->GetSceneObject()->AddComponent<platform::Animator>();
            spinAnimator->SetController(spinLooks);
            hud._spinButtonAnimator = spinAnimator;
            hud._spinButtonActivateAudio = Sound("spin ready");
            hud._moveCountLabel = Child<VoUIText>(root, "Moves");
            hud._moveCountIndicator = ChildObject(root, "Moves Indicator");
            auto counter = SceneObject::Create("Moves Animator");
            counter->SetActive(false);
            counter->SetParent(&root, false);
            auto counterAnimator = counter->AddComponent<KoMoveCountAnimator>();
            // Index 0 is Idle and lasts 1 s, the other eight last 0.5 s. The cast relies on
            // kMoveStates being in enum order, otherwise a clip would be stored under another
            // state.
            for (int i = 0; i < 9; ++i)
                counterAnimator->Data(static_cast<MoveState>(i)) = Still(kMoveStates[i], i == 0 ? 1.0f : 0.5f);
            // UsedMove is the only counter state given a sound here, so a sound start after a
            // count change can be read as the used-move tick.
            counterAnimator->Sound(MoveState::UsedMove) = Sound("tick");
            counter->SetActive(true);
            hud._moveCountAnimator = counterAnimator;
            hud._spinButtonLabel = Child<VoUIText>(root, "Spin Label");
            hud._puzzleHudAnimator = InOut(root, "HUD");
            hud._levelNumberLabel = Child<VoUIText>(root, "Level");
            hud.LevelNumberTextChoices = Child<LevelChoices>(root, "Level Choices");
            // Both tools get the same six parts, named after the tool, and the string comparison
            // below decides which set of HUD fields receives them. A third tool name would fall
            // into the hammer branch and overwrite its fields.
            for (const char* tool : {"Shifter", "Hammer"}) {
                auto button = Child<VoToggle>(root, std::string(tool));
                auto label = Child<platform::Text>(root, std::string(tool) + " Count");
                auto backing = ChildObject(root, std::string(tool) + " Backing");
                auto plus = ChildObject(root, std::string(tool) + " Plus");
                auto pop = InOut(root, std::string(tool) + " Pop");
                auto effects = InOut(root, std::string(tool) + " Effects");
                if (std::string(tool) == "Shifter") {
                    hud._shifterButton = button, hud._shifterCountLabel = label, hud._shifterCountBacking = backing;
                    hud._shifterPlusIcon = plus, hud._shifterPopAnimator = pop, hud._shifterEffectsAnimator = effects;
                } else {
                    hud._hammerButton = button, hud._hammerCountLabel = label, hud._hammerCountBacking = backing;
                    hud._hammerPlusIcon = plus, hud._hammerPopAnimator = pop, hud._hammerEffectsAnimator = effects;
                }
            }
            hud._settingsToggleButton = Child<VoToggle>(root, "Settings");
            hud._toggleMusicButton = Child<VoToggle>(root, "Music");
            hud._toggleSoundButton = Child<VoToggle>(root, "Sound");
            hud._quitButton = Child<VoButton>(root, "Quit");
            hud._settingsSliderAnimator = InOut(root, "Slider");
            hud._tapAnywhereButton = Child<Vo2DColliderButton>(root, "Tap Anywhere");
            hud.ListAnimator = Child<KoListBasedAnimator>(root, "List");
        });
    }

    // Runs the move counts one at a time; what the counter started and queued for each.
    static std::vector<std::pair<std::string, std::string>> Counter(KoPuzzleHudView& hud, std::vector<int> counts) {
        // Each pair holds the current state first and the queued state second, with an empty
        // second string when nothing is queued.
        std::vector<std::pair<std::string, std::string>> seen;
        KoMoveCountAnimator& animator = *hud.MoveCountAnimator();
        for (int count : counts) {
            hud.SetMoveCount(count, true);
            // The states are read before any frame runs, so they show what this call started and
            // not what the animator moved on to later. The next count then cuts in on the state
            // just started.
            seen.emplace_back(animator.GetCurrentAnimationName(), Queued(animator));
        }
        return seen;
    }

    static std::shared_ptr<bool> Await(VoYieldInstruction* instruction) {
        // The flag is captured by value in the lambda, so the loop keeps it alive even if the
        // caller drops the returned pointer. The test has to run frames for the flag to change.
        auto done = std::make_shared<bool>(false);
        VoMasterLoopRunner::Instance().StartLoop(
            VoCoroutine([instruction, done] { return AwaitRoutine(instruction, done); }), "Await");
        return done;
    }

    // Both fields are null until MakeHud runs, and a second call replaces them, so they belong to
    // the HUD made last.
    std::shared_ptr<platform::AnimatorController> spinLooks;
    std::shared_ptr<platform::Animator> spinAnimator;
};

using Seen = std::vector<std::pair<std::string, std::string>>;

TEST_F(KoPuzzleHudViewTest, TheMovesCounterWarnsAtFiveAndAtOneAndCountsDownInBetween) {
    auto hud = MakeHud();
    // Only the goal list, bare here, reports its own parts.
    EXPECT_EQ(TakeAssertions(),
              (Lines{"Empty 'Animator' field in inspector", "Empty 'Goal Item Template' field in inspector",
                     "Empty 'Goal List Root' field in inspector"}));
    // Before any count is set the HUD reports -1. The first count of 7 is therefore not one less
    // than the shown one, and it starts its idle without a used-move animation.
    EXPECT_EQ(hud->DisplayedMoveCount(), -1);
    // Going from 7 to 6 is one less, so UsedMove plays and Idle is queued. At 5 the low warning
    // enters in place of UsedMove, 4 to 2 play UsedMove and return to the low warning's idle, and
    // 1 enters the last-move warning.
    EXPECT_EQ(Counter(*hud, {7, 6, 5, 4, 3, 2, 1}), (Seen{{"Idle", ""},
                                                          {"UsedMove", "Idle"},
                                                          {"GettingLowWarningIn", "GettingLowWarningIdle"},
                                                          {"UsedMove", "GettingLowWarningIdle"},
                                                          {"UsedMove", "GettingLowWarningIdle"},
                                                          {"UsedMove", "GettingLowWarningIdle"},
                                                          {"OneMoveLeftWarningIn", "OneMoveLeftWarningIdle"}}));
    EXPECT_EQ(hud->MoveCountLabel()->GetText(), "1");
    EXPECT_EQ(hud->DisplayedMoveCount(), 1);
}

TEST_F(KoPuzzleHudViewTest, CountsThatAreNotOneLessStartTheirIdleAndUnchangedCountsKeepTheirWarning) {
    // Both numbers matter: before is the count already shown, and the expected pair depends on how
    // count differs from it.
    struct Case {
        const char* name;
        int before;
        int count;
        std::pair<std::string, std::string> seen;
    };
    // A changed count of 5 or 1 plays its warning's entry, even when the count went up, as in 5
    // after 2. An unchanged count goes straight to its idle. Otherwise one less plays UsedMove, as
    // in 0 after 1, and a larger jump such as 3 after 8 starts the idle of its range with nothing
    // queued.
    const std::vector<Case> cases = {
        {"6 after 9", 9, 6, {"Idle", ""}},
        {"1 after 0, a continue", 0, 1, {"OneMoveLeftWarningIn", "OneMoveLeftWarningIdle"}},
        {"8 after 1", 1, 8, {"Idle", ""}},
        {"3 after 8", 8, 3, {"GettingLowWarningIdle", ""}},
        {"5 after 2", 2, 5, {"GettingLowWarningIn", "GettingLowWarningIdle"}},
        {"5 unchanged", 5, 5, {"GettingLowWarningIdle", ""}},
        {"1 unchanged", 1, 1, {"OneMoveLeftWarningIdle", ""}},
        {"7 unchanged", 7, 7, {"Idle", ""}},
        {"0 after 1", 1, 0, {"UsedMove", "Idle"}},
    };
    auto hud = MakeHud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting count is set without animation, so it changes only the number that the next
        // call compares with. The animator still holds the state of the previous case, and the
        // expected result must not depend on it.
        hud->SetMoveCount(c.before, false);
        EXPECT_EQ(Counter(*hud, {c.count}), (Seen{c.seen}));
    }
}

TEST_F(KoPuzzleHudViewTest, WithoutAnimationOnlyTheLabelAndTheShownCountChange) {
    auto hud = MakeHud();
    hud->SetMoveCount(9, true);
    // One frame passes before the frame number is taken, so that what the count of 9 started lies
    // before the range examined below.
    Frames(1);
    const int frame = platform::Time::GetFrameCount();
    hud->SetMoveCount(8, false);
    EXPECT_EQ(hud->MoveCountLabel()->GetText(), "8");
    EXPECT_EQ(hud->DisplayedMoveCount(), 8);
    // 8 is one less than 9 and would play UsedMove if animated. The animator staying in Idle shows
    // that the false argument skips the animation altogether.
    EXPECT_EQ(hud->MoveCountAnimator()->GetCurrentAnimationName(), "Idle");
    Frames(1);
    EXPECT_TRUE(Played(frame).empty());
    // The next animated count compares with 8.
    EXPECT_EQ(Counter(*hud, {7}), (Seen{{"UsedMove", "Idle"}}));
    Frames(1);
    EXPECT_EQ(Started(frame).size(), 1u);  // the used-move tick
}

TEST_F(KoPuzzleHudViewTest, TheQueuedIdleFollowsTheCountShownAndTreatsFiveAsIdle) {
    auto hud = MakeHud();
    // Here 2 to 4 give the low warning's idle and 5 gives the plain Idle, unlike SetMoveCount,
    // where an unchanged 5 keeps the low warning's idle. 0 and 12 show that counts outside 1 to 4
    // also end in Idle.
    for (auto [count, idle] : std::vector<std::pair<int, std::string>>{{1, "OneMoveLeftWarningIdle"},
                                                                       {2, "GettingLowWarningIdle"},
                                                                       {4, "GettingLowWarningIdle"},
                                                                       {5, "Idle"},
                                                                       {0, "Idle"},
                                                                       {12, "Idle"}}) {
        SCOPED_TRACE(count);
        hud->SetMoveCount(count, false);
        // ContinueToken puts the counter in a state that is no idle, so the idle shows up as
        // queued behind it. The returned instruction is disposed because no coroutine will yield
        // it.
        VoYieldInstruction::DisposeChain(hud->MoveCountAnimator()->StartState(MoveState::ContinueToken, 0.0f));
        hud->QueueMoveCountIdle();
        EXPECT_EQ(Queued(*hud->MoveCountAnimator()), idle);
    }
}

TEST_F(KoPuzzleHudViewTest, ToolCountsShowTheNumberThePlusIconOrNothing) {
    struct Case {
        int count;
        bool infinite;
        // These are the expected active flags of the three objects. The text is checked
        // separately, because a hidden label can still hold a number.
        bool label, backing, plus;
        std::string text;
    };
    // A positive count shows its number on the backing. Zero and below, as with -2, clear the text
    // and put the plus icon on the backing. An infinite tool hides all three whatever the count,
    // yet its label text is still written: 0 gives "0" there, but an empty text when finite.
    const std::vector<Case> cases = {
        {3, false, true, true, false, "3"}, {1, false, true, true, false, "1"},  {0, false, false, true, true, ""},
        {-2, false, false, true, true, ""}, {0, true, false, false, false, "0"}, {4, true, false, false, false, "4"},
    };
    auto hud = MakeHud();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.infinite ? " infinite" : ""));
        hud->SetHammerValue(c.count, c.infinite);
        hud->SetShifterValue(c.count, c.infinite);
        // Both tools received the same values, so one set of expectations covers both. A swapped
        // field in either setter would show up as a wrong flag or text here.
        for (auto [label, backing, plus] :
             {std::tuple{hud->_hammerCountLabel.Get(), hud->_hammerCountBacking.Get(), hud->_hammerPlusIcon.Get()},
              std::tuple{hud->_shifterCountLabel.Get(), hud->_shifterCountBacking.Get(),
                         hud->_shifterPlusIcon.Get()}}) {
            EXPECT_EQ(label->GetSceneObject()->GetActiveSelf(), c.label);
            EXPECT_EQ(label->GetText(), c.text);
            EXPECT_EQ(backing->GetActiveSelf(), c.backing);
            EXPECT_EQ(plus->GetActiveSelf(), c.plus);
        }
    }
}

TEST_F(KoPuzzleHudViewTest, TheSpinButtonTurnsOnOnceWithItsSoundAndWaitsForItsLook) {
    auto hud = MakeHud();
    // The spin button is turned off first, so that EnableButtons would be caught if it turned it
    // on along with the others.
    hud->SpinButton()->SetInteractable(false);
    hud->EnableButtons();
    EXPECT_FALSE(hud->SpinButton()->GetInteractable());  // only EnableSpinButton turns it on
    for (IVoButton* button :
         {hud->ShifterButton(), hud->HammerButton(), hud->SettingsToggleButton(), hud->ToggleMusicButton(),
          hud->ToggleSoundButton(), hud->QuitButton(), hud->TapAnywhereButton()})
        EXPECT_TRUE(button->GetInteractable());

    const int frame = platform::Time::GetFrameCount();
    auto enabled = Await(hud->EnableSpinButton());
    EXPECT_TRUE(hud->SpinButton()->GetInteractable());
    spinAnimator->Play("Normal");  // the button's own transition
    // The button is already on, so a second call has nothing to wait for and continues at once. It
    // must not play the sound again either, which the single log entry below confirms.
    EXPECT_TRUE(ContinuesAtOnce(hud->EnableSpinButton()));
    Frames(1);
    // The button became interactable immediately, but the look of 0.25 s needs two frames, so the
    // wait is still open after one. Input and waiting are separate results of the same call.
    EXPECT_FALSE(*enabled);
    Frames(3);
    EXPECT_TRUE(*enabled);
    EXPECT_EQ(Played(frame), (Lines{"start spin ready +0"}));

    auto disabled = Await(hud->DisableSpinButton());
    EXPECT_FALSE(hud->SpinButton()->GetInteractable());
    spinAnimator->Play("Disabled");
    // Disabling follows the same rule: the first call waits for the Disabled look, while a
    // repeated call finds the button off and returns without waiting.
    EXPECT_TRUE(ContinuesAtOnce(hud->DisableSpinButton()));
    Frames(4);
    EXPECT_TRUE(*disabled);
    EXPECT_EQ(Played(frame).size(), 1u);  // disabling is silent
}

TEST_F(KoPuzzleHudViewTest, ButtonsRegisterInOrderAndToolsPopOnlyOnAChange) {
    auto hud = MakeHud();
    // The comparison is by pointer and by position, so a button that is missing, doubled or moved
    // in the HUD's registration makes the test fail.
    const std::vector<IVoButton*> expected{
        hud->SpinButton(),        hud->ShifterButton(),     hud->HammerButton(), hud->SettingsToggleButton(),
        hud->ToggleMusicButton(), hud->ToggleSoundButton(), hud->QuitButton(),   hud->TapAnywhereButton()};
    std::vector<IVoButton*> registered;
    for (const auto& button : hud->Buttons()) registered.push_back(button.get());
    EXPECT_EQ(registered, expected);

    KoInOutAnimator& pop = *hud->_hammerPopAnimator.Get();
    // The hammer starts out not big, so asking for that state again is no change and starts no
    // transition.
    hud->SetHammerBig(false);
    EXPECT_FALSE(pop.IsAnimating());
    hud->SetHammerBig(true);
    // The flag follows the request and not the animation: it is true while Transition_In is still
    // playing, and in the same way false below while Transition_Out has only begun.
    EXPECT_TRUE(hud->HammerIsBig());
    EXPECT_EQ(pop.CurrentAnimation().Name(), "Transition_In");
    // Three frames are 0.375 s, longer than the 0.25 s transition. It has ended by then, so an
    // animation seen after the repeated call could only be a new one.
    Frames(3);
    hud->SetHammerBig(true);
    EXPECT_FALSE(pop.IsAnimating());
    hud->SetHammerBig(false);
    EXPECT_EQ(pop.CurrentAnimation().Name(), "Transition_Out");
    EXPECT_FALSE(hud->HammerIsBig());
    // The shifter is changed only after the hammer has gone through both directions, and its own
    // pop animator must answer, which shows that the tools keep separate state.
    hud->SetShifterBig(true);
    EXPECT_TRUE(hud->ShifterIsBig());
    EXPECT_EQ(hud->_shifterPopAnimator.Get()->CurrentAnimation().Name(), "Transition_In");
}

TEST_F(KoPuzzleHudViewTest, MissingReferencesAreReportedAndTheViewStillWorks) {
    auto hud = Make<KoPuzzleHudView>("Bare HUD", {});
    const Lines reported = TakeAssertions();
    // This is an ASSERT because front and back below are undefined on an empty list. MakeHud sets
    // 36 references and 30 reports arrive, so some missing ones pass without a report. A newly
    // checked field changes this number.
    ASSERT_EQ(reported.size(), 30u);
    EXPECT_EQ(reported.front(), "Empty 'Goal List' field in inspector");
    EXPECT_EQ(reported.back(), "Empty 'List Animator' field in inspector");
    EXPECT_TRUE(hud->Buttons().empty());
    // These calls reach a label, an animator, count objects and a pop animator that are all null.
    // The shown count is kept by the view itself, so it still becomes 3 without a label.
    hud->SetMoveCount(3, true);
    hud->SetHammerValue(0, false);
    hud->SetShifterBig(true);
    // With no button and no look to wait for, the instruction must end at once, or a caller
    // yielding it would hang.
    EXPECT_TRUE(ContinuesAtOnce(hud->EnableSpinButton()));
    EXPECT_EQ(hud->DisplayedMoveCount(), 3);
}

TEST_F(KoPuzzleHudViewTest, TheCounterAndFakeSpinAnimatorsRegisterTheirStatesAndReportEmptyOnes) {
    auto counter = Make<KoMoveCountAnimator>("Counter", {});
    EXPECT_EQ(TakeAssertions(),
              (Lines{"Empty 'Idle' field in inspector", "Empty 'Present Moves' field in inspector",
                     "Empty 'Used Move' field in inspector", "Empty 'Getting Low Warning In' field in inspector",
                     "Empty 'Getting Low Warning Idle' field in inspector",
                     "Empty 'One Move Left Warning In' field in inspector",
                     "Empty 'One Move Left Warning Idle' field in inspector",
                     "Empty 'ContinueToken' field in inspector", "Empty 'ConvertEndGame' field in inspector"}));
    // The valid states are 0 to 8, so 9 is one past the end. It must give an instruction that
    // continues at once and not one that waits for a state that was never registered.
    EXPECT_TRUE(ContinuesAtOnce(counter->StartState(static_cast<MoveState>(9), 0.0f)));
    Make<KoFakeSpinButtonAnimator>("Fake", {});
    EXPECT_EQ(TakeAssertions(), (Lines{"Empty 'ConvertSpinToBurst' field in inspector."}));

    using Fake = KoFakeSpinButtonAnimator::AnimationState;
    auto fake = Make<KoFakeSpinButtonAnimator>("Fake", [](KoFakeSpinButtonAnimator& animator, SceneObject& object) {
        // The object starts at x = -1, so reading 0 below, with no frame run in between, proves
        // that StartState itself applied the clip's first pose and did not wait out the 0.25 s
        // delay.
        object.SetLocalPosition({-1.0f, 0.0f, 0.0f});
        animator.Data(Fake::ConvertSpinToBurst) = Data(Pose("burst", 0.5f));
    });
    // Its first frame shows at once even after a delay.
    VoYieldInstruction::DisposeChain(fake->StartState(Fake::ConvertSpinToBurst, 0.25f));
    EXPECT_FLOAT_EQ(X(*fake), 0.0f);
    // The animation is registered under the state's name, not under the clip's name "burst", so
    // lookups by hash must use the state name.
    EXPECT_TRUE(fake->HasAnimation(VoAnimator::StringToHash("ConvertSpinToBurst")));
}

TEST_F(KoPuzzleHudViewTest, TheLevelTimerShowsMinutesAndSecondsFromTheFirstMatch) {
    auto object = SceneObject::Create("Timer", scene.get());
    auto label = Child<platform::Text>(*object, "Label");
    auto timer = object->AddComponent<KoLevelTimer>();
    timer->TimerLabel = label;
    timer->madeFirstMatch = true;  // cleared when it starts
    // No match is made during these frames, so the timer stays in its wait and its time must not
    // grow.
    Frames(3);
    EXPECT_FALSE(timer->madeFirstMatch);
    EXPECT_FLOAT_EQ(timer->time, 0.0f);

    timer->madeFirstMatch = true;
    Frames(2);  // the wait sees it, then the timer runs
    const float ran = timer->time;
    EXPECT_GT(ran, 0.0f);
    // One frame adds 0.125 s and gives 59.9, which still reads 59: seconds are cut off, not
    // rounded, so the label cannot show a full minute early.
    timer->time = 59.775f;
    Frames(1);
    EXPECT_EQ(label->GetText(), "0 : 59");
    // 59.875 and 0.125 are exact in binary, so their sum is exactly 60 and the minute turns over
    // without rounding trouble. Seconds are padded to two digits, minutes are not.
    timer->time = 59.875f;
    Frames(1);
    EXPECT_EQ(label->GetText(), "1 : 00");
    timer->time = 64.875f;
    Frames(1);
    EXPECT_EQ(label->GetText(), "1 : 05");

    // Finishing stops the clock and waits for the next first match; the label keeps its text.
    timer->finishedPuzzle = true;
    Frames(1);
    EXPECT_FLOAT_EQ(timer->time, 0.0f);
    EXPECT_FALSE(timer->madeFirstMatch);
    // More frames pass without a match to show that the clock is really waiting, not merely reset
    // to zero and running again.
    Frames(3);
    EXPECT_FLOAT_EQ(timer->time, 0.0f);
    EXPECT_EQ(label->GetText(), "1 : 05");
    timer->madeFirstMatch = true;
    Frames(3);
    EXPECT_GT(timer->time, 0.0f);
    // Leaving the puzzle before a first match ends the wait.
    timer->exitingPuzzle = true;
    // Finishing ends the running count and sends the timer back to its wait, where the exit flag
    // set just before ends it for good. With the finish flag alone, the match set below would
    // start the clock again.
    timer->finishedPuzzle = true;
    Frames(2);
    timer->madeFirstMatch = true;
    // The time is compared with its own value from before the three frames, so the check holds
    // whatever the clock showed when it stopped.
    const float stopped = timer->time;
    Frames(3);
    EXPECT_FLOAT_EQ(timer->time, stopped);
}

}  // namespace
