#pragma once
// Timelines of the headless engine: an asset of tracks, each track a list of
// clips over a range of time, and the player component that plays one on a
// graph of its own (root node, one mixer per track, one node per clip). The
// order in which it notifies and evaluates is written in Playables.h.
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Playables.h"

namespace platform {

class SceneObject;

// What a clip asset supports, as bits.
enum class ClipCaps : int32_t {
    None = 0,
    Looping = 1,
    Extrapolation = 2,
    ClipIn = 4,
    SpeedMultiplier = 8,
    Blending = 16
};
constexpr ClipCaps operator|(ClipCaps a, ClipCaps b) noexcept {
    return static_cast<ClipCaps>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

// One clip of a track: its range and the asset that makes its node.
class TimelineClip {
public:
    double start = 0.0;
    double duration = 0.0;
    std::shared_ptr<PlayableAsset> asset;
    std::string displayName;

    double GetEnd() const noexcept { return start + duration; }
};

// One output of a track: what it binds to on the player.
struct PlayableBinding {
    const EngineObject* sourceObject = nullptr;  // the track
    const std::type_info* outputTargetType = nullptr;
    bool hasDataStream = false;
};

class TrackAsset : public PlayableAsset {
public:
    TrackAsset() = default;
    explicit TrackAsset(std::string name) : PlayableAsset(std::move(name)) {}

    // Clips are kept in the order they were made.
    std::shared_ptr<TimelineClip> CreateClip(std::shared_ptr<PlayableAsset> asset, double start, double duration);
    const std::vector<std::shared_ptr<TimelineClip>>& GetClips() const noexcept { return _clips; }
    bool muted = false;

    // The end of the last clip.
    double GetDuration() const override;
    // A plain node with that many inputs; tracks with a mixer behaviour override it.
    virtual Playable CreateTrackMixer(PlayableGraph& graph, SceneObject* owner, int inputCount);
    // The kind of object the track binds to, or none.
    virtual const std::type_info* GetBindingType() const { return nullptr; }
    // One binding: this track, its binding type, a data stream when it has a type.
    std::vector<PlayableBinding> GetOutputs() const;

private:
    std::vector<std::shared_ptr<TimelineClip>> _clips;
};

class TimelineAsset : public PlayableAsset {
public:
    TimelineAsset() = default;
    explicit TimelineAsset(std::string name) : PlayableAsset(std::move(name)) {}

    void AddTrack(std::shared_ptr<TrackAsset> track) { _tracks.push_back(std::move(track)); }
    int GetOutputTrackCount() const noexcept { return static_cast<int>(_tracks.size()); }
    std::shared_ptr<TrackAsset> GetOutputTrack(int index) const;
    // The end of the longest track; 0 without tracks.
    double GetDuration() const override;

private:
    std::vector<std::shared_ptr<TrackAsset>> _tracks;
};

enum class DirectorWrapMode : int32_t { Hold = 0, Loop = 1, None = 2 };

// Plays a timeline asset: at game time by itself, or moved and evaluated by
// its owner in manual mode.
class TimelinePlayer : public Component {
public:
    ~TimelinePlayer() override;

    // Drops the graph made for the previous asset (pausing its clips).
    void SetPlayableAsset(std::shared_ptr<PlayableAsset> asset);
    const std::shared_ptr<PlayableAsset>& GetPlayableAsset() const noexcept { return _asset; }

    bool GetPlayOnAwake() const noexcept { return _playOnAwake; }
    void SetPlayOnAwake(bool play) noexcept { _playOnAwake = play; }
    DirectorUpdateMode GetTimeUpdateMode() const noexcept { return _updateMode; }
    void SetTimeUpdateMode(DirectorUpdateMode mode) noexcept { _updateMode = mode; }
    DirectorWrapMode GetExtrapolationMode() const noexcept { return _wrapMode; }
    void SetExtrapolationMode(DirectorWrapMode mode) noexcept { _wrapMode = mode; }

    double GetTime() const noexcept { return _time; }
    // In loop mode a time past the end wraps (and the next evaluation restarts the clips).
    void SetTime(double seconds);
    // The asset's duration; 0 without an asset.
    double GetDuration() const;
    PlayState GetState() const noexcept { return _state; }

    void Play();
    // Pauses the clips that play.
    void Pause();
    // Pause, then back to time 0.
    void Stop();
    // Notifies and evaluates at the current time (order in Playables.h).
    void Evaluate();

    // Bindings by track.
    void SetGenericBinding(const EngineObject* track, const std::shared_ptr<EngineObject>& value);
    std::shared_ptr<EngineObject> GetGenericBinding(const EngineObject* track) const;

    // The player's own graph; invalid until a timeline asset has been built.
    PlayableGraph GetGraph() const noexcept { return _graph; }

    // The animators step: advances in game time, wraps and evaluates.
    void Advance(float dt);

protected:
    void Awake() override;

private:
    struct ClipNode {
        std::shared_ptr<TimelineClip> clip;
        Playable node;
        int input = 0;
    };
    struct TrackNodes {
        std::shared_ptr<TrackAsset> track;
        Playable mixer;
        std::vector<ClipNode> clips;
    };
    void Build();
    void Teardown();
    void PauseClips(double rootTime, bool looped);

    std::shared_ptr<PlayableAsset> _asset;
    bool _playOnAwake = true;
    DirectorUpdateMode _updateMode = DirectorUpdateMode::GameTime;
    DirectorWrapMode _wrapMode = DirectorWrapMode::Hold;
    double _time = 0.0;
    double _lastEvaluatedTime = 0.0;
    bool _looped = false;
    PlayState _state = PlayState::Paused;
    PlayableGraph _graph;
    Playable _root;
    std::vector<TrackNodes> _tracks;
    // Counts the teardowns: a clip's callback may drop the graph (a new
    // asset) while the player walks its tracks, which then stops the walk.
    std::uint64_t _teardowns = 0;
    std::map<const EngineObject*, std::weak_ptr<EngineObject>> _bindings;
};

namespace detail {
void StepTimelinePlayers(float scaledDt, float unscaledDt);
void ResetTimelinePlayers() noexcept;
}  // namespace detail

}  // namespace platform
