/*
 * Compares a point with a type-erased value, where an empty or differently typed one is unequal,
 * and formats it as text.
 */
#include "engine/core/VoPointInt2d.h"

bool VoPointInt2d::Equals(const std::any& other) const noexcept {
    const auto* point = std::any_cast<VoPointInt2d>(&other);
    return point != nullptr && *point == *this;
}

std::string VoPointInt2d::ToString() const {
    return "(" + std::to_string(X) + "," + std::to_string(Y) + ")";
}
