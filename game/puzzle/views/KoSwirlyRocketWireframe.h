#pragma once
// Flies its object from a source to a destination along a wandering,
// swirling path in the fixed physics step: constant speed along its up axis,
// a bounded turn rate, random turns that fade out over the flight, bounces
// off the edges of a screen rectangle and homing once close. Fire starts a
// flight (from the scene's bindings); random turns come from the engine's
// shared generator, one draw per decision. Main thread only.

#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

class KoSwirlyRocketWireframe : public platform::Component {
public:
    float Velocity = 0.0f;
    platform::Ref<platform::SceneObject> Destination;
    platform::Ref<platform::SceneObject> Source;
    platform::Ref<platform::RectTransform> ScreenBounceRect;
    // Degrees per second; must be positive.
    float MaxTurnRate = 0.0f;
    float DecisionPeriod = 0.0f;
    float InitialRandomness = 0.0f;
    float RandomnessDecay = 0.0f;

    // Starts (or restarts) a flight from Source towards Destination. Without
    // either of them, or with a turn rate that is not positive, it logs an
    // error and does not fly.
    void Fire();

    bool IsFlying() const noexcept { return _flying; }
    float CurrentTurnStep() const noexcept { return _currentTurnStep; }
    float CurrentTurnRate() const noexcept { return _currentTurnRate; }
    float TightestTurningRadius() const noexcept { return _tightestTurningRadius; }
    float StepDistance() const noexcept { return _stepDistance; }

    // The turn towards a point given in the local frame, limited to limit degrees.
    static float TurnTowards(float x, float y, float limit);
    struct Aim {
        float turn;
        float fraction;
    };
    // The aim of a wandering step for an angle budget.
    static Aim AimTowards(float x, float y, float budget);

protected:
    void FixedUpdate() override;

private:
    void Steer(platform::Vector3 worldDirection, float dt);
    void Wander(double now, float dt);

    bool _flying = false;
    double _startTime = 0.0;
    double _nextDecisionTime = 0.0;
    double _endDetermisticTime = 0.0;
    float _randomTurnRate = 0.0f;
    float _currentTurnRate = 0.0f;
    float _currentTurnStep = 0.0f;
    float _tightestTurningRadius = 0.0f;
    float _stepDistance = 1.0f;
    float _left = 0.0f;
    float _right = 0.0f;
    float _bottom = 0.0f;
    float _top = 0.0f;
};
