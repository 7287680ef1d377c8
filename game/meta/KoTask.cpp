/*
 * Moves map tasks through their states and, when asked to save, copies the new state into the
 * player data; starting a sequence or completing a task also sets the map music. Validation runs
 * from a list down through its tasks to their sequences and sub-tasks, and stops at the first
 * failure, with the position added to the message on the way back up. The view at the end owns the
 * task manager and is looked up in the loaded scenes.
 */
#include "game/meta/KoTask.h"

#include <algorithm>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/presentation/VoTextKeySuggestion.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoReferenceRead.h"
#include "game/meta/KoMetaServices.h"
#include "game/meta/KoTaskManager.h"
#include "game/meta/KoTaskSequence.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

// -- KoTaskData ---------------------------------------------------------------------------

namespace {

// A verb key is complete only once there is an English verb to name it by.
class VerbKeySuggestion final : public VoTextKeySuggestion {
public:
    explicit VerbKeySuggestion(bool complete) : _complete(complete) {}
    bool HasFullKeySuggestion() const override { return _complete && VoTextKeySuggestion::HasFullKeySuggestion(); }

private:
    bool _complete;
};

}  // namespace

VoDisplayTextInfoList KoTaskData::GetDisplayTextInfo() {
    auto description = std::make_shared<VoTextKeySuggestion>();
    description->SetTypePrefix("Task");
    description->SetItemKey("Desc");
    // Spaces are taken out because the verb becomes part of a key: "Go To" gives "Verb.GoTo". With
    // no English text the key is just "Verb." and the suggestion is marked incomplete.
    std::string englishVerb = _customVerbText.EnglishText().value_or(std::string());
    englishVerb.erase(std::remove(englishVerb.begin(), englishVerb.end(), ' '), englishVerb.end());
    auto verb = std::make_shared<VerbKeySuggestion>(!englishVerb.empty());
    verb->SetItemKey("Verb." + englishVerb);
    return {CreateDisplayTextInfo(_descriptionText, description), CreateDisplayTextInfo(_customVerbText, verb)};
}

void KoTaskData::OnAfterDeserialize() {
    // An empty old string is passed as no value, so that the upgrade can tell a text that was
    // never set from one to carry over.
    UpgradeForWWL(_descriptionText, _description.empty() ? std::nullopt : std::optional<std::string>(_description));
    UpgradeForWWL(_customVerbText, _customVerb.empty() ? std::nullopt : std::optional<std::string>(_customVerb));
}

// -- KoTaskBase ---------------------------------------------------------------------------

KoTaskBase::KoTaskBase() : _taskSequence(std::make_shared<KoTaskSequence>()) {}
KoTaskBase::~KoTaskBase() = default;

KoTaskData* KoTaskBase::TaskData() const {
    VoAssert::IsNotNull(_taskData.get(), "Task data is null.");
    return _taskData.get();
}

std::string KoTaskBase::SaveId() const { return _taskData ? _taskData->TaskSaveID() : std::string(); }

// The state in memory changes in either case; save decides only whether it is also written to the
// player data, as text under the task's save id. Without player data the write is skipped
// silently.
void KoTaskBase::SetState(TaskState state, bool save) {
    _currentState = state;
    if (!save) return;
    if (KoPlayerData* player = KoPlayerManager::Data()) player->UpdateTaskState(SaveId(), VoEnumToText(state));
}

void KoTaskBase::Lock(bool save) { SetState(TaskState::Locked, save); }

void KoTaskBase::Activate(bool save) { SetState(TaskState::Active, save); }

void KoTaskBase::BeginProcessingSequence(bool save) {
    // Set ahead of the music call, so the task already reads as processing while the cue is
    // selected. The SetState call at the end repeats it in order to save.
    _currentState = TaskState::ProcessingSequence;
    if (IKoMapSound* sound = KoMetaServices::Sound(); sound && _taskData) {
        sound->SelectMapMusicCue(_taskData->startDynMusicClip);
    }
    SetState(TaskState::ProcessingSequence, save);
}

// The save flag governs the task state only. The music cue and the ambience status are stored even
// when it is false, and a task without data uses cue 0.
void KoTaskBase::Complete(bool save) {
    _currentState = TaskState::Complete;
    const int cue = _taskData ? _taskData->completeDynMusicClip : 0;
    SetMapMusicCue(cue);
    if (IKoMapSound* sound = KoMetaServices::Sound()) sound->SelectMapMusicCue(cue);
    SetConditionalAmbienceStatus(1);
    SetState(TaskState::Complete, save);
}

int KoTaskBase::GetStarCost() const {
    if (!_taskData) return 0;
    const int authored = _taskData->StarCost();
    const std::shared_ptr<KoGameConfig> config = KoGameConfig::Instance();
    // A free task is not raised to one star by this switch: an authored cost of 3 becomes 1, while
    // an authored 0 goes on to the overrides, where an entry of 2 would make it cost 2.
    if (config->GetAllTasksCostOneStar() && authored != 0) return 1;
    if (std::shared_ptr<KoStarCostOverrides> overrides = KoValueOrNone(*config->StarCostOverrides)) {
        const std::string& id = _taskData->TaskSaveID();
        // A cost below zero would pay the player, and an entry cleared by a
        // null is no cost: the authored cost stands.
        if (overrides->StarCosts->ContainsDefinedValue(id) && overrides->StarCosts->Item(id).Value() >= 0)
            return overrides->StarCosts->Item(id).Value();
    }
    return authored;
}

bool KoTaskBase::Validate(std::string& error) {
    if (!_taskData) {
        error = "Task data is null.";
        return false;
    }
    return _taskSequence->Validate(error);
}

