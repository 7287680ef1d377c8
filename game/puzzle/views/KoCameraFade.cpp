/*
 * Fades the main camera's picture to a colour and back. The colour sits in one material: the ramp
 * coroutine writes it, and OnPostRender draws it as a quad while isFading is true, so the two
 * sides meet only in that material and that flag. The public fade calls start a loop and keep its
 * handle; the ramp stops the opposite loop through the other handle when it first runs. Nothing
 * shows until DoAwake has made the material.
 */
#include "game/puzzle/views/KoCameraFade.h"

#include <algorithm>
#include <utility>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/Camera.h"
#include "platform/engine/DrawLog.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace {

platform::Ref<KoCameraFade>& StoredInstance() {
    static platform::Ref<KoCameraFade> instance;
    return instance;
}

platform::Color WithAlpha(platform::Color color, float alpha) {
    color.a = alpha;
    return color;
}

}  // namespace

// The two ramps: "FadeOut" from clear to the fade colour, which it keeps;
// "FadeIn" from the fade colour, after a hold, to clear, where the quad stops
// drawing. Starting one stops the other. Each resumption locks the component
// again: one destroyed meanwhile ends the ramp.
struct KoCameraFadeRamps {
    static VoCoroutineSequence Ramp(std::weak_ptr<KoCameraFade> weak, bool fadingIn) {
        auto self = VoLockLive(weak);
        if (!self) {
            co_yield VoYield::Stop();
            co_return;
        }
        if (VoLoopHandlePtr& other = fadingIn ? self->_fadeOut : self->_fadeIn) other->Stop();
        float elapsed = 0.0f;
        const platform::Color working = fadingIn ? self->fadeColor : WithAlpha(self->fadeColor, 0.0f);
        self->SetColor(working);
        self->isFading = true;
        // Let go before suspending: a strong reference kept across a co_yield would hold the
        // component alive during the wait.
        self.reset();
        if (fadingIn)
            co_yield VoYield::WaitForSeconds(platform::AnimationClock::GameSeconds(KoCameraFade::FadeInHoldSeconds));
        for (;;) {
            auto fade = VoLockLive(weak);
            if (!fade) {
                co_yield VoYield::Stop();
                co_return;
            }
            // Tested before the yield, so the last ramp value stays up until one more resumption
            // ends the fade. With fadeTime 0.5 and steps of 0.2 s, elapsed runs 0.2, 0.4, 0.6; the
            // pass after that finishes. A fadeTime of 0 gives false at once and skips the division
            // below.
            const bool ramping = elapsed < fade->fadeTime;
            fade.reset();
            co_yield VoYield::Continue();
            fade = VoLockLive(weak);
            if (!fade) {
                co_yield VoYield::Stop();
                co_return;
            }
            if (!ramping) {
                if (fadingIn) {
                    fade->isFading = false;
                } else {
                    fade->SetColor(fade->fadeColor);
                }
                co_yield VoYield::Stop();
                co_return;
            }
            elapsed += platform::AnimationClock::GetDeltaTime();
            // For example, 0.125 s into a fadeTime of 0.5 gives 0.25: alpha 0.25 when fading out,
            // 0.75 when fading in.
            const float progress = std::clamp(elapsed / fade->fadeTime, 0.0f, 1.0f);
            fade->SetColor(WithAlpha(working, fadingIn ? 1.0f - progress : progress));
        }
    }
};

// The cached component wins while it is live, even if another camera has become the main one
// since.
KoCameraFade* KoCameraFade::Instance() {
    if (KoCameraFade* live = StoredInstance().Get()) return live;
    platform::Camera* camera = platform::Camera::GetMain();
    if (camera == nullptr || camera->GetSceneObject() == nullptr) return nullptr;
    platform::SceneObject& object = *camera->GetSceneObject();
    auto fade = object.GetComponent<KoCameraFade>();
    if (!fade) fade = object.AddComponent<KoCameraFade>();
    StoredInstance() = fade;
    return fade.get();
}

void KoCameraFade::DoAwake() { _fadeMaterial = std::make_shared<platform::Material>(FadeShaderName); }

void KoCameraFade::SetColor(platform::Color color) {
    if (_fadeMaterial) _fadeMaterial->SetColor(color);
}

void KoCameraFade::SetScreenToBlack() {
    SetColor(fadeColor);
    isFading = true;
}

void KoCameraFade::FadeToBlack() {
    VoCoroutine body = [weak = WeakSelf<KoCameraFade>()] { return KoCameraFadeRamps::Ramp(weak, false); };
    _fadeOut = StartLoop(std::move(body), "FadeOut", false, VoLoopPhase::EndOfFrame).CreateHandlePtr();
}

// The cover is set here, not in the ramp, because the loop first runs at EndOfFrame and the scene
// would show uncovered until then.
void KoCameraFade::FadeFromBlack() {
    SetScreenToBlack();
    VoCoroutine body = [weak = WeakSelf<KoCameraFade>()] { return KoCameraFadeRamps::Ramp(weak, true); };
    _fadeIn = StartLoop(std::move(body), "FadeIn", false, VoLoopPhase::EndOfFrame).CreateHandlePtr();
}

// True during the opening hold as well, since the loop is already playing then.
bool KoCameraFade::IsFadingIn() const { return _fadeIn && _fadeIn->Playing(); }
// Turns false when the ramp ends, although isFading stays true and the quad keeps covering the
// screen.
bool KoCameraFade::IsFadingOut() const { return _fadeOut && _fadeOut->Playing(); }

void KoCameraFade::OnPostRender() {
    if (!isFading || !_fadeMaterial) return;
    _fadeMaterial->SetPass(0);
    platform::GL::PushMatrix();
    platform::GL::LoadOrtho();
    platform::GL::Color(_fadeMaterial->GetColor());
    platform::GL::Begin(platform::GL::Quads);
    platform::GL::Vertex3(0.0f, 0.0f, 0.0f);
    platform::GL::Vertex3(0.0f, 1.0f, 0.0f);
    platform::GL::Vertex3(1.0f, 1.0f, 0.0f);
    platform::GL::Vertex3(1.0f, 0.0f, 0.0f);
    platform::GL::End();
    platform::GL::PopMatrix();
}

void KoCameraFade::OnDestroy() {
    _fadeMaterial.reset();
    _fadeIn.reset();
    _fadeOut.reset();
}
