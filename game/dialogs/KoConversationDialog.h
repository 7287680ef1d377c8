#pragma once
// Plays one story conversation of a task sequence: a Conversation event
// pushes the dialog with the sequence, whose current event's object is the
// conversation. Steps show one at a time in the left, right or intermission
// panel; the next buttons go on, the skip buttons end it, an intermission
// goes on by itself after its wait. The dialog always pops with the task
// sequence; Escape is ignored.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateConversationDialog>(), sequence);
//
// Main thread only.

#include <memory>
#include <string>

#include "game/dialogs/KoConversationDialogView.h"
#include "game/dialogs/KoDialogState.h"
#include "game/meta/KoConversation.h"

class KoTaskSequence;

class KoStateConversationDialog final : public KoTwoButtonDialogState<KoConversationDialogView> {
public:
    static constexpr const char* Name = "Showing Conversation";
    static constexpr const char* IntermissionLoopName = "Intermission";
    static constexpr const char* TaskNotificationLoopName = "TaskNotification";
    static constexpr float TaskNotificationDelay = 0.25f;

    KoStateConversationDialog();

    std::string GetName() const override { return Name; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    VoYieldInstruction* DoProcessKeys() override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    // Number of the step shown, from 1; 0 before the first.
    int CurrentStepIndex() const noexcept { return _currentStepIndex; }
    SpeechBubbleDirection CurrentDirection() const noexcept { return _currentDirection; }
    bool ShowingNewTask() const noexcept { return _showingNewTask; }
    float WaitDuration() const noexcept { return _waitDuration; }

protected:
    void ActivateDialogView(KoConversationDialogView& view) override;

private:
    static KoStateConversationDialog* Live(const VoStateRef& life) {
        return static_cast<KoStateConversationDialog*>(life.Get());
    }
    static VoCoroutineSequence WaitForIntermission(VoStateRef life);
    static VoCoroutineSequence TaskNotification(VoStateRef life);

    const KoConversationStep* CurrentStep() const;
    bool HasNextStep() const;
    // Enables the transitions under each panel's root by its flag.
    void SetTransitions(bool left, bool right, bool intermission);
    void SetTransitionsFor(SpeechBubbleDirection direction);
    void ClearReactionIcons();
    void SetReactionIcon(const KoConversationStep& step);
    VoYieldInstruction* SetNextConversationStep(bool animate);
    // Moves to the next step first.
    VoYieldInstruction* NextConversation();
    VoYieldInstruction* FinishConversation();
    void StartIntermissionWait();

    std::shared_ptr<KoTaskSequence> _sequence;
    std::shared_ptr<KoConversation> _conversation;
    // Index into the steps; -1 before the first.
    int _conversationEnumerator = -1;
    SpeechBubbleDirection _currentDirection = SpeechBubbleDirection::Left;
    bool _showingNewTask = false;
    float _waitDuration = 2.0f;
    int _currentStepIndex = 0;
};
