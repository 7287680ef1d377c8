#pragma once
// A reference to an object template in an asset bundle; instantiates it,
// through the template pools when the template is poolable.

#include <memory>
#include <optional>
#include <string>

#include "engine/config/assets/VoAssetBundleAsset.h"
#include "platform/engine/SceneObject.h"

class VoTemplateAsset : public VoAssetBundleAsset<platform::SceneObject> {
public:
    // The engine's file extension of stored templates.
    static constexpr const char* TemplateFileExtension = ".template";

    using VoAssetBundleAsset::VoAssetBundleAsset;

    // A copy of the template under parent (or at the root of the active
    // scene), at local position zero with the template's scale and rotation;
    // a poolable template comes from the pool manager instead. Throws
    // std::runtime_error when the template cannot be loaded; null (with an
    // error line) for a poolable template without a pool manager.
    std::shared_ptr<platform::SceneObject> Instantiate(platform::SceneObject* parent);

protected:
    std::optional<std::string> DoCustomPathValidation() const override;
};
