/*
 * Picks the roll-up scene by the level's difficulty, loads it in a loop and then passes the win on
 * to the goal-completed step. DoStart keeps the scene on the state and returns one chained yield,
 * in which the wait for the load stands before the state change. The loading coroutine gets at the
 * scene through the state reference it was given, and ends quietly when the state or the scene is
 * absent.
 */
#include "game/puzzle/states/KoStateVictoryCelebrationStart.h"

#include <utility>

#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoScene.h"
#include "engine/core/states/VoStateYield.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/states/KoStateShowingGoalCompleted.h"
#include "game/puzzle/states/KoStateVictoryStep.h"
#include "game/puzzle/views/KoPuzzleController.h"

KoStateVictoryCelebrationStart::KoStateVictoryCelebrationStart() : VoState(StateName) {}

VoYieldInstruction* KoStateVictoryCelebrationStart::DoStart(const std::string&, const std::any&) {
    VoGlobals& globals = VoGlobals::Instance();
    // The controller is optional: without one, or without its logic, the level counts as not hard
    // and the normal scene is taken.
    if (globals.Contains<KoPuzzleController>()) _controller = globals.Get<KoPuzzleController>();
    const bool hard = _controller && _controller->Logic != nullptr && _controller->Logic->IsHardLevel();
    _dialogScene = KoStateVictoryStep::RollupScene(hard);
    VoCoroutine body = [life = Ref()] { return LoadDialogScene(life); };
    return VoYield::WaitForLoop(std::move(body), LoadLoopName) +
           VoStateYield::StartState(std::make_shared<KoStateShowingGoalCompleted>());
}

VoCoroutineSequence KoStateVictoryCelebrationStart::LoadDialogScene(VoStateRef life) {
    auto* self = static_cast<KoStateVictoryCelebrationStart*>(life.Get());
    if (self == nullptr || !self->_dialogScene) co_return;
    std::shared_ptr<VoScene> scene = self->_dialogScene;
    // Still up from an earlier win of this run: loaded afresh, so its counters start at 0.
    if (scene->State() == VoSceneState::Active) co_yield scene->UnloadAsync(true);
    // Reached also after the unload above, whose outcome is checked here. Ending the loop early
    // does not stop the win, since the next state is chained behind it.
    if (scene->State() != VoSceneState::Unloaded) {
        VoDebug::LogError("KoStateVictoryCelebrationStart - the roll-up scene is {0}; it is not loaded again",
                          VoEnumToText(scene->State()));
        co_return;
    }
    co_yield scene->LoadAssetBundlesSync();
    co_yield scene->LoadSceneAndActivateInOneFrame(false);
}
