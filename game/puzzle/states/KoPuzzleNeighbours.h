#pragma once
// What the puzzle turn states call of their neighbours that are built
// elsewhere or not yet: the dialogs (the quit confirmation, the retry and
// out-of-lives offers, the tool purchase), the turn states of later steps,
// the scripted phase presentation of the puzzle controller and the tutorial
// bubbles. One narrow seam, as the flow's KoFlowNeighbours: game/puzzle may
// not include the dialogs, so the binding lives above it (the puzzle scene
// fixtures install the shipped one).
//
//     KoPuzzleNeighbours::Set(std::make_shared<MyNeighbours>());   // tests
//     co_yield KoPuzzleNeighbours::Get().NewState(KoPuzzleStateId::Spinning) ...
//
// Main thread only.

#include <any>
#include <memory>
#include <string>

#include "engine/core/loops/VoYieldInstruction.h"

class IVoButton;
class KoGameEvent;
class KoGameLogic;
class KoPuzzleController;
class VoSceneView;
class VoState;
class VoTextChoices;

// The turn states that the states here hand over to, built in their own steps.
enum class KoPuzzleStateId {
    Spinning,
    ShootingGem,
    CombiningBursts,
    ShowingBadMove,
    WaitingForHammer,
    WaitingForShifter,
    CheckingReelLaser,
    ApplyingPatterns,
    ShowingRetryDialog,
    OutOfLivesRVDialog,
    CheckingGameOver,
    VictoryCelebrationStart,
    ShowingContinueDialog,
};

const char* KoPuzzleStateIdName(KoPuzzleStateId id);

// The phases whose scripted talk bubbles, dimmer slides and custom
// animations the game logic collects.
enum class KoPuzzlePhase { LevelLoad, UIAction, WaitForAction, GoalDismiss, GoalAdvancementDone };

// The tools the buy-powerup dialog sells, by their consumable values.
enum class KoPuzzleTool { Hammer = 1, Shifter = 2 };

// The goal flash dialog of the puzzle screen, as the goal start shows it.
class IKoGoalFlash {
public:
    virtual ~IKoGoalFlash() = default;
    // Activation, buttons, transitions and visibility.
    virtual VoSceneView& View() = 0;
    // Rebuilds the dialog's own goal list and starts its Idle look.
    virtual void SetGoal(const KoGameEvent& goal) = 0;
    // Starts the GoalItemCompleted look of the goal item at the index; none
    // there is ignored.
    virtual void StartItemCompleted(int /*index*/) {}
    virtual void PlayShownSound() = 0;
    // The main animation's wait; StopMainAnimation ends it.
    virtual VoYieldRef<> PlayMainAnimation() = 0;
    virtual void StopMainAnimation() = 0;
    virtual IVoButton* DismissEarlyButton() = 0;
};

class IKoPuzzleNeighbours {
public:
    virtual ~IKoPuzzleNeighbours() = default;

    // -- states --
    // A new state of that kind; null when none is available (the caller logs and stays).
    // hardLevel picks the hard-level dialog scene of the retry offer.
    virtual std::shared_ptr<VoState> NewState(KoPuzzleStateId id, bool hardLevel) = 0;
    // The quit confirmation and the data it is pushed with.
    virtual std::shared_ptr<VoState> NewQuitConfirmation() = 0;
    virtual std::any QuitConfirmationData() = 0;
    // Whether a resume's data is the confirmation's "confirmed" answer.
    virtual bool IsQuitConfirmed(const std::any& data) = 0;
    // The purchase dialog of a tool and the data it is pushed with.
    virtual std::shared_ptr<VoState> NewBuyPowerupDialog() = 0;
    virtual std::any BuyPowerupData(KoPuzzleTool tool) = 0;
    // The tool a resume's data reports as bought, or none (0).
    virtual int BoughtPowerup(const std::any& data) = 0;

    // -- scripted presentation --
    // Hands the phase's lists to the puzzle controller (talk bubbles, dimmer
    // slides, then custom animations; only the custom animations for LevelLoad).
    virtual void PresentPhase(KoPuzzleController& controller, KoGameLogic& logic, KoPuzzlePhase phase) = 0;

    // The level-number label of a main-sequence level: the HUD's standard
    // or hard-level text (its choices, held as the base class) with the number as {0}.
    virtual std::string LevelNumberText(VoTextChoices* choices, bool hardLevel, int levelNumber) = 0;

    // The puzzle screen's goal flash dialog; null when there is none.
    virtual std::shared_ptr<IKoGoalFlash> GoalFlash() = 0;

    // -- tutorial bubbles --
    // The bubbles' scene view (its buttons go to the turn states), or null.
    virtual VoSceneView* TutorialBubbleView() = 0;
    virtual IVoButton* TutorialContinueButton() = 0;
    virtual void InstantHideBubbles() = 0;

    // -- the victory --
    // The victory's goal flash dialog; null when there is none.
    virtual std::shared_ptr<IKoGoalFlash> VictoryGoalFlash() { return nullptr; }
    // The dialog of an event's reward level, pushed with [reward, character
    // template]; null when none is available (the reward is not shown).
    virtual std::shared_ptr<VoState> NewEventRewardsDialog() { return nullptr; }
    // Whether a resume's data is the buy-powerup dialog's action or cancel answer.
    virtual bool IsBuyPowerupDialogClosed(const std::any&) { return false; }
};

class KoPuzzleNeighbours {
public:
    KoPuzzleNeighbours() = delete;
    // The installed neighbours; the stand-in until Set.
    static IKoPuzzleNeighbours& Get();
    // Null puts back the stand-in.
    static void Set(std::shared_ptr<IKoPuzzleNeighbours> neighbours);
};

// Until a binding is installed: the turn states built here (the shot), no
// dialogs nor other later states (each refused with a logged error), the phase lists cleared unread, no tutorial bubbles.
class KoStandInPuzzleNeighbours final : public IKoPuzzleNeighbours {
public:
    std::shared_ptr<VoState> NewState(KoPuzzleStateId id, bool hardLevel) override;
    std::shared_ptr<VoState> NewQuitConfirmation() override;
    std::any QuitConfirmationData() override { return {}; }
    bool IsQuitConfirmed(const std::any&) override { return false; }
    std::shared_ptr<VoState> NewBuyPowerupDialog() override;
    std::any BuyPowerupData(KoPuzzleTool tool) override { return static_cast<int>(tool); }
    int BoughtPowerup(const std::any&) override { return 0; }
    void PresentPhase(KoPuzzleController& controller, KoGameLogic& logic, KoPuzzlePhase phase) override;
    std::string LevelNumberText(VoTextChoices*, bool, int levelNumber) override { return std::to_string(levelNumber); }
    std::shared_ptr<IKoGoalFlash> GoalFlash() override { return nullptr; }
    VoSceneView* TutorialBubbleView() override { return nullptr; }
    IVoButton* TutorialContinueButton() override { return nullptr; }
    void InstantHideBubbles() override {}
};

// Clears the phase's lists of the game logic, as presenting them does.
void KoClearPhaseLists(KoGameLogic& logic, KoPuzzlePhase phase);
