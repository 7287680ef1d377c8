// The player's shot: what a tapped square means, the shot itself, the match
// it makes, and the powerup the match earns.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/board/KoScratchList.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoEventPayloadOverrideMatchSize.h"
#include "game/puzzle/level/KoEventPayloadOverrideReels.h"
#include "game/puzzle/level/KoEventPayloadQueuePattern.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsFalseMove.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using StateReason = KoMoveResultsStateEntry::Reason;
using FalseReason = KoMoveResultsFalseMove::Reason;
using Places = std::vector<VoPointInt2d>;

VoPointInt3d ReelSquare(VoPointInt2d square) { return VoPointInt3d(square.X, 0, 0); }
VoPointInt3d GemSquare(VoPointInt2d square) { return VoPointInt3d(square.X, square.Y, 0); }

// Swaps a group into a square for the length of a scope and puts back what
// was there, so that measuring a shot never changes the board.
class SwapIn {
public:
    SwapIn(KoBoard& board, VoPointInt2d square, KoGemGroup* group)
        : _board(board), _square(GemSquare(square)), _group(group) {
        if (_group == nullptr) return;
        _previous = _board.GetGemAt(_square);
        _board.InsertGemAt(_group, _square);
    }
    ~SwapIn() {
        if (_group == nullptr) return;
        if (_previous != nullptr) {
            _board.InsertGemAt(_previous, _square);
        } else {
            _board.RemoveGemAt(_square);
        }
    }
    SwapIn(const SwapIn&) = delete;
    SwapIn& operator=(const SwapIn&) = delete;

private:
    KoBoard& _board;
    VoPointInt3d _square;
    KoGemGroup* _group;
    KoGemGroup* _previous = nullptr;
};

// A cache slot's list gets room for a match over the whole board the first
// time it is written, so that it never grows again. The slots go from a
// dying logic to the next one made on its thread: the room is made once per
// thread, not per lookahead copy.
template <class Area>
void RoomForTheBoard(Area& area, VoPointInt2d board) {
    const std::size_t cells = static_cast<std::size_t>(board.X) * static_cast<std::size_t>(board.Y);
    if (area.capacity() < cells) area.reserve(cells);
}

// The colour tags (and whether a wild tag) held by any piece of the four
// neighbours' gem-level groups.
struct ColorsNear {
    KoGemPiece::TagSet Colors;
    bool Wild = false;
};

// The order every match walks its neighbours in.
constexpr VoPointInt2d kSteps[] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};

ColorsNear ColorsBeside(const KoBoard& board, VoPointInt2d square) {
    static constexpr Tag kColors[] = {Tag::Blue, Tag::Green, Tag::Orange, Tag::Purple, Tag::Red, Tag::Yellow};
    ColorsNear near;
    for (VoPointInt2d step : kSteps) {
        const KoGemGroup* group = board.GetGemAt(square.X + step.X, square.Y + step.Y, 0);
        if (group == nullptr) continue;
        for (const KoGemPiece* piece : group->Pieces()) {
            if (piece->HasTag(Tag::Wild)) near.Wild = true;
            for (Tag color : kColors) {
                if (piece->HasTag(color)) near.Colors.Add(color);
            }
        }
    }
    return near;
}

// How a fill judges a group for a colour, as its first piece that takes part
// in matches decides: a colour gem joins when it holds the colour or is wild,
// a breakable obstacle is touched (joins, not as core, passing nothing on),
// and an unmatchable piece, a gem of another colour or a group without such
// a piece does nothing. Any other piece is left to the behaviours.
enum class Judged { Nothing, Joins, Touched, Other };

[[gnu::always_inline]] inline Judged JudgeForColor(const KoGemGroup& group, Tag color) {
    for (const KoGemPiece* piece : group.Pieces()) {
        const IKoMatchSpreadBehavior* behavior = piece->MatchSpreadBehavior;
        if (behavior == nullptr) continue;
        switch (behavior->Id()) {
            case KoBehaviorId::MatchSpreadBehaviorColorful:
                return piece->HasTag(color) || piece->HasTag(Tag::Wild) ? Judged::Joins : Judged::Nothing;
            case KoBehaviorId::MatchSpreadBehaviorObstacle: return Judged::Touched;
            case KoBehaviorId::MatchSpreadBehaviorUnmatchable: return Judged::Nothing;
            default: return Judged::Other;
        }
    }
    return Judged::Nothing;
}

// One bit of 64 for a group: a group whose bit is clear is not in the area.
std::uint64_t GroupBit(const KoGemGroup* group) {
    return std::uint64_t{1} << ((reinterpret_cast<std::uintptr_t>(group) * 0x9E3779B97F4A7C15ull) >> 58);
}

bool InArea(const KoMatchArea& area, const KoGemGroup* group) {
    for (auto point = area.rbegin(); point != area.rend(); ++point) {
        if (point->GemGroup == group) return true;
    }
    return false;
}

// Each square's mark of the last fill that queued it, per thread (a fill
// never runs inside another), with the step back to the square that queued
// it and a bit for an obstacle; grown to the largest board once.
struct QueuedMarks {
    static constexpr std::uint32_t FillBits = (1u << 28) - 1;
    static constexpr int BackShift = 28;
    static constexpr std::uint32_t Touched = 1u << 31;
    std::vector<std::uint32_t> Fill;
    std::uint32_t Current = 0;

    void Start(std::size_t cells) {
        if (Fill.size() < cells) Fill.resize(cells, 0);
        if (++Current > FillBits) {
            std::fill(Fill.begin(), Fill.end(), 0);
            Current = 1;
        }
    }
};

// The squares a fill reads: the board itself here, or the labels kept of it
// (MatchLabels::View below).
struct BoardView {
    const KoBoard& Board;
    bool OnBoard(VoPointInt2d at) const noexcept { return Board.IsPointOnBoard(at); }
    VoPointInt2d Dimensions() const noexcept { return Board.Dimensions(); }
    KoGemGroup* At(int x, int y) const { return Board.GetGemAt(x, y, 0); }
    Judged Judge(int, int, const KoGemGroup& group, Tag color) const { return JudgeForColor(group, color); }
};

// The colour fill while it meets colour gems and breakable obstacles only
// (the rest judged as nothing), in the behaviours' order: a queue walked from
// its head and a mark per queued square. Nothing is seen past an obstacle
// here, and every queued square joins once it is judged, so a square is left
// out when it was ever queued or its group is already in the area, just as
// the behaviours leave it out when it is queued or matched (the square a
// square was queued from is not even looked at). False as soon as another
// kind of piece would be judged; the area is then the behaviours' to fill.
template <class View>
bool FillOverColorGems(const View& board, VoPointInt2d square, Tag color, KoMatchArea& area, Places& queue) {
    if (!board.OnBoard(square)) return false;
    KoGemGroup* start = board.At(square.X, square.Y);
    if (start == nullptr) return true;
    switch (board.Judge(square.X, square.Y, *start, color)) {
        case Judged::Nothing: return true;
        case Judged::Touched: area.push_back({start, false, square}); return true;
        case Judged::Other: return false;
        case Judged::Joins: break;
    }
    const int rows = board.Dimensions().Y;
    thread_local QueuedMarks marks;
    marks.Start(static_cast<std::size_t>(board.Dimensions().X) * static_cast<std::size_t>(rows));
    std::uint32_t* const queuedMarks = marks.Fill.data();
    const std::uint32_t current = marks.Current;
    auto indexOf = [rows](VoPointInt2d at) {
        return static_cast<std::size_t>(at.X) * static_cast<std::size_t>(rows) + static_cast<std::size_t>(at.Y);
    };
    queue.clear();
    queue.push_back(square);
    queuedMarks[indexOf(square)] = current;
    std::uint64_t groups = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const VoPointInt2d place = queue[head];
        const std::uint32_t placeMark = queuedMarks[indexOf(place)];
        KoGemGroup* group = board.At(place.X, place.Y);
        groups |= GroupBit(group);
        // Judged when queued: a colour gem that joins or an obstacle.
        if ((placeMark & QueuedMarks::Touched) != 0) {
            area.push_back({group, false, place});
            continue;
        }
        area.push_back({group, true, place});
        const std::uint32_t back = (placeMark >> QueuedMarks::BackShift) & 7u;
        for (std::uint32_t i = 0; i < 4; ++i) {
            if (i + 1 == back) continue;
            const VoPointInt2d next(place.X + kSteps[i].X, place.Y + kSteps[i].Y);
            // Null off the board too.
            const KoGemGroup* neighbour = board.At(next.X, next.Y);
            if (neighbour == nullptr) continue;
            const Judged judged = board.Judge(next.X, next.Y, *neighbour, color);
            if (judged == Judged::Nothing) continue;
            if (judged == Judged::Other) return false;
            std::uint32_t& queued = queuedMarks[indexOf(next)];
            if ((queued & QueuedMarks::FillBits) == current) continue;
            if ((groups & GroupBit(neighbour)) != 0 && InArea(area, neighbour)) continue;
            // The steps go in pairs of opposites: up and down, right and left.
            queued = current | (((i ^ 1u) + 1u) << QueuedMarks::BackShift) |
                     (judged == Judged::Touched ? QueuedMarks::Touched : 0u);
            queue.push_back(next);
        }
    }
    return true;
}

}  // namespace

