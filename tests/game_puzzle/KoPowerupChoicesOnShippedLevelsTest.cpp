// The board's choosers on boards of the shipped levels' seeded games,
// beside plain versions written as they first were: burst counts for every
// square and kind, rocket and superwild choices with their draws, obstacle
// lists for every set of flags and the reel laser's list. The boards get
// droppers, immobile pieces, obstacles, superwilds and tiles planted over
// them so that every rule meets the others.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "tests/game_config/KoGemContentTestSupport.h"
#include "tests/game_puzzle/KoShippedLevelTestSupport.h"

#ifndef QUORV_CONTENT_DIR
#define QUORV_CONTENT_DIR "content"
#endif

namespace {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using Op = KoGemFilter::Operator;
using Operand = KoGemFilter::Operand;

// Tiles lie on this layer, apart from the play pieces on layer 0. A square can hold both, so each
// rule has to say which layer it asks about.
constexpr int kTileLayer = -6;

// Answers for the whole group. Callers pass whatever GetGemAt returned, null included, and use the
// group right after a true answer, so null has to come out as false here.
bool Holds(const KoGemGroup* group, Tag tag) { return KoGemFilter(Op::Require, Operand::Of(tag)).Matches(group); }

// The count as plainly as it can be written: the whole board's obstacle
// list, then the squares the burst passes.
int PlainViability(KoBoard& board, VoPointInt3d origin, Prototype type, const IKoBoardAnalysisHost& logic) {
    // Kinds other than the two rockets and the area burst score 0 before any list is built.
    const bool rocket = type == Prototype::HBurst || type == Prototype::VBurst;
    if (!rocket && type != Prototype::ABurst) return 0;
    const KoGemGroup* originTile = board.GetGemAt(origin.X, origin.Y, kTileLayer);
    const KoGemPiece* originTilePiece = originTile != nullptr ? originTile->GetTopmostPiece() : nullptr;
    const bool originHasTile = originTilePiece != nullptr && originTilePiece->HasTag(Tag::Tile);
    // The list changes with the burst. A vertical one lets the walk under a dropper pass immobile
    // pieces that its hit would free, and a tile under the origin makes every hammerable or empty
    // square without a tile a target. Without that origin tile, the walk below counts untiled
    // squares itself, once it has passed a tile.
    const std::vector<VoPointInt3d> list = board.GenerateUnfilteredObstacles(
        logic.CurrentGoal(), logic, false, type == Prototype::VBurst, originHasTile, false, false);
    const auto isTarget = [&](VoPointInt3d q) { return std::find(list.begin(), list.end(), q) != list.end(); };
    int value = 0;
    // The area burst takes the 3 by 3 block column by column and top to bottom, because a dropper
    // higher in a column decides what the squares below it are worth.
    if (type == Prototype::ABurst) {
        for (int a = -1; a <= 1; ++a) {
            const int cx = origin.X + a;
            bool dropAbove = false;
            // Looks for a dropper above the block. With the origin in row 4 the block covers rows
            // 3 to 5, so this reads rows 0 to 2; the block's own rows are added as the walk passes
            // them.
            for (int i = 0; i <= origin.Y - 2; ++i)
                dropAbove = dropAbove || Holds(board.GetGemAt(cx, i, 0), Tag::MatchAtBottom);
            bool freed = false;
            for (int j = -1; j <= 1; ++j) {
                const VoPointInt3d q(cx, origin.Y + j, 0);
                if (!board.IsPointOnBoard(q)) continue;
                KoGemGroup* group = board.GetGemAt(q);
                // One square adds at most 1, even when it is both a target and freed. The origin
                // adds nothing, yet it still runs through the two rules below and can free the
                // square under it.
                if (q != origin && (isTarget(q) || (group != nullptr && freed && group->OnCanHammer()))) ++value;
                // Set after the count, so the freed piece does not count itself on this ground,
                // only squares under it. With a dropper in row 1 and a freeable piece in row 3, an
                // origin in row 4 leaves row 5 to count if it can be hammered.
                if (Holds(group, Tag::DontMoveDown) && dropAbove && !group->IsImmobileAfterBurstHit()) freed = true;
                if (Holds(group, Tag::MatchAtBottom)) dropAbove = true;
            }
        }
        return value;
    }
    const bool horizontal = type == Prototype::HBurst;
    // From column 0 of a board 9 wide, steps 1 to 8 reach column 8. From column -1, just off the
    // board, they end at column 7; CompareCounts tries such origins too, so the board's count must
    // have the same reach.
    const int length = horizontal ? board.Dimensions().X : board.Dimensions().Y;
    for (int direction : {-1, 1}) {
        // Starts afresh for each direction: a tile passed on the left gives nothing to squares on
        // the right.
        bool seenTile = false;
        for (int step = 1; step <= length - 1; ++step) {
            const int offset = direction * step;
            const VoPointInt3d q = horizontal ? VoPointInt3d(origin.X + offset, origin.Y, 0)
                                              : VoPointInt3d(origin.X, origin.Y + offset, 0);
            if (!board.IsPointOnBoard(q)) continue;
            const auto& square = board.GetGemsInSquare(q.X, q.Y);
            // Searches every layer of the square, whereas the origin is judged by the topmost
            // piece on the tile layer alone.
            const bool hasTile = std::any_of(square.begin(), square.end(),
                                             [](const KoBoard::GemGroupWithZ& e) { return Holds(e.Gem, Tag::Tile); });
            // For an origin without a tile and a row to its right of tiled, bare, bare, with no
            // targets, the tiled square gives 0 and the two bare ones 1 each, so 2 in all.
            if (isTarget(q) || (!originHasTile && seenTile && !hasTile)) ++value;
            // Comes after the count, so a piece that blocks the burst can still score for its own
            // square while everything beyond it is out of reach.
            if (Holds(board.GetGemAt(q), Tag::BlockBursts)) break;
            if (hasTile) seenTile = true;
        }
    }
    return value;
}

// Tests the pieces one at a time, where Holds asks the group as a whole. An obstacle piece
// therefore still counts when a different piece of the same group is invincible.
bool PieceHolds(const KoGemGroup* group, bool (*test)(const KoGemPiece&)) {
    if (group == nullptr) return false;
    return std::any_of(group->Pieces().begin(), group->Pieces().end(),
                       [test](const KoGemPiece* piece) { return test(*piece); });
}

// The whole board's obstacle list as it was first written: every square's
// stack, then what lies under each dropper.
std::vector<VoPointInt3d> PlainObstacles(KoBoard& board, const KoGameEvent* goal, const IKoBoardAnalysisHost& logic,
                                         bool goalsOnly, bool vertical, bool tiles, bool tileAdjacent,
                                         bool skipDropping) {
    // The lists are compared element by element, so the order of discovery is part of the result:
    // columns left to right, each from the top down, then the squares under droppers.
    std::vector<VoPointInt3d> result;
    const auto contains = [&](VoPointInt3d p) { return std::find(result.begin(), result.end(), p) != result.end(); };
    // Totem areas and walks under droppers can reach a square more than once or leave the board;
    // this keeps the first find and drops the rest, along with anything off layer 0.
    const auto add = [&](VoPointInt3d p) {
        if (p.Z == 0 && board.IsPointOnBoard(p) && !contains(p)) result.push_back(p);
    };
    // An empty square counts as free, which lets a bare square with no piece at all be listed
    // under the tile rule.
    const auto hammerFree = [&](int x, int y) {
        KoGemGroup* group = board.GetGemAt(x, y, 0);
        return group == nullptr || group->OnCanHammer();
    };
    const auto unmet = [&](const KoGemGroup* group) { return logic.CountUnmetGoalConditions(goal, group); };
    const auto obstacle = [](const KoGemPiece& p) { return p.HasTag(Tag::Obstacle) && !p.HasTag(Tag::Invincible); };
    const VoPointInt2d size = board.Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            // Carries over the whole stack of the square: one entry may set it and a later one
            // clear it again, and it is read once the stack is done.
            bool flag = false;
            for (const KoBoard::GemGroupWithZ& entry : board.GetGemsInSquare(x, y)) {
                // Only layer 0 squares are ever listed, so this skips an entry on layer 0 whose
                // square a totem's area has already added.
                if (contains(VoPointInt3d(x, y, entry.Z))) continue;
                KoGemGroup* group = entry.Gem;
                bool taken = false;
                if (!goalsOnly) {
                    auto takes = [&] {
                        // A refill piece that no goal wants is refused and also wipes the mark
                        // left by earlier entries. If a wanted gem has marked the square and such
                        // a crate follows it in the stack, the square ends unmarked unless a later
                        // entry or the tile rule marks it again.
                        if (skipDropping && Holds(group, Tag::FromBoardDrop)) {
                            if (unmet(group) > 0) return true;
                            flag = false;
                            return false;
                        }
                        return true;
                    };
                    // Totems and tiles are kept out of the treasure and goal rules, but the
                    // obstacle and container rule still applies to them.
                    const bool notTotemOrTile = !Holds(group, Tag::Totem) && !Holds(group, Tag::Tile);
                    if (PieceHolds(group, obstacle) || Holds(group, Tag::Container)) taken = takes();
                    if (!taken && Holds(group, Tag::Treasure) && notTotemOrTile) taken = takes();
                    // Marks the square without ending the stack, unlike a taken entry, so entries
                    // that follow still have their say.
                    if (!taken && notTotemOrTile && unmet(group) > 0) flag = true;
                } else if (Holds(group, Tag::MineCart)) {
                    taken = true;
                } else if (!Holds(group, Tag::Tile) && unmet(group) > 0) {
                    // A wanted totem does not mark its own square. It lists the squares of its
                    // area that hold one of its parts, so a 2 by 2 totem at (3,4) tries (3,4),
                    // (3,5), (4,4) and (4,5) in that order.
                    if (!Holds(group, Tag::Totem)) {
                        flag = true;
                    } else {
                        for (int tx = x; tx < x + group->GroupSize.X; ++tx) {
                            for (int ty = y; ty < y + group->GroupSize.Y; ++ty) {
                                bool holdsPart = false;
                                for (const KoBoard::GemGroupWithZ& part : board.GetGemsInSquare(tx, ty)) {
                                    // A part is an immobile container or obstacle on any layer of
                                    // the square; chompers are left out.
                                    holdsPart = holdsPart ||
                                                (!Holds(part.Gem, Tag::Chomper) && Holds(part.Gem, Tag::DontMoveDown) &&
                                                 (Holds(part.Gem, Tag::Container) || Holds(part.Gem, Tag::Obstacle)));
                                }
                                if (holdsPart && hammerFree(tx, ty)) add(VoPointInt3d(tx, ty, 0));
                            }
                        }
                    }
                }
                if (taken) {
                    flag = true;
                    break;
                }
            }
            const auto tiled = [&](int tx, int ty) { return Holds(board.GetGemAt(tx, ty, kTileLayer), Tag::Tile); };
            // Runs after the stack, so it can mark a square again that an unwanted refill piece
            // has just cleared. With tileAdjacent set, a bare square needs a tiled neighbour on
            // one of its four sides.
            if (tiles && !tiled(x, y)) {
                if (!tileAdjacent) {
                    flag = true;
                } else {
                    for (VoPointInt2d step :
                         {VoPointInt2d(0, 1), VoPointInt2d(0, -1), VoPointInt2d(-1, 0), VoPointInt2d(1, 0)}) {
                        const VoPointInt2d n(x + step.X, y + step.Y);
                        if (board.IsPointOnBoard(n) && tiled(n.X, n.Y)) {
                            flag = true;
                            break;
                        }
                    }
                }
            }
            // The last gate for every marked square: one whose layer 0 group cannot be hammered
            // stays out, even if an entry was taken.
            if (flag && hammerFree(x, y)) add(VoPointInt3d(x, y, 0));
        }
    }
    // Needs the finished first pass. A dropper whose own square is listed starts no walk, and that
    // holds as well for one listed by the walk of a dropper above it.
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            KoGemGroup* group = board.GetGemAt(x, y, 0);
            if (contains(VoPointInt3d(x, y, 0)) || !Holds(group, Tag::MatchAtBottom)) continue;
            // When only goals count, a dropper that no goal wants opens nothing beneath it.
            if (goalsOnly && unmet(group) == 0) continue;
            for (int below = y + 1; below < size.Y; ++below) {
                KoGemGroup* under = board.GetGemAt(x, below, 0);
                // Gaps do not end the walk; it goes on to the bottom row unless an immobile piece
                // stops it.
                if (under == nullptr) continue;
                const bool immobile = Holds(under, Tag::DontMoveDown);
                // The two modes treat the stopping piece differently. Take a dropper in row 0,
                // gems in rows 1 and 3 and an immobile piece in row 2, all but the dropper
                // hammerable. With goalsOnly rows 1 and 2 are listed; otherwise just row 1, or
                // rows 1, 2 and 3 if vertical is set and a burst hit would free row 2.
                if (goalsOnly) {
                    if (under->OnCanHammer()) add(VoPointInt3d(x, below, 0));
                    if (immobile) break;
                } else {
                    if (immobile && !(vertical && !under->IsImmobileAfterBurstHit())) break;
                    if (under->OnCanHammer()) add(VoPointInt3d(x, below, 0));
                }
            }
        }
    }
    return result;
}

