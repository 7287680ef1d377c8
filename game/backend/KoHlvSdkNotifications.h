#pragma once
// The payloads of the SDK's login and app data key notifications, as records:
// each is made from the notification's text (decoded as downloaded data when
// there is any) and reads as its JSON text. They document the keys; the glue
// reads the same keys from the JSON itself.

#include <string>

#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"

class KoHlvSdkNotification : public VoClientConfigFile {
public:
    static constexpr const char* ConfigName = "KoHlvSdkNotification";
    static constexpr const char* FolderName = "Config";

    VO_FIELD(VoInt, error, VoValidityChecks::Optional);
    VO_FIELD(VoString, errorDescription, VoValidityChecks::Optional);

    explicit KoHlvSdkNotification(const std::string& notification);
    // The record as JSON text.
    std::string ToString() const override;

protected:
    // For the derived records: they decode once their own fields exist.
    struct Deferred {};
    explicit KoHlvSdkNotification(Deferred) : VoClientConfigFile(ConfigName, VoValidityChecks::Optional, FolderName) {}
    void DecodeNotification(const std::string& notification);
};

class KoHlvSdkLoginNotification : public KoHlvSdkNotification {
public:
    VO_FIELD(VoString, currentLumoId, VoValidityChecks::Optional);
    VO_FIELD(VoString, previousLumoId, VoValidityChecks::Optional);
    VO_FIELD(VoBool, loginViaDXN, VoValidityChecks::Optional);

    explicit KoHlvSdkLoginNotification(const std::string& notification) : KoHlvSdkNotification(Deferred{}) {
        DecodeNotification(notification);
    }
};

class KoHlvSdkAdkNotification : public KoHlvSdkNotification {
public:
    VO_FIELD(VoString, exception, VoValidityChecks::Optional);
    VO_FIELD(VoList<VoString>, unresolvedKeys, VoValidityChecks::Optional);
    VO_FIELD(VoString, currentAppDataKey, VoValidityChecks::Optional);
    VO_FIELD(VoString, previousAppDataKey, VoValidityChecks::Optional);

    explicit KoHlvSdkAdkNotification(const std::string& notification) : KoHlvSdkNotification(Deferred{}) {
        DecodeNotification(notification);
    }
};
