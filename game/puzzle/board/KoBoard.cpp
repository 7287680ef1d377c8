/*
 * Keeps a board's squares in one flat vector, column after column, each square a list of groups in
 * ascending Z. Beside the lists stands derived state that has to follow each change: the group at
 * Z 0 per square, the count and bit marks of entries at other layers, the revision and the
 * topmost-row cache. Single edits go through PlaceInSquare and EraseFromSquare, or through the
 * short path of MoveGemAt; copying and resizing rebuild or take over the derived state themselves.
 * Gem orders and bursts wait in queues on the board until a caller collects them. Storage of
 * boards that died is reused per thread.
 */
#include "game/puzzle/board/KoBoard.h"

#include <algorithm>
#include <bit>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoSpaceBelowBehaviorMakeGems.h"

namespace {

using Tag = KoGemPiece::Tag;
using Op = KoGemFilter::Operator;
using Operand = KoGemFilter::Operand;

KoGemFilter Require(Tag tag) { return KoGemFilter(Op::Require, Operand::Of(tag)); }

KoGemFilter Combine(Op op, Operand left, Operand right) { return KoGemFilter(op, std::move(left), std::move(right)); }

// Handed out by reference for a point off the board, so it has to outlive the callers and stay
// empty.
const std::vector<KoBoard::GemGroupWithZ> kNoSquare;

// The square lists of boards that died on this thread, with the capacity of
// every square: lookahead copies build and drop a board each.
// Boards of one row (reels) keep theirs apart, so that a play field never
// takes the few squares of a reel and grows every square anew.
struct SquareLists {
    std::vector<std::vector<KoBoard::GemGroupWithZ>> Squares;
    std::vector<KoGemGroup*> GemLevel;
};
// Rows serves only to make two different types, with 8 and 9 as the second argument, so that each
// kind of board gets its own spares.
template <int Rows>
using SpareSquaresFor = KoThreadSpares<SquareLists, 8 + Rows>;
using SpareFieldSquares = SpareSquaresFor<0>;
using SpareRowSquares = SpareSquaresFor<1>;

// Leaves both vectors alone when the thread has no spare. A spare may come from a board of another
// size, so the caller still has to resize the squares and overwrite the gem level.
void TakeSquares(std::vector<std::vector<KoBoard::GemGroupWithZ>>& squares, std::vector<KoGemGroup*>& gemLevel,
                 int rows) {
    SquareLists spare;
    if (rows == 1 ? SpareRowSquares::Take(spare) : SpareFieldSquares::Take(spare)) {
        squares = std::move(spare.Squares);
        gemLevel = std::move(spare.GemLevel);
    }
}

// The inner lists must be empty by now: the constructor that takes them resizes the outer vector
// but does not clear the squares it keeps.
void GiveSquares(std::vector<std::vector<KoBoard::GemGroupWithZ>>&& squares, std::vector<KoGemGroup*>&& gemLevel,
                 int rows) {
    SquareLists spare{std::move(squares), std::move(gemLevel)};
    if (rows == 1) {
        SpareRowSquares::Give(std::move(spare));
    } else {
        SpareFieldSquares::Give(std::move(spare));
    }
}
// Their empty order forms and order lists, for the next boards' refills.
using SpareOrderForms = KoThreadSpares<std::shared_ptr<KoGemOrderForm>, 32>;
using SpareOrderLists = KoThreadSpares<std::vector<KoBoard::GemOrder>, 8>;

}  // namespace

KoBoard::GemGroupWithZ::GemGroupWithZ(int z, KoGemGroup* gem) : Z(z), Gem(gem) { VoAssert::AssertIsNotNull(gem); }

// Built on first use and then shared by all threads; the language runs the initialisation once
// even when two threads arrive together.
const KoGemFilter& KoBoard::MissingSquareFilter() {
    static const KoGemFilter filter = Require(Tag::MissingSquare);
    return filter;
}

namespace {

// The inner filter of every board's obstacle filter: it never changes, so
// the boards of a thread share one (per thread: its count is touched by
// every board made).
const std::shared_ptr<const KoGemFilter>& NotInvincibleFilter() {
    thread_local const std::shared_ptr<const KoGemFilter> filter =
        std::make_shared<const KoGemFilter>(Op::Not, Operand::Of(Tag::Invincible));
    return filter;
}

}  // namespace

