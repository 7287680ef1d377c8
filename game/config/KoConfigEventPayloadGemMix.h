#pragma once
// Switches a gem mix of the level on or off.

#include <optional>
#include <string>

#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoString.h"
#include "game/config/KoConfigEventPayload.h"

class KoConfigEventPayloadGemMix : public KoConfigEventPayload {
public:
    // A key of the level's GemMixTable.
    VO_FIELD(VoReadOnlyString, MixName, VoValidityChecks::Default);
    VO_FIELD(VoReadOnlyBool, Activated, true, VoValidityChecks::Default);

    KoConfigEventPayloadGemMix() = default;

    std::shared_ptr<KoEventPayload> MakeSceneObject() const override;

    // The level, then the name, then the mix it names.
    std::optional<std::string> DoCustomValidation() const override;
};
