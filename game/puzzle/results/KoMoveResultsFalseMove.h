/*
 * Reports a refused tap as a node of the result tree, so callers handle it like any other outcome.
 * GetFromPool checks the groups that the reason calls for, then fills a recycled node. On disposal
 * DropReferences clears the group pointers before the node goes back to its pool.
 */
#pragma once
// A tap that is not a legal move: refused actions are results, not errors.

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResults.h"

class KoMoveResultsFalseMove : public KoMoveResultsKind<KoMoveResultsFalseMove, KoMoveResults::Kind::FalseMove> {
public:
    VO_NESTED_ENUM(Reason, "Quorvalen.Game.Puzzle", NotEnoughMatches = 0, CantCoverTarget = 1, NotOnBoard = 2,
                   NoGemToShoot = 3, TappableObject = 4);

    Reason Initiator = Reason::NotEnoughMatches;
    VoPointInt2d TargetCell;
    // The reel position of the gem that would have been shot.
    VoPointInt3d SourceCell;
    // The target's group that cannot be covered (CantCoverTarget).
    KoGemGroup* SourceOfCantCover = nullptr;

    static KoMoveResultsFalseMove* GetFromPool(float deltaTime, Reason initiator, VoPointInt3d sourceCell,
                                               VoPointInt2d targetCell, KoGemGroup* movedGem,
                                               KoGemGroup* sourceOfCantCover) {
        // What must be present depends on the reason: CantCoverTarget needs both groups,
        // NotEnoughMatches just the moved gem, and the other three reasons accept null for both.
        if (initiator == Reason::CantCoverTarget) {
            VoAssert::AssertIsNotNull(sourceOfCantCover);
            VoAssert::AssertIsNotNull(movedGem);
        } else if (initiator == Reason::NotEnoughMatches) {
            VoAssert::AssertIsNotNull(movedGem);
        }
        KoMoveResultsFalseMove* result = Take(deltaTime);
        result->Initiator = initiator;
        result->SourceCell = sourceCell;
        result->TargetCell = targetCell;
        result->_movedGem = movedGem;
        result->SourceOfCantCover = sourceOfCantCover;
        return result;
    }

    // The reel gem; null when there is none.
    KoGemGroup* MovedGem() const noexcept { return _movedGem; }

    std::string GetSpecificString() const override {
        return "KoMoveResultsFalseMove: Reason: " + VoEnumToText(Initiator) +
               ", Target Position: " + TargetCell.ToString();
    }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsFalseMove>;
    KoMoveResultsFalseMove() = default;

    // DisposeSubtree calls this before ReturnToPool, so an idle node points at no group. The
    // reason and the cells are plain values and stay until the next GetFromPool overwrites them.
    void DropReferences() override {
        _movedGem = nullptr;
        SourceOfCantCover = nullptr;
    }

    // Null is a normal value for the reasons GetFromPool does not check, so MovedGem() returns it
    // without an assertion and its callers must test it.
    KoGemGroup* _movedGem = nullptr;
};
