// Gravity on the play field: straight falls, pulls into open runs, diagonal
// slides and refills, simulated in time so that every result carries the
// moment its animation starts; then a legal shot for the refill and the
// patterns queued for before the drop.

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/board/KoGemOrderForm.h"
#include "game/puzzle/board/KoRecycledAllocator.h"
#include "game/puzzle/board/KoScratchList.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoDropSquareReads.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoBoardResults.h"
#include "game/puzzle/results/KoMoveResultsApplyPattern.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemGroupEmitted.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Moved = KoMoveResultsGemGroupMoved;
using Created = KoMoveResultsGemPieceCreated;
using Tag = KoGemPiece::Tag;

constexpr float StraightFallThreshold = 0.1f;
constexpr float GeneratorFallTime = 0.1f;
constexpr float RefillAcceleration = 200.0f;
constexpr float WildBias = 1.0f;
// Every cycle moves something or lets time run to the next free square, so
// a drop ends long before this; content whose behaviours keep trading
// squares must not hang the game.
constexpr int MaximumCycles = 100000;

const VoPointInt3d NoSquare(-1, -1, -1);

thread_local bool readsEverySquare = false;

// A drop's state per square: its wait and the speeds its straight falls and
// diagonal slides leave there, with the list of the squares where any of
// them is set (a wait above 0, a speed, or a wait a square at rest keeps).
// The other squares are at rest with no speed, and stay so until the drop
// writes there again (the behaviours read the speed tables and never write
// them), so the clock, the shortest wait and the loss of speed at rest visit
// the listed squares only. Lists are columns outer, as the board keeps its
// squares, and spares of the thread kept for their capacity; drops nest (a
// lookahead copy settles inside a drop), so each drop takes its own. A speed
// grid goes back all zero, so the next drop of that size takes it as it is.
class DropTables {
public:
    // Behaviours read the speed grids by square: they keep the shape they
    // have always had, a list of rows per column.
    struct CleanGrid {
        KoSpeedGrid Grid;
    };
    using Grids = KoThreadSpares<CleanGrid, 32>;
    using Floats = KoThreadSpares<std::vector<float>, 16>;
    using Indices = KoThreadSpares<std::vector<int>, 32>;

    explicit DropTables(VoPointInt2d size) : Columns(std::max(size.X, 0)), Rows(std::max(size.Y, 0)) {
        const std::size_t squares = static_cast<std::size_t>(Columns) * static_cast<std::size_t>(Rows);
        TakeGrid(_straight);
        TakeGrid(_diagonal);
        Floats::Take(_waits);
        _waits.assign(squares, 0.0f);
        Indices::Take(_listed);
        _listed.clear();
        Indices::Take(_isListed);
        _isListed.assign(squares, 0);
    }
    ~DropTables() {
        for (const int square : _listed) {
            _straight.Grid[Column(square)][Row(square)] = 0.0f;
            _diagonal.Grid[Column(square)][Row(square)] = 0.0f;
        }
        Grids::Give(std::move(_straight));
        Grids::Give(std::move(_diagonal));
        Floats::Give(std::move(_waits));
        Indices::Give(std::move(_listed));
        Indices::Give(std::move(_isListed));
    }
    DropTables(const DropTables&) = delete;
    DropTables& operator=(const DropTables&) = delete;

    // The squares of the table; Z plays no part.
    bool Has(VoPointInt3d p) const noexcept {
        return static_cast<unsigned>(p.X) < static_cast<unsigned>(Columns) &&
               static_cast<unsigned>(p.Y) < static_cast<unsigned>(Rows);
    }
    int Square(int x, int y) const noexcept { return x * Rows + y; }

    // An on-board square's wait, unchecked.
    float Wait(int x, int y) const noexcept { return _waits[static_cast<std::size_t>(Square(x, y))]; }
    // 0 off the board.
    float Wait(VoPointInt3d p) const noexcept { return Has(p) ? Wait(p.X, p.Y) : 0.0f; }
    // Off the board, these change nothing.
    void SetWait(VoPointInt3d p, float value) {
        if (Has(p)) Write(_waits[static_cast<std::size_t>(Square(p.X, p.Y))], p, value);
    }
    void SetStraightSpeed(VoPointInt3d p, float value) {
        if (Has(p)) Write(SpeedAt(_straight, p), p, value);
    }

