#pragma once
// A user-visible unit of asynchronous work (a login, a download, a request, a
// purchase) that other code starts through the back end and then polls from
// its own loops. Tasks form trees: a task starts its dependencies itself, all
// at once or one after the other, and is complete only when it and its whole
// subtree are.
//
//   auto task = std::make_shared<KoBackgroundTask>();
//   task->SetExecutionType(KoBackgroundTask::DependentExecution::Sequential);
//   task->AddDependency(download);
//   task->AddDependency(login);
//   KoBackEnd::Instance().StartTask(task, [](KoBackgroundTask& done) { ... });
//   ... later, from a loop: task->IsComplete(), task->HasError(), task->GetProgress()
//
// Everything runs on the main thread except the time-out timer, whose expiry
// only sets a mark that the task's next Update consumes. Tasks are held by
// shared pointers (make_shared): the back end's list and the owner share
// them, a parent owns its dependencies and knows its own parent weakly.

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/backend/KoBackgroundTaskResult.h"
#include "platform/native/NativeClock.h"

class KoBackgroundTask;

// Fires once, Timeout milliseconds after the task's start, on the timer's
// worker thread; it only marks the task's time-out as pending.
class KoBackgroundTaskTimeoutTimer final : public native::NativeTimer {
public:
    explicit KoBackgroundTaskTimeoutTimer(KoBackgroundTask& task);
    ~KoBackgroundTaskTimeoutTimer() override;

    // Stops the timer and detaches the task; an expiry after it does nothing.
    void Release();
    TimeSpan ElapsedTime() const;

private:
    // Shared with the elapsed event, which may run while the owner releases.
    struct Link {
        std::mutex mutex;
        KoBackgroundTask* backgroundTask = nullptr;
    };

    std::shared_ptr<Link> _link;
    DateTime _startTime;
};

class KoBackgroundTask : public std::enable_shared_from_this<KoBackgroundTask> {
public:
    VO_NESTED_ENUM(TaskState, "Quorvalen.Game.Backend", NotStarted = 0, Active = 1, Complete = 2);
    enum class DependentExecution : std::int32_t { Parallel = 0, Sequential = 1 };

    using OnStartCallback = std::function<void(KoBackgroundTask&)>;
    using OnUpdateCallback = std::function<void(KoBackgroundTask&)>;
    using OnStopCallback = std::function<void(KoBackgroundTask&)>;
    using OnTimeoutCallback = std::function<void(KoBackgroundTask&)>;
    using OnCompleteCallback = std::function<void(KoBackgroundTask&)>;
    using TaskList = std::vector<std::shared_ptr<KoBackgroundTask>>;

    // With a result the task is Complete before it is started.
    explicit KoBackgroundTask(std::shared_ptr<KoBackgroundTaskResult> result = nullptr);
    virtual ~KoBackgroundTask();
    KoBackgroundTask(const KoBackgroundTask&) = delete;
    KoBackgroundTask& operator=(const KoBackgroundTask&) = delete;

    TaskState State() const noexcept { return _state; }
    DependentExecution ExecutionType() const noexcept { return _executionType; }
    // Only before the start.
    void SetExecutionType(DependentExecution type);

    // Free for the owner: a label of the operation's kind, and its outcome.
    std::any Tag;
    std::any UserObject;
    // 0 until the back end starts the task.
    std::int32_t TaskId = 0;
    OnStartCallback OnStart;
    OnUpdateCallback OnUpdate;
    OnStopCallback OnStop;
    OnTimeoutCallback OnTimeout;
    OnCompleteCallback OnCompletion;
    // Milliseconds; 0 or less for none.
    std::int32_t Timeout = 0;
    // Set at construction.
    std::optional<DateTime> StartTime;
    // Set when a result is stored.
    DateTime EndTime;
    std::string SummaryString = "Generic background task container";

    std::shared_ptr<KoBackgroundTask> Parent() const { return _parent.lock(); }
    const std::shared_ptr<KoBackgroundTaskResult>& Result() const noexcept { return _result; }
    // Null until the first AddDependency.
    const TaskList* Dependencies() const noexcept { return _dependencies.get(); }

    void SetResult(std::shared_ptr<KoBackgroundTaskResult> result);
    void AddDependency(const std::shared_ptr<KoBackgroundTask>& task);
    void AddDependencies(const TaskList* tasks);
    bool AreDependenciesComplete() const;
    bool IsComplete() const;
    // Depth first in list order, then this task; null when nothing failed.
    std::shared_ptr<KoBackgroundTask> GetFirstErrorTask();
    bool HasError();
    bool IsErrorInternal() const;
    std::shared_ptr<KoBackgroundTask> GetFirstDependency(TaskState state) const;
    bool HasDependencyOfType(const std::type_info& type) const;
    // 0 to 1: the dependencies' progress multiplied together, times this task's own.
    double GetProgress() const;
    double GetTimerProgress() const;
    TimeSpan Duration() const;
    void Cancel();

    // One frame's step: time-out, dependency starts, completion, OnUpdate.
    void Update();
    void StartDependentTasks();
    void NotifyParentOfCompletion();
    void NotifyOfCompletion();
    void DeepNotifyOfCompletion();

    // Called on the timer's worker thread.
    void MarkTimeoutPending() noexcept { _timeoutPending.store(true, std::memory_order_release); }

    virtual std::string ToString() const;
    virtual void StartTaskInternal();
    virtual void StopTaskInternal();
    virtual double ProgressInternal() const;
    virtual void OnTimerTimeout();
    virtual void OnCancel();
    virtual void OnDependentTaskCompleted(KoBackgroundTask& dependentTask);

    // "?" for a value outside the states.
    static std::string StateName(TaskState state);

protected:
    void SetState(TaskState state) noexcept { _state = state; }

private:
    friend class KoBackEnd;
    // The success the monitor gives a finished task without a result; not
    // SetResult, whose checks would refuse a task that is already Complete.
    void StoreDefaultResult();
    bool IsFinished() const { return _state == TaskState::Complete && AreDependenciesComplete(); }
    void ReleaseTimer();

    TaskState _state = TaskState::NotStarted;
    DependentExecution _executionType = DependentExecution::Parallel;
    std::weak_ptr<KoBackgroundTask> _parent;
    std::shared_ptr<KoBackgroundTaskResult> _result;
    bool _notifiedParent = false;
    bool _notifiedSelf = false;
    std::unique_ptr<KoBackgroundTaskTimeoutTimer> _timer;
    std::atomic<bool> _timeoutPending{false};
    std::unique_ptr<TaskList> _dependencies;
};