// Keeps a square when the count taken at one of its four neighbours is exactly 3. The break stops
// a square with several such neighbours from being added again, and the input order is kept.
std::vector<VoPointInt3d> PlainRoomFilter(KoBoard& board, const std::vector<VoPointInt3d>& squares) {
    std::vector<VoPointInt3d> result;
    for (VoPointInt3d p : squares) {
        for (VoPointInt3d step : {VoPointInt3d::Down, VoPointInt3d::Left, VoPointInt3d::Right, VoPointInt3d::Up}) {
            if (board.CountBasicGemsInArea(p + step) == 3) {
                result.push_back(p);
                break;
            }
        }
    }
    return result;
}

// The laser's list: obstacles without refill items, then with them, then
// basic gems, then any square; each step kept to squares with room for a
// match where the settings ask for it.
std::vector<VoPointInt3d> PlainRandomObstacleList(KoBoard& board, const IKoBoardAnalysisHost& logic,
                                                  const KoGameEvent* goal) {
    const bool goalsOnly = logic.ReelLaserAlwaysProgressesGoal();
    // With 9 columns, 8 moves left is the last spin and 9 is not, and then only if the smart laser
    // setting is on.
    const bool lastSpin = logic.MovesLeft() < board.Dimensions().X && logic.SmartLaserOnLastSpin();
    // Squares found for goals, or on a smart last spin, are taken as they are, with or without
    // room for a match.
    const bool filter = !goalsOnly && !lastSpin;
    for (bool skipDropping : {true, false}) {
        const auto found = PlainObstacles(board, goal, logic, goalsOnly, false, true, true, skipDropping);
        const auto kept = filter ? PlainRoomFilter(board, found) : found;
        if (!kept.empty()) return kept;
        // If the first pass keeps nothing, the refill items are let in before the room rule is
        // given up. Should the second pass find 6 squares and keep none, all 6 are returned.
        if (!skipDropping && !found.empty()) return found;
    }
    const auto gems = board.GenerateUnfilteredBasicGems(false);
    // Unlike for the obstacles, the goals-only setting does not lift the room rule here; only the
    // smart last spin does.
    const auto kept = !lastSpin ? PlainRoomFilter(board, gems) : gems;
    if (!kept.empty()) return kept;
    if (!gems.empty()) return gems;
    return board.GenerateAllSquares();
}

