/*
 * Fires one kind of powerup for each entry into the state. DoStart gets the results from the logic
 * and starts one of two loops: WaitForAnimations plays them through a match controller and goes on
 * to the drop, while NextState pauses and goes to the gold award. The way back here leads through
 * the drop and its bottom matching, with a new state object each time.
 */
#include "game/puzzle/states/KoStateVictoryMatch.h"

#include <memory>
#include <utility>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateAwardingGold.h"
#include "game/puzzle/states/KoStateVictoryDrop.h"
#include "game/puzzle/views/KoMatchController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"

using namespace KoPuzzleStateHelpers;

KoStateVictoryMatch::KoStateVictoryMatch() : KoStateVictoryStep(StateName) {}

KoStateVictoryMatch::~KoStateVictoryMatch() {
    // Covers a state that ends before WaitForAnimations has handed the results to the match
    // controller.
    if (_matchingResults != nullptr) std::exchange(_matchingResults, nullptr)->Dispose();
}

VoYieldInstruction* KoStateVictoryMatch::DoStart(const std::string& previousStateName,
                                                 const std::any& dataFromPrevState) {
    Release(KoStateVictoryStep::DoStart(previousStateName, dataFromPrevState));
    Release(_puzzleHudView->DisableSpinButton());
    // Null means that no kind is left to fire, and is what ends the cycle of firing, drop and
    // matching.
    _matchingResults = Logic().FireNextTypeOfPowerups();
    if (_matchingResults != nullptr) {
        VoCoroutine body = [life = Ref()] { return WaitForAnimations(life); };
        StartLoop(std::move(body), WaitLoopName, true);
    } else {
        VoCoroutine body = [life = Ref()] { return NextState(life); };
        StartLoop(std::move(body), NextLoopName, true);
    }
    return VoYield::ContinueImmediately();
}

VoCoroutineSequence KoStateVictoryMatch::WaitForAnimations(VoStateRef life) {
    auto* self = static_cast<KoStateVictoryMatch*>(life.Get());
    if (self == nullptr) co_return;
    // The controller takes the results, and the field is emptied so that the destructor leaves
    // them alone. Unlike the bottom matching, this passes the roll-up dialog along.
    self->_matchController =
        KoMatchController::Create(std::exchange(self->_matchingResults, nullptr), nullptr, self->_puzzleBoardView,
                                  self->_puzzleHudView, self->_controller, self->_rollupDialog);
    for (;;) {
        if ((self = static_cast<KoStateVictoryMatch*>(life.Get())) == nullptr) co_return;
        if (self->_matchController->IsReadyToAdvance()) break;
        co_yield VoYield::Continue();
    }
    co_yield VoStateYield::StartState(std::make_shared<KoStateVictoryPieceDrop>());
}

VoCoroutineSequence KoStateVictoryMatch::NextState(VoStateRef life) {
    co_yield VoYield::WaitForSeconds(SecondsBeforeAward);
    // The state may have ended during the pause; the award must not then be started from it.
    if (life.Get() == nullptr) co_return;
    co_yield VoStateYield::StartState(std::make_shared<KoStateAwardingGold>());
}
