/*
 * Pairs the start and end of named actions through one shared map: a start stores the current time
 * under its id, and the matching end takes it out and hands it to Log. Launch events go to Log
 * directly, measured from the launch time. Log works out the durations but writes nothing.
 */
#include "engine/core/debug/VoDebugTimer.h"

#include <stdexcept>

std::map<std::string, DateTime>& VoDebugTimer::TimedActions() {
    static std::map<std::string, DateTime> actions;
    return actions;
}

void VoDebugTimer::LogLaunchEvent(VoArg eventName, VoArg message) {
    if (message.IsNull() || !EnableLogLaunchEvent) return;
    const std::string line = eventName.ToString() + ": " + message.ToString();
    Log("LaunchEvent", line, VoApplication::LaunchTime(), false);
}

void VoDebugTimer::LogActionStart(VoArg id, VoArg message) {
    if (id.IsNull()) return;
    // try_emplace leaves an existing entry alone, so a repeated start keeps the first time.
    TimedActions().try_emplace(id.ToString(), DateTime::Now());
}

void VoDebugTimer::LogActionEnd(VoArg id, VoArg message) {
    if (id.IsNull()) return;
    auto& actions = TimedActions();
    auto found = actions.find(id.ToString());
    if (found == actions.end()) return;
    // Copied out first, because the erase invalidates the iterator.
    const DateTime startTime = found->second;
    actions.erase(found);
    Log("ActionEnd", message, startTime, true);
}

void VoDebugTimer::Log(VoArg actionType, VoArg message, DateTime startTime, bool includeDuration) {
    const auto now = DateTime::Now();
    [[maybe_unused]] const auto sinceLaunch = now - VoApplication::LaunchTime();
    [[maybe_unused]] const TimeSpan duration = includeDuration ? now - startTime : TimeSpan::Zero();
    // The shipped configuration writes no timing log.
}

void VoDebugTimer::ConvertTimingLogsToTSV() {
    throw std::logic_error("ConvertTimingLogsToTSV is not available in this build.");
}
