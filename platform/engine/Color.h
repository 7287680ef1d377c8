#pragma once
// An RGBA colour in floats, as renderers, UI graphics and materials keep it.

#include <string_view>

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

    // An HTML colour code: "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (hex
    // digits in either case) or one of the names red, cyan, blue, darkblue,
    // lightblue, purple, yellow, lime, fuchsia, white, silver, grey, gray,
    // black, orange, brown, maroon, green, olive, navy, teal, aqua, magenta.
    // False, leaving out alone, for any other text.
    static bool TryParseHtmlString(std::string_view text, Color& out) noexcept;
};

}  // namespace platform
