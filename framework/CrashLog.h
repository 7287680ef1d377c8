#pragma once
// A log record as the crash reporter captures it, and how it is to be shown.

#include <cstdint>
#include <string>

#include "platform/engine/PlatformLog.h"

namespace Thornvale::UF {

// Error 0, Assert 1, Warning 2, Log 3, Exception 4.
using LogType = platform::LogType;

struct CrashReporterLog {
    std::string logString;
    std::string stackTrace;
    LogType type = LogType::Error;

    // By type number, then message, then stack text.
    int CompareTo(const CrashReporterLog& other) const;
    bool SameAs(const CrashReporterLog& other) const {
        return type == other.type && logString == other.logString && stackTrace == other.stackTrace;
    }
};

enum class LogDisplayOptions : std::int32_t {
    Hidden = 0,     // consumed without showing
    Skippable = 1,  // shown; the player may continue
    Killing = 2,    // shown; the player cannot continue
};

// What the crash dialog shows for one report.
struct CrashReportContextData {
    std::string crashInfo;
    std::string callStack;
    bool isSkippable = false;
    bool isRepeat = false;
};

// Error, Assert and Exception are crashes; Warning and Log are feedback.
inline bool IsCrashType(LogType type) {
    return type == LogType::Error || type == LogType::Assert || type == LogType::Exception;
}

}  // namespace Thornvale::UF
