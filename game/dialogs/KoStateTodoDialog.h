#pragma once
// The journal over the map hub: the day's active tasks with their star
// costs, the news feed and the relic book. Tapping an affordable task pays
// for it; a task with a story sequence then flies its stars, closes and
// hands the sequence to the hub, which plays it; a task without one is
// completed in place. It also opens a requested page, runs the task-book
// and day-complete tutorials and animates the check-off of the last task.
//
//     co_yield VoStateYield::PushState(std::make_shared<KoStateTodoDialog>(), KoStateMainMap::ShowRelics());
//     // hub DoResume: a std::shared_ptr<KoTaskSequence> to play, or one of the markers below
//
// The state name "Todo Dialog" is what the hub tests to treat a returned
// sequence as started from the to-do list.

#include <any>
#include <memory>
#include <string>

#include "game/dialogs/KoDialogState.h"
#include "game/dialogs/KoTodoDialogView.h"
#include "game/meta/KoStateMainMap.h"

class KoMainHudView;
class KoMapBottomHudView;
class KoTask;
class KoTaskManager;
class KoTaskSequence;

class KoStateTodoDialog final : public KoTwoButtonDialogState<KoTodoDialogView> {
private:
    static inline const KoSentinel _showStartPuzzleDialog{"ShowStartPuzzleDialog"};
    static inline const KoSentinel _startPuzzleFromNewsOffer{"StartPuzzleFromNewsOffer"};
    static inline const KoSentinel _newsAuthOfferButtonPressed{"NewsAuthOfferButtonPressed"};
    static inline const KoSentinel _relicInfoPressed{"RelicInfoPressed"};
    static inline const KoSentinel _friendInfoPressed{"FriendInfoPressed"};

public:
    static constexpr const char* StateName = "Todo Dialog";
    static constexpr const char* CheckOffLoopName = "Check off task";
    static constexpr const char* SpendStarLoopName = "RunSpendStarAnimation";
    static constexpr const char* OpenPageLoopName = "Delayed Open Page";

    // Results: the player wants to play a level (after the not-enough-stars
    // dialog), a news post asks to start a puzzle, the news sign-in offer.
    static constexpr const KoSentinel* ShowStartPuzzleDialog = &_showStartPuzzleDialog;
    static constexpr const KoSentinel* StartPuzzleFromNewsOffer = &_startPuzzleFromNewsOffer;
    static constexpr const KoSentinel* NewsAuthOfferButtonPressed = &_newsAuthOfferButtonPressed;
    // Data of the collectable-info dialogs (a locked tab opens its notice with
    // KoDialogOpenerTokens::LockedJournalTabPressed).
    static constexpr const KoSentinel* RelicInfoPressed = &_relicInfoPressed;
    static constexpr const KoSentinel* FriendInfoPressed = &_friendInfoPressed;

    KoStateTodoDialog();

    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& data) override;
    VoYieldInstruction* DoResume(const std::string& previousStateName, const std::any& data) override;
    VoYieldInstruction* DoProcessButtonClick(IVoButton* button) override;

    // Pays for the task (or its current sub-task) and plays or completes it.
    VoYieldInstruction* AttemptTask(KoTask* task);
    void RefreshDialogContent();
    void UpdateTaskModeLabel();

    int TriggeredTaskIndex() const noexcept { return _triggeredTaskIndex; }
    int NumStarsSpent() const noexcept { return _numStarsSpent; }

protected:
    void ActivateDialogView(KoTodoDialogView& view) override;
    VoYieldInstruction* PreTransitionIn() override;
    VoYieldInstruction* PostTransitionIn() override;
    VoYieldInstruction* PostTransitionOut() override;
    VoYieldInstruction* StartCustomInTransitions() override;
    VoYieldInstruction* StartCustomOutTransitions() override;

private:
    static KoStateTodoDialog* Live(const VoStateRef& life);
    static VoCoroutineSequence RunSpendStarAnimation(VoStateRef life);
    static VoCoroutineSequence CheckOffTaskAnimations(VoStateRef life);
    static VoCoroutineSequence DelayedOpenPage(VoStateRef life);
    // Switches the toggle on and clicks it.
    VoYieldInstruction* ClickTab(KoTodoDialogView::Tab tab);
    VoYieldInstruction* Push(std::shared_ptr<VoState> state, std::any data, const char* what);

    KoTaskManager* _taskManager = nullptr;
    std::shared_ptr<KoMainHudView> _mapHud;
    std::shared_ptr<KoMapBottomHudView> _bottomHud;
    int32_t _triggeredTaskIndex = 0;
    int32_t _numStarsSpent = 1;
    bool _showingTaskTutorial = false;
    bool _showingDayCompleteTutorial = false;
    bool _skipHudDismiss = false;
    bool _skipHudRestore = false;
    KoMainMapSentinelPtr _pageToOpen;
    std::shared_ptr<KoTaskSequence> _sequence;
};
