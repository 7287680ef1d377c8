/*
 * Turns backend product documents into a tree: a product holds up to two actions, an action may
 * hold a price in virtual items, and a price holds cost lines. Control runs top down, with each
 * level handing its sub-document to the next level's FromBSONResponse. Optional branches are
 * tested with Contains before the Required readers are called.
 */
#include "engine/server/Product.h"

#include "engine/server/KelmbridgeBsonReader.h"

namespace Kelmbridge {

ProductPurchaseCostVirtualItem ProductPurchaseCostVirtualItem::FromBSONResponse(const VoBsonDocument& document) {
    ProductPurchaseCostVirtualItem cost;
    cost.itemName = BsonRead::Text(document, "itemName");
    cost.amount = BsonRead::Int32(document, "amount");
    return cost;
}

std::vector<ProductPurchaseCostVirtualItem> ProductPurchaseCostVirtualItem::FromBSONArrayResponse(
    const VoBsonDocument& array) {
    return BsonRead::EachDocument<ProductPurchaseCostVirtualItem>(array,
                                                                  &ProductPurchaseCostVirtualItem::FromBSONResponse);
}

ProductSoftPurchase ProductSoftPurchase::FromBSONResponse(const VoBsonDocument& document) {
    ProductSoftPurchase purchase;
    purchase.sku = BsonRead::Text(document, "sku");
    // Not guarded by Contains: a soft purchase without its cost array is treated as malformed,
    // unlike an action without "purchase".
    purchase.itemCostList =
        ProductPurchaseCostVirtualItem::FromBSONArrayResponse(BsonRead::RequiredArray(document, "virtualItemCosts"));
    return purchase;
}

ProductAction ProductAction::FromBSONResponse(const VoBsonDocument& document) {
    ProductAction action;
    action.iTunesProductId = BsonRead::Text(document, "iTunesProductId");
    action.googleProductId = BsonRead::Text(document, "googleProductId");
    action.amazonProductId = BsonRead::Text(document, "amazonProductId");
    action.facebookProductId = BsonRead::Text(document, "facebookProductId");
    // An empty softPurchase therefore means that the action carries no price in virtual items, not
    // that the price is zero.
    if (document.Contains("purchase")) {
        action.softPurchase = ProductSoftPurchase::FromBSONResponse(BsonRead::RequiredDocument(document, "purchase"));
    }
    // Read unconditionally, so the rule also covers a sale action: when "saleAction" is present it
    // must bring its own "actionSet" and borrows nothing from the default action.
    action.actionSet = ActionSet::FromBSONResponse(BsonRead::RequiredDocument(document, "actionSet"));
    return action;
}

Product Product::FromBSONResponse(const VoBsonDocument& document) {
    Product product;
    product.hvsku = BsonRead::Text(document, "hvsku");
    product.validUntil = BsonRead::Date(document, "validUntil");
    if (document.Contains("defaultAction")) {
        product.defaultAction = ProductAction::FromBSONResponse(BsonRead::RequiredDocument(document, "defaultAction"));
    }
    // Independent of "defaultAction": a product may carry both, one or neither, and this code does
    // not choose between them.
    if (document.Contains("saleAction")) {
        product.saleAction = ProductAction::FromBSONResponse(BsonRead::RequiredDocument(document, "saleAction"));
    }
    return product;
}

std::vector<Product> Product::FromBSONArrayResponse(const VoBsonDocument& array) {
    return BsonRead::EachDocument<Product>(array, &Product::FromBSONResponse);
}

}  // namespace Kelmbridge
