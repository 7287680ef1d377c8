// The drop follows the board's open squares in masks per row, passes over
// rows with none and sets a move's waits and speeds in one go. Whole random
// games of every shipped level, lookahead copies and all, must come out the
// same as with the board read square by square and each wait set alone: every
// tree the game makes, the boards after every action and the next draws.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "KoDropAndReelsTestSupport.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/logic/KoDropSquareReads.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "tests/game_puzzle/KoShippedLevelTestSupport.h"

namespace {

using Moved = KoMoveResultsGemGroupMoved;
using Created = KoMoveResultsGemPieceCreated;

std::string Square(VoPointInt3d p) {
    std::ostringstream text;
    text << p.X << "," << p.Y << "," << p.Z;
    return text.str();
}

// Everything the game shows, without the addresses its objects happen to have.
class Recorder : public KoRandomPlay::Observer {
public:
    void OnResults(std::string_view operation, const KoMoveResults& tree) override {
        text << operation << "\n";
        Write(tree, 1);
    }
    void OnActionDone(const KoGameLogic& game, int turn) override {
        text << "turn " << turn;
        for (const KoBoard* board : {&game.Board(), &game.Reels()}) {
            text << " |";
            for (int x = 0; x < board->Dimensions().X; ++x) {
                for (int y = 0; y < board->Dimensions().Y; ++y) {
                    for (const KoBoard::GemGroupWithZ& entry : board->GetGemsInSquare(x, y)) {
                        text << " " << x << "," << y << "," << entry.Z << "=";
                        for (const KoGemPiece* piece : entry.Gem->Pieces()) {
                            text << piece->DebugIdentifier << "/" << piece->ExtraHits << "/" << piece->TimeUntilAction
                                 << "/" << piece->GemMixIndex;
                            for (KoGemPiece::Tag tag : piece->GetAllTags().ToVector())
                                text << "." << static_cast<int>(tag);
                        }
                    }
                }
            }
        }
        VoRandomGenerator next(game.RandomState());
        text << " | " << game.MovesRemaining() << " " << game.SpinsRemaining() << " next " << next.value() << "\n";
    }

    std::ostringstream text;

private:
    void Write(const KoMoveResults& node, int depth) {
        text << std::string(static_cast<std::size_t>(depth), ' ');
        if (const Moved* moved = node.As<Moved>()) {
            text << "move " << Square(moved->InitialPosition) << ">" << Square(moved->FinalPosition) << " v"
                 << moved->Speed;
        } else if (const Created* created = node.As<Created>()) {
            text << "make " << Square(created->InitialPosition) << " from " << Square(created->MakerPosition);
        } else {
            text << "result";
        }
        text << " t" << node.DeltaTime << "\n";
        for (int i = 0; i < node.GetNumberOfResultingActions(); ++i) Write(*node.ResultingAction(i), depth + 1);
    }
};

class DropMaskWalk : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
    }
    void TearDown() override {
        KoDropSquareReads::SetEverySquare(false);
        KoGemContentTest::TearDown();
    }

    static std::string Game(const std::shared_ptr<KoConfigLevel>& level, int seed, bool everySquare) {
        KoDropSquareReads::SetEverySquare(everySquare);
        VoRandomGenerator random(seed);
        auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), KoGameLogic::Settings());
        Recorder recorder;
        const KoRandomPlay::Outcome outcome =
            KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap, &recorder);
        KoDropSquareReads::SetEverySquare(false);
        recorder.text << "end " << static_cast<int>(outcome.Ending) << " actions " << outcome.Actions;
        return recorder.text.str();
    }
};

TEST_F(DropMaskWalk, ShippedLevelsPlayAsWithTheBoardReadSquareBySquare) {
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel(name);
        int drops = 0;
        for (int seed = 1; seed <= 6; ++seed) {
            const std::string plain = Game(level, seed, true);
            const std::string masked = Game(level, seed, false);
            ASSERT_EQ(masked, plain) << name << " seed " << seed;
            for (std::size_t at = plain.find("move "); at != std::string::npos; at = plain.find("move ", at + 1))
                ++drops;
        }
        // The games did fall and refill: the comparison saw the drop at work.
        EXPECT_GT(drops, 100) << name;
    }
}

}  // namespace
