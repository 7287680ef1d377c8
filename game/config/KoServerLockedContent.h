#pragma once
// The task that the server keeps locked: while it is the only active task,
// the map opens the coming-soon dialog instead of starting a level. File
// "LockedContent" in the folder "Config", reached through the main config;
// the file and its one field are optional.

#include <string>

#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"

class KoServerLockedContent : public VoClientConfigFile {
public:
    static constexpr const char* DefaultKey = "LockedContent";
    static constexpr const char* DefaultFolder = "Config";

    // The save id of the locked task.
    VO_FIELD(VoReadOnlyString, LockedTaskId, VoValidityChecks::Optional);

    KoServerLockedContent() : KoServerLockedContent(DefaultKey, DefaultFolder) {}
    KoServerLockedContent(const std::string& fileName, const std::string& folderName)
        : VoClientConfigFile(fileName, VoValidityChecks::Optional, folderName) {}

    // Documentation injection hook, called by name; this file injects nothing.
    static std::string InjectDelegate(const std::string& id) {
        (void)id;
        return {};
    }
};
