/*
 * Backs a config value that holds one JSON node behind a shared pointer, and adapts validation to
 * it. Each constructor passes its validator or checks through NodeValidatorFor, so the base class
 * holds a wrapper that measures a non-empty object or array by its member count. Typed reads go
 * through JsonType, which classifies the held node and turns a missing one into Unknown before
 * anything is dereferenced. Decoding stores a deep copy, while Encode and WriteJson give the node
 * back under one shared condition: the source is in the mask and a node is held.
 */
#include "engine/config/values/VoJsonValue.h"

#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValidator.h"
#include "engine/core/base/VoExceptions.h"

#include <map>
#include <mutex>

namespace {

// The shared checks would ask a non-empty object or array node for a
// container view, which a JSON value does not have. This validator applies
// the same checks but counts the node's members instead, with no children
// to visit; every other node goes to the wrapped validator.
class VoJsonNodeValidator : public VoValidator {
public:
    // The base is initialized before _inner, so inner->Checks() still reads the pointer before it
    // is moved from. A null inner would be dereferenced here; the NodeValidatorFor overload taking
    // a pointer replaces null with the default checks first.
    explicit VoJsonNodeValidator(std::shared_ptr<const VoValidator> inner)
        : VoValidator(inner->Checks()), _inner(std::move(inner)) {
        // The range is copied because CheckIsValid compares member counts with this object's own
        // limits.
        SetMinValue(_inner->MinValue());
        SetMaxValue(_inner->MaxValue());
    }

    bool IsRanged() const noexcept override { return _inner->IsRanged(); }
    VoValidStatus DoCustomValidation(VoValue& value) const override { return _inner->DoCustomValidation(value); }
    void GetRange(std::vector<std::shared_ptr<VoValue>>& list) const override { _inner->GetRange(list); }
    VoValidStatus CheckIsValidInternal(double number) const override { return _inner->CheckIsValidInternal(number); }

    // The first failure decides the status: decode error, then range, then the validator's custom
    // check, then the value's own. With a range of 2 to 5, an array of six items gives
    // GreaterThanMaximum and one item gives LessThanMinimum.
    VoValidStatus CheckIsValid(VoValue& value, bool includeChildren) const override {
        const double members = MemberCount(value);
        // Zero covers scalars, a missing node and empty containers alike, so the wrapped validator
        // decides how emptiness is judged.
        if (members <= 0) return _inner->CheckIsValid(value, includeChildren);
        if (value.DecodeException() != nullptr) return VoValidStatus::DecodeError;
        if (members < MinValue()) return VoValidStatus::LessThanMinimum;
        if (members > MaxValue()) return VoValidStatus::GreaterThanMaximum;
        const VoValidStatus status = _inner->DoCustomValidation(value);
        if (status != VoValidStatus::Valid) return status;
        if (std::optional<std::string> message = value.DoCustomValidation()) return CustomError(*message, value);
        return VoValidStatus::Valid;
    }

private:
    // Counts only direct members: {"a":[1,2,3]} counts as 1. The result is a double so that it
    // compares directly with the limits.
    static double MemberCount(const VoValue& value) {
        const auto* json = dynamic_cast<const VoJsonValue*>(&value);
        if (json == nullptr || !json->Value()) return 0;
        const boost::json::value& node = *json->Value();
        if (node.is_object()) return static_cast<double>(node.get_object().size());
        if (node.is_array()) return static_cast<double>(node.get_array().size());
        return 0;
    }

    std::shared_ptr<const VoValidator> _inner;
};

std::shared_ptr<const VoValidator> NodeValidatorFor(VoValidityChecks checks) {
    // JSON values are created on worker threads too.
    // Never freed, and handed out without a control block, as the cached
    // validators it wraps are.
    static std::mutex mutex;
    static auto* cache = new std::map<VoValidityChecks, const VoValidator*>();
    // Held across both lookup and creation, so two threads asking for the same checks get the same
    // validator.
    std::lock_guard lock(mutex);
    // A first lookup inserts a null pointer, and the reference lets the next line fill that entry
    // in place.
    const VoValidator*& slot = (*cache)[checks];
    if (slot == nullptr) slot = new VoJsonNodeValidator(VoValidator::GetCachedValidator(checks));
    return std::shared_ptr<const VoValidator>(std::shared_ptr<const VoValidator>(), slot);
}

// Makes a new wrapper per call, which shares ownership of the given validator; only the null case
// uses the cache.
std::shared_ptr<const VoValidator> NodeValidatorFor(std::shared_ptr<const VoValidator> validator) {
    if (!validator) return NodeValidatorFor(VoValidityChecks::Default);
    return std::make_shared<const VoJsonNodeValidator>(std::move(validator));
}

}  // namespace

std::string VoValueTraits<std::shared_ptr<boost::json::value>>::Text(const std::shared_ptr<boost::json::value>& value,
                                                                     bool) {
    if (!value) return "[null]";
    return VoJson::Write(*value, 0);
}

