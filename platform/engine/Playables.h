#pragma once
// Playable graphs of the headless engine: nodes with a speed, a time, a
// duration, a play state and weighted inputs, evaluated by a delta that the
// caller gives (manual mode) or by the frame's animators step.
//
// Evaluation and notification order, the one place it is written down (the
// timeline tracks and the behaviour bases of the presentation rely on it):
//
// Playable::Play / Pause of a node with a behaviour call OnBehaviourPlay /
// OnBehaviourPause at once, and only when the node's state changes. New nodes
// play; director control nodes and timeline clip nodes start paused.
//
// PlayableGraph::Evaluate(dt), for each output in the order they were made, on
// the subtree of its source node:
//  1. times: a visited node that plays advances by its delta (the source gets
//     dt x its speed, an input its parent's delta x its own speed); a paused
//     node keeps its time and its inputs are not visited at all;
//  2. PrepareFrame of each visited script node, a parent before its inputs,
//     inputs in index order;
//  3. ProcessFrame in the same order, with the output's target as player data;
//     an animation clip node samples its clip onto the target's scene object
//     (a looping clip wraps its time, any other is clamped to [0, length]).
//
// TimelinePlayer::Evaluate() at the player's time t (Timeline.h):
//  1. after the time wrapped (loop mode) every clip node that plays is paused;
//  2. clips left are paused, then clips entered are played, each pass in
//     track order and clip order within a track; a clip is inside while
//     start <= t < end, and at the very end of the timeline (t = duration, or
//     held there) a clip that ends with the timeline stays inside;
//  3. the root node (index 0 of the player's graph) takes time t, clip nodes
//     t - start and input weight 1 inside, 0 outside;
//  4. PrepareFrame of each clip node that plays, in the same order;
//  5. ProcessFrame of each track's mixer, in track order, with the track's
//     binding as player data.
// TimelinePlayer::Pause pauses the clip nodes that play (the next evaluation
// while playing enters them again); once the time of a timeline in wrap mode
// none has run past the end, the player pauses its clip nodes with the root
// at that time (so they are left forward), then stops at time 0.
//
// The frame's animators step (FrameDriver step 7, before the Animation hooks):
//  1. graphs that play and are not in manual mode evaluate by the frame's
//     delta (scaled, or unscaled in unscaled mode), in creation order;
//  2. timeline players that play and are not in manual mode advance and
//     evaluate, in creation order;
//  3. state-machine animators step (Animator.h), in creation order.
// Manual graphs and players move only when their owner evaluates them.
// Main thread only.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineObject.h"

namespace platform {

class Animator;
class PlayableGraph;
class SceneObject;
class TimelinePlayer;

enum class PlayState : int32_t { Paused = 0, Playing = 1, Delayed = 2 };
// Where a graph or a timeline player takes its time from.
enum class DirectorUpdateMode : int32_t { DSPClock = 0, GameTime = 1, UnscaledGameTime = 2, Manual = 3 };
enum class FrameEvaluationType : int32_t { Evaluate = 0, Playback = 1 };

// What a behaviour hears about the frame being evaluated.
struct FrameInfo {
    uint64_t frameId = 0;
    float deltaTime = 0.0f;
    float weight = 1.0f;
    float effectiveWeight = 1.0f;
    float effectiveSpeed = 1.0f;
    FrameEvaluationType evaluationType = FrameEvaluationType::Playback;
    bool seekOccurred = false;
    bool timeLooped = false;
    bool timeHeld = false;
};

namespace detail {
struct GraphData;
}

// Identity of one node: it reads invalid once the node or its graph is gone.
struct PlayableHandle {
    std::weak_ptr<detail::GraphData> graph;
    int index = -1;
    uint32_t generation = 0;

    bool IsValid() const noexcept;
    friend bool operator==(const PlayableHandle& a, const PlayableHandle& b) noexcept;
};

class Playable;

// Script behaviour of a node; the engine calls these while it evaluates.
class PlayableBehaviour {
public:
    PlayableBehaviour() = default;
    PlayableBehaviour(const PlayableBehaviour&) = default;
    PlayableBehaviour& operator=(const PlayableBehaviour&) = default;
    virtual ~PlayableBehaviour() = default;

    virtual void OnBehaviourPlay(Playable playable, const FrameInfo& info);
    virtual void OnBehaviourPause(Playable playable, const FrameInfo& info);
    virtual void PrepareFrame(Playable playable, const FrameInfo& info);
    virtual void ProcessFrame(Playable playable, const FrameInfo& info, EngineObject* playerData);
};

// A node of a graph, by handle. Every operation but IsValid and Destroy
// throws std::logic_error "The playable is invalid" on a node that is gone.
class Playable {
public:
    Playable() = default;
    explicit Playable(PlayableHandle handle) : _handle(std::move(handle)) {}
    static Playable Null() { return {}; }

    bool IsValid() const noexcept { return _handle.IsValid(); }
    bool IsNull() const noexcept { return !IsValid(); }
    const PlayableHandle& GetHandle() const noexcept { return _handle; }
    PlayableGraph GetGraph() const;

    double GetSpeed() const;
    void SetSpeed(double speed);
    double GetTime() const;
    // On a director control node the player's time moves with it.
    void SetTime(double seconds);
    // Infinite unless set; a clip node has its clip's length, a director
    // control node its player's duration.
    double GetDuration() const;
    void SetDuration(double seconds);
    PlayState GetPlayState() const;
    // A director control node plays or pauses its player along.
    void Play();
    void Pause();

