// The music side of the sound manager: the current music group, the
// streamed source that loops its cue, and the beat timer that switches cues
// on the beat.

#include <exception>
#include <stdexcept>

#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoMusicGroup.h"
#include "engine/presentation/VoSoundManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace {

// Gives null for a missing group or a cue outside its list, so callers test one pointer. The
// pointer leads into MusicUnits itself and holds only while that list is unchanged.
VoMusicGroup::VoMusicUnit* UnitAt(VoMusicGroup* group, int cue) {
    if (group == nullptr || cue < 0 || cue >= static_cast<int>(group->MusicUnits.size())) return nullptr;
    return &group->MusicUnits[static_cast<std::size_t>(cue)];
}

}  // namespace

VoMusicGroup* VoSoundManager::MusicGroup() const noexcept { return _musicGroup.Get(); }

// Mixer group and loop are set on each call, not just for a new source: an idle music source can
// be lent to a sound effect that sets them otherwise. Volume and pitch are left to the caller.
std::shared_ptr<platform::AudioSource> VoSoundManager::StreamedMusicSource() {
    if (!_streamedMusicSource || _streamedMusicSource->IsDestroyed()) _streamedMusicSource = GetSourceFromPool();
    if (_streamedMusicSource) {
        _streamedMusicSource->SetOutputAudioMixerGroup(_musicMixerGroup);
        _streamedMusicSource->SetLoop(true);
    }
    return _streamedMusicSource;
}

// Leaves the source ready but starts nothing. PlayMusic must follow, and it also resets the cue
// numbers and the beat timer, which stay untouched here.
void VoSoundManager::InitializeMusic(VoMusicGroup* group) {
    VoMusicGroup* current = MusicGroup();
    if (current != nullptr && current != group) platform::Destroy(current);
    _musicGroup = group != nullptr ? std::static_pointer_cast<VoMusicGroup>(group->shared_from_this())
                                   : std::shared_ptr<VoMusicGroup>();

    if (!_streamedMusicSource || _streamedMusicSource->IsDestroyed()) {
        _streamedMusicSource = GetSourceFromPool();
        if (!_streamedMusicSource) return;
    } else if (_streamedMusicSource->IsPlaying()) {
        // The mixer group tells who is using a playing source: with the music group it is the old
        // cue, which is stopped.
        if (_streamedMusicSource->GetOutputAudioMixerGroup() == _musicMixerGroup) {
            _streamedMusicSource->Stop();
        } else {
            // The pool has handed it to a sound effect meanwhile.
            _streamedMusicSource = GetSourceFromPool();
            if (!_streamedMusicSource) return;
            _streamedMusicSource->SetOutputAudioMixerGroup(_musicMixerGroup);
        }
    }
    _streamedMusicSource->SetOutputAudioMixerGroup(_musicMixerGroup);
    _streamedMusicSource->SetLoop(true);
    _streamedMusicSource->SetVolume(group != nullptr ? group->Volume() : VoMusicGroup::DefaultVolume);
    _streamedMusicSource->SetPitch(1.0f);
}

void VoSoundManager::PlayMusic(int cue) {
    try {
        VoMusicGroup* group = MusicGroup();
        if (group == nullptr) return;
        CancelMusicUpdate();
        whichClip = cue;
        // With both numbers equal, the first beat sees no pending switch and does not restart the
        // clip begun below.
        tempClip = cue;
        if (!_streamedMusicSource || _streamedMusicSource->IsDestroyed())
            throw std::runtime_error("No streamed music source to play on.");
        if (VoMusicGroup::VoMusicUnit* unit = UnitAt(group, cue)) {
            if (unit->audioClip) {
                _streamedMusicSource->SetClip(unit->audioClip);
            } else {
                // A cue without a clip borrows the first clip in the group: with clips none, B, C,
                // cue 0 plays B. whichClip stays 0, so the beat still follows cue 0's tempo.
                for (const auto& other : group->MusicUnits) {
                    if (!other.audioClip) continue;
                    _streamedMusicSource->SetClip(other.audioClip);
                    break;
                }
                if (!_streamedMusicSource->GetClip()) return;
            }
        } else if (!group->MusicUnits.empty()) {
            throw std::out_of_range("Music cue " + std::to_string(cue) + " is outside the music group's " +
                                    std::to_string(group->MusicUnits.size()) + " cues.");
        }
        if (!_callInTempo) _callInTempo = NullFunc;
        // The clip starts before the timer because StartMusicUpdate runs a beat at once, and a
        // callback that stops the music on that beat must find it already playing.
        _streamedMusicSource->Play();
        StartMusicUpdate();
    } catch (const std::exception& e) {
        VoDebug::LogException(&e, this);
    }
}

