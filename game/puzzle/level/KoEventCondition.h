#pragma once
// One condition of a level event. The event shows it every node of every
// result tree; the condition counts what it cares about and says whether it
// is met. Conditions of the current goal also feed the HUD (texts, gem
// pictures, progress numbers) and attach goal-progress results to the nodes
// that advanced them.
//
// Counting state lives here, so every event (and every lookahead copy of
// it) owns its own condition objects; filters and square lists inside them
// are shared and only read.

#include <cstdint>
#include <memory>
#include <string>

#include "game/puzzle/results/KoMoveResults.h"

class KoConfigViewTable;
class KoCopyContext;
class KoGameEvent;
class KoGameLogic;
class KoGemGroup;

class KoEventCondition : public std::enable_shared_from_this<KoEventCondition> {
public:
    KoEventCondition() = default;
    KoEventCondition(const KoEventCondition&) = delete;
    KoEventCondition& operator=(const KoEventCondition&) = delete;
    virtual ~KoEventCondition() = default;

    // The copy with the counting state; one copy per condition and copy map.
    virtual std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext& originalsAndCopies) const = 0;
    // Makes this object (an earlier copy of a condition of the same kind)
    // what MakeCopyForAI of source would make. False, with this object
    // left unusable as a copy, when the kind cannot be reused.
    virtual bool ReuseAsCopyOf(const KoEventCondition& source) {
        (void)source;
        return false;
    }
    // Lets the condition count the node; whether it is met now.
    virtual bool CheckForMet(KoMoveResults* node, KoGameLogic* logic, KoGameEvent* owner) = 0;
    // Reads only: an event leaves it uncalled where its answer cannot matter.
    virtual bool WasMet(const KoGameLogic* logic) const = 0;
    // The node kinds CheckForMet counts, one bit each (KindBit). Shown a
    // live node of another kind it changes nothing, draws nothing and is met
    // only when WasMet is, so the event need not show it the node.
    std::uint32_t CountedKinds() const noexcept { return _countedKinds; }
    static constexpr std::uint32_t KindBit(KoMoveResults::Kind kind) noexcept {
        return std::uint32_t{1} << static_cast<unsigned>(kind);
    }
    static constexpr std::uint32_t kEveryKind = ~std::uint32_t{0};
    virtual float GetProgress() const = 0;
    virtual float GetRequiredProgress() const = 0;
    // The HUD text for a displayed progress value; a null view table names no gem.
    virtual std::string GetGoalText(float partialProgress, bool useShortText,
                                    const KoConfigViewTable* viewTable) const = 0;
    // The text for the current progress.
    std::string GetGoalText(bool useShortText, const KoConfigViewTable* viewTable) const {
        return GetGoalText(GetProgress(), useShortText, viewTable);
    }
    // The sample gem of the HUD picture and the analytics identifier, or null.
    virtual const KoGemGroup* GetGemForCondition() const { return nullptr; }
    virtual void ResetProgress() {}
    // Whether counting a node may ask the game for its legal moves (the
    // potential matches the hint update fills).
    virtual bool AsksForLegalMoves() const { return false; }

protected:
    // A kind that counts only the given node kinds.
    explicit KoEventCondition(std::uint32_t countedKinds) noexcept : _countedKinds(countedKinds) {}

    // After a counting step: attaches a goal-progress result to the node when
    // the condition was not met before the step and its event is the current
    // goal. Returns whether it is met now.
    bool ReportProgress(KoMoveResults& node, const KoGameLogic& logic, const KoGameEvent& owner, float oldProgress,
                        bool wasMet) const;
    // The attaching half of ReportProgress, for a kind that has already
    // worked out whether it was met before the step and what its progress is.
    void AttachGoalProgress(KoMoveResults& node, const KoGameLogic& logic, const KoGameEvent& owner, float oldProgress,
                            float newProgress) const;
    // The copy already made through the map, or null.
    std::shared_ptr<KoEventCondition> FindCopy(const KoCopyContext& originalsAndCopies) const;
    std::shared_ptr<KoEventCondition> RecordCopy(KoCopyContext& originalsAndCopies,
                                                 std::shared_ptr<KoEventCondition> copy) const;

    // Numbers in goal texts: toward zero as an integer, or in general format.
    static std::string IntegerText(float value);
    static std::string FloatText(float value);
    // The view table's name for the topmost piece of the gem; empty without one.
    static std::string GemName(const KoGemGroup* gem, bool plural, const KoConfigViewTable* viewTable);

private:
    static_assert(static_cast<unsigned>(KoMoveResults::Kind::GoalProgress) < 32, "a node kind per bit");
    std::uint32_t _countedKinds = kEveryKind;
};

// The comparator test of the counting kinds: count OP target; an unknown
// comparator is never met.
template <class Comparator>
bool KoCompareCount(Comparator comparator, int count, int target) {
    switch (comparator) {
        case Comparator::Greater: return count > target;
        case Comparator::Less: return count < target;
        case Comparator::GreaterEqual: return count >= target;
        case Comparator::LessEqual: return count <= target;
        case Comparator::Equal: return count == target;
    }
    return false;
}
