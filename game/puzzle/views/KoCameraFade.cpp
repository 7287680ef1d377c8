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

// The two ramps. Each resumption locks the component again: one destroyed
// meanwhile ends the ramp.
struct KoCameraFadeRamps {
    static VoCoroutineSequence FadeOut(std::weak_ptr<KoCameraFade> weak) {
        auto self = VoLockLive(weak);
        if (!self) {
            co_yield VoYield::Stop();
            co_return;
        }
        if (self->_fadeIn) self->_fadeIn->Stop();
        float elapsed = 0.0f;
        const platform::Color working = WithAlpha(self->fadeColor, 0.0f);
        self->SetColor(working);
        self->isFading = true;
        self.reset();
        for (;;) {
            auto fade = VoLockLive(weak);
            if (!fade) {
                co_yield VoYield::Stop();
                co_return;
            }
            const bool ramping = elapsed < fade->fadeTime;
            fade.reset();
            co_yield VoYield::Continue();
            fade = VoLockLive(weak);
            if (!fade) {
                co_yield VoYield::Stop();
                co_return;
            }
            if (!ramping) {
                fade->SetColor(fade->fadeColor);
                co_yield VoYield::Stop();
                co_return;
            }
            elapsed += platform::AnimationClock::GetDeltaTime();
            fade->SetColor(WithAlpha(working, std::clamp(elapsed / fade->fadeTime, 0.0f, 1.0f)));
        }
    }

    static VoCoroutineSequence FadeIn(std::weak_ptr<KoCameraFade> weak) {
        auto self = VoLockLive(weak);
        if (!self) {
            co_yield VoYield::Stop();
            co_return;
        }
        if (self->_fadeOut) self->_fadeOut->Stop();
        float elapsed = 0.0f;
        const platform::Color working = self->fadeColor;
        self->SetColor(working);
        self->isFading = true;
        self.reset();
        co_yield VoYield::WaitForSeconds(platform::AnimationClock::GameSeconds(KoCameraFade::FadeInHoldSeconds));
        for (;;) {
            auto fade = VoLockLive(weak);
            if (!fade) {
                co_yield VoYield::Stop();
                co_return;
            }
            const bool ramping = elapsed < fade->fadeTime;
            fade.reset();
            co_yield VoYield::Continue();
            fade = VoLockLive(weak);
            if (!fade) {
                co_yield VoYield::Stop();
                co_return;
            }
            if (!ramping) {
                fade->isFading = false;
                co_yield VoYield::Stop();
                co_return;
            }
            elapsed += platform::AnimationClock::GetDeltaTime();
            fade->SetColor(WithAlpha(working, 1.0f - std::clamp(elapsed / fade->fadeTime, 0.0f, 1.0f)));
        }
    }
};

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
    VoCoroutine body = [weak = WeakSelf<KoCameraFade>()] { return KoCameraFadeRamps::FadeOut(weak); };
    _fadeOut = StartLoop(std::move(body), "FadeOut", false, VoLoopPhase::EndOfFrame).CreateHandlePtr();
}

void KoCameraFade::FadeFromBlack() {
    SetScreenToBlack();
    VoCoroutine body = [weak = WeakSelf<KoCameraFade>()] { return KoCameraFadeRamps::FadeIn(weak); };
    _fadeIn = StartLoop(std::move(body), "FadeIn", false, VoLoopPhase::EndOfFrame).CreateHandlePtr();
}

bool KoCameraFade::IsFadingIn() const { return _fadeIn && _fadeIn->Playing(); }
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
