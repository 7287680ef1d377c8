/*
 * Runs the tasks of an adventure day by day: restores their states from the player data, takes and
 * returns stars, unlocks what a completion makes available and moves on to the next day.
 * Initialize comes first, since the other methods work on the day list it selects;
 * RestoreTaskProgress then lays the saved states over it. A paid task goes through PayForTask,
 * BeginProcessingTaskSequence and then CompleteTask or CancelTask, with its stars held in
 * PendingStars meanwhile. Most steps end by refreshing _activeTasks, the non-owning list of the
 * day's Active top-level tasks that the affordability queries and the loading tip read.
 */
#include "game/meta/KoTaskManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoNumberConversions.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoLoadingTipData.h"
#include "game/config/KoReferenceRead.h"
#include "game/meta/KoMetaServices.h"
#include "game/meta/KoTask.h"
#include "game/meta/KoTaskSequence.h"

using TaskState = KoTaskBase::TaskState;

namespace {

// Changes only ASCII A to Z, whatever the locale; other bytes, such as those of UTF-8 sequences,
// pass through unchanged.
std::string LowerInvariant(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

bool Excluded(const KoTaskBase& task) { return task._taskData && task._taskData->ExcludeFromProgress(); }

bool HasPrerequisites(const KoTaskBase& task) { return task._taskData && !task._taskData->PrerequisiteTasks().empty(); }

// Saves the cue even when no sound service is present, so the saved cue and the playing one agree
// whenever there is one.
void SelectMapMusicCue(int cue) {
    KoTaskBase::SetMapMusicCue(cue);
    if (IKoMapSound* sound = KoMetaServices::Sound()) sound->SelectMapMusicCue(cue);
}

// The delta is 64-bit so that callers can negate any int cost without overflow. With 2 pending, a
// delta of -3 gives max(0, -1), so 0 is stored.
void AddPendingStars(KoPlayerData& player, std::int64_t delta) {
    // Pending stars count only what is really held: never below zero.
    player.PendingStars->SetValue(
        std::max(0, VoClampToInt32(static_cast<double>(player.PendingStars->Value()) + static_cast<double>(delta))));
}

}  // namespace

// Visits a task before its sub-tasks, in display order, and skips null entries; the lookups below
// rely on this order to return the first match. The const_cast is there because Tasks() is not
// const. A visitor may change task states but must not add or remove list entries while the loop
// runs.
template <class Visit>
void KoTaskManager::ForEachTaskOfDay(const KoTaskList& day, Visit&& visit) const {
    for (const auto& task : const_cast<KoTaskList&>(day).Tasks()) {
        if (!task) continue;
        visit(*task);
        if (auto* subTasks = task->SubTasks()) {
            for (const auto& subTask : *subTasks) {
                if (subTask) visit(*subTask);
            }
        }
    }
}

// -- set-up -------------------------------------------------------------------------------

void KoTaskManager::Initialize(const std::vector<std::shared_ptr<KoTaskList>>& days, const std::string& adventureId) {
    // An empty list leaves the manager as it was. A null first day is accepted: _taskList is then
    // null and the methods that need a day return early.
    if (days.empty()) return;
    _adventureId = adventureId;
    _adventureLists = days;
    _currentDay = 1;
    _taskList = days[0];
    _recentlyCompletedTasks.clear();
    InitializeDay();
    _activeTasks.clear();
    ResetActiveTasks();
}

// Only raises states, never locks: a task left Complete or Active from before stays so unless it
// has no prerequisites. Callers that start a day over therefore lock its tasks first. Clearing
// _recentlyCompletedTasks also means that an undo cannot reach back into an earlier day.
void KoTaskManager::InitializeDay() {
    _numCompletedTasks = 0;
    _numTasksInDay = 0;
    _recentlyCompletedTasks.clear();
    if (!_taskList) return;
    for (const auto& task : _taskList->Tasks()) {
        if (!task) continue;
        // Tasks and sub-tasks both count towards the day: a task with 3 sub-tasks, none of them
        // excluded, adds 4.
        if (!Excluded(*task)) ++_numTasksInDay;
        if (auto* subTasks = task->SubTasks()) {
            for (const auto& subTask : *subTasks) {
                if (!subTask) continue;
                // CompleteTask finds the owning task through this link; without it, completing a
                // sub-task would stop before anything is unlocked.
                subTask->SetParent(task.get());
                if (!Excluded(*subTask)) ++_numTasksInDay;
            }
        }
        // Sub-tasks open only together with their task; those of a task with prerequisites wait
        // for UnlockSubTasks. Nothing is saved here, because these states follow from the authored
        // data and are worked out again at every set-up.
        if (!HasPrerequisites(*task)) {
            task->Activate(false);
            if (auto* subTasks = task->SubTasks()) {
                for (const auto& subTask : *subTasks) {
                    if (subTask && !HasPrerequisites(*subTask)) subTask->Activate(false);
                }
            }
        }
    }
    SelectMapMusicCue(0);
}

// Keeps display order, so front() is the first Active task of the day. The raw pointers stay valid
// only while the day lists hold the tasks, and sub-tasks are never entered.
void KoTaskManager::ResetActiveTasks() {
    _activeTasks.clear();
    if (!_taskList) return;
    for (const auto& task : _taskList->Tasks()) {
        if (task && task->CurrentState() == TaskState::Active) _activeTasks.push_back(task.get());
    }
}

void KoTaskManager::RestoreTaskProgress() {
    if (!_taskList) return;
    // When the restored day turns out complete, CheckForNewDay selects and initialises the next
    // one, whose tasks then need restoring too. With day 1 complete and day 2 half done, the body
    // runs twice. The loop ends at the first unfinished day or at the last day, where CompleteDay
    // returns false.
    do {
        ForEachTaskOfDay(*_taskList, [this](KoTaskBase& task) { RestoreTask(task); });
    } while (CheckForNewDay());
    if (KoPlayerData* player = KoPlayerManager::Data()) {
        // Stars still pending were paid for a sequence that did not finish
        // and no restored task handed them back (it is gone from the map, or
        // costs less now): they go back to the player too.
        const int left = player->PendingStars->Value();
        if (left > 0) player->Stars->SetValue(VoClampToInt32(static_cast<double>(player->Stars->Value()) + left));
        player->PendingStars->SetValue(0);
    }
    // UnlockNewTasks must wait until the whole day is restored, since a prerequisite may stand
    // later in the list than the task it opens. It rebuilds _activeTasks itself when it unlocks
    // something; otherwise that is done here.
    if (!UnlockNewTasks()) ResetActiveTasks();
    SetNextLoadingTip();
}

void KoTaskManager::RestoreTask(KoTaskBase& task) {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return;
    const std::string saveId = task.SaveId();
    const std::string savedName = player->GetTaskState(saveId);
    std::optional<TaskState> saved = VoEnumParse<TaskState>(savedName);
    if (!saved) {
        // A name from another version or a damaged record: the task starts
        // over from what the day and its prerequisites give it.
        VoDebug::LogError("Unknown task state '{0}' saved for task '{1}'; restored as Locked.", savedName, saveId);
        saved = TaskState::Locked;
    }
    switch (*saved) {
        case TaskState::Complete:
            // Restores the state only. The rewards, star spending and analytics of CompleteTask
            // are not repeated.
            task.Complete(true);
            if (!Excluded(task)) ++_numCompletedTasks;
            break;
        case TaskState::ProcessingSequence:
            // An interrupted sequence is not resumed: the task is saved as Active again and its
            // stars go back, so the player can start it anew.
            task.Activate(true);
            // The record's pending stars are what was paid, whatever the task
            // costs in this content; with none held (a record from another
            // device) the task's cost is handed back.
            if (!task.PaidStarCost() && player->PendingStars->Value() > 0) {
                // Records what was really held, so that RefundStars does not return more. With a
                // cost of 5 and 3 pending, 3 go back; with a cost of 2 and 3 pending, 2 go back
                // here and the last one at the end of RestoreTaskProgress.
                task.SetPaidStarCost(std::clamp(task.GetStarCost(), 0, player->PendingStars->Value()));
            }
            RefundStars(task);
            break;
        // Neither state is applied. The one given by InitializeDay stands, and UnlockNewTasks
        // later opens tasks whose prerequisites are met.
        case TaskState::Locked:
        case TaskState::Active: break;
    }
}

// -- stars --------------------------------------------------------------------------------

int KoTaskManager::HeldStars(const KoTaskBase& task) { return task.PaidStarCost().value_or(task.GetStarCost()); }

// The held amount must be read before the paid cost is cleared, or the current cost would be used
// instead. With 3 paid, 5 stars and 3 pending, the player ends with 8 stars and none pending.
void KoTaskManager::RefundStars(KoTaskBase& task) {
    const int held = HeldStars(task);
    task.SetPaidStarCost(std::nullopt);
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return;
    AddPendingStars(*player, -std::int64_t{held});
    player->Stars->SetValue(VoClampToInt32(static_cast<double>(player->Stars->Value()) + held));
}

// Moves the cost from Stars to PendingStars without touching the task's state. The amount is
// remembered on the task, so a cost that changes while the sequence runs alters neither the refund
// nor the spending. On false nothing has changed.
bool KoTaskManager::PayForTask(KoTaskBase& task) {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return false;
    const int cost = task.GetStarCost();
    if (player->Stars->Value() < cost) return false;
    player->Stars->SetValue(VoClampToInt32(static_cast<double>(player->Stars->Value()) - cost));
    player->PendingStars->SetValue(VoClampToInt32(static_cast<double>(player->PendingStars->Value()) + cost));
    task.SetPaidStarCost(cost);
    return true;
}

// -- task flow ----------------------------------------------------------------------------

void KoTaskManager::BeginProcessingTaskSequence(KoTaskBase* task) {
    if (!VoAssert::IsNotNull(task, "No task to process.")) return;
    task->BeginProcessingSequence(true);
}

std::shared_ptr<KoTaskSequence> KoTaskManager::CompleteTask(KoTaskBase* task) {
    if (!VoAssert::IsNotNull(task, "No task to complete.") || !_taskList) return nullptr;
    KoPlayerData* player = KoPlayerManager::Data();
    // Read before the paid cost is cleared on the next line; afterwards HeldStars would fall back
    // to the current cost.
    const int cost = HeldStars(*task);
    task->SetPaidStarCost(std::nullopt);

    // In this mode the task does not complete: it becomes Active again, the stars return to the
    // player, and nothing is recorded, rewarded or unlocked.
    if (_currentTaskMode == TaskMode::Lock) {
        task->Activate(true);
        if (player != nullptr) {
            AddPendingStars(*player, -std::int64_t{cost});
            player->Stars->SetValue(VoClampToInt32(static_cast<double>(player->Stars->Value()) + cost));
        }
        return nullptr;
    }

    // The state has to change first, because the sub-task check, CheckForNewDay and the
    // prerequisite checks below all read it.
    task->Complete(true);
    if (player != nullptr) {
        AddPendingStars(*player, -std::int64_t{cost});
        player->StarsSpent->SetValue(VoClampToInt32(static_cast<double>(player->StarsSpent->Value()) + cost));
    }
    const std::string location = task->_taskData ? LowerInvariant(task->_taskData->GetName()) : std::string();
    KoAnalytics::Instance()->LogCurrencyRemoved("stars", cost, location, std::string(), 0, 0, nullptr);

    if (TaskHasNewsfeedItems(*task)) UnlockNewsfeedThread(*task);
    CollectTaskRelic(*task);
    CollectTaskFriends(*task);
    if (!Excluded(*task)) ++_numCompletedTasks;

    KoTask* owner = nullptr;
    if (task->IsSubTask()) {
        owner = static_cast<KoSubTask*>(task)->Parent();
        if (owner == nullptr) return nullptr;
        bool allComplete = true;
        if (auto* subTasks = owner->SubTasks(); VoAssert::IsNotNull(subTasks, "Parent task has no sub-tasks.")) {
            for (const auto& subTask : *subTasks) {
                if (subTask && subTask->CurrentState() != TaskState::Complete) allComplete = false;
            }
        }
        // The history records the owning task, not the sub-task, so an undo works on the task as a
        // whole.
        AddToRecentlyCompleted(owner);
        // Until its last sub-task is done the owner stays in _activeTasks, so the remaining steps
        // can still be played.
        if (allComplete) {
            owner->Complete(true);
            std::erase(_activeTasks, owner);
        }
    } else {
        owner = static_cast<KoTask*>(task);
        // Removed by hand because UnlockNewTasks rebuilds the list only when it opens a task;
        // otherwise the finished one would stay listed.
        std::erase(_activeTasks, owner);
        AddToRecentlyCompleted(owner);
    }

    // CompleteDay has by then switched _taskList and rebuilt the active tasks, so there is no
    // follow-up sequence to look for in the old day.
    if (CheckForNewDay()) return nullptr;
    const bool unlocked = UnlockNewTasks();
    SetNextLoadingTip();
    // Newly opened sub-tasks alone do not count as unlocked, so a convergent sequence is returned
    // only when a top-level task has opened.
    if (!unlocked) return nullptr;
    return GetConvergentTaskSequence(*owner);
}

void KoTaskManager::CancelTask(KoTaskBase* task) {
    // The state check makes a second cancel harmless: after the first the task is Active, so its
    // stars are not refunded twice.
    if (task == nullptr || task->CurrentState() != TaskState::ProcessingSequence) return;
    task->Activate(true);
    task->TaskSequence()->Reset();
    RefundStars(*task);
}

// Compares the identity of the base sequence with each task's own sequence. Convergent sequences
// are not searched, so one of those gives null unless its base is also a task's sequence.
KoTaskBase* KoTaskManager::GetTaskFromSequence(KoTaskSequence& sequence) const {
    if (!_taskList) return nullptr;
    const std::shared_ptr<KoTaskSequence> base = sequence.BaseSequence();
    KoTaskBase* found = nullptr;
    ForEachTaskOfDay(*_taskList, [&](KoTaskBase& task) {
        if (found == nullptr && task.TaskSequence() == base) found = &task;
    });
    return found;
}

// Only top-level states decide, and null entries are skipped, so a day without tasks counts as
// complete.
bool KoTaskManager::CheckForNewDay() {
    if (!_taskList) return false;
    for (const auto& task : _taskList->Tasks()) {
        if (task && task->CurrentState() != TaskState::Complete) return false;
    }
    return CompleteDay();
}

bool KoTaskManager::CompleteDay() {
    // _currentDay counts from 1, so it is also the index of the next day. With 3 lists, day 2
    // moves to index 2, while day 3 fails the size check and remains current.
    if (_currentDay < 1 || static_cast<size_t>(_currentDay) >= _adventureLists.size()) return false;
    ++_currentDay;
    _taskList = _adventureLists[static_cast<size_t>(_currentDay - 1)];
    InitializeDay();
    ResetActiveTasks();
    return true;
}

// -- unlocking ----------------------------------------------------------------------------

KoTaskBase* KoTaskManager::GetTaskFromData(const KoTaskData* data) const {
    if (!_taskList || data == nullptr) return nullptr;
    KoTaskBase* found = nullptr;
    ForEachTaskOfDay(*_taskList, [&](KoTaskBase& task) {
        if (found == nullptr && task._taskData.get() == data) found = &task;
    });
    return found;
}

// Prerequisites are looked up in the current day only; one that is null or belongs to another day
// is not found and keeps the task locked. A task without data has nothing to wait for.
bool KoTaskManager::ArePrerequistesMet(const KoTaskBase& task) const {
    if (!task._taskData) return true;
    for (const auto& prerequisite : task._taskData->PrerequisiteTasks()) {
        const KoTaskBase* found = GetTaskFromData(prerequisite.get());
        if (found == nullptr || found->CurrentState() != TaskState::Complete) return false;
    }
    return true;
}

// One pass is enough, since activating a task completes none and so cannot satisfy a further
// prerequisite. Tasks already Active are visited too, because a finished sub-task may open the
// next one.
bool KoTaskManager::UnlockNewTasks() {
    if (!_taskList) return false;
    bool unlocked = false;
    for (const auto& task : _taskList->Tasks()) {
        if (!task) continue;
        if (task->CurrentState() == TaskState::Locked && ArePrerequistesMet(*task)) {
            task->Activate(true);
            UnlockSubTasks(*task);
            unlocked = true;
        } else if (task->CurrentState() == TaskState::Active) {
            UnlockSubTasks(*task);
        }
    }
    if (unlocked) ResetActiveTasks();
    return unlocked;
}

void KoTaskManager::UnlockSubTasks(KoTask& task) {
    auto* subTasks = task.SubTasks();
    if (subTasks == nullptr) return;
    for (const auto& subTask : *subTasks) {
        if (subTask && subTask->CurrentState() == TaskState::Locked && ArePrerequistesMet(*subTask)) {
            subTask->Activate(true);
        }
    }
}

// Picks the first task in display order that names the completed one as a prerequisite and has a
// convergent sequence with events; later matches are ignored.
std::shared_ptr<KoTaskSequence> KoTaskManager::GetConvergentTaskSequence(const KoTaskBase& completed) const {
    if (!_taskList || !completed._taskData) return nullptr;
    for (const auto& task : _taskList->Tasks()) {
        if (!task || !task->_taskData) continue;
        const auto& prerequisites = task->_taskData->PrerequisiteTasks();
        const bool names =
            std::find(prerequisites.begin(), prerequisites.end(), completed._taskData) != prerequisites.end();
        if (names && task->ConvergentTaskSequence()->NumEvents() > 0) return task->ConvergentTaskSequence();
    }
    return nullptr;
}

// -- side effects of a completion ---------------------------------------------------------

void KoTaskManager::SetNextLoadingTip() {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return;
    const KoLoadingTipData* tip = nullptr;
    if (!_activeTasks.empty() && _activeTasks.front()->_taskData)
        tip = _activeTasks.front()->_taskData->AssociatedTip().get();
    if (tip == nullptr) {
        player->SetCurrentTaskTip(std::string());
        return;
    }
    const std::string tipId = tip->TipSaveId().value_or(std::string());
    // The same tip keeps its remaining count; setting it again would restart the count after each
    // completed task.
    if (tipId == player->GetCurrentTaskTipId()) return;
    player->SetCurrentTaskTip(tipId);
    // The first showing comes on top of the extra ones: 2 extra times give 3 appearances.
    player->SetTipRemainingAppearances(tip->ExtraTimesTipCanAppear() + 1);
}

void KoTaskManager::AddToRecentlyCompleted(KoTaskBase* task) {
    if (task == nullptr) return;
    // Finishing several sub-tasks of one task in a row leaves a single entry, so one undo takes
    // back the whole task.
    if (!_recentlyCompletedTasks.empty() && _recentlyCompletedTasks.back()->SaveId() == task->SaveId()) return;
    _recentlyCompletedTasks.push_back(task);
}

bool KoTaskManager::TaskHasNewsfeedItems(const KoTaskBase& task) {
    return task._taskData && !task._taskData->AssociatedNewsfeedThreadIds().empty();
}

void KoTaskManager::UnlockNewsfeedThread(const KoTaskBase& task) {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr || !task._taskData) return;
    for (const std::string& thread : task._taskData->AssociatedNewsfeedThreadIds()) {
        player->AddToUnlockedNewsfeedThreads(thread, false);
    }
}

