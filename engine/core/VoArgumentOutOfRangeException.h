/*
 * Puts the complete message into the std::out_of_range base, so what() is enough for logging, and
 * keeps both parts as own strings for handlers. The other constructors turn their value into text
 * and delegate to the string_view one.
 */
#pragma once
// The error raised for an argument outside its valid range: names the
// parameter and gives the value that was passed.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class VoArgumentOutOfRangeException : public std::out_of_range {
public:
    // For "index" and "7" the message ends in "(Parameter 'index')", a line break and "Actual
    // value was 7."
    VoArgumentOutOfRangeException(std::string_view paramName, std::string_view actualValue)
        : std::out_of_range("Specified argument was out of the range of valid values. (Parameter '" +
                            std::string(paramName) + "')\nActual value was " + std::string(actualValue) + "."),
          _paramName(paramName),
          _actualValue(actualValue) {}

    VoArgumentOutOfRangeException(std::string_view paramName, int64_t actualValue)
        : VoArgumentOutOfRangeException(paramName, std::to_string(actualValue)) {}
    // Without this overload a string literal would be ambiguous between the string_view and
    // std::string ones.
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
