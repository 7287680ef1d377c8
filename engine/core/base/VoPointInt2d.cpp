/*
 * Equality against std::any uses the pointer form of any_cast, which yields null instead of
 * throwing on an empty or foreign value.
 */
#include "engine/core/base/VoPointInt2d.h"

bool VoPointInt2d::Equals(const std::any& other) const noexcept {
    const auto* point = std::any_cast<VoPointInt2d>(&other);
    return point != nullptr && *point == *this;
}

std::string VoPointInt2d::ToString() const {
    std::string text(1, '(');
    text += std::to_string(X);
    text += ',';
    text += std::to_string(Y);
    text += ')';
    return text;
}
