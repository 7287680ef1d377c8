/*
 * Moves or shakes a scene object by two routes. On a timeline, a track's mixer hands the bound
 * object to the behaviour of each input; standalone, a clip creates a behaviour bound to its
 * owner, which is then called directly. Clips hold the authored settings and pass them on when a
 * behaviour is created. A tween computes its values from the clip's time, while jitter adds to the
 * pose it finds. The random jitter animator starts a jitter clip by name and polls to learn that
 * it has ended.
 */
#include "engine/presentation/VoTweenTrack.h"

#include <algorithm>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoExceptions.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Random.h"

namespace {

// Each input's behaviour, in order, when the bound object is a transform.
template <class Behaviour>
void MixTransforms(platform::Playable playable, const platform::FrameInfo& info, platform::EngineObject* playerData) {
    // The cast also fails for null, so an unbound track does nothing.
    if (dynamic_cast<platform::SceneObject*>(playerData) == nullptr) return;
    const VoFrameData frame(info);
    for (int i = 0; i < playable.GetInputCount(); ++i) {
        platform::Playable input = playable.GetInput(i);
        // Skipped inputs still use up their index, so the weight read below belongs to the same
        // input.
        if (!input.IsValid()) continue;
        auto behaviour = input.GetBehaviour<Behaviour>();
        if (!behaviour) continue;
        // Wrapping the input rather than the mixer gives the behaviour its own clip's time and
        // duration.
        VoPlayableWrapper wrapper(input);
        behaviour->DoProcessFrame(wrapper, frame, playerData, VoPlayableBehaviour::GetDeltaTime(info),
                                  playable.GetInputWeight(i));
    }
}

}  // namespace

// ---- tween ----

platform::SceneObject* VoTweenBehaviour::TrackBinding() const {
    // Entering, leaving and starting to play bring no bound object, so the one from the last
    // processed frame is used. Before the first frame GenericBinding steps in.
    if (platform::SceneObject* bound = _trackBinding.Get()) return bound;
    return dynamic_cast<platform::SceneObject*>(GenericBinding.Get());
}

void VoTweenBehaviour::OnExit(IVoPlayable& playable, const VoFrameData&, bool exitedForward) {
    _inside = false;
    // The last frame inside the range rarely falls exactly on its edge. With a duration of 2 it
    // may be at 1.97, so this writes the value for 2, or for 0 when left backward.
    Tween(playable, exitedForward ? playable.GetDuration() : 0.0);
}

void VoTweenBehaviour::DoProcessFrame(IVoPlayable& playable, const VoFrameData&, platform::EngineObject* boundObject,
                                      float, float) {
    _trackBinding = VoRefOf<platform::SceneObject>(boundObject);
    if (!_trackBinding) return;
    // Without the inside check, a frame processed after the exit would overwrite the edge value
    // that OnExit has just set.
    if (IsPlaying && _inside) Tween(playable, playable.GetTime());
}

void VoTweenBehaviour::Tween(IVoPlayable& playable, double time) {
    platform::SceneObject* object = TrackBinding();
    if (object == nullptr) return;
    const double duration = playable.GetDuration();
    // The curve is read at the fraction of the duration: time 0.5 of 2 reads it at 0.25. If that
    // gives 0.4, x from 10 to 20 becomes 14. The result is not clamped, so a curve value of 1.2
    // overshoots to 22. Without a curve the object stays at Start.
    const float f = Curve ? Curve->Evaluate(static_cast<float>(time / duration)) : 0.0f;
    platform::Vector3 value;
    // Starting from the object's current value lets switched-off axes keep what they have.
    switch (Type) {
        case VoTweenType::Position: value = object->GetPosition(); break;
        case VoTweenType::Rotation: value = object->GetEulerAngles(); break;
        case VoTweenType::Scale: value = object->GetLocalScale(); break;
        default: throw VoArgumentOutOfRangeException("Type", static_cast<int64_t>(Type));
    }
    // Angles are blended as plain numbers, not along the shorter arc: from 350 to 10 the halfway
    // value is 180.
    if (X) value.x = Start.x + f * (End.x - Start.x);
    if (Y) value.y = Start.y + f * (End.y - Start.y);
    if (Z) value.z = Start.z + f * (End.z - Start.z);
    // No default is needed, as an unknown type has already thrown above.
    switch (Type) {
        case VoTweenType::Position: object->SetPosition(value); break;
        case VoTweenType::Rotation: object->SetEulerAngles(value); break;
        case VoTweenType::Scale: object->SetLocalScale(value); break;
    }
}

