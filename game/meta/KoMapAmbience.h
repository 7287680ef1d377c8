#pragma once
// The map's environmental sound beside its music: looping ambience sources
// mixed between a day and a night set, bursts of random one-shots, the
// footstep, leap and thumbs-up sounds of the characters' animation events,
// and a sound played when an object starts. The hub decides only when the
// ambiences start:
//
//     control->PlayDelayedAmbiences();         // every time the map music starts
//     control->PlayRandomizedAmbiences();
//     control->InitializeConditionalAmbiences();

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Vector3.h"

class VoAudioClip;
namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

// The random ambience player on map scenery, as the ambience control starts
// it when the scene marks it as controlled from outside.
class IKoVariableAmbience : public platform::Component {
public:
    // Starts a loop of random ambience clips (a second call starts a second loop).
    virtual void AmbienceLoop() = 0;
};

// Marks an ambience source as part of the day or the night set.
class KoDayNightAmbienceSet : public platform::Component {
public:
    bool isDayAmbience = false;
};

class KoAmbienceControl : public VoComponent {
public:
    // Scene settings.
    std::vector<std::shared_ptr<platform::AudioSource>> delayPlayAudioSources;
    std::shared_ptr<platform::SceneObject> randomizedAmbience;
    // 1 plays the day set at its recorded volumes and mutes the night set, 0 the reverse.
    float dayNightSlider = 1.0f;

    // The sets and their volumes as recorded when each source was added (same index).
    std::optional<std::vector<std::shared_ptr<platform::AudioSource>>> daySources, nightSources;
    std::optional<std::vector<float>> daySourceOrigVols, nightSourceOrigVols;
    // The object whose random ambience PlayRandomizedAmbiences starts; scene content may set it.
    std::shared_ptr<platform::SceneObject> _randomizedAmbience;
    std::optional<std::vector<std::shared_ptr<KoDayNightAmbienceSet>>> _dayAmbScripts, _nightAmbScripts;

    void AddDayAmbience(const std::shared_ptr<platform::AudioSource>& source);
    void AddNightAmbience(const std::shared_ptr<platform::AudioSource>& source);
    void GatherDayAmbienceScripts(const std::shared_ptr<KoDayNightAmbienceSet>& ambScript);
    void GatherNightAmbienceScripts(const std::shared_ptr<KoDayNightAmbienceSet>& ambScript);
    // Rebuilds each set that has gathered markers from those markers' sources.
    void InitializeConditionalAmbiences();
    // Starts the ambience sources that are live and silent, then applies the mix.
    void PlayDelayedAmbiences();
    // Applies the slider to both sets, only while both hold sources.
    void AmbienceVolumeAdjust();
    void PlayRandomizedAmbiences();

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override;
};

// Bursts of random one-shot clips on its own audio source, forever.
class KoSequenceAmbience : public platform::Component {
public:
    // The first entry is never played; fewer than two clips play nothing.
    std::vector<std::shared_ptr<platform::AudioClip>> oneShotSounds;
    // In [0, 1]: stretches the bursts and the pauses.
    float timeDistribution = 0.0f;
    // The clips carry their own reverb tail, so the next one starts sooner.
    bool soundRecordedWithReverb = false;
    std::shared_ptr<platform::AudioSource> _audioSource;

protected:
    void Start() override;

private:
    platform::Coroutine Sequence();
};

// The sounds of a character's animation events; footstep clips are named after the surface tag they belong to.
class KoAnimationSfx : public platform::EngineObject {
public:
    std::vector<std::shared_ptr<VoAudioClip>> Footsteps;
    std::shared_ptr<VoAudioClip> LeapSfx;
    std::shared_ptr<VoAudioClip> ThumbsUpSfx;
};

// Turns a character's animation events into sounds; silent while the sound
// manager mutes animation-event sounds.
class KoAnimationSfxSync : public platform::Component {
public:
    static constexpr const char* WalkableLayer = "Walkable";
    static constexpr float RayLength = 50.0f;

    platform::RaycastHit hit;
    // Tag of the last surface found under the character.
    std::string rcTag;
    platform::Vector3 down = platform::Vector3::Zero();
    float minTimeBtwnSteps = 0.15f;
    float prevTime = 0.0f;
    std::shared_ptr<KoAnimationSfx> _animationSFX;

    // Animation events.
    void StepSfx();
    void LandingSfx();
    void JumpSfx();
    // The event's text has no effect.
    void ThumbsUpSfx(const std::string& text);

protected:
    void Update() override;

private:
    void RecomputeDown();
};

// Plays a sound when its object starts, optionally stopping the music first.
class KoPlayAudioOnInstantiate : public platform::Component {
public:
    std::shared_ptr<VoAudioClip> _voClip;
    bool _stopActiveAudio = false;

protected:
    void Start() override;
};

// A music cue number that nothing reads; starting it does nothing.
class KoAudioTransitionManager : public platform::Component {
public:
    int _whichMusicCue = 0;
};

// Holds nothing.
class KoAudioUtility {};
