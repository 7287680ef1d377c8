#pragma once
// What asset references need of the asset bundles: load a bundle with its
// dependencies by id, ask whether it can be loaded now, and take an asset
// from a loaded bundle by its project path. The bundle manager answers
// through the loader it installs at start-up (VoAssetBundleLoader). Main
// thread only.

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/EngineObject.h"

class VoBundleAssets {
public:
    VoBundleAssets() = delete;

    // Loads the bundle (and with includeDependencies its dependencies) now.
    // Throws std::runtime_error "Asset Bundle does not exist: name=" + id for
    // an id the manifest lacks, and the bundle's own load errors.
    static void LoadFromCache(const std::optional<std::string>& bundleId, bool includeDependencies);
    // The bundle, and with checkDependencies every bundle it needs, can be
    // loaded from local files now.
    static bool CanBundleBeLoaded(const std::string& bundleId, bool checkDependencies);

    // The asset of type T at assetPath in the loaded bundle, or null (after
    // an assertion) when the bundle is not loaded or does not hold such an asset.
    template <class T>
    static std::shared_ptr<T> LoadAsset(const std::string& bundleId, const std::string& assetPath) {
        static_assert(std::is_base_of_v<platform::EngineObject, T>, "bundles hold engine objects");
        return std::dynamic_pointer_cast<T>(LoadAsset(
            bundleId, assetPath,
            [](const platform::EngineObject& asset) { return dynamic_cast<const T*>(&asset) != nullptr; }, typeid(T)));
    }

private:
    using TypeTest = bool (*)(const platform::EngineObject&);
    static std::shared_ptr<platform::EngineObject> LoadAsset(const std::string& bundleId, const std::string& assetPath,
                                                             TypeTest isWanted, const std::type_info& type);
};
