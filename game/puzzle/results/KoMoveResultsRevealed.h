/*
 * Records which piece was exposed, in which group and on which square, as a node whose child can
 * hold the reaction. GetFromPool stores the piece and group without checking them, and the
 * accessors assert when one is read as null.
 */
#pragma once
// A group's top piece was removed and the piece now exposed reacted; its
// revealed behaviour's answer, if any, is the child.

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoResultText.h"

class KoMoveResultsRevealed : public KoMoveResultsKind<KoMoveResultsRevealed, KoMoveResults::Kind::Revealed> {
public:
    VoPointInt3d RevealedPosition;

    // A child is not passed in here; the producer attaches it to the returned node.
    static KoMoveResultsRevealed* GetFromPool(float deltaTime, KoGemPiece* revealedPiece, KoGemGroup* ownerGroup,
                                              VoPointInt3d revealedPosition) {
        KoMoveResultsRevealed* result = Take(deltaTime);
        result->_revealedGemPiece = revealedPiece;
        result->_ownerGroup = ownerGroup;
        result->RevealedPosition = revealedPosition;
        return result;
    }

    KoGemGroup* OwnerGroup() const {
        VoAssert::AssertIsNotNull(_ownerGroup);
        return _ownerGroup;
    }
    KoGemPiece* RevealedGemPiece() const {
        VoAssert::AssertIsNotNull(_revealedGemPiece);
        return _revealedGemPiece;
    }

    // NameOf turns a null piece into "null", so the dump works where RevealedGemPiece would
    // assert.
    std::string GetSpecificString() const override {
        return "KoMoveResultsRevealed: Revealed piece: " + KoResultText::NameOf(_revealedGemPiece);
    }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsRevealed>;
    KoMoveResultsRevealed() = default;

    KoGemGroup* _ownerGroup = nullptr;
    KoGemPiece* _revealedGemPiece = nullptr;
};
