#pragma once
// A set of music cues: an ordered list of units, each a looping clip with a
// tempo and a few one-shot musical hits that sound when the music switches
// to it. Placed in scenes (it hands itself to the sound manager when it
// starts) or built at run time with noAutoStart:
//
//     auto group = object->AddComponent<VoMusicGroup>();
//     group->noAutoStart = true;
//     group->MusicUnits.push_back(VoMusicGroup::VoMusicUnit(mainTrack, 96.0f));
//     VoSoundManager::Instance()->InitializeMusic(group.get());
//     VoSoundManager::Instance()->PlayMusic(0);
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Component.h"

class VoMusicGroup : public platform::Component {
public:
    class VoMusicUnit {
    public:
        VoMusicUnit() = default;
        explicit VoMusicUnit(std::shared_ptr<platform::AudioClip> clip, float tempo = 120.0f)
            : audioClip(std::move(clip)) {
            SetTempo(tempo);
        }

        // The cue's looping clip; may be missing.
        std::shared_ptr<platform::AudioClip> audioClip;
        // Sounded once each when the music switches to this cue; may be absent.
        std::optional<std::vector<std::shared_ptr<platform::AudioClip>>> MusicalHits;

        // Beats per minute: the overall tempo while it is valid, else the
        // unit's own, else 120. Valid means strictly between 30 and 300.
        float Tempo() const noexcept;
        // An invalid tempo stores 120.
        void SetTempo(float tempo) noexcept;

    private:
        float _tempo = 120.0f;
    };

    // Valid tempos lie strictly between these.
    static constexpr float MinTempo = 30.0f;
    static constexpr float MaxTempo = 300.0f;
    static constexpr float DefaultTempo = 120.0f;
    static constexpr float DefaultVolume = 0.5f;
    static bool IsValidTempo(float tempo) noexcept { return tempo > MinTempo && tempo < MaxTempo; }

    // Shared by all groups; set by a group that starts by itself.
    static inline float sOverallTempo = 0.0f;

    std::string _saveKey;
    std::shared_ptr<platform::AudioClip> introMusic;
    std::vector<VoMusicUnit> MusicUnits;
    bool randomizeHits = false;
    bool noAutoStart = false;
    float overallTempo = 0.0f;

    // Key under which the game saves the group's current cue.
    const std::string& SaveKey() const noexcept { return _saveKey; }
    // 0.5 stands in for a value at most 0 or above 1, on reading and writing.
    float Volume() const noexcept;
    void SetVolume(float volume) noexcept;
    // Seconds; 0 without an intro clip.
    float IntroMusicLength() const noexcept { return introMusic ? introMusic->Length() : 0.0f; }

protected:
    void Start() override;

private:
    float _volume = DefaultVolume;
};

// A tempo holder placed on some music objects; nothing reads it.
class VoTempoController : public platform::Component {
public:
    using PlaySoundDel = void (*)(const std::shared_ptr<platform::AudioClip>&);
    float _tempo = VoMusicGroup::DefaultTempo;
};
