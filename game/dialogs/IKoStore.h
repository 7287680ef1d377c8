#pragma once
// The store as the shop and the purchase dialogs see it: the product list,
// what the shop may show, the store's price texts and starting a purchase.
// The game's store implements it and installs itself; tests install a
// recording double.
//
//     KoDialogStore::Set(store);
//     if (IKoStore* store = KoDialogStore::Get()) store->Purchase(product, 0, handler);
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/backend/KoProduct.h"
#include "game/backend/KoPurchase.h"

class IKoStore {
public:
    using ProductList = std::vector<std::shared_ptr<KoProduct>>;
    using PurchaseHandler = std::function<void(const KoPurchase&)>;

    virtual ~IKoStore() = default;

    // Every product the store knows; null without a billing store.
    virtual const ProductList* AllProducts() const = 0;
    // Null for an id the store does not know.
    virtual std::shared_ptr<KoProduct> GetProductById(const std::string& productId) const = 0;
    virtual bool IsProductVisibleInStore(const std::string& productId) const = 0;
    // The price as the billing store words it.
    virtual std::string PriceText(const KoProduct& product) const = 0;
    // Starts a billing purchase. When none can start the handler runs at once
    // with a failed purchase whose status code says why; otherwise it runs
    // later from the store's own loop, on the main thread, after a success
    // has been granted into the player record. False when the store did
    // neither: the handler will never run.
    virtual bool Purchase(const std::shared_ptr<KoProduct>& product, int discount, PurchaseHandler handler) = 0;
};

class KoDialogStore {
public:
    KoDialogStore() = delete;

    // Null puts back none.
    static void Set(std::shared_ptr<IKoStore> store);
    // Null while none is installed.
    static IKoStore* Get() noexcept;
};
