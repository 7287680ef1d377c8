#pragma once
// Unit quaternion for rotations of scene objects. The maths runs on GLM in
// Quaternion.cpp; this header stays light for the many that include it.
//
// Euler angles are degrees and mean one thing everywhere: a rotation about z,
// then about x, then about y (q = qy * qx * qz). Read back, each angle lies in
// [0, 360); x comes from [-90, 90], so a pose may read back as another triple
// of the same rotation.

#include "platform/engine/Vector3.h"

namespace platform {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quaternion Identity() noexcept { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees) noexcept;
    static Quaternion Euler(Vector3 degrees) noexcept { return Euler(degrees.x, degrees.y, degrees.z); }
    Vector3 EulerAngles() const noexcept;
    static Quaternion AngleAxis(float degrees, Vector3 axis) noexcept;
    // Turns +z to forward and +y as near to up as it allows; identity for a zero
    // forward, and another up when forward is parallel to it.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up()) noexcept;
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b) noexcept;
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) noexcept;

    // The inverse of a unit quaternion.
    constexpr Quaternion Inverse() const noexcept { return {-x, -y, -z, w}; }

    friend Quaternion operator*(Quaternion a, Quaternion b) noexcept;
    // Rotates a vector.
    friend Vector3 operator*(Quaternion q, Vector3 v) noexcept;
    friend constexpr bool operator==(Quaternion a, Quaternion b) noexcept = default;
};

// Equal within a few float steps of their size, as the engine compares floats.
bool Approximately(float a, float b) noexcept;

}  // namespace platform
