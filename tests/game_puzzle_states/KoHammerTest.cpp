// The hammer: the buttons while it waits, a cancel that costs nothing, the
// blow's square animation by column with the stock taken (or not, with
// infinite hammers), the push on the neighbours of a corner, and the red X
// on a square it cannot hit, which holds the state's input while it shows.

#include <algorithm>
#include <cmath>

#include "KoPuzzleStatesTestSupport.h"
#include "game/config/KoConsumable.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/states/KoStateDrop.h"
#include "game/puzzle/states/KoStateUsingHammer.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/states/KoStateWaitingForHammer.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Rigidbody2D.h"
#include "platform/engine/UI.h"

namespace {

using UIState = KoGameLogic::UIElementState;
using Kind = platform::PointerEventKind;

// Drives the hammer's wait and blow states through button clicks, pointer presses and single
// frames on an opened level. Tests enter through WaitForHammer, which leaves the wait state active
// with an empty trace, then press a square and follow the state machine onwards. The helpers read
// the board's own cell buttons, group views and red X children, so the checks cover what is shown
// as well as the logic.
class KoHammerTest : public KoPuzzleStatesTest {
protected:
    // Opens the level, spins, applies the change and enters the hammer's wait
    // with three hammers in stock.
    void WaitForHammer(int level, const std::function<void(KoGameLogic&)>& change = nullptr) {
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(level));
        Spin();
        Player().AddPowerups(ConsumableType::Hammer, 3, "test", "", true, nullptr, 0);
        // As the waiting state leaves it: the board live.
        Board().EnableButtons();
        // Runs after the spin and before the wait state is queued, so scripted button states and
        // infinite hammers are already set when that state starts.
        if (change) change(Logic());
        turn->next = std::make_shared<KoStateWaitingForHammer>();
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(RunUntilActive(KoStateWaitingForHammer::StateName));
        // Later trace counts cover only what happens after the wait has begun.
        ClearTrace();
    }
    // Indexed by column, then row, without a range check, so the cell must lie on the board.
    IVoButton* Cell(VoPointInt2d cell) { return Board()._cellButtons[static_cast<std::size_t>(cell.X)][cell.Y].Get(); }
    // Sends only the pointer's down event; the hammer acts on it without a release or click.
    void Press(VoPointInt2d cell) { platform::EventSystem::Send(*Cell(cell)->GetButtonSceneObject(), Kind::Down, {}); }
    int Hammers() { return Player().GetPowerupTotal(ConsumableType::Hammer); }
    // A square of the column the hammer can hit, with a group view.
    VoPointInt2d HammerableIn(int column) {
        // Takes the lowest row index that qualifies. The view is required too, so a square the
        // logic accepts but the board does not show is passed over.
        for (int y = 0; y < Logic().Board().Dimensions().Y; ++y)
            if (Logic().IsHammerable({column, y}) && Board().GetViewForPosition(column, y, 0) != nullptr)
                return {column, y};
        // Marks the test as failed without stopping it, so a square must still be returned.
        ADD_FAILURE() << "no square to hammer in column " << column;
        return {column, 0};
    }
    int RedXShown() {
        int shown = 0;
        for (const auto& child : Board()._backgroundParent->GetChildren())
            if (child->GetName() == "RedX" && child->GetActiveInHierarchy()) ++shown;
        return shown;
    }
    // Returns -1 when no red X is visible, which lies outside the alpha range and so cannot pass
    // for a real value.
    float RedXAlpha() {
        for (const auto& child : Board()._backgroundParent->GetChildren())
            if (child->GetName() == "RedX" && child->GetActiveInHierarchy())
                return child->GetComponent<platform::SpriteRenderer>()->GetColor().a;
        return -1.0f;
    }
};

TEST_F(KoHammerTest, PressingTheHammerAgainCancelsWithoutTakingOne) {
    WaitForHammer(4);
    const int stock = Hammers();
    EXPECT_FALSE(Hud().SpinButton()->GetInteractable());
    Click(Hud().HammerButton());
    ASSERT_TRUE(RunUntilActive(KoStateWaitingForAction::StateName, 5));
    EXPECT_EQ(Hammers(), stock);
    // The cancel presents exactly one UI action; none or a repeated one fails.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "present UIAction"), 1);
}

