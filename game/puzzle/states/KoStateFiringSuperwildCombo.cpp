/*
 * Runs the rules for a combined superwild in one go, then replays their result tree on the board
 * while a coroutine waits. DoStart gets the tree and starts WaitForAnimations, which turns each
 * creation in it into a record and times the tendrils. From then on Advance moves the records
 * through their stages frame by frame until all are done. Then the converted powerups are fired
 * through a match controller, and the burst creation follows. The records point into the result
 * tree, so the tree is kept until the state is destroyed.
 */
#include "game/puzzle/states/KoStateFiringSuperwildCombo.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "engine/core/states/VoStateYield.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateCreatingBursts.h"
#include "game/puzzle/states/KoStateMatching.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoGoalListItem.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "game/puzzle/views/KoMatchController.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoSuperwildTendrilAnimator.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace {

using namespace KoPuzzleStateHelpers;
using PieceState = KoGemPieceView::AnimationState;
using Stage = KoStateFiringSuperwildCombo::TransformingPowerupState;
using Tag = KoGemPiece::Tag;
using StateReason = KoMoveResultsStateEntry::Reason;

// The reference gives null once the state is gone, so the coroutine has to ask again after each
// yield before it touches the state. The cast is unchecked: pass only a reference taken from this
// state.
KoStateFiringSuperwildCombo* Live(const VoStateRef& life) {
    return static_cast<KoStateFiringSuperwildCombo*>(life.Get());
}

// The vault's colour indicators that exist and are active.
template <class Visit>
void ForEachActiveIndicator(const KoGemPieceView& vault, Visit visit) {
    // The six colours are tried one by one. A vault may lack some of them, and an indicator that
    // was switched off earlier is left out, so the visitor needs no checks of its own.
    for (KoInOutAnimator* indicator :
         {vault.BlueIndicator.Get(), vault.GreenIndicator.Get(), vault.OrangeIndicator.Get(),
          vault.PurpleIndicator.Get(), vault.RedIndicator.Get(), vault.YellowIndicator.Get()}) {
        if (indicator == nullptr) continue;
        platform::SceneObject* object = indicator->GetSceneObject();
        if (object != nullptr && object->GetActiveInHierarchy()) visit(*indicator);
    }
}

// A view that has gone in the meantime counts as finished, so a lost piece cannot hold up its
// square for good.
bool AllFinished(const std::vector<platform::Ref<KoGemPieceView>>& views, const KoGemPieceView* vault) {
    for (const platform::Ref<KoGemPieceView>& ref : views) {
        KoGemPieceView* view = ref.Get();
        if (view != nullptr && !view->AreAllAnimatorsFinished()) return false;
        if (vault != nullptr) {
            bool animating = false;
            ForEachActiveIndicator(
                *vault, [&animating](KoInOutAnimator& indicator) { animating = animating || indicator.IsAnimating(); });
            if (animating) return false;
        }
    }
    return true;
}

}  // namespace

KoStateFiringSuperwildCombo::KoStateFiringSuperwildCombo() : KoStateMatchProcessingStep(StateName) {}

KoStateFiringSuperwildCombo::~KoStateFiringSuperwildCombo() { DisposeResults(); }

void KoStateFiringSuperwildCombo::DisposeResults() {
    // The member is cleared before the tree is disposed of, so a second call finds null and does
    // nothing.
    if (_superwildResults != nullptr) std::exchange(_superwildResults, nullptr)->Dispose();
}

// Early tendrils wait, late ones are sped up. With a creation at 1.0 s and a travel of 0.4 s the
// delay is 0.6 s and the factor stays 1. With a creation at 0.5 s and a travel of 1.0 s the delay
// stays 0 and the factor is 2. Equal times keep both defaults.
KoStateFiringSuperwildCombo::TendrilTiming KoStateFiringSuperwildCombo::TimeTendril(float creationTime,
                                                                                    float travelTime) {
    TendrilTiming timing;
    if (creationTime > travelTime) {
        timing.Delay = creationTime - travelTime;
    } else if (creationTime < travelTime) {
        // A creation at 0 would divide by zero, so the shortest arrival stands in for it: a travel
        // of 0.5 s then gives a factor of 5000, which is practically at once.
        timing.SpeedFactor = travelTime / (creationTime == 0.0f ? ShortestArrival : creationTime);
    }
    return timing;
}

