/*
 * Pairs a running count with a requirement, a comparator and the name of the mix it concerns.
 * Because the comparator is configurable, reaching the requirement is not always what meets the
 * condition.
 */
#pragma once
// Counts the gem groups that one gem mix emits.

#include <string>
#include "engine/core/reflection/VoEnumDescription.h"

#include "game/puzzle/level/KoEventCondition.h"

class KoEventConditionEmitCount : public KoEventCondition {
public:
    // The enumerator names match those KoCompareCount switches on, so this type can serve as its
    // template argument; renaming one would break that.
    VO_NESTED_ENUM(Comparator, "Quorvalen.Game.Puzzle", Greater = 0, Less = 1, GreaterEqual = 2, LessEqual = 3,
                   Equal = 4);

    KoEventConditionEmitCount(std::string mixName, int requirement, Comparator comparator);

    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext& originalsAndCopies) const override;
    bool ReuseAsCopyOf(const KoEventCondition& source) override;
    bool CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) override;
    bool WasMet(const KoGameLogic* logic) const override;
    float GetProgress() const override { return static_cast<float>(_progress); }
    // The bare number, whatever the comparator: with Greater and 5 this returns 5, though a count
    // above 5 takes 6.
    float GetRequiredProgress() const override { return static_cast<float>(_requirement); }
    using KoEventCondition::GetGoalText;
    std::string GetGoalText(float partialProgress, bool useShortText,
                            const KoConfigViewTable* viewTable) const override;
    // Only the count restarts; the requirement, comparator and mix name stay. Under a comparator
    // such as Less, a count of 0 can itself satisfy the comparison.
    void ResetProgress() override { _progress = 0; }

private:
    int _progress = 0;
    int _requirement;
    Comparator _comparator;
    std::string _mixName;
};
