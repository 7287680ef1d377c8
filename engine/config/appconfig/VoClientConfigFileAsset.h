#pragma once
// A reference to another config file: the file of that GUID is created by
// type, loaded in layers and cached in the asset database, so every reference
// to it shares one file. A create-config-file command sent to the reference
// writes the file and points the reference at it.

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/config/appconfig/VoCommand.h"
#include "engine/config/assets/VoClientAsset.h"
#include "engine/config/files/IVoClientConfigFilePointer.h"
#include "engine/config/files/VoConfigFile.h"

template <class T>
class VoClientConfigFileAsset : public VoClientAsset<T>, public IVoClientConfigFilePointer {
    static_assert(std::is_base_of_v<VoConfigFile, T>, "config-file references name config files");

public:
    using typename VoClientAsset<T>::AssetPtr;
    using typename VoClientAsset<T>::Text;

    explicit VoClientConfigFileAsset(VoValidityChecks checks = VoValidityChecks::Default) : VoClientAsset<T>(checks) {}
    VoClientConfigFileAsset(Text defaultGuid, VoValidityChecks checks)
        : VoClientAsset<T>(std::move(defaultGuid), checks) {}
    explicit VoClientConfigFileAsset(std::shared_ptr<const VoValidator> validator)
        : VoClientAsset<T>(std::move(validator)) {}
    VoClientConfigFileAsset(Text defaultGuid, std::shared_ptr<const VoValidator> validator)
        : VoClientAsset<T>(std::move(defaultGuid), std::move(validator)) {}

    void ProcessCommand(VoValue* command, VoValueSource source) override {
        if (auto* create = dynamic_cast<VoCreateConfigFileCommand*>(command)) {
            create->CreateFile();
            this->SetGuidInternal(create->Guid->Value(), source);
            return;
        }
        VoClientAsset<T>::ProcessCommand(command, source);
    }

    // A scene, a template or a clip is no config file, and a config file
    // cached before as another type is of that type: what reading it as a T
    // makes does not take its place in the asset database.
    bool NamesFileOfItsKind(const T& loaded) const override {
        return VoAssetDatabase::NamesConfigFileOfType(this->Guid(), typeid(loaded));
    }

protected:
    AssetPtr LoadAssetInternal(std::optional<std::string>& error) override {
        // An empty GUID names no file: without this the loader would make a
        // blank file of no name.
        if (this->IsNullReference()) {
            error = "Invalid asset GUID: [null]";
            return nullptr;
        }
        return VoConfigFile::LoadUncached<T>(*this->Guid(), error);
    }
};
