/*
 * Chains the shorter constructors of the error-text file into the three-argument one, filling in
 * whatever the caller left out.
 */
#include "game/config/KoErrorStringConfig.h"

KoErrorStringConfig::KoErrorStringConfig(const std::string& fileName, VoValidityChecks checks,
                                         const std::string& folderName)
    : VoClientConfigFile(fileName, checks, folderName) {}

KoErrorStringConfig::KoErrorStringConfig(const std::string& fileName, const std::string& folderName)
    : KoErrorStringConfig(fileName, VoValidityChecks::Default, folderName) {}

KoErrorStringConfig::KoErrorStringConfig(const std::string& fileName)
    : KoErrorStringConfig(fileName, VoValidityChecks::Optional, DefaultFolder) {}

// A lone checks value lands here, a lone string in the overload above.
KoErrorStringConfig::KoErrorStringConfig(VoValidityChecks checks)
    : KoErrorStringConfig(DefaultKey, checks, DefaultFolder) {}
