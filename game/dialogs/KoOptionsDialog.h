#pragma once
// The player's account and settings screen on the map: game version and
// social user id, log in, social profile, log out, promo code, the
// publisher's support, terms and privacy screens, and the music and sound
// switches. The map pushes it from its top HUD with no data, or with
// KoStateMainMap::StartLogin from the log-in deep link, when it logs in by
// itself one frame after it has come in.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateOptionsDialog>());
//     // DoResume: Login after a log-in, Logout after a log-out; else the two-button results
//
// Log-in, log-out and the profile screen run as background tasks that the
// dialog's loops poll once per frame. Main thread only.

#include <memory>
#include <string>

#include "engine/presentation/VoToggle.h"
#include "game/dialogs/KoAccountDialogTokens.h"
#include "game/dialogs/KoDialogState.h"

class KoBackgroundTask;
class KoMainHudView;
class KoMapBottomHudView;

class KoOptionsDialogView final : public KoTwoButtonDialogView {
public:
    // Set in the scene.
    struct Parts {
        std::shared_ptr<VoButton> LoginButton, ProfileButton, PromoButton, LogoutButton, SupportButton,
            TermsOfUseButton, PrivacyPolicyButton, ResetProgressButton;
        // Optional; its object is destroyed when the view wakes.
        std::shared_ptr<VoButton> DebugMenuButton;
        std::shared_ptr<platform::Text> VersionText, LumoIdText;
        std::shared_ptr<VoUIText> LoginButtonText, PlayerNameText;
        std::shared_ptr<VoToggle> ToggleMusicButton, ToggleSoundButton;
    };

    KoOptionsDialogView(References buttons, Parts parts)
        : KoTwoButtonDialogView(std::move(buttons)), _parts(std::move(parts)) {}

    VoButton* LoginButton() const noexcept { return _parts.LoginButton.get(); }
    VoButton* ProfileButton() const noexcept { return _parts.ProfileButton.get(); }
    VoButton* PromoButton() const noexcept { return _parts.PromoButton.get(); }
    VoButton* LogoutButton() const noexcept { return _parts.LogoutButton.get(); }
    VoButton* SupportButton() const noexcept { return _parts.SupportButton.get(); }
    VoButton* TermsOfUseButton() const noexcept { return _parts.TermsOfUseButton.get(); }
    VoButton* PrivacyPolicyButton() const noexcept { return _parts.PrivacyPolicyButton.get(); }
    VoButton* ResetProgressButton() const noexcept { return _parts.ResetProgressButton.get(); }
    VoButton* DebugMenuButton() const noexcept { return _parts.DebugMenuButton.get(); }
    platform::Text* VersionText() const noexcept { return _parts.VersionText.get(); }
    platform::Text* LumoIdText() const noexcept { return _parts.LumoIdText.get(); }
    VoUIText* LoginButtonText() const noexcept { return _parts.LoginButtonText.get(); }
    VoUIText* PlayerNameText() const noexcept { return _parts.PlayerNameText.get(); }
    VoToggle* ToggleMusicButton() const noexcept { return _parts.ToggleMusicButton.get(); }
    VoToggle* ToggleSoundButton() const noexcept { return _parts.ToggleSoundButton.get(); }

protected:
    void DoAwake() override;

private:
    Parts _parts;
};

class KoStateOptionsDialog final : public KoTwoButtonDialogState<KoOptionsDialogView>, public KoOptionsDialogTokens {
public:
    static constexpr const char* Name = "Options Dialog";
    static constexpr const char* UiTag = "Options";
    static constexpr const char* DelayedStartLoginLoopName = "Delayed Start Login";
    static constexpr const char* LoginLoopName = "Login Loop";
    static constexpr const char* LogoutLoopName = "Logout Loop";
    static constexpr const char* ProfileLoopName = "Profile Loop";
    // The dialog popped after a log-in, and after a log-out.
    static const KoSentinel* const Login;
    static const KoSentinel* const Logout;

    KoStateOptionsDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    // Shows the buttons and the name that fit the login state.
    void SetLoginButtonEnable();
    bool StartsLogin() const noexcept { return _startLogin; }

protected:
    void ActivateDialogView(KoOptionsDialogView& view) override;
    VoYieldInstruction* PostTransitionIn() override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;

private:
    static KoStateOptionsDialog* Live(const VoStateRef& life) { return static_cast<KoStateOptionsDialog*>(life.Get()); }
    static VoCoroutineSequence DelayedStartLogin(VoStateRef life);
    static VoCoroutineSequence LoginLoop(VoStateRef life);
    static VoCoroutineSequence LogoutLoop(VoStateRef life);
    static VoCoroutineSequence ProfileLoop(VoStateRef life);
    void StartNamedLoop(VoCoroutineSequence (*body)(VoStateRef), const char* name);

    std::weak_ptr<KoMainHudView> _mainHud;
    std::weak_ptr<KoMapBottomHudView> _bottomHud;
    // The log-out the wait dialog waits for (the container of the player
    // manager's task); none when the player manager gave none.
    std::weak_ptr<KoBackgroundTask> _logoutWait;
    bool _startLogin = false;
};
