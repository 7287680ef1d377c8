#pragma once
// What occupies one layer of one board square: a stack of pieces, index 0
// the topmost. A multi-square object (a totem, debris, a mine cart) is one
// group per square, each knowing the object's size and its place in it.
//
// The group is also the dispatcher of board events. Rules code never calls a
// piece's behaviour slot; it asks the group, and Dispatch hands the event to
// the first piece from the top whose slot for it is filled. An empty slot
// lets the walk go on down; a filled one ends it, whatever it answers. When
// no piece fills the slot the group gives the slot's neutral answer.
//
// The group owns its piece list, not the pieces: those belong to the
// attempt's KoGemArena (behaviours move pieces between groups, and results
// name pieces that have left every group).

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/board/IKoBehaviors.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoRecycledAllocator.h"

class KoBoard;
class KoConfigGemGroup;
class KoGameLogic;
class KoGemArena;
class KoGemFactory;
class KoMoveResults;
class VoRandomGenerator;

class KoGemGroup {
public:
    using Tag = KoGemPiece::Tag;
    // From the thread's recycled blocks: lookahead copies make and drop
    // hundreds of these lists.
    using PieceList = std::vector<KoGemPiece*, KoRecycledAllocator<KoGemPiece*>>;

    // Debug text and logs only.
    const int DebugID;
    VoPointInt2d GroupSize;
    VoPointInt2d PositionInGroup;

    KoGemGroup();
    // A scratch group that takes no id (DebugID -1): a probe that lives
    // within one question leaves the game's numbering as it was.
    struct Unnumbered {};
    explicit KoGemGroup(Unnumbered) noexcept : DebugID(-1) {}
    // A template copy: new id, size and place copied, every piece copied
    // (KoGemPiece's template constructor) into the arena, in order.
    KoGemGroup(const KoGemGroup& templateSource, KoGemArena& arena);
    KoGemGroup(const KoGemGroup&) = delete;
    KoGemGroup& operator=(const KoGemGroup&) = delete;

    // Null for a missing record or one whose value is null; otherwise one
    // piece per record piece, the record's first on top, each sized like
    // the group. Read at level load.
    static KoGemGroup* MakeFromConfig(const KoConfigGemGroup* config, const KoGemFactory& gems, KoGemArena& arena);
    // The copy of this group in the lookahead game (made once per context).
    KoGemGroup* MakeCopyForAI(KoCopyContext& originalsAndCopies) const;
    // Its entry in the context copying it (a copy starts without one).
    const KoCopyMark& Mark() const noexcept { return _mark; }
    KoCopyMark& Mark() noexcept { return _mark; }

    // The stack.
    void AddPiece(KoGemPiece* piece);
    // 0 puts it on top, GetPieceCount() at the bottom.
    void AddPieceAt(KoGemPiece* piece, int index);
    void RemovePiece(const KoGemPiece* piece);
    // By identity; -1 when absent.
    int FindPiece(const KoGemPiece* piece) const;
    // Null outside the stack.
    KoGemPiece* GetPieceAt(int index) const;
    int GetPieceCount() const noexcept { return static_cast<int>(_pieces.size()); }
    KoGemPiece* GetTopmostPiece() const { return _pieces.empty() ? nullptr : _pieces.front(); }
    const PieceList& Pieces() const noexcept { return _pieces; }
    // Whether a piece of the stack holds the tag.
    bool HasPieceWithTag(Tag tag) const noexcept {
        for (const KoGemPiece* piece : _pieces) {
            if (piece->HasTag(tag)) return true;
        }
        return false;
    }

    // The colour the group matches as: the first colour (or Wild) from the
    // top; Colorless when none.
    Tag GetMatchTag() const;
    // The group stays in place after a burst hits it.
    bool IsImmobileAfterBurstHit() const;

