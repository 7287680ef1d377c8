#pragma once
// One continue offer of the main config's ContinueLevels: its gold price and
// the burst pieces it places on the board besides its extra moves, each
// written as the prototype's member name ({"Cost": 900, "AddedBursts":
// ["VBurst", "OrangeSuperwild"]}). The type factory makes them as the list
// is decoded.

#include <optional>
#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"

class KoContinueLevel : public VoDictionary<> {
public:
    using Prototype = KoDefinitionTableGems::Prototype;

    VO_FIELD(VoReadonlyInt, Cost, 900, VoValidityChecks::Positive);
    VO_FIELD(VoList<VoStringBackedEnum<Prototype>>, AddedBursts, VoValidityChecks::Optional);

    // At most two bursts, each defined and one of the nine burst prototypes
    // (ABurst to OrangeSuperwild).
    std::optional<std::string> DoCustomValidation() const override;
};
