// The audio stand-in: sources, listeners, settings and the audio log.

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/engine/AudioListener.h"
#include "platform/engine/AudioLog.h"
#include "platform/engine/AudioSettings.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/FrameSteps.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace platform {
namespace {

// The one record that settings, log, listeners and sources share. It owns none of the objects it
// points to: each adds itself and takes itself out again in its destructor at the latest, which is
// why the loops below follow the pointers without a null check. There is no lock, so use stays on
// one thread.
struct AudioState {
    std::deque<AudioLogEntry> log;
    std::vector<AudioSource*> sources;      // registered at wake, removed when freed
    std::vector<AudioListener*> listeners;  // enabled ones, in enable order
    int realVoices = AudioSettings::DefaultRealVoiceCount;
    int virtualVoices = AudioSettings::DefaultVirtualVoiceCount;
    bool fastMode = false;
    bool hookAdded = false;
};

// Never destroyed: sources held by objects that outlive the static tables
// (a world torn down at exit) still unregister safely.
AudioState& State() {
    static AudioState* state = new AudioState;
    return *state;
}

// One hook for all sources, so a source started in any step of a frame
// advances in that frame's Audio place. World::Reset drops hooks; the next
// source to wake adds it again.
void EnsureAudioHook() {
    AudioState& state = State();
    if (state.hookAdded) return;
    // The delta time is read inside the hook, so each frame advances by its own length and not by
    // the one current at registration.
    FrameDriver::AddHook(FrameHook::Audio, [] { AdvanceAudio(Time::GetUnscaledDeltaTime()); });
    state.hookAdded = true;
}

// Stream formatting drops trailing zeros, so 1.0f prints as "1" and 0.5f as "0.5", which keeps log
// lines short and easy to compare.
std::string Number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

// ---- settings ----

int AudioSettings::GetRealVoiceCount() noexcept { return State().realVoices; }
int AudioSettings::GetVirtualVoiceCount() noexcept { return State().virtualVoices; }
void AudioSettings::SetRealVoiceCount(int count) noexcept { State().realVoices = std::max(1, count); }
void AudioSettings::SetVirtualVoiceCount(int count) noexcept { State().virtualVoices = std::max(1, count); }
bool AudioSettings::GetFastMode() noexcept { return State().fastMode; }
void AudioSettings::SetFastMode(bool fast) noexcept { State().fastMode = fast; }
void AudioSettings::Reset() noexcept {
    AudioState& state = State();
    state.realVoices = DefaultRealVoiceCount;
    state.virtualVoices = DefaultVirtualVoiceCount;
    state.fastMode = false;
}

// ---- log ----

std::string AudioLogEntry::ToString() const {
    std::ostringstream out;
    out << (kind == Kind::Start ? "start" : "stop") << " frame=" << frame << " source=" << source << " clip=" << clip
        << " group=" << group << " volume=" << Number(volume) << " pitch=" << Number(pitch)
        << " loop=" << (loop ? 1 : 0) << " delay=" << Number(delay) << " time=" << Number(time);
    if (oneShot) out << " oneshot";
    return out.str();
}

// This is the live log, not a copy: a later Append or Clear changes what the caller sees and can
// invalidate its iterators. GetStarts and GetStops return copies that stay as they were.
const std::deque<AudioLogEntry>& AudioLog::GetEntries() noexcept { return State().log; }

static std::vector<AudioLogEntry> OfKind(AudioLogEntry::Kind kind) {
    std::vector<AudioLogEntry> found;
    for (const auto& entry : State().log)
        if (entry.kind == kind) found.push_back(entry);
    return found;
}

std::vector<AudioLogEntry> AudioLog::GetStarts() { return OfKind(AudioLogEntry::Kind::Start); }
std::vector<AudioLogEntry> AudioLog::GetStops() { return OfKind(AudioLogEntry::Kind::Stop); }
std::vector<std::string> AudioLog::GetStartedClips() {
    std::vector<std::string> clips;
    for (const auto& entry : GetStarts()) clips.push_back(entry.clip);
    return clips;
}
void AudioLog::Clear() noexcept { State().log.clear(); }
void AudioLog::Append(AudioLogEntry entry) {
    std::deque<AudioLogEntry>& log = State().log;
    // Dropping before adding keeps the size at Capacity or below. With 4096 entries held, the
    // 4097th sound event pushes out the first, so GetStarts and GetStops no longer see it either.
    if (log.size() >= Capacity) log.pop_front();
    log.push_back(std::move(entry));
}

// ---- listener ----

AudioListener::~AudioListener() {
    // Usually OnDisable has taken the listener out already, and then this finds nothing and
    // changes nothing. It guards against a stale pointer that GetActive could hand out.
    auto& listeners = State().listeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

int AudioListener::GetCount() noexcept { return static_cast<int>(State().listeners.size()); }

AudioListener* AudioListener::GetActive() noexcept {
    auto& listeners = State().listeners;
    // OnEnable appends, so the last element is the latest enabled. When that one is disabled, the
    // listener enabled before it becomes active again.
    return listeners.empty() ? nullptr : listeners.back();
}

void AudioListener::OnEnable() { State().listeners.push_back(this); }

void AudioListener::OnDisable() {
    auto& listeners = State().listeners;
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

// ---- source ----

AudioSource::~AudioSource() {
    // The source stays registered through disabling and destruction until it is freed here;
    // otherwise AdvanceAudio and GetPlayingCount would read freed memory.
    auto& sources = State().sources;
    sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
}

void AudioSource::SetVolume(float volume) noexcept {
    // The finite check comes first because std::clamp lets NaN through. Infinity also ends at 0
    // and not at the upper limit: 2.5 gives 1, but +infinity gives 0.
    _volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}
void AudioSource::SetPitch(float pitch) noexcept {
    // A non-finite pitch falls back to normal speed, since 0 would hold the playback time still. A
    // pitch of -5 becomes -3.
    _pitch = std::isfinite(pitch) ? std::clamp(pitch, -3.0f, 3.0f) : 1.0f;
}
void AudioSource::SetPriority(int priority) noexcept { _priority = std::clamp(priority, 0, 256); }

void AudioSource::SetTime(float seconds) noexcept {
    if (!std::isfinite(seconds)) seconds = 0.0f;
    // The limit is the clip's own length even in fast mode; without a clip the time can only be 0.
    _time = std::clamp(seconds, 0.0f, _clip ? _clip->Length() : 0.0f);
}

float AudioSource::ClipLength(const AudioClip* clip) const noexcept {
    // Fast mode is applied here, at each step, so switching it on also ends non-looping sounds
    // that are already playing at their next step.
    if (clip == nullptr || AudioSettings::GetFastMode()) return 0.0f;
    return std::max(0.0f, clip->Length());
}

void AudioSource::LogEvent(bool start, const AudioClip* clip, float volume, float time, float delay,
                           bool oneShot) const {
    AudioLogEntry entry;
    entry.kind = start ? AudioLogEntry::Kind::Start : AudioLogEntry::Kind::Stop;
    entry.frame = Time::GetFrameCount();
    entry.time = time;
    // An entry stores names and the group path as text, so it stays readable after the object,
    // clip or group is gone. Without an object, clip or group the field stays empty.
    if (const SceneObject* object = GetSceneObject()) entry.source = object->GetName();
    if (clip != nullptr) entry.clip = clip->GetName();
    if (_group) entry.group = _group->GetPath();
    entry.volume = volume;
    entry.pitch = _pitch;
    entry.loop = oneShot ? false : _loop;
    entry.delay = delay;
    entry.oneShot = oneShot;
    AudioLog::Append(std::move(entry));
}

void AudioSource::PlayDelayed(float delaySeconds) {
    if (!_clip) return;
    if (!IsActiveAndEnabled()) {
        PlatformLog::Log(LogLevel::Warning, "Can not play a disabled audio source", this);
        return;
    }
    // Stop sets the time back to 0, so replaying a playing source starts from the beginning, while
    // a position given to a stopped source by SetTime is kept. The stop entry also lands in the
    // log before the new start.
    if (_playing) Stop();
    _delay = std::isfinite(delaySeconds) ? std::max(0.0f, delaySeconds) : 0.0f;
    _playing = true;
    LogEvent(true, _clip.get(), _volume, _time, _delay, false);
}

void AudioSource::Stop() {
    // One-shots are ended before the check on _playing because they can sound while the main clip
    // is silent.
    for (const OneShot& shot : _oneShots) LogEvent(false, shot.clip.get(), shot.volume, shot.time, 0.0f, true);
    _oneShots.clear();
    if (!_playing) return;
    // Logged before the fields are cleared, so the entry carries the position where the sound
    // ended and not 0.
    LogEvent(false, _clip.get(), _volume, _time, 0.0f, false);
    _playing = false;
    _delay = 0.0f;
    _time = 0.0f;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        PlatformLog::Log(LogLevel::Warning, "Can not play a disabled audio source", this);
        return;
    }
    const float scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    // The volume is fixed at this moment, so a later SetVolume does not touch the shot, while a
    // pitch change does, as Advance reads the pitch at each step. The scale has no upper limit:
    // volume 0.5 with scale 3 gives 1.5.
    OneShot shot{std::move(clip), _volume * scale, 0.0f};
    LogEvent(true, shot.clip.get(), shot.volume, 0.0f, 0.0f, true);
    _oneShots.push_back(std::move(shot));
}

void AudioSource::Advance(float dt) {
    // A negative pitch moves the time forward just like a positive one. At pitch 0 the time stands
    // still, so a clip with a positive length does not reach its end.
    const float speed = std::fabs(_pitch);
    for (size_t i = 0; i < _oneShots.size();) {
        OneShot& shot = _oneShots[i];
        shot.time += dt * speed;
        const float length = ClipLength(shot.clip.get());
        if (shot.time >= length) {
            // The end is logged at the clip's length and not at the overshoot: a shot at 0.75 of a
            // 1 second clip stepped by 0.5 reaches 1.25 but logs 1.
            LogEvent(false, shot.clip.get(), shot.volume, length, 0.0f, true);
            // Erasing moves the next shot into slot i, so the index advances only when nothing was
            // removed; otherwise a shot would miss its step.
            _oneShots.erase(_oneShots.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (!_playing) return;
    float sounding = dt;
    if (_delay > 0.0f) {
        if (dt < _delay) {
            _delay -= dt;
            return;
        }
        // Only the part of the frame after the delay counts. With 0.25 left and a step of 1, the
        // sound gets 0.75, which at pitch 2 moves the time by 1.5.
        sounding = dt - _delay;
        _delay = 0.0f;
    }
    _time += sounding * speed;
    const float length = ClipLength(_clip.get());
    if (_loop) {
        // fmod keeps the overshoot, even over several rounds: time 5 in a 2 second clip becomes 1.
        // A zero length has to be handled apart, as fmod by 0 gives NaN.
        _time = length > 0.0f ? std::fmod(_time, length) : 0.0f;
        return;
    }
    if (_time >= length) {
        // Set before Stop so that the stop entry shows the full length; Stop then puts the time
        // back to 0.
        _time = length;
        Stop();
    }
}

int AudioSource::GetPlayingCount() noexcept {
    int count = 0;
    for (const AudioSource* source : State().sources) count += source->_playing ? 1 : 0;
    return count;
}

void AudioSource::Awake() {
    State().sources.push_back(this);
    EnsureAudioHook();
}

void AudioSource::OnEnable() {
    // This runs at each enable, not just the first, so switching a source off and on again starts
    // its clip anew.
    if (_playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AdvanceAudio(float dt) {
    // A bad step is dropped whole, because a NaN added to a playback time would stay there and the
    // end test would then never be true.
    if (!std::isfinite(dt) || dt < 0.0f) return;
    // A copy: nothing here frees sources, but the list must not move under us.
    const std::vector<AudioSource*> sources = State().sources;
    for (AudioSource* source : sources)
        if (!source->IsDestroyed()) source->Advance(dt);
}

namespace detail {

// Sources and listeners are left registered, since they take themselves out. The hook flag must be
// cleared together with the frame driver's hooks, or EnsureAudioHook would return early and no
// sound would advance.
void ResetAudio() noexcept {
    AudioState& state = State();
    state.log.clear();
    state.hookAdded = false;
    AudioSettings::Reset();
}

}  // namespace detail
}  // namespace platform
