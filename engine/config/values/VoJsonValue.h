#pragma once
// A value holding any JSON node unchanged: the content of patch commands and
// data embedded in server replies. The node is shared, not copied, and only
// forward-declared here; code that reads it includes
// engine/config/values/VoJsonDom.h.

#include "engine/config/values/VoValueT.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace boost::json {
class value;
class array;
class object;
}  // namespace boost::json

// The kind of node a JSON value holds; Unknown for none (or the JSON null).
VO_ENUM(VoJsonType, "Quorvalen.Engine.Config", Unknown, Array, Object, String, Number, Null, Boolean);

template <>
struct VoValueTraits<std::shared_ptr<boost::json::value>> {
    static constexpr bool IsReference = true;
    static std::shared_ptr<boost::json::value> Zero() noexcept { return nullptr; }
    // Nodes compare by content: an equal node assigned again is no change.
    static bool Equal(const std::shared_ptr<boost::json::value>& current,
                      const std::shared_ptr<boost::json::value>& next);
    static bool IsNullValue(const std::shared_ptr<boost::json::value>& value) noexcept { return !value; }
    // Compact JSON text; "[null]" without a node.
    static std::string Text(const std::shared_ptr<boost::json::value>& value, bool convertEmptyString);
};

class VoJsonValue : public VoValueT<std::shared_ptr<boost::json::value>> {
public:
    using Node = std::shared_ptr<boost::json::value>;

    // The validator held wraps the one asked for (same checks and range): an
    // object or array node has no container view, so its members are counted
    // instead of visited.
    explicit VoJsonValue(VoValidityChecks checks = VoValidityChecks::Default);
    explicit VoJsonValue(std::shared_ptr<const VoValidator> validator);

    VoJsonValue& SetMergeRule(VoMergeRule rule) noexcept {
        VoValue::SetMergeRule(rule);
        return *this;
    }

    VoJsonType JsonType() const;
    // Objects, arrays and no node at all read as Dictionary or List.
    VoValueNativeType NativeType() const override;
    // The node's number, boolean or text; VoValueConversionException for
    // another kind.
    double AsDouble() const override;
    bool AsBool() const override;
    std::optional<std::string> AsString() const override;
    // The held array or object node; VoValueConversionException for another
    // kind. These are the nodes themselves, not the container views.
    const boost::json::array& AsJsonList() const;
    const boost::json::object& AsJsonDictionary() const;
    // An object or array without members.
    bool IsEmpty() const override;

    using VoValue::ToJsonString;
    // The node's text, indented by `indent` spaces per level (compact below
    // 1); empty when the value is undefined or holds no node.
    std::string ToJsonString(int indent);

    void SetToDefault(VoValueSource source) override;
    // An equal copy of the held node (Value() is the node itself); the text
    // path below writes the node itself.
    std::optional<boost::json::value> Encode(VoValueSource sourceMask) override;
    bool WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) override;
    // Stores a copy of the node unchanged; no merge rule applies.
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;
};
