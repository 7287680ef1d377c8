#pragma once
// The hammers or shifters the player holds, compared with a value; never met
// in a game that is not really being played.

#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventCondition.h"

class KoEventConditionTrickCount : public KoEventCondition {
public:
    VO_NESTED_ENUM(Comparator, "Quorvalen.Game.Puzzle", Greater = 0, Less = 1, GreaterEqual = 2, LessEqual = 3,
                   Equal = 4);
    VO_NESTED_ENUM(TrickType, "Quorvalen.Game.Puzzle", Hammer = 0, Shifter = 1);

    KoEventConditionTrickCount(TrickType trickType, Comparator comparator, int value)
        : KoEventCondition(0), _trickType(trickType), _comparator(comparator), _value(value) {}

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
    TrickType _trickType;
    Comparator _comparator;
    int _value;
};
