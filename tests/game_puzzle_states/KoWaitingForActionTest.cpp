// The waiting state: the button rules by the scripted states and the rules,
// the tool pops, the hint after its idle time (checked every half second)
// and its disabled mode, the spin press, the tools with and without stock,
// and the touch of a board cell with its preview: sliding to another cell,
// off the board, and releasing on a legal or refused cell.

#include <cmath>

#include "KoPuzzleStatesTestSupport.h"
#include "game/config/KoConsumable.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoEventPayloadOverrideHint.h"
#include "game/puzzle/states/KoStateShowingPotentialMove.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "game/puzzle/views/KoTutorialBubble.h"
#include "game/puzzle/views/KoTutorialBubbleManager.h"
#include "platform/engine/Rigidbody2D.h"
#include "platform/engine/Time.h"

namespace {

using UIState = KoGameLogic::UIElementState;
using Spring = KoReelSpringController::SpringState;
using Kind = platform::PointerEventKind;

class KoWaitingForActionTest : public KoPuzzleStatesTest {
protected:
    // Opens the level and, after its first spin (the reels start empty) and
    // the change, enters the waiting state.
    void Wait(int level, const std::function<void(KoGameLogic&)>& change = nullptr, bool spin = true) {
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(level));
        if (spin) {
            Spin();
            Logic().UpdateHintTarget();
        }
        if (change) change(Logic());
        turn->next = std::make_shared<KoStateWaitingForAction>();
        ASSERT_TRUE(RunUntilActive(KoStateWaitingForAction::StateName));
        ClearTrace();
    }
    IVoButton* Cell(VoPointInt2d cell) { return Board()._cellButtons[static_cast<std::size_t>(cell.X)][cell.Y].Get(); }
    void Send(VoPointInt2d cell, Kind kind) {
        platform::EventSystem::Send(*Cell(cell)->GetButtonSceneObject(), kind, {});
        Frames(1);
    }
    KoReelSpringController& SpringOf(int column) {
        return *VoSceneManager::FindSceneView<KoReelView>()->GetSpringControllerAt(column);
    }
    // Two legal shots in different columns.
    std::pair<VoPointInt2d, VoPointInt2d> TwoLegalCells() {
        const std::vector<VoPointInt2d> legal = Logic().GetLegalMoves(false);
        for (const VoPointInt2d& a : legal)
            for (const VoPointInt2d& b : legal)
                if (a.X != b.X) return {a, b};
        ADD_FAILURE() << "the level offers no two legal columns";
        return {};
    }
    // The first square, column by column, whose touch fires a tappable powerup; Min when none.
    VoPointInt2d FirstTappable() {
        const VoPointInt2d size = Logic().Board().Dimensions();
        for (int x = 0; x < size.X; ++x)
            for (int y = 0; y < size.Y; ++y)
                if (Logic().GetMoveType({x, y}) == KoGameLogic::MoveType::TriggerTappable) return {x, y};
        return VoPointInt2d::Min;
    }
    std::string HintSquare() {
        const VoPointInt2d target = Logic().HintTarget;
        KoBoardSquareAnimator* square = Board().GetSquareAnimator(target.X, target.Y, 0);
        return square != nullptr ? square->GetCurrentAnimationName() : "<no square>";
    }
};

struct KoButtonRow {
    const char* Name;
    int Level;
    bool Spun;
    // The spin was usable before the state started.
    bool SpinBefore;
    UIState Spin, Hammer, Shifter, Quit, Menu;
    bool SpinOn, HammerOn, ShifterOn, QuitOn, MenuOn;
};

class KoWaitingButtonsTest : public KoWaitingForActionTest, public ::testing::WithParamInterface<KoButtonRow> {};

