/*
 * Plays sound assets through a pool of audio sources and controls the mixer's volumes. DoAwake
 * finds the mixer with its groups and fills the pool, and Start sets the volumes from the saved
 * mute settings. PlayClip either queues a tempo-synced asset for PlayQueuedSounds or starts a
 * coroutine that ends in PlayNow, which sets up idle sources and records the play in the active
 * list. That list is what the limit on simultaneous plays and StopLoop work from. Mute settings
 * live in the preferences and so outlast a run.
 */
#include "engine/presentation/VoSoundManager.h"

#include <algorithm>
#include <exception>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/core/app/VoApplication.h"
#include "engine/presentation/VoMusicGroup.h"
#include "platform/engine/Application.h"
#include "platform/engine/AudioListener.h"
#include "platform/engine/AudioSettings.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace {

// Null when there is no mixer or nothing matches the path; with several matches the first is
// taken.
std::shared_ptr<platform::AudioMixerGroup> FirstGroup(const platform::AudioMixer* mixer, const char* path) {
    if (mixer == nullptr) return nullptr;
    auto groups = mixer->FindMatchingGroups(path);
    return groups.empty() ? nullptr : groups.front();
}

// A key that was never saved reads as 0, so by default nothing is muted and the new sounds are
// off.
bool IsOn(const char* key) { return platform::Preferences::GetInt(key, 0) == 1; }

}  // namespace

// ---- waking and starting ----

void VoSoundManager::ConnectToStartup() {
    // Reads the present hooks, changes one and writes them all back, so hooks set elsewhere are
    // kept.
    VoApplicationHooks hooks = VoApplication::Hooks();
    hooks.TouchSoundManager = [] { Touch(); };
    VoApplication::SetHooks(std::move(hooks));
}

void VoSoundManager::DoAwake() {
    _transform = GetSceneObject();

    std::shared_ptr<VoAppConfig> config;
    std::string error;
    try {
        // A load can fail by exception or by a stored error; both end up in the same text for the
        // check below. config is declared outside the try so that it can still be released after a
        // failure.
        config = VoAppConfig::Instance();
        _mainMixer = config->AudioMixer->Value();
        if (config->AudioMixer->LoadError()) error = *config->AudioMixer->LoadError();
    } catch (const std::exception& e) {
        error = e.what();
    }
    VoAssert::IsNotNull(_mainMixer.get(), "Main audio mixer not found. Error={0}", error, {}, {}, this);
    if (config) {
        // The mixer stays in use; only the bundle and the cache let go of it.
        config->AudioMixer->UnloadAssetBundle(true, false);
        config->AudioMixer->RemoveFromCache();
    }

    _sfxMixerGroup = FirstGroup(_mainMixer.get(), SfxGroupPath);
    _musicMixerGroup = FirstGroup(_mainMixer.get(), MusicGroupPath);
    VoAssert::IsNotNull(_sfxMixerGroup.get(), "SFX mixer group not found at path: Master/SFX", {}, {}, {}, this);
    VoAssert::IsNotNull(_musicMixerGroup.get(), "Music mixer group not found at path: Master/Music", {}, {}, {}, this);
    for (const char* key : {MasterVolumeKey, MusicVolumeKey, SfxVolumeKey}) {
        float value = 0.0f;
        const bool exposed = _mainMixer && _mainMixer->GetFloat(key, value);
        VoAssert::IsTrue(exposed, std::string("MainAudioMixer must have an exposed parameter named ") + key, {}, {}, {},
                         this);
    }

    // The pool starts with one source per real voice; GetSourceFromPool adds more on demand.
    const int realVoices = platform::AudioSettings::GetRealVoiceCount();
    for (int i = 0; i < realVoices; ++i) CreateAudioSource();
}

void VoSoundManager::Start() {
    if (_transform != nullptr) _transform->AddComponent<platform::AudioListener>();
    // The hold is checked as well as the saved setting, because HoldMasterSilent may have been
    // called before Start.
    SetVolume(MasterVolumeKey, _masterHeldSilent || IsMasterMuted() ? MutedVolume : DefaultMasterVolume);
    SetVolume(MusicVolumeKey, IsMusicMuted() ? MutedVolume : DefaultMusicVolume);
    SetVolume(SfxVolumeKey, IsSfxMuted() ? MutedVolume : DefaultSfxVolume);
}

// The listener sits on this object, so moving the object moves the point of hearing. With nothing
// to follow it goes to the origin.
void VoSoundManager::Update() {
    if (_transform == nullptr) return;
    platform::SceneObject* follow = _followTransform.Get();
    _transform->SetPosition(follow != nullptr ? follow->GetPosition() : platform::Vector3::Zero());
}

