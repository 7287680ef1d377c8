// The post-move actions: the makers' cooldown meters, which phases run
// together, where a hopping frog goes and where a spawned one starts, how a
// chomper rests, and a turn without actions going on to the game-over check.

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "KoPuzzleStatesTestSupport.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/states/KoStateCheckingGameOver.h"
#include "game/puzzle/states/KoStateCheckingReelLaser.h"
#include "game/puzzle/states/KoStateRunningPostMoveActions.h"
#include "game/puzzle/states/KoStateShootingGem.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"

namespace {

using PostMove = KoStateRunningPostMoveActions;
using Reason = KoMoveResultsStateEntryReason;
using PieceState = KoGemPieceAnimator::AnimationState;

TEST(KoPostMoveRulesTest, CooldownMeterIsTimeUntilActionOverTheCurrentDelay) {
    struct Row {
        std::vector<int> delays;
        int index, timeUntilAction;
        float ratio;
    };
    for (const Row& row : {Row{{4}, 0, 2, 0.5f}, Row{{4}, 0, 4, 1.0f}, Row{{4}, 0, 6, 1.5f}, Row{{2, 8}, 1, 2, 0.25f},
                           Row{{0}, 0, 3, 0.0f}, Row{{3}, 0, 0, 0.0f}, Row{{3}, 2, 1, 0.0f}}) {
        KoGemPiece piece;
        piece.GemMixDelays = std::make_shared<const std::vector<int>>(row.delays);
        piece.GemMixIndex = row.index;
        piece.TimeUntilAction = row.timeUntilAction;
        EXPECT_FLOAT_EQ(PostMove::CooldownRatio(piece), row.ratio)
            << "index " << row.index << " time " << row.timeUntilAction;
    }
}

TEST(KoPostMoveRulesTest, MakersAndSpreadingCarryIntoTheirSpreadingPhase) {
    struct Row {
        Reason phase;
        std::optional<Reason> carried;
    };
    for (const Row& row : {Row{Reason::IceMaker, Reason::SpreadIce}, Row{Reason::SpreadIce, Reason::SpreadIce},
                           Row{Reason::LavaMaker, Reason::SpreadLava}, Row{Reason::SpreadLava, Reason::SpreadLava},
                           Row{Reason::HopFrogs, Reason::SpawnFrogs}, Row{Reason::SpawnFrogs, std::nullopt},
                           Row{Reason::SpreadVines, std::nullopt}, Row{Reason::RunningChompers, std::nullopt}})
        EXPECT_EQ(PostMove::CarriedInto(row.phase), row.carried) << VoEnumToText(row.phase);
}

TEST(KoPostMoveRulesTest, ChomperRestsReadyOnlyWhenItChompsNextTurn) {
    KoGemPiece chomper;
    chomper.TimeUntilAction = 0;
    EXPECT_EQ(PostMove::ChomperReturnState(chomper), PieceState::ReturningToReady);
    EXPECT_EQ(PostMove::ChomperRestState(chomper), PieceState::Ready);
    chomper.TimeUntilAction = 2;
    EXPECT_EQ(PostMove::ChomperReturnState(chomper), PieceState::ReturningToIdleBoard);
    EXPECT_EQ(PostMove::ChomperRestState(chomper), PieceState::IdleBoard);
}

class KoPostMoveActionsTest : public KoPuzzleStatesTest {
protected:
    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        for (int y = 0; y < 4; ++y) ASSERT_NE(Model().GetGemAt(column, y, 0), nullptr) << "row " << y;
    }
    KoBoard& Model() { return Logic().Board(); }
    void MakePowerup(int y) { Model().GetGemAt(column, y, 0)->GetTopmostPiece()->AddTag(KoGemPiece::Tag::Tappable); }
    VoPointInt3d At(int y) const { return {column, y, 0}; }

    const int column = 2;
};

