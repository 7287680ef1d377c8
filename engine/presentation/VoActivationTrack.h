#pragma once
// A track that switches its bound scene object on while the play head is
// inside one of its clips and off while a clip not yet entered is ahead;
// when a clip is left its post-playback state decides what the object
// becomes, once, until the clip plays again. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "engine/presentation/VoPlayableBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Timeline.h"

enum class VoActivationTrackPostPlaybackState : int32_t { Active = 0, Inactive = 1, Revert = 2, LeaveAsIs = 3 };

class VoActivationTrackBehaviour : public VoPlayableBehaviour {
public:
    static constexpr int ActionActivate = 0;
    static constexpr int ActionDeactivate = 1;

    VoActivationTrackPostPlaybackState PostPlaybackState = VoActivationTrackPostPlaybackState::Active;

    // The last bound scene object, else GenericBinding when it is one.
    platform::SceneObject* TrackBinding() const;
    int Action() const noexcept { return _action; }
    bool DidPostPlaybackState() const noexcept { return _didPostPlaybackState; }
    std::optional<bool> InitialActiveState() const noexcept { return _initialActiveState; }

    void OnEnter(IVoPlayable&, const VoFrameData&) override { _action = ActionActivate; }
    void OnExit(IVoPlayable&, const VoFrameData&, bool) override { TryDoPostProcessState(); }
    void DoBehaviourPlay(IVoPlayable&, const VoFrameData&) override { _didPostPlaybackState = false; }
    void DoBehaviourPause(IVoPlayable&, const VoFrameData&) override { TryDoPostProcessState(); }
    void DoProcessFrame(IVoPlayable& playable, const VoFrameData& frame, platform::EngineObject* boundObject,
                        float deltaTime, float weight) override;

    void TryDoPostProcessState();

private:
    platform::Ref<platform::SceneObject> _trackBinding;
    std::optional<bool> _initialActiveState;
    int _action = ActionDeactivate;
    bool _didPostPlaybackState = false;
};

class VoActivationTrackMixerBehaviour final : public platform::PlayableBehaviour {
public:
    VoActivationTrackPostPlaybackState PostPlaybackState = VoActivationTrackPostPlaybackState::Active;
    void ProcessFrame(platform::Playable playable, const platform::FrameInfo& info,
                      platform::EngineObject* playerData) override;
};

class VoActivationTrack final : public platform::TrackAsset {
public:
    std::string Comment;  // an editor note
    VoActivationTrackPostPlaybackState PostPlaybackState = VoActivationTrackPostPlaybackState::Active;

    platform::Playable CreateTrackMixer(platform::PlayableGraph& graph, platform::SceneObject* owner,
                                        int inputCount) override;
    const std::type_info* GetBindingType() const override { return &typeid(platform::SceneObject); }
};

class VoActivationTrackClip final : public VoPlayableAsset {
public:
    // For standalone behaviours.
    VoActivationTrackPostPlaybackState PostPlaybackState = VoActivationTrackPostPlaybackState::Active;
    std::shared_ptr<VoActivationTrackBehaviour> _template = std::make_shared<VoActivationTrackBehaviour>();

    platform::Playable CreatePlayable(platform::PlayableGraph& graph, platform::SceneObject* owner) override;
    const std::type_info* GenericBindingType() const override { return &typeid(platform::SceneObject); }
    GenericBindingMode BindingMode() const override { return GenericBindingMode::OptionalBindInInspector; }
    VoActivationTrackBehaviour& ConfigureBehaviour(VoActivationTrackBehaviour& behaviour, platform::SceneObject* owner);

protected:
    std::shared_ptr<VoPlayableBehaviour> CreateStandaloneBehaviourInternal(platform::SceneObject* owner) override;
};
