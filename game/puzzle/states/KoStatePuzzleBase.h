#pragma once
// The bases of the puzzle's turn states. KoStatePuzzleBase finds the puzzle
// screen's views and the puzzle controller when a state starts, and handles
// what works in every turn state: the settings slider (its toggle, the back
// key, a touch elsewhere), the music and sound toggles, and quitting with
// its confirmation. KoStateMatchProcessingStep is the base of the animated
// steps of a move: it also locks the board and the reels.
//
//     class KoStateSpinning final : public KoStatePuzzleBase { ... };
//     ReportUIAction(KoMoveResultsUIAction::Reason::SpinButton, {0, 0});   // and the UIAction phase
//
// Also here: the puzzle's sentinels and the ready-for-combo presentation.
// Main thread only.

#include <any>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/states/VoState.h"
#include "game/meta/KoStateAppMain.h"
#include "game/puzzle/results/KoMoveResultsUIAction.h"
#include "game/puzzle/states/KoPuzzleNeighbours.h"

class KoBoard;
class KoBoardView;
class KoGameLogic;
class KoGemGroupView;
class KoPuzzleController;
class KoPuzzleHudView;
class KoReelView;

// The data the puzzle states hand to each other; compared by identity.
struct KoPuzzleSentinels {
    // The retry offer's play and cancel answers (KoStateShowingRetryDialog).
    static const KoSentinel* const LevelRestarted;
    static const KoSentinel* const LevelQuit;
    // Two distinct objects: the continue offer's and the out-of-lives video offer's.
    static const KoSentinel* const ContinueDialogOutOfLives;
    static const KoSentinel* const OutOfLivesRVDialogOutOfLives;
    // The victory's last step (KoStateAwardingGold).
    static const KoSentinel* const NewStarObject;

    static bool IsOutOfLives(const std::any& data);
};

bool KoIsPuzzleSentinel(const std::any& data, const KoSentinel* sentinel);

// Which copy of the ready-for-combo activation runs: every ready piece
// starts, or only a piece that already plays or has queued ReadyToCombo
// (the waiting state's copy).
enum class KoReadyForComboMode { Every, OnlyAlreadyStarted };

// Starts ReadyToCombo (then queues ReadyToComboIdle) on every tappable
// piece at layer 0 with a tappable orthogonal neighbour; the waits chained.
VoYieldRef<> KoActivateReadyForCombo(const KoBoardView& boardView, const KoBoard& board, KoReadyForComboMode mode);
// Plays ReadyToComboCleanup on every ready piece at layer 0 that has lost its
// last tappable neighbour (one with a group view); the waits chained.
VoYieldRef<> KoDeactivateReadyForCombo(const KoBoardView& boardView, const KoBoard& board);

// The pieces a boost's results cover leave: each destroyed group shown on
// the board is detached from its square, plays Covered and goes back to the
// pool; the waits chained.
VoYieldRef<> KoRemoveCoveredViews(KoBoardView& boardView, const KoMoveResults& results);
// The pieces a boost's results make appear: each created group gets its
// view once, whose pieces play MadeByBoost, then its cleanup and idle; the
// waits chained.
VoYieldRef<> KoAddBoostMadeViews(KoBoardView& boardView, const KoMoveResults& results);

class KoStatePuzzleBase : public VoState {
public:
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;
    VoYieldInstruction* DoProcessButtonPointerDown(IVoButton* button) override;

    KoPuzzleHudView* Hud() const noexcept { return _puzzleHudView.get(); }
    KoBoardView* BoardView() const noexcept { return _puzzleBoardView.get(); }
    KoReelView* ReelView() const noexcept { return _puzzleReelView.get(); }
    KoPuzzleController* Controller() const noexcept { return _controller.get(); }

protected:
    explicit KoStatePuzzleBase(std::string_view name);

    // The level's rules; the controller's logic is set by the puzzle entry.
    KoGameLogic& Logic() const;
    // Reports the action to the rules (results disposed), then presents the UIAction phase.
    void ReportUIAction(KoMoveResultsUIAction::Reason reason, VoPointInt2d position);
    void PresentPhase(KoPuzzlePhase phase);
    // Replaces this state by a neighbour's state; continue-immediately (and
    // a logged error) when there is none.
    VoYieldRef<> StartNeighbourState(KoPuzzleStateId id, std::any data = {});
    // Whether the level lets the player take the tool: always outside the
    // main sequence, in it from the game config's unlock level of the tool on.
    bool IsHammerUnlocked() const;
    bool IsShifterUnlocked() const;
    // The HUD's hammer, shifter, quit and menu buttons in a tool's wait, as
    // the logic's states say: Enabled switches a button on, Disabled off,
    // Programmatic on only for a tool that is unlocked (the shifter also
    // usable); any other value leaves it as it is.
    void ApplyToolWaitButtonStates(bool shifterUsable);
    // Whether the player may play the level again now (a life, unlimited
    // lives, or a test level): a confirmed quit then leads to the retry offer.
    bool CanPlayAgain() const;
    // Gives a gem view taken out of the board's grid back to its pool, its
    // animations ended.
    static void ReturnDetachedGemView(KoGemGroupView& view);

    std::shared_ptr<KoPuzzleHudView> _puzzleHudView;
    std::shared_ptr<KoReelView> _puzzleReelView;
    std::shared_ptr<KoBoardView> _puzzleBoardView;
    std::shared_ptr<KoPuzzleController> _controller;

private:
    bool IsUnlockedFrom(int unlockLevel) const;
    VoYieldRef<> SliderTransition(bool in) const;
    VoYieldRef<> Quit();
};

class KoStateMatchProcessingStep : public KoStatePuzzleBase {
public:
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

protected:
    using KoStatePuzzleBase::KoStatePuzzleBase;
};
