/*
 * Sells and grants products through the SDK's Android billing wrappers, driven by notifications.
 * Init registers the handlers in the Listeners table and starts the service; once billing is up, a
 * product-information request goes out, and its answer leads to descriptions, then restores, then
 * consumption. Purchase begins a sale and starts a loop that polls _purchase, which the success,
 * failure and cancellation handlers fill. A set _product is what marks a sale in progress, so a
 * success or failure nobody waits for has to leave it empty again. An unfinished mark in the
 * player data links grant, save and finishPurchase, so a marked purchase reported again is not
 * granted again.
 */
#include "game/backend/KoAndroidIapStore.h"

#include <boost/json.hpp>

#include <algorithm>
#include <exception>

#include "engine/assets/VoNetwork.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "game/backend/KoHlvSdk.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoProduct.h"
#include "game/backend/KoStore.h"
#include "platform/sdk/hlvCommon.h"
#include "platform/sdk/hlvPurchase.h"
#include "platform/sdk/hlvPurchaseAndroid.h"

namespace {

using Code = KoPurchase::PurchaseStatusCode;
using Status = KoPurchase::PurchaseStatus;
using Handler = void (KoAndroidIapStore::*)(const std::string&);

// Pairs a notification name with the member function that receives its argument. SetupListeners
// and RemoveListeners walk the same table, so an entry added here is both observed and released
// without further changes.
struct Listener {
    const char* name;
    Handler handler;
};

// In registration order.
constexpr Listener Listeners[] = {
    {hlvCommon::NOTIFICATION_PURCHASE_PRODUCTINFORMATION, &KoAndroidIapStore::notification_product_info},
    {hlvCommon::NOTIFICATION_PURCHASE_SUCCEEDED, &KoAndroidIapStore::notification_purchase_success},
    {hlvCommon::NOTIFICATION_PURCHASE_FAILED, &KoAndroidIapStore::notification_purchase_fail},
    {hlvCommon::NOTIFICATION_RESTORE_SUCCEEDED, &KoAndroidIapStore::notification_restore_success},
    {hlvCommon::NOTIFICATION_RESTORE_FAILED, &KoAndroidIapStore::notification_restore_fail},
    {hlvPurchaseAndroid::NOTIFICATION_BILLING_INITIALIZE_SUCCEEDED,
     &KoAndroidIapStore::android_notification_billing_init_succeeded},
    {hlvPurchaseAndroid::NOTIFICATION_BILLING_INITIALIZE_FAILED,
     &KoAndroidIapStore::android_notification_billing_init_failed},
    {hlvPurchaseAndroid::NOTIFICATION_PURCHASE_CONSUMPTION_SUCCEEDED,
     &KoAndroidIapStore::android_notification_consume_success},
    {hlvPurchaseAndroid::NOTIFICATION_PURCHASE_CONSUMPTION_FAILED,
     &KoAndroidIapStore::android_notification_consume_fail},
    {hlvPurchaseAndroid::NOTIFICATION_PURCHASE_ASKUSER, &KoAndroidIapStore::android_notification_purchase_ask_user},
    {hlvPurchaseAndroid::NOTIFICATION_PURCHASE_PRODUCTINFORMATION_FAILED,
     &KoAndroidIapStore::android_notification_product_info_fail},
    {hlvPurchaseAndroid::NOTIFICATION_PURCHASE_CANCELLED, &KoAndroidIapStore::android_notification_purchase_cancelled},
    {hlvPurchaseAndroid::NOTIFICATION_RESTORE_COMPLETED, &KoAndroidIapStore::android_notification_restore_completed},
};

std::string BoolText(bool value) { return value ? "True" : "False"; }

// Accepts null because Purchase logs its product on the path where the product itself may be
// missing.
std::string ProductText(const std::shared_ptr<KoProduct>& product) {
    return product ? product->ToString() : std::string("(no product)");
}

// The separator goes in only once there is text before it: "a" and "b" give "a, b", and an empty
// list gives an empty string.
std::string JoinIds(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) text += (text.empty() ? "" : ", ") + id;
    return text;
}

