#include "platform/sdk/JsonHelper.h"

#include <stdexcept>
#include <boost/json.hpp>

namespace {

// Messages are small; deeper nesting than this is refused as malformed.
constexpr std::size_t MaxMessageDepth = 128;

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t SkipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && IsJsonSpace(text[at])) ++at;
    return at;
}

// Past the closing quote of the string whose opening quote is at `at`, or npos.
std::size_t SkipString(std::string_view text, std::size_t at) {
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

// The place of the opening brace of the key's value (optionally after an
// opening bracket), searching from `from`; npos when there is none.
std::size_t FindKeyedOpen(std::string_view text, std::string_view handle, std::size_t from, bool inArray,
                          std::size_t* keyEnd) {
    const std::string quoted = "\"" + std::string(handle) + "\"";
    for (std::size_t at = text.find(quoted, from); at != std::string_view::npos; at = text.find(quoted, at + 1)) {
        std::size_t i = SkipSpace(text, at + quoted.size());
        if (i >= text.size() || text[i] != ':') continue;
        i = SkipSpace(text, i + 1);
        if (inArray) {
            if (i >= text.size() || text[i] != '[') continue;
            i = SkipSpace(text, i + 1);
        }
        if (i >= text.size() || text[i] != '{') continue;
        if (keyEnd != nullptr) *keyEnd = at + quoted.size();
        return i;
    }
    return std::string_view::npos;
}

// Past the brace that closes the object opened at `open`. Braces inside
// strings are text, not structure.
std::size_t CloseObject(std::string_view text, std::size_t open) {
    int depth = 1;
    std::size_t i = open + 1;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = SkipString(text, i);
            if (i == std::string_view::npos) break;
            continue;
        }
        if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return i + 1;
        ++i;
    }
    throw std::invalid_argument("JsonHelper: the object never closes");
}

std::string CutObject(std::string_view text, std::size_t open) {
    const std::size_t end = CloseObject(text, open);
    return std::string(text.substr(open, end - open));
}

}  // namespace

JsonMessage JsonMessage::CreateFromJSON(std::string_view json) {
    boost::json::parse_options options;
    options.max_depth = MaxMessageDepth;
    boost::json::error_code error;
    boost::json::value value =
        boost::json::parse(boost::json::string_view(json.data(), json.size()), error, {}, options);
    if (error) throw std::invalid_argument("Native message is not JSON: " + error.message());
    if (!value.is_object()) throw std::invalid_argument("Native message is not a JSON object");
    const boost::json::object& object = value.get_object();
    JsonMessage message;
    if (const boost::json::value* name = object.if_contains("name"); name != nullptr && name->is_string()) {
        message.name = std::string(name->get_string());
    }
    if (const boost::json::value* arg = object.if_contains("arg"); arg != nullptr && arg->is_string()) {
        message.arg = std::string(arg->get_string());
    }
    return message;
}

std::optional<std::string> JsonHelper::GetJsonObject(std::string_view jsonString, std::string_view handle) {
    const std::size_t open = FindKeyedOpen(jsonString, handle, 0, false, nullptr);
    if (open == std::string_view::npos) return std::nullopt;
    return CutObject(jsonString, open);
}

std::optional<std::vector<std::string>> JsonHelper::GetJsonObjects(std::string_view jsonString,
                                                                   std::string_view handle) {
    std::vector<std::string> found;
    std::size_t from = 0;
    std::size_t keyEnd = 0;
    for (std::size_t open = FindKeyedOpen(jsonString, handle, from, false, &keyEnd); open != std::string_view::npos;
         open = FindKeyedOpen(jsonString, handle, from, false, &keyEnd)) {
        found.push_back(CutObject(jsonString, open));
        from = keyEnd;
    }
    if (found.empty()) return std::nullopt;
    return found;
}

std::optional<std::vector<std::string>> JsonHelper::GetJsonObjectArray(std::string_view jsonString,
                                                                       std::string_view handle) {
    std::size_t open = FindKeyedOpen(jsonString, handle, 0, true, nullptr);
    if (open == std::string_view::npos) return std::nullopt;
    std::vector<std::string> objects;
    for (;;) {
        const std::size_t end = CloseObject(jsonString, open);
        objects.emplace_back(jsonString.substr(open, end - open));
        // Forward to the next object, or the bracket that ends the array.
        std::size_t i = end;
        while (i < jsonString.size() && jsonString[i] != '{' && jsonString[i] != ']') {
            if (jsonString[i] == '"') {
                i = SkipString(jsonString, i);
                if (i == std::string_view::npos) break;
            } else {
                ++i;
            }
        }
        if (i == std::string_view::npos || i >= jsonString.size()) {
            throw std::invalid_argument("JsonHelper: the array never closes");
        }
        if (jsonString[i] == ']') return objects;
        open = i;
    }
}
