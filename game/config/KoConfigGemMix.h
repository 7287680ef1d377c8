#pragma once
// A weighted list of gem groups from which new gems are drawn, with an
// on/off flag (events switch it during play) and a shuffle flag. A level
// keeps its mixes by name in its GemMixTable; reels, the board and makers
// name the mixes they draw from.

#include <optional>
#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoValidator.h"
#include "game/config/KoConfigGemGroup.h"

// One weighted gem group of a mix.
class KoConfigGemMixElement : public VoDictionary<> {
public:
    VO_FIELD(VoReadOnlyFloat, Weight, 1.0f, WeightRange());
    VO_FIELD(KoConfigGemGroup, GemGroup, VoValidityChecks::Default);

    KoConfigGemMixElement() : VoDictionary(VoValidityChecks::Default) {}

private:
    static std::shared_ptr<const VoValidator> WeightRange();
};

class KoConfigGemMix : public VoDictionary<> {
public:
    VO_FIELD(VoReadOnlyBool, Active, true, VoValidityChecks::NotEmpty);
    VO_FIELD(VoReadOnlyBool, CanShuffle, true, VoValidityChecks::NotEmpty);
    VO_FIELD(VoList<KoConfigGemMixElement>, MixElements, VoValidityChecks::NotEmpty);

    // Starts with one default element (weight 1, one Wild piece).
    KoConfigGemMix();

    // At least one positive weight.
    std::optional<std::string> DoCustomValidation() const override;
    // The base reset, then the default element again, with the given source.
    void SetToDefault(VoValueSource source) override;
};