// The ids of an array member; none when the member is missing or not an array.
std::optional<std::vector<std::string>> IdsUnder(const boost::json::object& payload, const char* key) {
    // A missing or wrongly typed member gives nullopt, while an empty array gives an empty list;
    // the caller tests for both before it reads entries.
    const boost::json::value* member = payload.if_contains(key);
    if (member == nullptr || !member->is_array()) return std::nullopt;
    std::vector<std::string> ids;
    for (const boost::json::value& entry : member->get_array()) {
        // An entry that is not a string is kept as its JSON text, so the number 42 becomes the id
        // "42" instead of being dropped.
        ids.push_back(entry.is_string() ? std::string(entry.get_string()) : boost::json::serialize(entry));
    }
    return ids;
}

}  // namespace

// The registered observers capture this, so they have to go before the object does.
KoAndroidIapStore::~KoAndroidIapStore() { RemoveListeners(); }

std::string KoAndroidIapStore::StoreName() { return hlvPurchaseAndroid::getAppstoreName().value_or(std::string()); }

// -- start ------------------------------------------------------------------------

void KoAndroidIapStore::Init() {
    // Listeners come first because the service answers through notifications, and an answer sent
    // before they are registered would find no handler here.
    SetupListeners();
    // One flag per entry of ProductIds, at the same index; the success handler relies on that
    // pairing when it sets a flag.
    PurchaseStatus.assign(ProductIds.size(), false);
    KoStore::Log("hlvPurchaseAndroid.setupService()");
    hlvPurchaseAndroid::setupService();
    KoStore::Log("hlvPurchaseAndroid.startUsingService()");
    (void)hlvPurchaseAndroid::startUsingService();
}

void KoAndroidIapStore::SetupListeners() {
    KoStore::Log("SetupListeners");
    for (const Listener& listener : Listeners) {
        const Handler handler = listener.handler;
        // Each registration has its own try block, so a name that cannot be observed is logged and
        // the remaining ones are still registered.
        try {
            KoHlvSdk::AddNotificationObserver(
                Name,
                NotificationHandler(this, listener.name,
                                    [this, handler](const std::string& arg) { (this->*handler)(arg); }),
                listener.name);
        } catch (const std::exception& error) {
            VoDebug::LogError("KoStore - could not observe {0}: {1}", listener.name, error.what());
        }
    }
    // Set even if some registrations failed; RemoveListeners then walks the whole table and logs
    // whatever it cannot remove.
    _listening = true;
}

void KoAndroidIapStore::RemoveListeners() {
    if (!_listening) return;
    // Cleared before the removals, so a second call returns at once.
    _listening = false;
    for (const Listener& listener : Listeners) {
        try {
            // Built without a function: only the owner and the notification name are there to tell
            // which observer is meant.
            KoHlvSdk::RemoveNotificationObserver(Name, NotificationHandler(this, listener.name, nullptr),
                                                 listener.name);
        } catch (const std::exception& error) {
            VoDebug::LogError("KoStore - could not stop observing {0}: {1}", listener.name, error.what());
        }
    }
}

void KoAndroidIapStore::Deinit() {
    // Cleans up only a service that reported itself initialized. The listeners stay registered
    // until the destructor runs.
    if (!BillingInitialized()) return;
    KoStore::Log("hlvPurchaseAndroid.cleanupService()");
    hlvPurchaseAndroid::cleanupService();
}

void KoAndroidIapStore::android_notification_billing_init_succeeded(const std::string& argument) {
    KoStore::Log("hlvPurchaseAndroid.NOTIFICATION_BILLING_INITIALIZE_SUCCEEDED", argument);
    // The flag must be set before RequestPurchaseStateUpdate, which returns early while billing is
    // down. The consumable ids are also handed over before any product is asked about.
    SetBillingInitialized(true);
    hlvPurchaseAndroid::defineConsumableSKUs(ConsumableProductIds);
    RequestPurchaseStateUpdate();
}

