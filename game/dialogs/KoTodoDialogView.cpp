/*
 * Runs the journal dialog from waking up to switching pages. DoAwake checks the references, locks
 * the tabs, reads the two collections, fills the book and news pages and unlocks what may be
 * opened. The task list comes later, each time RefreshTaskList is given the active tasks; its rows
 * sit in _taskItemViews, whose positions number the row buttons. SwitchTab takes a pressed tab,
 * shows its page, and for the book pages stores the items as viewed and puts out the unread icons
 * that filling had lit. The animator and text classes stand apart from that flow.
 */
#include "game/dialogs/KoTodoDialogView.h"

#include <exception>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/loops/VoYield.h"
#include "engine/presentation/VoAnimator.h"
#include "engine/presentation/VoTextKeySuggestion.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoReferenceRead.h"
#include "game/dialogs/KoTodoDialogNeighbours.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ScrollRect.h"
#include "platform/engine/Time.h"

// -- animator -------------------------------------------------------------------------------------

const int32_t KoTodoAnimator::SpendStarOnTask1Hash = VoAnimator::StringToHash(SpendStarOnTask1Trigger);
// Hash and registered name must come from the same trigger constant: RegisterState adds an
// animation by name, while QueueState and StartState ask for it by hash.
const int32_t KoTodoAnimator::SpendStarOnTask2Hash = VoAnimator::StringToHash(SpendStarOnTask2Trigger);
const int32_t KoTodoAnimator::SpendStarOnTask3Hash = VoAnimator::StringToHash(SpendStarOnTask3Trigger);

// Zero stands for a value outside the enum, and both callers take it as nothing to play. A new
// state needs a case here and in RegisterState, and a registration in DoAwake.
int32_t KoTodoAnimator::StateToHash(State state) noexcept {
    switch (state) {
        case State::SpendStarOnTask1: return SpendStarOnTask1Hash;
        case State::SpendStarOnTask2: return SpendStarOnTask2Hash;
        case State::SpendStarOnTask3: return SpendStarOnTask3Hash;
    }
    return 0;
}

void KoTodoAnimator::DoAwake() {
    // The base class wakes first, then the states are added, so they are in place before anything
    // queues or starts them.
    VoPlayableQueueableAnimator::DoAwake();
    RegisterState(State::SpendStarOnTask1);
    RegisterState(State::SpendStarOnTask2);
    RegisterState(State::SpendStarOnTask3);
}

void KoTodoAnimator::RegisterState(State state) {
    const VoPlayableAnimationData* data = nullptr;
    const char* name = nullptr;
    switch (state) {
        case State::SpendStarOnTask1: data = &SpendStarOnTask1, name = SpendStarOnTask1Trigger; break;
        case State::SpendStarOnTask2: data = &SpendStarOnTask2, name = SpendStarOnTask2Trigger; break;
        case State::SpendStarOnTask3: data = &SpendStarOnTask3, name = SpendStarOnTask3Trigger; break;
    }
    // Null only for a value that has no case above; there is then no name or animation to
    // register.
    if (data == nullptr) return;
    const std::string field(name);
    // An empty field registers nothing, so that the other states still do.
    if (!VoAssert::IsTrue(data->HasAnimation(), "Empty '" + field + "' field in inspector.", {}, {}, {}, this)) return;
    AddAnimation(field, *data);
}

void KoTodoAnimator::QueueState(State state) {
    const int32_t hash = StateToHash(state);
    if (hash != 0) QueueAnimation(hash);
}

// Notes the state with the time it is due, then starts it: called at time 10 with a delay of 0.5,
// it records 10.5. An unknown state records nothing and returns an instruction that continues at
// once, so a caller waiting on it is not held up.
VoYieldInstruction* KoTodoAnimator::StartState(State state, float startDelay) {
    const int32_t hash = StateToHash(state);
    if (hash == 0) return VoYield::ContinueImmediately();
    _starts.push_back({state, platform::Time::GetTime() + startDelay});
    return StartAnimation(hash, startDelay, true);
}

// -- texts ----------------------------------------------------------------------------------------

