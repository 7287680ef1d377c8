// The components that adapt the UI to the device when they wake: the UI
// camera, the safe-area panels and the drag threshold.

#include <cmath>
#include <limits>

#include "engine/core/base/VoAssert.h"
#include "engine/presentation/VoAdjustDragThresholdByDPI.h"
#include "engine/presentation/VoFindUICamera.h"
#include "engine/presentation/VoFitPanelToSafeArea.h"
#include "engine/presentation/VoOffsetBySafeArea.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"

namespace {

// Half to even, as the engine rounds floats to integers; saturated at the
// ends of the int range (a huge density or screen point), 0 for NaN.
int RoundToInt(float value) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const float rounded = std::nearbyint(value);
    // Must come before the cast: NaN fails both range comparisons, and casting it to int is
    // undefined behaviour.
    if (std::isnan(rounded)) return 0;
    // 2^31 is the first float above the int range.
    if (rounded >= 2147483648.0f) return std::numeric_limits<int>::max();
    // Strictly less, unlike the upper check: -2^31 is itself a valid int and is exact as a float,
    // so it may reach the cast.
    if (rounded < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

// The caller gets a plain pointer that doesn't keep the component alive, so use it at once rather
// than storing it.
VoUseCameraForUI* FindMarkerUnder(const platform::SceneObject& root) {
    auto marker = root.GetComponentInChildren<VoUseCameraForUI>(true);
    return marker.get();
}

// Null in three cases: no marker in the loaded scenes, a marker without an object, or a marked
// object that has no camera. Callers treat all three alike.
std::shared_ptr<platform::Camera> MarkedCamera() {
    VoUseCameraForUI* marker = VoUseCameraForUI::FindInLoadedScenes();
    if (marker == nullptr || marker->GetSceneObject() == nullptr) return nullptr;
    return marker->GetSceneObject()->GetComponent<platform::Camera>();
}

}  // namespace

// -- UI camera ------------------------------------------------------------------------------------

VoUseCameraForUI* VoUseCameraForUI::FindInLoadedScenes() {
    // The first hit wins, by scene order and then by root order, so a second marker in a later
    // scene has no effect.
    for (platform::Scene* scene : platform::World::GetLoadedScenes()) {
        for (const auto& root : scene->GetRootObjects())
            if (VoUseCameraForUI* marker = FindMarkerUnder(*root)) return marker;
    }
    return nullptr;
}

// DoAwake relies on the canvas found here and does nothing without one, so validation has to run
// before waking.
void VoFindUICamera::DoValidate() {
    _canvas = GetSceneObject()->GetComponent<platform::Canvas>();
    VoAssert::IsNotNull(_canvas.Get(), "No Canvas found on object with VoFindUICamera component.");
}

void VoFindUICamera::DoAwake() {
    platform::Canvas* canvas = _canvas.Get();
    if (canvas == nullptr) return;
    // A canvas whose camera already carries the marker is left alone. One with an unmarked camera,
    // or with none, is given the marked camera; if there is no such camera it keeps what it had.
    if (platform::Camera* current = canvas->GetWorldCamera()) {
        if (current->GetSceneObject() != nullptr && current->GetSceneObject()->GetComponent<VoUseCameraForUI>()) return;
    }
    if (auto camera = MarkedCamera()) canvas->SetWorldCamera(camera);
}

// -- safe area ------------------------------------------------------------------------------------

platform::Rect VoFitPanelToSafeArea::SafeArea() const {
    // Whichever rectangle is chosen, DoAwake divides it by the actual screen size, so a simulated
    // one has to be in pixels of a screen of that size.
    switch (phoneToSimulate) {
        case SimulatedPhoneType::iPhoneX: return _iPhoneXSafeArea;
        case SimulatedPhoneType::iPhoneXR: return _iPhoneXRSafeArea;
        case SimulatedPhoneType::iPhoneXS: return _iPhoneXSSafeArea;
        case SimulatedPhoneType::iPhoneXSMax: return _iPhoneXSMaxSafeArea;
        default: return platform::Screen::GetSafeArea();
    }
}

void VoFitPanelToSafeArea::DoValidate() {
    _rectTransform = GetSceneObject()->GetComponent<platform::RectTransform>();
    VoAssert::IsNotNull(_rectTransform.Get(),
                        "No Rect Transform found on object with VoFitCanvasToSafeArea component.");
}

// Turns the safe area from pixels into anchors, which are fractions of the parent. On a screen
// 2000 high, an area starting at y 100 with height 1800 gives a lower anchor of 0.05 and an upper
// one of 0.95. The offsets are not touched, so any margin set on the panel stays. This happens
// once, on waking; a later change of screen size isn't followed.
void VoFitPanelToSafeArea::DoAwake() {
    platform::RectTransform* rect = _rectTransform.Get();
    if (rect == nullptr) return;
    const platform::Rect area = SafeArea();
    const float width = static_cast<float>(platform::Screen::GetWidth());
    const float height = static_cast<float>(platform::Screen::GetHeight());
    rect->SetAnchorMin({area.x / width, area.y / height});
    rect->SetAnchorMax({(area.x + area.width) / width, (area.y + area.height) / height});
}

void VoOffsetBySafeArea::DoValidate() {
    _rectTransform = GetSceneObject()->GetComponent<platform::RectTransform>();
    VoAssert::IsNotNull(_rectTransform.Get(), "No Rect Trasform found on object with VoOffsetBySafeArea component.");
}

// Moves the panel once, on waking, if its top or bottom edge lies outside the safe area. Both
// edges are compared in whole screen pixels, measured from the bottom of the screen.
void VoOffsetBySafeArea::DoAwake() {
    platform::RectTransform* rect = _rectTransform.Get();
    if (rect == nullptr) return;
    // An overlay canvas lays its UI out in screen pixels: no camera projects it.
    std::shared_ptr<platform::Camera> camera;
    // A panel with no canvas above it counts as not overlaid and therefore needs the marked
    // camera; without that camera its screen position can't be worked out and it stays put.
    platform::Canvas* canvas = platform::FindCanvasInParents(*this);
    platform::Canvas* root = canvas != nullptr ? canvas->GetRootCanvas() : nullptr;
    const bool overlay = root != nullptr && root->GetRenderMode() == platform::Canvas::RenderMode::ScreenSpaceOverlay;
    if (!overlay) {
        camera = MarkedCamera();
        if (camera == nullptr) return;
    }
    // With no camera the world y is taken as the pixel y, which holds only for the overlay case
    // let through above.
    auto screenY = [&camera](platform::Vector3 world) {
        return RoundToInt(camera ? camera->WorldToScreenPoint(world).y : world.y);
    };

    // Corner 1 is read as a top corner and corner 0 as a bottom one. The left pair is enough
    // because only heights matter here.
    auto corners = rect->GetWorldCorners();
    const int top = screenY(corners[1]);
    const int bottom = screenY(corners[0]);
    const platform::Rect safe = platform::Screen::GetSafeArea();
    // With _force set, fixed limits stand in for the device's safe area, while the screen height
    // used below is still the real one.
    const int safeBottom = _force ? YMiniPhoneX : RoundToInt(safe.YMin());
    const int safeTop = _force ? YMaxiPhoneX : RoundToInt(safe.YMax());
    const int screenHeight = platform::Screen::GetHeight();

    // The shift is the whole height of the unsafe strip, not just the overlap: on a screen 2400
    // high with a safe top of 2300, the panel goes down by 100 even if it sticks out by only 10.
    // The top edge has priority; the bottom is looked at only when the top fits.
    if (top > safeTop) {
        platform::Vector2 position = rect->GetAnchoredPosition();
        position.y -= static_cast<float>(screenHeight - safeTop);
        rect->SetAnchoredPosition(position);
        // The corners read earlier are stale after the move. If the panel now hangs below the
        // screen, a lower offset of 0 puts its bottom edge on its lower anchor, which shortens the
        // panel instead of moving it up again.
        corners = rect->GetWorldCorners();
        if (screenY(corners[0]) < 0) rect->SetOffsetMin({rect->GetOffsetMin().x, 0.0f});
    } else if (bottom < safeBottom) {
        // Here too the whole strip is added: a safe bottom of 60 lifts the panel by 60, however
        // small the overlap.
        platform::Vector2 position = rect->GetAnchoredPosition();
        position.y += static_cast<float>(safeBottom);
        rect->SetAnchoredPosition(position);
    }
}

// -- drag threshold -------------------------------------------------------------------------------

namespace {
platform::Ref<VoAdjustDragThresholdByDPI>& StoredDragInstance() {
    // A function-local static is built on first use, so it doesn't depend on the order in which
    // other globals are set up.
    static platform::Ref<VoAdjustDragThresholdByDPI> instance;
    return instance;
}
}  // namespace

VoAdjustDragThresholdByDPI* VoAdjustDragThresholdByDPI::Instance() { return StoredDragInstance().Get(); }

void VoAdjustDragThresholdByDPI::DoValidate() {
    _eventSystem = GetSceneObject()->GetComponentInChildren<platform::EventSystem>(true);
    VoAssert::IsNotNull(_eventSystem.Get(),
                        "No Event System found on object with VoAdjustDragThresholdByDPI component.");
}

void VoAdjustDragThresholdByDPI::DoAwake() {
    // The first component to wake becomes the instance, and another can take its place only once
    // Instance() gives null. Later ones still set the threshold on their own event system.
    if (Instance() == nullptr) StoredDragInstance() = WeakSelf<VoAdjustDragThresholdByDPI>().lock();
    ApplyPixelDragThreshold();
}

void VoAdjustDragThresholdByDPI::ApplyPixelDragThreshold() {
    platform::EventSystem* eventSystem = _eventSystem.Get();
    if (eventSystem == nullptr) return;
    const float dpi = platform::Screen::GetDpi();
    // A density of 0 or less means the device reports none, so the default pixel count is used.
    // Otherwise 300 dpi and 0.1 inches give 30 pixels.
    eventSystem->SetPixelDragThreshold(dpi > 0.0f ? RoundToInt(dpi * _dragThresholdInInches) : _defaultDragThreshold);
}

// Replaces the event system with a fresh one made from the template, and sets the threshold again
// because the new one doesn't have it yet.
void VoAdjustDragThresholdByDPI::ResetEventSystem() {
    platform::EventSystem* eventSystem = _eventSystem.Get();
    if (eventSystem == nullptr) return;
    platform::Destroy(eventSystem->GetSceneObject());
    // Cleared so that, when there is no usable template, the last call finds no event system and
    // returns instead of working on the destroyed one.
    _eventSystem.Reset();
    if (eventSystemTemplate != nullptr && eventSystemTemplate->IsTemplateRoot()) {
        auto created = platform::Instantiate(*eventSystemTemplate, GetSceneObject());
        _eventSystem = created->GetComponentInChildren<platform::EventSystem>(true);
    }
    ApplyPixelDragThreshold();
}
