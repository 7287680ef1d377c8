/*
 * Supplies the server environment name to the application and writes the file that holds it.
 * GetEnv reads the Env field, and the hook installed by ConnectToStartup goes through it on the
 * shared instance. LoadFromFile and CreateConfig each return a separate instance.
 */
#include "engine/server/VoServerEnvConfig.h"

#include <stdexcept>

#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/files/VoFileUtils.h"
#include "platform/engine/PackagedContent.h"

VoServerEnvConfig::VoServerEnvConfig()
    : VoSingletonClientConfigFile(SaveFileName, VoValidityChecks::Optional, FolderName) {}

// Outside the editor an unset or empty Env is returned as it is, so callers must handle both.
std::optional<std::string> VoServerEnvConfig::GetEnv() const {
    const std::optional<std::string>& env = Env->Value();
    if (VoApplication::IsEditor() && (Env->IsUndefined() || !env || env->empty())) {
        throw std::runtime_error(
            "VoServerEnvConfig.Env is null or empty. Reapply your selected scheme in the Quorvalen window.");
    }
    return env;
}

void VoServerEnvConfig::ConnectToStartup() {
    VoApplicationHooks hooks = VoApplication::Hooks();
    // Only this member of the copied hooks changes, so the others survive SetHooks. Instance() is
    // called when the hook runs, not while connecting, and no Env becomes an empty string.
    hooks.ServerEnvironment = [] { return Instance()->GetEnv().value_or(std::string()); };
    VoApplication::SetHooks(std::move(hooks));
}

std::shared_ptr<VoServerEnvConfig> VoServerEnvConfig::LoadFromFile(VoValidationMode validationMode, bool verbose) {
    auto config = std::make_shared<VoServerEnvConfig>();
    config->LoadCombined(validationMode, verbose);
    return config;
}

std::shared_ptr<VoServerEnvConfig> VoServerEnvConfig::CreateConfig(const std::string& env) {
    auto config = std::make_shared<VoServerEnvConfig>();
    config->Env->SetDefault(env, true);
    // The main path lies in the app package, which only the build tooling
    // writes: resolve it below the package root, never the working folder.
    const VoEngineFilePath main = config->MainPath();
    std::string path = main.GetPath();
    if (main.FolderType() == VoEngineFolderTypes::StreamingAssets) {
        path = (platform::PackagedContent::GetStreamingAssetsRoot() / path).string();
    }
    VoFileUtils::DeleteFileIfExists(path);
    // The values come from the instance, not from the file just deleted. If nothing is encoded, an
    // empty JSON object is still written.
    std::optional<boost::json::value> node = config->Encode(VoValueSource::Any);
    VoFileUtils::EnsureFolderPathExistsForFile(path);
    VoFileUtils::WriteTextFile(path, VoJson::Write(node ? *node : boost::json::object(), FormatIndent), true);
    return config;
}
