/*
 * Shows the player's lives with a countdown and sells a refill for gold. ActivateDialogView finds
 * the HUDs, paints the view and starts a loop that calls UpdateVisualState, which repaints on a
 * change and otherwise moves the timer text at most. A click on the refill goes through
 * AttemptPurchase; if that fails the shop is pushed on top, and DoResume tries again. The top
 * HUD's own lives updater is stopped by BeginLivesTimer and started again in
 * StartCustomOutTransitions, so these two belong together.
 */
#include "game/dialogs/KoLivesDialog.h"

#include "engine/core/base/VoStringExtensions.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoDialogSceneViews.h"
#include "game/dialogs/KoShopDialog.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoStateMainMap.h"

namespace {

constexpr const char* kLivesDialogLocation = "lives_dialog";
constexpr const char* kRefillLocation = "map";

// Without a config, 5 serves as the full count.
int MaxLives() {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    return config ? config->MaxLives->Value() : 5;
}

int LivesRefillCost() {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    return config ? config->LivesRefillCost->Value() : 0;
}

// These helpers ignore null, so a label or button missing from the scene leaves a gap in the
// dialog and the rest is still updated.
void SetActive(platform::SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

void SetActive(const platform::Component* component, bool active) {
    // Switches the whole scene object that carries the component, not just the component.
    if (component != nullptr) SetActive(component->GetSceneObject(), active);
}

void SetText(VoUIText* label, std::string text) {
    if (label != nullptr) label->SetText(std::move(text));
}

void Show(VoUIText* label, std::string text) {
    SetActive(label, true);
    SetText(label, std::move(text));
}

void SetButtonShown(IVoButton* button, bool shown) {
    if (button != nullptr) SetActive(button->GetButtonSceneObject(), shown);
}

}  // namespace

// ---- the view -------------------------------------------------------------------

KoLivesDialogView::KoLivesDialogView(References references, Parts parts)
    : KoTwoButtonDialogView(std::move(references)),
      _titleLabel(parts.TitleLabel),
      _descriptionLabel(parts.DescriptionLabel),
      _goldAmountLabel(parts.GoldAmountLabel),
      _livesAmountLabel(parts.LivesAmountLabel),
      _timerLabel(parts.TimerLabel),
      _purchaseButton(parts.PurchaseButton),
      _infinityIcon(parts.InfinityIcon) {}

void KoLivesDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    const void* required[] = {TitleLabel(), DescriptionLabel(), GoldAmountLabel(), LivesAmountLabel(),
                              TimerLabel(), PurchaseButton(),   InfinityIcon()};
    for (const void* reference : required)
        VoAssert::IsTrue(reference != nullptr, "Expected object to not be null.", {}, {}, {}, this);
    // Registering the refill beside the base dialog's buttons lets its clicks be handled in
    // DoProcessButtonClick.
    if (auto refill = _purchaseButton.Lock()) RegisterButton(refill);
}

// ---- the state ------------------------------------------------------------------

KoStateLivesDialog::KoStateLivesDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::LivesDialog, "LivesDialog")) {}

std::string KoStateLivesDialog::UnlimitedLivesTimerText(const TimeSpan& untilEnd) {
    // A countdown that has run out gives a fixed text, so a negative span never reaches the
    // formatting. With 0.4 seconds left the next branch applies and shows "00:00".
    if (untilEnd.TotalSeconds() <= 0.0) return "0:00";
    if (untilEnd.Hours() == 0)
        return "<size=100%>" + VoStringExtensions::FormatSafe("{0:D2}:{1:D2}", untilEnd.Minutes(), untilEnd.Seconds()) +
               "</size>";
    return VoStringExtensions::FormatSafe("{0:D1}:{1:D2}:{2:D2}", untilEnd.Hours(), untilEnd.Minutes(),
                                          untilEnd.Seconds());
}

std::string KoStateLivesDialog::NextLifeTimerText(const TimeSpan& untilNextLife) {
    std::string text =
        "<size=50%>Time to next life:</size>$<size=100%>" +
        VoStringExtensions::FormatSafe("{0:D2}:{1:D2}", untilNextLife.Minutes(), untilNextLife.Seconds()) + "</size>";
    // The dollar sign stands in for the line break while the text is put together. With 4 minutes
    // 9 seconds left the second line reads "04:09".
    for (char& c : text)
        if (c == '$') c = '\n';
    return text;
}

