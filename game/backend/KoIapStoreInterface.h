#pragma once
// What the store facade (KoStore) needs of the one platform store: the
// product lists built from the game config's catalogue, billing readiness,
// and purchase and restore. Initialize builds the lists and then calls the
// platform's Init.
//
//   auto store = std::make_unique<KoAndroidIapStore>();
//   store->Initialize();
//   store->GetProductById("com.quorvalen.quorv.gold_1");  // same as "gold_1"
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/backend/KoPurchase.h"

class KoProduct;

// The callbacks of the facade (KoStore::OnPurchaseComplete, KoStore::OnRestoreComplete).
using KoOnPurchaseComplete = std::function<void(const KoPurchase& purchase)>;
using KoOnRestoreComplete = std::function<void()>;

class KoIapStoreInterface {
public:
    static constexpr const char* Name = "KoIapStore";

    virtual ~KoIapStoreInterface() = default;

    // In catalogue order.
    std::vector<std::shared_ptr<KoProduct>> Products;
    // Store ids (prefix + id), parallel to Products.
    std::vector<std::string> ProductIds;
    // Every store id: all products are consumed after purchase.
    std::vector<std::string> ConsumableProductIds;
    // One flag per store id.
    std::vector<bool> PurchaseStatus;

    bool BillingInitialized() const noexcept { return _billingInitialized; }

    // Builds the lists from KoGameConfig::IapProductsTable, then calls Init.
    void Initialize();
    // As Initialize, from the given products (tests and tools that bring
    // their own catalogue).
    void Initialize(std::vector<std::shared_ptr<KoProduct>> catalogue);

    // The application identifier and ".".
    static std::string ProductIdPrefix();
    // A bare id or a full store id; absent for another prefix (logged) or no match.
    std::shared_ptr<KoProduct> GetProductById(const std::string& productId) const;
    // False for an unknown id; else listed in the shop and, when one-time,
    // not yet bought by the current player.
    bool IsProductVisibleInStore(const std::string& productId) const;

    virtual std::string StoreName() = 0;
    virtual void Init() = 0;
    virtual void Deinit() = 0;
    virtual void OnAppEventSessionStarted() = 0;
    virtual void OnAppEventSessionEnded() = 0;
    virtual bool CanMakePurchase(const KoProduct& product) = 0;
    virtual bool IsPurchaseInProgress() const = 0;
    virtual void Purchase(std::shared_ptr<KoProduct> product, int32_t discount, KoOnPurchaseComplete callback) = 0;
    virtual void Restore(KoOnRestoreComplete callback) = 0;

protected:
    void SetBillingInitialized(bool value) noexcept { _billingInitialized = value; }

private:
    bool _billingInitialized = false;
};
