#pragma once
// A camera of the headless engine. It projects orthographically: the view is
// 2 x orthographic size high and aspect times that wide, centred on the
// camera, looking along its forward (+z). Screen points are pixels of the
// whole screen with the origin at the lower left; their z is the distance in
// front of the camera. After the frame's LateUpdate every live camera, in
// depth order, calls OnPostRender of the components on its object.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace platform {

class Camera : public Component {
public:
    ~Camera() override;
    float GetOrthographicSize() const noexcept { return _orthographicSize; }
    void SetOrthographicSize(float size) noexcept { _orthographicSize = size; }
    bool GetOrthographic() const noexcept { return _orthographic; }
    void SetOrthographic(bool orthographic) noexcept { _orthographic = orthographic; }
    float GetDepth() const noexcept { return _depth; }
    void SetDepth(float depth) noexcept { _depth = depth; }
    // Width over height of the screen.
    float GetAspect() const noexcept;
    Rect GetPixelRect() const noexcept;

    Vector3 WorldToScreenPoint(Vector3 world) const noexcept;
    Vector3 ScreenToWorldPoint(Vector3 screen) const noexcept;
    // As screen points, in the unit square.
    Vector3 WorldToViewportPoint(Vector3 world) const noexcept;

    // The engine's main camera: the first live camera marked main.
    static Camera* GetMain() noexcept;
    bool IsMain() const noexcept { return _main; }
    void SetMain(bool main) noexcept { _main = main; }
    // Live cameras in depth order (equal depths in enabling order).
    static std::vector<Camera*> GetAllCameras();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _orthographicSize = 5.0f;
    bool _orthographic = true;
    float _depth = 0.0f;
    bool _main = false;
};

}  // namespace platform
