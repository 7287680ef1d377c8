/*
 * Brings the game's back-end services up in a fixed order and steps background tasks until they
 * finish. The Instance call that creates the object runs Initialize, and a failure there is thrown
 * to that caller. StartTask numbers a task, starts it if needed and lists it in _backgroundTasks;
 * MonitorLoop then updates the listed tasks and notifies, stops and removes those that are
 * complete.
 */
#include "game/backend/KoBackEnd.h"

#include <algorithm>
#include <exception>
#include <typeinfo>
#include <utility>

#include "engine/config/manager/VoConfigManager.h"
#include "engine/config/manager/VoConfigService.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/server/VoServerSettingsManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoBackEndTime.h"
#include "game/backend/KoHlvSdk.h"
#include "game/backend/KoNotificationManager.h"
#include "game/backend/KoPlayerManager.h"
#include "game/backend/KoRewardedVideoManager.h"
#include "game/backend/KoServerSettingsManager.h"
#include "game/backend/KoStore.h"

namespace {

// A start-up that failed on this thread, for the Instance call that ran it.
// The singleton helper only sees a normal return, so it keeps the instance
// instead of making a second back end (and a second monitor loop) next time.
thread_local std::exception_ptr startupFailure;

// The current environment's record; none when the build names no
// environment or one without settings.
std::shared_ptr<KoServerSettingsManager::KoServerSettings> CurrentServerSettings() {
    if (!VoServerSettingsManager::HasCurrentSettings()) {
        VoDebug::WarnProd("KoBackEnd - {0}",
                          "No server settings for the current environment: content downloads have no address");
        return nullptr;
    }
    // A null record passes through as null, but one of another type throws. The exception leaves
    // Initialize early, so the services after that point are not started.
    const std::shared_ptr<IVoServerSettings> current = VoServerSettingsManager::GetCurrentSettings();
    auto settings = std::dynamic_pointer_cast<KoServerSettingsManager::KoServerSettings>(current);
    if (current != nullptr && settings == nullptr) throw std::bad_cast();
    return settings;
}

// What the player manager sets a newly current player up with.
void InstallPlayerSetupHooks() {
    KoNotificationManager::InstallHooks();
    // Starts from the hooks already in place and replaces a single one; building a fresh set would
    // lose those installed before.
    KoPlayerManager::UserSetupHooks hooks = KoPlayerManager::CurrentUserSetupHooks();
    hooks.UpdateRewardedVideoConsent = [](bool limitDataUsage) {
        KoRewardedVideoManager::Instance()->UpdateConsentStatus(limitDataUsage);
    };
    KoPlayerManager::SetUserSetupHooks(std::move(hooks));
}

}  // namespace

KoBackEnd& KoBackEnd::Instance() {
    KoBackEnd& instance = VoLockedSingleton<KoBackEnd>::Instance();
    // The exchange clears the failure as it is thrown, so it surfaces once. A later call returns
    // the instance with whatever part of the start-up was completed.
    if (startupFailure) std::rethrow_exception(std::exchange(startupFailure, nullptr));
    return instance;
}

void KoBackEnd::InitializeInstance() {
    try {
        Initialize();
    } catch (...) {
        startupFailure = std::current_exception();
    }
}

void KoBackEnd::Initialize() {
    // Stepped from the next frame on: tasks started below are first stepped there.
    VoMasterLoopRunner::Instance().StartLoop(VoUpdateLoop([this] { return MonitorLoop(); }), MonitorLoopTag, false,
                                             VoLoopPhase::Update);
    KoHlvSdk::Start();
    KoServerSettingsManager::Intialize();
    // The no-op peer until the game-server login installs the backend's.
    VoConfigService::Instance().Initialize(nullptr);
    const std::shared_ptr<KoServerSettingsManager::KoServerSettings> settings = CurrentServerSettings();
    VoConfigManager::Touch();
    if (settings != nullptr) {
        // The download addresses have to be in place before VoConfigManager::Start below. Without
        // settings they keep the values they had.
        VoConfigManager& configManager = VoConfigManager::Instance();
        configManager.Cdn = settings->DownloadableAssets();
        configManager.CdnFallback = settings->DownloadableAssetsFallback();
    }
    VoConfigManager::Start();
    VoSingletonComponent<KoAnalytics>::Touch();
    KoStore::Start();
    // Installed before the player manager starts, so the hooks are there for the first player it
    // makes current.
    InstallPlayerSetupHooks();
    KoPlayerManager::Start();
}

void KoBackEnd::Log(const std::string& message) { VoDebug::LogProd("KoBackEnd - {0}", message); }

std::string KoBackEnd::KeyValueStringDictionaryToString(const StringPairs* headers) {
    // Null gives an empty string, while an empty list still gives the heading. One pair A, 1 gives
    // "HTTP Headers : A = 1" and a line break.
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
    // Adds in unsigned arithmetic because signed overflow is undefined: after 2147483647 the next
    // id is -2147483648.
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
    // Gives the task its first step at once. It is listed even if already complete, because
    // NotifyOfCompletion is called from MonitorLoop.
    task->Update();
    // A task listed twice would be stepped and finished twice.
    if (!listed) _backgroundTasks.push_front(task);
}

bool KoBackEnd::VerifyTaskIsActive(const KoBackgroundTask& task) const {
    // Compares addresses, so two separate tasks with equal contents count as different.
    return std::any_of(_backgroundTasks.begin(), _backgroundTasks.end(),
                       [&task](const std::shared_ptr<KoBackgroundTask>& listed) { return listed.get() == &task; });
}

VoYieldInstruction* KoBackEnd::MonitorLoop() {
    const DateTime now = KoBackEndTime::UtcNow();
    // The seconds field of the span, as the report has always been paced.
    const bool report = (now - _lastReportTime).Seconds() > ReportActiveTasksFrequency;
    // Moves only when a report is due; the steps in between go on measuring from the last one.
    if (report) _lastReportTime = now;
    bool headerLogged = false;

    for (auto it = _backgroundTasks.begin(); it != _backgroundTasks.end();) {
        // Taken before the task can be erased, which would invalidate it. A task started from a
        // callback goes to the front of the list and is therefore first stepped by the next pass.
        auto next = std::next(it);
        // Held here: callbacks may drop the owner's reference.
        const std::shared_ptr<KoBackgroundTask> task = *it;
        task->Update();
        if (task->IsComplete()) {
            Log("Task FINISHED : " + task->ToString());
            // The default result is stored before the notification, so callbacks do not run ahead
            // of it. The task is stopped and removed only after they return.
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
