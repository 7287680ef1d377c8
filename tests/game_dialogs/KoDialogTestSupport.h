#pragma once
// The dialog tests' world: the game flow tests' one (shipped content, the
// scene fixtures, recording neighbours for the save and the sync), an opener
// state that pushes a dialog from its loop and records what it resumes with,
// and a recording playable animator.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scenes/VoUIText.h"
#include "engine/core/states/VoStateYield.h"
#include "game/dialogs/IKoPlayableAnimator.h"
#include "game/dialogs/KoDialogTokens.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/UI.h"
#include "platform/engine/World.h"
#include "tests/game_flow/KoGameFlowTestSupport.h"

// The result as a text: a token's name, "none" or "?".
inline std::string ResultText(const std::any& data) {
    if (!data.has_value()) return "none";
    if (const auto* token = std::any_cast<const KoSentinel*>(&data)) return (*token)->Name;
    return "?";
}

// Pushes the dialog made by `open` from its loop; records its resume.
class KoOpenerState final : public VoState {
public:
    explicit KoOpenerState(KoRecord record) : VoState("Opener"), _trace(std::move(record)) {
        StartLoop(VoUpdateLoop([this]() -> VoYieldInstruction* {
                      if (open) return VoStateYield::PushState(std::exchange(open, nullptr)(), openData).Get();
                      return VoYield::Continue();
                  }),
                  "Open");
    }
    VoYieldInstruction* DoStart(const std::string&, const std::any&) override {
        return VoYield::ContinueImmediately().Get();
    }
    void DoPause(const std::string& next) override { _trace.push_back("Opener paused by " + next); }
    VoYieldInstruction* DoResume(const std::string& previous, const std::any& data) override {
        if (onResume) onResume();
        result = data;
        _trace.push_back("Opener resumed by " + previous + " with " + ResultText(data));
        return VoYield::ContinueImmediately().Get();
    }

    std::function<std::shared_ptr<VoState>()> open;
    std::any openData;
    std::function<void()> onResume;
    std::any result;

private:
    KoTraceSink _trace;
};

// Records every call; each started animation waits `frames` frames.
class KoRecordingPlayableAnimator final : public IKoPlayableAnimator {
public:
    explicit KoRecordingPlayableAnimator(std::vector<std::string>& trace) : _trace(trace) {}

    int frames = 0;
    std::map<Clip, double> speeds;

    Clip AddAnimation(const std::string& name, const std::string& animation) override {
        _names.push_back(name);
        const Clip clip = static_cast<Clip>(_names.size()) - 1;
        speeds[clip] = 1.5;
        _trace.push_back("add " + name + " " + animation);
        return clip;
    }
    double GetSpeed(Clip clip) const override { return speeds.at(clip); }
    void SetSpeed(Clip clip, double speed) override { speeds[clip] = speed; }
    VoYieldRef<> StartAnimation(Clip clip, float delay, bool firstFrame) override {
        _trace.push_back("start " + Name(clip) + " delay " + Number(delay) + " speed " + Number(speeds[clip]) +
                         (firstFrame ? " first-frame" : ""));
        return VoYield::WaitForFrames(frames);
    }
    void StopActiveAnimation(bool setToEnd) override { _trace.push_back(setToEnd ? "stop at end" : "stop"); }
    void SetAnimationToBeginning(Clip clip) override { _trace.push_back("beginning " + Name(clip)); }
    void SetAnimationToEnd(Clip clip) override { _trace.push_back("end " + Name(clip)); }
    void SetSkipEngineFramesOnStart(int count) override { _trace.push_back("skip " + std::to_string(count)); }

private:
    std::string Name(Clip clip) const {
        return clip >= 0 && clip < static_cast<Clip>(_names.size()) ? _names[clip] : "none";
    }
    static std::string Number(double value) {
        std::string text = std::to_string(value);
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        return text;
    }
    std::vector<std::string>& _trace;
    std::vector<std::string> _names;
};

class KoDialogTest : public KoGameFlowTest {
protected:
    // Starts the machine on an opener and lets it settle.
    KoOpenerState& StartOpener() {
        auto opener = std::make_shared<KoOpenerState>(Recorder());
        _opener = opener.get();
        StartMachine(opener);
        platform::FrameDriver::RunFrame(Dt);
        return *_opener;
    }
    void Frames(int count) { platform::FrameDriver::RunFrames(count, Dt); }
    // Clicks the named object's button now.
    static void Click(const std::string& name) {
        auto object = platform::World::Find(name);
        ASSERT_TRUE(object) << name;
        platform::PointerEventData data;
        platform::EventSystem::Send(*object, platform::PointerEventKind::Click, data);
    }
    static bool Interactable(const std::string& name) {
        auto object = platform::World::Find(name);
        if (!object) return false;
        for (const auto& component : object->GetComponents())
            if (auto* button = dynamic_cast<IVoButton*>(component.get())) return button->GetInteractable();
        return false;
    }
    // Whether the named object is active in the scene.
    static bool Active(const std::string& name) {
        auto object = platform::World::Find(name);
        return object && object->GetActiveInHierarchy();
    }
    // The named object's text; "?" when it has none.
    static std::string Text(const std::string& name) {
        auto object = platform::World::Find(name);
        if (!object) return "?";
        if (auto text = object->GetComponent<VoUIText>()) return text->GetText();
        if (auto text = object->GetComponent<platform::Text>()) return text->GetText();
        return "?";
    }
    static constexpr float Dt = 1.0f / 60.0f;
    KoOpenerState* _opener = nullptr;
};
