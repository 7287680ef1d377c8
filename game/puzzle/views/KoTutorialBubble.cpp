/*
 * Places the tutorial bubble and translates slide directions into the states that KoStateAnimator
 * runs. AlignTo works in two passes: it first brings the chosen anchor point to the target's
 * height and depth, then measures the moved bubble again and shifts it back inside the screen
 * area. InStateFor and OutStateFor are pure lookups that need no bubble, so a caller can choose a
 * state before starting it.
 */
#include "game/puzzle/views/KoTutorialBubble.h"

#include <memory>

#include "engine/core/base/VoAssert.h"
#include "platform/engine/SceneObject.h"

namespace {

platform::Vector3 Midpoint(platform::Vector3 a, platform::Vector3 b) noexcept {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

// Along the rect's own axes, as the engine's self-space translate.
void Translate(platform::RectTransform& rect, platform::Vector3 localDelta) {
    platform::SceneObject* object = rect.GetSceneObject();
    if (object == nullptr) return;
    const platform::Vector3 world = object->TransformDirection(localDelta);
    const platform::Vector3 position = object->GetPosition();
    object->SetPosition({position.x + world.x, position.y + world.y, position.z + world.z});
}

}  // namespace

// ScreenRect is not asserted: without it AlignTo simply skips the pass that keeps the bubble on
// screen.
void KoTutorialBubble::DoValidate() {
    VoAssert::IsTrue(MainText.Get() != nullptr, "Main text must be linked.", {}, {}, {}, this);
    VoAssert::IsTrue(ContinueButton.Get() != nullptr, "Continue button must be linked.", {}, {}, {}, this);
    VoAssert::IsTrue(BubbleRect.Get() != nullptr, "Bubble Rect must be linked.", {}, {}, {}, this);
}

void KoTutorialBubble::DoAwake() {
    KoStateAnimator::DoAwake();
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    // A slider already on the object is reused, so one set up in the scene is not doubled.
    std::shared_ptr<VoSlider> slider = object->GetComponent<VoSlider>();
    if (slider == nullptr) slider = object->AddComponent<VoSlider>();
    _masterSlider = slider;
}

void KoTutorialBubble::SetText(const std::string& text) {
    if (VoUIText* label = MainText.Get()) label->SetText(text);
}

void KoTutorialBubble::AlignTo(platform::Vector3 target, AlignmentOrigin anchor) {
    platform::RectTransform* bubble = BubbleRect.Get();
    if (bubble == nullptr) return;
    // Bottom left, top left, top right, bottom right.
    std::array<platform::Vector3, 4> corners = bubble->GetWorldCorners();
    platform::Vector3 anchorPoint{0.0f, 0.0f, 0.0f};
    switch (anchor) {
        // Top left and bottom right are opposite corners, so their midpoint is the centre of the
        // rectangle.
        case AlignmentOrigin::Center: anchorPoint = Midpoint(corners[1], corners[3]); break;
        case AlignmentOrigin::MidTop: anchorPoint = Midpoint(corners[1], corners[2]); break;
        case AlignmentOrigin::MidBottom: anchorPoint = Midpoint(corners[0], corners[3]); break;
        default: break;
    }
    // The move is the gap between target and anchor: a target at y 10 with the anchor at y 4 lifts
    // an unrotated bubble by 6.
    Translate(*bubble, {0.0f, target.y - anchorPoint.y, target.z - anchorPoint.z});

    const platform::RectTransform* screen = ScreenRect.Get();
    if (screen == nullptr) return;
    // The first move made the earlier corners stale, so they are read again before the comparison
    // with the screen.
    corners = bubble->GetWorldCorners();
    const std::array<platform::Vector3, 4> screenCorners = screen->GetWorldCorners();
    const float bubbleTop = corners[1].y;
    const float bubbleBottom = corners[0].y;
    const float screenTop = screenCorners[1].y;
    const float screenBottom = screenCorners[0].y;
    // At most one edge is corrected. A top at 12 under a screen top of 10 moves the bubble by -2.
    // For a bubble taller than the screen the top edge wins when both overhang, and the bottom
    // stays outside.
    if (bubbleTop > screenTop) {
        Translate(*bubble, {0.0f, screenTop - bubbleTop, 0.0f});
    } else if (bubbleBottom < screenBottom) {
        Translate(*bubble, {0.0f, screenBottom - bubbleBottom, 0.0f});
    }
}

// The switch has no default case, so a compiler that checks enum switches can report a direction
// added without a state. The return after it covers values outside the enum.
KoTutorialBubble::State KoTutorialBubble::InStateFor(TalkBubbleDirection direction) noexcept {
    switch (direction) {
        case TalkBubbleDirection::Top: return State::TopIn;
        case TalkBubbleDirection::Bottom: return State::BottomIn;
        case TalkBubbleDirection::Left: return State::LeftIn;
        case TalkBubbleDirection::Right: return State::RightIn;
        case TalkBubbleDirection::Replace: return State::ReplaceIn;
    }
    return State::BottomIn;
}

KoTutorialBubble::State KoTutorialBubble::OutStateFor(TalkBubbleDirection direction) noexcept {
    switch (direction) {
        case TalkBubbleDirection::Top: return State::TopOut;
        case TalkBubbleDirection::Bottom: return State::BottomOut;
        case TalkBubbleDirection::Left: return State::LeftOut;
        case TalkBubbleDirection::Right: return State::RightOut;
        case TalkBubbleDirection::Replace: return State::ReplaceOut;
    }
    return State::BottomOut;
}
