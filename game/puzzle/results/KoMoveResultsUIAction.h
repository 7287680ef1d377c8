/*
 * Records the input behind a move as a reason and a board square, both written by GetFromPool on
 * each use of a pooled node.
 */
#pragma once
// The player's input that started a move, as the level events see it.

#include "engine/core/base/VoPointInt2d.h"
#include "game/puzzle/results/KoMoveResults.h"

class KoMoveResultsUIAction : public KoMoveResultsKind<KoMoveResultsUIAction, KoMoveResults::Kind::UIAction> {
public:
    VO_NESTED_ENUM(Reason, "Quorvalen.Game.Puzzle", SpinButton = 0, BoardCell = 1, HammerTrick = 2, ShifterTrick = 3,
                   ContinueButton = 4);

    Reason Initiator = Reason::SpinButton;
    // The tapped square for BoardCell.
    VoPointInt2d BoardPosition;

    // The position is stored for whatever reason is given, so a reader must look at Initiator
    // before using it. The dump prints only the reason.
    static KoMoveResultsUIAction* GetFromPool(float deltaTime, Reason initiator, VoPointInt2d boardPosition) {
        KoMoveResultsUIAction* result = Take(deltaTime);
        result->Initiator = initiator;
        result->BoardPosition = boardPosition;
        return result;
    }

    std::string GetSpecificString() const override { return "KoMoveResultsUIAction: " + VoEnumToText(Initiator); }

private:
    friend KoMoveResultsKind;
    friend class VoObjectPool<KoMoveResultsUIAction>;
    KoMoveResultsUIAction() = default;
};
