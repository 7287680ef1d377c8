/*
 * Formats numbers and text the .NET way, with invariant separators, and offers small helpers for
 * quoting, splitting and escaping. FormatSafe hands the template to Compose, which scans it once
 * and sends each placeholder to FormatArgument. From there a letter with optional digits goes to
 * FormatInteger or FormatReal, and other number formats go to Custom. A nullopt from any of these
 * travels back up to FormatSafe, which then returns the template text unformatted instead of a
 * partly filled one. The formatters share no state except a per-thread scratch buffer for
 * rounding.
 */
#include "engine/core/base/VoStringExtensions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// Built by appending only: GCC 12 warns falsely (-Wrestrict) on inserting at
// the front of a string.
std::string Concat(std::string_view a, std::string_view b, std::string_view c = {}) {
    std::string out;
    out.reserve(a.size() + b.size() + c.size());
    out.append(a);
    out.append(b);
    out.append(c);
    return out;
}

std::string Signed(bool negative, std::string_view digits) { return Concat(negative ? "-" : "", digits); }

// Expects digits without a sign, which callers add afterwards. "7" at width 3 becomes "007"; a run
// already long enough is left alone.
void PadZeros(std::string& digits, std::size_t width) {
    if (digits.size() >= width) return;
    std::string padded(width - digits.size(), '0');
    padded.append(digits);
    digits.swap(padded);
}

// Inserts invariant thousands separators into a run of integer digits.
std::string Group(std::string_view digits) {
    std::string out;
    std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Counts from the right: "1234567" gets commas where 6 and 3 digits remain, giving
        // "1,234,567". The i > 0 test keeps "123" from starting with a comma.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Fixed notation, correctly rounded, with `decimals` places; optional grouping.
// The digits of |value| rounded to the decimals with a tie going away from
// zero, as .NET rounds; to_chars gives a tie to the even digit. Empty when
// the value is no exact tie at that place (the usual rounding stands).
std::string AwayFromZeroTie(double value, int decimals) {
    // Every finite double is exact within 1074 fraction digits.
    static constexpr int ExactDecimals = 1074;
    if (decimals >= ExactDecimals) return {};
    // Large enough for the longest case: 309 integer digits, the point and 1074 places make 1384
    // characters. Being per thread, it needs no lock.
    static thread_local char exact[1500];
    auto result =
        std::to_chars(exact, exact + sizeof(exact), std::fabs(value), std::chars_format::fixed, ExactDecimals);
    if (result.ec != std::errc()) return {};
    std::string_view text(exact, static_cast<std::size_t>(result.ptr - exact));
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return {};
    const std::size_t cut = dot + 1 + static_cast<std::size_t>(decimals);
    // A tie is a 5 at the first dropped place with nothing but zeros after it. 2.5 at no decimals
    // qualifies; 2.675 at two does not, because the stored double lies slightly below it and its
    // first dropped digit is 4.
    if (cut >= text.size() || text[cut] != '5' || text.find_first_not_of('0', cut + 1) != std::string_view::npos)
        return {};
    // With no decimals the point is dropped as well, so "2.5" leaves "2" and not "2.".
    std::string digits(text.substr(0, decimals > 0 ? cut : dot));
    // Add one unit at the last kept place.
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') continue;
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        // A 9 turns to 0 and the carry moves left. When it runs off the front, the 1 added below
        // completes it: 9.5 at no decimals goes from "9" to "0" to "10".
        digits[i] = '0';
    }
    return "1" + digits;
}

std::optional<std::string> Fixed(double value, int decimals, bool grouped) {
    if (std::isnan(value)) return std::string("NaN");
    if (std::isinf(value)) return std::string(value > 0 ? "Infinity" : "-Infinity");
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    // A precision of up to 99 fits, since sign, 309 integer digits, point and 99 places make 410
    // characters. A custom format can ask for more places than the buffer holds, and that ends
    // here.
    if (result.ec != std::errc()) return std::nullopt;
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::string tie = AwayFromZeroTie(value, decimals);
    if (!tie.empty()) {
        // The corrected text is copied into buffer because text is only a view: pointing it at
        // signedTie would leave it dangling once this block ends.
        const std::string signedTie = (value < 0 ? "-" : "") + tie;
        text = signedTie.size() <= sizeof(buffer) ? std::string_view(buffer, signedTie.copy(buffer, sizeof(buffer)))
                                                  : text;
    }
    // The sign is split off so that Group sees digits only. It is put back unless all digits are
    // zero: -0.004 at two decimals arrives as "-0.00" and leaves as "0.00".
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    std::size_t dot = text.find('.');
    std::string_view integer = text.substr(0, dot);
    // The fraction keeps its leading point, so it can be appended as it is, and no separators get
    // into it.
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot);
    // A value that rounds to zero loses its sign, as .NET writes it.
    bool allZero = text.find_first_not_of("0.") == std::string_view::npos;
    std::string out = (negative && !allZero) ? "-" : "";
    out += grouped ? Group(integer) : std::string(integer);
    out += fraction;
    return out;
}

