/*
 * Composes translation keys from optional pieces. Each non-empty prefix brings its own trailing
 * dot, so pieces can be joined directly and an empty one leaves no double dot.
 */
#include "engine/config/VoTextKeySuggestion.h"

#include <algorithm>

VoTextKeySuggestion::Text VoTextKeySuggestion::ConformKeyName(const Text& key) {
    if (!key) return std::nullopt;
    std::string conformed = *key;
    std::replace(conformed.begin(), conformed.end(), ' ', '.');
    return conformed;
}

std::string VoTextKeySuggestion::ConformPrefix(const Text& prefix) {
    if (!prefix || prefix->empty()) return {};
    std::string conformed = *ConformKeyName(prefix);
    if (!conformed.ends_with('.')) conformed += '.';
    return conformed;
}

std::optional<std::string> VoTextKeySuggestion::GetSuggestion() const {
    const std::string type = TypePrefix();
    const std::string parent = _includeParentPrefix ? ParentPrefix() : std::string();
    // Type "Shop" and parent "Item Panel" join to "Shop.Item.Panel.", and the last dot is cut.
    // Prefix, index and item key play no part.
    if (UseParentPrefixAsKey) {
        std::string key = type + parent;
        // Open when both prefixes are empty: nothing to cut then.
        if (!key.empty()) key.pop_back();
        return key;
    }
    std::string stem = type + parent + Prefix();
    std::string index;
    if (_index != NotIndexed) {
        // The dot moves from stem to index: "Shop.Title." with index 2 becomes "Shop.Title" and
        // ".[2].", ready for the item key.
        if (!stem.empty()) stem.pop_back();
        index = ConformPrefix(_index >= 0 ? "[" + std::to_string(_index) + "]" : std::string());
        if (!stem.empty() && !index.empty()) index.insert(index.begin(), '.');
    }
    return stem + index + ConformKeyName(_itemKey).value_or(std::string());
}
