// The board's analysis for powerup choice, powerup placement and the reel
// laser: which squares are worth hitting and how much a powerup would hit.

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/board/IKoBoardAnalysisHost.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoScratchList.h"

namespace {

using Tag = KoGemPiece::Tag;
using Op = KoGemFilter::Operator;
using Operand = KoGemFilter::Operand;
using Prototype = KoDefinitionTableGems::Prototype;

// Tiles are read from this layer of a square's stack, while gems, obstacles and hammer tests here
// use layer 0. A square can therefore hold a gem and a tile at once.
constexpr int kTileLayer = -6;

// The filter is built on the first call and then shared by all threads. The language makes that
// first construction run once even if two threads arrive together, and the filter is const
// afterwards.
const KoGemFilter& BlockerFilter() {
    static const KoGemFilter filter(Op::Require, Operand::Of(Tag::BlockBursts));
    return filter;
}

const KoGemFilter& TappableFilter() {
    static const KoGemFilter filter(Op::Require, Operand::Of(Tag::Tappable));
    return filter;
}

// Returns a shared pointer because a filter that is an operand of another filter is handed over
// that way; CountBasicGemsInArea nests several of these.
std::shared_ptr<const KoGemFilter> Not(Tag tag) { return std::make_shared<KoGemFilter>(Op::Not, Operand::Of(tag)); }

// Layer-0 squares in first-insertion order into the given list (emptied
// first), with a membership table so that repeated adds and lookups stay
// cheap on a full board.
class SquareList {
public:
    // The list is written straight into the caller's vector, which must outlive this object. The
    // table is reassigned rather than resized, so marks left by an earlier user of the scratch
    // list are wiped. A negative size is taken as 0.
    SquareList(VoPointInt2d size, std::vector<VoPointInt3d>& points) : _size(size), _points(points) {
        _seen->assign(static_cast<std::size_t>(std::max(0, size.X) * std::max(0, size.Y)), 0);
        _points.clear();
    }

    // A point on any layer but 0 is reported as absent, even when its square is listed. Callers
    // that ask with a stack entry's own layer therefore pass over layer-0 entries of a listed
    // square and still look at the entries on other layers.
    bool Contains(VoPointInt3d point) const {
        if (point.Z != 0 || point.X < 0 || point.Y < 0 || point.X >= _size.X || point.Y >= _size.Y) return false;
        return (*_seen)[Index(point)] != 0;
    }
    void Add(VoPointInt3d point) {
        if (point.Z != 0 || point.X < 0 || point.Y < 0 || point.X >= _size.X || point.Y >= _size.Y) return;
        char& seen = (*_seen)[Index(point)];
        if (seen != 0) return;
        seen = 1;
        _points.push_back(point);
    }

private:
    std::size_t Index(VoPointInt3d point) const {
        // Squares are numbered column by column. On a board 7 wide and 9 high, (2, 3) gives 2 * 9
        // + 3 = 21. The callers check the range first, because (2, 9) would give 27, which is the
        // number of (3, 0).
        return static_cast<std::size_t>(point.X) * static_cast<std::size_t>(_size.Y) +
               static_cast<std::size_t>(point.Y);
    }

    VoPointInt2d _size;
    // The thread's table, kept for its capacity.
    KoScratchList<std::vector<char>> _seen;
    std::vector<VoPointInt3d>& _points;
};

using PointList = KoScratchList<std::vector<VoPointInt3d>>;

// The contiguous-gem walk's lists, the thread's for every board: a lookahead
// copy's board grows none of its own.
struct ContiguousWalk {
    std::vector<VoPointInt3d> ToConsider;
    std::vector<VoPointInt3d> Included;
    std::vector<std::uint8_t> Marks;
};

// There is one walk per thread, so whatever is read from it holds only until the next walk on the
// same thread, whichever board starts it.
ContiguousWalk& ThreadContiguousWalk() {
    thread_local ContiguousWalk walk;
    return walk;
}

// The goal's collecting conditions not met yet, read once for a whole scan
// (the analysis changes nothing, so neither does what they count).
class UnmetGoal {
public:
    // Only pointers to the filters are kept, so the filters themselves must outlive this object.
    // With no unmet condition the list is empty: Count gives 0 and Targets gives false for any
    // group.
    UnmetGoal(const KoGameEvent* goal, const IKoBoardAnalysisHost& logic) {
        logic.ListUnmetGoalFilters(goal, *_filters);
    }

    // How many of them count the group.
    int Count(const KoGemGroup* group) const {
        int count = 0;
        for (const KoGemFilter* filter : *_filters) count += filter->Matches(group) ? 1 : 0;
        return count;
    }
    // Gives the same answer as Count(group) > 0, but stops at the first condition that matches.
    bool Targets(const KoGemGroup* group) const {
        for (const KoGemFilter* filter : *_filters) {
            if (filter->Matches(group)) return true;
        }
        return false;
    }

private:
    KoScratchList<std::vector<const KoGemFilter*>> _filters;
};

// Returns base to the power of exponent, or the largest 64-bit value when that does not fit. 40 to
// the 3rd is 64000; 40 to the 13th no longer fits and is capped. An exponent of 0 gives 1, even
// for base 0.
std::uint64_t SaturatingPower(std::uint64_t base, std::size_t exponent) {
    std::uint64_t result = 1;
    for (std::size_t i = 0; i < exponent; ++i) {
        // The test divides instead of multiplying, so the overflow is found before it happens. The
        // check for base 0 keeps the division valid.
        if (base != 0 && result > std::numeric_limits<std::uint64_t>::max() / base)
            return std::numeric_limits<std::uint64_t>::max();
        result *= base;
    }
    return result;
}

Prototype SuperwildOf(Tag color) {
    switch (color) {
        case Tag::Blue: return Prototype::BlueSuperwild;
        case Tag::Green: return Prototype::GreenSuperwild;
        case Tag::Purple: return Prototype::PurpleSuperwild;
        case Tag::Red: return Prototype::RedSuperwild;
        case Tag::Yellow: return Prototype::YellowSuperwild;
        default: return Prototype::OrangeSuperwild;
    }
}

// This is constexpr because ChooseSuperwildForMostPopularColor builds its tag table from it at
// compile time. As in SuperwildOf, any tag that is not one of the five named colours falls to
// orange, so the two switches must stay in step.
constexpr Tag SuperwildTagOf(Tag color) {
    switch (color) {
        case Tag::Blue: return Tag::SuperwildBlue;
        case Tag::Green: return Tag::SuperwildGreen;
        case Tag::Purple: return Tag::SuperwildPurple;
        case Tag::Red: return Tag::SuperwildRed;
        case Tag::Yellow: return Tag::SuperwildYellow;
        default: return Tag::SuperwildOrange;
    }
}

// Whether the basic gems around a square of the board's gem level leave room
// for a match (three of them joined, as CountBasicGemsInArea counts), worked
// out once per square while the board stands still: each square is asked by
// all of its neighbours.
class AreaRoom {
public:
    // The answers are kept for the life of the object, so it must not outlive a change to the
    // board. Nothing here clears a square's answer once it is known.
    explicit AreaRoom(KoBoard& board)
        : _board(board), _width(std::max(0, board.Dimensions().X)), _height(std::max(0, board.Dimensions().Y)) {
        _known->assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), 0);
    }

    bool At(VoPointInt3d start) {
        // FilterByRoom asks about neighbours of edge squares, which may lie off the board and have
        // no cell in the table. Those go to CountBasicGemsInArea, which gives 0 off the board, so
        // they count as having no room.
        if (start.Z != 0 || !_board.IsPointOnBoard(start)) return _board.CountBasicGemsInArea(start) == 3;
        std::uint8_t& known = Known(start.X, start.Y);
        // CountUpToThree sets the basic-gem bits in the same table, possibly in this very cell,
        // but it does not resize the table, so the reference stays valid across the call.
        if ((known & kRoomKnown) == 0) known |= kRoomKnown | (CountUpToThree(start.X, start.Y) == 3 ? kRoom : 0);
        return (known & kRoom) != 0;
    }

