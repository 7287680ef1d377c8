#pragma once
// The engine's exception family, in one place. Each derives from the standard
// exception a caller would catch it as (a missing key is an out_of_range, an
// unsupported operation a logic_error), so catch blocks written against the
// standard library keep working.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace boost::json {
class value;
}  // namespace boost::json

class VoValue;
enum class VoJsonNodeType;

// An argument outside its valid range: names the parameter and gives the
// value that was passed.
class VoArgumentOutOfRangeException : public std::out_of_range {
public:
    VoArgumentOutOfRangeException(std::string_view paramName, std::string_view actualValue)
        : std::out_of_range("Specified argument was out of the range of valid values. (Parameter '" +
                            std::string(paramName) + "')\nActual value was " + std::string(actualValue) + "."),
          _paramName(paramName),
          _actualValue(actualValue) {}

    VoArgumentOutOfRangeException(std::string_view paramName, int64_t actualValue)
        : VoArgumentOutOfRangeException(paramName, std::to_string(actualValue)) {}
    VoArgumentOutOfRangeException(std::string_view paramName, const char* actualValue)
        : VoArgumentOutOfRangeException(paramName, std::string_view(actualValue)) {}
    VoArgumentOutOfRangeException(std::string_view paramName, const std::string& actualValue)
        : VoArgumentOutOfRangeException(paramName, std::string_view(actualValue)) {}

    const std::string& ParamName() const noexcept { return _paramName; }
    const std::string& ActualValue() const noexcept { return _actualValue; }

private:
    std::string _paramName;
    std::string _actualValue;
};

// The failure of a keyed lookup for a key that has no entry.
class VoKeyNotFoundException : public std::out_of_range {
public:
    explicit VoKeyNotFoundException(std::string_view key)
        : std::out_of_range("The given key '" + std::string(key) + "' was not present in the dictionary.") {}
};

// An operation a stream cannot do.
class VoNotSupportedException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A cast between types that do not fit.
class VoInvalidCastException : public std::runtime_error {
public:
    VoInvalidCastException() : std::runtime_error("Specified cast is not valid.") {}
};

// A stream or file that failed.
class VoIOException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A required object that is missing.
class VoNullReferenceException : public std::runtime_error {
public:
    VoNullReferenceException() : std::runtime_error("Object reference not set to an instance of an object.") {}
};

// Raised by the reflection layer for lookups that must succeed and for calls
// whose arguments do not fit.
class VoReflectionException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An operation a class does not offer.
class VoNotImplementedException : public std::logic_error {
public:
    explicit VoNotImplementedException(const std::string& message) : std::logic_error(message) {}
};

// Raised for a cached asset of another type than asked, and for config
// files that cannot be created or found.
class VoAssetDatabaseException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value model's failures. Their messages are built from the value and
// the JSON node, so the constructors are defined with the value model.

// A value asked for a kind or view it does not have.
class VoValueConversionException : public std::runtime_error {
public:
    // value may be null; askedType is the name of the asked type.
    VoValueConversionException(const VoValue* value, const std::string& askedType);
};

// Raised by validation in mode ThrowErrors.
class VoValidationException : public std::runtime_error {
public:
    explicit VoValidationException(const std::string& message) : std::runtime_error(message) {}
};

// A JSON node of another kind than a decoder asked for.
class VoInvalidJsonNodeException : public VoValidationException {
public:
    // node may be null (no node at all).
    VoInvalidJsonNodeException(const boost::json::value* node, VoJsonNodeType expectedNodeType);
};
