#pragma once
// The 2-D physics world of the headless engine. One world steps once per fixed
// sub-step of the frame (its Physics place, after the FixedUpdate phase, so
// forces added there act in the same sub-step); after each step every
// simulated body that moved writes its position and rotation about z to its
// object. Bodies have no shapes: nothing collides.
//
// The same bodies, settings and calls in the same order give the same state
// after the same steps (a test pins it). Main thread only; World::Reset takes
// the world back to its defaults.

#include "platform/engine/Vector2.h"

namespace platform {

class Physics2D {
public:
    static Vector2 GetGravity() noexcept;
    // Default (0, -9.81).
    static void SetGravity(Vector2 gravity) noexcept;
    static constexpr Vector2 DefaultGravity() noexcept { return {0.0f, -9.81f}; }

    // Steps taken since the last reset.
    static int GetStepCount() noexcept;
};

}  // namespace platform
