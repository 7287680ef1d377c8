/*
 * Passes the start-up progress to and from the scene's slider, and checks on waking that the scene
 * parts are wired. Progress is held only in the slider, so a value set without one is lost and
 * reads back as 0. The start-up sound is the one part left unchecked, because it is optional.
 */
#include "game/meta/KoAppSplashView.h"

#include "engine/core/base/VoAssert.h"

float KoAppSplashView::Progress() const {
    const platform::Slider* slider = _parts.ProgressSlider.Get();
    return slider != nullptr ? slider->GetValue() : 0.0f;
}

void KoAppSplashView::SetProgress(float progress) {
    if (platform::Slider* slider = _parts.ProgressSlider.Get()) slider->SetValue(progress);
}

void KoAppSplashView::DoAwake() {
    VoAssert::IsNotNull(LoadingText(), "KoAppSplashView needs its loading text.");
    VoAssert::IsTrue(!_parts.LoadingMessageTips.empty(), "KoAppSplashView needs its loading tips.");
    VoAssert::IsNotNull(LoadingBar(), "KoAppSplashView needs its loading bar.");
    VoAssert::IsNotNull(_parts.ProgressSlider.Get(), "KoAppSplashView needs its progress slider.");
    VoAssert::IsNotNull(LogoParadeAnimator().get(), "KoAppSplashView needs its logo parade animation.");
    VoAssert::IsNotNull(MainAnimation().get(), "KoAppSplashView needs its main animation.");
    // Locked once, so the pointers checked are the ones registered; an expired button is reported
    // and then skipped.
    std::shared_ptr<IVoButton> play = PlayButton();
    std::shared_ptr<IVoButton> connect = ConnectButton();
    VoAssert::IsNotNull(play.get(), "KoAppSplashView needs its Play button.");
    VoAssert::IsNotNull(connect.get(), "KoAppSplashView needs its Connect button.");
    if (play) RegisterButton(play);
    if (connect) RegisterButton(connect);
}
