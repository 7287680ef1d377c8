#pragma once
// Leaves a footprint and an effect where a foot touches the ground on each
// step, removed after 10 s, and plays the foot's fade. Animation events call
// the two step operations by name.

#include <memory>

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class footprintSpawner : public platform::Component {
public:
    static constexpr float FootprintLifetime = 10.0f;
    static constexpr const char* FadeStateName = "a_footStepFadeOut";

    std::shared_ptr<platform::SceneObject> leftFootprint;
    std::shared_ptr<platform::SceneObject> rightFootprint;
    platform::Ref<platform::SceneObject> leftFootLocation;
    platform::Ref<platform::SceneObject> rightFootLocation;
    platform::Ref<platform::Animator> fadeAnimationLeft;
    platform::Ref<platform::Animator> fadeAnimationRight;
    std::shared_ptr<platform::SceneObject> leftEffect;
    std::shared_ptr<platform::SceneObject> rightEffect;
    bool SpawnFootprint = true;

    // The animation events of a left and a right step.
    void LeftFootStep();
    void RightFootStep();

private:
    void Step(const std::shared_ptr<platform::SceneObject>& footprint, platform::SceneObject* location,
              const std::shared_ptr<platform::SceneObject>& effect, platform::Animator* fade);
};
