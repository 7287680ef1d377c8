/*
 * Takes a typed promo code to the service and grants what comes back. The entry state copies the
 * field's text through a listener, and its action button starts RedemptionLoop, which holds a wait
 * dialog over a background task until the answer is in. The response travels in the task's
 * UserObject; a good one passes its reward list to the reward state, which grants the items in
 * DoStart, and anything else ends in an error dialog. The loop can outlive its state, so it
 * fetches the state again through Live after a wait before using it.
 */
#include "game/dialogs/KoPromoDialogs.h"

#include "engine/core/app/VoPlayerManager.h"
#include "game/backend/KoBackgroundTask.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoPromoCodeManager.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoAccountServices.h"
#include "game/dialogs/KoWaitDialog.h"
#include "game/meta/KoMapHudViews.h"
#include "platform/engine/SceneObject.h"

namespace {

std::shared_ptr<KoPromoResponse> ResponseOf(const KoBackgroundTask& task) {
    // The pointer form of any_cast gives null instead of throwing when UserObject is empty or
    // holds another type, as when the task ends without an answer.
    const auto* response = std::any_cast<std::shared_ptr<KoPromoResponse>>(&task.UserObject);
    return response != nullptr ? *response : nullptr;
}

}  // namespace

// -- entry view -------------------------------------------------------------------------

void KoPromoEntryDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    VoAssert::IsNotNull(_inputField.get(), "Expected object to not be null.", {}, {}, {}, this);
}

// The order matters: the base call enables the action button too, so InputChanged has to run after
// it, or an empty field would come back with a button that can be pressed.
void KoPromoEntryDialogView::EnableButtons() {
    VoSceneView::EnableButtons();
    InputChanged();
}

void KoPromoEntryDialogView::InputChanged() {
    IVoButton* action = ActionButton();
    if (!VoAssert::IsNotNull(action, "Expected object to not be null.", {}, {}, {}, this)) return;
    // A missing field counts as empty and keeps the button off.
    action->SetInteractable(_inputField && !_inputField->GetText().empty());
}

// -- entry state ------------------------------------------------------------------------

KoStatePromoEntryDialog::KoStatePromoEntryDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::PromoEntryDialog, "PromoEntryDialog")) {}

void KoStatePromoEntryDialog::ActivateDialogView(KoPromoEntryDialogView& view) {
    view.Activate();
    platform::InputField* field = view.InputField();
    if (field == nullptr) return;
    field->ActivateInputField();
    // The listener belongs to the field and may be called after the state has ended. It holds a
    // state reference and asks Live on each call, rather than keeping a raw pointer.
    VoStateRef life = Ref();
    field->AddValueChangedListener([life](const std::string&) {
        if (auto* self = Live(life)) self->InputTextChanged();
    });
}

void KoStatePromoEntryDialog::InputTextChanged() {
    KoPromoEntryDialogView* view = DialogView();
    platform::InputField* field = view != nullptr ? view->InputField() : nullptr;
    // Text that changes while the field has no focus is not copied, so _promoCodeInput keeps what
    // the player last typed.
    if (field != nullptr && field->IsFocused()) _promoCodeInput = field->GetText();
}

// Escape writes the last copied text back into the field and goes no further, so the base class
// does not handle that key press. With nothing typed yet the field becomes empty.
VoYieldInstruction* KoStatePromoEntryDialog::DoProcessKeys() {
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) {
        KoPromoEntryDialogView* view = DialogView();
        if (platform::InputField* field = view != nullptr ? view->InputField() : nullptr)
            field->SetText(_promoCodeInput.value_or(std::string()));
        return VoYield::ContinueImmediately();
    }
    return KoTwoButtonDialogState::DoProcessKeys();
}

