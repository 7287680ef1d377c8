/*
 * Three-axis comparison with a type-erased value, unequal when the held type differs, and text
 * such as "(1,-2,3)".
 */
#include "engine/core/VoPointInt3d.h"

bool VoPointInt3d::Equals(const std::any& other) const noexcept {
    const auto* point = std::any_cast<VoPointInt3d>(&other);
    return point != nullptr && *point == *this;
}

std::string VoPointInt3d::ToString() const {
    return "(" + std::to_string(X) + "," + std::to_string(Y) + "," + std::to_string(Z) + ")";
}