    // A move's bookkeeping: the waits of its two squares (`from` written
    // first when fromFirst, so the later wins where they are one square),
    // then the speed its grid keeps at `to` and none at `from`. Off the
    // board a square changes nothing.
    void SetMove(VoPointInt3d from, float fromWait, VoPointInt3d to, float toWait, bool fromFirst, bool diagonal,
                 float toSpeed) {
        if (readsEverySquare) {
            if (fromFirst) SetWait(from, fromWait);
            SetWait(to, toWait);
            if (!fromFirst) SetWait(from, fromWait);
            CleanGrid& grid = diagonal ? _diagonal : _straight;
            if (Has(to)) Write(SpeedAt(grid, to), to, toSpeed);
            if (Has(from)) Write(SpeedAt(grid, from), from, 0.0f);
            return;
        }
        const bool hasFrom = Has(from);
        const bool hasTo = Has(to);
        const int fromSquare = hasFrom ? Square(from.X, from.Y) : 0;
        const int toSquare = hasTo ? Square(to.X, to.Y) : 0;
        float* const waits = _waits.data();
        if (fromFirst && hasFrom) waits[fromSquare] = fromWait;
        if (hasTo) waits[toSquare] = toWait;
        if (!fromFirst && hasFrom) waits[fromSquare] = fromWait;
        CleanGrid& grid = diagonal ? _diagonal : _straight;
        if (hasTo) {
            SpeedAt(grid, to) = toSpeed;
            List(toSquare);
        }
        if (hasFrom) {
            SpeedAt(grid, from) = 0.0f;
            List(fromSquare);
        }
    }

    const float* Waits() const noexcept { return _waits.data(); }
    KoSpeedGrid& StraightSpeeds() noexcept { return _straight.Grid; }
    KoSpeedGrid& DiagonalSpeeds() noexcept { return _diagonal.Grid; }

    // Every wait above 0 runs down by the step.
    void RunClock(float step) noexcept {
        for (const int square : _listed) {
            float& wait = _waits[static_cast<std::size_t>(square)];
            if (wait > 0.0f) wait -= step;
        }
    }

    // Squares at rest (a wait of 0 or below) lose their speeds and leave the
    // list; the answer is the shortest wait left, FLT_MAX when none.
    float Settle() noexcept {
        float step = FLT_MAX;
        for (std::size_t i = 0; i < _listed.size();) {
            const int square = _listed[i];
            const float wait = _waits[static_cast<std::size_t>(square)];
            if (wait <= 0.0f) {
                _straight.Grid[Column(square)][Row(square)] = 0.0f;
                _diagonal.Grid[Column(square)][Row(square)] = 0.0f;
                _isListed[static_cast<std::size_t>(square)] = 0;
                _listed[i] = _listed.back();
                _listed.pop_back();
                continue;
            }
            if (wait < step) step = wait;
            ++i;
        }
        return step;
    }

    const int Columns;
    const int Rows;

private:
    std::size_t Column(int square) const noexcept { return static_cast<std::size_t>(square / Rows); }
    std::size_t Row(int square) const noexcept { return static_cast<std::size_t>(square % Rows); }
    static float& SpeedAt(CleanGrid& grid, VoPointInt3d p) noexcept {
        return grid.Grid[static_cast<std::size_t>(p.X)][static_cast<std::size_t>(p.Y)];
    }
    void Write(float& entry, VoPointInt3d p, float value) {
        entry = value;
        List(Square(p.X, p.Y));
    }
    void List(int square) {
        if (_isListed[static_cast<std::size_t>(square)] != 0) return;
        _isListed[static_cast<std::size_t>(square)] = 1;
        _listed.push_back(square);
    }
    // A spare of another size is shaped and zeroed here; one of this size is
    // zero already.
    void TakeGrid(CleanGrid& grid) {
        Grids::Take(grid);
        bool shaped = grid.Grid.size() == static_cast<std::size_t>(Columns);
        for (std::size_t x = 0; shaped && x < grid.Grid.size(); ++x)
            shaped = grid.Grid[x].size() == static_cast<std::size_t>(Rows);
        if (shaped) return;
        grid.Grid.resize(static_cast<std::size_t>(Columns));
        for (std::vector<float>& column : grid.Grid) column.assign(static_cast<std::size_t>(Rows), 0.0f);
    }

    CleanGrid _straight;
    CleanGrid _diagonal;
    std::vector<float> _waits;
    // The listed squares, in no order, and a flag per square.
    std::vector<int> _listed;
    std::vector<int> _isListed;
};

// The board's open squares (no layer-0 group), a mask of columns per row,
// walked in the order of the drop's passes: bottom row first, each row left
// to right. The masks hold for the board's revision they were read at. A
// visit that changes the board is followed when the revision's step is
// exactly what the visit says it did: each change of a square or an order
// steps the revision once, so a step of one per new ordered square and two
// for the move the visit reports, from a square that was filled and is now
// open to one that was open and is now filled, leaves every other square as
// it was. Any other change has the board read again. A board too wide for
// the masks is read square by square, as is every board on a thread set to
// the plain form. Rows with no open square are passed over.
class OpenSquares {
public:
    using Masks = KoThreadSpares<std::vector<std::uint64_t>, 16>;
    static constexpr int MaskColumns = 64;
    static constexpr int MaskRows = 64;

    OpenSquares(const KoBoard& board, int columns, int rows) : _board(board), _columns(columns), _rows(rows) {
        Masks::Take(_open);
        _open.assign(static_cast<std::size_t>(rows), 0);
    }
    ~OpenSquares() { Masks::Give(std::move(_open)); }
    OpenSquares(const OpenSquares&) = delete;
    OpenSquares& operator=(const OpenSquares&) = delete;

    // What the visit under way did to the squares: a group moved.
    void ReportMove(VoPointInt3d from, VoPointInt3d to) noexcept {
        _from = from;
        _to = to;
        ++_moves;
    }

