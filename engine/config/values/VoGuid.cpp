/*
 * Joins a prefix, a tag and a random GUID into one identifier, cuts it to a length and then checks
 * its characters. The static steps work only on their arguments and report a bad character through
 * an error text. GenerateGuid feeds them the value's settings, turns that error into an exception
 * and returns the text without storing it.
 */
#include "engine/config/values/VoGuid.h"

#include <uuid/uuid.h>

#include <stdexcept>

namespace {

// Cuts text to at most maxLength UTF-16 code units (the way lengths are
// counted by designers), never inside a character.
std::string CutToLength(const std::string& text, int32_t maxLength) {
    // A negative limit becomes 0, which keeps nothing; cast directly, it would turn into a huge
    // one.
    const size_t limit = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t bytes = 1;
        if (lead >= 0xF0) {
            bytes = 4;
        } else if (lead >= 0xE0) {
            bytes = 3;
        } else if (lead >= 0xC0) {
            bytes = 2;
        }
        // Four-byte sequences are surrogate pairs in UTF-16: with limit 3, "ab" plus one stops at
        // "ab", since 2 + 2 exceeds 3.
        const size_t width = bytes == 4 ? 2 : 1;
        if (units + width > limit) return text.substr(0, i);
        units += width;
        i += bytes;
    }
    return text;
}

// Empty text passes.
bool IsIdentifierText(const std::string& text) {
    for (char c : text) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::string VoGuid::GenerateBaseGuid() {
    uuid_t id;
    uuid_generate_random(id);
    // 36 characters and the terminator; dropping the four dashes leaves 32 digits.
    char text[37];
    uuid_unparse_lower(id, text);
    std::string digits;
    digits.reserve(32);
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c != '-') digits.push_back(*c);
    }
    return digits;
}

std::string VoGuid::CreateGuid(const Text& tag, bool separateTag, const Text& prefix, const Text& separator,
                               int32_t maxGuidLength, const Text& baseGuid, Text& error) {
    error.reset();
    const std::string tagText = tag.value_or(std::string());
    const std::string prefixText = prefix.value_or(std::string());
    const std::string separatorText = separator.value_or(std::string());
    // Only null generates a GUID; an empty base stays empty and adds no trailing separator.
    const std::string base = baseGuid ? *baseGuid : GenerateBaseGuid();

    // Prefix "it", tag "gem" and separator "_" give "it_gem" when separated, otherwise "itgem".
    const std::string head = separateTag && !tagText.empty() && !prefixText.empty()
                                 ? prefixText + separatorText + tagText
                                 : prefixText + tagText;
    std::string result;
    if (head.empty()) {
        result = base;
    } else {
        result = base.empty() ? head : head + separatorText + base;
    }
    // Cutting shortens the base GUID first, and characters cut off here are not checked.
    result = CutToLength(result, maxGuidLength);
    if (!IsIdentifierText(result)) error = "Use only numbers, letters, dashes, and underscores.";
    return result;
}

std::string VoGuid::GenerateGuid(const Text& tag) const {
    if (_requireTag && (!tag || tag->empty())) throw std::invalid_argument("Tag is required");
    Text error;
    std::string id = CreateGuid(tag, _separateTag, _prefix, _separator, _maxGuidLength, std::nullopt, error);
    if (error) throw std::invalid_argument(*error);
    return id;
}
