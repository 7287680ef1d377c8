/*
 * Turns scripted or host-set keys and pointer frames into one fixed snapshot per frame. Scripts
 * and SetKeyHeld only store what is to come; detail::SampleInput takes one entry from each script,
 * moves the current keys into the previous ones, and the getters read the result. Everything sits
 * in one static state without a lock. SampleInput has to run once per frame: a second call would
 * use up another script entry and lose the down and up edges.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <deque>

#include "platform/engine/FrameSteps.h"

namespace platform {

namespace {

struct InputState {
    std::vector<int> held;      // sampled for this frame
    std::vector<int> previous;  // the frame before
    std::vector<int> wanted;    // what the next sample takes, outside a script
    std::deque<std::vector<int>> script;
    bool scriptRunning = false;
    PointerFrame pointer;
    bool buttonHeldBefore = false;  // the primary mouse button, the frame before
    std::deque<PointerFrame> pointerScript;
    // Kept apart from pointer, which is replaced at every sample, so the mouse stays put when a
    // frame names no position.
    Vector3 mousePosition;
};

InputState& State() {
    static InputState state;
    return state;
}

bool Contains(const std::vector<int>& keys, int keyCode) noexcept {
    return std::find(keys.begin(), keys.end(), keyCode) != keys.end();
}

// Fills in a sampled frame: the count and the touches agree, and each listed
// touch has its delta and phase from the same finger in the frame before.
void CompleteTouches(PointerFrame& frame, const std::vector<Touch>& before) {
    // With no touches listed, the bare count is expanded into touches with finger ids from 0:
    // touchCount 3 and touchesBegan 1 give finger 0 Began and fingers 1 and 2 Stationary.
    if (frame.touches.empty()) {
        for (int i = 0; i < frame.touchCount; ++i) {
            Touch touch;
            touch.fingerId = i;
            touch.phase = i < frame.touchesBegan ? TouchPhase::Began : TouchPhase::Stationary;
            frame.touches.push_back(touch);
        }
        return;
    }
    frame.touchCount = static_cast<int>(frame.touches.size());
    frame.touchesBegan = 0;
    for (Touch& touch : frame.touches) {
        // Fingers are matched by id, not by place in the list, so lifting one leaves the others'
        // deltas right. Finger 0 going from (500, 300) to (450, 300) gets delta (-50, 0) and
        // Moved.
        const auto last =
            std::find_if(before.begin(), before.end(), [&](const Touch& t) { return t.fingerId == touch.fingerId; });
        if (last == before.end()) {
            touch.deltaPosition = Vector2{};
            touch.phase = TouchPhase::Began;
            ++frame.touchesBegan;
        } else {
            touch.deltaPosition = touch.position - last->position;
            touch.phase = touch.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
        }
    }
}

bool PrimaryHeld(const PointerFrame& frame) noexcept { return frame.primaryButtonHeld || frame.primaryButtonDown; }

}  // namespace

bool Input::GetKey(int keyCode) noexcept { return Contains(State().held, keyCode); }
bool Input::GetKeyDown(int keyCode) noexcept {
    return Contains(State().held, keyCode) && !Contains(State().previous, keyCode);
}
bool Input::GetKeyUp(int keyCode) noexcept {
    return !Contains(State().held, keyCode) && Contains(State().previous, keyCode);
}
bool Input::AnyKey() noexcept { return !State().held.empty(); }

void Input::PlayKeyScript(std::vector<std::vector<int>> heldPerFrame) {
    InputState& state = State();
    state.script.assign(heldPerFrame.begin(), heldPerFrame.end());
    state.scriptRunning = true;
}

void Input::SetKeyHeld(int keyCode, bool held) {
    auto& wanted = State().wanted;
    if (held && !Contains(wanted, keyCode)) wanted.push_back(keyCode);
    if (!held) std::erase(wanted, keyCode);
}

int Input::GetTouchCount() noexcept { return State().pointer.touchCount; }
int Input::GetTouchesBeganCount() noexcept { return State().pointer.touchesBegan; }
std::optional<Touch> Input::GetTouch(int index) noexcept {
    const std::vector<Touch>& touches = State().pointer.touches;
    // The range is checked while index is still signed; a negative one would turn into a huge
    // number in the cast below.
    if (index < 0 || index >= static_cast<int>(touches.size())) return std::nullopt;
    return touches[static_cast<std::size_t>(index)];
}
bool Input::GetMouseButton(int button) noexcept { return button == 0 && PrimaryHeld(State().pointer); }
bool Input::GetMouseButtonDown(int button) noexcept {
    const InputState& state = State();
    // A frame flagged primaryButtonDown counts as a press even if the button was held the frame
    // before, as when it is let go and pressed again between two samples. Without the flag, the
    // press is the change from not held to held.
    return button == 0 && (state.pointer.primaryButtonDown || (PrimaryHeld(state.pointer) && !state.buttonHeldBefore));
}
bool Input::GetMouseButtonUp(int button) noexcept {
    const InputState& state = State();
    return button == 0 && !PrimaryHeld(state.pointer) && state.buttonHeldBefore;
}
float Input::GetMouseScrollWheel() noexcept { return State().pointer.scrollWheel; }

void Input::PlayPointerScript(std::vector<PointerFrame> frames) {
    State().pointerScript.assign(frames.begin(), frames.end());
}

Vector3 Input::GetMousePosition() noexcept { return State().mousePosition; }
void Input::SetMousePosition(Vector3 screen) noexcept { State().mousePosition = screen; }

namespace detail {

void SampleInput() {
    InputState& state = State();
    // Has to come before pointer is replaced below, or the down and up edges would compare the new
    // frame with itself.
    state.buttonHeldBefore = PrimaryHeld(state.pointer);
    // Once the script is played out, this empty frame is used: no touches, no scroll, and a button
    // held until then reports up once.
    PointerFrame next;
    if (!state.pointerScript.empty()) {
        next = std::move(state.pointerScript.front());
        state.pointerScript.pop_front();
    }
    // Needs the old frame's touches, so it runs before next is moved into pointer.
    CompleteTouches(next, state.pointer.touches);
    if (next.mousePosition) state.mousePosition = *next.mousePosition;
    state.pointer = std::move(next);
    // Swap keeps both buffers' storage: a steady frame allocates nothing.
    std::swap(state.previous, state.held);
    // After the swap, held contains the keys of two frames ago.
    state.held.clear();
    if (state.scriptRunning) {
        if (!state.script.empty()) {
            state.held.assign(state.script.front().begin(), state.script.front().end());
            state.script.pop_front();
        } else {
            state.scriptRunning = false;
        }
    }
    // Keys from SetKeyHeld are added on top of a running script's keys; those the script already
    // lists are skipped.
    for (int key : state.wanted)
        if (!Contains(state.held, key)) state.held.push_back(key);
}

void ResetInput() noexcept {
    InputState& state = State();
    state.held.clear();
    state.previous.clear();
    state.wanted.clear();
    state.script.clear();
    state.scriptRunning = false;
    state.pointer = PointerFrame{};
    state.buttonHeldBefore = false;
    state.pointerScript.clear();
    state.mousePosition = Vector3{};
}

}  // namespace detail

}  // namespace platform
