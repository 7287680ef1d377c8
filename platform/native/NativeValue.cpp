#include "platform/native/NativeValue.h"

#include <charconv>
#include <cstdio>

namespace native {

const char* NativeTypeName(NativeType type) noexcept {
    switch (type) {
        case NativeType::Void: return "void";
        case NativeType::Boolean: return "boolean";
        case NativeType::Int: return "int";
        case NativeType::Long: return "long";
        case NativeType::Float: return "float";
        case NativeType::Double: return "double";
        case NativeType::String: return "String";
        case NativeType::FloatArray: return "float[]";
    }
    return "?";
}

char NativeTypeCode(NativeType type) noexcept {
    switch (type) {
        case NativeType::Void: return 'V';
        case NativeType::Boolean: return 'Z';
        case NativeType::Int: return 'I';
        case NativeType::Long: return 'J';
        case NativeType::Float: return 'F';
        case NativeType::Double: return 'D';
        case NativeType::String: return 'S';
        case NativeType::FloatArray: return '[';
    }
    return '?';
}

std::optional<NativeType> NativeTypeFromCode(char code) noexcept {
    switch (code) {
        case 'V': return NativeType::Void;
        case 'Z': return NativeType::Boolean;
        case 'I': return NativeType::Int;
        case 'J': return NativeType::Long;
        case 'F': return NativeType::Float;
        case 'D': return NativeType::Double;
        case 'S': return NativeType::String;
        case '[': return NativeType::FloatArray;
        default: return std::nullopt;
    }
}

NativeError::NativeError(std::string exceptionClass, const std::string& message)
    : std::runtime_error(exceptionClass + ": " + message), _exceptionClass(std::move(exceptionClass)) {}

NativeValue NativeValue::DefaultOf(NativeType type) {
    switch (type) {
        case NativeType::Void: return Void();
        case NativeType::Boolean: return Bool(false);
        case NativeType::Int: return Int(0);
        case NativeType::Long: return Long(0);
        case NativeType::Float: return Float(0.0f);
        case NativeType::Double: return Double(0.0);
        case NativeType::String: return NullString();
        case NativeType::FloatArray: return FloatArray(std::nullopt);
    }
    return Void();
}

bool NativeValue::IsNull() const noexcept {
    if (_type == NativeType::String) return !std::get<std::optional<std::string>>(_value).has_value();
    if (_type == NativeType::FloatArray) return !std::get<std::optional<std::vector<float>>>(_value).has_value();
    return false;
}

namespace {

[[noreturn]] void WrongType(NativeType actual, NativeType wanted) {
    throw NativeError("java.lang.ClassCastException",
                      std::string(NativeTypeName(actual)) + " cannot be read as " + NativeTypeName(wanted));
}

template <class T>
const T& Get(const NativeType actual, NativeType wanted, const auto& storage) {
    if (actual != wanted) WrongType(actual, wanted);
    return std::get<T>(storage);
}

std::string FloatText(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "?";
    return std::string(buffer, end);
}

}  // namespace

bool NativeValue::AsBool() const { return Get<bool>(_type, NativeType::Boolean, _value); }
std::int32_t NativeValue::AsInt() const { return Get<std::int32_t>(_type, NativeType::Int, _value); }
std::int64_t NativeValue::AsLong() const { return Get<std::int64_t>(_type, NativeType::Long, _value); }
float NativeValue::AsFloat() const { return Get<float>(_type, NativeType::Float, _value); }
double NativeValue::AsDouble() const { return Get<double>(_type, NativeType::Double, _value); }
const std::optional<std::string>& NativeValue::AsString() const {
    return Get<std::optional<std::string>>(_type, NativeType::String, _value);
}
const std::optional<std::vector<float>>& NativeValue::AsFloatArray() const {
    return Get<std::optional<std::vector<float>>>(_type, NativeType::FloatArray, _value);
}

std::string NativeValue::ToString() const {
    switch (_type) {
        case NativeType::Void: return "void";
        case NativeType::Boolean: return AsBool() ? "true" : "false";
        case NativeType::Int: return std::to_string(AsInt());
        case NativeType::Long: return std::to_string(AsLong()) + "L";
        case NativeType::Float: return FloatText(AsFloat()) + "f";
        case NativeType::Double: return FloatText(AsDouble());
        case NativeType::String: return AsString() ? "\"" + *AsString() + "\"" : "null";
        case NativeType::FloatArray: {
            if (!AsFloatArray()) return "null";
            std::string text = "[";
            for (std::size_t i = 0; i < AsFloatArray()->size(); ++i) {
                if (i > 0) text += ",";
                text += FloatText((*AsFloatArray())[i]);
            }
            return text + "]";
        }
    }
    return "?";
}

std::string Signature(const NativeArgs& args) {
    std::string codes;
    codes.reserve(args.size());
    for (const NativeValue& arg : args) codes += NativeTypeCode(arg.Type());
    return codes;
}

}  // namespace native
