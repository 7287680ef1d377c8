/*
 * Runs two dialogs around signing in: one offers gold for connecting an account, the other pays
 * it. Each state loads the offer config and finds its HUD views in DoStart, before the base start,
 * and the later steps read those fields and cope with a null config or a HUD that has gone. The
 * offer's connect button starts a polling coroutine that pops the dialog with a sentinel on
 * success and re-enables the button on failure. In the reward dialog, the action button and Escape
 * both go through GiveAuthReward, where the player's own record guards against paying twice.
 */
#include "game/dialogs/KoAuthOfferDialogs.h"

#include <algorithm>
#include <limits>

#include "game/backend/KoAnalytics.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoBackgroundTask.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigAuthOffer.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoAccountDialogSupport.h"
#include "game/dialogs/KoAccountServices.h"
#include "game/meta/KoMapHudViews.h"
#include "game/puzzle/logic/KoProgressSpot.h"

namespace {

// Lives at file scope, so the pointer published as AuthOfferLogin stays valid for the whole run of
// the program.
const KoSentinel authOfferLogin{"AuthOfferLogin"};

// Returns null when there is no game config, the reference is empty or reading it throws. The
// exception is logged here and goes no further, so callers must handle null: the gold label shows
// 0, the level spacing becomes 0 and the reward is not paid.
std::shared_ptr<KoConfigAuthOffer> AuthOfferConfig() {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    std::shared_ptr<KoConfigAuthOffer> offer;
    try {
        if (config != nullptr && !config->AuthOfferSettings->IsNullReference())
            offer = config->AuthOfferSettings->Value();
    } catch (const std::exception& error) {
        VoDebug::LogError("The sign-in offer config cannot be read: {0}", error.what());
    }
    VoAssert::IsNotNull(offer.get(), "Expected the sign-in offer config.");
    return offer;
}

int GoldRewardOf(const std::shared_ptr<KoConfigAuthOffer>& config) {
    return config != nullptr ? config->GoldReward->Value() : 0;
}

}  // namespace

const KoSentinel* const KoStateAuthOfferDialog::AuthOfferLogin = &authOfferLogin;

// -- offer ------------------------------------------------------------------------------

void KoAuthOfferDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    VoAssert::IsNotNull(_connectForGoldButton.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_goldAmountText.get(), "Expected object to not be null.", {}, {}, {}, this);
    // This button is not among the References given to the base view, so it has to be registered
    // here.
    if (_connectForGoldButton) RegisterButton(_connectForGoldButton);
}

KoStateAuthOfferDialog::KoStateAuthOfferDialog()
    : KoTwoButtonDialogState(
          Name, KoDialogSceneOf(&KoDialogScenes::AuthenticationOfferDialog, "AuthenticationOfferDialog")) {}

