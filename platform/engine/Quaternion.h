#pragma once
// Unit quaternion for rotations of scene objects.

#include <cmath>

#include "platform/engine/Vector3.h"

namespace platform {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quaternion Identity() noexcept { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    // Rotation by Euler angles in degrees, applied about z, then x, then y.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees) noexcept {
        constexpr float halfRadians = 3.14159265358979323846f / 360.0f;
        const float hx = xDegrees * halfRadians, hy = yDegrees * halfRadians, hz = zDegrees * halfRadians;
        const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
        const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
        const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
        return qy * qx * qz;
    }

    // The inverse of a unit quaternion.
    constexpr Quaternion Inverse() const noexcept { return {-x, -y, -z, w}; }

    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) noexcept {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }

    // Rotates a vector.
    friend constexpr Vector3 operator*(Quaternion q, Vector3 v) noexcept {
        // v' = v + 2w(u x v) + 2u x (u x v), u = (x, y, z)
        const Vector3 u{q.x, q.y, q.z};
        const Vector3 t = Cross(u, v) * 2.0f;
        return v + t * q.w + Cross(u, t);
    }

    friend constexpr bool operator==(Quaternion a, Quaternion b) noexcept = default;

private:
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) noexcept {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
};

}  // namespace platform
