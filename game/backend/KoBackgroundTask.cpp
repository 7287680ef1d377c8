/*
 * Carries a task from start to finish as a tree of dependencies. StartTaskInternal arms the
 * optional timer and makes the task Active, and SetResult stores the outcome. Update then consumes
 * a pending time-out, starts dependencies that are due and settles the state. Completion travels
 * upwards: a finished child notifies its parent, whose own Update runs at once, before the child's
 * OnCompletion callback is called. Errors, progress and completeness are worked out by walking the
 * tree on demand, so nothing is cached that a late AddDependency could make stale.
 */
#include "game/backend/KoBackgroundTask.h"

#include <chrono>
#include <exception>
#include <stdexcept>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "game/backend/KoBackEnd.h"
#include "game/backend/KoBackEndTime.h"

KoBackgroundTaskTimeoutTimer::KoBackgroundTaskTimeoutTimer(KoBackgroundTask& task)
    : _link(std::make_shared<Link>()), _startTime(KoBackEndTime::UtcNow()) {
    _link->backgroundTask = &task;
    SetAutoReset(false);
    // The event holds the link, not the timer: the task may release and
    // destroy the timer while the event runs.
    SetElapsed([link = _link] {
        // The lock is held until the mark is set. Release needs the same lock, so the task's
        // destructor cannot get past it while this event still uses the raw pointer.
        std::lock_guard<std::mutex> lock(link->mutex);
        KoBackgroundTask* task = link->backgroundTask;
        if (task == nullptr) return;
        link->backgroundTask = nullptr;
        task->MarkTimeoutPending();
    });
}

KoBackgroundTaskTimeoutTimer::~KoBackgroundTaskTimeoutTimer() { Release(); }

void KoBackgroundTaskTimeoutTimer::Release() {
    {
        // Detach first, then stop outside the lock: an event that is already running can still
        // take the lock, find null and return.
        std::lock_guard<std::mutex> lock(_link->mutex);
        _link->backgroundTask = nullptr;
    }
    Stop();
}

TimeSpan KoBackgroundTaskTimeoutTimer::ElapsedTime() const { return KoBackEndTime::UtcNow() - _startTime; }

KoBackgroundTask::KoBackgroundTask(std::shared_ptr<KoBackgroundTaskResult> result)
    : StartTime(KoBackEndTime::UtcNow()) {
    if (result != nullptr) SetResult(std::move(result));
}

KoBackgroundTask::~KoBackgroundTask() { ReleaseTimer(); }

std::string KoBackgroundTask::StateName(TaskState state) {
    const std::string_view name = VoEnumNameOf(state);
    return name.empty() ? "?" : std::string(name);
}

void KoBackgroundTask::SetExecutionType(DependentExecution type) {
    VoAssert::IsTrue(_state == TaskState::NotStarted, "Cannot change execution type after a task has been started");
    _executionType = type;
}

void KoBackgroundTask::ReleaseTimer() {
    if (_timer == nullptr) return;
    _timer->Release();
    _timer.reset();
    // An expiry not handled yet loses to the result.
    _timeoutPending.store(false, std::memory_order_release);
}

// Stores the outcome and completes the task at once, whether or not it was started. Dependencies
// may still be running, so IsComplete can stay false after this call.
void KoBackgroundTask::SetResult(std::shared_ptr<KoBackgroundTaskResult> result) {
    if (_result != nullptr) {
        VoAssert::IsTrue(false, "Result already set.  Task: {0}   Attempted Result: {1}", ToString(),
                         result != nullptr ? result->ToString() : std::string("[null]"));
    }
    if (_state == TaskState::Complete) {
        VoAssert::IsTrue(false, "State already complete.    Task: {0}   Attempted Result: {1}", ToString(),
                         result != nullptr ? result->ToString() : std::string("[null]"));
    }
    EndTime = KoBackEndTime::UtcNow();
    VoAssert::IsNotNull(result.get());
    ReleaseTimer();
    // ReleaseTimer returns early when there is no timer and leaves the mark alone, so it is
    // cleared here as well.
    _timeoutPending.store(false, std::memory_order_release);
    _result = std::move(result);
    _state = TaskState::Complete;
}

void KoBackgroundTask::StoreDefaultResult() {
    EndTime = KoBackEndTime::UtcNow();
    ReleaseTimer();
    _result = KoBackgroundTaskResult::Success();
}

// The parent link and the list entry must exist before the notification: a child that is already
// finished reports to this task immediately, and OnDependentTaskCompleted checks the link. This
// task must itself be held by a shared pointer, otherwise the link stays empty and the child's
// completion never reaches it.
void KoBackgroundTask::AddDependency(const std::shared_ptr<KoBackgroundTask>& task) {
    if (!VoAssert::IsNotNull(task.get())) return;
    if (_dependencies == nullptr) _dependencies = std::make_unique<TaskList>();
    task->_parent = weak_from_this();
    _dependencies->push_back(task);
    task->DeepNotifyOfCompletion();
}