std::string Exponential(double value, int decimals, bool upper) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[512];
    // Decimals are at most 99 here, through ParsePrecision or the default of 6, so the text fits
    // the buffer.
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific, decimals);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    std::size_t e = text.find('e');
    std::string out(text.substr(0, e));
    out += upper ? 'E' : 'e';
    std::string_view exp = text.substr(e + 1);
    // The exponent sign is copied before the zeros, so the padding lands between sign and digits:
    // 1234.5 at two decimals goes from "1.23e+03" to "1.23E+003".
    out += exp.front();
    exp.remove_prefix(1);
    // .NET writes at least three exponent digits here.
    for (std::size_t i = exp.size(); i < 3; ++i) out += '0';
    out += exp;
    return out;
}

// G with an explicit number of significant digits.
std::string GeneralPrecision(double value, int precision, bool upper) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char buffer[512];
    // Scientific form has one digit before the point, hence precision - 1 places for precision
    // significant digits. Callers pass 1 or more.
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific, precision - 1);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    std::size_t e = text.find('e');
    int exponent = 0;
    std::string_view expText = text.substr(e + 1);
    // from_chars accepts a minus but no leading plus.
    if (expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
    bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c != '.') digits += c;
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = negative ? "-" : "";
    // The number of digits that stand before the point; zero or less means the value starts with
    // "0.".
    int decimalPos = exponent + 1;
    int count = static_cast<int>(digits.size());
    // Scientific form is used when the integer part needs more digits than the precision, or when
    // the exponent is below -4. With precision 3, 1234.5 gives "1.23E+03"; 0.0001 stays fixed,
    // while 0.00001 becomes "1E-05".
    if (decimalPos > precision || decimalPos < -3) {
        out += digits[0];
        if (count > 1) out += Concat(".", std::string_view(digits).substr(1));
        out += upper ? 'E' : 'e';
        out += exponent < 0 ? '-' : '+';
        int absExp = std::abs(exponent);
        // Two exponent digits at least, against three in Exponential.
        if (absExp < 10) out += '0';
        out += std::to_string(absExp);
    } else if (decimalPos <= 0) {
        out += Concat("0.", std::string(static_cast<std::size_t>(-decimalPos), '0'), digits);
    } else if (decimalPos >= count) {
        // Puts back zeros trimmed as trailing ones: 1200 at precision 5 holds the digits "12" with
        // decimalPos 4, so two zeros follow.
        out += Concat(digits, std::string(static_cast<std::size_t>(decimalPos - count), '0'));
    } else {
        out += Concat(std::string_view(digits).substr(0, static_cast<std::size_t>(decimalPos)), ".",
                      std::string_view(digits).substr(static_cast<std::size_t>(decimalPos)));
    }
    return out;
}