void VoSoundManager::SetCurrentMusic(int cue) {
    if (cue < 0) {
        VoDebug::LogError("Music cue {0} refused: cues count from 0.", cue, {}, {}, this);
        return;
    }
    VoMusicGroup* group = MusicGroup();
    const int count = group != nullptr ? static_cast<int>(group->MusicUnits.size()) : 0;
    // With 4 cues a request for 9 becomes 3. With no cues any request becomes -1, which the next
    // test refuses.
    if (cue >= count) cue = count - 1;
    if (cue < 0) {
        VoDebug::LogError("Music cue refused: there is no music group with cues.", {}, {}, {}, this);
        return;
    }
    // Only the wish is stored. Of several requests between two beats the last one counts, and
    // asking for the cue already playing withdraws a pending switch.
    tempClip = cue;
}

void VoSoundManager::StartMusicUpdate() {
    CancelMusicUpdate();
    _musicUpdateLoopIsActive = true;
    VoMusicGroup::VoMusicUnit* unit = UnitAt(MusicGroup(), whichClip);
    if (unit == nullptr) return;
    // A tempo of 120 gives 60 / 120 = 0.5 seconds. The timer first fires after one period, so the
    // beat at time zero is the direct call below.
    const float period = 60.0f / unit->Tempo();
    // The handle is kept before the first tick runs, so a beat callback that
    // stops the music on that tick stops this timer too.
    _beatTimer = InvokeRepeating([this] { TempoSyncedLoop(); }, period, period);
    if (_beatTimer.IsValid()) TempoSyncedLoop();
}

// May be called with no timer running. A switch still waiting in tempClip is kept and happens on
// the first tick after StartMusicUpdate runs again.
void VoSoundManager::CancelMusicUpdate() {
    if (_beatTimer.IsValid()) CancelInvoke(_beatTimer);
    _beatTimer = {};
    _musicUpdateLoopIsActive = false;
}

void VoSoundManager::TempoSyncedLoop() {
    if (tempClip != whichClip) {
        // Taken over before the transition, which looks up its unit by whichClip.
        whichClip = tempClip;
        TransitionIntoNewMusic();
    }
    PlayQueuedSfx();
    // The callback may replace itself; the copy keeps the running one alive.
    TempoSyncedFunction callback = _callInTempo;
    if (callback) callback();
}

void VoSoundManager::TransitionIntoNewMusic() {
    VoMusicGroup* group = MusicGroup();
    VoMusicGroup::VoMusicUnit* unit = UnitAt(group, whichClip);
    std::shared_ptr<platform::AudioSource> streamed = StreamedMusicSource();
    if (streamed) streamed->Stop();

    // Hits of earlier switches that still sound stay listed and count towards the limit of three
    // below.
    if (_musicalHitSources) {
        std::erase_if(*_musicalHitSources, [](const std::shared_ptr<platform::AudioSource>& source) {
            return !source || source->IsDestroyed() || !source->IsPlaying();
        });
    } else {
        _musicalHitSources.emplace();
    }
    if (unit == nullptr) return;

    if (unit->MusicalHits) {
        const std::size_t hitCount = unit->MusicalHits->size();
        for (const auto& hit : *unit->MusicalHits) {
            bool plays = true;
            // Only a draw of 1 can drop a hit, and then only when three or more are already listed
            // and the unit has more than one hit.
            if (group->randomizeHits && platform::Random::Range(0, 2) == 1)
                plays = _musicalHitSources->size() < 3 || hitCount == 1;
            if (!plays) continue;
            // The streamed source was stopped above, so the pool would count it as free. Excluding
            // it keeps a hit from taking the source the new cue needs.
            std::shared_ptr<platform::AudioSource> source = GetSourceFromPool(streamed.get());
            if (!source || !hit) continue;
            source->SetClip(hit);
            source->SetVolume(group->Volume());
            source->SetOutputAudioMixerGroup(_musicMixerGroup);
            source->SetLoop(false);
            source->SetTime(0.0f);
            source->Play();
            _musicalHitSources->push_back(std::move(source));
        }
    }

    if (!streamed) return;
    streamed->SetClip(unit->audioClip);
    streamed->SetTime(0.0f);
    streamed->SetLoop(true);
    streamed->Play();

    // The flag serves one switch. Skipping the coroutine also skips its timer restart, so the
    // beats go on at the running period.
    if (quickTrans) {
        quickTrans = false;
        return;
    }
    // The full volume is read before the coroutine halves it, so that its last step can restore
    // it: 0.8 goes to 0.4 for two frames, then back to 0.8.
    StartCoroutine(PreventClickStart(streamed->GetVolume()));
}

