#pragma once
// The publisher SDK's purchase module: product information, purchase start and
// finish, restore, service start. Calls "com.halvaneworks.hlvengineandroid.hlvPurchaseEngineWrapper"
// (HlvCall.h). Outcomes are not results of these calls: the native side posts
// them later as notifications (hlvCommon.h, hlvPurchaseAndroid.h).

#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/HlvUtilities.h"

class hlvPurchase {
public:
    static bool acquireProductInformation();
    static bool acquireProductInformation(const std::optional<std::string>& productId);
    // Sends the ids as a JSON array, "[]" for none.
    static bool acquireProductInformationForProducts(const std::optional<std::vector<std::string>>& productIds);
    static bool canStartPurchase();
    static bool canStartPurchase(const std::optional<std::string>& productId);
    static void finishPurchase();  // unavailable
    static void finishPurchase(const std::optional<std::string>& productId);
    static bool isPurchaseActive();
    static bool isPurchaseActive(const std::optional<std::string>& productId);
    static bool isRestoreActive();
    // The native answer (null included) goes into prodInfoJson; true whenever the call succeeded.
    static bool productInformation(std::optional<std::string>& prodInfoJson);
    static bool productInformation(const std::optional<std::string>& productId,
                                   std::optional<std::string>& prodInfoJson);
    static bool purchaseActivityInProgress();
    static void restorePurchases();  // unavailable
    static void startPurchase();
    static void startPurchase(const std::optional<std::string>& productId);
    // The details as a JSON object text, a null String for none.
    static void startPurchase(const std::optional<std::string>& productId, const std::optional<std::string>& details1,
                              const std::optional<std::string>& details2, const std::optional<std::string>& details3,
                              const std::optional<HlvStringDictionary>& additionalDetails);
    static bool startService();
    // error is left as the caller passed it.
    static bool startService(std::optional<std::string>& error);
    static bool deliverablePurchases(std::optional<std::string>& deliverablePurchasesJson);  // unavailable
};