private:
    // Two questions share one byte, each with a bit for "worked out" and a bit for the answer. A
    // plain basic gem with room ends at 1 + 2 + 4 + 8 = 15; a square found to be neither ends at 1
    // + 4 = 5. A zero byte means nothing has been asked yet.
    static constexpr std::uint8_t kBasicKnown = 1;
    static constexpr std::uint8_t kBasic = 2;
    static constexpr std::uint8_t kRoomKnown = 4;
    static constexpr std::uint8_t kRoom = 8;

    std::uint8_t& Known(int x, int y) {
        return (*_known)[static_cast<std::size_t>(x) * static_cast<std::size_t>(_height) + static_cast<std::size_t>(y)];
    }

    // A plain basic gem: a piece that is a basic gem and neither treasure,
    // obstacle nor container, and no piece that is a container or obstacle.
    bool IsBasic(int x, int y) {
        std::uint8_t& known = Known(x, y);
        if ((known & kBasicKnown) == 0) {
            bool basic = false;
            bool banned = false;
            // An empty square leaves both flags false and is stored as known and not basic, so it
            // is not looked up again.
            if (const KoGemGroup* group = _board.GetGemAt(x, y, 0)) {
                for (const KoGemPiece* piece : group->Pieces()) {
                    const bool obstacleOrContainer = piece->HasTag(Tag::Obstacle) || piece->HasTag(Tag::Container);
                    // Every piece is looked at, because one obstacle or container piece rules out
                    // the whole group even if a basic gem piece came before it. A treasure piece
                    // is milder: it does not count as the basic gem itself, but does not spoil
                    // another piece that does.
                    banned = banned || obstacleOrContainer;
                    basic = basic ||
                            (piece->HasTag(Tag::BasicGem) && !piece->HasTag(Tag::Treasure) && !obstacleOrContainer);
                }
            }
            known |= kBasicKnown | (basic && !banned ? kBasic : 0);
        }
        return (known & kBasic) != 0;
    }

    // The joined plain basic gems from the square, counted up to three.
    int CountUpToThree(int x, int y) {
        if (!IsBasic(x, y)) return 0;
        // The array is both the queue and the record of visited squares: entries before i have
        // been expanded, entries from i up to count are waiting. Three places are enough because
        // the count stops there.
        std::array<VoPointInt2d, 3> found{VoPointInt2d(x, y)};
        std::size_t count = 1;
        static constexpr VoPointInt2d kSteps[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        // From (2, 2), with basic gems at (2, 1) and (3, 1), the first round finds (2, 1), the
        // second finds (3, 1), and the result is 3. An isolated gem ends the loop after one round
        // with 1.
        for (std::size_t i = 0; i < count && count < found.size(); ++i) {
            for (VoPointInt2d step : kSteps) {
                const VoPointInt2d n(found[i].X + step.X, found[i].Y + step.Y);
                if (n.X < 0 || n.Y < 0 || n.X >= _width || n.Y >= _height || !IsBasic(n.X, n.Y)) continue;
                // Only the filled part of the array is searched. The places after count hold no
                // square found so far and could be mistaken for one.
                if (std::find(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count), n) !=
                    found.begin() + static_cast<std::ptrdiff_t>(count))
                    continue;
                found[count++] = n;
                // Without this break a fourth neighbour would be written past the end of the
                // array. The outer condition then ends the walk as well.
                if (count == found.size()) break;
            }
        }
        return static_cast<int>(count);
    }

    KoBoard& _board;
    int _width;
    int _height;
    KoScratchList<std::vector<std::uint8_t>> _known;
};

// The squares with room for a match beside them, in their order.
void FilterByRoom(const std::vector<VoPointInt3d>& squares, std::vector<VoPointInt3d>& into, AreaRoom& room) {
    // The output is emptied before the input is read, so the two must be different vectors.
    into.clear();
    for (VoPointInt3d p : squares) {
        // The neighbours are asked, not the square itself, because an obstacle is no basic gem and
        // would count 0 from its own place. If the square does hold a basic gem, the walk from a
        // neighbour may pass through it and count it.
        for (VoPointInt3d step : {VoPointInt3d::Down, VoPointInt3d::Left, VoPointInt3d::Right, VoPointInt3d::Up}) {
            if (room.At(p + step)) {
                into.push_back(p);
                break;
            }
        }
    }
}

// A filter's test of a group, read straight off the pieces when the filter
// is a plain tag test, as the filter itself tests them.
class GroupTest {
public:
    // The tag is looked up once here so that the board walks can skip the filter's own evaluation.
    // The filter is held by reference and must outlive the test; a null tag means it is not a
    // plain tag test and each call goes through Matches.
    explicit GroupTest(const KoGemFilter& filter) : _filter(filter), _tag(filter.RequiredTag()) {}

    bool operator()(const KoGemGroup* group) const {
        if (_tag == nullptr) return _filter.Matches(group);
        if (group == nullptr) return false;
        for (const KoGemPiece* piece : group->Pieces()) {
            if (piece->HasTag(*_tag)) return true;
        }
        return false;
    }

private:
    const KoGemFilter& _filter;
    const Tag* _tag;
};

}  // namespace

// An empty layer-0 square passes, so squares that are listed only for their tiles are not lost for
// want of a gem. Otherwise the layer-0 group decides, whatever the other layers hold.
bool KoBoard::IsHammerFree(int x, int y) const {
    KoGemGroup* group = GetGemAt(x, y, 0);
    return group == nullptr || group->OnCanHammer();
}

// ---- useful squares ------------------------------------------------------------

std::vector<VoPointInt3d> KoBoard::GenerateUnfilteredObstacles(const KoGameEvent* currentGoal,
                                                               const IKoBoardAnalysisHost& logic, bool targetGoalsOnly,
                                                               bool forVerticalBurst, bool includeTiles,
                                                               bool mustHaveTileAdjacent, bool skipDroppingObstacles) {
    std::vector<VoPointInt3d> result;
    GenerateUnfilteredObstacles(currentGoal, logic, targetGoalsOnly, forVerticalBurst, includeTiles,
                                mustHaveTileAdjacent, skipDroppingObstacles, result);
    return result;
}

