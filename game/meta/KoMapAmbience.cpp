/*
 * Plays and mixes the map's ambient sounds and turns animation events into effects. The ambience
 * control keeps a day and a night list of sources, each with a parallel list of recorded volumes,
 * and the slider scales those recorded values, not the current ones, so repeated adjustments do
 * not add up. Sources enter the lists from the control's own settings at start or from gathered
 * markers when the sets are rebuilt. The other components work alone: a coroutine plays bursts of
 * clips, footsteps are picked by the surface below, and one sound can play as its object starts.
 */
#include "game/meta/KoMapAmbience.h"

#include <cmath>

#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/meta/KoMetaServices.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace {

// A shared pointer can still hold an engine object that the engine has already destroyed, so a
// null test alone is not enough.
bool Live(const platform::EngineObject* object) { return object != nullptr && !object->IsDestroyed(); }

void Append(std::optional<std::vector<std::shared_ptr<platform::AudioSource>>>& sources,
            std::optional<std::vector<float>>& volumes, const std::shared_ptr<platform::AudioSource>& source) {
    // A missing source has no volume to record; the set goes on without it.
    if (!Live(source.get())) return;
    if (!volumes) volumes.emplace();
    if (!sources) sources.emplace();
    // Volume and source are added together, because AmbienceVolumeAdjust pairs them by index.
    volumes->push_back(source->GetVolume());
    sources->push_back(source);
}

void Rebuild(const std::optional<std::vector<std::shared_ptr<KoDayNightAmbienceSet>>>& markers,
             std::optional<std::vector<std::shared_ptr<platform::AudioSource>>>& sources,
             std::optional<std::vector<float>>& volumes) {
    // Without gathered markers the set stays as DoStart built it. With markers the old contents
    // are dropped, including sources DoStart added, unless their markers were gathered too.
    if (!markers || markers->empty()) return;
    if (sources) sources->clear();
    if (volumes) volumes->clear();
    for (const auto& marker : *markers) {
        if (!Live(marker.get())) continue;
        platform::SceneObject* object = marker->GetSceneObject();
        if (object == nullptr) continue;
        Append(sources, volumes, object->GetComponent<platform::AudioSource>());
    }
}

// With no live sound manager nothing counts as muted.
bool AnimEventSoundsMuted() {
    std::shared_ptr<VoSoundManager> sound = VoSoundManager::LiveInstance();
    return sound && sound->muteAnimEventSFX;
}

void PlayNow(const std::shared_ptr<VoAudioClip>& clip) {
    if (std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance()) sound->PlayClip(clip, 0.0f);
}

}  // namespace

// -- KoAmbienceControl ------------------------------------------------------------------------

void KoAmbienceControl::DoStart() {
    for (const auto& source : delayPlayAudioSources) {
        if (!Live(source.get()) || source->GetSceneObject() == nullptr) continue;
        std::shared_ptr<KoDayNightAmbienceSet> marker = source->GetSceneObject()->GetComponent<KoDayNightAmbienceSet>();
        // A source without a marker joins neither set: PlayDelayedAmbiences still starts it, but
        // the slider leaves its volume alone.
        if (!marker) continue;
        if (marker->isDayAmbience) {
            AddDayAmbience(source);
        } else {
            AddNightAmbience(source);
        }
    }
}

void KoAmbienceControl::AddDayAmbience(const std::shared_ptr<platform::AudioSource>& source) {
    Append(daySources, daySourceOrigVols, source);
}

void KoAmbienceControl::AddNightAmbience(const std::shared_ptr<platform::AudioSource>& source) {
    Append(nightSources, nightSourceOrigVols, source);
}

// Only remembers the marker; its source joins the day set at the next
// InitializeConditionalAmbiences.
void KoAmbienceControl::GatherDayAmbienceScripts(const std::shared_ptr<KoDayNightAmbienceSet>& ambScript) {
    if (!_dayAmbScripts) _dayAmbScripts.emplace();
    _dayAmbScripts->push_back(ambScript);
}

void KoAmbienceControl::GatherNightAmbienceScripts(const std::shared_ptr<KoDayNightAmbienceSet>& ambScript) {
    if (!_nightAmbScripts) _nightAmbScripts.emplace();
    _nightAmbScripts->push_back(ambScript);
}

void KoAmbienceControl::InitializeConditionalAmbiences() {
    Rebuild(_dayAmbScripts, daySources, daySourceOrigVols);
    Rebuild(_nightAmbScripts, nightSources, nightSourceOrigVols);
}

void KoAmbienceControl::PlayDelayedAmbiences() {
    for (const auto& source : delayPlayAudioSources) {
        // This runs each time the map music starts, so sources that are already playing are left
        // to carry on.
        if (!Live(source.get()) || !source->IsActiveAndEnabled() || source->IsPlaying()) continue;
        source->Play();
    }
    AmbienceVolumeAdjust();
}

void KoAmbienceControl::AmbienceVolumeAdjust() {
    // A map with only one of the two sets has nothing to blend, and its sources keep their own
    // volumes.
    if (!daySources || !nightSources || daySources->empty() || nightSources->empty()) return;
    if (!daySourceOrigVols || !nightSourceOrigVols) return;
    for (std::size_t i = 0; i < daySources->size() && i < daySourceOrigVols->size(); ++i) {
        const auto& source = (*daySources)[i];
        if (Live(source.get())) source->SetVolume((*daySourceOrigVols)[i] * dayNightSlider);
    }
    for (std::size_t i = 0; i < nightSources->size() && i < nightSourceOrigVols->size(); ++i) {
        const auto& source = (*nightSources)[i];
        const float recorded = (*nightSourceOrigVols)[i];
        // The night share is what the day share leaves over. At slider 0.25, a recorded volume of
        // 0.8 gives 0.2 for a day source and 0.6 for a night source.
        if (Live(source.get())) source->SetVolume(recorded - recorded * dayNightSlider);
    }
}

