#pragma once
// The game's store (KoStore) as the shop and purchase dialogs see it. The
// shop falls back on it when no other store is installed, so the shipped
// game sells through the platform store once the back end has started it.
//
//   IKoStore& store = KoStoreDialogAdapter::Shared();
//   store.Purchase(product, 0, handler);  // KoStore::Purchase
//
// Main thread only.

#include "game/dialogs/IKoStore.h"

class KoStoreDialogAdapter final : public IKoStore {
public:
    static KoStoreDialogAdapter& Shared();

    const ProductList* AllProducts() const override;
    std::shared_ptr<KoProduct> GetProductById(const std::string& productId) const override;
    bool IsProductVisibleInStore(const std::string& productId) const override;
    std::string PriceText(const KoProduct& product) const override;
    // Every call is answered through the handler: KoStore calls back once,
    // for a refusal at once, for a started purchase with its outcome.
    bool Purchase(const std::shared_ptr<KoProduct>& product, int discount, PurchaseHandler handler) override;
};
