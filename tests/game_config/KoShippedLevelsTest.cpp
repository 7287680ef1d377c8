// The game's own levels: each loads through the asset database from the
// shipped content and passes every rule; broken copies of one of them
// report the first failing record with its path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/config/files/VoAssetDatabase.h"
#include "game/config/KoConfigLevel.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "platform/engine/PackagedContent.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/game_config/KoEventPayloadTestSupport.h"

namespace {

class KoShippedLevelsTest : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        platform::PackagedContent::ResetRoots();
        VoAssetDatabase::UnloadAllAssets();
    }
    void TearDown() override {
        VoAssetDatabase::UnloadAllAssets();
        KoGemContentTest::TearDown();
    }
};

TEST_F(KoShippedLevelsTest, EveryLevelLoadsAndValidatesWithoutMessage) {
    for (const char* key : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        SCOPED_TRACE(key);
        std::optional<std::string> error;
        KoLogCapture log;
        auto level = VoAssetDatabase::GetConfigFileForKey<KoConfigLevel>(std::string(key), error);
        ASSERT_FALSE(error) << *error;
        ASSERT_NE(level, nullptr);
        level->Validate(VoValidationMode::Silent, true);
        EXPECT_TRUE(level->IsValid()) << level->GetValidationMessage(true);
        EXPECT_EQ(level->FolderName(), "Config/Puzzles");
        EXPECT_EQ(level->Key(), key);
        // A misspelt member name is only logged and replaced, so the log must stay clean too.
        EXPECT_TRUE(log.sink->Texts().empty()) << ::testing::PrintToString(log.sink->Texts());
    }
}

std::string ShippedText(const std::string& name) {
    return ConfigFolders::Read(platform::PackagedContent::GetStreamingAssetsRoot() / "Config" / "Puzzles" / name);
}

// The first message of a level laid into a fresh content folder and loaded
// through the asset database as the shipped ones are.
std::string FirstMessage(const std::string& text) {
    ConfigFolders folders;
    folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig",
                     R"({"LookupTable": {"g-level": "Assets/StreamingAssets/Config/Puzzles/Level3.voconfig"},
                         "ConfigSingletons": {}, "KeyedAssets": {"Level3": "g-level"}})");
    folders.Packaged("Config/Puzzles/Level3.voconfig", text);
    std::optional<std::string> error;
    auto level = VoAssetDatabase::GetConfigFileForKey<KoConfigLevel>(std::string("Level3"), error);
    if (error) return "load: " + *error;
    if (level == nullptr) return "<no level>";
    level->Validate(VoValidationMode::Silent, true);
    if (level->IsValid()) return "";
    // The report lists each invalid container down to the record whose own
    // rule failed; that record is the first line with a reason of its own.
    std::istringstream lines(level->GetValidationMessage(true));
    const std::string prefix = "child is invalid: key=";
    const std::string container = "Container has an invalid child";
    std::string first;
    for (std::string line; std::getline(lines, line);) {
        if (first.empty()) first = line;
        if (line.rfind(prefix, 0) != 0) continue;
        const std::size_t reason = line.find("; reason=");
        if (reason == std::string::npos || line.compare(reason + 9, std::string::npos, container) == 0) continue;
        return line.substr(prefix.size(), reason - prefix.size()) + ": " + line.substr(reason + 9);
    }
    return level->Key() + ": " + first;
}

TEST_F(KoShippedLevelsTest, BrokenCopiesReportTheFirstFailingRecord) {
    const std::string original = ShippedText("Level3.voconfig");
    ASSERT_FALSE(original.empty());
    ASSERT_EQ(FirstMessage(original), "");
    struct Case {
        const char* name;
        std::string from;
        std::string to;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"moves", R"("InitialMoves": 45)", R"("InitialMoves": 75)",
         "Level3: If a level has defined initial moves, they must be between 20 and 70. Has 75"},
        {"reel mix name", R"("ReelMixNames": ["Reel"])", R"("ReelMixNames": ["Reels"])",
         "Level3: Undefined Reel Mix named: 'Reels'"},
        {"maker delays", R"("GemMixDelays": [3, 1])", R"("GemMixDelays": [3])",
         "Level3.PatternTable.Factory.SymbolDefinitions.M.[0].GemGroup.Pieces.[0]: Maker Gem mix delays needs to have "
         "0 elements, or the same number of elements as mix names."},
        {"goal not inactive", R"({"_type": "QueueGoal", "_value": {}})",
         R"({"_type": "QueueGoal", "_value": {"GoalEventName": "Build"}})",
         "Level3.EventTable.GoalCrates.Payloads.[0].: Event payload queue goal refers to event that hasn't been "
         "marked inactive: Build"},
        {"squares on a shifter action", R"({"_type": "ShifterUsed", "_value": {}})",
         R"({"_type": "UIAction", "_value": {"ActionType": "ShifterTrick", "BoardSquares": [{"X": 0, "Y": 0}]}})",
         "Level3.EventTable.ShifterDone.Conditions.[0].: Board squares should only be defined for specific board "
         "square type UI event."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = original;
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        EXPECT_EQ(FirstMessage(text), c.message);
    }
}

