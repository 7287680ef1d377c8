#include "platform/sdk/hlvRating.h"

#include "platform/sdk/HlvCall.h"

namespace {
constexpr const char* Java = native::javaclass::HlvRating;
}

bool hlvRating::canShowMainMenuRateButton() { return HlvCall::Bool(Java, "canShowMainMenuRateButton"); }
void hlvRating::mainMenuGiveFeedback() { HlvCall::Void(Java, "mainMenuGiveFeedback"); }
void hlvRating::mainMenuRateApp() { HlvCall::Void(Java, "mainMenuRateApp"); }
void hlvRating::userDidSignificantEvent() { HlvCall::Void(Java, "userDidSignificantEvent"); }
void hlvRating::enableRatingsPrompt() { HlvCall::Void(Java, "enableRatingsPrompt"); }
void hlvRating::disableRatingsPrompt() { HlvCall::Void(Java, "disableRatingsPrompt"); }

std::int64_t hlvDiskUtils::availableDiskSpace() {
    return HlvCall::Long(native::javaclass::HlvDiskUtils, "availableDiskSpace");
}
