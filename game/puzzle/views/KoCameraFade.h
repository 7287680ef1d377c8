#pragma once
// Darkens the whole screen to a colour and brightens it again by drawing one
// full-screen quad after the main camera has rendered. Two ramps on the
// loop runtime's EndOfFrame phase animate the alpha; starting one stops the
// other:
//
//     KoCameraFade::Instance()->FadeToBlack();    // clear -> covered
//     KoCameraFade::Instance()->FadeFromBlack();  // covered at once, 0.5 s, then clear
//
// Main thread only.

#include <memory>

#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/Color.h"
#include "platform/engine/Renderer.h"

class KoCameraFade : public VoComponent {
public:
    static constexpr const char* FadeShaderName = "Pellora2/Camera Fade";
    // How long the full colour holds before "FadeIn" ramps, whatever fadeTime is.
    static constexpr float FadeInHoldSeconds = 0.5f;

    float fadeTime = 0.5f;
    platform::Color fadeColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool isFading = false;

    // The one on the main camera's object, added there when it has none; null
    // without a main camera.
    static KoCameraFade* Instance();

    // Ramps from clear to the fade colour ("FadeOut", from the next EndOfFrame on).
    void FadeToBlack();
    // Covers the screen at once, then ramps back to clear ("FadeIn").
    void FadeFromBlack();
    void SetScreenToBlack();

    const platform::Material* FadeMaterial() const noexcept { return _fadeMaterial.get(); }
    bool IsFadingIn() const;
    bool IsFadingOut() const;

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override {}
    void OnPostRender() override;
    void OnDestroy() override;

private:
    friend struct KoCameraFadeRamps;
    void SetColor(platform::Color color);

    std::shared_ptr<platform::Material> _fadeMaterial;
    VoLoopHandlePtr _fadeIn;
    VoLoopHandlePtr _fadeOut;
};