void KoBackgroundTask::AddDependencies(const TaskList* tasks) {
    if (tasks == nullptr) return;
    // A copy: adding may run callbacks that add to the same list.
    const TaskList copy = *tasks;
    for (const auto& task : copy) AddDependency(task);
}

// Looks only at the tasks below this one, not at its own state; without dependencies the answer is
// true. A child that is Complete but has an unfinished grandchild still counts as unfinished.
bool KoBackgroundTask::AreDependenciesComplete() const {
    if (_dependencies == nullptr) return true;
    for (const auto& dependency : *_dependencies) {
        if (dependency->_state != TaskState::Complete || !dependency->AreDependenciesComplete()) return false;
    }
    return true;
}

bool KoBackgroundTask::IsComplete() const { return IsFinished(); }

std::shared_ptr<KoBackgroundTask> KoBackgroundTask::GetFirstErrorTask() {
    if (_dependencies != nullptr) {
        for (const auto& dependency : *_dependencies) {
            if (auto failed = dependency->GetFirstErrorTask()) return failed;
        }
    }
    // shared_from_this throws for a task that no shared pointer owns.
    if (IsErrorInternal()) return shared_from_this();
    return nullptr;
}

bool KoBackgroundTask::HasError() { return IsErrorInternal() || GetFirstErrorTask() != nullptr; }

bool KoBackgroundTask::IsErrorInternal() const { return _result != nullptr && _result->IsError(); }

std::shared_ptr<KoBackgroundTask> KoBackgroundTask::GetFirstDependency(TaskState state) const {
    if (_dependencies == nullptr) return nullptr;
    for (const auto& dependency : *_dependencies) {
        if (dependency->_state == state) return dependency;
    }
    return nullptr;
}

// Compares exact dynamic types, this task included, so a class derived from the wanted one does
// not match.
bool KoBackgroundTask::HasDependencyOfType(const std::type_info& type) const {
    if (typeid(*this) == type) return true;
    if (_dependencies == nullptr) return false;
    for (const auto& dependency : *_dependencies) {
        if (dependency->HasDependencyOfType(type)) return true;
    }
    return false;
}

// Two children at 0.5 each under a parent whose own progress is 1 give 0.25, not 0.5; one child at
// 0 holds the whole tree at 0.
double KoBackgroundTask::GetProgress() const {
    double progress = 1.0;
    if (_dependencies != nullptr) {
        for (const auto& dependency : *_dependencies) progress *= dependency->GetProgress();
    }
    return progress * ProgressInternal();
}

// The share of the time-out already used: 500 ms into a Timeout of 2000 gives 0.25. Without a
// timer, which includes the time after a result has released it, the value is 1.
double KoBackgroundTask::GetTimerProgress() const {
    if (_timer == nullptr || Timeout <= 0) return 1.0;
    const double elapsed = _timer->ElapsedTime().TotalMilliseconds();
    if (elapsed >= Timeout) return 1.0;
    // The elapsed time comes from the UTC clock, which can be set back, so a negative value is
    // held at 0.
    return elapsed <= 0.0 ? 0.0 : elapsed / Timeout;
}

TimeSpan KoBackgroundTask::Duration() const {
    if (_state == TaskState::NotStarted) return TimeSpan::Zero();
    if (!VoAssert::IsTrue(StartTime.has_value())) return TimeSpan::Zero();
    if (_state == TaskState::Complete) return EndTime - *StartTime;
    return KoBackEndTime::UtcNow() - *StartTime;
}

void KoBackgroundTask::Cancel() { OnCancel(); }

void KoBackgroundTask::Update() {
    // The exchange consumes the mark, so one expiry is handled once. It comes first so that the
    // failure it stores is seen by the completion check below in the same step.
    if (_timeoutPending.exchange(false, std::memory_order_acq_rel) && _result == nullptr) OnTimerTimeout();
    StartDependentTasks();
    const bool dependenciesComplete = AreDependenciesComplete();
    // Only a plain container with children completes without a result. A derived task, or one with
    // no children, has to be given one.
    if (typeid(*this) == typeid(KoBackgroundTask) && _dependencies != nullptr && !_dependencies->empty()) {
        // Timed when its last child finishes, before the monitor's default result.
        if (dependenciesComplete && _state != TaskState::Complete) {
            _state = TaskState::Complete;
            EndTime = KoBackEndTime::UtcNow();
        }
    } else if (_result != nullptr && dependenciesComplete) {
        // A result set inside OnStart is followed by StartTaskInternal making the state Active;
        // this brings the task back to Complete.
        _state = TaskState::Complete;
    }
    if (OnUpdate) OnUpdate(*this);
}

