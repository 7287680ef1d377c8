/*
 * Plays a conversation from a task sequence step by step, in a left, right or intermission panel,
 * and hands the sequence on when it ends. ActivateDialogView shows the first step. After that a
 * next button or the WaitForIntermission loop advances _conversationEnumerator and calls
 * NextConversation, which takes the old step out and lets SetNextConversationStep bring the new
 * one in. _conversationEnumerator names the step to show, while _currentDirection names the panel
 * in use until the new step replaces it. FinishConversation closes the dialog after the last step
 * or on a skip.
 */
#include "game/dialogs/KoConversationDialog.h"

#include "engine/core/scenes/IVoTransitionAnimation.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoReferenceRead.h"
#include "game/dialogs/KoDialogWaits.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskSequence.h"
#include "platform/engine/SceneObject.h"

using Direction = SpeechBubbleDirection;

namespace {

void SetActive(platform::SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

// Starts the transition and returns what to wait on, or null when the scene has no such animator.
// Out does the same for the way back.
VoYieldInstruction* In(IKoInOutAnimator* animator) {
    return animator != nullptr ? animator->StartTransitionIn().Get() : nullptr;
}

VoYieldInstruction* Out(IKoInOutAnimator* animator) {
    return animator != nullptr ? animator->StartTransitionOut().Get() : nullptr;
}

const KoConversationDialogView::Animators& TransitionsOf(const KoConversationDialogView& view, Direction direction) {
    switch (direction) {
        case Direction::Right: return view.RightTransitions();
        case Direction::Intermission: return view.IntermissionTransitions();
        default: return view.LeftTransitions();
    }
}

platform::SceneObject* RootOf(const KoConversationDialogView& view, Direction direction) {
    switch (direction) {
        case Direction::Right: return view.RightRoot();
        case Direction::Intermission: return view.IntermissionRoot();
        default: return view.LeftRoot();
    }
}

// The task's icon: its custom icon, or the sprite of the last variant icon
// of the player's choice for its skin selection; the default without one.
std::shared_ptr<platform::Sprite> TaskIconOf(const KoTaskData& task, const KoConversationDialogView& view) {
    if (!task.CustomIcon()) return view.DefaultTaskIcon();
    std::shared_ptr<platform::Sprite> icon = task.CustomIcon();
    const KoPlayerData* player = KoPlayerManager::Data();
    if (task.VariantIcons().empty() || player == nullptr) return icon;
    const std::string selection = player->GetSkinSelection(task.SkinSelectionId());
    if (selection.empty()) return icon;
    // There is no break, so the last matching variant wins. A match without a sprite is passed
    // over and leaves the icon found so far.
    for (const VariantIcon& variant : task.VariantIcons())
        if (variant.VariantId == selection && variant.IconSprite) icon = variant.IconSprite;
    return icon;
}

}  // namespace

KoStateConversationDialog::KoStateConversationDialog()
    : KoTwoButtonDialogState(Name, KoDialogSceneOf(&KoDialogScenes::ConversationDialog, "ConversationDialog")) {}

// Both failures pop the state at once, but only the second hands the sequence back, because in the
// first there is none.
VoYieldInstruction* KoStateConversationDialog::DoStart(const std::string& previousStateName,
                                                       const std::any& dataFromPrevState) {
    // The pointer form of any_cast yields null on a type mismatch instead of throwing. The type
    // must match exactly: only a shared_ptr to KoTaskSequence is accepted.
    const auto* sequence = std::any_cast<std::shared_ptr<KoTaskSequence>>(&dataFromPrevState);
    if (!VoAssert::IsTrue(sequence != nullptr && *sequence, "Expected a task sequence.", {}, {}, {}, this))
        return VoStateYield::PopState();
    _sequence = *sequence;
    const KoTaskEvent* event = _sequence->CurrentEvent();
    _conversation = event != nullptr ? std::dynamic_pointer_cast<KoConversation>(event->_eventObject) : nullptr;
    // Without a conversation there is nothing to show: the sequence goes on.
    if (!VoAssert::IsNotNull(_conversation.get(), "Expected object to not be null.", {}, {}, {}, this))
        return VoStateYield::PopState(_sequence);
    // One before the first step, because ActivateDialogView increments before it reads the step.
    _conversationEnumerator = -1;
    return KoTwoButtonDialogState::DoStart(previousStateName, dataFromPrevState);
}

// Returns null before the first step and past the last one, so callers need no range check of
// their own. The pointer leads into the conversation's own step list.
const KoConversationStep* KoStateConversationDialog::CurrentStep() const {
    if (!_conversation || _conversationEnumerator < 0 ||
        _conversationEnumerator >= static_cast<int>(_conversation->ConversationSteps.size()))
        return nullptr;
    return &_conversation->ConversationSteps[static_cast<size_t>(_conversationEnumerator)];
}

// With three steps this is true at index 1 (2 < 3) and false at index 2. The size is cast to int
// so that the starting index of -1 compares as a signed number.
bool KoStateConversationDialog::HasNextStep() const {
    return _conversation && _conversationEnumerator + 1 < static_cast<int>(_conversation->ConversationSteps.size());
}

// Switches the transition animations below each panel on or off as a group; the panels themselves
// are neither shown nor hidden here.
void KoStateConversationDialog::SetTransitions(bool left, bool right, bool intermission) {
    KoConversationDialogView* view = DialogView();
    if (view == nullptr) return;
    const std::pair<platform::SceneObject*, bool> panels[] = {
        {view->LeftRoot(), left}, {view->RightRoot(), right}, {view->IntermissionRoot(), intermission}};
    for (const auto& [root, enabled] : panels) {
        if (root == nullptr) continue;
        for (const auto& transition : root->GetComponentsInChildren<IVoTransitionAnimation>(true))
            transition->SetTransitionEnabled(enabled);
    }
}

void KoStateConversationDialog::SetTransitionsFor(Direction direction) {
    SetTransitions(direction == Direction::Left, direction == Direction::Right, direction == Direction::Intermission);
}

void KoStateConversationDialog::ActivateDialogView(KoConversationDialogView& view) {
    view.Activate();
    if (IKoInOutAnimator* task = view.TaskAnimator()) {
        // Starting the way out and then jumping to its end puts the task panel away from the
        // outset, with nothing waiting for the movement.
        KoDropWait(Out(task));
        task->SetToOutEnd();
    }
    SetActive(view.LeftRoot(), false);
    SetActive(view.RightRoot(), false);
    SetActive(view.IntermissionRoot(), false);
    ++_conversationEnumerator;
    const KoConversationStep* first = CurrentStep();
    if (first == nullptr) return;
    SetTransitionsFor(first->BubbleDirection());
    // The first step is set without the panel transitions, and nobody waits for its reaction icon.
    KoDropWait(SetNextConversationStep(false));
    // SetNextConversationStep starts this wait only when it animates, so a conversation that opens
    // with an intermission needs it started here.
    if (first->BubbleDirection() == Direction::Intermission) StartIntermissionWait();
}

void KoStateConversationDialog::ClearReactionIcons() {
    KoConversationDialogView* view = DialogView();
    if (view == nullptr) return;
    for (platform::SceneObject* parent : {view->LeftReactionParent(), view->RightReactionParent()}) {
        if (parent == nullptr) continue;
        // The children are taken into a local before the first one is destroyed.
        const auto children = parent->GetChildren();
        for (const auto& child : children) platform::Destroy(child.get());
    }
}

// The icons of the previous step are cleared before anything else, so a step without a reaction
// does not keep the old one. The parent is chosen by _currentDirection, which must already be that
// of the new step; an intermission has no parent and shows no icon.
void KoStateConversationDialog::SetReactionIcon(const KoConversationStep& step) {
    ClearReactionIcons();
    KoConversationDialogView* view = DialogView();
    if (view == nullptr || step.ReactionIcon() == ReactionIcons::None) return;
    platform::SceneObject* parent = _currentDirection == Direction::Left    ? view->LeftReactionParent()
                                    : _currentDirection == Direction::Right ? view->RightReactionParent()
                                                                            : nullptr;
    if (parent == nullptr) return;
    std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    std::shared_ptr<KoConfigConvoReactions> reactions = config ? KoValueOrNone(*config->ConvoReactionIcons) : nullptr;
    if (!reactions) {
        VoDebug::LogError("{0}: no reaction icons are configured", GetName(), {}, {}, this);
        return;
    }
    // Every reaction other than None and Exclamation gets the question mark.
    VoTemplateAsset& icon =
        step.ReactionIcon() == ReactionIcons::Exclamation ? *reactions->Exclamation : *reactions->QuestionMark;
    try {
        icon.Instantiate(parent);
    } catch (const std::exception& error) {
        VoDebug::LogError("{0}: the reaction icon cannot be made: {1}", GetName(), error.what(), {}, this);
    }
}

// The loop holds a state reference instead of this, so it can find out after a wait that the state
// is gone.
void KoStateConversationDialog::StartIntermissionWait() {
    VoStateRef life = Ref();
    StartLoop(VoCoroutine([life] { return WaitForIntermission(life); }), IntermissionLoopName);
}

// Shows the step that _conversationEnumerator already points at; advancing is the caller's job.
// With animate false the panel's own transitions are left out, but texts, reaction icon and task
// notice are still updated. The result waits for all transitions started here.
VoYieldInstruction* KoStateConversationDialog::SetNextConversationStep(bool animate) {
    KoConversationDialogView* view = DialogView();
    const KoConversationStep* step = CurrentStep();
    if (view == nullptr || step == nullptr) return VoYield::ContinueImmediately();
    KoWaitGroup waits;
    // Counts the steps shown and is what the analytics calls report; the step itself is selected
    // by _conversationEnumerator.
    ++_currentStepIndex;
    _currentDirection = step->BubbleDirection();
    switch (_currentDirection) {
        case Direction::Intermission:
            view->SetIntermissionText(*step);
            SetActive(view->IntermissionRoot(), true);
            // A duration of zero or less means the step has none of its own, so the view's default
            // applies. WaitForIntermission reads the value when it begins its next wait.
            _waitDuration = step->IntermissionDuration() > 0.0f ? step->IntermissionDuration()
                                                                : view->DefaultIntermissionDuration();
            if (animate) {
                for (const auto& transition : view->IntermissionTransitions()) waits.Add(In(transition.get()));
                // Without animation no wait is started here: either ActivateDialogView starts it,
                // or a running loop goes on to cover this step.
                StartIntermissionWait();
            }
            break;
        case Direction::Right:
            view->SetRightDialogText(*step);
            view->SetFriendTemplate(step->CharacterName());
            SetReactionIcon(*step);
            SetActive(view->RightRoot(), true);
            // The reaction plays even when the panel stays, since the same character can react
            // anew in the next step.
            if (step->ReactionIcon() != ReactionIcons::None) waits.Add(In(view->RightReactionAnimator()));
            if (animate)
                for (const auto& transition : view->RightTransitions()) waits.Add(In(transition.get()));
            break;
        case Direction::Left:
            view->SetLeftDialogText(*step);
            if (platform::Image* avatar = view->LeftAvatarImage())
                avatar->SetSprite(step->CustomAvatar() ? step->CustomAvatar() : view->DefaultMirelImage());
            SetReactionIcon(*step);
            SetActive(view->LeftRoot(), true);
            if (step->ReactionIcon() != ReactionIcons::None) waits.Add(In(view->LeftReactionAnimator()));
            if (animate)
                for (const auto& transition : view->LeftTransitions()) waits.Add(In(transition.get()));
            break;
    }
    if (KoTaskData* task = step->NewTask()) {
        view->SetTaskDescription(*step);
        view->RefreshDisplayText();
        if (platform::Image* icon = view->TaskIcon()) icon->SetSprite(TaskIconOf(*task, *view));
        // The flag prevents a second notification loop while a task is showing. NextConversation
        // clears it beforehand, so a later step with a task gets its own notice.
        if (!_showingNewTask) {
            VoStateRef life = Ref();
            StartLoop(VoCoroutine([life] { return TaskNotification(life); }), TaskNotificationLoopName);
            _showingNewTask = true;
        }
    }
    return waits.Take();
}

// Expects the enumerator to have been advanced already. CurrentStep is then the new step while
// _currentDirection still belongs to the old one, and comparing the two tells whether the panel
// changes.
VoYieldInstruction* KoStateConversationDialog::NextConversation() {
    KoConversationDialogView* view = DialogView();
    const KoConversationStep* step = CurrentStep();
    if (view == nullptr || step == nullptr) return VoYield::ContinueImmediately();
    // Must be read before SetNextConversationStep, which overwrites _currentDirection.
    const Direction previous = _currentDirection;
    KoWaitGroup waits;
    // Only a reaction parent that is visible in the scene is animated out; the panel of the other
    // side may be inactive.
    if (platform::SceneObject* parent = view->LeftReactionParent(); parent && parent->GetActiveInHierarchy())
        waits.Add(Out(view->LeftReactionAnimator()));
    if (platform::SceneObject* parent = view->RightReactionParent(); parent && parent->GetActiveInHierarchy())
        waits.Add(Out(view->RightReactionAnimator()));
    // Left followed by Left only swaps the text and the reaction, while Left followed by Right
    // sends the left panel out and brings the right one in.
    const bool sideChanged = step->BubbleDirection() != previous;
    if (sideChanged) {
        const auto& transitions = TransitionsOf(*view, previous);
        if (transitions.empty()) {
            // A panel without transitions cannot leave by animation, so it is switched off
            // directly.
            SetActive(RootOf(*view, previous), false);
        } else {
            for (const auto& transition : transitions) waits.Add(Out(transition.get()));
        }
    }
    if (_showingNewTask) {
        waits.Add(Out(view->TaskAnimator()));
        // Has to be cleared before the next step is set, because that step may bring a task of its
        // own and set the flag again.
        _showingNewTask = false;
    }
    // The new panel's way in is started at once, not after the old one's way out; the returned
    // wait covers both.
    waits.Add(SetNextConversationStep(sideChanged));
    return waits.Take();
}

// Serves both the natural end and a skip. The outgoing animations started here are not waited for;
// the sequence goes to CloseDialog as the result, so the task sequence can continue.
VoYieldInstruction* KoStateConversationDialog::FinishConversation() {
    KoConversationDialogView* view = DialogView();
    if (view != nullptr) {
        if (_showingNewTask) {
            KoDropWait(Out(view->TaskAnimator()));
            _showingNewTask = false;
        }
        // Enables the transitions of the panel now showing and disables the other two before the
        // dialog is closed.
        SetTransitionsFor(_currentDirection);
        const KoConversationStep* step = CurrentStep();
        if (step != nullptr && step->ReactionIcon() != ReactionIcons::None) {
            if (_currentDirection == Direction::Left) KoDropWait(Out(view->LeftReactionAnimator()));
            if (_currentDirection == Direction::Right) KoDropWait(Out(view->RightReactionAnimator()));
        }
    }
    return CloseDialog(_sequence);
}

// The reference is taken by value so that the coroutine owns its copy. After each wait the state
// is looked up again, because it may have ended in the meantime, and a pointer from before the
// wait must not be used.
VoCoroutineSequence KoStateConversationDialog::WaitForIntermission(VoStateRef life) {
    KoStateConversationDialog* self = Live(life);
    if (self == nullptr) co_return;
    // An intermission after an intermission is shown without animation and
    // starts no wait of its own: this loop waits for it too.
    while (true) {
        co_yield VoYield::WaitForSeconds(self->_waitDuration);
        if ((self = Live(life)) == nullptr) co_return;
        if (!self->HasNextStep()) {
            co_yield self->FinishConversation();
            co_return;
        }
        // HasNextStep has just confirmed a further step, which is why CurrentStep can be used
        // below without a null check.
        ++self->_conversationEnumerator;
        // Taken before the next wait, while the state is known to exist. For the steps
        // Intermission, Intermission, Left, the first pass moves to index 1 and gets true, so the
        // loop waits again; the second moves to index 2, gets false and ends.
        const bool stillIntermission = self->CurrentStep()->BubbleDirection() == Direction::Intermission;
        co_yield self->NextConversation();
        if ((self = Live(life)) == nullptr || !stillIntermission) co_return;
    }
}

// The notice slides in only after a delay, during which the dialog may have gone; the view is
// therefore fetched after the wait, not before.
VoCoroutineSequence KoStateConversationDialog::TaskNotification(VoStateRef life) {
    co_yield VoYield::WaitForSeconds(TaskNotificationDelay);
    KoStateConversationDialog* self = Live(life);
    KoConversationDialogView* view = self != nullptr ? self->DialogView() : nullptr;
    if (view == nullptr) co_return;
    KoDropWait(In(view->TaskAnimator()));
    // The sound is optional: without a sound manager the notice appears silently.
    if (auto sound = VoSoundManager::Instance()) sound->PlayClip(view->TaskAudio(), 0.0f);
}

VoYieldInstruction* KoStateConversationDialog::DoProcessKeys() {
    // Escape is consumed here and does not reach the base handling, so it has no effect on the
    // conversation; other keys are passed on.
    if (KoDialogKeys::GetKeyDown(KoDialogKeys::Escape, true)) return VoYield::ContinueImmediately();
    return KoTwoButtonDialogState::DoProcessKeys();
}

VoYieldInstruction* KoStateConversationDialog::DoProcessButtonClick(IVoButton* button) {
    KoConversationDialogView* view = DialogView();
    // Ruling out a null button matters for the comparisons below, since null would equal a next or
    // skip button that is not set in the scene.
    if (view == nullptr || button == nullptr || !_conversation)
        return KoTwoButtonDialogState::DoProcessButtonClick(button);
    if (button == view->LeftNextButton() || button == view->RightNextButton()) {
        // Logged before the step changes, so the reported index is that of the step the player was
        // looking at.
        if (auto analytics = KoAnalytics::Instance())
            analytics->LogDialogueContinue(_conversation->GetName(), _currentStepIndex);
        // Checked before the increment, so the enumerator stays on the last step and
        // FinishConversation can still read its reaction icon.
        if (!HasNextStep()) return FinishConversation();
        ++_conversationEnumerator;
        return NextConversation();
    }
    if (button == view->LeftSkipButton() || button == view->RightSkipButton()) {
        if (auto analytics = KoAnalytics::Instance())
            analytics->LogDialogueSkip(_conversation->GetName(), _currentStepIndex);
        return FinishConversation();
    }
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}
