#pragma once
// A small piece of board content drawn as rows of text: each character of a
// row is one square, and the symbol table says which gem groups, on which
// layers, a character puts there. Levels keep named patterns; highlight
// slides and the reel-override payload hold one each.
//
//   {"ApplyOperation": "Overwrite",
//    "SymbolDefinitions": {"B": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]},
//    "PatternData": ["B B", " B "],
//    "Filter": {"_type": "Filter", "_value": {...}}}

#include <optional>
#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/containers/VoUnion.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoConfigFilter.h"
#include "game/config/KoConfigSquareWithZ.h"
#include "game/puzzle/board/KoPattern.h"

// One row of a pattern; undefined until a layer sets it.
class KoMonospaceString : public VoString {
public:
    KoMonospaceString() : VoString(VoValidityChecks::Default) {}
};

class KoConfigPattern : public VoDictionary<> {
public:
    // The largest board of the rules, the play field: a pattern that cannot
    // fit it is refused rather than built.
    static constexpr int MaxWidth = 7;
    static constexpr int MaxHeight = 8;

    VO_FIELD(VoStringBackedEnum<KoPattern::Operation>, ApplyOperation, KoPattern::Operation::Overwrite,
             VoEnumType::Sequential);
    VO_FIELD(VoEditableDictionary<VoList<KoConfigSquareWithZ>>, SymbolDefinitions, VoValidityChecks::NotEmpty);
    VO_FIELD(VoList<KoMonospaceString>, PatternData, VoValidityChecks::NotEmpty);
    VO_FIELD(VoUnion<KoConfigFilter>, Filter, FilterTable(), VoValidityChecks::Optional);

    KoConfigPattern() : VoDictionary(VoValidityChecks::Default) {}

    // The drawing rules: rows, then symbol keys, then the pattern's size,
    // then multi-square groups.
    std::optional<std::string> DoCustomValidation() const override;

    // Row y in UTF-16 units, one square per unit; empty for a null row.
    std::u16string RowUnits(int y) const;
    // The entries of the symbol a unit stands for; null for a space, for a
    // unit that is no key and for half of a surrogate pair.
    const VoList<KoConfigSquareWithZ>* SymbolEntries(char16_t unit) const;

private:
    static std::vector<const VoType*> FilterTypes();
    static const std::vector<std::string>& FilterTypeIds();
    static const VoUnionTypes& FilterTable();
};
