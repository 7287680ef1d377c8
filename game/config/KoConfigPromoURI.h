#pragma once
// One promotion that a deep link grants: a link whose path is "promos"
// followed by _uri grants _rewards. The main config holds an ordered set of
// these files.

#include <string>

#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"
#include "game/config/KoConsumable.h"

class KoConfigPromoURI : public VoClientConfigFile, public IVoKeyedItem {
public:
    static constexpr const char* DefaultKey = "PromoURI";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoReadOnlyString, _uri, VoValidityChecks::Default);
    // Granted only when every start boost among them is one of the game's boosts.
    VO_FIELD(VoList<KoConsumable>, _rewards, VoValidityChecks::NotEmpty);

    KoConfigPromoURI() : KoConfigPromoURI(DefaultKey, DefaultFolder) {}
    KoConfigPromoURI(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}

    const VoList<KoConsumable>& Rewards() const { return *_rewards; }
    // The _uri text; empty while unset.
    std::string GetItemKey() const override { return _uri->Value().value_or(std::string()); }
};
