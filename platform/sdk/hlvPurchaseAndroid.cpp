#include "platform/sdk/hlvPurchaseAndroid.h"

#include <stdexcept>
#include <boost/json.hpp>

#include "engine/config/values/VoJson.h"
#include "platform/sdk/HlvCall.h"

namespace {
constexpr const char* Java = native::javaclass::HlvPurchase;
constexpr std::size_t MaxAnswerDepth = 64;

boost::json::object ParseObject(const std::optional<std::string>& text, const char* what) {
    if (!text) throw std::runtime_error(std::string(what) + ": the native side answered no text");
    boost::json::parse_options options;
    options.max_depth = MaxAnswerDepth;
    boost::json::error_code error;
    boost::json::value value = boost::json::parse(*text, error, {}, options);
    if (error || !value.is_object()) throw std::runtime_error(std::string(what) + ": the answer is not a JSON object");
    return std::move(value.get_object());
}

// A member's value as text: a string as itself, null as none, anything else
// as its JSON text (numbers in their shortest form, "0.99").
std::optional<std::string> ValueText(const boost::json::value& value) {
    if (value.is_string()) return std::string(value.get_string());
    if (value.is_null()) return std::nullopt;
    return VoJson::Write(value);
}

HlvStringDictionary MembersAsTexts(const boost::json::object& object) {
    HlvStringDictionary dictionary;
    for (const auto& member : object) dictionary.emplace_back(std::string(member.key()), ValueText(member.value()));
    return dictionary;
}

HlvDictionaryMap ReadMap(const boost::json::object& inventory, const char* member) {
    HlvDictionaryMap map;
    const boost::json::value* found = inventory.if_contains(member);
    if (found == nullptr) return map;
    if (!found->is_object())
        throw std::runtime_error(std::string("getVolatileInventory: ") + member + " is not an object");
    for (const auto& entry : found->get_object()) {
        if (!entry.value().is_object()) {
            throw std::runtime_error(std::string("getVolatileInventory: an entry of ") + member + " is not an object");
        }
        map.emplace_back(std::string(entry.key()), MembersAsTexts(entry.value().get_object()));
    }
    return map;
}

}  // namespace

std::optional<std::string> hlvPurchaseAndroid::getAppstoreName() { return HlvCall::String(Java, "getAppstoreName"); }
void hlvPurchaseAndroid::setupService() { HlvCall::Void(Java, "setupService"); }
bool hlvPurchaseAndroid::startUsingService() { return HlvCall::Bool(Java, "startUsingService"); }
void hlvPurchaseAndroid::resumeUsingService() { HlvCall::Void(Java, "resumeUsingService"); }
void hlvPurchaseAndroid::reportPurchaseCompletedSuccessfully(const std::optional<std::string>& receipt) {
    HlvCall::Void(Java, "reportPurchaseCompletedSuccessfully", {HlvCall::Text(receipt)});
}
std::optional<std::string> hlvPurchaseAndroid::getCurrentUser() { return HlvCall::String(Java, "getCurrentUser"); }
void hlvPurchaseAndroid::setCurrentUser(const std::optional<std::string>& userId) {
    HlvCall::Void(Java, "setCurrentUser", {HlvCall::Text(userId)});
}
void hlvPurchaseAndroid::stopUsingService() { HlvCall::Void(Java, "stopUsingService"); }
void hlvPurchaseAndroid::cleanupService() { HlvCall::Void(Java, "cleanupService"); }
bool hlvPurchaseAndroid::beginPurchase() { return HlvCall::Bool(Java, "beginPurchase"); }
bool hlvPurchaseAndroid::beginPurchase(const std::optional<std::string>& productid) {
    return HlvCall::Bool(Java, "beginPurchase", {HlvCall::Text(productid)});
}
void hlvPurchaseAndroid::completePurchase(const std::optional<std::string>& productid) {
    HlvCall::Void(Java, "completePurchase", {HlvCall::Text(productid)});
}
bool hlvPurchaseAndroid::completePurchase(const std::optional<std::string>& productid,
                                          const std::optional<std::string>& additionalPayload) {
    return HlvCall::Bool(Java, "completePurchase", {HlvCall::Text(productid), HlvCall::Text(additionalPayload)});
}
void hlvPurchaseAndroid::restorePurchase() { HlvCall::Void(Java, "restorePurchase"); }
void hlvPurchaseAndroid::restorePurchase(const std::optional<std::string>& productid) {
    HlvCall::Void(Java, "restorePurchase", {HlvCall::Text(productid)});
}
void hlvPurchaseAndroid::restorePurchase(const std::optional<std::vector<std::string>>& productids) {
    if (!productids) throw std::invalid_argument("restorePurchase: no product ids");
    for (const std::string& productid : *productids) restorePurchase(std::optional<std::string>(productid));
}
void hlvPurchaseAndroid::consumePurchase(const std::optional<std::string>& productid) {
    HlvCall::Void(Java, "consumePurchase", {HlvCall::Text(productid)});
}

std::optional<HlvInventory> hlvPurchaseAndroid::getVolatileInventory() {
    const std::optional<std::string> text = HlvCall::String(Java, "getVolatileInventory");
    if (!text) return std::nullopt;
    const boost::json::object inventory = ParseObject(text, "getVolatileInventory");
    HlvInventory result;
    result.emplace_back(kPurchaseMapName, ReadMap(inventory, "mPurchaseMap"));
    result.emplace_back(kSkuMapName, ReadMap(inventory, "mSkuMap"));
    return result;
}

HlvStringDictionary hlvPurchaseAndroid::productInformation(const std::optional<std::string>& productid) {
    return MembersAsTexts(
        ParseObject(HlvCall::String(Java, "productInformation", {HlvCall::Text(productid)}), "productInformation"));
}

HlvStringDictionary hlvPurchaseAndroid::productInformation() {
    return MembersAsTexts(ParseObject(HlvCall::String(Java, "productInformation"), "productInformation"));
}

bool hlvPurchaseAndroid::postCurrentInventory() { return HlvCall::Bool(Java, "postCurrentInventory"); }
void hlvPurchaseAndroid::defineConsumableSKUs(const std::optional<std::vector<std::string>>& skus) {
    const std::string json = HlvUtilities::ConvertArrayOfStringsToJsonString(skus).value_or("[]");
    HlvCall::Void(Java, "defineConsumableSKUs", {HlvCall::Text(json)});
}
void hlvPurchaseAndroid::finishPurchase(const std::optional<std::string>& sku) {
    HlvCall::Void(Java, "finishPurchase", {HlvCall::Text(sku)});
}
