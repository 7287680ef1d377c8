// The potential-match fill against a plain reference fill on boards of the
// shipped levels' seeded games: every square, with nothing, the reel gem or a
// wild swapped in, gives the same area (points, order, flags). The boards get
// a few pieces planted over them (wilds, chains, ice, vaults, crates, steel, a
// colourless stone and a two-by-two debris) so that every match-spread kind
// meets the others.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "tests/game_config/KoGemContentTestSupport.h"
#include "tests/game_puzzle/KoShippedLevelTestSupport.h"

#ifndef QUORV_CONTENT_DIR
#define QUORV_CONTENT_DIR "content"
#endif

// The sizes a scan of every square asks, as the game's scans ask them.
struct KoPotentialMatchTestAccess {
    // The pre-increment gives each scan started here a number of its own, so results marked in an
    // earlier scan can be told from those of the running one. The number is copied into
    // `_matchScan`, which EndScan sets back to 0 to say that no scan is running.
    static void StartScan(KoGameLogic& logic) { logic._matchScan = ++logic._matchScans; }
    static void EndScan(KoGameLogic& logic) { logic._matchScan = 0; }
    static int Size(KoGameLogic& logic, VoPointInt2d square, KoGemGroup* swapIn) {
        return logic.PotentialMatchSize(square, swapIn);
    }
    // Slots of the current cache holding a size without its area.
    static int SizesWithoutArea(const KoGameLogic& logic) {
        int count = 0;
        // A slot counts when its generation is the cache's present one, so slots left from before
        // an invalidation are passed over. Among the current ones, a `Labels` value of 0 or more
        // marks a size stored while its area is still owed.
        for (const auto& slot : logic._potentialMatchSlots) {
            if (slot.Generation == logic._potentialMatchGeneration && slot.Labels >= 0) ++count;
        }
        return count;
    }
    // The spin check with no bound on colour samples.
    static bool CheckSpinQualities(KoGameLogic& logic, int minimumGoodMoves) {
        KoGameLogic::SpinQualities rule;
        // With the sample bound at the largest int, the answer depends on the number of good moves
        // alone, which is what PlainGoodMoves counts on the other side.
        rule.MaximumColorSamples = std::numeric_limits<int>::max();
        rule.MinimumGoodMoves = minimumGoodMoves;
        return logic.CheckSpinQualities(rule);
    }
    // Lets a test compare which squares two caches hold, apart from what they hold for them.
    static bool Kept(const KoGameLogic& logic, VoPointInt2d square) { return logic.PotentialMatchKept(square); }
};

