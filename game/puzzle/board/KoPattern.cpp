/*
 * Turns a content record into a pattern that owns its own small board of template groups. The
 * drawing is read row by row: each character is looked up in the record's symbol entries, and each
 * entry found becomes a group placed at that square and the entry's layer. Squares that cannot be
 * placed are counted along the way and logged once at the end, so a faulty record still yields a
 * pattern.
 */
#include "game/puzzle/board/KoPattern.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/base/VoDebug.h"
#include "game/config/KoConfigPattern.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"

namespace {

using Operation = KoPattern::Operation;

}  // namespace

// The board is made by the arena, so _arena must stay declared before _gems: members are
// initialised in declaration order.
KoPattern::KoPattern(int columns, int rows)
    : _arena(std::make_unique<KoGemArena>()), _gems(_arena->NewBoard(columns, rows)) {}

// Defined here because the header only forward-declares KoGemArena, and unique_ptr needs the
// complete type to delete it.
KoPattern::~KoPattern() = default;

std::shared_ptr<KoPattern> KoPattern::MakeFromConfig(std::string name, const KoConfigPattern& config,
                                                     const KoGemFactory& gems) {
    const int rows = config.PatternData->IsNullOrUndefined() ? 0 : config.PatternData->Count();
    const std::size_t firstRowWidth = config.RowUnits(0).size();
    // A record that passed its rules is never clipped; an unchecked one may
    // not make a board larger than any it could be applied to.
    const int width = static_cast<int>(std::min<std::size_t>(firstRowWidth, KoConfigPattern::MaxWidth));
    const int height = std::min(rows, KoConfigPattern::MaxHeight);
    if (static_cast<std::size_t>(width) != firstRowWidth || height != rows)
        VoDebug::LogError("Pattern {0} of {1} squares is clipped to {2}.", name,
                          std::to_string(firstRowWidth) + " by " + std::to_string(rows),
                          std::to_string(width) + " by " + std::to_string(height));

    auto pattern = std::make_shared<KoPattern>(width, height);
    pattern->Name = std::move(name);
    pattern->ApplyOperation = config.ApplyOperation->Value();
    int unplaced = 0;
    for (int y = 0; y < height; ++y) {
        const std::u16string row = config.RowUnits(y);
        // Counts every square past the width, blanks included: a row of 7 units on a board 5 wide
        // adds 2.
        if (row.size() > static_cast<std::size_t>(width)) unplaced += static_cast<int>(row.size()) - width;
        for (int x = 0; x < static_cast<int>(std::min<std::size_t>(row.size(), width)); ++x) {
            const char16_t unit = row[static_cast<std::size_t>(x)];
            // A space is a deliberately empty square, so it does not count as unplaced.
            if (unit == u' ') continue;
            const VoList<KoConfigSquareWithZ>* entries = config.SymbolEntries(unit);
            if (entries == nullptr) {
                ++unplaced;
                continue;
            }
            // One symbol may stack several groups on the same square, each at its own Z. Entries
            // without a gem group are passed over without being counted.
            for (int e = 0; e < entries->Count(); ++e) {
                const KoConfigSquareWithZ* entry = entries->Item(e);
                if (entry == nullptr || entry->GemGroup->IsNullOrUndefined()) continue;
                // The group is made in the pattern's own arena, which ties the template's lifetime
                // to the pattern holding it.
                if (KoGemGroup* group = KoGemGroup::MakeFromConfig(entry->GemGroup.get(), gems, pattern->Arena()))
                    pattern->Gems().InsertGemAt(group, x, y, entry->Z->Value());
            }
        }
    }
    if (unplaced > 0)
        VoDebug::LogError(
            "Pattern {0}: {1} squares hold no symbol of the pattern or lie past its width; nothing is "
            "placed there.",
            pattern->Name, unplaced);

    // Without a filter in the record, Filter stays null and the pattern is unrestricted.
    if (!config.Filter->IsNullOrUndefined()) {
        if (const KoConfigFilter* filter = config.Filter->UnionValue())
            pattern->Filter = KoGemFilter::MakeFromConfig(*filter, gems);
    }
    return pattern;
}
