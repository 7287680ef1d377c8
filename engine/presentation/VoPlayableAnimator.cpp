/*
 * Registers animations under the hash of their name and plays one at a time, either through an
 * engine playable graph or directly through the record's own peer. DoAwake creates the graph and
 * its output, and has to run before AddAnimation. Starting an animation stops the current one,
 * stores a copy in _currentAnimation, rewinds it and starts the update loop; UpdateAnimation then
 * watches for the end and reports whether playing goes on. Stops funnel through TryStopAnimation,
 * which pauses the peer and notifies listeners. The time-setting methods end in an Evaluate with a
 * step of 0, so the new pose shows at once.
 */
#include "engine/presentation/VoPlayableAnimator.h"

#include <limits>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoComponentExtensions.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoPlayableBehaviour.h"
#include "platform/engine/SceneObject.h"

namespace {
// Marks a length that never ends; the records compare BaseDuration with this value to recognise
// repeating animations.
constexpr double Infinity = std::numeric_limits<double>::infinity();
}

// ---- events ----

int VoPlayableAnimator::AddAnimationEndedListener(AnimationStoppedEventListener listener) {
    // Ids count upwards and are not handed out again after a removal, so an old id cannot remove a
    // newer listener.
    const int id = _nextListenerId++;
    _animationEnded.emplace_back(id, std::move(listener));
    return id;
}

void VoPlayableAnimator::RemoveAnimationEndedListener(int id) {
    // An unknown id removes nothing. A listener removed during a notification may still be called
    // in that round, because TryStopAnimation walks a copy of the list.
    std::erase_if(_animationEnded, [id](const auto& entry) { return entry.first == id; });
}

// ---- components ----

void VoPlayableAnimator::ConformAnimator() {
    // The body runs once per animator, so UpdateMode is read here a single time and a later change
    // does not reach the component through this method.
    if (_didConformAnimator) return;
    _didConformAnimator = true;
    platform::SceneObject* object = GetSceneObject();
    // An animator already assigned wins, then one found on the object; a new one is added last.
    if (!_animator && object != nullptr) {
        auto animator = object->GetComponent<platform::Animator>();
        if (!animator) animator = object->AddComponent<platform::Animator>();
        VoAssert::IsTrue(animator != nullptr, "No animator component on the animator's object.");
        _animator = animator;
    }
    if (platform::Animator* animator = _animator.Get()) {
        animator->SetEnabled(true);
        animator->SetController(nullptr);  // the graph alone drives it
        // UnscaledGameTime is the one mode that maps to unscaled time; the others, Manual
        // included, become Normal.
        animator->SetUpdateMode(UpdateMode == platform::DirectorUpdateMode::UnscaledGameTime
                                    ? platform::AnimatorUpdateMode::UnscaledTime
                                    : platform::AnimatorUpdateMode::Normal);
    }
}

platform::Animator* VoPlayableAnimator::GetAnimatorComponent() {
    ConformAnimator();
    platform::Animator* animator = _animator.Get();
    VoAssert::IsTrue(animator != nullptr, "No animator component on the animator's object.");
    return animator;
}

// Finds or adds the player on first use. The master settings are applied in that step, so a player
// assigned beforehand is returned as it is.
platform::TimelinePlayer* VoPlayableAnimator::GetTimelinePlayer() {
    if (!_timelinePlayer && GetSceneObject() != nullptr) {
        auto player = GetSceneObject()->GetComponent<platform::TimelinePlayer>();
        if (!player) {
            player = GetSceneObject()->AddComponent<platform::TimelinePlayer>();
            VoAssert::IsTrue(player != nullptr, "No timeline player on the animator's object.");
        }
        _timelinePlayer = player;
        ConformTimelinePlayer(player.get(), DIRECTOR_TYPE_MASTER);
    }
    platform::TimelinePlayer* player = _timelinePlayer.Get();
    VoAssert::IsTrue(player != nullptr, "No timeline player on the animator's object.");
    return player;
}

