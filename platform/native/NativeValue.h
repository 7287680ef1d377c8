#pragma once
// Values that cross the native bridge: the argument and result types of a
// static call, each boxed as one NativeValue.
//
//   std::vector<native::NativeValue> args = {native::NativeValue::String("key"), native::NativeValue::Bool(false)};
//   args[1].Type();          // NativeType::Boolean
//   native::Signature(args); // "SZ"
//
// Type codes, one letter per type, name methods in the catalogue and in
// error texts: V void, Z boolean, I int, J long, F float, D double,
// S String, [ float[].

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace native {

enum class NativeType : std::int32_t { Void = 0, Boolean, Int, Long, Float, Double, String, FloatArray };

// "void", "boolean", "int", "long", "float", "double", "String", "float[]".
const char* NativeTypeName(NativeType type) noexcept;
char NativeTypeCode(NativeType type) noexcept;
// None for a letter that names no type.
std::optional<NativeType> NativeTypeFromCode(char code) noexcept;

// A failure on the native side: a missing class or method, a thrown native
// exception, or a value of the wrong type. `ExceptionClass` names the native
// exception ("java.lang.RuntimeException").
class NativeError : public std::runtime_error {
public:
    NativeError(std::string exceptionClass, const std::string& message);
    const std::string& ExceptionClass() const noexcept { return _exceptionClass; }

private:
    std::string _exceptionClass;
};

class NativeValue {
public:
    // The result of a call declared void.
    NativeValue() = default;
    static NativeValue Void() { return NativeValue(); }
    static NativeValue Bool(bool value) { return NativeValue(NativeType::Boolean, value); }
    static NativeValue Int(std::int32_t value) { return NativeValue(NativeType::Int, value); }
    static NativeValue Long(std::int64_t value) { return NativeValue(NativeType::Long, value); }
    static NativeValue Float(float value) { return NativeValue(NativeType::Float, value); }
    static NativeValue Double(double value) { return NativeValue(NativeType::Double, value); }
    // None is the null reference.
    static NativeValue String(std::optional<std::string> value) {
        return NativeValue(NativeType::String, std::move(value));
    }
    static NativeValue NullString() { return String(std::nullopt); }
    static NativeValue FloatArray(std::optional<std::vector<float>> value) {
        return NativeValue(NativeType::FloatArray, std::move(value));
    }
    // The zero value of a type: false, 0, a null reference.
    static NativeValue DefaultOf(NativeType type);

    NativeType Type() const noexcept { return _type; }
    // A null String or float[] reference.
    bool IsNull() const noexcept;

    // Each throws NativeError when the value is of another type.
    bool AsBool() const;
    std::int32_t AsInt() const;
    std::int64_t AsLong() const;
    float AsFloat() const;
    double AsDouble() const;
    const std::optional<std::string>& AsString() const;
    const std::optional<std::vector<float>>& AsFloatArray() const;

    // For logs and test messages: `"text"`, `null`, `3`, `3L`, `0.5f`, `[1,2]`.
    std::string ToString() const;

    bool operator==(const NativeValue& other) const = default;

private:
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double,
                                 std::optional<std::string>, std::optional<std::vector<float>>>;
    template <class T>
    NativeValue(NativeType type, T value) : _type(type), _value(std::move(value)) {}

    NativeType _type = NativeType::Void;
    Storage _value;
};

using NativeArgs = std::vector<NativeValue>;

// The type codes of the arguments in order ("SZ").
std::string Signature(const NativeArgs& args);

}  // namespace native
