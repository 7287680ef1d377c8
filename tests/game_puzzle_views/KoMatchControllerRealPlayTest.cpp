// Every result tree of random games of the shipped levels, replayed by the
// match controller on a board view that shows the board as it stood before
// the tree: each replay has to end within a frame bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "BoardViewTestSupport.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "game/puzzle/views/KoMatchController.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "platform/engine/PackagedContent.h"

namespace {

constexpr int kGames = 1;
// Random play is cut short: the replays, not the games, are under test, and
// a board re-rendered around every tree is slow under the sanitizers.
constexpr int kActions = 3;
constexpr float kDt = 0.1f;
constexpr int kFrameBound = 400;

class KoMatchControllerRealPlayTest : public BoardViewTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        BoardViewTest::SetUp();
        platform::PackagedContent::ResetRoots();
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        bundles->templates["Assets/Views/Board/Gem.template"] = PieceTemplate({.name = "BoardGem"});
        bundles->templates["Assets/Views/Board/Fallback.template"] = PieceTemplate({.name = "BoardFallback"});
        bundles->shippedBoardStandIn = "Assets/Views/Board/Gem.template";
    }
    void TearDown() override {
        VoAssetDatabase::UnloadAllAssets();
        BoardViewTest::TearDown();
    }
};

// Shows the board before each tree and replays the tree to its end.
class Replayer : public KoRandomPlay::Observer {
public:
    Replayer(std::shared_ptr<KoBoardView> board, std::shared_ptr<KoPuzzleController> puzzle)
        : _board(std::move(board)), _puzzle(std::move(puzzle)) {}

    void Show(const KoGameLogic& game) {
        // Not owned: the game outlives its replays.
        _puzzle->Logic = const_cast<KoGameLogic*>(&game);
        _board->RenderBoard(game.Board(), _board->CalculateCentering(game.Board(), true, {}));
        platform::FrameDriver::RunFrames(1, kDt);
    }

    void OnAction(const KoGameLogic& game, int, KoRandomPlay::Action, VoPointInt2d) override { Show(game); }

    void OnResults(std::string_view operation, const KoMoveResults& tree) override {
        // The controller releases the tree as the game would; the random
        // play's own release of it afterwards is then ignored.
        auto* root = const_cast<KoMoveResults*>(&tree);
        auto match = KoMatchController::Create(root, nullptr, _board, nullptr, _puzzle, nullptr);
        int frames = 0;
        while (match->IsRunning() && frames < kFrameBound) {
            platform::FrameDriver::RunFrames(1, kDt);
            ++frames;
        }
        ++trees;
        if (match->IsRunning() || !match->IsReadyToAdvance()) {
            ++unfinished;
            ADD_FAILURE() << operation << " did not finish within " << kFrameBound << " frames";
            match->KillCoroutine();
        }
        longest = std::max(longest, frames);
        // The next tree starts from the board as this one left it.
        Show(*_puzzle->Logic);
    }

    int trees = 0;
    int unfinished = 0;
    int longest = 0;

private:
    std::shared_ptr<KoBoardView> _board;
    std::shared_ptr<KoPuzzleController> _puzzle;
};

TEST_P(KoMatchControllerRealPlayTest, EveryTreeOfRandomGamesReplaysToItsEnd) {
    std::shared_ptr<KoConfigLevel> level = KoProgressSpot::SpotFromLevelNumber(GetParam()).GetConfigLevel();
    ASSERT_NE(level, nullptr);
    auto board = MakeBoardView();
    auto spin = platform::SceneObject::Create("Spin", scene.get());
    auto puzzle = platform::SceneObject::Create("Puzzle", scene.get())
                      ->AddComponent<KoPuzzleController>(board, nullptr, spin, spin, spin, nullptr);
    Replayer replayer(board, puzzle);
    VoRandomGenerator random(GetParam());
    const KoGameLogic::Settings settings;
    for (int game = 0; game < kGames; ++game) {
        auto logic = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
        ASSERT_NE(logic, nullptr);
        replayer.Show(*logic);
        KoRandomPlay::PlayToEnd(*logic, random, kActions, &replayer);
        puzzle->KillAllMatchControllers();
        puzzle->Logic = nullptr;
    }
    EXPECT_GT(replayer.trees, kGames);
    EXPECT_EQ(replayer.unfinished, 0);
    EXPECT_TRUE(puzzle->MatchControllers().empty());
    std::printf("[ replays  ] Level%d: %d trees, the longest %d frames\n", GetParam(), replayer.trees,
                replayer.longest);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, KoMatchControllerRealPlayTest, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
