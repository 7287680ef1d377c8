#pragma once
// The sign-in offer and its reward:
// - the offer invites a guest to connect a social account for gold and runs
//   the log-in itself from its connect-for-gold button; declining it (cancel
//   or Escape) moves the next automatic offer LevelsBetweenAuthOffers levels
//   ahead;
// - the reward dialog, shown after a log-in while the offer is still
//   allowed, pays the gold once (action or Escape) and ends the offer for
//   good; a close without paying leaves it allowed.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateAuthOfferDialog>());
//     // DoResume: AuthOfferLogin after a log-in
//
// Both read the sign-in offer config (KoGameConfig::AuthOfferSettings).
// Main thread only.

#include <memory>
#include <string>

#include "game/dialogs/KoDialogState.h"
#include "game/meta/IKoInOutAnimator.h"

class KoConfigAuthOffer;
class KoMainHudView;
class KoMapBottomHudView;

class KoAuthOfferDialogView final : public KoTwoButtonDialogView {
public:
    KoAuthOfferDialogView(References buttons, std::shared_ptr<VoButton> connectForGoldButton,
                          std::shared_ptr<VoUIText> goldAmountText)
        : KoTwoButtonDialogView(std::move(buttons)),
          _connectForGoldButton(std::move(connectForGoldButton)),
          _goldAmountText(std::move(goldAmountText)) {}

    VoButton* ConnectForGoldButton() const noexcept { return _connectForGoldButton.get(); }
    VoUIText* GoldAmountText() const noexcept { return _goldAmountText.get(); }

protected:
    void DoAwake() override;

private:
    std::shared_ptr<VoButton> _connectForGoldButton;
    std::shared_ptr<VoUIText> _goldAmountText;
};

class KoStateAuthOfferDialog final : public KoTwoButtonDialogState<KoAuthOfferDialogView> {
public:
    static constexpr const char* Name = "Auth Offer Dialog";
    static constexpr const char* UiTag = "AuthOffer";
    static constexpr const char* LoginLoopName = "Login Loop";
    static constexpr const char* NullTaskError = "AuthOffer : Null task!";
    // The offer popped after a successful log-in.
    static const KoSentinel* const AuthOfferLogin;

    KoStateAuthOfferDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    // The next automatic offer: the current main-path level plus the spacing.
    void SetNextPrompt();

protected:
    void ActivateDialogView(KoAuthOfferDialogView& view) override;
    VoYieldInstruction* PreTransitionIn() override;
    VoYieldInstruction* PostTransitionOut() override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;

private:
    static KoStateAuthOfferDialog* Live(const VoStateRef& life) {
        return static_cast<KoStateAuthOfferDialog*>(life.Get());
    }
    static VoCoroutineSequence LoginLoop(VoStateRef life);
    void EnableConnectButton();

    std::shared_ptr<KoConfigAuthOffer> authOfferConfig;
    std::weak_ptr<KoMainHudView> _mainHud;
    std::weak_ptr<KoMapBottomHudView> _bottomHud;
};

class KoAuthRewardDialogView final : public KoTwoButtonDialogView {
public:
    KoAuthRewardDialogView(References buttons, std::shared_ptr<VoUIText> goldAmountText,
                           std::shared_ptr<IKoInOutAnimator> rewardAnimator)
        : KoTwoButtonDialogView(std::move(buttons)),
          _goldAmountText(std::move(goldAmountText)),
          _rewardAnimator(std::move(rewardAnimator)) {}

    VoUIText* GoldAmountText() const noexcept { return _goldAmountText.get(); }
    IKoInOutAnimator* RewardAnimator() const noexcept { return _rewardAnimator.get(); }

protected:
    void DoAwake() override;

private:
    std::shared_ptr<VoUIText> _goldAmountText;
    std::shared_ptr<IKoInOutAnimator> _rewardAnimator;
};

class KoStateAuthRewardDialog final : public KoTwoButtonDialogState<KoAuthRewardDialogView> {
public:
    static constexpr const char* Name = "Auth Reward Dialog";

    KoStateAuthRewardDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    // Pays the reward and ends the offer; a second call pays nothing.
    void GiveAuthReward();

protected:
    void ActivateDialogView(KoAuthRewardDialogView& view) override;
    VoYieldInstruction* PostTransitionIn() override;
    VoYieldInstruction* PreTransitionOut() override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;

private:
    std::shared_ptr<KoConfigAuthOffer> authOfferConfig;
    std::weak_ptr<KoMapBottomHudView> _bottomHud;
};