// A negative size counts as 0, so -3 columns by 8 rows is a board without squares. The arena is
// kept by pointer and supplies the generator's group and piece, so it has to outlive the board's
// use of them.
KoBoard::KoBoard(int columns, int rows, KoGemArena& arena)
    : _arena(&arena),
      _dimensions(std::max(columns, 0), std::max(rows, 0)),
      _basicGemFilter(Require(Tag::BasicGem)),
      _obstacleFilter(Combine(Op::And, Operand::Of(Tag::Obstacle), Operand::Of(NotInvincibleFilter()))),
      _containerFilter(Require(Tag::Container)),
      _treasureFilter(Require(Tag::Treasure)),
      _totemFilter(Require(Tag::Totem)),
      _droppingFilter(Require(Tag::MatchAtBottom)),
      _containerOrObstacleFilter(Combine(Op::Or, Operand::Of(Tag::Container), Operand::Of(Tag::Obstacle))),
      _tileFilter(Require(Tag::Tile)),
      _notChomperFilter(KoGemFilter(Op::Not, Operand::Of(Tag::Chomper))),
      _mineCartFilter(Require(Tag::MineCart)),
      _fromDropFilter(Require(Tag::FromBoardDrop)),
      _immobileFilter(Require(Tag::DontMoveDown)) {
    TakeSquares(_pieces, _gemLevel, _dimensions.Y);
    // Resizing keeps the recycled lists it can use, capacity included, and adds or drops the rest:
    // 8 columns of 7 rows need 56.
    _pieces.resize(static_cast<std::size_t>(_dimensions.X) * static_cast<std::size_t>(_dimensions.Y));
    _gemLevel.assign(_pieces.size(), nullptr);
    MakeGenerator();
}

// Makes a group that is placed on no square, so FindGem never reports it. Its one piece carries
// the gem mix names that SetBoardGemMixNames writes. MakeCopyForAI does not copy the group; the
// copy has a generator of its own and gets only the names.
void KoBoard::MakeGenerator() {
    KoGemPiece* generatorPiece = _arena->NewPiece();
    generatorPiece->SpaceBelowBehavior = &KoSpaceBelowBehaviorMakeGems::Shared();
    _offBoardGemGenerator = _arena->NewGroup();
    _offBoardGemGenerator->AddPiece(generatorPiece);
}

KoBoard::~KoBoard() {
    // The entries go but the capacity stays. A group pointer left in a list would turn up on the
    // squares of the next board that takes it.
    for (Square& square : _pieces) square.clear();
    GiveSquares(std::move(_pieces), std::move(_gemLevel), _dimensions.Y);
    GiveOrderFormsBack();
    // A list that never allocated has nothing worth keeping; OrderGem tests the same capacity
    // before it takes one.
    if (_pendingOrders.capacity() != 0) SpareOrderLists::Give(std::move(_pendingOrders));
}

// Gathers the forms of open orders with the board's own spares, then passes on those that nobody
// else holds. Clearing a shared form would empty it under its other holder, so the board merely
// drops its reference to that one.
void KoBoard::GiveOrderFormsBack() {
    for (GemOrder& order : _pendingOrders) {
        if (order.second != nullptr) _spareOrderForms.push_back(std::move(order.second));
    }
    _pendingOrders.clear();
    for (std::shared_ptr<KoGemOrderForm>& form : _spareOrderForms) {
        // A form someone else still holds is theirs.
        if (form.use_count() != 1) continue;
        form->Clear();
        SpareOrderForms::Give(std::move(form));
    }
    _spareOrderForms.clear();
}

// Brings a used board back to its freshly constructed state while keeping its storage. A field
// added to the class needs its reset here too, or a reused board carries over data from its
// previous use.
void KoBoard::ReuseAsNew(int columns, int rows) {
    // The order forms go back as the destructor gives them; the lists' storage stays.
    GiveOrderFormsBack();
    // The constructor's state; the filters never change.
    _dimensions = VoPointInt2d(std::max(columns, 0), std::max(rows, 0));
    _revision = 0;
    const std::size_t squares = static_cast<std::size_t>(_dimensions.X) * static_cast<std::size_t>(_dimensions.Y);
    // Surplus squares are dropped before the clearing loop and lacking ones added after it, so the
    // loop visits only lists that stay and may hold entries.
    if (_pieces.size() > squares) _pieces.resize(squares);
    for (Square& square : _pieces) square.clear();
    _pieces.resize(squares);
    _gemLevel.assign(squares, nullptr);
    _offLevelEntries = 0;
    _offLevelSquares.fill(0);
    _pendingBursts.clear();
    _nextProjectileID = 0;
    _cachedTopmostRowData.clear();
    _pointsToConsider.clear();
    _includedPoints.clear();
    _contiguousMarks.clear();
    // Only looked up: an empty one is a new one, whatever its buckets.
    if (!_viabilityMemo.empty()) _viabilityMemo.clear();
    _memoizeViability = false;
    // Replaces the old generator, whose memory belongs to the arena, so the previous mix names are
    // gone and have to be set again.
    MakeGenerator();
}

