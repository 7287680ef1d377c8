#pragma once
// A spring between the Rigidbody2D on the same object and a fixed point of the
// world. It pulls (and pushes) the body's anchor towards Distance from the
// connected anchor, oscillating at Frequency (hertz) with DampingRatio (0 none,
// 1 critical); a Frequency of 0 or less makes it a rigid link of that length.
// It acts while it is live (enabled, on an active object) and the body is
// simulated; a change of any setting takes effect from the next physics step.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Vector2.h"

namespace platform {

class SpringJoint2D : public Component {
public:
    SpringJoint2D();
    ~SpringJoint2D() override;

    // On the body, in the body's own space; default (0, 0).
    Vector2 GetAnchor() const noexcept { return _anchor; }
    void SetAnchor(Vector2 anchor) noexcept;
    // In world space; default (0, 0).
    Vector2 GetConnectedAnchor() const noexcept { return _connectedAnchor; }
    void SetConnectedAnchor(Vector2 anchor) noexcept;
    // Rest length, kept at 0.005 or more; default 0.005.
    float GetDistance() const noexcept { return _distance; }
    void SetDistance(float distance) noexcept;
    // Default 1.
    float GetFrequency() const noexcept { return _frequency; }
    void SetFrequency(float hertz) noexcept;
    // Default 0; kept at 0 or more.
    float GetDampingRatio() const noexcept { return _dampingRatio; }
    void SetDampingRatio(float ratio) noexcept;

    // Whether the spring acts on its body now.
    bool IsActing() const noexcept;

    struct State;
    State& GetState() const noexcept { return *_state; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Changed() noexcept;

    std::unique_ptr<State> _state;
    Vector2 _anchor;
    Vector2 _connectedAnchor;
    float _distance = 0.005f;
    float _frequency = 1.0f;
    float _dampingRatio = 0.0f;
};

}  // namespace platform
