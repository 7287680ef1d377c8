#pragma once
// A sound player on a scene object. Nothing is heard: every start and stop
// goes to the audio log (AudioLog.h) and the playback state can be read.
//
// The playback model, stepped in the Audio place of every frame
// (FrameDriver.h) for each source that is playing:
// - time advances by the frame's unscaled delta times |pitch|;
// - a delayed play (PlayDelayed) is playing at once, with its time held at 0
//   until the delay (unscaled seconds) has run out; the rest of that frame
//   then advances the time;
// - a non-looping source stops when its time reaches the clip's length (a
//   zero length, or AudioSettings' fast mode, stops it at the next step); a
//   looping one wraps around and plays until stopped;
// - a stopped source reads time 0; one-shots play beside the main clip with
//   the same rules and do not change IsPlaying;
// - Stop, a new Play, disabling the source and destroying it stop what plays.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/Component.h"

namespace platform {

class AudioSource : public Component {
public:
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& GetClip() const noexcept { return _clip; }
    // A new clip does not stop what plays; it sounds from the next Play.
    void SetClip(std::shared_ptr<AudioClip> clip) noexcept { _clip = std::move(clip); }
    // Clamped to [0, 1].
    float GetVolume() const noexcept { return _volume; }
    void SetVolume(float volume) noexcept;
    // Clamped to [-3, 3]; 1 is the clip's own speed.
    float GetPitch() const noexcept { return _pitch; }
    void SetPitch(float pitch) noexcept;
    bool GetLoop() const noexcept { return _loop; }
    void SetLoop(bool loop) noexcept { _loop = loop; }
    // 0 is the most important, 256 the least; clamped to that range.
    int GetPriority() const noexcept { return _priority; }
    void SetPriority(int priority) noexcept;
    bool GetPlayOnAwake() const noexcept { return _playOnAwake; }
    void SetPlayOnAwake(bool play) noexcept { _playOnAwake = play; }
    // Null routes to no group.
    const std::shared_ptr<AudioMixerGroup>& GetOutputAudioMixerGroup() const noexcept { return _group; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) noexcept { _group = std::move(group); }

    // Playback position in seconds of the clip; clamped to the clip's length.
    float GetTime() const noexcept { return _time; }
    void SetTime(float seconds) noexcept;
    // Sounding or waiting out a delay.
    bool IsPlaying() const noexcept { return _playing; }
    // Seconds still to wait before a delayed play sounds.
    float GetRemainingDelay() const noexcept { return _delay; }

    // Plays the clip from the current time (a playing source first stops).
    // Nothing without a clip, or while the source is not active and enabled.
    void Play() { PlayDelayed(0.0f); }
    // A negative delay counts as 0.
    void PlayDelayed(float delaySeconds);
    void Stop();
    // Plays a clip once beside the main one, at volume times volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    int GetOneShotCount() const noexcept { return static_cast<int>(_oneShots.size()); }

    // Sources that are playing, live or not.
    static int GetPlayingCount() noexcept;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend void AdvanceAudio(float dt);
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float volume = 1.0f;
        float time = 0.0f;
    };
    void Advance(float dt);
    void LogEvent(bool start, const AudioClip* clip, float volume, float time, float delay, bool oneShot) const;
    float ClipLength(const AudioClip* clip) const noexcept;

    std::shared_ptr<AudioClip> _clip;
    std::shared_ptr<AudioMixerGroup> _group;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    int _priority = 128;
    bool _playOnAwake = true;
    bool _playing = false;
    float _time = 0.0f;
    float _delay = 0.0f;
    std::vector<OneShot> _oneShots;
};

// Steps every playing source by dt unscaled seconds; the frame driver's Audio
// hook does this, tests stepping outside frames may call it.
void AdvanceAudio(float dt);

}  // namespace platform
