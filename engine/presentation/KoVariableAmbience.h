#pragma once
// Keeps an ambient soundscape alive on map scenery: over and over it plays a
// clip drawn from its list, never the same twice in a row, then waits a
// random pause of 1 to 4 times the spacing. It plays through the audio
// source on its own object, not through the sound manager, and starts
// itself unless the map's ambience control starts it (AmbienceLoop).
//
// The draw takes indices 1 to count-1, so the first clip never plays and a
// list needs three clips to alternate; a shorter list repeats its last clip
// rather than search forever for a different one. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

class KoVariableAmbience : public platform::Component {
public:
    bool controlAudioSourceExternally = false;
    bool _randomizePosition = false;
    float posXMod = 0.0f;
    float posZMod = 0.0f;
    // Absent means no list at all: the loop ends with an error.
    std::optional<std::vector<std::shared_ptr<platform::AudioClip>>> _ambiences;
    float _loopSpacing = 1.0f;

    // Starts another ambience loop beside any that runs.
    void AmbienceLoop();
    // A pause of uniform [1, 4] times the spacing.
    static float TimeBetweenLoops(float spacing);

    int WhichClip() const noexcept { return whichClip; }
    int PreviousClip() const noexcept { return previousClip; }
    // Clips counted as sounding in random-position mode.
    int NumAmbPlaying() const noexcept { return numAmbPlaying; }
    // The point worked out for the last pass in random-position mode.
    platform::Vector3 LastRandomPosition() const noexcept { return _lastRandomPosition; }

protected:
    void Start() override;

private:
    platform::Coroutine Loop(bool randomizePosition);
    platform::Coroutine CountWhilePlaying(float seconds);
    // The next index: different from the previous one when the list allows it.
    int ChooseClip(int count);
    platform::Vector3 RandomPosition() const;

    platform::Ref<platform::AudioSource> _audioSource;
    int whichClip = 0;
    int previousClip = 0;
    int numAmbPlaying = 0;
    platform::Vector3 _lastRandomPosition;
};
