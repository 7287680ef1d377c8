/*
 * Formats log lines and sends them to the platform log. The public Log and Warn calls pass through
 * LogUnchecked or WarnUnchecked to WriteFormatted, which fills in the placeholders, has
 * FormatOutput add prefix and context, and ends in Write. LogException builds its own text and
 * joins at FormatOutput. Two process-wide flags can drop the prefix or context of one line, and a
 * per-thread counter records lines passed to Write.
 */
#include "engine/core/base/VoDebug.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <stdexcept>
#include <typeinfo>

#include "engine/core/base/VoComponentExtensions.h"
#include "engine/core/base/VoDiagnosticCounts.h"
#include "engine/core/base/VoSceneObjectExtensions.h"
#include "engine/core/base/VoStringExtensions.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace {

// Any thread may consume these, hence atomic.
std::atomic<bool> g_skipLogPrefixOneTime{false};
std::atomic<bool> g_skipLogContextOneTime{false};

// The mutex guards the subscription number, where 0 means not subscribed.
struct LogHook {
    std::mutex mutex;
    int subscription = 0;
};

LogHook& Hook() {
    static LogHook hook;
    return hook;
}

// Receives engine log lines and ignores them; registering it has no effect on the output.
void OnEngineLog(const std::string& /*text*/, const std::string& /*stackTrace*/, platform::LogLevel /*level*/) {}

// The invariant culture's general form: "MM/dd/yyyy HH:mm:ss".
std::string Now() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // localtime_r fills the caller's own struct, so threads that log at once do not overwrite each
    // other's time.
    localtime_r(&now, &local);
    char buffer[32];
    std::size_t size = std::strftime(buffer, sizeof(buffer), "%m/%d/%Y %H:%M:%S", &local);
    return std::string(buffer, size);
}

// The words begin with a space because they directly follow the time; plain lines get nothing.
const char* LevelWord(VoDebug::IncludePrefixType type) {
    switch (type) {
        case VoDebug::IncludePrefixType::Warning: return " [Warning]";
        case VoDebug::IncludePrefixType::Error: return " [Error]";
        default: return "";
    }
}

thread_local std::uint64_t t_linesWritten = 0;

void Write(platform::LogLevel level, const std::string& line, const VoArg& context) {
    // Counted per thread and before the hand-over. Exceptions reported straight to
    // PlatformLog::LogException bypass this count.
    ++t_linesWritten;
    platform::PlatformLog::Log(level, line, context.GetEngineObject());
}

void WriteFormatted(VoDebug::IncludePrefixType type, platform::LogLevel level, const VoArg& format, const VoArg& a0,
                    const VoArg& a1, const VoArg& a2, const VoArg& context) {
    // Placeholders are filled before the prefix is added, so braces in a product name or context
    // are never treated as placeholders.
    std::string message = VoDebug::FormatStringSafe(format, a0, a1, a2);
    Write(level, VoDebug::FormatOutput(message, context, type), context);
}

// Outside the editor and development builds, everything that asks here is written at the plain Log
// level. The severity word in a main-thread prefix is chosen separately and stays.
platform::LogLevel Level(platform::LogLevel unlessDebugLog) {
    return VoDebug::UseDebugLog() ? platform::LogLevel::Log : unlessDebugLog;
}

}  // namespace

std::uint64_t VoDiagnosticCounts::LinesWrittenOnThisThread() noexcept { return t_linesWritten; }

// The Prod, Verbose, Dev and QA variants share one path; none of them filters by build here.
void VoDebug::LogProd(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    LogUnchecked(format, a0, a1, a2, context);
}
void VoDebug::LogVerbose(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    LogUnchecked(format, a0, a1, a2, context);
}
void VoDebug::LogDev(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    LogUnchecked(format, a0, a1, a2, context);
}
void VoDebug::LogQA(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    LogUnchecked(format, a0, a1, a2, context);
}

void VoDebug::LogEditor(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context, bool addPrefix, bool addContext) {
    // Both flags must be set before the line is formatted, as FormatOutput uses them up. Storing
    // both values also clears any flag still pending from before.
    g_skipLogPrefixOneTime.store(!addPrefix);
    g_skipLogContextOneTime.store(!addContext);
    LogUnchecked(format, a0, a1, a2, context);
}

