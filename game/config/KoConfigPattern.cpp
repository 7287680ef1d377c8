/*
 * Decodes pattern rows into UTF-16 units and checks that symbols, layers and group sizes fit the
 * drawing. Validation first turns each row into units, then runs the row rules, the key rules, the
 * size limit and the big-gem rules, and the first failure ends it. The order matters, because
 * later steps rely on rows of equal width and on symbols whose entries sit on distinct layers. The
 * accessors share the same decoding and symbol lookup, so a unit index means the same square in
 * both.
 */
#include "game/config/KoConfigPattern.h"

#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/config/KoRegisteredTypeList.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// Rows and keys are measured in UTF-16 units, one square per unit, as the
// designers' tools count them. Bytes that are not UTF-8 count as one unit.
std::u16string ToUtf16(const std::string& text) {
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // The length test comes first, so a sequence cut off at the end of the text is never read
        // past it. A stray continuation byte has length 0 and fails here too.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Only the lead byte is consumed, so the byte that broke the sequence gets its own
            // turn: the bytes C3 41 give the replacement character and then "A".
            units.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += length;
        if (code >= 0x10000) {
            // Code points above 0xFFFF take two units and thus two squares: 0x1F48E becomes 0xF48E
            // here, then 0xD83D and 0xDC8E.
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return units;
}

// One unit as text. Half of a surrogate pair has no UTF-8 form of its own
// and shows as the replacement character.
std::string ToUtf8(char16_t unit) {
    std::uint32_t code = unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit;
    std::string text;
    if (code < 0x80) {
        text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (code >> 6)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        // Three bytes are enough, since one unit is never above 0xFFFF.
        text.push_back(static_cast<char>(0xE0 | (code >> 12)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    return text;
}

// Asked before each symbol lookup: ToUtf8 turns either half into the replacement character, which
// would otherwise match a key of that character.
bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

using Symbols = VoEditableDictionary<VoList<KoConfigSquareWithZ>>;
using Entries = VoList<KoConfigSquareWithZ>;

// The entries of the symbol at a square; null for a space or an unknown
// symbol (the row rules have reported those already).
const Entries* EntriesAt(const Symbols& symbols, char16_t unit) {
    if (unit == u' ' || IsSurrogate(unit)) return nullptr;
    return dynamic_cast<const Entries*>(symbols.FindChild(ToUtf8(unit)));
}

// An entry's area in squares, in 64 bits: sizes come from content.
struct Area {
    // Right and Bottom are the last squares covered, not one past them.
    std::int64_t Left, Top, Right, Bottom;
    bool Overlaps(const Area& other) const {
        // Equal edges count as overlap because the bounds are inclusive: columns 0 to 1 and 1 to 2
        // share column 1, while 0 to 1 and 2 to 3 do not meet.
        return other.Top <= Bottom && other.Bottom >= Top && other.Left <= Right && other.Right >= Left;
    }
};

// The symbol's square is the top left corner of its group. A group of size 2 by 1 at 3,4 covers
// columns 3 to 4 of row 4.
Area AreaOf(const KoConfigSquareWithZ& entry, std::int64_t x, std::int64_t y) {
    const KoConfigPointInt2d& size = *entry.GemGroup->GroupSize;
    return {x, y, x + size.X->Value() - 1, y + size.Y->Value() - 1};
}

bool IsBig(const KoConfigSquareWithZ& entry) {
    const KoConfigPointInt2d& size = *entry.GemGroup->GroupSize;
    return size.X->Value() > 1 || size.Y->Value() > 1;
}

std::optional<std::string> CheckRows(const std::vector<std::u16string>& rows, const std::vector<bool>& nulls,
                                     const Symbols& symbols) {
    // The first row sets the width for the rest. If it is null, the loop returns at index 0 before
    // this 0 is compared with anything.
    const std::size_t expected = rows.empty() ? 0 : rows[0].size();
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (nulls[y]) return "Empty pattern string at index " + std::to_string(y);
        if (rows[y].size() != expected)
            return "Pattern string at index " + std::to_string(y) + " is wrong length: Expected " +
                   std::to_string(expected) + ", found " + std::to_string(rows[y].size());
        for (char16_t unit : rows[y]) {
            if (unit == u' ') continue;
            if (IsSurrogate(unit) || !symbols.ContainsKey(ToUtf8(unit)))
                return "Unknown symbol in pattern: " + ToUtf8(unit);
        }
    }
    return std::nullopt;
}

std::optional<std::string> CheckKeys(const Symbols& symbols) {
    for (const std::string& key : symbols.Keys()) {
        // A square holds one unit, so a longer key could never be drawn. A character that needs a
        // surrogate pair counts as two and is refused as well.
        if (ToUtf16(key).size() != 1) return "Symbol key " + key + " is not a single character and needs to be at.";
        if (key == " ") return std::string("Spaces are not allowed as symbols.");
        const auto* entries = dynamic_cast<const Entries*>(symbols.FindChild(key));
        if (entries == nullptr || entries->Count() == 0) return "Symbol " + key + " has no gems in it.";
        // The first pair has the smallest i with a partner, and its next
        // partner j > i: the first two entries sharing a layer, by first place.
        std::unordered_map<std::int32_t, int> firstAt;
        int bestI = -1;
        int bestJ = -1;
        for (int k = 0; k < entries->Count(); ++k) {
            const KoConfigSquareWithZ* entry = entries->Item(k);
            // A null entry counts as layer 0, so it collides with another entry there.
            const std::int32_t z = entry != nullptr ? entry->Z->Value() : 0;
            auto [place, inserted] = firstAt.emplace(z, k);
            // emplace keeps the first place of each layer, and the strict comparison keeps that
            // place's earliest partner. Layers 0, -1, -1, 0 first give the pair 1 and 2, then 0
            // and 3, which is reported.
            if (!inserted && (bestI < 0 || place->second < bestI)) {
                bestI = place->second;
                bestJ = k;
            }
        }
        if (bestI >= 0)
            return "Z collision between elements " + std::to_string(bestI) + " and " + std::to_string(bestJ) +
                   " for symbol " + key;
    }
    return std::nullopt;
}

// Starts only from groups larger than one square, but compares them with groups of every size, so
// a single gem under a big one is found too. Positions in the messages are column, then row, from
// 0.
std::optional<std::string> CheckBigGems(const std::vector<std::u16string>& rows, const Symbols& symbols) {
    const auto height = static_cast<std::int64_t>(rows.size());
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const Entries* entries = EntriesAt(symbols, rows[y][x]);
            if (entries == nullptr) continue;
            for (int e = 0; e < entries->Count(); ++e) {
                const KoConfigSquareWithZ* entry = entries->Item(e);
                if (entry == nullptr || !IsBig(*entry)) continue;
                const Area area = AreaOf(*entry, static_cast<std::int64_t>(x), static_cast<std::int64_t>(y));
                const std::string at = "Big gem at " + std::to_string(x) + "," + std::to_string(y);
                // Bottom is inclusive, so in a pattern of 3 rows a group 2 high fits at row 1
                // (Bottom 2) but not at row 2 (Bottom 3).
                if (area.Bottom >= height) return at + " cannot extend off the bottom of the pattern's area.";
                if (area.Right >= static_cast<std::int64_t>(rows[y].size()))
                    return at + " cannot extend off the right of the pattern's area.";
                for (std::size_t j = 0; j < rows.size(); ++j) {
                    for (std::size_t i = 0; i < rows[j].size(); ++i) {
                        // Entries of the same square need no comparison: CheckKeys has already
                        // refused a symbol with two entries on one layer.
                        if (i == x && j == y) continue;
                        const Entries* others = EntriesAt(symbols, rows[j][i]);
                        if (others == nullptr) continue;
                        for (int o = 0; o < others->Count(); ++o) {
                            const KoConfigSquareWithZ* other = others->Item(o);
                            // Groups may cover each other as long as their layers differ.
                            if (other == nullptr || other->Z->Value() != entry->Z->Value()) continue;
                            if (area.Overlaps(
                                    AreaOf(*other, static_cast<std::int64_t>(i), static_cast<std::int64_t>(j))))
                                return at + " cannot intersect other gems.";
                        }
                    }
                }
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<const VoType*> KoConfigPattern::FilterTypes() { return {VoTypeOf<KoConfigFilter>()}; }

const std::vector<std::string>& KoConfigPattern::FilterTypeIds() {
    static const std::vector<std::string> ids = {"Filter"};
    return ids;
}

const VoUnionTypes& KoConfigPattern::FilterTable() {
    return KoRegisteredUnionTypes<KoConfigFilter, &KoConfigPattern::FilterTypes, &KoConfigPattern::FilterTypeIds>();
}

// A row index outside the pattern also gives an empty result. The row is decoded anew on each
// call, so a caller that walks its squares should keep the result.
std::u16string KoConfigPattern::RowUnits(int y) const {
    if (PatternData->IsNullOrUndefined() || y < 0 || y >= PatternData->Count()) return {};
    const KoMonospaceString* row = PatternData->Item(y);
    if (row == nullptr || !row->Value().has_value()) return {};
    return ToUtf16(*row->Value());
}

const VoList<KoConfigSquareWithZ>* KoConfigPattern::SymbolEntries(char16_t unit) const {
    if (SymbolDefinitions->IsNullOrUndefined()) return nullptr;
    return EntriesAt(*SymbolDefinitions, unit);
}

std::optional<std::string> KoConfigPattern::DoCustomValidation() const {
    if (SymbolDefinitions->IsNull()) return "Null symbol definitions.";
    if (PatternData->IsNull()) return "Null pattern data.";

    std::vector<std::u16string> rows;
    std::vector<bool> nulls;
    rows.reserve(static_cast<std::size_t>(PatternData->Count()));
    for (int y = 0; y < PatternData->Count(); ++y) {
        const KoMonospaceString* row = PatternData->Item(y);
        const bool isNull = row == nullptr || !row->Value().has_value();
        nulls.push_back(isNull);
        // The empty placeholder keeps both lists in step, and the flag lets CheckRows tell a null
        // row from one that is really empty.
        rows.push_back(isNull ? std::u16string() : ToUtf16(*row->Value()));
    }
    if (auto failure = CheckRows(rows, nulls, *SymbolDefinitions)) return failure;
    if (auto failure = CheckKeys(*SymbolDefinitions)) return failure;

    const std::size_t width = rows.empty() ? 0 : rows[0].size();
    // Tested before CheckBigGems, whose scan of squares against squares then meets at most 7 by 8,
    // or 56, of them.
    if (width > static_cast<std::size_t>(MaxWidth) || rows.size() > static_cast<std::size_t>(MaxHeight))
        return "Pattern of " + std::to_string(width) + " by " + std::to_string(rows.size()) +
               " squares is larger than the largest board, " + std::to_string(MaxWidth) + " by " +
               std::to_string(MaxHeight) + ".";

    if (auto failure = CheckBigGems(rows, *SymbolDefinitions)) return failure;
    // The base class check comes last, so a broken drawing rule is reported ahead of its findings.
    return VoDictionary::DoCustomValidation();
}
