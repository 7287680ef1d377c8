/*
 * Picks a puzzle music theme, hands its clips to the sound manager as a music group, and then
 * reacts to music requests on a callback in tempo. Other code makes a request by setting a flag on
 * the player's record; the callback clears the flag and switches tracks, changes the volume or
 * plays a clip on top. The ending music repeats a stretch of beats by seeking the streamed source
 * on a timer, so the loop values must be set before that timer starts.
 */
#include "game/puzzle/views/KoPuzzleMusicProcess.h"

#include "engine/config/containers/VoList.h"
#include "engine/core/base/VoDebug.h"
#include "engine/presentation/VoMusicGroup.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/views/KoPuzzleMusicTheme.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace {

// Draws before the choice gives up on the generator and takes the next theme.
constexpr int kMaxThemeDraws = 64;

// Reads a flag and clears it.
bool Take(VoBool& flag) {
    // Clearing on read makes a request act once; setting the same flag twice before the next
    // callback still counts as one request.
    if (!flag.Value()) return false;
    flag.SetValue(false);
    return true;
}

}  // namespace

// configIndex keeps the theme's place in the full config list, as skipped themes shift the places
// here. If theme 1 of 0, 1 and 2 can't be loaded, the result has two entries, and its entry 1
// carries configIndex 2.
std::vector<KoPuzzleMusicProcess::PlayableTheme> KoPuzzleMusicProcess::PlayableThemes(
    const VoList<KoPuzzleMusicTheme>& themes) {
    std::vector<PlayableTheme> playable;
    for (int i = 0; i < themes.Count(); ++i) {
        KoPuzzleMusicTheme* theme = themes[i];
        if (theme == nullptr) continue;
        if (!theme->CanBeLoaded()) continue;
        PlayableTheme entry;
        entry.configIndex = i;
        entry.tempo = theme->Tempo->Value();
        const auto clips = theme->Clips();
        // The clip order is kept because EndingClip and EndingStinger index into this array later.
        for (std::size_t cue = 0; cue < clips.size(); ++cue) entry.clips[cue] = clips[cue]->Value();
        playable.push_back(std::move(entry));
    }
    return playable;
}

// Returns a place in playable, not a config index, and avoids the last theme when there is
// another. With config indexes 0 and 2 and 2 played last, only place 0 is accepted. An empty list
// also gives 0, so the caller must rule that out first.
int KoPuzzleMusicProcess::ChooseTheme(const std::vector<PlayableTheme>& playable, int lastPlayedConfigIndex) {
    const int count = static_cast<int>(playable.size());
    if (count <= 1) return 0;
    for (int draw = 0; draw < kMaxThemeDraws; ++draw) {
        const int index = platform::Random::Range(0, count);
        if (playable[static_cast<std::size_t>(index)].configIndex != lastPlayedConfigIndex) return index;
    }
    // Only one theme is the last one, so the first other one will do.
    return playable.front().configIndex != lastPlayedConfigIndex ? 0 : 1;
}

void KoPuzzleMusicProcess::Init() {
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    std::vector<PlayableTheme> playable;
    if (config) playable = PlayableThemes(*config->PuzzleMusics);
    if (playable.empty()) {
        VoDebug::LogError("No puzzle music theme can be played.", {}, {}, {}, this);
        return;
    }

    KoPlayerData* player = KoPlayerManager::Data();
    // Config indexes start at 0, so -1 matches none and the first draw is accepted.
    const int lastPlayed = player != nullptr ? player->PuzzleMusicLastPlayed->Value() : -1;
    const int drawn = ChooseTheme(playable, lastPlayed);
    int chosen = drawn;
    if (forceNumberedCueToPlay) {
        if (whichCueToPlay < 0) whichCueToPlay = 0;
        if (whichCueToPlay > 0) whichCueToPlay = static_cast<int>(playable.size()) - 1;
        chosen = whichCueToPlay;
    }
    // The config index is saved, not the place in playable, which could mean another theme once a
    // different set can be loaded.
    if (player != nullptr)
        player->PuzzleMusicLastPlayed->SetValue(playable[static_cast<std::size_t>(drawn)].configIndex);
    _currentTheme = playable[static_cast<std::size_t>(chosen)];

    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    std::shared_ptr<VoMusicGroup> group = object->AddComponent<VoMusicGroup>();
    group->noAutoStart = true;
    group->SetVolume(GroupVolume);
    for (const auto& clip : _currentTheme.clips) AddUnitToMusicGroup(*group, _currentTheme.tempo, clip);
    // The units share the theme's tempo, so the first one speaks for all; they must be added
    // before this line.
    _globalTempo = group->MusicUnits.front().Tempo();
    _timePerBeat = TimePerBeat();
    _musicGroup = group;

    std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance();
    // The callback captures a weak pointer, so it doesn't keep this object alive and does nothing
    // once it is destroyed.
    std::weak_ptr<KoPuzzleMusicProcess> weak = std::static_pointer_cast<KoPuzzleMusicProcess>(shared_from_this());
    sound->SetCallInTempo([weak] {
        auto self = weak.lock();
        if (self && !self->IsDestroyed()) self->PuzzleMusicUpdateLoop();
    });
    sound->InitializeMusic(group.get());
    sound->PlayMusic(GetPuzzleStartMusic());
}

