#pragma once
// One music theme of the puzzle screen: a main track with its ending clip,
// ending stinger and out-of-spins clip, all at one tempo. The game config
// lists the themes (PuzzleMusics); the puzzle music plays one whose four
// clips can all be loaded.
//
//   {"MainTrack": "<guid>", "Tempo": 96, "EndingClip": "<guid>",
//    "EndingStinger": "<guid>", "OutOfSpinsClip": "<guid>"}

#include <array>
#include <exception>

#include "engine/config/assets/VoAssetBundleAsset.h"
#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoFloat.h"
#include "platform/engine/AudioClip.h"

class KoPuzzleMusicTheme : public VoDictionary<> {
public:
    using Clip = VoAssetBundleAsset<platform::AudioClip>;

    VO_FIELD(Clip, MainTrack, VoValidityChecks::NotEmpty);
    // Beats per minute.
    VO_FIELD(VoReadOnlyFloat, Tempo, 120.0f, VoValidityChecks::Default);
    VO_FIELD(Clip, EndingClip, VoValidityChecks::NotEmpty);
    VO_FIELD(Clip, EndingStinger, VoValidityChecks::NotEmpty);
    VO_FIELD(Clip, OutOfSpinsClip, VoValidityChecks::NotEmpty);

    KoPuzzleMusicTheme() : VoDictionary(VoValidityChecks::Default) {}

    // The four clips in the order of the music group's cues.
    std::array<Clip*, 4> Clips() { return {&*MainTrack, &*EndingClip, &*EndingStinger, &*OutOfSpinsClip}; }
    // Whether every clip can be loaded now; a broken package counts as not.
    bool CanBeLoaded() {
        try {
            for (Clip* clip : Clips())
                if (!clip->CanBeLoaded()) return false;
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
};