namespace {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using InternalPrototype = KoDefinitionTableGems::InternalPrototype;
using Area = KoGameLogic::MatchArea;
using Places = std::vector<VoPointInt2d>;

// The fill as plainly as it can be written: front of the list first, the
// places past an obstacle once the others run dry.
Area ReferenceColorFill(KoBoard& board, VoPointInt2d start, Tag color) {
    // A colourless start leaves with an empty area before a square is looked at, so its size is 0.
    Area area;
    if (color == Tag::Colorless) return area;
    // The start goes through the same handler as the squares that follow it, so it enters the area
    // by the group's own rule and not by a special case here.
    Places places{start};
    Places pastObstacles;
    // Two loops are needed inside this one because a square handled past an obstacle may add to
    // either list. New ordinary places wait until the obstacle list is empty, then the outer loop
    // takes them up. Nothing here remembers visited squares: the fill ends because OnMatchSpread,
    // which is given the area and both lists, stops adding places.
    while (!places.empty() || !pastObstacles.empty()) {
        while (!places.empty()) {
            // The square is copied and taken off the list before the call, since OnMatchSpread may
            // append to the same vector and a reference to its front would not survive that.
            const VoPointInt2d square = places.front();
            places.erase(places.begin());
            if (KoGemGroup* group = board.GetGemAt(square.X, square.Y, 0))
                group->OnMatchSpread(square, false, board, color, area, places, pastObstacles);
        }
        while (!pastObstacles.empty()) {
            const VoPointInt2d square = pastObstacles.front();
            // Taking from the front keeps first in, first out. The order of the area is part of
            // what the tests compare, so a stack here would give the same squares in another order
            // and fail.
            pastObstacles.erase(pastObstacles.begin());
            if (KoGemGroup* group = board.GetGemAt(square.X, square.Y, 0))
                group->OnMatchSpread(square, true, board, color, area, places, pastObstacles);
        }
    }
    return area;
}

int CoreSize(const Area& area) {
    // The size of a match is smaller than its area: a point counts if it is a core match, has a
    // group, and that group agrees to be counted. An area of five points with two non-core ones
    // has a size of at most 3.
    int size = 0;
    for (const KoMatchPoint& point : area) {
        if (point.CoreMatch && point.GemGroup != nullptr && point.GemGroup->OnMatchSize()) ++size;
    }
    return size;
}

// A swapped-in group for the fill's length; a wild start tries all six
// colours and keeps each that matches on its own, merged by group.
Area ReferenceFill(KoBoard& board, VoPointInt2d square, KoGemGroup* swapIn, int minMatchSize) {
    const VoPointInt3d at(square.X, square.Y, 0);
    // The occupant is remembered before the swap so that the board can be put back at the end.
    // Callers run this for many squares in a row on one board and rely on finding it unchanged.
    KoGemGroup* previous = board.GetGemAt(at);
    if (swapIn != nullptr) board.InsertGemAt(swapIn, at);
    Area result;
    // The start group is used without a null check, so the square must hold a group or a swap-in
    // must be given. The callers skip the squares where neither is so.
    const KoGemGroup* start = board.GetGemAt(at);
    const Tag color = start->GetMatchTag();
    if (color != Tag::Wild) {
        result = ReferenceColorFill(board, square, color);
    } else {
        // The order of the colours shows in the result, as a later colour's new groups are
        // appended behind those of an earlier one. Changing it changes the text that Describe
        // makes for a wild start.
        for (Tag tryColor : {Tag::Blue, Tag::Green, Tag::Orange, Tag::Purple, Tag::Red, Tag::Yellow}) {
            const Area area = ReferenceColorFill(board, square, tryColor);
            // Each colour has to reach the minimum alone. With a minimum of 3, a wild that joins
            // two blue gems and two red ones has size 3 in both colours and keeps both; with a
            // minimum of 4 it keeps neither, although five gems touch.
            if (CoreSize(area) < minMatchSize) continue;
            for (const KoMatchPoint& point : area) {
                bool known = false;
                // The wild itself turns up in the area of each colour that passes, so points are
                // merged by group to list it once. The first position stays, and the core flag can
                // go from false to true but not back, whichever colour comes first.
                for (KoMatchPoint& kept : result) {
                    if (kept.GemGroup != point.GemGroup) continue;
                    known = true;
                    if (point.CoreMatch) kept.CoreMatch = true;
                    break;
                }
                if (!known) result.push_back(point);
            }
        }
    }
    // Putting the board back takes two forms: a former occupant is inserted again, while a square
    // that was empty has to be emptied, or the swapped-in group would stay behind and change the
    // next fill.
    if (swapIn != nullptr) {
        if (previous != nullptr)
            board.InsertGemAt(previous, at);
        else
            board.RemoveGemAt(at);
    }
    return result;
}

// Writes the points in area order, each position followed by C for a core match or n for another,
// so one string comparison covers squares, order and flags. Groups are not in the text; tests that
// need the same group objects compare the pointers separately.
std::string Describe(const Area& area) {
    std::string text;
    for (const KoMatchPoint& point : area) {
        text += point.Position.ToString() + (point.CoreMatch ? "C " : "n ");
    }
    return text;
}

class KoPotentialMatchFillTest : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        // Registration happens before a test body runs, so it is done by the time the first level
        // is loaded.
        KoRegisterGameTypes();
    }

    // Random pieces over random squares of the gem level, a 2 x 2 debris
    // among them when it fits.
    static void Plant(KoGameLogic& game, VoRandomGenerator& random, int count) {
        // The seven entries answer to kinds 0 to 6 of the draw below; 7 is a chain, 8 is ice and 9
        // is a vault. A new entry here has to move the bound `kind < 7` and the three numbers
        // after it too.
        static constexpr Prototype kKinds[] = {Prototype::Wild,       Prototype::CrateEmpty, Prototype::Steel,
                                               Prototype::Stone,      Prototype::RedNormal,  Prototype::BlueNormal,
                                               Prototype::GreenNormal};
        const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
        KoBoard& board = game.Board();
        KoGemArena& arena = game.Arena();
        const VoPointInt2d size = board.Dimensions();
        // The group is put on the board while still empty and gets its pieces afterwards, so
        // callers of this helper must add at least one piece before the board is asked for
        // matches.
        auto newGroup = [&](VoPointInt3d at) {
            KoGemGroup* group = arena.NewGroup();
            board.InsertGemAt(group, at);
            return group;
        };
        for (int i = 0; i < count; ++i) {
            // The same square may be drawn twice, and then the later group takes the place of the
            // earlier one. The count is therefore an upper limit on the squares changed.
            const VoPointInt3d at(random.Range(0, size.X), random.Range(0, size.Y), 0);
            KoGemGroup* group = newGroup(at);
            const int kind = random.Range(0, 10);
            if (kind < 7) {
                group->AddPiece(gems.MakeGem(kKinds[kind], arena, false));
                continue;
            }
            // A layer over a colour gem: a chain, ice, or a vault of that colour.
            KoGemPiece* below =
                gems.MakeGem(random.Range(0, 2) == 0 ? Prototype::RedNormal : Prototype::BlueNormal, arena, false);
            if (kind == 9) {
                KoGemPiece* vault = gems.MakeGem(Prototype::VaultOrdered, arena, false);
                // The vault takes its colour from the gem just made, which then gives way to the
                // vault and is not placed itself. Without the tag the vault would have no colour
                // from this code.
                vault->AddTag(below->HasTag(Tag::Red) ? Tag::Red : Tag::Blue);
                below = vault;
            }
            group->AddPiece(below);
            // Index 0 is the top of the group, so the layer covers the piece added before. Chain
            // and ice kinds get their layer without a further draw; a vault draws once more and
            // gets a chain about half the time. The number of draws thus depends on the kind, but
            // equal seeds over boards of equal size still plant the same pieces.
            if (kind != 9 || random.Range(0, 2) == 0)
                group->AddPieceAt(gems.MakeGem(kind == 8 ? Prototype::Ice : Prototype::Chain, arena, false), 0);
        }
        // A board less than two squares wide or high has no room for the debris, and the ranges
        // below would be empty or negative.
        if (size.X < 2 || size.Y < 2) return;
        // The upper bound is exclusive, so the origin stays one short of the last column. On a
        // board 7 wide it runs from 0 to 5, and the second column of the debris is 6 at most.
        const int originX = random.Range(0, size.X - 1);
        const int originY = random.Range(0, size.Y - 1);
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                // The debris is four groups of one piece, one for each square, and the top left
                // one has a prototype of its own. The shared size is set on piece and group, and
                // the offset in the group tells the four apart. Coming last, the debris may cover
                // pieces planted above.
                KoGemPiece* piece = gems.MakeGem(
                    i == 0 && j == 0 ? InternalPrototype::DebrisTopLeft : InternalPrototype::DebrisRemainder, arena);
                piece->GroupSize = {2, 2};
                KoGemGroup* group = newGroup({originX + i, originY + j, 0});
                group->AddPiece(piece);
                group->GroupSize = {2, 2};
                group->PositionInGroup = {i, j};
            }
        }
    }

    // Every square's fill with each swap-in beside the reference; the number
    // of squares compared.
    static int CompareEverySquare(KoGameLogic& game, KoGemGroup* wild, const std::string& where) {
        KoBoard& board = game.Board();
        const VoPointInt2d size = board.Dimensions();
        int compared = 0;
        for (int x = 0; x < size.X; ++x) {
            for (int y = 0; y < size.Y; ++y) {
                const VoPointInt2d square(x, y);
                // The null entry asks about the board as it stands. An empty reel column also
                // gives null, so there the standing square is simply compared twice.
                for (KoGemGroup* swapIn : {static_cast<KoGemGroup*>(nullptr), game.Reels().GetGemAt(x, 0, 0), wild}) {
                    // With no swap-in and no group on the square there is no start to fill from,
                    // and ReferenceFill would read through a null pointer.
                    if (swapIn == nullptr && board.GetGemAt(x, y, 0) == nullptr) continue;
                    // The reference runs first and restores the board before the game is asked, so
                    // both see the same position.
                    const Area expected = ReferenceFill(board, square, swapIn, game.MinMatchSize);
                    const Area actual = game.GeneratePotentialMatch(square, swapIn, true);
                    EXPECT_EQ(Describe(actual), Describe(expected)) << where << " at " << square.ToString();
                    ++compared;
                    // A difference in length has already failed in the text comparison. Going on
                    // to the next swap-in keeps the index loop from reading past the shorter area.
                    if (actual.size() != expected.size()) continue;
                    for (std::size_t i = 0; i < actual.size(); ++i) {
                        EXPECT_EQ(actual[i].GemGroup, expected[i].GemGroup) << where << " at " << square.ToString();
                    }
                }
            }
        }
        return compared;
    }
};

