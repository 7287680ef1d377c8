#pragma once
// The two promo-code dialogs:
// - the entry dialog lets a logged-in player type a code and redeems it
//   under the wait dialog; a success opens the reward dialog and closes the
//   entry behind it, a failure shows one of the promo-code error messages
//   and leaves the typed code for another try;
// - the reward dialog grants a list of reward items when it starts and shows
//   as many as it has prize slots.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStatePromoEntryDialog>());
//     co_yield VoStateYield::PushState(std::make_shared<KoStatePromoRewardDialog>(), rewards);   // deep link
//
// The typed code is outside input: it goes unchanged to the promo-code
// client, which alone encodes it for the request. Main thread only.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/config/containers/VoList.h"
#include "game/config/KoConsumable.h"
#include "game/dialogs/KoAccountDialogSupport.h"
#include "game/dialogs/KoDialogState.h"
#include "game/dialogs/KoRewardDialogs.h"

class KoMapBottomHudView;
class KoBackgroundTaskResult;
struct KoPromoResponse;

// The reward list as the reward dialog takes it.
using KoPromoRewardList = std::shared_ptr<const VoList<KoConsumable>>;

class KoPromoEntryDialogView final : public KoTwoButtonDialogView {
public:
    KoPromoEntryDialogView(References buttons, std::shared_ptr<platform::InputField> inputField)
        : KoTwoButtonDialogView(std::move(buttons)), _inputField(std::move(inputField)) {}

    platform::InputField* InputField() const noexcept { return _inputField.get(); }
    // Every button enabled, then the action button as the text allows.
    void EnableButtons() override;
    // The action button is interactable exactly while the field is not empty.
    void InputChanged();

protected:
    void DoAwake() override;

private:
    std::shared_ptr<platform::InputField> _inputField;
};

class KoStatePromoEntryDialog final : public KoTwoButtonDialogState<KoPromoEntryDialogView> {
public:
    static constexpr const char* Name = "Promo Entry Dialog";
    static constexpr const char* RedemptionLoopName = "Redemption Loop";
    static constexpr const char* TaskTag = "RedeemPromo";

    KoStatePromoEntryDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    // Listener of the field's changes: copies the text while the field has the focus.
    void InputTextChanged();
    const std::optional<std::string>& PromoCodeInput() const noexcept { return _promoCodeInput; }

    // The task's result from the service's answer: its error message, an
    // error for a reply without "rewards", else success.
    static std::shared_ptr<KoBackgroundTaskResult> ResultOf(const KoPromoResponse& response, const std::string& code);
    // False when a boost (types 3 to 7) that the game config does not allow
    // is among the rewards.
    static bool AreRewardsLegal(const VoList<KoConsumable>& rewards);
    // The message shown for the response's error code (0 when unset).
    static KoAccountDialogs::ErrorMessage MessageForErrorCode(int errorCode);

protected:
    void ActivateDialogView(KoPromoEntryDialogView& view) override;

private:
    static KoStatePromoEntryDialog* Live(const VoStateRef& life) {
        return static_cast<KoStatePromoEntryDialog*>(life.Get());
    }
    static VoCoroutineSequence RedemptionLoop(VoStateRef life);

    std::optional<std::string> _promoCodeInput;
};

class KoPromoRewardDialogView final : public KoTwoButtonDialogView {
public:
    using PrizeSlots = std::vector<std::shared_ptr<IKoPrizeImageView>>;

    KoPromoRewardDialogView(References buttons, PrizeSlots prizeImageViews)
        : KoTwoButtonDialogView(std::move(buttons)), _prizeImageViews(std::move(prizeImageViews)) {}

    const PrizeSlots& PrizeImageViews() const noexcept { return _prizeImageViews; }

protected:
    void DoAwake() override;

private:
    PrizeSlots _prizeImageViews;
};

class KoStatePromoRewardDialog final : public KoTwoButtonDialogState<KoPromoRewardDialogView> {
public:
    static constexpr const char* Name = "Promo Reward Dialog";
    static constexpr const char* GrantLocation = "promo_reward";

    KoStatePromoRewardDialog();

    std::string GetName() const override { return Name; }
    // Data: the reward list alone (a deep link), or
    // std::vector<std::any>{reward list, true} (the entry dialog).
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    const KoPromoRewardList& Rewards() const noexcept { return _rewards; }
    bool FromEntryDialog() const noexcept { return _fromEntryDialog; }

protected:
    void ActivateDialogView(KoPromoRewardDialogView& view) override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;

private:
    KoPromoRewardList _rewards;
    bool _fromEntryDialog = false;
    std::weak_ptr<KoMapBottomHudView> _bottomHud;
};