// Empty squares and powerups are hopped over; the first other piece stops the
// frog, or it leaves above the board.
TEST_F(KoPostMoveActionsTest, FrogHopsAwayToTheFirstPlainPieceAboveIt) {
    EXPECT_EQ(PostMove::HopAwayTarget(Model(), At(0)), VoPointInt3d(column, -1, 0));
    EXPECT_EQ(PostMove::HopAwayTarget(Model(), At(3)), At(2));
    Model().RemoveGemAt(At(2));
    MakePowerup(1);
    EXPECT_EQ(PostMove::HopAwayTarget(Model(), At(3)), At(0));
    MakePowerup(0);
    EXPECT_EQ(PostMove::HopAwayTarget(Model(), At(3)), VoPointInt3d(column, -1, 0));
}

// A spawned frog starts below the empty and powerup-topped squares under it.
TEST_F(KoPostMoveActionsTest, SpawnedFrogRisesFromBelowTheGapsUnderIt) {
    EXPECT_EQ(PostMove::SpawnRise(Model(), At(0)), 1);
    Model().RemoveGemAt(At(1));
    MakePowerup(2);
    EXPECT_EQ(PostMove::SpawnRise(Model(), At(0)), 3);
    const int rows = Model().Dimensions().Y;
    for (int y = 1; y < rows; ++y)
        if (Model().GetGemAt(column, y, 0) != nullptr) Model().RemoveGemAt(At(y));
    EXPECT_EQ(PostMove::SpawnRise(Model(), At(0)), rows);
}

// A turn without post-move actions still updates the meters and goes straight
// on to the game-over check, and from there back to waiting.
TEST_F(KoPostMoveActionsTest, TurnWithoutActionsGoesToTheGameOverCheck) {
    turn->next = std::make_shared<PostMove>();
    ClearTrace();
    Frames(1);
    ASSERT_TRUE(RunUntilActive(KoStateWaitingForAction::StateName, 3)) << ActiveName();
}

// A frog hopping onto the gem above it, and one hopping off the top row
// (target row -1): its shown look starts on its own square, passes between
// that square and its target and comes to rest on the target; the one that
// landed stands in the new square's group view.
class KoFrogHopTest : public KoPostMoveActionsTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(KoFrogHopTest, FrogSlidesFromItsSquareToItsTarget) {
    const auto [fromRow, toRow] = GetParam();
    KoPuzzleSceneFixtures::InstallShippedPieceViews();
    KoGemGroup* group = Model().GetGemAt(At(fromRow));
    KoGemPiece* frog =
        KoDefinitionTableGems::Instance().MakeGem(KoDefinitionTableGems::Prototype::GoldenFrog, Logic().Arena(), false);
    group->AddPiece(frog);
    Board().AddGem(group, At(fromRow));
    KoGemPieceView* view = Board().GetViewForPosition(At(fromRow))->GetViewForPiece(frog);
    ASSERT_NE(view, nullptr);
    platform::SceneObject* look = view->GetAnimator(frog->ExtraHits)->GetSceneObject();
    const platform::Vector3 from = Board().GetAlignerForPoint(At(fromRow));
    const platform::Vector3 to = Board().GetAlignerForPoint(At(toRow));
    const float hop = platform::Vector3::Distance(from, to);
    ASSERT_GT(hop, 0.0f);

