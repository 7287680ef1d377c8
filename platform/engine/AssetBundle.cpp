/*
 * Reads and writes bundle files, keeps the list of open bundles and turns stored bytes into engine
 * objects. Each way of loading a bundle ends in Open, which decodes the bytes, refuses a name that
 * is already loaded and registers the bundle. Assets are made on first request through a factory
 * chosen by type name and then kept by their bundle. Resources uses the same factories for single
 * files, with a cache of its own. The open list, custom factories, open counts and async delay
 * share one state, which AssetBundle::Reset clears.
 */
#include "platform/engine/AssetBundle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>

#include "platform/engine/FileBytes.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/PlatformLog.h"

namespace platform {

namespace {

struct BundleState {
    std::vector<AssetBundle*> loaded;  // open and not unloaded, in open order
    std::map<std::string, AssetBundle::AssetFactory, std::less<>> customTypes;
    std::map<std::string, int, std::less<>> openCounts;
    int asyncFrames = 1;
};

BundleState& State() {
    static BundleState state;
    return state;
}

const AssetBundle::AssetFactory* FindFactory(const std::string& typeName) {
    static const std::map<std::string, AssetBundle::AssetFactory, std::less<>> builtIn = {
        {"TextAsset", [](const std::string& bytes) { return std::make_shared<TextAsset>(bytes); }},
        {"ShaderVariantCollection", [](const std::string&) { return std::make_shared<ShaderVariantCollection>(); }},
    };
    // Registered types are looked up first, so a custom factory can replace a built-in one such as
    // TextAsset.
    const auto& custom = State().customTypes;
    if (auto it = custom.find(typeName); it != custom.end()) return &it->second;
    if (auto it = builtIn.find(typeName); it != builtIn.end()) return &it->second;
    return nullptr;
}

// Writes the lowest byte first whatever the machine's own order: 258 becomes the bytes 2, 1, 0, 0.
// Reader::U32 relies on this order.
void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The length goes before the text, so the text may hold any byte, zero included. A text too long
// for the 32-bit prefix is refused, since a cut-off length would make the rest of the file
// unreadable.
void PutString(std::string& out, std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw BundleFileError("bundle text too long");
    PutU32(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

void PutStrings(std::string& out, const std::vector<std::string>& texts) {
    PutU32(out, static_cast<std::uint32_t>(texts.size()));
    for (const auto& text : texts) PutString(out, text);
}

// Walks through the bytes of a bundle file and throws BundleFileError when they run out, naming
// the part being read. It holds only a view, so the bytes must outlive it.
class Reader {
public:
    explicit Reader(std::string_view bytes) : _bytes(bytes) {}

    std::uint32_t U32(const char* what) {
        Need(4, what);
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(_bytes[_at + i])) << (8 * i);
        _at += 4;
        return value;
    }
    std::string String(const char* what) {
        const std::uint32_t length = U32(what);
        Need(length, what);
        std::string text(_bytes.substr(_at, length));
        _at += length;
        return text;
    }
    // A count of items that each take at least minItemSize bytes, so a huge
    // count in a short file is refused before anything is reserved.
    std::uint32_t Count(const char* what, std::size_t minItemSize) {
        const std::uint32_t count = U32(what);
        // Dividing what is left avoids an overflowing product. With 30 bytes left and 12 per item,
        // a count of 2 passes and 3 is refused.
        if (count > (_bytes.size() - _at) / minItemSize) throw BundleFileError(std::string("bad count of ") + what);
        return count;
    }
    std::vector<std::string> Strings(const char* what) {
        // Even an empty string takes 4 bytes, its length prefix.
        std::vector<std::string> texts(Count(what, 4));
        for (auto& text : texts) text = String(what);
        return texts;
    }
    bool AtEnd() const noexcept { return _at == _bytes.size(); }

private:
    void Need(std::size_t count, const char* what) const {
        // _at never passes the end, so the subtraction cannot wrap, whereas adding a huge count to
        // _at could.
        if (_bytes.size() - _at < count) throw BundleFileError(std::string("truncated bundle file at ") + what);
    }
    std::string_view _bytes;
    std::size_t _at = 0;
};

std::optional<std::string> ReadFile(const std::string& path) { return ReadFileBytes(path); }

void LogError(const std::string& text) { PlatformLog::Log(LogLevel::Error, text); }

}  // namespace

// ---- file format ----

std::string BundleFile::Encode(const BundleFileContents& contents) {
    std::string out(Magic);
    PutU32(out, Version);
    PutString(out, contents.Name);
    // The flag repeats whether there are scene paths. Decode refuses a file in which the two
    // disagree, so both sides must change together.
    PutU32(out, contents.ScenePaths.empty() ? 0u : 1u);
    PutStrings(out, contents.Dependencies);
    PutStrings(out, contents.ScenePaths);
    PutU32(out, static_cast<std::uint32_t>(contents.Assets.size()));
    for (const auto& asset : contents.Assets) {
        PutString(out, asset.Path);
        PutString(out, asset.TypeName);
        PutString(out, asset.Bytes);
    }
    return out;
}

// Reads the fields in exactly the order Encode writes them; a change to either needs the same
// change in the other. Any damage ends in BundleFileError, never in partly filled contents.
BundleFileContents BundleFile::Decode(std::string_view bytes) {
    if (bytes.substr(0, Magic.size()) != Magic) throw BundleFileError("not an asset bundle file");
    Reader reader(bytes.substr(Magic.size()));
    if (const std::uint32_t version = reader.U32("version"); version != Version)
        throw BundleFileError("unsupported asset bundle version " + std::to_string(version));
    BundleFileContents contents;
    contents.Name = reader.String("name");
    if (contents.Name.empty()) throw BundleFileError("asset bundle without a name");
    const std::uint32_t flags = reader.U32("flags");
    contents.Dependencies = reader.Strings("dependencies");
    contents.ScenePaths = reader.Strings("scene paths");
    // Bit 0 must match the presence of scenes and the other bits must be clear: flags of 1 without
    // scene paths fail, and so do flags of 2 or 3.
    if ((flags & 1u) != (contents.ScenePaths.empty() ? 0u : 1u) || (flags & ~1u) != 0)
        throw BundleFileError("asset bundle flags do not match its scenes");
    // An asset takes at least 12 bytes, the length prefixes of its path, type and bytes.
    contents.Assets.resize(reader.Count("assets", 12));
    for (auto& asset : contents.Assets) {
        asset.Path = reader.String("asset path");
        asset.TypeName = reader.String("asset type");
        asset.Bytes = reader.String("asset bytes");
        if (asset.Path.empty()) throw BundleFileError("asset without a path");
    }
    if (!reader.AtEnd()) throw BundleFileError("bytes after the last asset");
    return contents;
}

void BundleFile::Write(const std::string& path, const BundleFileContents& contents) {
    const std::string bytes = Encode(contents);
    const std::filesystem::path file(path);
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, because buffered bytes may only fail to be written at the flush
    // that closing does.
    out.close();
    if (!out) throw std::runtime_error("could not write asset bundle file " + path);
}

// ---- opening ----

AssetBundle::AssetBundle(BundleFileContents contents)
    : EngineObject(contents.Name), _contents(std::move(contents)), _objects(_contents.Assets.size()) {}

// The open list holds plain pointers, so a bundle dropped without Unload must take itself off.
// After Unload there is nothing left to erase.
AssetBundle::~AssetBundle() { std::erase(State().loaded, this); }

// Failures are logged and give null; a decoding error does not leave this method as an exception.
std::shared_ptr<AssetBundle> AssetBundle::Open(const std::optional<std::string>& bytes, const std::string& source) {
    if (!bytes) {
        LogError("Asset bundle file could not be read: " + source);
        return nullptr;
    }
    BundleFileContents contents;
    try {
        contents = BundleFile::Decode(*bytes);
    } catch (const BundleFileError& error) {
        LogError("Asset bundle file is damaged: " + source + " (" + error.what() + ")");
        return nullptr;
    }
    // Counted once the file has decoded but before the duplicate check, so an open refused as
    // already loaded counts too.
    ++State().openCounts[contents.Name];
    for (const AssetBundle* open : State().loaded) {
        // Bundles are told apart by the name stored in the file, not by the path, so a copy under
        // another file name is refused as well.
        if (open->GetBundleName() == contents.Name) {
            LogError("Asset bundle " + contents.Name + " is already loaded; not loading it again from " + source);
            return nullptr;
        }
    }
    std::shared_ptr<AssetBundle> bundle(new AssetBundle(std::move(contents)));
    State().loaded.push_back(bundle.get());
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) { return Open(ReadFile(path), path); }

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, const std::string& source) {
    return Open(std::move(bytes), source);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    request->_operation = AsyncOperation::CreateForFrames(State().asyncFrames);
    // The first callback: every later one sees the bundle.
    std::weak_ptr<AssetBundleCreateRequest> weak = request;
    // The file is read when the operation completes, not when the request is made. The request
    // owns the operation and the operation owns this callback, so a strong reference here would be
    // a cycle. If the request is dropped first, nothing is loaded.
    request->_operation->AddCompletedCallback([weak, path](AsyncOperation&) {
        if (auto live = weak.lock()) live->_bundle = LoadFromFile(path);
    });
    return request;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::string bytes,
                                                                           const std::string& source) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    request->_operation = AsyncOperation::CreateForFrames(State().asyncFrames);
    std::weak_ptr<AssetBundleCreateRequest> weak = request;
    // The bytes are moved into the callback and on into the load, which needs the lambda to be
    // mutable.
    request->_operation->AddCompletedCallback([weak, bytes = std::move(bytes), source](AsyncOperation&) mutable {
        if (auto live = weak.lock()) live->_bundle = LoadFromMemory(std::move(bytes), source);
    });
    return request;
}

