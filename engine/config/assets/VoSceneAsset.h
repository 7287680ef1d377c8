#pragma once
// A reference to a scene file. The scene manager keeps one VoScene per path,
// so nothing is cached in the asset database: every read asks the manager.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/config/assets/VoClientAsset.h"
#include "engine/core/scenes/VoScene.h"

class VoSceneAsset : public VoClientAsset<VoScene> {
public:
    explicit VoSceneAsset(VoValidityChecks checks = VoValidityChecks::Default) : VoClientAsset(checks) {}
    VoSceneAsset(Text defaultGuid, VoValidityChecks checks) : VoClientAsset(std::move(defaultGuid), checks) {}
    explicit VoSceneAsset(std::shared_ptr<const VoValidator> validator) : VoClientAsset(std::move(validator)) {}
    VoSceneAsset(Text defaultGuid, std::shared_ptr<const VoValidator> validator)
        : VoClientAsset(std::move(defaultGuid), std::move(validator)) {}

    bool IsCachedInAssetDatabase() const override { return false; }

    // The scene's view of exact type T; throws when the scene has none.
    template <class T>
    std::shared_ptr<T> FindSceneView() {
        std::shared_ptr<VoScene> scene = ValueNotNull();
        if (!scene) throw std::runtime_error("Null scene reference for guid " + Guid().value_or("[null]"));
        return scene->FindSceneView<T>();
    }

protected:
    AssetPtr LoadAssetInternal(std::optional<std::string>& error) override;
    std::optional<std::string> DoCustomPathValidation() const override;
};
