/*
 * Records one move of a whole gem group: why it moved, from where to where, and how fast.
 * GetFromPool writes all the fields of a pooled node in one go, and the group is a plain pointer
 * that DropReferences clears and nothing here deletes.
 */
#pragma once
// A gem group moved from one square to another.

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoResultText.h"

class KoMoveResultsGemGroupMoved
    : public KoMoveResultsKind<KoMoveResultsGemGroupMoved, KoMoveResults::Kind::GemGroupMoved> {
public:
    VO_NESTED_ENUM(Reason, "Quorvalen.Game.Puzzle", ShotByPlayer = 0, PieceDrop = 1, ShiftedByPlayer = 2,
                   DisplacedByShifter = 3);

    Reason Initiator = Reason::ShotByPlayer;
    // A reel position for a shot.
    VoPointInt3d InitialPosition;
    // Both positions are values handed in by the producer, so they do not follow the group if it
    // moves again later.
    VoPointInt3d FinalPosition;
    // Squares per second.
    float Speed = 0.0f;

    static KoMoveResultsGemGroupMoved* GetFromPool(float deltaTime, Reason initiator, VoPointInt3d initialPosition,
                                                   VoPointInt3d finalPosition, KoGemGroup* movedGem, float speed) {
        VoAssert::AssertIsNotNull(movedGem);
        KoMoveResultsGemGroupMoved* result = Take(deltaTime);
        result->Initiator = initiator;
        result->InitialPosition = initialPosition;
        result->FinalPosition = finalPosition;
        result->_movedGem = movedGem;
        result->Speed = speed;
        return result;
    }

    KoGemGroup* MovedGem() const {
        VoAssert::AssertIsNotNull(_movedGem);
        return _movedGem;
    }

    // Reads the group through IdOf, which gives "null" for a missing one, where MovedGem would
    // assert.
    std::string GetSpecificString() const override {
        return "KoMoveResultsGemGroupMoved: Reason: " + VoEnumToText(Initiator) +
               ", Initial Position: " + InitialPosition.ToString() + ", Final Position: " + FinalPosition.ToString() +
               " Piece ID: " + KoResultText::IdOf(_movedGem) + " Speed: " + KoResultText::Number(Speed);
    }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsGemGroupMoved>;
    KoMoveResultsGemGroupMoved() = default;

    // The group is the one reference held; the remaining fields are plain values that GetFromPool
    // overwrites.
    void DropReferences() override { _movedGem = nullptr; }

    KoGemGroup* _movedGem = nullptr;
};
