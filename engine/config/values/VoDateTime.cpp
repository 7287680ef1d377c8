/*
 * Converts date-times to and from JSON text, passing through UTC in both directions so that a
 * decoded layer and the current value are merged on one time scale.
 */
#include "engine/config/values/VoDateTime.h"

#include "engine/config/values/VoJsonDom.h"

std::string VoDateTime::ToIso8601Utc(const DateTime& date) { return ToUtc(date).ToRoundTripString(); }

DateTime VoDateTime::FromIso8601Utc(std::string_view date) {
    if (date.empty()) return ToUtc(DateTime::MinValue());
    return ToUtc(DateTime::ParseRoundTrip(date));
}

void VoDateTime::SetToDefault(VoValueSource source) { SetValueInternal(GetDefault(DateTime()), source); }

std::optional<boost::json::value> VoDateTime::Encode(VoValueSource sourceMask) {
    // A value whose source is outside the mask yields no JSON node at all.
    if (!IsFromSource(sourceMask)) return std::nullopt;
    return boost::json::value(boost::json::string_view(ToIso8601Utc(Value())));
}

void VoDateTime::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    const boost::json::string& text = CastJsonNode<boost::json::string>(node);
    bool changed = false;
    DateTime merged = MergeInternal(FromIso8601Utc(std::string_view(text.data(), text.size())), changed);
    // When the merge rejects the layer, both the value and its recorded source stay.
    if (changed) SetValueInternal(merged, source);
}

// Ticks serve only for the comparison.
DateTime VoDateTime::Merge(const DateTime& currentValue, DateTime newValue, bool& changed) {
    return MergeAsNumber(currentValue, newValue, changed,
                         [](const DateTime& v) { return static_cast<double>(v.Ticks()); });
}
