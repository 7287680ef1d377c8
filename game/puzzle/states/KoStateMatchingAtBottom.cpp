/*
 * Asks the logic for matches at the bottom and branches on the answer: with none it moves on to
 * the reel laser check, otherwise a match controller replays them and the pieces drop next. The
 * results pass from DoStart through a member to the loop, which hands them to the controller.
 */
#include "game/puzzle/states/KoStateMatchingAtBottom.h"

#include <memory>
#include <utility>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateDrop.h"
#include "game/puzzle/views/KoMatchController.h"

using namespace KoPuzzleStateHelpers;

KoStateMatchingAtBottom::KoStateMatchingAtBottom() : KoStateMatchProcessingStep(StateName) {}

// Finds results only if the state ends before the loop's first step has passed them on.
KoStateMatchingAtBottom::~KoStateMatchingAtBottom() {
    if (_matchingResults != nullptr) std::exchange(_matchingResults, nullptr)->Dispose();
}

VoYieldInstruction* KoStateMatchingAtBottom::DoStart(const std::string& previousStateName,
                                                     const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    _matchingResults = Logic().MatchAtBottom();
    // Null means no match, so no loop is started and there is nothing to wait for.
    if (_matchingResults == nullptr) return StartNeighbourState(KoPuzzleStateId::CheckingReelLaser).Get();
    StartLoop(VoCoroutine([life = Ref()] { return WaitForAnimations(life); }), WaitLoopName, true);
    return VoYield::ContinueImmediately();
}

VoCoroutineSequence KoStateMatchingAtBottom::WaitForAnimations(VoStateRef life) {
    auto* self = static_cast<KoStateMatchingAtBottom*>(life.Get());
    if (self == nullptr) co_return;
    self->_matchController =
        KoMatchController::Create(std::exchange(self->_matchingResults, nullptr), nullptr, self->_puzzleBoardView,
                                  self->_puzzleHudView, self->_controller, nullptr);
    // The state is looked up anew after each yield, since it may have ended meanwhile.
    for (;;) {
        if ((self = static_cast<KoStateMatchingAtBottom*>(life.Get())) == nullptr) co_return;
        if (self->_matchController->IsReadyToAdvance()) break;
        co_yield VoYield::Continue();
    }
    co_yield VoStateYield::StartState(std::make_shared<KoStateDroppingPieces>());
}
