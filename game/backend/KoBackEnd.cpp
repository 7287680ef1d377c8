#include "game/backend/KoBackEnd.h"

#include <algorithm>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "game/backend/KoBackEndTime.h"
#include "game/backend/KoNotificationManager.h"

void KoBackEnd::InitializeInstance() {
    VoMasterLoopRunner::Instance().StartLoop(VoUpdateLoop([this] { return MonitorLoop(); }), MonitorLoopTag, false,
                                             VoLoopPhase::Update);
    KoNotificationManager::InstallHooks();
}

void KoBackEnd::Log(const std::string& message) { VoDebug::LogProd("KoBackEnd - {0}", message); }

std::string KoBackEnd::KeyValueStringDictionaryToString(const StringPairs* headers) {
    if (headers == nullptr) return std::string();
    std::string text = "HTTP Headers : ";
    for (const auto& [key, value] : *headers) text += key + " = " + value + "\n";
    return text;
}

void KoBackEnd::StartTask(const std::shared_ptr<KoBackgroundTask>& task, OnBackgroundTaskComplete onCompletion) {
    if (!VoAssert::IsNotNull(task.get())) return;
    if (task->State() == KoBackgroundTask::TaskState::Active) {
        VoAssert::IsTrue(false, "Request has already been started : {0}", task->ToString());
    }
    const bool listed = VerifyTaskIsActive(*task);
    VoAssert::IsFalse(listed, "Task is already in the monitoring list");
    if (onCompletion) task->OnCompletion = std::move(onCompletion);
    task->TaskId = _taskId;
    _taskId = static_cast<std::int32_t>(static_cast<std::uint32_t>(_taskId) + 1u);

    switch (task->State()) {
        case KoBackgroundTask::TaskState::Complete: Log("Added COMPLETE background task : " + task->ToString()); break;
        case KoBackgroundTask::TaskState::Active: Log("Added ACTIVE background task : " + task->ToString()); break;
        case KoBackgroundTask::TaskState::NotStarted:
            Log("Starting background task : " + task->ToString());
            task->StartTaskInternal();
            if (task->State() == KoBackgroundTask::TaskState::NotStarted) {
                VoDebug::LogError("KoBackEnd - {0}", "Bad task : " + task->ToString());
                VoAssert::IsTrue(false, "StartTaskInternal override must set state");
            }
            break;
    }
    task->Update();
    // A task listed twice would be stepped and finished twice.
    if (!listed) _backgroundTasks.push_front(task);
}

bool KoBackEnd::VerifyTaskIsActive(const KoBackgroundTask& task) const {
    return std::any_of(_backgroundTasks.begin(), _backgroundTasks.end(),
                       [&task](const std::shared_ptr<KoBackgroundTask>& listed) { return listed.get() == &task; });
}

VoYieldInstruction* KoBackEnd::MonitorLoop() {
    const DateTime now = KoBackEndTime::UtcNow();
    // The seconds field of the span, as the report has always been paced.
    const bool report = (now - _lastReportTime).Seconds() > ReportActiveTasksFrequency;
    if (report) _lastReportTime = now;
    bool headerLogged = false;

    for (auto it = _backgroundTasks.begin(); it != _backgroundTasks.end();) {
        auto next = std::next(it);
        // Held here: callbacks may drop the owner's reference.
        const std::shared_ptr<KoBackgroundTask> task = *it;
        task->Update();
        if (task->IsComplete()) {
            Log("Task FINISHED : " + task->ToString());
            if (task->Result() == nullptr) task->StoreDefaultResult();
            task->NotifyOfCompletion();
            task->StopTaskInternal();
            _backgroundTasks.erase(it);
        } else if (report && task->State() != KoBackgroundTask::TaskState::Complete) {
            if (!headerLogged) {
                Log(" *** Active background tasks ***");
                headerLogged = true;
            }
            Log("ACTIVE task : " + task->ToString());
        }
        it = next;
    }
    return VoYield::Continue();
}
