#pragma once
// The curtain that states close and open around a screen switch, and the
// splash's opening animation. The curtain's in-transition closes it over the
// screen; its out-transition opens it.

#include <memory>

#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/scenes/VoSceneView.h"
#include "game/meta/IKoInOutAnimator.h"

class KoScreenTransitionView : public VoSceneView {
public:
    static constexpr int CurtainSkipEngineFrames = 5;

    KoScreenTransitionView() = default;
    KoScreenTransitionView(std::weak_ptr<IKoInOutAnimator> curtainAnimator,
                           std::weak_ptr<IKoInOutAnimator> splashAnimator)
        : _curtainAnimator(std::move(curtainAnimator)), _splashAnimator(std::move(splashAnimator)) {}

    std::shared_ptr<IKoInOutAnimator> CurtainAnimator() const { return _curtainAnimator.lock(); }
    std::shared_ptr<IKoInOutAnimator> SplashAnimator() const { return _splashAnimator.lock(); }

    // The curtain open (beginning of its in-transition), at once.
    void SetToOpen();
    // The curtain closed (beginning of its out-transition), at once.
    void SetToClosed();
    // Each plays a transition and returns its wait; continue-immediately without an animator.
    VoYieldRef<> AnimateOpen();
    VoYieldRef<> AnimateClosed();
    VoYieldRef<> AnimateFromSplash();

protected:
    void DoAwake() override;

private:
    std::weak_ptr<IKoInOutAnimator> _curtainAnimator;
    std::weak_ptr<IKoInOutAnimator> _splashAnimator;
};