// The game as the board's analysis reads it, with the laser's settings and
// the moves left set by the test.
class LaserHost : public IKoBoardAnalysisHost {
public:
    LaserHost(const KoGameLogic& game, bool goalsOnly, bool smartLastSpin, int movesLeft)
        : _game(game), _goalsOnly(goalsOnly), _smartLastSpin(smartLastSpin), _movesLeft(movesLeft) {}
    const KoGameEvent* CurrentGoal() const override { return _game.CurrentGoal(); }
    int CountUnmetGoalConditions(const KoGameEvent* goal, const KoGemGroup* group) const override {
        return _game.CountUnmetGoalConditions(goal, group);
    }
    void ListUnmetGoalFilters(const KoGameEvent* goal, std::vector<const KoGemFilter*>& into) const override {
        _game.ListUnmetGoalFilters(goal, into);
    }
    int MovesLeft() const override { return _movesLeft; }
    bool ReelLaserAlwaysProgressesGoal() const override { return _goalsOnly; }
    bool SmartLaserOnLastSpin() const override { return _smartLastSpin; }
    bool SuperwildsAffectAdjacent() const override { return _game.SuperwildsAffectAdjacent(); }
    const KoBoard& ReelBoard() const override { return _game.ReelBoard(); }

private:
    // Borrowed, not owned: the game has to outlive this host. Everything but the three laser
    // settings is passed on to it.
    const IKoBoardAnalysisHost& _game;
    bool _goalsOnly;
    bool _smartLastSpin;
    int _movesLeft;
};

