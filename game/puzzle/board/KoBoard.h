#pragma once
// The grid of one puzzle (the play field, or the reels as one row): columns
// by rows of squares, each a z-ordered list of gem groups, row 0 at the top
// and layer 0 the gem level. Besides the squares it keeps the off-board
// generator above every column, the gem orders of a drop not yet filled,
// the pending powerup projectiles and the topmost-row cache.
//
// The board holds its groups by plain pointer: they, and the generator,
// belong to the attempt's KoGemArena. Off-board reads give null or
// (-1, -1, -1); off-board writes are ignored. One thread at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/board/KoBoardPoints.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoGemOrderForm.h"
#include "game/puzzle/board/KoRecycledAllocator.h"

class IKoBoardAnalysisHost;
class KoCopyContext;
class KoGameEvent;
class KoGemArena;
class KoGemGroup;
class KoMoveResults;
class VoRandomGenerator;

class KoBoard {
public:
    // One entry of a square; it always holds a group.
    struct GemGroupWithZ {
        int Z;
        KoGemGroup* Gem;
        GemGroupWithZ(int z, KoGemGroup* gem);
        // For a group already known not to be null.
        static GemGroupWithZ Known(int z, KoGemGroup* gem) noexcept { return GemGroupWithZ(z, gem, KnownTag{}); }

    private:
        struct KnownTag {};
        GemGroupWithZ(int z, KoGemGroup* gem, KnownTag) noexcept : Z(z), Gem(gem) {}
    };

    // One powerup projectile: a rocket's flight or a deferred explosion.
    class BurstDirection {
    public:
        VO_NESTED_ENUM(ProjectileType, "Quorvalen.Game.Puzzle", Other = 0, RocketUp = 1, RocketDown = 2, RocketLeft = 3,
                       RocketRight = 4, DeferredPowerupExplosion = 5);

        // Lists from the thread's recycled blocks: every firing makes and
        // drops them.
        using BurstPoints = std::vector<KoBurstPoint, KoRecycledAllocator<KoBurstPoint>>;
        using Points = std::vector<VoPointInt3d, KoRecycledAllocator<VoPointInt3d>>;

        // The squares still to hit, in order.
        BurstPoints PendingPoints;
        bool BlockWithJustOneHit = true;
        bool OnlyAffectSquaresWithGems = false;
        bool OnlyAffectSquaresWithBursts = false;
        Points NonBlockingPoints;
        Points BlockingPoints;
        int ProjectileID = 0;
        ProjectileType Direction = ProjectileType::Other;
        Points PossibleSpreaders;

        explicit BurstDirection(BurstPoints pendingPoints) noexcept : PendingPoints(std::move(pendingPoints)) {}
        explicit BurstDirection(std::initializer_list<KoBurstPoint> pendingPoints) : PendingPoints(pendingPoints) {}
        explicit BurstDirection(const std::vector<KoBurstPoint>& pendingPoints)
            : PendingPoints(pendingPoints.begin(), pendingPoints.end()) {}
    };

    using MixNames = KoGemPiece::MixNames;
    using GemOrder = std::pair<MixNames, std::shared_ptr<KoGemOrderForm>>;

    // Recognises the group that marks a square as not part of the board.
    static const KoGemFilter& MissingSquareFilter();

    // Negative sizes count as 0. The generator group and its piece are made
    // in the arena; its space-below slot orders gems from the board.
    KoBoard(int columns, int rows, KoGemArena& arena);
    ~KoBoard();
    KoBoard(const KoBoard&) = delete;
    KoBoard& operator=(const KoBoard&) = delete;

    // The copy of this board in the lookahead game: same squares with copied
    // groups, the generator's mix names; no orders, projectiles or cache.
    KoBoard* MakeCopyForAI(KoCopyContext& originalsAndCopies) const;

    VoPointInt2d Dimensions() const noexcept { return _dimensions; }
    // Keeps the squares both sizes share; the others start empty.
    void SetDimensions(VoPointInt2d dimensions);
    // The arena that owns this board's pieces: behaviours that make pieces
    // on the board put them there.
    KoGemArena& Arena() const noexcept { return *_arena; }

    KoGemGroup* OffBoardGemGenerator() const noexcept { return _offBoardGemGenerator; }
    void SetOffBoardGemGenerator(KoGemGroup* generator) noexcept { _offBoardGemGenerator = generator; }
    // Shared, not copied.
    void SetBoardGemMixNames(MixNames mixNames);

