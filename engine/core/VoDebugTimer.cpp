/*
 * Pairs the start and end of named actions through one shared map from id to start time.
 * LogActionStart adds an entry; LogActionEnd takes it out and passes its time to Log, which
 * computes the spans but writes nothing. Launch events bypass the map and count from the launch
 * time.
 */
#include "engine/core/VoDebugTimer.h"

#include <chrono>
#include <stdexcept>

std::map<std::string, VoApplication::TimePoint>& VoDebugTimer::TimedActions() {
    static std::map<std::string, VoApplication::TimePoint> actions;
    return actions;
}

void VoDebugTimer::LogLaunchEvent(VoArg eventName, VoArg message) {
    if (message.IsNull() || !EnableLogLaunchEvent) return;
    const std::string line = eventName.ToString() + ": " + message.ToString();
    Log("LaunchEvent", line, VoApplication::LaunchTime(), false);
}

void VoDebugTimer::LogActionStart(VoArg id, VoArg message) {
    if (id.IsNull()) return;
    // An id already being timed keeps its first start: starts at 0 s and 2 s with an end at 5 s
    // give 5 s.
    TimedActions().try_emplace(id.ToString(), std::chrono::system_clock::now());
}

void VoDebugTimer::LogActionEnd(VoArg id, VoArg message) {
    if (id.IsNull()) return;
    auto& actions = TimedActions();
    auto found = actions.find(id.ToString());
    if (found == actions.end()) return;
    // Copied out first, because erase invalidates found.
    const VoApplication::TimePoint startTime = found->second;
    actions.erase(found);
    Log("ActionEnd", message, startTime, true);
}

void VoDebugTimer::Log(VoArg actionType, VoArg message, VoApplication::TimePoint startTime, bool includeDuration) {
    const auto now = std::chrono::system_clock::now();
    [[maybe_unused]] const auto sinceLaunch = now - VoApplication::LaunchTime();
    [[maybe_unused]] const auto duration = includeDuration ? now - startTime : VoApplication::TimePoint::duration{};
    // The shipped configuration writes no timing log.
}

void VoDebugTimer::ConvertTimingLogsToTSV() {
    throw std::logic_error("ConvertTimingLogsToTSV is not available in this build.");
}
