#pragma once
// The frame phases in which loops and controllers are stepped.

#include <cstdint>
#include "engine/core/reflection/VoEnumDescription.h"

VO_ENUM(VoLoopPhase, "Quorvalen.Engine", Update = 0, FixedUpdate = 1, OnGUI = 2, LateUpdate = 3, EndOfFrame = 4);

// The phase the master loop runner stepped last. Seconds waits read their
// time step from it, whichever runner their own loop belongs to (a state's
// loops run inside the master runner's Update phase).
class VoMasterLoopPhase {
public:
    static VoLoopPhase Get() noexcept { return _current; }
    static void Set(VoLoopPhase phase) noexcept { _current = phase; }

private:
    static inline VoLoopPhase _current = VoLoopPhase::Update;
};
