#pragma once
// Timeline tracks whose clips each do one thing once per entry of the play
// head: play an animator state, play an audio clip on a source, play a sound
// asset through the sound manager, or restart a particle system. Each family
// is a track (builds the mixer), a clip asset (holds the authored template),
// the behaviour copied from the template per clip, and a mixer that hands
// the track's bound object to every clip's behaviour each frame. The no-op
// clip does nothing for its length. Main thread only.
//
// Firing rule: a clip fires in the first processed frame after its node
// starts playing, whatever its weight; leaving it (past either end, or by a
// seek) and entering again fires it again; a track without a bound object of
// its kind never fires.

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoPlayableBehaviour.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Timeline.h"

class VoOneShotBehaviour : public VoPlayableBehaviour {
public:
    bool hasPlayed = false;

    void OnEnter(IVoPlayable&, const VoFrameData&) override { hasPlayed = false; }
    void OnExit(IVoPlayable&, const VoFrameData&, bool) override { hasPlayed = false; }
    // Sets hasPlayed; the families act after it.
    virtual void PlayOneShot() { hasPlayed = true; }
};

// The part every family shares: the bound object of its kind and the firing rule.
template <class Bound>
class VoOneShotFamilyBehaviour : public VoOneShotBehaviour {
public:
    using BoundType = Bound;

    // The bound object of the last processed frame, else GenericBinding when of this kind.
    Bound* TrackBinding() const {
        if (Bound* bound = _trackBinding.Get()) return bound;
        return dynamic_cast<Bound*>(GenericBinding.Get());
    }

    void DoProcessFrame(IVoPlayable&, const VoFrameData&, platform::EngineObject* boundObject, float, float) override {
        _trackBinding = VoRefOf<Bound>(dynamic_cast<Bound*>(boundObject));
        if (_trackBinding && !hasPlayed && IsPlaying) PlayOneShot();
    }

protected:
    platform::Ref<Bound> _trackBinding;
};

// Hands the bound object, when it is exactly of the family's kind, to each
// input's behaviour, in input order.
template <class Behaviour>
class VoOneShotMixer : public platform::PlayableBehaviour {
public:
    void ProcessFrame(platform::Playable playable, const platform::FrameInfo& info,
                      platform::EngineObject* playerData) override {
        using Bound = typename Behaviour::BoundType;
        if (playerData == nullptr || typeid(*playerData) != typeid(Bound)) return;
        const VoFrameData frame(info);
        for (int i = 0; i < playable.GetInputCount(); ++i) {
            platform::Playable input = playable.GetInput(i);
            if (!input.IsValid()) continue;
            auto behaviour = input.GetBehaviour<Behaviour>();
            if (!behaviour) continue;
            VoPlayableWrapper wrapper(input);
            behaviour->DoProcessFrame(wrapper, frame, playerData, VoPlayableBehaviour::GetDeltaTime(info),
                                      playable.GetInputWeight(i));
        }
    }
};

// A clip asset of a family: a template with the authored values.
template <class Behaviour>
class VoOneShotClip : public VoPlayableAsset {
public:
    std::shared_ptr<Behaviour> Template = std::make_shared<Behaviour>();

    // A script node whose behaviour is a copy of the template, bound to the owner.
    platform::Playable CreatePlayable(platform::PlayableGraph& graph, platform::SceneObject* owner) override {
        auto behaviour = std::make_shared<Behaviour>(*Template);
        ConfigureBehaviour(*behaviour, owner);
        return graph.CreateScriptPlayable(behaviour);
    }
    const std::type_info* GenericBindingType() const override { return &typeid(platform::SceneObject); }
    GenericBindingMode BindingMode() const override { return GenericBindingMode::OptionalBindInInspector; }
    Behaviour& ConfigureBehaviour(Behaviour& behaviour, platform::SceneObject* owner) {
        behaviour.GenericBinding = VoRefOf<platform::EngineObject>(owner);
        return behaviour;
    }

protected:
    // Constructor values, not the template's.
    std::shared_ptr<VoPlayableBehaviour> CreateStandaloneBehaviourInternal(platform::SceneObject* owner) override {
        auto behaviour = std::make_shared<Behaviour>();
        ConfigureBehaviour(*behaviour, owner);
        return behaviour;
    }
};