// Expects the cell of the merged powerup as a VoPointInt2d. The rules are run here in full, before
// any animation, so the logic is already ahead of what the board shows while the coroutine plays.
VoYieldInstruction* KoStateFiringSuperwildCombo::DoStart(const std::string& previousStateName,
                                                         const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    _poolManager = VoGlobals::Instance().Get<VoTemplatePoolManager>();
    const auto* cell = std::any_cast<VoPointInt2d>(&dataFromPrevState);
    VoAssert::IsTrue(cell != nullptr, "The superwild combo needs a VoPointInt2d cell");
    // Without a cell the square falls back to Min and the rules are not run, which leads to the
    // matching state below.
    const VoPointInt2d square = cell != nullptr ? *cell : VoPointInt2d::Min;
    KoGameLogic& logic = Logic();
    if (cell != nullptr) _superwildResults = logic.RunCombinedSuperwild(VoPointInt3d(square.X, square.Y, 0));
    // No result means there is no superwild combo to play, so control goes to the matching state
    // with the same square and the loop is not started.
    if (_superwildResults == nullptr) return VoStateYield::StartState(std::make_shared<KoStateMatching>(), square);
    // Read after the rules have run, so the display shows the count as they left it.
    _puzzleHudView->SetMoveCount(logic.MovesRemaining(), true);
    // The lambda holds a state reference, not a bare this pointer, so the coroutine can notice
    // that the state has ended.
    StartLoop(VoCoroutine([life = Ref()] { return WaitForAnimations(life); }), WaitLoopName, true);
    return VoYield::ContinueImmediately();
}

// Accepts a result of any kind and ignores those that are not goal progress, so callers can pass
// child results without sorting them first. A missing goal item or condition is reported and the
// step is skipped.
void KoStateFiringSuperwildCombo::CountGoalProgress(KoMoveResults& result) {
    const auto* progress = result.As<KoMoveResultsGoalProgress>();
    if (progress == nullptr) return;
    KoGoalList* list = _puzzleHudView->GoalList();
    KoGoalListItem* item = list != nullptr ? list->GetGoalItemAtIndex(progress->ConditionIndex) : nullptr;
    if (!VoAssert::IsNotNull(item, "No goal item for condition {0}", progress->ConditionIndex)) return;
    KoGameEvent* event = Logic().LevelDefinition().GetNamedEvent(progress->EventName);
    const KoEventCondition* condition = event != nullptr ? event->GetCondition(progress->ConditionIndex) : nullptr;
    if (!VoAssert::IsNotNull(condition, "No condition {0} in the goal {1}", progress->ConditionIndex,
                             progress->EventName))
        return;
    // The increment has to come before the completion check below, which compares the item's
    // partial progress with the required amount. If 10 are needed and the item stood at 9, this
    // step brings it to 10 and the completed animation starts as well.
    item->IncrementGoal(condition);
    if (KoGoalListItemAnimator* animator = item->Animator.Get()) {
        Release(animator->StartState(KoGoalListItemAnimator::AnimationState::UpdateGoalItem, 0.0f));
        if (condition->GetRequiredProgress() <= item->GetPartialProgress())
            Release(animator->StartState(KoGoalListItemAnimator::AnimationState::GoalItemCompleted, 0.0f));
    }
}

