/*
 * Stands between the game and the platform's billing: it decides whether a purchase may start,
 * passes it to the IAP store and reports the outcome through the caller's callback. Purchase
 * grants nothing itself; AddConsumables does that in two steps, first changing the player record
 * and then saving it, and returns false if either fails. Application quit and session events are
 * relayed to the IAP store while this class is subscribed. The IAP store pointer may be null, and
 * the queries and purchase calls have an answer for that case.
 */
#include "game/backend/KoStore.h"

#include <algorithm>
#include <cctype>

#include "engine/assets/VoNetwork.h"
#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/app/VoPlayer.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoAndroidIapStore.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoProduct.h"
#include "game/config/KoGameConfig.h"
#include "game/meta/KoMapHudViews.h"
#include "game/puzzle/KoPuzzleController.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoPuzzleHudViewPlayerData.h"

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold outside ASCII.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Puts the separator before every id but the first: {"a", "b"} gives "a, b", and an empty list
// gives an empty text.
std::string JoinIds(const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids) text += (text.empty() ? "" : ", ") + id;
    return text;
}

// Where the purchase was made, for analytics and the grants.
struct PurchasePlace {
    // The defaults describe a purchase outside a level: location "map", no level key and null
    // level data.
    std::string location = "map";
    std::string levelKey;
    std::shared_ptr<VoJsonDictionary> levelData;
};

PurchasePlace WherePurchased() {
    PurchasePlace place;
    VoGlobals& globals = VoGlobals::Instance();
    // Each missing link on the way to the current spot, be it the controller, its logic or the
    // spot, ends in the map defaults. The local shared_ptr keeps the controller alive while the
    // raw logic and spot pointers are in use.
    if (!globals.Contains<KoPuzzleController>()) return place;
    const std::shared_ptr<KoPuzzleController> controller = globals.Get<KoPuzzleController>();
    const KoGameLogic* logic = controller ? controller->GameLogic() : nullptr;
    const KoProgressSpot* spot = logic != nullptr ? logic->CurrentSpot() : nullptr;
    if (spot == nullptr) return place;
    // Level 12 gives the location "level12".
    place.location = "level" + std::to_string(spot->LevelNumber());
    place.levelKey = Lower(spot->GetConfigFileName());
    place.levelData = logic->GetLevelAnalyticsData();
    return place;
}

// Every bit of tag must be set in tags: with tags 0b0101, tag 0b0100 passes, but 0b0110 fails
// because only one of its two bits is there.
bool Allowed(uint64_t tags, uint64_t tag) { return (tags & tag) == tag; }

std::shared_ptr<VoJsonDictionary> PurchaseData(const KoPurchase& purchase, const KoProduct& product,
                                               const std::string& location) {
    // The mask is read once, so all fields of one event follow the same setting. A field whose tag
    // is off is left out altogether, not written empty.
    const uint64_t tags = KoAnalytics::GetPurchaseAnalyticsTags();
    auto data = std::make_shared<VoJsonDictionary>();
    if (Allowed(tags, KoAnalytics::PurchaseLocation)) data->SetString("store", location);
    if (Allowed(tags, KoAnalytics::PurchaseName)) data->SetString("iap", product.Id());
    if (Allowed(tags, KoAnalytics::PurchasePrice)) {
        data->SetString("price", std::to_string(product.ReferencePrice()));
        data->SetString("priceString", product.PriceText());
    }
    if (Allowed(tags, KoAnalytics::PurchaseDiscount)) data->SetString("discount", std::to_string(purchase.Discount));
    if (Allowed(tags, KoAnalytics::PurchaseConsumables)) {
        VoJsonDictionary consumables;
        const VoList<KoConsumable>& list = product.Consumables();
        for (int i = 0; i < list.Count(); ++i) {
            const KoConsumable* consumable = list.Item(i);
            if (consumable == nullptr) continue;
            // Records the quantity as the product states it, even one below 1 that
            // GrantConsumables passes over.
            consumables.SetString(Lower(VoEnumToText(consumable->Type())), std::to_string(consumable->Quantity()));
        }
        data->SetDictionary("consumables", &consumables);
    }
    if (Allowed(tags, KoAnalytics::PurchaseTransactionId)) data->SetString("transaction_id", purchase.TransactionId);
    return data;
}

}  // namespace

