// The shifter: a drag that ends where it began or off the row slides the gem
// home and takes nothing; the dragged gem follows the pointer only sideways
// and stops at the row's ends; a drop on an empty slot moves one gem, on a
// taken slot swaps two, each for one shifter (none with infinite shifters),
// and the move ends in the game-over check; the shifter button leaves.

#include <algorithm>

#include "KoPuzzleStatesTestSupport.h"
#include "game/config/KoConsumable.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/states/KoStateUsingShifter.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/states/KoStateWaitingForShifter.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/engine/UI.h"

namespace {

using Kind = platform::PointerEventKind;
using Spring = KoReelSpringController::SpringState;

// Drives a drag through two separate channels: Send gives pointer events to a slot's button, while
// PointAt moves the mouse. A test can therefore name a drop target without moving the pointer
// there, or move the pointer without entering a slot.
class KoShifterTest : public KoPuzzleStatesTest {
protected:
    // Opens level 4, spins, gives every reel gem its view, applies the change
    // and enters the shifter's mode with three shifters in stock.
    void WaitForShifter(const std::function<void(KoGameLogic&)>& change = nullptr) {
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(4));
        Spin();
        const KoBoard& model = Logic().Reels();
        // The reels were drawn empty: as the spin leaves them, every spring
        // holds its gem at its slot.
        for (int x = 0; x < model.Dimensions().X; ++x) {
            // A slot without a gem is skipped, and a view is added only where the gem has none, so
            // no gem is shown twice.
            if (const KoGemGroup* gem = model.GetGemAt(x, 0, 0))
                if (Reels().GetViewForGemAt(VoPointInt3d(x, 0, 0), gem) == nullptr) Reels().AddGem(gem, {x, 0, 0});
            KoReelSpringController& spring = *Reels().GetSpringControllerAt(x);
            spring.SetSpringState(Spring::Loaded);
            spring.ApplyStateInstantly();
        }
        // Tests read the stock after this and compare against that reading, so they don't depend
        // on the total being exactly three.
        Player().AddPowerups(ConsumableType::Shifter, 3, "test", "", true, nullptr, 0);
        platform::Screen::SetSize(1000, 500);
        auto cameraObject = platform::SceneObject::Create("Main Camera", *Reels().GetSceneObject());
        camera = cameraObject->AddComponent<platform::Camera>();
        camera->SetMain(true);
        // As the waiting state leaves them: the reels live.
        Reels().EnableButtons();
        // Runs after the views are made and before the state is entered. The state thus starts
        // with the change in place, but a change to the rules alone leaves the views as they were.
        if (change) change(Logic());
        turn->next = std::make_shared<KoStateWaitingForShifter>();
        ASSERT_TRUE(RunUntilActive(KoStateWaitingForShifter::StateName));
        // Drops what opening, spinning and entering the mode recorded, so that later trace checks
        // see only what the test itself caused.
        ClearTrace();
    }
    void TearDown() override {
        // The mouse position belongs to the static Input and outlives the fixture; without the
        // reset the next test would start with this one's pointer.
        platform::Input::SetMousePosition({});
        camera.reset();
        KoPuzzleStatesTest::TearDown();
    }
    // Null as soon as another state is on top of the stack, so call it only while the waiting
    // state is active. It is looked up afresh on each call rather than kept.
    KoStateWaitingForShifter* Waiting() {
        return dynamic_cast<KoStateWaitingForShifter*>(machine->TryPeekStateStack());
    }
    // Runs one frame after the event, so checks that follow already see the state's reaction,
    // including a change to another state.
    void Send(int slot, Kind kind) {
        platform::EventSystem::Send(*Reels()._cellButtons[static_cast<std::size_t>(slot)][0]->GetSceneObject(), kind,
                                    {});
        Frames(1);
    }
    // Puts the pointer over the world x.
    void PointAt(float worldX) {
        // Projects through the fixture's camera, which exists only after WaitForShifter; call that
        // first.
        const platform::Vector3 screen = camera->WorldToScreenPoint({worldX, 0.0f, 0.0f});
        platform::Input::SetMousePosition({screen.x, screen.y, 0.0f});
    }
    int Shifters() { return Player().GetPowerupTotal(ConsumableType::Shifter); }
    float SlotX(int slot) { return Reels().GetAlignerForPoint(VoPointInt2d(slot, 0)).x; }
    int HighlightsShown() {
        int shown = 0;
        // A highlight that still exists but is hidden, by itself or through a parent, is not
        // counted.
        for (const auto& child : Reels()._backgroundParent->GetChildren())
            if (child->GetName() == "SlotHighlight" && child->GetActiveInHierarchy()) ++shown;
        return shown;
    }
    // Empties a reel slot in the rules and on screen.
    void EmptySlot(int slot) {
        // The rules and the views hold the gem separately, so both must let go of it; otherwise
        // the screen would show a gem the rules no longer have.
        Logic().Reels().RemoveGemAt(slot, 0, 0);
        Reels().RemoveGemAt({slot, 0, 0});
    }
    void RunWhileActive(const std::string& name) {
        // Stops silently after 600 frames, so a stuck state can't hang the run; the caller's next
        // checks must notice it.
        for (int i = 0; i < 600 && ActiveName() == name; ++i) Frames(1);
    }

