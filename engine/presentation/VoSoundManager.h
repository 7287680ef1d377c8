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

    // The first pooled source that is not playing; a new one while the pool
    // is below the virtual-voice count; else null.
    std::shared_ptr<platform::AudioSource> GetSourceFromPool();
    std::shared_ptr<platform::AudioSource> CreateAudioSource();

    const std::shared_ptr<platform::AudioMixerGroup>& SfxMixerGroup() const noexcept { return _sfxMixerGroup; }
    const std::shared_ptr<platform::AudioMixerGroup>& MusicMixerGroup() const noexcept { return _musicMixerGroup; }
    const std::shared_ptr<platform::AudioMixer>& MainMixer() const noexcept { return _mainMixer; }

    void MuteMaster(bool mute);
    void MuteMusic(bool mute);
    void MuteSfx(bool mute);
    static bool IsMasterMuted();
    static bool IsMusicMuted();
    static bool IsSfxMuted();
    static void SetUseNewSounds(bool useNewSounds);
    static bool GetUseNewSounds();

    // The object the manager (and its listener) follows; null for the origin.
    void SetFollowTransform(platform::SceneObject* follow);
    // Frees the clips of idle sources and forgets the running plays; what
    // sounds goes on.
    void Unload();

    // The pool in the editor; empty on a device.
    std::vector<std::shared_ptr<platform::AudioSource>> EditorOnly_GetPool() const;
    const std::vector<ActiveClip>& ActiveClips() const noexcept { return _activeClips; }
    int PoolSize() const noexcept { return static_cast<int>(_audioSources.size()); }

    std::string GetSingletonSceneObjectName() const override { return "_SoundManager"; }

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
};
