#pragma once
// Rendering data of the headless engine that game code reads and writes: the
// colour of a sprite and the fade of a UI sub-tree. State only, no pixels.

#include "platform/engine/Component.h"

namespace platform {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend constexpr bool operator==(Color, Color) noexcept = default;
};

class SpriteRenderer : public Component {
public:
    Color GetColor() const noexcept { return _color; }
    void SetColor(Color color) noexcept { _color = color; }

private:
    Color _color;
};

// Fades a UI sub-tree as a whole.
class UIGroup : public Component {
public:
    float GetAlpha() const noexcept { return _alpha; }
    void SetAlpha(float alpha) noexcept { _alpha = alpha; }

private:
    float _alpha = 1.0f;
};

}  // namespace platform
