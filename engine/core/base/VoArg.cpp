/*
 * Turns a VoArg into text and compares two of them, both by switching on the stored kind, which
 * decides the union member that may be read. Floating point kinds go through one formatter that
 * takes the shortest digits from std::to_chars and lays them out again. Object text comes from the
 * callback stored with the pointer, so the object must still be alive when ToString runs.
 */
#include "engine/core/base/VoArg.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace {

// .NET's general form of the shortest round-trip digits: plain notation while
// the decimal point lies within max(digits, precision) places and the value is
// at least 1E-04, else "d.dddE+XX".
std::string GeneralText(double value, int precision, bool isFloat) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // A float is narrowed back before conversion so the digits are the shortest for a float: 0.1f
    // gives "0.1", not the longer expansion of its double value.
    std::to_chars_result result =
        isFloat
            ? std::to_chars(buffer, buffer + sizeof(buffer), static_cast<float>(value), std::chars_format::scientific)
            : std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));

    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::size_t ePos = text.find('e');
    std::string digits;
    for (char c : text.substr(0, ePos)) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    std::string_view expText = text.substr(ePos + 1);
    // std::from_chars accepts a leading minus but not a plus, so "+15" would leave the exponent at
    // 0.
    if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    // Negative zero keeps its sign and reads "-0".
    if (digits == "0") return out + "0";

    int digitCount = static_cast<int>(digits.size());
    // Digits before the decimal point: 1234.5 is 1.2345e+03, so 4. Zero or less means leading
    // zeros after the point.
    int decimalPos = exponent + 1;
    int maxDigits = std::max(digitCount, precision);
    // For doubles 1e14 gives 15 and stays plain, 1e15 gives 16 and becomes "1E+15". At the low end
    // 0.0001 gives -3 and stays plain, 0.00001 gives -4 and becomes "1E-05".
    if (decimalPos > maxDigits || decimalPos < -3) {
        out += digits[0];
        if (digitCount > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'E';
        out += exponent < 0 ? '-' : '+';
        int absExp = std::abs(exponent);
        if (absExp < 10) out += '0';
        out += std::to_string(absExp);
        return out;
    }
    if (decimalPos <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-decimalPos), '0');
        out += digits;
    } else if (decimalPos >= digitCount) {
        out += digits;
        // Restores zeros stripped from the digits: 1200 has "12" and position 4, so two are added.
        out.append(static_cast<std::size_t>(decimalPos - digitCount), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(decimalPos));
        out += '.';
        out.append(digits, static_cast<std::size_t>(decimalPos));
    }
    return out;
}

}  // namespace

std::string VoArg::DoubleText(double value) { return GeneralText(value, 15, false); }

std::string VoArg::FloatText(float value) { return GeneralText(static_cast<double>(value), 7, true); }

std::string VoArg::EngineObjectText(const platform::EngineObject& object) {
    return object.GetName() + " (" + object.GetTypeName() + ")";
}

std::string VoArg::ToString() const {
    switch (_kind) {
        case Kind::Absent: return {};
        case Kind::Text: return std::string(GetText());
        case Kind::Char: return std::string(1, static_cast<char>(_u.i));
        case Kind::Bool: return _u.b ? "True" : "False";
        case Kind::Int: return std::to_string(_u.i);
        case Kind::UInt: return std::to_string(_u.u);
        case Kind::Float: return FloatText(_u.f);
        case Kind::Double: return DoubleText(_u.d);
        case Kind::Object:
            // Tested before the callback, so a destroyed engine object's own ToString is not
            // called.
            if (_engineObject != nullptr && _engineObject->IsDestroyed()) return "null";
            if (_u.o.text != nullptr) return _u.o.text(_u.o.pointer);
            if (_engineObject != nullptr) return EngineObjectText(*_engineObject);
            return {};
    }
    return {};
}

bool VoArg::Equals(const VoArg& other) const noexcept {
    // A negative signed value must be ruled out before the cast, or -1 would equal the largest
    // uint64.
    if (_kind == Kind::Int && other._kind == Kind::UInt)
        return _u.i >= 0 && static_cast<std::uint64_t>(_u.i) == other._u.u;
    if (_kind == Kind::UInt && other._kind == Kind::Int) return other.Equals(*this);
    if (_kind != other._kind) return false;
    switch (_kind) {
        case Kind::Absent: return true;
        case Kind::Text: return GetText() == other.GetText();
        case Kind::Char:
        case Kind::Int: return _u.i == other._u.i;
        case Kind::UInt: return _u.u == other._u.u;
        case Kind::Bool: return _u.b == other._u.b;
        // NaN counts as equal to NaN here, unlike with ==.
        case Kind::Float: return _u.f == other._u.f || (std::isnan(_u.f) && std::isnan(other._u.f));
        case Kind::Double: return _u.d == other._u.d || (std::isnan(_u.d) && std::isnan(other._u.d));
        case Kind::Object: return _u.o.pointer == other._u.o.pointer;
    }
    return false;
}
