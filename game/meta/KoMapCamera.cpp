/*
 * Moves and zooms an orthographic map camera from pointer, touch and mouse-wheel input, switches
 * the map's cameras on and off, and picks a camera size by the screen's shape. On each frame the
 * controller's Update turns input into a size change or a velocity, which is a step per frame and
 * not per second. That velocity is shared state: the bounds methods shorten it in place, and only
 * then is it added to the local position. A released drag goes on as a slide until friction brings
 * it below a minimum speed.
 */
#include "game/meta/KoMapCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

using platform::Vector3;

namespace {

// Shortens a movement c along one axis at position p so that it ends inside
// [lower, upper]; once beyond a limit only movement back inward is allowed.
float Limit(float c, float p, float lower, float upper) {
    if (c < 0.0f) {
        if (p < lower) return 0.0f;
        if (p + c < lower) return lower - p;
    } else if (c > 0.0f) {
        // With p = 4, c = 3 and upper = 5 the result is 1, a step that ends on the limit. This
        // test has to come first: at p = 6 the next line would return -1 and pull the camera back
        // instead of holding it. No result has the opposite sign of c, which the collider variant
        // relies on.
        if (p > upper) return 0.0f;
        if (p + c > upper) return upper - p;
    }
    return c;
}

// Velocities are added to the local position, so world hit points must be brought into the
// parent's space before they are compared with it. Without a parent the two spaces are the same.
Vector3 ToParentSpace(const platform::SceneObject& object, Vector3 world) {
    platform::SceneObject* parent = object.GetParent();
    return parent != nullptr ? parent->InverseTransformPoint(world) : world;
}

}  // namespace

// ---- KoMapCameraController ------------------------------------------------------

KoMapCameraController::~KoMapCameraController() = default;

// An input given through SetInput wins. Otherwise the service is asked on each call, and the
// result may be null, so callers check it.
IKoCameraInput* KoMapCameraController::Input() const { return _input ? _input.get() : KoMapServices::CameraInput(); }

IKoCameraRaycaster* KoMapCameraController::Raycaster() const {
    return _raycaster ? _raycaster.get() : KoMapServices::CameraRaycaster();
}

void KoMapCameraController::Reset() {
    platform::SceneObject* object = GetSceneObject();
    _camera = object ? object->GetComponent<platform::Camera>() : nullptr;
}

void KoMapCameraController::Awake() {
    if (!_camera) Reset();
    VoAssert::IsNotNull(_camera.get(), "Camera must not be null in Inspector");
    VoAssert::IsTrue(_minOrthographicSize > 0.0f, "Min Orthographic Size must be set > 0 in the inspector.");
    VoAssert::IsTrue(_maxOrthographicSize > 0.0f, "Max Orthographic Size must be set > 0 in the inspector.");
    VoAssert::IsTrue(_minOrthographicSize <= _maxOrthographicSize,
                     "Max Orthographic Size must be set >= Min Orthographic Size in the inspector.");
    // Update divides by the default size and LerpZoom by the lerp time, so neither may be zero.
    VoAssert::IsTrue(_minOrthographicSize <= _defaultOrthographcSize && _defaultOrthographcSize <= _maxOrthographicSize,
                     "Default Orthographic Size must be >= Min Orthographic Size and <= Max Orthographic size.");
    VoAssert::IsTrue(_lerpZoomTime > 0.0f, "Lerp Zoom Time must be set > 0 in the inspector.");
    RestoreDefaultZoom();
    if (auto application = VoApplication::LiveInstance()) {
        _application = application;
        // The handler holds the controller weakly, so the subscription does not keep it alive, and
        // an event that comes after its end does nothing.
        auto self =
            std::weak_ptr<KoMapCameraController>(std::static_pointer_cast<KoMapCameraController>(shared_from_this()));
        _sessionToken = application->SubscribeSessionStarted([self](VoApplication&, const VoEventArgs&) {
            if (auto controller = self.lock()) controller->OnSessionStarted();
        });
    }
}

void KoMapCameraController::OnDestroy() {
    // The token is below zero when there was no application to subscribe to. Setting it back to -1
    // afterwards keeps a second call from unsubscribing again.
    if (auto application = _application.lock(); application && _sessionToken >= 0) {
        application->UnsubscribeSessionStarted(_sessionToken);
    }
    _sessionToken = -1;
}