// Works in two walks. The first judges each square by its stack and its tiles; the second adds
// squares beneath dropping items and relies on the first being complete. Every point in the result
// is on layer 0, appears once, and has passed the hammer test. CountBurstViability and
// GenerateLaserObstacles repeat parts of these rules, so a change here usually has to be made
// there too.
void KoBoard::GenerateUnfilteredObstacles(const KoGameEvent* currentGoal, const IKoBoardAnalysisHost& logic,
                                          bool targetGoalsOnly, bool forVerticalBurst, bool includeTiles,
                                          bool mustHaveTileAdjacent, bool skipDroppingObstacles,
                                          std::vector<VoPointInt3d>& into) {
    SquareList result(_dimensions, into);
    const UnmetGoal unmet(currentGoal, logic);
    const GroupTest isTotem(_totemFilter), isTile(_tileFilter), isContainer(_containerFilter),
        isTreasure(_treasureFilter), isFromDrop(_fromDropFilter), isMineCart(_mineCartFilter),
        isDropping(_droppingFilter), isImmobile(_immobileFilter);
    const int width = _dimensions.X;
    const int height = _dimensions.Y;
    // Which squares hold a tile, read once for the square and its neighbours.
    KoScratchList<std::vector<std::uint8_t>> tiled;
    if (includeTiles) {
        // Resizing without clearing is enough, since the loops below write every cell before any
        // is read.
        tiled->resize(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)));
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) (*tiled)[SquareIndex(x, y)] = isTile(GetGemAt(x, y, kTileLayer)) ? 1 : 0;
        }
    }

    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            bool flag = false;
            for (const GemGroupWithZ& entry : *SquareAt(x, y)) {
                // Matters for layer-0 entries only, because the list answers false for other
                // layers. A square can already be listed here when a buried totem met earlier
                // added it.
                if (result.Contains(VoPointInt3d(x, y, entry.Z))) continue;
                KoGemGroup* group = entry.Gem;
                bool taken = false;
                if (!targetGoalsOnly) {
                    // An item of the refill counts only while a goal still wants it.
                    auto takes = [&] {
                        // Refusing an item also withdraws a flag that an earlier entry of the
                        // stack had set, and the walk goes on to the next entry. After a refusal
                        // the square can be listed only through a later entry or the tile rule
                        // below.
                        if (skipDroppingObstacles && isFromDrop(group)) {
                            if (unmet.Targets(group)) return true;
                            flag = false;
                            return false;
                        }
                        return true;
                    };
                    const bool notTotemOrTile = !isTotem(group) && !isTile(group);
                    if (_obstacleFilter.Matches(group) || isContainer(group)) taken = takes();
                    if (!taken && isTreasure(group) && notTotemOrTile) taken = takes();
                    // A group that a goal wants marks the square but does not end the walk, so a
                    // later entry can still take the square or withdraw the mark.
                    if (!taken && notTotemOrTile && unmet.Targets(group)) flag = true;
                } else {
                    // With goals only, a mine cart takes the square without the goal being asked.
                    // Other entries need an unmet condition that counts them, and tiles on their
                    // own do nothing here.
                    if (isMineCart(group)) {
                        taken = true;
                    } else if (!isTile(group)) {
                        const bool totem = isTotem(group);
                        bool marked = false;
                        // A group that is no totem marks its square at the first matching
                        // condition. A totem counted by two conditions has its area scanned twice,
                        // but Add ignores repeats, so the list is the same.
                        for (int count = unmet.Count(group); count > 0; --count) {
                            if (marked) break;
                            if (!totem) {
                                flag = true;
                                marked = true;
                                break;
                            }
                            // A buried totem is reached through its immobile parts above it.
                            for (int tx = x; tx < x + group->GroupSize.X; ++tx) {
                                // The area starts at this square: for a 2 by 2 totem met at (3, 4)
                                // it is (3, 4), (3, 5), (4, 4) and (4, 5).
                                for (int ty = y; ty < y + group->GroupSize.Y; ++ty) {
                                    const bool holdsPart = std::any_of(
                                        GetGemsInSquare(tx, ty).begin(), GetGemsInSquare(tx, ty).end(),
                                        [&](const GemGroupWithZ& part) {
                                            return _notChomperFilter.Matches(part.Gem) && isImmobile(part.Gem) &&
                                                   _containerOrObstacleFilter.Matches(part.Gem);
                                        });
                                    // The squares go straight into the list and the flag is left
                                    // alone, so a totem's own square is not listed merely because
                                    // a goal wants the totem; it needs a part to hit like the
                                    // others.
                                    if (holdsPart && IsHammerFree(tx, ty)) result.Add(VoPointInt3d(tx, ty, 0));
                                }
                            }
                        }
                    }
                }
                if (taken) {
                    flag = true;
                    break;
                }
            }

            // The tile rule comes after the stack so that it can list a square whose contents gave
            // no reason, or whose refill item was refused. A square that already has a tile gains
            // nothing from it.
            if (includeTiles && (*tiled)[SquareIndex(x, y)] == 0) {
                if (!mustHaveTileAdjacent) {
                    flag = true;
                } else {
                    static constexpr VoPointInt2d kSteps[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
                    // Only the four direct neighbours count; a tile on a diagonal does not. The
                    // range is checked before the table is read, since edge squares have
                    // neighbours off the board.
                    for (VoPointInt2d step : kSteps) {
                        const VoPointInt2d n(x + step.X, y + step.Y);
                        if (IsPointOnBoard(n) && (*tiled)[SquareIndex(n.X, n.Y)] != 0) {
                            flag = true;
                            break;
                        }
                    }
                }
            }
            // However strong the reason, a square whose layer-0 group cannot be hammered is left
            // out. The same test guards each of the other places that add squares.
            if (flag && IsHammerFree(x, y)) result.Add(VoPointInt3d(x, y, 0));
        }
    }

    // What lies under an item that must reach the bottom row.
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const VoPointInt3d p(x, y, 0);
            KoGemGroup* group = GetGemAt(p);
            // An item that is itself listed gets no squares added under it. The list grows during
            // this walk: if the item in row 1 causes a lower item in row 4 to be listed, row 4 is
            // passed over, as the walk from row 1 has already gone on below it.
            if (result.Contains(p) || !isDropping(group)) continue;
            if (targetGoalsOnly) {
                if (!unmet.Targets(group)) continue;
                // Rows grow downwards. Here the first immobile group is added, if it can be
                // hammered, and then ends the walk. With an item in row 2, gems in rows 3 and 4,
                // an immobile group in row 5 and a gem in row 6, all hammerable, this lists rows
                // 3, 4 and 5.
                for (int below = y + 1; below < height; ++below) {
                    KoGemGroup* under = GetGemAt(x, below, 0);
                    if (under == nullptr) continue;
                    if (under->OnCanHammer()) result.Add(VoPointInt3d(x, below, 0));
                    if (isImmobile(under)) break;
                }
            } else {
                for (int below = y + 1; below < height; ++below) {
                    KoGemGroup* under = GetGemAt(x, below, 0);
                    if (under == nullptr) continue;
                    // Here an immobile group ends the walk before it is added, so the same column
                    // gives rows 3 and 4. For a vertical burst, an immobile group that a burst hit
                    // would free does not stop the walk, and rows 3, 4, 5 and 6 are all listed.
                    if (isImmobile(under) && !(forVerticalBurst && !under->IsImmobileAfterBurstHit())) break;
                    if (under->OnCanHammer()) result.Add(VoPointInt3d(x, below, 0));
                }
            }
        }
    }
}

