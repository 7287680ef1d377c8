/*
 * Forwards each screen operation to the config that ValueNotNull yields. Without one, counts are
 * 0, scenes are null and lists stay as they were, but a view search throws.
 */
#include "engine/config/appconfig/VoGameScreenAsset.h"

#include "engine/core/reflection/VoTypeRegistry.h"

VoGameScreenAsset::VoGameScreenAsset(VoValidityChecks checks) : VoClientConfigFileAsset(checks) {}

int VoGameScreenAsset::SceneCount() {
    auto config = ValueNotNull();
    return config ? config->SceneCount() : 0;
}

std::shared_ptr<VoScene> VoGameScreenAsset::GetScene(int index) {
    auto config = ValueNotNull();
    return config ? config->GetScene(index) : nullptr;
}

bool VoGameScreenAsset::SetFirstSceneAsActive() {
    auto config = ValueNotNull();
    return config ? config->SetFirstSceneAsActive() : false;
}

std::shared_ptr<VoSceneView> VoGameScreenAsset::FindSceneViewInScreen(const std::type_info& viewType) {
    auto config = ValueNotNull();
    // Must leave by exception, since config is dereferenced next.
    if (!config) ThrowViewNotFound(viewType);
    return config->FindSceneViewInScreen(viewType);
}

IVoGameScreen::SceneList& VoGameScreenAsset::ToList(SceneList& store) {
    // Appends to what store already holds.
    if (auto config = ValueNotNull()) config->ToList(store);
    return store;
}
