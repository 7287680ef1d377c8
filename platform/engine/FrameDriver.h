#pragma once
// Runs the engine's frames on demand, so hosts and tests decide the frame times.
//
// One RunFrame(dt), in this order and no other:
//  1. the clock advances by dt; pending asynchronous operations step;
//  2. Start for components that have not started;
//  3. fixed sub-steps, as many as the accumulated scaled time allows (the
//     clock's maximum delta caps how many a long frame catches up); each runs
//     the components' FixedUpdate, the FixedUpdate hooks (the loop runtime's
//     phase), then the Physics hooks (one physics step);
//  4. queued input: the key state of this frame is sampled (Input), then the
//     queued pointer events are delivered (EventSystem);
//  5. Start for components added meanwhile, then the components' Update and
//     the Update hooks (the loop runtime's Update phase);
//  6. engine coroutines, then repeat timers (Scheduler);
//  7. the animators step (graphs and timeline players in game time, then
//     state-machine animators; Playables.h), the Animation hooks, then the
//     Audio hooks;
//  8. the components' OnGUI and the OnGUI hooks;
//  9. the components' LateUpdate and the LateUpdate hooks;
// 10. render: particle systems advance, then each live camera in depth order
//     calls OnPostRender of the components on its object (what they draw
//     lands in the draw log);
// 11. pending destroys; OnEndOfFrame and the EndOfFrame hooks; destroys
//     requested there;
// 12. OnApplicationQuit when a quit was requested; then the frame count advances.
//
// Coroutines and repeat timers run here, apart from the loop runtime, so they
// go on while game states pause. Their rules:
// - a coroutine's first segment runs inside StartCoroutine; a wait never ends
//   in the frame in which it was yielded;
// - a repeat timer's first tick is due delay seconds of game time after it
//   starts; with a delay of 0 or less it runs inside InvokeRepeating. Later
//   ticks are due every period after the first, on that grid; a timer ticks at
//   most once per frame, so one that fell behind catches up one tick a frame;
// - both end when their component is disabled, its object leaves the active
//   hierarchy, or it is destroyed.
// Main thread only.

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Component;
class EngineObject;

// Where a hook runs in the frame (see the order above).
enum class FrameHook { FixedUpdate, Physics, Update, Animation, Audio, OnGUI, LateUpdate, EndOfFrame };

class FrameDriver {
public:
    // Throws std::invalid_argument for a negative or non-finite dt, and
    // std::logic_error when called from inside a frame.
    static void RunFrame(float dt);
    static bool IsRunningFrame() noexcept;

    // Test helpers: count frames of dt each; RunUntil stops as soon as done()
    // holds (checked before each frame) and gives false when maxFrames ran
    // without it, so a wait that never ends fails instead of hanging.
    static void RunFrames(int count, float dt);
    static bool RunUntil(const std::function<bool()>& done, int maxFrames, float dt);

    // Runs hook at its place in every frame until removed. A hook with an owner
    // runs only while the owner is active and enabled (and, except at
    // EndOfFrame, has started), and goes when the owner is destroyed. Hooks
    // added during a frame first run at their next place. Returns an id.
    static int AddHook(FrameHook where, std::function<void()> hook, const Component* owner = nullptr);
    static void RemoveHook(int id) noexcept;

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
    static void ResetHooks() noexcept;
    // A component became live: the next RunStarts looks for ones to start.
    static void NoteStartPending() noexcept;
    static void RunStarts();
    static void RunHooks(FrameHook where);
    template <class Call>
    static void Broadcast(const char* callback, bool needsStart, Call call);
    // The same for a per-frame callback, sent only to components whose class overrides it.
    template <class Call>
    static void BroadcastFrame(int which, const char* callback, bool needsStart, Call call);
};

}  // namespace platform