// Copies the board once per context: a later call with the same context returns the first copy.
// The groups are copied through that context as well. Pending orders, pending bursts and the
// projectile counter are not carried over here.
KoBoard* KoBoard::MakeCopyForAI(KoCopyContext& copies) const {
    if (KoBoard* known = copies.Find(this)) return known;
    KoBoard* copy = copies.Arena().NewBoardForCopy(_dimensions.X, _dimensions.Y);
    // Same squares, same order: each list is filled as it stands, ascending
    // Z, with no search for its layer.
    for (std::size_t at = 0; at < _pieces.size(); ++at) {
        const Square& from = _pieces[at];
        if (from.empty()) continue;
        Square& to = copy->_pieces[at];
        to.reserve(from.size());
        for (const GemGroupWithZ& entry : from) {
            to.push_back(GemGroupWithZ::Known(entry.Z, entry.Gem->MakeCopyForAI(copies)));
            if (entry.Z == 0) copy->_gemLevel[at] = to.back().Gem;
        }
    }
    // The lists were filled without PlaceInSquare, so the count and marks are taken from the
    // source. They hold because each entry kept its square and its Z.
    copy->_offLevelEntries = _offLevelEntries;
    copy->_offLevelSquares = _offLevelSquares;
    // The topmost rows follow from the gem level's missing marks alone, which
    // the copies carry: the source's rows, if worked out, are the copy's.
    copy->_cachedTopmostRowData.assign(_cachedTopmostRowData.begin(), _cachedTopmostRowData.end());
#ifndef NDEBUG
    if (!copy->_cachedTopmostRowData.empty()) {
        // The thread's list, kept for its capacity: the check allocates nothing once warm.
        thread_local std::vector<unsigned char> kept;
        kept.assign(copy->_cachedTopmostRowData.begin(), copy->_cachedTopmostRowData.end());
        // CacheTopmostRowData returns at once while the cache is filled, so it is emptied first to
        // force a new computation.
        copy->ClearTopmostRowCache();
        copy->CacheTopmostRowData();
        VoAssert::AssertIsTrue(std::equal(kept.begin(), kept.end(), copy->_cachedTopmostRowData.begin(),
                                          copy->_cachedTopmostRowData.end()),
                               "A copy's topmost rows are the ones it works out.");
    }
#endif
    // One step stands for the whole fill, where InsertGemAt would count each group. The copy's
    // revision therefore says nothing about the source's.
    ++copy->_revision;
    const KoGemPiece* generatorPiece =
        _offBoardGemGenerator != nullptr ? _offBoardGemGenerator->GetTopmostPiece() : nullptr;
    if (generatorPiece != nullptr) copy->SetBoardGemMixNames(generatorPiece->GemMixNames);
    copies.Add(this, copy);
    return copy;
}

// Keeps the groups in the area that both sizes share; those in columns or rows cut off leave the
// board. A square's index is x times the row count plus y, so a new row count moves squares: (2,
// 3) is at 19 with 8 rows and at 21 with 9. That is why the lists are moved one by one instead of
// resizing the vector.
void KoBoard::SetDimensions(VoPointInt2d dimensions) {
    dimensions = VoPointInt2d(std::max(dimensions.X, 0), std::max(dimensions.Y, 0));
    std::vector<Square> squares(static_cast<std::size_t>(dimensions.X) * static_cast<std::size_t>(dimensions.Y));
    // SquareAt still answers by the old row count here, so _pieces and _dimensions may change only
    // after this loop.
    for (int x = 0; x < std::min(dimensions.X, _dimensions.X); ++x) {
        for (int y = 0; y < std::min(dimensions.Y, _dimensions.Y); ++y)
            squares[static_cast<std::size_t>(x) * dimensions.Y + y] = std::move(*SquareAt(x, y));
    }
    _pieces = std::move(squares);
    _dimensions = dimensions;
    // The indices have changed, so the gem level, the count and the marks are all worked out again
    // from the lists.
    _gemLevel.assign(_pieces.size(), nullptr);
    _offLevelEntries = 0;
    for (std::size_t at = 0; at < _pieces.size(); ++at) {
        for (const GemGroupWithZ& entry : _pieces[at]) {
            if (entry.Z == 0)
                _gemLevel[at] = entry.Gem;
            else
                ++_offLevelEntries;
        }
    }
    MarkEveryOffLevelSquare();
    ++_revision;
    ClearTopmostRowCache();
}

// Meant to run after an entry has gone: the bit is cleared only if nothing off Z 0 is left. A
// square with layers -1 and 2 that loses 2 stays marked. Squares from kMarkedSquares on have no
// bit.
void KoBoard::UnmarkOffLevelSquare(std::size_t at) noexcept {
    if (at >= kMarkedSquares) return;
    for (const GemGroupWithZ& entry : _pieces[at]) {
        if (entry.Z != 0) return;
    }
    // Square 70, for example, is bit 6 of word 1.
    _offLevelSquares[at / 64] &= ~(std::uint64_t{1} << (at % 64));
}

void KoBoard::CheckOffLevelMark(std::size_t at, bool marked) const {
    bool off = false;
    for (const GemGroupWithZ& entry : _pieces[at]) off = off || entry.Z != 0;
    VoAssert::AssertIsTrue(off == marked, "A square's mark off the gem level is what its list holds.");
}