    // Squares.
    bool IsPointOnBoard(VoPointInt2d point) const noexcept {
        // The sizes are never negative: a negative coordinate compares as too large.
        return static_cast<unsigned>(point.X) < static_cast<unsigned>(_dimensions.X) &&
               static_cast<unsigned>(point.Y) < static_cast<unsigned>(_dimensions.Y);
    }
    bool IsPointOnBoard(VoPointInt3d point) const noexcept { return IsPointOnBoard(VoPointInt2d(point.X, point.Y)); }
    // Exactly that layer; null when absent or off the board.
    KoGemGroup* GetGemAt(int x, int y, int z) const {
        if (!IsPointOnBoard(VoPointInt2d(x, y))) return nullptr;
        const std::size_t at = SquareIndex(x, y);
        if (z == 0) return _gemLevel[at];
        for (const GemGroupWithZ& entry : _pieces[at]) {
            if (entry.Z == z) return entry.Gem;
        }
        return nullptr;
    }
    KoGemGroup* GetGemAt(VoPointInt3d point) const { return GetGemAt(point.X, point.Y, point.Z); }
    // Every square's layer-0 group (null when none), columns outer, for a
    // walk over many squares; it moves only with a change of the size.
    KoGemGroup* const* GemLevel() const noexcept { return _gemLevel.data(); }
    // Whether any group lies off layer 0: without one, the gem level holds
    // every group on the squares.
    bool HasGroupsOffGemLevel() const noexcept { return _offLevelEntries != 0; }
    // Whether the square (an index of GemLevel()) may hold a group off layer
    // 0: without one, its layer-0 group, if any, is its only entry. Exact up
    // to kMarkedSquares squares; a larger board answers for all its squares.
    bool MayHoldGroupsOffGemLevel(std::size_t at) const noexcept {
        if (_offLevelEntries == 0) return false;
        if (_pieces.size() > kMarkedSquares) return true;
        const bool marked = ((_offLevelSquares[at / 64] >> (at % 64)) & 1u) != 0;
#ifndef NDEBUG
        CheckOffLevelMark(at, marked);
#endif
        return marked;
    }
    // Replaces another group at the layer; the same group again changes nothing.
    void InsertGemAt(KoGemGroup* group, int x, int y, int z);
    void InsertGemAt(KoGemGroup* group, VoPointInt3d point) { InsertGemAt(group, point.X, point.Y, point.Z); }
    void RemoveGemAt(int x, int y, int z);
    void RemoveGemAt(VoPointInt3d point) { RemoveGemAt(point.X, point.Y, point.Z); }
    // RemoveGemAt(from), then InsertGemAt(group, to), in one call: every
    // step of a drop moves a group so.
    void MoveGemAt(KoGemGroup* group, VoPointInt3d from, VoPointInt3d to);
    // The square's own list, ascending Z. Off the board: an empty list.
    const std::vector<GemGroupWithZ>& GetGemsInSquare(int x, int y) const;
    const std::vector<GemGroupWithZ>& GetGemsInSquare(VoPointInt2d point) const {
        return GetGemsInSquare(point.X, point.Y);
    }
    std::vector<int> GetOccupiedZs(int x, int y) const;
    std::vector<int> GetOccupiedZs(VoPointInt2d point) const { return GetOccupiedZs(point.X, point.Y); }
    // 0 for an empty square; the board-wide minimum is never above 0.
    int GetMinimumZ(int x, int y) const;
    int GetMinimumZ() const;
    // The layer-0 group's top piece is tappable; asked for many squares per scan.
    bool IsTappable(VoPointInt2d point) const {
        const KoGemGroup* group = GetGemAt(point.X, point.Y, 0);
        const KoGemPiece* top = group != nullptr ? group->GetTopmostPiece() : nullptr;
        return top != nullptr && top->HasTag(KoGemPiece::Tag::Tappable);
    }
    VoPointInt3d FindGem(const KoGemGroup* group) const;
    VoPointInt3d FindGemPiece(const KoGemPiece* piece) const;
    // Board entries (layer 0 only when onlyGemLevel) plus ordered gems not yet placed.
    int CountGemGroups(const KoGemFilter& filter, bool onlyGemLevel) const;
    // Moves on at every change of the squares, the size or the gem orders
    // (not at changes inside a group or an order's form).
    std::uint64_t Revision() const noexcept { return _revision; }
    // One draw among all matching squares; (-1, -1, -1) without drawing when none.
    VoPointInt3d FindSquareMatchingFilter(const KoGemFilter& filter, VoRandomGenerator& random,
                                          bool searchNonZeroZ) const;

