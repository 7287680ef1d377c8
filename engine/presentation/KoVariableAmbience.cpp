/*
 * Picks ambient clips in an endless coroutine with random pauses between them. Without random
 * positions it plays each clip on the object's audio source; with them it plays nothing itself,
 * but counts the clip in numAmbPlaying for its length and stores a position.
 */
#include "engine/presentation/KoVariableAmbience.h"

#include "engine/core/base/VoDebug.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace {

// Fewer than this many clips cannot avoid a repeat: index 0 is never drawn.
constexpr int kClipsToAlternate = 3;

float SignOf(float value) noexcept { return value < 0.0f ? -1.0f : 1.0f; }

}  // namespace

void KoVariableAmbience::Start() {
    numAmbPlaying = 0;
    if (platform::SceneObject* object = GetSceneObject()) _audioSource = object->GetComponent<platform::AudioSource>();
    if (!controlAudioSourceExternally) AmbienceLoop();
}

void KoVariableAmbience::AmbienceLoop() { StartCoroutine(Loop(_randomizePosition)); }

// A spacing of 2 gives a pause between 2 and 8 seconds.
float KoVariableAmbience::TimeBetweenLoops(float spacing) { return platform::Random::Range(1.0f, 4.0f) * spacing; }

int KoVariableAmbience::ChooseClip(int count) {
    // One clip gives index 0, two give index 1. Drawing among two could offer only index 1 again
    // and the loop below might not end.
    if (count < kClipsToAlternate) return count - 1;
    // Loop leaves both indices equal before each call, so at least one draw is made. With 5 clips
    // a draw of 3.7 becomes index 3.
    int chosen = whichClip;
    while (chosen == previousClip) chosen = static_cast<int>(platform::Random::Range(1.0f, static_cast<float>(count)));
    return chosen;
}

platform::Coroutine KoVariableAmbience::Loop(bool randomizePosition) {
    whichClip = 0;
    previousClip = 0;
    if (_ambiences && static_cast<int>(_ambiences->size()) < kClipsToAlternate)
        VoDebug::WarnDev("Variable ambience needs three clips to vary; it repeats its last clip.", {}, {}, {}, this);
    for (;;) {
        if (!_ambiences || _ambiences->empty()) {
            VoDebug::LogError("Variable ambience has no clips to play.", {}, {}, {}, this);
            co_return;
        }
        const int count = static_cast<int>(_ambiences->size());
        whichClip = ChooseClip(count);
        // Guards against a draw that lands exactly on the upper bound, which would index past the
        // end.
        const std::shared_ptr<platform::AudioClip> clip =
            whichClip < count ? (*_ambiences)[static_cast<std::size_t>(whichClip)] : nullptr;
        if (!randomizePosition) {
            if (clip) {
                if (platform::AudioSource* source = _audioSource.Get()) source->PlayOneShot(clip);
            }
        } else {
            ++numAmbPlaying;
            // Takes the count back down after the clip's length; an absent clip counts for 0
            // seconds.
            StartCoroutine(CountWhilePlaying(clip ? clip->Length() : 0.0f));
            _lastRandomPosition = RandomPosition();
        }
        previousClip = whichClip;
        co_yield platform::WaitForSeconds{TimeBetweenLoops(_loopSpacing)};
    }
}

platform::Coroutine KoVariableAmbience::CountWhilePlaying(float seconds) {
    co_yield platform::WaitForSeconds{seconds};
    --numAmbPlaying;
}

platform::Vector3 KoVariableAmbience::RandomPosition() const {
    const platform::SceneObject* object = GetSceneObject();
    const platform::Vector3 p = object != nullptr ? object->GetPosition() : platform::Vector3::Zero();
    const float x = platform::Random::Range(p.x - posXMod, p.x + posXMod);
    const float z = platform::Random::Range(p.z - posZMod, p.z + posZMod);
    return {(x + 3.8f) * SignOf(x), 0.0f, (z + 3.8f) * SignOf(z)};
}
