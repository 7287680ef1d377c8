/*
 * Loads small puzzle levels for tests, rewrites their boards by hand and measures what one
 * operation changed. Level lays a test's overrides over a default level's JSON; Load decodes that,
 * seeds a fresh game and loads it, after which Put and FillBoard write pieces from that game's own
 * arena straight onto a board. Draws and StateHash only look: they work on copies of the
 * generator, so a test can call them around an operation without shifting its outcome. Load has to
 * run before Put or FillBoard, because the fixture holds no game until then.
 */
#pragma once
// Shared by the piece-drop and reel tests: a level loaded through the
// logic's own loading, squares rewritten by hand with table-made pieces,
// and a count of the draws an operation took.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "tests/game_config/KoGemContentTestSupport.h"
#include "tests/game_puzzle/KoRulesTestSupport.h"

// The setters assign the field directly, so no game rule runs in response and no result is
// recorded.
struct KoGameLogicDropTestAccess {
    static void SetDoubleLaser(KoGameLogic& logic, bool on) { logic._doubleLaser = on; }
    static void SetMovesRemaining(KoGameLogic& logic, int moves) { logic._movesRemaining = moves; }
    static int SpinsMade(const KoGameLogic& logic) { return logic._spinsMade; }
    static int WildsSpun(const KoGameLogic& logic) { return logic._wildsSpun; }
    static int ShiftersUsed(const KoGameLogic& logic) { return logic._shiftersUsed; }
    static int ReelClears(const KoGameLogic& logic) { return logic._numReelClears; }
    // The spaces keep neighbouring numbers apart: without them counts of 1 and 12 would read the
    // same as 11 and 2.
    static std::string Counters(const KoGameLogic& logic) {
        std::ostringstream text;
        text << logic._spinsMade << " " << logic._wildsSpun << " " << logic._numReelClears << " " << logic._shiftersUsed
             << " " << logic._hasFiredLaserForThisSpin << " " << logic._doubleLaser;
        return text.str();
    }
    // The winner flag is passed on by reference, so whatever the search writes there reaches the
    // test.
    static std::vector<VoPointInt3d> BestLaserTarget(KoGameLogic& logic, const std::vector<VoPointInt3d>& targets,
                                                     int shots, bool& winner) {
        return logic.GetBestLaserTarget(targets, shots, winner);
    }
};