// The reference areas of every square with the group swapped in (null
// where the square is not asked).
std::vector<Area> ReferenceAreas(KoGameLogic& game, KoGemGroup* swapIn, bool reel) {
    KoBoard& board = game.Board();
    const VoPointInt2d size = board.Dimensions();
    // Areas lie column by column at `x * size.Y + y`: on a board 8 high, square (2, 3) is entry
    // 19. Columns with no group to swap in keep empty areas, and readers must skip those columns
    // instead of taking them for a match of size 0.
    std::vector<Area> areas(static_cast<std::size_t>(size.X * size.Y));
    for (int x = 0; x < size.X; ++x) {
        // In reel mode the swap-in changes with the column and the `swapIn` argument is ignored;
        // otherwise one group serves the whole board.
        KoGemGroup* group = reel ? game.Reels().GetGemAt(x, 0, 0) : swapIn;
        if (group == nullptr) continue;
        for (int y = 0; y < size.Y; ++y)
            areas[static_cast<std::size_t>(x * size.Y + y)] = ReferenceFill(board, {x, y}, group, game.MinMatchSize);
    }
    return areas;
}

// One scan's sizes beside the reference, then the same sizes read again in
// a later scan and outside one, then the areas; the number of sizes the
// scan kept without their area.
int CompareScan(KoGameLogic& game, KoGemGroup* wild, bool reel, const std::string& where) {
    KoBoard& board = game.Board();
    const VoPointInt2d size = board.Dimensions();
    // The reference swaps groups in and out of the board, so it is worked out in full before the
    // cache is emptied. The passes below then start from an empty cache and a board at rest.
    const std::vector<Area> expected = ReferenceAreas(game, wild, reel);
    auto swapInAt = [&](int x) { return reel ? game.Reels().GetGemAt(x, 0, 0) : wild; };
    game.InvalidatePotentialMatchCache();
    // Pass 0 computes the sizes within a scan, pass 1 reads them in a second scan with a new
    // number, and pass 2 reads them with no scan running. All three must give the reference size,
    // so an answer may not depend on the scan that stored it.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass < 2) KoPotentialMatchTestAccess::StartScan(game);
        for (int x = 0; x < size.X; ++x) {
            KoGemGroup* swapIn = swapInAt(x);
            if (swapIn == nullptr) continue;
            for (int y = 0; y < size.Y; ++y) {
                EXPECT_EQ(KoPotentialMatchTestAccess::Size(game, {x, y}, swapIn),
                          CoreSize(expected[static_cast<std::size_t>(x * size.Y + y)]))
                    << where << " pass " << pass << " at " << VoPointInt2d(x, y).ToString();
            }
        }
        KoPotentialMatchTestAccess::EndScan(game);
    }
    // Counted before the areas are asked for, so the number tells what the size passes alone left
    // in the cache.
    const int withoutArea = KoPotentialMatchTestAccess::SizesWithoutArea(game);
    for (int x = 0; x < size.X; ++x) {
        KoGemGroup* swapIn = swapInAt(x);
        if (swapIn == nullptr) continue;
        for (int y = 0; y < size.Y; ++y) {
            const Area& reference = expected[static_cast<std::size_t>(x * size.Y + y)];
            const Area actual = game.GeneratePotentialMatch({x, y}, swapIn, false);
            EXPECT_EQ(Describe(actual), Describe(reference)) << where << " area at " << VoPointInt2d(x, y).ToString();
            // The expectation above does not stop the test when the areas differ, so the loop goes
            // no further than the shorter of the two.
            for (std::size_t i = 0; i < std::min(actual.size(), reference.size()); ++i)
                EXPECT_EQ(actual[i].GemGroup, reference[i].GemGroup)
                    << where << " at " << VoPointInt2d(x, y).ToString();
        }
    }
    return withoutArea;
}