// -- life -----------------------------------------------------------------------

void KoStore::InitializeInstance() {
    _iapStore = std::make_unique<KoAndroidIapStore>();
    // A billing service that fails to start leaves the store up: billing
    // stays uninitialised and every purchase is refused.
    try {
        _iapStore->Initialize();
    } catch (const std::exception& error) {
        VoDebug::LogError("KoStore - the platform store did not start: {0}", error.what());
    }
    // Reached after a failed start as well, so the IAP store has to accept quit and session events
    // even then.
    Subscribe();
}

KoStore::~KoStore() { Unsubscribe(); }

void KoStore::Subscribe() {
    // Without a live application nothing is subscribed and _subscribed stays false, which makes
    // the later Unsubscribe a no-op.
    const std::shared_ptr<VoApplication> application = VoApplication::LiveInstance();
    if (!application) return;
    _launchedToken = application->SubscribeApplicationLaunched([](VoApplication&, const VoEventArgs&) {});
    // The handlers look the store up through TryGetInstance at each event and capture nothing, so
    // an event that comes when there is no instance is ignored.
    _quitToken = application->SubscribeApplicationQuit([](VoApplication&, const VoEventArgs&) {
        if (KoStore* self = KoStore::TryGetInstance(); self != nullptr && self->_iapStore) self->_iapStore->Deinit();
    });
    _sessionStartedToken = application->SubscribeSessionStarted([](VoApplication&, const VoEventArgs&) {
        if (KoStore* self = KoStore::TryGetInstance(); self != nullptr && self->_iapStore)
            self->_iapStore->OnAppEventSessionStarted();
    });
    _sessionEndedToken = application->SubscribeSessionEnded([](VoApplication&, const VoEventArgs&) {
        if (KoStore* self = KoStore::TryGetInstance(); self != nullptr && self->_iapStore)
            self->_iapStore->OnAppEventSessionEnded();
    });
    _subscribed = true;
}

void KoStore::Unsubscribe() {
    // The flag is cleared first, so a repeated call does nothing. The application may be gone
    // before the store at shutdown, and then there is nothing left to unsubscribe from.
    if (!_subscribed) return;
    _subscribed = false;
    const std::shared_ptr<VoApplication> application = VoApplication::LiveInstance();
    if (!application) return;
    application->UnsubscribeApplicationLaunched(_launchedToken);
    application->UnsubscribeApplicationQuit(_quitToken);
    application->UnsubscribeSessionStarted(_sessionStartedToken);
    application->UnsubscribeSessionEnded(_sessionEndedToken);
}

void KoStore::ReplaceIapStoreForTests(std::unique_ptr<KoIapStoreInterface> store) {
    // Resetting first leaves the member null while the old store is destroyed; a plain move
    // assignment would already show the new store to code run by that destructor. An exception
    // from Initialize reaches the caller here, unlike in InitializeInstance.
    _iapStore.reset();
    _iapStore = std::move(store);
    if (_iapStore) _iapStore->Initialize();
}

// -- queries ----------------------------------------------------------------------

const KoStore::ProductList* KoStore::AllProducts() const { return _iapStore ? &_iapStore->Products : nullptr; }

// Leaves out placeholders and turns an empty result into none, so a returned list has at least one
// product. Of three products with one placeholder, two are returned.
std::optional<KoStore::ProductList> KoStore::ValidProducts() const {
    if (!_iapStore) return std::nullopt;
    ProductList valid;
    for (const std::shared_ptr<KoProduct>& product : _iapStore->Products) {
        if (!product->IsPlaceholder()) valid.push_back(product);
    }
    if (valid.empty()) return std::nullopt;
    return valid;
}

