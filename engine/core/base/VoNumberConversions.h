#pragma once
// Number conversions that never hit undefined behaviour: a double cut
// toward zero saturates at the 32-bit bounds (NaN gives 0); a double too
// large for a float becomes the infinity of its sign.

#include <cstdint>

int32_t VoClampToInt32(double value) noexcept;
float VoNarrowToFloat(double value) noexcept;
