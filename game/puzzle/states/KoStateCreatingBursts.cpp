/*
 * Runs the step in which a powerup earned by a match appears on the board, and settles when the
 * results describing it may be disposed. DoStart keeps the results it is handed and starts the
 * CreatingBursts loop, which generates the piece, plays out the fate of the square's occupant
 * through a match controller, puts the new view into the grid and starts the drop. The destructor
 * hands the results to KoDisposeBurstResults, which disposes them at once or leaves them to a
 * master loop that outlives the state and polls until no match controller reads them.
 */
#include "game/puzzle/states/KoStateCreatingBursts.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/states/VoStateYield.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateDrop.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoMatchController.h"
#include "game/puzzle/views/KoPuzzleController.h"

namespace {

using namespace KoPuzzleStateHelpers;
using PieceState = KoGemPieceView::AnimationState;

// A live match controller reads the results, or replays a part of them.
bool IsRead(const KoPuzzleController& controller, const KoMoveResults* results, const KoMatchController* part) {
    const auto& live = controller.MatchControllers();
    // A null part matches nothing, because empty entries are rejected before the pointers are
    // compared.
    return std::any_of(live.begin(), live.end(), [results, part](const std::shared_ptr<KoMatchController>& match) {
        return match && (match->BurstCreationResults == results || match.get() == part);
    });
}

// Disposes the results when the frame that holds it ends: the loop may be
// stopped (its runner torn down) before they are unread.
struct DisposeAtEnd {
    KoMoveResults* Results;
    ~DisposeAtEnd() { Results->Dispose(); }
};

// Polls once per resume with weak references, so waiting for the readers keeps neither controller
// alive. Whichever way the loop ends, the frame's DisposeAtEnd does the disposing.
VoCoroutineSequence DisposeWhenUnread(KoMoveResults* results, std::weak_ptr<KoPuzzleController> weak,
                                      std::weak_ptr<KoMatchController> part) {
    const DisposeAtEnd owned{results};
    for (;;) {
        std::shared_ptr<KoPuzzleController> controller = weak.lock();
        std::shared_ptr<KoMatchController> partController = part.lock();
        if (!controller || !IsRead(*controller, results, partController.get())) break;
        // The strong references must go before the yield: held across it, they would keep the
        // controllers alive for as long as the loop waits.
        controller.reset();
        partController.reset();
        co_yield VoYield::Continue();
    }
}

// Set by a handler registered while the game runs, so that it runs before
// the statics made earlier (the world, the loop runner's) are destroyed.
std::atomic<bool> gProcessEnding{false};

void NoteProcessEnding() { gProcessEnding.store(true, std::memory_order_relaxed); }

}  // namespace

void KoWatchForProcessEnd() {
    // The static initialiser registers the handler once, however many states call this.
    static const bool watching = std::atexit(NoteProcessEnding) == 0;
    (void)watching;
}

void KoDisposeBurstResults(KoMoveResults* burstResults, const std::shared_ptr<KoPuzzleController>& controller,
                           const std::shared_ptr<KoMatchController>& partController) {
    if (burstResults == nullptr) return;
    // Without a controller there is no list of readers to ask, and at process end no loop may be
    // started, so both cases dispose here and now.
    if (!controller || gProcessEnding.load(std::memory_order_relaxed) ||
        !IsRead(*controller, burstResults, partController.get())) {
        burstResults->Dispose();
        return;
    }
    std::weak_ptr<KoPuzzleController> weak = controller;
    std::weak_ptr<KoMatchController> part = partController;
    VoMasterLoopRunner::Instance().StartLoop(
        VoCoroutine([burstResults, weak, part] { return DisposeWhenUnread(burstResults, weak, part); }),
        "Dispose burst results", false, VoLoopPhase::Update);
}

KoStateCreatingBursts::KoStateCreatingBursts() : KoStateMatchProcessingStep(StateName) { KoWatchForProcessEnd(); }

KoStateCreatingBursts::~KoStateCreatingBursts() {
    // The exchange clears the member first, so the results have a single owner from here on. The
    // match controller goes along because it may still be replaying the occupant's part of them.
    KoDisposeBurstResults(std::exchange(_burstResults, nullptr), _controller, _matchController);
}