// Pulls the outermost tile spreads out of the result's tree and hands each to a match controller.
// They then play alongside the tendrils; the loop in WaitForAnimations does not wait for them.
void KoStateFiringSuperwildCombo::StartSpreadingTiles(KoMoveResults& result, float creationTime) {
    std::vector<KoMoveResults*> spreads;
    // The spreads are gathered first and detached in a second loop, so the tree is not changed
    // while it is being walked.
    for (KoMoveResults* node : result.GetFlattenedResultTree()) {
        auto* entry = node->As<KoMoveResultsStateEntry>();
        if (entry == nullptr || entry->Initiator != StateReason::SpreadTiles) continue;
        // A spread inside another is replayed with it.
        KoMoveResults* parent = entry->Parent;
        if (parent != nullptr && parent->GetStateEntryAncestor(StateReason::SpreadTiles) != nullptr) continue;
        spreads.push_back(entry);
    }
    for (KoMoveResults* entry : spreads) {
        // The match controller takes the spread over as a tree of its own,
        // timed from the combo's start.
        entry->DeltaTime += creationTime;
        // The entry is searched for in its parent by address, because detaching works by index.
        // Clearing the parent link afterwards makes the entry a root, so its time no longer builds
        // on the old tree.
        if (KoMoveResults* parent = entry->Parent) {
            for (int i = 0; i < parent->GetNumberOfResultingActions(); ++i)
                if (parent->ResultingAction(i) == entry) {
                    parent->DetachAction(i);
                    break;
                }
            entry->Parent = nullptr;
        }
        KoMatchController::Create(entry, nullptr, _puzzleBoardView, _puzzleHudView, _controller, nullptr);
    }
}

// Collects what Advance will need for one square and starts the side effects that do not wait for
// the tendril: goal counts and tile spreads. It must run before the square is redrawn, since the
// views of the destroyed pieces are looked up in the group view as it stands now.
KoStateFiringSuperwildCombo::TransformingPowerupData KoStateFiringSuperwildCombo::MakeRecord(
    KoMoveResultsGemPieceCreated& created, platform::Vector3 source, KoGemGroupView* superwildGroup,
    KoGemPieceView* superwildPiece) {
    KoBoardView& board = *_puzzleBoardView;
    TransformingPowerupData record;
    record.Created = &created;
    record.Destination = created.InitialPosition;
    record.TransformedGroup = created.OwnerGroup();
    KoGemGroupView* groupView = board.GetViewForPosition(created.InitialPosition);
    record.TransformedGroupView = Shared(groupView);

    // The tendril.
    std::shared_ptr<platform::SceneObject> instance;
    // Without a superwild view or a template the record simply has no tendril. Its square still
    // changes at the creation's time.
    if (superwildPiece != nullptr &&
        VoAssert::IsNotNull(superwildPiece->TendrilTemplate.get(), "The superwild's view has no tendril template")) {
        platform::SceneObject* parent = superwildGroup != nullptr ? superwildGroup->CachedTransform() : nullptr;
        // The pool is used only if there is a pool manager and the template carries the poolable
        // component; otherwise a fresh instance is made. Both hang under the superwild's group if
        // it has a view.
        if (_poolManager && superwildPiece->TendrilTemplate->GetComponent<VoPoolableTemplate>())
            instance = _poolManager->GetFromPool(superwildPiece->TendrilTemplate, parent);
        else
            instance = platform::Instantiate(*superwildPiece->TendrilTemplate, parent);
    }
    std::shared_ptr<KoSuperwildTendrilAnimator> tendril =
        instance ? instance->GetComponent<KoSuperwildTendrilAnimator>() : nullptr;
    record.TendrilAnimator = tendril;
    // Distance over speed: 6 units at a speed of 12 take 0.5 s. Without a tendril or a positive
    // speed the travel time stays 0, which also avoids a division by zero.
    if (tendril != nullptr && tendril->TravelSpeed > 0.0f)
        record.TravelTime = platform::Vector3::Distance(source, board.GetAlignerForPoint(created.InitialPosition)) /
                            tendril->TravelSpeed;

    const float creationTime = created.TotalTime();
    for (int i = 0; i < created.GetNumberOfResultingActions(); ++i) {
        KoMoveResults* child = created.ResultingAction(i);
        // A destroyed piece is remembered if it has a view, because the square may not change
        // until its animation has ended. Goal progress is counted with or without that view.
        if (const auto* destroyed = child->As<KoMoveResultsGemPieceDestroyed>()) {
            KoGemPieceView* view =
                groupView != nullptr ? groupView->GetViewForPiece(destroyed->DestroyedGemPiece()) : nullptr;
            if (view != nullptr) record.DestroyedPieces.push_back(Shared(view));
            for (int k = 0; k < child->GetNumberOfResultingActions(); ++k)
                CountGoalProgress(*child->ResultingAction(k));
        } else {
            // The child itself can be a spread and be detached from this list. The index then
            // steps back by one, so that the action which moved into its slot is not skipped.
            StartSpreadingTiles(*child, creationTime);
            // The spread may have left the list.
            if (created.ResultingAction(i) != child) --i;
        }
    }
    return record;
}