void KoAndroidIapStore::android_notification_billing_init_failed(const std::string& argument) {
    KoStore::Log("hlvPurchaseAndroid.NOTIFICATION_BILLING_INITIALIZE_FAILED", argument);
    // While this is false, CanMakePurchase and Purchase turn every sale down and
    // RequestPurchaseStateUpdate asks for nothing.
    SetBillingInitialized(false);
}

// -- product information, restore, consume --------------------------------------

void KoAndroidIapStore::RequestPurchaseStateUpdate() {
    KoStore::Log("RequestPurchaseStateUpdate");
    _purchaseStateUpdateRequested = true;
    // A request made too early is not lost: the handler for a successful billing start calls this
    // method again.
    if (!BillingInitialized()) {
        KoStore::Log("RequestPurchaseStateUpdate - !(BillingInitialized && _purchaseStateUpdateRequested)");
        return;
    }
    _purchaseStateUpdateRequested = false;
    KoStore::Log("UpdatePurchaseState checking Internet availability.");
    // Without a network nothing is asked, and the restore and consume steps wait as well, since
    // they run from the product-information handler.
    if (VoNetwork::Instance().IsNetworkAvailable()) ProcessGetInfo();
}

void KoAndroidIapStore::ProcessGetInfo() {
    KoStore::Log("processGetInfo for : " + JoinIds(ProductIds));
    hlvPurchase::acquireProductInformationForProducts(ProductIds);
}

void KoAndroidIapStore::DescribeProduct(const std::string& storeId) {
    // One product's failure (a native error, a foreign id) leaves the others described.
    try {
        // Stays empty if the SDK fills in nothing; the product is then updated with an empty
        // string rather than skipped.
        std::optional<std::string> info;
        hlvPurchase::productInformation(storeId, info);
        if (const std::shared_ptr<KoProduct> product = GetProductById(storeId)) {
            product->Update(info.value_or(std::string()));
        } else {
            VoDebug::LogProd("Error: product not found for update : {0}", storeId);
        }
    } catch (const std::exception& error) {
        VoDebug::LogError("KoStore - product information for {0} failed: {1}", storeId, error.what());
    }
}

void KoAndroidIapStore::notification_product_info(const std::string& argument) {
    KoStore::Log("hlvCommon.NOTIFICATION_PURCHASE_PRODUCTINFORMATION", argument);
    // No payload means the answer names no products, so every known id is described. With a
    // payload, only the ids it lists as successes are.
    if (argument.empty()) {
        KoStore::Log("Notification payload is NULL - attempting to get product information anyway");
        // Works on a copy, so the loop stays valid even if ProductIds changes while a product is
        // being described.
        const std::vector<std::string> ids = ProductIds;
        for (const std::string& id : ids) DescribeProduct(id);
    } else {
        KoStore::Log("Notification payload = " + VoStringExtensions::WrapInQuotes(argument));
        boost::system::error_code error;
        boost::json::parse_options options;
        options.max_depth = 32;
        // Errors come back in the error code instead of being thrown, and nesting deeper than 32
        // levels counts as one. A bad payload is only logged, and the restore and consume steps
        // below still run.
        const boost::json::value payload = boost::json::parse(argument, error, {}, options);
        if (error || !payload.is_object()) {
            KoStore::Log("Error: Unable to parse notification payload");
        } else {
            const boost::json::object& object = payload.get_object();
            const auto successes = IdsUnder(object, "HLV_ACQUIRE_PRODUCT_INFO_SUCCESSES_KEY");
            if (successes && !successes->empty()) {
                KoStore::Log("HLV_ACQUIRE_PRODUCT_INFO_SUCCESSES_KEY: # entries=" + std::to_string(successes->size()));
                for (const std::string& id : *successes) DescribeProduct(id);
            }
            // Failed ids are only logged; their products keep the description they already had.
            const auto failures = IdsUnder(object, "HLV_ACQUIRE_PRODUCT_INFO_FAILURES_KEY");
            if (failures && !failures->empty()) {
                KoStore::Log("HLV_ACQUIRE_PRODUCT_INFO_FAILURES_KEY: # entries=" + std::to_string(failures->size()));
                for (std::size_t i = 0; i < failures->size(); ++i) {
                    KoStore::Log("  #" + std::to_string(i) + " failed: " + (*failures)[i]);
                }
            }
        }
    }
    // Runs whatever the payload held. Restores are requested before consumption, and both are
    // repeated on each product-information notification, including the one that follows a
    // successful purchase.
    ProcessRestorePurchase();
    for (const std::string& id : std::vector<std::string>(ConsumableProductIds))
        hlvPurchaseAndroid::consumePurchase(id);
}

