#pragma once
// The puzzle HUD over the board: the spin button, the moves counter with its
// warnings, the hammer and shifter tools with their counts, the settings
// slider with the music, sound and quit buttons, a tap-anywhere area, the
// goal list and the level number. It decides nothing: the turn states call
// it, and its buttons report to the active state.
//
//     hud->SetMoveCount(5, true);          // the low-moves warning, once
//     co_yield hud->EnableSpinButton();    // its sound, then the "Normal" look
//     hud->SetHammerValue(0, false);       // the plus icon instead of a count
//
// Also here: the moves-counter and fake spin button animators, the debug
// level timer and the puzzle background. Main thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/scenes/VoSceneView.h"
#include "engine/core/scenes/VoUIText.h"
#include "engine/presentation/Vo2DColliderButton.h"
#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoButton.h"
#include "engine/presentation/VoTextChoices.h"
#include "engine/presentation/VoToggle.h"
#include "game/puzzle/views/KoBoostAnimator.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "game/puzzle/views/KoListBasedAnimator.h"
#include "game/puzzle/views/KoStateAnimator.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

struct KoMoveCountAnimatorStates {
    enum class State : int32_t {
        Idle = 0,
        PresentMoves = 1,
        UsedMove = 2,
        GettingLowWarningIn = 3,
        GettingLowWarningIdle = 4,
        OneMoveLeftWarningIn = 5,
        OneMoveLeftWarningIdle = 6,
        ContinueToken = 7,
        ConvertEndGame = 8,
    };
    static constexpr KoStateRegistration Registration = KoStateRegistration::Eager;
    static constexpr std::array<KoStateRow, 9> Rows{{
        {"Idle", "Idle", "IdleAudio", "Empty 'Idle' field in inspector"},
        {"PresentMoves", "PresentMoves", "PresentMovesAudio", "Empty 'Present Moves' field in inspector"},
        {"UsedMove", "UsedMove", "UsedMoveAudio", "Empty 'Used Move' field in inspector"},
        {"GettingLowWarningIn", "GettingLowWarningIn", "GettingLowWarningInAudio",
         "Empty 'Getting Low Warning In' field in inspector"},
        {"GettingLowWarningIdle", "GettingLowWarningIdle", "GettingLowWarningIdleAudio",
         "Empty 'Getting Low Warning Idle' field in inspector"},
        // The content's field name keeps its old spelling.
        {"OneMoveLeftWarningIn", "OneMoveLeftWarngingIn", "OneMoveLeftWarningInAudio",
         "Empty 'One Move Left Warning In' field in inspector"},
        {"OneMoveLeftWarningIdle", "OneMoveLeftWarningIdle", "OneMoveLeftWarningIdleAudio",
         "Empty 'One Move Left Warning Idle' field in inspector"},
        {"ContinueToken", "ContinueToken", "ContinueTokenAudio", "Empty 'ContinueToken' field in inspector"},
        {"ConvertEndGame", "ConvertEndGame", "ConvertEndGameAudio", "Empty 'ConvertEndGame' field in inspector"},
    }};
};

// The moves counter's looks.
class KoMoveCountAnimator : public KoStateAnimator<KoMoveCountAnimatorStates> {
public:
    using AnimationState = State;
};

struct KoFakeSpinButtonAnimatorStates {
    enum class State : int32_t { ConvertSpinToBurst = 0 };
    static constexpr KoStateRegistration Registration = KoStateRegistration::Eager;
    static constexpr std::array<KoStateRow, 1> Rows{{
        {"ConvertSpinToBurst", "ConvertSpinToBurst", "", "Empty 'ConvertSpinToBurst' field in inspector."},
    }};
};

// The stand-in spin button's burst while leftover moves are converted at victory.
class KoFakeSpinButtonAnimator : public KoStateAnimator<KoFakeSpinButtonAnimatorStates> {
public:
    using AnimationState = State;

protected:
    bool SetsFirstFrame(State, float) const override { return true; }
};

class KoPuzzleHudView : public VoSceneView {
public:
    using MoveCountState = KoMoveCountAnimator::AnimationState;

    static constexpr const char* NormalStateName = "Normal";
    static constexpr const char* DisabledStateName = "Disabled";
    static constexpr int _lowMoveThreshold = 5;

    // Set in the scene.
    platform::Ref<KoGoalList> _goalList;
    platform::Ref<VoUIText> _levelNumberLabel;
    // The level-number texts (the dialogs' KoLevelNumberTextChoices, which
    // the puzzle introduction reads); the HUD only holds them.
    platform::Ref<VoTextChoices> LevelNumberTextChoices;
    platform::Ref<VoButton> _spinButton;
    // Has the states "Normal" and "Disabled".
    platform::Ref<platform::Animator> _spinButtonAnimator;
    std::shared_ptr<VoAudioClip> _spinButtonActivateAudio;
    platform::Ref<VoUIText> _spinButtonLabel;
    platform::Ref<platform::SceneObject> _moveCountIndicator;
    platform::Ref<VoUIText> _moveCountLabel;
    platform::Ref<KoMoveCountAnimator> _moveCountAnimator;
    platform::Ref<KoInOutAnimator> _puzzleHudAnimator;
    platform::Ref<platform::SceneObject> _fakeSpinButton;
    platform::Ref<KoFakeSpinButtonAnimator> _fakeSpinButtonAnimator;
    platform::Ref<VoUIText> _fakeSpinButtonLabel;

    platform::Ref<VoToggle> _shifterButton;
    platform::Ref<platform::Text> _shifterCountLabel;
    platform::Ref<platform::SceneObject> _shifterCountBacking;
    platform::Ref<platform::SceneObject> _shifterPlusIcon;
    platform::Ref<KoInOutAnimator> _shifterEffectsAnimator;
    platform::Ref<KoInOutAnimator> _shifterPopAnimator;

