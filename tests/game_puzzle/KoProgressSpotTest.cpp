// The progress spot: main, test and shelf lookups through a small game
// config laid into a content folder, the player's progress questions on a
// fresh save record, and the file name used as the level's key.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/app/VoPlayerManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "platform/engine/Preferences.h"
#include "tests/engine_config/ConfigFileTestSupport.h"

namespace {

using Mode = KoProgressSpot::GameMode;

// Checks how a KoProgressSpot is found and what it does to the player's record. The fixture lays a
// lookup table, a main config and small level files into a content folder, then gives
// VoPlayerManager a creator whose players carry KoPlayerData. Tests get spots from the static
// functions of KoProgressSpot and compare mode, number, level and file name, or first write
// counters through Player() and then question the spots. The preferences store, the player manager
// and its main pointer are shared beyond one test, so SetUp sets them anew and TearDown resets the
// manager and clears its pointer.
class GameMain : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }
};

// Levels 1 to 5 and 7 by key, 5 played from Level5_b, level 6 remapped to a
// missing key, a level outside the puzzles folder and one without the
// file extension.
constexpr const char* kLookup = R"({"LookupTable": {
        "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
        "g-1": "Assets/StreamingAssets/Config/Puzzles/World1/Level1.voconfig",
        "g-2": "Assets/StreamingAssets/Config/Puzzles/Level2.voconfig",
        "g-3": "Assets/StreamingAssets/Config/Puzzles/Level3.voconfig",
        "g-4": "Assets/StreamingAssets/Config/Puzzles/Level4.voconfig",
        "g-5": "Assets/StreamingAssets/Config/Puzzles/Level5.voconfig",
        "g-5b": "Assets/StreamingAssets/Config/Puzzles/Level5_b.voconfig",
        "g-7": "Assets/StreamingAssets/Config/Puzzles/Level7.voconfig",
        "g-t": "Assets/StreamingAssets/Config/Tests/TestA.voconfig"},
    "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"}})";

// A number becomes a key, may be remapped, and then goes through LevelTable to an id that kLookup
// turns into a path. Number 5 goes from Level5 to Level5_b to g-5b and ends at Puzzles/Level5_b.
// Ids used here must therefore also stand in kLookup. Missing and Nowhere are left out of
// LevelTable on purpose, as the keys that lead nowhere.
constexpr const char* kMain = R"({
    "LevelTable": {"Level1": "g-1", "Level2": "g-2", "Level3": "g-3", "Level4": "g-4", "Level5": "g-5",
                   "Level5_b": "g-5b", "Level7": "g-7", "TestA": "g-t"},
    "LevelRemappingTable": {"Level5": "Level5_b", "Level6": "Missing"},
    "TestLevelKeys": ["TestA", "Nowhere"],
    "ShelfLevelKeys": ["Level3"]})";