VoYieldInstruction* KoStateCreatingBursts::DoStart(const std::string& previousStateName,
                                                   const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    if (std::shared_ptr<KoBoardView> board = VoSceneManager::FindSceneView<KoBoardView>()) {
        _puzzleBoardView = board;
        board->SetController(this);
        board->Activate();
    }
    // The pointer form of any_cast gives null for an empty or differently typed value, which
    // leaves _burstResults null and makes the loop go straight to the drop.
    if (const auto* results = std::any_cast<KoMoveResults*>(&dataFromPrevState)) _burstResults = *results;
    StartLoop(VoCoroutine([life = Ref()] { return CreatingBursts(life); }), LoopName, true);
    return VoYield::ContinueImmediately();
}

VoCoroutineSequence KoStateCreatingBursts::CreatingBursts(VoStateRef life) {
    // The loop holds only the life reference, so self is fetched again after each wait that the
    // code goes on from; a null means the state has ended and its members must not be touched.
    auto* self = static_cast<KoStateCreatingBursts*>(life.Get());
    if (self == nullptr) co_return;
    KoMoveResults* bursts = self->_burstResults;
    KoMoveResultsGemPieceCreated* creation = KoMoveResultsGemPieceCreated::BurstCreationOf(bursts);
    if (creation == nullptr) {
        co_yield VoStateYield::StartState(std::make_shared<KoStateDroppingPieces>());
        co_return;
    }
    KoBoardView& board = *self->_puzzleBoardView;
    const VoPointInt3d square = creation->InitialPosition;
    KoGemGroup* group = creation->OwnerGroup();
    KoGemGroupView* fake = board.CreateFakeGemView(group, square);
    KoGemPieceView* piece = fake != nullptr ? fake->GetViewForPiece(creation->CreatedPiece()) : nullptr;
    // The cleanup's wait, released with the frame unless it is yielded.
    struct OwnedWait {
        VoYieldInstruction* Wait = nullptr;
        ~OwnedWait() { Release(Wait); }
    } cleanup;
    if (piece != nullptr) {
        // Generating is waited for here, while the cleanup started after it runs alongside the
        // occupant's match and is waited for only at the end.
        co_yield piece->StartStateForAllAnimators(PieceState::Generating, 0.0f);
        if ((self = static_cast<KoStateCreatingBursts*>(life.Get())) == nullptr) co_return;
        cleanup.Wait = piece->StartStateForAllAnimators(PieceState::GeneratingCleanup, 0.0f);
    }
    if (creation->GetNumberOfResultingActions() > 0) {
        // The match controller takes the occupant's results over; they stay in
        // the tree for their times and leave it when the controller is done.
        KoMoveResults* occupant = creation->ResultingAction(0);
        // Stored in the member rather than a local so that MatchController() can show it and the
        // destructor can pass it on as the part still being replayed.
        self->_matchController = KoMatchController::Create(occupant, nullptr, self->_puzzleBoardView,
                                                           self->_puzzleHudView, self->_controller, nullptr);
        while (!self->_matchController->IsReadyToAdvance()) {
            co_yield VoYield::Continue();
            if ((self = static_cast<KoStateCreatingBursts*>(life.Get())) == nullptr) co_return;
        }
    }
    if (fake != nullptr) {
        // What still stands at the square gave way to the powerup without a
        // match of its own: its view goes back with it.
        board.RemoveGemAt(square);
        // The square is emptied first, then the generated view takes its place in the grid under
        // the created group, ready for the drop to find it there.
        board.InsertGemAt(square, group, fake);
    }
    // The exchange empties the holder as the wait is yielded; otherwise OwnedWait would release
    // the same wait a second time when the frame ends.
    if (cleanup.Wait != nullptr) co_yield std::exchange(cleanup.Wait, nullptr);
    if ((self = static_cast<KoStateCreatingBursts*>(life.Get())) == nullptr) co_return;
    if (piece != nullptr) Release(piece->StartStateForAllAnimators(PieceState::IdleBoard, 0.0f));
    co_yield VoStateYield::StartState(std::make_shared<KoStateDroppingPieces>());
}