    platform::Ref<VoToggle> _hammerButton;
    platform::Ref<platform::Text> _hammerCountLabel;
    platform::Ref<platform::SceneObject> _hammerCountBacking;
    platform::Ref<platform::SceneObject> _hammerPlusIcon;
    platform::Ref<KoInOutAnimator> _hammerEffectsAnimator;
    platform::Ref<KoInOutAnimator> _hammerPopAnimator;

    platform::Ref<VoToggle> _settingsToggleButton;
    platform::Ref<VoToggle> _toggleMusicButton;
    platform::Ref<VoToggle> _toggleSoundButton;
    platform::Ref<VoButton> _quitButton;
    platform::Ref<KoInOutAnimator> _settingsSliderAnimator;
    platform::Ref<Vo2DColliderButton> _tapAnywhereButton;

    // For the tutorial's dimming; no code uses them.
    platform::Ref<platform::SceneObject> SpinButtonCutout, GoalPanelCutout, HammerTrickCutout, ShifterTrickCutout;
    platform::Ref<KoListBasedAnimator> ListAnimator;
    platform::Ref<KoBoostAnimator> BoostAnimator;

    KoPuzzleHudView();

    KoGoalList* GoalList() const noexcept { return _goalList.Get(); }
    VoUIText* LevelNumberLabel() const noexcept { return _levelNumberLabel.Get(); }
    IVoButton* SpinButton() const noexcept { return _spinButton.Get(); }
    VoUIText* SpinButtonLabel() const noexcept { return _spinButtonLabel.Get(); }
    platform::SceneObject* MoveCountIndicator() const noexcept { return _moveCountIndicator.Get(); }
    VoUIText* MoveCountLabel() const noexcept { return _moveCountLabel.Get(); }
    KoMoveCountAnimator* MoveCountAnimator() const noexcept { return _moveCountAnimator.Get(); }
    KoInOutAnimator* PuzzleHudAnimator() const noexcept { return _puzzleHudAnimator.Get(); }
    platform::SceneObject* FakeSpinButton() const noexcept { return _fakeSpinButton.Get(); }
    KoFakeSpinButtonAnimator* FakeSpinButtonAnimator() const noexcept { return _fakeSpinButtonAnimator.Get(); }
    VoUIText* FakeSpinButtonLabel() const noexcept { return _fakeSpinButtonLabel.Get(); }
    IVoButton* ShifterButton() const noexcept { return _shifterButton.Get(); }
    KoInOutAnimator* ShifterEffectsAnimator() const noexcept { return _shifterEffectsAnimator.Get(); }
    IVoButton* HammerButton() const noexcept { return _hammerButton.Get(); }
    KoInOutAnimator* HammerEffectsAnimator() const noexcept { return _hammerEffectsAnimator.Get(); }
    IVoButton* SettingsToggleButton() const noexcept { return _settingsToggleButton.Get(); }
    IVoButton* ToggleMusicButton() const noexcept { return _toggleMusicButton.Get(); }
    IVoButton* ToggleSoundButton() const noexcept { return _toggleSoundButton.Get(); }
    IVoButton* QuitButton() const noexcept { return _quitButton.Get(); }
    KoInOutAnimator* SettingsSliderAnimator() const noexcept { return _settingsSliderAnimator.Get(); }
    IVoButton* TapAnywhereButton() const noexcept { return _tapAnywhereButton.Get(); }

    // Every registered button but the spin button, which only EnableSpinButton turns on.
    void EnableButtons() override;
    // Continues at once when already usable; else its sound, and the wait
    // for the "Normal" look.
    VoYieldRef<> EnableSpinButton();
    // Continues at once when already unusable; else the wait for the "Disabled" look.
    VoYieldRef<> DisableSpinButton();

    // Shows the count; animated, plays the counter's change and warnings.
    void SetMoveCount(int count, bool animate);
    // Queues the idle look of the count last shown.
    void QueueMoveCountIdle();
    int DisplayedMoveCount() const noexcept { return _displayedMoveCount; }

    void SetHammerValue(int count, bool infinite);
    void SetShifterValue(int count, bool infinite);
    // Pops the tool's button big or back; not waited for.
    void SetHammerBig(bool big);
    void SetShifterBig(bool big);
    bool HammerIsBig() const noexcept { return _hammerIsBig; }
    bool ShifterIsBig() const noexcept { return _shifterIsBig; }

protected:
    void DoAwake() override;

private:
    void StartMoveCountState(MoveCountState state);
    void QueueMoveCountState(MoveCountState state);

    const int32_t _normalHash;
    const int32_t _disabledHash;
    bool _shifterIsBig = false;
    bool _hammerIsBig = false;
    int _displayedMoveCount = -1;
};

// A debug read-out of play time from the first match, in minutes and seconds.
// Nothing in the game sets its flags; a debug build may.
class KoLevelTimer : public platform::Component {
public:
    static constexpr const char* WaitLoopName = "Ko LevelTimer -> wait for first move";
    static constexpr const char* TimerLoopName = "Update puzzle timer";

    platform::Ref<platform::Text> TimerLabel;
    bool madeFirstMatch = false;
    bool finishedPuzzle = false;
    bool exitingPuzzle = false;
    float time = 0.0f;

    int LastDisplayedTime() const noexcept { return _lastDisplayedTime; }

protected:
    void Start() override;

private:
    void StartWaiting(std::string_view loopName);
    VoYieldInstruction* WaitStep();
    VoYieldInstruction* TimerStep();

    int _lastDisplayedTime = 0;
};

// The puzzle's backdrop: the current map screen's regular or hard background.
class KoPuzzleBackgroundView : public VoSceneView {
protected:
    void DoAwake() override;
};
