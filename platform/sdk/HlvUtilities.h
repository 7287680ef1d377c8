#pragma once
// Lists and dictionaries of texts as the flat JSON texts the publisher SDK's
// Java side takes, and the text dictionaries its answers are read into.
//
//   HlvUtilities::ConvertArrayOfStringsToJsonString(std::vector<std::string>{"a", "b"});  // ["a","b"]
//   HlvUtilities::ConvertDictionaryOfStringsToJsonString(HlvStringDictionary{{"k", "v"}});  // {"k":"v"}
//   HlvUtilities::ConvertArrayOfStringsToJsonString(std::nullopt);                          // none
//
// No whitespace is written; quotes, backslashes and control characters are
// escaped, so the result is always valid JSON.

#include <optional>
#include <string>
#include <utility>
#include <vector>

class VoValue;

// A dictionary of texts in its enumeration (insertion) order; a value may be
// missing. Keys are unique where the SDK layer builds one.
using HlvStringDictionary = std::vector<std::pair<std::string, std::optional<std::string>>>;

class HlvUtilities {
public:
    // None for no list; "[]" for an empty one.
    static std::optional<std::string> ConvertArrayOfStringsToJsonString(
        const std::optional<std::vector<std::string>>& listOfStrings);
    // None for no dictionary; "{}" for an empty one; a missing value is "".
    static std::optional<std::string> ConvertDictionaryOfStringsToJsonString(
        const std::optional<HlvStringDictionary>& dictionaryOfStrings);
    // The value's JSON text, compact, every source; none for no value.
    static std::optional<std::string> ConvertObjectToJsonString(VoValue* objectToSerialize);

    // The text as a JSON string, quotes included.
    static void AppendJsonString(std::string& out, const std::string& text);
};