// Squares beyond kMarkedSquares are passed over; CountOverMarkedSquares does not use the marks on
// a board that large.
void KoBoard::MarkEveryOffLevelSquare() noexcept {
    _offLevelSquares.fill(0);
    for (std::size_t at = 0; at < _pieces.size() && at < kMarkedSquares; ++at) {
        for (const GemGroupWithZ& entry : _pieces[at]) {
            if (entry.Z != 0) MarkOffLevelSquare(at);
        }
    }
}

// The names live on the generator's topmost piece. A null list is refused and the previous names
// stay. No square changes, and the revision does not move.
void KoBoard::SetBoardGemMixNames(MixNames mixNames) {
    KoGemPiece* piece = _offBoardGemGenerator != nullptr ? _offBoardGemGenerator->GetTopmostPiece() : nullptr;
    if (!VoAssert::AssertIsNotNull(piece, "The board has no generator piece.")) return;
    if (!VoAssert::AssertIsNotNull(mixNames.get())) return;
    piece->GemMixNames = std::move(mixNames);
}

namespace {

// What MissingSquareFilter() tells of a group, without the filter walk.
bool MarksMissingSquare(const KoGemGroup* group) { return group->HasPieceWithTag(Tag::MissingSquare); }

// The topmost rows worked out last on this thread and the missing marks they
// come from: they depend on nothing else, so a board of the same size and
// marks (a lookahead copy's above all) takes them as they are.
struct TopmostRowsMemo {
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Missing;
    std::vector<unsigned char> Rows;
    // The marks of the board asked now.
    std::vector<unsigned char> Scratch;
};
// Width and height start at 0, and CacheTopmostRowData returns before the comparison for a board
// without squares, so the unused memo matches no board.
thread_local TopmostRowsMemo topmostRowsMemo;

}  // namespace

// One walk finds the layer's entry or the place to insert before.
inline void KoBoard::PlaceInSquare(Square& square, KoGemGroup* group, int x, int y, int z) {
    auto at = square.begin();
    while (at != square.end() && at->Z < z) ++at;
    // A layer holds one group, so another group at the same Z takes its place.
    if (at != square.end() && at->Z == z) {
        // Putting a group where it already stands changes nothing, and the revision stays as well.
        if (at->Gem == group) return;
        // Covers the mark of the group being replaced; the callers have already tested the group
        // coming in.
        if (MarksMissingSquare(at->Gem)) ClearTopmostRowCache();
        at->Gem = group;
    } else {
        square.insert(at, GemGroupWithZ::Known(z, group));
        // Only a new entry counts. A replacement at the same Z leaves the count and the mark as
        // they were.
        if (z != 0) {
            ++_offLevelEntries;
            MarkOffLevelSquare(SquareIndex(x, y));
        }
    }
    if (z == 0) _gemLevel[SquareIndex(x, y)] = group;
    ++_revision;
}

// The caller says whether the leaving group marks a missing square, because MoveGemAt has already
// tested the group it moves and need not do so twice.
inline void KoBoard::EraseFromSquare(Square& square, Square::iterator at, int x, int y, bool marksMissing) {
    if (marksMissing) ClearTopmostRowCache();
    // Erasing invalidates the iterator, so its Z is read first.
    const int z = at->Z;
    square.erase(at);
    if (z == 0) {
        _gemLevel[SquareIndex(x, y)] = nullptr;
    } else {
        --_offLevelEntries;
        // Looks at what is left on the square, so it has to come after the erase.
        UnmarkOffLevelSquare(SquareIndex(x, y));
    }
    ++_revision;
}

// Puts the group on one layer of a square, replacing a different group there. A null group is
// reported and ignored; a point off the board is ignored silently.
void KoBoard::InsertGemAt(KoGemGroup* group, int x, int y, int z) {
    // The assertion's arguments are built only for a failure: every drop step inserts.
    if (group == nullptr) [[unlikely]] {
        VoAssert::AssertIsNotNull(group);
        return;
    }
    // Done before it is known whether the point is on the board; a needless clear costs only a new
    // computation.
    if (MarksMissingSquare(group)) ClearTopmostRowCache();
    if (Square* square = SquareAt(x, y)) PlaceInSquare(*square, group, x, y, z);
}

// An empty layer or a point off the board changes nothing, the revision included.
void KoBoard::RemoveGemAt(int x, int y, int z) {
    Square* square = SquareAt(x, y);
    if (square == nullptr) return;
    const auto at =
        std::find_if(square->begin(), square->end(), [z](const GemGroupWithZ& entry) { return entry.Z == z; });
    if (at != square->end()) EraseFromSquare(*square, at, x, y, MarksMissingSquare(at->Gem));
}

