#pragma once
// The in-and-out animator of fixture widgets (the curtain, the splash
// opening): no clips, only the pose it is in, and transitions that last a
// fixed number of frames.

#include "game/meta/KoScreenTransitionView.h"
#include "platform/engine/Component.h"

class KoFixtureInOutAnimator final : public platform::Component, public IKoInOutAnimator {
public:
    enum class Pose { InBeginning, InEnd, OutBeginning, OutEnd };

    explicit KoFixtureInOutAnimator(int transitionFrames = 1) : _transitionFrames(transitionFrames) {}

    VoYieldRef<> StartTransitionIn() override;
    VoYieldRef<> StartTransitionOut() override;
    void SetToInBeginning() override { _pose = Pose::InBeginning; }
    void SetToOutBeginning() override { _pose = Pose::OutBeginning; }
    void SetSkipEngineFramesOnStart(int frames) override { _skipEngineFrames = frames; }

    Pose CurrentPose() const noexcept { return _pose; }
    int SkipEngineFramesOnStart() const noexcept { return _skipEngineFrames; }

private:
    int _transitionFrames;
    int _skipEngineFrames = 0;
    Pose _pose = Pose::InBeginning;
};
