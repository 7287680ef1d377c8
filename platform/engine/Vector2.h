/*
 * Does plain float arithmetic on two-component points and on axis-aligned rectangles, with nothing
 * cached: a rectangle's far edges, centre and hit test are worked out from its corner and size at
 * each call.
 */
#pragma once
// Two floats for screen points, UI anchors, sizes and texture offsets.

#include <cmath>

namespace platform {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    static constexpr Vector2 Zero() noexcept { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() noexcept { return {1.0f, 1.0f}; }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) noexcept { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) noexcept { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) noexcept { return {a.x * s, a.y * s}; }
    // Compares the floats exactly, with no tolerance, so two results that differ only by rounding
    // are unequal.
    friend constexpr bool operator==(Vector2 a, Vector2 b) noexcept = default;

    static constexpr Vector2 Scale(Vector2 a, Vector2 b) noexcept { return {a.x * b.x, a.y * b.y}; }
    float Magnitude() const noexcept { return std::sqrt(x * x + y * y); }
    static float Distance(Vector2 a, Vector2 b) noexcept { return (a - b).Magnitude(); }
};

// A rectangle by its lower-left corner and size (screen pixels or UI units).
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr float XMin() const noexcept { return x; }
    constexpr float YMin() const noexcept { return y; }
    constexpr float XMax() const noexcept { return x + width; }
    constexpr float YMax() const noexcept { return y + height; }
    constexpr Vector2 Min() const noexcept { return {x, y}; }
    constexpr Vector2 Size() const noexcept { return {width, height}; }
    constexpr Vector2 Center() const noexcept { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open: the lower and left edges count as inside, the upper and right ones do not. With x
    // = 0 and width = 10, a point at x = 0 is in and one at x = 10 is out, so two rectangles side
    // by side do not both claim their shared edge. A zero or negative width or height contains
    // nothing.
    constexpr bool Contains(Vector2 point) const noexcept {
        return point.x >= x && point.x < XMax() && point.y >= y && point.y < YMax();
    }
    friend constexpr bool operator==(Rect, Rect) noexcept = default;
};

}  // namespace platform
