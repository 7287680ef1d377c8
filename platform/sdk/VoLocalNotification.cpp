#include "platform/sdk/VoLocalNotification.h"

namespace {

std::string SpanOr(const VoTimeSpan& span, const char* undefinedText) {
    return span.IsUndefined() ? std::string(undefinedText) : span.Value().ToString();
}

}  // namespace

std::string VoLocalNotification::ToString() const {
    const std::optional<std::string>& icon = IconName->Value();
    return "Id=" + std::to_string(Id->Value()) + "; Title=" + Title->ToString() + "; Content=" + Content->ToString() +
           "; TriggerTime=" + SpanOr(*TriggerTime, "Dynamic") +
           "; EarliestTimeOfDay=" + SpanOr(*EarliestTimeOfDay, "Any") +
           "; LatestTimeOfDay=" + SpanOr(*LatestTimeOfDay, "Any") +
           "; MaxViews=" + (MaxViews->IsUndefined() ? std::string("Unlimited") : std::to_string(MaxViews->Value())) +
           "; IconName=" + icon.value_or(std::string()) + "; autoDismiss=" + (AutoDismiss->Value() ? "True" : "False");
}

std::optional<std::string> VoLocalNotification::DoCustomValidation() const {
    if (!EarliestTimeOfDay->IsUndefined() && !LatestTimeOfDay->IsUndefined() &&
        EarliestTimeOfDay->Value() > LatestTimeOfDay->Value()) {
        return std::string("EarliestTimeOfDay > LatestTimeOfDay");
    }
    return VoClientConfigFile::DoCustomValidation();
}

std::string VoLocalNotification::GetSummaryString() const {
    if (IsDisabled()) return "Disabled";
    if (Title.get() == nullptr || Title->IsUndefined()) return std::string();
    return Title->LocalizedText().value_or(std::string());
}