// Hammer from level 3, shifter from level 4. Before the first spin the reels
// are empty: a programmatic spin is on, the shifter has no gem to move.
TEST_P(KoWaitingButtonsTest, ButtonsFollowTheScriptedStatesAndTheRules) {
    const KoButtonRow& row = GetParam();
    Wait(
        row.Level,
        [&](KoGameLogic& logic) {
            logic.SpinButtonState = row.Spin;
            logic.HammerButtonState = row.Hammer;
            logic.ShifterButtonState = row.Shifter;
            logic.QuitButtonState = row.Quit;
            logic.MenuButtonState = row.Menu;
            KoPuzzleHudView& hud = Hud();
            VoYieldInstruction::DisposeChain(row.SpinBefore ? hud.EnableSpinButton() : hud.DisableSpinButton());
        },
        row.Spun);
    // Before the first spin the reels are empty: spinning is the only move.
    EXPECT_EQ(Logic().CanSpin(), !row.Spun);
    KoPuzzleHudView& hud = Hud();
    EXPECT_EQ(hud.SpinButton()->GetInteractable(), row.SpinOn);
    EXPECT_EQ(hud.HammerButton()->GetInteractable(), row.HammerOn);
    EXPECT_EQ(hud.ShifterButton()->GetInteractable(), row.ShifterOn);
    EXPECT_EQ(hud.QuitButton()->GetInteractable(), row.QuitOn);
    EXPECT_EQ(hud.SettingsToggleButton()->GetInteractable(), row.MenuOn);
    // Only when the spin turned usable here do the usable tools pop.
    EXPECT_EQ(hud.HammerIsBig(), !row.SpinBefore && row.SpinOn && row.HammerOn);
    EXPECT_EQ(hud.ShifterIsBig(), !row.SpinBefore && row.SpinOn && row.ShifterOn);
}

constexpr UIState E = UIState::Enabled;
constexpr UIState P = UIState::Programmatic;
constexpr UIState D = UIState::Disabled;

