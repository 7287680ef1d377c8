#pragma once
// The key suggestions that records and assets hand to the translation
// tooling: a fixed text, or a key composed from prefixes, an index and an
// item key ("Shop" + "Item Panel" + "Title" + [2] + "Label" gives
// "Shop.Item.Panel.Title.[2].Label"). Nothing in the game reads them.

#include <optional>
#include <string>
#include <utility>

#include "engine/config/IVoTextKeySuggestion.h"

class VoSimpleTextKeySuggestion : public IVoTextKeySuggestion {
public:
    VoSimpleTextKeySuggestion(std::optional<std::string> suggestion, bool isFullKey)
        : _suggestion(std::move(suggestion)), _isFullKey(isFullKey) {}

    std::optional<std::string> GetSuggestion() const override { return _suggestion; }
    bool HasFullKeySuggestion() const override { return _isFullKey; }

private:
    std::optional<std::string> _suggestion;
    bool _isFullKey;
};

class VoTextKeySuggestion : public IVoTextKeySuggestion {
public:
    using Text = std::optional<std::string>;
    static constexpr int NotIndexed = -1;

    // Blanks become "."; null stays null.
    static Text ConformKeyName(const Text& key);
    // "" for a null or empty text; else the conformed name ending in ".".
    static std::string ConformPrefix(const Text& prefix);

    std::string TypePrefix() const { return ConformPrefix(_typePrefix); }
    void SetTypePrefix(Text value) { _typePrefix = std::move(value); }
    std::string Prefix() const { return ConformPrefix(_prefix); }
    void SetPrefix(Text value) { _prefix = std::move(value); }
    Text ItemKey() const { return ConformKeyName(_itemKey); }
    void SetItemKey(Text value) { _itemKey = std::move(value); }
    std::string ParentPrefix() const { return ConformPrefix(_parentPrefix); }
    void SetParentPrefix(Text value) { _parentPrefix = std::move(value); }
    bool IncludeParentPrefix() const noexcept { return _includeParentPrefix; }
    void SetIncludeParentPrefix(bool value) noexcept { _includeParentPrefix = value; }
    int Index() const noexcept { return _index; }
    void SetIndex(int value) noexcept { _index = value; }

    bool UseParentPrefixAsKey = false;

    std::optional<std::string> GetSuggestion() const override;
    bool HasFullKeySuggestion() const override {
        return UseParentPrefixAsKey || (_prefix.has_value() && _itemKey.has_value());
    }

private:
    Text _typePrefix;
    Text _prefix;
    Text _itemKey;
    Text _parentPrefix;
    bool _includeParentPrefix = true;
    int _index = NotIndexed;
};
