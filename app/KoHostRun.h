#pragma once
// The host's run of the game: one line per switch of the main state
// machine while it runs, the scripted player's title tap, and the summary
// line at the end.
//
//     KoHostRun run(*application->StateMachine(), std::cout);
//     while (...) { platform::FrameDriver::RunFrame(dt); run.CountFrame(); }
//     run.PrintSummary(quitByGame);

#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

class KoScriptedPlayer;
class VoStateMachine;

class KoHostRun {
public:
    // Frames the title stays before the scripted player taps Play.
    static constexpr int TitleTapDelayFrames = 30;

    KoHostRun(VoStateMachine& machine, std::ostream& out);
    ~KoHostRun();
    KoHostRun(const KoHostRun&) = delete;
    KoHostRun& operator=(const KoHostRun&) = delete;

    void CountFrame() noexcept { ++_frames; }
    long long Frames() const noexcept { return _frames; }
    // The active state's name, "(none)" without one.
    std::string ActiveStateName() const;
    // "quorv: state <name> after <frames> frames (<why>), <seconds> s wall time".
    void PrintSummary(bool quitByGame) const;

private:
    VoStateMachine* _machine;  // the application's, outlives the run
    std::ostream* _out;
    std::unique_ptr<KoScriptedPlayer> _player;
    long long _frames = 0;
    std::chrono::steady_clock::time_point _started;
};