bool KoStore::IsReady() const {
    // A purchase under way makes the store not ready, so a second one started meanwhile is refused
    // with ProductCannotBePurchased.
    return _iapStore && _iapStore->BillingInitialized() && !_iapStore->IsPurchaseInProgress();
}

std::shared_ptr<KoProduct> KoStore::GetProductById(const std::string& productId) const {
    return _iapStore ? _iapStore->GetProductById(productId) : nullptr;
}

bool KoStore::IsProductVisibleInStore(const std::string& productId) const {
    return _iapStore && _iapStore->IsProductVisibleInStore(productId);
}

bool KoStore::CanMakePurchase(const KoProduct& product) const {
    // IsReady is false without an IAP store, and the short circuit then keeps the null pointer
    // from being dereferenced; the order of the two tests matters.
    return IsReady() && _iapStore->CanMakePurchase(product);
}

std::string KoStore::ToString() const {
    if (!_iapStore) return "[No IAP store]";
    return _iapStore->StoreName() + " - ProductIds:" + JoinIds(_iapStore->ProductIds) +
           " - ConsumableProductIds:" + JoinIds(_iapStore->ConsumableProductIds);
}

// The message goes in as an argument and not as the format string, since it carries product and
// purchase texts.
void KoStore::Log(const std::string& message, const std::string& notification) {
    if (notification.empty()) {
        VoDebug::LogProd("KoStore - {0}", message);
    } else {
        VoDebug::LogProd("KoStore - {0}  Notification={1}", message, notification);
    }
}

// -- purchases --------------------------------------------------------------------

void KoStore::Purchase(std::shared_ptr<KoProduct> product, int32_t discount, OnPurchaseComplete callback) {
    Log("Purchase : " + (product ? product->ToString() : std::string("(no product)")));
    // Success here means only that no objection was found yet. The tests run from the general to
    // the particular and the first failure decides: a null product while offline reports Offline.
    KoPurchase::PurchaseStatusCode code = KoPurchase::PurchaseStatusCode::Success;
    if (!_iapStore) {
        code = KoPurchase::PurchaseStatusCode::StoreNotAvailable;
    } else if (!VoNetwork::Instance().IsNetworkAvailable()) {
        code = KoPurchase::PurchaseStatusCode::Offline;
    } else if (!product || !CanMakePurchase(*product)) {
        code = KoPurchase::PurchaseStatusCode::ProductCannotBePurchased;
    }
    if (code == KoPurchase::PurchaseStatusCode::Success) {
        Log("  Attempting purchase via IAP store: " + _iapStore->StoreName());
        // The store name is logged before this call because product is moved away by it. The
        // callback is copied into the lambda, as the outcome may come after Purchase has returned.
        _iapStore->Purchase(std::move(product), discount, [callback](const KoPurchase& outcome) {
            Log("Purchase complete : " + outcome.ToString());
            if (callback) callback(outcome);
        });
        return;
    }
    // A refusal is reported before Purchase returns, so callers must be ready for their callback
    // inside the call. The product may be null in this outcome.
    if (callback) callback(KoPurchase(std::move(product), discount, KoPurchase::PurchaseStatus::Fail, code, ""));
}

void KoStore::Restore(OnRestoreComplete callback) {
    Log("Restore");
    if (!_iapStore) {
        // With no store the callback still runs, so a caller waiting for the end of the restore is
        // not left hanging.
        if (callback) callback();
        return;
    }
    _iapStore->Restore([callback] {
        if (callback) callback();
    });
}

bool KoStore::AddConsumables(const KoPurchase& purchase) {
    // The save runs only after a successful grant. If the save fails, the items are already in the
    // player record in memory, and calling AddConsumables again would add them a second time; only
    // SaveGrantedConsumables may be repeated.
    return GrantConsumables(purchase) && SaveGrantedConsumables();
}

