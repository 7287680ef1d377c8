#include "engine/config/assets/VoTemplateAsset.h"

#include <stdexcept>

#include "engine/core/base/VoDebug.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"

std::shared_ptr<platform::SceneObject> VoTemplateAsset::Instantiate(platform::SceneObject* parent) {
    std::shared_ptr<platform::SceneObject> templateRoot = Value();
    if (LoadError() || platform::IsNullOrDestroyed(templateRoot.get())) {
        throw std::runtime_error(LoadError().value_or("Null template asset"));
    }
    if (templateRoot->GetComponent<VoPoolableTemplate>()) {
        if (std::shared_ptr<VoTemplatePoolManager> pools = VoTemplatePoolManager::Find()) {
            return pools->GetFromPool(templateRoot, parent);
        }
        VoDebug::LogError("No VoTemplatePoolManager found in VoGlobals. Skipping spawn of {0}.",
                          templateRoot->GetName());
        return nullptr;
    }
    std::shared_ptr<platform::SceneObject> copy = platform::Instantiate(*templateRoot, parent);
    copy->SetLocalPosition(platform::Vector3::Zero());
    copy->SetLocalScale(templateRoot->GetLocalScale());
    copy->SetLocalRotation(templateRoot->GetLocalRotation());
    return copy;
}

std::optional<std::string> VoTemplateAsset::DoCustomPathValidation() const {
    if (!IsNullReference() && AssetPath().FileExtension() != std::optional<std::string>(TemplateFileExtension)) {
        return std::string("Asset is not a template.");
    }
    return VoAssetBundleAsset::DoCustomPathValidation();
}
