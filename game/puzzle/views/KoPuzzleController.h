#pragma once
// The presentation side's one object per puzzle: it ties the level's game
// logic to the puzzle screen's views, keeps the live match controllers of
// the turn steps and the hint timer. The state that introduces a puzzle
// makes it, sets Logic and registers it in VoGlobals under its own type;
// puzzle states and views fetch it from there (those that may run outside
// a puzzle test IsRegistered first). The states kill every match
// controller and remove it when the puzzle ends.
//
//     auto puzzle = object->AddComponent<KoPuzzleController>(board, goalList, spin, hammer, shifter, hud);
//     puzzle->Logic = game;
//     puzzle->RegisterInGlobals();
//     ...
//     if (puzzle->AreMatchControllersReadyForGoalPresent()) ...
//     puzzle->KillAllMatchControllers();
//     puzzle->RemoveFromGlobals();
//
// Main thread only.

#include <memory>
#include <vector>

#include "engine/core/base/VoGlobals.h"
#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/Ref.h"

namespace platform {
class SceneObject;
}
class KoBoardView;
class KoGameLogic;
class KoGoalList;
class KoMatchController;
class KoPuzzleHudView;

class KoPuzzleController : public VoComponent {
public:
    // A controller without views, for code that only needs the registry entry.
    KoPuzzleController() = default;
    // Each view is asserted present.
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

    KoBoardView* PuzzleBoard() const noexcept;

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

protected:
    void DoValidate() override {}
    void DoAwake() override {}
    void DoStart() override {}

private:
    platform::Ref<KoBoardView> _puzzleBoard;
    platform::Ref<KoGoalList> _goalList;
    platform::Ref<platform::SceneObject> _spinButton, _hammerButton, _shifterButton;
    platform::Ref<KoPuzzleHudView> _puzzleHudView;
    std::vector<std::shared_ptr<KoMatchController>> _matchControllers;
    float _hintTimerExpiration = -1.0f;
};
