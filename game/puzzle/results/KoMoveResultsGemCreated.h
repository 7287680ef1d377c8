/*
 * Records one piece creation as a pooled node in the tree of move results. GetFromPool takes a
 * node and writes all of this class's fields, because a reused node can still carry values from
 * its last use; SourceMix and MakerPosition are not arguments, so a producer sets them afterwards.
 * Pieces, groups and the mix are held by plain pointers that this class never deletes, and
 * DropReferences lets go of them. BurstCreationOf works from the reading side and finds such a
 * node under a burst's root.
 */
#pragma once
// A piece came into being on a board.

#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoResultText.h"

class KoGemMix;

class KoMoveResultsGemPieceCreated
    : public KoMoveResultsKind<KoMoveResultsGemPieceCreated, KoMoveResults::Kind::GemPieceCreated> {
public:
    VO_NESTED_ENUM(Reason, "Quorvalen.Game.Puzzle", MadeBySpinning = 0, BoardRefill = 1, ApplyPattern = 2,
                   CreatingBurst = 3, EarnedForConvertingMove = 4, CombiningBursts = 5, PlacedBySuperwild = 6,
                   SpreadingIce = 7, SpreadingVines = 8, SpreadingTiles = 9, SpreadingLava = 10, PlacedByBoost = 11,
                   HopOn = 12, MadeBySpawner = 13, ShotOntoLock = 14, MineCartHit = 15);

    Reason Initiator = Reason::MadeBySpinning;
    VoPointInt3d InitialPosition;
    // The pieces that produced it; a null list reads as empty.
    std::vector<KoGemPiece*> ContributingPieces;
    // Set by the refill and spin producers after creation.
    const KoGemMix* SourceMix = nullptr;
    // Not a GetFromPool argument: it reads (-1, -1, -1) until a producer writes it on the returned
    // node.
    VoPointInt3d MakerPosition{-1, -1, -1};
    // 0 = topmost.
    int IndexInGroup = 0;

    static KoMoveResultsGemPieceCreated* GetFromPool(float deltaTime, Reason initiator, VoPointInt3d initialPosition,
                                                     KoGemPiece* createdPiece, KoGemGroup* ownerGroup, int indexInGroup,
                                                     const std::vector<KoGemPiece*>* contributingPieces) {
        VoAssert::AssertIsNotNull(createdPiece);
        VoAssert::AssertIsNotNull(ownerGroup);
        // These two reasons require a contributor list; for the others a null pointer is accepted.
        if (initiator == Reason::CreatingBurst || initiator == Reason::SpreadingIce)
            VoAssert::AssertIsNotNull(contributingPieces);
        KoMoveResultsGemPieceCreated* result = Take(deltaTime);
        result->Initiator = initiator;
        result->InitialPosition = initialPosition;
        result->_createdPiece = createdPiece;
        result->_ownerGroup = ownerGroup;
        result->IndexInGroup = indexInGroup;
        // Emptied before the null test, so that a null argument cannot leave the previous use's
        // contributors in a reused node.
        result->ContributingPieces.clear();
        if (contributingPieces != nullptr) AssignContributors(result->ContributingPieces, *contributingPieces);
        result->MakerPosition = VoPointInt3d(-1, -1, -1);
        result->SourceMix = nullptr;
        return result;
    }

    // The new powerup of a burst-creation tree: the root's one direct child
    // besides goal progress (a current population goal reports on every
    // node, the root too); null when there is none or more than one.
    static KoMoveResultsGemPieceCreated* BurstCreationOf(const KoMoveResults* burstResults) {
        if (burstResults == nullptr) return nullptr;
        KoMoveResults* found = nullptr;
        for (int i = 0; i < burstResults->GetNumberOfResultingActions(); ++i) {
            KoMoveResults* child = burstResults->ResultingAction(i);
            // Null children and goal progress do not count towards the one child. Children
            // {GoalProgress, created piece} give the created piece, while two created pieces give
            // null at the second one.
            if (child == nullptr || child->GetKind() == Kind::GoalProgress) continue;
            if (found != nullptr) return nullptr;
            found = child;
        }
        return found != nullptr ? found->As<KoMoveResultsGemPieceCreated>() : nullptr;
    }

    KoGemPiece* CreatedPiece() const {
        VoAssert::AssertIsNotNull(_createdPiece);
        return _createdPiece;
    }
    KoGemGroup* OwnerGroup() const {
        VoAssert::AssertIsNotNull(_ownerGroup);
        return _ownerGroup;
    }

    std::string GetSpecificString() const override {
        return "KoMoveResultsGemPieceCreated: Reason: " + VoEnumToText(Initiator) +
               ", Initial Position: " + InitialPosition.ToString() +
               " Owning Group: " + KoResultText::IdOf(_ownerGroup);
    }

private:
    // With the constructor private, code outside this class and its friends gets its nodes through
    // GetFromPool.
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsGemPieceCreated>;
    KoMoveResultsGemPieceCreated() = default;

    // Reason, positions and index keep their old values here; GetFromPool overwrites them on the
    // next use.
    void DropReferences() override {
        _createdPiece = nullptr;
        _ownerGroup = nullptr;
        ContributingPieces.clear();
        SourceMix = nullptr;
    }

    KoGemPiece* _createdPiece = nullptr;
    KoGemGroup* _ownerGroup = nullptr;
};
