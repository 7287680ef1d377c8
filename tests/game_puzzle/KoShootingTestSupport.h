/*
 * Builds a live game from a tiny level text, empties both of its boards and lets a test lay down
 * pieces by hand. The base class is a gtest fixture whose set-up loads the game, and a later Load
 * swaps in a new one, so board, group and piece pointers must be fetched again after it. Pieces
 * are made from the gem table in the game's own arena and reach a board through Place, which Paint
 * and Reel build on. Tagged and SetGoal share a tag to give the game something to collect, and
 * Dump turns the state into text for comparing.
 */
#pragma once
// A loaded game whose boards the test paints by hand: rows of letters for
// layer 0, pieces from the gem table, a goal that collects a tag, and a
// tree that is disposed at the end of the scope.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoEventConditionGetGem.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "tests/game_config/KoGemContentTestSupport.h"
#include "tests/game_puzzle/KoRulesTestSupport.h"

namespace shooting_test {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using Settings = KoGameLogic::Settings;

using Tree = rules_test::ResultTree;

// Gives LoadLevel mixes for both boards: blue or red for the board, blue alone for the reels. Load
// clears the dealt gems again, so the mixes matter just for gems the game deals after that.
inline const char* kLevel = R"({
    "LevelName": "Test", "InitialSpins": 5, "InitialMoves": 20,
    "GemMixTable": {
        "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                  {"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]},
        "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]}},
    "ReelMixNames": ["Reel"], "BoardMixNames": ["Board"], "EventTable": {}})";

// Letters of Paint: colour gems by initial, W wild, S stone, A/H/V the
// powerups, T a treasure (chalice), '.' empty.
inline Prototype FromLetter(char letter) {
    switch (letter) {
        case 'B': return Prototype::BlueNormal;
        case 'R': return Prototype::RedNormal;
        case 'G': return Prototype::GreenNormal;
        case 'Y': return Prototype::YellowNormal;
        case 'P': return Prototype::PurpleNormal;
        case 'O': return Prototype::OrangeNormal;
        case 'W': return Prototype::Wild;
        case 'S': return Prototype::Stone;
        case 'A': return Prototype::ABurst;
        case 'H': return Prototype::HBurst;
        case 'V': return Prototype::VBurst;
        case 'T': return Prototype::Chalice;
        // An unknown letter fails the test without stopping it; a blue gem is returned so that
        // painting can go on.
        default: ADD_FAILURE() << "unknown letter " << letter; return Prototype::BlueNormal;
    }
}

class Game : public KoGemContentTest {
public:
    std::unique_ptr<KoGameLogic> logic;
    const KoDefinitionTableGems& table = KoDefinitionTableGems::Instance();

    void SetUp() override {
        // The base fixture goes first, because Load already decodes a level and makes a game on
        // top of it.
        KoGemContentTest::SetUp();
        Load();
    }

