/*
 * Keeps the one bundle loader that Install sets and Get hands out, beginning with a fallback that
 * knows no bundle. The fallback answers queries with false, but asserts or throws when asked for a
 * bundle's contents, so callers query first.
 */
#include "engine/core/scenes/VoAssetBundleLoader.h"

#include <stdexcept>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoObjectExtensions.h"
#include "engine/core/loops/VoYield.h"

namespace {

// No manifest: nothing carries a scene and every id is unknown.
class NoBundles final : public IVoAssetBundleLoader {
public:
    bool HasBundleWithScene(const std::string&) override { return false; }
    std::string SceneBundleFileName(const std::string& scenePath) override {
        AssertNoSceneBundle(scenePath);
        return {};
    }
    void LoadSceneBundle(const std::string& scenePath) override { AssertNoSceneBundle(scenePath); }
    VoYieldRef<> LoadSceneBundleAsync(const std::string& scenePath) override {
        AssertNoSceneBundle(scenePath);
        return VoYield::ContinueImmediately();
    }
    // A missing id is passed on as an empty VoArg, so the message can be built without
    // dereferencing an empty optional.
    void LoadFromCache(const std::optional<std::string>& bundleId, bool) override {
        throw std::runtime_error("Asset Bundle does not exist: name=" +
                                 VoObjectExtensions::ToStringNullSafe(bundleId ? VoArg(*bundleId) : VoArg(), true));
    }
    bool CanBundleBeLoaded(const std::string&, bool) override { return false; }
    std::shared_ptr<platform::EngineObject> LoadAsset(const std::string& bundleId, const std::string&, TypeTest,
                                                      const std::type_info&) override {
        VoAssert::IsTrue(false, "Cannot load asset from an unloaded asset bundle: {0}", bundleId);
        return nullptr;
    }

private:
    static void AssertNoSceneBundle(const std::string& scenePath) {
        VoAssert::IsTrue(false, "Could not find streaming scene asset bundle for scene: {0}", scenePath);
    }
};

std::unique_ptr<IVoAssetBundleLoader>& Installed() {
    // Built on the first call, so Install and Get work even during another file's static
    // initialisation.
    static std::unique_ptr<IVoAssetBundleLoader> loader = std::make_unique<NoBundles>();
    return loader;
}

}  // namespace

void VoAssetBundleLoader::Install(std::unique_ptr<IVoAssetBundleLoader> loader) {
    // Null is replaced before it is stored, which lets Get dereference without a check. The
    // previous loader is destroyed here, so references from an earlier Get end with it.
    Installed() = loader ? std::move(loader) : std::make_unique<NoBundles>();
}

IVoAssetBundleLoader& VoAssetBundleLoader::Get() { return *Installed(); }
