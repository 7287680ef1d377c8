#pragma once
// Met when, at the game-over check, spinning is the only move; falls back
// when a later check finds a shot.

#include "game/puzzle/level/KoEventCondition.h"

class KoEventConditionSpinButtonEnabled : public KoEventCondition {
public:
    KoEventConditionSpinButtonEnabled() : KoEventCondition(KindBit(KoMoveResults::Kind::StateEntry)) {}

    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext& originalsAndCopies) const override;
    bool ReuseAsCopyOf(const KoEventCondition& source) override;
    bool CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) override;
    bool WasMet(const KoGameLogic*) const override { return _triggered; }
    float GetProgress() const override { return _triggered ? 1.0f : 0.0f; }
    float GetRequiredProgress() const override { return 1.0f; }
    using KoEventCondition::GetGoalText;
    std::string GetGoalText(float, bool, const KoConfigViewTable*) const override { return {}; }
    void ResetProgress() override { _triggered = false; }
    bool AsksForLegalMoves() const override { return true; }

private:
    bool _triggered = false;
};
