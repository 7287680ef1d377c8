/*
 * Turns the polled state of the watched keys into a list of events that lasts for one frame. The
 * capture loop and the queries both go through SampleThisFrame, and whichever comes first in a
 * frame does the sampling; later calls leave the list and its consumed marks alone. Queries also
 * restart the loop when its runner is gone, so reading needs no separate start call.
 */
#include "engine/presentation/VoInput.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"

namespace {

std::atomic<VoInput*>& StoredInstance() {
    static std::atomic<VoInput*> instance{nullptr};
    return instance;
}

}  // namespace

const std::vector<int> VoInput::AndroidDefaultKeys = {AndroidBackButton};
const std::vector<int> VoInput::IosDefaultKeys = {};

// The consumed flag stays out, as it does in Equals, so equal events hash alike. Key code 27 with
// type Hold gives 1 ^ 10719 = 10718.
int32_t VoKeyEvent::GetHashCode() const noexcept {
    // Unsigned, so that large key codes wrap instead of overflowing.
    const uint32_t mixed = static_cast<uint32_t>(Type) ^ (static_cast<uint32_t>(KeyCode) * 397u);
    return static_cast<int32_t>(mixed);
}

std::string VoKeyEvent::ToString() const {
    const std::string_view type = VoEnumNameOf(Type);
    return "KeyCode=" + VoInput::KeyName(KeyCode) + "; Type=" + std::string(type.empty() ? "Unknown" : type) +
           "; Consumed=" + (_consumed ? "True" : "False");
}

std::string VoInput::KeyName(int keyCode) {
    if (keyCode == platform::KeyCode::Escape) return "Escape";
    if (keyCode == 0) return "None";
    return std::to_string(keyCode);
}

std::mutex& VoInput::SyncRoot() {
    static std::mutex syncRoot;
    return syncRoot;
}

VoInput& VoInput::Instance() {
    // This load avoids the lock once the recorder exists, and its acquire pairs with the release
    // store below, so a thread that sees the pointer also sees the finished object. The second
    // load is needed because another thread may have created the recorder while this one waited
    // for the lock.
    VoInput* input = StoredInstance().load(std::memory_order_acquire);
    if (input == nullptr) {
        std::lock_guard<std::mutex> lock(SyncRoot());
        input = StoredInstance().load(std::memory_order_relaxed);
        if (input == nullptr) {
            // Lives to the end of the process.
            input = new VoInput();
            StoredInstance().store(input, std::memory_order_release);
        }
    }
    return *input;
}

VoInput::VoInput() { ConfigureDefaultWatchedKeys(); }

void VoInput::Touch() { Instance().EnsureCapturing(); }

void VoInput::ConfigureDefaultWatchedKeys() { SetWatchedKeys(AndroidDefaultKeys); }

void VoInput::SetWatchedKeys(std::vector<int> keys) { _watchedKeys = std::move(keys); }

void VoInput::EnsureCapturing() {
    if (_captureLoop != nullptr && _captureLoop->IsValidForLoop() && !_captureLoop->Stopped()) return;
    _captureLoop.reset();
    // A fresh runner means a fresh clock: what was sampled before is stale.
    _keyEvents.clear();
    _sampledFrame = -1;
    VoUpdateLoop body = []() -> VoYieldInstruction* {
        VoInput::Instance().CaptureKeyInput();
        return VoYield::Continue();
    };
    _captureLoop = VoMasterLoopRunner::Instance()
                       .StartLoop(std::move(body), "CaptureKeyInput", true, VoLoopPhase::Update)
                       .CreateHandlePtr();
}

void VoInput::CaptureKeyInput() { SampleThisFrame(); }

void VoInput::SampleThisFrame() {
    // Between frames the frame count has moved on while the key state is still
    // that of the frame that ended.
    const int frame = platform::Time::GetFrameCount() - (platform::FrameDriver::IsRunningFrame() ? 0 : 1);
    // With a frame count of 101, a call inside the frame gets 101 and a call between frames gets
    // 100. Sampling the same frame twice would bring consumed events back.
    if (frame == _sampledFrame) return;
    _sampledFrame = frame;
    _keyEvents.clear();
    for (int key : _watchedKeys) {
        // The first test that holds wins, so each listed key adds at most one event: a key
        // reported both down and held counts as Down, and GetKeyHeld is false for it in that
        // frame.
        if (platform::Input::GetKeyDown(key))
            _keyEvents.emplace_back(key, KeyEventType::Down);
        else if (platform::Input::GetKey(key))
            _keyEvents.emplace_back(key, KeyEventType::Hold);
        else if (platform::Input::GetKeyUp(key))
            _keyEvents.emplace_back(key, KeyEventType::Up);
    }
}

bool VoInput::Query(int keyCode, KeyEventType type, bool consume) {
    EnsureCapturing();
    SampleThisFrame();
    for (VoKeyEvent& event : _keyEvents) {
        if (event.KeyCode != keyCode || event.Type != type || event.IsConsumed()) continue;
        // Consume returns a copy, which has to be written back into the list to hide the event
        // from later queries.
        if (consume) event = event.Consume();
        return true;
    }
    return false;
}

bool VoInput::GetKeyDown(int keyCode, bool consume) { return Query(keyCode, KeyEventType::Down, consume); }
bool VoInput::GetKeyHeld(int keyCode, bool consume) { return Query(keyCode, KeyEventType::Hold, consume); }
bool VoInput::GetKeyUp(int keyCode, bool consume) { return Query(keyCode, KeyEventType::Up, consume); }

int VoInput::GetKeyEventCount() {
    EnsureCapturing();
    SampleThisFrame();
    return static_cast<int>(std::count_if(_keyEvents.begin(), _keyEvents.end(),
                                          [](const VoKeyEvent& event) { return !event.IsConsumed(); }));
}