// Drops a drag or slide in progress without moving the camera. A pointer still held starts a new
// drag from where it is then, so the camera does not jump. The zoom is left as it is.
void KoMapCameraController::OnSessionStarted() {
    _isDragging = false;
    _isSliding = false;
    _velocity = Vector3::Zero();
}

void KoMapCameraController::RestoreDefaultZoom() {
    if (_camera && _camera->GetOrthographic()) _camera->SetOrthographicSize(_defaultOrthographcSize);
}

// Compares squares to spare the root: the slide ends once the squared speed is below 0.1 * 0.1 =
// 0.01. Update calls this before moving, so the frame that ends a slide adds no step.
bool KoMapCameraController::SlideEnds() {
    if (Vector3::Dot(_velocity, _velocity) < _minCamSpeed * _minCamSpeed) {
        _isSliding = false;
        _velocity = Vector3::Zero();
        return true;
    }
    return false;
}

void KoMapCameraController::Update() {
    platform::SceneObject* object = GetSceneObject();
    IKoCameraInput* input = Input();
    if (input == nullptr || !_camera || object == nullptr) return;
    // Two or more fingers never pan. PinchZoom itself acts on exactly two, so a third finger stops
    // the zoom as well.
    if (input->TouchCount() >= 2) {
        PinchZoom(false);
        return;
    }
    // Zoom runs before the pan so that the scale below is taken from this frame's size.
    if (_isZooming) LerpZoom(platform::Time::GetDeltaTime());
    if (input->EditorWithMouse()) PinchZoom(true);

    // Scales the pan with the visible area: at size 12 with a default of 6, k is 2 and the same
    // finger travel moves the camera twice as far.
    float k = _camera->GetOrthographicSize() / _defaultOrthographcSize;
    if (platform::Approximately(_camera->GetOrthographicSize(), _defaultOrthographcSize)) k = 1.0f;

    bool friction = false;
    if (input->PrimaryPointerHeld()) {
        const Vector3 pointer = input->PointerPosition();
        // The first held frame only records the origin. Its difference is zero, so touching a
        // sliding map stops it.
        if (!_isDragging) {
            _mouseOrigin = pointer;
            _isDragging = true;
            _isSliding = false;
            _velocity = Vector3::Zero();
        }
        const Vector3 d = _mouseOrigin - pointer;
        const platform::Rect pixels = _camera->GetPixelRect();
        // A finger at no number (or at one infinite point twice) moves nothing on that
        // axis: the limits let no number through, and the camera would stay there.
        const float u = pixels.width > 0.0f && !std::isnan(d.x) ? d.x / pixels.width : 0.0f;
        const float v = pixels.height > 0.0f && !std::isnan(d.y) ? d.y / pixels.height : 0.0f;
        // The origin minus the pointer makes the map follow the finger. Moving 100 pixels left on
        // a 1000 pixel wide view gives u = 0.1; with k = 1 and aspect 0.5 the step is 0.1 * 14 *
        // 0.5 = 0.7 along x.
        _velocity = Vector3{k * u * _panSpeed * _camera->GetAspect(), 0.0f, k * v * _panSpeed / DepthFactor};
        _mouseOrigin = pointer;
    } else if (_isDragging) {
        // The slide starts with the last drag step. If the pointer rested before release, that
        // step is zero and SlideEnds finishes the slide at once.
        _isDragging = false;
        _isSliding = true;
        friction = !SlideEnds();
    } else if (_isSliding) {
        friction = !SlideEnds();
    }

    if (_isSliding || _isDragging) {
        // Only whether the list is empty counts here; the casts find the limits by layer, not
        // through the listed components.
        if (!ColliderLimits.empty()) {
            AdjustForCameraColliderBounds();
        } else {
            AdjustForCameraBounds();
        }
        object->SetLocalPosition(object->GetLocalPosition() + _velocity);
    }
    // Friction comes after the move, so the release frame still takes the full step. Each sliding
    // frame keeps 0.89 of the speed: a step of 1.0 is down to about 0.097 after twenty frames,
    // which is below the minimum.
    if (friction) _velocity = _velocity * (1.0f - _panFriction);
}