    // A fresh game with both boards emptied.
    void Load(Settings settings = {}, int seed = 7) {
        auto level = std::make_shared<KoConfigLevel>("Test", "Config/Puzzles");
        level->DecodeJson(kLevel, VoValueSource::AppBundle);
        // A fatal check leaves Load alone, not its caller. The old game has not been replaced yet
        // at this point, so a test that calls Load itself would carry on with that one.
        ASSERT_EQ(level->DecodeException(), nullptr);
        logic = std::make_unique<KoGameLogic>();
        // Seeded before LoadLevel, so that draws made while loading start from the given seed too.
        logic->SetSeed(seed);
        logic->LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromConfigLevel(level)),
                         std::move(settings));
        for (KoBoard* b : {&logic->Board(), &logic->Reels()}) Clear(*b);
        // Clear changes the boards behind the game's back, so matches worked out for the dealt
        // gems must be dropped.
        logic->InvalidatePotentialMatchCache();
    }

    static void Clear(KoBoard& b) {
        for (int x = 0; x < b.Dimensions().X; ++x) {
            for (int y = 0; y < b.Dimensions().Y; ++y) {
                // Empties the square on every occupied layer, where Paint touches layer 0 alone.
                for (int z : b.GetOccupiedZs(x, y)) b.RemoveGemAt(x, y, z);
            }
        }
    }

    KoBoard& board() const { return logic->Board(); }
    KoBoard& reels() const { return logic->Reels(); }

    KoGemPiece* Make(Prototype prototype) const { return table.MakeGem(prototype, logic->Arena(), false); }

    // Pieces listed from the top.
    KoGemGroup* Place(KoBoard& b, VoPointInt3d at, std::initializer_list<Prototype> pieces) const {
        KoGemGroup* group = logic->Arena().NewGroup();
        // Adding at the current count appends, so the first prototype listed stays at index 0, the
        // top.
        for (Prototype prototype : pieces) group->AddPieceAt(Make(prototype), group->GetPieceCount());
        b.InsertGemAt(group, at);
        return group;
    }
    KoGemGroup* Place(VoPointInt3d at, std::initializer_list<Prototype> pieces) const {
        return Place(board(), at, pieces);
    }
    KoGemGroup* Reel(int column, Prototype prototype) const { return Place(reels(), {column, 0, 0}, {prototype}); }

    // Layer 0 from the top row down; rows not given stay as they are.
    void Paint(std::initializer_list<const char*> rows) const { Paint(std::vector<const char*>(rows)); }
    // The place in the string is the column and the place in the list is the row: "B.R" as first
    // row puts blue at (0, 0), empties (1, 0) and puts red at (2, 0). Squares past the end of a
    // short row keep what they hold.
    void Paint(const std::vector<const char*>& rows) const {
        int y = 0;
        for (const char* row : rows) {
            for (int x = 0; row[x] != '\0'; ++x) {
                // Removed before the '.' test, so a dot clears the square instead of skipping it.
                board().RemoveGemAt(x, y, 0);
                if (row[x] == '.') continue;
                KoGemGroup* group = Place({x, y, 0}, {FromLetter(row[x])});
                // A lone treasure answers no hammer question; these stand in for covered ones.
                if (row[x] == 'T') group->GetTopmostPiece()->CanHammerBehavior = table.Behaviors()._canHammer;
            }
            ++y;
        }
    }

    // The square's top piece gains the tag.
    KoGemPiece* Tagged(VoPointInt3d at, Tag tag) const {
        // The square must hold a group with a piece in it; an empty one gives a null group here.
        KoGemPiece* piece = board().GetGemAt(at)->GetTopmostPiece();
        piece->AddTag(tag);
        return piece;
    }

    // A current goal collecting `amount` pieces tagged so.
    KoGameEvent* SetGoal(Tag tag, int amount = 5) const {
        // The goal is met at `amount` or more pieces that carry the tag, so with the default the
        // fifth one completes it.
        auto filter = std::make_shared<KoGemFilter>(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(tag));
        auto condition =
            std::make_shared<KoEventConditionGetGem>(filter, amount, KoEventConditionGetGem::Comparator::GreaterEqual);
        auto event = std::make_shared<KoGameEvent>(KoGameEvent::Conditions{condition},
                                                   std::make_shared<const KoGameEvent::Payloads>());
        // The name is set before the event is filed by name, and both goal names below must match
        // it.
        event->Name = "Goal";
        logic->LevelDefinition().AddNamedEvent(event);
        logic->GoalEventName = "Goal";
        logic->NextGoalEventName = "Goal";
        // The local shared pointer ends here, so the returned raw pointer relies on the level
        // definition holding the event.
        return event.get();
    }

    // Group pointers are part of the text, so dumps compare within one loaded game and not between
    // two. Tags, links and timers are left out, and a change in those goes unseen.
    std::string Dump() const {
        std::ostringstream text;
        for (const KoBoard* b : {&board(), &reels()}) {
            for (int x = 0; x < b->Dimensions().X; ++x) {
                for (int y = 0; y < b->Dimensions().Y; ++y) {
                    for (const KoBoard::GemGroupWithZ& entry : b->GetGemsInSquare(x, y)) {
                        text << x << "," << y << "," << entry.Z << ":" << entry.Gem;
                        for (const KoGemPiece* piece : entry.Gem->Pieces())
                            text << piece->DebugIdentifier << "/" << piece->ExtraHits << " ";
                    }
                }
            }
            text << "|";
        }
        text << logic->MovesRemaining();
        return text.str();
    }
};

}  // namespace shooting_test