VoJsonValue::VoJsonValue(VoValidityChecks checks) : VoValueT(NodeValidatorFor(checks)) {}

VoJsonValue::VoJsonValue(std::shared_ptr<const VoValidator> validator)
    : VoValueT(NodeValidatorFor(std::move(validator))) {}

bool VoValueTraits<std::shared_ptr<boost::json::value>>::Equal(const std::shared_ptr<boost::json::value>& current,
                                                               const std::shared_ptr<boost::json::value>& next) {
    if (!current || !next) return !current && !next;
    // The pointer test spares a deep comparison of a node with itself. It also means that a node
    // edited in place and passed again through the same pointer counts as equal.
    return current == next || *current == *next;
}

VoJsonType VoJsonValue::JsonType() const {
    const Node& node = Value();
    if (!node) return VoJsonType::Unknown;
    switch (node->kind()) {
        case boost::json::kind::array: return VoJsonType::Array;
        case boost::json::kind::object: return VoJsonType::Object;
        case boost::json::kind::string: return VoJsonType::String;
        case boost::json::kind::int64:
        case boost::json::kind::uint64:
        case boost::json::kind::double_: return VoJsonType::Number;
        case boost::json::kind::bool_: return VoJsonType::Boolean;
        // Null in VoJsonType is therefore never returned from here; a JSON null and a missing node
        // look the same to callers.
        case boost::json::kind::null: return VoJsonType::Unknown;
    }
    return VoJsonType::Unknown;
}

VoValueNativeType VoJsonValue::NativeType() const {
    const VoJsonType type = JsonType();
    switch (type) {
        case VoJsonType::Unknown:
        case VoJsonType::Object:
        case VoJsonType::Null: return VoValueNativeType::Dictionary;
        case VoJsonType::Array: return VoValueNativeType::List;
        case VoJsonType::String: return VoValueNativeType::String;
        // Integers are included: a node holding 7 reports Double.
        case VoJsonType::Number: return VoValueNativeType::Double;
        case VoJsonType::Boolean: return VoValueNativeType::Bool;
    }
    throw VoArgumentOutOfRangeException("JsonType", static_cast<int32_t>(type));
}

double VoJsonValue::AsDouble() const {
    // Passing this check also proves that a node is held, since JsonType gives Unknown without
    // one. The other typed reads rely on the same guarantee.
    if (JsonType() != VoJsonType::Number) throw VoValueConversionException(this, "double");
    return CastJsonNumber(*Value());
}

bool VoJsonValue::AsBool() const {
    if (JsonType() != VoJsonType::Boolean) throw VoValueConversionException(this, "bool");
    return Value()->get_bool();
}

std::optional<std::string> VoJsonValue::AsString() const {
    if (JsonType() != VoJsonType::String) throw VoValueConversionException(this, "string");
    const boost::json::string& text = Value()->get_string();
    // Built from pointer and length, so a text with an embedded zero character is kept whole.
    return std::string(text.data(), text.size());
}

// The reference points into the held node and must not outlive it.
const boost::json::array& VoJsonValue::AsJsonList() const {
    if (JsonType() != VoJsonType::Array) throw VoValueConversionException(this, ::ToString(VoJsonNodeType::Array));
    return Value()->get_array();
}

const boost::json::object& VoJsonValue::AsJsonDictionary() const {
    if (JsonType() != VoJsonType::Object) throw VoValueConversionException(this, ::ToString(VoJsonNodeType::Object));
    return Value()->get_object();
}

bool VoJsonValue::IsEmpty() const {
    const Node& node = Value();
    // No node is not the same as empty, and neither an empty string node nor a JSON null counts as
    // empty.
    if (!node) return false;
    if (node->is_object()) return node->get_object().empty();
    if (node->is_array()) return node->get_array().empty();
    return false;
}

std::string VoJsonValue::ToJsonString(int indent) {
    // A held JSON null still writes the text "null"; only a missing node or an undefined value
    // gives no text.
    if (IsUndefined() || !Value()) return {};
    return VoJson::Write(*Value(), indent < 1 ? 0 : indent);
}

void VoJsonValue::SetToDefault(VoValueSource source) { SetValueInternal(GetDefault(nullptr), source); }

std::optional<boost::json::value> VoJsonValue::Encode(VoValueSource sourceMask) {
    if (!IsFromSource(sourceMask) || !Value()) return std::nullopt;
    return *Value();
}

// Returns false before touching the writer, so a caller that has already written a key can take it
// back with Restore. The condition must stay the same as in Encode, or the two outputs would
// differ.
bool VoJsonValue::WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) {
    if (!IsFromSource(sourceMask) || !Value()) return false;
    writer.Value(*Value());
    return true;
}

void VoJsonValue::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    // The copy keeps the held node independent of the document being decoded, which may be changed
    // or destroyed afterwards.
    SetValueInternal(std::make_shared<boost::json::value>(node), source);
}
