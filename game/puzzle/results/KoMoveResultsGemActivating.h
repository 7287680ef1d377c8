/*
 * Marks in the result tree that a piece begins an action or gets ready for one, with the piece,
 * its group and its position. GetFromPool asserts both pointers and fills a recycled node; the
 * accessors assert them again on reading, because disposal sets them to null.
 */
#pragma once
// A piece starts or prepares an action (a chomper).

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoResultText.h"

class KoMoveResultsGemPieceActivating
    : public KoMoveResultsKind<KoMoveResultsGemPieceActivating, KoMoveResults::Kind::GemPieceActivating> {
public:
    VO_NESTED_ENUM(Reason, "Quorvalen.Game.Puzzle", Chomping = 0, PreparingToChomp = 1);

    Reason Initiator = Reason::Chomping;
    // Held by value from creation, so it still gives the starting place if the piece moves before
    // the tree is read.
    VoPointInt3d InitialPosition;

    static KoMoveResultsGemPieceActivating* GetFromPool(float deltaTime, Reason initiator, VoPointInt3d initialPosition,
                                                        KoGemPiece* affectedPiece, KoGemGroup* ownerGroup) {
        VoAssert::AssertIsNotNull(affectedPiece);
        VoAssert::AssertIsNotNull(ownerGroup);
        KoMoveResultsGemPieceActivating* result = Take(deltaTime);
        result->Initiator = initiator;
        result->InitialPosition = initialPosition;
        result->_affectedPiece = affectedPiece;
        result->_ownerGroup = ownerGroup;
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
        // Passes the raw pointer to IdOf instead of calling OwnerGroup(), so building a dump does
        // not trigger that accessor's assertion.
        return "KoMoveResultsGemPieceActivating: Reason: " + VoEnumToText(Initiator) +
               ", Initial Position: " + InitialPosition.ToString() +
               " Owning Group: " + KoResultText::IdOf(_ownerGroup);
    }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsGemPieceActivating>;
    KoMoveResultsGemPieceActivating() = default;

    // Runs once per disposal, before the node is pooled. AffectedPiece() or OwnerGroup() on a node
    // kept past its disposal then meets the null assertion rather than a stale pointer.
    void DropReferences() override {
        _affectedPiece = nullptr;
        _ownerGroup = nullptr;
    }

    KoGemPiece* _affectedPiece = nullptr;
    KoGemGroup* _ownerGroup = nullptr;
};
