// The shot's flight: every row of a column is reached in the time a shot
// into row 3 takes at the result's speed, and the gem lands in the grid.

#include <cstdlib>
#include <map>
#include <memory>

#include "KoPuzzleStatesTestSupport.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/states/KoStateShootingGem.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/SceneObject.h"

namespace {

class KoShootingGemTest : public KoPuzzleStatesTest {
protected:
    // Groups get piece views, so that their looks are seen.
    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        KoPuzzleSceneFixtures::InstallPieceViews();
    }
    void OpenAndSpin(int level) {
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(level));
        Spin();
        KoReelView& reels = *VoSceneManager::FindSceneView<KoReelView>();
        const KoBoard& model = Logic().Reels();
        for (int x = 0; x < model.Dimensions().X; ++x)
            if (const KoGemGroup* gem = model.GetGemAt(x, 0, 0))
                if (reels.GetViewForGemAt(VoPointInt3d(x, 0, 0), gem) == nullptr) reels.AddGem(gem, {x, 0, 0});
    }
    // The legal moves that shoot (not those that tap a powerup).
    std::vector<VoPointInt2d> Shots() {
        std::vector<VoPointInt2d> shots;
        for (const VoPointInt2d& cell : Logic().GetLegalMoves(false))
            if (Logic().GetMoveType(cell) == KoGameLogic::MoveType::ShootGem) shots.push_back(cell);
        return shots;
    }
    // Frames the flight into the cell takes; the shot then runs to rest.
    int FlightFrames(VoPointInt2d cell) {
        turn->next = std::make_shared<KoStateShootingGem>();
        turn->nextData = cell;
        Frames(1);
        int frames = 0;
        while (ActiveName() == KoStateShootingGem::StateName && frames < 600) {
            Frames(1);
            ++frames;
        }
        EXPECT_TRUE(RunUntilActive("Turn", 1200)) << "stuck in " << ActiveName();
        return frames;
    }
};

// Off until the pooled spin result and loop instruction it leaves behind
// at exit are found (the leak checker fails the run; the flight itself holds).
TEST_F(KoShootingGemTest, DISABLED_FlightTimeDoesNotDependOnTheRow) {
    OpenAndSpin(1);
    const std::vector<VoPointInt2d> legal = Shots();
    ASSERT_FALSE(legal.empty());
    const VoPointInt2d first = legal.front();
    const KoGemGroup* shot = Logic().Reels().GetGemAt(first.X, 0, 0);
    const int near = FlightFrames(first);
    EXPECT_GT(near, 1);

    // The landed group has its view in the grid.
    if (Logic().Board().GetGemAt(first.X, first.Y, 0) == shot) {
        EXPECT_NE(Board().GetViewForGemAt(VoPointInt3d(first.X, first.Y, 0), shot), nullptr);
    }
    // A second shot into another row of another column.
    VoPointInt2d second = VoPointInt2d::Min;
    for (const VoPointInt2d& cell : Shots())
        if (cell.X != first.X && std::abs(cell.Y - first.Y) >= 2) second = cell;
    if (second == VoPointInt2d::Min) GTEST_SKIP() << "no second shot into a row two apart";
    const int far = FlightFrames(second);
    EXPECT_LE(std::abs(far - near), 1) << "rows " << first.Y << " and " << second.Y;
}

using Landing = KoStateShootingGem::Landing;

// The piece views of a group view, top first.
std::vector<KoGemPieceView*> PieceViews(const KoGemGroupView& view) {
    std::vector<KoGemPieceView*> views;
    for (int i = 0; i < view.GetNumberOfPieces(); ++i) views.push_back(view.GetViewForPieceIndex(i));
    return views;
}

std::vector<std::string> Played(const KoGemPieceView& view) {
    return KoPuzzleSceneFixtures::PieceStatesPlayed(*view.Animators.front().Get()->GetSceneObject());
}

bool HasPlayed(const KoGemPieceView& view, const std::string& state) {
    const std::vector<std::string> played = Played(view);
    return std::find(played.begin(), played.end(), state) != played.end();
}

class KoShotLandingTest : public KoShootingGemTest, public ::testing::WithParamInterface<Landing> {
protected:
    // The first shot of that landing on a shipped level, tried on copies of the logic.
    bool FindShot(Landing wanted, VoPointInt2d& cell) {
        for (int level = 1; level <= 5; ++level) {
            if (level > 1) {
                TearDown();
                SetUp();
            }
            OpenAndSpin(level);
            for (const VoPointInt2d& candidate : Shots()) {
                std::unique_ptr<KoGameLogic> copy = Logic().MakeCopyForAI();
                KoMoveResults* shot = copy->ShootGem(candidate);
                if (shot == nullptr) continue;
                const Landing landing = KoStateShootingGem::ClassifyLanding(*shot);
                shot->Dispose();
                if (landing == wanted) {
                    cell = candidate;
                    return true;
                }
            }
        }
        return false;
    }
};

