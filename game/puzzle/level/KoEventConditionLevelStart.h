/*
 * Keeps no state of its own: the constructor gives the base the kind bit for StateEntry nodes, and
 * CheckForMet decides on the node it is handed.
 */
#pragma once
// Met on the level-start node only.

#include "game/puzzle/level/KoEventCondition.h"

class KoEventConditionLevelStart : public KoEventCondition {
public:
    KoEventConditionLevelStart() : KoEventCondition(KindBit(KoMoveResults::Kind::StateEntry)) {}

    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext& originalsAndCopies) const override;
    bool ReuseAsCopyOf(const KoEventCondition& source) override;
    bool CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) override;
    // Nothing is remembered between nodes, so asking afterwards gives false even if CheckForMet
    // has just said yes.
    bool WasMet(const KoGameLogic*) const override { return false; }
    float GetProgress() const override { return 0.0f; }
    float GetRequiredProgress() const override { return 1.0f; }
    using KoEventCondition::GetGoalText;
    std::string GetGoalText(float, bool, const KoConfigViewTable*) const override { return {}; }
};