// Gives the result of RemoveGemAt on the first point followed by InsertGemAt on the second.
// Whatever stands at the first point is taken away, even if it is another group, and a null group
// still empties that layer before it is reported.
void KoBoard::MoveGemAt(KoGemGroup* group, VoPointInt3d from, VoPointInt3d to) {
    // The two calls' steps in their order; the moved group is tested for a
    // missing-square mark once when it is the group taken away.
    const bool groupMarksMissing = group != nullptr && MarksMissingSquare(group);
    // Nearly every drop step: the group alone on its square falls to an empty
    // square, both at the gem level. The steps below then take it off, leave
    // the cache and the count off the gem level alone and put it on.
    if (group != nullptr && !groupMarksMissing && from.Z == 0 && to.Z == 0 && IsPointOnBoard(from) &&
        IsPointOnBoard(to)) {
        const std::size_t fromAt = SquareIndex(from.X, from.Y);
        const std::size_t toAt = SquareIndex(to.X, to.Y);
        Square& source = _pieces[fromAt];
        Square& target = _pieces[toAt];
        // With both points the same the target is not empty, so such a move goes through the steps
        // below and never clears the list it is about to fill.
        if (source.size() == 1 && source.front().Z == 0 && source.front().Gem == group && target.empty()) {
            source.clear();
            _gemLevel[fromAt] = nullptr;
            target.push_back(GemGroupWithZ::Known(0, group));
            _gemLevel[toAt] = group;
            // The steps count the erase and the insert once each, so both paths leave the same
            // revision.
            _revision += 2;
            return;
        }
    }
    MoveGemByItsSteps(group, from, to, groupMarksMissing);
}

// Erases first and inserts second, so a group can change layers within its own square. If the
// second point is off the board, the group simply leaves.
void KoBoard::MoveGemByItsSteps(KoGemGroup* group, VoPointInt3d from, VoPointInt3d to, bool groupMarksMissing) {
    if (Square* square = SquareAt(from.X, from.Y)) {
        const int z = from.Z;
        const auto at =
            std::find_if(square->begin(), square->end(), [z](const GemGroupWithZ& entry) { return entry.Z == z; });
        if (at != square->end())
            EraseFromSquare(*square, at, from.X, from.Y,
                            at->Gem == group ? groupMarksMissing : MarksMissingSquare(at->Gem));
    }
    if (group == nullptr) [[unlikely]] {
        VoAssert::AssertIsNotNull(group);
        return;
    }
    if (groupMarksMissing) ClearTopmostRowCache();
    if (Square* square = SquareAt(to.X, to.Y)) PlaceInSquare(*square, group, to.X, to.Y, to.Z);
}

// The reference is to the live list: an insert or removal on the square while a caller walks it
// can invalidate the caller's iterators.
const std::vector<KoBoard::GemGroupWithZ>& KoBoard::GetGemsInSquare(int x, int y) const {
    const Square* square = SquareAt(x, y);
    return square != nullptr ? *square : kNoSquare;
}

// A copy in ascending order, so the caller may change the square while going through it.
std::vector<int> KoBoard::GetOccupiedZs(int x, int y) const {
    std::vector<int> zs;
    for (const GemGroupWithZ& entry : GetGemsInSquare(x, y)) zs.push_back(entry.Z);
    return zs;
}

// The lists ascend, so the first entry is the lowest: layers -2, 0 and 1 give -2. An empty square
// gives 0, which looks the same as a lowest group at Z 0.
int KoBoard::GetMinimumZ(int x, int y) const {
    const Square& square = GetGemsInSquare(x, y);
    return square.empty() ? 0 : square.front().Z;
}

// Starts from 0 and so never answers above it. A board whose only group is at Z 2 gives 0, while
// the form for one square gives 2 there.
int KoBoard::GetMinimumZ() const {
    int minimum = 0;
    for (const Square& square : _pieces) {
        if (!square.empty()) minimum = std::min(minimum, square.front().Z);
    }
    return minimum;
}

// Goes column by column, each from row 0, lowest layer first, and returns the first place found.
// To test for absence look at X or Y, since layers may be negative too.
VoPointInt3d KoBoard::FindGem(const KoGemGroup* group) const {
    for (int x = 0; x < _dimensions.X; ++x) {
        for (int y = 0; y < _dimensions.Y; ++y) {
            for (const GemGroupWithZ& entry : *SquareAt(x, y)) {
                if (entry.Gem == group) return {x, y, entry.Z};
            }
        }
    }
    return {-1, -1, -1};
}

// Same walk and same answer for absence as FindGem, but it asks each group whether it holds the
// piece.
VoPointInt3d KoBoard::FindGemPiece(const KoGemPiece* piece) const {
    for (int x = 0; x < _dimensions.X; ++x) {
        for (int y = 0; y < _dimensions.Y; ++y) {
            for (const GemGroupWithZ& entry : *SquareAt(x, y)) {
                if (entry.Gem->FindPiece(piece) >= 0) return {x, y, entry.Z};
            }
        }
    }
    return {-1, -1, -1};
}

