#pragma once
// A UI scroll view of the headless engine: where its content is scrolled to,
// as normalised positions (vertical 1 is the top, 0 the bottom). No layout
// runs headless, so a position is kept as set, outside [0, 1] included.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"

namespace platform {

class ScrollRect : public Component {
public:
    // The content scrolls inside the viewport.
    std::shared_ptr<RectTransform> Content;
    std::shared_ptr<RectTransform> Viewport;

    float GetVerticalNormalizedPosition() const noexcept { return _vertical; }
    void SetVerticalNormalizedPosition(float position) noexcept { _vertical = position; }
    float GetHorizontalNormalizedPosition() const noexcept { return _horizontal; }
    void SetHorizontalNormalizedPosition(float position) noexcept { _horizontal = position; }

private:
    float _vertical = 1.0f;
    float _horizontal = 0.0f;
};

}  // namespace platform
