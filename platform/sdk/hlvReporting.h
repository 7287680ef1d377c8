#pragma once
// The publisher SDK's second event interface: only the social user id query
// is available on this platform; the rest throw VoNotImplementedException
// without a call.

#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/HlvUtilities.h"

class hlvReporting {
public:
    // "getLumoId" () on "com.halvaneworks.hlvengineandroid.hlvReportingEngineWrapper".
    static std::optional<std::string> getLumoId();
    static void logEvent(const std::optional<std::string>& eventName);
    static void logEventWithParameters(const std::optional<std::string>& eventName,
                                       const std::optional<HlvStringDictionary>& parameters);
    static void logEventWithParameters(const std::optional<std::string>& eventName,
                                       const std::optional<std::vector<std::string>>& additionalDetailsKeys,
                                       const std::optional<std::vector<std::string>>& additionalDetailsValues);
    static void logSingleFireEvent(const std::optional<std::string>& eventName);
};
