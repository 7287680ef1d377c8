/*
 * Builds the one-line texts of the settings records for logs; an absent optional prints as
 * "[null]", so it stays distinct from a value that is present but empty.
 */
#include "engine/server/VoServerSettings.h"

namespace {

std::string NullSafe(const std::optional<std::string>& text) { return text.value_or("[null]"); }

}  // namespace

std::string VoServerSettings::ToString() const { return "URL=" + NullSafe(ServerUrl); }

std::string VoPromoCodeServiceSettings::ToString() const { return "URL=" + NullSafe(ServerUrl); }

std::string VoHlvSdkSettings::ToString() const { return "LumoAppId=" + NullSafe(LumoAppId); }

// A null Hlv leaves nothing after "Hlv=".
std::string VoKelmbridgeSettings::ToString() const {
    return "GameId=" + NullSafe(GameId) + " URL=" + NullSafe(ServerUrl) + " Hlv=" + (Hlv ? Hlv->ToString() : "") +
           " Force trust=" + (AllowUntrustedCertificate ? "True" : "False");
}