    std::shared_ptr<platform::Camera> camera;
};

struct KoReturnRow {
    // Becomes the suffix of the test's name, so it must be unique among the rows and hold only
    // letters, digits or underscores.
    const char* Name;
    // The slot entered (and left again when Leave) before the release; -1 for none.
    int Entered;
    // Read only when Entered is 0 or more.
    bool Leave;
};

class KoShifterReturnTest : public KoShifterTest, public ::testing::WithParamInterface<KoReturnRow> {};

TEST_P(KoShifterReturnTest, ADropWithoutAnotherTargetSlidesTheGemHomeAndKeepsTheStock) {
    const KoReturnRow& row = GetParam();
    WaitForShifter();
    const int stock = Shifters();
    const int start = 2;
    KoGemGroupView* view = Reels().GetViewForPosition(start, 0, 0);
    ASSERT_NE(view, nullptr);
    // The pointer is over slot 5 while the gem starts at slot 2, yet the gem must still go home:
    // the target comes from the Enter and Exit events, not from where the pointer is.
    PointAt(SlotX(5));
    Send(start, Kind::Down);
    ASSERT_EQ(Waiting()->GemViewToShift(), view);
    EXPECT_EQ(Reels().GetSpringControllerAt(start)->CurrentState(), Spring::Unloaded);
    // TapAndRelease skips this block, BackOverTheStart enters slot 2, which is the start itself,
    // and OffTheRow enters slot 4 and leaves it, so none of them has another target at the
    // release.
    if (row.Entered >= 0) {
        Send(row.Entered, Kind::Enter);
        EXPECT_EQ(Waiting()->EndPosition(), VoPointInt2d(row.Entered, 0));
        if (row.Leave) Send(row.Entered, Kind::Exit);
    }
    Send(start, Kind::Up);
    // The slide home takes time. The state clears its dragged view when done, which ends the wait;
    // 120 frames is the limit.
    for (int i = 0; i < 120 && Waiting()->GemViewToShift() != nullptr; ++i) Frames(1);
    ASSERT_EQ(ActiveName(), KoStateWaitingForShifter::StateName);
    EXPECT_EQ(Waiting()->GemViewToShift(), nullptr);
    // Min stands for no slot, since 0 is a valid one.
    EXPECT_EQ(Waiting()->StartPosition(), VoPointInt2d::Min);
    EXPECT_NEAR(view->GetSceneObject()->GetPosition().x, SlotX(start), 1e-3f);
    EXPECT_EQ(Reels().GetSpringControllerAt(start)->CurrentState(), Spring::Loaded);
    EXPECT_EQ(Shifters(), stock);
    Frames(10);
    EXPECT_EQ(HighlightsShown(), 0);
    // Another drag may begin.
    Send(start, Kind::Down);
    EXPECT_TRUE(Waiting()->Dragging());
}

