// Levels that load but ask the rules for odd things, played to their end by
// random play with the result trees checked: every game ends, and no step
// walks a released result.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "tests/game_config/KoGemContentTestSupport.h"

namespace {

using End = KoRandomPlay::End;

// Green and red gems, a goal random play never reaches, and the pattern
// "Start" lays at level start.
std::string Level(const std::string& symbols, const std::string& rows, const std::string& reelExtra = "") {
    return R"({"LevelName": "Hostile", "InitialSpins": 2, "InitialMoves": 20,
        "GemMixTable": {
            "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "GreenNormal"}]}},
                                     {"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}},)" +
           reelExtra + R"(
                                     {"Weight": 0.01, "GemGroup": {"Pieces": [{"Prototype": "Wild"}]}}]},
            "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "GreenNormal"}]}},
                                      {"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]}},
        "ReelMixNames": ["Reel"], "BoardMixNames": ["Board"],
        "PatternTable": {"Start": {"SymbolDefinitions": )" +
           symbols + R"(, "PatternData": )" + rows + R"(}},
        "EventTable": {
            "Start": {"Conditions": [{"_type": "LevelStart", "_value": {}}], "Payloads": [
                {"_type": "QueueGoal", "_value": {"GoalEventName": "Goal"}},
                {"_type": "QueuePattern", "_value": {"PatternName": "Start", "Phase": "LevelStart"}}]},
            "Goal": {"Active": false, "Conditions": [{"_type": "GetGem", "_value": {"Requirement": 5000,
                "Filter": {"RootNode": {"Operator": "Require", "LeftOperand": {"_type": "Tag", "_value": "Vines"}}}}}],
                "Payloads": [{"_type": "QueueGoal", "_value": {}}]}}})";
}

class KoHostileLevelPlayTest : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
        KoMoveResults::SetDebugChecks(true);
        VoAssert::SetFailureHook([this](const std::string& message) { failures.push_back(message); });
    }
    void TearDown() override {
        VoAssert::SetFailureHook(nullptr);
        KoMoveResults::SetDebugChecks(false);
        KoGemContentTest::TearDown();
    }

    // Plays each seed to its end, as `quorv level play` seeds a game.
    void PlaySeeds(const std::string& json, int seeds) {
        auto level = std::make_shared<KoConfigLevel>("Hostile", "Config/Puzzles");
        level->DecodeJson(json, VoValueSource::AppBundle);
        ASSERT_EQ(level->DecodeException(), nullptr);
        // Loadable: `quorv level check` takes it.
        level->Validate(VoValidationMode::Silent, true);
        ASSERT_TRUE(level->IsValid()) << level->GetValidationMessage(true);
        const KoGameLogic::Settings settings = KoGameLogic::Settings::FromGameConfig(KoGameConfig());
        for (int seed = 1; seed <= seeds; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            VoRandomGenerator random(seed);
            std::unique_ptr<KoGameLogic> game =
                KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            const KoRandomPlay::Outcome outcome = KoRandomPlay::PlayToEnd(*game, random, 400);
            EXPECT_TRUE(outcome.Ending == End::Won || outcome.Ending == End::Lost)
                << KoRandomPlay::EndName(outcome.Ending);
            EXPECT_EQ(failures, std::vector<std::string>{});
            failures.clear();
        }
    }

    std::vector<std::string> failures;
};

// A powerup under another piece of its group is destroyed by a match that
// reaches the group (a grass square's on another layer, a gem stacked on it),
// which queues its projectiles outside a firing; the next firing (a tap or
// the reel laser) took them in and walked the released match tree (a cycle
// in the result tree and a stack overflow, or a crash).
TEST_F(KoHostileLevelPlayTest, APowerupDestroyedByAMatchLeavesNothingForTheNextFiring) {
    struct Case {
        const char* Name;
        const char* Symbols;
        const char* Rows;
    };
    const Case cases[] = {
        {"rocket in grass", R"({
            "A": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "ABurst"}]}}],
            "G": [{"Z": -4, "GemGroup": {"Pieces": [{"Prototype": "HBurst"}, {"Prototype": "Grass"}]}}]})",
         R"(["       ", "       ", "       ", "       ", "       ", "G A    "])"},
        {"gem on a rocket", R"({
            "D": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "RedNormal"}, {"Prototype": "HBurst"}]}}],
            "F": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "HBurst"}, {"Prototype": "VineMaker"}]}}]})",
         R"(["      F", "       ", "    D  ", "      F", "       ", "       ", "       ", " D   F "])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        PlaySeeds(Level(c.Symbols, c.Rows), 8);
    }
}

// A mine cart from the reel mix unfolds over its squares and disposes the
// created result its emission was held for; the spin then moved the
// emission's results (the goal's progress) under the disposed node, which
// refused them: they leaked.
TEST_F(KoHostileLevelPlayTest, AMineCartFromTheReelsKeepsItsEmissionsResults) {
    std::string json =
        Level(R"({"S": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "Stone"}]}}]})", R"(["S"])",
              R"({"Weight": 0.5, "GemGroup": {"Pieces": [{"Prototype": "MineCart", "ExtraHits": 3}]}},)");
    // A goal counted on the board reports its progress on every emission.
    const std::string getGem = R"("_type": "GetGem")";
    json.replace(json.find(getGem), getGem.size(), R"("_type": "Population")");
    PlaySeeds(json, 8);
}

}  // namespace
