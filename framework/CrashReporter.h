#pragma once
// Captures every error, failed assertion and exception the game or the engine
// logs, from any thread, and every exception that nothing caught, and shows
// them one at a time in the crash dialog. It must be placed in a scene with
// its dialog (Menu and UI set before it wakes).
//
// Capture only queues a record under the queue's lock; the main thread takes
// records once per frame, decides how each is shown (a failed assertion or an
// exception kills, the first of an error is skippable, its repeats are
// hidden) and opens the dialog for the first one to show. Records that arrive
// while the dialog is on screen wait.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "framework/CrashLog.h"
#include "framework/SingletonBehavior.h"
#include "platform/engine/SceneObject.h"

namespace Thornvale::UF {

class SkippableCrashReportMenu;

class CrashReporter : public Util::SingletonBehavior<CrashReporter> {
public:
    using Log = CrashReporterLog;

    std::weak_ptr<SkippableCrashReportMenu> Menu;
    // The dialog's canvas object; inactive while no report is shown.
    std::weak_ptr<platform::SceneObject> UI;

    // Any thread.
    void OnLog(const std::string& logString, const std::string& stackTrace, LogType type);
    void OnUnhandledException(const std::exception_ptr& exception);

    std::optional<Log> DequeueNextLog();
    bool IsSkippedLog(const Log& log) const;
    void MarkAsSkippedLog(const Log& log);
    bool HasSkipped() const;

    // Main thread, once per frame.
    void TryProcessLog();
    bool DisplayLog(LogDisplayOptions displayOptions, const Log& toDisplay);

    // Records captured and not yet handled.
    std::size_t PendingCount() const;

protected:
    void AwakeDerived() override;
    void OnDestroyDerived() override;
    void Update() override { TryProcessLog(); }

private:
    // Shared with the engine's callbacks, which may still run on another
    // thread while the component goes away.
    struct Queues {
        mutable std::mutex handleMutex;
        std::deque<Log> logsToHandle;
        mutable std::mutex skippedMutex;
        std::vector<Log> logsSkipped;
    };
    std::shared_ptr<Queues> _queues = std::make_shared<Queues>();
    int _logSubscription = 0;
    int _exceptionSubscription = 0;

    static void Enqueue(Queues& queues, const std::string& logString, const std::string& stackTrace, LogType type);
    bool IsDialogOnScreen() const;
};

}  // namespace Thornvale::UF