// The stages are separate checks in rising order, not alternatives, so one late frame can pass
// several. With a delay of 0.6 s and a creation at 1.0 s, a first call at 1.2 s launches the
// tendril and starts the old pieces' transformation together.
void KoStateFiringSuperwildCombo::Advance(TransformingPowerupData& record, float elapsed, platform::Vector3 source) {
    const float creationTime = record.Created->TotalTime();
    if (record.CurrentState == Stage::Waiting && elapsed >= record.Delay) {
        if (KoSuperwildTendrilAnimator* tendril = record.TendrilAnimator.Get())
            tendril->Animate(source, _puzzleBoardView->GetAlignerForPoint(record.Destination));
        record.CurrentState = Stage::FiringTendril;
    }
    // The clock alone decides here, not the tendril's real position. That works because delay and
    // speed were set so that it arrives at this moment.
    if (record.CurrentState == Stage::FiringTendril && elapsed >= creationTime) {
        record.CurrentState = Stage::PreparingToTransform;
        for (const platform::Ref<KoGemPieceView>& ref : record.DestroyedPieces)
            if (KoGemPieceView* view = ref.Get())
                Release(view->StartStateForAllAnimators(PieceState::Transforming, 0.0f));
        const KoGemGroup* group = record.TransformedGroup;
        // The piece at index 1 is read only when the group has at least two pieces.
        const KoGemPiece* under = group != nullptr && group->GetPieceCount() > 1 ? group->GetPieceAt(1) : nullptr;
        if (under != nullptr && under->HasTag(Tag::Vault)) {
            KoGemGroupView* groupView = record.TransformedGroupView.Get();
            KoGemPieceView* vault = groupView != nullptr ? groupView->GetViewForPiece(under) : nullptr;
            if (VoAssert::IsNotNull(vault, "No view of the vault under {0}", record.Destination.ToString())) {
                record.VaultView = Shared(vault);
                ForEachActiveIndicator(*vault,
                                       [](KoInOutAnimator& indicator) { Release(indicator.StartTransitionOut()); });
            }
        }
    }
    if (record.CurrentState == Stage::PreparingToTransform &&
        AllFinished(record.DestroyedPieces, record.VaultView.Get())) {
        // The tendril is ended only now, so it stays connected while the old pieces transform.
        if (KoSuperwildTendrilAnimator* tendril = record.TendrilAnimator.Get()) tendril->FinishAnimating();
        KoGemGroupView* groupView = record.TransformedGroupView.Get();
        if (groupView != nullptr && record.TransformedGroup != nullptr) {
            // The redraw must come before the lookup of the new piece below, which needs a view of
            // the group's topmost piece.
            groupView->RenderGem(*record.TransformedGroup);
            groupView->SetNameForPosition("Board", record.Destination);
            // Starts at 1 because the piece on top gets its own creation animation; those beneath
            // it go straight to idle.
            for (int i = 1; i < groupView->GetNumberOfPieces(); ++i)
                if (KoGemPieceView* view = groupView->GetViewForPieceIndex(i))
                    Release(view->StartStateForAllAnimators(PieceState::IdleBoard, 0.0f));
            KoGemPieceView* newPiece = groupView->GetViewForPiece(record.TransformedGroup->GetTopmostPiece());
            if (VoAssert::IsNotNull(newPiece, "No view of the new powerup at {0}", record.Destination.ToString())) {
                record.NewPiece = Shared(newPiece);
                Release(newPiece->StartStateForAllAnimators(PieceState::MadeBySuperwildCombo, 0.0f));
            }
        }
        record.CurrentState = Stage::PostTransform;
        if (KoGemPieceView* vault = record.VaultView.Get())
            ForEachActiveIndicator(*vault, [](KoInOutAnimator& indicator) {
                // The indicators have done their transition out and are switched off, so later
                // passes over the active indicators leave them out.
                if (platform::SceneObject* object = indicator.GetSceneObject()) object->SetActive(false);
            });
    }
    if (record.CurrentState == Stage::PostTransform) {
        // If no view of the new powerup was found, there is nothing to wait for and the record is
        // done in this same call.
        KoGemPieceView* newPiece = record.NewPiece.Get();
        if (newPiece == nullptr || newPiece->AreAllAnimatorsFinished()) {
            record.CurrentState = Stage::Done;
            if (newPiece != nullptr) Release(newPiece->StartStateForAllAnimators(PieceState::IdleBoard, 0.0f));
        }
    }
}