// Both lists come from one walk of the board and must stay equal to what two calls of
// GenerateUnfilteredObstacles would give, order included, so the rules of both methods have to
// change together. The two output vectors must not be the same one.
void KoBoard::GenerateLaserObstacles(const KoGameEvent* currentGoal, const IKoBoardAnalysisHost& logic,
                                     std::vector<VoPointInt3d>& skippingDropped, std::vector<VoPointInt3d>& all) {
    // GenerateUnfilteredObstacles without goals only or a vertical burst, with
    // tiles that have one beside them, for skipDroppingObstacles on (the first
    // list) and off (the second). The two walks of a square differ only at a
    // refill's item, where the first may go on past what ends the second.
    SquareList first(_dimensions, skippingDropped);
    SquareList second(_dimensions, all);
    const UnmetGoal unmet(currentGoal, logic);
    const GroupTest isTotem(_totemFilter), isTile(_tileFilter), isContainer(_containerFilter),
        isTreasure(_treasureFilter), isFromDrop(_fromDropFilter), isDropping(_droppingFilter),
        isImmobile(_immobileFilter);
    const int width = _dimensions.X;
    const int height = _dimensions.Y;
    KoScratchList<std::vector<std::uint8_t>> tiled;
    tiled->resize(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)));
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) (*tiled)[SquareIndex(x, y)] = isTile(GetGemAt(x, y, kTileLayer)) ? 1 : 0;
    }

    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            bool firstFlag = false;
            bool secondFlag = false;
            bool firstDone = false;
            bool secondDone = false;
            for (const GemGroupWithZ& entry : *SquareAt(x, y)) {
                // Each list ends its walk of the stack on its own, so the loop stops early only
                // when both have taken the square.
                if (firstDone && secondDone) break;
                const VoPointInt3d at(x, y, entry.Z);
                const bool firstWalks = !firstDone && !first.Contains(at);
                const bool secondWalks = !secondDone && !second.Contains(at);
                if (!firstWalks && !secondWalks) continue;
                KoGemGroup* group = entry.Gem;
                const bool notTotemOrTile = !isTotem(group) && !isTile(group);
                const bool obstacle = _obstacleFilter.Matches(group) || isContainer(group);
                const bool treasure = isTreasure(group) && notTotemOrTile;
                // Asked at most once per entry.
                int targeted = -1;
                // The answer is -1 until first needed, then 0 or 1. Both lists and the refill
                // check may want it, while an entry that is an ordinary obstacle never asks the
                // goal.
                const auto targets = [&] {
                    if (targeted < 0) targeted = unmet.Targets(group) ? 1 : 0;
                    return targeted != 0;
                };
                if (secondWalks) {
                    // Nothing is skipped: an obstacle, container or treasure takes the square.
                    if (obstacle || treasure) {
                        secondFlag = true;
                        secondDone = true;
                    } else if (notTotemOrTile && targets()) {
                        secondFlag = true;
                    }
                }
                // Take a stack holding just a refill obstacle that no goal wants, with no tile
                // nearby: the second list takes the square at once, the first refuses it and
                // leaves it out. If a fixed obstacle follows in the same stack, the first list
                // goes on and takes the square for that.
                if (firstWalks) {
                    // An item of the refill counts only while a goal still wants it.
                    const auto takes = [&] {
                        if (isFromDrop(group)) {
                            if (targets()) return true;
                            firstFlag = false;
                            return false;
                        }
                        return true;
                    };
                    bool taken = false;
                    if (obstacle) taken = takes();
                    if (!taken && treasure) taken = takes();
                    if (!taken && notTotemOrTile && targets()) firstFlag = true;
                    if (taken) {
                        firstFlag = true;
                        firstDone = true;
                    }
                }
            }

            // The tile rule makes no difference between refill items and others, so it marks both
            // lists at once, even where the first list has just withdrawn its mark.
            if ((*tiled)[SquareIndex(x, y)] == 0) {
                static constexpr VoPointInt2d kSteps[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
                for (VoPointInt2d step : kSteps) {
                    const VoPointInt2d n(x + step.X, y + step.Y);
                    if (IsPointOnBoard(n) && (*tiled)[SquareIndex(n.X, n.Y)] != 0) {
                        firstFlag = secondFlag = true;
                        break;
                    }
                }
            }
            if ((firstFlag || secondFlag) && IsHammerFree(x, y)) {
                if (firstFlag) first.Add(VoPointInt3d(x, y, 0));
                if (secondFlag) second.Add(VoPointInt3d(x, y, 0));
            }
        }
    }

    // What lies under an item that must reach the bottom row.
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const VoPointInt3d p(x, y, 0);
            KoGemGroup* group = GetGemAt(p);
            if (!isDropping(group)) continue;
            // Each list is asked about the item separately, and before anything is added below it.
            // An unwanted refill item may be in the second list but not in the first; then the
            // squares under it are added to the first list only.
            const bool intoFirst = !first.Contains(p);
            const bool intoSecond = !second.Contains(p);
            if (!intoFirst && !intoSecond) continue;
            for (int below = y + 1; below < height; ++below) {
                KoGemGroup* under = GetGemAt(x, below, 0);
                if (under == nullptr) continue;
                // Stopping before the add keeps the immobile group itself out, as
                // GenerateUnfilteredObstacles does when it is called without goals only and
                // without a vertical burst.
                if (isImmobile(under)) break;
                if (under->OnCanHammer()) {
                    if (intoFirst) first.Add(VoPointInt3d(x, below, 0));
                    if (intoSecond) second.Add(VoPointInt3d(x, below, 0));
                }
            }
        }
    }
}

std::vector<VoPointInt3d> KoBoard::GenerateUnfilteredBasicGems(bool skipTreasures) const {
    std::vector<VoPointInt3d> result;
    GenerateUnfilteredBasicGems(skipTreasures, result);
    return result;
}

// The list runs column by column, each from row 0 downwards. GenerateBurstPlacementPass takes its
// candidates by index from this list, so the order here also sets the order of the placement
// options.
void KoBoard::GenerateUnfilteredBasicGems(bool skipTreasures, std::vector<VoPointInt3d>& into) const {
    into.clear();
    for (int x = 0; x < _dimensions.X; ++x) {
        for (int y = 0; y < _dimensions.Y; ++y) {
            const KoGemGroup* group = GetGemAt(x, y, 0);
            if (!_basicGemFilter.Matches(group) || _containerOrObstacleFilter.Matches(group)) continue;
            if (skipTreasures && _treasureFilter.Matches(group)) continue;
            into.emplace_back(x, y, 0);
        }
    }
}

std::vector<VoPointInt3d> KoBoard::GenerateAllSquares() const {
    std::vector<VoPointInt3d> result;
    GenerateAllSquares(result);
    return result;
}

// Despite the name, empty layer-0 squares are left out, so the result is empty when no square
// holds a layer-0 group.
void KoBoard::GenerateAllSquares(std::vector<VoPointInt3d>& into) const {
    into.clear();
    for (int x = 0; x < _dimensions.X; ++x) {
        for (int y = 0; y < _dimensions.Y; ++y) {
            if (GetGemAt(x, y, 0) != nullptr) into.emplace_back(x, y, 0);
        }
    }
}

// A column off the board simply has no match, which lets the first placement pass ask about the
// columns on both sides of a gem at the edge. Only layer 0 is searched.
bool KoBoard::FilterColumn(const KoGemFilter& filter, int column) const {
    if (column < 0 || column >= _dimensions.X) return false;
    for (int y = 0; y < _dimensions.Y; ++y) {
        if (filter.Matches(GetGemAt(column, y, 0))) return true;
    }
    return false;
}

// ---- room for matches ------------------------------------------------------------

const std::vector<VoPointInt3d>& KoBoard::CountContiguousGems(VoPointInt3d start, const KoGemFilter& criteria,
                                                              const KoGemFilter* bannedCriteria, int countLimit) {
    constexpr std::uint8_t kIncluded = 1;
    constexpr std::uint8_t kDiscarded = 2;
    // The returned reference points into this shared walk. The next call on the same thread
    // overwrites it, so a caller that needs the squares for longer has to copy them.
    ContiguousWalk& walk = ThreadContiguousWalk();
    std::vector<VoPointInt3d>& toConsider = walk.ToConsider;
    std::vector<VoPointInt3d>& included = walk.Included;
    toConsider.clear();
    included.clear();
    // The marks are cleared on every call, as the previous walk may have been on another board or
    // with other criteria.
    walk.Marks.assign(static_cast<std::size_t>(_dimensions.X) * static_cast<std::size_t>(_dimensions.Y), 0);
    // Only squares of the board are marked: off it there is no group.
    const auto mark = [this, &walk](VoPointInt3d p) -> std::uint8_t& {
        return walk.Marks[static_cast<std::size_t>(p.X) * static_cast<std::size_t>(_dimensions.Y) +
                          static_cast<std::size_t>(p.Y)];
    };
    toConsider.push_back(start);
    while (!toConsider.empty()) {
        const VoPointInt3d p = toConsider.back();
        toConsider.pop_back();
        const KoGemGroup* group = GetGemAt(p);
        // This check has to come before any mark, since the mark table has no cell for a start off
        // the board. Empty squares are dropped without a mark, so they may be pushed again from
        // another side and are dropped again.
        if (group == nullptr || !IsPointOnBoard(p)) continue;
        if (!criteria.Matches(group) || (bannedCriteria != nullptr && bannedCriteria->Matches(group))) {
            mark(p) |= kDiscarded;
            continue;
        }
        // Squares are marked when popped, not when pushed, so one that touches two included
        // squares can be waiting twice. This test keeps it in the result once.
        if ((mark(p) & kIncluded) == 0) {
            mark(p) |= kIncluded;
            included.push_back(p);
        }
        // The size is checked after every addition, so a limit of 3 returns at most 3 squares. A
        // limit of 0 or less walks the whole connected area.
        if (countLimit > 0 && static_cast<int>(included.size()) >= countLimit) break;
        // The last square pushed is the first one popped, so the walk goes to the left first and
        // up last. With a limit, this order decides which squares of a larger area are returned.
        for (VoPointInt3d step : {VoPointInt3d::Up, VoPointInt3d::Right, VoPointInt3d::Down, VoPointInt3d::Left}) {
            const VoPointInt3d n = p + step;
            if (!IsPointOnBoard(n) || mark(n) != 0) continue;
            toConsider.push_back(n);
        }
    }
    return included;
}

