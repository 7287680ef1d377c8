// Decoding, encoding, resets and merges of the scalar leaves.

#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"

#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

// The validator's minimum is the reset value of a ranged number.
bool ResetsToMinimum(const VoValue& value) {
    // One flag is enough. A custom range starting at 5 gives 5 as the fallback, while a number
    // with none of the three flags falls back to zero.
    return HasAny(value.Checks(),
                  VoValidityChecks::Positive | VoValidityChecks::Negative | VoValidityChecks::CustomRange);
}

using Text = std::optional<std::string>;

}  // namespace

// The branch is picked at compile time for each value type. Text hands back its own optional, so a
// null text stays without a value instead of turning into an empty one, and bool falls through to
// the base class.
template <class T, class Self>
std::optional<std::string> VoScalarValue<T, Self>::AsString() const {
    if constexpr (std::is_same_v<T, int32_t>) {
        return std::to_string(this->Value());
    } else if constexpr (std::is_same_v<T, float>) {
        return VoArg::FloatText(this->Value());
    } else if constexpr (std::is_same_v<T, double>) {
        return VoArg::DoubleText(this->Value());
    } else if constexpr (IsText) {
        return this->Value();
    } else {
        return VoValueType<T>::AsString();
    }
}

// Works out a fallback for the type, lets GetDefault choose the value from it, and stores the
// result directly. The merge rule has no say in a reset.
template <class T, class Self>
void VoScalarValue<T, Self>::SetToDefault(VoValueSource source) {
    T fallback{};
    if constexpr (IsText) {
        fallback = std::nullopt;
    } else if constexpr (IsNumber) {
        if (ResetsToMinimum(*this)) {
            const double minimum = this->Validator()->MinValue();
            if constexpr (std::is_same_v<T, int32_t>) {
                // With only the Negative check the minimum is the lowest finite double, far
                // outside 32 bits. A plain cast of such a number to int is undefined, hence the
                // clamp.
                fallback = VoClampToInt32(minimum);
            } else if constexpr (std::is_same_v<T, float>) {
                // The most negative double has no float: reset to the most
                // negative finite float rather than to negative infinity.
                constexpr double lowest = std::numeric_limits<float>::lowest();
                constexpr double highest = std::numeric_limits<float>::max();
                // The clamp is done on doubles, before narrowing: about -1.8e308 becomes about
                // -3.4e38, which a float can hold, while a minimum of 0 passes through unchanged.
                fallback = VoNarrowToFloat(std::clamp(minimum, lowest, highest));
            } else {
                fallback = minimum;
            }
        }
    }
    this->SetValueInternal(this->GetDefault(std::move(fallback)), source);
}

// No result means the value's source is not in the mask. That differs from a JSON null, which is a
// real result and stands for a null text.
template <class T, class Self>
std::optional<boost::json::value> VoScalarValue<T, Self>::Encode(VoValueSource sourceMask) {
    if (!this->IsFromSource(sourceMask)) return std::nullopt;
    const T& value = this->Value();
    if constexpr (IsText) {
        if (!value) return boost::json::value(nullptr);
        return boost::json::value(boost::json::string_view(*value));
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return boost::json::value(static_cast<int64_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        // JSON numbers here are doubles, so a float is written with its widened digits: 0.1f gives
        // about 0.10000000149.
        return boost::json::value(static_cast<double>(value));
    } else {
        return boost::json::value(value);
    }
}

// Returns false before touching the writer when the source is filtered out, and true once exactly
// one JSON value has been written, null included.
template <class T, class Self>
bool VoScalarValue<T, Self>::WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) {
    // Any is what saves and whole-tree texts ask for: no call to learn the answer.
    if (sourceMask != VoValueSource::Any && !this->IsFromSource(sourceMask)) return false;
    const T& value = this->Value();
    if constexpr (IsText) {
        if (value) {
            writer.String(*value);
        } else {
            writer.Null();
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        writer.Bool(value);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        writer.Int(value);
    } else {
        writer.Double(static_cast<double>(value));
    }
    return true;
}

// Converts the node to the value type, passes it through the merge, and stores the outcome only if
// the merge reports a change.
template <class T, class Self>
void VoScalarValue<T, Self>::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    T decoded{};
    if constexpr (IsText) {
        const boost::json::string& text = VoValue::CastJsonNode<boost::json::string>(node);
        // What the merge would hand back unchanged, stored without it.
        if (this->IsNullOrUndefined() || this->IsReadonly()) {
            // Builds the string in place from pointer and length, so there is one copy and
            // embedded zero characters survive.
            this->SetValueInternal(T(std::in_place, text.data(), text.size()), source);
            return;
        }
        decoded = std::string(text.data(), text.size());
    } else if constexpr (std::is_same_v<T, bool>) {
        decoded = VoValue::CastJsonNode<bool>(node);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        // JSON numbers are read as doubles. One such as 3e9 does not fit 32 bits, so it must not
        // reach a bare cast.
        decoded = VoClampToInt32(VoValue::CastJsonNumber(node));
    } else if constexpr (std::is_same_v<T, float>) {
        decoded = VoNarrowToFloat(VoValue::CastJsonNumber(node));
    } else {
        decoded = VoValue::CastJsonNumber(node);
    }
    bool changed = false;
    T merged = this->MergeInternal(std::move(decoded), changed);
    // When the merge keeps the current value, its source stays as it was too; the incoming source
    // is dropped with the incoming value.
    if (changed) this->SetValueInternal(std::move(merged), source);
}

// The result counts only when changed comes back true. Callers must test the flag before storing
// it.
template <class T, class Self>
T VoScalarValue<T, Self>::Merge(const T& currentValue, T newValue, bool& changed) {
    if constexpr (IsText) {
        if (this->MergeRule() == VoMergeRule::Custom)
            return this->CustomMerge(currentValue, std::move(newValue), changed);
        // Only the rule and the flag go in, not the texts, so outside the Custom rule the decision
        // cannot depend on what either text says.
        VoMergeTexts(this->MergeRule(), changed);
        return newValue;
    } else {
        // A truth value merges as 1 and 0, so Max keeps true once true.
        return this->MergeAsNumber(currentValue, newValue, changed, [](T v) { return static_cast<double>(v); });
    }
}

// The member bodies live in this source file, so each value type and class pair must be
// instantiated here. A new scalar type without its line fails to link.
template class VoScalarValue<bool, VoBool>;
template class VoScalarValue<int32_t, VoInt>;
template class VoScalarValue<float, VoFloat>;
template class VoScalarValue<double, VoDouble>;
template class VoScalarValue<Text, VoString>;
