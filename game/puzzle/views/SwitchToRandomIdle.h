#pragma once
// On an idle state of an engine animator controller: once the idle has
// played for a while, fires one idle-variation trigger, chosen by weight
// on entering the state, at a loop boundary. The controller's transitions
// (content) play the variation. At most one trigger per entry.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Animator.h"

class SwitchToRandomIdle : public platform::StateMachineBehaviour {
public:
    struct IdleTrigger {
        std::string idleName;  // an animator trigger parameter
        int32_t weight = 0;    // relative chance
    };

    float secondsBetweenIdles = 0.0f;
    std::vector<IdleTrigger> IdleTriggers;

    int32_t chosenIdleIndex = 0;
    bool startedTransition = false;

    void OnStateEnter(platform::Animator& animator, const platform::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateUpdate(platform::Animator& animator, const platform::AnimatorStateInfo& state, int layerIndex) override;
};
