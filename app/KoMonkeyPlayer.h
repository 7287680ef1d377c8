#pragma once
// The testers' random player: at the end of each frame it may press any
// control that takes input now (a button or board cell of any live scene,
// dialogs below the top one included), hold one down and let go later, drag
// from one to another, press the back key, tap an object that handles
// nothing, or send two events at once. Its draws come from its own seeded
// generator, so a seed gives the same run. It confirms the quit-game
// question of the map's back key only on a rare draw: a run the game quits
// ends as any other run does.
//
// Each frame it checks the player's record: no counter below zero, and each
// change of gold, lives, stars and power-ups is a line naming the state and
// the last input, so a run can be read for changes its input does not
// explain. A game that offers nothing to press for StuckSeconds of game
// time is stuck. At the end, the saved record read back must hold the live values.
//
// A hold of the map's scroll button is a finger on the map instead: the
// engine's touch, which presses the button through the camera, drifts a few
// pixels each frame and lifts when the hold ends, so the map is dragged and
// slides. Its drift comes from a generator of its own.
//
// With Puzzles on, its draws favour the top dialog's controls over those
// below it, press the back key rarely and, once the start-puzzle dialog is
// up, press its Play most of the time, so that runs reach the puzzle; there
// half its touches in the waiting state take a legal move (or spin), half
// those in the shifter's wait drag a reel gem, and quitting is rare, so that
// levels are played to their end. It then also checks that the moves left
// never go below zero, that a level ends at most once and takes at most one
// life and one completion, that the record's progress never goes back and
// that no state that waits for no input stays active for StuckSeconds.
//
//     KoMonkeyPlayer monkey({.Seed = 3}, std::cerr);
//     ... frames ...
//     monkey.CheckSavedRecord();  // after the quit's save
//     return monkey.Faults() == 0 ? 0 : 1;

#include <array>
#include <chrono>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/VoRandomGenerator.h"
#include "platform/engine/EventSystem.h"

namespace platform {
class SceneObject;
}
class VoStateMachine;

struct KoMonkeyOptions {
    int Seed = 0;
    // Print every input sent (changes of the record's counters are always printed).
    bool Verbose = false;
    // Weight the draws towards the top dialog and the start-puzzle dialog's
    // Play (off: the draws of a seed are what they always were).
    bool Puzzles = false;
    // Now and then send the game to the background for seconds to days
    // (TakeTrip); drawn from a generator of its own, so a seed's other draws
    // are what they were until the first trip.
    bool Background = false;
    // The host's frame rate. Above 60 the player draws whether to act on the
    // frames that begin a new sixtieth of a second only, so it presses as
    // often per second as at 60: no faster than the game's own waits for an
    // input's result (a slider's transition) let a turn go on.
    int FramesPerSecond = 60;
};

class KoMonkeyPlayer {
public:
    // Game time without anything to press before the game counts as stuck:
    // longer than any wait or animation of the game's clock (3,600 frames at
    // 60 a second). In frames at the host's rate, since each frame steps the
    // clock by one frame's time.
    static constexpr int StuckSeconds = 60;
    static constexpr int StuckUnloadFrames = 600;

    KoMonkeyPlayer(VoStateMachine& machine, KoMonkeyOptions options, std::ostream& out);
    ~KoMonkeyPlayer();
    KoMonkeyPlayer(const KoMonkeyPlayer&) = delete;
    KoMonkeyPlayer& operator=(const KoMonkeyPlayer&) = delete;

    // The machine switched to this state (the host tells it of every switch).
    void OnSwitch(const std::string& next);
    // Reads the record the quit saved and compares it with the live one.
    void CheckSavedRecord();
    // A summary line: inputs sent, levels entered, faults.
    void PrintSummary() const;
    int Faults() const noexcept { return _faults; }
    // The time away of a trip to the background drawn in the last frame, once.
    std::optional<std::chrono::milliseconds> TakeTrip() { return std::exchange(_trip, std::nullopt); }

private:
    struct Target {
        std::weak_ptr<platform::SceneObject> Object;
        std::string Name;
    };
    static constexpr int CounterCount = 12;
    using Counters = std::array<long long, CounterCount>;