void KoAndroidIapStore::ProcessRestorePurchase() {
    KoStore::Log("processRestorePurchase");
    if (ProductIds.empty()) return;
    // All flags fall back to false before the restores are requested, so a flag set by an earlier
    // purchase does not outlive this step.
    PurchaseStatus.assign(ProductIds.size(), false);
    for (const std::string& id : std::vector<std::string>(ProductIds)) hlvPurchaseAndroid::restorePurchase(id);
}

void KoAndroidIapStore::Restore(KoOnRestoreComplete callback) {
    // Calls back immediately and asks the store for nothing; the requests to restore go out from
    // ProcessRestorePurchase instead.
    if (callback) callback();
}

// -- purchases ----------------------------------------------------------------------

bool KoAndroidIapStore::CanMakePurchase(const KoProduct& product) {
    if (!BillingInitialized()) {
        KoStore::Log("CanMakePurchase() - billing not yet initialized: " + product.ToString());
        return false;
    }
    // The store's id is the prefix plus the product's own id: with prefix "shop." and id "gems",
    // ProductIds must contain exactly "shop.gems".
    const std::string storeId = ProductIdPrefix() + product.Id();
    if (std::find(ProductIds.begin(), ProductIds.end(), storeId) == ProductIds.end()) {
        KoStore::Log("CanMakePurchase() - product Id not found: " + storeId + " for " + product.ToString());
        return false;
    }
    if (product.IsPlaceholder()) {
        KoStore::Log("TEST: FORCING CanMakePurchase() == " + BoolText(true) + " for " + product.ToString());
    }
    KoStore::Log("CanMakePurchase() == " + BoolText(!product.IsPlaceholder()) + " for " + product.ToString());
    const KoPlayerData* player = KoPlayerManager::Data();
    // The purchase record is looked up by the product's own id, without the prefix. With no player
    // data loaded, a one-time product counts as not yet bought.
    const bool bought = product.IsOneTimePurchase() && player != nullptr && player->IsOneTimeIAPPurchased(product.Id());
    KoStore::Log("CanMakePurchase() oneTimePurchase == " + BoolText(bought) + " for " + product.ToString());
    if (bought) {
        KoStore::Log("CanMakePurchase() - one time purchase already bought: " + product.ToString());
        return false;
    }
    return true;
}

