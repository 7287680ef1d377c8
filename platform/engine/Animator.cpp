/*
 * Runs state-machine animators and keeps the animation clock they are stepped with. Once a frame
 * StepAnimators works out the scaled and unscaled deltas, steps playable graphs and timeline
 * players, then updates the registered animators that are active. An animator registers through
 * JoinStep once it is awake and has a controller; Play and SetController only choose a state,
 * whose enter hook waits for the next Update. Hooks may call back into the animator, so Update
 * checks its controller again after each one. ResetAnimation returns the registry and the clock to
 * their starting state.
 */
#include "platform/engine/Animator.h"
#include "platform/engine/AnimationClock.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/FrameDriver.h"
#include "platform/engine/FrameSteps.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Timeline.h"

namespace platform {

namespace {
// The address beside the weak reference: a frame reads whether an animator
// is active without locking the many that are not.
struct AnimatorEntry {
    std::weak_ptr<Animator> life;
    Animator* animator = nullptr;
};

std::vector<AnimatorEntry>& Animators() {
    static std::vector<AnimatorEntry> animators;
    return animators;
}
int stepGeneration = 0;  // one more at each reset, which forgets every entry
}  // namespace

// The arithmetic is unsigned so that overflow wraps. The cast to uint8_t keeps a byte above 127
// from being sign-extended and changing the upper bits of the hash.
int32_t Animator::StringToHash(std::string_view name) noexcept {
    uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

bool AnimatorStateInfo::IsName(std::string_view name) const noexcept {
    const int32_t hash = Animator::StringToHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

// The reference points into the states vector, so adding another state may invalidate it.
AnimatorState& AnimatorController::AddState(AnimatorState state) {
    states.push_back(std::move(state));
    return states.back();
}

void AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    parameters.push_back({std::move(name), type, defaultValue});
}

// A state answers to its plain name and to its layer path, so Idle is found as "Idle" and as "Base
// Layer.Idle". With duplicate names the first state added wins.
int AnimatorController::FindState(int32_t hash) const noexcept {
    for (size_t i = 0; i < states.size(); ++i) {
        const int32_t shortHash = Animator::StringToHash(states[i].name);
        if (hash == shortHash || hash == Animator::StringToHash(layerName + "." + states[i].name))
            return static_cast<int>(i);
    }
    return -1;
}

// Most animators are driven by a playable graph alone and never get a
// controller: the step leaves them out.
void Animator::Awake() {
    _awake = true;
    if (_controller) JoinStep();
}

// The generation stops a second entry for the same animator. A reset raises the shared number,
// which lets an animator that outlives it join again. The initial -1 never equals a real
// generation, as those start at 0.
void Animator::JoinStep() {
    if (_stepGeneration == stepGeneration) return;
    _stepGeneration = stepGeneration;
    Animators().push_back({std::static_pointer_cast<Animator>(shared_from_this()), this});
}

// Giving the same controller again also restarts it. The default state is only marked here: its
// OnStateEnter is heard in the next Update, after the parameters have their defaults.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    _controller = std::move(controller);
    _current = -1;
    _next = -1;
    _enterPending = false;
    ResetParameters();
    if (_controller && !_controller->states.empty()) Enter(0);
    if (_controller && _awake) JoinStep();
}

void Animator::ResetParameters() {
    _values.clear();
    if (!_controller) return;
    for (const auto& parameter : _controller->parameters) _values[parameter.name] = parameter.defaultValue;
}

void Animator::SetTrigger(std::string_view name) { SetBool(name, true); }

void Animator::SetTrigger(int32_t nameHash) {
    if (!_controller) return;
    for (const auto& parameter : _controller->parameters)
        if (StringToHash(parameter.name) == nameHash) SetTrigger(parameter.name);
}

std::vector<std::shared_ptr<AnimationClip>> AnimatorController::GetAnimationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> clips;
    for (const auto& state : states)
        if (state.motion && std::find(clips.begin(), clips.end(), state.motion) == clips.end())
            clips.push_back(state.motion);
    return clips;
}
void Animator::ResetTrigger(std::string_view name) { SetBool(name, false); }

