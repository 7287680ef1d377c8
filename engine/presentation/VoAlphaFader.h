#pragma once
// Fades the sprite renderer (else the UI image) of its object from a start
// alpha to an end alpha over a duration, keeping red, green and blue, and can
// release the object at the end: back to its template pool when it is poolable
// and a pool manager is registered, else destroyed. The end colour shows in
// the first frame at or past the duration; the object goes one frame later.
//
//     co_yield fader->Fade(1.0f, 0.0f, 0.5f, true);  // waits 0.5 s of game time

#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/Color.h"
#include "platform/engine/Ref.h"

namespace platform {
class Image;
class SpriteRenderer;
}  // namespace platform

class VoAlphaFader : public VoComponent {
public:
    VoYieldInstruction* Fade(float startAlpha, float endAlpha, float duration, bool destroyWhenFinished);

    // Fading: started and the end colour not yet shown.
    bool IsFading() const noexcept { return _startTime >= 0.0f; }

protected:
    void DoValidate() override {}
    void DoAwake() override;
    void DoStart() override {}
    void OnDestroy() override;

private:
    VoYieldInstruction* Step();
    void Release();

    platform::Color _startingColor;
    platform::Color _endingColor;
    float _fadeDuration = 0.0f;
    bool _destroyWhenFinished = false;
    float _startTime = -1.0f;
    bool _firstStep = false;
    platform::Ref<platform::SpriteRenderer> _spriteRenderer;
    platform::Ref<platform::Image> _image;
    VoLoopHandlePtr _updateLoopHandle;
};