void AssetBundle::SetAsyncLoadFrames(int frames) { State().asyncFrames = std::max(frames, 1); }

void AssetBundle::RegisterAssetType(const std::string& typeName, AssetFactory factory) {
    State().customTypes[typeName] = std::move(factory);
}

std::shared_ptr<EngineObject> AssetBundle::CreateAsset(const std::string& typeName, const std::string& bytes) {
    const AssetFactory* factory = FindFactory(typeName);
    if (factory == nullptr) {
        LogError("No asset type " + typeName + " is known to the engine.");
        return nullptr;
    }
    return (*factory)(bytes);
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() { return State().loaded; }

int AssetBundle::GetOpenCount(std::string_view name) {
    const auto& counts = State().openCounts;
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
}

void AssetBundle::Reset() {
    // Iterates over a copy, because Unload erases each bundle from the list being walked. Objects
    // already loaded from the bundles are not destroyed.
    for (AssetBundle* bundle : std::vector(State().loaded)) bundle->Unload(false);
    State().customTypes.clear();
    State().openCounts.clear();
    State().asyncFrames = 1;
}

// ---- assets ----

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& asset : _contents.Assets) names.push_back(asset.Path);
    return names;
}

bool AssetBundle::Contains(std::string_view assetPath) const {
    return std::any_of(_contents.Assets.begin(), _contents.Assets.end(),
                       [&](const BundleFileAsset& asset) { return asset.Path == assetPath; });
}

