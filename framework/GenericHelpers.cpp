/*
 * Turns enum text into a 64-bit number for TryStringToEnum in the header, which then checks that
 * it fits the enum's type. A leading digit or sign selects number parsing; other text is read as
 * member names separated by commas, and one unknown name fails the whole text.
 */
#include "framework/GenericHelpers.h"

#include <cctype>

namespace Thornvale::UF::Util {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> ParseNumber(std::string_view text) {
    // from_chars accepts a leading minus but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12a" fails instead of giving 12.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int64_t> EnumUtils::ParseEnumText(const VoEnumDescription& description, std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    if (std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '-' || text.front() == '+') {
        return ParseNumber(text);
    }
    std::int64_t combined = 0;
    while (true) {
        std::size_t comma = text.find(',');
        std::string_view name = Trim(text.substr(0, comma));
        std::optional<std::int64_t> value = description.ValueOf(name);
        if (!value) return std::nullopt;
        // Names with the values 1 and 4 combine to 5.
        combined |= *value;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return combined;
}

}  // namespace Thornvale::UF::Util