// ---- colour labels ----------------------------------------------------------------

namespace {

constexpr Tag kLabelColors[] = {Tag::Blue, Tag::Green, Tag::Orange, Tag::Purple, Tag::Red, Tag::Yellow};
constexpr int kLabelColorCount = 6;

int LabelColorIndex(Tag color) {
    for (int i = 0; i < kLabelColorCount; ++i) {
        if (kLabelColors[i] == color) return i;
    }
    return -1;
}

// A wild start's area: each colour's area joins it, a group once, core when
// any colour's area has it core.
void JoinColorArea(KoMatchArea& result, const KoMatchArea& area) {
    for (const KoMatchPoint& point : area) {
        auto known = std::find_if(result.begin(), result.end(),
                                  [&](const KoMatchPoint& p) { return p.GemGroup == point.GemGroup; });
        if (known == result.end()) {
            result.push_back(point);
        } else if (point.CoreMatch) {
            known->CoreMatch = true;
        }
    }
}

constexpr bool MoreThanOneBit(std::uint8_t bits) { return (bits & (bits - 1u)) != 0; }

// KoGemGroup::OnMatchSize without the calls where the deciding piece's
// behaviour is one of the two constant ones: the first piece from the top
// with the slot filled answers, as Dispatch has it.
bool CountsTowardSize(KoGemGroup& group) {
    for (KoGemPiece* piece : group.Pieces()) {
        const IKoMatchSizeBehavior* behavior = piece->MatchSizeBehavior;
        if (behavior == nullptr) continue;
        switch (behavior->Id()) {
            case KoBehaviorId::MatchSizeBehaviorCount: return true;
            case KoBehaviorId::MatchSizeBehaviorDontCount: return false;
            default: return behavior->OnMatchSize(group, *piece);
        }
    }
    return false;
}

// A piece's colour tags (TagSet::ColorBits) as the labels hold them: bits in
// the order of kLabelColors, and one above them for Wild.
constexpr std::array<std::uint8_t, 128> kOwnColorBits = [] {
    std::array<std::uint8_t, 128> table{};
    for (unsigned held = 0; held < 128; ++held) {
        std::uint8_t own = 0;
        for (int i = 0; i < kLabelColorCount; ++i) {
            const unsigned bit = KoGemPiece::TagSet::ColorBit(kLabelColors[i]);
            if ((held & bit) != 0) own = static_cast<std::uint8_t>(own | (1u << i));
        }
        if ((held & KoGemPiece::TagSet::ColorBit(Tag::Wild)) != 0)
            own = static_cast<std::uint8_t>(own | (1u << kLabelColorCount));
        table[held] = own;
    }
    return table;
}();

bool MarksMissingSquare(const KoGemGroup& group) { return group.HasPieceWithTag(Tag::MissingSquare); }

}  // namespace

// The board's colour components as a fill judges its squares, made at most
// once per scan of every square and read by the sizes the scan asks: a
// square's size with a colour gem swapped in is the gem plus the components
// of its colour beside it, less the square's own piece. An ask that would
// meet a piece the behaviours judge, a group on two squares or the gem
// itself on the board is answered by the fill. A slot holding such a size
// keeps the labels it was read from: a later read counts the same groups
// the area would hold, and the area itself is filled from the labels when
// it is asked, as the fill found it then.
struct KoGameLogic::MatchLabels {
    enum Kind : std::uint8_t { KindNothing, KindColorful, KindTouched, KindOther };
    // A cell's group counts toward a match size, stands on two squares or
    // more, joins more than one colour, marks a missing square.
    enum Flag : std::uint8_t { Counts = 1, Multi = 2, Shared = 4, Missing = 8 };
    // A cell's colour tags held by any piece of its group (bits in the
    // order of kLabelColors), and a wild one.
    static constexpr std::uint8_t kNearWild = 1u << kLabelColorCount;

    struct Component {
        // Members whose group counts toward a match size when labelled.
        int Count = 0;
        // A square judged Other beside a member (-1 for none), and whether
        // there is another besides it.
        int Other = -1;
        bool OtherMany = false;
        bool Multi = false;
        // A member joins more than one colour (a wild gem).
        bool Shared = false;
        int First = 0;
        int Length = 0;
        // A count made again in a later scan, kept for the rest of it.
        std::uint64_t CountedIn = 0;
        int Counted = 0;
    };

    struct Labels {
        std::uint64_t Scan = 0;
        const KoBoard* Board = nullptr;
        std::uint64_t Revision = 0;
        VoPointInt2d Size{0, 0};
        std::vector<KoGemGroup*> Groups;
        std::vector<std::uint8_t> Kinds;
        std::vector<std::uint8_t> Joins;
        std::vector<std::uint8_t> Flags;
        std::vector<std::uint8_t> Tags;
        // Each cell's neighbours in the order of kSteps (-1 off the board),
        // for a board of AroundSize.
        using Steps = std::array<std::int16_t, 4>;
        std::vector<Steps> Around;
        VoPointInt2d AroundSize{0, 0};
        // The board's groups by address, each with the first cell it is on.
        std::vector<const KoGemGroup*> Placed;
        std::vector<int> PlacedCell;
        int PlacedShift = 0;
        std::uint8_t Labelled = 0;
        // What the asks read of the last group swapped in.
        struct Swapped {
            const KoGemGroup* Group = nullptr;
            bool Refused = false;
            Tag Color = Tag::Colorless;
            int ColorIndex = -1;
            int StartCounts = 0;
            // The colours the group joins as a fill's start judges it.
            std::uint8_t Joins = 0;
        };
        Swapped Swap;
        // The last start group counted again in a later scan, and its count.
        const KoGemGroup* CountedStart = nullptr;
        std::uint64_t CountedStartIn = 0;
        int CountedStartSize = 0;
        std::array<std::vector<std::int16_t>, kLabelColorCount> Components;
        std::vector<Component> Parts;
        std::vector<int> Members;
        std::vector<int> Stack;
        // Beside's answers per cell and colour, valid while their stamp is
        // the labels' own.
        struct Near {
            std::uint32_t Stamp = 0;
            std::array<std::int16_t, 4> Parts{};
            std::uint8_t Count = 0;
            bool Open = false;
            // The cell's own piece is in one of the parts.
            bool OwnBeside = false;
            // A member of the parts joins another colour too.
            bool Shared = false;
            // The parts' counts, less the cell's own piece where it counts.
            int Size = 0;
        };
        std::vector<Near> Nears;
        std::uint32_t Stamp = 0;

        int Cell(int x, int y) const noexcept { return x * Size.Y + y; }
        bool OnBoard(int x, int y) const noexcept {
            return static_cast<unsigned>(x) < static_cast<unsigned>(Size.X) &&
                   static_cast<unsigned>(y) < static_cast<unsigned>(Size.Y);
        }
    };

    // The labels as a board for the fill, the swapped-in group at its square
    // (judged as joining: only such asks keep labels).
    struct View {
        const Labels& Of;
        VoPointInt2d Start;
        KoGemGroup* StartGroup;
        bool OnBoard(VoPointInt2d at) const noexcept { return Of.OnBoard(at.X, at.Y); }
        VoPointInt2d Dimensions() const noexcept { return Of.Size; }
        KoGemGroup* At(int x, int y) const {
            if (!Of.OnBoard(x, y)) return nullptr;
            if (x == Start.X && y == Start.Y) return StartGroup;
            return Of.Groups[static_cast<std::size_t>(Of.Cell(x, y))];
        }
        Judged Judge(int x, int y, const KoGemGroup&, Tag color) const {
            if (x == Start.X && y == Start.Y) return Judged::Joins;
            const std::size_t cell = static_cast<std::size_t>(Of.Cell(x, y));
            switch (Of.Kinds[cell]) {
                case KindColorful:
                    return (Of.Joins[cell] >> LabelColorIndex(color)) & 1u ? Judged::Joins : Judged::Nothing;
                case KindTouched: return Judged::Touched;
                case KindOther: return Judged::Other;
                default: return Judged::Nothing;
            }
        }
    };

    // While every square is asked, nothing on the board changes.
    using Scan = MatchScan;

    std::uint64_t Generation = 0;
    std::vector<Labels> Made;
    std::size_t Used = 0;

    static void GiveBack(MatchLabels* labels) {
        KoThreadSpares<std::unique_ptr<MatchLabels>, 8>::Give(std::unique_ptr<MatchLabels>(labels));
    }

    [[gnu::noinline]] static void TakeSpare(KoGameLogic& logic) {
        std::unique_ptr<MatchLabels> spare;
        if (!KoThreadSpares<std::unique_ptr<MatchLabels>, 8>::Take(spare)) spare = std::make_unique<MatchLabels>();
        spare->Generation = 0;
        spare->Used = 0;
        logic._matchLabels = std::unique_ptr<MatchLabels, void (*)(MatchLabels*)>(spare.release(), &GiveBack);
    }

    [[gnu::always_inline]] static MatchLabels& Of(KoGameLogic& logic) {
        if (logic._matchLabels == nullptr) TakeSpare(logic);
        return *logic._matchLabels;
    }