void KoMapCameraController::PinchZoom(bool allowMouse) {
    IKoCameraInput* input = Input();
    if (input == nullptr || !_camera) return;
    float a = 0.0f;
    if (input->TouchCount() == 2 && _camera->GetOrthographic()) {
        if (!_isZooming) {
            _isZooming = true;
            _elapsedZoomTime = 0.0f;
        }
        const KoTouch first = input->GetTouch(0).value_or(KoTouch{});
        const KoTouch second = input->GetTouch(1).value_or(KoTouch{});
        const platform::Vector2 firstBefore = first.position - first.deltaPosition;
        const platform::Vector2 secondBefore = second.position - second.deltaPosition;
        // Distance before minus distance now: fingers spreading from 200 to 300 pixels give -100,
        // and the size falls by 100 * 0.008 = 0.8, which zooms in.
        a = platform::Vector2::Distance(firstBefore, secondBefore) -
            platform::Vector2::Distance(first.position, second.position);
    } else if (allowMouse) {
        a = input->MouseScrollWheel();
    }
    // A perspective camera is never zoomed, nor any by fingers at no number: a size
    // of no number would pass the clamp and stay.
    if (std::isnan(a) || platform::Approximately(a, 0.0f) || !_camera->GetOrthographic()) return;
    _camera->SetOrthographicSize(
        std::clamp(_camera->GetOrthographicSize() + a * _orthoZoomSpeed, _minOrthographicSize, _maxOrthographicSize));
}

void KoMapCameraController::LerpZoom(float deltaTime) {
    if (!_camera || !_camera->GetOrthographic()) return;
    _elapsedZoomTime += deltaTime;
    const float t = std::clamp(_elapsedZoomTime / _lerpZoomTime, 0.0f, 1.0f);
    const float size = _camera->GetOrthographicSize();
    const float low = _minOrthographicSize + 1.0f;
    const float high = _maxOrthographicSize - 2.0f;
    if (size < low) {
        _camera->SetOrthographicSize(size + (low - size) * t);
    } else if (size > high) {
        _camera->SetOrthographicSize(size + (high - size) * t);
    } else if (IKoCameraInput* input = Input(); input == nullptr || input->TouchCount() == 0) {
        _isZooming = false;
    }
}

void KoMapCameraController::AdjustForCameraBounds() {
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    const Vector3 p = object->GetLocalPosition();
    _velocity.x = Limit(_velocity.x, p.x, minCameraX, maxCameraX);
    _velocity.z = Limit(_velocity.z, p.z, minCameraZ, maxCameraZ);
}

std::optional<Vector3> KoMapCameraController::CastEdge(Vector3 direction) {
    platform::SceneObject* object = GetSceneObject();
    IKoCameraRaycaster* raycaster = Raycaster();
    if (object == nullptr || raycaster == nullptr) return std::nullopt;
    // The ray runs from 200 units out, through the camera, to 200 units behind it. A limit face 30
    // units away is met after 170. A limit farther out than 200 would lie behind the start of the
    // ray.
    const Vector3 unit = direction.Normalized();
    // Cast back from outside, so the hit is where the line enters the limit volume.
    const Vector3 origin = object->GetPosition() + unit * 200.0f;
    return raycaster->Raycast(origin, -unit, 400.0f, CameraLimitLayer);
}

Vector3 KoMapCameraController::GetEdgePoint(Vector3 direction) { return CastEdge(direction).value_or(Vector3::Zero()); }

void KoMapCameraController::AdjustForCameraColliderBounds() {
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    const Vector3 right = object->GetRight();
    const Vector3 up = object->GetUp();
    // Hits are told from misses by the raycast itself, so a limit point that
    // lies at the world origin still counts as a hit.
    const std::optional<Vector3> xMax = CastEdge(right), xMin = CastEdge(-right);
    // The view's up vector stands in for the z direction, and only the z of these hits is used
    // below.
    const std::optional<Vector3> zMax = CastEdge(up), zMin = CastEdge(-up);
    _xMax = xMax.value_or(Vector3::Zero());
    _xMin = xMin.value_or(Vector3::Zero());
    _zMax = zMax.value_or(Vector3::Zero());
    _zMin = zMin.value_or(Vector3::Zero());
    _closestPointLocalxMax = ToParentSpace(*object, _xMax);
    _closestPointLocalxMin = ToParentSpace(*object, _xMin);
    _closestPointLocalzMax = ToParentSpace(*object, _zMax);
    _closestPointLocalzMin = ToParentSpace(*object, _zMin);

    const Vector3 p = object->GetLocalPosition();
    _velocity.x = Limit(_velocity.x, p.x, _closestPointLocalxMin.x, _closestPointLocalxMax.x);
    _velocity.z = Limit(_velocity.z, p.z, _closestPointLocalzMin.z, _closestPointLocalzMax.z);
    // Nothing hit in a direction: no movement that way.
    if ((_velocity.x > 0.0f && !xMax) || (_velocity.x < 0.0f && !xMin)) _velocity.x = 0.0f;
    if ((_velocity.z > 0.0f && !zMax) || (_velocity.z < 0.0f && !zMin)) _velocity.z = 0.0f;
    _velocity.y = 0.0f;
}

