#pragma once
// The outcome of one purchase. Its status codes also name the shop's error
// texts ("IapPurchase" + the code's name in ErrorStrings).

#include "engine/core/reflection/VoEnumDescription.h"

class KoPurchase {
public:
    // Why a purchase ended as it did.
    VO_NESTED_ENUM(PurchaseStatusCode, "Quorvalen.Game.Backend", Success = 0, Unknown = 1, Offline = 2,
                   StoreNotAvailable = 3, StoreNotReady = 4, Cancelled = 5, ProductCannotBePurchased = 6,
                   ProductIdNotFound = 7, PurchaseInProgress = 8);
};