// The result is between 0 and 3, and 3 means three or more. AreaRoom::IsBasic applies the same
// conditions to the pieces directly, so a change to the filter or the banned criteria must be made
// there as well, or FilterByAvailableSpace will disagree with this count.
int KoBoard::CountBasicGemsInArea(VoPointInt3d start) {
    if (!IsPointOnBoard(start)) return 0;
    // One read-only filter for every board on every thread: lookahead
    // copies of the board build none.
    static const KoGemFilter onlyBasic = [] {
        // Each And joins two operands, so the four conditions are nested: basic gem and (not
        // treasure and (not obstacle and not container)).
        auto notObstacleOrContainer =
            std::make_shared<KoGemFilter>(Op::And, Operand::Of(Not(Tag::Obstacle)), Operand::Of(Not(Tag::Container)));
        auto plain = std::make_shared<KoGemFilter>(Op::And, Operand::Of(Not(Tag::Treasure)),
                                                   Operand::Of(std::move(notObstacleOrContainer)));
        return KoGemFilter(Op::And, Operand::Of(Tag::BasicGem), Operand::Of(std::move(plain)));
    }();
    return static_cast<int>(CountContiguousGems(start, onlyBasic, &_containerOrObstacleFilter, 3).size());
}

std::vector<VoPointInt3d> KoBoard::FilterByAvailableSpace(const std::vector<VoPointInt3d>& squares) {
    std::vector<VoPointInt3d> result;
    FilterByAvailableSpace(squares, result);
    return result;
}

void KoBoard::FilterByAvailableSpace(const std::vector<VoPointInt3d>& squares, std::vector<VoPointInt3d>& into) {
    // The table of answers lives for this one call, so no answer is carried over to a board that
    // has changed since.
    AreaRoom room(*this);
    FilterByRoom(squares, into, room);
}

std::vector<VoPointInt3d> KoBoard::GenerateRandomObstacleList(const IKoBoardAnalysisHost& logic,
                                                              const KoGameEvent* currentGoal, bool warnIfFallback) {
    std::vector<VoPointInt3d> result;
    GenerateRandomObstacleList(logic, currentGoal, warnIfFallback, result);
    return result;
}

// Tries lists from the most to the least useful and returns at the first that yields a square:
// obstacles without refill items, obstacles with them, obstacles without regard to room, basic
// gems with room, basic gems, and at last every occupied square. The last obstacle-free steps are
// reached only when no obstacle was found at all.
void KoBoard::GenerateRandomObstacleList(const IKoBoardAnalysisHost& logic, const KoGameEvent* currentGoal,
                                         bool warnIfFallback, std::vector<VoPointInt3d>& into) {
    const bool goalsOnly = logic.ReelLaserAlwaysProgressesGoal();
    // Last spin means fewer moves left than the board has columns: on a board 7 wide, 6 or fewer.
    // The room test is then dropped for obstacles and basic gems alike, provided the host has this
    // switched on.
    const bool lastSpin = logic.MovesLeft() < _dimensions.X && logic.SmartLaserOnLastSpin();
    const bool filterObstacles = !goalsOnly && !lastSpin;
    // A new list gets room for every layer-0 square at once (the most any
    // step lists) rather than growing to it.
    if (into.capacity() == 0)
        into.reserve(static_cast<std::size_t>(std::max(_dimensions.X, 0)) *
                     static_cast<std::size_t>(std::max(_dimensions.Y, 0)));

    // Each step's squares, then into them or those with room for a match.
    PointList found;
    AreaRoom room(*this);
    // Fills the result but leaves the step's own list untouched, so that the unfiltered squares
    // are still at hand if the room test removes them all.
    const auto take = [&](bool filter) {
        if (filter) {
            FilterByRoom(*found, into, room);
        } else {
            into = *found;
        }
        return !into.empty();
    };
    // The list without skipping the refill's items, for the second step.
    // With goals only, skipping changes nothing: the two steps' lists are one.
    PointList withDropped;
    if (goalsOnly) {
        GenerateUnfilteredObstacles(currentGoal, logic, true, false, true, true, true, *found);
    } else {
        GenerateLaserObstacles(currentGoal, logic, *found, *withDropped);
    }
    if (take(filterObstacles)) return;

    if (!goalsOnly) {
        // After the swap the step's list includes the refill items, and the unfiltered fallback
        // below returns that list.
        found->swap(*withDropped);
        if (take(filterObstacles)) return;
    }
    // Reached with squares only when the room test emptied both attempts. Four obstacles, none
    // with three joined basic gems beside it, give an empty result twice, and then all four are
    // returned here.
    if (!found->empty()) {
        into = *found;
        return;
    }

    GenerateUnfilteredBasicGems(false, *found);
    // Only the last spin skips the room test here. With goals only it still applies, although the
    // obstacles above went without it.
    if (take(!lastSpin)) return;
    if (!found->empty()) {
        into = *found;
        return;
    }

    if (warnIfFallback)
        VoDebug::WarnProd("Trying to find a random obstacle, but there aren't even basic gems on this level.");
    // On a board without any layer-0 group this leaves the result empty, so a caller must be ready
    // for an empty list.
    GenerateAllSquares(into);
}

// ---- powerup viability ------------------------------------------------------------

