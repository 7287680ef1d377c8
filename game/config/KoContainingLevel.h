#pragma once
// The level file a nested record belongs to. Records inside a level (gem
// mixes, makers, patterns, events) check names against the level's tables,
// so their rules walk up their containers, the record itself first, to the
// first level record.

#include <string_view>

class VoValue;

class KoContainingLevel {
public:
    // The level found above record, or none (Found() false).
    static KoContainingLevel Of(const VoValue& record);

    // The text rules give when there is no level.
    static constexpr const char* NotFoundMessage = "Can't find a level that this is part of.";

    bool Found() const noexcept { return _level != nullptr; }
    // The level's GemMixTable has the key; false without a level or table.
    bool HasGemMix(std::string_view name) const;
    // The entry under key of the level's table named table (GemMixTable,
    // EventTable, PatternTable); null without a level, table or entry.
    const VoValue* FindEntry(std::string_view table, std::string_view key) const;
    // The level's list of mix names named list (ReelMixNames, BoardMixNames)
    // holds the text; null entries name nothing.
    bool ListHasName(std::string_view list, std::string_view name) const;

private:
    const VoValue* _level = nullptr;
};
