/*
 * Runs the shop dialog and carries one purchase from tap to result. A tap on an offer stores the
 * product and starts PurchaseLoop, which pushes a wait dialog around a background task; the task's
 * start asks the store to buy, and the store's answer is saved on the task before the task
 * completes. When the wait dialog pops, DoResume looks at that answer first and the loop handles
 * it afterwards, closing the shop on success or showing an error. The stored product doubles as
 * the busy flag for the whole trip. Callbacks and the loop hold the state or task weakly or by
 * reference handle, so either may end first.
 */
#include "game/dialogs/KoShopDialog.h"

#include "game/backend/KoBackgroundTask.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoStore.h"
#include "game/config/KoErrorStringConfig.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/IKoStore.h"
#include "game/dialogs/KoBuyPowerupDialog.h"
#include "game/dialogs/KoContinueDialog.h"
#include "game/dialogs/KoDialogSceneViews.h"
#include "game/dialogs/KoErrorDialog.h"
#include "game/dialogs/KoStoreDialogAdapter.h"
#include "game/dialogs/KoWaitDialog.h"
#include "game/meta/KoMapHudViews.h"

namespace {

using Code = KoPurchase::PurchaseStatusCode;

// What the shop sees while no store is installed: no billing store.
class KoNoBillingStore final : public IKoStore {
public:
    const ProductList* AllProducts() const override { return nullptr; }
    std::shared_ptr<KoProduct> GetProductById(const std::string&) const override { return nullptr; }
    bool IsProductVisibleInStore(const std::string&) const override { return false; }
    std::string PriceText(const KoProduct&) const override { return std::string(); }
    // Answers through the handler before returning, so the purchase is already over when the
    // caller gets control back. The true result says the request was dealt with, which keeps
    // BeginPurchase from reporting a second failure.
    bool Purchase(const std::shared_ptr<KoProduct>& product, int, PurchaseHandler handler) override {
        if (handler) handler(KoPurchase::Failed(product, Code::StoreNotAvailable));
        return true;
    }
};

std::string Localized(const VoDisplayString& text, const char* fallback) {
    return text.AsString().value_or(std::string(fallback));
}

void ShowGold(VoUIText* label, const std::string& gold) {
    if (label != nullptr) label->SetText(gold);
}

// The purchase view on the object or its nearest parent that has one.
KoShopPurchaseView* PurchaseViewOf(const IVoButton& button) {
    for (platform::SceneObject* object = button.GetButtonSceneObject(); object != nullptr; object = object->GetParent())
        if (auto view = object->GetComponent<KoShopPurchaseView>()) return view.get();
    return nullptr;
}

}  // namespace

// Looked up again on every call, in this order: an installed store, the game's own once it exists,
// then the one without billing. A caller that kept the reference would miss a store that arrives
// later.
IKoStore& KoShopStore() {
    static KoNoBillingStore none;
    if (IKoStore* store = KoDialogStore::Get()) return *store;
    // The game's own store once the back end has started it.
    if (KoStore::TryGetInstance() != nullptr) return KoStoreDialogAdapter::Shared();
    return none;
}

KoStateShopDialog::KoStateShopDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::ShopDialog, "ShopDialog")) {}

// The message goes in as an argument: product ids and store texts are not format strings.
void KoStateShopDialog::Log(const std::string& message) { VoDebug::LogProd("KoStateShopDialog - {0}", message); }