void KoAmbienceControl::PlayRandomizedAmbiences() {
    if (!Live(_randomizedAmbience.get())) return;
    if (std::shared_ptr<IKoVariableAmbience> ambience = _randomizedAmbience->GetComponent<IKoVariableAmbience>()) {
        ambience->AmbienceLoop();
    }
}

// -- KoSequenceAmbience -----------------------------------------------------------------------

void KoSequenceAmbience::Start() {
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    _audioSource = object->GetComponent<platform::AudioSource>();
    // A source already on the object keeps its mixer group; only one added here is routed to the
    // effects group.
    if (!_audioSource) {
        _audioSource = object->AddComponent<platform::AudioSource>();
        if (std::shared_ptr<VoSoundManager> sound = VoSoundManager::LiveInstance()) {
            _audioSource->SetOutputAudioMixerGroup(sound->SfxMixerGroup());
        }
    }
    if (oneShotSounds.size() < 2) return;
    StartCoroutine(Sequence());
}

platform::Coroutine KoSequenceAmbience::Sequence() {
    // Counted once for the whole run, so the list must not shrink while the coroutine is alive.
    const int count = static_cast<int>(oneShotSounds.size());
    while (true) {
        // The product is cut to a whole number: a draw of 3.5 gives 3 clips at timeDistribution 0
        // and 10 at 1.
        const int burst = static_cast<int>(platform::Random::Range(2.0f, 6.0f) * (2.0f * timeDistribution + 1.0f));
        for (int i = 0; i < burst; ++i) {
            const std::shared_ptr<platform::AudioClip>& clip =
                oneShotSounds[static_cast<std::size_t>(platform::Random::Range(1, count))];
            const float flex = soundRecordedWithReverb ? platform::Random::Range(0.55f, 0.65f)
                                                       : 1.0f + platform::Random::Range(0.0f, 0.2f);
            float length = 0.0f;
            if (Live(_audioSource.get())) {
                _audioSource->SetClip(clip);
                _audioSource->Play();
            }
            if (clip) length = clip->Length();
            // A clip of 2 seconds with flex 1.1 and timeDistribution 0.25 waits 2.2 + 0.5 = 2.7
            // seconds. A null clip has length 0 and waits for the root alone. A negative
            // timeDistribution would make the root NaN.
            co_yield platform::WaitForSeconds{length * flex + std::sqrt(timeDistribution)};
        }
        // The pause between bursts lasts 2 to 4 seconds at timeDistribution 0 and 4 to 8 at 1.
        co_yield platform::WaitForSeconds{platform::Random::Range(2.0f, 4.0f) * (timeDistribution + 1.0f)};
    }
}

// -- KoAnimationSfxSync -----------------------------------------------------------------------

void KoAnimationSfxSync::Update() { RecomputeDown(); }

// The direction follows the object's rotation, so a tilted character looks for ground along its
// own axis. Without a scene object the last direction stays.
void KoAnimationSfxSync::RecomputeDown() {
    if (platform::SceneObject* object = GetSceneObject()) {
        down = object->TransformDirection(platform::Vector3{0.0f, -1.0f, 0.0f});
    }
}

void KoAnimationSfxSync::StepSfx() {
    if (AnimEventSoundsMuted() || !_animationSFX) return;
    const float now = static_cast<float>(platform::Time::GetTime());
    // With the default gap of 0.15, a step 0.10 seconds after the last is dropped. A dropped step
    // does not move prevTime, so quick events cannot hold off the next sound for good.
    if (!(now - prevTime > minTimeBtwnSteps)) return;
    RecomputeDown();
    if (platform::SceneObject* object = GetSceneObject()) {
        platform::RaycastHit found;
        // The ray writes to a local, so a miss leaves hit and rcTag alone and the step sounds like
        // the last surface found.
        if (platform::Physics::Raycast(object->GetPosition(), down, found, RayLength,
                                       platform::LayerMask::GetMask({WalkableLayer}))) {
            hit = found;
            rcTag = found.collider->Tag;
        }
    }
    for (const auto& clip : _animationSFX->Footsteps) {
        // There is no early exit: clips that share the tag's name all play together.
        if (clip && clip->GetName() == rcTag) PlayNow(clip);
    }
    prevTime = now;
}

void KoAnimationSfxSync::LandingSfx() {
    // Landings share the footsteps' time gap, so one that comes right after a step stays silent.
    if (!AnimEventSoundsMuted()) StepSfx();
}

void KoAnimationSfxSync::JumpSfx() {
    if (AnimEventSoundsMuted() || !_animationSFX || !_animationSFX->LeapSfx) return;
    PlayNow(_animationSFX->LeapSfx);
}

void KoAnimationSfxSync::ThumbsUpSfx(const std::string&) {
    if (AnimEventSoundsMuted() || !_animationSFX || !_animationSFX->ThumbsUpSfx) return;
    PlayNow(_animationSFX->ThumbsUpSfx);
}

// -- KoPlayAudioOnInstantiate -----------------------------------------------------------------

void KoPlayAudioOnInstantiate::Start() {
    // Checked before the music is stopped, so an object without a clip does not silence the map.
    if (!_voClip) return;
    if (_stopActiveAudio) {
        if (IKoMapSound* sound = KoMetaServices::Sound()) sound->ImmediatelyStopMusic();
    }
    PlayNow(_voClip);
}
