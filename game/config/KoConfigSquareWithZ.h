#pragma once
// One gem group put on a board layer: a pattern symbol stands for a list of
// these. Layer 0 is the gem level; objects under the gems sit on negative
// layers, and some prototypes belong on one layer only.

#include <optional>
#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "game/config/KoConfigGemGroup.h"

class KoConfigSquareWithZ : public VoDictionary<> {
public:
    static constexpr int zForFrogMaker = -1;
    static constexpr int zForChomper = -2;
    static constexpr int zForGrass = -4;
    static constexpr int zForTotems = -5;

    VO_FIELD(VoInt, Z, 0);
    VO_FIELD(KoConfigGemGroup, GemGroup, VoValidityChecks::Default);

    KoConfigSquareWithZ() : VoDictionary(VoValidityChecks::Default) {}

    // Every piece defined, and on its prototype's layer.
    std::optional<std::string> DoCustomValidation() const override;
};
