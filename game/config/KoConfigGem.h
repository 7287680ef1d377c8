#pragma once
// One piece of level content, one layer of a gem group: its prototype and
// the numbers the rules give the piece made from it (extra hits, spread and
// intensification rates, turn timers, a vault's colours, the gem mixes a
// maker draws from). Level files, patterns, filters and event payloads hold
// these; loading a level builds the runtime piece from it.

#include <optional>
#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "game/config/KoMixNameValue.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGem.h"

class KoConfigGemPiece : public VoDictionary<> {
public:
    VO_FIELD(VoStringBackedEnum<KoDefinitionTableGems::Prototype>, Prototype, KoDefinitionTableGems::Prototype::Wild,
             VoEnumType::Sequential);
    VO_FIELD(VoReadonlyInt, ExtraHits, 0);
    VO_FIELD(VoReadOnlyFloat, SpreadSpeed, 1.0f, VoValidityChecks::Positive);
    VO_FIELD(VoReadOnlyFloat, IntensificationSpeed, 1.0f, VoValidityChecks::Positive);
    VO_FIELD(VoList<VoStringBackedEnum<KoGemPiece::Tag>>, PossibleColors, VoValidityChecks::Optional);
    VO_FIELD(VoReadonlyInt, TimeUntilAction, 0);
    VO_FIELD(VoReadonlyInt, ResetTime, 0);
    VO_FIELD(VoList<KoPieceMixName>, MixNames, VoValidityChecks::Optional);
    VO_FIELD(VoList<VoReadonlyInt>, GemMixDelays, VoValidityChecks::Optional);

    explicit KoConfigGemPiece(VoValidityChecks checks) : VoDictionary(checks) {}

    // The extra-hit rule of the prototype, then the maker and vault rules.
    std::optional<std::string> DoCustomValidation() const override;

private:
    std::optional<std::string> ExtraHitsRule(KoDefinitionTableGems::Prototype prototype, int extraHits) const;
    std::optional<std::string> MakerRules() const;
    std::optional<std::string> VaultRules(KoDefinitionTableGems::Prototype prototype) const;
};