void VoTweenMixerBehaviour::ProcessFrame(platform::Playable playable, const platform::FrameInfo& info,
                                         platform::EngineObject* playerData) {
    MixTransforms<VoTweenBehaviour>(playable, info, playerData);
}

platform::Playable VoTweenTrack::CreateTrackMixer(platform::PlayableGraph& graph, platform::SceneObject*,
                                                  int inputCount) {
    // ConfigureBehaviour copies this link into the behaviour, so it has to be set before the
    // clip's playable is created.
    for (const auto& clip : GetClips())
        if (auto asset = std::dynamic_pointer_cast<VoPlayableAsset>(clip->asset)) asset->TimelineClip = clip;
    return graph.CreateScriptPlayable(std::make_shared<VoTweenMixerBehaviour>(), inputCount);
}

VoTweenBehaviour& VoTweenClip::ConfigureBehaviour(VoTweenBehaviour& behaviour, platform::SceneObject* owner) {
    behaviour.GenericBinding = VoRefOf<platform::EngineObject>(owner);
    behaviour.Type = Type;
    behaviour.X = X;
    behaviour.Y = Y;
    behaviour.Z = Z;
    behaviour.Start = Start;
    behaviour.End = End;
    // The curve is shared, so later edits to its keys reach existing behaviours, whereas the
    // values copied above stay as they were.
    behaviour.Curve = Curve;
    behaviour.TimelineClip = TimelineClip;
    return behaviour;
}

platform::Playable VoTweenClip::CreatePlayable(platform::PlayableGraph& graph, platform::SceneObject* owner) {
    // Each playable gets its own copy, so binding and inside state are not shared between
    // playables and the template stays unchanged.
    auto behaviour = std::make_shared<VoTweenBehaviour>(*_template);
    ConfigureBehaviour(*behaviour, owner);
    return graph.CreateScriptPlayable(behaviour);
}

std::shared_ptr<VoPlayableBehaviour> VoTweenClip::CreateStandaloneBehaviourInternal(platform::SceneObject* owner) {
    // Starts from a default behaviour, so what the template holds beyond the fields configured
    // here does not carry over.
    auto behaviour = std::make_shared<VoTweenBehaviour>();
    ConfigureBehaviour(*behaviour, owner);
    return behaviour;
}

// ---- jitter ----

float VoJitterBehaviour::GetRandomJitter(float amount) noexcept {
    return platform::Random::Range(std::min(-amount, amount), std::max(-amount, amount));
}

void VoJitterBehaviour::OnEnter(IVoPlayable&, const VoFrameData&) {
    // The flag has to keep its value from enter to exit. Turned on in between, the exit would
    // write a position and scale that were not stored on entering.
    if (!RevertWhenFinished) return;
    if (auto* object = dynamic_cast<platform::SceneObject*>(GenericBinding.Get())) {
        const platform::Vector3 position = object->GetPosition();
        _startingPos = {position.x, position.y};
        _startingScale = object->GetLocalScale();
    }
}

void VoJitterBehaviour::OnExit(IVoPlayable&, const VoFrameData&, bool) {
    if (!RevertWhenFinished) return;
    if (auto* object = dynamic_cast<platform::SceneObject*>(GenericBinding.Get())) {
        object->SetPosition({_startingPos.x, _startingPos.y, 0.0f});
        object->SetLocalScale(_startingScale);
    }
}

void VoJitterBehaviour::DoProcessFrame(IVoPlayable&, const VoFrameData&, platform::EngineObject* boundObject, float,
                                       float weight) {
    auto* object = dynamic_cast<platform::SceneObject*>(boundObject);
    if (!IsPlaying || object == nullptr || object->IsDestroyed()) return;
    platform::Vector3 position = object->GetPosition();
    // An amount of about 0 draws no random number. Otherwise the weight shrinks the offset: 5 at
    // weight 0.5 moves x by at most 2.5 a frame.
    if (!platform::Approximately(JitterX, 0.0f)) position.x += GetRandomJitter(JitterX) * weight;
    if (!platform::Approximately(JitterY, 0.0f)) position.y += GetRandomJitter(JitterY) * weight;
    object->SetPosition(position);
    if (!platform::Approximately(JitterScale, 0.0f)) {
        // One offset serves all three axes, so an even scale stays even: (1, 1, 1) with 0.2
        // becomes (1.2, 1.2, 1.2). As it is added, not multiplied, uneven scales change their
        // proportions.
        const float r = GetRandomJitter(JitterScale) * weight;
        const platform::Vector3 scale = object->GetLocalScale();
        object->SetLocalScale({scale.x + r, scale.y + r, scale.z + r});
    }
}

