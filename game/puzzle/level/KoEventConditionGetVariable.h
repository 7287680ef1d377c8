#pragma once
// Whether the player's tutorial flag is set exactly when the value says so;
// never met in a game that is not really being played.

#include <string>

#include "game/puzzle/level/KoEventCondition.h"

class KoEventConditionGetVariable : public KoEventCondition {
public:
    KoEventConditionGetVariable(std::string variableName, bool value)
        : KoEventCondition(0), _variableName(std::move(variableName)), _value(value) {}

    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext& originalsAndCopies) const override;
    bool ReuseAsCopyOf(const KoEventCondition& source) override;
    // Counts no node: it is met as WasMet says.
    bool CheckForMet(KoMoveResults*, KoGameLogic* logic, KoGameEvent*) override { return WasMet(logic); }
    bool WasMet(const KoGameLogic* logic) const override;
    float GetProgress() const override { return 0.0f; }
    float GetRequiredProgress() const override { return 1.0f; }
    using KoEventCondition::GetGoalText;
    std::string GetGoalText(float partialProgress, bool useShortText,
                            const KoConfigViewTable* viewTable) const override;

private:
    std::string _variableName;
    bool _value;
};
