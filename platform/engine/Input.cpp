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
    std::deque<PointerFrame> pointerScript;
    Vector3 mousePosition;
};

InputState& State() {
    static InputState state;
    return state;
}

bool Contains(const std::vector<int>& keys, int keyCode) noexcept {
    return std::find(keys.begin(), keys.end(), keyCode) != keys.end();
}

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
bool Input::GetMouseButtonDown(int button) noexcept { return button == 0 && State().pointer.primaryButtonDown; }

void Input::PlayPointerScript(std::vector<PointerFrame> frames) {
    State().pointerScript.assign(frames.begin(), frames.end());
}

Vector3 Input::GetMousePosition() noexcept { return State().mousePosition; }
void Input::SetMousePosition(Vector3 screen) noexcept { State().mousePosition = screen; }

namespace detail {

void SampleInput() {
    InputState& state = State();
    state.pointer = PointerFrame{};
    if (!state.pointerScript.empty()) {
        state.pointer = state.pointerScript.front();
        state.pointerScript.pop_front();
    }
    // Swap keeps both buffers' storage: a steady frame allocates nothing.
    std::swap(state.previous, state.held);
    state.held.clear();
    if (state.scriptRunning) {
        if (!state.script.empty()) {
            state.held.assign(state.script.front().begin(), state.script.front().end());
            state.script.pop_front();
        } else {
            state.scriptRunning = false;
        }
    }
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
    state.pointerScript.clear();
    state.mousePosition = Vector3{};
}

}  // namespace detail

}  // namespace platform
