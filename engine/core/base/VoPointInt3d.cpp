/*
 * Equals matches only a std::any holding exactly this type, so one holding a VoPointInt2d is
 * unequal; the text reads like (1,-2,3).
 */
#include "engine/core/base/VoPointInt3d.h"

bool VoPointInt3d::Equals(const std::any& other) const noexcept {
    const auto* point = std::any_cast<VoPointInt3d>(&other);
    return point != nullptr && *point == *this;
}

std::string VoPointInt3d::ToString() const {
    std::string text(1, '(');
    text += std::to_string(X);
    text += ',';
    text += std::to_string(Y);
    text += ',';
    text += std::to_string(Z);
    text += ')';
    return text;
}
