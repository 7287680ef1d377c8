/*
 * Runs the options dialog: the view checks and registers its buttons, and the state fills in the
 * texts, slides the map's HUDs out and back in, and answers the taps. Sound toggles and web pages
 * are handled on the spot, while log-in, log-out and profile run as named loops that wait for
 * background tasks. Log-out takes a detour: the tap opens a confirm dialog, its answer arrives in
 * DoResume, and only then does the loop start. A finished log-in or log-out pops the dialog with
 * the Login or Logout token.
 */
#include "game/dialogs/KoOptionsDialog.h"

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoBackgroundTask.h"
#include "game/backend/KoBgTaskHlv.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/dialogs/KoAccountDialogSupport.h"
#include "game/dialogs/KoAccountServices.h"
#include "game/dialogs/KoConfirmDialog.h"
#include "game/dialogs/KoPromoDialogs.h"
#include "game/dialogs/KoWaitDialog.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoStateMainMap.h"
#include "platform/engine/SceneObject.h"

namespace {

// The addresses of these two are what the dialog pops with, published below as Login and Logout,
// so they have to live as long as the program.
const KoSentinel loginToken{"Login"};
const KoSentinel logoutToken{"Logout"};

constexpr std::size_t kShownIdLength = 8;

// Does nothing for a null button or one without a scene object, so callers need not check the
// view's parts.
void SetActive(IVoButton* button, bool active) {
    if (platform::SceneObject* object = button != nullptr ? button->GetButtonSceneObject() : nullptr)
        object->SetActive(active);
}

}  // namespace

const KoSentinel* const KoStateOptionsDialog::Login = &loginToken;
const KoSentinel* const KoStateOptionsDialog::Logout = &logoutToken;

// -- view -------------------------------------------------------------------------------

void KoOptionsDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    // The asserts report missing parts; the null checks further down let the remaining parts be
    // set up if execution goes on.
    for (const VoButton* button : {_parts.LoginButton.get(), _parts.ProfileButton.get(), _parts.PromoButton.get(),
                                   _parts.LogoutButton.get(), _parts.SupportButton.get(), _parts.TermsOfUseButton.get(),
                                   _parts.PrivacyPolicyButton.get(), _parts.ResetProgressButton.get()})
        VoAssert::IsNotNull(button, "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_parts.ToggleMusicButton.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_parts.ToggleSoundButton.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_parts.PlayerNameText.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(_parts.LoginButtonText.get(), "Expected object to not be null.", {}, {}, {}, this);

    for (const std::shared_ptr<VoButton>& button :
         {_parts.LoginButton, _parts.ProfileButton, _parts.PromoButton, _parts.LogoutButton, _parts.SupportButton,
          _parts.TermsOfUseButton, _parts.PrivacyPolicyButton, _parts.ResetProgressButton}) {
        if (button) RegisterButton(button);
    }
    if (_parts.ToggleMusicButton) RegisterButton(_parts.ToggleMusicButton);
    if (_parts.ToggleSoundButton) RegisterButton(_parts.ToggleSoundButton);

    // Clears the authored text, so a signed-out player sees no name: SetLoginButtonEnable writes
    // the label only for a signed-in one.
    if (_parts.PlayerNameText) _parts.PlayerNameText->SetText(std::string());
    // The sound manager keeps muted flags while the toggles show the opposite: music not muted
    // gives a toggle that is on.
    if (_parts.ToggleMusicButton) _parts.ToggleMusicButton->SetIsOn(!VoSoundManager::IsMusicMuted());
    if (_parts.ToggleSoundButton) _parts.ToggleSoundButton->SetIsOn(!VoSoundManager::IsSfxMuted());

    // The button leaves _parts before its object is destroyed, so the view keeps no reference to
    // it.
    if (std::shared_ptr<VoButton> debug = std::exchange(_parts.DebugMenuButton, nullptr)) {
        if (platform::SceneObject* object = debug->GetSceneObject()) platform::Destroy(object);
    }
}

// -- state ------------------------------------------------------------------------------

KoStateOptionsDialog::KoStateOptionsDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::OptionsDialog, "OptionsDialog")) {}

