#pragma once
// Per-frame key state of the headless engine. The host or a test says which
// keys are held; the frame's input step samples it once, so Down and Up hold
// for exactly the frame in which a key went down or up.
//
//     Input::PlayKeyScript({{27}, {27}, {}});  // down, held, up over three frames
//
// Main thread only.

#include <vector>

#include "platform/engine/Vector3.h"

namespace platform {

namespace KeyCode {
constexpr int Escape = 27;
}

// One frame of pointer input: the touches on the screen, how many of them
// began in this frame, and whether the primary mouse button went down.
struct PointerFrame {
    int touchCount = 0;
    int touchesBegan = 0;
    bool primaryButtonDown = false;
};

class Input {
public:
    // Held in this frame: went down now or before, and not yet up.
    static bool GetKey(int keyCode) noexcept;
    // Went down in this frame.
    static bool GetKeyDown(int keyCode) noexcept;
    // Went up in this frame.
    static bool GetKeyUp(int keyCode) noexcept;
    static bool AnyKey() noexcept;

    // Each entry is the set of keys held in one coming frame, in order; after
    // the last one no key is held. Replaces a script not yet played out.
    static void PlayKeyScript(std::vector<std::vector<int>> heldPerFrame);
    // Holds or releases a key from the next frame on, outside a script.
    static void SetKeyHeld(int keyCode, bool held);

    // Pointer input of this frame; none outside a pointer script.
    static int GetTouchCount() noexcept;
    static int GetTouchesBeganCount() noexcept;
    // Button 0 is the primary one; no other button is ever down.
    static bool GetMouseButtonDown(int button) noexcept;
    // Each entry is one coming frame's pointer input, in order; after the
    // last one there is none. Replaces a script not yet played out.
    static void PlayPointerScript(std::vector<PointerFrame> frames);

    // Where the pointer is, in screen pixels (z 0); the host or a test moves it.
    static Vector3 GetMousePosition() noexcept;
    static void SetMousePosition(Vector3 screen) noexcept;
};

}  // namespace platform
