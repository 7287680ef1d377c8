#pragma once
// What a playable-animation wait asks of an animation. The presentation layer
// implements it; the loop runtime only calls.

#include <cstdint>

enum class VoPlayState : int32_t {
    Paused = 0,
    Playing = 1,
    Delayed = 2,
};

class IVoPlayableAnimation {
public:
    virtual ~IVoPlayableAnimation() = default;
    // Has a playable peer that reports itself valid.
    virtual bool IsValid() const = 0;
    // Its base duration is positive infinity.
    virtual bool IsInfiniteRepeating() const = 0;
    virtual VoPlayState GetPlayState() const = 0;
    virtual bool IsAtEnd() const = 0;
};
