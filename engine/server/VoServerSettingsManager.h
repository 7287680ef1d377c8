#pragma once
// The settings of every server environment, keyed by environment name and
// filled once at start-up by the game backend; callers look up the current
// environment's settings and use them as their own settings type:
//
//     VoServerSettingsManager::AddSetting(VoServerEnv::PROD, std::make_shared<KoBackendSettings>(...));
//     auto mine = std::dynamic_pointer_cast<KoBackendSettings>(VoServerSettingsManager::GetCurrentSettings());

#include <memory>
#include <optional>
#include <string>

#include "engine/server/VoServerEnv.h"
#include "engine/server/VoServerSettings.h"

class VoServerSettingsManager {
public:
    VoServerSettingsManager() = delete;

    // Asserts both are given; a name registered before throws std::invalid_argument.
    static void AddSetting(const std::optional<std::string>& env, std::shared_ptr<IVoServerSettings> settings);
    static void AddSetting(VoServerEnv env, std::shared_ptr<IVoServerSettings> settings);
    // The member name ("PROD").
    static std::string EnumToString(VoServerEnv env);

    // None, with an assertion, for a missing or empty name or an unregistered one.
    static std::shared_ptr<IVoServerSettings> GetSettings(const std::optional<std::string>& env);
    static std::shared_ptr<IVoServerSettings> GetSettings(VoServerEnv env);
    static bool HasSettings(const std::optional<std::string>& env);
    static bool HasSettings(VoServerEnv env);

    // The settings of the shared environment config's Env.
    static std::shared_ptr<IVoServerSettings> GetCurrentSettings();
    // Whether Env is defined and registered; asserts nothing.
    static bool HasCurrentSettings();

    // Empties the registry; for tests only.
    static void ClearForTests();
};
