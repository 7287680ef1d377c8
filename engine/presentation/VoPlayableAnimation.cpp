/*
 * Plays a named animation through whichever IVoPlayable peer the record was built with, and adapts
 * an engine timeline player to that interface. Record calls go through Live, which throws when no
 * peer exists, while IsValid and IsEnginePlayable answer false instead. A time given to SetTime
 * goes to the peer at once and also waits in the record until the next Evaluate applies it again
 * and clears it. Copies of a record share one peer, so speed and play state are common to them,
 * but each copy has its own waiting time.
 */
#include "engine/presentation/VoPlayableAnimation.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/base/VoArg.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoExceptions.h"
#include "engine/presentation/VoTimelineReplacement.h"
#include "platform/engine/Animator.h"
#include "platform/engine/SceneObject.h"

// ---- timeline player peer ----

VoTimelinePlayerWrapper::VoTimelinePlayerWrapper(const std::shared_ptr<platform::TimelinePlayer>& peer)
    : _peer(peer), _playState(peer ? static_cast<VoPlayState>(peer->GetState()) : VoPlayState::Paused) {}

// May return null after the assertion, so callers that dereference the result go through Live
// instead.
platform::TimelinePlayer* VoTimelinePlayerWrapper::Peer() const {
    platform::TimelinePlayer* peer = _peer.Get();
    VoAssert::IsTrue(peer != nullptr, "VoTimelinePlayerWrapper is invalid");
    return peer;
}

platform::TimelinePlayer& VoTimelinePlayerWrapper::Live() const {
    platform::TimelinePlayer* peer = Peer();
    if (peer == nullptr) throw std::logic_error("VoTimelinePlayerWrapper is invalid");
    return *peer;
}

double VoTimelinePlayerWrapper::GetDuration() { return Live().GetDuration(); }

void VoTimelinePlayerWrapper::SetTime(double seconds) { Live().SetTime(seconds); }

// Compares two views of the state: the component says Paused while _playState still says Playing,
// so nobody paused it through this wrapper. The wrap mode must be None; in any other mode this
// returns false.
bool VoTimelinePlayerWrapper::CheckFinishedNaturally() {
    platform::TimelinePlayer& peer = Live();
    return peer.GetExtrapolationMode() == platform::DirectorWrapMode::None &&
           peer.GetState() == platform::PlayState::Paused && _playState == VoPlayState::Playing;
}

// Latches the result: once true it stays true until SetPlayState(Playing) clears it, even after
// _playState has changed and the check itself would fail.
void VoTimelinePlayerWrapper::SetFinishedNaturally() {
    const bool old = _finishedNaturally;
    const bool check = CheckFinishedNaturally();
    _finishedNaturally = old || check;
    if (!old && check && _speed > 0.0) {
        // A forward run that ended by itself holds its last frame.
        platform::TimelinePlayer& peer = Live();
        // Runs once per play, on the call that first detects the end. A backward run (_speed below
        // 0) is left where it stopped.
        peer.SetTime(peer.GetDuration());
        peer.Evaluate();
    }
}

// Reading the time can move the component, because the natural end is detected here. For a 3
// second timeline that ended by itself the result is 3 forwards and 0 backwards, whatever time the
// component reports.
double VoTimelinePlayerWrapper::GetTime() {
    SetFinishedNaturally();
    if (_finishedNaturally) return _speed < 0.0 ? 0.0 : Live().GetDuration();
    return Live().GetTime();
}

void VoTimelinePlayerWrapper::SetPlayState(VoPlayState state) {
    switch (state) {
        case VoPlayState::Playing:
            // Clears the latch, so GetTime reads the component again instead of reporting the end
            // of the previous run.
            _finishedNaturally = false;
            _playState = VoPlayState::Playing;
            Live().Play();
            return;
        case VoPlayState::Paused:
            if (_playState == VoPlayState::Paused) return;
            // Must come before _playState becomes Paused: the check needs the old Playing value to
            // recognise a run that ended by itself.
            SetFinishedNaturally();
            _playState = VoPlayState::Paused;
            // A run that ended by itself is already paused in the component, so Pause is skipped.
            if (!_finishedNaturally) Live().Pause();
            return;
        default: throw VoArgumentOutOfRangeException("state", static_cast<int64_t>(state));
    }
}

void VoTimelinePlayerWrapper::Evaluate(double deltaTime) {
    platform::TimelinePlayer& peer = Live();
    // Steps by hand: at time 1.0 a deltaTime of 0.25 evaluates the timeline at 1.25. With 0 it
    // redraws the current time.
    peer.SetTime(peer.GetTime() + deltaTime);
    peer.Evaluate();
}

// Does nothing when the component is already gone, where the other operations would throw.
void VoTimelinePlayerWrapper::Destroy() {
    if (platform::TimelinePlayer* peer = _peer.Get()) platform::Destroy(static_cast<platform::Component*>(peer));
}