// Makes the asset at most once and returns the same object afterwards. A failure is not
// remembered, so the next request tries, and logs, again.
std::shared_ptr<EngineObject> AssetBundle::Instantiate(std::size_t index) {
    if (_objects[index]) return _objects[index];
    const BundleFileAsset& asset = _contents.Assets[index];
    std::shared_ptr<EngineObject> object = CreateAsset(asset.TypeName, asset.Bytes);
    if (!object) return nullptr;
    // The object is named after the file without folder or extension: "ui/icon.png" gives "icon".
    object->SetName(std::filesystem::path(asset.Path).stem().string());
    _objects[index] = object;
    return object;
}

std::shared_ptr<EngineObject> AssetBundle::LoadAsset(std::string_view assetPath, const TypeTest& isWanted) {
    if (_unloaded || IsStreamedSceneAssetBundle()) return nullptr;
    for (std::size_t i = 0; i < _contents.Assets.size(); ++i) {
        if (_contents.Assets[i].Path != assetPath) continue;
        std::shared_ptr<EngineObject> object = Instantiate(i);
        // An object of an unwanted type does not end the search, so assets sharing a path can be
        // told apart by type. The rejected object stays cached.
        if (object && (!isWanted || isWanted(*object))) return object;
    }
    return nullptr;
}