std::string KoStateShopDialog::PurchaseErrorMessage(KoPurchase::PurchaseStatusCode code) {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    std::shared_ptr<KoErrorStringConfig> strings = config ? config->ErrorStringsConfig() : nullptr;
    if (!strings) return "Unknown error";
    // The switch only picks which config field to read; the single return below does the lookup.
    // Offline, for example, selects IapPurchaseOffline, and a text that cannot be resolved falls
    // back to "Unknown error". A new status code needs its own case, or it ends in the default.
    VoField<VoDisplayString> KoErrorStringConfig::*field = nullptr;
    switch (code) {
        case Code::Unknown: field = &KoErrorStringConfig::IapPurchaseUnknown; break;
        case Code::Offline: field = &KoErrorStringConfig::IapPurchaseOffline; break;
        case Code::StoreNotAvailable: field = &KoErrorStringConfig::IapPurchaseStoreNotAvailable; break;
        case Code::StoreNotReady: field = &KoErrorStringConfig::IapPurchaseStoreNotReady; break;
        case Code::Cancelled: field = &KoErrorStringConfig::IapPurchaseCancelled; break;
        case Code::ProductCannotBePurchased: field = &KoErrorStringConfig::IapPurchaseProductCannotBePurchased; break;
        case Code::ProductIdNotFound: field = &KoErrorStringConfig::IapPurchaseProductIdNotFound; break;
        case Code::PurchaseInProgress: field = &KoErrorStringConfig::IapPurchasePurchaseInProgress; break;
        default: return "Unknown error";
    }
    return Localized(*((*strings).*field), "Unknown error");
}

