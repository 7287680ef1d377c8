#pragma once
// The host's run of the game: one line per switch of the main state
// machine while it runs, the scripted player (the title tap, and the levels
// it plays), and the summary line at the end.
//
//     KoHostRun run(*application->StateMachine(), {.Levels = 1, .Seed = 1}, std::cout);
//     while (...) { platform::FrameDriver::RunFrame(dt); run.CountFrame(); }
//     run.PrintSummary(quitByGame);

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/KoAutoPlayer.h"

class VoStateMachine;

class KoHostRun {
public:
    KoHostRun(VoStateMachine& machine, KoAutoPlayOptions options, std::ostream& out);
    ~KoHostRun();
    KoHostRun(const KoHostRun&) = delete;
    KoHostRun& operator=(const KoHostRun&) = delete;

    void CountFrame() noexcept { ++_frames; }
    long long Frames() const noexcept { return _frames; }
    const KoAutoPlayer& Player() const noexcept { return *_player; }
    // Also told of every switch, after the scripted player (empty: none).
    void SetSwitchListener(std::function<void(const std::string& next)> listener) { _listener = std::move(listener); }
    // The active state's name, "(none)" without one.
    std::string ActiveStateName() const;
    // "quorv: state <name> after <frames> frames (<why>), <won> levels won,
    // <moves> moves, <gold> gold, <stars> stars, <seconds> s wall time".
    void PrintSummary(const std::string& why) const;

private:
    VoStateMachine* _machine;  // the application's, outlives the run
    std::ostream* _out;
    std::unique_ptr<KoAutoPlayer> _player;
    std::function<void(const std::string& next)> _listener;
    long long _frames = 0;
    std::chrono::steady_clock::time_point _started;
};
