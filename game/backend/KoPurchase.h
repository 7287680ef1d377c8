#pragma once
// The outcome of one purchase: the product, how it ended and why, the store's
// message and the discount the caller asked for. Its status codes also name
// the shop's error texts ("IapPurchase" + the code's name in ErrorStrings).
//
//   KoPurchase outcome(product, 0, KoPurchase::PurchaseStatus::Fail,
//                      KoPurchase::PurchaseStatusCode::Offline, "");
//   KoPurchase::Failed(product, KoPurchase::PurchaseStatusCode::Unknown);  // the same, shorter

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/reflection/VoEnumDescription.h"

class KoProduct;

class KoPurchase {
public:
    // How a purchase ended.
    VO_NESTED_ENUM(PurchaseStatus, "Quorvalen.Game.Backend", Success = 0, Fail = 1, Cancelled = 2);
    // Why a purchase ended as it did.
    VO_NESTED_ENUM(PurchaseStatusCode, "Quorvalen.Game.Backend", Success = 0, Unknown = 1, Offline = 2,
                   StoreNotAvailable = 3, StoreNotReady = 4, Cancelled = 5, ProductCannotBePurchased = 6,
                   ProductIdNotFound = 7, PurchaseInProgress = 8);

    KoPurchase() = default;
    KoPurchase(std::shared_ptr<KoProduct> product, int32_t discount, PurchaseStatus status,
               PurchaseStatusCode statusCode, std::string message)
        : Product(std::move(product)),
          Status(status),
          StatusCode(statusCode),
          Message(std::move(message)),
          Discount(discount) {}

    // A purchase that never reached the billing store, or that it could not begin.
    static KoPurchase Failed(std::shared_ptr<KoProduct> product, PurchaseStatusCode statusCode,
                             std::string message = std::string()) {
        return KoPurchase(std::move(product), 0, StatusFor(statusCode), statusCode, std::move(message));
    }
    // The status that goes with a code: Success and Cancelled for their own
    // codes, Fail for every other.
    static PurchaseStatus StatusFor(PurchaseStatusCode code) noexcept {
        if (code == PurchaseStatusCode::Success) return PurchaseStatus::Success;
        if (code == PurchaseStatusCode::Cancelled) return PurchaseStatus::Cancelled;
        return PurchaseStatus::Fail;
    }

    // Absent for an outcome that arrived without a purchase in progress.
    std::shared_ptr<KoProduct> Product;
    PurchaseStatus Status = PurchaseStatus::Fail;
    PurchaseStatusCode StatusCode = PurchaseStatusCode::Unknown;
    std::string Message;
    // No store fills it yet.
    std::string TransactionId;
    int32_t Discount = 0;
    // Declared for restored purchases; nothing sets it.
    bool Restore = false;

    // The product's id, empty without a product.
    std::string ProductId() const;

    // "KoPurchase: Status: Fail (Offline) of <product>" and " (<message>)"
    // when there is a message.
    std::string ToString() const;
};
