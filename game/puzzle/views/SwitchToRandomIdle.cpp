/*
 * Splits the work between two animator callbacks that share chosenIdleIndex and startedTransition.
 * Entering the state draws the index by weight and clears the flag; the updates wait until the
 * idle has played long enough and then set the trigger once.
 */
#include "game/puzzle/views/SwitchToRandomIdle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/Random.h"

void SwitchToRandomIdle::OnStateEnter(platform::Animator&, const platform::AnimatorStateInfo&, int) {
    startedTransition = false;
    int64_t sum = 0;
    for (const IdleTrigger& trigger : IdleTriggers) sum += trigger.weight > 0 ? trigger.weight : 0;
    // Nothing to weigh: the previous choice stands.
    if (sum <= 0) return;
    // A draw below the sum is matched against running totals. With weights 2, 0, 3 the totals are
    // 2, 2, 5: a draw of 1 picks index 0 and a draw of 2 picks index 2. A weight of zero or less
    // adds nothing, so it cannot be picked.
    const int r = platform::Random::Range(0, static_cast<int>(std::min<int64_t>(sum, INT32_MAX)));
    int64_t running = 0;
    for (std::size_t i = 0; i < IdleTriggers.size(); ++i) {
        running += IdleTriggers[i].weight > 0 ? IdleTriggers[i].weight : 0;
        if (running > r) {
            chosenIdleIndex = static_cast<int32_t>(i);
            return;
        }
    }
}

void SwitchToRandomIdle::OnStateUpdate(platform::Animator& animator, const platform::AnimatorStateInfo& state, int) {
    if (startedTransition || IdleTriggers.empty()) return;
    if (chosenIdleIndex < 0 || chosenIdleIndex >= static_cast<int32_t>(IdleTriggers.size())) return;
    const float n = state.normalizedTime;
    // The whole part of normalizedTime counts finished loops, so 2.5 loops of a 2 s clip are 5 s
    // played.
    if (!(n * state.length > secondsBetweenIdles)) return;
    const float fraction = n - std::floor(n);
    // Only at the idle loop's boundary, never in the middle of a loop.
    if (fraction > 0.999f || fraction < 0.001f) {
        startedTransition = true;
        animator.SetTrigger(IdleTriggers[static_cast<std::size_t>(chosenIdleIndex)].idleName);
    }
}
