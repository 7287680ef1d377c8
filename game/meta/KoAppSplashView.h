#pragma once
// The splash and title screen's view: the logo parade and the title's main
// animation, the progress bar of the start-up work, the optional start-up
// sound, and the title's Play and Connect buttons. The loading text, tips and
// loading-bar object belong to the scene; the splash state does not drive them.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scenes/VoSceneView.h"
#include "engine/presentation/VoAudioClip.h"
#include "game/meta/IKoInOutAnimator.h"
#include "platform/engine/Ref.h"
#include "platform/engine/UI.h"

class KoAppSplashView : public VoSceneView {
public:
    struct Parts {
        platform::Ref<platform::Text> LoadingText;
        std::vector<std::string> LoadingMessageTips;
        std::weak_ptr<IKoInOutAnimator> LogoParadeAnimator;
        std::weak_ptr<IKoInOutAnimator> MainAnimation;
        std::shared_ptr<VoAudioClip> StartupSound;
        platform::Ref<platform::Slider> ProgressSlider;
        platform::Ref<platform::SceneObject> LoadingBar;
        std::weak_ptr<IVoButton> PlayButton;
        std::weak_ptr<IVoButton> ConnectButton;
    };

    KoAppSplashView() = default;
    explicit KoAppSplashView(Parts parts) : _parts(std::move(parts)) {}

    platform::Text* LoadingText() const { return _parts.LoadingText.Get(); }
    const std::vector<std::string>& LoadingMessageTips() const noexcept { return _parts.LoadingMessageTips; }
    std::shared_ptr<IKoInOutAnimator> LogoParadeAnimator() const { return _parts.LogoParadeAnimator.lock(); }
    std::shared_ptr<IKoInOutAnimator> MainAnimation() const { return _parts.MainAnimation.lock(); }
    const std::shared_ptr<VoAudioClip>& StartupSound() const noexcept { return _parts.StartupSound; }
    // Authoring: the sound is optional scene content.
    void SetStartupSound(std::shared_ptr<VoAudioClip> sound) { _parts.StartupSound = std::move(sound); }
    platform::SceneObject* LoadingBar() const { return _parts.LoadingBar.Get(); }
    std::shared_ptr<IVoButton> PlayButton() const { return _parts.PlayButton.lock(); }
    std::shared_ptr<IVoButton> ConnectButton() const { return _parts.ConnectButton.lock(); }

    // The slider's value, 0 to 1; 0 without a slider.
    float Progress() const;
    void SetProgress(float progress);

protected:
    void DoAwake() override;

private:
    Parts _parts;
};
