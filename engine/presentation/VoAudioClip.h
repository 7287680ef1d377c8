#pragma once
// A sound asset: an authored record naming one or more audio clips and the
// rules for playing them (layers, a random pick or a rising melody, volume
// and pitch variation, a cap on simultaneous plays, a start delay, looping,
// an output group). Only the sound manager plays it:
//
//     VoSoundManager::Instance()->PlayClip(asset, 0.0f);
//
// The game reads it; only the sound manager writes TempoSync. The setters
// are for whoever authors the asset (scene builders, content, tests).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/EngineObject.h"

// The mixer group a sound asset plays into.
enum class VoAudioMixerGroups { Sfx = 0, Music = 1 };

class VoAudioClip : public platform::EngineObject {
public:
    struct SubClip {
        std::shared_ptr<platform::AudioClip> Clip;
        float Volume = 1.0f;
        // With alternative sets: marks the old set; otherwise mutes the layer.
        bool mute = false;
    };

    VoAudioClip() = default;
    explicit VoAudioClip(std::string name) : EngineObject(std::move(name)) {}

    VoAudioMixerGroups OutputAudioMixerGroup() const noexcept { return _outputAudioMixerGroup; }
    const std::vector<SubClip>& SubClips() const noexcept { return _subClips; }
    const std::shared_ptr<VoAudioClip>& LoopingClipToEnd() const noexcept { return _loopingClipToEnd; }
    int Priority() const noexcept { return _priority; }
    int MaxPlays() const noexcept { return _maxPlays; }
    float SimultaneousPlayTime() const noexcept { return _simultaneousPlayTime; }
    float StartDelay() const noexcept { return _startDelay; }
    float DelayBetweenClips() const noexcept { return _delayBetweenClips; }
    float TimeUntilNoteReset() const noexcept { return _timeUntilNoteReset; }
    bool Loop() const noexcept { return _loop; }
    bool LogDroppedClips() const noexcept { return _logDroppedClips; }
    bool TempoSync() const noexcept { return _tempoSync; }
    void SetTempoSync(bool tempoSync) noexcept { _tempoSync = tempoSync; }
    bool PitchMod() const noexcept { return _pitchMod; }
    bool VolumeMod() const noexcept { return _volumeMod; }
    bool UsesMelodicNotes() const noexcept { return _usesMelodicNotes; }
    bool HasAltSounds() const noexcept { return _hasAltSounds; }
    bool StopPlayback() const noexcept { return _stopPlayback; }
    bool PlayRandomAudioClip() const noexcept { return _playRandomAudioClip; }
    bool FakeHavingMultipleClips() const noexcept { return _fakeHavingMultipleClips; }

    // Authoring.
    VoAudioClip& SetOutputAudioMixerGroup(VoAudioMixerGroups group) noexcept {
        return Set(_outputAudioMixerGroup, group);
    }
    VoAudioClip& AddSubClip(std::shared_ptr<platform::AudioClip> clip, float volume = 1.0f, bool mute = false) {
        _subClips.push_back({std::move(clip), volume, mute});
        return *this;
    }
    VoAudioClip& SetSubClips(std::vector<SubClip> subClips) { return Set(_subClips, std::move(subClips)); }
    VoAudioClip& SetLoopingClipToEnd(std::shared_ptr<VoAudioClip> asset) {
        return Set(_loopingClipToEnd, std::move(asset));
    }
    VoAudioClip& SetPriority(int priority) noexcept { return Set(_priority, priority); }
    VoAudioClip& SetMaxPlays(int maxPlays) noexcept { return Set(_maxPlays, maxPlays); }
    VoAudioClip& SetSimultaneousPlayTime(float seconds) noexcept { return Set(_simultaneousPlayTime, seconds); }
    VoAudioClip& SetStartDelay(float seconds) noexcept { return Set(_startDelay, seconds); }
    VoAudioClip& SetDelayBetweenClips(float seconds) noexcept { return Set(_delayBetweenClips, seconds); }
    VoAudioClip& SetTimeUntilNoteReset(float seconds) noexcept { return Set(_timeUntilNoteReset, seconds); }
    VoAudioClip& SetLoop(bool loop) noexcept { return Set(_loop, loop); }
    VoAudioClip& SetLogDroppedClips(bool log) noexcept { return Set(_logDroppedClips, log); }
    VoAudioClip& SetPitchMod(bool on) noexcept { return Set(_pitchMod, on); }
    VoAudioClip& SetVolumeMod(bool on) noexcept { return Set(_volumeMod, on); }
    VoAudioClip& SetUsesMelodicNotes(bool on) noexcept { return Set(_usesMelodicNotes, on); }
    VoAudioClip& SetHasAltSounds(bool on) noexcept { return Set(_hasAltSounds, on); }
    VoAudioClip& SetStopPlayback(bool on) noexcept { return Set(_stopPlayback, on); }
    VoAudioClip& SetPlayRandomAudioClip(bool on) noexcept { return Set(_playRandomAudioClip, on); }
    VoAudioClip& SetFakeHavingMultipleClips(bool on) noexcept { return Set(_fakeHavingMultipleClips, on); }

    // Editor check: the first sub-clip without a clip is an error.
    bool EditorValidate(std::string& error) const;

private:
    template <class T, class V>
    VoAudioClip& Set(T& field, V&& value) {
        field = std::forward<V>(value);
        return *this;
    }

    VoAudioMixerGroups _outputAudioMixerGroup = VoAudioMixerGroups::Sfx;
    std::vector<SubClip> _subClips;
    std::shared_ptr<VoAudioClip> _loopingClipToEnd;
    int _priority = 128;
    int _maxPlays = 1;
    float _simultaneousPlayTime = 0.1f;
    float _startDelay = 0.0f;
    float _delayBetweenClips = 0.0f;
    float _timeUntilNoteReset = 0.0f;
    bool _loop = false;
    bool _logDroppedClips = false;
    bool _tempoSync = false;
    bool _pitchMod = false;
    bool _volumeMod = false;
    bool _usesMelodicNotes = false;
    bool _hasAltSounds = false;
    bool _stopPlayback = false;
    bool _playRandomAudioClip = false;
    bool _fakeHavingMultipleClips = false;
};
