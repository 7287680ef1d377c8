/*
 * Collects crash records from any thread into a queue and shows them one at a time from the main
 * thread. The engine callbacks set up on waking feed Enqueue, which drops warnings and plain logs.
 * Each frame TryProcessLog takes records in arrival order, picks a display option and stops at the
 * first one DisplayLog puts on screen. The pending queue and the list of errors already met each
 * have their own mutex, and no method holds both at once.
 */
#include "framework/CrashReporter.h"

#include "framework/CrashReporterSettings.h"
#include "framework/HttpCrashReportTransport.h"
#include "framework/SkippableCrashReportMenu.h"
#include "platform/engine/Runtime.h"

namespace Thornvale::UF {

void CrashReporter::AwakeDerived() {
    if (platform::SceneObject* object = GetSceneObject()) platform::DontDestroyOnLoad(*object);
    // Reports are filed over the system's HTTP client unless a transport was
    // put in place before the reporter woke.
    CrashReportTransport::InstallIfAbsent(std::make_shared<HttpCrashReportTransport>());
    // The callbacks capture a weak reference to the queues and not the reporter itself, so one
    // that runs during or after its destruction finds either live queues or nothing, but does not
    // touch a destroyed component.
    std::weak_ptr<Queues> queues = _queues;
    _exceptionSubscription = platform::Runtime::SubscribeUnhandledException([queues](const std::exception_ptr& error) {
        // Held until the callback returns, so the queues cannot be freed while Enqueue uses them.
        auto locked = queues.lock();
        if (!locked || !error) return;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& exception) {
            Enqueue(*locked, exception.what(), {}, LogType::Exception);
        } catch (...) {
            // Not an exception object: still a crash worth showing.
            Enqueue(*locked, "unknown exception", {}, LogType::Exception);
        }
    });
    _logSubscription = platform::PlatformLog::SubscribeThreaded(
        [queues](const std::string& text, const std::string& stackTrace, LogType type) {
            if (auto locked = queues.lock()) Enqueue(*locked, text, stackTrace, type);
        });
}

void CrashReporter::OnDestroyDerived() {
    // The reporter normally lives for the whole run; one that goes stops listening.
    platform::PlatformLog::Unsubscribe(_logSubscription);
    platform::Runtime::UnsubscribeUnhandledException(_exceptionSubscription);
}

void CrashReporter::Enqueue(Queues& queues, const std::string& logString, const std::string& stackTrace, LogType type) {
    // Tested before the lock, so frequent harmless logging does not contend with the main thread.
    if (type == LogType::Warning || type == LogType::Log) return;
    std::lock_guard lock(queues.handleMutex);
    queues.logsToHandle.push_back(Log{logString, stackTrace, type});
}

void CrashReporter::OnLog(const std::string& logString, const std::string& stackTrace, LogType type) {
    Enqueue(*_queues, logString, stackTrace, type);
}

void CrashReporter::OnUnhandledException(const std::exception_ptr& exception) {
    if (!exception) return;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        OnLog(error.what(), {}, LogType::Exception);
    } catch (...) {
        OnLog("unknown exception", {}, LogType::Exception);
    }
}

std::optional<CrashReporter::Log> CrashReporter::DequeueNextLog() {
    std::lock_guard lock(_queues->handleMutex);
    if (_queues->logsToHandle.empty()) return std::nullopt;
    Log next = std::move(_queues->logsToHandle.front());
    _queues->logsToHandle.pop_front();
    return next;
}

// Type, message and stack text must all match, so the same message from another call path counts
// as a new error. The scan is linear in the number of distinct errors shown so far.
bool CrashReporter::IsSkippedLog(const Log& log) const {
    std::lock_guard lock(_queues->skippedMutex);
    for (const Log& skipped : _queues->logsSkipped) {
        if (skipped.SameAs(log)) return true;
    }
    return false;
}

void CrashReporter::MarkAsSkippedLog(const Log& log) {
    std::lock_guard lock(_queues->skippedMutex);
    _queues->logsSkipped.push_back(log);
}

bool CrashReporter::HasSkipped() const {
    std::lock_guard lock(_queues->skippedMutex);
    return !_queues->logsSkipped.empty();
}

std::size_t CrashReporter::PendingCount() const {
    std::lock_guard lock(_queues->handleMutex);
    return _queues->logsToHandle.size();
}

// An expired or destroyed dialog counts as not on screen, so records are still taken and do not
// wait for a dialog that cannot close.
bool CrashReporter::IsDialogOnScreen() const {
    auto ui = UI.lock();
    return ui && !ui->IsDestroyed() && ui->GetActiveSelf();
}

// For example, with error A, A again and exception B queued, the first call shows A as skippable.
// Once the dialog is closed, the next call hides the repeat of A and goes straight on to show B as
// killing.
void CrashReporter::TryProcessLog() {
    if (IsDialogOnScreen()) return;
    while (std::optional<Log> next = DequeueNextLog()) {
        CrashReporterSettings& settings = CrashReporterSettings::Instance();
        // An ignored record leaves no trace: OnDisplayLog is not told and an error is not marked
        // as met.
        if (settings.ShouldIgnoreLog(*next)) continue;
        // Stays Hidden for an error met before. Exceptions and asserts are not compared with
        // earlier ones, so their repeats kill again.
        LogDisplayOptions option = LogDisplayOptions::Hidden;
        if (next->type == LogType::Exception || next->type == LogType::Assert) {
            option = LogDisplayOptions::Killing;
        } else if (next->type == LogType::Error) {
            if (!IsSkippedLog(*next)) {
                // Marked before the display is tried, so an error counts as met even when no
                // dialog could show it.
                MarkAsSkippedLog(*next);
                option = LogDisplayOptions::Skippable;
            }
        }
        // False means nothing was opened, so the loop goes on; without a usable dialog a single
        // call empties the queue.
        if (DisplayLog(option, *next)) return;
    }
}

bool CrashReporter::DisplayLog(LogDisplayOptions displayOptions, const Log& toDisplay) {
    // Called first, so the game hears of hidden records and of those that no dialog can show.
    CrashReporterSettings::Instance().OnDisplayLog(displayOptions, toDisplay);
    if (displayOptions == LogDisplayOptions::Hidden) return false;
    auto menu = Menu.lock();
    auto ui = UI.lock();
    // A reporter placed without its dialog cannot show anything.
    if (!menu || menu->IsDestroyed() || !ui || ui->IsDestroyed()) return false;
    CrashReportContextData context;
    context.crashInfo = toDisplay.logString;
    context.callStack = toDisplay.stackTrace;
    context.isSkippable = displayOptions == LogDisplayOptions::Skippable;
    menu->Show(context);
    ui->SetActive(true);
    return true;
}

}  // namespace Thornvale::UF