VoYieldInstruction* KoStateAuthOfferDialog::DoStart(const std::string& previousStateName,
                                                    const std::any& dataFromPrevState) {
    // Set before the base start, so that whatever the base sets off already finds the config and
    // HUDs. The HUDs are held weakly: the dialog must not keep a map view alive, and each use
    // checks again that the view is still there.
    authOfferConfig = AuthOfferConfig();
    _mainHud = KoMainHudView::Find();
    _bottomHud = KoMapBottomHudView::Find();
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateAuthOfferDialog::ActivateDialogView(KoAuthOfferDialogView& view) {
    view.Activate();
    if (VoUIText* gold = view.GoldAmountText()) gold->SetText(std::to_string(GoldRewardOf(authOfferConfig)));
}

// Hides the top HUD's interactive icons before the dialog comes in; PostTransitionOut shows them
// again once it has left. The two must stay paired, or the icons would remain hidden after the
// dialog.
VoYieldInstruction* KoStateAuthOfferDialog::PreTransitionIn() {
    if (std::shared_ptr<KoMainHudView> top = KoAccountDialogs::LiveView(_mainHud))
        return top->ShowInteractiveIcons(false);
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateAuthOfferDialog::PostTransitionOut() {
    if (std::shared_ptr<KoMainHudView> top = KoAccountDialogs::LiveView(_mainHud))
        return top->ShowInteractiveIcons(true);
    return VoYield::ContinueImmediately();
}

// Directions are opposite on purpose: the bottom HUD moves out while the dialog moves in, and
// StartCustomOutTransitions brings it back.
VoYieldInstruction* KoStateAuthOfferDialog::StartCustomInTransitions() {
    if (std::shared_ptr<KoMapBottomHudView> bottom = KoAccountDialogs::LiveView(_bottomHud))
        return bottom->StartOutTransition();
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateAuthOfferDialog::StartCustomOutTransitions() {
    if (std::shared_ptr<KoMapBottomHudView> bottom = KoAccountDialogs::LiveView(_bottomHud))
        return bottom->StartInTransition();
    return VoYield::ContinueImmediately();
}

// Stores the level at which the offer may next appear: at level 20 with a spacing of 15 it stores
// 35. Without a config the spacing is 0, so the current level is stored; without a player nothing
// changes.
void KoStateAuthOfferDialog::SetNextPrompt() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return;
    const int spacing = authOfferConfig != nullptr ? authOfferConfig->LevelsBetweenAuthOffers->Value() : 0;
    // Content may space the offers as wide as an int goes: the sum saturates.
    const long long next = static_cast<long long>(KoProgressSpot::CurrentMainSequenceSpot().LevelNumber()) + spacing;
    // The sum is made in long long because an int could overflow: level 7 plus 2147483647 gives
    // 2147483654, which is stored as 2147483647.
    player->SetLevelToShowAuthOffer(static_cast<int>(
        std::clamp<long long>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

VoYieldInstruction* KoStateAuthOfferDialog::DoProcessButtonClick(IVoButton* button) {
    KoAuthOfferDialogView* view = DialogView();
    if (view != nullptr && button != nullptr) {
        // One log-in at a time; a failed one makes the button tappable again.
        // A tap queued behind the first (two in one frame) finds it disabled.
        if (button == view->ConnectForGoldButton() && button->GetInteractable()) {
            button->SetInteractable(false);
            // The coroutine gets a reference it can test instead of a bare this, since the dialog
            // may be gone by the time a later frame resumes it.
            VoStateRef life = Ref();
            StartLoop(VoCoroutine([life] { return LoginLoop(life); }), LoginLoopName, false, VoLoopPhase::Update);
        }
        if (button == view->CancelButton()) {
            SetNextPrompt();
            return CloseDialog();
        }
    }
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

VoYieldInstruction* KoStateAuthOfferDialog::DoProcessKeys() {
    // The press is consumed because this branch closes the dialog itself and does not hand over to
    // the base.
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) {
        SetNextPrompt();
        return CloseDialog();
    }
    return KoTwoButtonDialogState::DoProcessKeys();
}

// Static, with the reference passed by value, so the coroutine frame owns its copy across
// suspensions. After each yield the state must be fetched again through Live before it is touched.
VoCoroutineSequence KoStateAuthOfferDialog::LoginLoop(VoStateRef life) {
    if (Live(life) == nullptr) co_return;
    std::shared_ptr<KoBackgroundTask> task = KoAccountServices::Get().Login(KoHlvSdkLogin::LoginType::Ui, UiTag);
    if (task == nullptr) {
        // Must come before the throw, which ends the loop; otherwise the button would stay
        // disabled with no log-in running.
        Live(life)->EnableConnectButton();
        throw std::runtime_error(NullTaskError);
    }
    KoBackEnd::Instance().StartTask(task, nullptr);
    while (!task->IsComplete()) {
        co_yield VoYield::Continue();
        // If the dialog went away during the wait, the loop ends without logging the sign-in or
        // popping a state.
        if (Live(life) == nullptr) co_return;
    }
    if (!task->HasError()) {
        if (auto analytics = KoAnalytics::Instance()) analytics->LogPlayerAuthenticated();
        // The sentinel tells the state below that the player signed in. The next prompt level is
        // left alone, as only cancel and Escape move it.
        co_yield VoStateYield::PopState(AuthOfferLogin);
        co_return;
    }
    VoDebug::LogError("Login failed - {0}", KoAccountDialogs::FirstErrorText(*task));
    if (KoStateAuthOfferDialog* self = Live(life)) self->EnableConnectButton();
}

void KoStateAuthOfferDialog::EnableConnectButton() {
    KoAuthOfferDialogView* view = DialogView();
    if (VoButton* connect = view != nullptr ? view->ConnectForGoldButton() : nullptr) connect->SetInteractable(true);
}

// -- reward -----------------------------------------------------------------------------

void KoAuthRewardDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    VoAssert::IsNotNull(_goldAmountText.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_rewardAnimator.get(), "Expected object to not be null.", {}, {}, {}, this);
}

KoStateAuthRewardDialog::KoStateAuthRewardDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::AuthRewardDialog, "AuthRewardDialog")) {}

VoYieldInstruction* KoStateAuthRewardDialog::DoStart(const std::string& previousStateName,
                                                     const std::any& dataFromPrevState) {
    authOfferConfig = AuthOfferConfig();
    _bottomHud = KoMapBottomHudView::Find();
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateAuthRewardDialog::ActivateDialogView(KoAuthRewardDialogView& view) {
    view.Activate();
    if (VoUIText* gold = view.GoldAmountText()) gold->SetText(std::to_string(GoldRewardOf(authOfferConfig)));
}

VoYieldInstruction* KoStateAuthRewardDialog::StartCustomInTransitions() {
    if (std::shared_ptr<KoMapBottomHudView> bottom = KoAccountDialogs::LiveView(_bottomHud))
        return bottom->StartOutTransition();
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateAuthRewardDialog::StartCustomOutTransitions() {
    if (std::shared_ptr<KoMapBottomHudView> bottom = KoAccountDialogs::LiveView(_bottomHud))
        return bottom->StartInTransition();
    return VoYield::ContinueImmediately();
}

// The reward animation waits until the dialog is fully in, and PreTransitionOut plays its exit
// before the dialog leaves. Without an animator both continue at once.
VoYieldInstruction* KoStateAuthRewardDialog::PostTransitionIn() {
    KoAuthRewardDialogView* view = DialogView();
    IKoInOutAnimator* animator = view != nullptr ? view->RewardAnimator() : nullptr;
    return animator != nullptr ? animator->StartTransitionIn().Get() : VoYield::ContinueImmediately().Get();
}

VoYieldInstruction* KoStateAuthRewardDialog::PreTransitionOut() {
    KoAuthRewardDialogView* view = DialogView();
    IKoInOutAnimator* animator = view != nullptr ? view->RewardAnimator() : nullptr;
    return animator != nullptr ? animator->StartTransitionOut().Get() : VoYield::ContinueImmediately().Get();
}

VoYieldInstruction* KoStateAuthRewardDialog::DoProcessButtonClick(IVoButton* button) {
    KoAuthRewardDialogView* view = DialogView();
    // Pays before the base handles the click, so the reward is recorded before any closing starts.
    // Other buttons pay nothing.
    if (view != nullptr && button != nullptr && button == view->ActionButton()) GiveAuthReward();
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

VoYieldInstruction* KoStateAuthRewardDialog::DoProcessKeys() {
    // Peeked, not consumed: the base reads the same press and closes.
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, false)) GiveAuthReward();
    return KoTwoButtonDialogState::DoProcessKeys();
}

void KoStateAuthRewardDialog::GiveAuthReward() {
    KoPlayerData* player = KoPlayerManager::Data();
    // Returns before the offer flag is cleared, so a payment that could not be made leaves the
    // offer allowed.
    if (player == nullptr || authOfferConfig == nullptr) {
        VoDebug::LogError("The sign-in reward cannot be paid: no player or no offer config", {}, {}, {}, this);
        return;
    }
    const std::string rewardId = authOfferConfig->RewardId->Value().value_or(std::string());
    // The record says whether it was paid: a second close, or a reward dialog
    // shown again after a merge of the offer flag, pays nothing more.
    if (!player->GetRewardStatus(rewardId)) {
        // A reward below zero (a broken config) would take gold: it pays nothing.
        player->AddGold(std::max(0, authOfferConfig->GoldReward->Value()), rewardId, 0, nullptr, nullptr);
        // Marked even when the amount was clamped to 0. With a reward of 500, the first call adds
        // 500 and sets the mark; a second call finds it and skips both steps.
        player->UpdateRewardStatus(rewardId, true);
    }
    // Outside the check, so the offer also ends when the reward had been paid earlier.
    player->SetAllowAuthOffer(false);
}
