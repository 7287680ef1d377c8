/*
 * Converts optional texts, flags, floats, lists and dictionaries to delimited text and back. The
 * list, dictionary and record writers build on SafeAppend, which ends each item with the
 * delimiter; lists and dictionaries then cut the last delimiter off. Reading goes through SplitRaw
 * and SafeSplit, then through the converters for each kind of value. The conversions are static
 * and share no state, while LumoStringDict keeps its own entries and index in step.
 */
#include "platform/social/LumoObject.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

// FloatToString writes this as "-Infinity" and ParseFloat reads that back to the same value, so
// the marker survives a round trip. Unlike a NaN it also equals itself, which the records'
// operator== relies on.
const float LumoObject::ERROR_FLOAT = -std::numeric_limits<float>::infinity();

// Meaningful only once the index is filled: with an empty index it returns null even for stored
// keys, so callers test _index.empty() first.
const std::size_t* LumoStringDict::IndexOf(const std::string& key) const {
    const auto found = _index.find(key);
    return found != _index.end() ? &found->second : nullptr;
}

// The index is either empty or covers every entry. Entries are never removed or reordered, so a
// stored place stays right.
void LumoStringDict::Set(const std::string& key, Text value) {
    if (!_index.empty()) {
        if (const std::size_t* at = IndexOf(key)) {
            _entries[*at].second = std::move(value);
            return;
        }
    } else {
        for (Entry& entry : _entries) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
    }
    // Reached only for a new key, so keys stay unique in _entries.
    _entries.emplace_back(key, std::move(value));
    if (!_index.empty()) {
        _index.emplace(key, _entries.size() - 1);
    } else if (_entries.size() > kIndexFrom) {
        // The 17th entry is the first to exceed kIndexFrom: all 17 keys are indexed at once, with
        // room reserved for 34.
        _index.reserve(_entries.size() * 2);
        for (std::size_t i = 0; i < _entries.size(); ++i) _index.emplace(_entries[i].first, i);
    }
}

// Null means the key is not stored; a pointer to an absent Text means it is stored without a
// value. The pointer leads into _entries, so a later Set that adds a key can invalidate it.
const LumoStringDict::Text* LumoStringDict::Find(const std::string& key) const {
    if (!_index.empty()) {
        const std::size_t* at = IndexOf(key);
        return at != nullptr ? &_entries[*at].second : nullptr;
    }
    for (const Entry& entry : _entries) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

// Callers move their buffer in and take it back as the result, so a growing text is not copied for
// each item.
std::string LumoObject::SafeAppend(std::string s, const Text& toAppend, std::string_view delim) {
    s += toAppend ? *toAppend : std::string("NULL");
    s += delim;
    return s;
}

// The items are views into s, whose characters must outlive them. The delimiter must not be empty,
// since the search would then match at start and never advance.
std::vector<std::string_view> LumoObject::SplitRaw(std::string_view s, std::string_view delim) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = s.find(delim, start);
        if (at == std::string_view::npos) break;
        items.push_back(s.substr(start, at - start));
        start = at + delim.size();
    }
    // The rest is kept even when empty, so n delimiters give n + 1 items: "a,b," split at ","
    // gives "a", "b" and "".
    items.push_back(s.substr(start));
    return items;
}

std::vector<LumoObject::Text> LumoObject::SafeSplit(std::string_view s, std::string_view delim) {
    std::vector<Text> items;
    for (std::string_view item : SplitRaw(s, delim)) {
        // The match is exact: "null" or " NULL" stays an ordinary text.
        if (item == "NULL")
            items.emplace_back(std::nullopt);
        else
            items.emplace_back(std::string(item));
    }
    return items;
}

bool LumoObject::StringToBool(const Text& s) { return s && (*s == "True" || *s == "true"); }