class KoProgressSpotTest : public ::testing::Test {
protected:
    void SetUp() override {
        KoRegisterGameTypes();
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", kLookup);
        folders.Packaged("Config/PelloraConfig.voconfig", kMain);
        for (const char* level : {"Puzzles/World1/Level1", "Puzzles/Level2", "Puzzles/Level3", "Puzzles/Level4",
                                  "Puzzles/Level5", "Puzzles/Level5_b", "Puzzles/Level7", "Tests/TestA"}) {
            // The stored LevelName is the file's own path, so comparing names later proves which
            // file a spot loaded. These paths must match those in kLookup.
            folders.Packaged(std::string("Config/") + level + ".voconfig",
                             std::string(R"({"LevelName": ")") + level + R"("})");
        }
        // A new memory store per test keeps preferences written by one test out of the next.
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        VoPlayerManager::SetMain(&main);
        VoPlayerManager::Instance().ResetForTests();
    }
    void TearDown() override {
        // The manager was given a pointer to the fixture's own member, so that pointer is taken
        // back before the fixture is destroyed.
        VoPlayerManager::Instance().ResetForTests();
        VoPlayerManager::SetMain(nullptr);
    }

    static KoPlayerData& Player() { return *KoPlayerManager::Data(); }

    ConfigFolders folders;
    GameMain main;
};

std::string LevelName(const KoProgressSpot& spot) {
    const std::shared_ptr<KoConfigLevel> level = spot.GetConfigLevel();
    return level ? level->LevelName->Value().value_or("") : "<none>";
}

TEST_F(KoProgressSpotTest, LookupsFollowTheKeysRemappingAndLists) {
    struct Case {
        const char* name;
        KoProgressSpot spot;
        Mode mode;
        int number;
        const char* level;
        const char* fileName;
    };
    // The spots are looked up while this table is being built, so SetUp must already have laid out
    // the content. Numbering starts at 1: 0 and -1 give NoSpot, as does a number past the end of a
    // list. File names lose the puzzles folder and the extension, giving World1/Level1, but a
    // level outside that folder keeps its path from Config on.
    const Case cases[] = {
        {"main 1", KoProgressSpot::SpotFromLevelNumber(1), Mode::MainSequence, 1, "Puzzles/World1/Level1",
         "World1/Level1"},
        {"main 5 remapped", KoProgressSpot::SpotFromLevelNumber(5), Mode::MainSequence, 5, "Puzzles/Level5_b",
         "Level5_b"},
        {"main 6 remapped to a missing key", KoProgressSpot::SpotFromLevelNumber(6), Mode::NoSpot, 0, "<none>", ""},
        {"main 7 past the gap", KoProgressSpot::SpotFromLevelNumber(7), Mode::MainSequence, 7, "Puzzles/Level7",
         "Level7"},
        {"main 0", KoProgressSpot::SpotFromLevelNumber(0), Mode::NoSpot, 0, "<none>", ""},
        {"main -1", KoProgressSpot::SpotFromLevelNumber(-1), Mode::NoSpot, 0, "<none>", ""},
        {"test 1", KoProgressSpot::SpotFromTestLevelNumber(1), Mode::TestSequence, 1, "Tests/TestA",
         "Config/Tests/TestA"},
        {"test 0", KoProgressSpot::SpotFromTestLevelNumber(0), Mode::NoSpot, 0, "<none>", ""},
        {"test key without a level", KoProgressSpot::SpotFromTestLevelNumber(2), Mode::NoSpot, 0, "<none>", ""},
        {"test beyond the list", KoProgressSpot::SpotFromTestLevelNumber(3), Mode::NoSpot, 0, "<none>", ""},
        {"shelf 1", KoProgressSpot::SpotFromShelfLevelNumber(1), Mode::ShelfSequence, 1, "Puzzles/Level3", "Level3"},
        {"shelf 2", KoProgressSpot::SpotFromShelfLevelNumber(2), Mode::NoSpot, 0, "<none>", ""},
        {"no spot", KoProgressSpot::NoSpot(), Mode::NoSpot, 0, "<none>", ""},
        {"invalid spot", KoProgressSpot::Invalidspot(), Mode::NoSpot, 0, "<none>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.spot.Mode(), c.mode);
        EXPECT_EQ(c.spot.LevelNumber(), c.number);
        EXPECT_EQ(LevelName(c.spot), c.level);
        EXPECT_EQ(c.spot.GetConfigFileName(), c.fileName);
    }
    // The count covers the unbroken run 1 to 5 and stops at the gap left by 6, although 7 is a
    // valid level by itself.
    EXPECT_EQ(KoProgressSpot::GetNumberOfMainPathLevels(), 5);
    EXPECT_TRUE(KoProgressSpot::IsValidMainPathLevel(7));
    EXPECT_FALSE(KoProgressSpot::IsValidMainPathLevel(6));
    EXPECT_TRUE(KoProgressSpot::IsValidTestLevel(1));
    EXPECT_FALSE(KoProgressSpot::IsValidShelfLevel(0));
}

TEST_F(KoProgressSpotTest, DirectSpotsHoldTheirConfigAndTouchNoProgress) {
    // Built in memory from a name and a folder, with no file in the content folder; the two are
    // joined into the file name expected below.
    auto config = std::make_shared<KoConfigLevel>("Custom", "Elsewhere/Levels");
    const KoProgressSpot spot = KoProgressSpot::SpotFromConfigLevel(config);
    EXPECT_EQ(spot.Mode(), Mode::DirectFromConfig);
    EXPECT_EQ(spot.LevelNumber(), 0);
    EXPECT_EQ(spot.GetConfigLevel(), config);
    EXPECT_EQ(spot.GetConfigFileName(), "Elsewhere/Levels/Custom");
    EXPECT_FALSE(spot.IsCompleted());
    EXPECT_FALSE(spot.IsUnlocked());
    // A value other than zero, so that a wrongly made reset of the attempts would show after
    // SetCompleted.
    Player().PuzzleAttempts->SetValue(3);
    spot.SetCompleted();
    EXPECT_EQ(Player().PuzzlesCompleted->Value(), 0);
    EXPECT_EQ(Player().PuzzleAttempts->Value(), 3);
    // A null config is accepted and yields an empty file name.
    EXPECT_EQ(KoProgressSpot::SpotFromConfigLevel(nullptr).GetConfigFileName(), "");
}

TEST_F(KoProgressSpotTest, ProgressQuestionsReadThePlayersCompletedPuzzles) {
    // The counter stands for the main levels up to that number: with 4, level 4 is completed, 5 is
    // unlocked but not completed, and 7 is still locked.
    Player().PuzzlesCompleted->SetValue(4);
    const KoProgressSpot four = KoProgressSpot::SpotFromLevelNumber(4);
    const KoProgressSpot five = KoProgressSpot::SpotFromLevelNumber(5);
    const KoProgressSpot seven = KoProgressSpot::SpotFromLevelNumber(7);
    EXPECT_TRUE(four.IsCompleted());
    EXPECT_TRUE(four.IsUnlocked());
    EXPECT_FALSE(five.IsCompleted());
    EXPECT_TRUE(five.IsUnlocked());
    EXPECT_FALSE(seven.IsUnlocked());
    // Shelf spot 1 is not completed although 1 is below the counter, because the counter speaks
    // for the main sequence.
    EXPECT_FALSE(KoProgressSpot::SpotFromShelfLevelNumber(1).IsCompleted());
    EXPECT_EQ(KoProgressSpot::CurrentMainSequenceSpot().LevelNumber(), 5);
    EXPECT_EQ(KoProgressSpot::LastCompletedMainSequenceSpot().LevelNumber(), 4);

    // Level 6 has no level: there is no current spot.
    Player().PuzzlesCompleted->SetValue(5);
    EXPECT_EQ(KoProgressSpot::CurrentMainSequenceSpot().Mode(), Mode::NoSpot);
    // The current level is the one after the counter, and adding 1 to the largest int would
    // overflow, so this end of the range must give NoSpot too.
    Player().PuzzlesCompleted->SetValue(std::numeric_limits<int>::max());
    EXPECT_EQ(KoProgressSpot::CurrentMainSequenceSpot().Mode(), Mode::NoSpot);
}

TEST_F(KoProgressSpotTest, SetCompletedMovesProgressOnlyForward) {
    Player().PuzzlesCompleted->SetValue(4);
    Player().PuzzleAttempts->SetValue(6);
    // Level 3 lies behind the 4 already completed, so neither the counter nor the attempts may
    // change.
    KoProgressSpot::SpotFromLevelNumber(3).SetCompleted();
    EXPECT_EQ(Player().PuzzlesCompleted->Value(), 4);
    EXPECT_EQ(Player().PuzzleAttempts->Value(), 6);
    // Level 5 moves the counter from 4 to 5, and that step also sets the 6 attempts back to 0.
    KoProgressSpot::SpotFromLevelNumber(5).SetCompleted();
    EXPECT_EQ(Player().PuzzlesCompleted->Value(), 5);
    EXPECT_EQ(Player().PuzzleAttempts->Value(), 0);
}

TEST_F(KoProgressSpotTest, CurrentTestAndShelfSpotsFollowThePlayersPositions) {
    // No position has been set yet, so a fresh record must already point at a level in both lists.
    EXPECT_EQ(KoProgressSpot::CurrentTestSequenceSpot().Mode(), Mode::TestSequence);
    EXPECT_EQ(KoProgressSpot::CurrentShelfSequenceSpot().Mode(), Mode::ShelfSequence);
    // Two ways to miss: test position 2 exists in its list, but its key has no level, while shelf
    // position 9 is past a list of one.
    Player().TestLevelNumber->SetValue(2);
    Player().ShelfLevelNumber->SetValue(9);
    EXPECT_EQ(KoProgressSpot::CurrentTestSequenceSpot().Mode(), Mode::NoSpot);
    EXPECT_EQ(KoProgressSpot::CurrentShelfSequenceSpot().Mode(), Mode::NoSpot);
}

}  // namespace
