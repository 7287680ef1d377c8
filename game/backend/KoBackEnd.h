#pragma once
// The game's back-end root: one object for the process, created on first use,
// whose creation starts the back-end services in a fixed order (the task
// monitor, the publisher SDK glue, the server environments, the remote-config
// facade, the config manager, analytics, the store, the player manager) and
// whose update loop "Background Task Manager" steps every started background
// task once per frame until it finishes.
//
//   KoBackEnd::Start();                    // the game's main class, first
//   KoBackEnd::Instance().StartTask(task, [](KoBackgroundTask& done) { ... });

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/base/DateTime.h"
#include "engine/core/base/VoLockedSingleton.h"
#include "game/backend/KoBackgroundTask.h"

class VoYieldInstruction;

class KoBackEnd {
public:
    static constexpr const char* Name = "KoBackEnd";
    static constexpr const char* MonitorLoopTag = "Background Task Manager";
    static constexpr int ReportActiveTasksFrequency = 30;

    using OnBackgroundTaskComplete = KoBackgroundTask::OnCompleteCallback;
    using StringPairs = std::vector<std::pair<std::string, std::string>>;

    // Created and initialised under the lock on first use; a call from the
    // initialisation itself gets the instance being initialised. A start-up
    // step that throws reaches this call; the instance stays, partly
    // initialised, and later calls return it without starting it again.
    static KoBackEnd& Instance();
    static KoBackEnd* TryGetInstance() noexcept { return VoLockedSingleton<KoBackEnd>::TryGetInstance(); }
    static void Start() { (void)Instance(); }
    // The production line "KoBackEnd - " and the message.
    static void Log(const std::string& message);
    // "" for none; else "HTTP Headers : " and "key = value\n" per entry.
    static std::string KeyValueStringDictionaryToString(const StringPairs* headers);
    void StartNetworkMonitoring() {}

    // onCompletion may be null; a null one keeps a callback set on the task.
    void StartTask(const std::shared_ptr<KoBackgroundTask>& task, OnBackgroundTaskComplete onCompletion = nullptr);
    bool VerifyTaskIsActive(const KoBackgroundTask& task) const;
    // The body of the monitor loop; continue-next-frame every time.
    VoYieldInstruction* MonitorLoop();

    std::size_t TaskCount() const noexcept { return _backgroundTasks.size(); }
    // Drops every listed task; for tests only.
    void ClearTasksForTests() { _backgroundTasks.clear(); }

private:
    friend class VoLockedSingleton<KoBackEnd>;
    KoBackEnd() = default;
    void InitializeInstance();
    // The start-up sequence; run once, from the creation.
    void Initialize();

    // Newest first.
    std::list<std::shared_ptr<KoBackgroundTask>> _backgroundTasks;
    std::int32_t _taskId = 1;
    DateTime _lastReportTime = DateTime::MinValue();
};
