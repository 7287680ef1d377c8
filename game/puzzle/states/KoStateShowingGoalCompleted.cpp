/*
 * Runs the goal celebration between a won level and the conversion of its leftover moves. DoStart
 * does the immediate work, which is the life refund, resetting combo-ready gems and filling the
 * goal flash, then starts RunMainAnimation. That loop brings the dialogs in, plays the goal look,
 * runs CountUpGold alongside the converting look and finally yields KoStateVictoryConvertMoves.
 * Goal flash, roll-up and animator may each be missing, and the sequence then skips their part.
 * Both coroutines hold a VoStateRef and look the state up again after a wait.
 */
#include "game/puzzle/states/KoStateShowingGoalCompleted.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateVictoryConvertMoves.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"

using namespace KoPuzzleStateHelpers;
using RollupState = KoRollupAnimator::AnimationState;
using PieceState = KoGemPieceView::AnimationState;

KoStateShowingGoalCompleted::KoStateShowingGoalCompleted() : KoStateVictoryStep(StateName) {}

VoYieldInstruction* KoStateShowingGoalCompleted::DoStart(const std::string& previousStateName,
                                                         const std::any& dataFromPrevState) {
    Release(KoStateVictoryStep::DoStart(previousStateName, dataFromPrevState));
    // A win before the first spin cost no life.
    if (KoPlayerData* player = KoPlayerManager::Data(); player != nullptr && Logic().HasPerformedOneSpin())
        player->RefundLife();
    CleanUpReadyForCombo();
    // The goal is looked up by the name the logic holds; if the level has no such event, the flash
    // keeps whatever it had.
    if (_goalFlash)
        if (KoGameEvent* goal = Logic().LevelDefinition().GetNamedEvent(Logic().GoalEventName))
            _goalFlash->SetGoal(*goal);
    VoCoroutine body = [life = Ref()] { return RunMainAnimation(life); };
    StartLoop(std::move(body), MainLoopName, false);
    return VoYield::ContinueImmediately();
}

void KoStateShowingGoalCompleted::ShowMetGoalsCompleted() {
    // The goal items' animators wake with the dialog: their looks start once it is active.
    const KoGameLogic& logic = Logic();
    KoGameEvent* goal = logic.LevelDefinition().GetNamedEvent(logic.GoalEventName);
    if (goal == nullptr || !_goalFlash) return;
    int index = 0;
    for (const auto& condition : goal->GetConditionEnumerator()) {
        if (condition != nullptr && condition->WasMet(&logic)) _goalFlash->StartItemCompleted(index);
        // The index advances for null and unmet conditions too, because it has to match the item's
        // place in the flash. With conditions met, unmet, met, items 0 and 2 are started.
        ++index;
    }
}

// Gems still showing the combo-ready look would keep it through the celebration, so they are sent
// back to the board idle. The scan covers layer 0 and the first piece of each group; cells without
// a view are skipped.
void KoStateShowingGoalCompleted::CleanUpReadyForCombo() {
    const KoBoard& board = Logic().Board();
    for (int x = 0; x < board.Dimensions().X; ++x) {
        for (int y = 0; y < board.Dimensions().Y; ++y) {
            KoGemGroupView* group = _puzzleBoardView->GetViewForPosition(x, y, 0);
            KoGemPieceView* piece = group != nullptr ? group->GetViewForPieceIndex(0) : nullptr;
            if (piece == nullptr) continue;
            // Pieces in neither combo look are left alone, so their current animation is not
            // interrupted by a cleanup they don't need.
            if (!piece->HasStateInAnyAnimator(PieceState::ReadyToCombo) &&
                !piece->HasStateInAnyAnimator(PieceState::ReadyToComboIdle))
                continue;
            Release(piece->StartStateForAllAnimators(PieceState::ReadyToComboCleanup, 0.0f));
            piece->QueueStateForAllAnimators(PieceState::IdleBoard);
        }
    }
}

