#pragma once
// One named animation of a playable animator, as a small value record. The
// animator makes it when it registers the animation and hands out copies;
// copies compare equal when their name hashes are. The record hides which
// peer plays the animation (a graph node, a timeline player, the timeline
// replacement) and adds the name, the length at speed 1 (infinite for an
// animation that repeats forever), the end rule in either direction and a
// time that waits for the next evaluation. It owns nothing: the animator
// that registered it destroys the peer. Main thread only.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/loops/IVoPlayableAnimation.h"
#include "engine/presentation/IVoPlayable.h"
#include "engine/presentation/VoPlayableBehaviour.h"
#include "engine/presentation/VoTimelineReplacement.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Timeline.h"

// A timeline player component as a peer.
class VoTimelinePlayerWrapper final : public IVoPlayable {
public:
    explicit VoTimelinePlayerWrapper(const std::shared_ptr<platform::TimelinePlayer>& peer);

    // Asserts "VoTimelinePlayerWrapper is invalid" without a live component.
    platform::TimelinePlayer* Peer() const;

    bool IsValid() override { return _peer.Get() != nullptr; }
    // The component's own speed is left alone.
    void SetSpeed(double speed) override { _speed = speed; }
    double GetSpeed() override { return _speed; }
    double GetDuration() override;
    void SetTime(double seconds) override;
    // The end (or 0 backwards) once the component stopped by itself.
    double GetTime() override;
    platform::PlayableHandle GetHandle() override { return {}; }
    bool IsEnginePlayable() override { return false; }
    platform::Playable GetPlayable() override { return {}; }
    VoPlayState GetPlayState() override { return _playState; }
    void SetPlayState(VoPlayState state) override;
    void Evaluate(double deltaTime) override;
    // Destroys the component.
    void Destroy() override;

private:
    bool CheckFinishedNaturally();
    void SetFinishedNaturally();
    platform::TimelinePlayer& Live() const;

    platform::Ref<platform::TimelinePlayer> _peer;
    double _speed = 1.0;
    VoPlayState _playState = VoPlayState::Paused;
    bool _finishedNaturally = false;
};

class VoPlayableAnimation : public IVoPlayableAnimation {
public:
    static constexpr double Infinity = std::numeric_limits<double>::infinity();

    // The record of no animation.
    VoPlayableAnimation() = default;
    // What the animator plays through its graph.
    VoPlayableAnimation(const std::string& name, const platform::Playable& node, double baseDuration,
                        const std::shared_ptr<platform::PlayableAsset>& playableAsset,
                        const std::shared_ptr<platform::EngineObject>& animationPeer);
    VoPlayableAnimation(const std::string& name, const std::shared_ptr<platform::TimelinePlayer>& director);
    // A playable asset played standalone, on a timeline replacement.
    VoPlayableAnimation(const std::string& name, const std::shared_ptr<VoPlayableBehaviour>& behaviour,
                        const std::shared_ptr<VoPlayableAsset>& asset);
    VoPlayableAnimation(const std::string& name, std::shared_ptr<IVoPlayable> peer, double baseDuration,
                        const std::shared_ptr<VoPlayableAsset>& asset);

    double BaseDuration = 0.0;
    std::shared_ptr<platform::PlayableAsset> SourceAsset;
    int32_t Hash = 0;
    std::shared_ptr<platform::EngineObject> AnimationPeer;

    // Asserts that the peer is valid and returns it either way (null without one).
    IVoPlayable* Peer() const;
    const std::string& Name() const noexcept { return _name; }

    bool IsValid() const override;
    bool IsEnginePlayable() const;
    double GetSpeed() const;
    void SetSpeed(double speed) const;
    VoPlayState GetPlayState() const override;
    void SetPlayState(VoPlayState state) const;
    platform::Playable GetPlayable() const;
    platform::PlayableHandle GetHandle() const;
    void Destroy() const;

    // |BaseDuration / speed|; 0 for a length of 0 or less.
    double Duration() const;
    // The pending time when one is set, else the peer's.
    double GetTime() const;
    void SetTime(double seconds);
    void Evaluate(double deltaTime);
    bool IsInfiniteRepeating() const override { return BaseDuration == Infinity; }
    bool IsBackwards() const { return GetSpeed() < 0.0; }
    bool IsAtEnd() const override;
    void SetToBeginning();
    void SetToEnd();

    template <class T>
    std::shared_ptr<T> GetBehaviour() const;

    std::string ToString() const;

    friend bool operator==(const VoPlayableAnimation& a, const VoPlayableAnimation& b) noexcept {
        return a.Hash == b.Hash;
    }
    int32_t GetHashCode() const noexcept { return Hash; }

private:
    // Throws std::logic_error when there is no peer at all.
    IVoPlayable& Live() const;
    void AssertName(const std::string& name) const;

    std::shared_ptr<IVoPlayable> _peer;
    platform::Ref<platform::TimelinePlayer> _directorPeer;
    std::string _name;
    bool _hasPlaybackTimeOverride = false;
    double _playbackTimeOverride = 0.0;
};

void VoAssertBehaviourFound(bool found);

// The behaviour of the peer's script node, or of a timeline replacement.
template <class T>
std::shared_ptr<T> VoPlayableAnimation::GetBehaviour() const {
    std::shared_ptr<T> behaviour;
    IVoPlayable& peer = Live();
    if (peer.IsEnginePlayable()) {
        platform::Playable node = peer.GetPlayable();
        if (node.IsValid()) behaviour = node.GetBehaviour<T>();
    } else if (auto* replacement = dynamic_cast<VoTimelineReplacement*>(&peer)) {
        for (const auto& clip : replacement->Clips())
            if ((behaviour = std::dynamic_pointer_cast<T>(clip))) break;
    }
    VoAssertBehaviourFound(behaviour != nullptr);
    return behaviour;
}

// The inspector record an animator registers an animation from.
struct VoPlayableAnimationData {
    std::shared_ptr<platform::EngineObject> Animation;
    std::shared_ptr<std::vector<std::shared_ptr<platform::EngineObject>>> _genericBindings;

    VoPlayableAnimationData() = default;
    VoPlayableAnimationData(std::shared_ptr<platform::EngineObject> animation,
                            std::vector<std::shared_ptr<platform::EngineObject>> bindings);

    // The one shared empty array.
    static const std::vector<std::shared_ptr<platform::EngineObject>>& Empty();
    const std::vector<std::shared_ptr<platform::EngineObject>>& GenericBindings() const;
    // A destroyed object counts as none.
    bool HasAnimation() const;
    std::string ToString() const { return "VoPlayableAnimationData"; }
};