void KoPuzzleMusicProcess::AddUnitToMusicGroup(VoMusicGroup& group, float tempo,
                                               std::shared_ptr<platform::AudioClip> clip) {
    group.MusicUnits.emplace_back(std::move(clip), tempo);
}

// Turns beats into seconds. With 0.5 seconds per beat, a start of 80 and a length of 32 give a
// loop from 40 to 56 seconds. The beat time is refreshed first because the other values are
// multiplied by it.
void KoPuzzleMusicProcess::SetLoopVars(int startingBeat, int beatsInLoop) {
    _timePerBeat = TimePerBeat();
    _MusicLoopStartingBeat = startingBeat;
    _loopLength = static_cast<float>(beatsInLoop) * _timePerBeat;
    _loopStart = static_cast<float>(startingBeat) * _timePerBeat;
    _loopEnd = _loopStart + _loopLength;
}

// Jumps the streamed music back to the loop's first beat: beat 80 at tempo 120 is 80 * 60 / 120 =
// 40 seconds. SetLoopVars must have set that beat.
void KoPuzzleMusicProcess::ControlledAudioLoop() {
    std::shared_ptr<platform::AudioSource> streamed = VoSoundManager::Instance()->StreamedMusicSource();
    if (!streamed) return;
    streamed->Stop();
    streamed->SetTime(static_cast<float>(_MusicLoopStartingBeat) * 60.0f / _globalTempo);
    streamed->Play();
}

void KoPuzzleMusicProcess::StopControlledLoop() {
    if (_controlledLoop.IsValid()) CancelInvoke(_controlledLoop);
    _controlledLoop = {};
}

// The clip gets an audio source of its own, so it sounds over the streamed music without moving
// its position. It plays once, at half the group's volume.
void KoPuzzleMusicProcess::CreateAndPlayVoAudioClip(std::shared_ptr<platform::AudioClip> clip) {
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance();
    auto source = object->AddComponent<platform::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(std::move(clip));
    source->SetOutputAudioMixerGroup(sound->MusicMixerGroup());
    const VoMusicGroup* group = MusicGroup();
    source->SetVolume((group != nullptr ? group->Volume() : GroupVolume) * 0.5f);
    source->SetLoop(false);
    source->Play();
}

// The flags are handled in a fixed order, so when two track changes fall on one call the later
// branch wins: out-of-spins together with return-to-level ends on the main track at full group
// volume.
void KoPuzzleMusicProcess::PuzzleMusicUpdateLoop() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return;
    std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance();
    const float groupVolume = MusicGroup() != nullptr ? MusicGroup()->Volume() : GroupVolume;
    auto streamedVolume = [&](float volume) {
        if (auto streamed = sound->StreamedMusicSource()) streamed->SetVolume(volume);
    };

    // A reload's first beat handles the other flags already.
    if (Take(*player->ForceMusicLoad) && !IsDestroyed()) Init();
    if (Take(*player->TimedMusicStop)) sound->ImmediatelyStopMusic();
    if (Take(*player->PlayEndingMusic)) {
        SetLoopVars(80, 32);
        // An earlier repeat is cancelled first, or a second ending request would leave two timers
        // seeking the same source.
        StopControlledLoop();
        _controlledLoop = InvokeRepeating([this] { ControlledAudioLoop(); }, _loopLength, _loopLength);
        // The timer first fires after a whole loop length, so the first pass is started by hand.
        ControlledAudioLoop();
        streamedVolume(groupVolume * 0.45f);
        CreateAndPlayVoAudioClip(_currentTheme.clips[EndingClip]);
        // The source's own looping is off because the timer does the repeating, back to beat 80
        // and not to the clip's start.
        if (auto streamed = sound->StreamedMusicSource()) streamed->SetLoop(false);
    }
    if (Take(*player->PlayOutOfSpinsMusic)) {
        sound->SetCurrentMusic(OutOfSpinsClip);
        streamedVolume(groupVolume * 0.7f);
        sound->quickTrans = true;
        SetLoopVars(12, 16);
    }
    if (Take(*player->PlayReturnToLevelMusic)) {
        // Without this the ending's timer would go on pulling the main track back to the loop
        // start.
        StopControlledLoop();
        sound->SetCurrentMusic(MainTrack);
        streamedVolume(groupVolume);
    }
    if (Take(*player->PlayEndingStinger)) {
        CreateAndPlayVoAudioClip(_currentTheme.clips[EndingStinger]);
        // This cancels without naming a handle, so the stored one is cleared by hand; otherwise
        // StopControlledLoop would later try to cancel a timer that is gone.
        CancelInvoke();
        _controlledLoop = {};
    }
}
