/*
 * Joins key parts by plain concatenation. Each prefix is conformed to end in "." or to be empty,
 * so a part that is not set leaves no stray separator, and GetSuggestion only has to adjust the
 * dots around the index.
 */
#include "engine/presentation/VoTextKeySuggestion.h"

#include <algorithm>

VoTextKeySuggestion::Text VoTextKeySuggestion::ConformKeyName(const Text& key) {
    if (!key) return std::nullopt;
    std::string conformed = *key;
    std::replace(conformed.begin(), conformed.end(), ' ', '.');
    return conformed;
}

std::string VoTextKeySuggestion::ConformPrefix(const Text& prefix) {
    if (!prefix || prefix->empty()) return {};
    // The dereference holds because a key name is none only for none, and the replacement keeps
    // the length, so back() has a character to read.
    std::string conformed = *ConformKeyName(prefix);
    if (conformed.back() != '.') conformed.push_back('.');
    return conformed;
}

std::string VoTextKeySuggestion::GetIndexPrefix(int index) {
    return index >= 0 ? "[" + std::to_string(index) + "]" : std::string();
}

std::optional<std::string> VoTextKeySuggestion::GetSuggestion() const {
    const std::string type = TypePrefix();
    const std::string parent = _includeParentPrefix ? ParentPrefix() : std::string();
    if (UseParentPrefixAsKey) {
        std::string key = type + parent;
        // Both prefixes empty leave no trailing "." to drop.
        if (!key.empty()) key.pop_back();
        return key;
    }
    std::string key = type + parent + Prefix();
    std::string index;
    if (_index != NotIndexed) {
        // The dot dropped here returns at the head of the index part: "Shop." with index 2 and
        // item key "Label" gives "Shop" + ".[2]." + "Label". Without prefixes the key starts at
        // "[2].".
        if (!key.empty()) key.pop_back();
        index = ConformPrefix(GetIndexPrefix(_index));
        if (!key.empty()) index.insert(index.begin(), '.');
    }
    return key + index + ItemKey().value_or(std::string());
}

bool VoTextKeySuggestion::HasFullKeySuggestion() const {
    return UseParentPrefixAsKey || (_prefix.has_value() && _itemKey.has_value());
}
