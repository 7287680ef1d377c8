// A load memo: games whose loads take the level state a first load kept
// play, number their groups and list their mechanics as games built anew.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/config/containers/VoJsonList.h"
#include "engine/core/base/VoDiagnosticCounts.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigEvent.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "tests/game_config/KoGemContentTestSupport.h"
#include "tests/game_puzzle/KoShippedLevelTestSupport.h"

namespace {

// After each action: the groups made so far on the thread and every group
// of the play field by number (from the first group of the thread's first
// game) and pieces, the moves left and the goal.
class Digest final : public KoRandomPlay::Observer {
public:
    explicit Digest(std::string& into) : _into(into) {}

    void Board(const KoGameLogic& game) {
        _into += " made " + std::to_string(KoGemGroup::DebugIdsTaken()) + " moves " +
                 std::to_string(game.MovesRemaining()) + " goal " + game.GoalEventName + ":";
        const KoBoard& board = game.Board();
        for (int x = 0; x < board.Dimensions().X; ++x) {
            for (int y = 0; y < board.Dimensions().Y; ++y) {
                for (const KoBoard::GemGroupWithZ& entry : board.GetGemsInSquare(x, y)) {
                    if (entry.Gem == nullptr) continue;
                    if (_first == INT_MIN) _first = entry.Gem->DebugID;
                    _into += " " + std::to_string(entry.Gem->DebugID - _first);
                    for (const KoGemPiece* piece : entry.Gem->Pieces()) _into += "/" + piece->DebugIdentifier;
                }
            }
        }
        _into += "\n";
    }
    void OnAction(const KoGameLogic& /*game*/, int turn, KoRandomPlay::Action action, VoPointInt2d square) override {
        _into += std::to_string(turn) + " " + std::string(KoRandomPlay::ActionName(action)) + " " +
                 std::to_string(square.X) + "," + std::to_string(square.Y);
    }
    void OnActionDone(const KoGameLogic& game, int /*turn*/) override { Board(game); }

private:
    std::string& _into;
    int _first = INT_MIN;
};

struct Load {
    std::shared_ptr<KoConfigLevel> Level;
    bool SuperwildsAffectAdjacent = true;
};

// The loads in turn on a thread of their own, each game played to its end;
// with a memo when asked. One digest per game.
std::vector<std::string> Play(const std::vector<Load>& loads, bool memoed) {
    std::vector<std::string> digests;
    std::thread player([&] {
        KoGameLogic::LoadMemo memo;
        VoRandomGenerator random(4242);
        std::string text;
        Digest digest(text);
        for (const Load& load : loads) {
            KoGameLogic::Settings settings;
            settings.SuperwildsAffectAdjacent = load.SuperwildsAffectAdjacent;
            const int seed = KoRandomPlay::DrawNonNegative(random);
            std::unique_ptr<KoGameLogic> game = memoed ? KoRandomPlay::NewGame(load.Level, seed, settings, memo)
                                                       : KoRandomPlay::NewGame(load.Level, seed, settings);
            text = "mechanics";
            for (int i = 0; i < game->LevelMechanics()->Count(); ++i)
                text += " " + game->LevelMechanics()->GetString(i).value_or("?");
            digest.Board(*game);
            const KoRandomPlay::Outcome outcome = KoRandomPlay::PlayToEnd(*game, random, 60, &digest);
            text += "end " + std::string(KoRandomPlay::EndName(outcome.Ending)) + " after " +
                    std::to_string(outcome.Actions);
            digests.push_back(text);
        }
    });
    player.join();
    return digests;
}

class KoLoadMemoTest : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
    }
};

// Games of one level, another, the first again, and one with other gems: a
// memo kept for one level or one set of gems is built anew for another.
TEST_F(KoLoadMemoTest, GamesLoadedFromAMemoPlayAndNumberTheirGroupsAsGamesBuiltAnew) {
    const std::shared_ptr<KoConfigLevel> level1 = KoLoadShippedLevel("Level1");
    const std::shared_ptr<KoConfigLevel> level4 = KoLoadShippedLevel("Level4");
    const std::shared_ptr<KoConfigLevel> level5 = KoLoadShippedLevel("Level5");
    const std::vector<Load> loads = {{level4},        {level4},        {level4}, {level1}, {level1},
                                     {level1, false}, {level1, false}, {level4}, {level5}, {level5}};
    const std::vector<std::string> built = Play(loads, false);
    const std::vector<std::string> memoed = Play(loads, true);
    ASSERT_EQ(memoed.size(), built.size());
    for (std::size_t i = 0; i < built.size(); ++i) EXPECT_EQ(memoed[i], built[i]) << "game " << i;
}

// A level whose build reports (an event condition of no known type) is
// built anew at every load, so that every load reports it.
TEST_F(KoLoadMemoTest, ALevelWhoseBuildReportsIsBuiltAnewAtEveryLoad) {
    const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel("Level1");
    level->EventTable->SetItem("Mute", KoDecoded<KoConfigEvent>(R"({"Conditions": [{}]})"));

    KoGameLogic::LoadMemo memo;
    std::vector<std::uint64_t> lines;
    for (int i = 0; i < 3; ++i) {
        const std::uint64_t before = VoDiagnosticCounts::LinesWrittenOnThisThread();
        KoRandomPlay::NewGame(level, 7, KoGameLogic::Settings(), memo);
        lines.push_back(VoDiagnosticCounts::LinesWrittenOnThisThread() - before);
        EXPECT_FALSE(memo.Holds());
    }
    EXPECT_GE(lines[0], 1u);
    EXPECT_EQ(lines[1], lines[0]);
    EXPECT_EQ(lines[2], lines[0]);

    KoGameLogic::LoadMemo quiet;
    KoRandomPlay::NewGame(KoLoadShippedLevel("Level1"), 7, KoGameLogic::Settings(), quiet);
    EXPECT_TRUE(quiet.Holds());
}

}  // namespace