void KoAndroidIapStore::Purchase(std::shared_ptr<KoProduct> product, int32_t discount, KoOnPurchaseComplete callback) {
    // The shop waits for an outcome: a purchase that cannot begin ends as a failure.
    auto refuse = [&](const std::string& message) {
        // Used only before any member is changed, so a refusal does not disturb the callback or
        // outcome of a sale already in progress. It captures product by reference and must not be
        // called once product has been moved from.
        if (callback) callback(KoPurchase(product, discount, Status::Fail, Code::Unknown, message));
    };
    // The null test has to stay first, because CanMakePurchase is given the dereferenced product.
    if (!product || !BillingInitialized() || !CanMakePurchase(*product)) {
        KoStore::Log("Purchase() - billing not initialized - " + ProductText(product));
        refuse("The purchase could not begin");
        return;
    }
    // A product whose last purchase was granted but perhaps not finished is
    // finished first: the store then sells it anew, and that purchase is granted.
    // Only with that grant saved: the store forgets what it finishes.
    const std::string storeId = ProductIdPrefix() + product->Id();
    KoPlayerData* player = KoPlayerManager::Data();
    if (player != nullptr && player->IsIAPGrantUnfinished(product->Id())) {
        if (!KoStore::SaveGrantedConsumables()) {
            VoDebug::LogError("KoStore - {0} is not sold again until its last purchase is saved", storeId);
            refuse("The last purchase of the product is not saved yet");
            return;
        }
        try {
            // If this throws, the mark is still set, so the next attempt to buy the product comes
            // through here and tries to finish it again.
            hlvPurchaseAndroid::finishPurchase(storeId);
        } catch (const std::exception& error) {
            VoDebug::LogError("KoStore - finishPurchase failed: {0}", error.what());
            refuse(error.what());
            return;
        }
        // Sold again only once the record on disk no longer marks the last
        // purchase unfinished: the next start would take the new purchase,
        // open at the store, for that one and grant nothing.
        player->SetIAPGrantUnfinished(product->Id(), false);
        if (!KoStore::SaveGrantedConsumables()) {
            // Puts memory back in step with the disk. The next attempt then repeats the whole
            // sequence of save, finish, clear the mark and save.
            player->SetIAPGrantUnfinished(product->Id(), true);
            VoDebug::LogError("KoStore - {0} is not sold again until the end of its last purchase is saved", storeId);
            refuse("The end of the last purchase of the product is not saved yet");
            return;
        }
    }
    KoStore::Log("Purchase() - hlvPurchaseAndroid.beginPurchase - " + ProductText(product));
    bool begun = false;
    try {
        begun = hlvPurchaseAndroid::beginPurchase(storeId);
    } catch (const std::exception& error) {
        VoDebug::LogError("KoStore - beginPurchase failed: {0}", error.what());
        refuse(error.what());
        return;
    }
    // A false return is refused like an exception: no loop is started and no sale is recorded as
    // in progress.
    if (!begun) {
        refuse("The store did not begin the purchase");
        return;
    }
    // State is stored only after the store has accepted the purchase. From the moment _product is
    // set, IsPurchaseInProgress is true and the handlers leave the outcome to the loop.
    _onPurchaseComplete = std::move(callback);
    _product = std::move(product);
    // Drops any outcome left from before; otherwise the loop would deliver it on its first step as
    // the result of this sale.
    _purchase.reset();
    _discount = discount;
    // The loop can outlive the store, so its function checks this weak pointer before it touches
    // this. _life dies with the store, and the next step then stops the loop.
    std::weak_ptr<int> life = _life;
    VoMasterLoopRunner::Instance().StartLoop(VoUpdateLoop([this, life]() -> VoYieldInstruction* {
                                                 if (life.expired()) return VoYield::Stop();
                                                 return PurchaseLoop();
                                             }),
                                             PurchaseLoopName, false, VoLoopPhase::Update);
}

VoYieldInstruction* KoAndroidIapStore::PurchaseLoop() {
    // No outcome yet: keep polling on later steps. There is no time limit here, so the sale stays
    // open until a handler fills _purchase.
    if (!_purchase) return VoYield::Continue();
    // The outcome and callback are taken out and the members cleared before the call. The callback
    // thus sees no sale in progress, and a Purchase it begins is not wiped by a clear that comes
    // afterwards.
    const KoPurchase outcome = *_purchase;
    KoOnPurchaseComplete callback = std::move(_onPurchaseComplete);
    ClearPurchase();
    if (callback) callback(outcome);
    return VoYield::Stop();
}