    // Gem orders.
    void OrderGem(VoPointInt3d target, VoPointInt3d origin, MixNames mixNames);
    const std::vector<GemOrder>& GetGemOrders() const noexcept { return _pendingOrders; }
    void DoneWithGemOrders();
    bool HasOrderFor(VoPointInt3d position) const;
    static bool AreMixNamesSame(const std::vector<std::string>& a, const std::vector<std::string>& b);

    // Projectiles.
    using BurstDirections = std::vector<BurstDirection, KoRecycledAllocator<BurstDirection>>;
    int AddBurstDirection(BurstDirection direction);
    // Moves the queued projectiles to the end of into.
    void TakePendingBursts(BurstDirections& into);
    BurstDirections GrabPendingBursts();
    // Forgets the queued projectiles; the list keeps its room.
    void DropPendingBursts() noexcept { _pendingBursts.clear(); }

    // Topmost row.
    bool IsTopmostRow(VoPointInt3d point);
    void CacheTopmostRowData();
    void ClearTopmostRowCache() noexcept { _cachedTopmostRowData.clear(); }

    // ---- Analysis: useful squares, powerup viability and placement ----
    // Read-only on the squares; they use the scratch lists below and the
    // pieces' random draws only. Every result lists layer-0 squares in the
    // order they were first found.
    using Prototype = KoDefinitionTableGems::Prototype;
    // One square per requested powerup, in the order of the requested types.
    using PositionTuple = std::vector<VoPointInt3d>;

