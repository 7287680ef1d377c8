/*
 * Lays out a rectangle from its anchors, pivot and size delta against the parent's rectangle,
 * which is computed afresh on each query by walking up the parents. The anchored position is not
 * stored: it is derived from the object's local position, which is the only place the position
 * lives. Changes to anchors, pivot or size therefore go through Resize, which records the anchored
 * positions of the subtree first and writes them back afterwards. Without a scene object, position
 * reads give zero and writes are ignored.
 */
#include "platform/engine/RectTransform.h"

#include <utility>
#include <vector>

#include "platform/engine/SceneObject.h"

namespace platform {

namespace {

Rect ParentRect(const RectTransform& rect) {
    const RectTransform* parent = rect.GetParentRect();
    return parent ? parent->GetRect() : Rect{};
}

// This rect and the rects below it, parents first, through RectTransforms only.
void CollectRects(RectTransform& rect, std::vector<std::pair<RectTransform*, Vector2>>& out) {
    out.emplace_back(&rect, rect.GetAnchoredPosition());
    SceneObject* object = rect.GetSceneObject();
    if (object == nullptr) return;
    // A child without a RectTransform ends the descent there; rects further below it have no
    // parent rect and do not depend on this one's size.
    for (const auto& child : object->GetChildren())
        if (auto childRect = child->GetComponent<RectTransform>()) CollectRects(*childRect, out);
}

}  // namespace

RectTransform* RectTransform::GetParentRect() const noexcept {
    const SceneObject* object = GetSceneObject();
    if (object == nullptr || object->GetParent() == nullptr) return nullptr;
    return object->GetParent()->GetComponent<RectTransform>().get();
}

// The pivot fraction picks a point between the two anchor points. For a centred 200 x 100 parent,
// anchors (0, 0) and (1, 0) with pivot x 0.25 give x = -100 + 200 * 0.25 = -50 and y = -50.
Vector2 RectTransform::AnchorReference() const noexcept {
    const Rect parent = ParentRect(*this);
    const Vector2 low = parent.Min() + Vector2::Scale(_anchorMin, parent.Size());
    const Vector2 high = parent.Min() + Vector2::Scale(_anchorMax, parent.Size());
    return low + Vector2::Scale(high - low, _pivot);
}

Rect RectTransform::GetRect() const noexcept {
    const Rect parent = ParentRect(*this);
    // The size delta adds to the span between the anchors. Anchors 0 to 1 in a 200-wide parent
    // with a delta of -20 give a width of 180; with equal anchors the delta is the size itself.
    const Vector2 size = Vector2::Scale(_anchorMax - _anchorMin, parent.Size()) + _sizeDelta;
    return Rect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::GetAnchoredPosition() const noexcept {
    const SceneObject* object = GetSceneObject();
    if (object == nullptr) return Vector2::Zero();
    const Vector3 local = object->GetLocalPosition();
    return Vector2{local.x, local.y} - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 position) noexcept {
    SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    const Vector2 at = AnchorReference() + position;
    // Only x and y belong to the layout, so the object's own z is carried over.
    object->SetLocalPosition({at.x, at.y, object->GetLocalPosition().z});
}

template <class Change>
void RectTransform::Resize(Change change) {
    // The positions must be read before the change runs, since they are computed from the very
    // anchors and sizes it alters.
    std::vector<std::pair<RectTransform*, Vector2>> rects;
    CollectRects(*this, rects);
    change();
    for (const auto& [rect, anchored] : rects) rect->SetAnchoredPosition(anchored);
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    Resize([&] { _anchorMin = anchor; });
}
void RectTransform::SetAnchorMax(Vector2 anchor) {
    Resize([&] { _anchorMax = anchor; });
}
void RectTransform::SetPivot(Vector2 pivot) {
    Resize([&] { _pivot = pivot; });
}
void RectTransform::SetSizeDelta(Vector2 size) {
    Resize([&] { _sizeDelta = size; });
}

Vector2 RectTransform::GetOffsetMin() const noexcept {
    return GetAnchoredPosition() - Vector2::Scale(_sizeDelta, _pivot);
}

Vector2 RectTransform::GetOffsetMax() const noexcept {
    return GetAnchoredPosition() + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    // Read before the resize, because the offset depends on the size delta. With pivot 0.5 and
    // offsets -40 and 60, setting the minimum to -20 gives size 80 and position -20 + 40 = 20, so
    // the maximum is still 20 + 40 = 60.
    const Vector2 high = GetOffsetMax();
    SetSizeDelta(high - offset);
    SetAnchoredPosition(offset + Vector2::Scale(_sizeDelta, _pivot));
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    const Vector2 low = GetOffsetMin();
    SetSizeDelta(offset - low);
    SetAnchoredPosition(low + Vector2::Scale(_sizeDelta, _pivot));
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const noexcept {
    const Rect rect = GetRect();
    const std::array<Vector3, 4> local{Vector3{rect.XMin(), rect.YMin(), 0.0f}, Vector3{rect.XMin(), rect.YMax(), 0.0f},
                                       Vector3{rect.XMax(), rect.YMax(), 0.0f},
                                       Vector3{rect.XMax(), rect.YMin(), 0.0f}};
    const SceneObject* object = GetSceneObject();
    if (object == nullptr) return local;
    std::array<Vector3, 4> world{};
    // The local corners go through the object's transform one by one, so under rotation they need
    // not form an axis-aligned box.
    for (size_t i = 0; i < 4; ++i) world[i] = object->TransformPoint(local[i]);
    return world;
}

}  // namespace platform
