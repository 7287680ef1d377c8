/*
 * Runs timelines as a graph of playable nodes. StepTimelinePlayers advances each active player
 * that is not in manual mode, which moves its time and then evaluates; evaluation builds the graph
 * on first need. It pauses the clips that were left, starts those entered, prepares the playing
 * ones and finally processes the track mixers. Callbacks can replace the asset in the middle of
 * this, so each walk compares a teardown counter after a callback and stops if it moved.
 */
#include "platform/engine/Timeline.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace platform {

namespace {
// The list holds weak references, so being registered does not keep a player alive; expired
// entries are dropped at the next step.
std::vector<std::weak_ptr<TimelinePlayer>>& Players() {
    static std::vector<std::weak_ptr<TimelinePlayer>> players;
    return players;
}
}  // namespace

std::shared_ptr<TimelineClip> TrackAsset::CreateClip(std::shared_ptr<PlayableAsset> asset, double start,
                                                     double duration) {
    auto clip = std::make_shared<TimelineClip>();
    clip->start = start;
    // A negative duration becomes 0, so a clip never ends before it starts.
    clip->duration = std::max(0.0, duration);
    // The name has to be read before the asset pointer is moved from on the next line.
    clip->displayName = asset ? asset->GetName() : std::string();
    clip->asset = std::move(asset);
    _clips.push_back(clip);
    return clip;
}

double TrackAsset::GetDuration() const {
    double end = 0.0;
    // Clips may be created in any order, so the largest end counts: ranges 0 to 5 and then 1 to 3
    // give 5.
    for (const auto& clip : _clips) end = std::max(end, clip->GetEnd());
    return end;
}

Playable TrackAsset::CreateTrackMixer(PlayableGraph& graph, SceneObject*, int inputCount) {
    return graph.CreatePlayable(inputCount);
}

std::vector<PlayableBinding> TrackAsset::GetOutputs() const {
    const std::type_info* type = GetBindingType();
    return {PlayableBinding{this, type, type != nullptr}};
}

std::shared_ptr<TrackAsset> TimelineAsset::GetOutputTrack(int index) const {
    if (index < 0 || index >= static_cast<int>(_tracks.size())) return nullptr;
    return _tracks[static_cast<size_t>(index)];
}

double TimelineAsset::GetDuration() const {
    double end = 0.0;
    for (const auto& track : _tracks) end = std::max(end, track->GetDuration());
    return end;
}

// ---- player ----

TimelinePlayer::~TimelinePlayer() { _graph.Destroy(); }

void TimelinePlayer::Awake() {
    // Registered whether or not it plays at once, since Play may come later. The player must be
    // owned by a shared_ptr for shared_from_this to work.
    Players().push_back(std::static_pointer_cast<TimelinePlayer>(shared_from_this()));
    if (_playOnAwake && _asset) Play();
}

void TimelinePlayer::SetPlayableAsset(std::shared_ptr<PlayableAsset> asset) {
    if (asset == _asset) return;
    // The old graph goes first, while its nodes can still be notified. Time and play state carry
    // over to the new asset.
    Teardown();
    _asset = std::move(asset);
}

void TimelinePlayer::SetTime(double seconds) {
    const double duration = GetDuration();
    if (_wrapMode == DirectorWrapMode::Loop && duration > 0.0 && seconds >= duration) {
        // The root keeps the unwrapped time, so the clips paused by the next evaluation see how
        // far the timeline ran. With a duration of 4, a time of 9 leaves 9 on the root and wraps
        // to 1.
        if (_graph.IsValid()) _root.SetTime(seconds);
        seconds = std::fmod(seconds, duration);
        _looped = true;
    }
    _time = seconds;
}

double TimelinePlayer::GetDuration() const { return _asset ? _asset->GetDuration() : 0.0; }

void TimelinePlayer::Play() {
    Build();
    _state = PlayState::Playing;
}

void TimelinePlayer::Pause() {
    _state = PlayState::Paused;
    PauseClips(_time, false);
}

void TimelinePlayer::Stop() {
    // Pausing comes before the reset so that the clips are notified with the time they stopped at.
    Pause();
    _time = 0.0;
    _lastEvaluatedTime = 0.0;
}

