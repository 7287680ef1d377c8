/*
 * Forwards curtain and splash requests to two animators held by weak pointers, locking one for the
 * length of each call. A missing or released animator turns a request into nothing, or into a wait
 * that is already over.
 */
#include "game/meta/KoScreenTransitionView.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoYield.h"

void KoScreenTransitionView::DoAwake() {
    VoAssert::IsNotNull(CurtainAnimator().get(), "KoScreenTransitionView needs its curtain animator.");
    VoAssert::IsNotNull(SplashAnimator().get(), "KoScreenTransitionView needs its splash animator.");
    // The asserts above only report and go on, so the curtain is tested again before use.
    if (auto curtain = CurtainAnimator()) curtain->SetSkipEngineFramesOnStart(CurtainSkipEngineFrames);
}

void KoScreenTransitionView::SetToOpen() {
    if (auto curtain = CurtainAnimator()) curtain->SetToInBeginning();
}

void KoScreenTransitionView::SetToClosed() {
    if (auto curtain = CurtainAnimator()) curtain->SetToOutBeginning();
}

VoYieldRef<> KoScreenTransitionView::AnimateOpen() {
    if (auto curtain = CurtainAnimator()) return curtain->StartTransitionOut();
    // A finished wait replaces the animation, so callers can yield the result without asking
    // whether an animator exists.
    return VoYield::ContinueImmediately();
}

VoYieldRef<> KoScreenTransitionView::AnimateClosed() {
    if (auto curtain = CurtainAnimator()) return curtain->StartTransitionIn();
    return VoYield::ContinueImmediately();
}

VoYieldRef<> KoScreenTransitionView::AnimateFromSplash() {
    if (auto splash = SplashAnimator()) return splash->StartTransitionOut();
    return VoYield::ContinueImmediately();
}