int KoBoard::CountBurstViability(VoPointInt3d origin, Prototype burstType, const IKoBoardAnalysisHost& logic) {
    const bool rocket = burstType == Prototype::HBurst || burstType == Prototype::VBurst;
    // Any other kind scores 0 before the memo is touched, so the key below has to tell just three
    // kinds apart.
    if (!rocket && burstType != Prototype::ABurst) return 0;

    // Column and row are shifted by one so that -1 fits, and each gets 64 values; the kind takes
    // the lowest 4. For (2, 3) the square's share is (3 * 64 + 4) * 4 = 784. The numeric values of
    // the three kinds must stay less than 4 apart, or keys of neighbouring squares would collide.
    const int memoKey = ((origin.X + 1) * 64 + (origin.Y + 1)) * 4 + static_cast<int>(burstType) - 47;
    // The range matches the 64 values per axis of the key; origins outside it are counted afresh
    // each time. The key holds neither the goal nor the state of the board, so the memo may be on
    // only while both stand still.
    const bool memoUsable =
        _memoizeViability && origin.Z == 0 && origin.X >= -1 && origin.X < 63 && origin.Y >= -1 && origin.Y < 63;
    if (memoUsable) {
        if (auto known = _viabilityMemo.find(memoKey); known != _viabilityMemo.end()) return known->second;
    }

    const UnmetGoal unmet(logic.CurrentGoal(), logic);
    const KoGemGroup* originTile = GetGemAt(origin.X, origin.Y, kTileLayer);
    const KoGemPiece* originTilePiece = originTile != nullptr ? originTile->GetTopmostPiece() : nullptr;
    const bool originHasTile = originTilePiece != nullptr && originTilePiece->HasTag(Tag::Tile);

    // The squares the obstacle list would hold (no goal-only list, tiles
    // with a tile at the origin), worked out only for the squares the burst
    // reaches: a square is listed for what it holds, or is reached below a
    // dropping item that is not listed itself, down to what holds it up.
    const bool vertical = burstType == Prototype::VBurst;
    const int height = _dimensions.Y;
    constexpr std::uint8_t kKnown = 1;
    constexpr std::uint8_t kListed = 2;
    constexpr std::uint8_t kReached = 4;
    // Three facts per square, filled in as they are asked for. A burst touches few squares, so
    // judging the whole board for each candidate origin would be mostly wasted work.
    KoScratchList<std::vector<std::uint8_t>> marks;
    marks->assign(static_cast<std::size_t>(std::max(0, _dimensions.X) * std::max(0, height)), 0);
    // Per column: the next row its walk looks at, and whether a walk is under way.
    KoScratchList<std::vector<int>> walks;
    walks->assign(static_cast<std::size_t>(2 * std::max(0, _dimensions.X)), 0);
    const auto markOf = [&](int x, int y) -> std::uint8_t& {
        return (*marks)[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) + static_cast<std::size_t>(y)];
    };
    // Follows the stack rules of GenerateUnfilteredObstacles with neither goals only nor skipping
    // of refill items. The answer is stored after the first question, whether it is yes or no.
    const auto listed = [&](int x, int y) {
        std::uint8_t& mark = markOf(x, y);
        if ((mark & kKnown) == 0) {
            bool flag = false;
            for (const GemGroupWithZ& entry : *SquareAt(x, y)) {
                KoGemGroup* group = entry.Gem;
                const bool notTotemOrTile = !_totemFilter.Matches(group) && !_tileFilter.Matches(group);
                if (_obstacleFilter.Matches(group) || _containerFilter.Matches(group) ||
                    (_treasureFilter.Matches(group) && notTotemOrTile)) {
                    flag = true;
                    break;
                }
                if (notTotemOrTile && unmet.Targets(group)) flag = true;
            }
            // A burst that starts on a tile makes every reached square without one worth hitting,
            // with no need for a tile beside it. A start without a tile is handled in the rocket's
            // own loop below.
            if (!flag && originHasTile && !_tileFilter.Matches(GetGemAt(x, y, kTileLayer))) flag = true;
            mark |= kKnown;
            if (flag && IsHammerFree(x, y)) mark |= kListed;
        }
        return (mark & kListed) != 0;
    };
    // For a square of the board.
    const auto isTarget = [&](VoPointInt3d q) {
        if (listed(q.X, q.Y)) return true;
        int& next = (*walks)[static_cast<std::size_t>(2 * q.X)];
        int& live = (*walks)[static_cast<std::size_t>(2 * q.X + 1)];
        // The walk of a column resumes where the last question left it, so each row is visited
        // once. With an unlisted dropping item in row 2, hammerable gems in rows 3 and 4 and an
        // immobile group in row 5, asking about row 4 marks rows 3 and 4. Asking about row 6 later
        // passes row 5, which ends the walk, so row 6 is not reached. Asking about a higher row
        // again just reads its mark.
        for (; next <= q.Y; ++next) {
            KoGemGroup* group = GetGemAt(q.X, next, 0);
            if (live != 0 && group != nullptr) {
                if (_immobileFilter.Matches(group) && !(vertical && !group->IsImmobileAfterBurstHit())) {
                    live = 0;
                } else if (group->OnCanHammer()) {
                    markOf(q.X, next) |= kReached;
                }
            }
            // The item is noted after its own row was judged, so it affects the rows below it and
            // does not mark itself as reached.
            if (_droppingFilter.Matches(group) && !listed(q.X, next)) live = 1;
        }
        return (markOf(q.X, q.Y) & kReached) != 0;
    };

    int value = 0;
    if (burstType == Prototype::ABurst) {
        // Covers the 3 by 3 squares around the origin, one column at a time from top to bottom.
        // The origin is not counted, so the most this can give is 8.
        for (int a = -1; a <= 1; ++a) {
            const int cx = origin.X + a;
            bool dropAbove = false;
            // Looks for a dropping item above the 3 by 3 area; the rows inside the area are added
            // to this as the loop below passes them.
            for (int i = 0; i <= origin.Y - 2; ++i) {
                if (_droppingFilter.Matches(GetGemAt(cx, i, 0))) {
                    dropAbove = true;
                    break;
                }
            }
            // An immobile piece that a hit frees lets the dropping item above fall on.
            bool freed = false;
            for (int j = -1; j <= 1; ++j) {
                const VoPointInt3d q(cx, origin.Y + j, 0);
                if (!IsPointOnBoard(q)) continue;
                KoGemGroup* group = GetGemAt(q);
                if (q != origin) {
                    if (isTarget(q)) {
                        // A square counts once, either as a target or through a freed piece above.
                        // With a dropping item in row 1 and the origin in row 5 of the next
                        // column, an immobile piece in row 4 that a hit frees makes hammerable
                        // gems in rows 5 and 6 count, although the column walk stopped at row 4.
                        ++value;
                    } else if (group != nullptr && freed && group->OnCanHammer()) {
                        ++value;
                    }
                }
                // Both updates follow the count because they concern the squares below. The order
                // between them matters too: an item in this very row does not count as being above
                // it.
                if (_immobileFilter.Matches(group) && dropAbove && !group->IsImmobileAfterBurstHit()) freed = true;
                if (_droppingFilter.Matches(group)) dropAbove = true;
            }
        }
    } else {
        const bool horizontal = burstType == Prototype::HBurst;
        const int length = horizontal ? _dimensions.X : _dimensions.Y;
        if (length >= 2) {
            for (int direction : {-1, 1}) {
                // Each direction starts over, so a tile passed on one side does not help squares
                // on the other.
                bool seenTile = false;
                for (int step = 1; step <= length - 1; ++step) {
                    const int offset = direction * step;
                    const VoPointInt3d q = horizontal ? VoPointInt3d(origin.X + offset, origin.Y, 0)
                                                      : VoPointInt3d(origin.X, origin.Y + offset, 0);
                    // Squares off the board are skipped instead of ending the ray, because an
                    // origin outside the board can still run onto it.
                    if (!IsPointOnBoard(q)) continue;
                    const std::vector<GemGroupWithZ>& square = GetGemsInSquare(q.X, q.Y);
                    const bool hasTile = std::any_of(square.begin(), square.end(), [&](const GemGroupWithZ& entry) {
                        return _tileFilter.Matches(entry.Gem);
                    });
                    // The rocket carries a tile it passed over into squares without one.
                    if (isTarget(q) || (!originHasTile && seenTile && !hasTile)) ++value;
                    // The blocking square itself has been counted by now; only the squares behind
                    // it are cut off.
                    if (BlockerFilter().Matches(GetGemAt(q))) break;
                    // Set after the count, so a tile helps only the squares further on. From an
                    // origin without a tile, a ray over a tiled square and then two bare ones
                    // scores 2 for the bare ones, plus 1 if the tiled square is a target by
                    // itself.
                    if (hasTile) seenTile = true;
                }
            }
        }
    }
    if (memoUsable) _viabilityMemo[memoKey] = value;
    return value;
}

// ---- powerup placement ------------------------------------------------------------

