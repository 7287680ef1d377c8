// A shot played through the turn states on shipped levels: the flight, the
// match, the burst creation, the drop and the bottom behaviours until the
// board is at rest and the reel laser check is asked for, within a frame
// bound; afterwards every model group at the gem level has its board view.

#include <algorithm>

#include "KoPuzzleStatesTestSupport.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/states/KoStateCreatingBursts.h"
#include "game/puzzle/states/KoStateDrop.h"
#include "game/puzzle/states/KoStateMatching.h"
#include "game/puzzle/states/KoStateMatchingAtBottom.h"
#include "game/puzzle/states/KoStateShootingGem.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoReelView.h"

namespace {

class KoShotToRestTest : public KoPuzzleStatesTest {
protected:
    static constexpr int kFrameBound = 1200;

    void OpenAndSpin(int level) {
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(level));
        SpinAndShow();
    }
    // Shoots into the cell and steps frames until the turn state is back;
    // the states passed, in order, without repeats.
    std::vector<std::string> Shoot(VoPointInt2d cell) {
        turn->next = std::make_shared<KoStateShootingGem>();
        turn->nextData = cell;
        std::vector<std::string> passed;
        Frames(1);
        for (int i = 0; i < kFrameBound; ++i) {
            const std::string name = ActiveName();
            if (passed.empty() || passed.back() != name) passed.push_back(name);
            if (name == "Turn" && passed.size() > 1 && !machine->HasPendingState()) return passed;
            Frames(1);
        }
        ADD_FAILURE() << "the shot into " << cell.ToString() << " did not come to rest in " << kFrameBound
                      << " frames; stuck in " << ActiveName();
        return passed;
    }
};

TEST_F(KoShotToRestTest, ShotPassesEveryStepAndReachesTheReelLaserCheck) {
    OpenAndSpin(1);
    const VoPointInt2d cell = FirstLegalMove();
    ASSERT_NE(cell, VoPointInt2d::Min);
    const int movesBefore = Logic().MovesRemaining();
    const std::vector<std::string> passed = Shoot(cell);
    // States that hand over in the frame they start in are not seen; those
    // seen come in the chain's order, the flight and the drop among them.
    const std::vector<std::string> chain{"Turn",
                                         KoStateShootingGem::StateName,
                                         KoStateMatching::StateName,
                                         KoStateCreatingBursts::StateName,
                                         KoStateDroppingPieces::StateName,
                                         KoStateMatchingAtBottom::StateName};
    std::string joined;
    for (const std::string& name : passed) joined += name + " ";
    auto rank = [&chain](const std::string& name) {
        return std::find(chain.begin(), chain.end(), name) - chain.begin();
    };
    for (std::size_t i = 1; i + 1 < passed.size(); ++i) {
        ASSERT_LT(rank(passed[i]), static_cast<std::ptrdiff_t>(chain.size())) << joined;
        if (passed[i] != KoStateDroppingPieces::StateName && passed[i] != KoStateMatchingAtBottom::StateName) {
            EXPECT_LT(rank(passed[i - 1]) % 6, rank(passed[i])) << joined;
        }
    }
    EXPECT_EQ(passed.front(), KoStateShootingGem::StateName) << joined;
    EXPECT_NE(std::find(passed.begin(), passed.end(), KoStateDroppingPieces::StateName), passed.end()) << joined;
    EXPECT_EQ(passed.back(), "Turn");
    if (!Logic().InfiniteMoves) {
        EXPECT_EQ(Logic().MovesRemaining(), movesBefore - 1);
    }
    EXPECT_EQ(Board().GetViewForGemAt(VoPointInt3d(cell.X, cell.Y, 0), nullptr), nullptr);
    ExpectBoardShowsModel();
    EXPECT_EQ(LogCount("no flight speed"), 0);
    EXPECT_EQ(LogCount("has no speed"), 0);
}

class KoShippedLevelShotsTest : public KoShotToRestTest, public ::testing::WithParamInterface<int> {};

// A few shots in a row on each level, each ending at rest with the views in
// the grid where the model has its groups.
TEST_P(KoShippedLevelShotsTest, SeveralShotsEachComeToRest) {
    OpenAndSpin(GetParam());
    for (int shot = 0; shot < 4; ++shot) {
        if (FirstLegalMove() == VoPointInt2d::Min) SpinAndShow();
        const VoPointInt2d cell = FirstLegalMove();
        if (cell == VoPointInt2d::Min) break;
        const std::vector<std::string> passed = Shoot(cell);
        ASSERT_EQ(passed.back(), "Turn") << "shot " << shot;
        ExpectBoardShowsModel();
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, KoShippedLevelShotsTest, ::testing::Values(1, 2, 3, 5, 8));

}  // namespace