bool KoStore::GrantConsumables(const KoPurchase& purchase) {
    Log("AddConsumables() " + purchase.ToString());
    KoPlayerData* player = KoPlayerManager::Data();
    const std::shared_ptr<KoProduct>& product = purchase.Product;
    if (player == nullptr || !product) {
        VoDebug::LogError("KoStore - nothing granted: {0}", player == nullptr ? "no player record" : "no product");
        return false;
    }
    // place and purchaseData live until the function ends, which keeps the raw pointers handed to
    // AddGold and AddPowerups valid for the whole loop.
    const PurchasePlace place = WherePurchased();
    const std::shared_ptr<VoJsonDictionary> purchaseData = PurchaseData(purchase, *product, place.location);
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    const VoList<KoConsumable>& consumables = product->Consumables();
    for (int i = 0; i < consumables.Count(); ++i) {
        const KoConsumable* consumable = consumables.Item(i);
        if (consumable == nullptr) continue;
        const ConsumableType type = consumable->Type();
        const int quantity = consumable->Quantity();
        if (quantity < 1) {
            // A grant of nothing or of a negative amount would take from the player.
            VoDebug::LogError("KoStore - product {0} grants no positive amount: {1}", product->Id(),
                              consumable->GetSummaryString());
            continue;
        }
        // A product with 500 gold and 3 hammers makes one AddGold call with 500 and, through the
        // default case, one AddPowerups call with 3. Just the gold grant carries the purchase
        // data.
        switch (type) {
            case ConsumableType::Gold:
                player->AddGold(quantity, "gold_purchase", 0, place.levelData.get(), purchaseData.get());
                break;
            case ConsumableType::StartBurst:
            case ConsumableType::StartSuperwild:
            case ConsumableType::StartRockets:
            case ConsumableType::StartBomb:
            case ConsumableType::DoubleLaser:
                // These boosts need the game config to call them legal; without a config nothing
                // is added. The break leaves the switch and not the loop, so the product's
                // remaining consumables are still granted.
                if (!config || !config->IsBoostLegal(type)) break;
                player->AddPowerups(type, quantity, "gold_purchase", place.levelKey, false, place.levelData.get(), 0);
                break;
            default:
                player->AddPowerups(type, quantity, "gold_purchase", place.levelKey, false, place.levelData.get(), 0);
                break;
        }
    }
    // Marked before AddConsumables goes on to save, so that the items and the mark are both in
    // place by then.
    if (product->IsOneTimePurchase()) player->SetOneTimeIAPPurchased(product->Id());
    return true;
}

bool KoStore::SaveGrantedConsumables() {
    // Saved here rather than through KoPlayerManager::SaveCurrentPlayer, which
    // swallows a failure: the caller must know before it finishes the purchase.
    VoPlayerManager& players = VoPlayerManager::Instance();
    // No valid player counts as a failed save, since the caller must not take the grant as stored.
    if (!players.IsPlayerValid()) return false;
    try {
        players.CurrentPlayer().SaveIfDirty();
    } catch (const std::exception& error) {
        VoDebug::LogError("KoStore - the purchase could not be saved: {0}", error.what());
        return false;
    }
    return true;
}

void KoStore::ExternalPurchaseComplete() {
    // Which of these views exists depends on the scene, so each is tested before it is fetched.
    if (VoSceneManager::HasSceneView<KoMainHudView>()) VoSceneManager::FindSceneView<KoMainHudView>()->UpdateGold();
    if (VoSceneManager::HasSceneView<KoMainHudView_Puzzle>())
        VoSceneManager::FindSceneView<KoMainHudView_Puzzle>()->UpdateGold();
    // A bought tool shows in the puzzle at once, as a count (never infinite).
    if (VoSceneManager::HasSceneView<KoPuzzleHudView>()) {
        const std::shared_ptr<KoPuzzleHudView> hud = VoSceneManager::FindSceneView<KoPuzzleHudView>();
        const IKoPuzzleHudPlayerData& player = IKoPuzzleHudPlayerData::Current();
        // Sets the total read from the player data instead of adding the bought amount, so calling
        // this twice does not count a purchase twice.
        hud->SetHammerValue(player.GetPowerupTotal(ConsumableType::Hammer), false);
        hud->SetShifterValue(player.GetPowerupTotal(ConsumableType::Shifter), false);
    }
}
