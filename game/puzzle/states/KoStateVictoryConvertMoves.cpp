/*
 * Turns the moves left at the win into pieces on the board and counts them down. DoStart cashes in
 * the moves and starts WaitForAnimations, which paces the countdown and starts one FlyGemToBoard
 * loop for each created piece. The two coroutines share the state through _viewToFly and
 * _viewToReplace, which are filled just before a flight starts and copied by it at once. When the
 * flights and counter animations are over, the HUD leaves and the powerups are fired; with no
 * moves and nothing tappable, the state goes straight to the gold award.
 */
#include "game/puzzle/states/KoStateVictoryConvertMoves.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "engine/core/states/VoStateYield.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateAwardingGold.h"
#include "game/puzzle/states/KoStateVictoryMatch.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

using namespace KoPuzzleStateHelpers;
using RollupState = KoRollupAnimator::AnimationState;
using PieceState = KoGemPieceView::AnimationState;

KoStateVictoryConvertMoves::KoStateVictoryConvertMoves() : KoStateVictoryStep(StateName) {}

KoStateVictoryConvertMoves::~KoStateVictoryConvertMoves() {
    // The results belong to this state for its whole life, as the coroutine only reads them. The
    // pointer is cleared before Dispose runs.
    if (_convertingResults != nullptr) std::exchange(_convertingResults, nullptr)->Dispose();
}

float KoStateVictoryConvertMoves::TimePerMove(int moves) {
    // Up to 8 moves keep the full 0.25 seconds, as 8 * 0.25 is exactly 2.0 and not above it; 20
    // moves get 2.0 / 20 = 0.1 seconds. Zero moves take the other return, so there is no division
    // by zero.
    if (static_cast<float>(moves) * MaxTimePerMove > TotalTimeToConvert)
        return TotalTimeToConvert / static_cast<float>(moves);
    return MaxTimePerMove;
}

int KoStateVictoryConvertMoves::MovesInOneStep(int moves, float timePerMove) {
    const float frame = platform::Time::GetDeltaTime();
    // The negated comparisons also send a NaN time to the single step. A frame no longer than the
    // time per move needs no grouping.
    if (moves <= 1 || !(timePerMove > 0.0f) || !(frame > timePerMove)) return 1;
    // With 100 moves at 0.02 seconds and a frame of 0.05 seconds, 2.5 rounds down to 2 moves.
    // Capping at the move count before the cast keeps the result within int and the countdown from
    // passing zero.
    return static_cast<int>(std::min<double>(moves, std::floor(static_cast<double>(frame) / timePerMove)));
}

VoYieldInstruction* KoStateVictoryConvertMoves::DoStart(const std::string& previousStateName,
                                                        const std::any& dataFromPrevState) {
    Release(KoStateVictoryStep::DoStart(previousStateName, dataFromPrevState));
    VoGlobals& globals = VoGlobals::Instance();
    if (globals.Contains<VoTemplatePoolManager>()) _poolManager = globals.Get<VoTemplatePoolManager>().get();
    VoAssert::IsNotNull(_poolManager, "No template pool manager", {}, {}, {}, this);
    KoGameLogic& logic = Logic();
    // Infinite moves count as none: there is no finite number to count down.
    _movesBeforeConversion = logic.InfiniteMoves ? 0 : logic.MovesRemaining();
    KoPuzzleHudView& hud = *_puzzleHudView;
    if (_movesBeforeConversion != 0) {
        // The real button makes way for the fake one, whose position is where the flights start.
        if (platform::SceneObject* spin = ButtonObject(hud.SpinButton())) spin->SetActive(false);
        if (platform::SceneObject* fake = hud.FakeSpinButton()) fake->SetActive(true);
    } else {
        const KoGemFilter tappable(KoGemFilter::Operator::Require,
                                   KoGemFilter::Operand::Of(KoGemFilter::Tag::Tappable));
        // Without moves the state is still needed if something tappable is on the board:
        // WaitForAnimations then skips its countdown and goes on to the firing. With nothing to
        // fire either, the HUD's way out is started without waiting for it.
        if (logic.Board().CountGemGroups(tappable, true) == 0) {
            if (KoInOutAnimator* hudAnimator = hud.PuzzleHudAnimator()) Release(hudAnimator->StartTransitionOut());
            return VoStateYield::StartState(std::make_shared<KoStateAwardingGold>());
        }
    }
    // The move count was read above, so the countdown does not depend on what this call leaves in
    // the logic.
    _convertingResults = logic.CashInMovesForBursts();
    VoCoroutine body = [life = Ref()] { return WaitForAnimations(life); };
    StartLoop(std::move(body), WaitLoopName, true);
    return VoYield::ContinueImmediately();
}