    // The labels of the board as it is now, made once per scan; their index.
    static int Current(KoGameLogic& logic) {
        MatchLabels& store = Of(logic);
        const KoBoard& board = *logic._board;
        if (store.Generation != logic._potentialMatchGeneration) {
            store.Generation = logic._potentialMatchGeneration;
            store.Used = 0;
        }
        if (store.Used > 0) {
            const Labels& last = store.Made[store.Used - 1];
            if (last.Scan == logic._matchScan && last.Board == &board && last.Revision == board.Revision() &&
                last.Size == board.Dimensions())
                return static_cast<int>(store.Used - 1);
        }
        if (store.Used == store.Made.size()) store.Made.emplace_back();
        Labels& made = store.Made[store.Used];
        Make(made, logic);
        return static_cast<int>(store.Used++);
    }

    static std::size_t PlacedSlot(const Labels& made, const KoGemGroup* group) {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(group) * 0x9E3779B97F4A7C15ull) >>
                                        made.PlacedShift);
    }

    // Whether the group is on any square of the labelled board.
    static bool IsPlaced(const Labels& made, const KoGemGroup* group) {
        const std::size_t mask = made.Placed.size() - 1;
        for (std::size_t at = PlacedSlot(made, group);; at = (at + 1) & mask) {
            const KoGemGroup* placed = made.Placed[at];
            if (placed == group) return true;
            if (placed == nullptr) return false;
        }
    }

    static void Make(Labels& made, KoGameLogic& logic) {
        const KoBoard& board = *logic._board;
        made.Scan = logic._matchScan;
        made.Board = &board;
        made.Revision = board.Revision();
        made.Size = board.Dimensions();
        const std::size_t cells = static_cast<std::size_t>(made.Size.X) * static_cast<std::size_t>(made.Size.Y);
        made.Groups.assign(board.GemLevel(), board.GemLevel() + cells);
        made.Kinds.assign(cells, KindNothing);
        made.Joins.assign(cells, 0);
        made.Flags.assign(cells, 0);
        made.Tags.assign(cells, 0);
        made.Labelled = 0;
        made.Swap = Labels::Swapped{};
        made.CountedStart = nullptr;
        made.CountedStartIn = 0;
        if (made.AroundSize != made.Size) {
            made.Around.resize(cells);
            for (int x = 0; x < made.Size.X; ++x) {
                for (int y = 0; y < made.Size.Y; ++y) {
                    Labels::Steps& around = made.Around[static_cast<std::size_t>(made.Cell(x, y))];
                    for (std::size_t i = 0; i < 4; ++i) {
                        const int nx = x + kSteps[i].X;
                        const int ny = y + kSteps[i].Y;
                        around[i] = made.OnBoard(nx, ny) ? static_cast<std::int16_t>(made.Cell(nx, ny)) : -1;
                    }
                }
            }
            made.AroundSize = made.Size;
        }
        made.Parts.clear();
        made.Members.clear();
        if (made.Nears.size() < cells * kLabelColorCount) made.Nears.resize(cells * kLabelColorCount);
        // Room for the most any labelling of this board can hold (a cell is in
        // one component per colour it joins), so that the lists stop growing.
        if (made.Members.capacity() < cells * kLabelColorCount) {
            made.Stack.reserve(cells);
            made.Members.reserve(cells * kLabelColorCount);
            made.Parts.reserve(cells * kLabelColorCount);
        }
        // An open table at most a quarter full.
        int bits = 4;
        while ((std::size_t{1} << bits) < 4 * cells) ++bits;
        made.Placed.assign(std::size_t{1} << bits, nullptr);
        if (made.PlacedCell.size() < made.Placed.size()) made.PlacedCell.resize(made.Placed.size());
        made.PlacedShift = 64 - bits;
        const std::size_t placedMask = made.Placed.size() - 1;
        if (++made.Stamp == 0) {
            std::fill(made.Nears.begin(), made.Nears.end(), Labels::Near{});
            made.Stamp = 1;
        }
        for (std::size_t cell = 0; cell < cells; ++cell) {
            KoGemGroup* group = made.Groups[cell];
            if (group == nullptr) continue;
            // A group on two squares marks both.
            for (std::size_t at = PlacedSlot(made, group);; at = (at + 1) & placedMask) {
                const KoGemGroup*& placed = made.Placed[at];
                if (placed == nullptr) {
                    placed = group;
                    made.PlacedCell[at] = static_cast<int>(cell);
                    break;
                }
                if (placed == group) {
                    made.Flags[cell] |= Multi;
                    made.Flags[static_cast<std::size_t>(made.PlacedCell[at])] |= Multi;
                    break;
                }
            }
            // Worked out in locals and stored once: a store of a byte may
            // alias anything, so the lists would be read again after each.
            std::uint8_t tags = 0;
            std::uint8_t kind = KindNothing;
            std::uint8_t joins = 0;
            std::uint8_t flags = 0;
            bool judged = false;
            for (const KoGemPiece* piece : group->Pieces()) {
                const KoGemPiece::TagSet pieceTags = piece->GetAllTags();
                const std::uint8_t own = kOwnColorBits[pieceTags.ColorBits()];
                tags |= own;
                if (pieceTags.Has(Tag::MissingSquare)) flags |= Missing;
                // As JudgeForColor: the first piece that takes part in matches.
                const IKoMatchSpreadBehavior* behavior = piece->MatchSpreadBehavior;
                if (judged || behavior == nullptr) continue;
                judged = true;
                switch (behavior->Id()) {
                    case KoBehaviorId::MatchSpreadBehaviorColorful:
                        kind = KindColorful;
                        joins = (own & kNearWild) != 0 ? static_cast<std::uint8_t>((1u << kLabelColorCount) - 1)
                                                       : static_cast<std::uint8_t>(own & ~kNearWild);
                        break;
                    case KoBehaviorId::MatchSpreadBehaviorObstacle: kind = KindTouched; break;
                    case KoBehaviorId::MatchSpreadBehaviorUnmatchable: break;
                    default: kind = KindOther; break;
                }
            }
            if (joins != 0 && CountsTowardSize(*group)) flags |= Counts;
            if (MoreThanOneBit(joins)) flags |= Shared;
            made.Tags[cell] = tags;
            made.Kinds[cell] = kind;
            made.Joins[cell] = joins;
            // Multi may be set already, by the hash above.
            made.Flags[cell] |= flags;
        }
    }

    // The components of one colour: colour gems that join it, linked
    // through each other only.
    static void Label(Labels& made, int color) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << color);
        std::vector<std::int16_t>& componentList = made.Components[static_cast<std::size_t>(color)];
        const std::size_t cells = made.Groups.size();
        componentList.assign(cells, -1);
        // Every cell goes on the stack once at most.
        if (made.Stack.size() < cells) made.Stack.resize(cells);
        std::int16_t* const components = componentList.data();
        int* const stack = made.Stack.data();
        const std::uint8_t* const joins = made.Joins.data();
        const std::uint8_t* const kinds = made.Kinds.data();
        const std::uint8_t* const flagsOf = made.Flags.data();
        const Labels::Steps* const steps = made.Around.data();
        for (std::size_t seed = 0; seed < cells; ++seed) {
            if ((joins[seed] & bit) == 0 || components[seed] >= 0) continue;
            const auto id = static_cast<std::int16_t>(made.Parts.size());
            Component part;
            part.First = static_cast<int>(made.Members.size());
            std::uint8_t flagsSeen = 0;
            components[seed] = id;
            std::size_t top = 0;
            stack[top++] = static_cast<int>(seed);
            while (top > 0) {
                const int cell = stack[--top];
                made.Members.push_back(cell);
                const std::uint8_t flags = flagsOf[cell];
                if ((flags & Counts) != 0) ++part.Count;
                flagsSeen |= flags;
                for (const std::int16_t next : steps[cell]) {
                    if (next < 0) continue;
                    if ((joins[next] & bit) != 0) {
                        if (components[next] < 0) {
                            components[next] = id;
                            stack[top++] = next;
                        }
                    } else if (kinds[next] == KindOther) {
                        if (part.Other < 0) {
                            part.Other = next;
                        } else if (part.Other != next) {
                            part.OtherMany = true;
                        }
                    }
                }
            }
            part.Multi = (flagsSeen & Multi) != 0;
            part.Shared = (flagsSeen & Shared) != 0;
            part.Length = static_cast<int>(made.Members.size()) - part.First;
            made.Parts.push_back(part);
        }
        made.Labelled |= bit;
    }

    // The distinct components of the colour beside the cell, and whether
    // the fill from the cell meets no piece judged Other; made once per cell
    // and colour for the labels.
    [[gnu::always_inline]] static const Labels::Near& Beside(Labels& made, int cell, int color) {
        Labels::Near& known = made.Nears[static_cast<std::size_t>(cell * kLabelColorCount + color)];
        if (known.Stamp != made.Stamp) {
            Look(made, cell, color, known);
            known.Stamp = made.Stamp;
        }
        return known;
    }

    [[gnu::noinline]] static void Look(Labels& made, int cell, int color, Labels::Near& near) {
        if ((made.Labelled & (1u << color)) == 0) Label(made, color);
        const std::int16_t* components = made.Components[static_cast<std::size_t>(color)].data();
        int count = 0;
        int size = 0;
        bool shared = false;
        near.Open = false;
        near.Count = 0;
        for (const std::int16_t next : made.Around[static_cast<std::size_t>(cell)]) {
            if (next < 0) continue;
            const auto at = static_cast<std::size_t>(next);
            if (made.Kinds[at] == KindOther) return;
            const std::int16_t id = components[at];
            if (id < 0) continue;
            bool known = false;
            for (int i = 0; i < count; ++i) known = known || near.Parts[static_cast<std::size_t>(i)] == id;
            if (known) continue;
            const Component& part = made.Parts[static_cast<std::size_t>(id)];
            // The cell itself is the swapped-in gem in the fill.
            if (part.Multi || (part.Other >= 0 && (part.Other != cell || part.OtherMany))) return;
            near.Parts[static_cast<std::size_t>(count++)] = id;
            size += part.Count;
            shared = shared || part.Shared;
        }
        const std::int16_t own = components[static_cast<std::size_t>(cell)];
        bool ownBeside = false;
        for (int i = 0; i < count; ++i) ownBeside = ownBeside || near.Parts[static_cast<std::size_t>(i)] == own;
        if (ownBeside && (made.Flags[static_cast<std::size_t>(cell)] & Counts) != 0) --size;
        near.Count = static_cast<std::uint8_t>(count);
        near.Open = true;
        near.OwnBeside = ownBeside;
        near.Shared = shared;
        near.Size = size;
    }

    // What the asks read of the swapped-in group, judged once per labels.
    static const Labels::Swapped& SwappedIn(Labels& made, KoGemGroup& group) {
        Labels::Swapped& swap = made.Swap;
        if (swap.Group == &group) return swap;
        swap.Group = &group;
        swap.Refused = MarksMissingSquare(group) || IsPlaced(made, &group);
        swap.Color = group.GetMatchTag();
        swap.ColorIndex = LabelColorIndex(swap.Color);
        swap.StartCounts = group.OnMatchSize() ? 1 : 0;
        swap.Joins = 0;
        for (int i = 0; i < kLabelColorCount; ++i) {
            if (JudgeForColor(group, kLabelColors[i]) == Judged::Joins)
                swap.Joins = static_cast<std::uint8_t>(swap.Joins | (1u << i));
        }
        return swap;
    }

    // PotentialMatchSize past a slot that holds the square's answer.
    [[gnu::noinline]] static int AskOrFill(KoGameLogic& logic, VoPointInt2d square, KoGemGroup* swapIn,
                                           PotentialMatchSlot& slot);
    [[gnu::noinline]] static int Unslotted(KoGameLogic& logic, VoPointInt2d square, KoGemGroup* swapIn);

    // The square's size with the group swapped in, kept in the slot; -1
    // (the slot untouched) where the fill must answer.
    static int Ask(KoGameLogic& logic, VoPointInt2d square, KoGemGroup* swapIn, PotentialMatchSlot& slot) {
        if (logic._matchScan == 0 || swapIn == nullptr) return -1;
        const int index = Current(logic);
        Labels& made = Of(logic).Made[static_cast<std::size_t>(index)];
        const Labels::Swapped& swap = SwappedIn(made, *swapIn);
        if (swap.Refused) return -1;
        const int cell = made.Cell(square.X, square.Y);
        if ((made.Flags[static_cast<std::size_t>(cell)] & Missing) != 0) return -1;
        const int startCounts = swap.StartCounts;
        std::uint8_t colors = 0;
        int size = 0;
        if (swap.Color != Tag::Wild) {
            const int colorIndex = swap.ColorIndex;
            if (colorIndex < 0 || ((swap.Joins >> colorIndex) & 1u) == 0) return -1;
            const Labels::Near& near = Beside(made, cell, colorIndex);
            if (!near.Open) return -1;
            size = startCounts + near.Size;
            colors = static_cast<std::uint8_t>(1u << colorIndex);
        } else {
            // As FillPotentialMatch tries the colours: the kept colours'
            // groups apart from the start are told apart by colour, unless
            // one joins two of them (the fill's to merge then).
            std::uint8_t tagsNear = 0;
            for (const std::int16_t next : made.Around[static_cast<std::size_t>(cell)]) {
                if (next >= 0) tagsNear |= made.Tags[static_cast<std::size_t>(next)];
            }
            const bool anyColor = logic.MinMatchSize <= 1 || (tagsNear & kNearWild) != 0;
            bool shared = false;
            for (int i = 0; i < kLabelColorCount; ++i) {
                if (!anyColor && ((tagsNear >> i) & 1u) == 0) continue;
                if (((swap.Joins >> i) & 1u) == 0) return -1;
                const Labels::Near& near = Beside(made, cell, i);
                if (!near.Open) return -1;
                const int tried = startCounts + near.Size;
                if (tried < logic.MinMatchSize) continue;
                shared = shared || near.Shared;
                size = colors == 0 ? tried : size + tried - startCounts;
                colors = static_cast<std::uint8_t>(colors | (1u << i));
            }
            if (shared && MoreThanOneBit(colors)) return -1;
        }
        slot.Labels = index;
        slot.Size = size;
        slot.Start = swapIn;
        slot.Colors = colors;
        slot.Wild = swap.Color == Tag::Wild;
        return size;
    }

    // GetMatchSize of the area the slot stands for, with the groups' sizes
    // as they are now.
    static int Recount(KoGameLogic& logic, const PotentialMatchSlot& slot, VoPointInt2d square) {
        if (slot.Colors == 0) return 0;
        Labels& made = Of(logic).Made[static_cast<std::size_t>(slot.Labels)];
        const int cell = made.Cell(square.X, square.Y);
        // Nothing changes while a scan asks.
        if (logic._matchScan == 0 || made.CountedStart != slot.Start || made.CountedStartIn != logic._matchScan) {
            made.CountedStart = slot.Start;
            made.CountedStartIn = logic._matchScan;
            made.CountedStartSize = CountsTowardSize(*slot.Start) ? 1 : 0;
        }
        int size = made.CountedStartSize;
        for (unsigned colors = slot.Colors; colors != 0; colors &= colors - 1)
            size += RecountColor(logic, made, cell, std::countr_zero(colors));
        return size;
    }

    static int RecountColor(KoGameLogic& logic, Labels& made, int cell, int color) {
        const Labels::Near& near = Beside(made, cell, color);
        int size = 0;
        for (int i = 0; i < near.Count; ++i) {
            Component& part = made.Parts[static_cast<std::size_t>(near.Parts[static_cast<std::size_t>(i)])];
            if (logic._matchScan == 0 || part.CountedIn != logic._matchScan) {
                int counted = 0;
                for (int m = part.First; m < part.First + part.Length; ++m) {
                    if (CountsTowardSize(
                            *made.Groups[static_cast<std::size_t>(made.Members[static_cast<std::size_t>(m)])]))
                        ++counted;
                }
                part.Counted = counted;
                part.CountedIn = logic._matchScan;
            }
            size += part.Counted;
        }
        if (near.OwnBeside && CountsTowardSize(*made.Groups[static_cast<std::size_t>(cell)])) --size;
        return size;
    }

    // The slot's area, filled from its labels as the fill would have then.
    static void Fill(KoGameLogic& logic, PotentialMatchSlot& slot, VoPointInt2d square) {
        Labels& made = Of(logic).Made[static_cast<std::size_t>(slot.Labels)];
        const View view{made, square, slot.Start};
        Places queue = std::move(logic._matchFillPlaces);
        MatchArea& result = slot.Area;
        RoomForTheBoard(result, made.Size);
        result.clear();
        if (!slot.Wild) {
            const bool filled = FillOverColorGems(
                view, square, kLabelColors[std::countr_zero(static_cast<unsigned>(slot.Colors))], result, queue);
            VoAssert::AssertIsTrue(filled, "A labelled area meets colour gems and obstacles only.");
        } else {
            MatchArea area = std::move(logic._matchFillWildArea);
            for (int i = 0; i < kLabelColorCount; ++i) {
                if (((slot.Colors >> i) & 1u) == 0) continue;
                area.clear();
                const bool filled = FillOverColorGems(view, square, kLabelColors[i], area, queue);
                VoAssert::AssertIsTrue(filled, "A labelled area meets colour gems and obstacles only.");
                JoinColorArea(result, area);
            }
            logic._matchFillWildArea = std::move(area);
        }
        logic._matchFillPlaces = std::move(queue);
        slot.Labels = -1;
    }

    // After a fill of the scan, which puts back what it swapped in: the
    // labels made before it still tell the board.
    static void Refilled(KoGameLogic& logic, std::uint64_t revisionBefore) {
        if (logic._matchLabels == nullptr || logic._matchScan == 0) return;
        MatchLabels& store = *logic._matchLabels;
        if (store.Used == 0 || store.Generation != logic._potentialMatchGeneration) return;
        Labels& last = store.Made[store.Used - 1];
        if (last.Scan == logic._matchScan && last.Board == logic._board && last.Revision == revisionBefore)
            last.Revision = logic._board->Revision();
    }
};

