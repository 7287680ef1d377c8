#include "engine/config/assets/VoSceneAsset.h"

#include "engine/core/scenes/VoSceneManager.h"
#include "platform/engine/SceneLoading.h"

VoSceneAsset::AssetPtr VoSceneAsset::LoadAssetInternal(std::optional<std::string>& error) {
    const std::shared_ptr<const VoEngineFilePath> path = Resolve(Guid(), false, error);
    if (error) return nullptr;
    return VoSceneManager::Get((path ? *path : VoUnsetAssetPath()).GetPath());
}

std::optional<std::string> VoSceneAsset::DoCustomPathValidation() const {
    if (IsNullReference()) return std::nullopt;
    if (AssetPath().FileExtension() != std::string(platform::SceneLoading::SceneFileExtension)) {
        return std::string("File must be a engine scene");
    }
    if (AssetPath().FolderType() != VoEngineFolderTypes::ScenePath) {
        return std::string("Scene file must be in an Asset folder (ie, not StreamingAssets, Resources, etc.)");
    }
    return std::nullopt;
}
