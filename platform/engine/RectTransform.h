#pragma once
// The rectangle of a UI object, laid out against the rectangle of its parent's
// RectTransform (a zero-size rectangle at the parent's origin without one).
// It drives the object's local x and y: the anchored position is where the
// pivot sits relative to the anchor reference point, so moving the object
// moves the anchored position and the other way round. Anchors, pivot and
// size changes keep the anchored position, and keep that of the child rects.
//
// Anchors and pivot are fractions of the parent's and the own rectangle;
// offsets are the lower-left and upper-right corners relative to the anchors.

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace platform {

class RectTransform : public Component {
public:
    Vector2 GetAnchorMin() const noexcept { return _anchorMin; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 GetAnchorMax() const noexcept { return _anchorMax; }
    void SetAnchorMax(Vector2 anchor);
    Vector2 GetPivot() const noexcept { return _pivot; }
    void SetPivot(Vector2 pivot);
    Vector2 GetSizeDelta() const noexcept { return _sizeDelta; }
    void SetSizeDelta(Vector2 size);

    Vector2 GetAnchoredPosition() const noexcept;
    void SetAnchoredPosition(Vector2 position) noexcept;
    // Keep the other corner where it is.
    Vector2 GetOffsetMin() const noexcept;
    void SetOffsetMin(Vector2 offset);
    Vector2 GetOffsetMax() const noexcept;
    void SetOffsetMax(Vector2 offset);

    // In the object's local space: the lower-left corner is -pivot x size.
    Rect GetRect() const noexcept;
    // Lower left, upper left, upper right, lower right, in world space.
    std::array<Vector3, 4> GetWorldCorners() const noexcept;

    // The RectTransform of the parent object; null without one.
    RectTransform* GetParentRect() const noexcept;

private:
    // Runs a change that may resize this rect, keeping the children anchored.
    template <class Change>
    void Resize(Change change);
    // The point the pivot sits at when the anchored position is zero, in the parent's space.
    Vector2 AnchorReference() const noexcept;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100.0f, 100.0f};
};

}  // namespace platform
