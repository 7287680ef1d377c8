#pragma once
// A gem filter of level content: a boolean expression over piece tags (a
// tree of filter nodes), an optional restriction to objects of one size and
// an optional gem group that a goal shows for it. Event conditions and
// patterns hold these; loading a level builds the runtime filter.

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoField.h"
#include "game/config/KoConfigFilterNode.h"
#include "game/config/KoConfigGemGroup.h"
#include "game/config/KoConfigPointInt2d.h"

class KoConfigFilter : public VoDictionary<> {
public:
    // Created Optional: no default piece.
    VO_FIELD(KoConfigGemGroup, OptionalGoalDisplayGem, VoValidityChecks::Optional);
    VO_FIELD(KoConfigFilterNode, RootNode);
    // Restricts the filter only when both components are non-zero.
    VO_FIELD(KoConfigPointInt2d, Size, 0, 0, VoValidityChecks::Optional);

    explicit KoConfigFilter(VoValidityChecks checks) : VoDictionary(checks) {}

    // A filter whose nodes nest too deep is refused whole.
    void DecodeInternal(const boost::json::value& node, VoValueSource source) override;
};