TEST_F(KoHammerTest, TheButtonsFollowTheScriptedStatesAndTheUnlockLevel) {
    // Level 2 is below the hammer's unlock level (3).
    WaitForHammer(2, [](KoGameLogic& logic) {
        // The same Programmatic state is used on levels 2 and 4, so the differing result for the
        // hammer button comes from the level.
        logic.HammerButtonState = UIState::Programmatic;
        logic.QuitButtonState = UIState::Disabled;
        logic.BoardButtonStates.assign(KoPuzzleSceneFixtures::BoardColumns,
                                       std::vector<UIState>(KoPuzzleSceneFixtures::BoardRows, UIState::Enabled));
        // Only column 1, row 2 is disabled; its neighbour in row 3 shows that the other cells stay
        // live.
        logic.BoardButtonStates[1][2] = UIState::Disabled;
    });
    EXPECT_FALSE(Hud().HammerButton()->GetInteractable());
    EXPECT_FALSE(Hud().QuitButton()->GetInteractable());
    EXPECT_TRUE(Hud().SettingsToggleButton()->GetInteractable());
    EXPECT_FALSE(Cell({1, 2})->GetInteractable());
    EXPECT_TRUE(Cell({1, 3})->GetInteractable());
    // Drops the first level's state machine before a second level is opened in the same test.
    machine.reset();

    WaitForHammer(4, [](KoGameLogic& logic) { logic.HammerButtonState = UIState::Programmatic; });
    EXPECT_TRUE(Hud().HammerButton()->GetInteractable());
}

// One blow case: Name becomes the test's suffix, and SquareAnimation is the animation expected on
// the struck square for that column.
struct KoBlowRow {
    const char* Name;
    int Column;
    bool Infinite;
    const char* SquareAnimation;
};

class KoHammerBlowTest : public KoHammerTest, public ::testing::WithParamInterface<KoBlowRow> {};

TEST_P(KoHammerBlowTest, TheBlowPlaysByColumnTakesOneHammerAndHandsOverToTheDrop) {
    const KoBlowRow& row = GetParam();
    WaitForHammer(4, [&](KoGameLogic& logic) { logic.InfiniteHammers = row.Infinite; });
    const int stock = Hammers();
    const VoPointInt2d target = HammerableIn(row.Column);
    Press(target);
    ASSERT_TRUE(RunUntilActive(KoStateUsingHammer::StateName, 5));
    auto* blow = dynamic_cast<KoStateUsingHammer*>(machine->TryPeekStateStack());
    ASSERT_NE(blow, nullptr);
    EXPECT_EQ(blow->HammeredSquare(), VoPointInt3d(target.X, target.Y, 0));
    EXPECT_EQ(Board().GetSquareAnimator(target.X, target.Y, 0)->GetCurrentAnimationName(), row.SquareAnimation);
    EXPECT_FALSE(Hud().HammerButton()->GetIsOn());
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "present UIAction"), 1);

    // The hammer is taken by the time the blow state is active, not when it ends: a stock of 3
    // already reads 2 here, or still 3 with infinite hammers.
    EXPECT_EQ(Hammers(), row.Infinite ? stock : stock - 1);
    platform::Text& count = *Hud()._hammerCountLabel.Get();
    // With infinite hammers the count label is hidden, so its text is checked only in the other
    // case.
    EXPECT_EQ(count.GetSceneObject()->GetActiveSelf(), !row.Infinite);
    if (!row.Infinite) {
        EXPECT_EQ(count.GetText(), std::to_string(stock - 1));
    }

    // Stops at the first change of state, so the next check sees the blow's direct successor; the
    // limit of 600 frames keeps a stuck blow from hanging the test.
    for (int i = 0; i < 600 && ActiveName() == KoStateUsingHammer::StateName; ++i) Frames(1);
    EXPECT_EQ(ActiveName(), KoStateDroppingPieces::StateName);
}