VoCoroutineSequence KoStateVictoryConvertMoves::WaitForAnimations(VoStateRef life) {
    auto* self = static_cast<KoStateVictoryConvertMoves*>(life.Get());
    if (self == nullptr) co_return;
    const float timePerMove = TimePerMove(self->_movesBeforeConversion);
    // Gathers the waits for every counter animation and flight, so that they overlap and are
    // awaited together after the countdown. It starts as an immediate yield to give the first sum
    // a left side, and the guard covers the exits taken when the state is gone.
    VoYieldRef<> collected = VoYield::ContinueImmediately();
    ReleaseAtExit heldCollected{collected};
    int converted = 0;
    int nextChild = 0;
    while (self->_movesBeforeConversion > 0) {
        KoPuzzleHudView& hud = *self->_puzzleHudView;
        KoBoardView& board = *self->_puzzleBoardView;
        KoMoveResults* results = self->_convertingResults;
        // There can be fewer results than moves. The first moves take the results in order and the
        // rest only lower the counter.
        const bool converts = results != nullptr && nextChild < results->GetNumberOfResultingActions();
        // Moves with nothing left to convert only count down. Those that fall
        // in one frame count down together: the counter shows the last of them
        // anyway, and a level with millions of moves would never end its win.
        const int counted = converts ? 1 : MovesInOneStep(self->_movesBeforeConversion, timePerMove);
        self->_movesBeforeConversion -= counted;
        hud.SetMoveCount(self->_movesBeforeConversion, false);
        if (KoFakeSpinButtonAnimator* fake = hud.FakeSpinButtonAnimator())
            collected =
                collected + fake->StartState(KoFakeSpinButtonAnimator::AnimationState::ConvertSpinToBurst, 0.0f);
        if (KoMoveCountAnimator* counter = hud.MoveCountAnimator())
            collected = collected + counter->StartState(KoMoveCountAnimator::AnimationState::ConvertEndGame, 0.0f);
        if (converts) {
            const auto* created = results->ResultingAction(nextChild++)->As<KoMoveResultsGemPieceCreated>();
            if (VoAssert::IsNotNull(created, "A converted move without a created piece", {}, {}, {}, self)) {
                const VoPointInt3d at = created->InitialPosition;
                // Cleared for each move, or a flight that replaces nothing would take the previous
                // move's view for its own.
                self->_viewToReplace = nullptr;
                // A created piece with resulting actions of its own takes the place of a gem. That
                // gem's view is fetched before the gem is detached, while the position still leads
                // to it.
                if (created->GetNumberOfResultingActions() > 0) {
                    self->_viewToReplace = board.GetViewForPosition(at);
                    board.DetachGemAt(at);
                }
                board.AddGem(created->OwnerGroup(), at);
                // The flight reads this slot when it starts, so it must be set before StartLoop.
                self->_viewToFly = board.GetViewForGemAt(at, created->OwnerGroup());
                self->_flightStarts.push_back(platform::Time::GetTime());
                VoCoroutine flight = [life] { return FlyGemToBoard(life); };
                collected = collected + VoYield::WaitForLoop(self->StartLoop(std::move(flight), FlyLoopName, true));
                ++converted;
            }
        }
        // A grouped step waits for all its moves: 2 moves at 0.02 seconds wait 0.04, which keeps
        // the countdown at its overall length.
        co_yield VoYield::WaitForSeconds(timePerMove * static_cast<float>(counted));
        // The state can end during any wait, so self is looked up again after each one before it
        // is used.
        if ((self = static_cast<KoStateVictoryConvertMoves*>(life.Get())) == nullptr) co_return;
    }
    // The last flights outlive the countdown. Exchanging with null hands the sum to the yield and
    // leaves the guard nothing to release.
    co_yield std::exchange(collected, nullptr);
    if ((self = static_cast<KoStateVictoryConvertMoves*>(life.Get())) == nullptr) co_return;
    if (KoInOutAnimator* hudAnimator = self->_puzzleHudView->PuzzleHudAnimator())
        co_yield hudAnimator->StartTransitionOut();
    if ((self = static_cast<KoStateVictoryConvertMoves*>(life.Get())) == nullptr) co_return;
    KoRollupAnimator* animator = self->_rollupDialog ? self->_rollupDialog->RollupAnimator() : nullptr;
    // Played only if at least one piece was really created, not merely because moves were counted
    // down.
    if (converted > 0 && animator != nullptr) co_yield animator->StartState(RollupState::TransitionMirelIn, 0.0f);
    if ((self = static_cast<KoStateVictoryConvertMoves*>(life.Get())) == nullptr) co_return;
    co_yield VoStateYield::StartState(std::make_shared<KoStateVictoryMatch>());
}