// ---- KoMapCameraView ------------------------------------------------------------

std::shared_ptr<KoMapCameraView> KoMapCameraView::Find() {
    for (platform::Scene* scene : platform::World::GetLoadedScenes()) {
        for (const auto& root : scene->GetRootObjects()) {
            if (auto view = root->GetComponentInChildren<KoMapCameraView>(true)) {
                // A destroyed view does not end the search; it goes on with the next root.
                if (!view->IsDestroyed()) return view;
            }
        }
    }
    return nullptr;
}

void KoMapCameraView::DoAwake() {
    VoAssert::IsNotNull(_cameraController.get(), "Camera Controller is not set.");
    VoAssert::IsNotNull(_cameraScrollButton.get(), "Camera Scroll Button is not set.");
    RegisterButton(_cameraScrollButton);
}

void KoMapCameraView::EnableTaskViewCamera(bool isEnabled) {
    if (!_taskViewCamera) return;
    // The position must be taken over before the task camera goes off, so that the map camera
    // continues from the same place.
    if (!isEnabled) SyncCameraControllerPosition();
    _taskViewCamera->SetActive(isEnabled);
}

void KoMapCameraView::SyncCameraControllerPosition() {
    if (!_taskViewCamera || !_cameraController) return;
    if (platform::SceneObject* object = _cameraController->GetSceneObject()) {
        // The position is set without regard to the limits. If it lies outside them, the next pan
        // can only move inward on that axis.
        object->SetPosition(_taskViewCamera->GetPosition());
    }
}

void KoMapCameraView::EnableMainDollyrigCamera(bool isEnabled) {
    if (_mainDollyrigCamera) _mainDollyrigCamera->SetActive(isEnabled);
}

// ---- KoFitCamera ----------------------------------------------------------------

void KoFitCamera::Reset() {
    platform::SceneObject* object = GetSceneObject();
    _camera = object ? object->GetComponent<platform::Camera>() : nullptr;
    _defaultOrthographicSize = _camera ? _camera->GetOrthographicSize() : 0.0f;
}

void KoFitCamera::Awake() {
    if (!_camera) {
        // Reset is not called here, as it would also overwrite the configured default size with
        // the camera's current one.
        platform::SceneObject* object = GetSceneObject();
        _camera = object ? object->GetComponent<platform::Camera>() : nullptr;
    }
    if (!VoAssert::IsNotNull(_camera.get(), "Fit Camera requires a camera.  Check the inspector settings.")) return;
    if (!VoAssert::IsTrue(_camera->GetOrthographic(), "Fit Camera only works on an orthographic camera.")) return;
    const float aspect =
        static_cast<float>(platform::Screen::GetWidth()) / static_cast<float>(platform::Screen::GetHeight());
    for (const FitCameraSizes& entry : _screenSettings) {
        // Written as a negated test so that a value that is no number is rejected too. It also
        // keeps a zero height out of the division below.
        if (!(entry.OrthographicSize > 0.0f && entry.ScreenWidth > 0.0f && entry.ScreenHeight > 0.0f)) {
            VoDebug::WarnProd("Invalid Fit Camera size data");
            continue;
        }
        // The first entry at least as wide as the screen wins, so entries belong in order from
        // narrow to wide. A 2:3 screen (0.667) passes over 9:16 (0.5625) and takes 3:4 (0.75);
        // with 3:4 listed first, narrower screens would take it too.
        if (aspect <= entry.ScreenWidth / entry.ScreenHeight) {
            _camera->SetOrthographicSize(entry.OrthographicSize);
            return;
        }
    }
    _camera->SetOrthographicSize(_defaultOrthographicSize);
}