void KoGameLogic::ForgetMatchLabels() noexcept {
    // As a spare is taken: no labels made under any generation.
    if (_matchLabels == nullptr) return;
    _matchLabels->Generation = 0;
    _matchLabels->Used = 0;
}

// ---- what a tap means -------------------------------------------------------------

KoGameLogic::MoveType KoGameLogic::GetMoveType(VoPointInt2d square) {
    if (!_board->IsPointOnBoard(square)) return MoveType::Illegal;
    if (IsTappable(square)) return MoveType::TriggerTappable;
    KoGemGroup* reel = _reels->GetGemAt(ReelSquare(square));
    if (reel == nullptr || !reel->OnCanShoot()) return MoveType::Illegal;
    KoGemGroup* target = _board->GetGemAt(GemSquare(square));
    if (target != nullptr && !target->OnCanCover()) return MoveType::Illegal;
    return PotentialMatchSize(square, reel) >= MinMatchSize ? MoveType::ShootGem : MoveType::Illegal;
}

KoMoveResults* KoGameLogic::GetIllegalPlayReason(VoPointInt2d square) {
    if (!_board->IsPointOnBoard(square))
        return KoMoveResultsFalseMove::GetFromPool(0.0f, FalseReason::NotOnBoard, VoPointInt3d(0, 0, 0), square,
                                                   nullptr, nullptr);
    const VoPointInt3d source = ReelSquare(square);
    if (IsTappable(square))
        return KoMoveResultsFalseMove::GetFromPool(0.0f, FalseReason::TappableObject, source, square, nullptr, nullptr);
    KoGemGroup* reel = _reels->GetGemAt(source);
    if (reel == nullptr || !reel->OnCanShoot())
        return KoMoveResultsFalseMove::GetFromPool(0.0f, FalseReason::NoGemToShoot, source, square, nullptr, nullptr);
    KoGemGroup* target = _board->GetGemAt(GemSquare(square));
    if (target != nullptr && !target->OnCanCover())
        return KoMoveResultsFalseMove::GetFromPool(0.0f, FalseReason::CantCoverTarget, source, square, reel, target);
    if (PotentialMatchSize(square, reel) < MinMatchSize)
        return KoMoveResultsFalseMove::GetFromPool(0.0f, FalseReason::NotEnoughMatches, source, square, reel, nullptr);
    return nullptr;
}