platform::Coroutine VoSoundManager::PreventClickStart(float volume) {
    // Half volume over the first two frames of the new cue hides the click
    // of the cut; the beats count again from the cue's start.
    if (_streamedMusicSource) _streamedMusicSource->SetVolume(volume * 0.5f);
    co_yield platform::NextFrame{};
    CancelMusicUpdate();
    // Runs a beat at once, now at the new cue's tempo, so queued sounds and the callback come
    // again one frame after the switch.
    StartMusicUpdate();
    if (_streamedMusicSource) _streamedMusicSource->SetVolume(volume * 0.5f);
    co_yield platform::NextFrame{};
    if (_streamedMusicSource) _streamedMusicSource->SetVolume(volume);
}

void VoSoundManager::StartIntroMusic() {
    VoMusicGroup* group = MusicGroup();
    if (group == nullptr || !group->introMusic) {
        ResumeDynamicMusic()->Dispose();
        return;
    }
    std::shared_ptr<platform::AudioSource> streamed = StreamedMusicSource();
    if (!streamed) return;
    streamed->SetVolume(group->Volume());
    streamed->SetPitch(1.0f);
    streamed->SetClip(group->introMusic);
    // StreamedMusicSource has set looping, so the intro repeats until another clip is put on the
    // source or it is stopped. No beat timer is started here.
    streamed->Play();
}

VoYieldInstruction* VoSoundManager::ResumeDynamicMusic() {
    // The source is fetched only when the cue has a clip, so a cue without one leaves the current
    // sound alone and just logs.
    VoMusicGroup::VoMusicUnit* unit = UnitAt(MusicGroup(), whichClip);
    std::shared_ptr<platform::AudioSource> streamed =
        unit != nullptr && unit->audioClip ? StreamedMusicSource() : nullptr;
    if (streamed) {
        streamed->SetClip(unit->audioClip);
        streamed->Play();
    } else {
        VoDebug::LogError("No music available to play.", {}, {}, {}, this);
    }
    return VoYield::ContinueImmediately().Get();
}

// The group and the cue numbers stay, so PlayMusic can start again. Hits already started by a
// switch ring out.
void VoSoundManager::ImmediatelyStopMusic() {
    if (_streamedMusicSource && !_streamedMusicSource->IsDestroyed()) _streamedMusicSource->Stop();
    CancelMusicUpdate();
}

void VoSoundManager::SetCallInTempo(TempoSyncedFunction callback) {
    // The wrapper is never empty, even around an empty function, so PlayMusic finds a callback set
    // and does not put NullFunc in its place.
    _callInTempo = [callback = std::move(callback)] {
        if (callback) callback();
    };
}

void VoSoundManager::PlayMusicalOneShot(platform::AudioSource& source) {
    // Copied once: during a cue's fade-in this is the halved volume, and later changes to the
    // music do not reach the source.
    source.SetVolume(_streamedMusicSource ? _streamedMusicSource->GetVolume() : 1.0f);
    source.SetOutputAudioMixerGroup(_musicMixerGroup);
    if (source.GetClip()) source.Play();
}