VoDisplayTextInfoList KoTodoDialogText::GetDisplayTextInfo() {
    VoDisplayTextInfoList infos;
    // Each pair carries a pointer to the member text, so the info is made for the member itself
    // and not for a copy. The suggestion is new in each round because it is moved into the call.
    for (auto [text, key] : {std::pair{&_dayLabel, "Day"}, std::pair{&_progressBar, "ProgressBar"},
                             std::pair{&_defaultCustomVerb, "DefaultCustomVerb"}}) {
        auto suggestion = std::make_shared<VoTextKeySuggestion>();
        suggestion->SetItemKey(key);
        infos.push_back(CreateDisplayTextInfo(*text, std::move(suggestion)));
    }
    return infos;
}

// -- view -----------------------------------------------------------------------------------------

namespace {

// These helpers accept null because a reference missing from the prefab is only reported in
// DoAwake; the dialog then goes on with the parts it has.
void SetActive(platform::SceneObject* object, bool active) {
    if (object != nullptr) object->SetActive(active);
}

// Switches the component's whole scene object, children included, unlike Show, which switches just
// the component.
void SetActive(platform::Component* component, bool active) {
    if (component != nullptr) SetActive(component->GetSceneObject(), active);
}

void Show(platform::Component* component, bool enabled) {
    if (component != nullptr) component->SetEnabled(enabled);
}

void SetIsOn(VoToggle* toggle, bool on) {
    if (toggle != nullptr) toggle->SetIsOn(on);
}

// The first scroll view under the page, scrolled to its top.
void ScrollToTop(platform::SceneObject* page) {
    if (page == nullptr) return;
    if (auto scroll = page->GetComponentInChildren<platform::ScrollRect>(true)) {
        // Normalised positions run from 0 to 1: horizontally 0 is the left edge, vertically 1 is
        // the top and 0 the bottom.
        scroll->SetHorizontalNormalizedPosition(0.0f);
        scroll->SetVerticalNormalizedPosition(1.0f);
    }
}

}  // namespace

// Only takes over the references. Work on the scene waits for DoAwake.
KoTodoDialogView::KoTodoDialogView(References references, Parts parts)
    : KoTwoButtonDialogView(std::move(references)), _parts(std::move(parts)) {}

KoTodoDialogView::~KoTodoDialogView() = default;

void KoTodoDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();

    const Parts& p = _parts;
    // Reports a missing reference with this dialog as context; the code further down still tests
    // each one for null. The casts to const void* let pointers of unrelated types share one list.
    // The news, video-reward and coming-soon templates are not listed; Make logs when one is
    // wanted and absent.
    auto check = [this](const void* reference) { VoAssert::AssertIsNotNull(reference, {}, {}, {}, {}, this); };
    for (const void* reference :
         {static_cast<const void*>(p.ProgressSlider.get()), static_cast<const void*>(p.ProgressValue.get()),
          static_cast<const void*>(p.CurrentDayLabel.get()), static_cast<const void*>(p.AdventureTitle.get()),
          static_cast<const void*>(p.AdventureSubtitle.get()), static_cast<const void*>(p.TaskItemPanel.get()),
          static_cast<const void*>(p.TaskItemTemplate.get()), static_cast<const void*>(p.MultiTaskTemplate.get()),
          static_cast<const void*>(p.NewsfeedThreadContainer.get()), static_cast<const void*>(p.RelicContainer.get()),
          static_cast<const void*>(p.FriendsContainer.get()),
          static_cast<const void*>(p.NewsfeedRootPostTemplate.get()),
          static_cast<const void*>(p.NewsfeedReplyPostTemplate.get())}) {
        check(reference);
    }
    for (const auto& portrait : p.Portraits) check(portrait.get());
    for (const auto& toggle : p.TabToggles) check(toggle.get());
    for (const auto& button : p.LockedButtons) check(button.get());
    for (const void* reference : {static_cast<const void*>(p.RelicBookTabUnreadIcon.get()),
                                  static_cast<const void*>(p.PostsTabUnreadIcon.get()),
                                  static_cast<const void*>(p.RelicsTabUnreadIcon.get()),
                                  static_cast<const void*>(p.FriendsTabUnreadIcon.get()),
                                  static_cast<const void*>(p.RelicBookPanel.get()),
                                  static_cast<const void*>(p.TodoPanel.get()),
                                  static_cast<const void*>(p.NewsPanel.get()),
                                  static_cast<const void*>(p.RelicBookSubTabs.get()),
                                  static_cast<const void*>(p.PostsPanel.get()),
                                  static_cast<const void*>(p.RelicsPanel.get()),
                                  static_cast<const void*>(p.FriendsPanel.get()),
                                  static_cast<const void*>(p.DisplayText.get()),
                                  static_cast<const void*>(p.TaskTutorialAnimator.get()),
                                  static_cast<const void*>(p.DebugTaskModeButton.get()),
                                  static_cast<const void*>(p.DebugSkipDayButton.get()),
                                  static_cast<const void*>(p.DebugAddStarButton.get()),
                                  static_cast<const void*>(p.DebugResetDayButton.get()),
                                  static_cast<const void*>(p.DebugUndoTaskButton.get()),
                                  static_cast<const void*>(p.DebugTaskModeLabel.get()),
                                  static_cast<const void*>(p.DebugPanel.get()),
                                  static_cast<const void*>(p.DialogAnimator.get())}) {
        check(reference);
    }

    // The Tab and Locked values are used as indexes into these arrays, so the order of the
    // enumerators and the order of the references in the prefab must agree.
    for (Tab tab : {TodoTab, RelicBookTab, NewsTab, PostsTab, RelicsTab, FriendsTab}) {
        if (p.TabToggles[tab]) RegisterButton(p.TabToggles[tab]);
    }
    for (Locked locked : {RelicBookLocked, PostsLocked, RelicsLocked, FriendsLocked, NewsLocked}) {
        if (p.LockedButtons[locked]) RegisterButton(p.LockedButtons[locked]);
    }

    // The dialog starts on the to-do page alone, however the prefab was saved.
    SetActive(TodoPanel(), true);
    for (platform::SceneObject* page :
         {RelicBookPanel(), NewsPanel(), RelicBookSubTabs(), PostsPanel(), RelicsPanel(), FriendsPanel()}) {
        SetActive(page, false);
    }

    // Each collection on its own: one that cannot be read leaves the other's page filled.
    if (std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance()) {
        // Must come before the pages are filled: the relic and friend pages read these, and posts
        // look up their authors in _friends. One left null gives an empty page, not a failure.
        _relics = KoValueOrNone(*config->CollectableRelics);
        _friends = KoValueOrNone(*config->CollectableFriends);
    }

    // Everything is locked first and unlocked afterwards. The sub-tabs are also made
    // non-interactable, since SwitchTab picks the book's first page by that flag; the two main
    // tabs are only hidden behind their locked buttons.
    LockTab(RelicBookLocked, RelicBookTabToggle(), false);
    LockTab(PostsLocked, PostsTabToggle(), true);
    LockTab(RelicsLocked, RelicsTabToggle(), true);
    LockTab(FriendsLocked, FriendsTabToggle(), true);
    LockTab(NewsLocked, NewsTabToggle(), false);

    PopulatePostsPanel();
    PopulateRelicsPanel();
    PopulateFriendsPanel();
    // The book's tabs open even when their pages are empty. The news tab is different:
    // PopulateNewsPanel opens it only if there is something in it.
    ActivateRelicBookTabs();
    PopulateNewsPanel();

    for (VoButton* button : {DebugTaskModeButton(), DebugSkipDayButton(), DebugAddStarButton(), DebugResetDayButton(),
                             DebugUndoTaskButton()}) {
        SetActive(button, false);
    }
    SetActive(DebugPanel(), false);

    // Points at an empty list and not at null, so GetPressedTask can be called before the first
    // RefreshTaskList and simply finds no task.
    _activeTasks = &_noTasks;
    _taskItemViews.clear();
}

// The toggle and its locked button take turns: one is shown exactly when the other is hidden.
// ActivateRelicBookTabs does the reverse, and also restores the interactable flag.
void KoTodoDialogView::LockTab(Locked locked, VoToggle* toggle, bool nonInteractable) {
    SetActive(toggle, false);
    SetActive(LockedButton(locked), true);
    if (nonInteractable && toggle != nullptr) toggle->SetInteractable(false);
}

void KoTodoDialogView::ActivateRelicBookTabs() {
    const std::pair<Tab, Locked> tabs[] = {{RelicsTab, RelicsLocked},
                                           {FriendsTab, FriendsLocked},
                                           {PostsTab, PostsLocked},
                                           {RelicBookTab, RelicBookLocked}};
    for (auto [tab, locked] : tabs) {
        SetActive(TabToggle(tab), true);
        SetActive(LockedButton(locked), false);
        if (VoToggle* toggle = TabToggle(tab)) toggle->SetInteractable(true);
    }
}