INSTANTIATE_TEST_SUITE_P(
    Rules, KoWaitingButtonsTest,
    ::testing::Values(
        KoButtonRow{"ProgrammaticBeforeTheFirstSpin", 4, false, false, P, P, P, P, P, true, false, false, true, true},
        KoButtonRow{"ProgrammaticAfterTheFirstSpin", 4, true, false, P, P, P, P, P, false, true, true, true, true},
        KoButtonRow{"ProgrammaticBelowTheUnlockLevels", 2, true, false, P, P, P, P, P, false, false, false, true, true},
        KoButtonRow{"EnabledPopsTheTools", 2, false, false, E, E, E, E, E, true, true, true, true, true},
        KoButtonRow{"AnAlreadyUsableSpinPopsNothing", 2, false, true, E, E, E, E, E, true, true, true, true, true},
        KoButtonRow{"Disabled", 4, true, false, D, D, D, D, D, false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KoWaitingForActionTest, TheHintShowsAfterItsIdleTimeWithinHalfASecond) {
    Wait(1);
    ASSERT_NE(Logic().HintTarget, VoPointInt2d::Min);
    EXPECT_TRUE(Controller().IsHintTimerRunning());
    const double start = platform::Time::GetTime();
    double shown = -1.0;
    for (int i = 0; i < 60 * 10 && shown < 0.0; ++i) {
        Frames(1);
        if (HintSquare() == "BeingHinted") shown = platform::Time::GetTime() - start;
    }
    EXPECT_GE(shown, 7.0);
    EXPECT_LE(shown, 7.5 + 2.0 * kFrame);
    Frames(60);
    EXPECT_EQ(HintSquare(), "BeingHintedIdle");
}

TEST_F(KoWaitingForActionTest, ADisabledHintNeverStartsItsTimer) {
    Wait(1, [](KoGameLogic& logic) { logic.HintTimeMode = KoEventPayloadOverrideHint::TimeMode::Disabled; });
    ASSERT_NE(Logic().HintTarget, VoPointInt2d::Min);
    EXPECT_FALSE(Controller().IsHintTimerRunning());
    Frames(60 * 10);
    EXPECT_FALSE(Controller().HasHintTimerFired());
    EXPECT_EQ(HintSquare(), "Visible");
}

TEST_F(KoWaitingForActionTest, TheSpinReactsToThePressOnlyWhenNoShotExists) {
    // Shown enabled by the script, but a shot exists.
    Wait(1, [](KoGameLogic& logic) { logic.SpinButtonState = UIState::Enabled; });
    ASSERT_FALSE(Logic().CanSpin());
    platform::EventSystem::Send(*Hud().SpinButton()->GetButtonSceneObject(), Kind::Down, {});
    Frames(2);
    EXPECT_EQ(ActiveName(), KoStateWaitingForAction::StateName);
    EXPECT_TRUE(trace.empty());
    machine.reset();

    // The reels are empty before the first spin.
    Wait(1, nullptr, false);
    ASSERT_TRUE(Logic().CanSpin());
    platform::EventSystem::Send(*Hud().SpinButton()->GetButtonSceneObject(), Kind::Down, {});
    Frames(2);
    const KoTrace expected = {"present UIAction", "new KoStateSpinning", "start KoStateSpinning"};
    EXPECT_EQ(trace, expected);
}

TEST_F(KoWaitingForActionTest, AToolWithoutStockOpensTheShopAndAPurchaseGoesStraightToTheTool) {
    Wait(4);
    while (Player().GetPowerupTotal(ConsumableType::Hammer) > 0)
        Player().DecrementPowerups(ConsumableType::Hammer, "test", "", nullptr, 0);
    puzzle->buyAnswer = static_cast<int>(KoPuzzleTool::Hammer);
    ASSERT_TRUE(Hud().HammerButton()->GetInteractable());
    Click(Hud().HammerButton());
    Frames(3);
    const KoTrace expected = {"push dialog hammer", "present UIAction", "new KoStateWaitingForHammer",
                              "start KoStateWaitingForHammer"};
    EXPECT_EQ(trace, expected);
    EXPECT_TRUE(Hud().HammerButton()->GetIsOn());
}

TEST_F(KoWaitingForActionTest, SlidingToASecondCellShootsThereAndReloadsTheFirstSpring) {
    Wait(1);
    const auto [first, second] = TwoLegalCells();
    Send(first, Kind::Down);
    ASSERT_EQ(ActiveName(), KoStateShowingPotentialMove::StateName);
    auto* move = dynamic_cast<KoStateShowingPotentialMove*>(machine->TryPeekStateStack());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->TargetPoint(), first);
    Frames(20);
    EXPECT_TRUE(move->GemsShaking());
    EXPECT_EQ(SpringOf(first.X).CurrentState(), Spring::PullingBack);

    Send(second, Kind::Enter);
    EXPECT_EQ(move->TargetPoint(), second);
    EXPECT_EQ(SpringOf(first.X).CurrentState(), Spring::Loaded);
    EXPECT_EQ(SpringOf(second.X).CurrentState(), Spring::PullingBack);
    ClearTrace();
    Send(second, Kind::Up);
    Frames(2);
    const KoTrace expected = {"present UIAction", "new KoStateShootingGem", "start KoStateShootingGem"};
    EXPECT_EQ(trace, expected);
    auto* shot = dynamic_cast<KoRecordingState*>(machine->TryPeekStateStack());
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(std::any_cast<VoPointInt2d>(&shot->data), nullptr);
    EXPECT_EQ(std::any_cast<VoPointInt2d>(shot->data), second);
}

// Reels rendered with their gems (as a level-start reel pattern has them):
// each square wakes where the squares start and is then put on its cell, and
// its loaded body goes with it. A body left behind swung round its slot, up
// to 0.7 away a second later, in the columns far from where squares start.
TEST_F(KoWaitingForActionTest, FreshlyRenderedLoadedSpringsHoldTheirGemsAtTheirSlots) {
    Wait(1);
    KoReelView& reels = Reels();
    reels.RenderBoard(Logic().Reels(), reels._centering.Get()->GetLocalPosition());
    ASSERT_EQ(reels.SpringCount(), Logic().Reels().Dimensions().X);
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        for (int x = 0; x < reels.SpringCount(); ++x) {
            KoReelSpringController& spring = SpringOf(x);
            ASSERT_EQ(spring.CurrentState(), Spring::Loaded) << x;
            const platform::Vector3 slot = spring.GetSceneObject()->GetPosition();
            const platform::Vector2 body = spring._rigidBody.Get()->GetPosition();
            ASSERT_LT(std::hypot(body.x - slot.x, body.y - slot.y), 0.1f) << "column " << x << ", frame " << frame;
            ASSERT_EQ(spring.GemGroups().size(), 1u) << x;
            const platform::Vector3 view = spring.GemGroups().front().Get()->GetSceneObject()->GetPosition();
            EXPECT_LT(std::hypot(view.x - slot.x, view.y - slot.y), 0.15f) << "column " << x << ", frame " << frame;
        }
    }
}

TEST_F(KoWaitingForActionTest, AQuickTapShootsWithoutThePreview) {
    Wait(1);
    const VoPointInt2d cell = TwoLegalCells().first;
    Send(cell, Kind::Down);
    auto* move = dynamic_cast<KoStateShowingPotentialMove*>(machine->TryPeekStateStack());
    ASSERT_NE(move, nullptr);
    Send(cell, Kind::Up);
    Frames(1);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "new KoStateShootingGem"), trace.end());
}

