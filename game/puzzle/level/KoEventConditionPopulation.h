#pragma once
// The number of board groups that a filter accepts, as of every node. Within
// one stretch of a results pass where nothing can change the board (the
// level definition's pass stamp and the board's revision unchanged) the
// count of the first node stands for the others.

#include <cstdint>
#include <memory>

#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/level/KoEventCondition.h"

class KoBoard;
class KoGemFilter;
class KoLevelDefinition;

class KoEventConditionPopulation final : public KoEventCondition {
public:
    VO_NESTED_ENUM(Comparator, "Quorvalen.Game.Puzzle", Greater = 0, Less = 1, GreaterEqual = 2, LessEqual = 3,
                   Equal = 4);

    KoEventConditionPopulation(std::shared_ptr<const KoGemFilter> filter, int requirement, Comparator comparator);

    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext& originalsAndCopies) const override;
    bool ReuseAsCopyOf(const KoEventCondition& source) override;
    bool CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) override;
    bool WasMet(const KoGameLogic* logic) const override;
    float GetProgress() const override { return static_cast<float>(_progress); }
    float GetRequiredProgress() const override { return static_cast<float>(_requirement); }
    using KoEventCondition::GetGoalText;
    std::string GetGoalText(float partialProgress, bool useShortText,
                            const KoConfigViewTable* viewTable) const override;
    const KoGemGroup* GetGemForCondition() const override;
    void ResetProgress() override { _progress = 0; }

private:
    int Count(const KoGameLogic& logic);
    // Count past its first test: a count of the pass before carried on, or made afresh.
    [[gnu::noinline]] int Recount(const KoBoard& board, const KoLevelDefinition& level, std::uint64_t stamp);

    int _progress = 0;
    int _requirement;
    Comparator _comparator;
    std::shared_ptr<const KoGemFilter> _filter;
    // The last count and what it was counted under.
    int _count = 0;
    std::uint64_t _countStamp = 0;
    std::uint64_t _countRevision = 0;
    const KoBoard* _countBoard = nullptr;
};