    // The refill of the orders: each gem it puts on a square is reported, and
    // its end is followed as a visit's changes are, with one step more for
    // the orders finished when there were any.
    void StartRefill() noexcept {
        _refillFollowed = _read && _board.Revision() == _revision;
        _refilled = 0;
    }
    void ReportRefill(VoPointInt3d square) noexcept {
        if (_refilled < RefillsFollowed) _refills[static_cast<std::size_t>(_refilled)] = {square.X, square.Y, square.Z};
        ++_refilled;
    }
    void EndRefill(bool ordersFinished) noexcept {
        if (!_refillFollowed) return;
        const std::uint64_t step = _board.Revision() - _revision;
        bool known =
            _refilled <= RefillsFollowed && step == static_cast<std::uint64_t>(_refilled) + (ordersFinished ? 1u : 0u);
        for (int i = 0; known && i < _refilled; ++i) {
            const Refill& refill = _refills[static_cast<std::size_t>(i)];
            const VoPointInt3d square(refill.X, refill.Y, refill.Z);
            // A square filled twice was open once: the second finds its bit clear.
            known = Inside(square) && WasOpen(square) && !IsOpen(square);
            if (known) SetOpen(square, false);
        }
        if (known)
            _revision = _board.Revision();
        else
            _read = false;
    }

    // Calls visit(x, y) for every square that is open when the walk reaches it.
    template <class Visit>
    void Walk(Visit&& visit) {
        if (_columns > MaskColumns || readsEverySquare) {
            WalkSquares(visit);
            return;
        }
        if (!_read || _board.Revision() != _revision) Read();
        int ordered = OrderedSquares();
        for (int y = _rows - 1; y >= 0; --y) {
            // Rows with no open square are passed over: only a visit changes them.
            if (_rows <= MaskRows) {
                const std::uint64_t rowsLeft = _openRows & (~std::uint64_t{0} >> (MaskRows - 1 - y));
                if (rowsLeft == 0) break;
                y = MaskRows - 1 - std::countl_zero(rowsLeft);
            }
            // The row's columns not yet visited.
            std::uint64_t ahead = ~std::uint64_t{0};
            for (;;) {
                const std::uint64_t open = _open[static_cast<std::size_t>(y)] & ahead;
                if (open == 0) break;
                const int x = std::countr_zero(open);
                ahead = ~((std::uint64_t{2} << x) - 1);
                _moves = 0;
                visit(x, y);
                if (_board.Revision() != _revision) Follow(ordered);
            }
        }
    }

private:
    bool Inside(VoPointInt3d p) const noexcept {
        return static_cast<unsigned>(p.X) < static_cast<unsigned>(_columns) &&
               static_cast<unsigned>(p.Y) < static_cast<unsigned>(_rows);
    }
    bool WasOpen(VoPointInt3d p) const noexcept { return ((_open[static_cast<std::size_t>(p.Y)] >> p.X) & 1u) != 0; }
    bool IsOpen(VoPointInt3d p) const noexcept {
        return _board.GemLevel()[static_cast<std::ptrdiff_t>(p.X) * _rows + p.Y] == nullptr;
    }
    void SetOpen(VoPointInt3d p, bool open) noexcept {
        const std::uint64_t bit = std::uint64_t{1} << p.X;
        std::uint64_t& row = _open[static_cast<std::size_t>(p.Y)];
        row = open ? row | bit : row & ~bit;
        if (_rows <= MaskRows) MarkRow(p.Y);
    }
    void MarkRow(int y) noexcept {
        const std::uint64_t bit = std::uint64_t{1} << y;
        _openRows = _open[static_cast<std::size_t>(y)] != 0 ? _openRows | bit : _openRows & ~bit;
    }

    void Read() noexcept {
        std::fill(_open.begin(), _open.end(), 0);
        KoGemGroup* const* square = _board.GemLevel();
        for (int x = 0; x < _columns; ++x) {
            const std::uint64_t bit = std::uint64_t{1} << x;
            for (int y = 0; y < _rows; ++y, ++square) {
                if (*square == nullptr) _open[static_cast<std::size_t>(y)] |= bit;
            }
        }
        _openRows = 0;
        for (int y = 0; _rows <= MaskRows && y < _rows; ++y) MarkRow(y);
        _revision = _board.Revision();
        _read = true;
    }

    int OrderedSquares() const noexcept {
        int count = 0;
        for (const KoBoard::GemOrder& order : _board.GetGemOrders()) {
            if (order.second != nullptr) count += static_cast<int>(order.second->Positions().size());
        }
        return count;
    }

    [[gnu::always_inline]] void Follow(int& ordered) noexcept {
        const int now = OrderedSquares();
        const int newOrders = now - ordered;
        ordered = now;
        const std::uint64_t step = _board.Revision() - _revision;
        bool known = newOrders >= 0 && _moves <= 1 &&
                     step == static_cast<std::uint64_t>(newOrders) + 2u * static_cast<std::uint64_t>(_moves);
        if (known && _moves == 1)
            known = Inside(_from) && Inside(_to) && !WasOpen(_from) && WasOpen(_to) && IsOpen(_from) && !IsOpen(_to);
        if (!known) {
            Read();
            return;
        }
        if (_moves == 1) {
            SetOpen(_from, true);
            SetOpen(_to, false);
        }
        _revision = _board.Revision();
    }