void KoBackgroundTask::StartDependentTasks() {
    if (_dependencies == nullptr) return;
    // In Sequential mode one Active child blocks the rest. With A, B and C, the first pass starts
    // A and remembers it, so B and C wait; once A is Complete, a later pass finds no Active child
    // and starts B.
    std::shared_ptr<KoBackgroundTask> active = GetFirstDependency(TaskState::Active);
    // By index, reading the count each pass: starting a dependency may add more.
    for (std::size_t i = 0; i < _dependencies->size(); ++i) {
        // A copy of the pointer, because a start that adds dependencies may reallocate the vector.
        const std::shared_ptr<KoBackgroundTask> dependency = (*_dependencies)[i];
        if (dependency->_state == TaskState::NotStarted &&
            (active == nullptr || _executionType == DependentExecution::Parallel)) {
            KoBackEnd::Instance().StartTask(dependency, nullptr);
            if (active == nullptr) active = dependency;
        }
        dependency->StartDependentTasks();
    }
}

void KoBackgroundTask::NotifyParentOfCompletion() {
    std::shared_ptr<KoBackgroundTask> parent = _parent.lock();
    // Without a parent the flag stays unset, so a task that finishes first and is added to a
    // parent later still reports to it.
    if (parent == nullptr || _notifiedParent) return;
    // Set before the calls below, since the parent's Update can lead back to this child.
    _notifiedParent = true;
    parent->OnDependentTaskCompleted(*this);
    // Stepping the parent now lets it start the next sequential child or complete without waiting
    // for its own turn.
    parent->Update();
}

void KoBackgroundTask::NotifyOfCompletion() {
    NotifyParentOfCompletion();
    if (IsFinished() && !_notifiedSelf) {
        // Marked first: the callback may reach this task again.
        _notifiedSelf = true;
        if (OnCompletion) OnCompletion(*this);
    }
}

// Children report before their parent, each at most once thanks to the flags, so repeated walks
// are harmless. The list is copied because callbacks may add dependencies during the loop.
void KoBackgroundTask::DeepNotifyOfCompletion() {
    if (_dependencies != nullptr) {
        const TaskList copy = *_dependencies;
        for (const auto& dependency : copy) dependency->DeepNotifyOfCompletion();
    }
    if (IsFinished()) NotifyOfCompletion();
}

std::string KoBackgroundTask::ToString() const {
    std::string text = "[" + std::to_string(TaskId) + "] " + SummaryString + " - State: " + StateName(_state) +
                       " Time: " + Duration().ToString();
    if (_dependencies != nullptr) {
        text += " - Dependencies=" + std::to_string(_dependencies->size()) + " [";
        for (std::size_t i = 0; i < _dependencies->size(); ++i) {
            if (i > 0) text += ",";
            text += "'" + (*_dependencies)[i]->SummaryString + "'";
        }
        text += "]";
    }
    if (_result != nullptr) text += "  Result : " + _result->ToString();
    return text;
}

void KoBackgroundTask::StartTaskInternal() {
    // A task built with its result completes here; no timer is made and OnStart is not called.
    if (_result != nullptr) {
        _state = TaskState::Complete;
        return;
    }
    if (Timeout > 0) {
        _timer = std::make_unique<KoBackgroundTaskTimeoutTimer>(*this);
        _timer->SetInterval(std::chrono::milliseconds(Timeout));
        try {
            _timer->Start();
        } catch (const std::exception& error) {
            // Nothing can time it (no thread left for the timers): the
            // time-out counts as reached at once, so the task never waits
            // for ever.
            VoDebug::LogError("Background task {0}: its time-out cannot be timed and is taken as reached: {1}",
                              SummaryString, error.what());
            MarkTimeoutPending();
        }
    }
    if (OnStart) OnStart(*this);
    _state = TaskState::Active;
}

void KoBackgroundTask::StopTaskInternal() {
    if (OnStop) OnStop(*this);
}

double KoBackgroundTask::ProgressInternal() const { return GetTimerProgress(); }

void KoBackgroundTask::OnTimerTimeout() {
    // The callback may store a result of its own, and the default failure is then left out.
    if (OnTimeout) OnTimeout(*this);
    if (_result == nullptr) SetResult(KoBackgroundTaskResult::Failure("Timeout"));
}

// Cancelling is a failure stored through SetResult, so its checks also apply to a task that
// already has a result.
void KoBackgroundTask::OnCancel() { SetResult(KoBackgroundTaskResult::Failure("Cancelled")); }

void KoBackgroundTask::OnDependentTaskCompleted(KoBackgroundTask& dependentTask) {
    VoAssert::IsTrue(dependentTask.Parent().get() == this,
                     "Internal error - incorrect parent, task is not a dependency of ours");
}
