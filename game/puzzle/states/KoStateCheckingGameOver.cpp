/*
 * Closes a turn by running the logic's game-over check once and presenting what it returned.
 * DoStart stores the result tree, which this state owns, and starts one coroutine that walks the
 * tree's direct children, shows completed goals and then picks the next state. The first choice
 * that applies ends the coroutine, so the order of the tests is the priority. Waits for running
 * match controllers come before goal animations, hooks and the end of the level, and the state is
 * looked up again before it is used after a wait.
 */
#include "game/puzzle/states/KoStateCheckingGameOver.h"

#include <memory>
#include <utility>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsSetGoal.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateShowingGoalStart.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"

namespace {

using namespace KoPuzzleStateHelpers;

// Null once the state is gone. The cast is unchecked, so the reference must come from this class's
// Ref().
KoStateCheckingGameOver* Live(const VoStateRef& life) { return static_cast<KoStateCheckingGameOver*>(life.Get()); }

// A missing clip or sound manager means silence, not an error.
void PlayIfSet(const std::shared_ptr<VoAudioClip>& clip) {
    if (!clip) return;
    if (std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance()) sound->PlayClip(clip, 0.0f);
}

}  // namespace

KoStateCheckingGameOver::KoStateCheckingGameOver() : KoStateMatchProcessingStep(StateName) {}

KoStateCheckingGameOver::~KoStateCheckingGameOver() {
    // The member is emptied before Dispose, so it never points at disposed results.
    if (_checkResults != nullptr) std::exchange(_checkResults, nullptr)->Dispose();
}

VoYieldInstruction* KoStateCheckingGameOver::DoStart(const std::string& previousStateName,
                                                     const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    if (_checkResults != nullptr) std::exchange(_checkResults, nullptr)->Dispose();
    // The check runs before the loop starts, because the loop reads its results and the goals,
    // queues and win state of the logic after it.
    _checkResults = Logic().CheckGameOver();
    StartLoop(VoCoroutine([life = Ref()] { return CheckForGoalChanges(life); }), LoopName, true);
    return VoYield::ContinueImmediately();
}

// Also ends when the state has gone or has no controller, so a caller can't take its end as proof
// that the state lives and must check again.
VoCoroutineSequence KoStateCheckingGameOver::WaitForMatchControllers(VoStateRef life) {
    for (;;) {
        KoStateCheckingGameOver* self = Live(life);
        if (self == nullptr || self->_controller == nullptr ||
            self->_controller->AreMatchControllersReadyForGoalPresent())
            co_return;
        co_yield VoYield::Continue();
    }
}

VoCoroutineSequence KoStateCheckingGameOver::CheckForGoalChanges(VoStateRef life) {
    KoStateCheckingGameOver* self = Live(life);
    if (self == nullptr) co_return;
    bool changedGoals = false;
    // Without results the loop below is skipped, and the hooks and the choice of the next state
    // still run.
    const int children = self->_checkResults != nullptr ? self->_checkResults->GetNumberOfResultingActions() : 0;
    for (int c = 0; c < children; ++c) {
        if ((self = Live(life)) == nullptr) co_return;
        const auto* setGoal = self->_checkResults->ResultingAction(c)->As<KoMoveResultsSetGoal>();
        if (setGoal == nullptr) continue;
        // Read now, since the result belongs to the state and may be disposed during the waits
        // below.
        const bool named = !setGoal->NewGoalName.empty();
        VoCoroutine wait = [life] { return WaitForMatchControllers(life); };
        co_yield VoYield::WaitForLoop(std::move(wait), "Wait for match controllers");
        if ((self = Live(life)) == nullptr) co_return;
        KoGoalList* goals = self->_puzzleHudView->GoalList();
        if (KoGoalListAnimator* animator = goals != nullptr ? goals->Animator.Get() : nullptr)
            co_yield animator->StartState(KoGoalListAnimator::AnimationState::AllGoalItemsCompleted, 0.0f);
        // A goal result without a name still plays the completed animation but announces no new
        // goal. With one named and one unnamed result the animation plays twice and the flag ends
        // up true.
        if (named) changedGoals = true;
    }

    if ((self = Live(life)) == nullptr) co_return;
    KoGameLogic& logic = self->Logic();
    // One filled list is enough to present both phases; with all three empty neither is presented.
    // The wait between them lets matches set off by the first phase finish before the second.
    if (!logic.DimmerSlides_GoalAdvancementDone.empty() || !logic.TalkBubbles_GoalAdvancementDone.empty() ||
        !logic.CustomAnimations_GoalAdvancementDone.empty()) {
        self->PresentPhase(KoPuzzlePhase::WaitForAction);
        VoCoroutine wait = [life] { return WaitForMatchControllers(life); };
        co_yield VoYield::WaitForLoop(std::move(wait), "Wait for match controllers");
        if ((self = Live(life)) == nullptr) co_return;
        self->PresentPhase(KoPuzzlePhase::GoalAdvancementDone);
    }

    if ((self = Live(life)) == nullptr) co_return;
    KoGameLogic& rules = self->Logic();
    // Patterns go before a new goal, and both before the win test. The flag travels with the state
    // change because KoStateApplyingPatterns decides by it whether the goal start follows.
    if (!rules.QueuedPatterns_WaitForAction.empty()) {
        co_yield self->StartNeighbourState(KoPuzzleStateId::ApplyingPatterns, changedGoals);
        co_return;
    }
    if (changedGoals) {
        co_yield VoStateYield::StartState(std::make_shared<KoStateShowingGoalStart>());
        co_return;
    }
    // A win is tested first, so a level that counts as both won and lost ends in victory.
    const bool won = rules.IsWon();
    if (won || rules.IsLost()) {
        const std::shared_ptr<VoJsonDictionary> levelData = rules.GetLevelAnalyticsData();
        if (won) {
            if (KoPlayerData* player = KoPlayerManager::Data()) player->IncrementLevelCompletes(levelData.get());
            if (KoMoveCountAnimator* moves = self->_puzzleHudView->MoveCountAnimator())
                Release(moves->StartState(KoMoveCountAnimator::AnimationState::Idle, 0.0f));
            PlayIfSet(self->_puzzleBoardView->VictoryAudio);
        } else {
            if (std::shared_ptr<KoAnalytics> analytics = KoAnalytics::Instance())
                analytics->LogOutOfSpins(levelData.get());
            PlayIfSet(self->_puzzleBoardView->DefeatAudio);
        }
        // The outcome is logged and its sound started before this wait; the change of state comes
        // after the last match animation and a further EndPause.
        VoCoroutine wait = [life] { return WaitForMatchControllers(life); };
        co_yield VoYield::WaitForLoop(std::move(wait), "Wait for match controllers");
        co_yield VoYield::WaitForSeconds(EndPause);
        if ((self = Live(life)) == nullptr) co_return;
        co_yield self->StartNeighbourState(won ? KoPuzzleStateId::VictoryCelebrationStart
                                               : KoPuzzleStateId::ShowingContinueDialog);
        co_return;
    }
    // No patterns, no new goal, neither won nor lost: the player gets the next move.
    co_yield VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
}
