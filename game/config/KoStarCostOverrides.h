#pragma once
// Star costs of tasks that differ from the tasks' own, keyed by task save
// id (unless the main config makes every task cost one star). File
// "StarCostOverrides" in the folder "Config", reached through the main
// config; the file and its one field are optional.

#include <optional>
#include <string>

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoInt.h"

class KoStarCostOverrides : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "StarCostOverrides";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoEditableDictionary<VoInt>, StarCosts, VoValidityChecks::Optional);

    KoStarCostOverrides() : KoStarCostOverrides(DefaultKey, DefaultFolder) {}
    KoStarCostOverrides(const std::string& fileName, const std::string& folderName)
        : VoClientConfigFile(fileName, VoValidityChecks::Optional, folderName) {}

    // A star cost below zero is no price: such an entry is reported and
    // not taken.
    std::optional<std::string> DoCustomValidation() const override {
        for (const std::string& id : StarCosts->Keys()) {
            if (StarCosts->Item(id).Value() < 0)
                return "StarCosts." + id + ": a star cost below 0 (" + std::to_string(StarCosts->Item(id).Value()) +
                       ")";
        }
        return VoClientConfigFile::DoCustomValidation();
    }

    // Documentation injection hook, called by name; this file injects nothing.
    static std::string InjectDelegate(const std::string& id) {
        (void)id;
        return {};
    }
};