// Asks for the state in the hierarchy, so a locked button that is active itself but sits under a
// hidden page counts as not showing.
bool KoTodoDialogView::IsShowing(Locked locked) const {
    const VoButton* button = LockedButton(locked);
    const platform::SceneObject* object = button ? button->GetSceneObject() : nullptr;
    return object != nullptr && object->GetActiveInHierarchy();
}

// -- task list ------------------------------------------------------------------------------------

void KoTodoDialogView::RefreshTaskList(const std::vector<KoTask*>& updatedActiveTasks) {
    // Keeps the caller's list by address, not a copy. The list must stay alive until the next
    // refresh, and changes made to it in between are seen by GetPressedTask.
    _activeTasks = &updatedActiveTasks;
    // Old rows are hidden and forgotten, not destroyed. Clearing the vector also makes the button
    // numbers start again at 0.
    for (const auto& row : _taskItemViews) SetActive(row.get(), false);
    _taskItemViews.clear();

    std::shared_ptr<KoTaskControllerView> controller = KoTaskControllerView::Find();
    VoAssert::IsNotNull(controller.get(), "Could not find a KoTaskControllerView in any loaded Map scene.", {}, {}, {},
                        this);
    if (controller == nullptr) return;
    KoTaskManager& manager = controller->TaskManager();
    // The coming-soon row stands in for the whole list: the return skips the task rows and the
    // video row alike.
    if (manager.IsServerLockedContent() || !manager.CanPlayerAffordTaskEventually()) {
        CreateComingSoonTaskView();
        return;
    }
    for (KoTask* task : *_activeTasks) {
        if (task == nullptr) continue;
        IVoButton* button = nullptr;
        // A task with steps is shown through its current step, and gets no row when it has none. A
        // task without a step list is its own row.
        if (task->SubTasks() != nullptr) {
            KoTaskBase* current = task->GetCurrentSubTask();
            if (current == nullptr) continue;
            button = CreateMultiTaskView(*task, *current);
        } else {
            button = CreateTaskView(*task);
        }
        // A non-null button means the call has just added its row, so back() is that row and the
        // vector is not empty.
        if (button != nullptr) RegisterButton(_taskItemViews.back()->_taskButton);
    }

    KoPlayerData* player = KoPlayerManager::Data();
    IKoTodoDialogNeighbours* neighbours = KoTodoDialogNeighbours::Get();
    // The video row needs adventure 2 or later, installed neighbours and an ad ready at this
    // moment. It is added last so that it does not shift the numbers of the task rows.
    if (player != nullptr && player->GetCurrentAdventureNumber() >= 2 && neighbours != nullptr &&
        neighbours->IsAdAvailable(neighbours->ToDoVideoPlacement())) {
        if (CreateVideoRewardView() != nullptr) RegisterButton(_taskItemViews.back()->_taskButton);
    }
}

// Gives null, with a log line, both for a missing template or parent and for a failed
// instantiation. The task rows, posts and news items all go through here, so their callers only
// test for null.
std::shared_ptr<platform::SceneObject> KoTodoDialogView::Make(
    const std::shared_ptr<platform::SceneObject>& objectTemplate, platform::SceneObject* parent, const char* what) {
    if (objectTemplate == nullptr || parent == nullptr) {
        VoDebug::LogError("The journal has no {0} to make.", std::string(what), {}, {}, this);
        return nullptr;
    }
    try {
        return platform::Instantiate(*objectTemplate, parent);
    } catch (const std::exception& error) {
        VoDebug::LogError("The journal cannot make its {0}: {1}", std::string(what), error.what(), {}, this);
        return nullptr;
    }
}

std::shared_ptr<KoTaskItemView> KoTodoDialogView::CreateBasicTaskView(
    const std::shared_ptr<platform::SceneObject>& rowTemplate) {
    std::shared_ptr<platform::SceneObject> object = Make(rowTemplate, TaskItemPanel(), "task row");
    std::shared_ptr<KoTaskItemView> row = object ? object->GetComponent<KoTaskItemView>() : nullptr;
    // A row without its component or button could not be pressed, so the new object is destroyed
    // again instead of being left in the panel, and nothing is added to the vector.
    if (row == nullptr || row->_taskButton == nullptr) {
        if (object) {
            VoDebug::LogError("A task row template has no KoTaskItemView with a task button.", {}, {}, {}, this);
            platform::Destroy(object.get());
        }
        return nullptr;
    }
    _taskItemViews.push_back(row);
    if (platform::SceneObject* button = row->_taskButton->GetSceneObject()) {
        // The row is added before it is named, hence the minus one: the third row gets the suffix
        // 2.
        button->SetName(KoTaskItemView::ButtonNamePrefix + std::to_string(_taskItemViews.size() - 1));
    }
    return row;
}

