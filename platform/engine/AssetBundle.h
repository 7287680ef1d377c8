#pragma once
// Asset bundle files of the headless engine and the bundles opened from them.
//
// A bundle file is a named set of assets with their bytes, the names of the
// bundles it needs and, for a streamed-scene bundle, the scene paths it
// carries. Its layout (little-endian):
//
//   "QVAB"  u32 version (1)  str name  u32 flags (bit 0: streamed scenes)
//   u32 n, n x str dependency    u32 n, n x str scene path
//   u32 n, n x { str asset path, str type name, str bytes }
//   where str is u32 length + bytes; nothing may follow the last asset.
//
// Assets become engine objects when first loaded, through the factory
// registered for their type name ("TextAsset" and "ShaderVariantCollection"
// are built in). As in the engine, one bundle name can be loaded only once at
// a time, and a bundle does not load its dependencies: whoever loads it does.
// Main thread only; asynchronous opens complete in frames of the frame driver.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/EngineObject.h"

namespace platform {

struct BundleFileAsset {
    std::string Path;      // project path, "Assets/Audio/Click.wav"
    std::string TypeName;  // name of the registered asset type
    std::string Bytes;
};

struct BundleFileContents {
    std::string Name;
    std::vector<std::string> Dependencies;
    std::vector<std::string> ScenePaths;  // non-empty: a streamed-scene bundle
    std::vector<BundleFileAsset> Assets;
};

class BundleFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BundleFile {
public:
    static constexpr std::string_view Magic = "QVAB";
    static constexpr std::uint32_t Version = 1;

    static std::string Encode(const BundleFileContents& contents);
    // Throws BundleFileError for anything that is not a whole, well-formed file.
    static BundleFileContents Decode(std::string_view bytes);
    // Writes the encoded file, making its folder; throws on file errors.
    static void Write(const std::string& path, const BundleFileContents& contents);
};

// A text or binary asset: its bytes as they were packed.
class TextAsset : public EngineObject {
public:
    explicit TextAsset(std::string bytes) : _bytes(std::move(bytes)) {}
    const std::string& GetText() const noexcept { return _bytes; }

private:
    std::string _bytes;
};

// A set of shader variants that can be compiled ahead of first use.
class ShaderVariantCollection : public EngineObject {
public:
    bool IsWarmedUp() const noexcept { return _warmedUp; }
    void WarmUp() noexcept {
        _warmedUp = true;
        ++_warmUpCount;
    }
    int GetWarmUpCount() const noexcept { return _warmUpCount; }

private:
    bool _warmedUp = false;
    int _warmUpCount = 0;
};

class AssetBundle;

// An asynchronous open: Operation completes after the configured frames; the
// bundle is read and opened just before the completion callbacks run, and
// is null when that failed.
class AssetBundleCreateRequest {
public:
    const std::shared_ptr<AsyncOperation>& Operation() const noexcept { return _operation; }
    bool IsDone() const noexcept { return _operation->IsDone(); }
    const std::shared_ptr<AssetBundle>& GetAssetBundle() const noexcept { return _bundle; }

private:
    friend class AssetBundle;
    std::shared_ptr<AsyncOperation> _operation;
    std::shared_ptr<AssetBundle> _bundle;
};

class AssetBundle : public EngineObject {
public:
    using AssetFactory = std::function<std::shared_ptr<EngineObject>(const std::string& bytes)>;
    using TypeTest = std::function<bool(const EngineObject&)>;

    // Opens the file now. Null (with an error in the platform log) when the
    // file is missing, malformed or its name is already loaded.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::string bytes, const std::string& source = "memory");
    // The file is read when the operation completes.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::string bytes,
                                                                         const std::string& source = "memory");
    // Frames an asynchronous open takes (at least one; 1 by default).
    static void SetAsyncLoadFrames(int frames);

    static void RegisterAssetType(const std::string& typeName, AssetFactory factory);
    // An object of the registered type made from the bytes, or null (logged)
    // for a type without a factory.
    static std::shared_ptr<EngineObject> CreateAsset(const std::string& typeName, const std::string& bytes);
    static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    // Bundles opened since the last Reset, successful or not, by name.
    static int GetOpenCount(std::string_view name);
    // Unloads every bundle (keeping their objects), forgets custom asset
    // types, counts and the frame setting.
    static void Reset();

    const std::string& GetBundleName() const noexcept { return _contents.Name; }
    bool IsStreamedSceneAssetBundle() const noexcept { return !_contents.ScenePaths.empty(); }
    const std::vector<std::string>& GetDependencies() const noexcept { return _contents.Dependencies; }
    const std::vector<std::string>& GetAllScenePaths() const noexcept { return _contents.ScenePaths; }
    std::vector<std::string> GetAllAssetNames() const;
    bool Contains(std::string_view assetPath) const;
    bool IsUnloaded() const noexcept { return _unloaded; }

    // The asset at the path when it is a T; the same object on every call.
    // Null for an unloaded or streamed-scene bundle, a missing path, another
    // type or an asset type without a factory.
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view assetPath) {
        return std::dynamic_pointer_cast<T>(LoadAsset(assetPath, IsA<T>));
    }
    std::shared_ptr<EngineObject> LoadAsset(std::string_view assetPath, const TypeTest& isWanted);
    // Every asset that passes the test (all of them for none), in file order.
    std::vector<std::shared_ptr<EngineObject>> LoadAllAssets(const TypeTest& isWanted = {});
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAllAssets() {
        std::vector<std::shared_ptr<T>> result;
        for (auto& asset : LoadAllAssets(IsA<T>)) result.push_back(std::static_pointer_cast<T>(asset));
        return result;
    }

    // Frees the bundle's name for another load; with unloadAllLoadedObjects
    // the objects made from it are destroyed too. Once unloaded it loads nothing.
    void Unload(bool unloadAllLoadedObjects);

    ~AssetBundle() override;

    template <class T>
    static bool IsA(const EngineObject& object) {
        if constexpr (std::is_base_of_v<T, EngineObject>) {
            return true;
        } else {
            return dynamic_cast<const T*>(&object) != nullptr;
        }
    }

private:
    explicit AssetBundle(BundleFileContents contents);
    static std::shared_ptr<AssetBundle> Open(const std::optional<std::string>& bytes, const std::string& source);
    std::shared_ptr<EngineObject> Instantiate(std::size_t index);

    BundleFileContents _contents;
    std::vector<std::shared_ptr<EngineObject>> _objects;  // per asset, made on first load
    bool _unloaded = false;
};

// Objects of the packaged resources, by path without extension: the file
// "<path>.asset" below the resources root holds the type name on its first
// line and the asset's bytes after it; a text resource without one loads as
// a TextAsset. Each path gives the same object until Reset.
class Resources {
public:
    template <class T>
    static std::shared_ptr<T> Load(const std::string& resourcePath) {
        return std::dynamic_pointer_cast<T>(Load(resourcePath, AssetBundle::IsA<T>));
    }
    static std::shared_ptr<EngineObject> Load(const std::string& resourcePath, const AssetBundle::TypeTest& isWanted);
    static void Reset();
};

}  // namespace platform