// Master and native players hold their last frame. A player used as an animation has Hold turned
// into None, while a mode such as Loop is kept, which AddTimelinePlayer relies on to recognise an
// endless animation.
void VoPlayableAnimator::ConformTimelinePlayer(platform::TimelinePlayer* player, int directorType) const {
    if (player == nullptr) return;
    player->SetPlayOnAwake(false);
    player->SetEnabled(true);
    player->SetTimeUpdateMode(UpdateMode);
    if (directorType == DIRECTOR_TYPE_MASTER || directorType == DIRECTOR_TYPE_ANIMATION_NATIVE) {
        player->SetExtrapolationMode(platform::DirectorWrapMode::Hold);
    } else if (directorType == DIRECTOR_TYPE_ANIMATION_PLAYABLE &&
               player->GetExtrapolationMode() == platform::DirectorWrapMode::Hold) {
        player->SetExtrapolationMode(platform::DirectorWrapMode::None);
    }
}

void VoPlayableAnimator::DoAwake() {
    // Comes first because the graph output below needs the animator as its target.
    ConformAnimator();
    _playableGraph = platform::PlayableGraph::Create(GetName());
    _playableGraph.SetTimeUpdateMode(UpdateMode);
    std::shared_ptr<platform::Animator> target = _animator.Lock();
    _animationOutput = _playableGraph.CreateAnimationOutput("Animation Output", target);
}

void VoPlayableAnimator::DoDestroy() {
    VoAnimator::DoDestroy();
    // The peers are destroyed while the graph that made their nodes still exists. Records whose
    // peer has already gone are skipped, since Destroy would assert on them.
    for (auto& [hash, animation] : _animations)
        if (animation.IsValid()) animation.Destroy();
    _animations.clear();
    _registrationOrder.clear();
    if (_playableGraph.IsValid()) _playableGraph.Destroy();
}

// Only reads: without an animator component the answer is 0 and none is added, whereas SetSpeed
// may add one through ConformAnimator.
float VoPlayableAnimator::GetSpeed() const {
    platform::Animator* animator = _animator.Get();
    return animator != nullptr ? animator->GetSpeed() : 0.0f;
}

void VoPlayableAnimator::SetSpeed(float speed) {
    if (platform::Animator* animator = GetAnimatorComponent()) animator->SetSpeed(speed);
}

// ---- registration ----

bool VoPlayableAnimator::IsValidAnimationType(const platform::EngineObject* object) {
    if (object == nullptr) return false;
    if (dynamic_cast<const platform::TimelinePlayer*>(object) != nullptr) return true;
    if (dynamic_cast<const platform::PlayableAsset*>(object) != nullptr) return true;
    // Needs the exact type, so a class derived from AnimationClip is refused, while the casts
    // above also accept derived players and assets.
    return typeid(*object) == typeid(platform::AnimationClip);
}

double VoPlayableAnimator::GetAnimationClipDuration(const platform::AnimationClip* clip) {
    VoAssert::IsTrue(clip != nullptr, "No animation clip.");
    if (clip == nullptr) return 0.0;
    // A looping clip of 2 seconds has infinite length, not 2, so it runs until something stops it.
    return clip->IsLooping() ? Infinity : clip->GetLength();
}

VoPlayableAnimation VoPlayableAnimator::AddAnimation(const std::string& clipName, const VoPlayableAnimationData& data) {
    VoAssert::IsTrue(!clipName.empty(), "Animation name is null or empty.");
    VoAssert::IsTrue(_playableGraph.IsValid(),
                     "Animator is not initialzied.  Did you override DoAwake() and not call base.DoAwake()?");
    // A destroyed object is treated as null here. The shared pointer itself may still be set,
    // which is why each branch below also tests object.
    const platform::EngineObject* object = data.HasAnimation() ? data.Animation.get() : nullptr;
    VoAssert::IsTrue(object != nullptr, "No animation set in inspector for {0}.", clipName);
    VoAssert::IsTrue(IsValidAnimationType(object), "Invalid type for animation {0}; {1}", clipName);
    if (auto player = std::dynamic_pointer_cast<platform::TimelinePlayer>(data.Animation); player && object)
        return AddTimelinePlayer(clipName, player, nullptr);
    if (auto timeline = std::dynamic_pointer_cast<platform::TimelineAsset>(data.Animation); timeline && object)
        return AddTimelineAsset(clipName, timeline, data.GenericBindings());
    if (auto asset = std::dynamic_pointer_cast<VoPlayableAsset>(data.Animation); asset && object)
        return AddStandalone(clipName, asset, data.GenericBindings());
    if (object != nullptr && typeid(*object) == typeid(platform::AnimationClip))
        return AddClip(clipName, std::static_pointer_cast<platform::AnimationClip>(data.Animation));
    // Reached with no usable object, or with a playable asset that is neither a timeline nor a
    // VoPlayableAsset: IsValidAnimationType accepts such an asset, but no branch can build a
    // record from it.
    const std::string type = object != nullptr ? object->GetTypeName() : std::string("null");
    throw std::invalid_argument(VoStringExtensions::FormatSafe("Animation '{0}' is an invalid type={1}; Context={2}",
                                                               clipName, type,
                                                               VoComponentExtensions::GetDeepName(this)));
}

