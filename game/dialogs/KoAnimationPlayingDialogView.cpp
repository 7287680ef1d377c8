/*
 * Registers the main animation once on awake and plays or stops it by the handle kept from then;
 * without an animator both do nothing.
 */
#include "game/dialogs/KoAnimationPlayingDialogView.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoYield.h"

void KoAnimationPlayingDialogView::DoAwake() {
    if (VoAssert::IsNotNull(_internalAnimator.get(), "Expected object to not be null.", {}, {}, {}, this))
        _mainClip = _internalAnimator->AddAnimation(MainClipName, MainAnimation);
    if (auto button = _dismissEarlyButton.Lock()) RegisterButton(button);
}

VoYieldRef<> KoAnimationPlayingDialogView::PlayMainAnimation() {
    // Before DoAwake has registered the clip, the wait ends at once, so a state yielding on it is
    // not held up.
    if (!_internalAnimator || _mainClip == IKoPlayableAnimator::NoClip) return VoYield::ContinueImmediately();
    return _internalAnimator->StartAnimation(_mainClip, 0.0f, true);
}

void KoAnimationPlayingDialogView::StopMainAnimation() {
    if (_internalAnimator) _internalAnimator->StopActiveAnimation(true);
}
