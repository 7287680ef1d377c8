// The level passes over events that a node leaves as they are. Whole random
// games of every shipped level, lookahead copies and all, must come out the
// same as with every node shown to every active event: every tree the game
// makes (with the goal-progress results the conditions attach), every
// event's standing after each tree and action, the boards and the next draws.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "tests/game_config/KoGemContentTestSupport.h"

namespace {

class Recorder : public KoRandomPlay::Observer {
public:
    void OnResults(std::string_view operation, const KoMoveResults& tree) override {
        text << operation << "\n";
        Write(tree, 1);
        if (_game != nullptr) Events(*_game);
    }
    void OnActionDone(const KoGameLogic& game, int turn) override {
        _game = &game;
        text << "turn " << turn;
        for (const KoBoard* board : {&game.Board(), &game.Reels()}) {
            text << " |";
            for (int x = 0; x < board->Dimensions().X; ++x) {
                for (int y = 0; y < board->Dimensions().Y; ++y) {
                    for (const KoBoard::GemGroupWithZ& entry : board->GetGemsInSquare(x, y)) {
                        text << " " << x << "," << y << "," << entry.Z << "=";
                        for (const KoGemPiece* piece : entry.Gem->Pieces()) text << piece->DebugIdentifier << " ";
                    }
                }
            }
        }
        VoRandomGenerator next(game.RandomState());
        text << " | " << game.MovesRemaining() << " " << game.SpinsRemaining() << " " << game.GoalEventName << " "
             << game.NextGoalEventName << " next " << next.value() << "\n";
        Events(game);
    }

    std::ostringstream text;
    int goalReports = 0;

private:
    // Every event's switches and every condition's count and answer.
    void Events(const KoGameLogic& game) {
        const KoLevelDefinition& level = game.LevelDefinition();
        for (int i = 0; KoGameEvent* event = level.GetEvent(i); ++i) {
            text << " " << event->Name << (event->Active ? "+" : "-") << (event->FiredThisTurn ? "f" : "");
            for (const auto& condition : event->GetConditionEnumerator())
                text << " " << condition->GetProgress() << (condition->WasMet(&game) ? "y" : "n");
        }
        text << "\n";
    }

    void Write(const KoMoveResults& node, int depth) {
        text << std::string(static_cast<std::size_t>(depth), ' ') << static_cast<int>(node.GetKind());
        if (const auto* progress = node.As<KoMoveResultsGoalProgress>()) {
            ++goalReports;
            text << " goal " << progress->EventName << " " << progress->ConditionIndex << " "
                 << progress->OldProgressValue << ">" << progress->NewProgressValue;
        }
        text << " t" << node.DeltaTime << "\n";
        for (int i = 0; i < node.GetNumberOfResultingActions(); ++i) Write(*node.ResultingAction(i), depth + 1);
    }

    const KoGameLogic* _game = nullptr;
};

class IdleEventSkip : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
    }
    void TearDown() override {
        KoLevelDefinition::SetSkipsIdleEvents(true);
        KoGemContentTest::TearDown();
    }

    static std::shared_ptr<KoConfigLevel> ShippedLevel(const std::string& name) {
        const std::filesystem::path path =
            std::filesystem::path(QUORV_CONTENT_DIR) / "Config/Puzzles" / (name + ".voconfig");
        std::ifstream in(path, std::ios::binary);
        const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto level = std::make_shared<KoConfigLevel>(name, "Config/Puzzles");
        level->DecodeJson(json, VoValueSource::AppBundle);
        EXPECT_FALSE(json.empty()) << path;
        EXPECT_EQ(level->DecodeException(), nullptr) << path;
        return level;
    }

    static std::string Game(const std::shared_ptr<KoConfigLevel>& level, int seed, bool skips, int& goalReports) {
        KoLevelDefinition::SetSkipsIdleEvents(skips);
        VoRandomGenerator random(seed);
        auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), KoGameLogic::Settings());
        Recorder recorder;
        const KoRandomPlay::Outcome outcome =
            KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap, &recorder);
        KoLevelDefinition::SetSkipsIdleEvents(true);
        recorder.text << "end " << static_cast<int>(outcome.Ending) << " actions " << outcome.Actions;
        goalReports += recorder.goalReports;
        return recorder.text.str();
    }
};

TEST_F(IdleEventSkip, ShippedLevelsPlayAsWithEveryNodeShownToEveryEvent) {
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level = ShippedLevel(name);
        int goalReports = 0;
        for (int seed = 1; seed <= 5; ++seed) {
            int ignored = 0;
            const std::string plain = Game(level, seed, false, goalReports);
            const std::string skipping = Game(level, seed, true, ignored);
            ASSERT_EQ(skipping, plain) << name << " seed " << seed;
        }
        // The goals counted: the comparison saw conditions at work.
        EXPECT_GT(goalReports, 0) << name;
    }
}

}  // namespace
