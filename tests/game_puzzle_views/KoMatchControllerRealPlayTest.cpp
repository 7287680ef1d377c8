// Every result tree of random games of the shipped levels, replayed by the
// match controller on a board view that shows the board as it stood before
// the tree: each replay has to end within a frame bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BoardViewTestSupport.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "game/puzzle/views/KoMatchController.h"
#include "game/puzzle/views/KoPuzzleController.h"

namespace {

constexpr int kGames = 20;
// Random play is cut short: the replays, not the games, are under test, and
// the squares redrawn around every tree are slow under the sanitizers.
constexpr int kActions = 2;
constexpr float kDt = 0.1f;
constexpr int kFrameBound = 400;

class KoMatchControllerRealPlayTest : public ShippedContentBoardViewTest, public ::testing::WithParamInterface<int> {};

// Whether the view shows the square as the board has it: each group with a
// view of each of its pieces, and no view of anything else.
bool ShowsSquare(const KoBoardView& view, const KoBoard& board, int x, int y) {
    const auto& groups = board.GetGemsInSquare(x, y);
    if (groups.size() != view.CellEntries(x, y).size()) return false;
    for (const auto& [z, group] : groups) {
        KoGemGroupView* shown = view.GetViewForGemAt(VoPointInt3d(x, y, z), group);
        if (shown == nullptr || shown->GetNumberOfPieces() != group->GetPieceCount()) return false;
        for (const KoGemPiece* piece : group->Pieces())
            if (shown->GetViewForPiece(piece) == nullptr) return false;
    }
    return true;
}

// Shows the board before each tree and replays the tree to its end.
class Replayer : public KoRandomPlay::Observer {
public:
    Replayer(std::shared_ptr<KoBoardView> board, std::shared_ptr<KoPuzzleController> puzzle)
        : _board(std::move(board)), _puzzle(std::move(puzzle)) {}

    // A new game is drawn whole: its groups may sit where the last game's were.
    void Show(const KoGameLogic& game, bool newGame = false) {
        // Not owned: the game outlives its replays.
        _puzzle->Logic = const_cast<KoGameLogic*>(&game);
        const KoBoard& board = game.Board();
        if (newGame) {
            _board->RenderBoard(board, _board->CalculateCentering(board, true, {}));
            platform::FrameDriver::RunFrames(1, kDt);
            return;
        }
        // A replay leaves the view as the rules left the board, except where
        // pieces moved (shots, drops, spins): those squares are drawn again.
        bool redrawn = false;
        for (int x = 0; x < board.Dimensions().X; ++x) {
            for (int y = 0; y < board.Dimensions().Y; ++y) {
                if (ShowsSquare(*_board, board, x, y)) continue;
                std::vector<int> shownZs;
                for (const auto& entry : _board->CellEntries(x, y)) shownZs.push_back(entry.Z);
                for (int z : shownZs) _board->RemoveGemAt(VoPointInt3d(x, y, z));
                for (const auto& [z, group] : board.GetGemsInSquare(x, y)) _board->AddGem(group, VoPointInt3d(x, y, z));
                EXPECT_TRUE(ShowsSquare(*_board, board, x, y)) << "square (" << x << ", " << y << ")";
                redrawn = true;
                ++squaresRedrawn;
            }
        }
        if (redrawn) platform::FrameDriver::RunFrames(1, kDt);
    }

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
    int squaresRedrawn = 0;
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
    // A whole board drawn again each time returns every view at once, more
    // than the pools take back in a frame: here views are made afresh.
    pools->enablePooling = false;
    auto spin = platform::SceneObject::Create("Spin", scene.get());
    auto puzzle = platform::SceneObject::Create("Puzzle", scene.get())
                      ->AddComponent<KoPuzzleController>(board, nullptr, spin, spin, spin, nullptr);
    Replayer replayer(board, puzzle);
    VoRandomGenerator random(GetParam());
    const KoGameLogic::Settings settings;
    for (int game = 0; game < kGames; ++game) {
        auto logic = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
        ASSERT_NE(logic, nullptr);
        replayer.Show(*logic, true);
        KoRandomPlay::PlayToEnd(*logic, random, kActions, &replayer);
        puzzle->KillAllMatchControllers();
        puzzle->Logic = nullptr;
    }
    EXPECT_GT(replayer.trees, kGames);
    EXPECT_EQ(replayer.unfinished, 0);
    EXPECT_TRUE(puzzle->MatchControllers().empty());
    std::printf("[ replays  ] Level%d: %d trees, %d squares redrawn, the longest %d frames\n", GetParam(),
                replayer.trees, replayer.squaresRedrawn, replayer.longest);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, KoMatchControllerRealPlayTest, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
