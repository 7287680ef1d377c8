#pragma once
// Three floats for positions, directions and scales of scene objects.

#include <cmath>

namespace platform {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr Vector3 Zero() noexcept { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() noexcept { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() noexcept { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Right() noexcept { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() noexcept { return {0.0f, 0.0f, 1.0f}; }

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) noexcept { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) noexcept { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) noexcept { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) noexcept { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vector3 operator*(float s, Vector3 a) noexcept { return a * s; }
    friend constexpr bool operator==(Vector3 a, Vector3 b) noexcept = default;

    static constexpr float Dot(Vector3 a, Vector3 b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) noexcept {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    float Magnitude() const noexcept { return std::sqrt(Dot(*this, *this)); }
    static float Distance(Vector3 a, Vector3 b) noexcept { return (a - b).Magnitude(); }
    // The zero vector for a vector too short to have a direction.
    Vector3 Normalized() const noexcept {
        const float length = Magnitude();
        return length > 1e-5f ? *this * (1.0f / length) : Zero();
    }

    // Component-wise product.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) noexcept { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Component-wise quotient; a zero divisor gives 0 rather than infinity, so a
    // collapsed scale cannot poison positions.
    static constexpr Vector3 InverseScale(Vector3 a, Vector3 b) noexcept {
        return {b.x == 0.0f ? 0.0f : a.x / b.x, b.y == 0.0f ? 0.0f : a.y / b.y, b.z == 0.0f ? 0.0f : a.z / b.z};
    }
};

}  // namespace platform
