#pragma once
// The shop: the store's gold packs and bundles for real money. The map pushes
// it with no data; the buy-powerup, lives and continue dialogs push it with
// StackedDialogObject when gold is short and retry their own payment when it
// pops with PurchaseButtonPressed:
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateShopDialog>(), KoStateShopDialog::StackedDialogObject);
//     // DoResume: KoIsToken(data, KoStateShopDialog::PurchaseButtonPressed) -> pay again
//
// A purchase runs as a background task behind the wait dialog; a failure
// shows the error dialog with the status code's message and the shop stays
// open. One purchase at a time. Main thread only.

#include <memory>
#include <string>

#include "game/backend/KoPurchase.h"
#include "game/dialogs/KoDialogState.h"
#include "game/dialogs/KoShopDialogView.h"

class IKoStore;
class KoBackgroundTask;
class KoBuyPowerupDialogView;
class KoContinueDialog;
class KoMainHudView;
class KoMapBottomHudView;
class KoProduct;

class KoStateShopDialog final : public KoTwoButtonDialogState<KoShopDialogView> {
private:
    static inline const KoSentinel _purchaseButtonPressed{"PurchaseButtonPressed"};
    static inline const KoSentinel _stackedDialogObject{"StackedDialogObject"};

public:
    static constexpr const char* Name = "Shop Dialog";
    static constexpr const char* PurchaseLoopName = "Purchase Loop";
    // Result: a purchase succeeded.
    static constexpr const KoSentinel* PurchaseButtonPressed = &_purchaseButtonPressed;
    // Data: opened over another dialog; the map's HUDs stay where they are.
    static constexpr const KoSentinel* StackedDialogObject = &_stackedDialogObject;

    // On the game config's ShopDialog scene.
    KoStateShopDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;
    // A purchase that succeeded closes the shop from its loop: from the wait
    // dialog's pop on, no key or button closes it with another result first.
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    // "KoStateShopDialog - " and the message, to the production log.
    static void Log(const std::string& message);
    // The localised error text of a failed purchase's status code; "Unknown
    // error" for Success and codes outside the table.
    static std::string PurchaseErrorMessage(KoPurchase::PurchaseStatusCode code);

    bool IsPurchasing() const noexcept { return _purchasingProduct != nullptr; }
    bool SkipsHudTransitions() const noexcept { return _skipHudTransitions; }

protected:
    void ActivateDialogView(KoShopDialogView& view) override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;

private:
    static KoStateShopDialog* Live(const VoStateRef& life) { return static_cast<KoStateShopDialog*>(life.Get()); }
    static VoCoroutineSequence PurchaseLoop(VoStateRef life);
    // The task's start: asks the store to buy.
    static void BeginPurchase(KoBackgroundTask& task, const std::shared_ptr<KoProduct>& product);
    // The store's answer: kept on the task, which completes with it.
    static void OnPurchaseComplete(const std::weak_ptr<KoBackgroundTask>& task, const KoPurchase& purchase);
    void ShowPlayerGold();

    std::shared_ptr<KoProduct> _purchasingProduct;
    bool _skipHudTransitions = false;
    std::weak_ptr<KoBuyPowerupDialogView> _buyPowerupDialog;
    std::weak_ptr<KoContinueDialog> _continueDialog;
    std::weak_ptr<KoMainHudView> _mainHud;
    std::weak_ptr<KoMapBottomHudView> _bottomHud;
};

// The installed store, or one that has no billing store (no products, none
// shown, every purchase failing with StoreNotAvailable).
IKoStore& KoShopStore();