// Counts matching groups on the squares and in the pending orders; the orders count even when only
// the gem level is asked for. The walk is the shortest that still meets each entry: the gem level
// alone, the gem level plus the marked squares, or each square's list. A group entered on several
// squares counts once per entry.
[[gnu::always_inline]] inline int KoBoard::CountOverMarkedSquares(const KoGemFilter& filter, bool onlyGemLevel) const {
    // Without entries off layer 0 the gem level is every group on the
    // squares: one pointer per square to read. With a few, the gem level and
    // the marked squares' entries off it are every group, in another order.
    const bool gemLevelOnly = onlyGemLevel || _offLevelEntries == 0;
    // A larger board may have entries off Z 0 on squares without a bit, so it has to walk the
    // lists.
    const bool marked = !gemLevelOnly && _pieces.size() <= kMarkedSquares;
    // Takes the set bits from the lowest up: countr_zero finds one and bits & (bits - 1) clears
    // it. Bits 2 and 4 of word 1 lead to squares 66 and 68. Entries at Z 0 are skipped because the
    // gem level walk has counted them.
    const auto eachMarked = [this](auto&& visit) {
        for (std::size_t word = 0; word < _offLevelSquares.size(); ++word) {
            for (std::uint64_t bits = _offLevelSquares[word]; bits != 0; bits &= bits - 1) {
                const std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                for (const GemGroupWithZ& entry : _pieces[at]) {
                    if (entry.Z != 0) visit(entry.Gem);
                }
            }
        }
    };
    int count = 0;
    if (const Tag* required = filter.RequiredTag()) {
        // The filter's own test, without a call per group and piece; the tag
        // is a local, so its bit is worked out once rather than per piece.
        const Tag tag = *required;
        const auto holds = [tag](const KoGemGroup* gem) {
            for (const KoGemPiece* piece : gem->Pieces()) {
                if (piece->HasTag(tag)) return true;
            }
            return false;
        };
        // No piece holds a tag outside the set; within it the test per piece
        // is one bit, the range test made here once.
        const bool inSet = static_cast<int>(tag) >= 0 && static_cast<std::size_t>(tag) < KoGemPiece::TagSet::Capacity;
        if (!inSet) return 0;  // Nothing on the squares or in the orders holds it.
        if (gemLevelOnly || marked) {
            for (const KoGemGroup* gem : _gemLevel) count += gem != nullptr && holds(gem) ? 1 : 0;
            if (marked) eachMarked([&](const KoGemGroup* gem) { count += holds(gem) ? 1 : 0; });
        } else {
            for (const Square& square : _pieces) {
                for (const GemGroupWithZ& entry : square) count += holds(entry.Gem) ? 1 : 0;
            }
        }
        for (const GemOrder& order : _pendingOrders) {
            for (const KoGemGroup* gem : order.second->Gems()) count += gem != nullptr && holds(gem) ? 1 : 0;
        }
        return count;
    }
    if (gemLevelOnly || marked) {
        for (const KoGemGroup* gem : _gemLevel) {
            if (gem != nullptr && filter.Matches(gem)) ++count;
        }
        if (marked) eachMarked([&](const KoGemGroup* gem) { count += filter.Matches(gem) ? 1 : 0; });
    } else {
        for (const Square& square : _pieces) {
            for (const GemGroupWithZ& entry : square) {
                if (filter.Matches(entry.Gem)) ++count;
            }
        }
    }
    for (const GemOrder& order : _pendingOrders) {
        for (const KoGemGroup* gem : order.second->Gems()) {
            if (gem != nullptr && filter.Matches(gem)) ++count;
        }
    }
    return count;
}

// Debug builds count a second time over the lists, so a count or mark that has fallen out of step
// with them shows up at the next query.
int KoBoard::CountGemGroups(const KoGemFilter& filter, bool onlyGemLevel) const {
    const int count = CountOverMarkedSquares(filter, onlyGemLevel);
#ifndef NDEBUG
    VoAssert::AssertIsTrue(count == CountOverLists(filter, onlyGemLevel),
                           "The count over the marked squares is the lists' count.");
#endif
    return count;
}

// The plain walk that the quicker count is checked against; a change to what counts, such as the
// orders, has to be made in both.
int KoBoard::CountOverLists(const KoGemFilter& filter, bool onlyGemLevel) const {
    int count = 0;
    if (onlyGemLevel) {
        for (const KoGemGroup* gem : _gemLevel) count += gem != nullptr && filter.Matches(gem) ? 1 : 0;
    } else {
        for (const Square& square : _pieces) {
            for (const GemGroupWithZ& entry : square) count += filter.Matches(entry.Gem) ? 1 : 0;
        }
    }
    for (const GemOrder& order : _pendingOrders) {
        for (const KoGemGroup* gem : order.second->Gems()) count += gem != nullptr && filter.Matches(gem) ? 1 : 0;
    }
    return count;
}