// As with the Log variants, the names do not change what is written; all go through WarnUnchecked.
void VoDebug::WarnProd(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    WarnUnchecked(format, a0, a1, a2, context);
}
void VoDebug::WarnVerbose(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    WarnUnchecked(format, a0, a1, a2, context);
}
void VoDebug::WarnDev(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    WarnUnchecked(format, a0, a1, a2, context);
}
void VoDebug::WarnQA(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    WarnUnchecked(format, a0, a1, a2, context);
}
void VoDebug::WarnEditor(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    WarnUnchecked(format, a0, a1, a2, context);
}

void VoDebug::LogError(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    WriteFormatted(IncludePrefixType::Error, Level(platform::LogLevel::Error), format, a0, a1, a2, context);
}

void VoDebug::LogException(const std::exception* exception, VoArg context) {
    // A null exception still leaves a line, reading "null: ". Otherwise typeid on the dereferenced
    // exception gives its run-time class rather than std::exception.
    std::string text = exception == nullptr ? std::string("null: ")
                                            : platform::TypeNameOf(typeid(*exception)) + ": " + exception->what();
    // The readable line goes out at Log level with the error prefix. The exception itself is then
    // reported separately, so a non-null one makes two entries.
    Write(platform::LogLevel::Log, FormatOutput(text, context, IncludePrefixType::Error), context);
    if (exception != nullptr) platform::PlatformLog::LogException(*exception, context.GetEngineObject());
}

void VoDebug::LogException(const std::exception_ptr& exception, VoArg context) {
    if (!exception) {
        LogException(nullptr, context);
        return;
    }
    // An exception_ptr cannot be inspected directly, so it is rethrown and caught to reach the
    // object. The address of e is valid only inside the handler, which is why logging happens
    // there.
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        LogException(&e, context);
    } catch (...) {
        // Something not derived from std::exception has no what(), so the line has a fixed text
        // and the pointer itself is passed to the platform.
        Write(platform::LogLevel::Log, FormatOutput("unknown exception: ", context, IncludePrefixType::Error), context);
        platform::PlatformLog::LogException(exception, context.GetEngineObject());
    }
}

void VoDebug::LogException(std::nullptr_t, VoArg context) {
    // The cast selects the pointer overload; a bare nullptr would call this function again without
    // end.
    LogException(static_cast<const std::exception*>(nullptr), context);
}

void VoDebug::LogProdAssetBundles(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    // A null format leaves just the label instead of adding "null". Placeholders in the format
    // survive the joining and are filled in later.
    std::string prefixed = "AssetBundles: " + (format.IsNull() ? std::string() : ParamToString(format));
    LogUnchecked(prefixed, a0, a1, a2, context);
}

void VoDebug::LogEditorTool(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    using platform::LogLevel;
    using platform::PlatformLog;
    // The stack trace setting belongs to the log level, not to one call, so the old value is
    // saved, switched off for this line and put back afterwards.
    platform::StackTraceLogType previous = PlatformLog::GetStackTraceLogType(LogLevel::Log);
    PlatformLog::SetStackTraceLogType(LogLevel::Log, platform::StackTraceLogType::None);
    if (platform::Application::IsEditor()) LogUnchecked(format, a0, a1, a2, context);
    PlatformLog::SetStackTraceLogType(LogLevel::Log, previous);
}

void VoDebug::LogEditorToolError(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    using platform::LogLevel;
    using platform::PlatformLog;
    platform::StackTraceLogType previous = PlatformLog::GetStackTraceLogType(LogLevel::Error);
    PlatformLog::SetStackTraceLogType(LogLevel::Error, platform::StackTraceLogType::None);
    // Unlike LogEditorTool, this does not ask whether the editor is running.
    LogError(format, a0, a1, a2, context);
    PlatformLog::SetStackTraceLogType(LogLevel::Error, previous);
}

void VoDebug::LogUnchecked(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    WriteFormatted(IncludePrefixType::None, platform::LogLevel::Log, format, a0, a1, a2, context);
}

void VoDebug::WarnUnchecked(VoArg format, VoArg a0, VoArg a1, VoArg a2, VoArg context) {
    WriteFormatted(IncludePrefixType::Warning, Level(platform::LogLevel::Warning), format, a0, a1, a2, context);
}

