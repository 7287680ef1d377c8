#pragma once
// Names the server environment of the build: the config file "Server" in the
// folder "BuildArtifacts", key "Env" ("PROD", "QA", ...). Read once on first
// use and shared.

#include <memory>
#include <optional>
#include <string>

#include "engine/config/files/VoSingletonClientConfigFile.h"
#include "engine/config/values/VoField.h"
#include "engine/config/values/VoString.h"

class VoServerEnvConfig : public VoSingletonClientConfigFile<VoServerEnvConfig> {
public:
    static constexpr const char* SaveFileName = "Server";
    static constexpr const char* FolderName = "BuildArtifacts";

    VO_FIELD(VoString, Env, VoValidityChecks::NotEmpty);

    VoServerEnvConfig();

    // Env as stored, possibly none or empty. In the editor tooling an unset
    // or empty Env throws std::runtime_error, so a missing scheme is noticed.
    std::optional<std::string> GetEnv() const;

    // The application's launch statistics name the environment. Once at start-up.
    static void ConnectToStartup();

    // A new instance through the layered load.
    static std::shared_ptr<VoServerEnvConfig> LoadFromFile(VoValidationMode validationMode, bool verbose);
    // A new instance naming env (as a code default), written over the file at
    // its main path as indented JSON.
    static std::shared_ptr<VoServerEnvConfig> CreateConfig(const std::string& env);
};