void VoSoundManager::SetFollowTransform(platform::SceneObject* follow) {
    if (follow == nullptr || follow->IsDestroyed()) {
        _followTransform.Reset();
        return;
    }
    _followTransform = std::static_pointer_cast<platform::SceneObject>(follow->shared_from_this());
}

// ---- pool ----

std::shared_ptr<platform::AudioSource> VoSoundManager::CreateAudioSource() {
    // Null once the manager's object is gone; GetSourceFromPool passes that on and PlayNow skips
    // the sub-clip.
    if (_transform == nullptr || _transform->IsDestroyed()) return nullptr;
    auto object = platform::SceneObject::Create("AudioSource" + std::to_string(_audioSources.size()), *_transform);
    auto source = object->AddComponent<platform::AudioSource>();
    source->SetPlayOnAwake(false);
    _audioSources.push_back(source);
    return source;
}

// Returns a source that isn't playing, or a new one while the pool is smaller than the virtual
// voice count, else null: with 40 virtual voices and all 40 sources busy, the next request gets
// nothing. Taking a source doesn't reserve it, so the caller has to start it before asking for
// another. A source passed as except is skipped even when idle.
std::shared_ptr<platform::AudioSource> VoSoundManager::GetSourceFromPool(const platform::AudioSource* except) {
    for (const auto& source : _audioSources)
        if (!source->IsDestroyed() && !source->IsPlaying() && source.get() != except) return source;
    if (static_cast<int>(_audioSources.size()) < platform::AudioSettings::GetVirtualVoiceCount())
        return CreateAudioSource();
    return nullptr;
}

std::vector<std::shared_ptr<platform::AudioSource>> VoSoundManager::EditorOnly_GetPool() const {
    if (!platform::Application::IsEditor()) return {};
    return _audioSources;
}

// ---- playing ----

std::optional<std::string> VoSoundManager::PlayClip(const std::shared_ptr<VoAudioClip>& asset, float delay,
                                                    std::optional<std::string> tag) {
    // The tag comes back only when a play was scheduled. An empty result means the asset was
    // missing, has playback stopped, or was queued for the beat. A returned tag is still no
    // promise of sound, since PlayNow may drop the play later.
    if (!asset || asset->IsDestroyed()) {
        VoDebug::LogError("PlayClip was passed a null reference to a VoAudioClip.", {}, {}, {}, this);
        return std::nullopt;
    }
    if (asset->StopPlayback()) return std::nullopt;
    if (asset->TempoSync()) {
        AddSoundToQueue(asset);
        return std::nullopt;
    }
    // The asset's own delay is added to the caller's: 0.2 and 0.5 make 0.7 seconds. A negative one
    // is ignored.
    if (asset->StartDelay() > 0.0f) delay += asset->StartDelay();
    StartCoroutine(DelayedPlay(asset, delay));
    return tag;
}

// The position is ignored; this plays exactly as PlayClip does.
void VoSoundManager::PlayClipAtPoint(const std::shared_ptr<VoAudioClip>& asset, platform::Vector3, float delay) {
    PlayClip(asset, delay);
}

void VoSoundManager::AddSoundToQueue(const std::shared_ptr<VoAudioClip>& asset) {
    // Cleared for good: only the first play of a tempo-synced asset waits.
    asset->SetTempoSync(false);
    _sfxQueue.push_back(asset);
}

void VoSoundManager::PlayQueuedSounds() {
    // Plays queued during this pass wait for the next beat.
    std::deque<std::shared_ptr<VoAudioClip>> queued;
    queued.swap(_sfxQueue);
    // Goes through PlayClip again, which now plays the asset because AddSoundToQueue cleared its
    // tempo flag. With the flag still set it would only be queued once more.
    for (const auto& asset : queued) PlayClip(asset, 0.0f);
}

// The asset is taken by value so that the coroutine owns a share of it during the wait; a
// reference could dangle by the time PlayNow runs.
platform::Coroutine VoSoundManager::DelayedPlay(std::shared_ptr<VoAudioClip> asset, float delay) {
    if (delay > 0.0f) co_yield platform::WaitForSeconds{delay};
    PlayNow(asset);
}

// Decides whether a play still counts against the limit, not whether it can be heard. With a
// window of 0.1 s, a source 0.3 s into its clip no longer counts, so a new play may overlap it. A
// window of 0 counts the source for as long as it plays.
bool VoSoundManager::ActiveClip::IsFinished() const {
    const float window = Clip ? Clip->SimultaneousPlayTime() : 0.0f;
    for (const auto& source : Sources) {
        if (!source->IsPlaying()) continue;
        if (window <= 0.0f || source->GetTime() <= window) return false;
    }
    return true;
}

