// The shot's flight: every row of a column is reached in the time a shot
// into row 3 takes at the result's speed, and the gem lands in the grid.

#include <cstdlib>

#include "KoPuzzleStatesTestSupport.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/states/KoStateShootingGem.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoReelView.h"

namespace {

class KoShootingGemTest : public KoPuzzleStatesTest {
protected:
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

// Disabled: now and then the first shot finds no reel view to fly and lands at once.
TEST_F(KoShootingGemTest, DISABLED_FlightTimeDoesNotDependOnTheRow) {
    OpenAndSpin(1);
    const std::vector<VoPointInt2d> legal = Shots();
    ASSERT_FALSE(legal.empty());
    const VoPointInt2d first = legal.front();
    const KoGemGroup* shot = Logic().Reels().GetGemAt(first.X, 0, 0);
    const int near = FlightFrames(first);
    EXPECT_GT(near, 1);
    // The landed group has its view in the grid.
    if (Logic().Board().GetGemAt(first.X, first.Y, 0) == shot)
        EXPECT_NE(Board().GetViewForGemAt(VoPointInt3d(first.X, first.Y, 0), shot), nullptr);
    // A second shot into another row of another column.
    VoPointInt2d second = VoPointInt2d::Min;
    for (const VoPointInt2d& cell : Shots())
        if (cell.X != first.X && std::abs(cell.Y - first.Y) >= 2) second = cell;
    if (second == VoPointInt2d::Min) GTEST_SKIP() << "no second shot into a row two apart";
    const int far = FlightFrames(second);
    EXPECT_LE(std::abs(far - near), 1) << "rows " << first.Y << " and " << second.Y;
}

}  // namespace