    void OnEndOfFrame();
    void Act();
    // Whether this frame begins a new sixtieth of a second (every frame at 60 or less).
    bool NewSixtieth() const;
    void DrawTrip();
    // Act's draws with Puzzles on.
    void ActWeighted(const std::vector<Target>& targets);
    // Drops the quit-game confirmation's confirming button, but for a rare draw.
    void LeaveOutQuitGame(std::vector<Target>& targets);
    // Drops the puzzle's settings toggle for half a second after a click of
    // it: the turn waits for the slider's transition of each click, so
    // clicks faster than it moves would hold the turn for good.
    void LeaveOutSettingsToggle(std::vector<Target>& targets) const;
    void PressBackKey();
    // Holds the target down at (x, y) until _releaseFrame: a finger on the
    // map for its scroll button, else a pointer down sent to it.
    void Hold(const Target& target, float x, float y);
    // Moves a finger on the map on by its drift, for the next frame.
    void MoveFinger();
    // Touches a cell that is a legal move, let go later; false when there is none.
    bool TouchLegalCell(const std::vector<Target>& targets);
    // Drags a reel gem from its slot to another slot; false without two slots.
    bool DragReelGem(const std::vector<Target>& targets);
    void CheckRecord();
    void CheckStuck(bool anythingToPress);
    // No scene stays unloading.
    void CheckScenes();
    std::vector<Target> PressableTargets() const;
    std::vector<Target> IdleTargets() const;
    // The controls of all that are in the top dialog's scene; all of them when no
    // dialog is on top.
    std::vector<Target> TopTargets(const std::vector<Target>& all) const;
    // The puzzle's checks, each frame.
    void CheckPuzzle(const std::string& state);
    void CheckProgress();
    void Send(const Target& target, platform::PointerEventKind kind, float x, float y, float pressX, float pressY);
    void Fault(const std::string& what);
    std::string StateName() const;
    static bool ReadCounters(Counters& counters);

    VoStateMachine* _machine;  // the application's, outlives the player
    KoMonkeyOptions _options;
    std::ostream* _out;
    VoRandomGenerator _random;
    VoRandomGenerator _tripRandom;
    VoRandomGenerator _fingerRandom;
    std::optional<std::chrono::milliseconds> _trip;
    int _hook = 0;
    long long _frame = 0;
    // StuckSeconds in frames at the options' rate.
    long long _stuckFrames = 0;
    // A control held down, let go at _releaseFrame.
    Target _held;
    long long _releaseFrame = -1;
    // Where the held control's drag ends, when it ends on another control.
    std::optional<Target> _dragTo;
    float _heldX = 0.0f;
    float _heldY = 0.0f;
    // The held control is the map's scroll button: a finger is on the map.
    bool _fingerOnMap = false;
    float _fingerX = 0.0f;
    float _fingerY = 0.0f;
    float _driftX = 0.0f;
    float _driftY = 0.0f;
    long long _lastPressableFrame = 0;
    // The settings toggle is pressed again from this frame on.
    long long _settingsToggleFrame = 0;
    bool _stuckReported = false;
    std::string _lastInput = "(none)";
    bool _haveCounters = false;
    Counters _counters{};
    long long _inputs = 0;
    int _puzzlesEntered = 0;
    std::string _lastState;
    long long _stateSince = 0;
    bool _stallReported = false;
    bool _movesReported = false;
    bool _completedReported = false;
    // Play was pressed in the start-puzzle dialog on top: it is let close.
    bool _playPressed = false;
    // The puzzle visit under way (from its start to the map or the next
    // start): its ends seen, and the completed levels when it began.
    bool _inPuzzle = false;
    int _puzzleEnds = 0;
    long long _completedAtPuzzleStart = 0;
    long long _livesAtPuzzleStart = 0;
    bool _livesReported = false;
    int _levelsEnded = 0;
    // The record's progress seen so far: completed levels and current level.
    std::string _progressPlayer;
    long long _progressCompleted = -1;
    int _progressLevel = -1;
    // Scenes seen unloading, by path, and since which frame.
    std::map<std::string, long long> _unloadingSince;
    int _faults = 0;
};
