#pragma once
// An object that can pause or stop the loops and controllers it is attached to.

class IVoLoopRemoteControl {
public:
    virtual ~IVoLoopRemoteControl() = default;
    virtual bool IsPausingLoop() const = 0;
    virtual bool IsStoppingLoop() const = 0;
};
