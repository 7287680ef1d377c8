#pragma once
// A scripted player: presses, clicks and releases named buttons when a
// named state is the active state of a state machine, through the engine's
// own pointer events. At the end of every frame it looks at the active
// state; when that is the next step's state and the step's button object
// is live, the event is queued for the next frame's input step, so it
// reaches the state that is active when it is delivered.
//
//     KoScriptedPlayer player(*app->StateMachine(), {{"Splash Screen", "PlayButton", KoButtonAction::Click}});
//     platform::FrameDriver::RunUntil([&] { return player.IsDone(); }, 600, 1.0f / 60.0f);

#include <string>
#include <vector>

class VoStateMachine;

enum class KoButtonAction { Press, Click, Release };

struct KoScriptedStep {
    std::string StateName;
    std::string ButtonName;
    KoButtonAction Action = KoButtonAction::Click;
    // Frames to let pass, once the state is active, before the event.
    int DelayFrames = 0;
};

class KoScriptedPlayer {
public:
    KoScriptedPlayer(VoStateMachine& machine, std::vector<KoScriptedStep> steps);
    ~KoScriptedPlayer();
    KoScriptedPlayer(const KoScriptedPlayer&) = delete;
    KoScriptedPlayer& operator=(const KoScriptedPlayer&) = delete;

    bool IsDone() const noexcept { return _next >= _steps.size(); }
    int StepsSent() const noexcept { return static_cast<int>(_next); }
    // One line per event sent: "frame N: <action> <button> in <state>".
    const std::vector<std::string>& Log() const noexcept { return _log; }

private:
    void OnEndOfFrame();

    VoStateMachine* _machine;  // outlives the player
    std::vector<KoScriptedStep> _steps;
    size_t _next = 0;
    int _waited = 0;
    int _hook = 0;
    std::vector<std::string> _log;
};