    KoGameLogicTestAccess::OpenPostMovePass(Logic());
    turn->next = std::make_shared<PostMove>();
    auto waiting = [&] { return ActiveName() == KoStateWaitingForAction::StateName && !machine->HasPendingState(); };
    std::vector<platform::Vector3> path;
    for (int frame = 0; frame < 120 && !waiting(); ++frame) {
        Frames(1);
        path.push_back(look->GetPosition());
    }
    ASSERT_TRUE(waiting()) << ActiveName();
    if (toRow >= 0) {
        EXPECT_EQ(Model().GetGemAt(At(toRow))->GetTopmostPiece(), frog);
        EXPECT_EQ(Board().GetViewForPosition(At(toRow))->GetViewForPiece(frog), view);
    } else {
        EXPECT_NE(Model().GetGemAt(At(fromRow))->GetTopmostPiece(), frog);
    }
    // Each point's distance from the frog's square and from its target.
    auto along = [&](platform::Vector3 at) {
        return std::pair(platform::Vector3::Distance(at, from), platform::Vector3::Distance(at, to));
    };
    EXPECT_LT(along(path.front()).first, hop / 4) << "starts at " << path.front().y << ", its square at " << from.y;
    EXPECT_LT(along(path.back()).second, 0.01f) << "ends at " << path.back().y << ", the target at " << to.y;
    int between = 0;
    for (const platform::Vector3& at : path) {
        const auto [fromOld, fromNew] = along(at);
        EXPECT_NEAR(fromOld + fromNew, hop, 0.01f) << "off the way at " << at.x << "," << at.y;
        if (fromOld > hop / 4 && fromNew > hop / 4) ++between;
    }
    EXPECT_GT(between, 0) << "never between the squares";
}

INSTANTIATE_TEST_SUITE_P(UpAndAway, KoFrogHopTest, ::testing::Values(std::pair(3, 2), std::pair(0, -1)));