// The task's own verb wins, then the shared default from the dialog's texts. With neither the
// label is left empty.
std::string KoTodoDialogView::VerbOf(const KoTaskData* data) const {
    const std::string verb = data ? data->CustomVerb().value_or(std::string()) : std::string();
    if (!verb.empty()) return verb;
    return DisplayText() ? DisplayText()->DefaultCustomVerb() : std::string();
}

IVoButton* KoTodoDialogView::CreateTaskView(KoTaskBase& task) {
    std::shared_ptr<KoTaskItemView> row = CreateBasicTaskView(_parts.TaskItemTemplate);
    if (row == nullptr) return nullptr;
    KoTaskData* data = task.TaskData();
    if (row->DescriptionText() && data) row->DescriptionText()->SetText(data->Description().value_or(std::string()));
    const int cost = task.GetStarCost();
    if (row->StarCostText()) {
        // A free task shows no star: with an icon present, the number is blanked and the icon
        // hidden. Without an icon to hide, a plain "0" is written. A cost of 3 gives "3".
        if (cost < 1) {
            if (row->StarIcon()) {
                row->StarCostText()->SetText(std::string());
                row->StarIcon()->SetActive(false);
            } else {
                row->StarCostText()->SetText("0");
            }
        } else {
            row->StarCostText()->SetText(std::to_string(cost));
        }
    }
    if (row->CustomVerbText()) row->CustomVerbText()->SetText(VerbOf(data));
    if (row->TaskIcon() && data) row->TaskIcon()->SetSprite(ChooseIcon(*data));
    return row->TaskButton();
}

IVoButton* KoTodoDialogView::CreateMultiTaskView(KoTask& task, KoTaskBase& currentSubTask) {
    std::shared_ptr<KoTaskItemView> basic = CreateBasicTaskView(_parts.MultiTaskTemplate);
    auto row = std::dynamic_pointer_cast<KoMultiTaskItemView>(basic);
    if (basic != nullptr && row == nullptr) {
        VoDebug::LogError("The multi-step row template has no KoMultiTaskItemView.", {}, {}, {}, this);
    }
    // With the wrong component on the template, the plain row stays in the list and can be
    // pressed, but keeps the template's texts.
    if (row == nullptr) return basic ? basic->TaskButton() : nullptr;
    // The description comes from the parent task, while cost, verb and icon come from the current
    // step, as that is what a press would pay for.
    KoTaskData* parentData = task.TaskData();
    KoTaskData* subData = currentSubTask.TaskData();
    if (row->DescriptionText() && parentData) {
        row->DescriptionText()->SetText(parentData->Description().value_or(std::string()));
    }
    if (row->StarCostText()) row->StarCostText()->SetText(std::to_string(currentSubTask.GetStarCost()));
    if (row->CustomVerbText()) row->CustomVerbText()->SetText(VerbOf(subData));
    if (row->TaskIcon() && subData) row->TaskIcon()->SetSprite(ChooseIcon(*subData));

    auto* subTask = dynamic_cast<KoSubTask*>(&currentSubTask);
    std::vector<std::shared_ptr<KoSubTask>>* subTasks = task.SubTasks();
    VoAssert::IsNotNull(subTask, "The current sub-task is no KoSubTask.", {}, {}, {}, this);
    VoAssert::IsNotNull(subTasks, "The task has no sub-task list.", {}, {}, {}, this);
    if (subTask != nullptr && subTasks != nullptr) {
        // The step is found by identity, not by value. With three steps and the second one
        // current, the slider gets index 1 of 3; a step that is not in the list gives -1.
        int index = -1;
        for (std::size_t i = 0; i < subTasks->size(); ++i) {
            if ((*subTasks)[i].get() == subTask) index = static_cast<int>(i);
        }
        row->SetProgressSlider(index, static_cast<int>(subTasks->size()));
    }
    return row->TaskButton();
}

