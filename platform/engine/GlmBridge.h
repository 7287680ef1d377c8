#pragma once
// Between the engine's value types and GLM; for the engine's own .cpp files.

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace platform::glmbridge {

inline glm::vec3 ToGlm(Vector3 v) noexcept { return {v.x, v.y, v.z}; }
inline Vector3 FromGlm(const glm::vec3& v) noexcept { return {v.x, v.y, v.z}; }
inline glm::quat ToGlm(Quaternion q) noexcept { return glm::quat(q.w, q.x, q.y, q.z); }
inline Quaternion FromGlm(const glm::quat& q) noexcept { return {q.x, q.y, q.z, q.w}; }

}  // namespace platform::glmbridge