    template <class Visit>
    void WalkSquares(Visit& visit) {
        for (int y = _rows - 1; y >= 0; --y) {
            for (int x = 0; x < _columns; ++x) {
                if (_board.GemLevel()[static_cast<std::ptrdiff_t>(x) * _rows + y] == nullptr) visit(x, y);
            }
        }
    }

    const KoBoard& _board;
    const int _columns;
    const int _rows;
    // Per row, bit x for an open square in column x; bit y of the rows for
    // a row with any, on boards of at most MaskRows rows.
    std::vector<std::uint64_t> _open;
    std::uint64_t _openRows = 0;
    std::uint64_t _revision = 0;
    bool _read = false;
    VoPointInt3d _from;
    VoPointInt3d _to;
    int _moves = 0;
    static constexpr int RefillsFollowed = 64;
    // Left unset until reported (a drop makes one of these per call): only
    // the first _refilled entries are read.
    struct Refill {
        int X;
        int Y;
        int Z;
    };
    std::array<Refill, RefillsFollowed> _refills;
    int _refilled = 0;
    bool _refillFollowed = false;
};

float Distance(VoPointInt3d from, VoPointInt3d to) {
    const float dx = static_cast<float>(to.X - from.X);
    const float dy = static_cast<float>(to.Y - from.Y);
    const float dz = static_cast<float>(to.Z - from.Z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A move that reports no speed arrives at once rather than dividing by zero.
float TravelTime(float distance, float speed) { return speed > 0.0f ? distance / speed : 0.0f; }

int IndexOf(const KoMoveResults& parent, const KoMoveResults* child) {
    for (int i = 0; i < parent.GetNumberOfResultingActions(); ++i) {
        if (parent.ResultingAction(i) == child) return i;
    }
    return -1;
}

void DetachFrom(KoMoveResults& parent, const KoMoveResults* child) {
    const int index = IndexOf(parent, child);
    if (index >= 0) parent.DetachAction(index);
}

// Detaches children found in a snapshot of the list walked from its end.
// Each is searched outward from where it stood in the snapshot, moved by
// what the last one had moved: the walk costs what the list changed by, not
// its length at each step.
class SnapshotDetacher {
public:
    explicit SnapshotDetacher(KoMoveResults& parent) noexcept : _parent(parent) {}

    void Detach(const KoMoveResults* child, int snapshotIndex) {
        const int count = _parent.GetNumberOfResultingActions();
        if (count == 0) return;
        const int hint = static_cast<int>(
            std::clamp<std::int64_t>(std::int64_t{snapshotIndex} + _shift, 0, std::int64_t{count} - 1));
        for (int distance = 0; distance <= hint || hint + distance < count; ++distance) {
            for (const int index : {hint - distance, hint + distance}) {
                if (index < 0 || index >= count || _parent.ResultingAction(index) != child) continue;
                _parent.DetachAction(index);
                _shift = std::int64_t{index} - snapshotIndex;
                return;
            }
        }
    }

private:
    KoMoveResults& _parent;
    std::int64_t _shift = 0;
};

// Reused per thread (nested calls take their own).
using ChildList = std::vector<KoMoveResults*>;
using ChildLists = KoThreadSpares<ChildList, 16>;

void AppendChildren(const KoMoveResults& parent, ChildList& children) {
    for (int i = 0; i < parent.GetNumberOfResultingActions(); ++i) children.push_back(parent.ResultingAction(i));
}

ChildList ChildrenOf(const KoMoveResults& parent) {
    ChildList children;
    ChildLists::Take(children);
    children.clear();
    children.reserve(static_cast<std::size_t>(parent.GetNumberOfResultingActions()));
    for (int i = 0; i < parent.GetNumberOfResultingActions(); ++i) children.push_back(parent.ResultingAction(i));
    return children;
}

}  // namespace

void KoDropSquareReads::SetEverySquare(bool on) noexcept { readsEverySquare = on; }

KoMoveResults* KoGameLogic::DropPieces() {
    InvalidatePotentialMatchCache();
    KoBoard& board = *_board;
    KoMoveResultsStateEntry* root =
        KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntry::Reason::PieceDrop);
    const VoPointInt2d size = board.Dimensions();
    DropTables tables(size);
    KoSpeedGrid noSpeeds;
    float elapsed = 0.0f;
    float step = 0.0f;
    bool side = true;
    static const std::vector<std::string> noNames;

    // No behaviour resizes the board: its squares stay where the drop found them.
    KoGemGroup* const* squares = board.GemLevel();
    // The scans read these for every square in every cycle: kept apart from
    // the tables, whose speed grids the behaviours are handed.
    const int columns = tables.Columns;
    const int rows = tables.Rows;
    const float* const waits = tables.Waits();
    const auto at = [rows](int x, int y) { return static_cast<std::size_t>(x * rows + y); };
    const auto groupAt = [&](int x, int y) { return squares[at(x, y)]; };
    OpenSquares open(board, columns, rows);
    const auto askGenerator = [&](VoPointInt3d target) -> KoMoveResults* {
        KoGemGroup* generator = board.OffBoardGemGenerator();
        if (generator == nullptr) return nullptr;
        float scratch = 0.0f;
        return generator->OnSpaceBelow(board, this, NoSquare, target, noSpeeds, scratch);
    };

    for (int cycle = 0;; ++cycle) {
        if (cycle == MaximumCycles) {
            VoDebug::LogError("Level {0}: the piece drop did not settle; it stops with the board as it is.",
                              LevelNameForLog());
            break;
        }
        // The assertion's arguments are built only for a failure: it is asked every cycle.
        if (!(board.Dimensions() == size)) [[unlikely]] {
            VoAssert::IsTrue(false, "The board changed its size during a drop.");
            break;
        }
        squares = board.GemLevel();
        tables.RunClock(step);
        elapsed += step;

        // Straight falls, bottom row first, so a column falls as one in a cycle.
        // Kept inline with the walk (it is its one caller): the call per visit
        // costs more than the visit.
        open.Walk([&](int x, int y) __attribute__((always_inline)) {
            const float wait = waits[at(x, y)];
            if (wait >= StraightFallThreshold) return;
            const VoPointInt3d target(x, y, 0);
            KoMoveResults* answer = nullptr;
            float arrival = 0.0f;
            if (y == 0) {
                answer = askGenerator(target);
            } else {
                const VoPointInt3d above(x, y - 1, 0);
                KoGemGroup* group = groupAt(x, y - 1);
                if (group == nullptr) return;
                const VoPointInt3d source = group->OnFindOpenSquare(board, above);
                if (source.Y >= 0 && tables.Wait(source) > 0.0f) return;
                answer = group->OnSpaceBelow(board, this, above, target, tables.StraightSpeeds(), arrival);
            }
            if (answer == nullptr) return;
            if (const Moved* moved = answer->As<Moved>()) {
                open.ReportMove(moved->InitialPosition, moved->FinalPosition);
                const float distance = Distance(moved->InitialPosition, moved->FinalPosition);
                tables.SetMove(moved->InitialPosition, wait, moved->FinalPosition,
                               wait + TravelTime(distance, moved->Speed), false, false, arrival);
            }
            answer->DeltaTime = elapsed + wait;
            root->AddResultingAction(answer);
        });

        // Pulls into open runs and diagonal slides.
        open.Walk([&](int x, int y) {
            if (waits[at(x, y)] != 0.0f) return;
            // The column's squares and waits, read row by row up from the open square.
            KoGemGroup* const* const columnSquares = squares + at(x, 0);
            const float* const columnWaits = waits + at(x, 0);
            // The walk asks every group it passes where its open square is;
            // the answer for the row just above the run is kept for the pull.
            int top = y;
            int askedRow = -1;
            int askedSourceRow = -1;
            for (int row = y; row >= 0; --row) {
                KoGemGroup* group = columnSquares[row];
                if (group == nullptr) {
                    if (columnWaits[row] != 0.0f) break;
                    top = row;
                } else {
                    const VoPointInt3d square(x, row, 0);
                    const VoPointInt3d source = group->OnFindOpenSquare(board, square);
                    if (row == top - 1) {
                        askedRow = row;
                        askedSourceRow = source.Y;
                    }
                    if (source == square) break;
                }
            }
            const VoPointInt3d target(x, top, 0);
            if (top == 0) {
                if (board.HasOrderFor(target)) return;
                if (KoMoveResults* answer = askGenerator(target)) {
                    answer->DeltaTime = elapsed;
                    root->AddResultingAction(answer);
                    return;
                }
            } else {
                const VoPointInt3d above(x, top - 1, 0);
                // Nothing has changed the board since the walk asked.
                KoGemGroup* group = groupAt(x, top - 1);
                const int sourceRow = group == nullptr      ? above.Y
                                      : askedRow == top - 1 ? askedSourceRow
                                                            : group->OnFindOpenSquare(board, above).Y;
                if (sourceRow >= 0 && tables.Wait(VoPointInt3d(x, sourceRow, 0)) > 0.0f) return;
                if (board.HasOrderFor(target)) return;
                if (group != nullptr) {
                    float arrival = 0.0f;
                    if (KoMoveResults* answer =
                            group->OnSpaceBelow(board, this, above, target, tables.StraightSpeeds(), arrival)) {
                        if (const Moved* moved = answer->As<Moved>()) {
                            open.ReportMove(moved->InitialPosition, moved->FinalPosition);
                            const float distance = Distance(moved->InitialPosition, moved->FinalPosition);
                            tables.SetMove(moved->InitialPosition, 0.0f, moved->FinalPosition,
                                           TravelTime(distance, moved->Speed), true, false, arrival);
                        }
                        answer->DeltaTime = elapsed;
                        root->AddResultingAction(answer);
                        return;
                    }
                }
            }

            if (board.HasOrderFor(target)) return;
            int j = top;
            bool missed = false;
            float arrival = 0.0f;
            KoMoveResults* answer = nullptr;
            for (;;) {
                answer = nullptr;
                if (j > 0) {
                    const int first = side ? x - 1 : x + 1;
                    for (int neighbourX : {first, side ? x + 1 : x - 1}) {
                        const VoPointInt3d neighbour(neighbourX, j - 1, 0);
                        KoGemGroup* group = board.GetGemAt(neighbour);
                        if (group == nullptr || tables.Wait(neighbour) != 0.0f) continue;
                        answer = group->OnDiagonalSpaceBelow(board, this, neighbour, VoPointInt3d(x, j, 0),
                                                             tables.DiagonalSpeeds(), arrival);
                        if (answer != nullptr) break;
                    }
                }
                if (answer == nullptr) missed = true;
                ++j;
                while (j < rows && groupAt(x, j) != nullptr) ++j;
                if (j > y || answer != nullptr) break;
            }
            if (answer == nullptr) return;
            if (const Moved* moved = answer->As<Moved>()) {
                open.ReportMove(moved->InitialPosition, moved->FinalPosition);
                const float distance = Distance(moved->InitialPosition, moved->FinalPosition);
                tables.SetMove(moved->InitialPosition, distance * _gemDropDelay, moved->FinalPosition,
                               TravelTime(distance, moved->Speed), true, true, arrival);
            }
            side = side ^ missed ^ true;
            answer->DeltaTime = elapsed;
            root->AddResultingAction(answer);
        });

        // Fill the orders.
        open.StartRefill();
        for (const KoBoard::GemOrder& order : board.GetGemOrders()) {
            if (order.second == nullptr) continue;
            KoGemOrderForm& form = *order.second;
            _gemGenerator.FillGemOrder(form, order.first != nullptr ? *order.first : noNames, WildBias);
            const std::size_t count = form.Positions().size();
            for (std::size_t j = 0; j < count; ++j) {
                KoGemGroup* gem = j < form.Gems().size() ? form.Gems()[j] : nullptr;
                KoMoveResults* emission = j < form.EmissionResults().size() ? form.EmissionResults()[j] : nullptr;
                if (gem == nullptr) {
                    if (emission != nullptr) emission->Dispose();
                    continue;
                }
                const VoPointInt3d position = form.Positions()[j];
                const VoPointInt3d origin = j < form.Origins().size() ? form.Origins()[j] : NoSquare;
                board.InsertGemAt(gem, position);
                form.ClearGem(j);
                open.ReportRefill(position);
                const float wait = tables.Wait(position);
                const float fall =
                    origin != NoSquare ? static_cast<float>(position.Y - origin.Y) / GemDropSpeed : GeneratorFallTime;
                tables.SetWait(position, wait + fall);
                tables.SetStraightSpeed(position, RefillAcceleration * fall);

                const KoMoveResultsGemGroupEmitted* emitted =
                    emission != nullptr ? emission->As<KoMoveResultsGemGroupEmitted>() : nullptr;
                if (emission != nullptr && emitted == nullptr) [[unlikely]]
                    VoAssert::IsTrue(false, "A gem order's emission is an emission.");
                const KoGemMix* sourceMix =
                    emitted != nullptr ? _levelDefinition->GetNamedMix(emitted->MixName()) : nullptr;
                for (int i = 0; i < gem->GetPieceCount(); ++i) {
                    KoGemPiece* piece = gem->GetPieceAt(i);
                    piece->AddTag(Tag::FromBoardDrop);
                    piece->AddTag(Tag::JustMade);
                    Created* created = Created::GetFromPool(elapsed + wait, Created::Reason::BoardRefill, position,
                                                            piece, gem, i, nullptr);
                    root->AddResultingAction(created);
                    created->SourceMix = sourceMix;
                    created->MakerPosition = origin;
                    if (i == 0 && emission != nullptr) {
                        emission->MoveResultingActionsTo(*created);
                        emission->Dispose();
                        emission = nullptr;
                    }
                }
                // A group without pieces has no result to take the emission's children.
                if (emission != nullptr) emission->Dispose();
                gem->OnSpawned(nullptr, board, position, root, _randomState);
            }
        }
        // Without orders there is nothing to finish, and the board's revision
        // stays where the open squares were last seen.
        const bool ordered = !board.GetGemOrders().empty();
        if (ordered) board.DoneWithGemOrders();
        open.EndRefill(ordered);

        // Squares at rest lose their speeds; the next step is the shortest wait left.
        step = tables.Settle();
        if (step == FLT_MAX) break;
    }

    RerollRefillForLegalShot(*root);
    ReplaceDropWithBeforeDropPatterns(*root);

    // Every square, columns outer. Clearing an absent tag changes nothing:
    // only pieces carrying it are asked.
    const VoPointInt2d finalSize = board.Dimensions();
    KoGemGroup* const* const finalSquares = board.GemLevel();
    const int squareCount = finalSize.X * finalSize.Y;
    for (int square = 0; square < squareCount; ++square) {
        if (KoGemGroup* group = finalSquares[square]) {
            for (KoGemPiece* piece : group->Pieces()) {
                if (piece->HasTag(Tag::JustMade)) piece->ClearTag(Tag::JustMade);
            }
        }
    }
    InvalidatePotentialMatchCache();
    UpdateHintTarget();
    if (!_dropPassUnread) _levelDefinition->ProcessMoveResults(root, *this);
    return root;
}

