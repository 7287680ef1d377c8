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

TEST_F(KoShippedLevelsTest, ACopyFromANewerGameLoadsWithoutTheKindsItDoesNotKnow) {
    std::string text = ShippedText("Level3.voconfig");
    const std::string from = R"({"_type": "ShifterUsed", "_value": {}})";
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    text.insert(at, R"({"_type": "ReelEnter", "_value": {"Count": 3}}, )");
    KoLogCapture log;
    EXPECT_EQ(FirstMessage(text), "");
    const std::vector<std::string> lines = log.sink->Texts();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("Level Maker Works: event ShifterDone skips condition 0 of unknown type 'ReelEnter'"),
              std::string::npos)
        << lines[0];
}

}  // namespace