VoPlayableAnimation VoPlayableAnimator::AddTimelinePlayer(const std::string& name,
                                                          const std::shared_ptr<platform::TimelinePlayer>& player,
                                                          const std::shared_ptr<platform::TimelineAsset>& timeline) {
    VoAssert::IsTrue(!name.empty(), "Animation name is null or empty.");
    VoAssert::IsTrue(player != nullptr, "No timeline player for animation {0}.", name);
    // Has to precede the length, since it can change the wrap mode that is read next.
    ConformTimelinePlayer(player.get(), DIRECTOR_TYPE_ANIMATION_PLAYABLE);
    // The length is taken once, from whatever asset the player holds now, so AddTimelineAsset must
    // have its asset in place before calling. Later changes to the player do not update the
    // record.
    const double length =
        player->GetExtrapolationMode() == platform::DirectorWrapMode::Loop ? Infinity : player->GetDuration();
    platform::Playable node = _playableGraph.CreateDirectorControlPlayable(player);
    // For a player registered directly, timeline is null, so the record has no SourceAsset and
    // StartAnimationInternal leaves the player's asset alone.
    return AddNode(name, node, length, timeline, player);
}

// Timeline assets share the animator's own player. Each is put on the player long enough to bind
// its tracks and build its record, then the previous asset returns; StartAnimationInternal puts
// the right one back when it plays.
VoPlayableAnimation VoPlayableAnimator::AddTimelineAsset(
    const std::string& name, const std::shared_ptr<platform::TimelineAsset>& asset,
    const std::vector<std::shared_ptr<platform::EngineObject>>& bindings) {
    VoAssert::IsTrue(asset != nullptr, "No timeline asset for animation {0}.", name);
    platform::TimelinePlayer* own = GetTimelinePlayer();
    // The graph and the record take an owning pointer, which is recovered here from the raw one.
    std::shared_ptr<platform::TimelinePlayer> player =
        own != nullptr ? std::static_pointer_cast<platform::TimelinePlayer>(own->shared_from_this()) : nullptr;
    if (!player) throw std::logic_error("No timeline player for animation " + name);
    const std::shared_ptr<platform::PlayableAsset> previous = player->GetPlayableAsset();
    player->SetPlayableAsset(asset);
    for (int i = 0; i < asset->GetOutputTrackCount(); ++i) {
        auto track = asset->GetOutputTrack(i);
        if (!track) continue;
        for (const auto& binding : track->GetOutputs()) {
            if (!binding.hasDataStream && binding.outputTargetType == nullptr) continue;
            // Bindings match tracks by index: with 2 bindings and 3 tracks, track 2 is skipped and
            // keeps the binding it had. A null entry skips its track in the same way.
            if (i >= static_cast<int>(bindings.size()) || bindings[static_cast<size_t>(i)] == nullptr) continue;
            player->SetGenericBinding(binding.sourceObject, bindings[static_cast<size_t>(i)]);
        }
    }
    VoPlayableAnimation animation = AddTimelinePlayer(name, player, asset);
    player->SetPlayableAsset(previous);
    return animation;
}

VoPlayableAnimation VoPlayableAnimator::AddStandalone(
    const std::string& name, const std::shared_ptr<VoPlayableAsset>& asset,
    const std::vector<std::shared_ptr<platform::EngineObject>>& bindings) {
    VoAssert::IsTrue(asset != nullptr, "No playable asset for animation {0}.", name);
    std::shared_ptr<VoPlayableBehaviour> behaviour = asset->CreateStandaloneBehaviour(GetSceneObject());
    // One behaviour takes one binding, so entries after the first are ignored. Assets that bind in
    // code are left to do so, and their inspector binding is not applied.
    if (asset->BindingMode() != VoPlayableAsset::GenericBindingMode::BindInCode && behaviour && !bindings.empty() &&
        bindings[0] != nullptr)
        behaviour->GenericBinding = bindings[0];
    return AddVoPlayableAnimation(VoPlayableAnimation(name, behaviour, asset));
}