void KoGameLogic::RerollRefillForLegalShot(KoMoveResults& root) {
    KoBoard& board = *_board;
    for (int attempt = 0; attempt < _maximumRefillRerolls && !HasSufficientMovePossibilities(); ++attempt) {
        // Few groups (a row at most): a kept list searched in order.
        KoScratchList<std::vector<std::pair<const KoGemGroup*, KoGemGroup*>>> replaced;
        KoScratchList<std::vector<KoGemGroup*>> undone;
        KoScratchList<ChildList> children;
        AppendChildren(root, *children);
        SnapshotDetacher detacher(root);
        for (int at = static_cast<int>(children->size()) - 1; at >= 0; --at) {
            Created* old = (*children)[static_cast<std::size_t>(at)]->As<Created>();
            if (old == nullptr) continue;
            const VoPointInt3d square = board.FindGem(old->OwnerGroup());
            if (square == NoSquare) {
                // A later step replaced or removed the group: its appearance is not shown.
                detacher.Detach(old, at);
                old->Dispose();
                continue;
            }
            if (!board.IsTopmostRow(square) || old->SourceMix == nullptr) continue;
            const KoGemGroup* drawn = old->SourceMix->SampleMix(_randomState, WildBias);
            // A mix that yields nothing now leaves the gem as it fell in.
            if (drawn == nullptr) continue;
            detacher.Detach(old, at);
            KoGemGroup* gem = _arena->NewGroup(*drawn);
            if (KoGemGroup* standing = board.GetGemAt(square)) {
                const auto same = std::find_if(replaced->begin(), replaced->end(),
                                               [&](const auto& entry) { return entry.first == standing; });
                if (same != replaced->end())
                    same->second = gem;
                else
                    replaced->emplace_back(standing, gem);
                if (IsPlainRefill(*standing)) undone->push_back(standing);
            }
            board.InsertGemAt(gem, square);
            gem->OnSpawned(nullptr, board, old->InitialPosition, &root, _randomState);
            for (int i = 0; i < gem->GetPieceCount(); ++i) {
                KoGemPiece* piece = gem->GetPieceAt(i);
                piece->AddTag(Tag::JustMade);
                piece->AddTag(Tag::FromBoardDrop);
                Created* created =
                    Created::GetFromPool(old->DeltaTime, old->Initiator, old->InitialPosition, piece, gem, i, nullptr);
                created->SourceMix = old->SourceMix;
                created->MakerPosition = old->MakerPosition;
                root.AddResultingAction(created);
            }
            old->Dispose();
        }
        if (replaced->empty()) continue;
        // Given back once the moves below no longer name them: a slot reused
        // in this attempt would otherwise read as one of the replaced groups.
        const auto reclaim = [&] {
            for (KoGemGroup* group : *undone) _arena->Reclaim(group);
        };
        KoScratchList<ChildList> after;
        AppendChildren(root, *after);
        SnapshotDetacher movedDetacher(root);
        for (int at = static_cast<int>(after->size()) - 1; at >= 0; --at) {
            Moved* old = (*after)[static_cast<std::size_t>(at)]->As<Moved>();
            if (old == nullptr) continue;
            const KoGemGroup* moved = old->MovedGem();
            const auto found = std::find_if(replaced->begin(), replaced->end(),
                                            [&](const auto& entry) { return entry.first == moved; });
            if (found == replaced->end()) continue;
            movedDetacher.Detach(old, at);
            root.AddResultingAction(Moved::GetFromPool(old->DeltaTime, old->Initiator, old->InitialPosition,
                                                       old->FinalPosition, found->second, old->Speed));
            old->Dispose();
        }
        reclaim();
    }
    InvalidatePotentialMatchCache();
}