VoYieldInstruction* KoStateOptionsDialog::DoStart(const std::string& previousStateName,
                                                  const std::any& dataFromPrevState) {
    std::shared_ptr<KoMainHudView> top = KoMainHudView::Find();
    std::shared_ptr<KoMapBottomHudView> bottom = KoMapBottomHudView::Find();
    VoAssert::IsNotNull(top.get(), "Expected object to not be null.", {}, {}, {}, this);
    VoAssert::IsNotNull(bottom.get(), "Expected object to not be null.", {}, {}, {}, this);
    // Stored before the base start runs, because the custom transitions read both views.
    _mainHud = top;
    _bottomHud = bottom;
    // Only noted here; the log-in itself waits until PostTransitionIn, when the dialog has come
    // in.
    if (KoStateMainMap::Is(dataFromPrevState, KoStateMainMap::StartLogin())) _startLogin = true;
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

void KoStateOptionsDialog::ActivateDialogView(KoOptionsDialogView& view) {
    view.Activate();
    if (platform::Text* version = view.VersionText()) {
        std::shared_ptr<VoAppConfig> config = VoAppConfig::Instance();
        version->SetText("Version " + (config ? config->GetLongBundleVersion() : std::string()));
    }
    if (platform::Text* id = view.LumoIdText()) {
        // The id is cut to its first eight characters: "a1b2c3d4e5f6" shows as "User Id:
        // a1b2c3d4". A missing or empty id shows as "local", which is short enough to stay whole.
        std::optional<std::string> lumoId = KoAccountServices::Get().CurrentLumoId();
        std::string shown = lumoId && !lumoId->empty() ? *lumoId : std::string("local");
        if (shown.size() > kShownIdLength) shown.resize(kShownIdLength);
        id->SetText("User Id: " + shown);
    }
    SetLoginButtonEnable();
}

// Shows either the log-in button or the profile and log-out pair, by the current authentication
// state. Called on activation and again after a failed log-in or log-out, as the state may have
// changed meanwhile.
void KoStateOptionsDialog::SetLoginButtonEnable() {
    KoOptionsDialogView* view = DialogView();
    if (view == nullptr) return;
    const bool authenticated = KoAccountServices::Get().IsAuthenticated();
    SetActive(view->LoginButton(), !authenticated);
    SetActive(view->ProfileButton(), authenticated);
    SetActive(view->LogoutButton(), authenticated);
    if (!authenticated) return;
    const KoPlayerData* player = KoPlayerManager::Data();
    const std::string name = player != nullptr ? player->PlayerName->Value().value_or(std::string()) : std::string();
    // A player named "Fox" shows as "(Fox)"; no player data, no name or an empty one shows as
    // "(Player)".
    if (VoUIText* label = view->PlayerNameText()) label->SetText(name.empty() ? "(Player)" : "(" + name + ")");
}

// Opening the dialog sends both map HUDs out, and StartCustomOutTransitions brings them back.
VoYieldInstruction* KoStateOptionsDialog::StartCustomInTransitions() {
    std::shared_ptr<KoMainHudView> top = KoAccountDialogs::LiveView(_mainHud);
    std::shared_ptr<KoMapBottomHudView> bottom = KoAccountDialogs::LiveView(_bottomHud);
    // If either HUD is gone neither is moved, and one frame's wait stands in for the transition.
    if (!top || !bottom) return VoYield::WaitForFrames(1);
    return KoAccountDialogs::Together({top->StartOutTransition(), bottom->StartOutTransition()});
}

VoYieldInstruction* KoStateOptionsDialog::StartCustomOutTransitions() {
    std::shared_ptr<KoMainHudView> top = KoAccountDialogs::LiveView(_mainHud);
    std::shared_ptr<KoMapBottomHudView> bottom = KoAccountDialogs::LiveView(_bottomHud);
    if (!top || !bottom) return VoYield::WaitForFrames(1);
    return KoAccountDialogs::Together({top->StartInTransition(), bottom->StartInTransition()});
}

VoYieldInstruction* KoStateOptionsDialog::PostTransitionIn() {
    if (_startLogin) StartNamedLoop(&DelayedStartLogin, DelayedStartLoginLoopName);
    return VoYield::ContinueImmediately();
}

// The loop bodies are static and get a VoStateRef instead of this, because the state may go away
// while they are suspended. Each body calls Live(life) again after a yield before it touches the
// state; a new loop has to do the same.
void KoStateOptionsDialog::StartNamedLoop(VoCoroutineSequence (*body)(VoStateRef), const char* name) {
    VoStateRef life = Ref();
    StartLoop(VoCoroutine([life, body] { return body(life); }), name, false, VoLoopPhase::Update);
}

VoYieldInstruction* KoStateOptionsDialog::DoProcessButtonClick(IVoButton* button) {
    KoOptionsDialogView* view = DialogView();
    if (view == nullptr || button == nullptr) return KoTwoButtonDialogState::DoProcessButtonClick(button);
    IKoAccountServices& services = KoAccountServices::Get();

    if (button == view->ToggleMusicButton()) {
        // The toggle's value is inverted just as at wake-up: on gives MuteMusic(false).
        if (auto sound = VoSoundManager::Instance()) sound->MuteMusic(!button->GetIsOn());
        return VoYield::ContinueImmediately();
    }
    if (button == view->ToggleSoundButton()) {
        if (auto sound = VoSoundManager::Instance()) sound->MuteSfx(!button->GetIsOn());
        return VoYield::ContinueImmediately();
    }
    if (button == view->PromoButton()) {
        // The network is checked before the log-in, so a player who is both offline and signed out
        // is told about being offline.
        if (!services.IsNetworkAvailable())
            return KoAccountDialogs::PushErrorDialog(&KoErrorStringConfig::PromoCodeOffline);
        if (!services.IsAuthenticated())
            return KoAccountDialogs::PushErrorDialog(&KoErrorStringConfig::PromoCodeNotLoggedIn);
        return VoStateYield::PushState(std::make_shared<KoStatePromoEntryDialog>());
    }
    if (button == view->PrivacyPolicyButton()) {
        // Off mobile platforms the tap is used up without effect; support and terms work the same
        // way.
        if (services.IsMobilePlatform()) services.ShowPrivacy();
        return VoYield::ContinueImmediately();
    }
    if (button == view->SupportButton()) {
        if (services.IsMobilePlatform()) services.ShowSupport();
        return VoYield::ContinueImmediately();
    }
    if (button == view->TermsOfUseButton()) {
        if (services.IsMobilePlatform()) services.ShowTerms();
        return VoYield::ContinueImmediately();
    }
    if (button == view->LoginButton()) {
        // One log-in at a time: a success pops the dialog, the failure's error
        // dialog enables the buttons again when it pops. A tap queued behind
        // the first (two in one frame) finds the button disabled.
        if (!button->GetInteractable()) return VoYield::ContinueImmediately();
        button->SetInteractable(false);
        StartNamedLoop(&LoginLoop, LoginLoopName);
        return VoYield::ContinueImmediately();
    }
    if (button == view->ProfileButton()) {
        if (!services.IsNetworkAvailableNow())
            return KoAccountDialogs::PushErrorDialog(&KoErrorStringConfig::OptionsCannotEditProfileOffline);
        StartNamedLoop(&ProfileLoop, ProfileLoopName);
        return VoYield::ContinueImmediately();
    }
    if (button == view->LogoutButton()) {
        // Nothing is logged out yet: the confirm dialog's answer comes back through DoResume,
        // which starts LogoutLoop.
        if (services.IsNetworkAvailableNow())
            return VoStateYield::PushState(std::make_shared<KoStateConfirmDialog>(), LogoutButtonPressed);
        return KoAccountDialogs::PushErrorDialog(&KoErrorStringConfig::OptionsCannotLogoutOffline);
    }
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

VoYieldInstruction* KoStateOptionsDialog::DoResume(const std::string& previousStateName,
                                                   const std::any& dataFromPrevState) {
    // A log-out that went through closes the dialog from its loop in the
    // next loop step, after this frame's keys and taps: none of them may
    // close it first with another result.
    const auto* task = std::any_cast<std::shared_ptr<KoBackgroundTask>>(&dataFromPrevState);
    // Only the container of this dialog's own log-out counts. The check for a null task is needed
    // because an expired _logoutWait locks to null, which an empty task pointer would equal.
    if (task != nullptr && *task != nullptr && *task == _logoutWait.lock() && !(*task)->HasError()) {
        CloseInput();
        // Goes straight to VoState's resume, past the two-button base, while LogoutLoop pops the
        // dialog.
        return VoState::DoResume(previousStateName, dataFromPrevState);
    }
    if (KoIsToken(dataFromPrevState, KoStateConfirmDialog::ActionButtonPressed)) {
        // Checked a second time, as the connection may have dropped while the confirm dialog was
        // open.
        if (!KoAccountServices::Get().IsNetworkAvailableNow())
            return KoAccountDialogs::PushErrorDialog(&KoErrorStringConfig::OptionsCannotLogoutOffline);
        StartNamedLoop(&LogoutLoop, LogoutLoopName);
    }
    return KoTwoButtonDialogState::DoResume(previousStateName, dataFromPrevState);
}

// -- loops ------------------------------------------------------------------------------

VoCoroutineSequence KoStateOptionsDialog::DelayedStartLogin(VoStateRef life) {
    // Gives up one step first, so the dialog may be gone afterwards and both the state and its
    // view are looked up anew.
    co_yield VoYield::Continue();
    KoStateOptionsDialog* self = Live(life);
    if (self == nullptr) co_return;
    KoOptionsDialogView* view = self->DialogView();
    if (view == nullptr) co_return;
    // Through the virtual slot, exactly as a tap of the button.
    VoState* state = self;
    co_yield state->DoProcessButtonClick(view->LoginButton());
}

// Starts the log-in task and polls it to its end. Success pops the dialog with Login; failure
// shows an error dialog and then refreshes the buttons.
VoCoroutineSequence KoStateOptionsDialog::LoginLoop(VoStateRef life) {
    if (Live(life) == nullptr) co_return;
    std::shared_ptr<KoBackgroundTask> task = KoAccountServices::Get().Login(KoHlvSdkLogin::LoginType::Ui, UiTag);
    if (!VoAssert::IsNotNull(task.get(), "Options: the player manager gave no log-in task.")) co_return;
    task->Tag = Login;
    KoBackEnd::Instance().StartTask(task, nullptr);
    while (!task->IsComplete()) {
        co_yield VoYield::Continue();
        // Leaving here ends only the polling; nothing in this loop cancels the task, which may
        // still finish without the dialog.
        if (Live(life) == nullptr) co_return;
    }
    if (!task->HasError()) {
        // Logged before the pop, because the pop ends the dialog and this loop may not be resumed
        // after it.
        if (auto analytics = KoAnalytics::Instance()) analytics->LogPlayerAuthenticated();
        co_yield VoStateYield::PopState(Login);
        co_return;
    }
    VoDebug::WarnProd("Login failed - {0}", KoAccountDialogs::FirstErrorText(*task));
    co_yield KoAccountDialogs::PushErrorDialog(&KoErrorStringConfig::OptionsLoginFailed);
    if (KoStateOptionsDialog* self = Live(life)) self->SetLoginButtonEnable();
}

VoCoroutineSequence KoStateOptionsDialog::LogoutLoop(VoStateRef life) {
    KoStateOptionsDialog* self = Live(life);
    if (self == nullptr) co_return;
    // The log-out is wrapped in a container, which the wait dialog shows and whose error state
    // decides the outcome below. This local keeps it alive across the wait.
    auto container = std::make_shared<KoBackgroundTask>();
    container->SetExecutionType(KoBackgroundTask::DependentExecution::Sequential);
    std::shared_ptr<KoBackgroundTask> logout = KoAccountServices::Get().Logout();
    if (VoAssert::IsNotNull(logout.get(), "Options: the player manager gave no log-out task.")) {
        container->AddDependency(logout);
        // Set before the push, since DoResume compares against it when the wait dialog closes, and
        // only when there is a log-out to wait for: a match there closes the input.
        self->_logoutWait = container;
    }
    co_yield VoStateYield::PushState(std::make_shared<KoStateWaitDialog>(container));
    if ((self = Live(life)) == nullptr) co_return;
    // Without a log-out task the container is empty and need not report an error, so the null
    // pointer is tested on its own and ends in the same error dialog.
    if (logout == nullptr || container->HasError()) {
        VoDebug::LogError("Logout failed - {0}",
                          logout != nullptr ? KoAccountDialogs::FirstErrorText(*container) : std::string("[null]"));
        co_yield KoAccountDialogs::PushErrorDialog(&KoErrorStringConfig::OptionsLogoutFailed);
        if ((self = Live(life)) != nullptr) self->SetLoginButtonEnable();
        co_return;
    }
    // The close for which DoResume shut the input, so Logout is the result that reaches the map
    // hub.
    co_yield VoStateYield::PopState(Logout);
}

// Unlike LoginLoop, this one does not start the task it is given; it only waits for it to
// complete.
VoCoroutineSequence KoStateOptionsDialog::ProfileLoop(VoStateRef life) {
    if (Live(life) == nullptr) co_return;
    std::shared_ptr<KoBgTaskHlvProfile> task = KoAccountServices::Get().PresentProfileUi(UiTag);
    if (!VoAssert::IsNotNull(task.get(), "Options: the player manager gave no profile task.")) co_return;
    while (!task->IsComplete()) {
        co_yield VoYield::Continue();
        if (Live(life) == nullptr) co_return;
    }
    // A missing result does not count as a failure. The dialog closes only if the player logged
    // out in the profile screen without an error; in the other cases it stays open and shows no
    // message.
    const bool failed = task->Result() != nullptr && task->Result()->IsError();
    if (!failed && task->LoggedOut) co_yield VoStateYield::PopState(Logout);
}
