/*
 * Holds a running tally next to a fixed requirement, a comparator and a shared read-only filter.
 * CheckForMet is handed each node with the game logic and may change the condition, while WasMet
 * is const and only answers from what is stored. The two progress getters expose the tally and its
 * target, and ResetProgress starts the tally again.
 */
#pragma once
// Counts fully matched pieces that a filter accepts; the model of the
// counting conditions.

#include <memory>

#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventCondition.h"

class KoGemFilter;

class KoEventConditionGetGem : public KoEventCondition {
public:
    VO_NESTED_ENUM(Comparator, "Quorvalen.Game.Puzzle", Greater = 0, Less = 1, GreaterEqual = 2, LessEqual = 3,
                   Equal = 4);

    KoEventConditionGetGem(std::shared_ptr<const KoGemFilter> filter, int requirement, Comparator comparator);

    const std::shared_ptr<const KoGemFilter>& Filter() const noexcept { return _filter; }

    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext& originalsAndCopies) const override;
    bool ReuseAsCopyOf(const KoEventCondition& source) override;
    bool CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) override;
    bool WasMet(const KoGameLogic* logic) const override;
    // The tally is an int but the base interface speaks in floats; the cast is exact up to
    // 16,777,216.
    float GetProgress() const override { return static_cast<float>(_progress); }
    float GetRequiredProgress() const override { return static_cast<float>(_requirement); }
    using KoEventCondition::GetGoalText;
    std::string GetGoalText(float partialProgress, bool useShortText,
                            const KoConfigViewTable* viewTable) const override;
    const KoGemGroup* GetGemForCondition() const override;
    // Clears the tally alone; requirement, comparator and filter stay as built.
    void ResetProgress() override { _progress = 0; }

private:
    int _progress = 0;
    int _requirement;
    Comparator _comparator;
    std::shared_ptr<const KoGemFilter> _filter;
};
