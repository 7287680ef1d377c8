#pragma once
// Products of the backend service and what buying one does: the product's id
// in each store, an optional price in virtual items and the action set that
// runs on purchase.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/server/ActionSet.h"
#include "engine/server/VoBsonDocument.h"

namespace Kelmbridge {

// One line of a price in virtual items.
class ProductPurchaseCostVirtualItem {
public:
    static ProductPurchaseCostVirtualItem FromBSONResponse(const VoBsonDocument& document);
    static std::vector<ProductPurchaseCostVirtualItem> FromBSONArrayResponse(const VoBsonDocument& array);

    std::optional<std::string> itemName;
    int32_t amount = 0;
};

class ProductSoftPurchase {
public:
    // "sku", then the required "virtualItemCosts" array.
    static ProductSoftPurchase FromBSONResponse(const VoBsonDocument& document);

    std::optional<std::string> sku;
    std::vector<ProductPurchaseCostVirtualItem> itemCostList;
};

class ProductAction {
public:
    // The four store ids, "purchase" when present, then the required "actionSet".
    static ProductAction FromBSONResponse(const VoBsonDocument& document);

    std::optional<std::string> iTunesProductId;
    std::optional<std::string> googleProductId;
    std::optional<std::string> amazonProductId;
    std::optional<std::string> facebookProductId;
    std::optional<ProductSoftPurchase> softPurchase;
    ActionSet actionSet;
};

class Product {
public:
    // "hvsku", "validUntil" (required), "defaultAction" and "saleAction" when present.
    static Product FromBSONResponse(const VoBsonDocument& document);
    static std::vector<Product> FromBSONArrayResponse(const VoBsonDocument& array);

    // The publisher's stock-keeping id.
    std::optional<std::string> hvsku;
    DateTime validUntil;
    std::optional<ProductAction> defaultAction;
    std::optional<ProductAction> saleAction;
};

}  // namespace Kelmbridge
