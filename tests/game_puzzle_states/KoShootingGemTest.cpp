// The shot's flight: every row of a column is reached in the time a shot
// into row 3 takes at the result's speed, and the gem lands in the grid.

#include <cstdlib>
#include <map>
#include <memory>

#include "KoPuzzleStatesTestSupport.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/states/KoStateMatching.h"
#include "game/puzzle/states/KoStateShootingGem.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneObject.h"

namespace {

using Landing = KoStateShootingGem::Landing;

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
    // Level 1's first legal shot, its cell made to give the landing: left as
    // it is (a cover), emptied, or holding a lock that the shot merges into.
    VoPointInt2d PrepareShot(Landing landing) {
        OpenAndSpin(1);
        const std::vector<VoPointInt2d> shots = Shots();
        if (shots.empty()) {
            ADD_FAILURE() << "no shot on level 1";
            return VoPointInt2d::Min;
        }
        const VoPointInt2d cell = shots.front();
        const VoPointInt3d at(cell.X, cell.Y, 0);
        KoGameLogic& logic = Logic();
        if (landing == Landing::Empty) {
            logic.Board().RemoveGemAt(at);
            Board().RemoveGemAt(at);
        } else if (landing == Landing::Merge) {
            KoGemGroup* lock = logic.Arena().NewGroup();
            lock->AddPiece(KoDefinitionTableGems::Instance().MakeGem(KoDefinitionTableGems::Prototype::Lock,
                                                                     logic.Arena(), false));
            logic.Board().RemoveGemAt(at);
            logic.Board().InsertGemAt(lock, at);
            Board().AddGem(lock, at);
        }
        logic.InvalidatePotentialMatchCache();
        EXPECT_EQ(logic.GetMoveType(cell), KoGameLogic::MoveType::ShootGem);
        std::unique_ptr<KoGameLogic> copy = logic.MakeCopyForAI();
        if (KoMoveResults* shot = copy->ShootGem(cell)) {
            EXPECT_EQ(KoStateShootingGem::ClassifyLanding(*shot), landing);
            shot->Dispose();
        }
        return cell;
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

TEST_F(KoShootingGemTest, FlightTimeDoesNotDependOnTheRow) {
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

class KoShotLandingTest : public KoShootingGemTest, public ::testing::WithParamInterface<Landing> {};

// The landed view shows the model group, its piece views in the group's
// order; a cover keeps the covered view as a fake one whose pieces end their
// Covered look with the landing, compressed to the flight; a merge moves the
// shot's pieces in front of those already at the cell; an empty cell takes
// the flying view without a fake view.
TEST_P(KoShotLandingTest, LandingShowsTheModelWithThePieceViewsInOrder) {
    const Landing landing = GetParam();
    const VoPointInt2d cell = PrepareShot(landing);
    ASSERT_NE(cell, VoPointInt2d::Min);
    const VoPointInt3d at(cell.X, cell.Y, 0);
    KoGemGroupView* flying = VoSceneManager::FindSceneView<KoReelView>()->GetViewForPosition({cell.X, 0, 0});
    ASSERT_NE(flying, nullptr);
    KoGemGroupView* before = Board().GetViewForPosition(at);
    EXPECT_EQ(before == nullptr, landing == Landing::Empty);
    const std::vector<KoGemPieceView*> shotPieces = PieceViews(*flying);
    ASSERT_FALSE(shotPieces.empty());
    std::vector<const KoGemPiece*> shotModel;
    for (int i = 0; i < flying->GetNumberOfPieces(); ++i) shotModel.push_back(flying->GetPieceAt(i));
    const std::vector<KoGemPieceView*> cellPieces =
        before != nullptr ? PieceViews(*before) : std::vector<KoGemPieceView*>{};
    std::vector<const KoGemPiece*> cellModel;
    for (int i = 0; before != nullptr && i < before->GetNumberOfPieces(); ++i)
        cellModel.push_back(before->GetPieceAt(i));
    platform::SceneObject& fakes = *Board()._fakeGemViewParent.Get();
    const int fakesBefore = fakes.GetChildCount();

    turn->next = std::make_shared<KoStateShootingGem>();
    turn->nextData = cell;
    Frames(2);
    ASSERT_EQ(ActiveName(), KoStateShootingGem::StateName);
    switch (landing) {
        case Landing::Cover: {
            // Compressed to the flight: far shorter than the clip, started at once.
            bool covered = false;
            for (KoGemPieceView* piece : cellPieces) {
                if (!piece->HasStateInAnyAnimator(KoGemPieceView::AnimationState::Covered)) continue;
                covered = true;
                EXPECT_LT(piece->GetStateDuration(KoGemPieceView::AnimationState::Covered),
                          KoPuzzleSceneFixtures::CoveredClipSeconds / 2);
            }
            EXPECT_TRUE(covered);
            EXPECT_EQ(fakes.GetChildCount(), fakesBefore + 1);
            break;
        }
        case Landing::Merge:
            // Shorter than the flight: it waits, to end with the landing.
            for (KoGemPieceView* piece : shotPieces) EXPECT_FALSE(HasPlayed(*piece, "CoveringLock"));
            break;
        case Landing::Empty: break;
    }
    int frames = 0;
    while (ActiveName() == KoStateShootingGem::StateName && frames++ < 600) Frames(1);
    ASSERT_EQ(ActiveName(), KoStateMatching::StateName);
    // Seen in the matching state's first frame, before the match is replayed
    // (the rules have matched the cell away already): one view, which shows
    // the landed group, the shot's pieces in front of a lock's.
    ASSERT_EQ(Board().CellEntries(cell.X, cell.Y).size(), 1u);
    KoGemGroupView* landed = Board().GetViewForPosition(at);
    ASSERT_NE(landed, nullptr);
    const std::vector<KoGemPieceView*> pieces = PieceViews(*landed);
    std::vector<const KoGemPiece*> model;
    for (int i = 0; i < landed->GetNumberOfPieces(); ++i) model.push_back(landed->GetPieceAt(i));
    std::vector<const KoGemPiece*> expectedModel = shotModel;
    if (landing == Landing::Merge) expectedModel.insert(expectedModel.end(), cellModel.begin(), cellModel.end());
    EXPECT_EQ(model, expectedModel);
    // Whatever the landing, the pieces left in the cell rest among the board's gems.
    for (KoGemPieceView* piece : pieces)
        for (const platform::Ref<platform::SortingGroup>& visual : piece->GroupedVisuals)
            if (const platform::SortingGroup* group = visual.Get()) {
                EXPECT_EQ(group->GetSortingLayerName(), "Resting Gems");
            }
    switch (landing) {
        case Landing::Empty:
        case Landing::Cover:
            EXPECT_EQ(landed, flying);
            EXPECT_EQ(pieces, shotPieces);
            for (KoGemPieceView* piece : cellPieces)
                if (HasPlayed(*piece, "Covered")) {
                    EXPECT_EQ(Played(*piece).back(), "Covered");
                }
            // Only the covered view stays on as a fake one.
            EXPECT_EQ(fakes.GetChildCount(), fakesBefore + (landing == Landing::Cover ? 1 : 0));
            break;
        case Landing::Merge: {
            EXPECT_EQ(landed, before);
            // The shot's pieces first, in their own order, then those already there.
            std::vector<KoGemPieceView*> expected = shotPieces;
            expected.insert(expected.end(), cellPieces.begin(), cellPieces.end());
            EXPECT_EQ(pieces, expected);
            for (KoGemPieceView* piece : shotPieces) EXPECT_TRUE(HasPlayed(*piece, "CoveringLock"));
            EXPECT_EQ(fakes.GetChildCount(), fakesBefore);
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

// A quit confirmed in flight with the retry to follow: the views outside the
// board's grid (the flying gem, a covered group's stand-in) go back to their
// pool; the retry renders the board anew and would not find them.
TEST_P(KoShotLandingTest, AQuitInFlightHandsTheViewsOutsideTheGridBackForTheRetry) {
    const Landing landing = GetParam();
    const VoPointInt2d cell = PrepareShot(landing);
    ASSERT_NE(cell, VoPointInt2d::Min);
    auto held = [](KoGemGroupView* view) {
        return view != nullptr ? platform::Ref<platform::SceneObject>(std::static_pointer_cast<platform::SceneObject>(
                                     view->GetSceneObject()->shared_from_this()))
                               : platform::Ref<platform::SceneObject>();
    };
    const platform::Ref<platform::SceneObject> flying =
        held(VoSceneManager::FindSceneView<KoReelView>()->GetViewForPosition({cell.X, 0, 0}));
    const platform::Ref<platform::SceneObject> covered = held(Board().GetViewForPosition({cell.X, cell.Y, 0}));
    ASSERT_TRUE(flying.IsSet());
    Player().SetLives(3);
    turn->next = std::make_shared<KoStateShootingGem>();
    turn->nextData = cell;
    Frames(3);
    ASSERT_EQ(ActiveName(), KoStateShootingGem::StateName);
    puzzle->quitAnswer = std::string("confirm");
    Click(Hud().QuitButton());
    ASSERT_TRUE(RunUntilActive("KoStateShowingRetryDialog", 900)) << "in " << ActiveName();
    Frames(10);
    // Shown, yet no cell of the board or the reels holds it.
    auto loose = [this](const platform::Ref<platform::SceneObject>& object) {
        if (object.Get() == nullptr || !object.Get()->GetActiveInHierarchy()) return false;
        for (KoBoardView* view : {static_cast<KoBoardView*>(&Board()),
                                  static_cast<KoBoardView*>(VoSceneManager::FindSceneView<KoReelView>().get())})
            for (int x = 0; x < view->Dimensions().X; ++x)
                for (int y = 0; y < view->Dimensions().Y; ++y)
                    if (KoGemGroupView* group = view->GetViewForPosition(x, y, 0);
                        group != nullptr && group->GetSceneObject() == object.Get())
                        return false;
        return true;
    };
    EXPECT_FALSE(loose(flying));
    EXPECT_FALSE(loose(covered));
}

// The looks a reel square played, in order: each one that ended (" (cut)"
// when another took over), then the one playing; repeats are one entry.
class KoSquareLooks {
public:
    explicit KoSquareLooks(KoBoardSquareAnimator& square) : _square(square) {
        _listener = square.AddAnimationEndedListener(
            [this](const VoPlayableAnimation& look, bool cut) { Note(look.Name() + (cut ? " (cut)" : "")); });
    }
    ~KoSquareLooks() { _square.RemoveAnimationEndedListener(_listener); }
    KoSquareLooks(const KoSquareLooks&) = delete;
    KoSquareLooks& operator=(const KoSquareLooks&) = delete;

    std::vector<std::string> Played() {
        std::vector<std::string> played = _looks;
        if (played.empty() || played.back() != _square.GetCurrentAnimationName())
            played.push_back(_square.GetCurrentAnimationName());
        return played;
    }

private:
    void Note(const std::string& look) {
        if (_looks.empty() || _looks.back() != look) _looks.push_back(look);
    }
    KoBoardSquareAnimator& _square;
    int _listener = 0;
    std::vector<std::string> _looks;
};

struct KoLaunchLookRow {
    const char* Name;
    Landing Kind;
    bool DoubleLaser;
    std::vector<std::string> Looks;
};

class KoLaunchLookTest : public KoShootingGemTest, public ::testing::WithParamInterface<KoLaunchLookRow> {};

// The shot's reel square cuts what it showed, plays the shot look to its
// end and rests on the queued look until the turn is over: boosted while the
// double laser is on, whatever the landing.
TEST_P(KoLaunchLookTest, TheShotsReelSquarePlaysItsShotLookAndRests) {
    const KoLaunchLookRow& row = GetParam();
    const VoPointInt2d cell = PrepareShot(row.Kind);
    ASSERT_NE(cell, VoPointInt2d::Min);
    if (row.DoubleLaser) Logic().SetDoubleLaser();
    KoBoardSquareAnimator* square = VoSceneManager::FindSceneView<KoReelView>()->GetSquareAnimator(cell.X, 0, 0);
    ASSERT_NE(square, nullptr);
    KoSquareLooks looks(*square);
    FlightFrames(cell);
    EXPECT_EQ(looks.Played(), row.Looks);
}

INSTANTIATE_TEST_SUITE_P(
    Shots, KoLaunchLookTest,
    ::testing::Values(
        KoLaunchLookRow{"CoverBoosted", Landing::Cover, true, {"Visible (cut)", "ShotBoosted", "Boosted"}},
        KoLaunchLookRow{"EmptyBoosted", Landing::Empty, true, {"Visible (cut)", "ShotBoosted", "Boosted"}},
        KoLaunchLookRow{"MergeBoosted", Landing::Merge, true, {"Visible (cut)", "ShotBoosted", "Boosted"}},
        KoLaunchLookRow{"Cover", Landing::Cover, false, {"Visible (cut)", "Shot", "Visible"}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