void VoJitterMixerBehaviour::ProcessFrame(platform::Playable playable, const platform::FrameInfo& info,
                                          platform::EngineObject* playerData) {
    MixTransforms<VoJitterBehaviour>(playable, info, playerData);
}

platform::Playable VoJitterTrack::CreateTrackMixer(platform::PlayableGraph& graph, platform::SceneObject*,
                                                   int inputCount) {
    return graph.CreateScriptPlayable(std::make_shared<VoJitterMixerBehaviour>(), inputCount);
}

VoJitterBehaviour& VoJitterClip::ConfigureBehaviour(VoJitterBehaviour& behaviour, platform::SceneObject* owner) {
    behaviour.GenericBinding = VoRefOf<platform::EngineObject>(owner);
    return behaviour;
}

platform::Playable VoJitterClip::CreatePlayable(platform::PlayableGraph& graph, platform::SceneObject* owner) {
    // The amounts and the revert flag come from this copy, since ConfigureBehaviour sets nothing
    // but the binding.
    auto behaviour = std::make_shared<VoJitterBehaviour>(*Template);
    ConfigureBehaviour(*behaviour, owner);
    return graph.CreateScriptPlayable(behaviour);
}

std::shared_ptr<VoPlayableBehaviour> VoJitterClip::CreateStandaloneBehaviourInternal(platform::SceneObject* owner) {
    auto behaviour = std::make_shared<VoJitterBehaviour>();
    ConfigureBehaviour(*behaviour, owner);
    return behaviour;
}

// ---- random jitter animator ----

void VoRandomJitterAnimator::DoValidate() {
    VoAssert::IsTrue(_jitterMe.HasAnimation(), "No jitter animation set on the random jitter animator.");
}

void VoRandomJitterAnimator::DoAwake() {
    VoPlayableAnimator::DoAwake();
    _jitterMeClip = AddAnimation("JitterMe", _jitterMe);
    _behaviour = _jitterMeClip.GetBehaviour<VoJitterBehaviour>();
    // Keeps the authored amounts, because StartShaking overwrites those of the live behaviour.
    if (_behaviour) _behaviourClone = std::make_shared<VoJitterBehaviour>(*_behaviour);
    _endedListener = AddAnimationEndedListener([](const VoPlayableAnimation&, bool) {});
    // A weak reference keeps the loop from holding the animator alive; the loop stops itself once
    // the animator is gone.
    std::weak_ptr<VoRandomJitterAnimator> weak = WeakSelf<VoRandomJitterAnimator>();
    VoUpdateLoop poll = [weak]() -> VoYieldInstruction* {
        auto self = VoLockLive(weak);
        if (!self) return VoYield::Stop();
        // This poll is what clears the flag. It does so while the jitter clip is still the current
        // animation but no longer playing.
        if (self->_animationIsPlaying && self->CurrentAnimation() == self->_jitterMeClip &&
            self->CurrentAnimation().GetPlayState() != VoPlayState::Playing)
            self->_animationIsPlaying = false;
        return VoYield::Continue();
    };
    _pollingHandle = StartLoop(std::move(poll), "Jitter polling", false, VoLoopPhase::Update).CreateHandlePtr();
}

void VoRandomJitterAnimator::DoDestroy() {
    RemoveAnimationEndedListener(_endedListener);
    _pollingHandle.reset();
    VoPlayableAnimator::DoDestroy();
}

void VoRandomJitterAnimator::StartShaking() {
    // The flag stays set until the poll sees the clip stopped, so another call before then is
    // taken as a stop again, not as a new start.
    if (_animationIsPlaying) {
        StopActiveAnimation(true);
        return;
    }
    if (_behaviour && _behaviourClone) {
        // Scaling from the copy keeps the multiplier from compounding: an authored 5 with
        // multiplier 2 gives 10 on every start, not 20 on the second.
        _behaviour->JitterScale = _behaviourClone->JitterScale * _jitterMultiplier;
        _behaviour->JitterX = _behaviourClone->JitterX * _jitterMultiplier;
        _behaviour->JitterY = _behaviourClone->JitterY * _jitterMultiplier;
    }
    _animationIsPlaying = true;
    VoYieldInstruction* wait = StartAnimation("JitterMe", 0.0f, true);
    // Nobody waits for the shake to end, so the returned instruction is released at once.
    if (wait != nullptr) wait->Dispose();
}
