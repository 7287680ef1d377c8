#pragma once
// What an animator-state wait asks of the engine's animator component.

#include <cstdint>

class IVoAnimator {
public:
    virtual ~IVoAnimator() = default;
    // True once the state with that hash has finished on the layer.
    virtual bool IsStateFinished(int32_t stateHash, int32_t layerIndex) const = 0;
};
