#include "game/puzzle/views/KoPuzzleController.h"

#include <algorithm>

#include "engine/core/base/VoAssert.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoMatchController.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace {
float Now() noexcept { return static_cast<float>(platform::Time::GetTime()); }
}  // namespace

KoPuzzleController::KoPuzzleController(const std::shared_ptr<KoBoardView>& puzzleBoard,
                                       const std::shared_ptr<KoGoalList>& goalList,
                                       const std::shared_ptr<platform::SceneObject>& spinButton,
                                       const std::shared_ptr<platform::SceneObject>& hammerButton,
                                       const std::shared_ptr<platform::SceneObject>& shifterButton,
                                       const std::shared_ptr<KoPuzzleHudView>& puzzleHudView) {
    VoAssert::IsTrue(puzzleBoard != nullptr, "Expected object to not be null.");
    VoAssert::IsTrue(goalList != nullptr, "Expected object to not be null.");
    VoAssert::IsTrue(spinButton != nullptr, "Expected object to not be null.");
    VoAssert::IsTrue(hammerButton != nullptr, "Expected object to not be null.");
    VoAssert::IsTrue(shifterButton != nullptr, "Expected object to not be null.");
    VoAssert::IsTrue(puzzleHudView != nullptr, "Expected object to not be null.");
    _puzzleBoard = puzzleBoard;
    _goalList = goalList;
    _spinButton = spinButton;
    _hammerButton = hammerButton;
    _shifterButton = shifterButton;
    _puzzleHudView = puzzleHudView;
}

KoBoardView* KoPuzzleController::PuzzleBoard() const noexcept { return _puzzleBoard.Get(); }

void KoPuzzleController::StartHintTimer(float duration) { _hintTimerExpiration = Now() + duration; }

bool KoPuzzleController::HasHintTimerFired() const noexcept {
    return _hintTimerExpiration >= 0.0f && Now() >= _hintTimerExpiration;
}

bool KoPuzzleController::IsHintTimerRunning() const noexcept {
    return _hintTimerExpiration >= 0.0f && Now() < _hintTimerExpiration;
}

void KoPuzzleController::AddMatchController(const std::shared_ptr<KoMatchController>& matchController) {
    if (matchController) _matchControllers.push_back(matchController);
}

void KoPuzzleController::RemoveMatchController(const KoMatchController* matchController) {
    auto found = std::find_if(_matchControllers.begin(), _matchControllers.end(),
                              [matchController](const auto& live) { return live.get() == matchController; });
    // Erased after the list holds no more reference to it, so a controller
    // that removes itself is not destroyed inside the list's erase.
    if (found == _matchControllers.end()) return;
    std::shared_ptr<KoMatchController> keep = std::move(*found);
    _matchControllers.erase(found);
}

bool KoPuzzleController::AreMatchControllersReadyForGoalPresent() const {
    return std::all_of(_matchControllers.begin(), _matchControllers.end(),
                       [](const auto& live) { return live->IsReadyForGoalPresent(); });
}

void KoPuzzleController::KillAllMatchControllers() {
    while (!_matchControllers.empty()) {
        std::shared_ptr<KoMatchController> first = _matchControllers.front();
        const std::size_t before = _matchControllers.size();
        first->KillCoroutine();
        // A controller that failed to leave the list must not stall the loop.
        if (_matchControllers.size() == before) RemoveMatchController(first.get());
    }
}

KoMatchController* KoPuzzleController::FindMatchControllerThatMakesBurst() const {
    for (const auto& live : _matchControllers) {
        if (live->BurstCreationResults != nullptr && live->BurstCreationResults->GetNumberOfResultingActions() == 1)
            return live.get();
    }
    return nullptr;
}