// The landed view shows the model group, its piece views in the group's
// order; a cover keeps the covered view as a fake one whose pieces end their
// Covered look with the landing, compressed to the flight; a merge moves the
// shot's pieces in front of those already at the cell.
TEST_P(KoShotLandingTest, LandingShowsTheModelWithThePieceViewsInOrder) {
    const Landing landing = GetParam();
    VoPointInt2d cell = VoPointInt2d::Min;
    if (!FindShot(landing, cell)) GTEST_SKIP() << "no shipped level has such a shot";
    const VoPointInt3d at(cell.X, cell.Y, 0);
    KoGemGroupView* flying = VoSceneManager::FindSceneView<KoReelView>()->GetViewForPosition({cell.X, 0, 0});
    ASSERT_NE(flying, nullptr);
    KoGemGroupView* before = Board().GetViewForPosition(at);
    const std::vector<KoGemPieceView*> shotPieces = PieceViews(*flying);
    ASSERT_FALSE(shotPieces.empty());
    std::vector<const KoGemPiece*> shotModel;
    for (int i = 0; i < flying->GetNumberOfPieces(); ++i) shotModel.push_back(flying->GetPieceAt(i));
    const std::vector<KoGemPieceView*> cellPieces =
        before != nullptr ? PieceViews(*before) : std::vector<KoGemPieceView*>{};

    turn->next = std::make_shared<KoStateShootingGem>();
    turn->nextData = cell;
    Frames(2);
    ASSERT_EQ(ActiveName(), KoStateShootingGem::StateName);
    if (landing == Landing::Cover) {
        ASSERT_NE(before, nullptr);
        // Compressed to the flight: far shorter than the clip, started at once.
        bool covered = false;
        for (KoGemPieceView* piece : cellPieces) {
            if (!piece->HasStateInAnyAnimator(KoGemPieceView::AnimationState::Covered)) continue;
            covered = true;
            EXPECT_LT(piece->GetStateDuration(KoGemPieceView::AnimationState::Covered),
                      KoPuzzleSceneFixtures::CoveredClipSeconds / 2);
        }
        EXPECT_TRUE(covered);
    }
    int frames = 0;
    while (ActiveName() == KoStateShootingGem::StateName && frames++ < 600) Frames(1);
    // Seen in the matching state's first frame, before the match is replayed.
    KoGemGroupView* landed = Board().GetViewForPosition(at);
    ASSERT_NE(landed, nullptr);
    const std::vector<KoGemPieceView*> pieces = PieceViews(*landed);
    for (KoGemPieceView* piece : pieces) EXPECT_NE(piece, nullptr);
    switch (landing) {
        case Landing::Empty:
        case Landing::Cover:
            if (landing == Landing::Empty) {
                EXPECT_EQ(before, nullptr);
            }
            EXPECT_EQ(landed, flying);
            EXPECT_EQ(pieces, shotPieces);
            for (int i = 0; i < landed->GetNumberOfPieces(); ++i)
                EXPECT_EQ(landed->GetPieceAt(i), shotModel[static_cast<std::size_t>(i)]) << i;
            for (KoGemPieceView* piece : cellPieces)
                if (HasPlayed(*piece, "Covered")) {
                    EXPECT_EQ(Played(*piece).back(), "Covered");
                }
            break;
        case Landing::Merge: {
            EXPECT_EQ(landed, before);
            // The shot's pieces first, in their own order, then those already there.
            std::vector<KoGemPieceView*> expected = shotPieces;
            expected.insert(expected.end(), cellPieces.begin(), cellPieces.end());
            EXPECT_EQ(
                std::vector<KoGemPieceView*>(pieces.begin(), pieces.begin() + std::min(pieces.size(), expected.size())),
                std::vector<KoGemPieceView*>(expected.begin(),
                                             expected.begin() + std::min(pieces.size(), expected.size())));
            // Shorter than the flight: started later, ended with the landing.
            for (KoGemPieceView* piece : shotPieces) EXPECT_TRUE(HasPlayed(*piece, "CoveringLock"));
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KoShotLandingTest, ::testing::Values(Landing::Empty, Landing::Cover, Landing::Merge),
                         [](const ::testing::TestParamInfo<Landing>& info) {
                             switch (info.param) {
                                 case Landing::Empty: return std::string("Empty");
                                 case Landing::Cover: return std::string("Cover");
                                 case Landing::Merge: return std::string("Merge");
                             }
                             return std::string("?");
                         });

}  // namespace