// Values of all parameter types live in one float map, so a bool is 0 or 1 and an integer is exact
// only up to 16777216. GetInteger truncates towards zero.
void Animator::SetBool(std::string_view name, bool value) { SetFloat(name, value ? 1.0f : 0.0f); }
bool Animator::GetBool(std::string_view name) const { return GetFloat(name) != 0.0f; }
void Animator::SetInteger(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
int Animator::GetInteger(std::string_view name) const { return static_cast<int>(GetFloat(name)); }

// Only ResetParameters creates entries, so a name the controller did not declare, or any name
// without a controller, is dropped here.
void Animator::SetFloat(std::string_view name, float value) {
    auto found = _values.find(name);
    if (found != _values.end()) found->second = value;
}

float Animator::GetFloat(std::string_view name) const {
    auto found = _values.find(name);
    return found == _values.end() ? 0.0f : found->second;
}

bool Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    return Play(StringToHash(stateName), layer, normalizedTime);
}

bool Animator::Play(int32_t stateHash, int layer, float normalizedTime) {
    if (!_controller || layer > 0) return false;
    const int state = _controller->FindState(stateHash);
    if (state < 0) return false;
    _next = -1;
    Enter(state);
    // Set after Enter, which zeroes the time. An infinite or NaN start would otherwise stay in
    // every later sum.
    _currentTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    return true;
}

void Animator::Enter(int state) {
    _current = state;
    _currentTime = 0.0f;
    _enterPending = true;
}

