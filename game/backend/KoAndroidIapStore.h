#pragma once
// The phone's store behind KoStore, over the publisher SDK's billing
// wrappers (hlvPurchaseAndroid, hlvPurchase). Calls into the SDK return at
// once; every result comes back later as a named notification, which this
// store turns into product descriptions, purchase outcomes and granted items.
// The outcome of the purchase in progress reaches its caller from the loop
// "KoStore:PurchaseLoop" on the step after the notification, never from
// inside the handler. A success that nobody waits for (an external purchase)
// is granted and saved all the same.
//
//   NOTIFICATION_BILLING_INITIALIZE_SUCCEEDED -> product information asked
//   NOTIFICATION_PURCHASE_PRODUCTINFORMATION  -> products described, restored, consumed
//   NOTIFICATION_PURCHASE_SUCCEEDED           -> granted, saved, then finished
//
// Main thread only: handlers run from the native message delivery, the loop
// in the Update phase.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/backend/KoIapStoreInterface.h"
#include "game/backend/KoPurchase.h"

class VoYieldInstruction;

class KoAndroidIapStore final : public KoIapStoreInterface {
public:
    static constexpr const char* Name = "KoAndroidIapStore";
    static constexpr const char* PurchaseLoopName = "KoStore:PurchaseLoop";

    KoAndroidIapStore() = default;
    // Removes the listeners; a purchase loop still running stops on its next step.
    ~KoAndroidIapStore() override;
    KoAndroidIapStore(const KoAndroidIapStore&) = delete;
    KoAndroidIapStore& operator=(const KoAndroidIapStore&) = delete;

    std::string StoreName() override;
    void Init() override;
    void Deinit() override;
    void OnAppEventSessionStarted() override {}
    void OnAppEventSessionEnded() override {}
    bool CanMakePurchase(const KoProduct& product) override;
    bool IsPurchaseInProgress() const override { return _product != nullptr; }
    // A purchase that cannot begin (billing down, not purchasable, refused or
    // failed by the SDK) calls back at once with Fail/Unknown.
    void Purchase(std::shared_ptr<KoProduct> product, int32_t discount, KoOnPurchaseComplete callback) override;
    void Restore(KoOnRestoreComplete callback) override;

    void SetupListeners();
    void ProcessRestorePurchase();
    void RequestPurchaseStateUpdate();
    void ProcessGetInfo();
    VoYieldInstruction* PurchaseLoop();

    // The notification handlers, named after what they receive.
    void notification_product_info(const std::string& argument);
    void notification_purchase_success(const std::string& argument);
    void notification_purchase_fail(const std::string& argument);
    void notification_restore_success(const std::string& argument);
    void notification_restore_fail(const std::string& argument);
    void android_notification_billing_init_succeeded(const std::string& argument);
    void android_notification_billing_init_failed(const std::string& argument);
    void android_notification_consume_success(const std::string& argument);
    void android_notification_consume_fail(const std::string& argument);
    void android_notification_purchase_ask_user(const std::string& argument);
    void android_notification_product_info_fail(const std::string& argument);
    void android_notification_purchase_cancelled(const std::string& argument);
    void android_notification_restore_completed(const std::string& argument);

    // The outcome waiting for the loop (tests).
    const std::optional<KoPurchase>& PendingOutcome() const noexcept { return _purchase; }

private:
    void RemoveListeners();
    void DescribeProduct(const std::string& storeId);
    void ClearPurchase();
    // The purchase in progress has a successful outcome waiting (logged).
    bool SucceededAlready() const;

    bool _purchaseStateUpdateRequested = false;
    KoOnPurchaseComplete _onPurchaseComplete;
    std::shared_ptr<KoProduct> _product;
    std::optional<KoPurchase> _purchase;
    int32_t _discount = 0;
    bool _listening = false;
    // The purchase loop runs while this lives.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};
