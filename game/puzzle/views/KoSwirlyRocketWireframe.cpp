/*
 * Steers an object by one turn decision per physics step. Fire takes a snapshot of what a flight
 * needs (start time, step distance, turning radius, bounce edges), so a later change to Velocity
 * or ScreenBounceRect counts from the next Fire, while MaxTurnRate is read live. FixedUpdate then
 * picks one of three sources for the turn: homing, steering back from an edge, or Wander. Each
 * leaves its result in _currentTurnStep, which is applied before the object moves. When Wander has
 * nothing new to decide, the previous turn step carries on, which gives the curved path.
 */
#include "game/puzzle/views/KoSwirlyRocketWireframe.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/base/VoDebug.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace {

constexpr float RadToDeg = 57.29578f;

// The counter-clockwise angle from the up axis to the point, in [0, 360).
float AngleFromUp(float x, float y) {
    // atan2 gives -180 to 180, so the sum lies in 90 to 450 and one subtraction is enough. A point
    // on the left, (-1, 0), gives 180 + 270 = 450, then 90; one on the right gives 270.
    float a = std::atan2(y, x) * RadToDeg + 270.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

// The same heading as a turn of zero or less: 270 becomes -90, and 0 stays 0.
float Clockwise(float a) {
    while (a > 0.0f) a -= 360.0f;
    return a;
}

}  // namespace

// Positive turns are counter-clockwise, and the sign of x picks the shorter way round. For (1, 0)
// and a limit of 5 the angle 270 becomes -90 and is held at -5. An x of exactly 0 yields the full
// limit, so a point directly behind still starts a turn.
float KoSwirlyRocketWireframe::TurnTowards(float x, float y, float limit) {
    const float a = AngleFromUp(x, y);
    if (x < 0.0f) return std::min(a, limit);
    if (x > 0.0f) return std::max(Clockwise(a), -limit);
    return limit;
}

// The fraction is the share of the budget the turn uses up: (-1, 0) with a budget of 180 gives a
// turn of 90 and a fraction of 0.5, with a budget of 60 it gives 60 and 1. A budget of 0 fails
// both comparisons, so it is not divided by.
KoSwirlyRocketWireframe::Aim KoSwirlyRocketWireframe::AimTowards(float x, float y, float budget) {
    const float a = AngleFromUp(x, y);
    if (x < 0.0f) return a < budget ? Aim{a, a / budget} : Aim{budget, 1.0f};
    if (x > 0.0f) {
        const float clockwise = Clockwise(a);
        return clockwise > -budget ? Aim{clockwise, clockwise / -budget} : Aim{-budget, 1.0f};
    }
    return {0.0f, 1.0f};
}

void KoSwirlyRocketWireframe::Fire() {
    platform::SceneObject* source = Source.Get();
    platform::SceneObject* destination = Destination.Get();
    platform::SceneObject* self = GetSceneObject();
    if (source == nullptr || destination == nullptr || self == nullptr) {
        VoDebug::LogError("KoSwirlyRocketWireframe cannot fire without a source and a destination.");
        return;
    }
    // Written as a negation so that NaN is rejected too; the turning radius below divides by this
    // rate.
    if (!(MaxTurnRate > 0.0f)) {
        VoDebug::LogError("KoSwirlyRocketWireframe cannot fire with a turn rate of {0}.", MaxTurnRate);
        return;
    }
    const platform::Vector3 from = source->GetPosition();
    const platform::Vector3 toward = destination->GetPosition() - from;
    self->SetPosition(from);
    // With both objects at the same place there is no direction to normalize, and the current
    // rotation is kept.
    if (toward.Magnitude() > 0.0f) {
        const platform::Vector3 up = toward.Normalized();
        // The z angle that brings the up axis onto the direction: a destination to the right, (1,
        // 0), gives -90.
        self->SetRotation(platform::Quaternion::Euler({0.0f, 0.0f, std::atan2(-up.x, up.y) * RadToDeg}));
    }
    _flying = true;
    // The decision time equals the start time, so the first wandering step at or after it draws a
    // random turn at once.
    _startTime = _nextDecisionTime = platform::Time::GetTime();
    _stepDistance = platform::Time::GetFixedDeltaTime() * Velocity;
    // Seconds for a full circle times speed is the circumference, divided by two pi. At 180
    // degrees per second and a speed of 3.14 that is 2 s, 6.28 units and a radius of about 1.
    _tightestTurningRadius = (360.0f / MaxTurnRate) * Velocity / 6.2831855f;
    if (platform::RectTransform* bounds = ScreenBounceRect.Get()) {
        const auto corners = bounds->GetWorldCorners();
        _left = corners[0].x;
        _bottom = corners[0].y;
        _right = corners[2].x;
        _top = corners[2].y;
    } else {
        // No rectangle: no edges to bounce from.
        _left = _bottom = -std::numeric_limits<float>::infinity();
        _right = _top = std::numeric_limits<float>::infinity();
    }
}