namespace drop_test {

using Prototype = KoDefinitionTableGems::Prototype;
using Access = KoGameLogicDropTestAccess;

// A red-only board, a blue reel mix, 30 moves; overrides replace top-level keys.
inline std::string Level(const std::string& overrides = "{}") {
    boost::json::object level = boost::json::parse(R"({
        "LevelName": "Drop", "InitialSpins": 5, "InitialMoves": 30,
        "GemMixTable": {
            "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]},
            "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]}},
        "ReelMixNames": ["Reel"], "BoardMixNames": ["Board"],
        "EventTable": {"Start": {"Conditions": [{"_type": "LevelStart", "_value": {}}]}}})")
                                    .as_object();
    // Kept in a named value because the loop below holds references into it; looping over a
    // temporary's object would leave them dangling.
    const boost::json::value parsed = boost::json::parse(overrides);
    // The merge is shallow: an override for a nested table replaces that whole table, so it must
    // repeat the entries it wants to keep. The default "{}" changes nothing.
    for (const auto& [key, value] : parsed.as_object()) level[key] = value;
    return boost::json::serialize(level);
}

using Tree = rules_test::ResultTree;

// Draws from `before` to `after`, counted up to `limit` (-1 past it).
inline int Draws(const VoRandomGenerator& before, const VoRandomGenerator& after, int limit = 5000) {
    // Only this copy is stepped forward; the caller's two generators stay where they are.
    VoRandomGenerator probe(before);
    for (int draws = 0; draws <= limit; ++draws) {
        VoRandomGenerator a(probe);
        VoRandomGenerator b(after);
        bool same = true;
        // One equal value could be chance, so four in a row must agree. After an operation that
        // drew three times, the probe matches on its fourth pass, with draws at 3; an operation
        // that drew nothing gives 0.
        for (int i = 0; i < 4 && same; ++i) same = a.value() == b.value();
        if (same) return draws;
        probe.value();
    }
    return -1;
}

// Everything a lookahead could disturb in a game: both boards at every
// layer with the pieces' state and tags, the counters, the goal chain, the
// events' progress and the next draws of the generator.
inline std::size_t StateHash(const KoGameLogic& logic) {
    std::ostringstream text;
    for (const KoBoard* board : {&logic.Board(), &logic.Reels()}) {
        for (int x = 0; x < board->Dimensions().X; ++x) {
            for (int y = 0; y < board->Dimensions().Y; ++y) {
                for (const KoBoard::GemGroupWithZ& entry : board->GetGemsInSquare(x, y)) {
                    // The group's address is part of the text, so swapping a group for an
                    // identical one also changes the hash. For the same reason hashes can be
                    // compared only for one game within one run, not between two games with equal
                    // boards.
                    text << x << "," << y << "," << entry.Z << ":" << static_cast<const void*>(entry.Gem) << "=";
                    for (const KoGemPiece* piece : entry.Gem->Pieces()) {
                        text << piece->DebugIdentifier << "/" << piece->ExtraHits << "/" << piece->TimeUntilAction
                             << "/" << piece->GemMixIndex;
                        for (KoGemPiece::Tag tag : piece->GetAllTags().ToVector()) text << "." << static_cast<int>(tag);
                        text << " ";
                    }
                }
            }
        }
        // Marks where a board ends, so a group at 0,0 on the play field doesn't read like the same
        // group at 0,0 on the reels.
        text << "|";
    }
    text << KoGameLogicDropTestAccess::Counters(logic) << " " << logic.MovesRemaining() << " " << logic.SpinsRemaining()
         << " " << logic.GoalEventName << " " << logic.NextGoalEventName << " " << logic.IsWon();
    for (int i = 0; i < logic.LevelDefinition().GetNamedEventCount(); ++i) {
        const KoGameEvent* event = logic.LevelDefinition().GetEvent(i);
        text << " " << event->Active << event->FiredThisTurn;
        for (const auto& condition : event->GetConditionEnumerator()) text << "/" << condition->GetProgress();
    }
    // Drawing from a copy leaves the game's own sequence alone. Four values stand in for the
    // generator's state.
    VoRandomGenerator probe(logic.RandomState());
    for (int i = 0; i < 4; ++i) text << " " << probe.value();
    return std::hash<std::string>{}(text.str());
}

class DropFixture : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
    }

    // Replaces any earlier game, so boards and groups fetched before a second Load must not be
    // used after it. A decoding failure returns from this helper only, not from the test body, and
    // leaves logic as it was.
    void Load(const std::string& json, int seed = 5, const KoGameLogic::Settings& settings = {}) {
        auto record = std::make_shared<KoConfigLevel>("Drop", "Config/Puzzles");
        record->DecodeJson(json, VoValueSource::AppBundle);
        ASSERT_EQ(record->DecodeException(), nullptr) << json;
        logic = std::make_unique<KoGameLogic>();
        // The seed goes in before the level is loaded, since filling the board draws from the
        // generator; this is what makes a loaded board repeatable.
        logic->SetSeed(seed);
        logic->LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromConfigLevel(record)), settings);
    }

    KoGemGroup* Put(KoBoard& board, int x, int y, Prototype prototype) {
        KoGemGroup* group = logic->Arena().NewGroup();
        group->AddPiece(KoDefinitionTableGems::Instance().MakeGem(prototype, logic->Arena(), false));
        board.InsertGemAt(group, x, y, 0);
        return group;
    }
    KoGemGroup* Put(int x, int y, Prototype prototype) { return Put(logic->Board(), x, y, prototype); }
    void FillBoard(Prototype prototype) {
        // The extents are fixed at 7 columns by 8 rows, not read from the board. Row 0 is the top
        // and row 7 the bottom.
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 8; ++y) Put(x, y, prototype);
        }
    }
    std::string Id(KoBoard& board, int x, int y) {
        // Reads layer 0 only; an empty square gives "-" instead of a piece name.
        const KoGemGroup* group = board.GetGemAt(x, y, 0);
        return group != nullptr ? group->GetTopmostPiece()->DebugIdentifier : "-";
    }

    std::unique_ptr<KoGameLogic> logic;
};

}  // namespace drop_test
