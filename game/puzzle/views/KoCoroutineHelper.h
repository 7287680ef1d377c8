#pragma once
// A host component for engine routines, made on first use on its own scene
// object "SimpleCoroutine" and made again once that object is gone.

#include "platform/engine/Component.h"

class KoCoroutineHelper : public platform::Component {
public:
    static constexpr const char* ObjectName = "SimpleCoroutine";

    // Needs a loaded scene to put the object in (the active one, else the
    // persistent one).
    static KoCoroutineHelper* Instance();
};