// The world direction is brought into the object's own frame because TurnTowards measures from the
// object's up axis.
void KoSwirlyRocketWireframe::Steer(platform::Vector3 worldDirection, float dt) {
    const platform::Vector3 local = GetSceneObject()->InverseTransformDirection(worldDirection);
    _currentTurnStep = TurnTowards(local.x, local.y, MaxTurnRate * dt);
    _currentTurnRate = _currentTurnStep / dt;
}

void KoSwirlyRocketWireframe::Wander(double now, float dt) {
    // The weight of the random turn against the aimed one. With InitialRandomness 1 and
    // RandomnessDecay 0.25 it is 0.5 after 2 s and 0 from 4 s on; a start value above 1 delays the
    // fading.
    const float k = std::clamp(InitialRandomness - static_cast<float>(now - _startTime) * RandomnessDecay, 0.0f, 1.0f);
    const platform::Vector3 local = GetSceneObject()->InverseTransformPoint(Destination.Get()->GetPosition());
    if (now >= _nextDecisionTime) {
        const Aim aim = AimTowards(local.x, local.y, MaxTurnRate * DecisionPeriod);
        // Kept in a field because the re-aiming branch below blends with this same draw until the
        // next decision.
        _randomTurnRate = platform::Random::Range(-MaxTurnRate, MaxTurnRate);
        _currentTurnRate = _randomTurnRate * k + aim.turn * (1.0f - k);
        _currentTurnStep = dt * _currentTurnRate;
        // Must come before the next line, as it counts from the decision just due. With a period
        // of 2 s and a fraction of 0.5 the aimed part ends 1 s after that decision.
        _endDetermisticTime = _nextDecisionTime + static_cast<double>(aim.fraction * DecisionPeriod);
        // Advances from the schedule, not from now, so late steps do not shift the rhythm of
        // decisions.
        _nextDecisionTime += DecisionPeriod;
    } else if (now >= _endDetermisticTime) {
        const Aim aim = AimTowards(local.x, local.y, MaxTurnRate * static_cast<float>(_nextDecisionTime - now));
        _currentTurnRate = _randomTurnRate * k + aim.turn * (1.0f - k);
        _currentTurnStep = dt * _currentTurnRate;
        _endDetermisticTime += (_endDetermisticTime - now) * static_cast<double>(aim.fraction);
    }
}

void KoSwirlyRocketWireframe::FixedUpdate() {
    if (!_flying) return;
    platform::SceneObject* self = GetSceneObject();
    platform::SceneObject* destination = Destination.Get();
    if (self == nullptr || destination == nullptr) {
        _flying = false;
        return;
    }
    const double now = platform::Time::GetFixedTime();
    const float dt = platform::Time::GetFixedDeltaTime();
    const platform::Vector3 position = self->GetPosition();
    const float d = platform::Vector3::Distance(position, destination->GetPosition());
    // Within one step of the destination counts as arrival; the object stays where it is and is
    // not snapped onto it.
    if (d <= _stepDistance) {
        _flying = false;
        return;
    }
    // Twice the radius is the width of the tightest circle the object can fly. This test precedes
    // the edge tests, so a close destination is pursued even when the object is outside the
    // rectangle.
    if (d <= 2.0f * _tightestTurningRadius) {
        const platform::Vector3 local = self->InverseTransformPoint(destination->GetPosition());
        _currentTurnStep = TurnTowards(local.x, local.y, MaxTurnRate * dt);
        _currentTurnRate = _currentTurnStep / dt;
    } else if (position.x < _left) {
        Steer(platform::Vector3::Right(), dt);
    } else if (position.x > _right) {
        Steer({-1.0f, 0.0f, 0.0f}, dt);
    } else if (position.y > _top) {
        Steer({0.0f, -1.0f, 0.0f}, dt);
    } else if (position.y < _bottom) {
        Steer(platform::Vector3::Up(), dt);
    } else {
        Wander(now, dt);
    }
    // Turn first, then move: GetUp on the next line must already see the new heading.
    self->SetLocalRotation(self->GetLocalRotation() * platform::Quaternion::Euler({0.0f, 0.0f, _currentTurnStep}));
    self->SetPosition(self->GetPosition() + self->GetUp() * _stepDistance);
}