IVoButton* KoTodoDialogView::CreateVideoRewardView() {
    std::shared_ptr<KoTaskItemView> row = CreateBasicTaskView(_parts.VideoRewardTemplate);
    if (row == nullptr) return nullptr;
    // Replaces the numbered name given by CreateBasicTaskView, so the button can be told from
    // those of the task rows.
    if (platform::SceneObject* button = row->_taskButton->GetSceneObject()) button->SetName(VideoRewardButtonName);
    return row->TaskButton();
}

// Made without CreateBasicTaskView because this row needs no button. It still joins the vector so
// that the next refresh hides it.
void KoTodoDialogView::CreateComingSoonTaskView() {
    std::shared_ptr<platform::SceneObject> object = Make(_parts.ComingSoonTemplate, TaskItemPanel(), "coming-soon row");
    if (object == nullptr) return;
    object->SetActive(true);
    if (auto row = object->GetComponent<KoTaskItemView>()) {
        _taskItemViews.push_back(row);
    } else {
        VoDebug::LogError("The coming-soon row template has no KoTaskItemView.", {}, {}, {}, this);
    }
}

// The default icon is used whenever the task has no custom one, even if it lists variants.
// Otherwise the variant matching the player's skin selection is taken; no selection, no match or a
// match without a sprite falls back to the custom icon.
std::shared_ptr<platform::Sprite> KoTodoDialogView::ChooseIcon(const KoTaskData& data) const {
    if (data.CustomIcon() == nullptr) return _parts.DefaultTaskIcon;
    if (!data.VariantIcons().empty()) {
        KoPlayerData* player = KoPlayerManager::Data();
        const std::string selection = player ? player->GetSkinSelection(data.SkinSelectionId()) : std::string();
        if (!selection.empty()) {
            for (const VariantIcon& icon : data.VariantIcons()) {
                if (icon.VariantId == selection && icon.IconSprite != nullptr) return icon.IconSprite;
            }
        }
    }
    return data.CustomIcon();
}

KoTask* KoTodoDialogView::GetPressedTask(int buttonIndex) const {
    // With three active tasks, 0 to 2 are valid; -1 and 3 give null. An entry may itself be null,
    // so the result needs a check in either case.
    if (buttonIndex < 0 || buttonIndex >= static_cast<int>(_activeTasks->size())) return nullptr;
    return (*_activeTasks)[static_cast<std::size_t>(buttonIndex)];
}

// -- labels ---------------------------------------------------------------------------------------

void KoTodoDialogView::SetProgressSlider(float newValue) {
    if (platform::Slider* slider = ProgressSlider()) slider->SetValue(newValue);
    // The label is formatted from the same value the slider gets, unscaled, so the format text has
    // to suit the slider's range.
    const std::string format = DisplayText() ? DisplayText()->ProgressBar() : std::string();
    if (VoUIText* label = ProgressValue()) label->SetText(VoStringExtensions::FormatSafe(format, newValue));
}

void KoTodoDialogView::SetDayLabel(int dayNum) {
    const std::string format = DisplayText() ? DisplayText()->DayLabel() : std::string();
    if (VoUIText* label = CurrentDayLabel()) label->SetText(VoStringExtensions::FormatSafe(format, dayNum));
}

void KoTodoDialogView::SetTaskModeLabel(const std::string& newLabel) {
    if (VoUIText* label = DebugTaskModeLabel()) label->SetText(newLabel);
}

// -- tabs -----------------------------------------------------------------------------------------

void KoTodoDialogView::ResetRelicBookSubTabs() {
    // Changes only which toggle is marked, not which page is visible; callers that need the posts
    // page shown switch the panels themselves.
    SetIsOn(PostsTabToggle(), true);
    SetIsOn(RelicsTabToggle(), false);
    SetIsOn(FriendsTabToggle(), false);
}