VoYieldInstruction* KoStateShopDialog::DoStart(const std::string& previousStateName,
                                               const std::any& dataFromPrevState) {
    // Only the token sets the flag. Pushed without it, the shop moves the map's HUDs and has no
    // gold label below to keep in step.
    if (KoIsToken(dataFromPrevState, StackedDialogObject)) {
        _skipHudTransitions = true;
        // The dialog below, whichever it is (the lives dialog has no gold label
        // of ours): its gold label follows a purchase.
        _buyPowerupDialog = KoSceneViewIfAny<KoBuyPowerupDialogView>();
        _continueDialog = KoSceneViewIfAny<KoContinueDialog>();
    }
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

// Formats the amount once and writes it to the shop and to whichever dialog lies beneath. Views
// that were never found or are gone by now are skipped, so it can be called in any stacking.
void KoStateShopDialog::ShowPlayerGold() {
    const KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return;
    const std::string gold = KoFormatGold(player->GetGold());
    if (KoShopDialogView* view = DialogView()) ShowGold(view->GoldDisplayText(), gold);
    if (auto below = KoLiveView(_buyPowerupDialog)) ShowGold(below->GoldDisplayLabel(), gold);
    if (auto below = KoLiveView(_continueDialog)) ShowGold(below->GoldDisplayLabel(), gold);
}

void KoStateShopDialog::ActivateDialogView(KoShopDialogView& view) {
    // These lookups must come before the custom transitions, which read the two weak pointers; an
    // empty one just means that HUD is not moved.
    _mainHud = KoSceneViewIfAny<KoMainHudView>();
    _bottomHud = KoSceneViewIfAny<KoMapBottomHudView>();
    view.Activate();
    if (const KoPlayerData* player = KoPlayerManager::Data())
        ShowGold(view.GoldDisplayText(), KoFormatGold(player->GetGold()));
    // One store reference serves all three fill steps, so bundles, gold packs and the remaining
    // space are drawn from the same source.
    IKoStore& store = KoShopStore();
    view.PopulateBundleViews(store);
    view.PopulateGoldViews(store);
    view.FillVisibleSpace(store);
}

// Over another dialog there is nothing to move, and the out transition tests the same flag, so the
// HUDs are not brought in by a shop that never sent them out.
VoYieldInstruction* KoStateShopDialog::StartCustomInTransitions() {
    if (_skipHudTransitions) return VoYield::ContinueImmediately();
    auto top = KoLiveView(_mainHud);
    auto bottom = KoLiveView(_bottomHud);
    return KoTogether({top ? top->StartOutTransition() : nullptr, bottom ? bottom->StartOutTransition() : nullptr});
}

VoYieldInstruction* KoStateShopDialog::StartCustomOutTransitions() {
    if (_skipHudTransitions) return VoYield::ContinueImmediately();
    auto top = KoLiveView(_mainHud);
    auto bottom = KoLiveView(_bottomHud);
    return KoTogether({top ? top->StartInTransition() : nullptr, bottom ? bottom->StartInTransition() : nullptr});
}

VoYieldInstruction* KoStateShopDialog::DoProcessButtonClick(IVoButton* button) {
    VoDebug::LogProd("KoStore - DoProcessButtonClick()");
    KoShopDialogView* view = DialogView();
    if (view == nullptr || button == nullptr) return KoTwoButtonDialogState::DoProcessButtonClick(button);
    IKoStore& store = KoShopStore();
    if (button == view->MoreOffersButton()) {
        view->ExpandStore(store);
        return VoYield::ContinueImmediately();
    }
    // A button without an offer, or with an offer that has no product id, is left to the base
    // dialog, which handles its own buttons.
    const KoShopPurchaseView* offer = PurchaseViewOf(*button);
    if (offer == nullptr || offer->ProductId.empty()) return KoTwoButtonDialogState::DoProcessButtonClick(button);

    std::shared_ptr<KoProduct> product = store.GetProductById(offer->ProductId);
    if (!product) {
        Log("DoProcessButtonClick() - product ID not found:" + offer->ProductId);
    } else if (_purchasingProduct) {
        VoDebug::LogError("Internal error - A purchase is already in progress");
    } else {
        _purchasingProduct = std::move(product);
        // The loop gets a reference handle rather than this, since it may be resumed after the
        // state has ended; Live then returns null and the loop stops.
        VoStateRef life = Ref();
        StartLoop(VoCoroutine([life] { return PurchaseLoop(life); }), PurchaseLoopName, false, VoLoopPhase::Update);
    }
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateShopDialog::DoResume(const std::string& previousStateName,
                                                const std::any& dataFromPrevState) {
    // The wait dialog hands the purchase task back; its loop reads it in the
    // next loop step, after this frame's keys and taps.
    const auto* task = std::any_cast<std::shared_ptr<KoBackgroundTask>>(&dataFromPrevState);
    // All three conditions matter, because this also runs when the error dialog pops. By then the
    // loop has cleared the product, so that return takes the normal path at the bottom.
    const KoPurchase* purchase =
        _purchasingProduct && task != nullptr && *task ? std::any_cast<KoPurchase>(&(*task)->UserObject) : nullptr;
    if (purchase != nullptr && purchase->Status == KoPurchase::PurchaseStatus::Success) {
        // Input is closed and the dialog base's DoResume is bypassed in favour of VoState's. The
        // shop then takes no more input while the loop is about to close it.
        CloseInput();
        return VoState::DoResume(previousStateName, dataFromPrevState);
    }
    return KoTwoButtonDialogState::DoResume(previousStateName, dataFromPrevState);
}

void KoStateShopDialog::BeginPurchase(KoBackgroundTask& task, const std::shared_ptr<KoProduct>& product) {
    // The store may keep the handler longer than the task lives. A weak pointer lets the task go,
    // and a late answer then finds nothing to complete.
    std::weak_ptr<KoBackgroundTask> weakTask = task.weak_from_this();
    // Shared with the handler because the answer may come inside Purchase or long after this
    // function has returned. If a store answers and then throws, started stays false but answered
    // is true, so the real answer stands and no failure is added.
    auto answered = std::make_shared<bool>(false);
    IKoStore::PurchaseHandler handler = [weakTask, answered](const KoPurchase& purchase) {
        *answered = true;
        OnPurchaseComplete(weakTask, purchase);
    };
    bool started = false;
    try {
        started = KoShopStore().Purchase(product, 0, handler);
    } catch (const std::exception& error) {
        VoDebug::LogError("KoStateShopDialog - the store could not start the purchase: {0}", error.what());
    }
    // A store that neither starts the purchase nor answers would leave the
    // wait dialog up for good: the purchase ends as failed.
    if (!started && !*answered) handler(KoPurchase::Failed(product, Code::Unknown));
}

void KoStateShopDialog::OnPurchaseComplete(const std::weak_ptr<KoBackgroundTask>& weakTask,
                                           const KoPurchase& purchase) {
    std::shared_ptr<KoBackgroundTask> task = weakTask.lock();
    if (!task) return;
    // The first outcome is final. A repeated callback must not overwrite UserObject, which the
    // loop may still have to read.
    if (task->Result()) {
        VoDebug::LogError("KoStateShopDialog - a second outcome of one purchase is ignored: {0}", purchase.ToString());
        return;
    }
    // Stored before SetResult, because completing the task is what lets the waiting side go on and
    // read it.
    task->UserObject = purchase;
    Log("Purchase complete: " + purchase.ToString());
    // The task result only tells success from failure. The exact status and code travel in the
    // stored purchase, which is what DoResume and PurchaseLoop look at.
    switch (purchase.Status) {
        case KoPurchase::PurchaseStatus::Success: task->SetResult(KoBackgroundTaskResult::Success()); break;
        case KoPurchase::PurchaseStatus::Fail: task->SetResult(KoBackgroundTaskResult::Failure("Fail")); break;
        case KoPurchase::PurchaseStatus::Cancelled:
            task->SetResult(KoBackgroundTaskResult::Failure("Cancelled"));
            break;
        default:
            VoDebug::LogError("Unknown purchase state returned");
            task->SetResult(KoBackgroundTaskResult::Failure("Internal error"));
            break;
    }
}

// Static, with the handle taken by value, so the coroutine frame owns everything it needs. self is
// good only up to the next co_yield and has to be fetched again after it.
VoCoroutineSequence KoStateShopDialog::PurchaseLoop(VoStateRef life) {
    KoStateShopDialog* self = Live(life);
    if (self == nullptr) co_return;
    if (!VoAssert::IsNotNull(self->_purchasingProduct.get(), "Expected object to not be null.", {}, {}, {}, self))
        co_return;
    std::shared_ptr<KoProduct> product = self->_purchasingProduct;
    auto task = std::make_shared<KoBackgroundTask>();
    task->Tag = std::string("Purchase");
    task->SetExecutionType(KoBackgroundTask::DependentExecution::Sequential);
    // Captures the product itself, not the state, so starting the task does not depend on the shop
    // still being alive.
    task->OnStart = [product](KoBackgroundTask& started) { BeginPurchase(started, product); };
    // Suspends here until the wait dialog pops; DoResume has run by the time the code below
    // continues.
    co_yield VoStateYield::PushState(std::make_shared<KoStateWaitDialog>(task));
    if ((self = Live(life)) == nullptr) co_return;

    const KoPurchase* held = std::any_cast<KoPurchase>(&task->UserObject);
    VoAssert::IsNotNull(held, "Expected object to not be null.", {}, {}, {}, self);
    // If the task ended without a purchase on it, the case is treated as a failure with code
    // Unknown, so the player still gets an error dialog.
    const KoPurchase purchase = held != nullptr ? *held : KoPurchase::Failed(product, Code::Unknown);
    // Cleared on both paths and only now: DoResume needed it set to recognise the purchase, and
    // after a failure the open shop must accept a new tap.
    self->_purchasingProduct.reset();

    if (purchase.Status == KoPurchase::PurchaseStatus::Success) {
        if (VoSceneManager::HasSceneView<KoMainHudView>()) VoSceneManager::FindSceneView<KoMainHudView>()->UpdateGold();
        // Gold labels are updated before closing, while the views can still be reached. The result
        // token then tells the dialog below that it can try its own payment again.
        self->ShowPlayerGold();
        co_yield self->CloseDialog(PurchaseButtonPressed);
        co_return;
    }

    // Every status except Success ends here, a cancelled purchase included. Without a config the
    // title falls back to "Error" and the message to "Unknown error".
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    std::shared_ptr<KoErrorStringConfig> strings = config ? config->ErrorStringsConfig() : nullptr;
    const std::string title = strings ? Localized(*strings->ErrorDialogTitle, "Error") : std::string("Error");
    const std::string message = PurchaseErrorMessage(purchase.StatusCode);
    VoDebug::LogError("Purchase FAILED : {0} (message={1})", purchase.ToString(), message);
    co_yield VoStateYield::PushState(std::make_shared<KoStateErrorDialog>(title, message));
}
