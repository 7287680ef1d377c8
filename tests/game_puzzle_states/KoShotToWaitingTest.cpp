// Shots played through every turn state on shipped levels: the flight, the
// match, the drop, the bottom behaviours, the reel laser check, the
// post-move actions and the game-over check, until the player is asked for
// the next action, within a frame bound; the board then shows the model.
// Each case fixes the seed of the game's draws, so its boards are the same
// on every run.

#include <algorithm>
#include <string>
#include <vector>

#include "KoPuzzleStatesTestSupport.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/states/KoStateCheckingGameOver.h"
#include "game/puzzle/states/KoStateCheckingReelLaser.h"
#include "game/puzzle/states/KoStateShootingGem.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoReelView.h"

namespace {

struct KoShotsCase {
    int Level;
    int Seed;
};

class KoShotToWaitingTest : public KoPuzzleStatesTest, public ::testing::WithParamInterface<KoShotsCase> {
protected:
    static constexpr int kFrameBound = 1500;

    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        VoRandomGenerator::SeedSharedGenerator(GetParam().Seed);
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(GetParam().Level));
        // From here on the turn closes through the real steps.
        puzzle->states[KoPuzzleStateId::CheckingReelLaser] = [] {
            return std::make_shared<KoStateCheckingReelLaser>();
        };
        puzzle->states[KoPuzzleStateId::CheckingGameOver] = [] { return std::make_shared<KoStateCheckingGameOver>(); };
        SpinAndShow();
    }
    // Shoots from the active state; the states seen until the waiting state is
    // back, or until the game-over check has ended the level.
    std::vector<std::string> Shoot(VoPointInt2d cell) {
        machine->TryPeekStateStack()->StartLoop(VoCoroutine([cell]() -> VoCoroutineSequence {
                                                    co_yield VoStateYield::StartState(
                                                        std::make_shared<KoStateShootingGem>(), cell);
                                                }),
                                                "Shoot", true);
        std::vector<std::string> passed;
        Frames(1);
        for (int i = 0; i < kFrameBound; ++i) {
            const std::string name = ActiveName();
            if (passed.empty() || passed.back() != name) passed.push_back(name);
            if (name == KoStateWaitingForAction::StateName && passed.size() > 1 && !machine->HasPendingState())
                return passed;
            const bool checked =
                std::find(passed.begin(), passed.end(), KoStateCheckingGameOver::StateName) != passed.end();
            if (checked && name != KoStateCheckingGameOver::StateName && (Logic().IsWon() || Logic().IsLost()))
                return passed;
            Frames(1);
        }
        std::string joined;
        for (const std::string& name : passed) joined += name + " ";
        ADD_FAILURE() << "the shot into " << cell.ToString() << " did not come back to waiting in " << kFrameBound
                      << " frames: " << joined;
        return passed;
    }
};

TEST_P(KoShotToWaitingTest, ShotsComeBackToWaitingForTheNextAction) {
    int shots = 0;
    for (int shot = 0; shot < 8; ++shot) {
        if (Logic().IsWon() || Logic().IsLost()) break;
        if (FirstLegalMove() == VoPointInt2d::Min) SpinAndShow();
        const VoPointInt2d cell = FirstLegalMove();
        if (cell == VoPointInt2d::Min) break;
        const std::vector<std::string> passed = Shoot(cell);
        ++shots;
        ExpectBoardShowsModel();
        if (HasFailure()) return;
        if (Logic().IsWon() || Logic().IsLost()) break;
        ASSERT_EQ(passed.back(), KoStateWaitingForAction::StateName) << "shot " << shot;
    }
    EXPECT_GT(shots, 0);
    EXPECT_EQ(LogCount("is available"), 0);
}

// Level 1 with seed 227 makes a powerup while a population goal is current
// (the goal reports on the burst tree's root as well).
INSTANTIATE_TEST_SUITE_P(Levels, KoShotToWaitingTest,
                         ::testing::Values(KoShotsCase{1, 227}, KoShotsCase{1, 11}, KoShotsCase{2, 88},
                                           KoShotsCase{3, 11}, KoShotsCase{5, 11}, KoShotsCase{8, 11}),
                         [](const ::testing::TestParamInfo<KoShotsCase>& info) {
                             return "Level" + std::to_string(info.param.Level) + "Seed" +
                                    std::to_string(info.param.Seed);
                         });

}  // namespace
