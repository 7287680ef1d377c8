/*
 * Brings the engine's graph calls and direct calls from other peers together in the same Play and
 * Pause, where IsPlaying decides whether an enter or an exit is due. The engine entry points wrap
 * the node and copy its frame info for this. Frame records take their ids from a process-wide
 * counter, and a standalone behaviour gets its range when the asset creates it, which the exit
 * direction falls back on when there is no timeline clip.
 */
#include "engine/presentation/VoPlayableBehaviour.h"

#include "engine/core/base/VoExceptions.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

void VoPlayableWrapper::SetPlayState(VoPlayState state) {
    // Asking for the current state ends here, so the peer gets no repeated Play or Pause.
    if (GetPlayState() == state) return;
    switch (state) {
        case VoPlayState::Playing: _peer.Play(); return;
        case VoPlayState::Paused: _peer.Pause(); return;
        default: throw VoArgumentOutOfRangeException("state", static_cast<int64_t>(state));
    }
}

// ---- frame records ----

uint64_t VoFrameData::TakeFrameId() noexcept {
    // From a fresh counter, two records made in engine frame 10 both get id 1, and the next one,
    // made in frame 13, gets 2: idle frames use up no ids.
    const int frame = platform::Time::GetFrameCount();
    if (frame != _frameIdUpdateFrame) {
        _frameIdUpdateFrame = frame;
        ++_frameId;
    }
    return _frameId;
}

VoFrameData::VoFrameData(float deltaTime, float weight, float effectiveWeight, float effectiveSpeed,
                         platform::FrameEvaluationType evaluationType, bool seekOccurred, bool timeLooped,
                         bool timeHeld)
    : frameId(TakeFrameId()),
      deltaTime(deltaTime),
      weight(weight),
      effectiveWeight(effectiveWeight),
      effectiveSpeed(effectiveSpeed),
      evaluationType(evaluationType),
      seekOccurred(seekOccurred),
      timeLooped(timeLooped),
      timeHeld(timeHeld) {}

VoFrameData::VoFrameData(bool) : frameId(TakeFrameId()) {}

VoFrameData::VoFrameData(const platform::FrameInfo& info)
    : VoFrameData(info.deltaTime, info.weight, info.effectiveWeight, info.effectiveSpeed, info.evaluationType,
                  info.seekOccurred, info.timeLooped, info.timeHeld) {
    frameId = info.frameId;
}

// ---- behaviour ----

void VoPlayableBehaviour::Play(IVoPlayable& playable, const VoFrameData& frame) {
    if (!IsPlaying) {
        // Set before OnEnter, so a Play made from inside it does not enter a second time.
        IsPlaying = true;
        OnEnter(playable, frame);
    }
    DoBehaviourPlay(playable, frame);
}

void VoPlayableBehaviour::Pause(IVoPlayable& playable, const VoFrameData& frame) {
    TryDoPause(playable, frame);
    DoBehaviourPause(playable, frame);
}

void VoPlayableBehaviour::TryDoPause(IVoPlayable& playable, const VoFrameData& frame) {
    // A pause without an earlier play stops here, which keeps exits paired with enters.
    if (!IsPlaying) return;
    IsPlaying = false;
    if (!playable.IsEnginePlayable()) {
        OnExit(playable, frame, true);
        return;
    }
    // Stays 0 when the node or its root is no longer valid. With a clip ending at 5, a root time
    // of 5.1 counts as left forward, while 5.0 or 1.9 does not.
    double rootTime = 0.0;
    platform::Playable node = playable.GetPlayable();
    if (node.IsValid()) {
        platform::Playable root = node.GetGraph().GetRootPlayable(0);
        if (root.IsValid()) rootTime = root.GetTime();
    }
    auto clip = TimelineClip.lock();
    const double end = clip ? clip->GetEnd() : StandaloneClipData.End;
    OnExit(playable, frame, rootTime > end);
}

void VoPlayableBehaviour::OnBehaviourPlay(platform::Playable playable, const platform::FrameInfo& info) {
    VoPlayableWrapper wrapper(playable);
    Play(wrapper, VoFrameData(info));
}

void VoPlayableBehaviour::OnBehaviourPause(platform::Playable playable, const platform::FrameInfo& info) {
    VoPlayableWrapper wrapper(playable);
    Pause(wrapper, VoFrameData(info));
}

void VoPlayableBehaviour::PrepareFrame(platform::Playable playable, const platform::FrameInfo& info) {
    if (!IsStandalone) return;
    // May be the animator's custom delta, while the record below keeps the engine's own.
    const float dt = GetDeltaTime(info);
    VoPlayableWrapper wrapper(playable);
    const VoFrameData frame(info);
    DoPrepareFrame(wrapper, frame, dt);
    DoProcessFrame(wrapper, frame, GenericBinding.Get(), dt, 1.0f);
}

void VoPlayableBehaviour::ProcessFrame(platform::Playable, const platform::FrameInfo&, platform::EngineObject*) {}

// ---- asset ----

double VoPlayableAsset::GetDuration() const {
    return _defaultDuration >= 0.0 ? _defaultDuration : platform::PlayableAsset::DefaultDuration;
}

std::shared_ptr<VoPlayableBehaviour> VoPlayableAsset::CreateStandaloneBehaviour(platform::SceneObject* owner) {
    auto behaviour = CreateStandaloneBehaviourInternal(owner);
    if (!behaviour) return behaviour;
    behaviour->IsStandalone = true;
    // The range is fixed at creation; a later change of the asset's duration does not reach this
    // behaviour.
    behaviour->StandaloneClipData = VoTimelineClipData(0.0, GetDuration());
    return behaviour;
}