    // The squares whose hit makes progress: obstacles, containers,
    // treasures, goal targets, squares tiles can spread to, and squares
    // below an item that must reach the bottom. A null goal has no conditions.
    std::vector<VoPointInt3d> GenerateUnfilteredObstacles(const KoGameEvent* currentGoal,
                                                          const IKoBoardAnalysisHost& logic, bool targetGoalsOnly,
                                                          bool forVerticalBurst, bool includeTiles,
                                                          bool mustHaveTileAdjacent, bool skipDroppingObstacles);
    std::vector<VoPointInt3d> GenerateUnfilteredBasicGems(bool skipTreasures) const;
    std::vector<VoPointInt3d> GenerateAllSquares() const;
    // The same lists into the caller's (emptied first), for callers that
    // keep a list for its capacity.
    void GenerateUnfilteredObstacles(const KoGameEvent* currentGoal, const IKoBoardAnalysisHost& logic,
                                     bool targetGoalsOnly, bool forVerticalBurst, bool includeTiles,
                                     bool mustHaveTileAdjacent, bool skipDroppingObstacles,
                                     std::vector<VoPointInt3d>& into);
    void GenerateUnfilteredBasicGems(bool skipTreasures, std::vector<VoPointInt3d>& into) const;
    void GenerateAllSquares(std::vector<VoPointInt3d>& into) const;
    // Some layer-0 group of the column matches; false off the board.
    bool FilterColumn(const KoGemFilter& filter, int column) const;
    // Depth-first fill over same-layer neighbours; countLimit <= 0 is no limit.
    // Not reentrant: it reuses the thread's scratch lists (the result lasts until the next call).
    const std::vector<VoPointInt3d>& CountContiguousGems(VoPointInt3d start, const KoGemFilter& criteria,
                                                         const KoGemFilter* bannedCriteria, int countLimit);
    // 0 to 3 plain colour gems connected to the start.
    int CountBasicGemsInArea(VoPointInt3d start);
    // The squares that have room for a match of three next to them.
    std::vector<VoPointInt3d> FilterByAvailableSpace(const std::vector<VoPointInt3d>& squares);
    void FilterByAvailableSpace(const std::vector<VoPointInt3d>& squares, std::vector<VoPointInt3d>& into);
    // The reel laser's candidate targets; empty only when no square holds a group.
    std::vector<VoPointInt3d> GenerateRandomObstacleList(const IKoBoardAnalysisHost& logic,
                                                         const KoGameEvent* currentGoal, bool warnIfFallback);
    void GenerateRandomObstacleList(const IKoBoardAnalysisHost& logic, const KoGameEvent* currentGoal,
                                    bool warnIfFallback, std::vector<VoPointInt3d>& into);
    // How many useful squares a powerup of the type at the origin would hit.
    int CountBurstViability(VoPointInt3d origin, Prototype burstType, const IKoBoardAnalysisHost& logic);
    void GenerateBurstPlacementOptions(const std::vector<Prototype>& burstTypes, std::vector<PositionTuple>& options,
                                       const IKoBoardAnalysisHost& logic, bool allowSwappableRockets);
    void GenerateBurstPlacementOptionsFirstPass(const std::vector<Prototype>& burstTypes,
                                                std::vector<PositionTuple>& options, const IKoBoardAnalysisHost& logic,
                                                bool allowSwappableRockets, bool skipTreasures);
    void GenerateBurstPlacementOptionsSecondPass(const std::vector<Prototype>& burstTypes,
                                                 std::vector<PositionTuple>& options, const IKoBoardAnalysisHost& logic,
                                                 bool allowSwappableRockets, bool skipTreasures);
    void GenerateBurstPlacementOptionsThirdPass(const std::vector<Prototype>& burstTypes,
                                                std::vector<PositionTuple>& options, const IKoBoardAnalysisHost& logic,
                                                bool allowSwappableRockets, bool skipTreasures);
    void GenerateBurstPlacementOptionsFallback(const std::vector<Prototype>& burstTypes,
                                               std::vector<PositionTuple>& options, const IKoBoardAnalysisHost& logic,
                                               bool allowSwappableRockets, bool skipTreasures);
    // The powerup kind the square or the board calls for. The Choose forms
    // give the kind only, for callers that make the piece in another arena;
    // the Make forms make it in this board's arena.
    Prototype ChooseDynamiteOrRocketForBestDirection(VoPointInt3d spawnLocation, const IKoBoardAnalysisHost& logic,
                                                     VoRandomGenerator& random);
    Prototype ChooseRocketForBestDirection(VoPointInt3d spawnLocation, const IKoBoardAnalysisHost& logic,
                                           VoRandomGenerator& random);
    Prototype ChooseSuperwildForMostPopularColor(const IKoBoardAnalysisHost& logic, VoRandomGenerator& random) const;
    KoGemPiece* MakeDynamiteOrRocketForBestDirection(VoPointInt3d spawnLocation, const IKoBoardAnalysisHost& logic,
                                                     VoRandomGenerator& random);
    KoGemPiece* MakeRocketForBestDirection(VoPointInt3d spawnLocation, const IKoBoardAnalysisHost& logic,
                                           VoRandomGenerator& random);
    KoGemPiece* MakeSuperwildForMostPopularColor(const IKoBoardAnalysisHost& logic, VoRandomGenerator& random);

private:
    friend class KoGemArena;
    using Square = std::vector<GemGroupWithZ>;

    // Makes this board what the constructor makes, in place, for a board of
    // an arena's earlier life (NewBoardForCopy): the filters and the lists'
    // storage stay, what the destructor gives back goes back.
    void ReuseAsNew(int columns, int rows);
    // The off-board generator, made in the arena.
    void MakeGenerator();
    // The pending orders' forms and the spare ones go back to the thread,
    // except a form someone else still holds; both lists end empty.
    void GiveOrderFormsBack();
    // The reel laser's obstacle lists (GenerateUnfilteredObstacles of all
    // obstacles, tiles that have a tile beside them) with and without
    // skipping the refill's items, from one pass.
    void GenerateLaserObstacles(const KoGameEvent* currentGoal, const IKoBoardAnalysisHost& logic,
                                std::vector<VoPointInt3d>& skippingDropped, std::vector<VoPointInt3d>& all);

    std::size_t SquareIndex(int x, int y) const noexcept {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(_dimensions.Y) + static_cast<std::size_t>(y);
    }
    Square* SquareAt(int x, int y) noexcept {
        if (!IsPointOnBoard(VoPointInt2d(x, y))) return nullptr;
        return &_pieces[SquareIndex(x, y)];
    }
    const Square* SquareAt(int x, int y) const noexcept { return const_cast<KoBoard*>(this)->SquareAt(x, y); }
    bool IsMissing(int x, int y) const;
    // The steps of putting a group on and taking an entry off a square of
    // the board, kept with the gem level, the count off it and the revision.
    void PlaceInSquare(Square& square, KoGemGroup* group, int x, int y, int z);
    void EraseFromSquare(Square& square, Square::iterator at, int x, int y, bool marksMissing);
    // MoveGemAt's steps for any move: taking away, then putting down. Out
    // of line, so that its common step saves no registers for them.
    [[gnu::noinline]] void MoveGemByItsSteps(KoGemGroup* group, VoPointInt3d from, VoPointInt3d to,
                                             bool groupMarksMissing);

