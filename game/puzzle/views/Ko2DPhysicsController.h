#pragma once
// Flings one piece view with the 2-D physics for Duration seconds of game
// time: a random sideways and a fixed upward velocity, a random spin, scaled
// gravity and drag; then the body leaves the simulation where it is.
//
//     controller->ApplySettings(goalArcSettings);
//     controller->RunPhysics();   // no fling when Duration is 0 or less
//
// Two draws from the engine's random generator per fling: the sideways
// velocity, then the spin.

#include "engine/core/scenes/VoLoopBehaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Rigidbody2D.h"

class Ko2DPhysicsSettings;

class Ko2DPhysicsController : public VoLoopBehaviour {
public:
    float XVelocityMin = 0.0f;
    float XVelocityMax = 0.0f;
    float YVelocity = 0.0f;
    float AngularVelocityMin = 0.0f;
    float AngularVelocityMax = 0.0f;
    float GravityMultiplier = 1.0f;
    float LinearDrag = 0.0f;
    float Duration = 0.0f;

    // The body that is flung (inspector; required).
    void SetPhysicsBody(const std::shared_ptr<platform::Rigidbody2D>& body) { _physicsBody = body; }
    platform::Rigidbody2D* GetPhysicsBody() const noexcept { return _physicsBody.Get(); }

    void ApplySettings(const Ko2DPhysicsSettings& settings);
    // Starts a fling, or restarts a running one with fresh values.
    void RunPhysics();
    void StopPhysics();
    bool IsRunning() const noexcept { return _startTime >= 0.0f; }
    // Only meaningful while running.
    float GetRemainingRunTime() const noexcept;

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}
    bool StartOnAwake() const override { return false; }
    VoYieldInstruction* DoUpdate() override;

private:
    platform::Ref<platform::Rigidbody2D> _physicsBody;
    float _startTime = -1.0f;
};
