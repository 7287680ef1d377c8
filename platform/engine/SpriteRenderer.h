#pragma once
// Rendering data of sprites (Renderer.h) and the fade of a UI sub-tree.
// State only, no pixels.

#include "platform/engine/Component.h"
#include "platform/engine/Renderer.h"

namespace platform {

// Fades a UI sub-tree as a whole.
class UIGroup : public Component {
public:
    float GetAlpha() const noexcept { return _alpha; }
    void SetAlpha(float alpha) noexcept { _alpha = alpha; }

private:
    float _alpha = 1.0f;
};

}  // namespace platform
