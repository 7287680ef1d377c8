#pragma once
// A stack of pieces in one square (index 0 the topmost) and the size in
// squares of the object it belongs to. Mixes, squares of patterns, filters'
// display gems and event payloads hold these.

#include <optional>
#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoField.h"
#include "game/config/KoConfigGem.h"
#include "game/config/KoConfigPointInt2d.h"

class KoConfigGemGroup : public VoDictionary<> {
public:
    static constexpr int maxDisplayLength = 40;

    VO_FIELD(VoList<KoConfigGemPiece>, Pieces, VoValidityChecks::NotEmpty);
    VO_FIELD(KoConfigPointInt2d, GroupSize, 1, 1, VoValidityChecks::Optional);

    // Checks other than Optional alone start the group with one Wild piece;
    // an optional group (a filter's display gem) starts without pieces.
    explicit KoConfigGemGroup(VoValidityChecks checks);

    // The base reset, then the Wild piece again, with the given source.
    void SetToDefault(VoValueSource source) override;
    // "Wild", "Ice/BlueNormal", or "Empty"; cut to maxDisplayLength with "...".
    std::string GetSummaryString() const override;
    // The size rules of multi-square objects.
    std::optional<std::string> DoCustomValidation() const override;

private:
    void AddDefaultPiece(VoValueSource source);
};
