#pragma once
// Runs the engine's frames on demand, so hosts and tests decide the frame times.
//
// One RunFrame(dt):
// 1. advances the clock by dt and steps pending asynchronous operations;
// 2. Start for components that have not started;
// 3. FixedUpdate once per fixed step the accumulated scaled time allows (the
//    clock's maximum delta caps how many a long frame catches up);
// 4. Start for components added meanwhile, then Update, OnGUI, LateUpdate;
// 5. pending destroys; OnEndOfFrame; destroys requested there;
// 6. OnApplicationQuit when a quit was requested; then the frame count advances.
// Main thread only.

#include <functional>

namespace platform {

class Component;

class FrameDriver {
public:
    // Throws std::invalid_argument for a negative or non-finite dt, and
    // std::logic_error when called from inside a frame.
    static void RunFrame(float dt);
    static bool IsRunningFrame() noexcept;

    // Application events, delivered at once to every enabled component that is live.
    static void SendApplicationFocus(bool hasFocus);
    static void SendApplicationPause(bool paused);
    // OnApplicationQuit to every live component, once per run.
    static void SendApplicationQuit();

    // Asks the host to end: the frame in which it is asked ends with OnApplicationQuit.
    static void RequestQuit() noexcept;
    static bool IsQuitRequested() noexcept;

private:
    friend class World;
    static void ResetQuit() noexcept;
    static void RunStarts();
    static void Broadcast(const char* callback, bool needsStart, const std::function<void(Component&)>& call);
};

}  // namespace platform
