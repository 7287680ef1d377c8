#include "platform/sdk/hlvReporting.h"

#include "platform/sdk/HlvCall.h"

std::optional<std::string> hlvReporting::getLumoId() {
    return HlvCall::String(native::javaclass::HlvReporting, "getLumoId");
}
void hlvReporting::logEvent(const std::optional<std::string>&) { HlvCall::NotImplemented(); }
void hlvReporting::logEventWithParameters(const std::optional<std::string>&,
                                          const std::optional<HlvStringDictionary>&) {
    HlvCall::NotImplemented();
}
void hlvReporting::logEventWithParameters(const std::optional<std::string>&,
                                          const std::optional<std::vector<std::string>>&,
                                          const std::optional<std::vector<std::string>>&) {
    HlvCall::NotImplemented();
}
void hlvReporting::logSingleFireEvent(const std::optional<std::string>&) { HlvCall::NotImplemented(); }