VoPlayableAnimation VoPlayableAnimator::AddClip(const std::string& name,
                                                const std::shared_ptr<platform::AnimationClip>& clip) {
    VoAssert::IsTrue(clip != nullptr, "No animation clip for animation {0}.", name);
    platform::Playable node = _playableGraph.CreateAnimationClipPlayable(clip);
    // The clip itself becomes the record's AnimationPeer, which is how inspector data holding the
    // same clip finds it again.
    return AddNode(name, node, GetAnimationClipDuration(clip.get()), nullptr, clip);
}

VoPlayableAnimation VoPlayableAnimator::AddNode(const std::string& name, const platform::Playable& node, double length,
                                                const std::shared_ptr<platform::PlayableAsset>& asset,
                                                const std::shared_ptr<platform::EngineObject>& animationPeer) {
    return AddVoPlayableAnimation(VoPlayableAnimation(name, node, length, asset, animationPeer));
}

// The common last step of registration. The caller gets a copy that shares the stored record's
// peer.
VoPlayableAnimation VoPlayableAnimator::AddVoPlayableAnimation(const VoPlayableAnimation& animation) {
    VoAssert::IsTrue(animation.IsValid(), "Animation is not valid: {0}", animation.Name());
    const bool exists = _animations.count(animation.Hash) != 0;
    VoAssert::IsTrue(!exists, "Clip already exists for hash. Name={0}", animation.Name());
    // The key is the hash, so two different names with equal hashes collide just as a repeated
    // name does.
    if (exists)
        throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                    std::to_string(animation.Hash));
    _animations.emplace(animation.Hash, animation);
    // Must stay in step with _animations: GetAnimation by data looks up each hash listed here with
    // at, which throws for a missing key.
    _registrationOrder.push_back(animation.Hash);
    return animation;
}

bool VoPlayableAnimator::HasAnimation(const VoPlayableAnimationData& data) const {
    // Order does not matter for a yes or no answer. The null test keeps empty data from matching a
    // record without an AnimationPeer.
    for (const auto& [hash, animation] : _animations)
        if (animation.AnimationPeer != nullptr && animation.AnimationPeer == data.Animation) return true;
    return false;
}

// Returns a copy, so a time set on it waits in that copy and not in the registered record. An
// unknown hash throws std::out_of_range.
VoPlayableAnimation VoPlayableAnimator::GetAnimation(int32_t hash) const {
    auto found = _animations.find(hash);
    if (found == _animations.end()) throw std::out_of_range("No animation exists for hash=" + std::to_string(hash));
    return found->second;
}

VoPlayableAnimation VoPlayableAnimator::GetAnimation(const VoPlayableAnimationData& data) const {
    VoAssert::IsTrue(data.HasAnimation(), "Animation data has no animation asset.");
    // Walks in registration order, so if one clip is registered under two names the earlier one is
    // returned.
    for (const int32_t hash : _registrationOrder) {
        const VoPlayableAnimation& animation = _animations.at(hash);
        if (animation.AnimationPeer != nullptr && animation.AnimationPeer == data.Animation) return animation;
    }
    throw std::out_of_range("No animation exists for data=" + data.ToString());
}

// ---- playing ----

VoYieldInstruction* VoPlayableAnimator::StartAnimation(int32_t hash, float startDelay, bool setFirstFrame) {
    return StartAnimationInternal(GetAnimation(hash), startDelay, setFirstFrame);
}

VoYieldInstruction* VoPlayableAnimator::StartAnimation(std::string_view name, float startDelay, bool setFirstFrame) {
    return StartAnimation(StringToHash(name), startDelay, setFirstFrame);
}

VoYieldInstruction* VoPlayableAnimator::StartAnimation(const VoPlayableAnimation& animation, float startDelay,
                                                       bool setFirstFrame) {
    return StartAnimationInternal(animation, startDelay, setFirstFrame);
}

VoYieldInstruction* VoPlayableAnimator::StartAnimation(const VoPlayableAnimationData& data, float startDelay,
                                                       bool setFirstFrame) {
    return StartAnimationInternal(GetAnimation(data), startDelay, setFirstFrame);
}

// Validity is tested first, because asking a record without a peer for its play state throws.
bool VoPlayableAnimator::IsCurrentPlayingAndNotAtEnd() const {
    return _currentAnimation.IsValid() && _currentAnimation.GetPlayState() == VoPlayState::Playing &&
           !_currentAnimation.IsAtEnd();
}

