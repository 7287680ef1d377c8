#pragma once
// The dialogs' playable-animator seam over a real playable animator, so the
// transition animator and the animation-playing views play real clips:
//
//     auto seam = std::make_shared<KoPlayableAnimatorSeam>(animator);   // a VoPlayableAnimator, awake
//     auto transition = object->AddComponent<KoDialogTransitionAnimator>(seam, settings);
//
// An authored animation name is the GUID of a cached engine object (a clip,
// a timeline or a playable asset) unless a resolver says otherwise. An
// empty or unknown name registers nothing: its clip is reported when it is
// started and continues at once. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/presentation/VoPlayableAnimation.h"
#include "engine/presentation/VoPlayableAnimator.h"
#include "game/dialogs/IKoPlayableAnimator.h"
#include "platform/engine/Ref.h"

class KoPlayableAnimatorSeam final : public IKoPlayableAnimator {
public:
    using Resolver = std::function<VoPlayableAnimationData(const std::string& animation)>;

    explicit KoPlayableAnimatorSeam(const std::shared_ptr<VoPlayableAnimator>& animator, Resolver resolver = {});

    Clip AddAnimation(const std::string& name, const std::string& animation) override;
    double GetSpeed(Clip clip) const override;
    void SetSpeed(Clip clip, double speed) override;
    VoYieldRef<> StartAnimation(Clip clip, float startDelay, bool firstFrameAtOnce) override;
    void StopActiveAnimation(bool setToEnd) override;
    void SetAnimationToBeginning(Clip clip) override;
    void SetAnimationToEnd(Clip clip) override;
    void SetSkipEngineFramesOnStart(int frames) override;

    // The registered record of a clip; the empty record for none.
    VoPlayableAnimation Record(Clip clip) const;

private:
    VoPlayableAnimationData Resolve(const std::string& animation) const;

    platform::Ref<VoPlayableAnimator> _animator;
    Resolver _resolver;
    std::vector<VoPlayableAnimation> _clips;
    std::vector<std::string> _names;
};
