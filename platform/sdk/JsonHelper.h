#pragma once
// Small readers of the native layer's message texts.
//
// JsonMessage reads the two string fields of a message; JsonHelper cuts the
// text of an object value out of raw JSON text, so a handler receives an
// object argument exactly as the native side wrote it:
//
//   JsonHelper::GetJsonObject(R"({"name":"X","arg":{"a":{"b":1}}})", "arg");  // {"a":{"b":1}}
//
// The key is matched as written wherever it stands; the object is cut at the
// brace that closes it, braces inside JSON strings not counted.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonMessage {
    std::string name;
    std::string arg;

    // Throws std::invalid_argument when the text is not a JSON object. A key
    // that is missing or not a string leaves its field empty.
    static JsonMessage CreateFromJSON(std::string_view json);
};

class JsonHelper {
public:
    // The object that is the value of the first occurrence of the key; none
    // when there is no such occurrence. Throws std::invalid_argument when the
    // object never closes.
    static std::optional<std::string> GetJsonObject(std::string_view jsonString, std::string_view handle);
    // The same for every occurrence, in text order; none when there is none.
    static std::optional<std::vector<std::string>> GetJsonObjects(std::string_view jsonString, std::string_view handle);
    // The objects of the array that is the value of the first occurrence of
    // the key, when the array begins with an object; none otherwise.
    static std::optional<std::vector<std::string>> GetJsonObjectArray(std::string_view jsonString,
                                                                      std::string_view handle);
};