// Custom numeric formats made of '0', '#', ',' and one '.': zero-padded and
// grouped numbers such as "00", "#,##0" or "0.0#". Anything else is refused.
std::optional<std::string> Custom(double value, std::string_view format) {
    if (format.find_first_not_of("0#,.") != std::string_view::npos) return std::nullopt;
    std::size_t dot = format.find('.');
    std::string_view integerPart = format.substr(0, dot);
    std::string_view fractionPart = dot == std::string_view::npos ? std::string_view() : format.substr(dot + 1);
    if (fractionPart.find_first_of(".,") != std::string_view::npos) return std::nullopt;
    // A comma counts as grouping only when it is not the last character of the integer part. The
    // find comes first, so back() is never called on an empty view.
    bool grouped = integerPart.find(',') != std::string_view::npos && integerPart.back() != ',';
    std::size_t firstZero = integerPart.find('0');
    int minInteger = 0;
    if (firstZero != std::string_view::npos) {
        // From the first '0' on, '#' places count as required digits too: "0#" needs two, "#,##0"
        // needs one.
        for (char c : integerPart.substr(firstZero)) {
            if (c == '0' || c == '#') ++minInteger;
        }
    }
    int minFraction = 0;
    int maxFraction = static_cast<int>(fractionPart.size());
    std::size_t lastZero = fractionPart.rfind('0');
    // Places up to the last '0' are kept, later ones only if not zero. "0.0#" keeps one and allows
    // two, so 2 gives "2.0" and 2.25 gives "2.25".
    if (lastZero != std::string_view::npos) minFraction = static_cast<int>(lastZero) + 1;

    std::optional<std::string> fixed = Fixed(value, maxFraction, false);
    // Passes on a failure, and also "NaN" and "Infinity", which must not be padded or grouped.
    if (!fixed || fixed->find_first_not_of("-0123456789.") != std::string::npos) return fixed;
    std::string text = *fixed;
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.erase(0, 1);
    std::size_t textDot = text.find('.');
    std::string integer = text.substr(0, textDot);
    std::string fraction = textDot == std::string::npos ? std::string() : text.substr(textDot + 1);
    while (static_cast<int>(fraction.size()) > minFraction && !fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    while (integer.size() > 1 && integer.front() == '0') integer.erase(0, 1);
    // A lone zero is dropped so that the format decides whether it shows: 0.5 is ".5" under
    // "#.##", and PadZeros restores the zero under "0.##".
    if (integer == "0") integer.clear();
    PadZeros(integer, static_cast<std::size_t>(minInteger));
    // Grouping follows padding so that the added zeros are grouped as well: 12 under "0,000"
    // becomes "0012", then "0,012".
    if (grouped) integer = Group(integer);
    std::string out = integer;
    if (!fraction.empty()) out += Concat(".", fraction);
    // A zero under "#" has lost all its digits by now; a single '0' is written instead of an empty
    // text.
    if (out.empty()) out.push_back('0');
    if (negative && out.find_first_not_of("0.,") != std::string::npos) out = Signed(true, out);
    return out;
}

std::optional<int> ParsePrecision(std::string_view digits) {
    // -1 stands for a letter without digits, and each format then applies its own default.
    if (digits.empty()) return -1;
    int precision = 0;
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), precision);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || precision > 99) {
        return std::nullopt;
    }
    return precision;
}