AnimatorStateInfo Animator::Info(int state, float normalizedTime) const {
    AnimatorStateInfo info;
    if (!_controller || state < 0 || state >= static_cast<int>(_controller->states.size())) return info;
    const AnimatorState& s = _controller->states[static_cast<size_t>(state)];
    info.shortNameHash = StringToHash(s.name);
    info.fullPathHash = StringToHash(_controller->layerName + "." + s.name);
    info.normalizedTime = normalizedTime;
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return layer == 0 ? Info(_current, _currentTime) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    return layer == 0 ? Info(_next, _nextTime) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const { return layer == 0 && _next >= 0; }

bool Animator::HasState(int layer, int32_t stateHash) const {
    return layer == 0 && _controller && _controller->FindState(stateHash) >= 0;
}

// All conditions must hold, so a transition without conditions passes. An undeclared parameter
// fails the transition even for IfNot, rather than counting as 0.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    for (const auto& condition : transition.conditions) {
        auto found = _values.find(condition.parameter);
        if (found == _values.end()) return false;
        const float value = found->second;
        bool holds = false;
        switch (condition.mode) {
            case AnimatorConditionMode::If: holds = value != 0.0f; break;
            case AnimatorConditionMode::IfNot: holds = value == 0.0f; break;
            case AnimatorConditionMode::Greater: holds = value > condition.threshold; break;
            case AnimatorConditionMode::Less: holds = value < condition.threshold; break;
            case AnimatorConditionMode::Equals: holds = value == condition.threshold; break;
            case AnimatorConditionMode::NotEqual: holds = value != condition.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

namespace {
// Gives the step in normalised time: 0.5 s in a state of length 2 at speed 1 is 0.25. A state
// without length counts as one full play per step, whatever dt is, which also avoids dividing by
// zero.
float Advance(const AnimatorState& state, float dt) {
    return state.length > 0.0f ? dt * state.speed / state.length : 1.0f;
}
}  // namespace

void Animator::Update(float dt) {
    if (!_controller || _current < 0) return;
    auto controller = _controller;  // a behaviour may swap it
    auto stateAt = [&](int index) -> const AnimatorState& { return controller->states[static_cast<size_t>(index)]; };
    // Hooks run over a copy of the state's list, so one that edits the list does not disturb the
    // loop.
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
    auto notify = [&](int state, bool enter) {
        behaviours = stateAt(state).behaviours;
        const AnimatorStateInfo info = Info(state, state == _current ? _currentTime : _nextTime);
        for (const auto& behaviour : behaviours) {
            if (enter) {
                behaviour->OnStateEnter(*this, info, 0);
            } else {
                behaviour->OnStateUpdate(*this, info, 0);
            }
            // With another controller the indices _current and _next no longer refer to the states
            // held here, so false makes Update stop at once.
            if (_controller != controller) return false;
        }
        return true;
    };
    if (_enterPending) {
        // Cleared before the hook runs, so a Play inside it sets the flag again and the new state
        // gets its own enter at the next step.
        _enterPending = false;
        if (!notify(_current, true)) return;
    }
    _currentTime += Advance(stateAt(_current), dt);
    if (_next >= 0) {
        _nextTime += Advance(stateAt(_next), dt);
        _transitionElapsed += dt;
        // The target heard OnStateEnter when the transition started, so it takes over with the
        // time it has already gathered and no second enter. No new transition is looked for in
        // this step.
        if (_transitionElapsed >= _transitionDuration) {
            _current = _next;
            _currentTime = _nextTime;
            _next = -1;
        }
    } else {
        const std::string& currentName = stateAt(_current).name;
        for (const auto& transition : controller->transitions) {
            // A transition from any state also matches when its target is already current, and
            // then restarts that state.
            if (!transition.from.empty() && transition.from != currentName) continue;
            // The time is not wrapped for looping states, so it counts whole plays. An exit time
            // of 0.75 in a 2 s state at speed 1 passes after 1.5 s and stays passed in later
            // loops.
            if (transition.hasExitTime && _currentTime < transition.exitTime) continue;
            if (!ConditionsHold(transition)) continue;
            const int target = controller->FindState(StringToHash(transition.to));
            // An unknown target is skipped before any trigger is used up, so a later transition
            // can still take it.
            if (target < 0) continue;
            // Only triggers go back to 0; bools and numbers keep their values. This comes before
            // the enter hook, so a trigger set by the hook survives for the next step.
            for (const auto& condition : transition.conditions)
                for (const auto& parameter : controller->parameters)
                    if (parameter.type == AnimatorParameterType::Trigger && parameter.name == condition.parameter)
                        _values[parameter.name] = 0.0f;
            if (transition.duration <= 0.0f) {
                _current = target;
                _currentTime = 0.0f;
                if (!notify(_current, true)) return;
            } else {
                _next = target;
                _nextTime = 0.0f;
                _transitionElapsed = 0.0f;
                _transitionDuration = transition.duration;
                if (!notify(_next, true)) return;
            }
            // At most one transition starts per step, so a chain of instant transitions takes one
            // step for each link.
            break;
        }
    }
    if (!notify(_current, false)) return;
    // _next is read again here because the hook before may have called Play, which ends the
    // transition.
    if (_next >= 0 && !notify(_next, false)) return;
    // Looked up again for the same reason: the hooks may have made another state current.
    const AnimatorState& current = stateAt(_current);
    if (current.motion && GetSceneObject() != nullptr) {
        const float length = current.motion->GetLength();
        float time = _currentTime * current.length;
        // Normalised time becomes seconds by the state's length, then is fitted to the clip's own.
        // At 1.25 in a 2 s state that is 2.5 s: a looping 2 s clip is sampled at 0.5 s, any other
        // at its end, 2 s. A clip without length skips this, since fmod by 0 gives NaN.
        if (length > 0.0f) time = current.motion->IsLooping() ? std::fmod(time, length) : std::min(time, length);
        current.motion->SampleAnimation(*GetSceneObject(), time);
    }
}

namespace {
bool zeroLengthAnimations = false;

// Zero-length animation time: like the game clock's, it moves when a frame
// begins (by the step of that frame) and stays for the rest of the frame
// and the time after it. The animators step reads it every frame, so no
// frame goes uncounted.
struct ZeroLengthTime {
    int frame = -1;  // the last frame begun that is counted
    double scaled = 0.0, unscaled = 0.0;

    // With a frame count of 9 this gives 9 while a frame runs and 8 between frames, so code
    // running between frames still sees the time of the frame before.
    static int LastFrameBegun() noexcept { return Time::GetFrameCount() - (FrameDriver::IsRunningFrame() ? 0 : 1); }
    void Restart() noexcept {
        frame = LastFrameBegun();
        scaled = Time::GetTime();
        unscaled = Time::GetUnscaledTime();
    }
    // Catches up on frames begun since the last call, so repeated calls in one frame add nothing.
    // Three frames behind adds 3 x 3600 = 10800 s.
    const ZeroLengthTime& Current() noexcept {
        const int begun = LastFrameBegun();
        if (begun < frame) Restart();  // the clock went back to the start
        if (begun > frame) {
            const int frames = begun - frame;
            // The argument is ignored in zero-length mode. All missed frames take the present time
            // scale, which is why the clock should be read in each frame.
            scaled += frames * static_cast<double>(AnimationClock::ScaledDelta(0.0f));
            unscaled += frames * static_cast<double>(AnimationClock::ZeroLengthStep);
            frame = begun;
        }
        return *this;
    }
};
ZeroLengthTime zeroLengthTime;
}  // namespace

void AnimationClock::SetZeroLength(bool zeroLength) noexcept {
    // Animation time goes on from the game clock's.
    if (zeroLength && !zeroLengthAnimations) zeroLengthTime.Restart();
    // Leaving the mode returns to the game clock, which may lie far behind the stepped times, so a
    // start time taken in one mode should not be compared with a time from the other.
    zeroLengthAnimations = zeroLength;
}
bool AnimationClock::IsZeroLength() noexcept { return zeroLengthAnimations; }

float AnimationClock::ScaledDelta(float scaledDt) noexcept {
    if (!zeroLengthAnimations) return scaledDt;
    return Time::GetTimeScale() > 0.0f ? ZeroLengthStep : 0.0f;
}

float AnimationClock::UnscaledDelta(float unscaledDt) noexcept {
    return zeroLengthAnimations ? ZeroLengthStep : unscaledDt;
}

float AnimationClock::GetDeltaTime() noexcept { return ScaledDelta(Time::GetDeltaTime()); }
float AnimationClock::GetUnscaledDeltaTime() noexcept { return UnscaledDelta(Time::GetUnscaledDeltaTime()); }

float AnimationClock::GameSeconds(float animationSeconds) noexcept {
    return zeroLengthAnimations ? 0.0f : animationSeconds;
}

double AnimationClock::GetTime() noexcept {
    if (!zeroLengthAnimations) return Time::GetTime();
    return zeroLengthTime.Current().scaled;
}

double AnimationClock::GetUnscaledTime() noexcept {
    if (!zeroLengthAnimations) return Time::GetUnscaledTime();
    return zeroLengthTime.Current().unscaled;
}

namespace detail {

void StepAnimators() {
    const float scaled = AnimationClock::ScaledDelta(Time::GetDeltaTime());
    const float unscaled = AnimationClock::UnscaledDelta(Time::GetUnscaledDeltaTime());
    // Counts this frame even if nobody asks for the time, and does so before hooks can change the
    // time scale.
    if (zeroLengthAnimations) zeroLengthTime.Current();
    StepPlayableGraphs(scaled, unscaled);
    StepTimelinePlayers(scaled, unscaled);
    auto& animators = Animators();
    animators.erase(std::remove_if(animators.begin(), animators.end(), [](const auto& a) { return a.life.expired(); }),
                    animators.end());
    // The animators there at the start, by index: ones that wake or get a
    // controller meanwhile are appended (nothing is removed until the next
    // frame) and wait for it.
    const size_t count = animators.size();
    // The second test matters when a hook resets animation, which empties the list during the
    // loop.
    for (size_t i = 0; i < count && i < animators.size(); ++i) {
        const AnimatorEntry& entry = animators[i];
        // The raw pointer may be followed only after the expiry check. The lock below then keeps
        // the animator alive if a hook drops its last owner.
        if (entry.life.expired() || !entry.animator->IsActiveAndEnabled()) continue;
        auto animator = entry.life.lock();
        if (!animator) continue;
        const float dt = animator->GetUpdateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled;
        // The entry reference must not be used after this call: a hook that makes another animator
        // join can reallocate the list.
        animator->Update(dt * animator->GetSpeed());
    }
}

void ResetAnimation() noexcept {
    zeroLengthAnimations = false;
    zeroLengthTime = {};
    Animators().clear();
    ++stepGeneration;
    ResetTimelinePlayers();
    ResetPlayableGraphs();
}

}  // namespace detail

}  // namespace platform
