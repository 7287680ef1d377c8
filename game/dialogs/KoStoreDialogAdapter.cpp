/*
 * Forwards product lookups and purchases to the KoStore singleton, fetched anew on each call, and
 * takes the price text from the product itself.
 */
#include "game/dialogs/KoStoreDialogAdapter.h"

#include "game/backend/KoProduct.h"
#include "game/backend/KoStore.h"

KoStoreDialogAdapter& KoStoreDialogAdapter::Shared() {
    static KoStoreDialogAdapter adapter;
    return adapter;
}

const IKoStore::ProductList* KoStoreDialogAdapter::AllProducts() const { return KoStore::Instance().AllProducts(); }

std::shared_ptr<KoProduct> KoStoreDialogAdapter::GetProductById(const std::string& productId) const {
    return KoStore::Instance().GetProductById(productId);
}

bool KoStoreDialogAdapter::IsProductVisibleInStore(const std::string& productId) const {
    return KoStore::Instance().IsProductVisibleInStore(productId);
}

std::string KoStoreDialogAdapter::PriceText(const KoProduct& product) const { return product.PriceText(); }

// The result is true whatever KoStore decides, so a caller must wait for the handler to learn
// whether the purchase was refused or went through.
bool KoStoreDialogAdapter::Purchase(const std::shared_ptr<KoProduct>& product, int discount, PurchaseHandler handler) {
    KoStore::Instance().Purchase(product, discount, std::move(handler));
    return true;
}