VoYieldInstruction* VoPlayableAnimator::StartAnimationInternal(const VoPlayableAnimation& animation, float startDelay,
                                                               bool setFirstFrame) {
    VoAssert::IsTrue(animation.IsValid(), "Attempting to start invalid animation.", {}, {}, {}, this);
    // The argument is worked out before the stop, while the state still says Playing. Listeners
    // hear of the old animation before _currentAnimation is replaced, with interrupted true if it
    // had not reached its end.
    TryStopAnimation(IsCurrentPlayingAndNotAtEnd(), false);
    _currentAnimation = animation;
    // Timelines share one player, which may hold another asset by now, so this one's asset has to
    // go back before playing starts.
    if (std::dynamic_pointer_cast<platform::TimelineAsset>(_currentAnimation.SourceAsset)) {
        if (platform::TimelinePlayer* player = GetTimelinePlayer())
            player->SetPlayableAsset(_currentAnimation.SourceAsset);
    }
    if (_currentAnimation.IsEnginePlayable()) {
        _playableGraph.Play();
        _animatorIsPlaying = true;
        _currentAnimation.SetPlayState(VoPlayState::Playing);
        _animationOutput.SetSourcePlayable(_currentAnimation.GetPlayable());
    } else {
        // A peer outside the graph plays by itself, so the graph is stopped to keep it from
        // running alongside.
        if (_playableGraph.IsValid()) _playableGraph.Stop();
        _animatorIsPlaying = true;
        _currentAnimation.SetPlayState(VoPlayState::Playing);
    }
    // Leaves the start time waiting in _currentAnimation: 0 forwards, BaseDuration backwards. The
    // next Evaluate applies it.
    _currentAnimation.SetToBeginning();
    // Shows the first pose immediately, so it is already visible during startDelay.
    if (setFirstFrame) Evaluate(0.0);
    StartUpdateLoop(startDelay);
    std::shared_ptr<const platform::EngineObject> context = shared_from_this();
    // The wait holds its own copy of the record; the shared peer lets it see the playing state,
    // even after _currentAnimation has moved on.
    return VoYield::WaitForAnimation(std::make_shared<VoPlayableAnimation>(animation), context);
}

bool VoPlayableAnimator::UpdateAnimation(float deltaTime) {
    bool markStop = false;
    // Catches an animation that ended or was paused since the last step. The evaluation with 0
    // applies its final pose before the stop.
    if (_currentAnimation.IsAtEnd() || _currentAnimation.GetPlayState() == VoPlayState::Paused) {
        Evaluate(0.0);
        markStop = true;
    }
    if (UpdateMode == platform::DirectorUpdateMode::Manual) {
        // These are static and shared by all behaviours, so they have to be set before Evaluate
        // runs any behaviour that reads them.
        VoPlayableBehaviour::UseCustomDeltaTime = true;
        VoPlayableBehaviour::DeltaTime = deltaTime;
        if (!markStop && _animatorIsPlaying) {
            Evaluate(static_cast<double>(deltaTime));
            // Checked again after the step, so the end is handled in the same update: with length
            // 1.0, a step of 0.2 from 0.9 reaches 1.1 and stops here.
            if (_currentAnimation.IsAtEnd()) {
                TryStopAnimation(false, false);
                // Not simply false: a listener called during the stop may have started another
                // animation, which sets the flag again and keeps the loop going.
                return _animatorIsPlaying;
            }
            markStop = _currentAnimation.GetPlayState() == VoPlayState::Paused;
        }
    } else {
        // In the other modes nothing is stepped here; this method just watches for the end.
        VoPlayableBehaviour::UseCustomDeltaTime = false;
    }
    if (markStop) {
        TryStopAnimation(false, false);
        return _animatorIsPlaying;
    }
    return true;
}

