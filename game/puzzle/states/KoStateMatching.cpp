/*
 * Resolves one cell through the game logic and waits until the result has been replayed. DoStart
 * stores the results as bare pointers and WaitForAnimations passes them on, emptying each member
 * with std::exchange as it does so. The destructor therefore disposes only what was never handed
 * over, for example when the state ends early.
 */
#include "game/puzzle/states/KoStateMatching.h"

#include <memory>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateCreatingBursts.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoMatchController.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"

using namespace KoPuzzleStateHelpers;

KoStateMatching::KoStateMatching() : KoStateMatchProcessingStep(StateName) { KoWatchForProcessEnd(); }

KoStateMatching::~KoStateMatching() {
    if (_matchingResults != nullptr) std::exchange(_matchingResults, nullptr)->Dispose();
    KoDisposeBurstResults(std::exchange(_burstResults, nullptr), _controller);
}

VoYieldInstruction* KoStateMatching::DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    Release(_puzzleHudView->DisableSpinButton());
    const auto* cell = std::any_cast<VoPointInt2d>(&dataFromPrevState);
    VoAssert::IsTrue(cell != nullptr, "The match needs a VoPointInt2d cell");
    const VoPointInt2d at = cell != nullptr ? *cell : VoPointInt2d::Min;
    KoGameLogic& logic = Logic();
    // A tapped powerup creates no bursts here, so _burstResults stays null on this path. In the
    // other branch the bursts are created after the match, from the state it leaves in the logic.
    if (logic.IsTappable(at)) {
        _matchingResults = logic.FireSinglePowerup(at);
        _puzzleHudView->SetMoveCount(logic.MovesRemaining(), true);
    } else {
        _matchingResults = logic.MatchGems(at);
        VoSoundManager::Instance()->PlayClip(_puzzleBoardView->MatchAudio(), 0.0f);
        _burstResults = logic.CreateBursts();
    }
    _controller->CancelHintTimer();
    StartLoop(VoCoroutine([life = Ref()] { return WaitForAnimations(life); }), WaitLoopName, true);
    return VoYield::ContinueImmediately();
}

VoCoroutineSequence KoStateMatching::WaitForAnimations(VoStateRef life) {
    auto* self = static_cast<KoStateMatching*>(life.Get());
    if (self == nullptr) co_return;
    // The matching results change owner here, while the burst results are only lent and stay in
    // the member until the wait is over.
    self->_matchController =
        KoMatchController::Create(std::exchange(self->_matchingResults, nullptr), self->_burstResults,
                                  self->_puzzleBoardView, self->_puzzleHudView, self->_controller, nullptr);
    // Polls once per step and resolves the state again each time, as it may have ended during the
    // yield.
    for (;;) {
        if ((self = static_cast<KoStateMatching*>(life.Get())) == nullptr) co_return;
        if (self->_matchController->IsReadyToAdvance()) break;
        co_yield VoYield::Continue();
    }
    KoMoveResults* bursts = std::exchange(self->_burstResults, nullptr);
    std::any data;
    // Without bursts the data stays an empty any, not one holding a null pointer.
    if (bursts != nullptr) data = bursts;
    co_yield VoStateYield::StartState(std::make_shared<KoStateCreatingBursts>(), std::move(data));
}
