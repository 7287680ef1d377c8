// Decoding, encoding, resets and merges of the scalar leaves.

#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"

#include "engine/config/VoJsonDom.h"

#include <algorithm>
#include <limits>

namespace {

// The validator's minimum is the reset value of a ranged number.
bool ResetsToMinimum(const VoValue& value) {
    return HasAny(value.Checks(),
                  VoValidityChecks::Positive | VoValidityChecks::Negative | VoValidityChecks::CustomRange);
}

}  // namespace

// -- VoBool -----------------------------------------------------------------

void VoBool::SetToDefault(VoValueSource source) { SetValueInternal(GetDefault(false), source); }

std::optional<boost::json::value> VoBool::Encode(VoValueSource sourceMask) {
    if (!IsFromSource(sourceMask)) return std::nullopt;
    return boost::json::value(Value());
}

void VoBool::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    bool changed = false;
    bool merged = MergeInternal(CastJsonNode<bool>(node), changed);
    if (changed) SetValueInternal(merged, source);
}

bool VoBool::Merge(const bool& currentValue, bool newValue, bool& changed) {
    return MergeAsNumber(currentValue, newValue, changed, [](bool v) { return v ? 1.0 : 0.0; });
}

// -- VoInt ------------------------------------------------------------------

std::optional<std::string> VoInt::AsString() const { return std::to_string(Value()); }

void VoInt::SetToDefault(VoValueSource source) {
    const int32_t fallback = ResetsToMinimum(*this) ? VoClampToInt32(Validator()->MinValue()) : 0;
    SetValueInternal(GetDefault(fallback), source);
}

std::optional<boost::json::value> VoInt::Encode(VoValueSource sourceMask) {
    if (!IsFromSource(sourceMask)) return std::nullopt;
    return boost::json::value(static_cast<int64_t>(Value()));
}

void VoInt::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    bool changed = false;
    int32_t merged = MergeInternal(VoClampToInt32(CastJsonNumber(node)), changed);
    if (changed) SetValueInternal(merged, source);
}

int32_t VoInt::Merge(const int32_t& currentValue, int32_t newValue, bool& changed) {
    return MergeAsNumber(currentValue, newValue, changed, [](int32_t v) { return static_cast<double>(v); });
}

// -- VoFloat ----------------------------------------------------------------

std::optional<std::string> VoFloat::AsString() const { return VoArg::FloatText(Value()); }

void VoFloat::SetToDefault(VoValueSource source) {
    float fallback = 0.0f;
    if (ResetsToMinimum(*this)) {
        // The most negative double has no float: reset to the most negative
        // finite float rather than to negative infinity.
        constexpr double lowest = std::numeric_limits<float>::lowest();
        constexpr double highest = std::numeric_limits<float>::max();
        fallback = VoNarrowToFloat(std::clamp(Validator()->MinValue(), lowest, highest));
    }
    SetValueInternal(GetDefault(fallback), source);
}

std::optional<boost::json::value> VoFloat::Encode(VoValueSource sourceMask) {
    if (!IsFromSource(sourceMask)) return std::nullopt;
    return boost::json::value(static_cast<double>(Value()));
}

void VoFloat::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    bool changed = false;
    float merged = MergeInternal(VoNarrowToFloat(CastJsonNumber(node)), changed);
    if (changed) SetValueInternal(merged, source);
}

float VoFloat::Merge(const float& currentValue, float newValue, bool& changed) {
    return MergeAsNumber(currentValue, newValue, changed, [](float v) { return static_cast<double>(v); });
}

// -- VoDouble ---------------------------------------------------------------

std::optional<std::string> VoDouble::AsString() const { return VoArg::DoubleText(Value()); }

void VoDouble::SetToDefault(VoValueSource source) {
    const double fallback = ResetsToMinimum(*this) ? Validator()->MinValue() : 0.0;
    SetValueInternal(GetDefault(fallback), source);
}

std::optional<boost::json::value> VoDouble::Encode(VoValueSource sourceMask) {
    if (!IsFromSource(sourceMask)) return std::nullopt;
    return boost::json::value(Value());
}

void VoDouble::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    bool changed = false;
    double merged = MergeInternal(CastJsonNumber(node), changed);
    if (changed) SetValueInternal(merged, source);
}

double VoDouble::Merge(const double& currentValue, double newValue, bool& changed) {
    return MergeAsNumber(currentValue, newValue, changed, [](double v) { return v; });
}

// -- VoString ---------------------------------------------------------------

void VoString::SetToDefault(VoValueSource source) { SetValueInternal(GetDefault(std::nullopt), source); }

std::optional<boost::json::value> VoString::Encode(VoValueSource sourceMask) {
    if (!IsFromSource(sourceMask)) return std::nullopt;
    if (!Value()) return boost::json::value(nullptr);
    return boost::json::value(boost::json::string_view(*Value()));
}

void VoString::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    const boost::json::string& text = CastJsonNode<boost::json::string>(node);
    bool changed = false;
    Text merged = MergeInternal(std::string(text.data(), text.size()), changed);
    if (changed) SetValueInternal(std::move(merged), source);
}

VoString::Text VoString::Merge(const Text& currentValue, Text newValue, bool& changed) {
    if (MergeRule() == VoMergeRule::Custom) return CustomMerge(currentValue, std::move(newValue), changed);
    VoMergeTexts(MergeRule(), changed);
    return newValue;
}
