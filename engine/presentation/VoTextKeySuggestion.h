#pragma once
// A key suggestion composed from the parts of where a text sits: the owner's
// type, the parent's prefix, the text's own prefix, its index in a list and
// its item key, joined with "." ("Shop.Item.Panel.Title.[2].Label").
//
//     VoTextKeySuggestion suggestion;
//     suggestion.SetTypePrefix("Shop");
//     suggestion.SetItemKey("Title");
//     suggestion.GetSuggestion();   // "Shop.Title"
//
// Setters keep the raw text; getters and the suggestion conform it (blanks
// become ".", prefixes end in ".").

#include <optional>
#include <string>

#include "engine/config/text/IVoTextKeySuggestion.h"

class VoTextKeySuggestion : public IVoTextKeySuggestion {
public:
    using Text = std::optional<std::string>;

    static constexpr int NotIndexed = -1;

    // Every blank replaced by "."; none stays none.
    static Text ConformKeyName(const Text& key);
    // Empty for none or an empty text; otherwise the conformed key name
    // ending in ".".
    static std::string ConformPrefix(const Text& prefix);
    // "[index]" for an index of 0 or more, else empty.
    static std::string GetIndexPrefix(int index);

    std::string TypePrefix() const { return ConformPrefix(_typePrefix); }
    void SetTypePrefix(Text prefix) { _typePrefix = std::move(prefix); }
    std::string Prefix() const { return ConformPrefix(_prefix); }
    void SetPrefix(Text prefix) { _prefix = std::move(prefix); }
    std::string ParentPrefix() const { return ConformPrefix(_parentPrefix); }
    void SetParentPrefix(Text prefix) { _parentPrefix = std::move(prefix); }
    Text ItemKey() const { return ConformKeyName(_itemKey); }
    void SetItemKey(Text key) { _itemKey = std::move(key); }
    bool IncludeParentPrefix() const noexcept { return _includeParentPrefix; }
    void SetIncludeParentPrefix(bool include) noexcept { _includeParentPrefix = include; }
    int Index() const noexcept { return _index; }
    void SetIndex(int index) noexcept { _index = index; }

    // The key is the type prefix and the parent prefix alone.
    bool UseParentPrefixAsKey = false;

    // -- IVoTextKeySuggestion ---------------------------------------------------
    std::optional<std::string> GetSuggestion() const override;
    bool HasFullKeySuggestion() const override;

private:
    Text _typePrefix;
    Text _prefix;
    Text _itemKey;
    Text _parentPrefix;
    bool _includeParentPrefix = true;
    int _index = NotIndexed;
};