    KoGemArena* _arena;
    VoPointInt2d _dimensions;
    std::uint64_t _revision = 0;
    std::vector<GemOrder> _pendingOrders;
    // Forms of finished orders that nothing else holds, cleared for reuse.
    std::vector<std::shared_ptr<KoGemOrderForm>, KoRecycledAllocator<std::shared_ptr<KoGemOrderForm>>> _spareOrderForms;
    KoGemGroup* _offBoardGemGenerator = nullptr;
    // Columns outer, rows inner.
    std::vector<Square> _pieces;
    // Each square's layer-0 group (null when none), kept with every change
    // of _pieces: the gem level is what nearly every read asks for.
    std::vector<KoGemGroup*> _gemLevel;
    // How many entries of _pieces lie off layer 0, kept with every change of
    // _pieces: without any, the gem level holds every group on the squares.
    std::size_t _offLevelEntries = 0;
    // A bit per square holding an entry off layer 0, kept with every change
    // of _pieces while the board has no more than kMarkedSquares squares.
    static constexpr std::size_t kMarkedSquares = 256;
    std::array<std::uint64_t, kMarkedSquares / 64> _offLevelSquares{};
    void MarkOffLevelSquare(std::size_t at) noexcept {
        if (at < kMarkedSquares) _offLevelSquares[at / 64] |= std::uint64_t{1} << (at % 64);
    }
    // After an entry off layer 0 left the square.
    void UnmarkOffLevelSquare(std::size_t at) noexcept;
    void MarkEveryOffLevelSquare() noexcept;
    // With debug checks: the mark is what the square's list holds.
    void CheckOffLevelMark(std::size_t at, bool marked) const;
    // CountGemGroups' two ways: the gem level with the marked squares'
    // entries off it, and every list as it stands (for the debug check).
    int CountOverMarkedSquares(const KoGemFilter& filter, bool onlyGemLevel) const;
    int CountOverLists(const KoGemFilter& filter, bool onlyGemLevel) const;
    // The analysis filters, built once per board.
    KoGemFilter _basicGemFilter;
    KoGemFilter _obstacleFilter;
    KoGemFilter _containerFilter;
    KoGemFilter _treasureFilter;
    KoGemFilter _totemFilter;
    KoGemFilter _droppingFilter;
    KoGemFilter _containerOrObstacleFilter;
    KoGemFilter _tileFilter;
    KoGemFilter _notChomperFilter;
    KoGemFilter _mineCartFilter;
    KoGemFilter _fromDropFilter;
    KoGemFilter _immobileFilter;
    BurstDirections _pendingBursts;
    int _nextProjectileID = 0;
    // Layer-0 squares only, columns outer: 0 not set, 1 false, 2 true; empty
    // means not computed (cleared, it keeps its capacity).
    std::vector<unsigned char, KoRecycledAllocator<unsigned char>> _cachedTopmostRowData;

    // ---- Analysis state ----
    enum class PlacementPass { First, Second, Third, Fallback };
    void GenerateBurstPlacementPass(PlacementPass pass, const std::vector<Prototype>& burstTypes,
                                    std::vector<PositionTuple>& options, const IKoBoardAnalysisHost& logic,
                                    bool allowSwappableRockets, bool skipTreasures);
    // The layer-0 group is missing or may be hammered.
    bool IsHammerFree(int x, int y) const;
    // Scratch lists of CountContiguousGems, kept to avoid allocating per
    // call. The marks are one per square (the walk stays on the board and on
    // its start's layer): Included or Discarded bits, cleared per call.
    std::vector<VoPointInt3d> _pointsToConsider;
    std::vector<VoPointInt3d> _includedPoints;
    std::vector<std::uint8_t> _contiguousMarks;
    // Viability counts per square and type for the placement search in
    // progress; the board does not change while it runs.
    std::unordered_map<int, int> _viabilityMemo;
    bool _memoizeViability = false;
};
