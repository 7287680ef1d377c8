/*
 * Rejects a notification file in which two entries share an Id.
 */
#include "game/config/KoLocalNotifications.h"

#include <memory>
#include <set>

std::optional<std::string> KoLocalNotifications::DoCustomValidation() const {
    std::set<int> seen;
    for (const std::shared_ptr<VoValue>& child : Children()) {
        const auto* notification = dynamic_cast<const VoLocalNotification*>(child.get());
        if (notification == nullptr) continue;
        const int id = notification->Id->Value();
        // The insert fails on a repeated Id, so two notifications with unset Ids collide on 0.
        // Children of other types were skipped above.
        if (!seen.insert(id).second) {
            return "Each notification must have a unique Id.  Found duplicates of Id=" + std::to_string(id);
        }
    }
    return VoClientConfigFile::DoCustomValidation();
}