// The press and the release reach the waiting state in the same frame: the
// release is not lost with it, the preview shoots.
TEST_F(KoWaitingForActionTest, APressAndReleaseInOneFrameShootsOnce) {
    Wait(1);
    const VoPointInt2d cell = TwoLegalCells().first;
    platform::SceneObject& object = *Cell(cell)->GetButtonSceneObject();
    platform::EventSystem::Send(object, Kind::Down, {});
    platform::EventSystem::Send(object, Kind::Up, {});
    Frames(3);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "new KoStateShootingGem"), 1);
    auto* shot = dynamic_cast<KoRecordingState*>(machine->TryPeekStateStack());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetName(), "KoStateShootingGem");
    ASSERT_NE(std::any_cast<VoPointInt2d>(&shot->data), nullptr);
    EXPECT_EQ(std::any_cast<VoPointInt2d>(shot->data), cell);
}

// A whole touch that reaches the waiting state within one frame plays as it
// would over several: pressed on the first of two legal cells, slid over the
// cells and let go (the release goes to the pressed cell, or to another).
struct KoOneFrameTouch {
    const char* Name;
    // Each event on the first (0) or the second (1) legal cell.
    std::vector<std::pair<int, Kind>> Events;
    // The cell shot into, or -1: none, back to waiting without an action.
    int Shot;
};

class KoOneFrameTouchTest : public KoWaitingForActionTest, public ::testing::WithParamInterface<KoOneFrameTouch> {};

TEST_P(KoOneFrameTouchTest, PlaysAsOverSeveralFrames) {
    const KoOneFrameTouch& touch = GetParam();
    Wait(1);
    const auto [first, second] = TwoLegalCells();
    for (const auto& [which, kind] : touch.Events)
        platform::EventSystem::Send(*Cell(which == 0 ? first : second)->GetButtonSceneObject(), kind, {});
    Frames(3);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "new KoStateShootingGem"), touch.Shot < 0 ? 0 : 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "present UIAction"), touch.Shot < 0 ? 0 : 1);
    if (touch.Shot < 0) {
        EXPECT_EQ(ActiveName(), KoStateWaitingForAction::StateName);
        return;
    }
    auto* shot = dynamic_cast<KoRecordingState*>(machine->TryPeekStateStack());
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetName(), "KoStateShootingGem");
    ASSERT_NE(std::any_cast<VoPointInt2d>(&shot->data), nullptr);
    EXPECT_EQ(std::any_cast<VoPointInt2d>(shot->data), touch.Shot == 0 ? first : second);
    // The column not shot from is not left pulled back.
    EXPECT_NE(SpringOf(touch.Shot == 0 ? second.X : first.X).CurrentState(), Spring::PullingBack);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, KoOneFrameTouchTest,
    ::testing::Values(
        KoOneFrameTouch{
            "SlidToTheSecondAndLetGoThere", {{0, Kind::Down}, {0, Kind::Exit}, {1, Kind::Enter}, {1, Kind::Up}}, 1},
        KoOneFrameTouch{"SlidToTheSecondAndLetGoOnThePressedCell",
                        {{0, Kind::Down}, {0, Kind::Exit}, {1, Kind::Enter}, {0, Kind::Up}},
                        1},
        KoOneFrameTouch{
            "SlidAwayAndBack",
            {{0, Kind::Down}, {0, Kind::Exit}, {1, Kind::Enter}, {1, Kind::Exit}, {0, Kind::Enter}, {0, Kind::Up}},
            0},
        KoOneFrameTouch{"SlidOffTheBoard", {{0, Kind::Down}, {0, Kind::Exit}, {0, Kind::Up}}, -1},
        // The preview ends with its release: a second tap behind it goes with it.
        KoOneFrameTouch{
            "ASecondTapBehindTheRelease", {{0, Kind::Down}, {0, Kind::Up}, {1, Kind::Down}, {1, Kind::Up}}, 0},
        // A second finger's press is not the touch's: the first release shoots where the first pressed.
        KoOneFrameTouch{"TwoPresses", {{0, Kind::Down}, {1, Kind::Down}, {1, Kind::Up}, {0, Kind::Up}}, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KoWaitingForActionTest, SlidingOffTheBoardAndReleasingGoesBackToWaitingWithoutAnAction) {
    Wait(1);
    const VoPointInt2d cell = TwoLegalCells().first;
    Send(cell, Kind::Down);
    Frames(20);
    Send(cell, Kind::Exit);
    EXPECT_EQ(SpringOf(cell.X).CurrentState(), Spring::Loaded);
    // The finger comes up over something that is no cell.
    Send(cell, Kind::Up);
    Frames(2);
    EXPECT_EQ(ActiveName(), KoStateWaitingForAction::StateName);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "present UIAction"), 0);
}

