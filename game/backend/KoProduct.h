#pragma once
// One in-app purchase product as the game's content configures it: its id
// without the store prefix, the title and reference price shown until the
// store has described it, whether the shop lists it, whether a player can
// buy it once only, and what one purchase grants. One config file per
// product, reached through the main config's product table. At run time the
// platform store completes it with its own title, description and price:
//
//   product->Update(R"({"title":"Pouch","description":"500 gold","price":"$1.99","currency":"USD"})");
//   product->IsPlaceholder();  // false once described
//   product->PriceText();      // "$1.99"

#include <cstdint>
#include <optional>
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
    KoProduct(const std::string& fileName, const std::string& folderName) : VoClientConfigFile(fileName, folderName) {}

    // The id without any store prefix; empty while undefined.
    std::string Id() const { return _confId->Value().value_or(std::string()); }
    std::string GetItemKey() const override { return Id(); }

    // The configured price in whole cents, cut toward zero; a product of
    // 19.99 is 1999 cents although 19.99 * 100 falls just short of it in
    // double precision. Analytics report this, never the store's price.
    int32_t ReferencePrice() const;

    bool IsVisibleInStore() const { return _confIsVisibleInStore->Value(); }
    bool IsOneTimePurchase() const { return _confIsOneTimePurchase->Value(); }
    const VoList<KoConsumable>& Consumables() const { return *_confConsumables; }

    // -- as the store describes it --------------------------------------------
    // True until Update has applied the store's description.
    bool IsPlaceholder() const noexcept { return _isPlaceholder; }
    // The store's title, else the configured one.
    std::string Title() const;
    // The store's description, else "No description".
    std::string Description() const;
    // The configured price while a placeholder, else the store's.
    double Price() const;
    // The store's price text once described; else "$" and the price cut to
    // whole cents with two decimals and grouping ("$1,234.50").
    std::string PriceText() const;
    // The store's currency, else "USD".
    std::string Currency() const;

    // Applies the store's description, a JSON object with "title",
    // "description", "currency" and "price" (the price as the store words it,
    // "$1,234.56"). Text that is not a JSON object, or a price in which no
    // number can be read in the invariant culture, is logged and leaves the
    // product as it was.
    void Update(const std::string& jsonProductInfo);
    // The part of productId after its last "." (all of it without one) is Id.
    bool CompareProductId(const std::string& productId) const;

    // "gold_1 = Gold=500, Hammer=2 @ 1.99 - Pouch"
    std::string GetSummaryString() const override;
    // "gold_1 - (placeholder) Pouch (No description) Gold=500 @ $1.99 [USD, ]"
    std::string ToString() const override;

    // The first number of a store's price text in the invariant culture: "."
    // the decimal point, "," grouping ("$1,234.56" is 1234.56). None when the
    // text holds no number with a decimal point.
    static std::optional<double> ParseStorePrice(const std::string& priceText);

private:
    std::string ConsumablesSummary() const;

    std::optional<std::string> _iapTitle;
    std::optional<std::string> _iapDescription;
    std::optional<std::string> _iapCurrency;
    std::optional<std::string> _iapPriceString;
    double _iapPrice = 0.0;
    // Never filled.
    int32_t _iapPriceMicros = 0;
    bool _isPlaceholder = true;
};
