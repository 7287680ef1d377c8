/*
 * Builds a small level from JSON, loads it with a chosen seed and gives the tests short ways to
 * rearrange and inspect its board. A test usually calls Load, empties the board with Clear, places
 * pieces with Put, runs one operation and then reads the board with TopHas and CountTop or the
 * returned results with All. The pieces and groups come from the arena of the loaded logic, so
 * pointers to them are tied to its lifetime.
 */
#pragma once
// Shared by the tests of the tools, boosts, continues, victory, one-by-one
// patterns and level analytics: a loaded level whose boards the test lays
// out by hand, and access to the counters those operations read.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "tests/game_config/KoGemContentTestSupport.h"
#include "tests/game_puzzle/KoRulesTestSupport.h"

// Most accessors return references, so a test can set a counter as well as read it: Moves(*logic)
// = 0 makes a level lost without playing it. HammersUsed returns a copy and can only be read.
struct KoGameLogicExtrasTestAccess {
    static KoGameLogic::Settings& Settings(KoGameLogic& logic) { return logic._settings; }
    static int& Moves(KoGameLogic& logic) { return logic._movesRemaining; }
    static std::vector<int>& MatchSizes(KoGameLogic& logic) { return logic._matchSizes; }
    static int& MatchesBeforeContinue(KoGameLogic& logic) { return logic._numMatchesBeforeContinue; }
    static int HammersUsed(const KoGameLogic& logic) { return logic._hammersUsed; }
    static std::string& TuningVersion(KoGameLogic& logic) { return logic._tuningVersion; }
};

namespace tools_test {

using Prototype = KoDefinitionTableGems::Prototype;
using Tag = KoGemPiece::Tag;
using Access = KoGameLogicExtrasTestAccess;

using Tree = rules_test::ResultTree;

// A level of blue and red gems; overrides replace top-level keys.
inline std::string Level(const std::string& overrides = "{}") {
    // Neither mix contains a powerup, so one that appears on a freshly loaded board comes from the
    // operation under test.
    boost::json::object level = boost::json::parse(R"({
        "LevelName": "Test", "InitialSpins": 5, "InitialMoves": 20,
        "GemMixTable": {
            "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                      {"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]},
            "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                     {"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]}},
        "ReelMixNames": ["Reel"], "BoardMixNames": ["Board"],
        "EventTable": {"Start": {"Conditions": [{"_type": "LevelStart", "_value": {}}]}}})")
                                    .as_object();
    // The parsed value needs a name: as_object returns a reference into it, and a temporary could
    // be gone before the loop reads it.
    const boost::json::value parsed = boost::json::parse(overrides);
    // A key is replaced whole and not merged. An override of GemMixTable therefore has to supply
    // both Board and Reel, which the mix names above refer to.
    for (const auto& [key, value] : parsed.as_object()) level[key] = value;
    return boost::json::serialize(level);
}

class ToolsTest : public KoGemContentTest {
protected:
    void SetUp() override {
        // The base class is set up first, and the game types are registered before a test body can
        // decode a level through Load.
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
    }

    std::unique_ptr<KoGameLogic> Load(const std::string& json = Level(), KoGameLogic::Settings settings = {},
                                      int seed = 7) {
        auto config = std::make_shared<KoConfigLevel>("Test", "Config/Puzzles");
        config->DecodeJson(json, VoValueSource::AppBundle);
        // Google Test allows its fatal assertions only in functions returning void, so a level
        // that fails to decode is reported with its JSON and loading carries on.
        EXPECT_EQ(config->DecodeException(), nullptr) << json;
        auto logic = std::make_unique<KoGameLogic>();
        // The seed goes in before LoadLevel, so that random choices made while loading follow from
        // it and a test gets the same board on each run.
        logic->SetSeed(seed);
        logic->LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromConfigLevel(config)),
                         std::move(settings));
        return logic;
    }
};

// Empties every square of the board.
inline void Clear(KoBoard& board) {
    for (int x = 0; x < board.Dimensions().X; ++x) {
        for (int y = 0; y < board.Dimensions().Y; ++y) {
            // Goes through the occupied layers and not just z 0, so tiles below the gem level and
            // objects above it are removed as well.
            for (int z : board.GetOccupiedZs(x, y)) board.RemoveGemAt(x, y, z);
        }
    }
}

// A group of new pieces (the first on top) at the square.
inline KoGemGroup* Put(KoGameLogic& logic, KoBoard& board, VoPointInt3d square,
                       std::initializer_list<Prototype> pieces) {
    KoGemGroup* group = logic.Arena().NewGroup();
    for (Prototype prototype : pieces)
        group->AddPiece(KoDefinitionTableGems::Instance().MakeGem(prototype, logic.Arena(), true));
    board.InsertGemAt(group, square);
    return group;
}

// Shorthand for the level's own board. The longer form takes the board as an argument and can fill
// another one.
inline KoGemGroup* Put(KoGameLogic& logic, VoPointInt3d square, std::initializer_list<Prototype> pieces) {
    return Put(logic, logic.Board(), square, pieces);
}

inline bool TopHas(const KoBoard& board, VoPointInt3d square, Tag tag) {
    const KoGemGroup* group = board.GetGemAt(square);
    // An empty square and a group without pieces both give false, so callers need not check the
    // square first.
    return group != nullptr && group->GetTopmostPiece() != nullptr && group->GetTopmostPiece()->HasTag(tag);
}

// Layer-0 squares whose top piece has the tag.
inline int CountTop(const KoBoard& board, Tag tag) {
    int count = 0;
    for (int x = 0; x < board.Dimensions().X; ++x) {
        for (int y = 0; y < board.Dimensions().Y; ++y) count += TopHas(board, {x, y, 0}, tag) ? 1 : 0;
    }
    return count;
}

// Collects the results of type T in the order of the flattened tree, so index 0 is the first one
// met there. The pointers refer to nodes of the tree and are good only while it is kept.
template <class T>
std::vector<T*> All(KoMoveResults* root) {
    std::vector<T*> found;
    for (KoMoveResults* node : root->GetFlattenedResultTree()) {
        if (T* typed = node->As<T>()) found.push_back(typed);
    }
    return found;
}

}  // namespace tools_test
