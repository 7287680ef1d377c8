#include "game/dialogs/KoTodoDialogView.h"

#include "engine/core/loops/VoYield.h"
#include "game/meta/KoTask.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

VoYieldInstruction* KoTodoAnimator::StartState(State state, float startDelay) {
    _starts.push_back({state, platform::Time::GetTime() + startDelay});
    const float seconds = StateSeconds[static_cast<size_t>(state)];
    if (seconds < 0.0f) return VoYield::ContinueImmediately();
    return VoYield::WaitForSeconds(startDelay + seconds);
}

KoTodoDialogView::KoTodoDialogView(References references, Parts parts)
    : KoTwoButtonDialogView(std::move(references)), _parts(std::move(parts)) {}

void KoTodoDialogView::DoAwake() {
    KoTwoButtonDialogView::DoAwake();
    for (const auto& toggle : _parts.TabToggles) {
        if (toggle) RegisterButton(toggle);
    }
    for (const auto& button : _parts.LockedButtons) {
        if (button) RegisterButton(button);
    }
    for (const auto& button : {_parts.DayCompleteTutorialTapButton, _parts.DebugUndoTaskButton, _parts.VideoRewardButton}) {
        if (button) RegisterButton(button);
    }
    for (const auto& button : _parts.FeedButtons) {
        if (button) RegisterButton(button);
    }
    if (_parts.TaskCompleteCheckmark) _checkmarkHome = _parts.TaskCompleteCheckmark->GetParent();
}

bool KoTodoDialogView::IsShowing(Locked locked) const {
    const VoButton* button = LockedButton(locked);
    const platform::SceneObject* object = button ? button->GetSceneObject() : nullptr;
    return object != nullptr && object->GetActiveInHierarchy();
}

void KoTodoDialogView::ClearRows() {
    platform::SceneObject* checkmark = TaskCompleteCheckmark();
    for (const auto& row : _rows) {
        platform::SceneObject* object = row->GetSceneObject();
        if (object == nullptr) continue;
        // The check mark is a scene reference of the view: it outlives the row it marked.
        for (platform::SceneObject* up = checkmark ? checkmark->GetParent() : nullptr; up; up = up->GetParent()) {
            if (up == object) {
                checkmark->SetParent(_checkmarkHome, false);
                break;
            }
        }
        if (row->_taskButton) DeregisterButton(row->_taskButton.get());
        object->SetActive(false);
        platform::Destroy(object);
    }
    _rows.clear();
}

void KoTodoDialogView::RefreshTaskList(const std::vector<KoTask*>& activeTasks) {
    ClearRows();
    _activeTasks = activeTasks;
    for (KoTask* task : _activeTasks) {
        if (task) CreateTaskView(*task);
    }
}

KoTask* KoTodoDialogView::GetPressedTask(int row) const {
    if (row < 0 || row >= static_cast<int>(_activeTasks.size())) return nullptr;
    return _activeTasks[static_cast<size_t>(row)];
}

IVoButton* KoTodoDialogView::CreateTaskView(KoTaskBase& task) {
    platform::SceneObject* panel = TaskItemPanel();
    if (panel == nullptr) return nullptr;
    const std::string index = std::to_string(_rows.size());
    auto object = platform::SceneObject::Create("TaskItem" + index, *panel);
    auto row = object->AddComponent<KoTaskItemView>();
    auto label = [&object](const char* name) {
        return platform::SceneObject::Create(name, *object)->AddComponent<VoUIText>();
    };
    row->_descriptionText = label("DescriptionText");
    row->_starCostText = label("StarCostText");
    row->_starIcon = platform::SceneObject::Create("StarIcon", *object);
    row->_customVerbText = label("CustomVerbText");
    row->_taskIcon = platform::SceneObject::Create("TaskIcon", *object)->AddComponent<platform::Image>();
    row->_taskButton =
        platform::SceneObject::Create(KoTaskItemView::ButtonNamePrefix + index, *object)->AddComponent<VoButton>();

    const int cost = task.GetStarCost();
    if (KoTaskData* data = task.TaskData()) {
        row->_descriptionText->SetText(data->Description().value_or(data->EnglishDescription()));
        row->_customVerbText->SetText(data->CustomVerb().value_or(std::string()));
        row->_taskIcon->SetSprite(data->CustomIcon());
    }
    row->_starCostText->SetText(std::to_string(cost));
    row->_starIcon->SetActive(cost > 0);
    RegisterButton(row->_taskButton);
    _rows.push_back(row);
    return row->_taskButton.get();
}

void KoTodoDialogView::SwitchTab(const IVoButton& toggle) {
    int chosen = -1;
    for (int tab = 0; tab < static_cast<int>(_parts.TabToggles.size()); ++tab) {
        if (_parts.TabToggles[static_cast<size_t>(tab)].get() == &toggle) chosen = tab;
    }
    if (chosen < 0) return;
    _currentTab = static_cast<Tab>(chosen);
    for (int tab = 0; tab < static_cast<int>(_parts.TabPages.size()); ++tab) {
        if (const auto& page = _parts.TabPages[static_cast<size_t>(tab)]) page->SetActive(tab == chosen);
    }
}

void KoTodoDialogView::SetProgressSlider(int percent) {
    if (auto* slider = ProgressSlider()) slider->SetFillAmount(static_cast<float>(percent) / 100.0f);
}

void KoTodoDialogView::SetDayLabel(int day) {
    if (auto* label = DayLabel()) label->SetText(std::to_string(day));
}

void KoTodoDialogView::SetTaskModeLabel(const std::string& text) {
    if (auto* label = TaskModeLabel()) label->SetText(text);
}
