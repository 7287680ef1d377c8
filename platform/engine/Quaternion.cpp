/*
 * Rotation maths done by handing the engine's types to GLM through the bridge, computing there and
 * converting back. Euler angles, axis-angle and look directions go in as degrees or vectors and
 * come out as quaternions, which the operators then combine or apply to vectors. Products are not
 * renormalised, so the functions count on unit input. No state is kept between calls.
 */
#include "platform/engine/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtx/euler_angles.hpp>
#include "platform/engine/GlmBridge.h"

namespace platform {

using glmbridge::FromGlm;
using glmbridge::ToGlm;

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) noexcept {
    // Builds Ry * Rx * Rz, so z acts on a vector first. GLM takes the angles in that order too,
    // hence y before x.
    const glm::mat4 rotation =
        glm::eulerAngleYXZ(glm::radians(yDegrees), glm::radians(xDegrees), glm::radians(zDegrees));
    return FromGlm(glm::normalize(glm::quat_cast(rotation)));
}

Vector3 Quaternion::EulerAngles() const noexcept {
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    glm::extractEulerAngleYXZ(glm::mat4_cast(ToGlm(*this)), yaw, pitch, roll);
    // fmod keeps the sign, so -90 becomes 270. A tiny negative such as -1e-6 rounds to exactly 360
    // when 360 is added, and the last line folds that to 0 to keep the range half-open.
    auto wrap = [](float radians) {
        float degrees = std::fmod(glm::degrees(radians), 360.0f);
        if (degrees < 0.0f) degrees += 360.0f;
        return degrees >= 360.0f ? 0.0f : degrees;
    };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) noexcept {
    const Vector3 unit = axis.Normalized();
    if (unit == Vector3::Zero()) return Identity();
    return FromGlm(glm::angleAxis(glm::radians(degrees), ToGlm(unit)));
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) noexcept {
    const glm::vec3 direction = ToGlm(forward.Normalized());
    if (glm::length(direction) == 0.0f) return Identity();
    glm::vec3 upward = ToGlm(up.Normalized());
    // With up parallel to forward the cross product vanishes and no sideways axis can be derived.
    // World y steps in, unless forward itself lies near y (|y| of 0.9 or more), where z does.
    if (glm::length(glm::cross(upward, direction)) < 1e-5f)
        upward = std::abs(direction.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    return FromGlm(glm::normalize(glm::quatLookAtLH(direction, upward)));
}

float Quaternion::Angle(Quaternion a, Quaternion b) noexcept {
    // q and -q are the same rotation, so the sign is dropped. The cap matters because rounding
    // just above 1 would make acos return NaN.
    const float dot = std::min(std::abs(glm::dot(ToGlm(a), ToGlm(b))), 1.0f);
    return glm::degrees(2.0f * std::acos(dot));
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) noexcept {
    return FromGlm(glm::slerp(ToGlm(a), ToGlm(b), std::clamp(t, 0.0f, 1.0f)));
}

Quaternion operator*(Quaternion a, Quaternion b) noexcept { return FromGlm(ToGlm(a) * ToGlm(b)); }

Vector3 operator*(Quaternion q, Vector3 v) noexcept { return FromGlm(ToGlm(q) * ToGlm(v)); }

bool Approximately(float a, float b) noexcept {
    // The tolerance grows with the larger value but has a floor of about 9.5e-7 for values near
    // zero. At 1000 it is 0.001, so 1000 and 1000.0005 compare equal.
    const float scale = std::max(std::abs(a), std::abs(b));
    return std::abs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.0f);
}

}  // namespace platform
