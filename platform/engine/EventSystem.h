#pragma once
// Pointer events of the headless engine's UI. Screen points hit only 3-D
// colliders (PhysicsRaycaster in Physics.h); else the host, the scripted player
// or a test names the object an event reaches, and it goes to the handlers of that object, or of its
// nearest ancestor that has one, as the engine's dispatch bubbles up. A canvas
// group above the object that does not block raycasts lets the event through
// to nothing (CanvasGroup in UI.h).
//
//     EventSystem::Send(*buttonObject, PointerEventKind::Click, {});   // at once
//     EventSystem::Queue(*buttonObject, PointerEventKind::Down, {});  // in the next frame's input step

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"

namespace platform {

class SceneObject;

enum class PointerButton { Left, Right, Middle };
enum class PointerEventKind { Click, Down, Up, Enter, Exit };

struct PointerEventData {
    // Left is the primary button; every touch counts as Left.
    PointerButton button = PointerButton::Left;
    Vector2 position;
    Vector2 pressPosition;
    int pointerId = 0;
};

struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};

// The UI event system of a scene: holds the drag threshold. Dispatch works
// without one; the current one is the live event system enabled last.
class EventSystem : public Component {
public:
    ~EventSystem() override;

    static EventSystem* GetCurrent() noexcept;

    int GetPixelDragThreshold() const noexcept { return _pixelDragThreshold; }
    void SetPixelDragThreshold(int pixels) noexcept { _pixelDragThreshold = pixels; }
    // A pointer that moved this far from where it went down drags: at least the
    // current event system's threshold (the default one without an event system).
    static bool IsDrag(Vector2 pressPosition, Vector2 position) noexcept;

    // Delivers at once to every live handler component of the first object,
    // from target up, that has one for the kind. False when none took it: the
    // target is not active in a loaded scene, a canvas group stops raycasts,
    // or no object up the hierarchy handles the kind.
    static bool Send(SceneObject& target, PointerEventKind kind, const PointerEventData& data);
    // Delivered in the input step of the next frame (FrameDriver.h), in order;
    // a target destroyed meanwhile gets nothing.
    static void Queue(SceneObject& target, PointerEventKind kind, const PointerEventData& data);

    static constexpr int DefaultPixelDragThreshold = 10;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int _pixelDragThreshold = DefaultPixelDragThreshold;
};

}  // namespace platform