void VoPlayableAnimator::TryStopAnimation(bool interrupted, bool suppressCallbacks) {
    if (_playableGraph.IsValid() && _playableGraph.IsPlaying()) _playableGraph.Stop();
    _animatorIsPlaying = false;
    // An invalid or already paused animation ends quietly, without callbacks. This also makes a
    // second stop harmless to listeners, who are told once.
    if (!_currentAnimation.IsValid() || _currentAnimation.GetPlayState() == VoPlayState::Paused) return;
    AnimationWasStopped();
    // Paused before the callbacks, so a listener that asks for another stop returns early instead
    // of being notified again.
    _currentAnimation.SetPlayState(VoPlayState::Paused);
    // Leaves out both OnAnimationStopped and the listeners; AnimationWasStopped has already run
    // either way.
    if (suppressCallbacks) return;
    // A callback may start a new animation and overwrite _currentAnimation, so the rest of the
    // notification uses this copy.
    const VoPlayableAnimation stopped = _currentAnimation;
    OnAnimationStopped(stopped, interrupted);
    if (_animationEnded.empty()) return;
    // Listeners may add or remove entries while being called, which would invalidate iteration
    // over the member itself.
    const auto listeners = _animationEnded;
    for (const auto& [id, listener] : listeners)
        if (listener) listener(stopped, interrupted);
}

void VoPlayableAnimator::Evaluate(double deltaTime) {
    if (!_currentAnimation.IsValid()) return;
    // The graph is evaluated before the record. A time from SetTime is already on the peer by
    // then, and the record's own Evaluate afterwards brings a controlled timeline player to it.
    if (_currentAnimation.IsEnginePlayable()) _playableGraph.Evaluate(static_cast<float>(deltaTime));
    _currentAnimation.Evaluate(deltaTime);
}

// Shows one step of any record without making it the active one. The active animation is stopped
// first, with its usual callbacks, and the record arrives by value, so its waiting time is used up
// in this copy.
void VoPlayableAnimator::Evaluate(float deltaTime, VoPlayableAnimation animation) {
    TryStopAnimation(IsCurrentPlayingAndNotAtEnd(), false);
    if (animation.IsEnginePlayable()) _animationOutput.SetSourcePlayable(animation.GetPlayable());
    if (animation.IsValid()) {
        if (animation.IsEnginePlayable()) _playableGraph.Evaluate(deltaTime);
        animation.Evaluate(deltaTime);
    }
    // Points the output back at the active animation's node, which the evaluation above may have
    // replaced.
    if (_currentAnimation.IsValid() && _currentAnimation.IsEnginePlayable())
        _animationOutput.SetSourcePlayable(_currentAnimation.GetPlayable());
}

// Returns false and changes nothing unless an animation is playing. Stop and abort differ only in
// whether callbacks run.
bool VoPlayableAnimator::StopOrAbort(bool setToEnd, bool suppressCallbacks) {
    if (!_currentAnimation.IsValid() || _currentAnimation.GetPlayState() != VoPlayState::Playing) return false;
    // Has to happen before the stop, so the end pose is evaluated while the animation is still
    // playing. Callbacks still receive interrupted as true, even though the time is now at the
    // end.
    if (setToEnd) {
        _currentAnimation.SetToEnd();
        Evaluate(0.0);
    }
    TryStopAnimation(true, suppressCallbacks);
    return true;
}

bool VoPlayableAnimator::StopActiveAnimation(bool setToEnd) { return StopOrAbort(setToEnd, false); }

bool VoPlayableAnimator::AbortActiveAnimation(bool setToEnd) { return StopOrAbort(setToEnd, true); }

void VoPlayableAnimator::SetActiveAnimationTime(float seconds) {
    // Throws std::logic_error if no animation was ever started, since the record then has no peer.
    // The play state is left as it was.
    _currentAnimation.SetTime(seconds);
    Evaluate(0.0);
}

void VoPlayableAnimator::SetActiveAnimationToBeginning() {
    _currentAnimation.SetToBeginning();
    Evaluate(0.0);
}

void VoPlayableAnimator::SetActiveAnimationToEnd() {
    // The end depends on direction: BaseDuration forwards, 0 backwards. The play state stays
    // Playing, so ending the animation is left to UpdateAnimation.
    _currentAnimation.SetToEnd();
    Evaluate(0.0);
}

void VoPlayableAnimator::SetAnimationToBeginning(VoPlayableAnimation animation) {
    VoAssert::IsTrue(animation.IsValid(), "Attempting to set to beginning of invalid animation.");
    // Changes the by-value copy, which carries the waiting time into Evaluate. The peer is shared,
    // so the animation itself moves too.
    animation.SetToBeginning();
    Evaluate(0.0f, animation);
}

void VoPlayableAnimator::SetAnimationToEnd(VoPlayableAnimation animation) {
    VoAssert::IsTrue(animation.IsValid(), "Attempting to set to end of invalid animation.");
    animation.SetToEnd();
    // Stops the active animation as a side effect, even when the given record is a different one.
    Evaluate(0.0f, animation);
}
