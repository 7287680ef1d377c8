/*
 * Finds the move adjustment for a level number and checks that the table gives one clear answer. A
 * range checks its own two ends, then the table compares pairs of ranges that passed their checks.
 * The lookup does not consult that result, so it has its own rule for overlaps.
 */
#include "game/config/KoLevelAdjustmentTable.h"

#include <vector>

std::optional<std::string> KoLevelAdjustmentRange::DoCustomValidation() const {
    // Both ends must be written before they are compared; otherwise a lone FirstLevel of 5 would
    // be measured against the default LastLevel of 1 and called reversed.
    if (!FirstLevel->IsUndefined() && !LastLevel->IsUndefined() && LastLevel->Value() < FirstLevel->Value()) {
        return std::string("Starting Level must be less than or equal to Ending Level.");
    }
    return VoDictionary::DoCustomValidation();
}

int KoLevelAdjustmentTable::GetAdjustmentForLevel(int level) const {
    if (IsNullOrUndefined()) return 0;
    // Walks from the back: with 1-10 giving 2 and then 5-20 giving -1, level 7 gets -1 and level 3
    // gets 2.
    for (int i = Count() - 1; i >= 0; --i) {
        const KoLevelAdjustmentRange* range = Item(i);
        if (range != nullptr && range->IsLevelInRange(level)) return range->Adjustment->Value();
    }
    return 0;
}

namespace {

// The overlap message of entries i < j, or none.
std::optional<std::string> CheckPair(const KoLevelAdjustmentRange& a, int i, const KoLevelAdjustmentRange& b, int j) {
    const int aFirst = a.FirstLevel->Value();
    const int aLast = a.LastLevel->Value();
    const int bFirst = b.FirstLevel->Value();
    const int bLast = b.LastLevel->Value();
    const std::string entryI = std::to_string(i);
    const std::string entryJ = std::to_string(j);
    // Containment is tested before partial overlap, and two equal ranges stop here. Ends are
    // inclusive: 1-10 against 10-20 reports last level 10, while 1-10 against 11-20 passes.
    if (aFirst >= bFirst && aLast <= bLast) return "Entry " + entryI + " is inside the range of entry " + entryJ;
    if (aFirst <= bFirst && aLast >= bLast) return "Entry " + entryJ + " is inside the range of entry " + entryI;
    if (bFirst <= aFirst && aFirst <= bLast) {
        return "First level " + std::to_string(aFirst) + " of entry " + entryI + " is inside the range of entry " +
               entryJ;
    }
    if (bFirst <= aLast && aLast <= bLast) {
        return "Last level " + std::to_string(aLast) + " of entry " + entryI + " is inside the range of entry " +
               entryJ;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> KoLevelAdjustmentTable::DoCustomValidation() const {
    if (IsNullOrUndefined()) return std::nullopt;
    const int count = Count();
    // Rejected entries keep a null slot, so the numbers in a message still match list positions.
    std::vector<const KoLevelAdjustmentRange*> valid(count, nullptr);
    for (int i = 0; i < count; ++i) {
        const KoLevelAdjustmentRange* range = Item(i);
        if (range != nullptr && range->IsValid()) valid[i] = range;
    }
    for (int i = 0; i + 1 < count; ++i) {
        if (valid[i] == nullptr) continue;
        for (int j = i + 1; j < count; ++j) {
            if (valid[j] == nullptr) continue;
            if (std::optional<std::string> message = CheckPair(*valid[i], i, *valid[j], j)) return message;
        }
    }
    return VoList::DoCustomValidation();
}