// Shots on the lava level, whose lava spreads over gems and strengthens:
// once the turn is back in the waiting state, a covered gem's view is gone,
// the lava rests on its layer and a strengthened piece shows only its new
// hit and the meter of its hits left, although the step hands over before
// its covering and strengthening loops have ended.
class KoPostMoveSpreadTest : public KoPuzzleStatesTest {
protected:
    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        // The host's piece views: four hits, the current one shown alone.
        KoPuzzleSceneFixtures::InstallShippedPieceViews();
        VoRandomGenerator::SeedSharedGenerator(3);
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(2));
        puzzle->states[KoPuzzleStateId::CheckingReelLaser] = [] {
            return std::make_shared<KoStateCheckingReelLaser>();
        };
        puzzle->states[KoPuzzleStateId::CheckingGameOver] = [] { return std::make_shared<KoStateCheckingGameOver>(); };
        Spin();
        KoReelView& reels = *VoSceneManager::FindSceneView<KoReelView>();
        for (int x = 0; x < Logic().Reels().Dimensions().X; ++x)
            if (const KoGemGroup* gem = Logic().Reels().GetGemAt(x, 0, 0)) reels.AddGem(gem, {x, 0, 0});
    }
    // With boost, every lava on the board is worn down to its last hit and
    // spreads and strengthens at the turn's end; the number of lava pieces
    // and of their extra hits.
    std::pair<int, int> Lava(bool boost) {
        std::pair<int, int> counts;
        const KoBoard& board = Logic().Board();
        for (int x = 0; x < board.Dimensions().X; ++x)
            for (int y = 0; y < board.Dimensions().Y; ++y)
                if (const KoGemGroup* group = board.GetGemAt(x, y, 0))
                    if (KoGemPiece* top = group->GetTopmostPiece(); top->HasTag(KoGemPiece::Tag::Lava)) {
                        ++counts.first;
                        counts.second += top->ExtraHits;
                        if (!boost) continue;
                        top->SpreadSpeed = top->IntensificationSpeed = 1.0f;
                        // Worn down to its last hit, as a match leaves it, so that it can strengthen.
                        top->ExtraHits = 0;
                        Board().AddGem(group, {x, y, 0});
                    }
        return counts;
    }
    // Gem group views with pieces at a scene's root: taken off the board, never given back.
    static int LooseGroupViews() {
        int loose = 0;
        for (platform::Scene* scene : platform::World::GetLoadedScenes())
            for (const std::shared_ptr<platform::SceneObject>& root : scene->GetRootObjects())
                if (const auto view = root->GetComponent<KoGemGroupView>();
                    view && root->GetActiveInHierarchy() && view->GetNumberOfPieces() > 0)
                    ++loose;
        return loose;
    }
    // What the board's piece views show that their pieces do not have.
    std::vector<std::string> Differences() {
        std::vector<std::string> found;
        const KoBoard& board = Logic().Board();
        for (int x = 0; x < board.Dimensions().X; ++x)
            for (int y = 0; y < board.Dimensions().Y; ++y) {
                const KoGemGroup* group = board.GetGemAt(x, y, 0);
                KoGemGroupView* view = group != nullptr ? Board().GetViewForGemAt({x, y, 0}, group) : nullptr;
                if (view == nullptr) continue;
                for (int i = 0; i < view->GetNumberOfPieces(); ++i) {
                    const KoGemPiece* piece = view->GetPieceAt(i);
                    KoGemPieceView* pieceView = view->GetViewForPieceIndex(i);
                    const std::string at =
                        piece->DebugIdentifier + " at " + std::to_string(x) + "," + std::to_string(y);
                    for (int hit = 0; hit < pieceView->GetNumberOfAnimators(); ++hit) {
                        const bool shown = pieceView->GetAnimator(hit)->GetSceneObject()->GetActiveSelf() &&
                                           !pieceView->IsHitDisablePending(hit);
                        if (shown != (hit == piece->ExtraHits))
                            found.push_back(at + (shown ? " shows hit " : " hides hit ") + std::to_string(hit));
                    }
                    const float fill = static_cast<float>(piece->MaxExtraHits - piece->ExtraHits) /
                                       static_cast<float>(piece->MaxExtraHits + 1);
                    if (const platform::Image* meter = pieceView->ProgressMeter.Get();
                        meter != nullptr && std::abs(meter->GetFillAmount() - fill) > 0.001f)
                        found.push_back(at + " fills its meter to " + std::to_string(meter->GetFillAmount()));
                    const std::string& layer = pieceView->GroupedVisuals.front().Get()->GetSortingLayerName();
                    if (layer != KoGemGroupView::RestingGemsLayer) found.push_back(at + " draws on " + layer);
                }
            }
        return found;
    }
    bool Shoot() {
        VoPointInt2d cell = VoPointInt2d::Min;
        for (const VoPointInt2d& legal : Logic().GetLegalMoves(false))
            if (Logic().GetMoveType(legal) == KoGameLogic::MoveType::ShootGem) cell = legal;
        if (cell == VoPointInt2d::Min) return false;
        machine->TryPeekStateStack()->StartLoop(VoCoroutine([cell]() -> VoCoroutineSequence {
                                                    co_yield VoStateYield::StartState(
                                                        std::make_shared<KoStateShootingGem>(), cell);
                                                }),
                                                "Shoot", true);
        Frames(2);
        return RunUntilActive(KoStateWaitingForAction::StateName, 1500);
    }
};

TEST_F(KoPostMoveSpreadTest, SpreadLavaAndStrengthenedPiecesRestAsTheBoardHasThem) {
    int spread = 0, strengthened = 0;
    for (int shot = 0; shot < 3 && !Logic().IsWon() && !Logic().IsLost(); ++shot) {
        const auto [lava, hits] = Lava(true);
        ASSERT_TRUE(Shoot()) << "shot " << shot << " stopped in " << ActiveName();
        const auto [lavaAfter, hitsAfter] = Lava(false);
        spread += lavaAfter > lava ? 1 : 0;
        strengthened += hitsAfter > hits ? 1 : 0;
        // A covered gem's view goes back to the pool once its piece view's delay is over.
        Frames(static_cast<int>(2.5f / kFrame));
        EXPECT_EQ(LooseGroupViews(), 0) << "shot " << shot;
        const std::vector<std::string> found = Differences();
        EXPECT_TRUE(found.empty()) << "shot " << shot << ": " << found.size() << " differences, " << found.front();
        if (HasFailure()) return;
    }
    // The shots did spread and strengthen lava.
    EXPECT_GT(spread, 0);
    EXPECT_GT(strengthened, 0);
}

}  // namespace
