#pragma once
// An RGBA colour in floats, as renderers, UI graphics and materials keep it.

namespace platform {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color White() noexcept { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() noexcept { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() noexcept { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    friend constexpr bool operator==(Color, Color) noexcept = default;
};

}  // namespace platform
