#pragma once
// The presentation side's one object per puzzle: it ties the level's game
// logic to the puzzle screen's views, keeps the live match controllers of
// the turn steps, the hint timer, and plays what scripted level events
// queue in the game logic: talk bubbles, dimmer highlights and custom
// animations of the HUD and the board. The state that introduces a puzzle
// makes it, sets Logic and registers it in VoGlobals under its own type;
// puzzle states and views fetch it from there (those that may run outside
// a puzzle test IsRegistered first). The states kill every match
// controller and remove it when the puzzle ends.
//
//     auto puzzle = object->AddComponent<KoPuzzleController>(board, reels, goalList, spin, hammer, shifter,
//                                                            bubbles, hud);
//     puzzle->Logic = game;
//     puzzle->RegisterInGlobals();
//     puzzle->UpdateCustomAnimations(game->CustomAnimations_LevelLoad, ...);
//     ...
//     puzzle->UpdateTalkBubbles(game->TalkBubbles_UIAction, game->TalkBubbles_UIAction_EventNames);
//     if (puzzle->AreMatchControllersReadyForGoalPresent()) ...
//     puzzle->KillAllMatchControllers();
//     puzzle->RemoveFromGlobals();
//
// Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoGlobals.h"
#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/scenes/VoComponent.h"
#include "game/puzzle/level/KoEventPayloadRunAnimation.h"
#include "game/puzzle/views/KoTutorialBubbleTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

namespace platform {
class SceneObject;
}
class KoBoardView;
class KoConfigHilightSlide;
class KoConfigTalkBubble;
class KoGameLogic;
class KoGoalList;
class KoMatchController;
class KoPuzzleHudView;
class KoReelView;
class KoTutorialBubbleManager;
class VoLoopHandle;

class KoPuzzleController : public VoComponent {
public:
    using TrickType = KoEventPayloadRunAnimation::TrickType;
    using TalkBubbles = std::vector<std::shared_ptr<const KoConfigTalkBubble>>;
    using HilightSlides = std::vector<std::shared_ptr<const KoConfigHilightSlide>>;

    static constexpr const char* CustomAnimationsLoopName = "Run custom animations";

    // A controller without views, for code that only needs the registry entry.
    KoPuzzleController() = default;
    // Each view is asserted present.
    KoPuzzleController(const std::shared_ptr<KoBoardView>& puzzleBoard, const std::shared_ptr<KoReelView>& puzzleReels,
                       const std::shared_ptr<KoGoalList>& goalList,
                       const std::shared_ptr<platform::SceneObject>& spinButton,
                       const std::shared_ptr<platform::SceneObject>& hammerButton,
                       const std::shared_ptr<platform::SceneObject>& shifterButton,
                       const std::shared_ptr<KoTutorialBubbleManager>& tutorialBubbleManager,
                       const std::shared_ptr<KoPuzzleHudView>& puzzleHudView);
    // Without the reels and the tutorial bubbles; the other views are asserted present.
    KoPuzzleController(const std::shared_ptr<KoBoardView>& puzzleBoard, const std::shared_ptr<KoGoalList>& goalList,
                       const std::shared_ptr<platform::SceneObject>& spinButton,
                       const std::shared_ptr<platform::SceneObject>& hammerButton,
                       const std::shared_ptr<platform::SceneObject>& shifterButton,
                       const std::shared_ptr<KoPuzzleHudView>& puzzleHudView);
    KoPuzzleController(const KoPuzzleController&) = delete;
    KoPuzzleController& operator=(const KoPuzzleController&) = delete;

    // The level's rules; set by the creator right after construction. A
    // back-link: the puzzle's owner keeps the game logic and clears this.
    KoGameLogic* Logic = nullptr;
    const KoGameLogic* GameLogic() const noexcept { return Logic; }