INSTANTIATE_TEST_SUITE_P(Drops, KoShifterReturnTest,
                         ::testing::Values(KoReturnRow{"TapAndRelease", -1, false},
                                           KoReturnRow{"BackOverTheStart", 2, false},
                                           KoReturnRow{"OffTheRow", 4, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KoShifterTest, TheGemFollowsThePointerSidewaysWithinTheRow) {
    WaitForShifter();
    // Slots count from 0, so the last is the width less one.
    const int last = Reels().Dimensions().X - 1;
    KoGemGroupView* view = Reels().GetViewForPosition(3, 0, 0);
    ASSERT_NE(view, nullptr);
    PointAt(SlotX(3));
    Send(3, Kind::Down);
    // Taken after the press, so a change of height made by picking the gem up would not count as
    // vertical movement.
    const float y = view->GetSceneObject()->GetLocalPosition().y;
    // The first two pointers lie beyond the row's ends and are held at slot 0 and the last slot.
    // The third, halfway between slots 1 and 2, is kept as it is, which shows that the gem doesn't
    // snap to slots while dragged.
    const struct {
        float pointer, expected;
    } cases[] = {{SlotX(0) - 50.0f, SlotX(0)},
                 {SlotX(last) + 50.0f, SlotX(last)},
                 {(SlotX(1) + SlotX(2)) / 2.0f, (SlotX(1) + SlotX(2)) / 2.0f}};
    for (const auto& c : cases) {
        PointAt(c.pointer);
        Frames(1);
        EXPECT_NEAR(view->GetSceneObject()->GetLocalPosition().x, c.expected, 1e-3f) << c.pointer;
        EXPECT_FLOAT_EQ(view->GetSceneObject()->GetLocalPosition().y, y);
    }
}

class KoShifterDropTest : public KoShifterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(KoShifterDropTest, ADropOnAnEmptySlotMovesOneGem) {
    const bool infinite = GetParam();
    WaitForShifter([&](KoGameLogic& logic) { logic.InfiniteShifters = infinite; });
    const int stock = Shifters();
    EmptySlot(5);
    // The group and its view are remembered before the move, so that the end of the test can tell
    // that the same objects arrived, not replacements.
    const KoGemGroup* gem = Logic().Reels().GetGemAt(1, 0, 0);
    KoGemGroupView* view = Reels().GetViewForPosition(1, 0, 0);
    ASSERT_NE(gem, nullptr);
    Send(1, Kind::Down);
    Send(5, Kind::Enter);
    EXPECT_EQ(HighlightsShown(), 1);
    Send(5, Kind::Up);
    ASSERT_EQ(ActiveName(), KoStateUsingShifter::StateName);
    auto* swap = dynamic_cast<KoStateUsingShifter*>(machine->TryPeekStateStack());
    ASSERT_NE(swap->ShifterResults(), nullptr);
    EXPECT_EQ(swap->ShifterResults()->GetNumberOfResultingActions(), 1);
    // The shifter is taken at the drop, before the move has played out: a counted stock of 3 is
    // already 2 here, an infinite one still 3.
    EXPECT_EQ(Shifters(), infinite ? stock : stock - 1);
    EXPECT_EQ(Hud()._shifterCountLabel->GetSceneObject()->GetActiveSelf(), !infinite);
    EXPECT_FALSE(Hud().ShifterButton()->GetIsOn());

    RunWhileActive(KoStateUsingShifter::StateName);
    // The trace from this entry on must hold just these two lines, so nothing else may be recorded
    // after the check starts.
    const KoTrace expected = {"new KoStateCheckingGameOver", "start KoStateCheckingGameOver"};
    EXPECT_EQ(TraceFrom("new KoStateCheckingGameOver"), expected);
    EXPECT_EQ(Logic().Reels().GetGemAt(5, 0, 0), gem);
    EXPECT_EQ(Logic().Reels().GetGemAt(1, 0, 0), nullptr);
    EXPECT_EQ(Reels().GetViewForPosition(5, 0, 0), view);
    EXPECT_NEAR(view->GetSceneObject()->GetPosition().x, SlotX(5), 1e-3f);
    EXPECT_EQ(Reels().GetSpringControllerAt(5)->CurrentState(), Spring::Loaded);
}

INSTANTIATE_TEST_SUITE_P(Stock, KoShifterDropTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Infinite" : "Counted"; });

TEST_F(KoShifterTest, MovingBetweenTargetsKeepsOneHighlightAndASwapTakesOneShifter) {
    WaitForShifter();
    const int stock = Shifters();
    const KoGemGroup* dragged = Logic().Reels().GetGemAt(0, 0, 0);
    const KoGemGroup* displaced = Logic().Reels().GetGemAt(4, 0, 0);
    ASSERT_NE(dragged, nullptr);
    ASSERT_NE(displaced, nullptr);
    Send(0, Kind::Down);
    Send(3, Kind::Enter);
    // Slot 3 gets no Exit first: entering slot 4 alone must replace the target and its highlight.
    Send(4, Kind::Enter);
    EXPECT_EQ(Waiting()->EndPosition(), VoPointInt2d(4, 0));
    Frames(10);
    EXPECT_EQ(HighlightsShown(), 1);
    Send(4, Kind::Up);
    ASSERT_EQ(ActiveName(), KoStateUsingShifter::StateName);
    auto* swap = dynamic_cast<KoStateUsingShifter*>(machine->TryPeekStateStack());
    ASSERT_NE(swap->ShifterResults(), nullptr);
    // One action for each gem: the dragged one goes from 0 to 4, the displaced one from 4 to 0.
    // The price is still a single shifter.
    EXPECT_EQ(swap->ShifterResults()->GetNumberOfResultingActions(), 2);
    EXPECT_EQ(Shifters(), stock - 1);

    RunWhileActive(KoStateUsingShifter::StateName);
    EXPECT_EQ(ActiveName(), "KoStateCheckingGameOver");
    EXPECT_EQ(Logic().Reels().GetGemAt(4, 0, 0), dragged);
    EXPECT_EQ(Logic().Reels().GetGemAt(0, 0, 0), displaced);
    EXPECT_NE(Reels().GetViewForGemAt({0, 0, 0}, displaced), nullptr);
    EXPECT_NE(Reels().GetViewForGemAt({4, 0, 0}, dragged), nullptr);
    EXPECT_EQ(HighlightsShown(), 0);
}

TEST_F(KoShifterTest, TheShifterButtonLeavesWithoutUsingOne) {
    WaitForShifter();
    const int stock = Shifters();
    Click(Hud().ShifterButton());
    ASSERT_TRUE(RunUntilActive(KoStateWaitingForAction::StateName, 5));
    EXPECT_EQ(Shifters(), stock);
    // The trace was cleared on entering the mode, so this counts only the presentation caused by
    // leaving it.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "present UIAction"), 1);
}

// The shifter button pressed by another finger while a gem is dragged: the
// gem is back at its slot, resting and loaded, when the waiting state takes over.
TEST_F(KoShifterTest, TheShifterButtonMidDragPutsTheGemBackAtItsSlot) {
    WaitForShifter();
    const int stock = Shifters();
    KoGemGroupView* view = Reels().GetViewForPosition(3, 0, 0);
    ASSERT_NE(view, nullptr);
    PointAt(SlotX(3));
    Send(3, Kind::Down);
    PointAt(SlotX(1));
    Frames(2);
    // Makes sure that the drag really took the gem to slot 1; otherwise finding it at slot 3 later
    // would prove nothing.
    ASSERT_NEAR(view->GetSceneObject()->GetLocalPosition().x, SlotX(1), 1e-3f);
    // No Up is sent, so the drag is still open when the mode ends.
    Click(Hud().ShifterButton());
    ASSERT_TRUE(RunUntilActive(KoStateWaitingForAction::StateName, 5));
    // Leaves time for any movement to finish, as the checks below are about the gem at rest.
    Frames(30);
    EXPECT_EQ(Reels().GetViewForPosition(3, 0, 0), view);
    EXPECT_NEAR(view->GetSceneObject()->GetPosition().x, SlotX(3), 1e-3f);
    EXPECT_EQ(Reels().GetSpringControllerAt(3)->CurrentState(), Spring::Loaded);
    EXPECT_EQ(HighlightsShown(), 0);
    EXPECT_EQ(Shifters(), stock);
}

TEST_F(KoShifterTest, EmptyReelsLeaveAProgrammaticShifterOff) {
    // No reel gem at all: nothing to shift.
    WaitForShifter([](KoGameLogic& logic) {
        // Only the rules lose their gems here; the views stay, and the count below is taken from
        // the rules.
        for (int x = 0; x < logic.Reels().Dimensions().X; ++x) logic.Reels().RemoveGemAt(x, 0, 0);
        logic.ShifterButtonState = KoGameLogic::UIElementState::Programmatic;
    });
    EXPECT_EQ(KoStateWaitingForShifter::CountRealReelGems(Logic().Reels()), 0);
    EXPECT_FALSE(Hud().ShifterButton()->GetInteractable());
}

}  // namespace