// The generator is touched only on a tie. Counts of 3 and 2 settle it without a draw; 2 and 2 take
// one draw, where 0 means vertical. An extra draw would shift every later random choice of the
// game.
Prototype PlainRocketChoice(KoBoard& board, VoPointInt3d at, const IKoBoardAnalysisHost& logic,
                            VoRandomGenerator& random) {
    const int v = PlainViability(board, at, Prototype::VBurst, logic);
    const int h = PlainViability(board, at, Prototype::HBurst, logic);
    if (v != h) return v > h ? Prototype::VBurst : Prototype::HBurst;
    return random.Range(0, 2) == 0 ? Prototype::VBurst : Prototype::HBurst;
}

// The superwild's colour as first written: three counts over a board for
// each colour.
Prototype PlainSuperwildChoice(const KoBoard& board, const IKoBoardAnalysisHost& logic, VoRandomGenerator& random) {
    struct Colour {
        Tag color, superwildTag;
        Prototype superwild;
    };
    static const Colour kColours[] = {{Tag::Red, Tag::SuperwildRed, Prototype::RedSuperwild},
                                      {Tag::Green, Tag::SuperwildGreen, Prototype::GreenSuperwild},
                                      {Tag::Blue, Tag::SuperwildBlue, Prototype::BlueSuperwild},
                                      {Tag::Purple, Tag::SuperwildPurple, Prototype::PurpleSuperwild},
                                      {Tag::Orange, Tag::SuperwildOrange, Prototype::OrangeSuperwild},
                                      {Tag::Yellow, Tag::SuperwildYellow, Prototype::YellowSuperwild}};
    int scores[6];
    int superwilds[6];
    bool someWanted = false;
    for (int i = 0; i < 6; ++i) {
        const KoGemFilter color(Op::Require, Operand::Of(kColours[i].color));
        // Gems on the reel board weigh twice against their colour: 10 on the board and 3 on the
        // reels give 10 - 6 = 4. A score can therefore be negative.
        scores[i] = board.CountGemGroups(color, false) - 2 * logic.ReelBoard().CountGemGroups(color, false);
        superwilds[i] = board.CountGemGroups(KoGemFilter(Op::Require, Operand::Of(kColours[i].superwildTag)), false);
        // True once some colour has a positive score and no superwild yet, which decides whether
        // the colours that have one step back.
        someWanted = someWanted || (scores[i] > 0 && superwilds[i] == 0);
    }
    for (int i = 0; i < 6; ++i) {
        // With red at 6 and one red superwild, and blue at 4 with none, red drops to 0 and blue
        // wins. If red were the only colour above 0 it would keep its 6 and be chosen again.
        if (someWanted && superwilds[i] >= 1) scores[i] = 0;
    }
    int best = 0;  // red, then blue, purple, green, orange, yellow
    // The strict comparison gives a tie to whichever comes first in this order, which is not the
    // order of the table: blue and green at 4 each yield blue.
    for (int i : {0, 2, 3, 1, 4, 5}) {
        if (scores[i] > scores[best]) best = i;
    }
    // Only a best score of exactly 0 leads to the draw. If every score is negative, the one
    // nearest to 0 still picks its superwild.
    if (scores[best] != 0) return kColours[best].superwild;
    const int draw = random.Range(0, 3);
    return draw == 0 ? Prototype::ABurst : draw == 1 ? Prototype::HBurst : Prototype::VBurst;
}