VoYieldInstruction* KoStateLivesDialog::DoStart(const std::string& previousStateName,
                                                const std::any& dataFromPrevState) {
    // Noted before the base start, as StartCustomInTransitions reads it to decide whether the
    // bottom HUD leaves. Two tokens count, one from the dialog openers and one from the main map.
    _skipHudDismiss = KoIsToken(dataFromPrevState, KoDialogOpenerTokens::CustomTransitionsObject) ||
                      KoStateMainMap::Is(dataFromPrevState, KoStateMainMap::CustomTransitionsObject());
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateLivesDialog::ActivateDialogView(KoLivesDialogView& view) {
    // The HUDs are held weakly, so each use goes through KoLiveView and copes with one that is
    // gone. They must be looked up before BeginLivesTimer, which stops the updater of the top HUD.
    _mainHud = KoSceneViewIfAny<KoMainHudView>();
    _bottomHud = KoSceneViewIfAny<KoMapBottomHudView>();
    VoAssert::IsNotNull(KoLiveView(_mainHud).get(),
                        "Scene view of type KoMainHudView was not found in any active scenes.", {}, {}, {}, this);
    VoAssert::IsNotNull(KoLiveView(_bottomHud).get(),
                        "Scene view of type KoMapBottomHudView was not found in any active scenes.", {}, {}, {}, this);
    view.Activate();
    SetText(view.GoldAmountLabel(), std::to_string(LivesRefillCost()));
    UpdateVisualState();
    BeginLivesTimer();
}

void KoStateLivesDialog::BeginLivesTimer() {
    if (auto hud = KoLiveView(_mainHud)) {
        if (KoLivesHudUpdater* updater = hud->LivesUpdater()) updater->StopLivesTimer();
    }
    if (_livesUpdater) {
        // A later call restarts the existing loop, so there are never two of them refreshing the
        // dialog.
        _livesUpdater->Restart();
        return;
    }
    VoStateRef life = Ref();
    _livesUpdater.reset(
        StartLoop(VoCoroutine([life] { return UpdateLivesMeter(life); }), LoopName, false, VoLoopPhase::Update)
            .CreateHandle());
}

// Being static and taking the reference by value, the coroutine keeps its own copy in its frame
// and does not rely on the lambda that started it.
VoCoroutineSequence KoStateLivesDialog::UpdateLivesMeter(VoStateRef life) {
    auto* self = static_cast<KoStateLivesDialog*>(life.Get());
    if (self == nullptr) co_return;
    self->UpdateVisualState();
    for (;;) {
        co_yield VoYield::WaitForSecondsUnscaled(RefreshSeconds);
        // The state may have gone during the wait, so the pointer is fetched anew after each pause
        // and the loop ends when it is null.
        if ((self = static_cast<KoStateLivesDialog*>(life.Get())) == nullptr) co_return;
        self->UpdateVisualState();
        if (auto hud = KoLiveView(self->_mainHud)) hud->UpdateLives();
    }
}

// Compares the player's lives with what was last painted. The shown count starts at -1, so a first
// call with 0 of 5 lives paints "More Lives!" and the refill button. Later calls with 0 lives move
// just the timer; when a life arrives, 1 differs from 0 and the refill button disappears. At 5 the
// timer is emptied and further calls change nothing.
void KoStateLivesDialog::UpdateVisualState() {
    KoLivesDialogView* view = DialogView();
    KoPlayerData* player = KoPlayerManager::Data();
    if (view == nullptr || player == nullptr) return;
    const bool unlimited = player->AreLivesUnlimited();
    const int lives = player->GetLives();
    const int maxLives = MaxLives();

    if (unlimited && !_hasUnlimitedLives) {
        // Set before UpdateLivesTimer runs, because that method picks the countdown by this flag.
        _hasUnlimitedLives = true;
        _numLives = lives;
        SetActive(view->LivesAmountLabel(), false);
        SetButtonShown(view->PurchaseButton(), false);
        SetActive(view->InfinityIcon(), true);
        SetText(view->TitleLabel(), "Unlimited Lives!");
        SetActive(view->DescriptionLabel(), false);
        UpdateLivesTimer();
    } else if (lives != _numLives || (!unlimited && _hasUnlimitedLives)) {
        if (!unlimited) _hasUnlimitedLives = false;
        _numLives = lives;
        Show(view->LivesAmountLabel(), std::to_string(_numLives));
        SetButtonShown(view->PurchaseButton(), _numLives == 0);
        SetActive(view->InfinityIcon(), false);
        if (_numLives >= maxLives) {
            SetText(view->TitleLabel(), "Lives Full!");
            Show(view->DescriptionLabel(), "You have a full set of lives. It's time to play!");
            SetText(view->TimerLabel(), std::string());
        } else {
            SetText(view->TitleLabel(), "More Lives!");
            SetActive(view->DescriptionLabel(), false);
            UpdateLivesTimer();
        }
    } else if (lives < maxLives || _hasUnlimitedLives) {
        UpdateLivesTimer();
    }
}

void KoStateLivesDialog::UpdateLivesTimer() {
    KoLivesDialogView* view = DialogView();
    const KoPlayerData* player = KoPlayerManager::Data();
    if (view == nullptr || player == nullptr) return;
    // One label serves both countdowns, the end of unlimited lives or the arrival of the next
    // life.
    SetText(view->TimerLabel(), _hasUnlimitedLives ? UnlimitedLivesTimerText(player->GetTimeUntilUnlimitedLivesEnd())
                                                   : NextLifeTimerText(player->GetTimeUntilNextLife()));
}

bool KoStateLivesDialog::AttemptPurchase() {
    KoPlayerData* player = KoPlayerManager::Data();
    const int cost = LivesRefillCost();
    // Tested before anything changes, so a refusal leaves gold and lives as they were. Gold equal
    // to the cost is enough.
    if (player == nullptr || player->GetGold() < cost) return false;
    player->RemoveGold(cost, ConsumableType::LivesRefill, 1, kLivesDialogLocation, 0, nullptr);
    player->AddPowerups(ConsumableType::LivesRefill, 1, kRefillLocation, std::string(), false, nullptr, 0);
    return true;
}

VoYieldInstruction* KoStateLivesDialog::DoProcessButtonClick(IVoButton* button) {
    KoLivesDialogView* view = DialogView();
    if (view != nullptr && button != nullptr && button == view->PurchaseButton()) {
        if (AttemptPurchase()) return CloseDialog(PurchaseButtonPressed);
        // The dialog stays open beneath the shop and DoResume picks up the result.
        return VoStateYield::PushState(std::make_shared<KoStateShopDialog>(), KoStateShopDialog::StackedDialogObject);
    }
    // Any other button counts as leaving without a refill and is logged before the base dialog
    // handles it.
    KoAnalytics::LogCustomPlacement(ExitPlacement);
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

VoYieldInstruction* KoStateLivesDialog::DoResume(const std::string& previousStateName,
                                                 const std::any& dataFromPrevState) {
    // The token is tested first, so coming back from the shop without a purchase never spends
    // gold. If the gold is still short, the dialog simply resumes.
    if (KoIsToken(dataFromPrevState, KoStateShopDialog::PurchaseButtonPressed) && AttemptPurchase())
        return CloseDialog(PurchaseButtonPressed);
    return KoTwoButtonDialogState::DoResume(previousStateName, dataFromPrevState);
}

VoYieldInstruction* KoStateLivesDialog::PreTransitionIn() {
    // Hides the icons for as long as the dialog is open; PostTransitionOut shows them again.
    if (auto hud = KoLiveView(_mainHud)) return hud->ShowInteractiveIcons(false);
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateLivesDialog::StartCustomInTransitions() {
    auto bottom = KoLiveView(_bottomHud);
    // With the custom transition token the bottom HUD is left alone, and without a live HUD there
    // is nothing to wait for.
    if (_skipHudDismiss || !bottom) return VoYield::ContinueImmediately();
    return bottom->StartOutTransition();
}

VoYieldInstruction* KoStateLivesDialog::StartCustomOutTransitions() {
    if (auto hud = KoLiveView(_mainHud)) {
        // Hands the lives display back to the top HUD's updater, which BeginLivesTimer had
        // stopped; without this call the HUD would not resume its own countdown here.
        if (KoLivesHudUpdater* updater = hud->LivesUpdater()) updater->BeginLivesTimer();
    }
    auto bottom = KoLiveView(_bottomHud);
    return bottom ? bottom->StartInTransition() : VoYield::ContinueImmediately().Get();
}

VoYieldInstruction* KoStateLivesDialog::PostTransitionOut() {
    if (auto hud = KoLiveView(_mainHud)) return hud->ShowInteractiveIcons(true);
    return VoYield::ContinueImmediately();
}
