#pragma once
// Sets the UI drag threshold from the screen density, so that a drag starts
// after the same physical distance on every device. The first one awake is
// the instance a screen switch asks to rebuild the event system.

#include <memory>

#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Ref.h"

class VoAdjustDragThresholdByDPI : public VoComponent {
public:
    // The first live one that woke; null when none lives.
    static VoAdjustDragThresholdByDPI* Instance();

    // What a new event system is made from (scene content).
    std::shared_ptr<platform::SceneObject> eventSystemTemplate;
    float _dragThresholdInInches = 0.25f;
    int _defaultDragThreshold = 50;

    // round(dpi x inches), half to even, when the screen knows its density.
    void ApplyPixelDragThreshold();
    // Replaces the event system's object by a new one from the template, below this object.
    void ResetEventSystem();
    platform::EventSystem* GetEventSystem() const noexcept { return _eventSystem.Get(); }

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}

private:
    platform::Ref<platform::EventSystem> _eventSystem;
};
