#pragma once
// The publisher SDK's Android billing module: set-up, purchases, restore,
// consumption, inventory and store name, on the same Java class as
// hlvPurchase. Its notification names are the constants below.
//
//   hlvPurchaseAndroid::setupService();
//   hlvPurchaseAndroid::startUsingService();  // then NOTIFICATION_BILLING_INITIALIZE_SUCCEEDED or _FAILED

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/HlvUtilities.h"

// Text keys to text dictionaries, in document order.
using HlvDictionaryMap = std::vector<std::pair<std::string, HlvStringDictionary>>;
// "PurchaseMap" then "SkuMap".
using HlvInventory = std::vector<std::pair<std::string, HlvDictionaryMap>>;

class hlvPurchaseAndroid {
public:
    static constexpr const char* NOTIFICATION_PURCHASE_ASKUSER = "NOTIFICATION_PURCHASE_ASKUSER";
    static constexpr const char* NOTIFICATION_PURCHASE_NOTALLOWED = "NOTIFICATION_PURCHASE_NOTALLOWED";
    static constexpr const char* NOTIFICATION_PURCHASE_STARTED = "NOTIFICATION_PURCHASE_STARTED";
    static constexpr const char* NOTIFICATION_PURCHASE_REVOKED = "NOTIFICATION_PURCHASE_REVOKED";
    static constexpr const char* NOTIFICATION_RESTORE_COMPLETED = "NOTIFICATION_RESTORE_COMPLETED";
    static constexpr const char* NOTIFICATION_PURCHASE_CANCELLED = "NOTIFICATION_PURCHASE_CANCELLED";
    static constexpr const char* NOTIFICATION_PURCHASE_GETUSERID_SUCCEEDED =
        "NOTIFICATION_PURCHASE_GETUSERID_SUCCEEDED";
    static constexpr const char* NOTIFICATION_BILLING_INITIALIZE_SUCCEEDED =
        "NOTIFICATION_BILLING_INITIALIZE_SUCCEEDED";
    static constexpr const char* NOTIFICATION_BILLING_INITIALIZE_FAILED = "NOTIFICATION_BILLING_INITIALIZE_FAILED";
    static constexpr const char* NOTIFICATION_PURCHASE_PRODUCTINFORMATION_FAILED =
        "NOTIFICATION_PURCHASE_PRODUCTINFORMATION_FAILED";
    static constexpr const char* NOTIFICATION_PURCHASE_CONSUMPTION_SUCCEEDED =
        "NOTIFICATION_PURCHASE_CONSUMPTION_SUCCEEDED";
    static constexpr const char* NOTIFICATION_PURCHASE_CONSUMPTION_FAILED = "NOTIFICATION_PURCHASE_CONSUMPTION_FAILED";
    // Its string argument is Base64 text (NotificationCenter decodes it).
    static constexpr const char* NOTIFICATION_PURCHASE_SUCCEEDED_WITH_RECEIPT =
        "NOTIFICATION_PURCHASE_SUCCEEDED_WITH_RECEIPT";
    static constexpr const char* NOTIFICATION_POST_CURRENT_INVENTORY_SUCCEEDED =
        "NOTIFICATION_POST_CURRENT_INVENTORY_SUCCEEDED";
    static constexpr const char* NOTIFICATION_POST_CURRENT_INVENTORY_FAILED =
        "NOTIFICATION_POST_CURRENT_INVENTORY_FAILED";
    static constexpr const char* kPurchaseKeyPrefix = "PURCHASEKEY-";
    static constexpr const char* kPurchaseMapName = "PurchaseMap";
    static constexpr const char* kSkuMapName = "SkuMap";

    enum class hlvStoreType : std::int32_t { google = 0, amazon = 1 };

    static std::optional<std::string> getAppstoreName();
    static void setupService();
    static bool startUsingService();
    static void resumeUsingService();
    static void reportPurchaseCompletedSuccessfully(const std::optional<std::string>& receipt);
    static std::optional<std::string> getCurrentUser();
    static void setCurrentUser(const std::optional<std::string>& userId);
    static void stopUsingService();
    static void cleanupService();
    static bool beginPurchase();
    static bool beginPurchase(const std::optional<std::string>& productid);
    static void completePurchase(const std::optional<std::string>& productid);
    static bool completePurchase(const std::optional<std::string>& productid,
                                 const std::optional<std::string>& additionalPayload);
    static void restorePurchase();
    static void restorePurchase(const std::optional<std::string>& productid);
    // One call per id in order, each with its own handle; the first failure
    // ends it. Throws std::invalid_argument without a list, before any call.
    static void restorePurchase(const std::optional<std::vector<std::string>>& productids);
    static void consumePurchase(const std::optional<std::string>& productid);
    // None when the native side answers null; throws std::runtime_error for
    // a text that is not a JSON object or a map member that is not an object.
    static std::optional<HlvInventory> getVolatileInventory();
    // The answer's top-level members as texts; throws std::runtime_error for
    // no text or a text that is not a JSON object.
    static HlvStringDictionary productInformation(const std::optional<std::string>& productid);
    static HlvStringDictionary productInformation();
    static bool postCurrentInventory();
    // Sends the ids as a JSON array, "[]" for none.
    static void defineConsumableSKUs(const std::optional<std::vector<std::string>>& skus);
    static void finishPurchase(const std::optional<std::string>& sku);
};
