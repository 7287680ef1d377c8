#include "platform/sdk/hlvSettings.h"

#include "platform/sdk/HlvCall.h"

using native::NativeValue;
namespace {
constexpr const char* Java = native::javaclass::HlvSettings;
}

bool hlvSettings::getBoolean(const std::optional<std::string>& key, bool withDefault) {
    return HlvCall::Bool(Java, "getBoolean", {HlvCall::Text(key), NativeValue::Bool(withDefault)});
}

double hlvSettings::getDouble(const std::optional<std::string>& key, double withDefault) {
    return HlvCall::Double(Java, "getDouble", {HlvCall::Text(key), NativeValue::Double(withDefault)});
}

std::int32_t hlvSettings::getInteger(const std::optional<std::string>& key, std::int32_t withDefault) {
    return HlvCall::Int(Java, "getInteger", {HlvCall::Text(key), NativeValue::Int(withDefault)});
}

std::int64_t hlvSettings::getLong(const std::optional<std::string>& key, std::int64_t withDefault) {
    return HlvCall::Long(Java, "getLong", {HlvCall::Text(key), NativeValue::Long(withDefault)});
}

std::optional<std::string> hlvSettings::getString(const std::optional<std::string>& key,
                                                  const std::optional<std::string>& withDefault) {
    return HlvCall::String(Java, "getString", {HlvCall::Text(key), HlvCall::Text(withDefault)});
}
