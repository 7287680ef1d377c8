#pragma once
// Timing log of launch events and timed actions. Inert in the shipped
// configuration: it keeps its records but writes nothing. Main thread only.

#include <map>
#include <string>

#include "engine/core/app/VoApplication.h"
#include "engine/core/base/VoArg.h"

class VoDebugTimer {
public:
    // Local start times of running actions, by id.
    static std::map<std::string, DateTime>& TimedActions();
    // The map set-up state turns launch events off.
    static inline bool EnableLogLaunchEvent = true;

    static void LogLaunchEvent(VoArg eventName, VoArg message);
    // Records the current time under the id unless it is already running.
    static void LogActionStart(VoArg id, VoArg message);
    // Takes the id's record out.
    static void LogActionEnd(VoArg id, VoArg message);
    static void Log(VoArg actionType, VoArg message, DateTime startTime, bool includeDuration);
    // Not available in this build: throws std::logic_error.
    static void ConvertTimingLogsToTSV();
};
