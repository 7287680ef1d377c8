#pragma once
// A set of named one-time flags in the player's record (tutorial variables,
// map tutorials, one-time purchases). A flag once set merges by maximum, so
// it stays set whichever copy of the record is merged in.

#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/values/VoBool.h"

class KoMilestones : public VoDictionary<VoBool> {
public:
    KoMilestones() : VoDictionary(VoValidityChecks::Optional) {}

    // Replaces any earlier flag of that name.
    void SetCompleted(const std::string& flag);
    bool IsCompleted(const std::string& flag) const;

    // For declaring a device-only field.
    KoMilestones& DisableSync() noexcept {
        VoValue::DisableSync();
        return *this;
    }

protected:
    // A flag read from a file or a downloaded copy is made as SetCompleted
    // makes one: the merge rule is not written, so it is given here.
    std::shared_ptr<VoValue> CreateChildForNode(const std::string& key, const boost::json::value& node,
                                                VoValueSource source) override;
};