// Static and driven by a state reference, so it can outlive the state between two yields and leave
// quietly. Building the records, playing them and firing the powerups must keep this order.
VoCoroutineSequence KoStateFiringSuperwildCombo::WaitForAnimations(VoStateRef life) {
    KoStateFiringSuperwildCombo* self = Live(life);
    if (self == nullptr) co_return;
    KoMoveResults& combo = *self->_superwildResults;
    KoBoardView& board = *self->_puzzleBoardView;
    const int count = combo.GetNumberOfResultingActions();
    // The last action has to be the creation on the superwild's own square, since its position is
    // where the tendrils start. Without it the state goes on to the bursts and converts nothing on
    // screen.
    auto* transformation = count > 0 ? combo.ResultingAction(count - 1)->As<KoMoveResultsGemPieceCreated>() : nullptr;
    if (!VoAssert::IsNotNull(transformation, "The superwild combo does not end with a creation")) {
        co_yield VoStateYield::StartState(std::make_shared<KoStateCreatingBursts>());
        co_return;
    }
    // Source and superwild views are taken before any square is redrawn, while the superwild is
    // still shown there.
    const platform::Vector3 source = board.GetAlignerForPoint(transformation->InitialPosition);
    KoGemGroupView* superwildGroup = board.GetViewForPosition(transformation->InitialPosition);
    KoGemPieceView* superwildPiece = superwildGroup != nullptr ? superwildGroup->GetViewForPieceIndex(0) : nullptr;

    std::vector<TransformingPowerupData> records;
    for (int i = 0; i < combo.GetNumberOfResultingActions(); ++i)
        if (auto* created = combo.ResultingAction(i)->As<KoMoveResultsGemPieceCreated>())
            records.push_back(self->MakeRecord(*created, source, superwildGroup, superwildPiece));
    // For the superwild's own square source and target coincide, so its travel time is 0 and the
    // delay becomes its full creation time.
    for (TransformingPowerupData& record : records) {
        const TendrilTiming timing = TimeTendril(record.Created->TotalTime(), record.TravelTime);
        record.Delay = timing.Delay;
        if (KoSuperwildTendrilAnimator* tendril = record.TendrilAnimator.Get())
            tendril->TravelSpeed *= timing.SpeedFactor;
    }

    // Both clock values are kept as double and only their small difference is narrowed, so a long
    // running time does not coarsen the elapsed seconds.
    const double start = platform::Time::GetTime();
    for (;;) {
        const float elapsed = static_cast<float>(platform::Time::GetTime() - start);
        bool complete = true;
        for (TransformingPowerupData& record : records) {
            // Advance is called for each record, even after one was found unfinished; only the
            // completion test is cut short.
            self->Advance(record, elapsed, source);
            complete = complete && record.CurrentState == Stage::Done;
        }
        if (complete) break;
        co_yield VoYield::Continue();
        if ((self = Live(life)) == nullptr) co_return;
    }

    // Fired after the last record is done, so each powerup is visible on its square before it goes
    // off. Null means nothing to fire, and the bursts start directly.
    if (KoMoveResults* converted = self->Logic().FireConvertedPowerups()) {
        // Held in a member, so the controller stays alive across the yields and can be reached
        // through MatchController().
        self->_matchController = KoMatchController::Create(converted, nullptr, self->_puzzleBoardView,
                                                           self->_puzzleHudView, self->_controller, nullptr);
        while (!self->_matchController->IsReadyToAdvance()) {
            co_yield VoYield::Continue();
            if ((self = Live(life)) == nullptr) co_return;
        }
    }
    co_yield VoStateYield::StartState(std::make_shared<KoStateCreatingBursts>());
}