// Columns 2 and 3 lie on either side of the switch between the two animations.
INSTANTIATE_TEST_SUITE_P(Columns, KoHammerBlowTest,
                         ::testing::Values(KoBlowRow{"Column2", 2, false, "BeingHammered"},
                                           KoBlowRow{"Column3", 3, false, "BeingHammeredRight"},
                                           KoBlowRow{"InfiniteHammers", 5, true, "BeingHammeredRight"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KoHammerTest, ACornerPushesItsThreeNeighboursAwayFromIt) {
    WaitForHammer(4);
    const VoPointInt2d corner{0, 0};
    const std::vector<VoPointInt2d> neighbours = {{1, 0}, {0, 1}, {1, 1}};
    ASSERT_TRUE(Logic().IsHammerable(corner));
    // The bodies, held: the match may take a neighbour's view away.
    std::vector<std::shared_ptr<platform::Rigidbody2D>> bodies;
    for (const VoPointInt2d& at : neighbours) {
        KoGemGroupView* view = Board().GetViewForPosition(at.X, at.Y, 0);
        ASSERT_NE(view, nullptr);
        bodies.push_back(std::static_pointer_cast<platform::Rigidbody2D>(view->BurstPhysics->shared_from_this()));
        // Emptied before the press, so the first logged force belongs to this blow.
        bodies.back()->ClearForceLog();
    }
    Press(corner);
    ASSERT_TRUE(RunUntilActive(KoStateUsingHammer::StateName, 5));
    auto pushed = [&] {
        return std::all_of(bodies.begin(), bodies.end(), [](const auto& body) { return !body->GetForceLog().empty(); });
    };
    // The neighbours need not be pushed in the same frame; the loop waits until each body has
    // logged a force, for at most 60 frames.
    for (int i = 0; i < 60 && !pushed(); ++i) Frames(1);
    ASSERT_TRUE(pushed());
    const platform::Vector3 origin = Board().GetAlignerForPoint(corner);
    for (std::size_t i = 0; i < neighbours.size(); ++i) {
        const platform::ForceRecord2D push = bodies[i]->GetForceLog().front();
        const platform::Vector3 away = (Board().GetAlignerForPoint(neighbours[i]) - origin).Normalized();
        // Dividing by the length leaves only the direction to compare, so any strength above zero
        // passes. For the neighbour at 1,1 both components count.
        const float length = std::hypot(push.vector.x, push.vector.y);
        EXPECT_GT(length, 0.0f);
        EXPECT_NEAR(push.vector.x / length, away.x, 1e-4f) << neighbours[i].ToString();
        EXPECT_NEAR(push.vector.y / length, away.y, 1e-4f) << neighbours[i].ToString();
        EXPECT_EQ(push.mode, platform::ForceMode2D::Impulse);
    }
}

TEST_F(KoHammerTest, TheRedXHoldsLaterTouchesForThreeQuartersOfASecond) {
    WaitForHammer(4);
    // Both squares are chosen while they can still be hit; once emptied, this one would no longer
    // be found.
    const VoPointInt2d empty = HammerableIn(1);
    const VoPointInt2d good = HammerableIn(4);
    // A square without any group cannot be hit.
    Logic().Board().RemoveGemAt(empty.X, empty.Y, 0);
    ASSERT_FALSE(Logic().IsHammerable(empty));
    const int stock = Hammers();

    Press(empty);
    Frames(1);
    EXPECT_EQ(RedXShown(), 1);
    // Sent while the red X is up. No further press follows, so the blow can start only if this one
    // is kept until the X has gone.
    Press(good);
    // Starts at 1 for the frame already run, so after the loop it equals all frames since the
    // first press.
    int frames = 1;
    float alphaAtHalf = -1.0f;
    for (; frames < 120 && ActiveName() == KoStateWaitingForHammer::StateName; ++frames) {
        Frames(1);
        // Sampled after 21 frames, when the X must still be fully opaque. If the wait ended
        // earlier, the value stays -1 and the check below fails.
        if (frames == 20) alphaAtHalf = RedXAlpha();
    }
    EXPECT_NEAR(alphaAtHalf, 1.0f, 1e-4f);
    EXPECT_GE(frames * kFrame, KoStateWaitingForHammer::RedXHoldSeconds + KoStateWaitingForHammer::RedXFadeSeconds);
    // Four frames of slack cover the steps between the end of the fade and the change of state.
    EXPECT_LE(frames * kFrame, 0.75f + 4 * kFrame);
    EXPECT_EQ(ActiveName(), KoStateUsingHammer::StateName);
    // Released one frame after its fade has ended.
    Frames(2);
    EXPECT_EQ(RedXShown(), 0);
    // Two presses cost one hammer: the refused square takes nothing.
    EXPECT_EQ(Hammers(), stock - 1);
}

}  // namespace
