#pragma once
// Connects the layers below the bundle manager to it: scenes load their
// bundles and asset references their bundles and assets through the manager,
// from the downloaded copy or the app package's, dependencies included.

#include <memory>

class IVoAssetBundleLoader;

class VoAssetBundleHooks {
public:
    VoAssetBundleHooks() = delete;

    // Installs the manager as the bundle loader of the engine core and the
    // config system. Once at start-up (tests: again after a reset).
    static void ConnectToStartup();
    // The loader that ConnectToStartup installs: every call goes to the manager.
    static std::unique_ptr<IVoAssetBundleLoader> MakeManagerLoader();
};