class KoPowerupChoicesOnShippedLevelsTest : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
    }

    // Droppers, immobile and unhammerable pieces, obstacles and tiles over
    // random squares, some of them from the refill.
    static void Plant(KoGameLogic& game, VoRandomGenerator& random, int count) {
        static constexpr Prototype kKinds[] = {
            Prototype::Chest,         Prototype::Chalice,         Prototype::Steel,      Prototype::Stone,
            Prototype::IceMaker,      Prototype::CrateEmpty,      Prototype::RedNormal,  Prototype::Boulder,
            Prototype::BlueSuperwild, Prototype::YellowSuperwild, Prototype::GreenNormal};
        const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
        KoBoard& board = game.Board();
        const VoPointInt2d size = board.Dimensions();
        for (int i = 0; i < count; ++i) {
            const int x = random.Range(0, size.X);
            const int y = random.Range(0, size.Y);
            // The 11 kinds take 0 to 10; the two extra values, 11 and 12, both plant a tile, so
            // tiles come up 2 times in 13.
            const int kind = random.Range(0, static_cast<int>(std::size(kKinds)) + 2);
            KoGemGroup* group = game.Arena().NewGroup();
            if (kind >= static_cast<int>(std::size(kKinds))) {
                // A square gets no second tile. The turn is spent all the same, so fewer than
                // count pieces may be planted.
                if (board.GetGemAt(x, y, kTileLayer) != nullptr) continue;
                group->AddPiece(gems.MakeGem(Prototype::Tile, game.Arena(), false));
                board.InsertGemAt(group, VoPointInt3d(x, y, kTileLayer));
                continue;
            }
            KoGemPiece* piece = gems.MakeGem(kKinds[kind], game.Arena(), false);
            // A dropper that can be hammered is listed itself and starts no walk.
            if (kKinds[kind] == Prototype::Chest && random.Range(0, 2) == 0)
                piece->CanHammerBehavior = gems.Behaviors()._canHammer;
            // A basic gem that is also a treasure leaves no room for a match.
            if (kKinds[kind] == Prototype::RedNormal && random.Range(0, 2) == 0) piece->AddTag(Tag::Treasure);
            // A piece of the refill counts only while a goal wants it; above
            // a wanted gem it takes back what that gem gave its square.
            if (random.Range(0, 3) == 0) piece->AddTag(Tag::FromBoardDrop);
            group->AddPiece(piece);
            // One piece in four goes to layer 1, which gives squares stacks of more than one entry
            // for the rules that depend on their order.
            board.InsertGemAt(group, VoPointInt3d(x, y, random.Range(0, 4) == 0 ? 1 : 0));
        }
    }

    // Every obstacle list and laser list beside the plain ones; the number
    // of squares they listed.
    static int CompareLists(KoGameLogic& game, const std::string& where) {
        KoBoard& board = game.Board();
        const KoGameEvent* goal = static_cast<const IKoBoardAnalysisHost&>(game).CurrentGoal();
        int listed = 0;
        // Each bit is one flag, so 0 to 31 covers every combination. A failure at flags 21 is 16 +
        // 4 + 1: skipDropping, tiles and goalsOnly.
        for (int flags = 0; flags < 32; ++flags) {
            const bool goalsOnly = (flags & 1) != 0, vertical = (flags & 2) != 0, tiles = (flags & 4) != 0;
            const bool tileAdjacent = (flags & 8) != 0, skipDropping = (flags & 16) != 0;
            const auto expected =
                PlainObstacles(board, goal, game, goalsOnly, vertical, tiles, tileAdjacent, skipDropping);
            EXPECT_EQ(
                board.GenerateUnfilteredObstacles(goal, game, goalsOnly, vertical, tiles, tileAdjacent, skipDropping),
                expected)
                << where << " flags " << flags;
            // Counts the plain list, so the total shows that the comparison was not just between
            // empty lists.
            listed += static_cast<int>(expected.size());
        }
        // Checks the room filter by itself on every square, since the laser's list applies it only
        // to what it has found and in some settings not at all.
        EXPECT_EQ(board.FilterByAvailableSpace(board.GenerateAllSquares()),
                  PlainRoomFilter(board, board.GenerateAllSquares()))
            << where;
        const int width = board.Dimensions().X;
        for (int settings = 0; settings < 8; ++settings) {
            // The moves sit on either side of the last spin limit: width - 1 falls under it and
            // width does not. Settings 6 and 7, with the smart laser on as well, are the ones that
            // make a last spin.
            const LaserHost host(game, (settings & 1) != 0, (settings & 2) != 0,
                                 (settings & 4) != 0 ? width - 1 : width);
            const auto expected = PlainRandomObstacleList(board, host, goal);
            EXPECT_EQ(board.GenerateRandomObstacleList(host, goal, false), expected)
                << where << " settings " << settings;
            listed += static_cast<int>(expected.size());
        }
        return listed;
    }

    // Every square's counts (and a few origins just off the board) beside
    // the plain ones; the number of counts that were not zero.
    static int CompareCounts(KoGameLogic& game, const std::string& where) {
        KoBoard& board = game.Board();
        const VoPointInt2d size = board.Dimensions();
        int nonZero = 0;
        // Runs from -1 up to and including the size, one square past each edge, so bursts that
        // start outside and reach in are compared too.
        for (int x = -1; x <= size.X; ++x) {
            for (int y = -1; y <= size.Y; ++y) {
                const VoPointInt3d at(x, y, 0);
                for (Prototype type : {Prototype::VBurst, Prototype::HBurst, Prototype::ABurst}) {
                    const int expected = PlainViability(board, at, type, game);
                    EXPECT_EQ(board.CountBurstViability(at, type, game), expected)
                        << where << " " << VoEnumToText(type) << " at " << at.X << "," << at.Y;
                    nonZero += expected != 0 ? 1 : 0;
                }
            }
        }
        for (int x = 0; x < size.X; ++x) {
            for (int y = 0; y < size.Y; ++y) {
                const VoPointInt3d at(x, y, 0);
                // Two generators with the same seed, one for each version. Comparing their values
                // afterwards shows an extra or missing draw even where both chose the same rocket.
                VoRandomGenerator random(x * 31 + y);
                VoRandomGenerator plain(x * 31 + y);
                EXPECT_EQ(board.ChooseRocketForBestDirection(at, game, random),
                          PlainRocketChoice(board, at, game, plain))
                    << where << " at " << at.X << "," << at.Y;
                EXPECT_EQ(random.value(), plain.value()) << where << " at " << at.X << "," << at.Y;
            }
        }
        // The seed matters only when the best score is 0 and a draw decides; on other boards the
        // four rounds check that no draw is made.
        for (int seed = 0; seed < 4; ++seed) {
            VoRandomGenerator random(seed);
            VoRandomGenerator plain(seed);
            EXPECT_EQ(board.ChooseSuperwildForMostPopularColor(game, random), PlainSuperwildChoice(board, game, plain))
                << where << " seed " << seed;
            EXPECT_EQ(random.value(), plain.value()) << where << " seed " << seed;
        }
        return nonZero;
    }

    // Runs compare on seeded games of every shipped level, three rounds each,
    // and on a planted lookahead copy of each round; sums what it counts.
    static int OverSeededGames(int (*compare)(KoGameLogic&, const std::string&)) {
        int counted = 0;
        KoForSeededRounds({5, 23}, 3, 6,
                          [&](KoGameLogic& game, VoRandomGenerator& random, int, const std::string& where) {
                              counted += compare(game, where);
                              // The pieces go into a copy, so the game being played carries on
                              // without them. The copy lasts for this round only.
                              std::unique_ptr<KoGameLogic> copy = game.MakeCopyForAI();
                              Plant(*copy, random, 24);
                              counted += compare(*copy, where + " planted");
                              // EXPECT failures do not stop a comparison, so the round reports all
                              // its mismatches first and then returns false here.
                              return !::testing::Test::HasFailure();
                          });
        return counted;
    }
};

// The total must be above 0, as two versions that answered 0 everywhere, or a run over no games,
// would otherwise pass.
TEST_F(KoPowerupChoicesOnShippedLevelsTest, BurstCountsRocketAndSuperwildChoicesMatchThePlainOnes) {
    EXPECT_GT(OverSeededGames(&CompareCounts), 0);
}

// Here the total is the number of squares listed, so the test also fails if every list came out
// empty.
TEST_F(KoPowerupChoicesOnShippedLevelsTest, ObstacleAndLaserListsMatchThePlainLists) {
    EXPECT_GT(OverSeededGames(&CompareLists), 0);
}

}  // namespace
