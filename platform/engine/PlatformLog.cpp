/*
 * Sends log messages down one path: the public calls choose a level and a kind, capture a stack
 * trace if that kind's setting asks for one, and hand the result to Dispatch, which writes to the
 * sink and then calls the subscribers. The state is one function-local object with a mutex for the
 * sink and another for the subscriber list, which are not held together. The stack-trace settings
 * are atomics and need neither lock.
 */
#include "platform/engine/PlatformLog.h"

#include <execinfo.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <utility>

#include "platform/engine/EngineObject.h"

namespace platform {

namespace {

// One of the two callbacks is set and the other is null, depending on which subscribe call made
// the entry. Sharing them makes the copy in Dispatch cheap and keeps a callback alive if it
// unsubscribes itself while running.
struct Subscriber {
    int id;
    std::shared_ptr<PlatformLog::MessageCallback> callback;
    std::shared_ptr<PlatformLog::ThreadedCallback> threaded;
};

struct LogState {
    std::mutex sinkMutex;  // serialises writes and guards the sink pointer
    std::shared_ptr<LogSink> sink = std::make_shared<ConsoleLogSink>();
    std::mutex subscriberMutex;
    std::vector<Subscriber> subscribers;
    int nextSubscriberId = 1;
    // One per LogType.
    std::array<std::atomic<StackTraceLogType>, 5> stackTraceTypes{StackTraceLogType::None, StackTraceLogType::None,
                                                                  StackTraceLogType::None, StackTraceLogType::None,
                                                                  StackTraceLogType::None};
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

// The two enums number the same names differently, so a cast would not do: LogLevel::Log is 0,
// which as a LogType means Error.
LogType TypeOfLevel(LogLevel level) noexcept {
    switch (level) {
        case LogLevel::Log: return LogType::Log;
        case LogLevel::Warning: return LogType::Warning;
        case LogLevel::Error: break;
    }
    return LogType::Error;
}

// Keeps the array index in range: a value of 7 falls back to the Error entry, and so does -1,
// which turns into a huge unsigned number.
std::size_t TypeIndex(LogType type) noexcept {
    auto index = static_cast<std::size_t>(type);
    return index < 5 ? index : static_cast<std::size_t>(LogType::Error);
}

// ScriptOnly and Full give the same trace here, of at most 64 frames; None costs no stack walk.
std::string CaptureStackTrace(StackTraceLogType type) {
    if (type == StackTraceLogType::None) return {};
    std::array<void*, 64> frames{};
    int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    char** symbols = backtrace_symbols(frames.data(), count);
    // If the symbols cannot be allocated, the message still goes out, without a trace.
    if (symbols == nullptr) return {};
    std::string trace;
    // Skip this function and the log entry point.
    for (int i = 2; i < count; ++i) {
        trace += symbols[i];
        trace += '\n';
    }
    // The names share one allocation with the array, so a single free releases them together.
    std::free(symbols);
    return trace;
}

void Dispatch(LogLevel level, LogType type, const std::string& text, const std::string& stackTrace,
              const EngineObject* context) {
    LogState& state = State();
    {
        // Held for the whole write, which keeps the lines of different threads apart. The mutex is
        // not recursive, so a sink must not log from inside Write.
        std::lock_guard lock(state.sinkMutex);
        if (state.sink) state.sink->Write(level, text, stackTrace, context);
    }
    // Callbacks run outside the locks so that they may log themselves.
    std::vector<Subscriber> subscribers;
    {
        std::lock_guard lock(state.subscriberMutex);
        // The copy fixes who hears this message: a callback removed meanwhile by another one is
        // still called, and one added meanwhile starts with a later message.
        subscribers = state.subscribers;
    }
    for (const Subscriber& subscriber : subscribers) {
        if (subscriber.callback) (*subscriber.callback)(text, stackTrace, level);
        if (subscriber.threaded) (*subscriber.threaded)(text, stackTrace, type);
    }
}

}  // namespace

void ConsoleLogSink::Write(LogLevel level, const std::string& text, const std::string& stackTrace,
                           const EngineObject* /*context*/) {
    std::FILE* stream = level == LogLevel::Log ? stdout : stderr;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    if (!stackTrace.empty()) std::fwrite(stackTrace.data(), 1, stackTrace.size(), stream);
    // Flushed at once because std::abort need not write out buffered text, and the last lines
    // before an abort matter most.
    std::fflush(stream);
}

void CapturingLogSink::Write(LogLevel level, const std::string& text, const std::string& stackTrace,
                             const EngineObject* context) {
    Entry entry{level, text, stackTrace, 0, {}};
    if (context != nullptr) {
        // The id is stored beside the weak reference because the reference is empty for an object
        // that no shared_ptr owns, and expires with one that is.
        entry.contextInstanceId = context->GetInstanceID();
        entry.context = context->weak_from_this();
    }
    std::lock_guard lock(_mutex);
    _entries.push_back(std::move(entry));
}

// Returns a copy, so a test can walk it while other threads go on logging.
std::vector<CapturingLogSink::Entry> CapturingLogSink::Entries() const {
    std::lock_guard lock(_mutex);
    return _entries;
}

std::vector<std::string> CapturingLogSink::Texts() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> texts;
    texts.reserve(_entries.size());
    for (const Entry& entry : _entries) texts.push_back(entry.text);
    return texts;
}

void CapturingLogSink::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

void PlatformLog::Log(LogLevel level, const std::string& text, const EngineObject* context) {
    Dispatch(level, TypeOfLevel(level), text, CaptureStackTrace(GetStackTraceLogType(level)), context);
}

void PlatformLog::LogAssertion(const std::string& text, const EngineObject* context) {
    Dispatch(LogLevel::Error, LogType::Assert, text, CaptureStackTrace(GetStackTraceLogType(LogType::Assert)), context);
}

void PlatformLog::LogException(const std::exception_ptr& exception, const EngineObject* context) {
    if (!exception) return;
    // Throwing the exception again is the way to reach its type. Those derived from std::exception
    // go to the other overload; the rest have no text to read and get a fixed one.
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        LogException(e, context);
    } catch (...) {
        Dispatch(LogLevel::Error, LogType::Exception, "unknown exception",
                 CaptureStackTrace(GetStackTraceLogType(LogType::Exception)), context);
    }
}