// A track of a family: records each clip in its asset, then makes the mixer.
template <class Mixer, class Bound>
class VoOneShotTrack : public platform::TrackAsset {
public:
    platform::Playable CreateTrackMixer(platform::PlayableGraph& graph, platform::SceneObject*,
                                        int inputCount) override {
        for (const auto& clip : GetClips())
            if (auto asset = std::dynamic_pointer_cast<VoPlayableAsset>(clip->asset)) asset->TimelineClip = clip;
        return graph.CreateScriptPlayable(std::make_shared<Mixer>(), inputCount);
    }
    const std::type_info* GetBindingType() const override { return &typeid(Bound); }
};

// Animation state: the animator plays the state of that name at once.
class VoOneShotAnimationStateBehaviour : public VoOneShotFamilyBehaviour<platform::Animator> {
public:
    std::string StateName;
    void PlayOneShot() override;
};
class VoOneShotAnimationStateClip final : public VoOneShotClip<VoOneShotAnimationStateBehaviour> {};
class VoOneShotAnimationStateMixerBehaviour final : public VoOneShotMixer<VoOneShotAnimationStateBehaviour> {};
class VoOneShotAnimationStateTrack final
    : public VoOneShotTrack<VoOneShotAnimationStateMixerBehaviour, platform::Animator> {};

// Audio: restarts the source with the clip and loop flag.
class VoOneShotAudioBehaviour : public VoOneShotFamilyBehaviour<platform::AudioSource> {
public:
    std::shared_ptr<platform::AudioClip> AudioClip;
    bool Loop = false;
    void PlayOneShot() override;
};
class VoOneShotAudioClip final : public VoOneShotClip<VoOneShotAudioBehaviour> {};
class VoOneShotAudioMixerBehaviour final : public VoOneShotMixer<VoOneShotAudioBehaviour> {};
class VoOneShotAudioTrack final : public VoOneShotTrack<VoOneShotAudioMixerBehaviour, platform::AudioSource> {};

// Sound asset: played through the sound manager; the bound source only lets it fire.
class VoOneShotVoAudioBehaviour : public VoOneShotFamilyBehaviour<platform::AudioSource> {
public:
    std::shared_ptr<::VoAudioClip> VoAudioClip;
    void PlayOneShot() override;
};
class VoOneShotVoAudioClip final : public VoOneShotClip<VoOneShotVoAudioBehaviour> {};
class VoOneShotVoAudioMixerBehaviour final : public VoOneShotMixer<VoOneShotVoAudioBehaviour> {};
class VoOneShotVoAudioTrack final : public VoOneShotTrack<VoOneShotVoAudioMixerBehaviour, platform::AudioSource> {};

// Particle system: stopped and cleared when it plays, then played.
class VoOneShotParticleSystemBehaviour : public VoOneShotFamilyBehaviour<platform::ParticleSystem> {
public:
    void PlayOneShot() override;
};
class VoOneShotParticleSystemClip final : public VoOneShotClip<VoOneShotParticleSystemBehaviour> {};
class VoOneShotParticleSystemMixerBehaviour final : public VoOneShotMixer<VoOneShotParticleSystemBehaviour> {};
class VoOneShotParticleSystemTrack final
    : public VoOneShotTrack<VoOneShotParticleSystemMixerBehaviour, platform::ParticleSystem> {};

// A stretch of time that changes nothing.
class VoNoopBehaviour : public VoPlayableBehaviour {};

class VoNoopClip : public VoPlayableAsset {
public:
    std::shared_ptr<VoNoopBehaviour> _template = std::make_shared<VoNoopBehaviour>();

    // A copy of the template; no binding.
    platform::Playable CreatePlayable(platform::PlayableGraph& graph, platform::SceneObject* owner) override;
    const std::type_info* GenericBindingType() const override { return nullptr; }
    GenericBindingMode BindingMode() const override { return GenericBindingMode::BindInCode; }

protected:
    std::shared_ptr<VoPlayableBehaviour> CreateStandaloneBehaviourInternal(platform::SceneObject* owner) override;
};