VoYieldInstruction* KoStatePromoEntryDialog::DoProcessButtonClick(IVoButton* button) {
    KoPromoEntryDialogView* view = DialogView();
    if (view != nullptr && button != nullptr && button == view->ActionButton()) {
        // A second tap before the wait dialog is up would redeem twice: one
        // queued behind the first (two in one frame) finds the button
        // disabled and is dropped. The wait dialog's pop enables it again.
        if (!button->GetInteractable()) return VoYield::ContinueImmediately();
        // Must come before the loop starts, because the check above relies on the button being
        // disabled from the first tap on.
        view->DisableButtons();
        VoStateRef life = Ref();
        StartLoop(VoCoroutine([life] { return RedemptionLoop(life); }), RedemptionLoopName, false, VoLoopPhase::Update);
        return VoYield::ContinueImmediately();
    }
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

// The error test comes first: an error reply may have no rewards either, and its own message would
// otherwise be replaced by the one about the format.
std::shared_ptr<KoBackgroundTaskResult> KoStatePromoEntryDialog::ResultOf(const KoPromoResponse& response,
                                                                          const std::string& code) {
    if (response.IsError()) return KoBackgroundTaskResult::Failure(response.ErrorMessage.value_or(std::string()));
    if (response.Rewards == nullptr)
        return KoBackgroundTaskResult::Failure("Improperly formatted JSON rewards received for promo: " + code);
    return KoBackgroundTaskResult::Success();
}

// One boost that is not allowed refuses the whole list. Null entries and other item types are
// passed over, so an empty list is legal. Without a game config a boost cannot be checked and
// counts as not allowed.
bool KoStatePromoEntryDialog::AreRewardsLegal(const VoList<KoConsumable>& rewards) {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    for (int i = 0; i < rewards.Count(); ++i) {
        const KoConsumable* reward = rewards.Item(i);
        if (reward == nullptr || !KoIsStartBoostType(reward->Type())) continue;
        if (config == nullptr || !config->IsBoostLegal(reward->Type())) return false;
    }
    return true;
}

// Codes without a message of their own, 0 among them, fall through to the general service problem.
KoAccountDialogs::ErrorMessage KoStatePromoEntryDialog::MessageForErrorCode(int errorCode) {
    using Code = KoPromoCodeManager::PromoErrorCode;
    if (errorCode == static_cast<int>(Code::InvalidRedemption)) return &KoErrorStringConfig::PromoCodeInvalid;
    if (errorCode == static_cast<int>(Code::Timeout)) return &KoErrorStringConfig::PromoCodeTimedOut;
    return &KoErrorStringConfig::PromoCodeServiceProblem;
}

VoCoroutineSequence KoStatePromoEntryDialog::RedemptionLoop(VoStateRef life) {
    KoStatePromoEntryDialog* self = Live(life);
    if (self == nullptr) co_return;
    const bool typed = self->_promoCodeInput.has_value() && !self->_promoCodeInput->empty();
    VoAssert::IsTrue(typed, "Expected a promo code.", {}, {}, {}, self);
    VoAssert::IsTrue(VoPlayerManager::Instance().IsPlayerValid(), "Expected a valid player.", {}, {}, {}, self);
    // The click disabled the buttons and no wait dialog will be popped on this path, so they are
    // enabled here; otherwise the player could not try again.
    if (!typed) {
        if (KoPromoEntryDialogView* view = self->DialogView()) view->EnableButtons();
        co_return;
    }
    // A copy, so the task and its callback do not reach back into a state that may be gone.
    const std::string code = *self->_promoCodeInput;

    auto task = std::make_shared<KoBackgroundTask>();
    task->Tag = std::string(TaskTag);
    task->SetExecutionType(KoBackgroundTask::DependentExecution::Sequential);
    task->SummaryString = "Redeeming promo code: " + code;
    task->OnStart = [code](KoBackgroundTask& started) {
        // The answer can arrive after the task has been dropped or has completed in another way.
        // The weak pointer does not keep the task alive, and the check in the callback discards a
        // late answer instead of setting a second result.
        std::weak_ptr<KoBackgroundTask> weak = started.weak_from_this();
        KoAccountServices::Get().RequestPromoCode(code, [weak, code](std::shared_ptr<KoPromoResponse> response) {
            std::shared_ptr<KoBackgroundTask> redeeming = weak.lock();
            if (redeeming == nullptr || redeeming->State() == KoBackgroundTask::TaskState::Complete) return;
            // A null answer becomes an error response, so ResultOf and the choice of message below
            // need no special case for it.
            if (response == nullptr) {
                response = std::make_shared<KoPromoResponse>();
                response->ErrorCode = static_cast<int>(KoPromoCodeManager::PromoErrorCode::InvalidResponse);
                response->ErrorMessage = "No promo code response";
            }
            // Stored before the result is set, since the result can end the wait, and the loop
            // then reads UserObject.
            redeeming->UserObject = response;
            redeeming->SetResult(ResultOf(*response, code));
        });
    };
    co_yield VoStateYield::PushState(std::make_shared<KoStateWaitDialog>(task));
    // The dialog may have been closed while the wait dialog was up. The local task pointer still
    // holds the response.
    if ((self = Live(life)) == nullptr) co_return;

    std::shared_ptr<KoPromoResponse> response = ResponseOf(*task);
    // A list with a boost that is not allowed takes the error path although the task itself
    // succeeded. If its response carries no error code, ErrorCodeOrZero gives 0 and the player
    // sees the service problem message.
    if (!task->HasError() && response != nullptr && response->Rewards != nullptr &&
        AreRewardsLegal(*response->Rewards)) {
        // Built apart: GCC 12 miscompiles a braced list inside co_yield.
        std::vector<std::any> rewardData;
        // The reward state reads element 0 as exactly KoPromoRewardList and element 1 as bool. An
        // any_cast does not convert between pointer types, so the list is converted here.
        rewardData.emplace_back(KoPromoRewardList(response->Rewards));
        rewardData.emplace_back(true);
        co_yield VoStateYield::PushState(std::make_shared<KoStatePromoRewardDialog>(), std::move(rewardData));
        if ((self = Live(life)) == nullptr) co_return;
        // Runs after the reward dialog has been popped, so the entry dialog stays beneath it until
        // then.
        co_yield self->CloseDialog();
        co_return;
    }
    VoDebug::LogError("Promo code redemption failed. Task result: {0}",
                      task->Result() != nullptr ? task->Result()->ToString() : std::string("[null]"));
    co_yield KoAccountDialogs::PushErrorDialog(
        MessageForErrorCode(response != nullptr ? response->ErrorCodeOrZero() : 0));
}

// -- reward view ------------------------------------------------------------------------

void KoPromoRewardDialogView::DoAwake() {
    // A null slot is reported but stays in the list; ActivateDialogView skips it.
    for (const std::shared_ptr<IKoPrizeImageView>& slot : _prizeImageViews)
        VoAssert::IsNotNull(slot.get(), "Expected object to not be null.", {}, {}, {}, this);
    KoTwoButtonDialogView::DoAwake();
}

// -- reward state -----------------------------------------------------------------------

KoStatePromoRewardDialog::KoStatePromoRewardDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::PromoRewardDialog, "PromoRewardDialog")) {}

