/*
 * Makes the dictionary's flags through one helper, whether the game sets them or they are decoded
 * from a record, so that both kinds carry the same merge rule.
 */
#include "game/backend/KoMilestones.h"

#include <memory>

namespace {

// A flag set here holds true; one read holds what it was read as.
std::shared_ptr<VoBool> NewFlag(bool set) {
    auto value = set ? std::make_shared<VoBool>(true, VoValidityChecks::Default)
                     : std::make_shared<VoBool>(VoValidityChecks::Default);
    value->SetMergeRule(VoMergeRule::Max);
    return value;
}

}  // namespace

void KoMilestones::SetCompleted(const std::string& flag) {
    Set(flag, NewFlag(true), VoValueSource::UnsavedChanges, true);
}

std::shared_ptr<VoValue> KoMilestones::CreateChildForNode(const std::string& key, const boost::json::value& node,
                                                          VoValueSource source) {
    std::shared_ptr<VoBool> value = NewFlag(false);
    value->SetKey(key);
    value->Decode(node, source);
    return value;
}

// A missing flag, a null or undefined one and one read as false all count as not completed.
bool KoMilestones::IsCompleted(const std::string& flag) const {
    const VoBool* value = GetValue(flag, nullptr);
    return value != nullptr && !value->IsNullOrUndefined() && value->Value();
}
