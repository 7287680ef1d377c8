#include "game/backend/KoHlvSdkNotifications.h"

#include <boost/json.hpp>

#include "engine/config/values/VoJson.h"

KoHlvSdkNotification::KoHlvSdkNotification(const std::string& notification)
    : VoClientConfigFile(ConfigName, VoValidityChecks::Optional, FolderName) {
    DecodeNotification(notification);
}

void KoHlvSdkNotification::DecodeNotification(const std::string& notification) {
    if (notification.empty()) return;
    const VoJsonParseResult parsed = VoJson::Parse(notification);
    // A text that is not JSON decodes nothing; Decode keeps its own errors.
    if (parsed.Ok()) Decode(*parsed.Value, VoValueSource::Downloaded);
}

std::string KoHlvSdkNotification::ToString() const {
    std::optional<boost::json::value> node = const_cast<KoHlvSdkNotification*>(this)->Encode(VoValueSource::Any);
    return node ? VoJson::Write(*node) : std::string("{}");
}