void VoSoundManager::PlayNow(const std::shared_ptr<VoAudioClip>& asset) {
    // Finished plays are cleared out here, on the next play, and not when they end; it has to
    // happen before the count below. Looping plays stay even when they count as finished, because
    // StopLoop finds them through this list.
    std::erase_if(_activeClips,
                  [](const ActiveClip& play) { return play.IsFinished() && !(play.Clip && play.Clip->Loop()); });

    if (asset->MaxPlays() > 0) {
        // Plays are matched by asset object: with a limit of 3 and three still counting, a fourth
        // is dropped. A limit of 0 or less means no limit.
        const auto running = std::count_if(_activeClips.begin(), _activeClips.end(),
                                           [&asset](const ActiveClip& play) { return play.Clip == asset; });
        if (running >= asset->MaxPlays()) {
            if (asset->LogDroppedClips())
                VoDebug::LogDev("Dropped play of {0}: {1} plays running", asset->GetName(), static_cast<int>(running),
                                {}, this);
            return;
        }
    }

    const std::vector<VoAudioClip::SubClip>& subClips = asset->SubClips();
    // Random and melodic assets sound one clip per play, the others all their sub-clips together.
    // The minimum keeps an asset without sub-clips at zero tries, so nothing below indexes an
    // empty list.
    const bool single = asset->PlayRandomAudioClip() || asset->UsesMelodicNotes();
    const size_t tries = single ? std::min<size_t>(1, subClips.size()) : subClips.size();
    const bool useNewSounds = GetUseNewSounds();
    ActiveClip play{asset, {}};
    for (size_t i = 0; i < tries; ++i) {
        const VoAudioClip::SubClip& subClip = subClips[i];
        // For an asset with alternative sounds the mute flag picks the set: with new sounds off,
        // the muted sub-clips play and the others stay silent. In all other cases muted ones are
        // skipped.
        const bool takesPart = asset->HasAltSounds() && !useNewSounds ? subClip.mute : !subClip.mute;
        if (!takesPart) continue;
        std::shared_ptr<platform::AudioSource> source = GetSourceFromPool();
        // A skipped sub-clip costs nothing: its source was never started and so is still free for
        // the next request.
        if (!source || !subClip.Clip) continue;

        // Pooled sources come back with the settings of their last play, so group, clip, volume,
        // priority, loop, pitch and position are all set anew. A property added later needs the
        // same treatment.
        source->SetOutputAudioMixerGroup(asset->OutputAudioMixerGroup() == AudioMixerGroups::Music ? _musicMixerGroup
                                                                                                   : _sfxMixerGroup);
        std::shared_ptr<platform::AudioClip> clip;
        if (asset->PlayRandomAudioClip())
            clip = subClips[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(subClips.size())))].Clip;
        else if (asset->UsesMelodicNotes())
            clip = ChooseMelodicClip(*asset, source);
        else
            clip = subClip.Clip;
        source->SetClip(std::move(clip));

        float volume = subClip.Volume;
        // A sub-clip volume of 0.5 ends up between 0.35 and 0.65.
        if (asset->VolumeMod()) volume *= platform::Random::Range(0.7f, 1.3f);
        source->SetVolume(volume);
        source->SetPriority(asset->Priority());
        source->SetLoop(asset->Loop());
        source->SetPitch(asset->PitchMod() ? platform::Random::Range(0.9f, 1.1f) : 1.0f);

        source->SetTime(0.0f);
        if (i == 0)
            source->Play();
        else
            source->PlayDelayed(asset->DelayBetweenClips());
        play.Sources.push_back(std::move(source));
    }

    // Done before the new play is recorded, so an asset that names itself here ends its earlier
    // loop and not the one just started. It also runs when no source was available.
    if (asset->LoopingClipToEnd()) StopLoop(asset->LoopingClipToEnd());
    // A play without sources must not be recorded: if its asset loops, the clean-up above would
    // never remove it and it would count towards the limit from then on.
    if (!play.Sources.empty()) _activeClips.push_back(std::move(play));
}

