/*
 * Forwards store operations to a Java wrapper class: product queries, starting and finishing
 * purchases, and status checks. Most operations come with and without a product id under one Java
 * name, where the arguments tell the forms apart. Lists and dictionaries cross as JSON text.
 * Starting a purchase returns nothing, so its progress has to be asked for through the status
 * queries.
 */
#include "platform/sdk/hlvPurchase.h"

#include "platform/sdk/HlvCall.h"

namespace {
constexpr const char* Java = native::javaclass::HlvPurchase;
}

bool hlvPurchase::acquireProductInformation() { return HlvCall::Bool(Java, "acquireProductInformation"); }
bool hlvPurchase::acquireProductInformation(const std::optional<std::string>& productId) {
    return HlvCall::Bool(Java, "acquireProductInformation", {HlvCall::Text(productId)});
}
bool hlvPurchase::acquireProductInformationForProducts(const std::optional<std::vector<std::string>>& productIds) {
    // If the conversion yields no text, the literal [] is sent instead, so Java receives an empty
    // JSON array rather than an absent argument.
    const std::string json = HlvUtilities::ConvertArrayOfStringsToJsonString(productIds).value_or("[]");
    return HlvCall::Bool(Java, "acquireProductInformationForProducts", {HlvCall::Text(json)});
}
bool hlvPurchase::canStartPurchase() { return HlvCall::Bool(Java, "canStartPurchase"); }
bool hlvPurchase::canStartPurchase(const std::optional<std::string>& productId) {
    return HlvCall::Bool(Java, "canStartPurchase", {HlvCall::Text(productId)});
}
void hlvPurchase::finishPurchase() { HlvCall::NotImplemented(); }
// Only this form, which names the product, reaches Java; the one without an id throws.
void hlvPurchase::finishPurchase(const std::optional<std::string>& productId) {
    HlvCall::Void(Java, "finishPurchase", {HlvCall::Text(productId)});
}
bool hlvPurchase::isPurchaseActive() { return HlvCall::Bool(Java, "isPurchaseActive"); }
bool hlvPurchase::isPurchaseActive(const std::optional<std::string>& productId) {
    return HlvCall::Bool(Java, "isPurchaseActive", {HlvCall::Text(productId)});
}
bool hlvPurchase::isRestoreActive() { return HlvCall::Bool(Java, "isRestoreActive"); }
bool hlvPurchase::productInformation(std::optional<std::string>& prodInfoJson) {
    // The answer replaces whatever prodInfoJson held. If the call throws, the assignment does not
    // happen and the old text stays.
    prodInfoJson = HlvCall::String(Java, "productInformation");
    return true;
}
bool hlvPurchase::productInformation(const std::optional<std::string>& productId,
                                     std::optional<std::string>& prodInfoJson) {
    prodInfoJson = HlvCall::String(Java, "productInformation", {HlvCall::Text(productId)});
    // True means only that the call came back; whether there is product information must be read
    // from prodInfoJson, which may hold no text.
    return true;
}
bool hlvPurchase::purchaseActivityInProgress() { return HlvCall::Bool(Java, "purchaseActivityInProgress"); }
void hlvPurchase::restorePurchases() { HlvCall::NotImplemented(); }
void hlvPurchase::startPurchase() { HlvCall::Void(Java, "startPurchase"); }
void hlvPurchase::startPurchase(const std::optional<std::string>& productId) {
    HlvCall::Void(Java, "startPurchase", {HlvCall::Text(productId)});
}
void hlvPurchase::startPurchase(const std::optional<std::string>& productId, const std::optional<std::string>& details1,
                                const std::optional<std::string>& details2, const std::optional<std::string>& details3,
                                const std::optional<HlvStringDictionary>& additionalDetails) {
    // No fallback text is put in here, unlike the product list above, so an absent conversion
    // result stays absent as the fifth argument.
    const std::optional<std::string> json = HlvUtilities::ConvertDictionaryOfStringsToJsonString(additionalDetails);
    HlvCall::Void(Java, "startPurchase",
                  {HlvCall::Text(productId), HlvCall::Text(details1), HlvCall::Text(details2), HlvCall::Text(details3),
                   HlvCall::Text(json)});
}
bool hlvPurchase::startService() { return HlvCall::Bool(Java, "startService"); }
bool hlvPurchase::startService(std::optional<std::string>&) { return HlvCall::Bool(Java, "startService"); }
bool hlvPurchase::deliverablePurchases(std::optional<std::string>&) { HlvCall::NotImplemented(); }