    int GetInputCount() const;
    void SetInputCount(int count);
    Playable GetInput(int index) const;
    float GetInputWeight(int index) const;
    void SetInputWeight(int index, float weight);
    // Connects source to the input slot, replacing what was there.
    void ConnectInput(int index, const Playable& source, float weight = 1.0f);
    int AddInput(const Playable& source, float weight = 1.0f);

    // Null for a node without a behaviour.
    std::shared_ptr<PlayableBehaviour> GetBehaviour() const;
    template <class T>
    std::shared_ptr<T> GetBehaviour() const {
        return std::dynamic_pointer_cast<T>(GetBehaviour());
    }
    std::shared_ptr<TimelinePlayer> GetDirector() const;

    // Nothing for a node that is gone already.
    void Destroy() noexcept;

    friend bool operator==(const Playable& a, const Playable& b) noexcept { return a._handle == b._handle; }

private:
    PlayableHandle _handle;
};

// A clip of keyed motion: a length, a loop flag and, optionally, a sampler
// that writes the clip's pose at a time onto a scene object.
class AnimationClip final : public EngineObject {
public:
    using Sampler = std::function<void(SceneObject& target, float time)>;

    AnimationClip() = default;
    explicit AnimationClip(std::string name, float length = 0.0f, bool loop = false, Sampler sampler = {})
        : EngineObject(std::move(name)), _length(length), _loop(loop), _sampler(std::move(sampler)) {}

    float GetLength() const noexcept { return _length; }
    bool IsLooping() const noexcept { return _loop; }
    // Nothing without a sampler.
    void SampleAnimation(SceneObject& target, float time) const;

private:
    float _length = 0.0f;
    bool _loop = false;
    Sampler _sampler;
};

// An asset that makes the nodes of what it plays.
class PlayableAsset : public EngineObject {
public:
    // The length an asset has when it gives none of its own.
    static constexpr double DefaultDuration = 1.0;

    PlayableAsset() = default;
    explicit PlayableAsset(std::string name) : EngineObject(std::move(name)) {}

    virtual double GetDuration() const { return DefaultDuration; }
    // A plain node by default.
    virtual Playable CreatePlayable(PlayableGraph& graph, SceneObject* owner);
};

// Where a graph's animation ends up: an animator component.
class AnimationPlayableOutput {
public:
    AnimationPlayableOutput() = default;
    bool IsValid() const noexcept;
    std::string GetName() const;
    void SetSourcePlayable(const Playable& source);
    Playable GetSourcePlayable() const;
    std::shared_ptr<Animator> GetTarget() const;

private:
    friend class PlayableGraph;
    std::weak_ptr<detail::GraphData> _graph;
    int _index = -1;
};

// A graph by handle. It lives from Create to Destroy (or World::Reset).
class PlayableGraph {
public:
    PlayableGraph() = default;
    static PlayableGraph Create(std::string name = {});

    bool IsValid() const noexcept;
    // Destroys every node; nothing for a graph that is gone.
    void Destroy() noexcept;
    std::string GetName() const;

    void Play();
    void Stop();
    bool IsPlaying() const;
    void SetTimeUpdateMode(DirectorUpdateMode mode);
    DirectorUpdateMode GetTimeUpdateMode() const;

    // The order is in the header comment. Throws std::logic_error on a graph that is gone.
    void Evaluate(float deltaTime = 0.0f);

    Playable CreatePlayable(int inputCount = 0);
    Playable CreateScriptPlayable(std::shared_ptr<PlayableBehaviour> behaviour, int inputCount = 0);
    Playable CreateAnimationClipPlayable(const std::shared_ptr<AnimationClip>& clip);
    Playable CreateDirectorControlPlayable(const std::shared_ptr<TimelinePlayer>& director);
    AnimationPlayableOutput CreateAnimationOutput(std::string name, const std::shared_ptr<Animator>& target);

    // Live nodes that are no node's input, in creation order.
    int GetRootPlayableCount() const;
    Playable GetRootPlayable(int index) const;
    int GetPlayableCount() const;
    int GetOutputCount() const;

    // Graphs alive now (for tests and the animators step).
    static int LiveGraphCount() noexcept;

    friend bool operator==(const PlayableGraph& a, const PlayableGraph& b) noexcept {
        return !a._data.owner_before(b._data) && !b._data.owner_before(a._data);
    }

private:
    friend class Playable;
    friend class AnimationPlayableOutput;
    friend void StepPlayableGraphs(float scaledDt, float unscaledDt);
    explicit PlayableGraph(std::weak_ptr<detail::GraphData> data) : _data(std::move(data)) {}
    std::shared_ptr<detail::GraphData> Data() const;
    std::weak_ptr<detail::GraphData> _data;
};

// Evaluates the graphs that play in game time; the animators step calls it.
void StepPlayableGraphs(float scaledDt, float unscaledDt);

namespace detail {
// Calls OnBehaviourPlay / OnBehaviourPause with this frame record when the
// node's state changes; the timeline player uses it.
void SetPlayState(const Playable& node, PlayState state, const FrameInfo& info);
// Changes the state without telling anyone (a node made paused).
void SetPlayStateSilently(const Playable& node, PlayState state);
// Destroys every graph.
void ResetPlayableGraphs() noexcept;
}  // namespace detail

}  // namespace platform
