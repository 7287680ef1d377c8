#pragma once
// The peer interface behind a playable animation: a node of an animator's
// graph, a timeline player, or the timeline replacement. VoPlayableWrapper is
// the peer over a graph node.

#include "engine/core/loops/IVoPlayableAnimation.h"
#include "platform/engine/Playables.h"

class IVoPlayable {
public:
    virtual ~IVoPlayable() = default;
    virtual bool IsValid() = 0;
    virtual void SetSpeed(double speed) = 0;
    virtual double GetSpeed() = 0;
    virtual double GetDuration() = 0;
    virtual void SetTime(double seconds) = 0;
    virtual double GetTime() = 0;
    virtual platform::PlayableHandle GetHandle() = 0;
    // Whether a node of an engine graph stands behind the peer.
    virtual bool IsEnginePlayable() = 0;
    virtual platform::Playable GetPlayable() = 0;
    virtual VoPlayState GetPlayState() = 0;
    virtual void SetPlayState(VoPlayState state) = 0;
    virtual void Evaluate(double deltaTime) = 0;
    virtual void Destroy() = 0;
};

// A graph node as a peer. Evaluate does nothing: the node moves with its graph.
class VoPlayableWrapper final : public IVoPlayable {
public:
    VoPlayableWrapper() = default;
    explicit VoPlayableWrapper(platform::Playable peer) : _peer(std::move(peer)) {}

    bool IsValid() override { return _peer.IsValid(); }
    void SetSpeed(double speed) override { _peer.SetSpeed(speed); }
    double GetSpeed() override { return _peer.GetSpeed(); }
    double GetDuration() override { return _peer.GetDuration(); }
    void SetTime(double seconds) override { _peer.SetTime(seconds); }
    double GetTime() override { return _peer.GetTime(); }
    platform::PlayableHandle GetHandle() override { return _peer.GetHandle(); }
    bool IsEnginePlayable() override { return true; }
    platform::Playable GetPlayable() override { return _peer; }
    VoPlayState GetPlayState() override { return static_cast<VoPlayState>(_peer.GetPlayState()); }
    // Plays or pauses the node; VoArgumentOutOfRangeException ("state") for any other state.
    void SetPlayState(VoPlayState state) override;
    void Evaluate(double) override {}
    void Destroy() override { _peer.Destroy(); }

private:
    platform::Playable _peer;
};
