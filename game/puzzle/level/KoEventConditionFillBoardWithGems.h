#pragma once
// Met when the groups a filter accepts fill every square that no invincible
// piece holds. The requirement is unknown (-1) until the first recount.

#include <memory>

#include "game/puzzle/level/KoEventCondition.h"

class KoGemFilter;

class KoEventConditionFillBoardWithGems : public KoEventCondition {
public:
    explicit KoEventConditionFillBoardWithGems(std::shared_ptr<const KoGemFilter> filter);

    const std::shared_ptr<const KoGemFilter>& Filter() const noexcept { return _filter; }

    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext& originalsAndCopies) const override;
    bool ReuseAsCopyOf(const KoEventCondition& source) override;
    bool CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) override;
    bool WasMet(const KoGameLogic*) const override { return _requirement >= 0 && _progress >= _requirement; }
    float GetProgress() const override { return static_cast<float>(_progress); }
    float GetRequiredProgress() const override { return static_cast<float>(_requirement); }
    using KoEventCondition::GetGoalText;
    std::string GetGoalText(float partialProgress, bool useShortText,
                            const KoConfigViewTable* viewTable) const override;
    const KoGemGroup* GetGemForCondition() const override;
    void ResetProgress() override { _progress = 0; }

private:
    // The squares the count leaves out.
    static const KoGemFilter& InvincibleFilter();

    int _progress = 0;
    int _requirement = -1;
    std::shared_ptr<const KoGemFilter> _filter;
};