void KoTaskManager::CollectTaskRelic(const KoTaskBase& task) {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr || !task._taskData || task._taskData->RelicToCollect().empty()) return;
    player->AddRelicToCollected(task._taskData->RelicToCollect(), false);
}

void KoTaskManager::CollectTaskFriends(const KoTaskBase& task) {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr || !task._taskData) return;
    for (const std::string& friendId : task._taskData->FriendsToCollect()) {
        if (!friendId.empty()) player->AddFriendToCollected(friendId, false);
    }
}

// -- queries ------------------------------------------------------------------------------

int KoTaskManager::GetCompletionPercentage() const {
    if (_numTasksInDay <= 0) return 0;
    // Rounds down, so 2 of 3 gives 66 and 100 is not shown early. The clamp keeps the result in
    // range even if the counters disagree.
    const double percent = std::floor(static_cast<double>(_numCompletedTasks) / _numTasksInDay * 100.0);
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

bool KoTaskManager::CanPlayerAffordTask() const {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return false;
    const int stars = player->Stars->Value();
    return std::any_of(_activeTasks.begin(), _activeTasks.end(),
                       [stars](const KoTask* task) { return task->GetStarCost() <= stars; });
}

bool KoTaskManager::CanPlayerAffordTaskEventually() const {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return false;
    // Counts one star for each remaining level: 1 star, 0 pending and 2 levels reach a cost of 3.
    // The sum is 64-bit so that large balances cannot overflow.
    const int64_t reachable =
        int64_t{player->Stars->Value()} + player->PendingStars->Value() + player->GetNumLevelsRemaining();
    return std::any_of(_activeTasks.begin(), _activeTasks.end(),
                       [reachable](const KoTask* task) { return task->GetStarCost() <= reachable; });
}

int KoTaskManager::GetNumAffordableTasks() const {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return 0;
    const int stars = player->Stars->Value();
    if (stars < 1) return 0;
    int count = 0;
    for (const KoTask* task : _activeTasks) {
        if (task->GetStarCost() > stars) continue;
        const auto* subTasks = task->SubTasks();
        // A task without a sub-task component counts by its own cost. With one, it also needs an
        // Active sub-task within reach and still counts only once, however many qualify.
        if (subTasks == nullptr) {
            ++count;
            continue;
        }
        for (auto it = subTasks->rbegin(); it != subTasks->rend(); ++it) {
            if (*it && (*it)->CurrentState() == TaskState::Active && (*it)->GetStarCost() <= stars) {
                ++count;
                break;
            }
        }
    }
    return count;
}

bool KoTaskManager::IsServerLockedContent() const {
    // Applies only when the locked task is the sole one left to play; with another task active the
    // player can still go on.
    if (_activeTasks.size() != 1) return false;
    std::shared_ptr<KoServerLockedContent> locked = KoValueOrNone(*KoGameConfig::Instance()->LockedContent);
    if (!locked) return false;
    const std::optional<std::string> lockedId = locked->LockedTaskId->Value();
    return lockedId.has_value() && _activeTasks.front()->SaveId() == *lockedId;
}

int KoTaskManager::GetTotalStarsInDay(int day) const {
    // Days count from 1; a day out of range or with a null list has no stars. The sum covers tasks
    // and sub-tasks in every state, at their present cost.
    if (day < 1 || static_cast<size_t>(day - 1) >= _adventureLists.size() || !_adventureLists[day - 1]) return 0;
    int total = 0;
    ForEachTaskOfDay(*_adventureLists[static_cast<size_t>(day - 1)],
                     [&total](KoTaskBase& task) { total += task.GetStarCost(); });
    return total;
}

// -- maintenance --------------------------------------------------------------------------

void KoTaskManager::ResetTaskProgress() {
    // Every day is locked, not just the current one, because Initialize does not lower saved or
    // runtime states.
    for (const auto& day : _adventureLists) {
        if (day) ForEachTaskOfDay(*day, [](KoTaskBase& task) { task.Lock(true); });
    }
    if (KoPlayerData* player = KoPlayerManager::Data()) player->ResetUnlockedNewsfeedThreads();
    // Initialize takes references and assigns to these same members, so it is given copies rather
    // than aliases of what it overwrites.
    const auto days = _adventureLists;
    const std::string adventureId = _adventureId;
    Initialize(days, adventureId);
    SelectMapMusicCue(0);
}

void KoTaskManager::ResetDay() {
    if (!_taskList) return;
    // Locking comes before InitializeDay, which then reactivates the tasks without prerequisites.
    ForEachTaskOfDay(*_taskList, [](KoTaskBase& task) { task.Lock(true); });
    for (const auto& task : _taskList->Tasks()) {
        if (task) LockNewsfeedThreadsOfTask(*task);
    }
    if (_currentDay == 1) {
        if (KoPlayerData* player = KoPlayerManager::Data()) player->UpdateAdventureState(_adventureId, std::string());
    }
    InitializeDay();
    ResetActiveTasks();
}

void KoTaskManager::SkipCurrentDay() {
    if (!_taskList) return;
    // Sets the states directly instead of going through CompleteTask, so no stars are spent and no
    // relics or friends are collected.
    ForEachTaskOfDay(*_taskList, [](KoTaskBase& task) { task.Complete(true); });
    for (const auto& task : _taskList->Tasks()) {
        if (task) UnlockNewsfeedThread(*task);
    }
    CompleteDay();
}

void KoTaskManager::UndoLastTask() {
    if (_recentlyCompletedTasks.empty()) return;
    // Locks the active tasks so that UnlockNewTasks can work them out again at the end. Say B
    // needs A and C needs nothing: undoing A locks both, then C reopens while B stays locked
    // because A is only Active. The undone task may itself be in this list, so it is activated
    // after the loop.
    for (KoTask* active : _activeTasks) {
        active->Lock(true);
        if (auto* subTasks = active->SubTasks()) {
            for (const auto& subTask : *subTasks) {
                if (subTask) subTask->Lock(true);
            }
        }
    }
    _activeTasks.clear();
    KoTaskBase* last = _recentlyCompletedTasks.back();
    last->Activate(true);
    auto* asTask = last->IsSubTask() ? nullptr : static_cast<KoTask*>(last);
    auto* subTasks = asTask ? asTask->SubTasks() : nullptr;
    if (subTasks != nullptr && !subTasks->empty()) {
        for (auto it = subTasks->rbegin(); it != subTasks->rend(); ++it) {
            if (!*it) continue;
            (*it)->Activate(true);
            ResetTask(**it);
        }
    } else {
        ResetTask(*last);
    }
    LockNewsfeedThreadsOfTask(*last);
    int cue = 0;
    if (_recentlyCompletedTasks.size() > 1) {
        // The music returns to the cue of the completion before the undone one, which is still the
        // last entry: with 3 entries that is index 1. With a single entry the cue is 0.
        const KoTaskBase* before = _recentlyCompletedTasks[_recentlyCompletedTasks.size() - 2];
        cue = before->_taskData ? before->_taskData->completeDynMusicClip : 0;
    }
    SelectMapMusicCue(cue);
    --_numCompletedTasks;
    _recentlyCompletedTasks.pop_back();
    if (!UnlockNewTasks()) ResetActiveTasks();
}

// The cast relies on IsSubTask: a task that answers false is taken to be a KoTask, the only kind
// with a convergent sequence.
void KoTaskManager::ResetTask(KoTaskBase& task) {
    task.TaskSequence()->Reset();
    if (!task.IsSubTask()) static_cast<KoTask&>(task).ConvergentTaskSequence()->Reset();
}

void KoTaskManager::LockNewsfeedThreadsOfTask(const KoTaskBase& task) {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr || !task._taskData) return;
    for (const std::string& thread : task._taskData->AssociatedNewsfeedThreadIds()) {
        player->RemoveUnlockedNewsfeedThread(thread);
    }
}
