/*
 * The mixer hands the bound object to the behaviour of each valid activation input, whatever its
 * weight, and the behaviour switches the object by its current action. Leaving or pausing a clip
 * applies the post-playback state instead, and a flag then holds off further switching until the
 * clip plays again. The clip asset makes the behaviours, either for a graph or standalone.
 */
#include "engine/presentation/VoActivationTrack.h"

platform::SceneObject* VoActivationTrackBehaviour::TrackBinding() const {
    if (platform::SceneObject* bound = _trackBinding.Get()) return bound;
    // Reached before the first processed frame, or after one that came without an object;
    // ConfigureBehaviour has put the owner here.
    return dynamic_cast<platform::SceneObject*>(GenericBinding.Get());
}

void VoActivationTrackBehaviour::DoProcessFrame(IVoPlayable&, const VoFrameData&, platform::EngineObject* boundObject,
                                                float, float) {
    _trackBinding = VoRefOf<platform::SceneObject>(boundObject);
    platform::SceneObject* object = _trackBinding.Get();
    if (object == nullptr) return;
    // Taken once, before the first switch below, so Revert restores the state from before
    // playback; a replay keeps the first value.
    if (!_initialActiveState.has_value()) _initialActiveState = object->GetActiveSelf();
    // The action is still ActionActivate after an exit, so without this check the next frame would
    // undo an Inactive or Revert result.
    if (_didPostPlaybackState) return;
    if (_action == ActionActivate) {
        object->SetActive(true);
    } else if (_action == ActionDeactivate) {
        object->SetActive(false);
    }
}

void VoActivationTrackBehaviour::TryDoPostProcessState() {
    platform::SceneObject* object = TrackBinding();
    // A missing object leaves the flag unset, so a later exit or pause can still apply the state.
    if (_didPostPlaybackState || object == nullptr) return;
    switch (PostPlaybackState) {
        case VoActivationTrackPostPlaybackState::Active: object->SetActive(true); break;
        case VoActivationTrackPostPlaybackState::Inactive: object->SetActive(false); break;
        // Nothing is recorded if no frame ever reached an object; Revert then switches it off.
        case VoActivationTrackPostPlaybackState::Revert: object->SetActive(_initialActiveState.value_or(false)); break;
        case VoActivationTrackPostPlaybackState::LeaveAsIs: break;
        default: return;  // unknown: nothing changes, not marked
    }
    _didPostPlaybackState = true;
}

void VoActivationTrackMixerBehaviour::ProcessFrame(platform::Playable playable, const platform::FrameInfo& info,
                                                   platform::EngineObject* playerData) {
    // Every scene object is of the one engine type (made through SceneObject::Create).
    if (dynamic_cast<platform::SceneObject*>(playerData) == nullptr) return;
    const VoFrameData frame(info);
    for (int i = 0; i < playable.GetInputCount(); ++i) {
        platform::Playable input = playable.GetInput(i);
        if (!input.IsValid()) continue;
        auto behaviour = input.GetBehaviour<VoActivationTrackBehaviour>();
        if (!behaviour) continue;
        // Overwrites the value copied from the clip's template, so within a graph the track's
        // setting decides.
        behaviour->PostPlaybackState = PostPlaybackState;
        VoPlayableWrapper wrapper(input);
        behaviour->DoProcessFrame(wrapper, frame, playerData, VoPlayableBehaviour::GetDeltaTime(info),
                                  playable.GetInputWeight(i));
    }
}

platform::Playable VoActivationTrack::CreateTrackMixer(platform::PlayableGraph& graph, platform::SceneObject*,
                                                       int inputCount) {
    auto mixer = std::make_shared<VoActivationTrackMixerBehaviour>();
    mixer->PostPlaybackState = PostPlaybackState;
    return graph.CreateScriptPlayable(mixer, inputCount);
}

VoActivationTrackBehaviour& VoActivationTrackClip::ConfigureBehaviour(VoActivationTrackBehaviour& behaviour,
                                                                      platform::SceneObject* owner) {
    behaviour.GenericBinding = VoRefOf<platform::EngineObject>(owner);
    return behaviour;
}

platform::Playable VoActivationTrackClip::CreatePlayable(platform::PlayableGraph& graph, platform::SceneObject* owner) {
    // A copy for each playable, because the behaviour holds playback state that two playables must
    // not share. The template must be set.
    auto behaviour = std::make_shared<VoActivationTrackBehaviour>(*_template);
    ConfigureBehaviour(*behaviour, owner);
    return graph.CreateScriptPlayable(behaviour);
}

std::shared_ptr<VoPlayableBehaviour> VoActivationTrackClip::CreateStandaloneBehaviourInternal(
    platform::SceneObject* owner) {
    auto behaviour = std::make_shared<VoActivationTrackBehaviour>();
    // No mixer feeds a standalone behaviour, so the clip's own setting is used.
    behaviour->PostPlaybackState = PostPlaybackState;
    ConfigureBehaviour(*behaviour, owner);
    return behaviour;
}
