#pragma once
// Secrets of the server environments come from outside the repository, read
// when the settings are built at start-up: first the process environment,
// then an optional settings file named by QUORV_SERVER_SECRETS_FILE (lines
// NAME=value; '#' starts a comment line). Names are the variable prefix
// followed by the environment's member name:
//
//     QUORV_PROMO_CODE_SHARED_KEY_PROD=...
//
// Nothing here writes a secret to a log: messages name the variable only.

#include <optional>
#include <string>

#include "engine/server/VoServerEnv.h"
#include "engine/server/VoServerSettings.h"

class VoServerSecrets {
public:
    VoServerSecrets() = delete;

    static constexpr const char* PromoCodeSharedKeyPrefix = "QUORV_PROMO_CODE_SHARED_KEY_";
    static constexpr const char* SecretsFileVariable = "QUORV_SERVER_SECRETS_FILE";

    // The promo-code signing key of env; none, with a warning naming the
    // variable, when neither source sets it.
    static std::optional<VoSecretText> PromoCodeSharedKey(VoServerEnv env);
    // The variable's value from the environment, else from the secrets file.
    static std::optional<VoSecretText> Read(const std::string& name);
};
