/*
 * Resets, encodes, decodes and merges a duration, which is text in JSON and a tick count when
 * merged.
 */
#include "engine/config/values/VoTimeSpan.h"

#include "engine/config/values/VoJsonDom.h"

void VoTimeSpan::SetToDefault(VoValueSource source) { SetValueInternal(GetDefault(TimeSpan()), source); }

std::optional<boost::json::value> VoTimeSpan::Encode(VoValueSource sourceMask) {
    if (!IsFromSource(sourceMask)) return std::nullopt;
    return boost::json::value(boost::json::string_view(Value().ToString()));
}

void VoTimeSpan::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    const boost::json::string& text = CastJsonNode<boost::json::string>(node);
    std::optional<TimeSpan> parsed = TimeSpan::TryParse(std::string_view(text.data(), text.size()));
    // Thrown before the merge, so unreadable text leaves the current duration and its source
    // untouched.
    if (!parsed) throw VoValidationException("Could not parse timeSpan string.");
    bool changed = false;
    TimeSpan merged = MergeInternal(*parsed, changed);
    if (changed) SetValueInternal(merged, source);
}

TimeSpan VoTimeSpan::Merge(const TimeSpan& currentValue, TimeSpan newValue, bool& changed) {
    // The merge compares ticks as doubles, which are exact for whole numbers up to 2^53.
    return MergeAsNumber(currentValue, newValue, changed,
                         [](const TimeSpan& v) { return static_cast<double>(v.Ticks()); });
}
