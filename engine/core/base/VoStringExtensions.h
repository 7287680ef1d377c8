#pragma once
// Text helpers used by every log line and assertion.

#include <string>
#include <string_view>

#include "engine/core/base/VoArg.h"

class VoStringExtensions {
public:
    // .NET-style composite formatting in the invariant culture: {0}..{2} with
    // optional alignment ({0,5}, {0,-5}) and format ({0:D2}, {0:N0}, {0:F2},
    // {0:X}, ...); "{{" and "}}" stand for single braces. When all three
    // arguments are absent the format comes back unchanged; absent arguments
    // read as empty texts; a malformed format comes back unchanged. Never throws.
    static std::string FormatSafe(VoArg format, VoArg a0 = {}, VoArg a1 = {}, VoArg a2 = {}) noexcept;

    // A null pointer reads as a missing text: two double quotes.
    static std::string WrapInQuotes(const char* value);
    static std::string WrapInQuotes(std::string_view value);
    // A blank before each capital that starts a word: "XMLParser" -> "XML Parser".
    static std::string SplitCamelCase(std::string_view value);
    // Removes every U+0020 blank.
    static std::string RemoveSpaces(std::string_view value);
    // XML escaping of & < > " '.
    static std::string Escape(std::string_view value);
};
