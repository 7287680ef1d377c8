/*
 * Converts texts between the form a table file holds, with line breaks and tabs as two-character
 * escapes, and the real characters used in memory. Decoding lets the base class read the node and
 * then unescapes the result. Encoding a table escapes the string members of the finished JSON
 * object, so the values in memory stay as they are.
 */
#include "engine/presentation/VoDisplayTextString.h"

#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"

namespace {

constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";

// One pass from left to right into a new string, so text just inserted is never matched again. The
// searched text must not be empty, or the search would match at the same place forever.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start);
        out.append(to);
        start = at + from.size();
    }
    out.append(text, start, std::string::npos);
    text = std::move(out);
}

}  // namespace

std::string VoDisplayTextString::Escape(const Text& text) {
    if (!text) return "[null]";
    std::string escaped = *text;
    // The pair goes first; otherwise one CR LF would turn into two escaped breaks.
    ReplaceAll(escaped, "\r\n", "\\n");
    ReplaceAll(escaped, "\n", "\\n");
    ReplaceAll(escaped, "\r", "\\n");
    ReplaceAll(escaped, "\t", "\\t");
    ReplaceAll(escaped, kZeroWidthSpace, "");
    return escaped;
}

std::string VoDisplayTextString::Unescape(std::string_view text) {
    std::string unescaped(text);
    ReplaceAll(unescaped, "\\n", "\n");
    ReplaceAll(unescaped, "\\t", "\t");
    return unescaped;
}

void VoDisplayTextString::SetText(const Text& text, bool isEscaped) {
    Text stored = isEscaped ? text : Text(Escape(text));
    VoValueT::SetValue(std::move(stored));
}

void VoDisplayTextString::DecodeInternal(const boost::json::value& node, VoValueSource source) {
    VoReadOnlyString::DecodeInternal(node, source);
    if (const Text& text = Value(); text && text->find('\\') != std::string::npos) {
        // Stored again under its current source, so unescaping does not change where the value
        // counts as coming from.
        SetValueInternal(Unescape(*text), Source());
    }
}

std::optional<boost::json::value> VoDisplayTextTable::Encode(VoValueSource sourceMask) {
    std::optional<boost::json::value> node = VoDictionary::Encode(sourceMask);
    if (node && node->is_object()) {
        for (auto& member : node->as_object()) {
            if (!member.value().is_string()) continue;
            const boost::json::string& text = member.value().as_string();
            member.value() = boost::json::string(VoDisplayTextString::Escape(std::string(text.data(), text.size())));
        }
    }
    return node;
}

bool VoDisplayTextTable::WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) {
    std::optional<boost::json::value> node = Encode(sourceMask);
    if (!node) return false;
    writer.Value(*node);
    return true;
}