// Steps through the sub-clips as a melody, one note per play. The sequence goes on only while the
// last note's source is still playing and hasn't passed the asset's reset time; otherwise it
// starts again at the first sub-clip. There is a single note list for the whole manager, so
// melodic assets played in turn share their position. The sub-clip list must not be empty, which
// PlayNow ensures.
std::shared_ptr<platform::AudioClip> VoSoundManager::ChooseMelodicClip(
    const VoAudioClip& asset, const std::shared_ptr<platform::AudioSource>& source) {
    const auto& subClips = asset.SubClips();
    const bool continues = !_melodicNoteSources.empty() && _melodicNoteSources.back()->IsPlaying() &&
                           _melodicNoteSources.back()->GetTime() <= asset.TimeUntilNoteReset();
    if (!continues) {
        _melodicNoteSources.clear();
        _melodicNoteSources.push_back(source);
        return subClips.front().Clip;
    }
    // The number of notes so far is the next index, wrapped at the end: with three sub-clips the
    // order is 0, 1, 2, 0.
    const size_t note = _melodicNoteSources.size() % subClips.size();
    _melodicNoteSources.push_back(source);
    return subClips[note].Clip;
}

// Ends the earliest recorded looping play of the asset and leaves others running. Its sources are
// free for the pool again once stopped.
void VoSoundManager::StopLoop(const std::shared_ptr<VoAudioClip>& asset) {
    if (!asset) return;
    auto found = std::find_if(_activeClips.begin(), _activeClips.end(),
                              [&asset](const ActiveClip& play) { return play.Clip == asset && play.Clip->Loop(); });
    if (found == _activeClips.end()) return;
    for (const auto& source : found->Sources) source->Stop();
    _activeClips.erase(found);
}

void VoSoundManager::Unload() {
    // Idle sources let go of their clips so the pool doesn't keep them loaded; playing ones keep
    // theirs and sound on.
    for (const auto& source : _audioSources)
        if (!source->IsPlaying()) source->SetClip(nullptr);
    // Sources still playing drop out of the records here, so they no longer count towards a limit
    // and StopLoop can't find them.
    _activeClips.clear();
    if (VoMusicGroup* group = MusicGroup()) platform::Destroy(group);
    _musicGroup.Reset();
    _callInTempo = NullFunc;
    // The beat goes on for whoever starts the next music on it, but a switch
    // still pending would need the units of the group just let go.
    if (tempClip != whichClip) {
        tempClip = whichClip;
        CancelMusicUpdate();
    }
}

// ---- volumes and settings ----

void VoSoundManager::SetVolume(const char* key, float decibels) {
    // Without a mixer, volume changes do nothing, though the mute settings are still saved.
    if (_mainMixer) _mainMixer->SetFloat(key, decibels);
}

// Sets the volume at once and saves the choice straight away, so that Start can restore it in the
// next run.
void VoSoundManager::Mute(const char* volumeKey, const char* muteKey, float unmutedVolume, bool mute) {
    SetVolume(volumeKey, mute ? MutedVolume : unmutedVolume);
    platform::Preferences::SetInt(muteKey, mute ? 1 : 0);
    platform::Preferences::Save();
}

void VoSoundManager::MuteMaster(bool mute) {
    Mute(MasterVolumeKey, MasterMuteKey, DefaultMasterVolume, mute);
    // Unmuting during a hold has just raised the volume, so it is silenced again. The saved
    // setting keeps the new choice, which takes effect when the hold ends.
    if (_masterHeldSilent) SetVolume(MasterVolumeKey, MutedVolume);
}
// The hold is kept in memory only. Releasing it returns to the saved mute setting, not simply to
// full volume.
void VoSoundManager::HoldMasterSilent(bool silent) {
    _masterHeldSilent = silent;
    SetVolume(MasterVolumeKey, silent || IsMasterMuted() ? MutedVolume : DefaultMasterVolume);
}
void VoSoundManager::MuteMusic(bool mute) { Mute(MusicVolumeKey, MusicMuteKey, DefaultMusicVolume, mute); }
void VoSoundManager::MuteSfx(bool mute) { Mute(SfxVolumeKey, SfxMuteKey, DefaultSfxVolume, mute); }
bool VoSoundManager::IsMasterMuted() { return IsOn(MasterMuteKey); }
bool VoSoundManager::IsMusicMuted() { return IsOn(MusicMuteKey); }
bool VoSoundManager::IsSfxMuted() { return IsOn(SfxMuteKey); }

// PlayNow reads this setting on each play, so a change applies from the next sound on; those
// already playing are not touched.
void VoSoundManager::SetUseNewSounds(bool useNewSounds) {
    platform::Preferences::SetInt(UseNewSoundsKey, useNewSounds ? 1 : 0);
    platform::Preferences::Save();
}

bool VoSoundManager::GetUseNewSounds() { return IsOn(UseNewSoundsKey); }