// Collects the matching places and draws one. With searchNonZeroZ a square with two matching
// layers is listed twice and so has two chances. Without a match it returns -1 for all three
// coordinates.
VoPointInt3d KoBoard::FindSquareMatchingFilter(const KoGemFilter& filter, VoRandomGenerator& random,
                                               bool searchNonZeroZ) const {
    std::vector<VoPointInt3d> candidates;
    for (int x = 0; x < _dimensions.X; ++x) {
        for (int y = 0; y < _dimensions.Y; ++y) {
            if (searchNonZeroZ) {
                for (const GemGroupWithZ& entry : *SquareAt(x, y)) {
                    if (filter.Matches(entry.Gem)) candidates.emplace_back(x, y, entry.Z);
                }
            } else if (filter.Matches(GetGemAt(x, y, 0))) {
                candidates.emplace_back(x, y, 0);
            }
        }
    }
    // Returning before the draw leaves the random sequence untouched when there is nothing to
    // choose.
    if (candidates.empty()) return {-1, -1, -1};
    // The result is used as an index, so the upper end has to be exclusive: 3 candidates need 0 to
    // 2.
    const int index = random.Range(0, static_cast<int>(candidates.size()));
    return candidates[static_cast<std::size_t>(index)];
}

// Queues one gem to be made. Orders with equal mix names share a form, so a form gathers many
// gems; its positions and origins grow together, and the same index in both belongs to one gem.
// Null names drop the order.
void KoBoard::OrderGem(VoPointInt3d target, VoPointInt3d origin, MixNames mixNames) {
    if (!VoAssert::AssertIsNotNull(mixNames.get())) return;
    auto same = std::find_if(_pendingOrders.begin(), _pendingOrders.end(),
                             [&](const GemOrder& order) { return AreMixNamesSame(*order.first, *mixNames); });
    if (same == _pendingOrders.end()) {
        if (_pendingOrders.capacity() == 0) SpareOrderLists::Take(_pendingOrders);
        std::shared_ptr<KoGemOrderForm> form;
        // The board's own spares come first, then the thread's, and only then is a form allocated.
        if (_spareOrderForms.empty()) {
            if (!SpareOrderForms::Take(form)) form = std::make_shared<KoGemOrderForm>();
        } else {
            form = std::move(_spareOrderForms.back());
            _spareOrderForms.pop_back();
        }
        _pendingOrders.emplace_back(std::move(mixNames), std::move(form));
        // Adding may have moved the list's storage, so the iterator is taken anew.
        same = _pendingOrders.end() - 1;
    }
    same->second->Positions().push_back(target);
    same->second->Origins().push_back(origin);
    ++_revision;
}

// Closes all orders at once. A form is cleared for reuse only if the board is its sole holder; one
// held elsewhere keeps its contents there.
void KoBoard::DoneWithGemOrders() {
    for (GemOrder& order : _pendingOrders) {
        if (order.second != nullptr && order.second.use_count() == 1) {
            order.second->Clear();
            _spareOrderForms.push_back(std::move(order.second));
        }
    }
    _pendingOrders.clear();
    ++_revision;
}

bool KoBoard::HasOrderFor(VoPointInt3d position) const {
    return std::any_of(_pendingOrders.begin(), _pendingOrders.end(), [&](const GemOrder& order) {
        const std::vector<VoPointInt3d>& positions = order.second->Positions();
        return std::find(positions.begin(), positions.end(), position) != positions.end();
    });
}

// Order matters: the names A, B and B, A make two separate orders.
bool KoBoard::AreMixNamesSame(const std::vector<std::string>& a, const std::vector<std::string>& b) { return a == b; }

// Returns the id given to the burst, replacing any the caller had set. A burst without pending
// points is not queued but still uses up its id, so the next call gets a different one.
int KoBoard::AddBurstDirection(BurstDirection direction) {
    const int id = _nextProjectileID;
    // Wraps instead of overflowing, as the id counter always has.
    _nextProjectileID = static_cast<int>(static_cast<unsigned>(_nextProjectileID) + 1u);
    direction.ProjectileID = id;
    if (!direction.PendingPoints.empty()) _pendingBursts.push_back(std::move(direction));
    return id;
}

// Adds behind whatever the caller's list already holds, and the queue keeps its storage for the
// next bursts.
void KoBoard::TakePendingBursts(BurstDirections& into) {
    for (BurstDirection& queued : _pendingBursts) into.push_back(std::move(queued));
    _pendingBursts.clear();
}

// Hands the queue over with its storage, leaving the board an empty one.
KoBoard::BurstDirections KoBoard::GrabPendingBursts() {
    BurstDirections grabbed;
    grabbed.swap(_pendingBursts);
    return grabbed;
}

// An absent group is not missing: Require on no piece is false.
bool KoBoard::IsMissing(int x, int y) const { return MissingSquareFilter().Matches(GetGemAt(x, y, 0)); }