TEST_F(KoWaitingForActionTest, ReleasingOnARefusedCellShowsTheBadMove) {
    Wait(1);
    const std::vector<VoPointInt2d> legal = Logic().GetLegalMoves(true);
    VoPointInt2d refused = VoPointInt2d::Min;
    const VoPointInt2d size = Logic().Board().Dimensions();
    for (int x = 0; x < size.X && refused == VoPointInt2d::Min; ++x)
        for (int y = 0; y < size.Y && refused == VoPointInt2d::Min; ++y)
            if (std::find(legal.begin(), legal.end(), VoPointInt2d(x, y)) == legal.end() &&
                Board().GetViewForPosition(x, y, 0) != nullptr && Cell({x, y})->GetInteractable())
                refused = {x, y};
    ASSERT_NE(refused, VoPointInt2d::Min);
    Send(refused, Kind::Down);
    Frames(20);
    Send(refused, Kind::Up);
    Frames(2);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "new KoStateShowingBadMove"), trace.end());
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "present UIAction"), 0);
}

TEST_F(KoWaitingForActionTest, ReleasingOnATappablePowerupFiresItWithoutAPreview) {
    // The start burst leaves a tappable powerup on the board.
    Player().EnableBoost(ConsumableType::StartBurst, true);
    Wait(1);
    const VoPointInt2d tappable = FirstTappable();
    ASSERT_NE(tappable, VoPointInt2d::Min);
    Send(tappable, Kind::Down);
    Frames(20);
    auto* move = dynamic_cast<KoStateShowingPotentialMove*>(machine->TryPeekStateStack());
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(move->GemsShaking());
    Send(tappable, Kind::Up);
    Frames(1);
    const KoTrace expected = {"present UIAction", "new KoStateCombiningBursts", "start KoStateCombiningBursts"};
    EXPECT_EQ(trace, expected);
}

TEST_F(KoWaitingForActionTest, SlidingOffATappablePowerupCancelsTheTouch) {
    Player().EnableBoost(ConsumableType::StartBurst, true);
    Wait(1);
    const VoPointInt2d tappable = FirstTappable();
    ASSERT_NE(tappable, VoPointInt2d::Min);
    const VoPointInt2d neighbour{tappable.X == 0 ? 1 : tappable.X - 1, tappable.Y};
    Send(tappable, Kind::Down);
    Send(neighbour, Kind::Enter);
    auto* move = dynamic_cast<KoStateShowingPotentialMove*>(machine->TryPeekStateStack());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->TargetPoint(), VoPointInt2d::Min);
    Send(neighbour, Kind::Up);
    Frames(1);
    EXPECT_EQ(ActiveName(), KoStateWaitingForAction::StateName);
}

// The shipped puzzle screen holds the talk bubbles of scripted level events:
// level 1's opening bubble is shown with its continue button as the player
// first waits, and a press on it is taken as the waiting state's own button.
TEST_F(KoWaitingForActionTest, TheShippedScreenShowsTheFirstLevelsTalkBubbleWithItsContinueButton) {
    KoPuzzleNeighbours::Set(std::make_shared<KoShippedPuzzleNeighbours>());
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1), KoStateWaitingForAction::StateName);
    ASSERT_TRUE(VoSceneManager::HasSceneView<KoTutorialBubbleManager>());
    const std::shared_ptr<KoTutorialBubbleManager> bubbles = VoSceneManager::FindSceneView<KoTutorialBubbleManager>();
    Frames(30);

    KoTutorialBubble* shown = bubbles->CurrentBubble();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(bubbles->BubbleCount(), 1);
    EXPECT_TRUE(shown->GetSceneObject()->GetActiveInHierarchy());
    EXPECT_EQ(shown->MainText.Get()->GetText(), "Line up three gems of one colour.");
    ASSERT_NE(shown->ContinueButton.Get(), nullptr);
    EXPECT_TRUE(shown->ContinueButton.Get()->GetSceneObject()->GetActiveInHierarchy());
    IVoButton* next = KoPuzzleNeighbours::Get().TutorialContinueButton();
    EXPECT_EQ(next, static_cast<IVoButton*>(shown->ContinueButton.Get()));

    Click(next);
    Frames(2);
    EXPECT_EQ(ActiveName(), KoStateWaitingForAction::StateName);
    EXPECT_EQ(KoPuzzleNeighbours::Get().TutorialContinueButton(), next);
}

}  // namespace
