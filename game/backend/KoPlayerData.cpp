#include "game/backend/KoPlayerData.h"

#include <cstdint>
#include <limits>

#include "game/backend/KoAnalytics.h"

KoPlayerData::KoPlayerData(const std::string& playerId)
    : VoPlayerData(playerId, VoValidityChecks::Optional, PlayerDataFolderName) {}

KoPlayerData::KoPlayerData(const std::string& fileName, const std::string& relativePath)
    : VoPlayerData(fileName, relativePath) {}

KoPlayerData::KoPlayerData() : KoPlayerData("TempInstance", "NoFilePath") {}

VoItemCounter* KoPlayerData::PowerupCounter(ConsumableType type) const {
    switch (type) {
        case ConsumableType::Hammer:
            return Hammers.get();
        case ConsumableType::Shifter:
            return Shifters.get();
        case ConsumableType::StartBurst:
            return StartBursts.get();
        case ConsumableType::StartSuperwild:
            return StartSuperwilds.get();
        case ConsumableType::StartRockets:
            return StartRockets.get();
        case ConsumableType::StartBomb:
            return StartBombs.get();
        case ConsumableType::DoubleLaser:
            return DoubleLasers.get();
        case ConsumableType::ContinueToken:
            return ContinueTokens.get();
        default:
            return nullptr;
    }
}

int KoPlayerData::GetPowerupTotal(ConsumableType type) const {
    const VoItemCounter* counter = PowerupCounter(type);
    return counter != nullptr ? counter->Value() : 0;
}

void KoPlayerData::AddPowerups(ConsumableType type, int amount, const std::string& location,
                               const std::string& levelKey, bool isFree, const VoJsonDictionary* levelData,
                               int continueTokenNumber) {
    if (VoItemCounter* counter = PowerupCounter(type)) {
        // Widened: a huge grant from content saturates instead of wrapping.
        const int64_t total = int64_t{counter->Value()} + amount;
        const int64_t limit = std::numeric_limits<int32_t>::max();
        counter->SetValue(static_cast<int32_t>(total > limit ? limit : total < -limit ? -limit : total));
    }
    std::string name = GetAnalyticsNameForPowerupType(type);
    if (type == ConsumableType::ContinueToken) name += std::to_string(continueTokenNumber);
    KoAnalytics::Instance()->LogPowerupAdded(name, amount, location, levelKey, isFree, levelData);
}

std::string KoPlayerData::GetAnalyticsNameForPowerupType(ConsumableType type) {
    switch (type) {
        case ConsumableType::Hammer:
            return "hammer";
        case ConsumableType::Shifter:
            return "shifter";
        case ConsumableType::StartBurst:
            return "startburst";
        case ConsumableType::StartSuperwild:
            return "startsuperwild";
        case ConsumableType::StartRockets:
            return "startrockets";
        case ConsumableType::StartBomb:
            return "startbomb";
        case ConsumableType::DoubleLaser:
            return "doublelaser";
        case ConsumableType::ContinueToken:
            return "continue";
        case ConsumableType::Lives:
            return "lives";
        case ConsumableType::LivesRefill:
            return "lives_refill";
        case ConsumableType::InfiniteLivesMinutes:
            return "infinite_lives_minutes";
        default:
            return UnknownPowerupName;
    }
}

void KoPlayerData::EnableBoost(ConsumableType type, bool enabled) {
    if (enabled) {
        _enabledBoosts.insert(type);
    } else {
        _enabledBoosts.erase(type);
    }
}
