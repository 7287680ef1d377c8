// Refused releases: a shot that would not match flies its reel gem to the
// square and back in the time of a flight into row 3 and back, whatever the
// row; a column without a reel gem shows its red X for 0.75 s with the no-gem
// sound; a square off the board or holding a powerup goes straight back to
// waiting. Nothing of the rules changes, and the buttons stay locked until
// the waiting state is back. The tapped reel's X lasts 0.75 s as well.

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KoPuzzleStatesTestSupport.h"
#include "engine/presentation/VoSlider.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResultsFalseMove.h"
#include "game/puzzle/states/KoStateShowingBadMove.h"
#include "game/puzzle/states/KoStateShowingTappedReel.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/AudioLog.h"

namespace {

using Reason = KoMoveResultsFalseMove::Reason;
using Spring = KoReelSpringController::SpringState;

// What a refusal must leave as it was.
struct RulesSnapshot {
    int moves = 0;
    std::vector<const KoGemGroup*> board, reels;
    bool operator==(const RulesSnapshot&) const = default;
};

class KoBadMoveTest : public KoPuzzleStatesTest {
protected:
    RulesSnapshot Snapshot() {
        RulesSnapshot snapshot;
        snapshot.moves = Logic().MovesRemaining();
        const KoBoard& board = Logic().Board();
        for (int x = 0; x < board.Dimensions().X; ++x)
            for (int y = 0; y < board.Dimensions().Y; ++y) snapshot.board.push_back(board.GetGemAt(x, y, 0));
        for (int x = 0; x < Logic().Reels().Dimensions().X; ++x)
            snapshot.reels.push_back(Logic().Reels().GetGemAt(x, 0, 0));
        return snapshot;
    }
    // The reason the rules give for the square; none for a legal one.
    std::optional<Reason> RefusalOf(VoPointInt2d cell) {
        KoMoveResults* reason = Logic().GetIllegalPlayReason(cell);
        if (reason == nullptr) return std::nullopt;
        const Reason initiator = reason->As<KoMoveResultsFalseMove>()->Initiator;
        reason->Dispose();
        return initiator;
    }
    // A square on the board with the reason.
    std::vector<VoPointInt2d> SquaresRefusedFor(Reason wanted) {
        std::vector<VoPointInt2d> found;
        const VoPointInt2d size = Logic().Board().Dimensions();
        for (int x = 0; x < size.X; ++x)
            for (int y = 0; y < size.Y; ++y)
                if (RefusalOf({x, y}) == wanted) found.emplace_back(x, y);
        return found;
    }
    IVoButton* Cell(VoPointInt2d cell) { return Board()._cellButtons[static_cast<std::size_t>(cell.X)][cell.Y].Get(); }

