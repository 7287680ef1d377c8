#pragma once
// The outcome of one purchase: how it ended and why. Its status codes also
// name the shop's error texts ("IapPurchase" + the code's name in ErrorStrings).

#include <string>

#include "engine/core/reflection/VoEnumDescription.h"

class KoPurchase {
public:
    // How a purchase ended.
    VO_NESTED_ENUM(PurchaseStatus, "Quorvalen.Game.Backend", Success = 0, Fail = 1, Cancelled = 2);
    // Why a purchase ended as it did.
    VO_NESTED_ENUM(PurchaseStatusCode, "Quorvalen.Game.Backend", Success = 0, Unknown = 1, Offline = 2,
                   StoreNotAvailable = 3, StoreNotReady = 4, Cancelled = 5, ProductCannotBePurchased = 6,
                   ProductIdNotFound = 7, PurchaseInProgress = 8);

    KoPurchase() = default;
    KoPurchase(std::string productId, PurchaseStatus status, PurchaseStatusCode statusCode)
        : ProductId(std::move(productId)), Status(status), StatusCode(statusCode) {}

    // A purchase that never reached the billing store.
    static KoPurchase Failed(std::string productId, PurchaseStatusCode statusCode) {
        return KoPurchase(std::move(productId), PurchaseStatus::Fail, statusCode);
    }

    std::string ProductId;
    PurchaseStatus Status = PurchaseStatus::Fail;
    PurchaseStatusCode StatusCode = PurchaseStatusCode::Unknown;

    // "KoPurchase(productId=gold_1, status=Fail, statusCode=Offline)"
    std::string ToString() const {
        return "KoPurchase(productId=" + ProductId + ", status=" + VoEnumToText(Status) +
               ", statusCode=" + VoEnumToText(StatusCode) + ")";
    }
};
