#pragma once
// A console-log filter of the SDK layer: a text goes to the console when its
// priority passes the current level. Development builds start at Default,
// others at Suppress.
//
//   HLVEngineExample::LogManager::GetInstance().DebugLogToConsole("ready", HLVEngineExample::LoggingPriority::Critical);

#include <cstdint>
#include <optional>
#include <string>

namespace HLVEngineExample {

enum class LogLevel : std::int32_t { Suppress = 0, Minimal = 1, Default = 2, Verbose = 3 };
enum class LoggingPriority : std::int32_t { Low = 0, Default = 1, Critical = 2 };

class LogManager {
public:
    // Created on first use; main thread.
    static LogManager& GetInstance();

    LogLevel CurrentLogLevel;

    // Low passes at Verbose, Default at Default and above, Critical (and any
    // other priority) always, except that Suppress and an empty text write nothing.
    void DebugLogToConsole(const std::optional<std::string>& outputString, LoggingPriority priority) const;

    LogManager();
};

}  // namespace HLVEngineExample
