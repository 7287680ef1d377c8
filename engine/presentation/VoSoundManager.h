#pragma once
// The one component that plays sound assets. It owns a pool of audio
// sources on child objects, the main audio mixer with its SFX and Music
// groups, and the three stored mute settings. Views, buttons, animators and
// states hand it a sound asset and a delay:
//
//     VoSoundManager::Instance()->PlayClip(_buttonClickedAudio, 0.0f);
//
// What plays ends in the engine's audio log (platform/engine/AudioLog.h).
// Main thread only.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/VoSingletonComponent.h"
#include "engine/presentation/VoAudioClip.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

class VoMusicGroup;
class VoYieldInstruction;

class VoSoundManager : public VoSingletonComponent<VoSoundManager> {
public:
    using AudioMixerGroups = VoAudioMixerGroups;

    static constexpr const char* SfxGroupPath = "Master/SFX";
    static constexpr const char* MusicGroupPath = "Master/Music";
    static constexpr const char* MasterVolumeKey = "MasterVolume";
    static constexpr const char* MusicVolumeKey = "MusicVolume";
    static constexpr const char* SfxVolumeKey = "SFXVolume";
    static constexpr const char* MasterMuteKey = "MasterMute";
    static constexpr const char* MusicMuteKey = "MusicMute";
    static constexpr const char* SfxMuteKey = "SFXMute";
    static constexpr const char* UseNewSoundsKey = "UseNewSounds";
    static constexpr float DefaultMasterVolume = 0.0f;
    static constexpr float DefaultMusicVolume = -3.25f;
    static constexpr float DefaultSfxVolume = -0.3f;
    static constexpr float MutedVolume = -80.0f;

    // One running play: the sources it started, one per sub-clip played.
    struct ActiveClip {
        std::shared_ptr<VoAudioClip> Clip;
        std::vector<std::shared_ptr<platform::AudioSource>> Sources;
        bool IsFinished() const;
        bool operator==(const ActiveClip& other) const { return Clip == other.Clip && Sources == other.Sources; }
    };

    // Requests one play after delay seconds of game time. Gives the tag when a
    // delayed play was started, none otherwise. A missing asset is logged.
    std::optional<std::string> PlayClip(const std::shared_ptr<VoAudioClip>& asset, float delay = 0.0f,
                                        std::optional<std::string> tag = std::nullopt);
    // The position is not used: every sound is heard at the listener.
    void PlayClipAtPoint(const std::shared_ptr<VoAudioClip>& asset, platform::Vector3 position, float delay = 0.0f);
    // Stops the first running play of a looping asset.
    void StopLoop(const std::shared_ptr<VoAudioClip>& asset);

    // Tempo-synced assets wait here for the next music beat; the beat calls
    // PlayQueuedSounds, which plays each with no delay in queue order.
    void AddSoundToQueue(const std::shared_ptr<VoAudioClip>& asset);
    void PlayQueuedSounds();
    int QueuedSoundCount() const noexcept { return static_cast<int>(_sfxQueue.size()); }

    // The first pooled source that is not playing (other than `except`); a
    // new one while the pool is below the virtual-voice count; else null.
    std::shared_ptr<platform::AudioSource> GetSourceFromPool(const platform::AudioSource* except = nullptr);
    std::shared_ptr<platform::AudioSource> CreateAudioSource();

    const std::shared_ptr<platform::AudioMixerGroup>& SfxMixerGroup() const noexcept { return _sfxMixerGroup; }
    const std::shared_ptr<platform::AudioMixerGroup>& MusicMixerGroup() const noexcept { return _musicMixerGroup; }
    const std::shared_ptr<platform::AudioMixer>& MainMixer() const noexcept { return _mainMixer; }

    void MuteMaster(bool mute);
    // Silences the master while something plays over the game (an advert),
    // storing nothing, so a run killed meanwhile starts with the player's own
    // setting; false sets the master back by that stored setting.
    void HoldMasterSilent(bool silent);
    bool IsMasterHeldSilent() const noexcept { return _masterHeldSilent; }
    void MuteMusic(bool mute);
    void MuteSfx(bool mute);
    static bool IsMasterMuted();
    static bool IsMusicMuted();
    static bool IsSfxMuted();
    static void SetUseNewSounds(bool useNewSounds);
    static bool GetUseNewSounds();

    // The object the manager (and its listener) follows; null for the origin.
    void SetFollowTransform(platform::SceneObject* follow);
    // Frees the clips of idle sources, forgets the running plays, destroys
    // the music group and empties the beat callback; what sounds goes on. A
    // cue switch still pending is dropped with the beat timer.
    void Unload();

