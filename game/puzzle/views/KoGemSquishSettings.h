#pragma once
// The rates of a gem group's squash and stretch when it drops into place.

#include "platform/engine/EngineObject.h"

class KoGemSquishSettings : public platform::EngineObject {
public:
    KoGemSquishSettings() : platform::EngineObject("KoGemSquishSettings") {}

    // Stretch gained per second of falling, before division by the distance factor.
    float FallingStretchRate = 0.2f;
    // Scale change per second while wobbling after landing.
    float LandedStretchRate = 1.0f;
    // Amplitude lost per second while wobbling.
    float Damping = 6.0f;

    // The check of edited values: a stretch on the fall needs a landing rate and damping to settle.
    void OnValidate() const;
    void Reset() {}
};
