// The match controller's goal progress and gold flights.

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoSaturate.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoGoalListItem.h"
#include "game/puzzle/views/KoGoldCoinAnimator.h"
#include "game/puzzle/views/KoMatchController.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoRollupDialog.h"
#include "platform/engine/SceneObject.h"

namespace {

using Tag = KoGemPiece::Tag;
using ItemState = KoGoalListItemAnimator::AnimationState;
using RollupState = KoRollupAnimator::AnimationState;

// Releases the wait that StartState hands back when nobody will yield it. FlyOneGoldFromGem yields
// its coin's arc directly instead, because it has to resume on arrival.
void Unwaited(VoYieldRef<> wait) { VoYieldInstruction::DisposeChain(wait.Get()); }

// Gold counts stop at the largest int, as the logic's award does.
int SaturatedSum(int a, int b) { return VoSaturateToInt32(int64_t{a} + b); }

// Result of FindGoal. A null item means nothing usable was found; a set item can still come with a
// null condition, so callers test the item first and the condition separately.
struct GoalTarget {
    KoEventCondition* condition = nullptr;
    KoGoalListItem* item = nullptr;
};

// Resolves a goal result to its level condition and its list item. A result of another kind
// returns empty without complaint, while a missing event or item is reported through the assert
// before the empty return.
GoalTarget FindGoal(const KoMoveResults& result, const KoGameLogic* logic, KoGoalList* goalList) {
    GoalTarget target;
    const auto* goal = result.As<KoMoveResultsGoalProgress>();
    if (goal == nullptr) return target;
    // A missing logic gives a null event, so the assert below covers both cases.
    KoGameEvent* event = logic != nullptr ? logic->LevelDefinition().GetNamedEvent(goal->EventName) : nullptr;
    if (!VoAssert::IsNotNull(event, "No level event named {0} for goal progress.", goal->EventName)) return target;
    target.item = goalList != nullptr ? goalList->GetGoalItemAtIndex(goal->ConditionIndex) : nullptr;
    if (!VoAssert::IsNotNull(target.item, "No goal item at {0} for goal progress.", goal->ConditionIndex))
        return target;
    target.condition = event->GetCondition(goal->ConditionIndex);
    return target;
}

}  // namespace

// Returns whether the goal has reached its required progress, even when startCompleted is false
// and the completed animation is left out. CompleteGoalItem starts that same animation separately.
bool KoMatchController::GoalProgress(const KoMoveResults& goalProgress, bool startCompleted) {
    auto controller = _controller.lock();
    KoPuzzleHudView* hud = _puzzleHudView.Get();
    const GoalTarget target =
        FindGoal(goalProgress, controller ? controller->Logic : nullptr, hud != nullptr ? hud->GoalList() : nullptr);
    if (target.item == nullptr) return false;
    // The increment comes before the comparison below, so the progress read there includes this
    // step. With 10 required, a partial progress of 10 or more counts as completed and 9 does not.
    target.item->IncrementGoal(target.condition);
    KoGoalListItemAnimator* animator = target.item->Animator.Get();
    if (animator != nullptr) Unwaited(animator->StartState(ItemState::UpdateGoalItem, 0.0f));
    const bool completed =
        target.condition != nullptr && target.condition->GetRequiredProgress() <= target.item->GetPartialProgress();
    // Requested after UpdateGoalItem, so the completed state is the last one asked for when both
    // apply.
    if (completed && startCompleted && animator != nullptr)
        Unwaited(animator->StartState(ItemState::GoalItemCompleted, 0.0f));
    return completed;
}

// Does not look at the progress: the caller must already know that the goal is complete, for
// example from the return value of GoalProgress.
void KoMatchController::CompleteGoalItem(const KoMoveResults& goalProgress) {
    auto controller = _controller.lock();
    KoPuzzleHudView* hud = _puzzleHudView.Get();
    const GoalTarget target =
        FindGoal(goalProgress, controller ? controller->Logic : nullptr, hud != nullptr ? hud->GoalList() : nullptr);
    if (target.item == nullptr) return;
    if (KoGoalListItemAnimator* animator = target.item->Animator.Get())
        Unwaited(animator->StartState(ItemState::GoalItemCompleted, 0.0f));
}

// Finds the item by condition index alone, so unlike FindGoal it needs neither the logic nor the
// level event.
platform::Vector3 KoMatchController::GoalItemPosition(const KoMoveResults& goalProgress) const {
    const auto* goal = goalProgress.As<KoMoveResultsGoalProgress>();
    KoPuzzleHudView* hud = _puzzleHudView.Get();
    KoGoalList* list = hud != nullptr ? hud->GoalList() : nullptr;
    KoGoalListItem* item =
        goal != nullptr && list != nullptr ? list->GetGoalItemAtIndex(goal->ConditionIndex) : nullptr;
    // A result of another kind, a missing HUD, list or item all end here, and the caller gets a
    // default vector.
    if (!VoAssert::IsNotNull(item, "No goal item for a piece flying to its goal.")) return {};
    return item->GetSceneObject()->GetPosition();
}

