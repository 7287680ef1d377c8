/*
 * Lets a test compare the order of engine callbacks with a list of strings. Recorder overrides the
 * component callbacks, appends "tag.callback" to the shared list and then runs the matching hook
 * if the test has set one. The fixture resets the world and empties the list on both sides of a
 * test, so a test sees only its own entries.
 */
#pragma once
// Shared fixture of the engine tests: a fresh world and clock per test, and a
// component that writes every callback it receives to one journal.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace enginetest {

// A static inside an inline function is one object for the whole program, so every test source
// that includes this header shares the list.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Takes the journal and empties it.
inline std::vector<std::string> TakeJournal() {
    // A moved-from vector has unspecified contents, so the clear below is what makes it empty.
    auto taken = std::move(Journal());
    Journal().clear();
    return taken;
}

struct Recorder : platform::Component {
    explicit Recorder(std::string tag = "R", bool recordFrames = true)
        : tag(std::move(tag)), recordFrames(recordFrames) {}

    std::string tag;
    // When false, the per-frame callbacks stay out of the journal; lifecycle callbacks and
    // application events are still noted, and onUpdate still runs.
    bool recordFrames;
    // Optional hooks, run after the callback is journaled.
    std::function<void(Recorder&)> onAwake, onEnable, onStart, onDisable, onDestroy, onUpdate;

    void Note(const char* callback) { Journal().push_back(tag + "." + callback); }
    void Run(const std::function<void(Recorder&)>& hook) {
        if (hook) hook(*this);
    }

protected:
    void Awake() override {
        Note("Awake");
        Run(onAwake);
    }
    void OnEnable() override {
        Note("OnEnable");
        Run(onEnable);
    }
    void Start() override {
        Note("Start");
        Run(onStart);
    }
    void OnDisable() override {
        Note("OnDisable");
        Run(onDisable);
    }
    void OnDestroy() override {
        Note("OnDestroy");
        Run(onDestroy);
    }
    void FixedUpdate() override {
        if (recordFrames) Note("FixedUpdate");
    }
    void Update() override {
        if (recordFrames) Note("Update");
        Run(onUpdate);
    }
    void OnGUI() override {
        if (recordFrames) Note("OnGUI");
    }
    void LateUpdate() override {
        if (recordFrames) Note("LateUpdate");
    }
    void OnEndOfFrame() override {
        if (recordFrames) Note("OnEndOfFrame");
    }
    void OnApplicationFocus(bool hasFocus) override { Note(hasFocus ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::World::Reset();
        scene = platform::World::CreateScene("Main");
        TakeJournal();
    }
    void TearDown() override {
        platform::World::Reset();
        // Emptied after the reset, so that callbacks journaled during the reset are dropped too.
        TakeJournal();
    }

    std::shared_ptr<platform::Scene> scene;
};

}  // namespace enginetest
