/*
 * Fade stores the two end colours and starts or restarts a single update loop, whose passes run
 * Step. Step blends by elapsed clock time and writes the colour to the sprite or image found on
 * waking. A start time of -1 marks the fade as done: the pass after the end colour sees it,
 * releases the object if asked, and stops the loop.
 */
#include "engine/presentation/VoAlphaFader.h"

#include <algorithm>
#include <cmath>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/UI.h"

namespace {

float Now() noexcept { return static_cast<float>(platform::AnimationClock::GetTime()); }

platform::Color Lerp(platform::Color a, platform::Color b, float t) noexcept {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void VoAlphaFader::DoAwake() {
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    // A sprite renderer wins when the object has both; the image is then never looked up.
    if (auto sprite = object->GetComponent<platform::SpriteRenderer>()) {
        _spriteRenderer = sprite;
    } else if (auto image = object->GetComponent<platform::Image>()) {
        _image = image;
    } else {
        VoDebug::LogError("No SpriteRenderer or Image component found by VoAlphaFader.", {}, {}, {}, this);
    }
}

void VoAlphaFader::OnDestroy() { _updateLoopHandle.reset(); }

VoYieldInstruction* VoAlphaFader::Fade(float startAlpha, float endAlpha, float duration, bool destroyWhenFinished) {
    VoAssert::IsTrue(startAlpha >= 0.0f && startAlpha <= 1.0f, "Invalid starting alpha passed to VoAlphaFader.Fade().");
    VoAssert::IsTrue(endAlpha >= 0.0f && endAlpha <= 1.0f, "Invalid ending alpha passed to VoAlphaFader.Fade().");
    VoAssert::IsTrue(duration > 0.0f, "Invalid duration passed to VoAlphaFader.Fade().");
    platform::SpriteRenderer* sprite = _spriteRenderer.Get();
    platform::Image* image = _image.Get();
    if (sprite == nullptr && image == nullptr) {
        VoDebug::LogError("No SpriteRenderer or Image component found by VoAlphaFader. Aborting fade.", {}, {}, {},
                          this);
        return VoYield::ContinueImmediately();
    }
    // Red, green and blue are frozen here for the whole fade, so a tint set while it runs is
    // overwritten by the next step.
    const platform::Color current = sprite != nullptr ? sprite->GetColor() : image->GetColor();
    _startingColor = {current.r, current.g, current.b, startAlpha};
    _endingColor = {current.r, current.g, current.b, endAlpha};
    _fadeDuration = duration;
    _destroyWhenFinished = destroyWhenFinished;
    // Lets the first step set the start time. That replaces the -1 left by an earlier fade, which
    // would otherwise end the restarted loop at once.
    _firstStep = true;
    // A call during a running fade takes it over: the fields above already hold the new values,
    // and there is still just one loop.
    if (_updateLoopHandle) {
        _updateLoopHandle->Restart();
    } else {
        // The loop body holds only a weak reference, so it does not keep the fader alive and stops
        // once the fader is gone.
        std::weak_ptr<VoAlphaFader> weak = WeakSelf<VoAlphaFader>();
        VoUpdateLoop body = [weak]() -> VoYieldInstruction* {
            auto self = VoLockLive(weak);
            return self ? self->Step() : VoYield::Stop().Get();
        };
        _updateLoopHandle =
            StartLoop(std::move(body), "Vo Alpha Fader -> UpdateLoop", false, VoLoopPhase::Update).CreateHandlePtr();
    }
    // A plain timed wait, separate from the loop: it neither ends early nor runs on when the loop
    // does.
    const float wait = platform::AnimationClock::GameSeconds(duration);
    return wait > 0.0f ? VoYield::WaitForSeconds(wait).Get() : VoYield::ContinueImmediately().Get();
}

VoYieldInstruction* VoAlphaFader::Step() {
    if (_firstStep) {
        _firstStep = false;
        _startTime = Now();
    }
    if (VoAssert::Approximately(_startTime, -1.0f)) {
        if (_destroyWhenFinished) Release();
        return VoYield::Stop();
    }
    // A duration of 0 or less shows the end colour at once.
    float fraction = _fadeDuration > 0.0f ? (Now() - _startTime) / _fadeDuration : 1.0f;
    // The clamp would let NaN through into the colour, so NaN counts as finished. The lower bound
    // holds the start colour if the clock steps back.
    fraction = std::isnan(fraction) ? 1.0f : std::clamp(fraction, 0.0f, 1.0f);
    // The end is written exactly: a lerp at 1 can miss it by rounding, and the
    // fade would then never end.
    const platform::Color color = fraction >= 1.0f ? _endingColor : Lerp(_startingColor, _endingColor, fraction);
    platform::Color shown;
    if (auto* sprite = _spriteRenderer.Get()) {
        sprite->SetColor(color);
        shown = sprite->GetColor();
    } else if (auto* image = _image.Get()) {
        image->SetColor(color);
        shown = image->GetColor();
    } else {
        return VoYield::Stop();  // the target went away
    }
    // Compares the colour read back from the target. With equal start and end alpha this already
    // holds on the first pass, so the loop ends without using up the duration.
    if (shown == _endingColor) _startTime = -1.0f;
    return VoYield::Continue();
}

void VoAlphaFader::Release() {
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    auto& globals = VoGlobals::Instance();
    // Both conditions are needed for pooling; an object without the poolable component is
    // destroyed even when a pool manager exists.
    if (globals.Contains<VoTemplatePoolManager>() && object->GetComponent<VoPoolableTemplate>()) {
        globals.Get<VoTemplatePoolManager>()->ReturnToPool(
            std::static_pointer_cast<platform::SceneObject>(object->shared_from_this()));
    } else {
        platform::Destroy(object);
    }
}