void KoBoard::GenerateBurstPlacementOptions(const std::vector<Prototype>& burstTypes,
                                            std::vector<PositionTuple>& options, const IKoBoardAnalysisHost& logic,
                                            bool allowSwappableRockets) {
    // The board does not change during the search: each viability is counted once.
    _viabilityMemo.clear();
    _memoizeViability = true;
    // Two options are asked for per powerup, so three powerups need at least 6 before the search
    // stops. With no powerups this is 0 and the first pass is enough.
    const std::size_t wanted = 2 * burstTypes.size();
    struct Step {
        PlacementPass Pass;
        bool SkipTreasures;
    };
    // The passes get looser from first to fallback, first without gems that hold treasure and then
    // with them. The third pass is tried only without treasures.
    static constexpr Step kSteps[] = {
        {PlacementPass::First, true},     {PlacementPass::Second, true}, {PlacementPass::Third, true},
        {PlacementPass::Fallback, true},  {PlacementPass::First, false}, {PlacementPass::Second, false},
        {PlacementPass::Fallback, false},
    };
    // Every pass empties the options before it starts, so the caller gets the options of the last
    // pass that ran and not a collection from all of them.
    for (const Step& step : kSteps) {
        GenerateBurstPlacementPass(step.Pass, burstTypes, options, logic, allowSwappableRockets, step.SkipTreasures);
        if (options.size() >= wanted) break;
    }
    // The memo must not survive the search: once the board or the goal changes, its counts would
    // be wrong for the same key.
    _memoizeViability = false;
    _viabilityMemo.clear();
}

// Runs a single pass: the options are replaced, and no looser pass follows if it finds too few.
void KoBoard::GenerateBurstPlacementOptionsFirstPass(const std::vector<Prototype>& burstTypes,
                                                     std::vector<PositionTuple>& options,
                                                     const IKoBoardAnalysisHost& logic, bool allowSwappableRockets,
                                                     bool skipTreasures) {
    GenerateBurstPlacementPass(PlacementPass::First, burstTypes, options, logic, allowSwappableRockets, skipTreasures);
}

void KoBoard::GenerateBurstPlacementOptionsSecondPass(const std::vector<Prototype>& burstTypes,
                                                      std::vector<PositionTuple>& options,
                                                      const IKoBoardAnalysisHost& logic, bool allowSwappableRockets,
                                                      bool skipTreasures) {
    GenerateBurstPlacementPass(PlacementPass::Second, burstTypes, options, logic, allowSwappableRockets, skipTreasures);
}

void KoBoard::GenerateBurstPlacementOptionsThirdPass(const std::vector<Prototype>& burstTypes,
                                                     std::vector<PositionTuple>& options,
                                                     const IKoBoardAnalysisHost& logic, bool allowSwappableRockets,
                                                     bool skipTreasures) {
    GenerateBurstPlacementPass(PlacementPass::Third, burstTypes, options, logic, allowSwappableRockets, skipTreasures);
}

void KoBoard::GenerateBurstPlacementOptionsFallback(const std::vector<Prototype>& burstTypes,
                                                    std::vector<PositionTuple>& options,
                                                    const IKoBoardAnalysisHost& logic, bool allowSwappableRockets,
                                                    bool skipTreasures) {
    GenerateBurstPlacementPass(PlacementPass::Fallback, burstTypes, options, logic, allowSwappableRockets,
                               skipTreasures);
}

// Goes through every way of giving each powerup a gem square and keeps those that pass the checks.
// Place k of a tuple belongs to burstTypes[k], so the same two squares in the other order are a
// separate option. The work grows as squares to the power of powerups: 40 gems and 3 powerups make
// 64000 candidates.
void KoBoard::GenerateBurstPlacementPass(PlacementPass pass, const std::vector<Prototype>& burstTypes,
                                         std::vector<PositionTuple>& options, const IKoBoardAnalysisHost& logic,
                                         bool allowSwappableRockets, bool skipTreasures) {
    options.clear();
    PointList gemList;
    GenerateUnfilteredBasicGems(skipTreasures, *gemList);
    const std::vector<VoPointInt3d>& gems = *gemList;
    const std::size_t n = burstTypes.size();
    const std::uint64_t m = gems.size();
    // Without gems there is nowhere to put a powerup and the options stay empty. Without powerups
    // there is one candidate, the empty tuple, and it is kept.
    if (n >= 1 && m == 0) return;
    const std::uint64_t candidates = SaturatingPower(m, n);
    // The third pass accepts a powerup that hits one useful square, the first two want two. The
    // fallback does not test viability at all.
    const int threshold = pass == PlacementPass::Third ? 1 : 2;

    // The first pass wants at least one free column between two powerups; the second is content if
    // they are three rows apart. (2, 1) and (3, 4) have dx 1 and dy 3, so they fail the first and
    // pass the second. The third pass sets no distance.
    auto spacedApart = [&](const PositionTuple& tuple) {
        for (std::size_t a = 0; a < tuple.size(); ++a) {
            for (std::size_t b = a + 1; b < tuple.size(); ++b) {
                const int dx = std::abs(tuple[a].X - tuple[b].X);
                const int dy = std::abs(tuple[a].Y - tuple[b].Y);
                if (pass == PlacementPass::First && dx <= 1) return false;
                if (pass == PlacementPass::Second && dx <= 1 && dy <= 2) return false;
            }
        }
        return true;
    };
    // Applies the same spacing to powerups already on the board. The first pass rules out a
    // tappable group anywhere in the gem's column or the two beside it, the second only within one
    // column and two rows.
    auto clearOfPowerups = [&](const PositionTuple& tuple) {
        for (VoPointInt3d p : tuple) {
            if (pass == PlacementPass::First) {
                if (FilterColumn(TappableFilter(), p.X + 1) || FilterColumn(TappableFilter(), p.X - 1) ||
                    FilterColumn(TappableFilter(), p.X))
                    return false;
            } else if (pass == PlacementPass::Second) {
                for (int x = p.X - 1; x <= p.X + 1; ++x) {
                    for (int y = p.Y - 2; y <= p.Y + 2; ++y) {
                        if (IsPointOnBoard(VoPointInt2d(x, y)) && TappableFilter().Matches(GetGemAt(x, y, p.Z)))
                            return false;
                    }
                }
            }
        }
        return true;
    };
    // With swappable rockets, a place is accepted if either direction scores enough. The option
    // holds positions only, so the caller has to work out for itself which direction was the good
    // one. Kinds other than the three bursts are not tested.
    auto viable = [&](const PositionTuple& tuple) {
        for (std::size_t k = 0; k < tuple.size(); ++k) {
            const Prototype type = burstTypes[k];
            if (type == Prototype::VBurst || type == Prototype::HBurst) {
                const Prototype other = type == Prototype::VBurst ? Prototype::HBurst : Prototype::VBurst;
                const bool passes = CountBurstViability(tuple[k], type, logic) >= threshold ||
                                    (allowSwappableRockets && CountBurstViability(tuple[k], other, logic) >= threshold);
                if (!passes) return false;
            } else if (type == Prototype::ABurst) {
                if (CountBurstViability(tuple[k], type, logic) < threshold) return false;
            }
        }
        return true;
    };

    PositionTuple tuple(n);
    std::vector<std::size_t> indices(n);
    for (std::uint64_t i = 0; i < candidates; ++i) {
        // The candidate's number is read as n digits in base m, lowest first, each digit picking a
        // gem. With 40 gems and 2 powerups, 85 gives digits 5 and 2. 82 gives 2 and 2, the same
        // square twice, and is rejected.
        std::uint64_t rest = i;
        bool distinct = true;
        for (std::size_t k = 0; k < n; ++k) {
            indices[k] = static_cast<std::size_t>(rest % m);
            rest /= m;
            tuple[k] = gems[indices[k]];
            for (std::size_t j = 0; j < k && distinct; ++j) distinct = indices[j] != indices[k];
        }
        if (!distinct) continue;
        // The position checks run first because the viability check is by far the most work.
        // Tuples that fail the spacing never reach it.
        if (pass != PlacementPass::Fallback && (!spacedApart(tuple) || !clearOfPowerups(tuple) || !viable(tuple)))
            continue;
        options.push_back(tuple);
    }
}

// ---- powerup kinds ------------------------------------------------------------

