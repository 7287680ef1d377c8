#pragma once
// One set of fling values for Ko2DPhysicsController, shared between pieces; a
// controller copies them and keeps no reference.

#include "platform/engine/EngineObject.h"

class Ko2DPhysicsSettings : public platform::EngineObject {
public:
    Ko2DPhysicsSettings() : platform::EngineObject("Ko2DPhysicsSettings") {}

    float XVelocityMin = 0.0f;
    float XVelocityMax = 0.0f;
    float YVelocity = 0.0f;
    float AngularVelocityMin = 0.0f;
    float AngularVelocityMax = 0.0f;
    float GravityMultiplier = 1.0f;
    float LinearDrag = 0.0f;
    float Duration = 0.0f;

    // The check of edited values: ranges in order and a duration not negative.
    void OnValidate() const;
    void Reset() {}
};
