#pragma once
// A widget's in and out transition in one of four modes, each transition
// with its own delay and sound, played on a playable animator. Dialogs,
// HUD widgets and turn states start a transition and wait on what it returns:
//
//     co_yield animator->StartTransitionIn();
//
// The fields are set in the scene before the animator wakes; waking
// registers the mode's animations. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/presentation/VoAudioClip.h"
#include "game/dialogs/IKoPlayableAnimator.h"
#include "game/meta/IKoInOutAnimator.h"
#include "platform/engine/Component.h"

class KoDialogTransitionAnimator : public platform::Component, public IKoInOutAnimator {
public:
    enum class TransitionMode : int32_t { InOnly = 0, OutOnly = 1, InAndOut = 2, InReversedForOut = 3 };

    static constexpr const char* InClipName = "Transition_In";
    static constexpr const char* OutClipName = "Transition_Out";

    // What the scene's author sets.
    struct Settings {
        TransitionMode Mode = TransitionMode::InOnly;
        // Asset names of the animations; empty for none.
        std::string InAnimation;
        std::string OutAnimation;
        // Seconds before the in transition (and the out one in InReversedForOut)
        // and before the out transition.
        float InDelay = 0.0f;
        float OutDelay = 0.0f;
        std::shared_ptr<VoAudioClip> InAnimationSfx;
        std::shared_ptr<VoAudioClip> OutAnimationSfx;
    };

    // The animator the clips play on and the authored settings: both are
    // given before the component wakes.
    KoDialogTransitionAnimator(std::shared_ptr<IKoPlayableAnimator> animator, Settings settings)
        : Mode(settings.Mode),
          InAnimation(std::move(settings.InAnimation)),
          OutAnimation(std::move(settings.OutAnimation)),
          InDelay(settings.InDelay),
          OutDelay(settings.OutDelay),
          InAnimationSfx(std::move(settings.InAnimationSfx)),
          OutAnimationSfx(std::move(settings.OutAnimationSfx)),
          _animator(std::move(animator)) {}

    TransitionMode Mode;
    std::string InAnimation;
    std::string OutAnimation;
    float InDelay;
    float OutDelay;
    std::shared_ptr<VoAudioClip> InAnimationSfx;
    std::shared_ptr<VoAudioClip> OutAnimationSfx;

    VoYieldRef<> StartTransitionIn() override;
    VoYieldRef<> StartTransitionOut() override;
    void SetToInBeginning() override;
    void SetToInEnd() override;
    void SetToOutBeginning() override;
    void SetToOutEnd() override;
    void SetSkipEngineFramesOnStart(int frames) override;

    IKoPlayableAnimator* Animator() const noexcept { return _animator.get(); }

    // Registers the mode's animations; a mode outside the four throws
    // VoArgumentOutOfRangeException.
    void Awake() override;

private:
    void RegisterIn();
    void RegisterOut();
    // Plays the sound after the delay; nothing without one.
    static void PlaySound(const std::shared_ptr<VoAudioClip>& sound, float delay);
    // Starts a registered clip; a clip that was never registered (an empty
    // field, reported when the animator woke) is skipped.
    VoYieldRef<> StartClip(IKoPlayableAnimator::Clip clip, float delay);

    std::shared_ptr<IKoPlayableAnimator> _animator;
    IKoPlayableAnimator::Clip _inClip = IKoPlayableAnimator::NoClip;
    IKoPlayableAnimator::Clip _outClip = IKoPlayableAnimator::NoClip;
    double _initialInAnimSpeed = 1.0;
};
