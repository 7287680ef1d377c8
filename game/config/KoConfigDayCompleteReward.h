#pragma once
// One set of prizes for completing a day of tasks. The main config holds an
// ordered set of these files; a day-complete dialog takes the first whose
// RewardID is the one its event names.

#include <string>

#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"
#include "game/config/KoConsumable.h"

class KoConfigDayCompleteReward : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "DayCompleteReward";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoReadOnlyString, RewardID, VoValidityChecks::NotEmpty);
    VO_FIELD(VoList<KoConsumable>, Prizes, VoValidityChecks::Default);

    KoConfigDayCompleteReward() : KoConfigDayCompleteReward(DefaultKey, DefaultFolder) {}
    KoConfigDayCompleteReward(const std::string& fileName, const std::string& folderPath)
        : VoClientConfigFile(fileName, VoValidityChecks::Default, folderPath) {}
};