void KoTodoDialogView::SwitchTab(const IVoButton& selectedTab) {
    auto is = [&selectedTab](VoToggle* toggle) {
        // Tabs are told apart by address, not by name, and a toggle that is absent never matches.
        // A button that is none of the six tabs passes through with no effect.
        return toggle != nullptr && static_cast<const IVoButton*>(toggle) == &selectedTab;
    };
    auto log = [](const char* page) { KoAnalytics::Instance()->LogToDoMenuOpened(page); };

    if (is(RelicBookTabToggle())) {
        _currentTab = RelicBookTab;
        SetActive(TodoPanel(), false);
        SetActive(RelicBookPanel(), true);
        SetActive(RelicBookSubTabs(), true);
        SetActive(NewsPanel(), false);
        const char* page = nullptr;
        // Opening the book lands on the first sub-tab that can be used: posts, then relics, with
        // friends as the last resort and not tested.
        if (PostsTabToggle() && PostsTabToggle()->GetInteractable()) {
            SetActive(PostsPanel(), true);
            SetActive(RelicsPanel(), false);
            SetActive(FriendsPanel(), false);
            ResetRelicBookSubTabs();
            ScrollToTop(PostsPanel());
            MarkNewsfeedPostsAsRead();
            Show(PostsTabUnreadIcon(), false);
            page = PostsPage;
        } else if (RelicsTabToggle() && RelicsTabToggle()->GetInteractable()) {
            SetActive(RelicsPanel(), true);
            SetActive(FriendsPanel(), false);
            SetIsOn(PostsTabToggle(), false);
            SetIsOn(RelicsTabToggle(), true);
            SetIsOn(FriendsTabToggle(), false);
            ScrollToTop(RelicsPanel());
            MarkNewRelicsAsViewed();
            Show(RelicsTabUnreadIcon(), false);
            page = RelicsPage;
        } else {
            SetActive(FriendsPanel(), true);
            SetIsOn(PostsTabToggle(), false);
            SetIsOn(RelicsTabToggle(), false);
            SetIsOn(FriendsTabToggle(), true);
            ScrollToTop(FriendsPanel());
            MarkNewFriendsAsViewed();
            Show(FriendsTabUnreadIcon(), false);
            page = FriendsPage;
        }
        // Each branch above sets the page, so the log never receives the null it started with.
        log(page);
        // The book's icon goes out as soon as the book is opened, though only the page shown was
        // marked. With an unread post and a new relic, opening on posts clears the posts icon and
        // this one, while the relics icon stays lit until that tab is pressed.
        Show(RelicBookTabUnreadIcon(), false);
    }
    if (is(TodoTabToggle())) {
        _currentTab = TodoTab;
        SetActive(TodoPanel(), true);
        SetActive(RelicBookPanel(), false);
        SetActive(NewsPanel(), false);
        // Leaving the book puts the mark back on posts, to match the page it prefers when opened
        // again.
        ResetRelicBookSubTabs();
        log(TodoPage);
    }
    if (is(NewsTabToggle())) {
        _currentTab = NewsTab;
        SetActive(TodoPanel(), false);
        SetActive(RelicBookPanel(), false);
        SetActive(NewsPanel(), true);
        ResetRelicBookSubTabs();
        log(NewsPage);
    }
    if (is(PostsTabToggle())) {
        // _currentTab now names the sub-tab. Opening the book itself records RelicBookTab instead,
        // even though a sub-page is showing.
        _currentTab = PostsTab;
        SetActive(PostsPanel(), true);
        SetActive(RelicsPanel(), false);
        SetActive(FriendsPanel(), false);
        // The marks go to the player data only. Items on the page were drawn when it was filled,
        // so the player can still see which ones are new during this visit.
        MarkNewsfeedPostsAsRead();
        ScrollToTop(PostsPanel());
        Show(PostsTabUnreadIcon(), false);
        log(PostsPage);
    }
    if (is(RelicsTabToggle())) {
        _currentTab = RelicsTab;
        SetActive(PostsPanel(), false);
        SetActive(RelicsPanel(), true);
        SetActive(FriendsPanel(), false);
        MarkNewRelicsAsViewed();
        ScrollToTop(RelicsPanel());
        Show(RelicsTabUnreadIcon(), false);
        log(RelicsPage);
    }
    if (is(FriendsTabToggle())) {
        _currentTab = FriendsTab;
        SetActive(PostsPanel(), false);
        SetActive(RelicsPanel(), false);
        SetActive(FriendsPanel(), true);
        // Also stores friends unlocked at the start as collected and viewed, so opening this page
        // can add entries to the player data.
        MarkNewFriendsAsViewed();
        ScrollToTop(FriendsPanel());
        Show(FriendsTabUnreadIcon(), false);
        log(FriendsPage);
    }
}
