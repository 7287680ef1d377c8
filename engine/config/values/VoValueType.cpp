/*
 * Decides for number and text leaves whether a new value replaces the held one; the answer goes
 * out through changed, and storing is left to the caller.
 */
#include "engine/config/values/VoValueType.h"

#include "engine/core/base/VoDebug.h"

namespace {
void LogInvalidRule(VoMergeRule rule) {
    VoDebug::LogError("Invalid VoMergeRule value={0}", static_cast<int32_t>(rule));
}
}  // namespace

bool VoMergeNumbers(double currentValue, double newValue, VoMergeRule rule, bool& changed) {
    switch (rule) {
        case VoMergeRule::Default:
        case VoMergeRule::Replace:
        case VoMergeRule::MergeChildren: changed = true; break;
        // The comparison is strict, so a tie keeps the held value: 5 against 5 leaves changed
        // false.
        case VoMergeRule::Max: changed = newValue > currentValue; break;
        case VoMergeRule::Min: changed = newValue < currentValue; break;
        case VoMergeRule::Custom: throw std::invalid_argument("Custom MergeRule is not supported by this method.");
        default:
            LogInvalidRule(rule);
            changed = true;
            break;
    }
    return changed;
}

void VoMergeTexts(VoMergeRule rule, bool& changed) {
    changed = true;
    const auto number = static_cast<uint32_t>(rule);
    // The unsigned cast turns a negative rule into a huge number, so this one comparison catches
    // both ends.
    if (number > static_cast<uint32_t>(VoMergeRule::Custom)) LogInvalidRule(rule);
}