VoYieldInstruction* KoStatePromoRewardDialog::DoStart(const std::string& previousStateName,
                                                      const std::any& dataFromPrevState) {
    // Data of any other shape leaves _rewards null: the assertion below reports it and the grant
    // loop does not run.
    if (const auto* pair = std::any_cast<std::vector<std::any>>(&dataFromPrevState); pair && pair->size() == 2) {
        if (const auto* list = std::any_cast<KoPromoRewardList>(&(*pair)[0])) _rewards = *list;
        if (const auto* flag = std::any_cast<bool>(&(*pair)[1])) _fromEntryDialog = *flag;
    } else if (const auto* list = std::any_cast<KoPromoRewardList>(&dataFromPrevState)) {
        _rewards = *list;
    }
    VoAssert::IsNotNull(_rewards.get(), "Expected a reward list.", {}, {}, {}, this);
    // Coming from the entry dialog, _bottomHud stays empty, and both custom transitions then
    // continue at once without moving the bottom HUD.
    if (!_fromEntryDialog) _bottomHud = KoMapBottomHudView::Find();

    KoPlayerData* player = KoPlayerManager::Data();
    // The grant does not depend on the view. With five valid rewards and three prize slots, the
    // player receives all five and sees three. Without player data nothing is granted.
    for (int i = 0; _rewards != nullptr && player != nullptr && i < _rewards->Count(); ++i) {
        const KoConsumable* reward = _rewards->Item(i);
        if (reward == nullptr || !reward->IsKnownType() || reward->Quantity() < 1) {
            // A grant of nothing, of no known item or of a negative amount would
            // take from the player or mean nothing.
            VoDebug::LogError("Promo reward {0} skipped: {1}", i,
                              reward != nullptr ? reward->GetSummaryString() : std::string("null"), {}, this);
            continue;
        }
        // Gold goes through its own call, other items through AddPowerups; both carry the same
        // grant location.
        if (reward->Type() == ConsumableType::Gold) {
            player->AddGold(reward->Quantity(), GrantLocation, 0, nullptr, nullptr);
        } else {
            player->AddPowerups(reward->Type(), reward->Quantity(), GrantLocation, std::string(), true, nullptr, 0);
        }
    }
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStatePromoRewardDialog::ActivateDialogView(KoPromoRewardDialogView& view) {
    view.Activate();
    const int count = _rewards != nullptr ? _rewards->Count() : 0;
    const KoPromoRewardDialogView::PrizeSlots& slots = view.PrizeImageViews();
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        IKoPrizeImageView* slot = slots[static_cast<std::size_t>(i)].get();
        if (slot == nullptr) continue;
        // Slots past the end of the list get no reward and are hidden: with two rewards and four
        // slots, slots 0 and 1 show a prize and 2 and 3 go off.
        const KoConsumable* reward = i < count ? _rewards->Item(i) : nullptr;
        if (platform::SceneObject* object = slot->PrizeObject()) object->SetActive(reward != nullptr);
        if (reward != nullptr) slot->SetPrizeImage(reward->Type(), reward->Quantity());
    }
}

// Moves the bottom HUD out while the dialog comes in. The view is held weakly, so if it has gone
// the transition has nothing to wait for.
VoYieldInstruction* KoStatePromoRewardDialog::StartCustomInTransitions() {
    if (std::shared_ptr<KoMapBottomHudView> bottom = KoAccountDialogs::LiveView(_bottomHud))
        return bottom->StartOutTransition();
    return VoYield::ContinueImmediately();
}

// The counterpart of the in transition: it brings back the same HUD that was moved out, and
// likewise does nothing when none was found.
VoYieldInstruction* KoStatePromoRewardDialog::StartCustomOutTransitions() {
    if (std::shared_ptr<KoMapBottomHudView> bottom = KoAccountDialogs::LiveView(_bottomHud))
        return bottom->StartInTransition();
    return VoYield::ContinueImmediately();
}