namespace {

// The text as a float, surrounding blanks and a leading '+' allowed; a
// number beyond the float range is an infinity, as the native side reads it.
float ParseFloat(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    // from_chars accepts a leading '-' but not a '+'.
    if (begin < end && text[begin] == '+') ++begin;
    // Only the start of the text goes into the message: it is outside input.
    const std::string shown = "LumoObject: \"" + text.substr(0, 32) + "\" is not a number";
    if (begin == end) throw LumoFormatError(shown);
    float value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    // from_chars ignores the locale and stops at the first character that does not fit, so
    // comparing ptr with last rejects "12abc".
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ptr != last || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        throw LumoFormatError(shown);
    }
    // from_chars leaves value at 0 when out of range, too large or too small alike, so strtof
    // decides: "1e50" becomes infinity. It needs the terminated copy because first to last is only
    // a range.
    if (ec == std::errc::result_out_of_range) value = std::strtof(std::string(first, last).c_str(), nullptr);
    return value;
}

}  // namespace

// The "NULL" test serves texts that did not pass through SafeSplit, which already makes them
// absent. Other non-numbers, blanks included, still throw.
float LumoObject::SafeConvertFloat(const Text& s) {
    if (!s || s->empty() || *s == "NULL") return ERROR_FLOAT;
    return ParseFloat(*s);
}

float LumoObject::ConvertFloat(const Text& s) {
    if (!s) return 0;
    return ParseFloat(*s);
}

std::string LumoObject::FloatToString(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float,
    // which fits easily in the buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string LumoObject::SerializeList(const std::optional<TextList>& list) {
    if (!list) return "NULL";
    std::string text;
    for (const Text& item : *list) text = SafeAppend(std::move(text), item, stringListDelimiter);
    // Each item adds at least a delimiter, so an empty text here means an empty list. For "a" and
    // "b" the final 16 characters go, leaving "a<ListLumoString>b".
    if (!text.empty()) text.resize(text.size() - std::string_view(stringListDelimiter).size());
    return text;
}

std::string LumoObject::SerializeDict(const LumoStringDict& dict) {
    std::string text;
    for (const LumoStringDict::Entry& entry : dict.Entries()) {
        text = SafeAppend(std::move(text), entry.first, stringDictDelimiter);
        text = SafeAppend(std::move(text), entry.second, stringDictDelimiter);
    }
    if (!text.empty()) text.resize(text.size() - std::string_view(stringDictDelimiter).size());
    return text;
}

std::vector<std::string> LumoObject::DeserializeList(const Text& text) {
    std::vector<std::string> list;
    if (!text || *text == "NULL") return list;
    for (Text& item : SafeSplit(*text, stringListDelimiter)) {
        if (item && !item->empty()) list.push_back(std::move(*item));
    }
    return list;
}

LumoStringDict LumoObject::DeserializeDict(const Text& text) {
    LumoStringDict dict;
    if (!text) return dict;
    std::vector<Text> items = SafeSplit(*text, stringDictDelimiter);
    // Items are taken as key and value pairs, and a last key without a value is dropped. Empty
    // text or "NULL" splits into one item, so it gives no entries. A repeated key keeps its first
    // place and takes the later value.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
        if (!items[i]) continue;
        dict.Set(*items[i], std::move(items[i + 1]));
    }
    return dict;
}

// Unlike SerializeList, this leaves the delimiter after the last item.
std::string LumoObject::StringListToString(const std::vector<std::string>& list, std::string_view delim) {
    std::string text;
    for (const std::string& item : list) {
        text += item;
        text += delim;
    }
    return text;
}

std::vector<LumoObject::Text> LumoObject::SplitRecord(const Text& text, std::string_view delim, std::size_t fields,
                                                      std::string_view className) {
    if (!text) throw LumoFormatError(std::string(className) + ": no text to read");
    std::vector<Text> items = SafeSplit(*text, delim);
    // Only too few items are an error. A five-field record that ends with its delimiter splits
    // into six items, the last one empty, so extra items must be allowed.
    if (items.size() < fields) {
        throw LumoFormatError(std::string(className) + ": " + std::to_string(items.size()) + " items, " +
                              std::to_string(fields) + " needed");
    }
    return items;
}