// Takes one group and one piece from the two source stacks, which must be filled in pairs. The
// shared pointer parameter lives in the coroutine frame and keeps the controller alive across the
// waits.
VoCoroutineSequence KoMatchController::FlyGoldFromGem(std::shared_ptr<KoMatchController> self) {
    if (self->_sourceGroups.empty() || self->_sourcePieces.empty()) co_return;
    // Both entries are popped before the first yield, so another run of this loop takes a
    // different pair and the stacks stay aligned.
    platform::Ref<KoGemGroupView> group = std::move(self->_sourceGroups.back());
    self->_sourceGroups.pop_back();
    const KoGemPiece* piece = self->_sourcePieces.back();
    self->_sourcePieces.pop_back();

    int coins = 0;
    if (std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance(); config && piece != nullptr) {
        // The first matching tag decides, so a piece with both a rocket tag and the area tag pays
        // the rocket amount. A piece without any of these tags gives 0 coins.
        if (piece->HasTag(Tag::HBurst) || piece->HasTag(Tag::VBurst))
            coins = config->GoldForConvertingRocketBurst->Value();
        else if (piece->HasTag(Tag::ABurst))
            coins = config->GoldForConvertingAreaBurst->Value();
        else if (piece->HasTag(Tag::Superwild))
            coins = config->GoldForConvertingSuperwild->Value();
    }
    // What the rules award: nothing for a conversion below zero.
    coins = std::max(0, coins);
    // A hard level doubles the award: 3 coins become 6. It follows the clamp, so only the upper
    // bound is left to guard.
    auto controller = self->_controller.lock();
    if (controller && controller->Logic != nullptr && controller->Logic->IsHardLevel())
        coins = SaturatedSum(coins, coins);
    // Read once before the waits, because the group's view may disappear while coins are still
    // being launched.
    const platform::Vector3 position =
        group.Get() != nullptr ? group->GetSceneObject()->GetPosition() : platform::Vector3();

    // The arrivals' chain is owned here until it is yielded: a loop stopped
    // between two coins releases it with the frame.
    struct OwnedChain {
        // Starting from an immediate instruction gives the final yield something to wait on even
        // when no coin flies.
        VoYieldInstruction* Chain = VoYield::ContinueImmediately();
        ~OwnedChain() { VoYieldInstruction::DisposeChain(Chain); }
    } arrivals;
    for (int coin = 0; coin < coins; ++coin) {
        // Written again for each coin, since another run of this loop can change the shared field
        // during the short wait below.
        self->_positionForCoin = position;
        VoLoopHandleCreator creator = VoMasterLoopRunner::Instance().StartLoop(
            VoCoroutine([self] { return FlyOneGoldFromGem(self); }), FlyOneGoldLoopName, true, VoLoopPhase::Update);
        // Each coin's loop is appended to the chain, so launches overlap while the last yield
        // still waits for every arrival. Five coins are launched over about 0.1 seconds.
        arrivals.Chain = VoChainInstructions(arrivals.Chain, VoYield::WaitForLoop(creator).Get());
        co_yield VoYield::WaitForSeconds(0.02f);
    }
    // The exchange leaves null behind, so the destructor does not dispose of a chain that now
    // belongs to the yield.
    co_yield std::exchange(arrivals.Chain, nullptr);
}

// Flies a single coin to the dialog. The expected gold rises before the flight and the shown
// amount only on arrival.
VoCoroutineSequence KoMatchController::FlyOneGoldFromGem(std::shared_ptr<KoMatchController> self) {
    KoRollupDialog* dialog = self->_rollupDialog.Get();
    if (dialog == nullptr) co_return;
    dialog->AddExpectedGold(1);
    KoGoldCoinAnimator* made = dialog->MakeGoldCoin(self->_positionForCoin);
    if (made == nullptr) co_return;
    // The coin is looked up again through this reference after the flight, because the raw pointer
    // may no longer be valid by then.
    platform::Ref<KoGoldCoinAnimator> coin(std::static_pointer_cast<KoGoldCoinAnimator>(made->shared_from_this()));
    platform::SceneObject* panel = dialog->NewGoldPanel();
    // The target is fixed at launch; a panel that moves later does not redirect the coin.
    co_yield made->ArcAndSlideTo(panel != nullptr ? panel->GetPosition() : platform::Vector3());

    if (KoGoldCoinAnimator* arrived = coin.Get()) platform::Destroy(arrived->GetSceneObject());
    // The dialog may have gone while the coin flew.
    dialog = self->_rollupDialog.Get();
    if (dialog == nullptr) co_return;
    dialog->SetNewGoldAmount(SaturatedSum(dialog->GetNewGoldAmount(), 1));
    KoRollupAnimator* animator = dialog->RollupAnimator();
    if (animator == nullptr) co_return;
    const std::string& playing = animator->GetCurrentAnimationName();
    // The single-coin reaction must not interrupt these larger animations. The amount has already
    // been raised, so skipping the reaction loses no gold.
    if (playing != "ShowVictoryRollup" && playing != "AwardingGoldSmall" && playing != "AwardingGoldMedium" &&
        playing != "AwardingGoldLarge" && playing != "DismissRollupDialog")
        Unwaited(animator->StartState(RollupState::ReceivingSingleCoin, 0.0f));
}
