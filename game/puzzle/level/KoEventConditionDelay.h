/*
 * Keeps a move count beside a fixed requirement and is met once the count reaches it. The count is
 * the only state that changes while playing; it feeds both the met test and the progress shown.
 */
#pragma once
// Counts moves: matching a shot, firing a powerup, using the hammer.

#include "game/puzzle/level/KoEventCondition.h"

class KoEventConditionDelay : public KoEventCondition {
public:
    // Passing the StateEntry bit replaces the base's default of every kind, so an event may skip
    // showing this condition other nodes. Counting another kind in CheckForMet would need its bit
    // added here.
    explicit KoEventConditionDelay(int requirement)
        : KoEventCondition(KindBit(KoMoveResults::Kind::StateEntry)), _requirement(requirement) {}

    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext& originalsAndCopies) const override;
    bool ReuseAsCopyOf(const KoEventCondition& source) override;
    bool CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) override;
    // With a requirement of 3, a count of 2 is not met and 3 is; a requirement of 0 is met from
    // the start.
    bool WasMet(const KoGameLogic*) const override { return _progress >= _requirement; }
    float GetProgress() const override { return static_cast<float>(_progress); }
    float GetRequiredProgress() const override { return static_cast<float>(_requirement); }
    using KoEventCondition::GetGoalText;
    std::string GetGoalText(float partialProgress, bool useShortText,
                            const KoConfigViewTable* viewTable) const override;
    void ResetProgress() override { _progress = 0; }

private:
    int _progress = 0;
    int _requirement;
};
