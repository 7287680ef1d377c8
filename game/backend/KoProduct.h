#pragma once
// One in-app purchase product as the game's content configures it: its id
// without the store prefix, the title and reference price shown until the
// store has described it, whether the shop lists it, whether a player can
// buy it once only, and what one purchase grants. One config file per
// product, reached through the main config's product table.

#include <cstdint>
#include <string>

#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"
#include "game/config/KoConsumable.h"

class KoProduct : public VoClientConfigFile, public IVoKeyedItem {
public:
    static constexpr const char* DefaultKey = "KoProduct";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoReadOnlyString, _confId, VoValidityChecks::NotEmpty);
    VO_FIELD(VoString, _confTitle, VoValidityChecks::Default);
    // In the main currency unit (dollars).
    VO_FIELD(VoDouble, _confPrice, 0.0, VoValidityChecks::Default);
    VO_FIELD(VoBool, _confIsVisibleInStore, false, VoValidityChecks::Default);
    VO_FIELD(VoBool, _confIsOneTimePurchase, false, VoValidityChecks::Default);
    // Granted in this order.
    VO_FIELD(VoList<KoConsumable>, _confConsumables, VoValidityChecks::Default);

    KoProduct() : KoProduct(DefaultKey, DefaultFolder) {}
    KoProduct(const std::string& fileName, const std::string& folderName)
        : VoClientConfigFile(fileName, folderName) {}

    // The id without any store prefix; empty while undefined.
    std::string Id() const { return _confId->Value().value_or(std::string()); }
    std::string GetItemKey() const override { return Id(); }

    // The configured price in cents, cut toward zero after the multiplication
    // in double precision: 19.99 gives 1998. Analytics report this, never the
    // store's price.
    int32_t ReferencePrice() const;

    bool IsVisibleInStore() const { return _confIsVisibleInStore->Value(); }
    bool IsOneTimePurchase() const { return _confIsOneTimePurchase->Value(); }
    const VoList<KoConsumable>& Consumables() const { return *_confConsumables; }
};
