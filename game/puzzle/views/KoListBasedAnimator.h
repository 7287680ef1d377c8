#pragma once
// Numbered free-form animations that level designers hang on the HUD and
// the board, each with an optional sound, started by number from scripted
// level events:
//
//     co_yield listAnimator->StartListItem(3, 0.0f);   // "ListedAnimation3"
//
// Main thread only.

#include <memory>
#include <vector>

#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoPlayableAnimation.h"
#include "engine/presentation/VoPlayableAnimator.h"

class KoListBasedAnimator : public VoPlayableAnimator {
public:
    // Set in the scene: entry i is animation number i, with sound i (either may be empty).
    std::vector<VoPlayableAnimationData> AnimationList;
    std::vector<std::shared_ptr<VoAudioClip>> AudioClipList;

    // Plays entry `index` after the delay and returns the wait that ends
    // with it; an index outside the list is logged and continues at once.
    VoYieldInstruction* StartListItem(int index, float startDelay);

    int InstantiatedCount() const noexcept { return static_cast<int>(_instantiatedAnimations.size()); }

protected:
    void DoAwake() override;

private:
    std::vector<VoPlayableAnimation> _instantiatedAnimations;
};