    // The pool in the editor; empty on a device.
    std::vector<std::shared_ptr<platform::AudioSource>> EditorOnly_GetPool() const;
    const std::vector<ActiveClip>& ActiveClips() const noexcept { return _activeClips; }
    int PoolSize() const noexcept { return static_cast<int>(_audioSources.size()); }

    std::string GetSingletonSceneObjectName() const override { return "_SoundManager"; }
    // The application object creates the manager when it wakes. Once at start-up.
    static void ConnectToStartup();

    // ---- music: one cue of the current group at a time, switched on the beat ----
    using TempoSyncedFunction = std::function<void()>;

    // Makes the group current (the previous group component is destroyed)
    // and readies the streamed source at the group's volume.
    void InitializeMusic(VoMusicGroup* group);
    // Starts the cue and the beat timer at its tempo.
    void PlayMusic(int cue);
    // Asks for a switch on the next beat; past the end means the last cue.
    // A negative cue is refused with a logged error.
    void SetCurrentMusic(int cue);
    void StartIntroMusic();
    // Plays the current cue's clip; continues at once.
    VoYieldInstruction* ResumeDynamicMusic();
    void ImmediatelyStopMusic();
    // The function called on every beat, after a pending switch and the
    // queued tempo-synced sounds.
    void SetCallInTempo(TempoSyncedFunction callback);
    bool MusicUpdateLoopIsActive() const noexcept { return _musicUpdateLoopIsActive; }
    void SetMusicUpdateLoopIsActive(bool active) noexcept { _musicUpdateLoopIsActive = active; }
    // Sets the source to the music's volume and group and plays it.
    void PlayMusicalOneShot(platform::AudioSource& source);

    VoMusicGroup* MusicGroup() const noexcept;
    // The looping source of the cues, taken from the pool when missing;
    // null when the pool is exhausted.
    std::shared_ptr<platform::AudioSource> StreamedMusicSource();
    int WhichClip() const noexcept { return whichClip; }
    int TempClip() const noexcept { return tempClip; }
    const std::optional<std::vector<std::shared_ptr<platform::AudioSource>>>& MusicalHitSources() const noexcept {
        return _musicalHitSources;
    }

    // The beat timer; StartMusicUpdate's first tick runs at once.
    void StartMusicUpdate();
    void CancelMusicUpdate();

    // Set before a switch that must skip its fade-in; the switch clears it.
    bool quickTrans = false;

    // Set by the game while sounds of animation events must stay silent.
    bool muteAnimEventSFX = false;

protected:
    void DoAwake() override;
    void Start() override;
    void Update() override;

private:
    platform::Coroutine DelayedPlay(std::shared_ptr<VoAudioClip> asset, float delay);
    void PlayNow(const std::shared_ptr<VoAudioClip>& asset);
    std::shared_ptr<platform::AudioClip> ChooseMelodicClip(const VoAudioClip& asset,
                                                           const std::shared_ptr<platform::AudioSource>& source);
    void SetVolume(const char* key, float decibels);
    void TempoSyncedLoop();
    void TransitionIntoNewMusic();
    platform::Coroutine PreventClickStart(float volume);
    void PlayQueuedSfx() { PlayQueuedSounds(); }
    static void NullFunc() {}
    void Mute(const char* volumeKey, const char* muteKey, float unmutedVolume, bool mute);

    platform::SceneObject* _transform = nullptr;
    platform::Ref<platform::SceneObject> _followTransform;
    std::shared_ptr<platform::AudioMixer> _mainMixer;
    std::shared_ptr<platform::AudioMixerGroup> _sfxMixerGroup;
    std::shared_ptr<platform::AudioMixerGroup> _musicMixerGroup;
    std::vector<std::shared_ptr<platform::AudioSource>> _audioSources;
    std::vector<ActiveClip> _activeClips;
    std::vector<std::shared_ptr<platform::AudioSource>> _melodicNoteSources;
    std::deque<std::shared_ptr<VoAudioClip>> _sfxQueue;

    platform::Ref<VoMusicGroup> _musicGroup;
    std::shared_ptr<platform::AudioSource> _streamedMusicSource;
    int whichClip = 0;
    int tempClip = 0;
    std::optional<std::vector<std::shared_ptr<platform::AudioSource>>> _musicalHitSources;
    TempoSyncedFunction _callInTempo;
    bool _musicUpdateLoopIsActive = false;
    bool _masterHeldSilent = false;
    platform::TimerHandle _beatTimer;
};
