#pragma once
// Debug-only button that would play an animation: removes its scene object
// when it wakes, and a click does nothing.

#include <memory>

#include "engine/core/loops/IVoPlayableAnimation.h"
#include "platform/engine/SceneObject.h"

class VoDebugPlayAnimButton : public platform::Component {
public:
    std::shared_ptr<const IVoPlayableAnimation> Anim;

    void OnClick() {}

protected:
    void Awake() override { platform::Destroy(GetSceneObject()); }

private:
    // The animator Anim would be played on.
    std::weak_ptr<platform::Component> _playableAnimator;
};
