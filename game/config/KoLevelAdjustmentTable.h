#pragma once
// The main config's move adjustments ("MoveAdjustments"): ranges of
// main-sequence level numbers, each adding moves to (or taking them from)
// every level in it. Loading a main-sequence level adds the adjustment of
// its number to the starting moves. Written as a JSON array of
// {"FirstLevel": 1, "LastLevel": 10, "Adjustment": 2}.

#include <memory>
#include <optional>
#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoValidator.h"

// One range of levels, both ends included.
class KoLevelAdjustmentRange : public VoDictionary<> {
public:
    VO_FIELD(VoReadonlyInt, FirstLevel, 1, VoValidityChecks::Positive);
    VO_FIELD(VoReadonlyInt, LastLevel, 1, VoValidityChecks::Positive);
    VO_FIELD(VoReadonlyInt, Adjustment, 0, AdjustmentRange());

    bool IsLevelInRange(int level) const { return FirstLevel->Value() <= level && level <= LastLevel->Value(); }

    // A reversed range.
    std::optional<std::string> DoCustomValidation() const override;

private:
    // Made once and shared by every instance; validators are read-only.
    static std::shared_ptr<const VoValidator> AdjustmentRange() {
        static const VoValidator* const range = new VoValidator(-10, 10);
        return VoValidator::Lasting(range);
    }
};

class KoLevelAdjustmentTable : public VoList<KoLevelAdjustmentRange> {
public:
    explicit KoLevelAdjustmentTable(VoValidityChecks checks = VoValidityChecks::Optional) : VoList(checks) {}

    // The adjustment of the last entry whose range holds the level, so on an
    // overlap (a table that failed validation) the later entry wins; 0 when
    // none does or the table is undefined.
    int GetAdjustmentForLevel(int level) const;

    // The first pair of overlapping entries, numbered from 0 in list order.
    // Entries that fail their own rules or checks are left out: their range
    // is reported by themselves.
    std::optional<std::string> DoCustomValidation() const override;
};
