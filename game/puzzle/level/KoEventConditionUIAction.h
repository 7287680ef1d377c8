/*
 * Pairs one kind of control with a list of squares and latches a flag. CheckForMet takes the node
 * and may change the condition; the const helper Passes judges a node without being able to touch
 * the latch. WasMet and the progress getters then read only the flag, until ResetProgress clears
 * it.
 */
#pragma once
// Met once the player uses the control the action type names.

#include <memory>
#include <vector>
#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventCondition.h"

class KoEventConditionUIAction : public KoEventCondition {
public:
    VO_NESTED_ENUM(UIType, "Quorvalen.Game.Puzzle", SpinButton = 0, AnyBoardSquare = 1, LegalBoardSquare = 2,
                   SpecificBoardSquare = 3, HammerTrick = 4, ShifterTrick = 5, ContinueButton = 6);
    using Squares = std::shared_ptr<const std::vector<VoPointInt2d>>;

    // Null squares read as none.
    KoEventConditionUIAction(UIType buttonType, Squares possibleSquares);

    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext& originalsAndCopies) const override;
    bool ReuseAsCopyOf(const KoEventCondition& source) override;
    bool CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) override;
    bool WasMet(const KoGameLogic*) const override { return _triggered; }
    float GetProgress() const override { return _triggered ? 1.0f : 0.0f; }
    float GetRequiredProgress() const override { return 1.0f; }
    using KoEventCondition::GetGoalText;
    std::string GetGoalText(float, bool, const KoConfigViewTable*) const override { return {}; }
    void ResetProgress() override { _triggered = false; }
    // Of the seven control kinds only LegalBoardSquare answers true; SpecificBoardSquare and
    // AnyBoardSquare do not ask for legal moves.
    bool AsksForLegalMoves() const override { return _buttonType == UIType::LegalBoardSquare; }

private:
    bool Passes(const KoMoveResults& node, KoGameLogic* logic) const;

    UIType _buttonType;
    // Shared and const, so a holder of the same list can rely on it not changing through this
    // condition.
    Squares _possibleSquares;
    bool _triggered = false;
};
