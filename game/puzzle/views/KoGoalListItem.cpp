/*
 * Shows one goal as a gem picture plus a text and plays the animations of both. SetGoal builds the
 * picture from the condition's gem; the update and increment calls change the number shown, and
 * all of them end in ShowProgress, which stores the progress before it writes the text. The
 * animator reaches the picture through its back-link to the item and starts matching states on the
 * picture's group and on each of its pieces.
 */
#include "game/puzzle/views/KoGoalListItem.h"

#include <exception>
#include <string>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "platform/engine/UI.h"

namespace {

// Goal texts name gems by the light-weight views' names; none without a config.
const KoConfigViewTable* GoalTextViewTable(const platform::EngineObject* context) {
    // A failing config load is logged and gives null instead of leaving ShowProgress by exception.
    // The pointer does not own the table; ShowProgress uses it within the same call.
    try {
        std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
        return config ? config->LightWeightViewTable.get() : nullptr;
    } catch (const std::exception& error) {
        VoDebug::LogException(&error, context);
        return nullptr;
    }
}

}  // namespace

// ---- KoGoalListItemAnimator ----

VoYieldRef<> KoGoalListItemAnimator::StartState(State state, float startDelay) {
    if (!IsState(state)) return KoStateAnimator::StartState(state, startDelay);
    if (const std::shared_ptr<VoAudioClip>& sound = Sound(state))
        VoSoundManager::Instance()->PlayClip(sound, startDelay);
    // The picture starts even when the item itself has no animation registered for the state; the
    // call then continues at once, and nothing waits for the picture.
    AnimateGem(state);
    VoPlayableAnimation animation;
    std::shared_ptr<VoAudioClip> registeredSound;
    if (!StateToAnimation(state, animation, registeredSound)) return VoYield::ContinueImmediately();
    return StartAnimation(animation, startDelay, true);
}

void KoGoalListItemAnimator::AnimateGem(State state) {
    KoGoalListItem* item = _goalListItem.Get();
    KoGemGroupView* gem = item != nullptr ? item->GetGemView() : nullptr;
    // A condition that names no gem has no picture to animate. Completion is played by the item's
    // own animation alone, so the picture keeps the state it is in.
    if (gem == nullptr || state == State::GoalItemCompleted) return;
    using GroupState = KoGemGroupAnimator::AnimationState;
    using PieceState = KoGemPieceAnimator::AnimationState;
    GroupState groupStart = GroupState::IdleGoal;
    PieceState pieceStart = PieceState::IdleGoal;
    bool queueIdle = true;
    switch (state) {
        case State::PresentGoalItem:
            if (const std::shared_ptr<VoAudioClip>& sound = Sound(State::PresentGoalItem))
                VoSoundManager::Instance()->PlayClip(sound, 0.0f);
            groupStart = GroupState::PresentGoal;
            pieceStart = PieceState::PresentGoal;
            break;
        case State::UpdateGoalItem:
            groupStart = GroupState::GoalProgress;
            pieceStart = PieceState::GoalProgress;
            break;
        // Idle lands here: the picture goes straight to IdleGoal, so nothing needs to be queued
        // behind it. The other states play first and come back to IdleGoal through the queue.
        default: queueIdle = false; break;
    }
    if (KoGemGroupAnimator* group = gem->Animator.Get()) {
        VoYieldInstruction::DisposeChain(group->StartState(groupStart, 0.0f));
        if (queueIdle) group->QueueState(GroupState::IdleGoal);
    }
    for (int i = 0; i < gem->GetNumberOfPieces(); ++i) {
        KoGemPieceView* piece = gem->GetViewForPieceIndex(i);
        if (piece == nullptr) continue;
        VoYieldInstruction::DisposeChain(piece->StartStateForAllAnimators(pieceStart, 0.0f));
        if (queueIdle) piece->QueueStateForAllAnimators(PieceState::IdleGoal);
    }
}

// ---- KoGoalListItem ----

void KoGoalListItem::DoValidate() {
    VoAssert::IsNotNull(_groupView.get(), "Empty 'Group View' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(_gemViewRoot.Get(), "Empty 'Gem View Root' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(_goalStatusText.Get(), "Empty 'Goal Status Text' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(Animator.Get(), "Empty 'Animator' field in inspector", {}, {}, {}, this);
}

KoGemGroupView* KoGoalListItem::GetGemView() const noexcept { return _gemView.Get(); }

void KoGoalListItem::SetGoal(const KoEventCondition* condition, int goalNumber) {
    if (!VoAssert::IsNotNull(condition, "condition", {}, {}, {}, this)) return;
    if (const KoGemGroup* gem = condition->GetGemForCondition(); gem != nullptr && _groupView != nullptr) {
        std::shared_ptr<KoGemGroupView> view;
        try {
            std::shared_ptr<platform::SceneObject> object = platform::Instantiate(*_groupView, _gemViewRoot.Get());
            view = object->GetComponent<KoGemGroupView>();
        } catch (const std::exception& error) {
            VoDebug::LogException(&error, this);
        }
        // Stored even when null, so GetGemView reports none after a failed instantiation and the
        // animator skips the picture; the text below is still set.
        _gemView = view;
        if (VoAssert::IsNotNull(view.get(), "_gemView", {}, {}, {}, this)) {
            view->RenderGem(*gem);
            view->SetNameForPosition("Goal", VoPointInt3d(goalNumber, 0, 0));
        }
    }
    ShowProgress(condition, condition->GetProgress());
}

void KoGoalListItem::UpdateGoal(const KoEventCondition* condition) {
    if (!VoAssert::IsNotNull(condition, "condition", {}, {}, {}, this)) return;
    ShowProgress(condition, condition->GetProgress());
}

void KoGoalListItem::UpdateGoal(const KoEventCondition* condition, float partialProgress) {
    if (!VoAssert::IsNotNull(condition, "condition", {}, {}, {}, this)) return;
    ShowProgress(condition, partialProgress);
}

void KoGoalListItem::IncrementGoal(const KoEventCondition* condition) {
    if (!VoAssert::IsNotNull(condition, "condition", {}, {}, {}, this)) return;
    // Counts from the number shown, not from the rules: if the condition already stands at 5 and
    // the label at 2, an arrival shows 3. UpdateGoal without a number jumps to the condition's own
    // 5.
    ShowProgress(condition, _partialGoalProgress + 1.0f);
}

void KoGoalListItem::ShowProgress(const KoEventCondition* condition, float progress) {
    _partialGoalProgress = progress;
    std::string text = condition->GetGoalText(progress, !_isVerbose, GoalTextViewTable(this));
    if (platform::Text* label = _goalStatusText.Get()) label->SetText(std::move(text));
}