// Fills the cache on demand, so it cannot be const. The range test has to precede the read,
// because a board without squares keeps an empty cache. In the cache 2 means topmost and 1 means
// not.
bool KoBoard::IsTopmostRow(VoPointInt3d point) {
    CacheTopmostRowData();
    if (point.Z != 0 || point.X < 0 || point.Y < 0 || point.X >= _dimensions.X || point.Y >= _dimensions.Y)
        return false;
    return _cachedTopmostRowData[static_cast<std::size_t>(point.X) * static_cast<std::size_t>(_dimensions.Y) +
                                 static_cast<std::size_t>(point.Y)] == 2;
}

// Works out the uneven top edge of the board. In each column the first square that is not missing
// belongs to it, and so do squares below it down to a neighbouring column's first square, if that
// lies at most 2 rows lower. Nothing below the middle row counts. The result stays until a missing
// mark comes, goes or moves.
void KoBoard::CacheTopmostRowData() {
    if (!_cachedTopmostRowData.empty()) return;
    const int width = _dimensions.X;
    const int height = _dimensions.Y;
    if (width == 0 || height == 0) return;
    const std::size_t squares = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Each square's missing mark read once from the gem level, columns outer.
    TopmostRowsMemo& memo = topmostRowsMemo;
    std::vector<unsigned char>& missing = memo.Scratch;
    missing.resize(squares);
    for (std::size_t at = 0; at < squares; ++at) {
        const KoGemGroup* group = _gemLevel[at];
        // An empty square is not missing; only a group with the tag takes its square off the
        // board.
        missing[at] = group != nullptr && MarksMissingSquare(group) ? 1 : 0;
    }
    if (memo.Width == width && memo.Height == height && memo.Missing == missing) {
        _cachedTopmostRowData.assign(memo.Rows.begin(), memo.Rows.end());
        return;
    }
    _cachedTopmostRowData.assign(squares, 0);
    const auto isMissing = [&missing, height](int x, int y) {
        return missing[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) + static_cast<std::size_t>(y)] !=
               0;
    };
    const auto set = [this, height](int x, int y, bool value) {
        _cachedTopmostRowData[static_cast<std::size_t>(x) * static_cast<std::size_t>(height) +
                              static_cast<std::size_t>(y)] = value ? 2 : 1;
    };

    // The first row from the top, then from the bottom, with a square on the board.
    int top = 0;
    bool found = false;
    // Rows passed on the way down are wholly missing and are set here, because no later loop
    // reaches them.
    for (int y = 0; y < height && !found; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!isMissing(x, y)) {
                top = y;
                found = true;
                break;
            }
            set(x, y, false);
        }
    }
    if (!found) top = 0;
    int bottom = height - 1;
    found = false;
    for (int y = height - 1; y >= 0 && !found; --y) {
        for (int x = 0; x < width; ++x) {
            if (!isMissing(x, y)) {
                bottom = y;
                found = true;
                break;
            }
            set(x, y, false);
        }
    }
    if (!found) bottom = height - 1;

    // With the top at 1 and the bottom at 8 the middle is 4, and rows from 5 on are never topmost.
    const int middle = top + (bottom - top) / 2;
    for (int y = middle + 1; y < height; ++y) {
        for (int x = 0; x < width; ++x) set(x, y, false);
    }
    // A column without a first square keeps -1, which is never greater than a neighbour's first
    // row and so extends no neighbour.
    std::vector<int, KoRecycledAllocator<int>> firstRow(static_cast<std::size_t>(width), -1);
    for (int x = 0; x < width; ++x) {
        for (int y = top; y < bottom; ++y) {
            if (!isMissing(x, y)) {
                firstRow[static_cast<std::size_t>(x)] = y;
                break;
            }
        }
    }
    // Example with the middle at 4: a column starting at row 0 beside one starting at row 2 has
    // rows 0, 1 and 2 set, and row 3 not. If the neighbour starts at row 3, the gap is too large
    // and only row 0 is set.
    for (int y = top; y <= middle; ++y) {
        for (int x = 0; x < width; ++x) {
            const int first = firstRow[static_cast<std::size_t>(x)];
            const int left = x > 0 ? firstRow[static_cast<std::size_t>(x - 1)] : -1;
            const int right = x + 1 < width ? firstRow[static_cast<std::size_t>(x + 1)] : -1;
            bool value = false;
            if (isMissing(x, y))
                value = false;
            else if (y == first)
                value = true;
            else if (right > first && right <= middle && right - first <= 2 && y <= right)
                value = true;
            else if (left > first && left <= middle && left - first <= 2 && y <= left)
                value = true;
            set(x, y, value);
        }
    }
    memo.Width = width;
    memo.Height = height;
    // Here missing is the memo's own scratch list, so the swap makes these marks the memo's key
    // and leaves the old key's storage for the next call.
    memo.Missing.swap(missing);
    memo.Rows.assign(_cachedTopmostRowData.begin(), _cachedTopmostRowData.end());
}