    // Makes this controller the one puzzle code finds.
    void RegisterInGlobals() { VoGlobals::Instance().Set<KoPuzzleController>(WeakSelf<KoPuzzleController>().lock()); }
    // At the puzzle's end. Leaves a newer controller's entry alone.
    void RemoveFromGlobals() {
        VoGlobals& globals = VoGlobals::Instance();
        if (globals.Contains<KoPuzzleController>() && globals.Get<KoPuzzleController>().get() == this)
            globals.Remove<KoPuzzleController>();
    }
    // A controller is registered (a puzzle is on screen).
    static bool IsRegistered() { return VoGlobals::Instance().Contains<KoPuzzleController>(); }

    ~KoPuzzleController() override;

    KoBoardView* PuzzleBoard() const noexcept;
    KoReelView* PuzzleReels() const noexcept;
    KoTutorialBubbleManager* TutorialBubbleManager() const noexcept;

    // Hint timer, on the engine's game time.
    void StartHintTimer(float duration);
    void CancelHintTimer() noexcept { _hintTimerExpiration = -1.0f; }
    bool HasHintTimerFired() const noexcept;
    bool IsHintTimerRunning() const noexcept;

    // Live match controllers, in the order they were added; the list keeps them alive.
    void AddMatchController(const std::shared_ptr<KoMatchController>& matchController);
    void RemoveMatchController(const KoMatchController* matchController);
    // True for no live controller.
    bool AreMatchControllersReadyForGoalPresent() const;
    void KillAllMatchControllers();
    // The first whose burst-creation results have exactly one resulting action.
    KoMatchController* FindMatchControllerThatMakesBurst() const;
    const std::vector<std::shared_ptr<KoMatchController>>& MatchControllers() const noexcept {
        return _matchControllers;
    }

    // The world position of a screen element: a board or reel cell's aligner,
    // the goal panel, or one of the three buttons; the origin for Center and
    // any other value.
    platform::Vector3 GetPositionOfScreenElement(TalkBubbleTarget target, VoPointInt2d cell) const;

    // A phase's queued presentation, in this order. Each empties its lists.
    // Only the last bubble of the phase is shown, under the level's event name.
    void UpdateTalkBubbles(TalkBubbles& bubbles, std::vector<std::string>& eventNames);
    // Applies the slides to the board and reels and shows what they changed.
    void UpdateHilights(HilightSlides& slides);
    // Appends to the queue and starts the loop that plays it when none runs.
    void UpdateCustomAnimations(std::vector<int>& numbers, std::vector<bool>& targets, std::vector<bool>& waits,
                                std::vector<TrickType>& trickTypes, std::vector<int>& trickExtras);
    bool IsRunningCustomAnimations() const noexcept { return _customAnimationsRunner != nullptr; }
    std::size_t QueuedCustomAnimationCount() const noexcept { return _animationNumbers.size(); }

    // "07_Tap": the level number of the current spot with at least two
    // digits (0 outside the three level sequences), then the event's name.
    std::string MakeTalkBubbleEventName(const std::string& eventName) const;
    static std::string FormatTalkBubbleEventName(int levelNumber, const std::string& eventName);

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}

private:
    static VoCoroutineSequence RunCustomAnimations(std::weak_ptr<KoPuzzleController> weak);
    // Refreshes the head's tool count and starts its entry; the entry's wait.
    VoYieldInstruction* StartCustomAnimationHead();
    void PopCustomAnimationHead();
    void StopCustomAnimations();

    platform::Ref<KoBoardView> _puzzleBoard;
    platform::Ref<KoReelView> _puzzleReels;
    platform::Ref<KoGoalList> _goalList;
    platform::Ref<platform::SceneObject> _spinButton, _hammerButton, _shifterButton;
    platform::Ref<KoTutorialBubbleManager> _tutorialBubbleManager;
    platform::Ref<KoPuzzleHudView> _puzzleHudView;
    std::vector<std::shared_ptr<KoMatchController>> _matchControllers;
    float _hintTimerExpiration = -1.0f;

    VoLoopHandle* _customAnimationsRunner = nullptr;
    // The custom-animation queue: five lists of one length, the head first.
    std::vector<int> _animationNumbers;
    std::vector<bool> _animationTargets;
    std::vector<bool> _animationWaits;
    std::vector<TrickType> _animationTrickTypes;
    std::vector<int> _animationTrickExtras;
};