    // Board events, each answered by the first piece with the slot.
    KoMoveResults* OnLevelStart(VoPointInt3d position, KoBoard& board, VoRandomGenerator& random);
    KoMoveResults* OnLinkedGemDestroyed(VoPointInt3d position, KoBoard& board, KoGemPiece* destroyedLinkingPiece);
    // Here, not out of line: every square of every potential-match fill asks it.
    void OnMatchSpread(VoPointInt2d spreadPoint, bool fromObstacle, KoBoard& board, Tag matchTag,
                       KoMatchArea& matchSoFar, std::vector<VoPointInt2d>& placesToCheck,
                       std::vector<VoPointInt2d>& placesToCheckForObstacles) {
        Dispatch<&KoGemPiece::MatchSpreadBehavior>(
            false, [&](const IKoMatchSpreadBehavior& behavior, KoGemPiece& piece) {
                behavior.OnMatchSpread(*this, piece, spreadPoint, fromObstacle, board, matchTag, matchSoFar,
                                       placesToCheck, &placesToCheckForObstacles);
                return true;
            });
    }
    KoMoveResults* OnHitByBurst(VoPointInt3d position, KoBoard& board, KoGemPiece* burstPiece,
                                const KoBurstPoint& burstPoint, int projectileId, bool& stopSpreading,
                                VoRandomGenerator& random);
    KoMoveResults* OnSuperwildSpread(VoPointInt3d position, KoBoard& board, KoGemPiece* superwildPiece,
                                     VoRandomGenerator& random);
    KoMoveResults* OnMatchInSquare(VoPointInt3d position, KoBoard& board, KoGemPiece* triggeringPiece,
                                   VoRandomGenerator& random);
    KoMoveResults* OnDamaged(VoPointInt3d position, KoBoard& board, VoRandomGenerator& random);
    KoMoveResults* OnChomped(VoPointInt3d position, KoBoard& board);
    KoMoveResults* OnFullyMatched(VoPointInt3d position, KoBoard& board, VoRandomGenerator& random);
    KoMoveResults* OnSpreadFromMatch(KoBoard& board, VoPointInt3d position, const KoMatchArea& matchArea);
    KoMoveResults* OnSpaceBelow(KoBoard& board, KoGameLogic* logic, VoPointInt3d sourcePosition,
                                VoPointInt3d targetPosition, KoSpeedGrid& initialSpeeds, float& finalSpeed);
    KoMoveResults* OnDiagonalSpaceBelow(KoBoard& board, KoGameLogic* logic, VoPointInt3d sourcePosition,
                                        VoPointInt3d targetPosition, KoSpeedGrid& initialSpeeds, float& finalSpeed);
    KoMoveResults* OnAtBottom(VoPointInt3d position, KoBoard& board, bool& keepGoing, VoRandomGenerator& random);
    bool OnMatchSize();
    bool OnBurstSize();
    bool OnIsColoredGem();
    bool OnCanCover();
    KoMoveResults* OnCovered(KoGemGroup& coveringGroup, KoBoard& board, VoPointInt3d position);
    bool OnCanSpread(KoGemPiece& spreadingPiece);
    bool OnCanHammer();
    bool OnCanShoot();
    bool OnCanSpinAway();
    VoPointInt3d OnFindOpenSquare(KoBoard& board, VoPointInt3d position);
    // The plain gems' behaviour, which does nothing, is not called; acted,
    // when given, tells whether a behaviour was.
    KoMoveResults* OnTurnElapsed(VoPointInt3d position, KoBoard& board, KoGameLogic* logic, bool* acted = nullptr) {
        return Dispatch<&KoGemPiece::TurnElapsedBehavior>(
            static_cast<KoMoveResults*>(nullptr),
            [&](const IKoTurnElapsedBehavior& behavior, KoGemPiece& piece) -> KoMoveResults* {
                if (behavior.Id() == KoBehaviorId::TurnElapsedBehaviorDoNothing) return nullptr;
                if (acted != nullptr) *acted = true;
                return behavior.OnTurnElapsed(*this, position, board, piece, logic);
            });
    }

    // With a piece, only its spawned slot is asked; without, every piece of
    // a snapshot of the stack, top down, so behaviours may change the stack.
    void OnSpawned(KoGemPiece* spawnedPiece, KoBoard& board, VoPointInt3d position, KoMoveResults* parentResult,
                   VoRandomGenerator& random);

    // The first piece from the top whose Slot is filled gets call(behaviour,
    // piece) and its answer is returned; otherwise neutral. Slot is a pointer
    // to one of KoGemPiece's slot members:
    //
    //   return Dispatch<&KoGemPiece::CanShootBehavior>(false, [&](const auto& behavior, KoGemPiece& piece) {
    //       return behavior.OnCanShoot(*this, piece);
    //   });
    template <auto Slot, class Neutral, class Call>
    Neutral Dispatch(Neutral neutral, Call&& call) {
        for (KoGemPiece* piece : _pieces) {
            if (const auto* behavior = piece->*Slot) return call(*behavior, *piece);
        }
        return neutral;
    }

    // The ids this thread has given out so far.
    static long long DebugIdsTaken() noexcept;
    // Gives out count ids to no group: what follows is numbered as after
    // count groups made here.
    static void SkipDebugIds(long long count) noexcept;

private:
    friend class KoGemArena;

    // Shared by every thread that builds groups (the simulator's workers
    // copy games), so ids stay unique; each thread takes them in blocks.
    static std::atomic<int> _idFactory;
    static int NextDebugId() noexcept;
    struct DebugIds;

    PieceList _pieces;
    KoCopyMark _mark;
};

// A piece list equals a plain list of the same pieces in the same order.
inline bool operator==(const KoGemGroup::PieceList& pieces, const std::vector<KoGemPiece*>& other) {
    return std::equal(pieces.begin(), pieces.end(), other.begin(), other.end());
}