bool KoAndroidIapStore::SucceededAlready() const {
    // Paid and granted: a later failure or cancellation is not the outcome.
    if (!IsPurchaseInProgress() || !_purchase || _purchase->StatusCode != Code::Success) return false;
    KoStore::Log("The purchase in progress has succeeded already: " + _purchase->ToString());
    return true;
}

void KoAndroidIapStore::ClearPurchase() {
    _onPurchaseComplete = nullptr;
    _product.reset();
    _purchase.reset();
    _discount = 0;
}

void KoAndroidIapStore::notification_purchase_success(const std::string& argument) {
    KoStore::Log("hlvCommon.NOTIFICATION_PURCHASE_SUCCEEDED", argument);
    // Read before _product is assigned below; afterwards an external purchase would look like one
    // in progress.
    const bool inProgress = IsPurchaseInProgress();
    const auto found = std::find(ProductIds.begin(), ProductIds.end(), argument);
    const bool known = found != ProductIds.end();
    // For an unknown id this equals ProductIds.size(), so it may index Products only when known is
    // true. The two lists are parallel.
    const std::size_t index = static_cast<std::size_t>(found - ProductIds.begin());
    if (!inProgress && !known) {
        VoDebug::LogProd("External purchase made with unrecognized product id : {0}", argument);
        return;
    }
    // One purchase begun is one purchase paid: its success reported again
    // while the outcome waits for the loop grants nothing more. (Reported
    // again after its save failed, it is still marked and is saved below.)
    if (inProgress && known && _purchase && _purchase->StatusCode == Code::Success &&
        _purchase->Product == Products[index]) {
        const KoPlayerData* player = KoPlayerManager::Data();
        if (player == nullptr || !player->IsIAPGrantUnfinished(Products[index]->Id())) {
            KoStore::Log("Purchase already granted: " + argument);
            return;
        }
    }
    // A success naming another catalogue product than the one in progress is
    // a purchase of the product it names: that is what the store charged for.
    if (known) _product = Products[index];
    Code code = Code::Success;
    if (!known) {
        // Reached only with a sale in progress. _product is still the item being bought, so its
        // caller receives ProductIdNotFound instead of waiting on, and nothing is granted.
        KoStore::Log("Purchase FAILED: Product ID not found: " + argument);
        code = Code::ProductIdNotFound;
    } else {
        KoStore::Log("Purchase SUCCESS! of : " + argument);
    }
    _purchase = KoPurchase(_product, _discount, KoPurchase::StatusFor(code), code, "");

    if (code == Code::Success) {
        // Granted, marked unfinished and saved in one save before the store
        // hears that the purchase is done: a purchase the store still holds
        // open is reported again (after a failed save, or a kill before the
        // store was told), and a marked one is then only saved and finished.
        KoPlayerData* player = KoPlayerManager::Data();
        // Two ids are in use from here on: the player data marks the product's own id, while
        // finishPurchase takes the store id from the notification.
        const std::string productId = _product->Id();
        // If the game is killed before the save, neither grant nor mark is on disk, and the next
        // report grants in full. If it is killed after the save, both are there, and the next
        // report skips the grant.
        bool saved = false;
        if (player != nullptr && player->IsIAPGrantUnfinished(productId)) {
            KoStore::Log("Purchase already granted, finishing it: " + argument);
            saved = KoStore::SaveGrantedConsumables();
        } else if (KoStore::GrantConsumables(*_purchase)) {
            player->SetIAPGrantUnfinished(productId, true);
            saved = KoStore::SaveGrantedConsumables();
        }
        if (saved) {
            try {
                hlvPurchaseAndroid::finishPurchase(argument);
                player->SetIAPGrantUnfinished(productId, false);
                if (!KoStore::SaveGrantedConsumables()) {
                    // Marked as the disk has it, so that the product is sold
                    // again only once that mark's end is saved (Purchase).
                    player->SetIAPGrantUnfinished(productId, true);
                    VoDebug::LogError("KoStore - {0} is finished but still marked unfinished on disk", argument);
                }
            } catch (const std::exception& error) {
                // The mark stays set after a failed finish, so either a repeated report or the
                // next Purchase of this product finishes it without granting again.
                VoDebug::LogError("KoStore - finishPurchase failed: {0}", error.what());
            }
        } else {
            VoDebug::LogError("KoStore - {0} was not saved; it stays unfinished", argument);
        }
        // Holds only until ProcessRestorePurchase next resets the flags.
        if (index < PurchaseStatus.size()) PurchaseStatus[index] = true;
    }
    RequestPurchaseStateUpdate();

    // The loop started by Purchase delivers the outcome and clears the state. Past this point
    // there is no such loop, so it is done by hand.
    if (inProgress) return;
    VoDebug::LogProd("External purchase made : {0}", _purchase->ToString());
    KoStore::ExternalPurchaseComplete();
    // A _product left set would read as a sale in progress with no loop to end it.
    _product.reset();
    _purchase.reset();
}

