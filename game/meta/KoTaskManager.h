#pragma once
// The progress of one adventure's to-do list: the current day, the active
// tasks, the flow of stars while a task is paid for and played, what a
// completion unlocks, and the rebuild of all of it from the saved task
// states at every map set-up. One per map scene, owned by its
// KoTaskControllerView; main thread only.
//
// Map set-up:      manager.Initialize(view.TaskLists, adventureId); manager.RestoreTaskProgress();
// To-do dialog:    if (manager.PayForTask(*task)) { events ? manager.BeginProcessingTaskSequence(task)
//                                                          : manager.CompleteTask(task); }
// Hub, at the end of a task's sequence:
//                  if (auto convergent = manager.CompleteTask(manager.GetTaskFromSequence(*seq))) play it;
//
// Stars: paying moves the cost from Stars to PendingStars and remembers it
// on the task; completing moves that same amount on to StarsSpent, and a
// cancel or a restore hands it back, so a config change in between never
// refunds a different amount.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflection/VoEnumDescription.h"

class KoTask;
class KoTaskBase;
class KoTaskData;
class KoTaskList;
class KoTaskSequence;

class KoTaskManager {
public:
    VO_NESTED_ENUM(TaskMode, "Quorvalen.Game.Meta", On = 0, Skip = 1, Lock = 2);

    // -- set-up
    void Initialize(const std::vector<std::shared_ptr<KoTaskList>>& days, const std::string& adventureId);
    void RestoreTaskProgress();

    // -- task flow
    // Takes the task's cost from Stars into PendingStars and remembers it;
    // false, changing nothing, when the player has fewer stars.
    bool PayForTask(KoTaskBase& task);
    void BeginProcessingTaskSequence(KoTaskBase* task);
    // The convergent sequence to play next, or null.
    std::shared_ptr<KoTaskSequence> CompleteTask(KoTaskBase* task);
    void CancelTask(KoTaskBase* task);
    KoTaskBase* GetTaskFromSequence(KoTaskSequence& sequence) const;
    bool CheckForNewDay();
    bool CompleteDay();

    // -- queries
    const std::string& AdventureId() const noexcept { return _adventureId; }
    int NumCompletedTasks() const noexcept { return _numCompletedTasks; }
    int NumTasksInDay() const noexcept { return _numTasksInDay; }
    int CurrentDay() const noexcept { return _currentDay; }
    KoTaskList* TaskList() const noexcept { return _taskList.get(); }
    const std::vector<std::shared_ptr<KoTaskList>>& AdventureLists() const noexcept { return _adventureLists; }
    const std::vector<KoTask*>& ActiveTasks() const noexcept { return _activeTasks; }
    const std::vector<KoTaskBase*>& RecentlyCompletedTasks() const noexcept { return _recentlyCompletedTasks; }
    TaskMode CurrentTaskMode() const noexcept { return _currentTaskMode; }
    void SetCurrentTaskMode(TaskMode mode) noexcept { _currentTaskMode = mode; }

    int GetCompletionPercentage() const;
    bool CanPlayerAffordTask() const;
    bool CanPlayerAffordTaskEventually() const;
    int GetNumAffordableTasks() const;
    bool IsServerLockedContent() const;
    int GetTotalStarsInDay(int day) const;
    int GetTotalStarsInDay() const { return GetTotalStarsInDay(_currentDay); }

    // -- steps, also used above
    void InitializeDay();
    void ResetActiveTasks();
    bool UnlockNewTasks();
    void UnlockSubTasks(KoTask& task);
    bool ArePrerequistesMet(const KoTaskBase& task) const;
    KoTaskBase* GetTaskFromData(const KoTaskData* data) const;
    std::shared_ptr<KoTaskSequence> GetConvergentTaskSequence(const KoTaskBase& completed) const;
    void SetNextLoadingTip();
    void AddToRecentlyCompleted(KoTaskBase* task);
    static bool TaskHasNewsfeedItems(const KoTaskBase& task);
    static void UnlockNewsfeedThread(const KoTaskBase& task);
    static void CollectTaskRelic(const KoTaskBase& task);
    static void CollectTaskFriends(const KoTaskBase& task);
    void RestoreTask(KoTaskBase& task);

    // -- maintenance
    void ResetTaskProgress();
    void ResetDay();
    void SkipCurrentDay();
    void UndoLastTask();
    static void ResetTask(KoTaskBase& task);
    static void LockNewsfeedThreadsOfTask(const KoTaskBase& task);

private:
    // The stars the task's attempt holds in PendingStars.
    static int HeldStars(const KoTaskBase& task);
    // Hands the held stars back to Stars.
    static void RefundStars(KoTaskBase& task);
    template <class Visit>
    void ForEachTaskOfDay(const KoTaskList& day, Visit&& visit) const;

    std::string _adventureId;
    int32_t _numCompletedTasks = 0;
    int32_t _numTasksInDay = 0;
    int32_t _currentDay = 0;
    std::shared_ptr<KoTaskList> _taskList;
    std::vector<std::shared_ptr<KoTaskList>> _adventureLists;
    std::vector<KoTask*> _activeTasks;
    TaskMode _currentTaskMode = TaskMode::On;
    std::vector<KoTaskBase*> _recentlyCompletedTasks;
};
