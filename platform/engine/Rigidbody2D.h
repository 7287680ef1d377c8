#pragma once
// A 2-D rigid body on its scene object. Made in the physics world when the
// component wakes, at the object's world position (x, y) and rotation about z;
// removed when it is destroyed. The body is authoritative: moving the object
// does not move the body (set its position), and the object follows the body
// after every physics step while the body is simulated.
//
// A body takes part in the simulation while Simulated is set and the component
// is live (enabled, on an active object); otherwise forces, impulses and
// gravity pass it by, and its velocities are kept for when it comes back.
// Every AddForce is written to the body's force log (frame, vector, mode),
// whether or not it acted, so tests can read impacts and pushes.
//
//     auto body = object->AddComponent<Rigidbody2D>();
//     body->AddForce({0.0f, 16.0f}, ForceMode2D::Impulse);
//     FrameDriver::RunFrame(0.02f);            // one fixed step moves it
//     body->GetForceLog().back().mode;         // ForceMode2D::Impulse

#include <cstddef>
#include <deque>
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"

namespace platform {

// Force: acts over the next physics step (mass x acceleration). Impulse: an
// instant change of momentum.
enum class ForceMode2D { Force, Impulse };

struct ForceRecord2D {
    int frame = 0;  // Time::GetFrameCount() when it was added
    Vector2 vector;
    ForceMode2D mode = ForceMode2D::Force;
    friend bool operator==(const ForceRecord2D&, const ForceRecord2D&) = default;
};

class Rigidbody2D : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    Vector2 GetPosition() const noexcept;
    void SetPosition(Vector2 position) noexcept;
    // Degrees about z, counter-clockwise.
    float GetRotation() const noexcept;
    void SetRotation(float degrees) noexcept;

    Vector2 GetVelocity() const noexcept;
    void SetVelocity(Vector2 velocity) noexcept;
    // Degrees per second.
    float GetAngularVelocity() const noexcept;
    void SetAngularVelocity(float degreesPerSecond) noexcept;

    // Default 1; kept above 0.0001.
    float GetMass() const noexcept;
    void SetMass(float mass) noexcept;
    // Linear drag (default 0) and angular drag (default 0.05): velocity lost
    // per second, as v / (1 + drag x step) each step. Kept at 0 or more.
    float GetDrag() const noexcept;
    void SetDrag(float drag) noexcept;
    float GetAngularDrag() const noexcept;
    void SetAngularDrag(float drag) noexcept;
    // Multiplies the world's gravity; default 1.
    float GetGravityScale() const noexcept;
    void SetGravityScale(float scale) noexcept;

    bool GetSimulated() const noexcept;
    void SetSimulated(bool simulated) noexcept;
    // Whether the body is in the simulation right now (Simulated and live).
    bool IsSimulating() const noexcept;

    // A body that rests long enough falls asleep; a force, an impulse or a
    // velocity wakes it.
    bool IsAwake() const noexcept;
    bool IsSleeping() const noexcept { return !IsAwake(); }
    void WakeUp() noexcept;
    void Sleep() noexcept;

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    // Oldest first; the oldest records go once the log holds ForceLogCapacity.
    const std::deque<ForceRecord2D>& GetForceLog() const noexcept;
    void ClearForceLog() noexcept { _forceLog.reset(); }
    static constexpr std::size_t ForceLogCapacity = 4096;

    // The physics world's part; its type is known only inside the engine.
    struct State;
    State& GetState() const noexcept { return *_state; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RefreshEnabled() noexcept;

    std::unique_ptr<State> _state;
    // Made by the first force: most bodies are never pushed.
    std::unique_ptr<std::deque<ForceRecord2D>> _forceLog;
};

}  // namespace platform
