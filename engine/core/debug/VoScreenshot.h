#pragma once
// Captures the finished picture of one frame into a texture and can draw it
// over the whole screen until disposed: the screen cover of a screen switch.
// The capture and the drawing run as loops on the master loop runner; nothing
// blocks. The loops share the capture's state, so a capture that is destroyed
// or disposed before its frame ends simply never makes its texture.
// Main thread only.

#include <memory>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/loops/VoYieldInstruction.h"
#include "platform/engine/Texture2D.h"

class VoScreenshot {
public:
    // Records the screen size and anti-aliasing level, turns anti-aliasing off
    // when asked, and starts the capture at the end of this frame (two frames
    // later with anti-aliasing turned off).
    explicit VoScreenshot(bool disableAntiAliasing);
    // Disposes.
    ~VoScreenshot();
    VoScreenshot(const VoScreenshot&) = delete;
    VoScreenshot& operator=(const VoScreenshot&) = delete;

    int Width() const noexcept;
    void SetWidth(int width) noexcept;
    int Height() const noexcept;
    void SetHeight(int height) noexcept;
    // Null until the capture has run and after Dispose.
    std::shared_ptr<platform::Texture2D> Texture() const;

    bool IsReady() const;
    // Completes once the texture exists.
    VoYieldRef<> WaitForLoad();

    // Draws the texture over the screen every OnGUI phase; once only.
    void StartDrawToScreen();
    // Restores anti-aliasing when this capture turned it off, and stops drawing.
    void StopDrawToScreen();
    // Stops drawing and destroys the texture. Safe to call more than once.
    void Dispose();

private:
    struct Shared;
    static VoCoroutineSequence CaptureRoutine(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> _shared;
    VoLoopHandlePtr _drawLoop;
};