TEST_F(KoPotentialMatchFillTest, ScannedSizesMatchTheReferenceFill) {
    const KoGameLogic::Settings settings;
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    int withoutArea = 0;
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel(name);
        for (int seed : {5, 23}) {
            // One generator supplies the game's seed, the planted pieces and the moves played, so
            // a failure at a given level, seed and round can be repeated. An added draw anywhere
            // in the loop shifts all that follows.
            VoRandomGenerator random(seed);
            auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            for (int round = 0; round < 4 && !game->IsWon() && !game->IsLost(); ++round) {
                const std::string where =
                    std::string(name) + " seed " + std::to_string(seed) + " round " + std::to_string(round);
                // The scans and the planting work on a copy, and the game itself goes on from a
                // board without planted pieces.
                std::unique_ptr<KoGameLogic> copy = game->MakeCopyForAI();
                // The wild comes from the copy's own arena and is not put on its board;
                // ReferenceFill places it for the length of a fill and takes it off again.
                KoGemGroup* wild = copy->Arena().NewGroup();
                wild->AddPiece(gems.MakeGem(Prototype::Wild, copy->Arena(), false));
                withoutArea += CompareScan(*copy, wild, true, where);
                withoutArea += CompareScan(*copy, wild, false, where + " wild");
                Plant(*copy, random, 12);
                // The level's own minimum is read from the game, since the copy's value is
                // overwritten in this loop. The smaller minimums let more colours of a wild start
                // pass, so merging by group gets more to do. CompareScan empties the cache itself,
                // so sizes from the last minimum are not read again.
                for (int matchSize : {game->MinMatchSize, 2, 1}) {
                    copy->MinMatchSize = matchSize;
                    const std::string planted = where + " planted, matches of " + std::to_string(matchSize);
                    withoutArea += CompareScan(*copy, wild, true, planted);
                    withoutArea += CompareScan(*copy, wild, false, planted + " wild");
                }
                // A failed round ends the test here, before further boards repeat the same failure
                // many times over.
                if (::testing::Test::HasFailure()) return;
                KoRandomPlay::PlayToEnd(*game, random, 5);
            }
        }
    }
    // Guards the point of the test: if the scans stored an area with each size, all comparisons
    // could pass without the sizes-only path having been taken once.
    EXPECT_GT(withoutArea, 0);
}