// A condition of a kind this build does not know stays in the event and
// fails validation: dropped, the event would fire without it.
TEST_F(KoShippedLevelsTest, ACopyFromANewerGameNamesTheConditionKindItDoesNotKnow) {
    std::string text = ShippedText("Level3.voconfig");
    const std::string from = R"({"_type": "ShifterUsed", "_value": {}})";
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.insert(at, R"({"_type": "ReelEnter", "_value": {"Count": 3}}, )");
    KoLogCapture log;
    EXPECT_EQ(FirstMessage(text), "Level3.EventTable.ShifterDone.Conditions.[0]: Required value has not been set");
    const std::vector<std::string> lines = log.sink->Texts();
    EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);

    auto level = std::make_shared<KoConfigLevel>("Level3", "Config/Puzzles");
    level->DecodeJson(text, VoValueSource::AppBundle);
    EXPECT_EQ(level->UnknownConditionKinds(),
              std::vector<std::string>{"Event ShifterDone has condition 0 of a kind this game does not know: "
                                       "'ReelEnter'; the event is never met"});
}

// The relic chamber's debris unfolds over its four squares and keeps them
// while the rest of the pattern is laid; breaking it takes only its parts.
TEST_F(KoShippedLevelsTest, TheChamberDebrisKeepsItsFourSquaresAndBreaksOnlyThem) {
    auto level = std::make_shared<KoConfigLevel>("Level4", "Config/Puzzles");
    level->DecodeJson(ShippedText("Level4.voconfig"), VoValueSource::AppBundle);
    ASSERT_EQ(level->DecodeException(), nullptr);
    KoGameLogic logic;
    logic.SetSeed(11);
    logic.LoadLevel(KoProgressSpot::SpotFromConfigLevel(level));
    KoBoard& board = logic.Board();
    const VoPointInt2d origin(4, 3);
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            SCOPED_TRACE(std::to_string(i) + "," + std::to_string(j));
            const KoGemGroup* part = board.GetGemAt(origin.X + i, origin.Y + j, 0);
            ASSERT_NE(part, nullptr);
            EXPECT_TRUE(part->GetTopmostPiece()->HasTag(KoGemPiece::Tag::BigGem));
            EXPECT_EQ(part->PositionInGroup, VoPointInt2d(i, j));
        }
    }

    // A square the object lost: a gem fell into it.
    board.RemoveGemAt(origin.X + 1, origin.Y + 1, 0);
    KoGemGroup* fallen = logic.Arena().NewGroup();
    fallen->AddPiece(
        KoDefinitionTableGems::Instance().MakeGem(KoDefinitionTableGems::Prototype::RedNormal, logic.Arena(), false));
    board.InsertGemAt(fallen, origin.X + 1, origin.Y + 1, 0);
    KoGemGroup* master = board.GetGemAt(origin.X, origin.Y, 0);
    master->GetTopmostPiece()->ExtraHits = 0;
    KoMoveResults* broken = master->OnDamaged(VoPointInt3d(origin.X, origin.Y, 0), board, logic.RandomState());
    ASSERT_NE(broken, nullptr);
    broken->Dispose();
    EXPECT_EQ(board.GetGemAt(origin.X + 1, origin.Y + 1, 0), fallen);
    EXPECT_EQ(board.GetGemAt(origin.X + 1, origin.Y, 0), nullptr);
    EXPECT_EQ(board.GetGemAt(origin.X, origin.Y + 1, 0), nullptr);
}

}  // namespace
