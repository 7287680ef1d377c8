#pragma once
// The one reader of hardware keys. A loop samples the watched keys once per
// frame into that frame's events; a state asks whether a key went down, is
// held or came up in this frame, and may consume the event so that later
// readers of the same frame do not see it again:
//
//     if (VoInput::Instance().GetKeyDown(VoInput::AndroidBackButton, true)) ...
//
// A query that comes before the loop's step in a frame samples that frame
// first, so readers never see the previous frame's events whichever loop was
// started first; between frames the queries read the frame that ended.
// Instance() may be called from any thread; sampling and queries run on the
// main thread.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/reflection/VoEnumDescription.h"

VO_ENUM(KeyEventType, "Quorvalen.Engine.Presentation", Down = 0, Hold = 1, Up = 2);

class VoKeyEvent {
public:
    VoKeyEvent(int keyCode, KeyEventType type) noexcept : KeyCode(keyCode), Type(type) {}
    VoKeyEvent(int keyCode, KeyEventType type, bool consumed) noexcept
        : KeyCode(keyCode), Type(type), _consumed(consumed) {}

    int KeyCode;
    KeyEventType Type;

    // A copy marked consumed.
    VoKeyEvent Consume() const noexcept { return VoKeyEvent(KeyCode, Type, true); }
    bool IsConsumed() const noexcept { return _consumed; }

    // The consumed flag does not count.
    bool Equals(const VoKeyEvent& other) const noexcept { return KeyCode == other.KeyCode && Type == other.Type; }
    friend bool operator==(const VoKeyEvent& a, const VoKeyEvent& b) noexcept { return a.Equals(b); }
    int32_t GetHashCode() const noexcept;
    // "KeyCode=Escape; Type=Down; Consumed=False"
    std::string ToString() const;

private:
    bool _consumed = false;
};

class VoInput {
public:
    static constexpr int AndroidBackButton = 27;
    static const std::vector<int> AndroidDefaultKeys;
    static const std::vector<int> IosDefaultKeys;

    // The recorder, created on first use under SyncRoot.
    static VoInput& Instance();
    // Makes sure the recorder exists and samples (main thread).
    static void Touch();
    static std::mutex& SyncRoot();

    // The key's event of the given type in this frame, not yet consumed; with
    // consume it is marked consumed.
    bool GetKeyDown(int keyCode, bool consume);
    bool GetKeyHeld(int keyCode, bool consume);
    bool GetKeyUp(int keyCode, bool consume);
    // This frame's events not yet consumed.
    int GetKeyEventCount();

    // Sampled from the next frame on.
    void SetWatchedKeys(std::vector<int> keys);
    void ConfigureDefaultWatchedKeys();
    const std::vector<int>& GetWatchedKeys() const noexcept { return _watchedKeys; }

    // The engine names of the keys the game knows; the code as a number otherwise.
    static std::string KeyName(int keyCode);

private:
    VoInput();
    VoInput(const VoInput&) = delete;
    VoInput& operator=(const VoInput&) = delete;

    // Main thread: the capture loop runs while the master loop runner lives;
    // a new runner (after the world was reset) gets a new loop.
    void EnsureCapturing();
    void CaptureKeyInput();
    void SampleThisFrame();
    bool Query(int keyCode, KeyEventType type, bool consume);

    std::vector<int> _watchedKeys;
    std::vector<VoKeyEvent> _keyEvents;
    int _sampledFrame = -1;
    VoLoopHandlePtr _captureLoop;
};
