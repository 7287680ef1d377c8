#pragma once
// The in-and-out animator of fixture widgets (the curtain, the splash
// opening): no clips, only the pose it is in, and transitions that last a
// fixed number of frames. An animator given a content object keeps it active
// only while played in, as a clip that slides its widgets on screen would.

#include <memory>

#include "game/meta/KoScreenTransitionView.h"
#include "platform/engine/Component.h"

class KoFixtureInOutAnimator final : public platform::Component, public IKoInOutAnimator {
public:
    enum class Pose { InBeginning, InEnd, OutBeginning, OutEnd };

    explicit KoFixtureInOutAnimator(int transitionFrames = 1, std::shared_ptr<platform::SceneObject> content = nullptr);

    VoYieldRef<> StartTransitionIn() override;
    VoYieldRef<> StartTransitionOut() override;
    void SetToInBeginning() override { SetPose(Pose::InBeginning); }
    void SetToOutBeginning() override { SetPose(Pose::OutBeginning); }
    void SetToInEnd() override { SetPose(Pose::InEnd); }
    void SetSkipEngineFramesOnStart(int frames) override { _skipEngineFrames = frames; }

    Pose CurrentPose() const noexcept { return _pose; }
    int SkipEngineFramesOnStart() const noexcept { return _skipEngineFrames; }

private:
    void SetPose(Pose pose);

    int _transitionFrames;
    std::weak_ptr<platform::SceneObject> _content;
    int _skipEngineFrames = 0;
    Pose _pose = Pose::InBeginning;
};
