/*
 * Latches one flag. The constructor gives the base the kind bit for GemGroupMoved nodes,
 * CheckForMet is handed the node, and WasMet and GetProgress both read the flag, so they cannot
 * disagree.
 */
#pragma once
// Met once the shifter has moved a gem group; stays met until its event fires.

#include "game/puzzle/level/KoEventCondition.h"

class KoEventConditionShifterUsed : public KoEventCondition {
public:
    KoEventConditionShifterUsed() : KoEventCondition(KindBit(KoMoveResults::Kind::GemGroupMoved)) {}

    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext& originalsAndCopies) const override;
    bool ReuseAsCopyOf(const KoEventCondition& source) override;
    bool CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) override;
    bool WasMet(const KoGameLogic*) const override { return _triggered; }
    float GetProgress() const override { return _triggered ? 1.0f : 0.0f; }
    float GetRequiredProgress() const override { return 1.0f; }
    using KoEventCondition::GetGoalText;
    std::string GetGoalText(float, bool, const KoConfigViewTable*) const override { return {}; }
    // Without this reset the latch would keep answering true from WasMet after the progress was
    // cleared.
    void ResetProgress() override { _triggered = false; }

private:
    bool _triggered = false;
};
