#pragma once
// The map's camera: the controller that drags, slides and zooms the
// orthographic map camera inside its limits, the scene view that holds it
// with the map's scroll button and virtual cameras, and the component that
// sizes a camera by the screen's aspect ratio.
//
//     controller->SetInput(touches);          // what the frame reads (the engine's input unless set)
//     controller->SetRaycaster(physics);      // limit colliders, layer "CameraLimit" (the engine's physics unless set)
//     cameraView->SyncCameraControllerPosition();

#include <memory>
#include <optional>
#include <vector>

#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoMapServices.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

class VoApplication;

class KoMapCameraController : public platform::Component {
public:
    static constexpr const char* CameraLimitLayer = "CameraLimit";
    // Screen-height fraction to world-depth factor of the map's camera tilt.
    static constexpr float DepthFactor = 0.52532196f;

    ~KoMapCameraController() override;

    void SetInput(std::shared_ptr<IKoCameraInput> input) { _input = std::move(input); }
    void SetRaycaster(std::shared_ptr<IKoCameraRaycaster> raycaster) { _raycaster = std::move(raycaster); }
    platform::Camera* GetCamera() const noexcept { return _camera.get(); }
    const platform::Vector3& Velocity() const noexcept { return _velocity; }
    bool IsDragging() const noexcept { return _isDragging; }
    bool IsSliding() const noexcept { return _isSliding; }
    bool IsZooming() const noexcept { return _isZooming; }

    void OnSessionStarted();
    void PinchZoom(bool allowMouse);
    void LerpZoom(float deltaTime);
    void AdjustForCameraColliderBounds();
    void AdjustForCameraBounds();
    // The zero vector when nothing is hit.
    platform::Vector3 GetEdgePoint(platform::Vector3 direction);
    void RestoreDefaultZoom();
    // The editor's reset: the object's own camera.
    void Reset();

    // Scene settings.
    float minCameraX = 0.0f, maxCameraX = 0.0f, minCameraZ = 0.0f, maxCameraZ = 0.0f;
    std::vector<std::shared_ptr<platform::Component>> ColliderLimits;
    std::shared_ptr<platform::Camera> _camera;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The edge hit in one direction; none when the ray hit nothing.
    std::optional<platform::Vector3> CastEdge(platform::Vector3 direction);
    // The set ones, else the map's (KoMapServices).
    IKoCameraInput* Input() const;
    IKoCameraRaycaster* Raycaster() const;
    bool SlideEnds();

    const float _panSpeed = 14.0f;
    const float _panFriction = 0.11f;
    const float _minCamSpeed = 0.1f;
    platform::Vector3 _mouseOrigin;
    bool _isDragging = false;
    bool _isSliding = false;
    platform::Vector3 _velocity;
    const float _orthoZoomSpeed = 0.008f;
    const float _minOrthographicSize = 3.0f;
    const float _maxOrthographicSize = 12.0f;
    const float _defaultOrthographcSize = 6.0f;
    const float _lerpZoomTime = 0.5f;
    float _elapsedZoomTime = 0.0f;
    bool _isZooming = false;
    platform::Vector3 _xMax, _xMin, _zMax, _zMin;
    platform::Vector3 _closestPointLocalxMax, _closestPointLocalxMin, _closestPointLocalzMax, _closestPointLocalzMin;

    std::shared_ptr<IKoCameraInput> _input;
    std::shared_ptr<IKoCameraRaycaster> _raycaster;
    std::weak_ptr<VoApplication> _application;
    int _sessionToken = -1;
};

class KoMapCameraView : public KoHudViewBase {
public:
    static std::shared_ptr<KoMapCameraView> Find();

    KoMapCameraController* CameraController() const noexcept { return _cameraController.get(); }
    IKoViewButton* CameraScrollButton() const noexcept { return _cameraScrollButton.get(); }

    void EnableTaskViewCamera(bool isEnabled);
    void SyncCameraControllerPosition();
    void EnableMainDollyrigCamera(bool isEnabled);

    std::shared_ptr<KoMapCameraController> _cameraController;
    std::shared_ptr<IKoViewButton> _cameraScrollButton;
    // Virtual cameras, enabled with their objects; either may be absent.
    std::shared_ptr<platform::SceneObject> _mainDollyrigCamera;
    std::shared_ptr<platform::SceneObject> _taskViewCamera;
    // The map's ambience control; may be absent.
    std::shared_ptr<platform::Component> ambienceControl;

protected:
    void DoAwake() override;
};

// Picks an orthographic camera size by the screen's aspect ratio.
class KoFitCamera : public platform::Component {
public:
    struct FitCameraSizes {
        float ScreenWidth = 0.0f;
        float ScreenHeight = 0.0f;
        float OrthographicSize = 0.0f;
    };

    // The editor's reset: the object's camera and its size as the default.
    void Reset();

    std::shared_ptr<platform::Camera> _camera;
    float _defaultOrthographicSize = 0.0f;
    std::vector<FitCameraSizes> _screenSettings;

protected:
    void Awake() override;
};
