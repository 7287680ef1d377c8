#pragma once
// Points a canvas at the camera that renders the UI: the camera whose object
// carries the VoUseCameraForUI marker. Acts once, when it wakes.

#include <memory>

#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/Camera.h"
#include "platform/engine/UI.h"

// Marks the camera object the UI renders with.
class VoUseCameraForUI : public VoComponent {
public:
    // The first marked object in the loaded scenes (inactive ones included); null without one.
    static VoUseCameraForUI* FindInLoadedScenes();

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}
};

class VoFindUICamera : public VoComponent {
protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}

private:
    platform::Ref<platform::Canvas> _canvas;
};
