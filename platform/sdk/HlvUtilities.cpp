#include "platform/sdk/HlvUtilities.h"

#include "engine/config/values/VoValue.h"

void HlvUtilities::AppendJsonString(std::string& out, const std::string& text) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

std::optional<std::string> HlvUtilities::ConvertArrayOfStringsToJsonString(
    const std::optional<std::vector<std::string>>& listOfStrings) {
    if (!listOfStrings) return std::nullopt;
    std::string out = "[";
    for (const std::string& item : *listOfStrings) {
        AppendJsonString(out, item);
        out += ',';
    }
    if (out.back() == ',') out.pop_back();
    out += ']';
    return out;
}

std::optional<std::string> HlvUtilities::ConvertDictionaryOfStringsToJsonString(
    const std::optional<HlvStringDictionary>& dictionaryOfStrings) {
    if (!dictionaryOfStrings) return std::nullopt;
    std::string out = "{";
    for (const auto& [key, value] : *dictionaryOfStrings) {
        AppendJsonString(out, key);
        out += ':';
        AppendJsonString(out, value.value_or(std::string()));
        out += ',';
    }
    if (out.back() == ',') out.pop_back();
    out += '}';
    return out;
}

std::optional<std::string> HlvUtilities::ConvertObjectToJsonString(VoValue* objectToSerialize) {
    if (objectToSerialize == nullptr) return std::nullopt;
    return objectToSerialize->ToJsonString(0, VoValueSource::Any);
}