std::vector<VoPointInt2d> KoGameLogic::GetLegalMoves(bool includeBursts) {
    std::vector<VoPointInt2d> moves;
    GetLegalMoves(includeBursts, moves);
    return moves;
}

KoGemGroup* KoGameLogic::ShootableReel(int column) {
    KoGemGroup* reel = _reels->GetGemAt(column, 0, 0);
    return reel != nullptr && reel->OnCanShoot() ? reel : nullptr;
}

KoGameLogic::MoveType KoGameLogic::ScannedMoveType(VoPointInt2d square, KoGemGroup* reel) {
    // IsTappable and the covered group from one read of the square.
    KoGemGroup* target = _board->GetGemAt(square.X, square.Y, 0);
    const KoGemPiece* top = target != nullptr ? target->GetTopmostPiece() : nullptr;
    if (top != nullptr && top->HasTag(Tag::Tappable)) return MoveType::TriggerTappable;
    if (reel == nullptr) return MoveType::Illegal;
    if (target != nullptr && !target->OnCanCover()) return MoveType::Illegal;
    return PotentialMatchSize(square, reel) >= MinMatchSize ? MoveType::ShootGem : MoveType::Illegal;
}

bool KoGameLogic::PotentialMatchKept(VoPointInt2d square) const {
    const VoPointInt2d size = _board->Dimensions();
    return _potentialMatchSlotsSize == size &&
           _potentialMatchSlots[static_cast<std::size_t>(square.X * size.Y + square.Y)].Generation ==
               _potentialMatchGeneration;
}

void KoGameLogic::GetLegalMoves(bool includeBursts, std::vector<VoPointInt2d>& moves) {
    const MatchLabels::Scan scan(*this);
    moves.clear();
    const VoPointInt2d size = _board->Dimensions();
    // Room for every square at once rather than growing move by move.
    moves.reserve(static_cast<std::size_t>(std::max(size.X, 0)) * static_cast<std::size_t>(std::max(size.Y, 0)));
    for (int x = 0; x < size.X; ++x) {
        KoGemGroup* reel = ShootableReel(x);
        for (int y = 0; y < size.Y; ++y) {
            const MoveType type = ScannedMoveType(VoPointInt2d(x, y), reel);
            if (type == MoveType::ShootGem || (includeBursts && type == MoveType::TriggerTappable))
                moves.emplace_back(x, y);
        }
    }
}

bool KoGameLogic::CanSpin() {
    // Every square asked, as GetLegalMoves asks them, without the list. Past
    // the first shot the answer is known: only the squares whose size the
    // cache does not hold yet are asked still, for the areas they keep.
    const MatchLabels::Scan scan(*this);
    bool anyShot = false;
    const VoPointInt2d size = _board->Dimensions();
    for (int x = 0; x < size.X; ++x) {
        KoGemGroup* reel = ShootableReel(x);
        for (int y = 0; y < size.Y; ++y) {
            const VoPointInt2d square(x, y);
            if (anyShot && PotentialMatchKept(square)) continue;
            if (ScannedMoveType(square, reel) == MoveType::ShootGem) anyShot = true;
        }
    }
    return !anyShot;
}

void KoGameLogic::UpdateHintTarget() {
    if (HintPositionMode != KoEventPayloadOverrideHint::PositionMode::Programmatic) return;
    if (_hintUnread) {
        // Only the draw is seen: one sample whenever there are two moves or
        // more, whatever their number. The squares past the second move are
        // left unasked, since nothing reads a fill of this copy's before the
        // cache is cleared again.
        int found = 0;
        const VoPointInt2d size = _board->Dimensions();
        for (int x = 0; x < size.X && found < 2; ++x) {
            KoGemGroup* reel = ShootableReel(x);
            for (int y = 0; y < size.Y && found < 2; ++y) {
                const MoveType type = ScannedMoveType(VoPointInt2d(x, y), reel);
                if (type == MoveType::ShootGem || type == MoveType::TriggerTappable) ++found;
            }
        }
        if (found >= 2) _randomState.Range(0, found);
        HintTarget = VoPointInt2d::Min;
        return;
    }
    // GetLegalMoves into a list of the thread's, kept for its capacity.
    const MatchLabels::Scan scan(*this);
    using MoveLists = KoThreadSpares<std::vector<VoPointInt2d>, 8>;
    std::vector<VoPointInt2d> moves;
    MoveLists::Take(moves);
    moves.clear();
    const VoPointInt2d size = _board->Dimensions();
    for (int x = 0; x < size.X; ++x) {
        KoGemGroup* reel = ShootableReel(x);
        for (int y = 0; y < size.Y; ++y) {
            const MoveType type = ScannedMoveType(VoPointInt2d(x, y), reel);
            if (type == MoveType::ShootGem || type == MoveType::TriggerTappable) moves.emplace_back(x, y);
        }
    }
    HintTarget = moves.empty() ? VoPointInt2d::Min
                               : moves[static_cast<std::size_t>(_randomState.Range(0, static_cast<int>(moves.size())))];
    MoveLists::Give(std::move(moves));
}

void KoGameLogic::MarkHintUnread(KoGameLogic& lookahead) const {
    for (int i = 0; i < _levelDefinition->GetNamedEventCount(); ++i) {
        const KoGameEvent* event = _levelDefinition->GetEvent(i);
        if (event == nullptr) continue;
        for (const auto& condition : event->GetConditionEnumerator()) {
            if (condition != nullptr && condition->AsksForLegalMoves()) return;
        }
    }
    lookahead._hintUnread = true;
}

bool KoGameLogic::IsTappable(VoPointInt2d square) const { return _board->IsTappable(square); }

bool KoGameLogic::IsThereTappableOnBoard() const {
    const VoPointInt2d size = _board->Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            if (_board->IsTappable(VoPointInt2d(x, y))) return true;
        }
    }
    return false;
}

bool KoGameLogic::HasSufficientMovePossibilities() {
    if (_moveProbeGroup == nullptr) {
        _moveProbeGroup = _arena->NewGroup();
        _moveProbeGroup->AddPiece(
            KoDefinitionTableGems::Instance().MakeGem(Prototype::Wild, *_arena, _settings.SuperwildsAffectAdjacent));
    }
    // Whether the probe's area on a square reaches MinMatchSize: the fill of
    // FillPotentialMatch without the cache, into the scratch area
    // PotentialMatchSize uses (it is not called here). A wild start's area
    // only grows as colours join it, so once it reaches the size the colours
    // after are left unfilled: the answer is the same.
    const auto reaches = [this](VoPointInt2d square) {
        MatchArea result = std::move(_matchFillArea);
        result.clear();
        bool reached = false;
        {
            SwapIn swap(*_board, square, _moveProbeGroup);
            const KoGemGroup* group = _board->GetGemAt(GemSquare(square));
            if (!VoAssert::AssertIsNotNull(group, "A potential match starts on a group.")) {
                reached = GetMatchSize(result) >= MinMatchSize;
            } else if (const Tag color = group->GetMatchTag(); color != Tag::Wild) {
                FillInternalPotentialMatch(square, color, result);
                reached = GetMatchSize(result) >= MinMatchSize;
            } else {
                const ColorsNear near = ColorsBeside(*_board, square);
                MatchArea area = std::move(_matchFillWildArea);
                bool decided = false;
                for (Tag tryColor : kLabelColors) {
                    if (MinMatchSize > 1 && !near.Wild && !near.Colors.Has(tryColor)) continue;
                    FillInternalPotentialMatch(square, tryColor, area);
                    if (GetMatchSize(area) < MinMatchSize) continue;
                    JoinColorArea(result, area);
                    if (GetMatchSize(result) >= MinMatchSize) {
                        decided = true;
                        break;
                    }
                }
                _matchFillWildArea = std::move(area);
                reached = decided || GetMatchSize(result) >= MinMatchSize;
            }
        }
        _matchFillArea = std::move(result);
        return reached;
    };
    int count = 0;
    const VoPointInt2d size = _board->Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            if (!_board->IsTopmostRow(VoPointInt3d(x, y, 0))) continue;
            if (reaches(VoPointInt2d(x, y)) && ++count >= _minimumMovesForPieceDrop) return true;
        }
    }
    return false;
}

