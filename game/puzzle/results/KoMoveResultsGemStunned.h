/*
 * Records that a piece was stunned, with its square, the piece and the group it belongs to.
 * GetFromPool demands both pointers and overwrites all three fields of a pooled node; the
 * accessors assert again on reading, because DropReferences sets the pointers back to null.
 */
#pragma once
// A spreader was paused and skips its next spreading turn.

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResults.h"

class KoMoveResultsGemPieceStunned
    : public KoMoveResultsKind<KoMoveResultsGemPieceStunned, KoMoveResults::Kind::GemPieceStunned> {
public:
    VoPointInt3d Position;

    static KoMoveResultsGemPieceStunned* GetFromPool(float deltaTime, VoPointInt3d position,
                                                     KoGemPiece* stunnedGemPiece, KoGemGroup* stunnedGemGroup) {
        VoAssert::AssertIsNotNull(stunnedGemPiece);
        VoAssert::AssertIsNotNull(stunnedGemGroup);
        KoMoveResultsGemPieceStunned* result = Take(deltaTime);
        result->Position = position;
        result->_stunnedGemPiece = stunnedGemPiece;
        result->_stunnedGemGroup = stunnedGemGroup;
        return result;
    }

    KoGemGroup* StunnedGemGroup() const {
        VoAssert::AssertIsNotNull(_stunnedGemGroup);
        return _stunnedGemGroup;
    }
    KoGemPiece* StunnedGemPiece() const {
        VoAssert::AssertIsNotNull(_stunnedGemPiece);
        return _stunnedGemPiece;
    }

    // Uses the position alone, so the text needs neither the piece nor the group to be present.
    std::string GetSpecificString() const override {
        return "KoMoveResultsGemPieceStunned: Position: " + Position.ToString();
    }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsGemPieceStunned>;
    KoMoveResultsGemPieceStunned() = default;

    // After this StunnedGemGroup and StunnedGemPiece assert, so readers must fetch both before the
    // node is disposed.
    void DropReferences() override {
        _stunnedGemGroup = nullptr;
        _stunnedGemPiece = nullptr;
    }

    KoGemGroup* _stunnedGemGroup = nullptr;
    KoGemPiece* _stunnedGemPiece = nullptr;
};
