#pragma once
// A control that reports clicks and pointer events to the state registered as
// its input manager. The presentation layer implements it.

class VoStateRef;

class IVoButton {
public:
    virtual ~IVoButton() = default;
    // The state that receives this button's events; a disposed state reads as none.
    virtual void SetInputManager(const VoStateRef& state) = 0;
};
