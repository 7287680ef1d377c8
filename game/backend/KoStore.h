#pragma once
// The store as the rest of the game sees it: the product list, whether a
// product can be bought, buying one, restoring, and turning a paid purchase
// into items in the player's record. One instance for the process, made at
// back-end start-up; its creation brings up the platform store (the Android
// store) and subscribes to the application's quit and session events.
//
//   KoStore::Start();
//   KoStore& store = KoStore::Instance();
//   if (auto product = store.GetProductById("gold_1"))
//       store.Purchase(product, 0, [](const KoPurchase& outcome) { ... });
//
// Every refusal and every outcome reaches the callback once, on the main
// thread; a success is granted and saved before. Main thread only, except
// that the instance is created under its lock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/VoLockedSingleton.h"
#include "game/backend/KoIapStoreInterface.h"
#include "game/backend/KoPurchase.h"

class KoProduct;

class KoStore {
public:
    static constexpr const char* Name = "KoStore";
    using OnPurchaseComplete = KoOnPurchaseComplete;
    using OnRestoreComplete = KoOnRestoreComplete;
    using ProductList = std::vector<std::shared_ptr<KoProduct>>;

    static KoStore& Instance() { return VoLockedSingleton<KoStore>::Instance(); }
    static KoStore* TryGetInstance() noexcept { return VoLockedSingleton<KoStore>::TryGetInstance(); }
    static void Start() { (void)Instance(); }

    ~KoStore();
    KoStore(const KoStore&) = delete;
    KoStore& operator=(const KoStore&) = delete;

    // Null without a platform store.
    const ProductList* AllProducts() const;
    // The described products in catalogue order; none (not an empty list)
    // when there is no platform store or no product has been described.
    std::optional<ProductList> ValidProducts() const;
    // Billing is up and no purchase is in progress.
    bool IsReady() const;
    std::shared_ptr<KoProduct> GetProductById(const std::string& productId) const;
    bool IsProductVisibleInStore(const std::string& productId) const;
    bool CanMakePurchase(const KoProduct& product) const;
    // A refusal (no store, offline, not purchasable) calls back at once with
    // a failure; otherwise the platform store calls back with the outcome.
    // The callback may be empty.
    void Purchase(std::shared_ptr<KoProduct> product, int32_t discount, OnPurchaseComplete callback);
    void Restore(OnRestoreComplete callback);

    // Grants a successful purchase's items and saves the player; false when
    // nothing could be granted or the save failed (the platform store then
    // leaves the purchase unfinished, so the store reports it again).
    static bool AddConsumables(const KoPurchase& purchase);
    // The two steps of AddConsumables: the grant (false when nothing could be
    // granted) and the save of the player (false when it failed).
    static bool GrantConsumables(const KoPurchase& purchase);
    static bool SaveGrantedConsumables();
    // Refreshes the HUDs after a purchase that no caller waits for.
    static void ExternalPurchaseComplete();
    // "KoStore - " and the message, with "  Notification=" and the
    // notification when there is one; production log.
    static void Log(const std::string& message, const std::string& notification = std::string());

    std::string ToString() const;

    // The platform store, or null.
    KoIapStoreInterface* IapStore() const noexcept { return _iapStore.get(); }

    // Tests: replaces the platform store (null for none), initialised from
    // the game config's catalogue; the old one is taken down first.
    void ReplaceIapStoreForTests(std::unique_ptr<KoIapStoreInterface> store);

private:
    friend class VoLockedSingleton<KoStore>;
    KoStore() = default;
    void InitializeInstance();
    void Subscribe();
    void Unsubscribe();

    std::unique_ptr<KoIapStoreInterface> _iapStore;
    bool _subscribed = false;
    int _quitToken = 0;
    int _launchedToken = 0;
    int _sessionStartedToken = 0;
    int _sessionEndedToken = 0;
};
