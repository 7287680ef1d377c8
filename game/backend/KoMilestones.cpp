#include "game/backend/KoMilestones.h"

#include <memory>

void KoMilestones::SetCompleted(const std::string& flag) {
    auto value = std::make_shared<VoBool>(true, VoValidityChecks::Default);
    value->SetMergeRule(VoMergeRule::Max);
    Set(flag, std::move(value), VoValueSource::UnsavedChanges, true);
}

bool KoMilestones::IsCompleted(const std::string& flag) const {
    const VoBool* value = GetValue(flag, nullptr);
    return value != nullptr && !value->IsNullOrUndefined() && value->Value();
}