// ---- record ----

void VoPlayableAnimation::AssertName(const std::string& name) const {
    VoAssert::IsTrue(!name.empty(), "Animation name is null or empty.");
}

VoPlayableAnimation::VoPlayableAnimation(const std::string& name, const platform::Playable& node, double baseDuration,
                                         const std::shared_ptr<platform::PlayableAsset>& playableAsset,
                                         const std::shared_ptr<platform::EngineObject>& animationPeer) {
    AssertName(name);
    VoAssert::IsTrue(node.IsValid(), "Playable is not valid for animation '{0}'", name);
    VoAssert::IsTrue(animationPeer != nullptr, "No animationPeer for animation '{0}'", name);
    _name = name;
    _peer = std::make_shared<VoPlayableWrapper>(node);
    // A negative length becomes 0, which IsAtEnd treats as finished from the start.
    BaseDuration = baseDuration < 0.0 ? 0.0 : baseDuration;
    Hash = platform::Animator::StringToHash(name);
    SourceAsset = playableAsset;
    // A timeline asset is its own identity here, because the animator plays such assets on one
    // shared player. Lookups by inspector data compare AnimationPeer, so storing the player would
    // make those records indistinguishable.
    if (std::dynamic_pointer_cast<platform::TimelineAsset>(playableAsset)) {
        AnimationPeer = playableAsset;
    } else {
        AnimationPeer = animationPeer;
    }
    // Kept apart from _peer because the graph node and the timeline player it controls each have a
    // time; Evaluate has to move both.
    if (auto director = std::dynamic_pointer_cast<platform::TimelinePlayer>(animationPeer)) _directorPeer = director;
}

VoPlayableAnimation::VoPlayableAnimation(const std::string& name,
                                         const std::shared_ptr<platform::TimelinePlayer>& director) {
    AssertName(name);
    VoAssert::IsTrue(director != nullptr, "No timeline player for animation '{0}'", name);
    _name = name;
    if (director) {
        _peer = std::make_shared<VoTimelinePlayerWrapper>(director);
        // A looping player has no end, so its length is infinite and IsAtEnd stays false.
        BaseDuration =
            director->GetExtrapolationMode() == platform::DirectorWrapMode::Loop ? Infinity : director->GetDuration();
    }
    Hash = platform::Animator::StringToHash(name);
    AnimationPeer = director;
}

VoPlayableAnimation::VoPlayableAnimation(const std::string& name, const std::shared_ptr<VoPlayableBehaviour>& behaviour,
                                         const std::shared_ptr<VoPlayableAsset>& asset) {
    AssertName(name);
    VoAssert::IsTrue(behaviour != nullptr, "Behaviour is null for animation '{0}'", name);
    _name = name;
    if (behaviour) {
        // BaseDuration is set first because the replacement built on the next line takes it as its
        // length.
        BaseDuration = behaviour->StandaloneClipData.Duration;
        _peer = std::make_shared<VoTimelineReplacement>(std::vector<std::shared_ptr<VoPlayableBehaviour>>{behaviour},
                                                        BaseDuration);
    }
    Hash = platform::Animator::StringToHash(name);
    AnimationPeer = asset;
}

VoPlayableAnimation::VoPlayableAnimation(const std::string& name, std::shared_ptr<IVoPlayable> peer,
                                         double baseDuration, const std::shared_ptr<VoPlayableAsset>& asset) {
    AssertName(name);
    VoAssert::IsTrue(peer != nullptr, "IVoPlayable is null for animation '{0}'", name);
    _name = name;
    _peer = std::move(peer);
    BaseDuration = baseDuration < 0.0 ? 0.0 : baseDuration;
    Hash = platform::Animator::StringToHash(name);
    AnimationPeer = asset;
}

IVoPlayable* VoPlayableAnimation::Peer() const {
    VoAssert::IsTrue(_peer != nullptr && _peer->IsValid(),
                     "Playable peer is not valid on animation '{0}'.  It may have been deleted.", _name);
    return _peer.get();
}

IVoPlayable& VoPlayableAnimation::Live() const {
    IVoPlayable* peer = Peer();
    if (peer == nullptr) throw std::logic_error("Animation '" + _name + "' has no playable peer");
    return *peer;
}

// Tests the pointer directly instead of calling Live, so a default-made record can be asked
// without an exception.
bool VoPlayableAnimation::IsValid() const { return _peer != nullptr && _peer->IsValid(); }
bool VoPlayableAnimation::IsEnginePlayable() const { return _peer != nullptr && _peer->IsEnginePlayable(); }
double VoPlayableAnimation::GetSpeed() const { return Live().GetSpeed(); }
void VoPlayableAnimation::SetSpeed(double speed) const { Live().SetSpeed(speed); }
VoPlayState VoPlayableAnimation::GetPlayState() const { return Live().GetPlayState(); }
void VoPlayableAnimation::SetPlayState(VoPlayState state) const { Live().SetPlayState(state); }
platform::Playable VoPlayableAnimation::GetPlayable() const { return Live().GetPlayable(); }
platform::PlayableHandle VoPlayableAnimation::GetHandle() const { return Live().GetHandle(); }
void VoPlayableAnimation::Destroy() const { Live().Destroy(); }

