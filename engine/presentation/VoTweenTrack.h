#pragma once
// Tween tracks drive one of a bound transform's position, rotation or scale
// from a start to an end value along an authored curve over each clip; jitter
// tracks shake it by random offsets to its position and scale every frame
// while a clip plays. Both also play standalone on a playable animator; the
// random jitter animator shakes its object on demand. Main thread only.

#include <memory>
#include <typeinfo>

#include "engine/presentation/VoPlayableAnimator.h"
#include "engine/presentation/VoPlayableBehaviour.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Timeline.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

enum class VoTweenType : int32_t { Position = 0, Rotation = 1, Scale = 2 };

class VoTweenBehaviour : public VoPlayableBehaviour {
public:
    VoTweenType Type = VoTweenType::Position;
    bool X = true;
    bool Y = true;
    bool Z = true;
    std::shared_ptr<platform::AnimationCurve> Curve = std::make_shared<platform::AnimationCurve>();
    platform::Vector3 Start;
    platform::Vector3 End;

    // The last bound transform, else GenericBinding when it is one.
    platform::SceneObject* TrackBinding() const;
    bool IsInside() const noexcept { return _inside; }

    void OnEnter(IVoPlayable&, const VoFrameData&) override { _inside = true; }
    // Ends on the curve at 1 when left forward, at 0 otherwise.
    void OnExit(IVoPlayable& playable, const VoFrameData& frame, bool exitedForward) override;
    void DoBehaviourPlay(IVoPlayable& playable, const VoFrameData&) override { Tween(playable, 0.0); }
    void DoProcessFrame(IVoPlayable& playable, const VoFrameData& frame, platform::EngineObject* boundObject,
                        float deltaTime, float weight) override;

    // Throws VoArgumentOutOfRangeException for a type outside the enum.
    void Tween(IVoPlayable& playable, double time);

private:
    platform::Ref<platform::SceneObject> _trackBinding;
    bool _inside = false;
};

class VoTweenMixerBehaviour final : public platform::PlayableBehaviour {
public:
    void ProcessFrame(platform::Playable playable, const platform::FrameInfo& info,
                      platform::EngineObject* playerData) override;
};

class VoTweenTrack final : public platform::TrackAsset {
public:
    platform::Playable CreateTrackMixer(platform::PlayableGraph& graph, platform::SceneObject* owner,
                                        int inputCount) override;
    const std::type_info* GetBindingType() const override { return &typeid(platform::SceneObject); }
};

class VoTweenClip final : public VoPlayableAsset {
public:
    std::shared_ptr<VoTweenBehaviour> _template = std::make_shared<VoTweenBehaviour>();
    VoTweenType Type = VoTweenType::Position;
    bool X = true;
    bool Y = true;
    bool Z = true;
    platform::Vector3 Start;
    platform::Vector3 End;
    std::shared_ptr<platform::AnimationCurve> Curve = std::make_shared<platform::AnimationCurve>();

    // The clip's own fields (and the same curve object) reach the behaviour.
    VoTweenBehaviour& ConfigureBehaviour(VoTweenBehaviour& behaviour, platform::SceneObject* owner);
    platform::Playable CreatePlayable(platform::PlayableGraph& graph, platform::SceneObject* owner) override;
    const std::type_info* GenericBindingType() const override { return &typeid(platform::SceneObject); }
    GenericBindingMode BindingMode() const override { return GenericBindingMode::OptionalBindInInspector; }

protected:
    std::shared_ptr<VoPlayableBehaviour> CreateStandaloneBehaviourInternal(platform::SceneObject* owner) override;
};

class VoJitterBehaviour : public VoPlayableBehaviour {
public:
    float JitterScale = 5.0f;
    float JitterX = 5.0f;
    float JitterY = 5.0f;
    bool RevertWhenFinished = false;

    // With RevertWhenFinished: stores the x and y of GenericBinding's position and its scale.
    void OnEnter(IVoPlayable&, const VoFrameData&) override;
    // With RevertWhenFinished: back to (stored x, stored y, 0) and the stored scale.
    void OnExit(IVoPlayable&, const VoFrameData&, bool) override;
    void DoPrepareFrame(IVoPlayable&, const VoFrameData&, float) override {}
    // Adds offsets that accumulate from frame to frame.
    void DoProcessFrame(IVoPlayable& playable, const VoFrameData& frame, platform::EngineObject* boundObject,
                        float deltaTime, float weight) override;

    // Uniform in [min(-amount, amount), max(-amount, amount)], from the engine's generator.
    static float GetRandomJitter(float amount) noexcept;

private:
    platform::Vector2 _startingPos;
    platform::Vector3 _startingScale;
};

class VoJitterMixerBehaviour final : public platform::PlayableBehaviour {
public:
    void ProcessFrame(platform::Playable playable, const platform::FrameInfo& info,
                      platform::EngineObject* playerData) override;
};

class VoJitterTrack final : public platform::TrackAsset {
public:
    platform::Playable CreateTrackMixer(platform::PlayableGraph& graph, platform::SceneObject* owner,
                                        int inputCount) override;
    const std::type_info* GetBindingType() const override { return &typeid(platform::SceneObject); }
};

class VoJitterClip final : public VoPlayableAsset {
public:
    std::shared_ptr<VoJitterBehaviour> Template = std::make_shared<VoJitterBehaviour>();

    VoJitterBehaviour& ConfigureBehaviour(VoJitterBehaviour& behaviour, platform::SceneObject* owner);
    platform::Playable CreatePlayable(platform::PlayableGraph& graph, platform::SceneObject* owner) override;
    const std::type_info* GenericBindingType() const override { return &typeid(platform::SceneObject); }
    GenericBindingMode BindingMode() const override { return GenericBindingMode::OptionalBindInInspector; }
    platform::ClipCaps GetClipCaps() const override {
        return platform::ClipCaps::SpeedMultiplier | platform::ClipCaps::Blending;
    }

protected:
    // The constructor amounts (5, 5, 5; no revert), not the template's.
    std::shared_ptr<VoPlayableBehaviour> CreateStandaloneBehaviourInternal(platform::SceneObject* owner) override;
};

// Shakes its object on demand with a standalone jitter clip: "JitterMe".
class VoRandomJitterAnimator : public VoPlayableAnimator {
public:
    // Accepts jitter clips only, no scene objects.
    static constexpr AnimationTypeAttribute JitterMeAnimationType{&typeid(VoJitterClip), false};

    VoPlayableAnimationData _jitterMe;
    float _jitterMultiplier = 1.0f;

    // Starts the shake, or stops it (at its end) when it runs.
    void StartShaking();
    bool IsShaking() const noexcept { return _animationIsPlaying; }
    const std::shared_ptr<VoJitterBehaviour>& Behaviour() const noexcept { return _behaviour; }

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoDestroy() override;
    void OnAnimationStopped(const VoPlayableAnimation&, bool) override {}

private:
    VoPlayableAnimation _jitterMeClip;
    std::shared_ptr<VoJitterBehaviour> _behaviour;
    std::shared_ptr<VoJitterBehaviour> _behaviourClone;
    bool _animationIsPlaying = false;
    int _endedListener = 0;
    VoLoopHandlePtr _pollingHandle;
};