// Stores the cue under the key of the music group current at this moment, so it has to run before
// the group changes. With no sound service, key or player data nothing is stored.
void KoTaskBase::SetMapMusicCue(int cue) {
    IKoMapSound* sound = KoMetaServices::Sound();
    if (sound == nullptr) return;
    const std::optional<std::string> key = sound->CurrentMusicGroupSaveKey();
    if (!key) return;
    if (KoPlayerData* player = KoPlayerManager::Data()) player->MapMusicCues->SetInt(*key, cue);
}

// Kept in the platform preferences and not in the player data, so it is not part of what SetState
// saves. The getter gives 0 until a value has been stored.
void KoTaskBase::SetConditionalAmbienceStatus(int value) {
    platform::Preferences::SetInt(ConditionalAmbienceStateKey, value);
}

void KoTaskBase::SetDayNightTaskCompleted(int value) { platform::Preferences::SetInt(DayNightTaskCompletedKey, value); }

int KoTaskBase::GetConditionalAmbienceStatus() { return platform::Preferences::GetInt(ConditionalAmbienceStateKey, 0); }

int KoTaskBase::GetDayNightTaskCompleted() { return platform::Preferences::GetInt(DayNightTaskCompletedKey, 0); }

// -- KoTask, KoSubTask --------------------------------------------------------------------

KoTask::KoTask() : _convergentTaskSequence(std::make_shared<KoTaskSequence>()) {}
KoTask::~KoTask() = default;

// Null means that the task has no sub-task list at all, which differs from an empty one. The
// pointer leads into the list itself, so it must not be kept longer than that list.
std::vector<std::shared_ptr<KoSubTask>>* KoTask::SubTasks() const { return _subTasks ? &_subTasks->Tasks() : nullptr; }

// The first active sub-task in list order wins, so Complete, Active, Active gives the second. With
// none active the task itself is returned, and the result is never null.
KoTaskBase* KoTask::GetCurrentSubTask() {
    if (auto* subTasks = SubTasks()) {
        for (const auto& subTask : *subTasks) {
            if (subTask && subTask->CurrentState() == TaskState::Active) return subTask.get();
        }
    }
    return this;
}

// A task without a sub-task list is valid; an existing list is checked entry by entry. The error
// comes from the first part that fails.
bool KoTask::Validate(std::string& error) {
    if (!KoTaskBase::Validate(error)) return false;
    if (!_convergentTaskSequence->Validate(error)) return false;
    if (_subTasks && !_subTasks->EditorValidate(error)) return false;
    return true;
}

KoTask* KoSubTask::Parent() const {
    VoAssert::IsNotNull(_parent, "Sub-task has no parent task.");
    return _parent;
}

void KoSubTask::SetParent(KoTask* parent) {
    VoAssert::IsNotNull(parent, "Sub-task parent is null.");
    _parent = parent;
}

// -- lists --------------------------------------------------------------------------------

namespace {

template <class Task>
bool ValidateList(std::vector<std::shared_ptr<Task>>& tasks, const char* intro, const std::string& objectName,
                  std::string& error) {
    // Positions count from 0: a null third entry in a list on an object named "Map" is reported as
    // "task 2 of Map", followed by "Task is null." on its own line. On success any old error text
    // is cleared.
    for (size_t i = 0; i < tasks.size(); ++i) {
        std::string elementError;
        const bool valid = tasks[i] ? tasks[i]->Validate(elementError) : (elementError = "Task is null.", false);
        if (!valid) {
            error = std::string(intro) + std::to_string(i) + " of " + objectName + ": \n" + elementError;
            return false;
        }
    }
    error.clear();
    return true;
}

// Falls back to the component's own name when it sits on no scene object, so the message still
// names something.
std::string ObjectNameOf(const platform::Component& component) {
    const platform::SceneObject* object = component.GetSceneObject();
    return object ? object->GetName() : component.GetName();
}

}  // namespace

bool KoSubTaskList::EditorValidate(std::string& error) {
    return ValidateList(_tasks, "SubTask list validation failed with the following error on task ", ObjectNameOf(*this),
                        error);
}

bool KoTaskList::EditorValidate(std::string& error) {
    return ValidateList(_tasks, "Task list validation failed with the following error on task ", ObjectNameOf(*this),
                        error);
}

// -- KoTaskControllerView -----------------------------------------------------------------

KoTaskControllerView::KoTaskControllerView() : _taskManager(std::make_unique<KoTaskManager>()) {}
KoTaskControllerView::~KoTaskControllerView() = default;

// Searches scene by scene and root by root and returns the first view not yet destroyed. Only one
// view is examined per root, so after a destroyed one the search goes on with the next root.
std::shared_ptr<KoTaskControllerView> KoTaskControllerView::Find() {
    for (platform::Scene* scene : platform::World::GetLoadedScenes()) {
        for (const auto& root : scene->GetRootObjects()) {
            if (auto view = root->GetComponentInChildren<KoTaskControllerView>(true)) {
                if (!view->IsDestroyed()) return view;
            }
        }
    }
    return nullptr;
}

VoDisplayTextInfoList KoTaskControllerView::GetDisplayTextInfo() {
    auto suggestion = std::make_shared<VoTextKeySuggestion>();
    suggestion->SetTypePrefix("IntroSlide");
    suggestion->UseParentPrefixAsKey = true;
    return {CreateDisplayTextInfo(_introSlide, suggestion)};
}

void KoTaskControllerView::EnableMirelIdleAnimator(bool enable) {
    // Tested before the assertion, because with the new rig the old animator may be unset without
    // that being an error.
    if (UseNewMirelRig) return;
    if (!VoAssert::IsNotNull(MirelAnimator.get(), "Mirel animator is null.")) return;
    MirelAnimator->SetEnabled(enable);
}