double VoPlayableAnimation::Duration() const {
    // Returns before GetSpeed, so a default-made record gives 0 instead of throwing. Otherwise a
    // length of 10 at speed -2 gives 5, and at speed 0 it gives infinity.
    if (BaseDuration <= 0.0) return 0.0;
    return std::abs(BaseDuration / GetSpeed());
}

double VoPlayableAnimation::GetTime() const {
    return _hasPlaybackTimeOverride ? _playbackTimeOverride : Live().GetTime();
}

// GetTime on this copy returns the new value until Evaluate runs; another copy asks the shared
// peer.
void VoPlayableAnimation::SetTime(double seconds) {
    Live().SetTime(seconds);
    _hasPlaybackTimeOverride = true;
    _playbackTimeOverride = seconds;
}

void VoPlayableAnimation::Evaluate(double deltaTime) {
    IVoPlayable& peer = Live();
    bool timeWasSet = false;
    platform::TimelinePlayer* director = _directorPeer.Get();
    if (_hasPlaybackTimeOverride) {
        peer.SetTime(_playbackTimeOverride);
        if (director != nullptr) {
            // The timeline player needs the same time as its node, otherwise the two would be
            // evaluated at different positions.
            director->SetTime(_playbackTimeOverride);
            timeWasSet = true;
        }
        _hasPlaybackTimeOverride = false;
        _playbackTimeOverride = 0.0;
    }
    peer.Evaluate(deltaTime);
    // Without a waiting time, a player that is not in Manual mode runs on its own clock and is not
    // stepped here. After a waiting time of 2.0 it is evaluated at 2.0 + deltaTime, so a deltaTime
    // of 0 shows exactly the requested frame.
    if (director != nullptr && (timeWasSet || director->GetTimeUpdateMode() == platform::DirectorUpdateMode::Manual)) {
        director->SetTime(director->GetTime() + deltaTime);
        director->Evaluate();
    }
}

bool VoPlayableAnimation::IsAtEnd() const {
    // Tested first, since a repeating animation running backwards would otherwise count as ended
    // at time 0.
    if (BaseDuration == Infinity) return false;
    if (BaseDuration <= 0.0) return true;
    const double time = GetTime();
    // The end depends on direction: with a length of 2, time 2 is the end at speed 1 and the
    // beginning at speed -1.
    return GetSpeed() < 0.0 ? time <= 0.0 : time >= BaseDuration;
}

void VoPlayableAnimation::SetToBeginning() { SetTime(GetSpeed() < 0.0 ? BaseDuration : 0.0); }

void VoPlayableAnimation::SetToEnd() { SetTime(GetSpeed() < 0.0 ? 0.0 : BaseDuration); }

std::string VoPlayableAnimation::ToString() const {
    // Speed and time come from the peer through Live, so a record without one has to return here.
    if (!IsValid()) return "VoPlayableAnimation (Invalid)";
    return "Name: " + _name + "; BaseDuration: " + VoArg::DoubleText(BaseDuration) +
           "; Speed: " + VoArg::DoubleText(GetSpeed()) + "; Duration: " + VoArg::DoubleText(Duration()) +
           "; Time=" + VoArg::DoubleText(GetTime());
}

// Lets the GetBehaviour template in the header assert without the header including VoAssert.h.
void VoAssertBehaviourFound(bool found) { VoAssert::IsTrue(found, "No behaviour of that type on the animation."); }

// ---- inspector data ----

VoPlayableAnimationData::VoPlayableAnimationData(std::shared_ptr<platform::EngineObject> animation,
                                                 std::vector<std::shared_ptr<platform::EngineObject>> bindings)
    : Animation(std::move(animation)) {
    // No bindings read as the shared empty array: nothing to hold apiece.
    if (!bindings.empty())
        _genericBindings = std::make_shared<std::vector<std::shared_ptr<platform::EngineObject>>>(std::move(bindings));
}

// The static lives for the rest of the program, so the returned reference does not depend on any
// record.
const std::vector<std::shared_ptr<platform::EngineObject>>& VoPlayableAnimationData::Empty() {
    static const std::vector<std::shared_ptr<platform::EngineObject>> empty;
    return empty;
}

const std::vector<std::shared_ptr<platform::EngineObject>>& VoPlayableAnimationData::GenericBindings() const {
    return _genericBindings ? *_genericBindings : Empty();
}

// A shared pointer can still hold an object the engine has destroyed, so a null test alone is not
// enough.
bool VoPlayableAnimationData::HasAnimation() const { return Animation != nullptr && !Animation->IsDestroyed(); }
