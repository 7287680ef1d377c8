#pragma once
// Narrowing that stops at the ends of the range instead of wrapping.

#include <algorithm>
#include <cstdint>
#include <limits>

inline int32_t VoSaturateToInt32(int64_t value) noexcept {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