// Sizes kept without their area, read after the board changed under the
// cache (squares replaced, a piece laid into a group): the same sizes and
// areas as the areas filled when they were asked.
TEST_F(KoPotentialMatchFillTest, KeptSizesReadAfterTheBoardChangesAsTheirAreas) {
    const KoGameLogic::Settings settings;
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    int withoutArea = 0;
    for (const char* name : {"Level1", "Level3", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel(name);
        VoRandomGenerator random(41);
        auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
        // The changes go straight onto the game's board, as this game is not played on. The second
        // turn of the reel loop therefore starts from the board the first one left, and works out
        // its reference afresh.
        KoBoard& board = game->Board();
        const VoPointInt2d size = board.Dimensions();
        KoGemGroup* wild = game->Arena().NewGroup();
        wild->AddPiece(gems.MakeGem(Prototype::Wild, game->Arena(), false));
        for (bool reel : {true, false}) {
            auto swapInAt = [&](int x) { return reel ? game->Reels().GetGemAt(x, 0, 0) : wild; };
            // Taken before the board is changed. The expected answers belong to the position in
            // which the squares were first asked, not to the one in which they are read back.
            const std::vector<Area> expected = ReferenceAreas(*game, wild, reel);
            game->InvalidatePotentialMatchCache();
            KoPotentialMatchTestAccess::StartScan(*game);
            for (int x = 0; x < size.X; ++x) {
                if (KoGemGroup* swapIn = swapInAt(x)) {
                    // The returned size is dropped; the call is there to fill the cache.
                    for (int y = 0; y < size.Y; ++y) KoPotentialMatchTestAccess::Size(*game, {x, y}, swapIn);
                }
            }
            KoPotentialMatchTestAccess::EndScan(*game);
            withoutArea += KoPotentialMatchTestAccess::SizesWithoutArea(*game);
            // Each turn makes two kinds of change: a square gets a new group, red and stone by
            // turns, and a chain is laid over a group that already stands. The second alters a
            // group's pieces with no insertion on the board, so a cached area may not be rebuilt
            // from what the group holds now. Both squares are drawn freely and may coincide.
            for (int i = 0; i < 8; ++i) {
                const VoPointInt3d at(random.Range(0, size.X), random.Range(0, size.Y), 0);
                KoGemGroup* group = game->Arena().NewGroup();
                group->AddPiece(
                    gems.MakeGem(i % 2 == 0 ? Prototype::RedNormal : Prototype::Stone, game->Arena(), false));
                board.InsertGemAt(group, at);
                const VoPointInt3d chained(random.Range(0, size.X), random.Range(0, size.Y), 0);
                if (KoGemGroup* target = board.GetGemAt(chained))
                    target->AddPieceAt(gems.MakeGem(Prototype::Chain, game->Arena(), false), 0);
            }
            const std::string where = std::string(name) + (reel ? " reel" : " wild");
            for (int x = 0; x < size.X; ++x) {
                KoGemGroup* swapIn = swapInAt(x);
                if (swapIn == nullptr) continue;
                for (int y = 0; y < size.Y; ++y) {
                    const Area& reference = expected[static_cast<std::size_t>(x * size.Y + y)];
                    const VoPointInt2d square(x, y);
                    // Asked outside a scan and with the same swap-in groups as before, because the
                    // changes above touch the board and not the reels.
                    EXPECT_EQ(KoPotentialMatchTestAccess::Size(*game, square, swapIn), CoreSize(reference))
                        << where << " at " << square.ToString();
                    EXPECT_EQ(Describe(game->GeneratePotentialMatch(square, swapIn, false)), Describe(reference))
                        << where << " at " << square.ToString();
                }
            }
        }
    }
    // Shows that sizes without areas were in the cache when the board changed; otherwise the late
    // reading would have tested stored areas only.
    EXPECT_GT(withoutArea, 0);
}

// One scan whose squares are asked with swap-ins taken by turns: the
// column's reel gem, a wild off the board, a group standing on the board
// and a missing square; missing squares lie on the board too.
TEST_F(KoPotentialMatchFillTest, SwapInsTakenByTurnsInOneScanMatchTheReferenceFill) {
    const KoGameLogic::Settings settings;
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    int labelled = 0;
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel(name);
        for (int seed : {7, 29}) {
            VoRandomGenerator random(seed);
            auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            for (int round = 0; round < 3 && !game->IsWon() && !game->IsLost(); ++round) {
                std::unique_ptr<KoGameLogic> copy = game->MakeCopyForAI();
                KoBoard& board = copy->Board();
                KoGemArena& arena = copy->Arena();
                const VoPointInt2d size = board.Dimensions();
                // The first round leaves the played board as it is; the later ones add planted
                // pieces.
                if (round > 0) Plant(*copy, random, 8);
                auto single = [&](Prototype kind) {
                    KoGemGroup* group = arena.NewGroup();
                    group->AddPiece(gems.MakeGem(kind, arena, false));
                    return group;
                };
                KoGemGroup* wild = single(Prototype::Wild);
                KoGemGroup* missing = single(Prototype::MissingSquare);
                // Round 0 puts no missing squares on the board, round 1 one and round 2 up to two,
                // as the same square may be drawn again.
                for (int i = 0; i < round; ++i)
                    board.InsertGemAt(single(Prototype::MissingSquare),
                                      VoPointInt3d(random.Range(0, size.X), random.Range(0, size.Y), 0));
                // Picked after all planting, so that the group is one still standing on the board.
                // It may be null on an empty square, and the squares that would use it are then
                // skipped.
                KoGemGroup* placed = board.GetGemAt(random.Range(0, size.X), random.Range(0, size.Y), 0);
                auto swapInAt = [&](int x, int y) -> KoGemGroup* {
                    // The swap-in changes from one square to the next, so what the scan worked out
                    // for one group cannot simply serve the next. On a board 7 high, (0, 0) takes
                    // the reel gem and (0, 1) the wild, while (1, 0) is number 7 and takes the
                    // missing square. On a board 8 high the row alone decides.
                    switch ((x * size.Y + y) % 4) {
                        case 0: return copy->Reels().GetGemAt(x, 0, 0);
                        case 1: return wild;
                        case 2: return placed;
                        default: return missing;
                    }
                };
                for (int matchSize : {game->MinMatchSize, 1}) {
                    copy->MinMatchSize = matchSize;
                    const std::string where = std::string(name) + " seed " + std::to_string(seed) + " round " +
                                              std::to_string(round) + ", matches of " + std::to_string(matchSize);
                    // Sizes are enough here. Squares without a swap-in keep 0 and are not
                    // compared.
                    std::vector<int> expected(static_cast<std::size_t>(size.X * size.Y), 0);
                    for (int x = 0; x < size.X; ++x) {
                        for (int y = 0; y < size.Y; ++y) {
                            if (KoGemGroup* swapIn = swapInAt(x, y))
                                expected[static_cast<std::size_t>(x * size.Y + y)] =
                                    CoreSize(ReferenceFill(board, {x, y}, swapIn, matchSize));
                        }
                    }
                    copy->InvalidatePotentialMatchCache();
                    KoPotentialMatchTestAccess::StartScan(*copy);
                    for (int x = 0; x < size.X; ++x) {
                        for (int y = 0; y < size.Y; ++y) {
                            KoGemGroup* swapIn = swapInAt(x, y);
                            if (swapIn == nullptr) continue;
                            EXPECT_EQ(KoPotentialMatchTestAccess::Size(*copy, {x, y}, swapIn),
                                      expected[static_cast<std::size_t>(x * size.Y + y)])
                                << where << " at " << VoPointInt2d(x, y).ToString();
                        }
                    }
                    KoPotentialMatchTestAccess::EndScan(*copy);
                    // Read within the loop because the next minimum empties the cache and the
                    // count with it.
                    labelled += KoPotentialMatchTestAccess::SizesWithoutArea(*copy);
                }
                if (::testing::Test::HasFailure()) return;
                KoRandomPlay::PlayToEnd(*game, random, 5);
            }
        }
    }
    EXPECT_GT(labelled, 0);
}