namespace {

// Payloads through which the board, the reels or the match size can change
// after the start: a level holding one is not judged unplayable.
bool MayChangePlayLater(const KoLevelDefinition& level) {
    for (int i = 0; i < level.GetNamedEventCount(); ++i) {
        const KoGameEvent* event = level.GetEvent(i);
        if (event == nullptr) continue;
        for (int j = 0; j < event->GetNumberOfPayloads(); ++j) {
            const KoEventPayload* payload = event->GetPayload(j);
            if (dynamic_cast<const KoEventPayloadOverrideMatchSize*>(payload) != nullptr ||
                dynamic_cast<const KoEventPayloadOverrideReels*>(payload) != nullptr)
                return true;
            const auto* queued = dynamic_cast<const KoEventPayloadQueuePattern*>(payload);
            if (queued != nullptr && queued->GetPhase() != KoEventPayloadQueuePattern::Phase::LevelStart) return true;
        }
    }
    return false;
}

// Whether every template of the level's reel mixes can be shot: where one
// cannot, a spin may leave every reel unshootable and the reel laser then
// fires at the board without a shot.
bool ReelMixesShoot(const KoLevelDefinition& level) {
    for (const std::string& name : *level.ReelMixes()) {
        const KoGemMix* mix = level.GetNamedMix(name);
        if (mix == nullptr) continue;
        for (int i = 0; i < mix->GetElementCount(); ++i) {
            const KoGemGroup* gem = mix->GetGemForElement(i);
            if (gem == nullptr) continue;
            const IKoCanShootBehavior* decides = nullptr;
            for (const KoGemPiece* piece : gem->Pieces()) {
                if ((decides = piece->CanShootBehavior) != nullptr) break;
            }
            if (decides == nullptr || decides->Id() != KoBehaviorId::ShootBehaviorCan) return false;
        }
    }
    return true;
}

}  // namespace

const char* KoGameLogic::UnplayableReason() {
    if (MayChangePlayLater(*_levelDefinition)) return nullptr;
    KoBoard& board = *_board;
    const VoPointInt2d size = board.Dimensions();
    const int reelWidth = _reels->Dimensions().X;
    // A reel column whose square holds a gem that can neither be shot nor
    // spun away stays blocked: the move count reads the reels so too.
    std::vector<char> usable(static_cast<std::size_t>(std::max(size.X, 0)), 0);
    bool anyUsable = false;
    for (int x = 0; x < size.X && x < reelWidth; ++x) {
        KoGemGroup* reel = _reels->GetGemAt(x, 0, 0);
        usable[static_cast<std::size_t>(x)] = reel == nullptr || reel->OnCanShoot() || reel->OnCanSpinAway();
        anyUsable = anyUsable || usable[static_cast<std::size_t>(x)];
    }
    if (!anyUsable) return "no reel column can shoot";
    // A tapped powerup uses a move and drops pieces without a shot.
    if (IsThereTappableOnBoard()) return nullptr;

    const int minimum = std::max(MinMatchSize, 1);
    const auto index = [&size](int x, int y) { return static_cast<std::size_t>(x * size.Y + y); };
    std::vector<char> seen(static_cast<std::size_t>(std::max(size.X * size.Y, 0)), 0);
    std::vector<VoPointInt2d> stack;
    const auto missing = [&board](int x, int y) {
        const KoGemGroup* group = board.GetGemAt(x, y, 0);
        return group != nullptr && MarksMissingSquare(*group);
    };
    bool roomForMatch = false;
    for (int x = 0; x < size.X && !roomForMatch; ++x) {
        for (int y = 0; y < size.Y && !roomForMatch; ++y) {
            if (seen[index(x, y)] || missing(x, y)) continue;
            // One open area, four-connected as a match spreads.
            int squares = 0;
            bool underReel = false;
            seen[index(x, y)] = 1;
            stack.assign(1, VoPointInt2d(x, y));
            while (!stack.empty()) {
                const VoPointInt2d at = stack.back();
                stack.pop_back();
                ++squares;
                underReel = underReel || usable[static_cast<std::size_t>(at.X)];
                for (const VoPointInt2d step : kSteps) {
                    const VoPointInt2d next(at.X + step.X, at.Y + step.Y);
                    if (!board.IsPointOnBoard(next) || seen[index(next.X, next.Y)] || missing(next.X, next.Y)) continue;
                    seen[index(next.X, next.Y)] = 1;
                    stack.push_back(next);
                }
            }
            roomForMatch = underReel && squares >= minimum;
        }
    }
    if (!roomForMatch) return "the board has no room for a match";

    // Until a first shot the board stays as loaded: a spin refills only the
    // reels, and the turn-end actions wait for a move. A wild reel gem
    // matches wherever any gem could. The probe is of its own arena and
    // takes no id, so the game goes on as it would have.
    if (!ReelMixesShoot(*_levelDefinition)) return nullptr;
    KoGemArena scratch;
    KoGemGroup wild{KoGemGroup::Unnumbered{}};
    wild.AddPiece(
        KoDefinitionTableGems::Instance().MakeGem(Prototype::Wild, scratch, _settings.SuperwildsAffectAdjacent));
    for (int x = 0; x < size.X; ++x) {
        if (!usable[static_cast<std::size_t>(x)]) continue;
        for (int y = 0; y < size.Y; ++y) {
            KoGemGroup* target = board.GetGemAt(x, y, 0);
            if (target != nullptr && !target->OnCanCover()) continue;
            if (GetMatchSize(GeneratePotentialMatch(VoPointInt2d(x, y), &wild, true)) >= minimum) return nullptr;
        }
    }
    return "no square of the board can make a match";
}

// ---- the match area -------------------------------------------------------------

int KoGameLogic::PotentialMatchSize(VoPointInt2d square, KoGemGroup* swapIn) {
    const VoPointInt2d dimensions = _board->Dimensions();
    if (square.X >= 0 && square.Y >= 0 && square.X < dimensions.X && square.Y < dimensions.Y &&
        _potentialMatchSlotsSize == dimensions) {
        PotentialMatchSlot& slot = _potentialMatchSlots[static_cast<std::size_t>(square.X * dimensions.Y + square.Y)];
        if (slot.Generation == _potentialMatchGeneration)
            return slot.Labels >= 0 ? MatchLabels::Recount(*this, slot, square) : GetMatchSize(slot.Area);
        return MatchLabels::AskOrFill(*this, square, swapIn, slot);
    }
    return MatchLabels::Unslotted(*this, square, swapIn);
}

// A square whose slot holds nothing of this cache yet.
int KoGameLogic::MatchLabels::AskOrFill(KoGameLogic& logic, VoPointInt2d square, KoGemGroup* swapIn,
                                        PotentialMatchSlot& slot) {
    const int labelled = Ask(logic, square, swapIn, slot);
    if (labelled >= 0) {
        slot.Generation = logic._potentialMatchGeneration;
#ifndef NDEBUG
        // The fill beside the labels.
        const std::uint64_t revision = logic._board->Revision();
        MatchArea area = std::move(logic._matchFillArea);
        logic.FillPotentialMatch(square, swapIn, area);
        VoAssert::AssertIsTrue(logic.GetMatchSize(area) == labelled, "The labelled size is the fill's.");
        logic._matchFillArea = std::move(area);
        Refilled(logic, revision);
#endif
        return labelled;
    }
    // The fill goes straight into its slot, whose list stays with the
    // slots (never traded with the scratch lists, which the logics of
    // the thread take by turns). A fill touches the board, never the
    // cache's slots.
    const std::uint64_t revision = logic._board->Revision();
    RoomForTheBoard(slot.Area, logic._board->Dimensions());
    logic.FillPotentialMatch(square, swapIn, slot.Area);
    slot.Labels = -1;
    slot.Generation = logic._potentialMatchGeneration;
    Refilled(logic, revision);
    return logic.GetMatchSize(slot.Area);
}

// A square off the board, or of a board size the slots are not made for.
int KoGameLogic::MatchLabels::Unslotted(KoGameLogic& logic, VoPointInt2d square, KoGemGroup* swapIn) {
    if (const MatchArea* cached = logic.CachedPotentialMatch(square)) return logic.GetMatchSize(*cached);
    MatchArea area = std::move(logic._matchFillArea);
    logic.FillPotentialMatch(square, swapIn, area);
    const int size = logic.GetMatchSize(logic.CachePotentialMatch(square, area));
    logic._matchFillArea = std::move(area);
    return size;
}

