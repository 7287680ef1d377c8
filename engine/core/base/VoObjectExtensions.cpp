/*
 * Turns an argument into text, with visible markers for absent and, on request, empty values.
 */
#include "engine/core/base/VoObjectExtensions.h"

std::string VoObjectExtensions::ToStringNullSafe(const VoArg& object, bool convertEmptyString) {
    if (object.IsAbsent()) return "[null]";
    if (convertEmptyString && object.GetKind() == VoArg::Kind::Text && object.GetText().empty()) return "\"\"";
    return object.ToString();
}