void TimelinePlayer::Build() {
    // An existing graph is kept, so tracks and clips added to the asset afterwards get no nodes
    // until the graph is torn down and built again.
    if (_graph.IsValid() || !_asset) return;
    _graph = PlayableGraph::Create(GetName());
    _graph.SetTimeUpdateMode(DirectorUpdateMode::Manual);
    _root = _graph.CreatePlayable();
    auto timeline = std::dynamic_pointer_cast<TimelineAsset>(_asset);
    // An asset that is not a timeline gets a graph with just the root node.
    if (!timeline) return;
    SceneObject* owner = GetSceneObject();
    for (int i = 0; i < timeline->GetOutputTrackCount(); ++i) {
        auto track = timeline->GetOutputTrack(i);
        if (!track) continue;
        TrackNodes nodes;
        nodes.track = track;
        const auto& clips = track->GetClips();
        nodes.mixer = track->CreateTrackMixer(_graph, owner, static_cast<int>(clips.size()));
        _root.AddInput(nodes.mixer, 1.0f);
        for (size_t j = 0; j < clips.size(); ++j) {
            const auto& clip = clips[j];
            Playable node = clip->asset ? clip->asset->CreatePlayable(_graph, owner) : _graph.CreatePlayable();
            node.SetDuration(clip->duration);
            // Clips begin paused, so the first evaluation inside their range sees a change of
            // state and sends the play notification.
            detail::SetPlayStateSilently(node, PlayState::Paused);
            nodes.mixer.ConnectInput(static_cast<int>(j), node, 0.0f);
            nodes.clips.push_back({clip, node, static_cast<int>(j)});
        }
        _tracks.push_back(std::move(nodes));
    }
}

void TimelinePlayer::Teardown() {
    // Needs the graph still valid, so it runs before anything is cleared.
    PauseClips(_time, false);
    // Tells a walk further up the call stack that the tracks it iterates over are about to
    // disappear.
    ++_teardowns;
    _tracks.clear();
    _root = {};
    _graph.Destroy();
    _graph = {};
    _looped = false;
}

void TimelinePlayer::PauseClips(double rootTime, bool looped) {
    if (!_graph.IsValid()) return;
    _root.SetTime(rootTime);
    FrameInfo info;
    info.frameId = static_cast<uint64_t>(Time::GetFrameCount());
    info.timeLooped = looped;
    const std::uint64_t teardowns = _teardowns;
    for (auto& track : _tracks)
        for (auto& clip : track.clips)
            if (clip.node.IsValid() && clip.node.GetPlayState() == PlayState::Playing) {
                detail::SetPlayState(clip.node, PlayState::Paused, info);
                // The track list has been cleared by the callback, so the loop references no
                // longer point at anything.
                if (_teardowns != teardowns) return;
            }
}

