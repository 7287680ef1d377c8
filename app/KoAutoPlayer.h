#pragma once
// The host's scripted player. It acts only through the engine's pointer
// events, at the end of a frame in which the main state machine rests on a
// state it knows (none pending), and a state must stay active a few frames
// before it acts:
// - the title: taps Play;
// - the map, while levels are left to play: taps the hub's play button,
//   which opens the start-puzzle dialog of the player's next level;
// - a dialog: presses its action button (or the tap-anywhere or close
//   button when it has none);
// - the puzzle's waiting state: touches and releases a board cell that the
//   game logic names a legal move, drawn by the player's own seeded
//   generator, or presses spin when no move is legal and a spin is.
// An action that did not take (a button still disabled) is sent again after
// RetryFrames. Once a level's boards are loaded, a line gives their digest.
// A level runs from the map's play tap (or from the next level's start
// dialog, when the map opens it first) until the map starts again after a
// puzzle.
//
//     KoAutoPlayer player(*application->StateMachine(), {.Levels = 1, .Seed = 7}, std::cout);
//     machine.SetSwitchObserver(... player.OnSwitch(next) ...);

#include <iosfwd>
#include <map>
#include <optional>
#include <string>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoRandomGenerator.h"

class KoBoardView;
class VoScene;
class VoStateMachine;
namespace platform {
enum class PointerEventKind;
class SceneObject;
}  // namespace platform

struct KoAutoPlayOptions {
    // Levels to play from the map; 0 taps the title only.
    int Levels = 0;
    int Seed = 0;
};

class KoAutoPlayer {
public:
    // Frames a state stays active before the player acts in it.
    static constexpr int TitleTapDelayFrames = 30;
    static constexpr int MapTapDelayFrames = 30;
    static constexpr int DialogDelayFrames = 20;
    static constexpr int ActionDelayFrames = 10;
    static constexpr int RetryFrames = 120;

    KoAutoPlayer(VoStateMachine& machine, KoAutoPlayOptions options, std::ostream& out);
    ~KoAutoPlayer();
    KoAutoPlayer(const KoAutoPlayer&) = delete;
    KoAutoPlayer& operator=(const KoAutoPlayer&) = delete;

    // The machine switched to this state.
    void OnSwitch(const std::string& next);

    bool AllLevelsPlayed() const noexcept { return _levelsFinished >= _options.Levels; }
    bool InLevel() const noexcept { return _levelStartFrame >= 0; }
    // Frames since the current level's play tap; 0 outside a level.
    long long LevelFrames() const noexcept;
    // Frames the player has waited for its next play tap: from the run's
    // start or the last level's end while levels are left; 0 otherwise.
    long long WaitingFrames() const noexcept;
    // The level being played (1 for the run's first), or the last one played.
    int LevelIndex() const noexcept { return _levelsFinished + (InLevel() ? 1 : 0); }
    int LevelsFinished() const noexcept { return _levelsFinished; }
    // Finished levels after which the record held one more completed puzzle.
    int LevelsWon() const noexcept { return _levelsWon; }
    // The record's completed puzzles; 0 before a player is loaded.
    static int CompletedPuzzles();
    int Moves() const noexcept { return _moves; }
    int Spins() const noexcept { return _spins; }

    // Shared with the testers' other players.
    // An active object of that name in the scene, searched depth first; null when none.
    static platform::SceneObject* FindActiveIn(const VoScene& scene, const std::string& name);
    // The view's button over a cell (a board's or the reels'), or none.
    static platform::SceneObject* CellButton(const KoBoardView* view, VoPointInt2d cell);
    // The buttons a dialog is answered with, in the order they are tried.
    static constexpr const char* DialogButtons[] = {"ActionButton", "TapAnywhereButton", "CloseButton", "CancelButton"};

private:
    void OnEndOfFrame();
    void Act(const std::string& state);
    // A level of the run begins: at the play tap, or at a start dialog the map opened first.
    void BeginLevel();
    bool PlayTurn();
    // A line with a digest of the level's loaded boards, once per level.
    void ShowBoard();
    // Queues the event on the live object of that name; false when none is live.
    bool Send(const std::string& objectName, platform::PointerEventKind kind);
    bool Send(platform::SceneObject* object, platform::PointerEventKind kind);
    void Say(const std::string& what) const;

    VoStateMachine* _machine;  // the application's, outlives the player
    KoAutoPlayOptions _options;
    std::ostream* _out;
    VoRandomGenerator _random;
    int _hook = 0;
    long long _frame = 0;
    long long _framesSeen = 0;
    // Frames the active state has rested, and when the player last acted in it.
    int _rested = 0;
    int _actedAt = -1;
    bool _titleTapped = false;
    // The cell touched in the waiting state, released in the preview state.
    std::optional<VoPointInt2d> _touchedCell;
    // Answers given to each dialog in this level: a dialog that stays or comes
    // back is answered with the next of its buttons (a refused offer is declined).
    std::map<std::string, int> _dialogAnswers;
    long long _levelStartFrame = -1;
    long long _waitStartFrame = 0;
    bool _puzzleSeen = false;
    bool _boardShown = false;
    int _levelsFinished = 0;
    int _levelsWon = 0;
    int _completedAtStart = 0;
    int _moves = 0;
    int _spins = 0;
};