std::optional<std::string> FormatInteger(const VoArg& arg, char letter, int precision, std::string_view format) {
    bool isSigned = arg.GetKind() == VoArg::Kind::Int;
    std::int64_t signedValue = arg.GetInt();
    std::uint64_t unsignedValue = arg.GetUInt();
    bool negative = isSigned && signedValue < 0;
    // Negating as unsigned also covers the lowest 64-bit value, whose magnitude
    // 9223372036854775808 does not fit a signed integer.
    std::uint64_t magnitude =
        isSigned ? (negative ? 0 - static_cast<std::uint64_t>(signedValue) : static_cast<std::uint64_t>(signedValue))
                 : unsignedValue;
    // Used by E, P and G with a precision. Beyond 2^53 a double can lose low digits, which is why
    // D, X, N and F work on the integer itself.
    double asDouble = isSigned ? static_cast<double>(signedValue) : static_cast<double>(unsignedValue);
    switch (letter) {
        case 'D': {
            std::string digits = std::to_string(magnitude);
            PadZeros(digits, static_cast<std::size_t>(std::max(precision, 0)));
            return Signed(negative, digits);
        }
        case 'X': {
            std::uint64_t bits = isSigned ? static_cast<std::uint64_t>(signedValue) : unsignedValue;
            int size = arg.GetIntegerSize();
            // Cuts the sign extension down to the argument's own width, so -1 held in 4 bytes
            // prints as FFFFFFFF and not as 16 digits. Size 8 is left out because shifting by 64
            // bits is undefined.
            if (size < 8) bits &= (std::uint64_t{1} << (size * 8)) - 1;
            char buffer[32];
            auto result = std::to_chars(buffer, buffer + sizeof(buffer), bits, 16);
            std::string digits(buffer, result.ptr);
            PadZeros(digits, static_cast<std::size_t>(std::max(precision, 0)));
            // The letter argument is already upper case, so the case asked for has to be read from
            // the format itself.
            if (format.front() == 'X') {
                for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            return digits;
        }
        case 'N': {
            // The digits are exact, so the decimals can only be zeros: 1234 with N1 gives
            // "1,234.0".
            std::string digits = Group(std::to_string(magnitude));
            int decimals = precision < 0 ? 2 : precision;
            if (decimals > 0) digits += Concat(".", std::string(static_cast<std::size_t>(decimals), '0'));
            return Signed(negative, digits);
        }
        case 'F': {
            std::string digits = std::to_string(magnitude);
            int decimals = precision < 0 ? 2 : precision;
            if (decimals > 0) digits += Concat(".", std::string(static_cast<std::size_t>(decimals), '0'));
            return Signed(negative, digits);
        }
        case 'G':
            if (precision <= 0) return Signed(negative, std::to_string(magnitude));
            return GeneralPrecision(asDouble, precision, format.front() == 'G');
        case 'E': return Exponential(asDouble, precision < 0 ? 6 : precision, format.front() == 'E');
        case 'P': {
            std::optional<std::string> fixed = Fixed(asDouble * 100.0, precision < 0 ? 2 : precision, true);
            if (!fixed) return std::nullopt;
            return *fixed + " %";
        }
        default: return std::nullopt;
    }
}

std::optional<std::string> FormatReal(const VoArg& arg, char letter, int precision, std::string_view format) {
    bool isFloat = arg.GetKind() == VoArg::Kind::Float;
    double value = isFloat ? static_cast<double>(arg.GetFloat()) : arg.GetDouble();
    switch (letter) {
        case 'F': return Fixed(value, precision < 0 ? 2 : precision, false);
        case 'N': return Fixed(value, precision < 0 ? 2 : precision, true);
        case 'E': return Exponential(value, precision < 0 ? 6 : precision, format.front() == 'E');
        case 'P': {
            // The value is taken as a fraction: 0.256 gives "25.60 %" with the default two
            // decimals.
            std::optional<std::string> fixed = Fixed(value * 100.0, precision < 0 ? 2 : precision, true);
            if (!fixed) return std::nullopt;
            return *fixed + " %";
        }
        case 'R': return arg.ToString();
        case 'G':
            if (precision <= 0) return arg.ToString();
            return GeneralPrecision(value, precision, format.front() == 'G');
        // D and X are for integers only, so "{0:D2}" with a float ends here.
        default: return std::nullopt;
    }
}

// The text of one placeholder; nullopt when the format does not apply.
std::optional<std::string> FormatArgument(const VoArg& arg, std::string_view format) {
    // An argument that was not supplied leaves its placeholder empty; this is not treated as a
    // failure.
    if (arg.IsAbsent()) return std::string();
    VoArg::Kind kind = arg.GetKind();
    bool isInteger = kind == VoArg::Kind::Int || kind == VoArg::Kind::UInt;
    bool isReal = kind == VoArg::Kind::Float || kind == VoArg::Kind::Double;
    // Texts, bools and objects have no format of their own and ignore it.
    if (format.empty() || (!isInteger && !isReal)) return arg.ToString();

    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(format.front())));
    // "N2" is one letter plus digits and counts as standard. "0.0" goes to Custom, and so does
    // "Nx", which Custom refuses for its letters.
    bool standard = std::isalpha(static_cast<unsigned char>(format.front())) &&
                    format.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
    if (!standard) {
        double value = kind == VoArg::Kind::Int     ? static_cast<double>(arg.GetInt())
                       : kind == VoArg::Kind::UInt  ? static_cast<double>(arg.GetUInt())
                       : kind == VoArg::Kind::Float ? static_cast<double>(arg.GetFloat())
                                                    : arg.GetDouble();
        return Custom(value, format);
    }
    std::optional<int> precision = ParsePrecision(format.substr(1));
    if (!precision) return std::nullopt;
    return isInteger ? FormatInteger(arg, letter, *precision, format) : FormatReal(arg, letter, *precision, format);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Accepts {index}, {index,width} and {index,width:format}, where a negative width aligns left.
