#pragma once
// Per-frame key and pointer state of the headless engine. The host or a test
// says which keys are held and where the touches and the mouse are; the
// frame's input step samples it once, so Down and Up hold for exactly the
// frame in which a key or button went down or up.
//
//     Input::PlayKeyScript({{27}, {27}, {}});  // down, held, up over three frames
//     Input::PlayPointerScript({{.touches = {{0, {500, 300}}}}, {.touches = {{0, {450, 300}}}}});  // a drag
//
// Main thread only.

#include <optional>
#include <vector>

#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace platform {

namespace KeyCode {
constexpr int Escape = 27;
}

enum class TouchPhase { Began, Moved, Stationary };

// A finger on the screen, in screen pixels. A script gives the finger and
// its position; the input step fills in the rest from the frame before.
struct Touch {
    int fingerId = 0;
    Vector2 position{};
    // Since the frame before; zero in the frame the touch began.
    Vector2 deltaPosition{};
    TouchPhase phase = TouchPhase::Began;
};

// One frame of pointer input: the touches on the screen, how many of them
// began in this frame, and whether the primary mouse button went down. A
// frame that lists touches takes its count and the touches begun from them;
// one that gives only a count has that many touches at the origin.
struct PointerFrame {
    int touchCount = 0;
    int touchesBegan = 0;
    bool primaryButtonDown = false;
    std::vector<Touch> touches{};
    // The primary mouse button is held (a button that went down is held too).
    bool primaryButtonHeld = false;
    // Where the mouse moves in this frame; it stays where it was without one.
    std::optional<Vector3> mousePosition{};
    // How far the scroll wheel turned in this frame.
    float scrollWheel = 0.0f;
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
    // Null outside 0..GetTouchCount()-1.
    static std::optional<Touch> GetTouch(int index) noexcept;
    // Button 0 is the primary one; no other button is ever held.
    static bool GetMouseButton(int button) noexcept;
    static bool GetMouseButtonDown(int button) noexcept;
    static bool GetMouseButtonUp(int button) noexcept;
    static float GetMouseScrollWheel() noexcept;
    // Each entry is one coming frame's pointer input, in order; after the
    // last one there is none. Replaces a script not yet played out.
    static void PlayPointerScript(std::vector<PointerFrame> frames);

    // Where the pointer is, in screen pixels (z 0); the host or a test moves it.
    static Vector3 GetMousePosition() noexcept;
    static void SetMousePosition(Vector3 screen) noexcept;
};

}  // namespace platform