VoCoroutineSequence KoStateShowingGoalCompleted::RunMainAnimation(VoStateRef life) {
    auto* self = static_cast<KoStateShowingGoalCompleted*>(life.Get());
    if (self == nullptr) co_return;
    KoRollupDialog* rollup = self->_rollupDialog.get();
    KoRollupAnimator* animator = rollup != nullptr ? rollup->RollupAnimator() : nullptr;
    // Begins as a yield that continues at once, giving the transitions something to be added to.
    // With neither dialog present, the wait below simply passes.
    VoYieldRef<> shown = VoYield::ContinueImmediately();
    if (self->_goalFlash) {
        self->_goalFlash->View().Activate();
        self->ShowMetGoalsCompleted();
        shown = shown + VoYieldRef<>(self->_goalFlash->View().StartInTransition());
    }
    if (rollup != nullptr) {
        rollup->Activate();
        if (animator != nullptr) shown = shown + animator->StartState(RollupState::TransitionMirelIn, 0.0f);
        shown = shown + VoYieldRef<>(rollup->StartInTransition());
    }
    co_yield shown;
    // The state may have ended during the wait. The roll-up and animator pointers taken above came
    // from it, so they are used again only after this check has passed.
    if ((self = static_cast<KoStateShowingGoalCompleted*>(life.Get())) == nullptr) co_return;

    if (self->_goalFlash) self->_goalFlash->PlayShownSound();
    if (KoPlayerData* player = KoPlayerManager::Data()) player->PlayEndingMusic->SetValue(true);
    if (animator != nullptr) co_yield animator->StartState(RollupState::DisplayGoalComplete, 0.0f);
    if ((self = static_cast<KoStateShowingGoalCompleted*>(life.Get())) == nullptr) co_return;

    // Started here but waited for further down, so the converting look and the gold count run at
    // the same time. The count takes its start and end from the same animator and size class,
    // which keeps the two in step.
    VoYieldRef<> conversion = animator != nullptr
                                  ? animator->StartState(KoRollupAnimator::ConvertingState(self->SizeClass()), 0.0f)
                                  : VoYield::ContinueImmediately();
    VoCoroutine count = [life] { return CountUpGold(life); };
    co_yield VoYield::WaitForLoop(std::move(count), CountLoopName, true);
    if ((self = static_cast<KoStateShowingGoalCompleted*>(life.Get())) == nullptr) {
        // The conversion yield was never handed to co_yield on this path, so it has to be released
        // by hand.
        Release(conversion.Get());
        co_return;
    }
    co_yield conversion;
    if ((self = static_cast<KoStateShowingGoalCompleted*>(life.Get())) == nullptr) co_return;

    const KoGameLogic& logic = self->Logic();
    // The roll-up character leaves only when there are moves to convert; the next state is started
    // in either case.
    const bool convertsMoves = logic.MovesRemaining() != 0 && !logic.InfiniteMoves;
    if (convertsMoves && animator != nullptr) Release(animator->StartState(RollupState::TransitionMirelOut, 0.0f));
    if (self->_goalFlash) co_yield self->_goalFlash->View().StartOutTransition();
    if ((self = static_cast<KoStateShowingGoalCompleted*>(life.Get())) == nullptr) co_return;
    co_yield VoStateYield::StartState(std::make_shared<KoStateVictoryConvertMoves>());
}

VoCoroutineSequence KoStateShowingGoalCompleted::CountUpGold(VoStateRef life) {
    auto* self = static_cast<KoStateShowingGoalCompleted*>(life.Get());
    if (self == nullptr || self->_rollupDialog == nullptr) co_return;
    KoRollupAnimator* animator = self->_rollupDialog->RollupAnimator();
    // The times are measured from the start of the converting look, so this loop has to begin
    // together with it.
    const KoCountingTimes times =
        animator != nullptr ? animator->ConvertCountingTimes(self->SizeClass()) : KoCountingTimes{};
    co_yield VoYield::WaitForSeconds(times.Start);
    if ((self = static_cast<KoStateShowingGoalCompleted*>(life.Get())) == nullptr) co_return;
    const float duration = times.End - times.Start;
    const int gold = self->Logic().GetBaseGold();
    if (platform::Text* label = self->_rollupDialog->NewGoldLabel())
        if (platform::SceneObject* object = label->GetSceneObject()) object->SetActive(true);
    // Kept as a double and narrowed only after the subtraction, so a long-running clock does not
    // cost the short elapsed time its precision.
    const double start = platform::Time::GetTime();
    for (;;) {
        if ((self = static_cast<KoStateShowingGoalCompleted*>(life.Get())) == nullptr) co_return;
        KoRollupDialog& rollup = *self->_rollupDialog;
        const float t = static_cast<float>(platform::Time::GetTime() - start);
        // Written as a negated test so that zero, negative and NaN durations all land here. The
        // full amount is then shown at once, and the division below is never reached with such a
        // duration.
        if (!(duration > 0.0f) || t >= duration) {
            // The expected gold is added once, at the end of the count; the passes before it
            // change only the number on display. A state that ends mid-count never gets here.
            rollup.AddExpectedGold(gold);
            rollup.SetNewGoldAmount(gold);
            co_return;
        }
        // Rounding down keeps the running number from reaching the total early. For 500 gold over
        // 2 seconds, 0.5 seconds shows 125 and 1.999 seconds shows 499; the exact 500 comes from
        // the branch above.
        rollup.ShowGold(static_cast<int>(std::floor(t / duration * static_cast<float>(gold))));
        co_yield VoYield::Continue();
    }
}
