#pragma once
// Stands in for a condition of a kind this build does not know (a level
// from a newer download). It is never met, so its event never fires: left
// out, the event would be met on nodes the missing condition never allowed,
// a goal or payload firing on every move. Validation of the level names it.

#include <string>
#include <utility>

#include "game/puzzle/level/KoEventCondition.h"

class KoEventConditionUnknown : public KoEventCondition {
public:
    explicit KoEventConditionUnknown(std::string typeName) : KoEventCondition(0), _typeName(std::move(typeName)) {}

    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext& originalsAndCopies) const override;
    bool ReuseAsCopyOf(const KoEventCondition& source) override;
    bool CheckForMet(KoMoveResults*, KoGameLogic*, KoGameEvent*) override { return false; }
    bool WasMet(const KoGameLogic*) const override { return false; }
    float GetProgress() const override { return 0.0f; }
    float GetRequiredProgress() const override { return 1.0f; }
    using KoEventCondition::GetGoalText;
    std::string GetGoalText(float, bool, const KoConfigViewTable*) const override { return {}; }

    const std::string& TypeName() const noexcept { return _typeName; }

private:
    const std::string _typeName;
};
