/*
 * Runs the journal dialog from its start data to the result it closes with. DoStart sorts the
 * incoming std::any into flags, a page or a sequence, and the transition, tutorial and click
 * methods later branch on those fields. A row press goes through DoProcessButtonClick to
 * AttemptTask, which pays and then either closes with a sequence or completes the task and redraws
 * the list. The static coroutines hold a VoStateRef instead of the state and look it up again
 * after a wait before they use it. Dialogs opened through Push report back in DoResume, which
 * turns some of their results into this dialog's own result.
 */
#include "game/dialogs/KoStateTodoDialog.h"

#include <charconv>
#include <vector>

#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoAdventureData.h"
#include "game/config/KoConsumable.h"
#include "game/config/KoGameConfig.h"
#include "game/dialogs/KoDialogFactory.h"
#include "game/dialogs/KoDialogTokens.h"
#include "game/dialogs/KoStartPuzzleDialog.h"
#include "game/dialogs/KoTodoDialogNeighbours.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskEventObjects.h"
#include "game/meta/KoTaskManager.h"
#include "game/meta/KoTaskSequence.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"

namespace {

// Searching backwards from position 0 can only match at index 0, so this is a plain prefix test.
// An empty prefix matches any text.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// A null button or one without a scene object gives an empty name, which fails the non-empty
// prefix tests made on it.
std::string NameOf(const IVoButton* button) {
    const platform::SceneObject* object = button ? button->GetButtonSceneObject() : nullptr;
    return object ? object->GetName() : std::string();
}

// The row number after the first 10 characters ("TaskButton"); -1 when there is none.
int RowOf(const std::string& name) {
    constexpr std::size_t prefix = 10;
    if (name.size() <= prefix) return -1;
    int row = -1;
    const char* first = name.data() + prefix;
    const char* last = name.data() + name.size();
    auto [end, error] = std::from_chars(first, last, row);
    // Both checks are needed. For "TaskButton2x" the parse stops at the x without an error, so
    // only the end test turns it into -1; a number too large for int is caught by the error code.
    // "TaskButton2" gives 2.
    return error == std::errc() && end == last ? row : -1;
}

// The search starts at the object itself and returns the nearest match going up; a null start
// gives null. It lets a button nested inside a news item find the item's view.
template <class T>
std::shared_ptr<T> FindOnParents(const platform::SceneObject* object) {
    for (; object != nullptr; object = object->GetParent()) {
        if (auto found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

// For animations that are started but not waited for: the returned wait goes to DisposeChain
// instead of being yielded.
void DisposeWait(VoYieldInstruction* instruction) { VoYieldInstruction::DisposeChain(instruction); }

// Null means "nothing to wait for", so waits can be folded in one at a time starting from nullptr.
// Two nulls give null again, which the caller has to replace before returning it as a wait.
VoYieldInstruction* Then(VoYieldInstruction* left, VoYieldInstruction* right) {
    if (left == nullptr) return right;
    if (right == nullptr) return left;
    return VoChainInstructions(left, right);
}

// Reads the balance from the player data at the moment of the call, so it has to run after the
// payment to show the new amount.
void ShowStars(KoMainHudView* hud) {
    KoPlayerData* player = KoPlayerManager::Data();
    if (hud && hud->StarAmount() && player) hud->StarAmount()->SetText(std::to_string(player->Stars->Value()));
}

}  // namespace

KoStateTodoDialog::KoStateTodoDialog()
    : KoTwoButtonDialogState(StateName, KoDialogSceneOf(&KoDialogScenes::TodoDialog, "TodoDialog")) {}

// The ref must belong to a KoStateTodoDialog, as the cast is unchecked. A null stays null through
// the cast, and that is how the loops notice the state is gone.
KoStateTodoDialog* KoStateTodoDialog::Live(const VoStateRef& life) {
    return static_cast<KoStateTodoDialog*>(life.Get());
}

// A null state is logged and skipped, so the journal simply stays open. Callers rely on this and
// pass nullptr when there is no neighbours object to make the dialog.
VoYieldInstruction* KoStateTodoDialog::Push(std::shared_ptr<VoState> state, std::any data, const char* what) {
    if (state == nullptr) {
        VoDebug::LogError("The journal has no {0} to open.", std::string(what), {}, this);
        return VoYield::ContinueImmediately();
    }
    return VoStateYield::PushState(std::move(state), std::move(data));
}

// -- start ----------------------------------------------------------------------------------------

VoYieldInstruction* KoStateTodoDialog::DoStart(const std::string& previousStateName, const std::any& data) {
    // The pointer is not owned here. It stays null when no controller is found, and the methods
    // below test it because the assert is not used to stop the start.
    if (auto controller = KoTaskControllerView::Find()) _taskManager = &controller->TaskManager();
    VoAssert::IsNotNull(_taskManager, "Could not find a KoTaskControllerView in any loaded Map scene.");
    _mapHud = KoMainHudView::Find();
    VoAssert::IsNotNull(_mapHud.get(), "Could not find a KoMainHudView in any loaded Map scene.");
    _bottomHud = KoMapBottomHudView::Find();
    VoAssert::IsNotNull(_bottomHud.get(), "Could not find a KoMapBottomHudView in any loaded Map scene.");

    // The kinds of data are tried in order and the first match wins. Data of some other kind
    // leaves the defaults, which open the plain journal.
    if (KoStateMainMap::Is(data, KoStateMainMap::ShowTaskTutorialObject())) {
        _showingTaskTutorial = true;
    } else if (KoStateMainMap::Is(data, KoStateMainMap::CustomTransitionsObject())) {
        _skipHudDismiss = true;
    } else if (const auto* page = std::any_cast<KoMainMapSentinelPtr>(&data)) {
        // Only these four pages are remembered. Another marker of the same type leaves _pageToOpen
        // null, and then PostTransitionIn starts no page loop.
        for (const auto* known : {&KoStateMainMap::ShowRelics(), &KoStateMainMap::ShowFriends(),
                                  &KoStateMainMap::ShowPosts(), &KoStateMainMap::ShowNews()}) {
            if (*page == *known) _pageToOpen = *page;
        }
    } else if (const auto* sequence = std::any_cast<std::shared_ptr<KoTaskSequence>>(&data)) {
        _sequence = *sequence;
    } else if (const auto* pair = std::any_cast<std::vector<std::any>>(&data); pair && pair->size() == 2) {
        using Marker = std::shared_ptr<const KoShowDialog::DayCompleteTutorialMarker>;
        // The pair is the marker first and the sequence second. The pointer form of any_cast gives
        // null on a wrong type instead of throwing, so a pair holding something else is ignored.
        const auto* marker = std::any_cast<Marker>(&(*pair)[0]);
        const auto* sequence = std::any_cast<std::shared_ptr<KoTaskSequence>>(&(*pair)[1]);
        // The marker is compared by pointer, so it must be the shared object itself, not an equal
        // copy.
        if (marker && *marker == KoShowDialog::ShowDayCompleteTutorialObject()) {
            _showingDayCompleteTutorial = true;
            if (sequence) _sequence = *sequence;
        }
    }

    KoAnalytics::Instance()->LogToDoMenuOpened("to_do");
    // The day check comes before the base class start, so whatever that start draws already reads
    // the tasks as they are after the check.
    if (_taskManager) _taskManager->CheckForNewDay();
    return KoTwoButtonDialogState::DoStart(previousStateName, data);
}

void KoStateTodoDialog::ActivateDialogView(KoTodoDialogView& view) {
    view.Activate();
    // The view leaves the tap target to the tutorial that shows it.
    if (IVoButton* tap = _showingDayCompleteTutorial ? view.DayCompleteTutorialTapButton() : nullptr) {
        if (auto* object = dynamic_cast<platform::EngineObject*>(tap)) {
            // The view hands out a bare interface pointer, while registering wants a shared one.
            // Going through EngineObject joins the existing ownership; a new shared_ptr built from
            // the raw pointer would delete the button a second time.
            view.RegisterButton(std::dynamic_pointer_cast<IVoButton>(object->shared_from_this()));
        }
    }
    RefreshDialogContent();
    UpdateTaskModeLabel();
    // Opening the journal counts as having seen the alert, so the icon on the map goes off.
    if (_bottomHud && _bottomHud->TaskAlertIcon()) _bottomHud->TaskAlertIcon()->SetActive(false);

    KoPlayerData* player = KoPlayerManager::Data();
    // The emptiness test must come before back(), which is undefined on an empty list.
    if (_taskManager == nullptr || player == nullptr || _taskManager->RecentlyCompletedTasks().empty()) return;
    KoTaskBase* last = _taskManager->RecentlyCompletedTasks().back();
    const std::string saveId = last ? last->SaveId() : std::string();
    // The last completed task is animated once. With "a" stored and "b" newest the loop runs and
    // "b" is stored; on the next opening both are "b" and nothing plays.
    if (last == nullptr || saveId == player->GetLastAnimatedTask()) return;
    // Stored before the loop starts, so the animation is not repeated even when the dialog closes
    // halfway through it.
    player->SetLastAnimatedTask(saveId);
    StartLoop(VoCoroutine([life = Ref()] { return CheckOffTaskAnimations(life); }), CheckOffLoopName, true);
}

// Redraws the whole journal from the current data and may be called at any time, as it does
// nothing without a view. It runs on activation, after a child dialog returns, after a task is
// completed in place, and in the middle of the check-off animation.
void KoStateTodoDialog::RefreshDialogContent() {
    KoTodoDialogView* view = DialogView();
    if (view == nullptr) return;
    // Stands in for the active tasks when there is no manager, so the list is still refreshed,
    // with no entries.
    static const std::vector<KoTask*> noTasks;
    view->RefreshTaskList(_taskManager ? _taskManager->ActiveTasks() : noTasks);
    view->RefreshNewsFeed();
    view->SetController(this);
    if (_taskManager) {
        view->SetProgressSlider(_taskManager->GetCompletionPercentage());
        view->SetDayLabel(_taskManager->CurrentDay());
    }
    std::shared_ptr<KoTaskControllerView> controller = KoTaskControllerView::Find();
    if (KoAdventureData* adventure = controller ? controller->AdventureData.get() : nullptr) {
        if (view->AdventureTitle()) view->AdventureTitle()->SetText(adventure->AdventureName().value_or(std::string()));
        const std::string subtitle = adventure->AdventureSubTitle().value_or(std::string());
        if (VoUIText* label = view->AdventureSubtitle()) {
            label->SetText(subtitle);
            // A missing subtitle is treated like an empty one, and the label's object is hidden
            // instead of being shown blank.
            if (platform::SceneObject* object = label->GetSceneObject()) object->SetActive(!subtitle.empty());
        }
    }
    if (VoButton* undo = view->DebugUndoTaskButton()) {
        // There is something to undo only while the list of recently completed tasks has an entry.
        undo->SetInteractable(_taskManager != nullptr && !_taskManager->RecentlyCompletedTasks().empty());
    }
}

void KoStateTodoDialog::UpdateTaskModeLabel() {
    if (KoTodoDialogView* view = DialogView()) {
        // Without a manager the label falls back to the text of TaskMode::On.
        view->SetTaskModeLabel(
            VoEnumToText(_taskManager ? _taskManager->CurrentTaskMode() : KoTaskManager::TaskMode::On));
    }
}

// -- input ----------------------------------------------------------------------------------------

VoYieldInstruction* KoStateTodoDialog::DoProcessButtonClick(IVoButton* button) {
    // Buttons that exist once per row or news item are told apart by name prefix, the fixed ones
    // by pointer. The first branch that returns wins, and a press that no branch takes, such as a
    // news offer of another type, ends in the base class.
    KoTodoDialogView* view = DialogView();
    if (view == nullptr || button == nullptr) return KoTwoButtonDialogState::DoProcessButtonClick(button);
    const std::string name = NameOf(button);
    KoPlayerData* player = KoPlayerManager::Data();

    // A row press queued behind one that refilled the list (two in one frame)
    // is of a row now hidden: its index names another task, and a video row
    // would open a second video.
    if (StartsWith(name, KoTaskItemView::ButtonNamePrefix) || StartsWith(name, "VideoReward")) {
        const platform::SceneObject* object = button->GetButtonSceneObject();
        if (object == nullptr || !object->GetActiveInHierarchy()) return VoYield::ContinueImmediately();
    }
    if (StartsWith(name, KoTaskItemView::ButtonNamePrefix)) {
        // Any row press ends the tutorial, before it is known whether the task can be paid for.
        if (_showingTaskTutorial) {
            if (player) player->MapTutorialFlags->SetCompleted("TaskBookTutorial");
            KoAnalytics::Instance()->LogFtueStepComplete();
            if (IKoInOutAnimator* tutorial = view->TaskTutorialAnimator()) DisposeWait(tutorial->StartTransitionOut());
        }
        // Kept in a field because RunSpendStarAnimation later picks its animation by this row. A
        // name without a number gives -1.
        _triggeredTaskIndex = RowOf(name);
        return AttemptTask(view->GetPressedTask(_triggeredTaskIndex));
    }
    if (StartsWith(name, "VideoReward")) {
        IKoTodoDialogNeighbours* neighbours = KoTodoDialogNeighbours::Get();
        return Push(neighbours ? neighbours->MakeRewardedVideoState() : nullptr,
                    std::vector<std::any>{neighbours ? neighbours->ToDoVideoPlacement() : std::string(), true},
                    "rewarded video");
    }
    // The player leaves the tutorial with the sequence that DoStart took from the pair; the
    // pointer is empty when the pair held none.
    if (button == view->DayCompleteTutorialTapButton()) {
        if (IKoInOutAnimator* tutorial = view->DayCompleteTutorialAnimator())
            DisposeWait(tutorial->StartTransitionOut());
        KoAnalytics::Instance()->LogFtueStepComplete();
        return CloseDialog(_sequence);
    }
    // Null for buttons outside a news item, so the two branches that read the item test it along
    // with the name.
    std::shared_ptr<KoNewsItemView> news = FindOnParents<KoNewsItemView>(button->GetButtonSceneObject());
    if (StartsWith(name, "NewsLinkButton") && news && !news->ButtonHyperlink.empty()) {
        // There is no return here: after the page is opened the press still runs through the tests
        // below and reaches the base class.
        platform::Runtime::OpenURL(news->ButtonHyperlink);
    }
    if (StartsWith(name, "NewsOfferButton") && news) {
        const int offer = static_cast<int>(news->ButtonOfferType);
        // An inclusive range test, which works only while the powerup offers are numbered without
        // a gap or a foreign value between these two.
        if (offer >= static_cast<int>(KoNewsOfferType::BuyPowerupHammer) &&
            offer <= static_cast<int>(KoNewsOfferType::BuyPowerupContinueToken)) {
            // The offers are numbered as the consumables they sell.
            return Push(KoDialogFactory::MakeBuyPowerupDialog(), static_cast<ConsumableType>(offer),
                        "buy-boost dialog");
        }
        if (news->ButtonOfferType == KoNewsOfferType::AuthOffer) return CloseDialog(NewsAuthOfferButtonPressed);
    }
    if (StartsWith(name, "NewsEventButton")) {
        auto config = KoGameConfig::Instance();
        const int mainPathLevels = config ? config->MainPathMaxLevel->Value() : 0;
        // Outside the main sequence, a player who has completed the main path is set back by one
        // level. With 100 levels on the path, a count of 100 becomes 99 and the attempts restart
        // at 0, while a count of 99 is left alone.
        if (player && KoProgressSpot::CurrentMainSequenceSpot().Mode() != KoProgressSpot::GameMode::MainSequence &&
            player->PuzzlesCompleted->Value() >= mainPathLevels) {
            player->PuzzlesCompleted->SetValue(player->PuzzlesCompleted->Value() - 1);
            player->PuzzleAttempts->SetValue(0);
        }
        return CloseDialog(StartPuzzleFromNewsOffer);
    }
    // Walks the enum by number, so the values from RelicBookLocked to FriendsLocked must stay
    // consecutive. The pressed button is not null here, so a lock the view lacks can't match it.
    for (int locked = KoTodoDialogView::RelicBookLocked; locked <= KoTodoDialogView::FriendsLocked; ++locked) {
        if (button == view->LockedButton(static_cast<KoTodoDialogView::Locked>(locked))) {
            return Push(KoDialogFactory::MakeBoostLockedDialog(), KoDialogOpenerTokens::LockedJournalTabPressed,
                        "locked-notice dialog");
        }
    }
    if (StartsWith(name, "RelicCollected") || StartsWith(name, "FriendCollected")) {
        IKoTodoDialogNeighbours* neighbours = KoTodoDialogNeighbours::Get();
        // Relics and friends share one info dialog; the first element of the data tells it which
        // kind was pressed.
        const KoSentinel* kind = StartsWith(name, "RelicCollected") ? RelicInfoPressed : FriendInfoPressed;
        std::shared_ptr<KoRelicBookCollectableView> entry =
            button->GetButtonSceneObject()->GetComponent<KoRelicBookCollectableView>();
        return Push(neighbours ? neighbours->MakeCollectableInfoDialog() : nullptr, std::vector<std::any>{kind, entry},
                    "collectable-info dialog");
    }
    for (int tab = KoTodoDialogView::RelicBookTab; tab <= KoTodoDialogView::FriendsTab; ++tab) {
        if (button == view->TabToggle(static_cast<KoTodoDialogView::Tab>(tab))) {
            // Only a toggle that is on switches the page. The press of one that is off is
            // swallowed here and does not reach the base class.
            if (button->GetIsOn()) view->SwitchTab(*button);
            return VoYield::ContinueImmediately();
        }
    }
    return KoTwoButtonDialogState::DoProcessButtonClick(button);
}

// Checks come before any payment, so each early return above PayForTask leaves the stars
// untouched. After the payment a task with events closes the journal, and one without is completed
// on the spot.
VoYieldInstruction* KoStateTodoDialog::AttemptTask(KoTask* task) {
    if (task == nullptr) return VoYield::ContinueImmediately();
    // The row shown is out of date when its task is no longer active, so the list is redrawn and
    // nothing is charged.
    if (task->CurrentState() != KoTaskBase::TaskState::Active) {
        RefreshDialogContent();
        return VoYield::ContinueImmediately();
    }
    // A task with sub-tasks is paid step by step: the cost, the payment and the sequence all come
    // from the current sub-task. If there is none, the press does nothing.
    KoTaskBase* paid = task->SubTasks() != nullptr ? task->GetCurrentSubTask() : task;
    KoPlayerData* player = KoPlayerManager::Data();
    if (paid == nullptr || player == nullptr || _taskManager == nullptr) return VoYield::ContinueImmediately();
    const int cost = paid->GetStarCost();
    // With 2 stars and a cost of 3 the payment is not even tried; with 3 stars PayForTask decides.
    // Its refusal leads to the same dialog as a short balance.
    if (player->Stars->Value() < cost || !_taskManager->PayForTask(*paid)) {
        IKoTodoDialogNeighbours* neighbours = KoTodoDialogNeighbours::Get();
        return Push(neighbours ? neighbours->MakeNotEnoughStarsDialog() : nullptr, std::any(),
                    "not-enough-stars dialog");
    }
    ShowStars(_mapHud.get());
    // Must be set before the star loop starts, because the loop counts its flights from it.
    _numStarsSpent = cost;

    std::shared_ptr<KoTaskSequence> sequence = paid->TaskSequence();
    if (sequence && sequence->NumEvents() > 0) {
        _taskManager->BeginProcessingTaskSequence(paid);
        // StartCustomOutTransitions and PostTransitionOut both test this flag, so the map HUD
        // stays away while the hub plays the sequence.
        _skipHudRestore = true;
        VoYieldInstruction* stars = VoYield::WaitForLoop(
            VoCoroutine([life = Ref()] { return RunSpendStarAnimation(life); }), SpendStarLoopName);
        // The wait for the stars is chained in front of the close, so the sequence is handed over
        // after they have flown.
        return Then(stars, CloseDialog(sequence));
    }
    // Completing a task may itself yield a sequence, which then closes the journal just as a
    // task's own would. Otherwise the journal stays open with a fresh list.
    if (std::shared_ptr<KoTaskSequence> convergent = _taskManager->CompleteTask(paid)) return CloseDialog(convergent);
    RefreshDialogContent();
    return VoYield::ContinueImmediately();
}

// -- loops ----------------------------------------------------------------------------------------

VoCoroutineSequence KoStateTodoDialog::RunSpendStarAnimation(VoStateRef life) {
    KoStateTodoDialog* self = Live(life);
    KoTodoDialogView* view = self ? self->DialogView() : nullptr;
    KoTodoAnimator* animator = view ? view->DialogAnimator() : nullptr;
    if (animator == nullptr) co_return;
    using State = KoTodoAnimator::State;
    // Row numbers start at 0. Rows other than 1 and 2, including the -1 of an unnumbered name, use
    // the first animation.
    const State state = self->_triggeredTaskIndex == 1   ? State::SpendStarOnTask2
                        : self->_triggeredTaskIndex == 2 ? State::SpendStarOnTask3
                                                         : State::SpendStarOnTask1;
    // Keeps the player from pressing another row while the stars fly and the close is pending.
    view->DisableButtons();
    // The animator belongs to the scene and can vanish during a pause even while the state lives
    // on. The weak pointer is tested before the raw one is used again.
    std::weak_ptr<platform::EngineObject> animatorLife = animator->weak_from_this();
    VoYieldInstruction* star = animator->StartState(state, 0.0f);
    // At least one star flies, also for a free task.
    for (int started = 1; started < self->_numStarsSpent; ++started) {
        DisposeWait(star);
        co_yield VoYield::WaitForSeconds(animator->StarDelay);
        if (Live(life) == nullptr || animatorLife.expired() || animator->IsDestroyed()) co_return;
        star = animator->StartState(state, 0.0f);
        self = Live(life);
    }
    co_yield star;
}

// Plays the check-off in three steps: the completed task is shown alone, it moves out, and the
// real list moves in. Scrolling is off throughout, and the two outer tabs are locked while the
// lists are swapped.
VoCoroutineSequence KoStateTodoDialog::CheckOffTaskAnimations(VoStateRef life) {
    KoStateTodoDialog* self = Live(life);
    KoTodoDialogView* view = self ? self->DialogView() : nullptr;
    if (view == nullptr || self->_taskManager == nullptr || self->_taskManager->RecentlyCompletedTasks().empty()) {
        co_return;
    }
    view->SetVerticalScrolling(false);
    if (platform::SceneObject* panel = view->TaskItemPanel()) {
        // ActivateDialogView has already filled the list with active tasks; they are hidden so
        // that the completed one stands alone.
        for (const auto& row : panel->GetChildren()) row->SetActive(false);
    }
    KoTaskBase* completed = self->_taskManager->RecentlyCompletedTasks().back();
    if (IVoButton* button = completed ? view->CreateTaskView(*completed) : nullptr) {
        // The task is done and paid for, so its button is disabled and hidden.
        button->SetInteractable(false);
        if (platform::SceneObject* object = button->GetButtonSceneObject()) object->SetActive(false);
        // Relies on CreateTaskView adding its row at the end of TaskRows.
        const auto& row = view->TaskRows().back();
        platform::SceneObject* checkmark = view->TaskCompleteCheckmark();
        platform::SceneObject* icon = row->TaskIcon() ? row->TaskIcon()->GetSceneObject() : nullptr;
        if (checkmark && icon) {
            // The parent is set first, because the local position is measured from it.
            checkmark->SetParent(icon, false);
            checkmark->SetLocalPosition(platform::Vector3{75.0f, 0.0f, 0.0f});
        }
    }
    if (IKoInOutAnimator* animator = view->CompleteTaskAnimator()) co_yield animator->StartTransitionIn();
    if ((self = Live(life)) == nullptr) co_return;
    auto setTabs = [view](bool interactable) {
        for (auto tab : {KoTodoDialogView::RelicBookTab, KoTodoDialogView::NewsTab}) {
            if (VoToggle* toggle = view->TabToggle(tab)) toggle->SetInteractable(interactable);
        }
    };
    setTabs(false);
    if (IKoInOutAnimator* animator = view->TransitionTaskAnimator()) co_yield animator->StartTransitionOut();
    if ((self = Live(life)) == nullptr) co_return;
    // The content changes between the out and the in transition, so the player does not see the
    // rows being replaced.
    self->RefreshDialogContent();
    self->UpdateTaskModeLabel();
    if (IKoInOutAnimator* animator = view->TransitionTaskAnimator()) co_yield animator->StartTransitionIn();
    if ((self = Live(life)) == nullptr) co_return;
    setTabs(true);
    view->SetVerticalScrolling(true);
}

VoYieldInstruction* KoStateTodoDialog::ClickTab(KoTodoDialogView::Tab tab) {
    VoToggle* toggle = DialogView() ? DialogView()->TabToggle(tab) : nullptr;
    if (toggle == nullptr) return VoYield::ContinueImmediately();
    // The toggle has to be on before the click, since DoProcessButtonClick ignores a tab that is
    // off.
    toggle->SetIsOn(true);
    return DoProcessButtonClick(toggle);
}

// Opens the requested page by sending the same clicks a player would make, so a locked page shows
// its notice and an open one is switched to by the usual path.
VoCoroutineSequence KoStateTodoDialog::DelayedOpenPage(VoStateRef life) {
    KoStateTodoDialog* self = Live(life);
    KoTodoDialogView* view = self ? self->DialogView() : nullptr;
    if (view == nullptr || self->_pageToOpen == nullptr) co_return;
    using View = KoTodoDialogView;
    struct Page {
        const KoMainMapSentinelPtr* marker;
        View::Locked locked;
        View::Tab tab;
    };
    // News is not in the table: it is an outer tab of its own, while these three pages lie inside
    // the relic book.
    const Page pages[] = {{&KoStateMainMap::ShowRelics(), View::RelicsLocked, View::RelicsTab},
                          {&KoStateMainMap::ShowFriends(), View::FriendsLocked, View::FriendsTab},
                          {&KoStateMainMap::ShowPosts(), View::PostsLocked, View::PostsTab}};
    const KoMainMapSentinelPtr page = self->_pageToOpen;
    auto clickLocked = [&](View::Locked locked) -> VoYieldInstruction* {
        return self->DoProcessButtonClick(view->LockedButton(locked));
    };
    if (page == KoStateMainMap::ShowNews()) {
        if (view->IsShowing(View::NewsLocked)) {
            co_yield VoYield::Continue();
            if ((self = Live(life)) == nullptr) co_return;
            co_yield clickLocked(View::NewsLocked);
        } else {
            co_yield self->ClickTab(View::NewsTab);
        }
        co_return;
    }
    for (const Page& entry : pages) {
        if (page != *entry.marker) continue;
        // The lock of the book is tested before that of the page. For ShowFriends with both
        // locked, only the notice of the book opens.
        for (View::Locked locked : {View::RelicBookLocked, entry.locked}) {
            if (!view->IsShowing(locked)) continue;
            co_yield VoYield::Continue();
            if ((self = Live(life)) == nullptr) co_return;
            co_yield clickLocked(locked);
            co_return;
        }
        // The outer tab comes first, then the page inside it. Each click is waited for, and the
        // state is looked up again in between.
        co_yield self->ClickTab(View::RelicBookTab);
        if ((self = Live(life)) == nullptr) co_return;
        co_yield self->ClickTab(entry.tab);
    }
}

// -- transitions and resume -----------------------------------------------------------------------

VoYieldInstruction* KoStateTodoDialog::PreTransitionIn() {
    return _mapHud ? _mapHud->ShowInteractiveIcons(false) : VoYield::ContinueImmediately().Get();
}

// The bottom HUD is left alone when the opener passed the custom-transitions marker.
VoYieldInstruction* KoStateTodoDialog::StartCustomInTransitions() {
    if (!_skipHudDismiss && _bottomHud) return _bottomHud->StartOutTransition();
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateTodoDialog::PostTransitionIn() {
    KoAnalytics::LogCustomPlacement("journal_opened");
    KoTodoDialogView* view = DialogView();
    // Stays null when no tutorial animation starts; both tutorials can add to the same chain.
    VoYieldInstruction* tutorials = nullptr;
    if (_showingTaskTutorial) {
        if (IKoInOutAnimator* tutorial = view ? view->TaskTutorialAnimator() : nullptr) {
            tutorials = Then(tutorials, tutorial->StartTransitionIn());
        }
        KoAnalytics::Instance()->FtueStepStart("00_task_tutorial", 2, 0);
    }
    if (_showingDayCompleteTutorial) {
        if (IKoInOutAnimator* tutorial = view ? view->DayCompleteTutorialAnimator() : nullptr) {
            tutorials = Then(tutorials, tutorial->StartTransitionIn());
        }
        KoAnalytics::Instance()->FtueStepStart("00_day_complete_tutorial", 1, 0);
    }
    // Started as a loop of its own and not waited for, so a notice opened by it does not hold up
    // the end of the transition.
    if (_pageToOpen) StartLoop(VoCoroutine([life = Ref()] { return DelayedOpenPage(life); }), OpenPageLoopName);
    return tutorials ? tutorials : VoYield::ContinueImmediately().Get();
}

// The bottom HUD returns during the transition, the map icons only after it in PostTransitionOut.
// The same flag holds back both.
VoYieldInstruction* KoStateTodoDialog::StartCustomOutTransitions() {
    if (!_skipHudRestore && _bottomHud) return _bottomHud->StartInTransition();
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateTodoDialog::PostTransitionOut() {
    if (!_skipHudRestore && _mapHud) return _mapHud->ShowInteractiveIcons(true);
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateTodoDialog::DoResume(const std::string& previousStateName, const std::any& data) {
    // Comes before the results are examined, as the other dialog may have changed what the list
    // shows.
    RefreshDialogContent();
    IKoTodoDialogNeighbours* neighbours = KoTodoDialogNeighbours::Get();
    if (neighbours && neighbours->IsRewardedVideoComplete(data) && _mapHud) _mapHud->UpdateValues();
    if (neighbours && neighbours->IsNotEnoughStarsAction(data)) {
        // The hub goes on to the level start, so the HUD is not brought back in between.
        _skipHudRestore = true;
        return CloseDialog(ShowStartPuzzleDialog);
    }
    // These results are meant for the hub: the token and the consumable type are passed on
    // unchanged.
    if (KoIsToken(data, KoStateStartPuzzleDialog::ActionButtonPressed) || std::any_cast<ConsumableType>(&data)) {
        return CloseDialog(data);
    }
    return KoTwoButtonDialogState::DoResume(previousStateName, data);
}