// Every square asked as a tap asks it, in the scans' order: the legal moves
// (powerups among them) and whether any shot is legal.
std::vector<VoPointInt2d> PlainScan(KoGameLogic& game, bool& anyShot) {
    using MoveType = KoGameLogic::MoveType;
    // The order, column by column and downwards, is part of the result: the hint is drawn as an
    // index into this list, so another order would name another square.
    std::vector<VoPointInt2d> moves;
    anyShot = false;
    const VoPointInt2d size = game.Board().Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            const MoveType type = game.GetMoveType({x, y});
            // A powerup is a legal move but not a shot, so `anyShot` may stay false while the list
            // has entries.
            if (type == MoveType::ShootGem) anyShot = true;
            if (type == MoveType::ShootGem || type == MoveType::TriggerTappable) moves.emplace_back(x, y);
        }
    }
    return moves;
}

// The spin check, the legal moves and the hint against every square asked
// plainly, on two copies of one state, the board changed under the cache
// before each scan: the areas a scan keeps (some from before the scan) are
// those of the board as each square was asked, and the draw is the same.
TEST_F(KoPotentialMatchFillTest, ScansAnswerAsEverySquareAskedPlainly) {
    int shotsSeen = 0;
    KoForSeededRounds(
        {9, 31}, 3, 5, [&](KoGameLogic& game, VoRandomGenerator& random, int round, const std::string& at) {
            // A minimum of 1 lets matches form easily and 99 asks for a very large one, which
            // pushes the spin check towards either answer.
            for (int matchSize : {game.MinMatchSize, 1, 99}) {
                const std::string where = at + ", matches of " + std::to_string(matchSize);
                std::unique_ptr<KoGameLogic> fast = game.MakeCopyForAI();
                std::unique_ptr<KoGameLogic> plain = game.MakeCopyForAI();
                const VoPointInt2d size = fast->Board().Dimensions();
                // The same pieces over both copies.
                const int plantSeed = random.Range(0, 1000);
                // Both generators start from one seed and live through all the plantings of this
                // round. Each call of `plantBoth` advances them alike, so the copies stay equal;
                // planting one copy alone would set them apart for good.
                VoRandomGenerator fastPlanting(plantSeed);
                VoRandomGenerator plainPlanting(plantSeed);
                auto plantBoth = [&] {
                    Plant(*fast, fastPlanting, 4);
                    Plant(*plain, plainPlanting, 4);
                };
                for (KoGameLogic* copy : {fast.get(), plain.get()}) {
                    copy->MinMatchSize = matchSize;
                    copy->InvalidatePotentialMatchCache();
                    for (int x = 0; x < size.X; ++x) {
                        // Asks about a third of the squares beforehand, so that the later scan
                        // finds some areas kept and has to work out others. In round 1, column 2
                        // starts at (2 + 1) % 3 = 0 and asks rows 0, 3 and 6.
                        for (int y = (x + round) % 3; y < size.Y; y += 3) copy->GetMoveType({x, y});
                    }
                }
                if (round > 0) plantBoth();

                bool anyShot = false;
                const bool spin = fast->CanSpin();
                // The second call meets a cache the first has filled and must answer the same.
                const bool spinAgain = fast->CanSpin();
                PlainScan(*plain, anyShot);
                // A spin is expected just when no shot is legal. A powerup on the board does not
                // stand in its way, which is why the list of moves is ignored here.
                EXPECT_EQ(spin, !anyShot) << where;
                EXPECT_EQ(spinAgain, !anyShot) << where;
                if (anyShot) ++shotsSeen;

                plantBoth();
                std::vector<VoPointInt2d> moves;
                fast->GetLegalMoves(true, moves);
                fast->UpdateHintTarget();
                const std::vector<VoPointInt2d> expected = PlainScan(*plain, anyShot);
                EXPECT_EQ(moves, expected) << where;
                // In this mode the hint is one draw from the legal moves. The draw is repeated on
                // the plain copy's generator, which also keeps that generator level with the fast
                // one; with no moves there is no draw and the target is `VoPointInt2d::Min`.
                if (plain->HintPositionMode == KoEventPayloadOverrideHint::PositionMode::Programmatic) {
                    const VoPointInt2d hint = expected.empty()
                                                  ? VoPointInt2d::Min
                                                  : expected[static_cast<std::size_t>(plain->RandomState().Range(
                                                        0, static_cast<int>(expected.size())))];
                    EXPECT_EQ(fast->HintTarget, hint) << where;
                }
                // Equal next numbers show that both copies have used up the same amount of
                // randomness, so a scan may not take an extra draw or leave one out. The check
                // advances both by one and keeps them level.
                EXPECT_EQ(fast->RandomState().Range(0, 1 << 20), plain->RandomState().Range(0, 1 << 20)) << where;

                plantBoth();
                for (int x = 0; x < size.X; ++x) {
                    // Each copy is asked with its own reel gem. The groups of the two copies are
                    // different objects, so areas are compared by their text and not by pointer.
                    KoGemGroup* fastReel = fast->Reels().GetGemAt(x, 0, 0);
                    KoGemGroup* plainReel = plain->Reels().GetGemAt(x, 0, 0);
                    for (int y = 0; y < size.Y; ++y) {
                        const VoPointInt2d square(x, y);
                        EXPECT_EQ(fast->GetMoveType(square), plain->GetMoveType(square))
                            << where << " at " << square.ToString();
                        // A null swap-in would ask about the square as it stands, which is another
                        // question and may have no start at all.
                        if (fastReel == nullptr) continue;
                        EXPECT_EQ(Describe(fast->GeneratePotentialMatch(square, fastReel, false)),
                                  Describe(plain->GeneratePotentialMatch(square, plainReel, false)))
                            << where << " area at " << square.ToString();
                    }
                }
                if (::testing::Test::HasFailure()) return false;
            }
            return true;
        });
    EXPECT_GT(shotsSeen, 0);
}