void TimelinePlayer::Evaluate() {
    if (!_asset) return;
    Build();
    const double duration = GetDuration();
    // The walks below stop once a callback has dropped the graph: its tracks are gone.
    const std::uint64_t teardowns = _teardowns;
    if (_looped) {
        _looped = false;
        PauseClips(_root.GetTime(), true);
        if (_teardowns != teardowns) return;
        // The delta is then measured from the start of the new round: going from 3.9 to 0.1 yields
        // 0.1, where the old value would yield 0.
        _lastEvaluatedTime = 0.0;
    }
    // Strictly greater, so a time exactly at the end is still evaluated normally.
    if (_wrapMode == DirectorWrapMode::None && _state == PlayState::Playing && _time > duration) {
        // Ran past the end: the clips are left forward, then the player stops.
        PauseClips(_time, false);
        _state = PlayState::Paused;
        _time = 0.0;
        _lastEvaluatedTime = 0.0;
        return;
    }
    const bool heldAtEnd = _wrapMode == DirectorWrapMode::Hold && _time >= duration;
    const double t = heldAtEnd ? duration : _time;
    FrameInfo info;
    info.frameId = static_cast<uint64_t>(Time::GetFrameCount());
    // Moving backwards gives a delta of 0, and so does staying held at the end.
    info.deltaTime = static_cast<float>(std::max(0.0, t - _lastEvaluatedTime));
    info.timeHeld = heldAtEnd;
    _root.SetTime(t);
    auto inside = [&](const TimelineClip& clip) {
        // The end is exclusive, so of clips 0 to 2 and 2 to 4 only the second is active at 2. At
        // the timeline's end of 4 the last clip still counts, which lets Hold show it.
        return clip.start <= t && (t < clip.GetEnd() || (t >= duration && clip.GetEnd() >= duration));
    };
    // A full pass of its own, so the clips being left are paused before any new one starts, across
    // all unmuted tracks.
    for (auto& track : _tracks) {
        if (track.track->muted) continue;
        for (auto& clip : track.clips) {
            if (!clip.node.IsValid()) continue;
            const bool in = inside(*clip.clip);
            if (track.mixer.IsValid()) track.mixer.SetInputWeight(clip.input, in ? 1.0f : 0.0f);
            if (!in && clip.node.GetPlayState() == PlayState::Playing) {
                detail::SetPlayState(clip.node, PlayState::Paused, info);
                if (_teardowns != teardowns) return;
            }
        }
    }
    for (auto& track : _tracks) {
        if (track.track->muted) continue;
        for (auto& clip : track.clips) {
            if (!clip.node.IsValid() || !inside(*clip.clip)) continue;
            // Set before the play notification, so the callback sees the clip's local time: at
            // 3.5, a clip starting at 2 is at 1.5.
            clip.node.SetTime(t - clip.clip->start);
            if (clip.node.GetPlayState() != PlayState::Playing) {
                detail::SetPlayState(clip.node, PlayState::Playing, info);
                if (_teardowns != teardowns) return;
            }
        }
    }
    for (auto& track : _tracks) {
        if (track.track->muted) continue;
        for (auto& clip : track.clips) {
            if (!clip.node.IsValid() || clip.node.GetPlayState() != PlayState::Playing) continue;
            if (auto behaviour = clip.node.GetBehaviour()) {
                behaviour->PrepareFrame(clip.node, info);
                if (_teardowns != teardowns) return;
            }
        }
    }
    for (auto& track : _tracks) {
        if (track.track->muted || !track.mixer.IsValid()) continue;
        // Holding the shared pointer keeps the bound object alive during the call.
        auto binding = GetGenericBinding(track.track.get());
        if (auto behaviour = track.mixer.GetBehaviour()) {
            behaviour->ProcessFrame(track.mixer, info, binding.get());
            if (_teardowns != teardowns) return;
        }
    }
    _lastEvaluatedTime = t;
}

void TimelinePlayer::SetGenericBinding(const EngineObject* track, const std::shared_ptr<EngineObject>& value) {
    // Stored weakly: the binding lapses when the bound object is released elsewhere.
    _bindings[track] = value;
}

std::shared_ptr<EngineObject> TimelinePlayer::GetGenericBinding(const EngineObject* track) const {
    auto found = _bindings.find(track);
    if (found == _bindings.end()) return nullptr;
    auto value = found->second.lock();
    return value && !value->IsDestroyed() ? value : nullptr;
}

void TimelinePlayer::Advance(float dt) {
    if (_state != PlayState::Playing) return;
    SetTime(_time + dt);
    Evaluate();
}

namespace detail {

void StepTimelinePlayers(float scaledDt, float unscaledDt) {
    auto& players = Players();
    players.erase(std::remove_if(players.begin(), players.end(), [](const auto& p) { return p.expired(); }),
                  players.end());
    // A callback may create players, which would grow the list during the loop. Iterating over a
    // copy leaves them for the next step.
    const auto snapshot = players;
    for (const auto& weak : snapshot) {
        auto player = weak.lock();
        if (!player || !player->IsActiveAndEnabled()) continue;
        const DirectorUpdateMode mode = player->GetTimeUpdateMode();
        if (mode == DirectorUpdateMode::Manual) continue;
        player->Advance(mode == DirectorUpdateMode::UnscaledGameTime ? unscaledDt : scaledDt);
    }
}

void ResetTimelinePlayers() noexcept { Players().clear(); }

}  // namespace detail

}  // namespace platform