// Moves the new piece to the fake spin button, slides it back to its cell, then settles it and
// removes the gem it covers. The views are held by engine references and tested after each wait,
// because they can go away while the flight runs.
VoCoroutineSequence KoStateVictoryConvertMoves::FlyGemToBoard(VoStateRef life) {
    auto* self = static_cast<KoStateVictoryConvertMoves*>(life.Get());
    if (self == nullptr || self->_viewToFly == nullptr) co_return;
    // Own copies: the next move reuses the hand-over slots.
    platform::Ref<KoGemGroupView> flying(Shared(self->_viewToFly));
    platform::Ref<KoGemGroupView> replaced(Shared(self->_viewToReplace));
    KoGemPieceView* firstPiece = flying.Get()->GetViewForPieceIndex(0);
    if (firstPiece == nullptr) co_return;
    platform::Ref<KoGemPieceView> piece(Shared(firstPiece));
    // Read before the piece is moved to the button; afterwards its place on the board could no
    // longer be taken from it.
    const platform::Vector3 destination = firstPiece->GetSceneObject()->GetPosition();
    if (platform::SceneObject* fake = self->_puzzleHudView->FakeSpinButton())
        firstPiece->GetSceneObject()->SetPosition(fake->GetPosition());
    firstPiece->SlideAllAnimators(destination, KoGemPieceView::SlideSettings::Spins, 1.0f);
    flying.Get()->SetSortingLayer("Particles");
    co_yield firstPiece->StartStateForAllAnimators(PieceState::FlyingFromSpins, 0.0f);

    // The group was put on the particle layer for the flight only and returns to the resting gems'
    // layer on landing.
    if (KoGemGroupView* group = flying.Get()) group->SetSortingLayer("Resting Gems");
    VoYieldRef<> covered = VoYield::ContinueImmediately();
    ReleaseAtExit heldCovered{covered};
    // The old gem's covering starts at the landing and runs beside the new piece's cleanup. It is
    // awaited only after the new piece has gone idle, so a long covering does not hold that up.
    if (KoGemGroupView* old = replaced.Get())
        for (int i = 0; i < old->GetNumberOfPieces(); ++i)
            if (KoGemPieceView* oldPiece = old->GetViewForPieceIndex(i))
                covered = covered + oldPiece->StartStateForAllAnimators(PieceState::Covered, 0.0f);
    VoYieldRef<> cleanup = VoYield::ContinueImmediately();
    if (KoGemPieceView* live = piece.Get())
        cleanup = cleanup + live->StartStateForAllAnimators(PieceState::FlyingFromSpinsCleanup, 0.0f);
    co_yield cleanup;

    if (KoGemPieceView* live = piece.Get()) Release(live->StartStateForAllAnimators(PieceState::IdleBoard, 0.0f));
    co_yield std::exchange(covered, nullptr);
    // The old view goes last, once its covering has played. Its piece views are cleared before its
    // scene object is returned or destroyed.
    if (KoGemGroupView* old = replaced.Get()) {
        old->ClearPieceViews();
        if (platform::SceneObject* object = old->GetSceneObject()) KoGemPieceView::ReturnOrDestroy(*object);
    }
}
