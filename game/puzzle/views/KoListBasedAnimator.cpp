/*
 * Keeps one handle per listed animation, made at wake, and starts them by number with an optional
 * sound. A failed entry keeps an invalid handle in its place, so the numbers used by callers stay
 * the same; starting it plays its sound and continues at once.
 */
#include "game/puzzle/views/KoListBasedAnimator.h"

#include <exception>
#include <string>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/presentation/VoSoundManager.h"

void KoListBasedAnimator::DoAwake() {
    VoPlayableAnimator::DoAwake();
    // Cleared first, so a repeated wake cannot append a second run of handles behind the first.
    _instantiatedAnimations.clear();
    // Unequal lengths are reported but do not stop the wake: with four animations and two sounds,
    // entries 2 and 3 play without sound.
    VoAssert::IsTrue(AnimationList.size() == AudioClipList.size(),
                     "Animation and audio clip list must be equal length.", {}, {}, {}, this);
    for (std::size_t i = 0; i < AnimationList.size(); ++i) {
        const VoPlayableAnimationData& data = AnimationList[i];
        VoAssert::IsTrue(data.HasAnimation(), "Empty animation number {0} in inspector", static_cast<int>(i), {}, {},
                         this);
        VoPlayableAnimation handle;
        try {
            handle = AddAnimation("ListedAnimation" + std::to_string(i), data);
        } catch (const std::exception& error) {
            // Empty or unusable data: the entry keeps its number and plays nothing.
            VoDebug::LogException(&error, this);
        }
        _instantiatedAnimations.push_back(handle);
    }
}

VoYieldInstruction* KoListBasedAnimator::StartListItem(int index, float startDelay) {
    if (index < 0 || index >= static_cast<int>(_instantiatedAnimations.size())) {
        VoDebug::LogError(
            "List based animator attempted to start list item {0} which is outside its range of existing "
            "animations.",
            index, {}, {}, this);
        return VoYield::ContinueImmediately().Get();
    }
    const auto slot = static_cast<std::size_t>(index);
    // A sound list shorter than the animation list leaves the later entries silent.
    if (slot < AudioClipList.size() && AudioClipList[slot] != nullptr)
        VoSoundManager::Instance()->PlayClip(AudioClipList[slot], startDelay);
    const VoPlayableAnimation& animation = _instantiatedAnimations[slot];
    if (!animation.IsValid()) return VoYield::ContinueImmediately().Get();
    // The last argument is true just for a start without delay.
    return StartAnimation(animation, startDelay, startDelay <= 0.0f);
}
