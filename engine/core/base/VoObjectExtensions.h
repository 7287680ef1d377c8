#pragma once

#include <string>

#include "engine/core/base/VoArg.h"

class VoObjectExtensions {
public:
    // True for a missing object and for an engine object that has been destroyed.
    static bool EqualsNull(const VoArg& object) noexcept { return object.IsNull(); }
    // "[null]" for a missing object; "\"\"" for an empty text when convertEmptyString
    // is set; otherwise the object's own text.
    static std::string ToStringNullSafe(const VoArg& object, bool convertEmptyString = false);
};