    // Starts the state from the active one; the frames it stays active. The
    // waiting state is active afterwards.
    int FramesShown(std::shared_ptr<VoState> state, VoPointInt2d cell) {
        const std::string name = state->GetName();
        // From the active state, whichever it is.
        std::any data = cell;
        VoCoroutine body = [state, data]() -> VoCoroutineSequence { co_yield VoStateYield::StartState(state, data); };
        machine->TryPeekStateStack()->StartLoop(std::move(body), "Next", false);
        Frames(1);
        int frames = 0;
        while (ActiveName() == name && frames < 600) {
            if (frames == 1) buttonsLockedWhileShown = !Cell({0, 0})->GetInteractable();
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(ActiveName(), KoStateWaitingForAction::StateName);
        return frames;
    }
    int StartedCount(const std::string& clip) {
        const std::vector<std::string> clips = platform::AudioLog::GetStartedClips();
        return static_cast<int>(std::count(clips.begin(), clips.end(), clip));
    }
    // Live markers of the template under the view.
    static int LiveMarkers(const KoBoardView& view, const std::string& name) {
        platform::SceneObject* parent = view._backgroundParent.Get();
        if (parent == nullptr) return 0;
        int count = 0;
        for (const auto& child : parent->GetChildren())
            if (child->GetName().starts_with(name) && child->GetActiveSelf()) ++count;
        return count;
    }

    bool buttonsLockedWhileShown = false;
};

TEST_F(KoBadMoveTest, AnEmptyReelShowsItsRedXForThreeQuartersOfASecond) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    // Before the first spin every reel is empty.
    const std::vector<VoPointInt2d> empty = SquaresRefusedFor(Reason::NoGemToShoot);
    ASSERT_FALSE(empty.empty());
    const RulesSnapshot before = Snapshot();
    platform::AudioLog::Clear();
    const int frames = FramesShown(std::make_shared<KoStateShowingBadMove>(), empty.front());
    // 0.5 + 0.25 s at 60 frames a second, plus the frames between the waits.
    EXPECT_GE(frames, 45);
    EXPECT_LE(frames, 49);
    EXPECT_TRUE(buttonsLockedWhileShown);
    EXPECT_TRUE(Cell({0, 0})->GetInteractable());
    EXPECT_EQ(StartedCount("No reel gem"), 1);
    EXPECT_EQ(Snapshot(), before);
    Frames(3);
    EXPECT_EQ(LiveMarkers(Reels(), "ReelRedX"), 0);
    EXPECT_EQ(LiveMarkers(Board(), "ColumnHighlight"), 0);
}

TEST_F(KoBadMoveTest, TheRedXAndTheColumnHighlightShowWhileTheRefusalIsShown) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    const std::vector<VoPointInt2d> empty = SquaresRefusedFor(Reason::NoGemToShoot);
    ASSERT_FALSE(empty.empty());
    turn->next = std::make_shared<KoStateShowingBadMove>();
    turn->nextData = empty.front();
    Frames(20);
    ASSERT_EQ(ActiveName(), KoStateShowingBadMove::StateName);
    EXPECT_EQ(LiveMarkers(Reels(), "ReelRedX"), 1);
    EXPECT_EQ(LiveMarkers(Board(), "ColumnHighlight"), 1);
}

struct KoAtOnceRow {
    const char* Name;
    // Prepares the square.
    std::function<VoPointInt2d(KoGameLogic&, KoBoardView&)> Square;
};

class KoBadMoveAtOnceTest : public KoBadMoveTest, public ::testing::WithParamInterface<KoAtOnceRow> {};

