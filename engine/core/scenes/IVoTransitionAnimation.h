#pragma once
// An in or out animation that a scene view starts and waits for.

class VoYieldInstruction;

class IVoTransitionAnimation {
public:
    virtual ~IVoTransitionAnimation() = default;
    virtual bool GetTransitionEnabled() const = 0;
    virtual void SetTransitionEnabled(bool enabled) = 0;
    // Starts the animation; the instruction ends when it has played.
    virtual VoYieldInstruction* StartTransitionIn() = 0;
    virtual VoYieldInstruction* StartTransitionOut() = 0;
    // Puts the animation at once into its final in or out pose.
    virtual void SetTransitionIn() = 0;
    virtual void SetTransitionOut() = 0;
};