void PlatformLog::LogException(const std::exception& exception, const EngineObject* context) {
    // typeid looks through the reference to the actual type, so a std::out_of_range is logged
    // under its own name, not as std::exception.
    std::string text = TypeNameOf(typeid(exception)) + ": " + exception.what();
    Dispatch(LogLevel::Error, LogType::Exception, text, CaptureStackTrace(GetStackTraceLogType(LogType::Exception)),
             context);
}

StackTraceLogType PlatformLog::GetStackTraceLogType(LogLevel level) noexcept {
    return GetStackTraceLogType(TypeOfLevel(level));
}

void PlatformLog::SetStackTraceLogType(LogLevel level, StackTraceLogType type) noexcept {
    SetStackTraceLogType(TypeOfLevel(level), type);
}

StackTraceLogType PlatformLog::GetStackTraceLogType(LogType type) noexcept {
    return State().stackTraceTypes[TypeIndex(type)].load();
}

void PlatformLog::SetStackTraceLogType(LogType logType, StackTraceLogType type) noexcept {
    State().stackTraceTypes[TypeIndex(logType)].store(type);
}

int PlatformLog::Subscribe(MessageCallback callback) {
    LogState& state = State();
    std::lock_guard lock(state.subscriberMutex);
    // Ids start at 1, are shared with SubscribeThreaded and are not handed out again after
    // Unsubscribe.
    int id = state.nextSubscriberId++;
    state.subscribers.push_back({id, std::make_shared<MessageCallback>(std::move(callback)), nullptr});
    return id;
}

int PlatformLog::SubscribeThreaded(ThreadedCallback callback) {
    LogState& state = State();
    std::lock_guard lock(state.subscriberMutex);
    int id = state.nextSubscriberId++;
    state.subscribers.push_back({id, nullptr, std::make_shared<ThreadedCallback>(std::move(callback))});
    return id;
}

void PlatformLog::Unsubscribe(int subscriptionId) {
    LogState& state = State();
    std::lock_guard lock(state.subscriberMutex);
    // An unknown id matches nothing and is ignored.
    std::erase_if(state.subscribers, [&](const Subscriber& s) { return s.id == subscriptionId; });
}

std::shared_ptr<LogSink> PlatformLog::SetSink(std::shared_ptr<LogSink> sink) {
    LogState& state = State();
    if (!sink) sink = std::make_shared<ConsoleLogSink>();
    std::lock_guard lock(state.sinkMutex);
    // After the swap the parameter holds the previous sink. Writes take the same mutex, so the
    // previous sink receives nothing more once this returns.
    std::swap(state.sink, sink);
    return sink;
}

void PlatformLog::NativeAbort() { std::abort(); }

}  // namespace platform