std::vector<std::shared_ptr<EngineObject>> AssetBundle::LoadAllAssets(const TypeTest& isWanted) {
    std::vector<std::shared_ptr<EngineObject>> assets;
    if (_unloaded || IsStreamedSceneAssetBundle()) return assets;
    for (std::size_t i = 0; i < _contents.Assets.size(); ++i) {
        // The type test needs an object, so every asset is created and cached, including those
        // left out of the result.
        std::shared_ptr<EngineObject> object = Instantiate(i);
        if (object && (!isWanted || isWanted(*object))) assets.push_back(std::move(object));
    }
    return assets;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    // Only the first call has an effect. After Unload(false) the bundle has let go of its objects,
    // so a later Unload(true) no longer destroys them.
    if (_unloaded) return;
    _unloaded = true;
    std::erase(State().loaded, this);
    if (unloadAllLoadedObjects) {
        for (const auto& object : _objects)
            if (object) object->MarkDestroyed();
    }
    // Drops the bundle's references; objects that others hold live on. The resize restores one
    // empty slot per asset, the layout Instantiate indexes.
    _objects.clear();
    _objects.resize(_contents.Assets.size());
    MarkDestroyed();
}

// ---- resources ----

namespace {
std::map<std::string, std::shared_ptr<EngineObject>, std::less<>>& ResourceCache() {
    static std::map<std::string, std::shared_ptr<EngineObject>, std::less<>> cache;
    return cache;
}

std::shared_ptr<EngineObject> MakeResource(const std::string& resourcePath) {
    const std::filesystem::path file = PackagedContent::GetResourcesRoot() / (resourcePath + ".asset");
    if (std::optional<std::string> bytes = ReadFile(file.string())) {
        // The first line names the type and the rest is the asset's bytes: "TextAsset", a line
        // break and "hello" make a text asset of "hello". Without a line break the whole file is
        // the type name and the bytes are empty.
        const std::size_t end = bytes->find('\n');
        const std::string typeName = bytes->substr(0, end);
        // Once the .asset file can be read its result is final: an unknown type gives null without
        // trying the packaged text below.
        return AssetBundle::CreateAsset(typeName, end == std::string::npos ? std::string() : bytes->substr(end + 1));
    }
    if (std::optional<std::string> text = PackagedContent::LoadResource(resourcePath))
        return std::make_shared<TextAsset>(std::move(*text));
    return nullptr;
}
}  // namespace

std::shared_ptr<EngineObject> Resources::Load(const std::string& resourcePath, const AssetBundle::TypeTest& isWanted) {
    auto& cache = ResourceCache();
    auto it = cache.find(resourcePath);
    // A destroyed object is replaced by a fresh one under the same path. Failed loads are not
    // cached, so a resource that appears later is found.
    if (it == cache.end() || !it->second || it->second->IsDestroyed()) {
        std::shared_ptr<EngineObject> made = MakeResource(resourcePath);
        if (!made) return nullptr;
        made->SetName(std::filesystem::path(resourcePath).filename().string());
        it = cache.insert_or_assign(resourcePath, std::move(made)).first;
    }
    // A type mismatch gives null but leaves the object cached for a caller that wants its type.
    if (isWanted && !isWanted(*it->second)) return nullptr;
    return it->second;
}

// Objects still held elsewhere survive, but the next Load of their path makes a new one.
void Resources::Reset() { ResourceCache().clear(); }

}  // namespace platform
