/*
 * Swaps two reel gems in the rules, then brings the views into line. DoStart obtains the result
 * tree, charges the stock and starts a loop that reads the tree's first two children: the dragged
 * gem's move and, if there is one, the displaced gem's. The tree stays with the state through the
 * whole animation because the loop keeps raw pointers into it. After a wait the loop must
 * therefore find the state alive before it touches those pointers. With or without a swap, a
 * surviving loop ends by starting the game-over check.
 */
#include "game/puzzle/states/KoStateUsingShifter.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSlider.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConsumable.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/SceneObject.h"

namespace {

using namespace KoPuzzleStateHelpers;
using GroupState = KoGemGroupAnimator::AnimationState;
using Spring = KoReelSpringController::SpringState;
using Moved = KoMoveResultsGemGroupMoved;

// Lowers single bytes; the unsigned char parameter keeps negative char values away from
// std::tolower, where they are undefined.
std::string LowerInvariant(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A column without a spring controller is left as it is.
void SetSpring(KoReelView& reels, int column, Spring state) {
    if (KoReelSpringController* spring = reels.GetSpringControllerAt(column)) spring->SetSpringState(state);
}

void StartIdle(KoGemGroupView* view) {
    if (view != nullptr)
        if (KoGemGroupAnimator* animator = view->Animator.Get())
            Release(animator->StartState(GroupState::IdleReels, 0.0f));
}

// Gives callers something to yield or join even when the view has no animator, so they need no
// null test.
VoYieldRef<> StartAnimation(KoGemGroupView& view, GroupState state) {
    KoGemGroupAnimator* animator = view.Animator.Get();
    if (animator == nullptr) return VoYield::ContinueImmediately();
    return animator->StartState(state, 0.0f);
}

}  // namespace

KoStateUsingShifter::KoStateUsingShifter() : KoStateMatchProcessingStep(StateName) {}

// Frees the tree when the state ends in mid-animation; the loop's normal end has already nulled
// the member.
KoStateUsingShifter::~KoStateUsingShifter() {
    if (_shifterResults != nullptr) std::exchange(_shifterResults, nullptr)->Dispose();
}

VoYieldInstruction* KoStateUsingShifter::DoStart(const std::string& previousStateName,
                                                 const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    const auto* slots = std::any_cast<std::vector<VoPointInt2d>>(&dataFromPrevState);
    KoGameLogic& logic = Logic();
    KoPlayerData* player = KoPlayerManager::Data();
    // Without the two slots nothing is swapped, so nothing is charged.
    if (VoAssert::IsTrue(slots != nullptr && slots->size() == 2, "The shifter needs the start and target slots")) {
        // The first slot is the start, the second the target.
        _shifterResults = logic.UseShifter((*slots)[0], (*slots)[1]);
        if (!logic.InfiniteShifters && player != nullptr) {
            const KoProgressSpot* spot = logic.CurrentSpot();
            const std::string location = "level" + std::to_string(spot != nullptr ? spot->LevelNumber() : 0);
            const std::string levelKey = spot != nullptr ? LowerInvariant(spot->GetConfigFileName()) : std::string();
            std::shared_ptr<VoJsonDictionary> levelData = logic.GetLevelAnalyticsData();
            player->DecrementPowerups(ConsumableType::Shifter, location, levelKey, levelData.get(), 0);
        }
    }
    // Updated whether or not a shifter was charged, and after the charge so that the remaining
    // stock shows.
    _puzzleHudView->SetShifterValue(player != nullptr ? player->GetPowerupTotal(ConsumableType::Shifter) : 0,
                                    logic.InfiniteShifters);
    // Starts even without valid slots: the loop then finds no results and goes directly to the
    // game-over check.
    StartLoop(VoCoroutine([life = Ref()] { return AnimateShiftingGems(life); }), LoopName, true);
    _controller->CancelHintTimer();
    return VoYield::ContinueImmediately();
}

VoCoroutineSequence KoStateUsingShifter::AnimateShiftingGems(VoStateRef life) {
    auto* self = static_cast<KoStateUsingShifter*>(life.Get());
    if (self == nullptr) co_return;
    KoMoveResults* results = self->_shifterResults;
    // No children skips the animation, one means the gem moved alone, and two or more add the
    // displaced gem.
    const int children = results != nullptr ? results->GetNumberOfResultingActions() : 0;
    Moved* shifted = children > 0 ? results->ResultingAction(0)->As<Moved>() : nullptr;
    KoReelView* reels = self->_puzzleReelView.get();
    KoGemGroupView* shiftedView = shifted != nullptr ? reels->GetViewForPosition(shifted->InitialPosition) : nullptr;
    if (children > 0 && VoAssert::IsNotNull(shifted, "The shifter's first result is no group move") &&
        VoAssert::IsNotNull(shiftedView, "No reel view for the shifted gem")) {
        shiftedView->SetSortingLayer("Resting Gems");
        // The dragged gem is placed on its final slot at once; only the displaced gem slides.
        shiftedView->GetSceneObject()->SetPosition(reels->GetAlignerForPoint(shifted->FinalPosition));
        // The cleanup starts now, but its yield is held back to be waited for later, together with
        // the displaced gem's.
        VoYieldRef<> settled = StartAnimation(*shiftedView, GroupState::BeingShiftedCleanup);
        SetSpring(*reels, shifted->FinalPosition.X, Spring::Loaded);

        Moved* displaced = children > 1 ? results->ResultingAction(1)->As<Moved>() : nullptr;
        KoGemGroupView* displacedView =
            displaced != nullptr ? reels->GetViewForPosition(displaced->InitialPosition) : nullptr;
        if (children > 1 && VoAssert::IsNotNull(displaced, "The shifter's second result is no group move") &&
            VoAssert::IsNotNull(displacedView, "No reel view for the displaced gem")) {
            displacedView->SetSortingLayer("Flying Gems");
            // Stays 0 without an animator or slider, so the wait below then asks for no time.
            float remaining = 0.0f;
            KoGemGroupAnimator* animator = displacedView->Animator.Get();
            if (VoSlider* slider = animator != nullptr ? animator->MasterSlider() : nullptr) {
                const platform::Vector3 to = reels->GetAlignerForPoint(displaced->FinalPosition);
                // Set before the slide starts, so the remaining time reflects it. At 20 units a
                // second, a gap of 5 units takes 0.25 seconds.
                slider->SlideSpeed = _displacedSlideSpeed;
                slider->SlideTo({to.x, to.y});
                remaining = slider->GetRemainingSlideTime();
            }
            // Not waited for: the slide time alone decides when the gem has arrived.
            Release(StartAnimation(*displacedView, GroupState::DisplacedByShifter));
            co_yield VoYield::WaitForSeconds(remaining);
            if ((self = static_cast<KoStateUsingShifter*>(life.Get())) == nullptr) {
                // The state's destructor disposes the tree, so shifted and displaced are dead here
                // and only the held yield is let go.
                Release(settled);
                co_return;
            }
            displacedView->SetSortingLayer("Resting Gems");
            settled = settled + StartAnimation(*displacedView, GroupState::DisplacedByShifterCleanup);
            SetSpring(*reels, displaced->FinalPosition.X, Spring::Loaded);
            // Both gems leave the reels before either returns, because they trade slots. In a swap
            // of columns 1 and 3, inserting the shifted gem at 3 first would let the second
            // detach, also at 3, take it out again. The reels are updated before the wait, so they
            // already match the rules if the state ends during it.
            reels->DetachGemAt(shifted->InitialPosition);
            reels->DetachGemAt(displaced->InitialPosition);
            reels->InsertGemAt(shifted->FinalPosition, shifted->MovedGem(), shiftedView);
            reels->InsertGemAt(displaced->FinalPosition, displaced->MovedGem(), displacedView);
            co_yield std::move(settled);
            if ((self = static_cast<KoStateUsingShifter*>(life.Get())) == nullptr) co_return;
            StartIdle(displacedView);
        } else {
            // The target slot was empty, or the second move could not be matched to a view: just
            // the dragged gem changes slot.
            reels->DetachGemAt(shifted->InitialPosition);
            reels->InsertGemAt(shifted->FinalPosition, shifted->MovedGem(), shiftedView);
            co_yield std::move(settled);
            if ((self = static_cast<KoStateUsingShifter*>(life.Get())) == nullptr) co_return;
        }
        // Idle begins only after the joined cleanup has finished, or it would cut that animation
        // short.
        StartIdle(shiftedView);
    }
    // The last use of the tree is behind us; from here ShifterResults() returns null.
    if (self->_shifterResults != nullptr) std::exchange(self->_shifterResults, nullptr)->Dispose();
    co_yield self->StartNeighbourState(KoPuzzleStateId::CheckingGameOver);
}
