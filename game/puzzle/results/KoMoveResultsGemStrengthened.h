/*
 * Records that an existing piece gained extra hits through spreading, with the counts before and
 * after and the neighbours that caused it. GetFromPool requires the piece, its group and the
 * contributor list, and rewrites every field of this class in a pooled node. The contributors are
 * copied into the node's own list, but the pieces themselves stay plain pointers that this class
 * does not delete.
 */
#pragma once
// A spreading obstacle (ice, vines, lava) gained an extra hit from a
// spreading neighbour instead of a new piece being made.

#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoResultText.h"

class KoMoveResultsGemPieceStrengthened
    : public KoMoveResultsKind<KoMoveResultsGemPieceStrengthened, KoMoveResults::Kind::GemPieceStrengthened> {
public:
    // Numbered separately from the reasons of KoMoveResultsGemPieceCreated: SpreadingIce is 0 here
    // and 7 there, so convert between the two by name and not by casting the number.
    VO_NESTED_ENUM(Reason, "Quorvalen.Game.Puzzle", SpreadingIce = 0, SpreadingVines = 1, SpreadingLava = 2);

    Reason Initiator = Reason::SpreadingIce;
    VoPointInt3d InitialPosition;
    // The counts are stored as given; nothing here checks that the final one is the larger.
    int InitialExtraHits = 0;
    int FinalExtraHits = 0;
    // The spreading neighbours; a null list reads as empty.
    std::vector<KoGemPiece*> ContributingPieces;

    static KoMoveResultsGemPieceStrengthened* GetFromPool(float deltaTime, Reason initiator, int initialExtraHits,
                                                          int finalExtraHits, VoPointInt3d initialPosition,
                                                          KoGemPiece* affectedPiece, KoGemGroup* ownerGroup,
                                                          const std::vector<KoGemPiece*>* contributingPieces) {
        VoAssert::AssertIsNotNull(affectedPiece);
        VoAssert::AssertIsNotNull(ownerGroup);
        VoAssert::AssertIsNotNull(contributingPieces);
        KoMoveResultsGemPieceStrengthened* result = Take(deltaTime);
        result->Initiator = initiator;
        result->InitialExtraHits = initialExtraHits;
        result->FinalExtraHits = finalExtraHits;
        result->InitialPosition = initialPosition;
        result->_affectedPiece = affectedPiece;
        result->_ownerGroup = ownerGroup;
        // A reused node may come with contributors of an earlier spread, so the list is emptied
        // before it is filled.
        result->ContributingPieces.clear();
        if (contributingPieces != nullptr) AssignContributors(result->ContributingPieces, *contributingPieces);
        return result;
    }

    KoGemPiece* AffectedPiece() const {
        VoAssert::AssertIsNotNull(_affectedPiece);
        return _affectedPiece;
    }
    KoGemGroup* OwnerGroup() const {
        VoAssert::AssertIsNotNull(_ownerGroup);
        return _ownerGroup;
    }

    std::string GetSpecificString() const override {
        return "KoMoveResultsGemPieceStrengthened: Reason: " + VoEnumToText(Initiator) +
               ", Initial Position: " + InitialPosition.ToString() +
               " Owning Group: " + KoResultText::IdOf(_ownerGroup);
    }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsGemPieceStrengthened>;
    KoMoveResultsGemPieceStrengthened() = default;

    // Emptying the list matters as much as clearing the two pointers, since it also refers to
    // pieces that may not outlive this node's use.
    void DropReferences() override {
        _affectedPiece = nullptr;
        _ownerGroup = nullptr;
        ContributingPieces.clear();
    }

    KoGemPiece* _affectedPiece = nullptr;
    KoGemGroup* _ownerGroup = nullptr;
};