std::string VoDebug::FormatStringSafe(VoArg format, VoArg a0, VoArg a1, VoArg a2) {
    // A message without arguments needs no escaping of its braces.
    if (!format.IsAbsent() && a0.IsAbsent() && a1.IsAbsent() && a2.IsAbsent()) return format.ToString();
    // Arguments become texts here, so scene objects and components appear under their deep names.
    // The strings are locals so that they last through the formatting call.
    std::string t0 = ParamToString(a0);
    std::string t1 = ParamToString(a1);
    std::string t2 = ParamToString(a2);
    return VoStringExtensions::FormatSafe(format, t0, t1, t2);
}

std::string VoDebug::ParamToString(const VoArg& param) {
    // Null is settled before the casts. Scene objects and components then get log names, while any
    // other engine object falls through to its own text.
    if (param.IsNull()) return "null";
    if (const platform::EngineObject* object = param.GetEngineObject()) {
        if (auto* sceneObject = dynamic_cast<const platform::SceneObject*>(object)) {
            return VoSceneObjectExtensions::GetDeepName(sceneObject, true);
        }
        if (auto* component = dynamic_cast<const platform::Component*>(object)) {
            return VoComponentExtensions::GetDeepName(component, false, true);
        }
    }
    return param.ToString();
}

std::string VoDebug::FormatOutput(const VoArg& message, const VoArg& context, IncludePrefixType type) {
    std::string body = ParamToString(message);
    std::string line;
    // Asking uses the flag up, so it must be asked just once per line.
    if (IsSkipLogPrefix()) {
        // Moving is fine here because body is not used again on this path.
        line = std::move(body);
    } else if (platform::Application::IsMainThread()) {
        // Product name and frame count are read on the main thread only; at frame 120 the prefix
        // ends in "[120] - ". Lines from other threads carry just the time, without a severity
        // word.
        line = Now() + LevelWord(type) + " Quorv: " + platform::Application::GetProductName() + " [" +
               std::to_string(platform::Time::GetFrameCount()) + "] - " + body;
    } else {
        line = Now() + " - " + body;
    }
    // The flag is tested first on purpose: a line without context still uses it up. In the other
    // order it would linger and strip the context from a later line.
    if (!IsSkipLogContext() && !context.IsNull()) line += "; context = " + ParamToString(context);
    return line;
}

bool VoDebug::UseDebugLog() {
    return !platform::Application::IsEditor() && !platform::Application::IsDevelopmentBuild();
}

// exchange reads and clears in one atomic step, so two threads cannot both use the same request.
bool VoDebug::IsSkipLogPrefix() noexcept { return g_skipLogPrefixOneTime.exchange(false); }

bool VoDebug::IsSkipLogContext() noexcept { return g_skipLogContextOneTime.exchange(false); }

bool VoDebug::ObjectsAreEqual(const VoArg& a, const VoArg& b) noexcept {
    // Settles a null left side without calling Equals on it: it equals only another null.
    if (a.IsNull()) return b.IsNull();
    return a.Equals(b);
}

void VoDebug::RegisterLogCallback() {
    LogHook& hook = Hook();
    // The lock spans both the test and the subscription, so two threads registering together still
    // subscribe once. Repeated calls do nothing.
    std::lock_guard lock(hook.mutex);
    if (hook.subscription != 0) return;
    hook.subscription = platform::PlatformLog::Subscribe(&OnEngineLog);
}

void VoDebug::DeregisterLogCallback() {
    LogHook& hook = Hook();
    std::lock_guard lock(hook.mutex);
    if (hook.subscription == 0) return;
    platform::PlatformLog::Unsubscribe(hook.subscription);
    // Going back to 0 lets a later RegisterLogCallback subscribe again and makes a second
    // deregistration harmless.
    hook.subscription = 0;
}

// Ignores the path and gives null, so a line logged with this context has no engine object
// attached.
const platform::EngineObject* VoDebug::EditorOnly_ContextFromAssetPath(std::string_view /*path*/) noexcept {
    return nullptr;
}

void VoDebug::TriggerCrashAtNativePlatformLevel() { platform::PlatformLog::NativeAbort(); }

// Throws to the caller, unlike the native abort above, so an exception handler can catch it.
void VoDebug::TriggerTestException() { throw std::runtime_error("Test exception for debugging."); }
