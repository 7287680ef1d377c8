/*
 * Runs one round of bottom matching and chooses what follows. DoStart asks the logic for results:
 * none leads straight back to the firing, while others are played by a match controller that
 * WaitForAnimations polls until the board can drop again. Drop and matching thus alternate until a
 * round yields nothing.
 */
#include "game/puzzle/states/KoStateVictoryDropMatch.h"

#include <memory>
#include <utility>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateVictoryDrop.h"
#include "game/puzzle/states/KoStateVictoryMatch.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoMatchController.h"

using namespace KoPuzzleStateHelpers;

KoStateVictoryPieceDropMatch::KoStateVictoryPieceDropMatch() : KoStateMatchProcessingStep(StateName) {}

KoStateVictoryPieceDropMatch::~KoStateVictoryPieceDropMatch() {
    // Still set only if the state ends before its coroutine has passed the results to the match
    // controller.
    if (_matchingResults != nullptr) std::exchange(_matchingResults, nullptr)->Dispose();
}

VoYieldInstruction* KoStateVictoryPieceDropMatch::DoStart(const std::string& previousStateName,
                                                          const std::any& dataFromPrevState) {
    // The base start comes first, as the board view used below is taken to be set by then; its
    // yield is released, not awaited.
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    _matchingResults = Logic().MatchAtBottom();
    if (_matchingResults == nullptr) return VoStateYield::StartState(std::make_shared<KoStateVictoryMatch>());
    if (const auto& sound = _puzzleBoardView->MatchAudio()) VoSoundManager::Instance()->PlayClip(sound, 0.0f);
    VoCoroutine body = [life = Ref()] { return WaitForAnimations(life); };
    StartLoop(std::move(body), WaitLoopName, true);
    return VoYield::ContinueImmediately();
}

VoCoroutineSequence KoStateVictoryPieceDropMatch::WaitForAnimations(VoStateRef life) {
    auto* self = static_cast<KoStateVictoryPieceDropMatch*>(life.Get());
    if (self == nullptr) co_return;
    // The exchange hands the results over and empties the field, so the destructor does not
    // dispose of them a second time.
    self->_matchController =
        KoMatchController::Create(std::exchange(self->_matchingResults, nullptr), nullptr, self->_puzzleBoardView,
                                  self->_puzzleHudView, self->_controller, nullptr);
    for (;;) {
        // Looked up before each poll, since the state may have ended during the previous wait. The
        // controller is a member and is reached only through a live state.
        if ((self = static_cast<KoStateVictoryPieceDropMatch*>(life.Get())) == nullptr) co_return;
        if (self->_matchController->IsReadyToAdvance()) break;
        co_yield VoYield::Continue();
    }
    co_yield VoStateYield::StartState(std::make_shared<KoStateVictoryPieceDrop>());
}
