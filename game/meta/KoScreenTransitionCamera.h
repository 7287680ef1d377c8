#pragma once
// The camera that renders behind the screen cover of a switch, with the
// background object that covers the time before the first cover is
// dropped. The instance that wakes last is the one the switch controls.

#include <memory>

#include "engine/core/scenes/VoComponent.h"

namespace platform {
class Camera;
class SceneObject;
}  // namespace platform

class KoScreenTransitionCamera : public VoComponent {
public:
    KoScreenTransitionCamera() = default;
    KoScreenTransitionCamera(std::weak_ptr<platform::Camera> camera, std::weak_ptr<platform::SceneObject> background)
        : _camera(std::move(camera)), _background(std::move(background)) {}

    // Nothing without a registered camera. Disabling also hides the
    // background; nothing here shows it again.
    static void SetCameraEnabled(bool enabled);

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override {}

private:
    std::weak_ptr<platform::Camera> _camera;
    std::weak_ptr<platform::SceneObject> _background;
};
