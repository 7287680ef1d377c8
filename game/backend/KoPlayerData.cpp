/*
 * Builds the player's save record over VoPlayerData, stamps it with the build number as it is
 * written out, and supplies the clock and game config the rest of the record works from. Encode
 * and WriteJson both stamp before the base class reads the fields, so either output carries the
 * stamp. A config that throws while loading is logged and worked around, not passed on to the
 * caller.
 */
#include "game/backend/KoPlayerData.h"

#include <exception>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/files/VoSingletonClientConfigFile.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/core/base/VoDebug.h"
#include "game/backend/KoPlayerDataServices.h"
#include "game/config/KoGameConfig.h"

KoPlayerData::KoPlayerData(const std::string& playerId)
    : VoPlayerData(playerId, VoValidityChecks::Optional, PlayerDataFolderName) {}

KoPlayerData::KoPlayerData(const std::string& fileName, const std::string& relativePath)
    : VoPlayerData(fileName, relativePath) {}

KoPlayerData::KoPlayerData() : KoPlayerData("TempInstance", "NoFilePath") {}

DateTime KoPlayerData::NowForDefaults() { return KoPlayerDataServices::UtcNow(); }

// Does not return null: a null Instance and a thrown exception both end at the fallback, so
// callers such as MaxLives use the result unchecked.
std::shared_ptr<const KoGameConfig> KoPlayerData::Config() {
    try {
        if (std::shared_ptr<const KoGameConfig> config = KoGameConfig::Instance()) return config;
    } catch (const std::exception& error) {
        VoDebug::LogError("KoPlayerData - no game config, using its code defaults: {0}", std::string(error.what()));
    }
    // Built on first need and then shared; a later call still tries the real config first.
    static const std::shared_ptr<const KoGameConfig> fallback = std::make_shared<KoGameConfig>();
    return fallback;
}

void KoPlayerData::StampBuildNumbers(VoValueSource sourceMask) {
    int32_t buildNumber = 0;
    try {
        buildNumber = VoSingletonClientConfigFile<VoAppConfig>::Instance()->BuildNumber->Value();
    } catch (const std::exception& error) {
        // Without the app config the stamps stay as they were; the save goes on.
        VoDebug::LogError("KoPlayerData - build number unknown: {0}", std::string(error.what()));
        return;
    }
    BuildNumberLocal->SetValue(buildNumber);
    // A save that is not an upload leaves the server stamp as it was.
    if (EncodingForUpload(sourceMask)) BuildNumberServer->SetValue(buildNumber);
}

std::optional<boost::json::value> KoPlayerData::Encode(VoValueSource sourceMask) {
    StampBuildNumbers(sourceMask);
    return VoPlayerData::Encode(sourceMask);
}

bool KoPlayerData::WriteJson(VoJsonTextWriter& writer, VoValueSource sourceMask) {
    StampBuildNumbers(sourceMask);
    return VoPlayerData::WriteJson(writer, sourceMask);
}

std::string KoPlayerData::ToString() const {
    // A missing name or ADK reads "[null]", as any missing object does in the logs.
    auto nullSafe = [](const VoString& value) {
        return value.IsNullOrUndefined() ? std::string("[null]") : value.ToString();
    };
    // An undefined sync id reads as blank, unlike the name and ADK.
    auto text = [](const VoString& value) { return value.IsUndefined() ? std::string() : value.ToString(); };
    return "Id = " + PlayerId() + " Name = " + nullSafe(*PlayerName) + " ADK = " + nullSafe(*Adk) +
           " Reset Id = " + ResetId->ToString() + " Cur Data Id = " + text(*SyncPlayerDataId) +
           " Prev Data Id = " + text(*PrevPlayerDataId) + " Installed = " + InstallDate->ToString() +
           " Gold = " + std::to_string(Gold->Value()) + " Stars = " + std::to_string(Stars->Value());
}
