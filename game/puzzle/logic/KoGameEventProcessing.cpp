// The part of the level's events that acts on the game: a goal's standing
// and the processing of each result node.
#include "game/puzzle/level/KoGameEvent.h"

#include <cstdint>

#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoEventPayload.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"

bool KoGameEvent::IsCurrentGoal(const KoGameLogic& logic) const {
    const KoLevelDefinition& level = logic.LevelDefinition();
    const std::uint64_t stamp = level.PassStamp();
    if (stamp != 0 && stamp == _goalStamp && &logic == _goalLogic) return _isGoal;
    // The lookup finds events by name: another name can never find this one.
    _isGoal = Name == logic.GoalEventName && level.FindsByName(*this);
    _goalLogic = &logic;
    _goalStamp = stamp;
    return _isGoal;
}

std::uint32_t KoGameEvent::ProcessMoveResults(KoMoveResults* node, KoGameLogic& logic) {
    constexpr std::uint32_t kEveryKind = KoEventCondition::kEveryKind;
    if (!Active) return kEveryKind;
    bool met = true;
    // A null node goes to every condition, which reports it.
    const std::uint32_t kind = node != nullptr ? KoEventCondition::KindBit(node->GetKind()) : kEveryKind;
    std::uint32_t counted = 0;
    // No short cut in the counting: every condition that counts the node's
    // kind is shown it. One that does not is met as WasMet says, and WasMet,
    // which only reads, is asked only where its answer decides.
    for (const auto& condition : _conditions) {
        const std::uint32_t kinds = condition->CountedKinds();
        counted |= kinds;
        const bool metByNode = (kinds & kind) != 0 && condition->CheckForMet(node, &logic, this);
        met = met && (metByNode || condition->WasMet(&logic));
    }
    // Nothing counted this node: another node no condition counts finds the
    // same answers while the game stands still.
    const std::uint32_t idle = (counted & kind) == 0 ? counted : kEveryKind;
    if (LimitFiring && FiredThisTurn) return idle;
    // The goal's progress record is kept only while analytics are on.
    if (!logic.AnalyticsDisabled() && IsCurrentGoal(logic)) {
        logic.UpdateGoalProgressData(*this);
        if (!met) return kEveryKind;
    }
    if (!met) return idle;
    // The payload list is shared and never changes, so it outlives a payload
    // that switches this event off.
    const std::shared_ptr<const Payloads> payloads = _payloads;
    for (const auto& payload : *payloads) {
        payload->Run(node, Name, logic);
        logic.LevelDefinition().PayloadRan();
    }
    for (const auto& condition : _conditions) condition->ResetProgress();
    FiredThisTurn = true;
    return kEveryKind;
}