TEST_P(KoBadMoveAtOnceTest, GoesBackToWaitingWithoutAnimationOrSound) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    SpinAndShow();
    const VoPointInt2d square = GetParam().Square(Logic(), Board());
    ASSERT_TRUE(RefusalOf(square) == Reason::NotOnBoard || RefusalOf(square) == Reason::TappableObject);
    const RulesSnapshot before = Snapshot();
    platform::AudioLog::Clear();
    EXPECT_EQ(FramesShown(std::make_shared<KoStateShowingBadMove>(), square), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(platform::AudioLog::GetStartedClips().empty());
    EXPECT_EQ(LiveMarkers(Board(), "SquareHighlight"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, KoBadMoveAtOnceTest,
    ::testing::Values(KoAtOnceRow{"OffTheBoard", [](KoGameLogic&, KoBoardView&) { return VoPointInt2d(-1, 2); }},
                      KoAtOnceRow{"BelowTheBoard",
                                  [](KoGameLogic& logic, KoBoardView&) {
                                      return VoPointInt2d(0, logic.Board().Dimensions().Y + 2);
                                  }},
                      KoAtOnceRow{"Powerup",
                                  [](KoGameLogic& logic, KoBoardView& board) {
                                      const VoPointInt3d at(2, 3, 0);
                                      logic.Board().RemoveGemAt(at);
                                      KoGemGroup* group = logic.Arena().NewGroup();
                                      group->AddPiece(KoDefinitionTableGems::Instance().MakeGem(
                                          KoDefinitionTableGems::Prototype::HBurst, logic.Arena(), false));
                                      logic.Board().InsertGemAt(group, at);
                                      board.AddGem(group, at);
                                      return VoPointInt2d(at.X, at.Y);
                                  }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KoBadMoveTest, ALegalSquareIsNotShotBehindThePlayersBack) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    SpinAndShow();
    const std::vector<VoPointInt2d> legal = Logic().GetLegalMoves(false);
    ASSERT_FALSE(legal.empty());
    const RulesSnapshot before = Snapshot();
    EXPECT_EQ(FramesShown(std::make_shared<KoStateShowingBadMove>(), legal.front()), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(LogCount("is not a refused square"), 1);
}

TEST_F(KoBadMoveTest, ARefusedShotFliesAsLongIntoAnyRowAndComesBackToItsReel) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    SpinAndShow();
    // Two refused squares of one column, rows apart. (The fixture's reels sit
    // on row 0, so the rows flown to start at 1.)
    std::vector<VoPointInt2d> refused = SquaresRefusedFor(Reason::NotEnoughMatches);
    for (const VoPointInt2d& cell : SquaresRefusedFor(Reason::CantCoverTarget)) refused.push_back(cell);
    VoPointInt2d near = VoPointInt2d::Min, far = VoPointInt2d::Min;
    for (const VoPointInt2d& a : refused)
        for (const VoPointInt2d& b : refused)
            if (a.X == b.X && a.Y >= 1 && b.Y - a.Y >= 2 && near == VoPointInt2d::Min) {
                near = a;
                far = b;
            }
    if (near == VoPointInt2d::Min) GTEST_SKIP() << "no column with two refused squares two rows apart";
    // The fixture's springs have no joint: frozen, they keep the gem at its slot between the flights.
    KoReelSpringController& spring = *Reels().GetSpringControllerAt(near.X);
    spring.SetFrozen(true);
    KoGemGroupView* gem = Reels().GetViewForPosition(near.X, 0, 0);
    ASSERT_NE(gem, nullptr);
    const platform::Vector3 rest = gem->GetSceneObject()->GetPosition();
    const RulesSnapshot before = Snapshot();
    const int nearFrames = FramesShown(std::make_shared<KoStateShowingBadMove>(), near);
    const int farFrames = FramesShown(std::make_shared<KoStateShowingBadMove>(), far);
    // Out and back in the time of row 3 at the reference speed, plus the bump.
    const float reference = platform::Vector3::Distance(rest, Board().GetAlignerForPoint(VoPointInt2d(near.X, 3))) /
                            KoStateShowingBadMove::_badMoveSlideSpeed;
    EXPECT_GE(nearFrames, static_cast<int>(2.0f * reference / kFrame));
    EXPECT_LE(std::abs(nearFrames - farFrames), 2)
        << "rows " << near.Y << " and " << far.Y << ": " << nearFrames << " and " << farFrames << " frames";
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(buttonsLockedWhileShown);

    // The gem is back in its slot, its spring loaded again.
    ASSERT_EQ(Reels().GetViewForPosition(near.X, 0, 0), gem);
    EXPECT_FALSE(gem->Animator->MasterSlider()->IsSliding());
    EXPECT_EQ(spring.CurrentState(), Spring::Loaded);
    Frames(3);
    EXPECT_EQ(LiveMarkers(Board(), "SquareHighlight"), 0);
}

TEST_F(KoBadMoveTest, ATappedReelShowsItsRedXForThreeQuartersOfASecond) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    platform::AudioLog::Clear();
    const int frames = FramesShown(std::make_shared<KoStateShowingTappedReel>(), VoPointInt2d(2, 0));
    EXPECT_GE(frames, 45);
    EXPECT_LE(frames, 49);
    EXPECT_EQ(StartedCount("Reel tap"), 1);
    Frames(3);
    EXPECT_EQ(LiveMarkers(Reels(), "ReelRedX"), 0);
}

}  // namespace