KoBoard::Prototype KoBoard::ChooseDynamiteOrRocketForBestDirection(VoPointInt3d spawnLocation,
                                                                   const IKoBoardAnalysisHost& logic,
                                                                   VoRandomGenerator& random) {
    const int v = CountBurstViability(spawnLocation, Prototype::VBurst, logic);
    const int h = CountBurstViability(spawnLocation, Prototype::HBurst, logic);
    const int a = CountBurstViability(spawnLocation, Prototype::ABurst, logic);
    // A clear winner returns without a draw, while every tie below takes exactly one. Changing
    // that would shift what a seeded generator hands to later callers.
    if (v > h && v > a) return Prototype::VBurst;
    if (h > v && h > a) return Prototype::HBurst;
    if (a > v && a > h) return Prototype::ABurst;
    // On a tie between a rocket and the ABurst, only a draw of 0 gives the rocket, so the ABurst
    // is favoured.
    if (a == h && h > v) return random.Range(0, 4) == 0 ? Prototype::HBurst : Prototype::ABurst;
    if (v == h && h > a) return random.Range(0, 2) == 0 ? Prototype::VBurst : Prototype::HBurst;
    if (v == a && a > h) return random.Range(0, 4) == 0 ? Prototype::VBurst : Prototype::ABurst;
    // By now all three counts are equal, since every single winner and every tie of two has
    // returned above.
    const int draw = random.Range(0, 6);
    return draw == 0 ? Prototype::VBurst : draw == 1 ? Prototype::HBurst : Prototype::ABurst;
}

KoBoard::Prototype KoBoard::ChooseRocketForBestDirection(VoPointInt3d spawnLocation, const IKoBoardAnalysisHost& logic,
                                                         VoRandomGenerator& random) {
    const int v = CountBurstViability(spawnLocation, Prototype::VBurst, logic);
    const int h = CountBurstViability(spawnLocation, Prototype::HBurst, logic);
    if (v > h) return Prototype::VBurst;
    if (h > v) return Prototype::HBurst;
    return random.Range(0, 2) == 0 ? Prototype::VBurst : Prototype::HBurst;
}

KoBoard::Prototype KoBoard::ChooseSuperwildForMostPopularColor(const IKoBoardAnalysisHost& logic,
                                                               VoRandomGenerator& random) const {
    // This order fixes the index of each colour in the counts; the pick order below decides ties.
    // The two must list the same colours, as scoreOf uses what it finds without checking for a
    // miss.
    static constexpr Tag kCountOrder[] = {Tag::Red, Tag::Green, Tag::Blue, Tag::Purple, Tag::Orange, Tag::Yellow};
    static constexpr Tag kPickOrder[] = {Tag::Red, Tag::Blue, Tag::Purple, Tag::Green, Tag::Orange, Tag::Yellow};
    struct Count {
        Tag Color;
        int Score;
        int Superwilds;
    };
    constexpr std::size_t kColors = std::size(kCountOrder);
    // The groups in every square's stack that hold each colour and each
    // colour's superwild, in one walk of each board: a group holds a tag
    // when one of its pieces does.
    static constexpr auto kTags = [] {
        // Colour i and its superwild sit exactly kColors places apart, which the scoring below
        // relies on.
        std::array<Tag, 2 * kColors> tags{};
        for (std::size_t i = 0; i < kColors; ++i) {
            tags[i] = kCountOrder[i];
            tags[kColors + i] = SuperwildTagOf(kCountOrder[i]);
        }
        return tags;
    }();
    const auto countHolders = [](const KoBoard& board, std::size_t wanted, std::array<int, 2 * kColors>& holders) {
        for (const Square& square : board._pieces) {
            for (const GemGroupWithZ& entry : square) {
                // One bit per tag, so a group with two red pieces still counts once for red in
                // that stack entry.
                unsigned held = 0;
                for (const KoGemPiece* piece : entry.Gem->Pieces()) {
                    const KoGemPiece::TagSet tags = piece->GetAllTags();
                    for (std::size_t t = 0; t < kTags.size(); ++t) held |= tags.Has(kTags[t]) ? 1u << t : 0u;
                }
                for (std::size_t t = 0; t < wanted; ++t) holders[t] += static_cast<int>((held >> t) & 1u);
            }
        }
    };
    std::array<int, 2 * kColors> onBoard{};
    std::array<int, 2 * kColors> inReels{};
    countHolders(*this, kTags.size(), onBoard);
    // Only the first half of the table, the colours, is counted for the reels; superwilds waiting
    // there are not considered.
    countHolders(logic.ReelBoard(), kColors, inReels);

    std::array<Count, kColors> counts{};
    bool someWanted = false;
    for (std::size_t i = 0; i < kColors; ++i) {
        // Gems waiting in the reels will be shot anyway: they count against the colour.
        const int score = onBoard[i] - 2 * inReels[i];
        // 14 red groups on the board and 3 in the reels make a score of 14 - 2 * 3 = 8. With 4 on
        // the board and 2 in the reels the score is 0.
        const int superwilds = onBoard[kColors + i];
        counts[i] = {kCountOrder[i], score, superwilds};
        if (score > 0 && superwilds == 0) someWanted = true;
    }
    // Colours that already have a superwild step back when another colour with a positive score
    // has none. Red with 9 and a superwild drops to 0, so blue with 4 and no superwild wins. If
    // there is no such other colour, the scores stand and a second superwild of a colour is
    // possible.
    if (someWanted) {
        for (Count& count : counts) {
            if (count.Superwilds >= 1) count.Score = 0;
        }
    }
    auto scoreOf = [&](Tag color) {
        return std::find_if(counts.begin(), counts.end(), [color](const Count& c) { return c.Color == color; })->Score;
    };
    Tag best = kPickOrder[0];
    int bestScore = scoreOf(best);
    for (Tag color : kPickOrder) {
        // A later colour has to score strictly more, so ties go to the one earlier in the pick
        // order: red before blue, purple before green.
        if (scoreOf(color) > bestScore) {
            best = color;
            bestScore = scoreOf(color);
        }
    }
    // A best score of 0, as when there are no coloured gems on the board or in the reels, gives
    // one of the bursts by a single draw instead of a superwild.
    if (bestScore != 0) return SuperwildOf(best);
    const int draw = random.Range(0, 3);
    return draw == 0 ? Prototype::ABurst : draw == 1 ? Prototype::HBurst : Prototype::VBurst;
}

// The piece is made with the board's arena and returned; it is not put on the board here. The
// choice may draw from the generator, so calling this twice for the same square can give different
// kinds.
KoGemPiece* KoBoard::MakeDynamiteOrRocketForBestDirection(VoPointInt3d spawnLocation, const IKoBoardAnalysisHost& logic,
                                                          VoRandomGenerator& random) {
    const Prototype kind = ChooseDynamiteOrRocketForBestDirection(spawnLocation, logic, random);
    return KoDefinitionTableGems::Instance().MakeGem(kind, *_arena, logic.SuperwildsAffectAdjacent());
}

KoGemPiece* KoBoard::MakeRocketForBestDirection(VoPointInt3d spawnLocation, const IKoBoardAnalysisHost& logic,
                                                VoRandomGenerator& random) {
    const Prototype kind = ChooseRocketForBestDirection(spawnLocation, logic, random);
    return KoDefinitionTableGems::Instance().MakeGem(kind, *_arena, logic.SuperwildsAffectAdjacent());
}

// The piece is not necessarily a superwild: when no colour stands out, the choice falls back to
// one of the bursts.
KoGemPiece* KoBoard::MakeSuperwildForMostPopularColor(const IKoBoardAnalysisHost& logic, VoRandomGenerator& random) {
    const Prototype kind = ChooseSuperwildForMostPopularColor(logic, random);
    return KoDefinitionTableGems::Instance().MakeGem(kind, *_arena, logic.SuperwildsAffectAdjacent());
}