const KoGameLogic::MatchArea* KoGameLogic::CachedPotentialMatch(VoPointInt2d square) const {
    const VoPointInt2d size = _board->Dimensions();
    if (square.X >= 0 && square.Y >= 0 && square.X < size.X && square.Y < size.Y && _potentialMatchSlotsSize == size) {
        const PotentialMatchSlot& slot = _potentialMatchSlots[static_cast<std::size_t>(square.X * size.Y + square.Y)];
        return slot.Generation == _potentialMatchGeneration ? &slot.Area : nullptr;
    }
    auto cached = _cachedPotentialMatches.find(square);
    return cached != _cachedPotentialMatches.end() ? &cached->second : nullptr;
}

const KoGameLogic::MatchArea& KoGameLogic::CachePotentialMatch(VoPointInt2d square, const MatchArea& area) {
    const VoPointInt2d size = _board->Dimensions();
    const bool onBoard = square.X >= 0 && square.Y >= 0 && square.X < size.X && square.Y < size.Y;
    if (!onBoard) return _cachedPotentialMatches[square] = area;
    if (_potentialMatchSlotsSize != size) {
        // A board of another size: what the slots hold moves to the map,
        // under the squares it was cached for.
        for (int x = 0; x < _potentialMatchSlotsSize.X; ++x) {
            for (int y = 0; y < _potentialMatchSlotsSize.Y; ++y) {
                PotentialMatchSlot& slot =
                    _potentialMatchSlots[static_cast<std::size_t>(x * _potentialMatchSlotsSize.Y + y)];
                if (slot.Generation == _potentialMatchGeneration) {
                    if (slot.Labels >= 0) MatchLabels::Fill(*this, slot, VoPointInt2d(x, y));
                    _cachedPotentialMatches.try_emplace(VoPointInt2d(x, y), std::move(slot.Area));
                }
            }
        }
        // Every slot empty, keeping its capacity, and with room for a whole
        // board's match, so that no later fill of a rarely filled square
        // grows it; a fresh logic (a lookahead copy) starts from slots a
        // dropped one left on this thread.
        if (_potentialMatchSlots.empty())
            KoThreadSpares<std::vector<PotentialMatchSlot>, 8>::Take(_potentialMatchSlots);
        _potentialMatchSlots.resize(static_cast<std::size_t>(size.X) * static_cast<std::size_t>(size.Y));
        for (PotentialMatchSlot& slot : _potentialMatchSlots) {
            slot.Generation = 0;
            slot.Area.clear();
            RoomForTheBoard(slot.Area, size);
            slot.Labels = -1;
        }
        _potentialMatchSlotsSize = size;
        // Squares of the new board the map holds come back to their slots.
        for (auto entry = _cachedPotentialMatches.begin(); entry != _cachedPotentialMatches.end();) {
            const VoPointInt2d at = entry->first;
            if (at.X >= 0 && at.Y >= 0 && at.X < size.X && at.Y < size.Y) {
                PotentialMatchSlot& slot = _potentialMatchSlots[static_cast<std::size_t>(at.X * size.Y + at.Y)];
                slot.Area = std::move(entry->second);
                slot.Labels = -1;
                slot.Generation = _potentialMatchGeneration;
                entry = _cachedPotentialMatches.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    PotentialMatchSlot& slot = _potentialMatchSlots[static_cast<std::size_t>(square.X * size.Y + square.Y)];
    RoomForTheBoard(slot.Area, size);
    slot.Area = area;
    slot.Labels = -1;
    slot.Generation = _potentialMatchGeneration;
    return slot.Area;
}

KoGameLogic::MatchArea KoGameLogic::GeneratePotentialMatch(VoPointInt2d square, KoGemGroup* swapIn, bool bypassCache) {
    if (!bypassCache) {
        const VoPointInt2d size = _board->Dimensions();
        if (square.X >= 0 && square.Y >= 0 && square.X < size.X && square.Y < size.Y &&
            _potentialMatchSlotsSize == size) {
            PotentialMatchSlot& slot = _potentialMatchSlots[static_cast<std::size_t>(square.X * size.Y + square.Y)];
            if (slot.Generation == _potentialMatchGeneration && slot.Labels >= 0)
                MatchLabels::Fill(*this, slot, square);
        }
        if (const MatchArea* cached = CachedPotentialMatch(square)) return *cached;
    }
    MatchArea result;
    FillPotentialMatch(square, swapIn, result);
    if (!bypassCache) CachePotentialMatch(square, result);
    return result;
}

void KoGameLogic::FillPotentialMatch(VoPointInt2d square, KoGemGroup* swapIn, MatchArea& result) {
    result.clear();
    SwapIn swap(*_board, square, swapIn);
    const KoGemGroup* group = _board->GetGemAt(GemSquare(square));
    if (!VoAssert::AssertIsNotNull(group, "A potential match starts on a group.")) return;
    const Tag color = group->GetMatchTag();
    if (color != Tag::Wild) {
        FillInternalPotentialMatch(square, color, result);
        return;
    }
    // A wild gem joins every colour that makes a match on its own. A colour
    // spreads past the start only through a neighbour with a piece of that
    // colour or a wild one: without such a neighbour its fill holds one core
    // square at most, which never counts, and is not made.
    const ColorsNear near = ColorsBeside(*_board, square);
    MatchArea area = std::move(_matchFillWildArea);
    for (Tag tryColor : kLabelColors) {
        if (MinMatchSize > 1 && !near.Wild && !near.Colors.Has(tryColor)) continue;
        FillInternalPotentialMatch(square, tryColor, area);
        if (GetMatchSize(area) < MinMatchSize) continue;
        JoinColorArea(result, area);
    }
    _matchFillWildArea = std::move(area);
}

KoGameLogic::MatchArea KoGameLogic::InternalGeneratePotentialMatch(VoPointInt2d square, Tag colorToCheck) {
    MatchArea area;
    FillInternalPotentialMatch(square, colorToCheck, area);
    return area;
}

void KoGameLogic::FillInternalPotentialMatch(VoPointInt2d square, Tag colorToCheck, MatchArea& area) {
    area.clear();
    if (colorToCheck == Tag::Colorless) return;
    Places placesToCheck = std::move(_matchFillPlaces);
    const bool filled = FillOverColorGems(BoardView{*_board}, square, colorToCheck, area, placesToCheck);
    if (filled) {
        _matchFillPlaces = std::move(placesToCheck);
        return;
    }
    area.clear();
    Places placesToCheckForObstacles = std::move(_matchFillObstaclePlaces);
    placesToCheck.clear();
    placesToCheckForObstacles.clear();
    placesToCheck.push_back(square);
    auto judge = [&](Places& list, bool fromObstacle) {
        const VoPointInt2d place = list.front();
        list.erase(list.begin());
        if (KoGemGroup* group = _board->GetGemAt(GemSquare(place)))
            group->OnMatchSpread(place, fromObstacle, *_board, colorToCheck, area, placesToCheck,
                                 placesToCheckForObstacles);
    };
    while (!placesToCheck.empty() || !placesToCheckForObstacles.empty()) {
        while (!placesToCheck.empty()) judge(placesToCheck, false);
        while (!placesToCheckForObstacles.empty()) judge(placesToCheckForObstacles, true);
    }
    _matchFillPlaces = std::move(placesToCheck);
    _matchFillObstaclePlaces = std::move(placesToCheckForObstacles);
}

int KoGameLogic::GetMatchSize(const MatchArea& area) const {
    int size = 0;
    for (const MatchPoint& point : area) {
        if (point.CoreMatch && point.GemGroup != nullptr && CountsTowardSize(*point.GemGroup)) ++size;
    }
    return size;
}

// ---- the shot and its match -------------------------------------------------------------

KoMoveResults* KoGameLogic::ShootGem(VoPointInt2d square) {
    if (GetMoveType(square) != MoveType::ShootGem) {
        KoMoveResults* refusal = GetIllegalPlayReason(square);
        if (VoAssert::AssertIsNotNull(refusal, "A shot that is not legal has a reason.")) return refusal;
        // The move type and the reasons disagree only if a behaviour answers
        // differently when asked twice; the shot is refused all the same.
        return KoMoveResultsFalseMove::GetFromPool(0.0f, FalseReason::NoGemToShoot, ReelSquare(square), square, nullptr,
                                                   nullptr);
    }
    KoGemGroup* reel = _reels->GetGemAt(ReelSquare(square));
    VoAssert::AssertIsNotNull(reel, "A legal shot has a reel gem.");
    const VoPointInt3d target = GemSquare(square);
    KoMoveResults* root = KoMoveResultsGemGroupMoved::GetFromPool(
        0.0f, KoMoveResultsGemGroupMoved::Reason::ShotByPlayer, ReelSquare(square), target, reel, ShootSpeed);
    if (KoGemGroup* covered = _board->GetGemAt(target)) {
        if (KoMoveResults* coveredResult = covered->OnCovered(*reel, *_board, target))
            root->AddResultingAction(coveredResult);
    } else {
        _board->InsertGemAt(reel, target);
    }
    _reels->RemoveGemAt(ReelSquare(square));
    _levelDefinition->ProcessMoveResults(root, *this);
    _hasAccumulatedPostMatchActions = false;
    _hasDonePostMatchActions = false;
    if (!InfiniteMoves) --_movesRemaining;
    return root;
}

KoMoveResults* KoGameLogic::MatchGems(VoPointInt2d square) {
    InvalidatePotentialMatchCache();
    // Without a group there is nothing to match (the callers always shoot first).
    // GeneratePotentialMatch into a list kept for its capacity (taken out
    // while the match runs).
    MatchArea area = std::move(_matchGemsArea);
    area.clear();
    if (_board->GetGemAt(GemSquare(square)) != nullptr) {
        FillPotentialMatch(square, nullptr, area);
        CachePotentialMatch(square, area);
    }
    // The game's record grows in large steps rather than match by match.
    if (_matchSizes.size() == _matchSizes.capacity())
        _matchSizes.reserve(std::max<std::size_t>(64, 2 * _matchSizes.size()));
    _matchSizes.push_back(GetMatchSize(area));

    KoMoveResults* root = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::Matching);
    for (std::size_t i = 0; i < area.size(); ++i) {
        const MatchPoint& point = area[i];
        const VoPointInt3d position = GemSquare(point.Position);
        KoGemGroup* group = _board->GetGemAt(position);
        if (group == nullptr) continue;
        KoMoveResults* damage = group->OnDamaged(position, *_board, _randomState);
        if (damage == nullptr) continue;
        // Touched obstacles break a moment after the colour gems.
        damage->DeltaTime += static_cast<float>(i) * _matchDelay +
                             (point.CoreMatch ? CoreMatchDelay : CoreMatchDelay + NonCoreMatchDelay);
        root->AddResultingAction(damage);
    }

    bool spread = false;
    KoScratchList<std::vector<KoBoard::GemGroupWithZ>> squareList;
    for (const MatchPoint& point : area) {
        if (spread) break;
        if (!point.CoreMatch || _board->GetGemAt(GemSquare(point.Position)) != nullptr) continue;
        // A copy: a spread may change the square's list.
        std::vector<KoBoard::GemGroupWithZ>& square = *squareList;
        square = _board->GetGemsInSquare(point.Position);
        for (const KoBoard::GemGroupWithZ& entry : square) {
            KoMoveResults* result =
                entry.Gem->OnSpreadFromMatch(*_board, VoPointInt3d(point.Position.X, point.Position.Y, entry.Z), area);
            if (result != nullptr) {
                root->AddResultingAction(result);
                spread = true;
                break;
            }
        }
    }

    _levelDefinition->ProcessTurnStart();
    _levelDefinition->ProcessMoveResults(root, *this);
    QueueCreatedBurst(root, square);
    _matchGemsArea = std::move(area);
    return root;
}

// ---- the earned powerup -------------------------------------------------------------

void KoGameLogic::MeasureMatchResults(KoMoveResults* results, int& count,
                                      std::vector<KoMoveResultsGemPieceDestroyed*>& helping) {
    if (results != nullptr) MeasureMatchNode(results, count, helping);
}

void KoGameLogic::MeasureMatchNode(KoMoveResults* node, int& count,
                                   std::vector<KoMoveResultsGemPieceDestroyed*>& helping) {
    if (auto* destroyed = node->As<KoMoveResultsGemPieceDestroyed>()) {
        KoGemPiece* piece = destroyed->DestroyedGemPiece();
        KoGemGroup* group = destroyed->DestroyedGemGroup();
        if (piece != nullptr && group != nullptr && piece->BurstSizeBehavior != nullptr &&
            piece->BurstSizeBehavior->OnMatchSize(*group, *piece)) {
            ++count;
            helping.push_back(destroyed);
            if (_queuedCreatedPowerupContributors.capacity() == 0) _queuedCreatedPowerupContributors.reserve(32);
            _queuedCreatedPowerupContributors.push_back(piece);
        }
    }
    for (int i = 0; i < node->GetNumberOfResultingActions(); ++i)
        MeasureMatchNode(node->ResultingAction(i), count, helping);
}

bool KoGameLogic::QueueCreatedBurst(KoMoveResults* matchResults, VoPointInt2d matchOrigin) {
    _queuedCreatedPowerupLocation = GemSquare(matchOrigin);
    _queuedCreatedPowerupContributors.clear();
    int count = 0;
    // The thread's list, kept for its capacity: it is done with before
    // anything below (the lookahead copy's play among it) could ask again.
    thread_local std::vector<KoMoveResultsGemPieceDestroyed*> helping;
    helping.clear();
    MeasureMatchResults(matchResults, count, helping);
    if (count < MinPowerupSize || DisableBurstCreation) return false;
    for (KoMoveResultsGemPieceDestroyed* destroyed : helping) destroyed->MakesBurst = true;

    const std::span<const PowerupQualities> table =
        _settings.SmartBurstMakesArea ? _smartBurstRulesNoArea : _smartBurstRulesWithArea;
    if (!VoAssert::AssertIsTrue(!table.empty(), "The powerup weight table has rows.")) return false;
    const PowerupQualities* row = &table.back();
    for (const PowerupQualities& candidate : table) {
        if (candidate.MaxNumberOfGems >= count) {
            row = &candidate;
            break;
        }
    }
    const float r = _randomState.Range(0.0f, row->DynamiteWeight + row->RocketWeight + row->SuperwildWeight);

    // Where the powerup will land once the board has settled, found on a copy.
    std::unique_ptr<KoGameLogic> lookahead = MakeCopyForAI();
    MarkHintUnread(*lookahead);
    // Of the copy only the boards and its generator are read below. The
    // level's conditions and payloads change neither (they count, attach
    // progress to the results and set the copy's own flags), unless one
    // asks for legal moves, which scans the board: the copy's drop then
    // runs its pass as any drop does.
    lookahead->_dropPassUnread = lookahead->_hintUnread;
    // Nor is the copy's hint read, whatever the level asks: its update only
    // makes the draw. A pass that asks for legal moves fills what it reads.
    lookahead->_hintUnread = true;
    KoGemGroup* marker = lookahead->_arena->NewGroup();
    marker->AddPiece(KoDefinitionTableGems::Instance().MakeGem(Prototype::ABurst, *lookahead->_arena,
                                                               _settings.SuperwildsAffectAdjacent));
    lookahead->_board->InsertGemAt(marker, _queuedCreatedPowerupLocation);
    if (KoMoveResults* drop = lookahead->DropPieces()) drop->Dispose();
    const VoPointInt3d spawnLocation = lookahead->_board->FindGem(marker);

    // The copy's board judges the kind; the piece belongs to this game.
    Prototype kind = Prototype::ABurst;
    if (r >= row->DynamiteWeight) {
        VoRandomGenerator& copyRandom = lookahead->_randomState;
        if (r < row->DynamiteWeight + row->RocketWeight) {
            kind = _settings.SmartBurstMakesArea
                       ? lookahead->_board->ChooseDynamiteOrRocketForBestDirection(spawnLocation, *this, copyRandom)
                       : lookahead->_board->ChooseRocketForBestDirection(spawnLocation, *this, copyRandom);
        } else {
            kind = lookahead->_board->ChooseSuperwildForMostPopularColor(*this, copyRandom);
        }
    }
    KoGemPiece* piece = nullptr;
    if (OverriddenBurst != nullptr) {
        piece = KoGemPiece::MakeFromConfig(*OverriddenBurst,
                                           KoDefinitionTableGems::Factory(_settings.SuperwildsAffectAdjacent), *_arena);
        OverriddenBurst = nullptr;
    }
    if (piece == nullptr)
        piece = KoDefinitionTableGems::Instance().MakeGem(kind, *_arena, _settings.SuperwildsAffectAdjacent);
    _queuedCreatedPowerup = _arena->NewGroup();
    _queuedCreatedPowerup->AddPiece(piece);
    return true;
}

KoMoveResults* KoGameLogic::CreateBursts() {
    KoMoveResults* root = KoMoveResultsStateEntry::GetFromPool(0.0f, StateReason::CreatingBurst);
    if (_queuedCreatedPowerup == nullptr) return root;
    const VoPointInt3d location = _queuedCreatedPowerupLocation;
    KoMoveResults* matchedOut = nullptr;
    if (KoGemGroup* present = _board->GetGemAt(location))
        matchedOut = present->OnFullyMatched(location, *_board, _randomState);
    KoGemGroup* powerup = _queuedCreatedPowerup;
    _board->InsertGemAt(powerup, location);
    KoMoveResults* created = KoMoveResultsGemPieceCreated::GetFromPool(
        0.0f, KoMoveResultsGemPieceCreated::Reason::CreatingBurst, location, powerup->GetTopmostPiece(), powerup, 0,
        &_queuedCreatedPowerupContributors);
    if (matchedOut != nullptr) created->AddResultingAction(matchedOut);
    root->AddResultingAction(created);
    powerup->OnSpawned(nullptr, *_board, location, root, _randomState);
    _queuedCreatedPowerup = nullptr;
    _levelDefinition->ProcessMoveResults(root, *this);
    return root;
}