// The spin check's good moves with its squares asked plainly: the reel
// columns with a shot, each asked down to its first.
int PlainGoodMoves(KoGameLogic& game) {
    int goodMoves = 0;
    for (int x = 0; x < game.Reels().Dimensions().X; ++x) {
        for (int y = 0; y < game.Board().Dimensions().Y; ++y) {
            if (game.GetMoveType({x, y}) == KoGameLogic::MoveType::ShootGem) {
                ++goodMoves;
                // Stopping at the first shot does two things. A column counts once: shots at (0,
                // 2), (0, 5) and (3, 1) make 2 good moves. It also leaves the rows below unasked,
                // and the test compares which squares the cache holds afterwards.
                break;
            }
        }
    }
    return goodMoves;
}

// The spin check against its squares asked plainly, on two copies of one
// state (a wild reel gem, an empty reel column, planted pieces, squares kept
// from before the check): the same answer for every number of good moves,
// the same squares kept by the cache with the same areas, the same answers
// and draw after it.
TEST_F(KoPotentialMatchFillTest, SpinCheckAnswersAsItsSquaresAskedPlainly) {
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    int goodSeen = 0;
    int labelled = 0;
    KoForSeededRounds(
        {5, 23}, 3, 5, [&](KoGameLogic& game, VoRandomGenerator& random, int round, const std::string& at) {
            for (int matchSize : {game.MinMatchSize, 1, 99}) {
                const std::string where = at + ", matches of " + std::to_string(matchSize);
                std::unique_ptr<KoGameLogic> fast = game.MakeCopyForAI();
                std::unique_ptr<KoGameLogic> plain = game.MakeCopyForAI();
                const VoPointInt2d size = fast->Board().Dimensions();
                const int columns = fast->Reels().Dimensions().X;
                const int plantSeed = random.Range(0, 1000);
                for (KoGameLogic* copy : {fast.get(), plain.get()}) {
                    copy->MinMatchSize = matchSize;
                    // The rounds differ on purpose: round 0 is the played board, round 1 has a
                    // wild in the first reel column, and round 2 has an empty second column, if
                    // there is one, plus squares asked in advance.
                    if (round == 1) {
                        KoGemGroup* wild = copy->Arena().NewGroup();
                        wild->AddPiece(gems.MakeGem(Prototype::Wild, copy->Arena(), false));
                        copy->Reels().InsertGemAt(wild, VoPointInt3d(0, 0, 0));
                    }
                    if (round == 2 && columns > 1) copy->Reels().RemoveGemAt(1, 0, 0);
                    if (round > 0) {
                        // A new generator for each copy, started from the shared seed, gives both
                        // the same pieces.
                        VoRandomGenerator planting(plantSeed);
                        Plant(*copy, planting, 4);
                    }
                    // Emptied after the reels, the board and the minimum have been changed, so the
                    // squares asked ahead in round 2 are answered for the final state.
                    copy->InvalidatePotentialMatchCache();
                    if (round == 2) {
                        for (int x = 0; x < size.X; ++x) {
                            for (int y = x % 3; y < size.Y; y += 3) copy->GetMoveType({x, y});
                        }
                    }
                }

                const int expected = PlainGoodMoves(*plain);
                EXPECT_EQ(KoPotentialMatchTestAccess::CheckSpinQualities(*fast, 1), expected >= 1) << where;
                // Read directly after the first check, before the checks below can change what the
                // cache holds.
                labelled += KoPotentialMatchTestAccess::SizesWithoutArea(*fast);
                // The range covers both ends. At most one good move comes from a column, so with 5
                // columns `wanted` runs from 0, which is met even without a shot, to 6, which
                // cannot be met. The last check thus cannot stop early on success, and the
                // comparison of kept squares below relies on that.
                for (int wanted = 0; wanted <= columns + 1; ++wanted) {
                    EXPECT_EQ(KoPotentialMatchTestAccess::CheckSpinQualities(*fast, wanted), expected >= wanted)
                        << where << ", " << wanted << " good moves wanted";
                }
                if (expected > 0) ++goodSeen;

                for (int x = 0; x < size.X; ++x) {
                    for (int y = 0; y < size.Y; ++y) {
                        // Compared before the areas and legal moves are asked for, since those
                        // questions could add squares to either cache.
                        EXPECT_EQ(KoPotentialMatchTestAccess::Kept(*fast, {x, y}),
                                  KoPotentialMatchTestAccess::Kept(*plain, {x, y}))
                            << where << " kept at " << VoPointInt2d(x, y).ToString();
                    }
                }
                for (int x = 0; x < size.X; ++x) {
                    KoGemGroup* fastReel = fast->Reels().GetGemAt(x, 0, 0);
                    KoGemGroup* plainReel = plain->Reels().GetGemAt(x, 0, 0);
                    for (int y = 0; y < size.Y; ++y) {
                        const VoPointInt2d square(x, y);
                        // Squares below a column's first shot were not needed by the check. The
                        // area comparison leaves out those the plain copy has not kept, and does
                        // not fill them here.
                        if (fastReel == nullptr || !KoPotentialMatchTestAccess::Kept(*plain, square)) continue;
                        EXPECT_EQ(Describe(fast->GeneratePotentialMatch(square, fastReel, false)),
                                  Describe(plain->GeneratePotentialMatch(square, plainReel, false)))
                            << where << " area at " << square.ToString();
                    }
                }
                std::vector<VoPointInt2d> moves;
                fast->GetLegalMoves(true, moves);
                bool anyShot = false;
                EXPECT_EQ(moves, PlainScan(*plain, anyShot)) << where;
                // Neither the spin check nor the scan after it may leave the fast copy's generator
                // in another state than the plain questions leave theirs.
                EXPECT_EQ(fast->RandomState().Range(0, 1 << 20), plain->RandomState().Range(0, 1 << 20)) << where;
                if (::testing::Test::HasFailure()) return false;
            }
            return true;
        });
    // These two guard against an empty success: some state must have had a good move, and some
    // check must have stored a size without its area.
    EXPECT_GT(goodSeen, 0);
    EXPECT_GT(labelled, 0);
}