// "{0,5:F1}|" with 2.5 gives two blanks, then "2.5|". One malformed or unsuitable placeholder
// discards everything composed so far.
std::optional<std::string> Compose(std::string_view format, const VoArg* args[3]) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t i = 0;
    std::size_t n = format.size();
    while (i < n) {
        char c = format[i];
        // A closing brace outside a placeholder must be doubled; a single one makes the template
        // invalid.
        if (c == '}') {
            if (i + 1 < n && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            return std::nullopt;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        if (i >= n || !IsDigit(format[i])) return std::nullopt;
        int index = 0;
        while (i < n && IsDigit(format[i])) {
            index = index * 10 + (format[i] - '0');
            // Checked after each digit, so index can neither overflow nor reach past the three
            // entries of args.
            if (index > 2) return std::nullopt;
            ++i;
        }
        while (i < n && format[i] == ' ') ++i;
        int width = 0;
        bool leftAlign = false;
        if (i < n && format[i] == ',') {
            ++i;
            while (i < n && format[i] == ' ') ++i;
            if (i < n && format[i] == '-') {
                leftAlign = true;
                ++i;
            }
            if (i >= n || !IsDigit(format[i])) return std::nullopt;
            while (i < n && IsDigit(format[i])) {
                width = width * 10 + (format[i] - '0');
                // The cap is tested inside the loop, which prevents overflow and limits the
                // padding one placeholder can ask for.
                if (width > 100000) return std::nullopt;
                ++i;
            }
            while (i < n && format[i] == ' ') ++i;
        }
        std::string_view itemFormat;
        if (i < n && format[i] == ':') {
            // The item format runs to the first '}'; doubled braces are not recognised inside it.
            std::size_t start = ++i;
            while (i < n && format[i] != '}') {
                if (format[i] == '{') return std::nullopt;
                ++i;
            }
            itemFormat = format.substr(start, i - start);
        }
        if (i >= n || format[i] != '}') return std::nullopt;
        ++i;
        std::optional<std::string> text = FormatArgument(*args[index], itemFormat);
        if (!text) return std::nullopt;
        // Width is a minimum and never cuts the text. Comparing before subtracting avoids an
        // unsigned underflow. It counts bytes, so a multi-byte UTF-8 character takes up more than
        // one place.
        std::size_t padding = static_cast<std::size_t>(width) > text->size() ? width - text->size() : 0;
        if (!leftAlign) out.append(padding, ' ');
        out += *text;
        if (leftAlign) out.append(padding, ' ');
    }
    return out;
}

}  // namespace

std::string VoStringExtensions::FormatSafe(VoArg format, VoArg a0, VoArg a1, VoArg a2) noexcept {
    try {
        std::string formatText = format.IsNull() ? std::string() : format.ToString();
        // Without arguments the template is not parsed at all, so "{{" stays doubled here, while
        // with an argument it becomes "{".
        if (a0.IsAbsent() && a1.IsAbsent() && a2.IsAbsent()) return formatText;
        const VoArg* args[3] = {&a0, &a1, &a2};
        std::optional<std::string> composed = Compose(formatText, args);
        return composed ? std::move(*composed) : formatText;
    } catch (...) {
        // Out of memory or a throwing ToString: the caller still gets a text.
        try {
            // formatText is out of scope here, so the template is read again without calling
            // ToString. Copying it can throw too, and an exception leaving a noexcept function
            // would end the program, hence the inner try.
            return format.GetKind() == VoArg::Kind::Text ? std::string(format.GetText()) : std::string();
        } catch (...) {
            return {};
        }
    }
}

std::string VoStringExtensions::WrapInQuotes(const char* value) {
    // Has to be answered before the conversion, as building a string_view from a null pointer is
    // undefined.
    if (value == nullptr) return "\"\"";
    return WrapInQuotes(std::string_view(value));
}

std::string VoStringExtensions::WrapInQuotes(std::string_view value) {
    // Text that already starts and ends with a quote is returned unchanged, so wrapping twice adds
    // nothing. Quotes inside the text are not escaped.
    if (!value.empty() && value.front() == '"' && value.back() == '"') return std::string(value);
    std::string out;
    out.reserve(value.size() + 2);
    out += '"';
    out += value;
    out += '"';
    return out;
}

std::string VoStringExtensions::SplitCamelCase(std::string_view value) {
    auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
    auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
    std::string out;
    out.reserve(value.size() + value.size() / 4);
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (i > 0 && isUpper(c)) {
            char before = value[i - 1];
            bool afterLower = isLower(before);
            // Starts a new word at the last capital of a run when a small letter follows, so
            // "parseXMLFile" becomes "parse XML File". A capital after a digit gets no space:
            // "Level2Boss" stays whole. Only ASCII letters count.
            bool startsWord = isUpper(before) && i + 1 < value.size() && isLower(value[i + 1]);
            if (afterLower || startsWord) out += ' ';
        }
        out += c;
    }
    return out;
}

std::string VoStringExtensions::RemoveSpaces(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        // Only the blank is removed; tabs and line breaks stay.
        if (c != ' ') out += c;
    }
    return out;
}

std::string VoStringExtensions::Escape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    // A single pass over the input keeps the ampersands it writes from being escaped again. Input
    // that is already escaped does change: "&lt;" becomes "&amp;lt;".
    for (char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}