namespace {

// A multi-square object unfolds into one part per square; each part's created
// result names the object's owner group, which holds no part, and gives the
// part's board square where a pattern's own results give its pattern square.
bool IsObjectPart(const Created& created) {
    const KoGemGroup* owner = created.OwnerGroup();
    const KoGemPiece* piece = created.CreatedPiece();
    return owner != nullptr && piece != nullptr && owner->FindPiece(piece) < 0;
}

VoPointInt3d BoardSquareOf(const Created& created, VoPointInt3d offset) {
    return IsObjectPart(created) ? created.InitialPosition : created.InitialPosition + offset;
}

// The group that holds the created piece: its owner, or for an object's part
// the group of the part's square; null for a part that a later pattern of the
// same pass took off the board again.
KoGemGroup* HolderOf(const Created& created, const KoBoard& board, VoPointInt3d square) {
    if (!IsObjectPart(created)) return created.OwnerGroup();
    KoGemGroup* part = board.GetGemAt(square);
    return part != nullptr && part->FindPiece(created.CreatedPiece()) >= 0 ? part : nullptr;
}

}  // namespace

void KoGameLogic::ReplaceDropWithBeforeDropPatterns(KoMoveResults& root) {
    if (QueuedPatterns_BeforePieceDrop.empty()) return;
    const VoPointInt2d size = _board->Dimensions();
    std::vector<std::vector<KoGemGroup*>> snapshot(static_cast<std::size_t>(size.X),
                                                   std::vector<KoGemGroup*>(static_cast<std::size_t>(size.Y)));
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) snapshot[x][y] = _board->GetGemAt(x, y, 0);
    }
    for (KoMoveResults* pattern : ApplyPatterns(QueuedPatterns_BeforePieceDrop)) {
        const KoMoveResultsApplyPattern* applied = pattern->As<KoMoveResultsApplyPattern>();
        const VoPointInt3d offset =
            applied != nullptr ? VoPointInt3d(applied->Offset.X, applied->Offset.Y, 0) : VoPointInt3d(0, 0, 0);
        for (int x = 0; x < size.X; ++x) {
            for (int y = 0; y < size.Y; ++y) {
                KoGemGroup* old = snapshot[x][y];
                if (old == nullptr) continue;
                const VoPointInt3d square(x, y, 0);
                bool hit = false;
                // A later pattern replaced this one's part here: the square is that one's.
                bool superseded = false;
                KoGemGroup* replacement = nullptr;
                for (int i = 0; i < pattern->GetNumberOfResultingActions(); ++i) {
                    KoMoveResults* child = pattern->ResultingAction(i);
                    if (const auto* destroyed = child->As<KoMoveResultsGemPieceDestroyed>()) {
                        if (destroyed->FinalPosition == square) hit = true;
                    } else if (const Created* created = child->As<Created>()) {
                        if (BoardSquareOf(*created, offset) == square) {
                            hit = true;
                            replacement = HolderOf(*created, *_board, square);
                            superseded = replacement == nullptr;
                        }
                    }
                }
                if (!hit || superseded) continue;

                std::vector<KoMoveResults*> kept;
                // Where the replaced group stood before the drop, when no refill made it.
                VoPointInt3d before = square;
                bool movedBefore = false;
                for (KoMoveResults* child : ChildrenOf(root)) {
                    Moved* moved = child->As<Moved>();
                    if (moved == nullptr || moved->MovedGem() != old) continue;
                    if (!std::exchange(movedBefore, true)) before = moved->InitialPosition;
                    if (replacement != nullptr)
                        kept.push_back(Moved::GetFromPool(moved->DeltaTime, moved->Initiator, moved->InitialPosition,
                                                          moved->FinalPosition, replacement, moved->Speed));
                    DetachFrom(root, moved);
                    moved->Dispose();
                }

                std::vector<KoMoveResults*> collected;
                float start = 0.0f;
                // A group that no refill made in this drop (one an object's
                // part covers) is replaced where it stood before the drop.
                VoPointInt3d entry = before;
                for (KoMoveResults* child : ChildrenOf(root)) {
                    Created* created = child->As<Created>();
                    if (created == nullptr || created->OwnerGroup() != old) continue;
                    for (KoMoveResults* grandchild : ChildrenOf(*created)) collected.push_back(grandchild);
                    start = created->DeltaTime;
                    entry = created->InitialPosition;
                    created->DetachResultingActions();
                    DetachFrom(root, created);
                    created->Dispose();
                }
                if (replacement != nullptr) {
                    for (int i = 0; i < pattern->GetNumberOfResultingActions(); ++i) {
                        const Created* made = pattern->ResultingAction(i)->As<Created>();
                        if (made == nullptr || BoardSquareOf(*made, offset) != square ||
                            HolderOf(*made, *_board, square) != replacement)
                            continue;
                        KoGemPiece* piece = made->CreatedPiece();
                        piece->AddTag(Tag::JustMade);
                        piece->AddTag(Tag::FromBoardDrop);
                        const int index = IsObjectPart(*made) ? replacement->FindPiece(piece) : made->IndexInGroup;
                        Created* shown = Created::GetFromPool(start, Created::Reason::BoardRefill, entry, piece,
                                                              replacement, index, nullptr);
                        root.AddResultingAction(shown);
                        for (KoMoveResults* grandchild : collected) shown->AddResultingAction(grandchild);
                        collected.clear();
                    }
                }
                // The moves follow the creation, so the replay has the
                // replacement's view before it moves.
                for (KoMoveResults* copy : kept) root.AddResultingAction(copy);
                for (KoMoveResults* grandchild : collected) grandchild->Dispose();
                snapshot[x][y] = replacement;
            }
        }
        pattern->Dispose();
    }
}

KoMoveResults* KoGameLogic::MatchAtBottom() {
    KoMoveResults* results = KoBoardResults::TriggerAtBottomBehaviors(*_board, _randomState);
    if (results != nullptr) _levelDefinition->ProcessMoveResults(results, *this);
    return results;
}