TEST_F(KoPotentialMatchFillTest, EveryFillOfSeededGamesMatchesTheReference) {
    const KoGameLogic::Settings settings;
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel(name);
        for (int seed : {3, 17}) {
            VoRandomGenerator random(seed);
            auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            // The wild is made in the arena of the game it will be swapped into, so the copy below
            // gets one of its own.
            auto wildIn = [&](KoGameLogic& logic) {
                KoGemGroup* wild = logic.Arena().NewGroup();
                wild->AddPiece(gems.MakeGem(Prototype::Wild, logic.Arena(), false));
                return wild;
            };
            KoGemGroup* wild = wildIn(*game);
            for (int round = 0; round < 4 && !game->IsWon() && !game->IsLost(); ++round) {
                const std::string where =
                    std::string(name) + " seed " + std::to_string(seed) + " round " + std::to_string(round);
                // The count must be above zero, or a board with nothing to ask would pass without
                // a comparison.
                EXPECT_GT(CompareEverySquare(*game, wild, where), 0) << where;
                // Planted pieces on a copy, the game played on untouched; a
                // wild start judged as the level asks and with smaller matches.
                std::unique_ptr<KoGameLogic> copy = game->MakeCopyForAI();
                KoGemGroup* copyWild = wildIn(*copy);
                Plant(*copy, random, 12);
                // CompareEverySquare does not empty the cache, unlike CompareScan, so it is done
                // here once the planted pieces are in place.
                copy->InvalidatePotentialMatchCache();
                for (int matchSize : {game->MinMatchSize, 2, 1}) {
                    copy->MinMatchSize = matchSize;
                    CompareEverySquare(*copy, copyWild, where + " planted, matches of " + std::to_string(matchSize));
                }
                if (::testing::Test::HasFailure()) return;
                // Moves the real game on, so the next round compares a board shaped by play; the
                // loop ends early once the game is won or lost.
                KoRandomPlay::PlayToEnd(*game, random, 5);
            }
        }
    }
}

}  // namespace
