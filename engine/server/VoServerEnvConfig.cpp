#include "engine/server/VoServerEnvConfig.h"

#include <stdexcept>

#include "engine/core/VoApplication.h"
#include "engine/core/VoFileUtils.h"
#include "engine/core/VoTypeRegistry.h"

VO_REGISTER_TYPE(VoServerEnvConfig, VoClientConfigFile, "Quorvalen.Engine.Server")
    .Implements<IVoSingletonClientConfigFile>();

VoServerEnvConfig::VoServerEnvConfig()
    : VoSingletonClientConfigFile(SaveFileName, VoValidityChecks::Optional, FolderName) {}

std::optional<std::string> VoServerEnvConfig::GetEnv() const {
    const std::optional<std::string>& env = Env->Value();
    if (VoApplication::IsEditor() && (Env->IsUndefined() || !env || env->empty())) {
        throw std::runtime_error(
            "VoServerEnvConfig.Env is null or empty. Reapply your selected scheme in the Quorvalen window.");
    }
    return env;
}

std::shared_ptr<VoServerEnvConfig> VoServerEnvConfig::LoadFromFile(VoValidationMode validationMode, bool verbose) {
    auto config = std::make_shared<VoServerEnvConfig>();
    config->LoadCombined(validationMode, verbose);
    return config;
}

std::shared_ptr<VoServerEnvConfig> VoServerEnvConfig::CreateConfig(const std::string& env) {
    auto config = std::make_shared<VoServerEnvConfig>();
    config->Env->SetDefault(env, true);
    const VoEngineFilePath path = config->MainPath();
    VoFileUtils::DeleteFileIfExists(path);
    config->Save(path, false, true);
    return config;
}