void KoAndroidIapStore::notification_purchase_fail(const std::string& argument) {
    KoStore::Log("NOTIFICATION_PURCHASE_FAILED", argument);
    if (SucceededAlready()) return;
    // The notification's argument becomes the message of the outcome; it is not compared with the
    // id of the product being bought.
    _purchase = KoPurchase(_product, _discount, Status::Fail, Code::Unknown, argument);
    // Tests _product alone, so the outcome just stored does not affect the answer. With a sale in
    // progress the loop delivers it.
    if (IsPurchaseInProgress()) return;
    VoDebug::LogProd("External purchase failed : {0}", _purchase->ToString());
    _product.reset();
    _purchase.reset();
}

void KoAndroidIapStore::android_notification_purchase_cancelled(const std::string& argument) {
    KoStore::Log("hlvPurchaseAndroid.NOTIFICATION_PURCHASE_CANCELLED", argument);
    if (SucceededAlready()) return;
    // Kept apart from a failure by its own status and code, so the caller can tell the two by the
    // outcome.
    _purchase = KoPurchase(_product, _discount, Status::Cancelled, Code::Cancelled, argument);
}

// -- logged only ------------------------------------------------------------------

void KoAndroidIapStore::notification_restore_success(const std::string& argument) {
    // Grants nothing and leaves PurchaseStatus alone.
    KoStore::Log("hlvCommon.NOTIFICATION_RESTORE_SUCCEEDED", argument);
}

void KoAndroidIapStore::notification_restore_fail(const std::string& argument) {
    KoStore::Log("hlvCommon.NOTIFICATION_RESTORE_FAILED", argument);
}

void KoAndroidIapStore::android_notification_consume_success(const std::string& argument) {
    KoStore::Log("hlvPurchaseAndroid.NOTIFICATION_PURCHASE_CONSUMPTION_SUCCEEDED", argument);
}

// Needs no retry of its own: the next product-information notification asks to consume every
// consumable id again.
void KoAndroidIapStore::android_notification_consume_fail(const std::string&) {}

void KoAndroidIapStore::android_notification_purchase_ask_user(const std::string& argument) {
    KoStore::Log("hlvPurchaseAndroid.NOTIFICATION_PURCHASE_ASKUSER", argument);
    // Goes ahead with the purchase at once; no question is put to the player here.
    hlvPurchaseAndroid::completePurchase(argument);
}

void KoAndroidIapStore::android_notification_product_info_fail(const std::string& argument) {
    // Ends here: no product is updated, and no restore or consumption is requested.
    KoStore::Log(hlvPurchaseAndroid::NOTIFICATION_PURCHASE_PRODUCTINFORMATION_FAILED, argument);
}

void KoAndroidIapStore::android_notification_restore_completed(const std::string& argument) {
    KoStore::Log("hlvPurchaseAndroid.NOTIFICATION_RESTORE_COMPLETED", argument);
}
