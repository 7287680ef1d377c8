#pragma once
// The engine's log: three levels, a stack-trace setting per level, an
// exception logger, a stream of messages others can subscribe to, and a
// replaceable sink (the console by default, a capturing sink in tests).

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class EngineObject;

enum class LogLevel : std::int32_t { Log = 0, Warning = 1, Error = 2 };
// The kinds of message: asserts and exceptions are written at the error level
// but keep their own kind for threaded listeners and their own stack-trace setting.
enum class LogType : std::int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
enum class StackTraceLogType : std::int32_t { None = 0, ScriptOnly = 1, Full = 2 };

class LogSink {
public:
    virtual ~LogSink() = default;
    // May be called from any thread; calls are serialised by the platform log.
    virtual void Write(LogLevel level, const std::string& text, const std::string& stackTrace,
                       const EngineObject* context) = 0;
};

// Plain lines to stdout, warnings and errors to stderr.
class ConsoleLogSink : public LogSink {
public:
    void Write(LogLevel level, const std::string& text, const std::string& stackTrace,
               const EngineObject* context) override;
};

// Records every message for tests.
class CapturingLogSink : public LogSink {
public:
    struct Entry {
        LogLevel level;
        std::string text;
        std::string stackTrace;
        // Identity of the context; the object itself may be gone by the time a
        // test reads the entry.
        int contextInstanceId = 0;
        std::weak_ptr<const EngineObject> context;
    };

    void Write(LogLevel level, const std::string& text, const std::string& stackTrace,
               const EngineObject* context) override;
    std::vector<Entry> Entries() const;
    std::vector<std::string> Texts() const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
};

class PlatformLog {
public:
    using MessageCallback = std::function<void(const std::string& text, const std::string& stackTrace, LogLevel level)>;

    using ThreadedCallback = std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;

    static void Log(LogLevel level, const std::string& text, const EngineObject* context = nullptr);
    // A failed assertion: an error line whose kind is Assert.
    static void LogAssertion(const std::string& text, const EngineObject* context = nullptr);
    // Records the exception ("<type>: <what>") at the error level with a stack trace.
    static void LogException(const std::exception_ptr& exception, const EngineObject* context = nullptr);
    static void LogException(const std::exception& exception, const EngineObject* context = nullptr);

    // A level stands for the log type of the same name.
    static StackTraceLogType GetStackTraceLogType(LogLevel level) noexcept;
    static void SetStackTraceLogType(LogLevel level, StackTraceLogType type) noexcept;
    static StackTraceLogType GetStackTraceLogType(LogType type) noexcept;
    static void SetStackTraceLogType(LogType logType, StackTraceLogType type) noexcept;

    // Every message, after it reached the sink. Returns a subscription id.
    static int Subscribe(MessageCallback callback);
    static void Unsubscribe(int subscriptionId);
    // Every message with its kind, on the thread that logged it, after it
    // reached the sink. Shares the id space and Unsubscribe with Subscribe.
    static int SubscribeThreaded(ThreadedCallback callback);

    // Null restores the console sink. Returns the sink that was in place.
    static std::shared_ptr<LogSink> SetSink(std::shared_ptr<LogSink> sink);

    // Ends the process with a native abort.
    [[noreturn]] static void NativeAbort();
};

}  // namespace platform
