/*
 * Forwards GUID, file name and key queries to the lookup table, and holds what has been loaded in
 * static maps guarded by one recursive mutex. A file's own entry is cached by GUID; results of
 * reading it as another type sit in a second map by GUID and type, and singletons are kept by
 * type. A singleton is looked for in the cache, then among this thread's running loads, and only
 * then created, loaded and stored. Each change to the singletons steps a counter that tells every
 * thread to search for its lookup table again. The list of open reference checks shares the same
 * mutex.
 */
#include "engine/config/files/VoAssetDatabase.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "engine/config/files/VoAssetDatabaseLookupTable.h"
#include "engine/config/values/VoValueFactory.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/reflection/VoType.h"
#include "platform/engine/PackagedContent.h"

namespace {

// Atomic because it is read and set without Lock().
std::atomic<bool> verboseLogging{false};

// GUIDs whose check is open, in the order they were started and without duplicates. The functions
// that use it hold Lock() while they do.
std::vector<std::string>& CircularReferenceChecks() {
    static std::vector<std::string> checks;
    return checks;
}

// Bumped whenever the cached singletons change (one stored or unloaded, all
// emptied, a load begun or ended): a thread's kept lookup table is the one
// the cache holds exactly while the count it was kept at stands.
std::atomic<uint64_t> singletonGeneration{0};

void SingletonsChanged() noexcept { singletonGeneration.fetch_add(1, std::memory_order_acq_rel); }

// The lookup table, without the lock and the search by type of every asset
// reference's resolution: each thread keeps the instance it last found. One
// found while it loads is kept only until its load ends.
VoAssetDatabaseLookupTable& Table() {
    // The shared pointer keeps the table alive for this thread even after another thread has
    // emptied the cache, so a reference already handed out stays valid until this thread searches
    // again.
    struct Kept {
        uint64_t generation = 0;
        std::shared_ptr<VoAssetDatabaseLookupTable> table;
    };
    thread_local Kept kept;
    // Read before the search: a change during it makes the next call search again.
    const uint64_t generation = singletonGeneration.load(std::memory_order_acquire);
    if (kept.table && kept.generation == generation) return *kept.table;
    // Held here until the next search on this thread.
    kept.table = VoAssetDatabaseLookupTable::Instance();
    // If the search itself loads the table as a singleton, the count moves on meanwhile: read as
    // 7, it becomes 8 when the load begins, 9 when it ends and 10 when the result is stored. The
    // table is then kept at 7, so the next call searches once more, finds the stored one and keeps
    // it at 10.
    kept.generation = generation;
    return *kept.table;
}

}  // namespace

std::string VoCachedAsset::TypeName() const {
    if (value) {
        // typeid on a dereferenced polymorphic object gives its dynamic type, so a derived config
        // file is named by its own class and not as VoValue.
        const auto& held = *value;
        return platform::TypeNameOf(typeid(held));
    }
    if (engineObject) return engineObject->GetTypeName();
    return "[null]";
}

// ---------------------------------------------------------------------------
// Lookup table

VoEngineFilePath VoAssetDatabase::GuidToAssetPath(const std::optional<std::string>& guid, bool allowNull,
                                                  std::optional<std::string>& error) {
    return Table().GuidToFilePath(guid, allowNull, error);
}

std::shared_ptr<const VoEngineFilePath> VoAssetDatabase::GuidToSharedAssetPath(const std::optional<std::string>& guid,
                                                                               bool allowNull,
                                                                               std::optional<std::string>& error) {
    return Table().GuidToSharedFilePath(guid, allowNull, error);
}

std::optional<std::string> VoAssetDatabase::FileNameToGuid(const std::string& fileNameWithoutExtension) {
    // Compared before Table() is called, so this name is answered without finding or loading the
    // lookup table.
    if (fileNameWithoutExtension == VoAssetDatabaseLookupTable::SaveFileName) return std::nullopt;
    return Table().FileNameToGuid(fileNameWithoutExtension);
}

bool VoAssetDatabase::IsValidGuid(const std::optional<std::string>& guid) { return Table().ContainsGuid(guid); }

bool VoAssetDatabase::IsValidConfigFileKey(const std::optional<std::string>& key) {
    std::optional<std::string> error;
    const std::optional<std::string> guid = Table().KeyToGuid(key, false, error);
    // A key that resolves without an error must still give a GUID the table contains; the error
    // text itself is dropped.
    return !error && IsValidGuid(guid);
}

std::optional<std::string> VoAssetDatabase::KeyToGuid(const std::optional<std::string>& key,
                                                      std::optional<std::string>& error) {
    return Table().KeyToGuid(key, false, error);
}

// ---------------------------------------------------------------------------
// Asset cache

std::recursive_mutex& VoAssetDatabase::Lock() {
    static std::recursive_mutex lock;
    return lock;
}

std::unordered_map<std::string, VoCachedAsset>& VoAssetDatabase::AssetCache() {
    static std::unordered_map<std::string, VoCachedAsset> cache;
    return cache;
}

// The type each config file was first cached as, kept while the cache is
// emptied and loaded again: a file read first as another type after a clean
// does not take its place. Forgotten when the packaged content moves.
std::unordered_map<std::string, std::type_index>& VoAssetDatabase::KindsOfFiles() {
    // Reading this map can also clear it, so callers hold Lock() even for a plain lookup. The root
    // starts out empty, which makes the first call with a real root take it over.
    static std::unordered_map<std::string, std::type_index> kinds;
    static std::filesystem::path root;
    const std::filesystem::path current = platform::PackagedContent::GetStreamingAssetsRoot();
    if (current != root) {
        kinds.clear();
        root = current;
    }
    return kinds;
}

// Outer key the GUID, inner key the type it was read as, so one file can have several results side
// by side.
VoAssetDatabase::ReadAsMap& VoAssetDatabase::AssetsReadAs() {
    static ReadAsMap readAs;
    return readAs;
}

VoAssetDatabase::SingletonMap& VoAssetDatabase::CoreEngineSingltonConfigs() {
    static SingletonMap singletons;
    return singletons;
}

VoCachedAsset VoAssetDatabase::GetAsset(const std::optional<std::string>& guid) {
    if (!guid || guid->empty()) return {};
    std::lock_guard<std::recursive_mutex> guard(Lock());
    auto found = AssetCache().find(*guid);
    // The copy shares ownership: the caller's object stays alive if the entry is removed right
    // after the lock is released.
    return found != AssetCache().end() ? found->second : VoCachedAsset{};
}

void VoAssetDatabase::ThrowUnexpectedType(const std::string& guid, const std::string& expected,
                                          const std::string& found) {
    throw VoAssetDatabaseException(VoDebug::FormatStringSafe(
        "Unexpected type for asset with GUID={0}: Expected={1}; Found={2}", guid, expected, found));
}

void VoAssetDatabase::AddAsset(const std::optional<std::string>& guid, VoCachedAsset asset) {
    // The order matters: the second check reads *guid for its message and is reached only when the
    // first has passed.
    if (!VoAssert::IsNotNull(guid ? &*guid : nullptr, "Null GUID for asset") ||
        !VoAssert::IsTrue(static_cast<bool>(asset), "Null asset for GUID {0}", *guid)) {
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        auto& cache = AssetCache();
        VoAssert::IsTrue(!cache.contains(*guid), "Asset already exists for GUID {0}", *guid);
        if (asset.value) {
            const auto& held = *asset.value;
            // try_emplace leaves an existing entry alone, so the first type recorded for the GUID
            // stands however often it is cached again. Engine objects record no type.
            KindsOfFiles().try_emplace(*guid, typeid(held));
        }
        cache[*guid] = std::move(asset);
    }
    if (Verbose()) VoDebug::LogProd("VoAssetDatabase: Add asset {0}", *guid);
}

VoCachedAsset VoAssetDatabase::GetAssetReadAs(const std::optional<std::string>& guid, std::type_index type) {
    if (!guid || guid->empty()) return {};
    std::lock_guard<std::recursive_mutex> guard(Lock());
    const ReadAsMap& readAs = AssetsReadAs();
    // Most lookups can end here without hashing the GUID when nothing has been read as another
    // type.
    if (readAs.empty()) return {};
    auto found = readAs.find(*guid);
    if (found == readAs.end()) return {};
    auto kind = found->second.find(type);
    return kind != found->second.end() ? kind->second : VoCachedAsset{};
}

void VoAssetDatabase::AddAssetReadAs(const std::optional<std::string>& guid, std::type_index type,
                                     VoCachedAsset asset) {
    if (!guid || guid->empty() || !asset) return;
    // Declared outside the locked block so that an object displaced from this slot is destroyed
    // after the lock is released. Unlike AddAsset, storing over an existing result is not
    // reported.
    VoCachedAsset replaced;
    {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        VoCachedAsset& kept = AssetsReadAs()[*guid][type];
        replaced = std::move(kept);
        kept = std::move(asset);
    }
    if (Verbose()) VoDebug::LogProd("VoAssetDatabase: Add asset {0} read as another kind", *guid);
}

bool VoAssetDatabase::IsConfigFilePath(const VoEngineFilePath& path) {
    const VoEngineFolderTypes folder = path.FolderType();
    return (folder == VoEngineFolderTypes::StreamingAssets || folder == VoEngineFolderTypes::Resources) &&
           path.FileExtension() == std::string(VoClientConfigFile::FileExtension);
}

bool VoAssetDatabase::NamesConfigFileOfType(const std::optional<std::string>& guid, std::type_index type) {
    std::optional<std::string> error;
    // Resolved before this function takes the lock, so a lookup table load started here does not
    // run under it.
    const std::shared_ptr<const VoEngineFilePath> path = GuidToSharedAssetPath(guid, true, error);
    if (error || !path || !IsConfigFilePath(*path)) return false;
    std::lock_guard<std::recursive_mutex> guard(Lock());
    const auto& kinds = KindsOfFiles();
    auto found = kinds.find(*guid);
    // True for a file not cached yet, otherwise only for exactly the recorded type; a base or
    // derived class does not match. If a file was first cached as type X and the cache was then
    // emptied, a later read as Y gets false, and GetConfigFileForKey puts that result in the
    // read-as map.
    return found == kinds.end() || found->second == type;
}

// What goes is released after the lock: a destructor may reach the database.
void VoAssetDatabase::RemoveReadAs(const std::string& guid) {
    // Locals are destroyed in reverse order, so being declared before the guard is what makes this
    // outlive the lock. For a GUID without an entry, extract gives an empty node.
    ReadAsMap::node_type removed;
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (AssetsReadAs().empty()) return;
    removed = AssetsReadAs().extract(guid);
}

// The predicate runs with the lock held and while iterators into the read-as map are in use, so it
// must not add or remove entries there.
void VoAssetDatabase::RemoveAllReadAs(const std::function<bool(const VoCachedAsset&)>& matches) {
    std::vector<VoCachedAsset> removed;
    std::lock_guard<std::recursive_mutex> guard(Lock());
    ReadAsMap& readAs = AssetsReadAs();
    for (auto file = readAs.begin(); file != readAs.end();) {
        auto& kinds = file->second;
        for (auto kind = kinds.begin(); kind != kinds.end();) {
            if (matches(kind->second)) {
                // Moved out first, so that the erase destroys only an empty shell and the object
                // itself lives until the vector goes, after the guard.
                removed.push_back(std::move(kind->second));
                kind = kinds.erase(kind);
            } else {
                ++kind;
            }
        }
        // A GUID whose last result was removed loses its outer entry too, which keeps the empty()
        // shortcuts of the lookups meaningful.
        file = kinds.empty() ? readAs.erase(file) : std::next(file);
    }
}

void VoAssetDatabase::ReplaceAsset(const std::optional<std::string>& guid, VoCachedAsset asset) {
    if (!VoAssert::IsNotNull(guid ? &*guid : nullptr, "Null GUID for asset") ||
        !VoAssert::IsTrue(static_cast<bool>(asset), "Null asset for GUID {0}", *guid)) {
        return;
    }
    const bool verbose = Verbose();
    if (!GetAsset(guid)) {
        AddAsset(guid, std::move(asset));
        return;
    }
    // Silences the remove and add messages, so that a reload logs the single line below.
    SetVerbose(false);
    // Must come before AddAsset, which asserts that the GUID has no entry. It also drops the
    // results of reading the old file as other types.
    RemoveFromCache(guid, true);
    AddAsset(guid, std::move(asset));
    SetVerbose(verbose);
    if (verbose) VoDebug::LogProd("VoAssetDatabase: Reloaded asset {0}", *guid);
}

bool VoAssetDatabase::RemoveFromCache(const std::optional<std::string>& guid, bool unloadFromEngineCache) {
    if (!guid) return false;
    // Happens before the main cache is searched: the function can return false and still have
    // dropped read-as results.
    RemoveReadAs(*guid);
    VoCachedAsset removed;
    {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        auto found = AssetCache().find(*guid);
        if (found == AssetCache().end()) return false;
        removed = std::move(found->second);
        AssetCache().erase(found);
    }
    // The headless engine keeps no asset memory of its own: dropping our
    // reference is the unload.
    const bool unloaded = unloadFromEngineCache && removed.engineObject != nullptr;
    // The unload flag changes only which message is logged. An entry that holds a value and no
    // engine object is reported as removed, not as unloaded.
    if (Verbose()) {
        if (unloaded) {
            VoDebug::LogProd("VoAssetDatabase: Removed and unloaded asset from cache - {0}", *guid);
        } else {
            VoDebug::LogProd("VoAssetDatabase: Removed asset from cache - {0}", *guid);
        }
    }
    return true;
}

// The quiet counterpart of RemoveFromCache: no log line and no word on whether the GUID was
// cached.
void VoAssetDatabase::UnloadAsset(const std::optional<std::string>& guid) {
    if (!guid) return;
    RemoveReadAs(*guid);
    std::lock_guard<std::recursive_mutex> guard(Lock());
    AssetCache().erase(*guid);
}

void VoAssetDatabase::RemoveAll(const std::vector<std::string>& guids) {
    for (const std::string& guid : guids) UnloadAsset(guid);
}

// A snapshot that shares ownership, so callers can test the objects without holding the lock while
// other threads change the cache.
std::vector<std::pair<std::string, VoCachedAsset>> VoAssetDatabase::CachedEntries() {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    return {AssetCache().begin(), AssetCache().end()};
}

std::vector<std::pair<std::type_index, std::shared_ptr<VoClientConfigFile>>> VoAssetDatabase::CachedSingletons() {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    return {CoreEngineSingltonConfigs().begin(), CoreEngineSingltonConfigs().end()};
}

void VoAssetDatabase::UnloadAllAssets() {
    // Swapped out under the lock and released after it: a destructor may
    // reach the database again.
    std::unordered_map<std::string, VoCachedAsset> assets;
    ReadAsMap readAs;
    SingletonMap singletons;
    {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        assets.swap(AssetCache());
        readAs.swap(AssetsReadAs());
        singletons.swap(CoreEngineSingltonConfigs());
        // Other threads let go of their kept lookup table only at their next Table() call, when
        // they see the new count. The record of file types is deliberately outside this swap and
        // survives.
        SingletonsChanged();
    }
    if (Verbose()) VoDebug::LogProd("VoAssetDatabase: Removed and unloaded all assets");
}

void VoAssetDatabase::EditorOnly_UnloadAllUnchangedAssets() {
    std::vector<std::string> guids;
    for (const auto& [guid, asset] : CachedEntries()) {
        // An entry holding only an engine object has a null value; the cast then gives null, the
        // second test is skipped and the entry counts as unchanged.
        const bool changed = std::dynamic_pointer_cast<VoConfigFile>(asset.value) != nullptr &&
                             asset.value->IsFromSource(VoValueSource::UnsavedChanges);
        if (!changed) guids.push_back(guid);
    }
    RemoveAll(guids);
    // Reaches the read-as results whose GUID was not in the list above, for example a file with no
    // entry of its own in the main cache.
    RemoveAllReadAs([](const VoCachedAsset& asset) {
        return !(std::dynamic_pointer_cast<VoConfigFile>(asset.value) != nullptr &&
                 asset.value->IsFromSource(VoValueSource::UnsavedChanges));
    });
    // Walks a copy, since UnloadSingletonClientConfigFile erases from the map itself.
    for (const auto& [type, singleton] : CachedSingletons()) {
        if (!singleton->IsFromSource(VoValueSource::UnsavedChanges)) UnloadSingletonClientConfigFile(type);
    }
    if (Verbose()) VoDebug::LogProd("VoAssetDatabase: Removed and unloaded all unchanged assets");
}

// ---------------------------------------------------------------------------
// Singletons

std::shared_ptr<VoClientConfigFile> VoAssetDatabase::FindSingleton(std::type_index type) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    auto found = CoreEngineSingltonConfigs().find(type);
    return found != CoreEngineSingltonConfigs().end() ? found->second : nullptr;
}

namespace {
// Per thread, so it needs no lock, and a half-loaded instance is never handed to another thread
// through it.
thread_local std::unordered_map<std::type_index, std::shared_ptr<VoClientConfigFile>> loadingSingletons;
}  // namespace

std::shared_ptr<VoClientConfigFile> VoAssetDatabase::FindLoading(std::type_index type) {
    auto found = loadingSingletons.find(type);
    return found != loadingSingletons.end() ? found->second : nullptr;
}

VoAssetDatabase::LoadingScope::LoadingScope(std::type_index type, std::shared_ptr<VoClientConfigFile> instance)
    : _type(type) {
    loadingSingletons.emplace(type, std::move(instance));
    SingletonsChanged();
}

VoAssetDatabase::LoadingScope::~LoadingScope() {
    // Also runs when LoadCombined throws, so a failed load does not leave its instance to be found
    // by the next request on this thread.
    loadingSingletons.erase(_type);
    // A load that failed stores nothing: what was found during it goes.
    SingletonsChanged();
}

std::shared_ptr<VoClientConfigFile> VoAssetDatabase::StoreSingleton(std::type_index type,
                                                                    std::shared_ptr<VoClientConfigFile> instance) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // When two threads load the same type at once, emplace keeps the first instance stored. The
    // second caller gets that one back, its own is dropped, and the count stays as it was.
    auto [kept, stored] = CoreEngineSingltonConfigs().emplace(type, std::move(instance));
    if (stored) SingletonsChanged();
    return kept->second;
}

std::shared_ptr<VoClientConfigFile> VoAssetDatabase::GetSingletonClientConfigFile(const VoType* type,
                                                                                  VoValidationMode mode, bool verbose) {
    if (!VoAssert::IsNotNull(type, "Null singleton config type")) {
        throw VoAssetDatabaseException("Could not create singleton client configuration of type [null]");
    }
    // The mode and verbose arguments matter only when this call does the loading; a cached or
    // loading instance is returned as it is.
    if (auto cached = FindSingleton(type->TypeId())) return cached;
    if (auto loading = FindLoading(type->TypeId())) return loading;
    std::shared_ptr<VoClientConfigFile> instance;
    try {
        // The cast gives null for a type that is not a client config file, so a wrong type and a
        // failing constructor end in the same exception below.
        instance = std::dynamic_pointer_cast<VoClientConfigFile>(VoValueFactory::CreateInstanceFromType(*type));
    } catch (const std::exception&) {
        instance = nullptr;
    }
    if (!instance) {
        throw VoAssetDatabaseException("Could not create singleton client configuration of type " + type->FullName());
    }
    {
        // Lets a request for the same type from inside LoadCombined find this instance instead of
        // starting another load. Lock() is not held here, so other threads can use the caches
        // during the load. If it throws, nothing is stored and a later call begins anew.
        LoadingScope scope(type->TypeId(), instance);
        instance->LoadCombined(mode, verbose);
    }
    return StoreSingleton(type->TypeId(), instance);
}

void VoAssetDatabase::UnloadSingletonClientConfigFile(std::type_index type) {
    // Declared before the guard, so the config file is destroyed after the lock is released.
    std::shared_ptr<VoClientConfigFile> removed;
    std::lock_guard<std::recursive_mutex> guard(Lock());
    auto found = CoreEngineSingltonConfigs().find(type);
    if (found == CoreEngineSingltonConfigs().end()) return;
    removed = std::move(found->second);
    CoreEngineSingltonConfigs().erase(found);
    SingletonsChanged();
}

// ---------------------------------------------------------------------------
// Reference cycles

void VoAssetDatabase::StartCircularReferenceCheck(const std::string& guid) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    auto& checks = CircularReferenceChecks();
    if (std::find(checks.begin(), checks.end(), guid) == checks.end()) checks.push_back(guid);
}

void VoAssetDatabase::EndCircularReferenceCheck(const std::string& guid) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    auto& checks = CircularReferenceChecks();
    checks.erase(std::remove(checks.begin(), checks.end(), guid), checks.end());
}

bool VoAssetDatabase::IsCircularReference(const std::string& guid, std::optional<std::vector<std::string>>& chain) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    auto& checks = CircularReferenceChecks();
    if (std::find(checks.begin(), checks.end(), guid) == checks.end()) {
        chain.reset();
        return false;
    }
    // Hands over the whole list, not just the part from the repeated GUID on. With g1, g2 and g3
    // started, asking for g2 gives the chain g1, g2, g3 and returns true. Clearing the list ends
    // all open checks, and the EndCircularReferenceCheck calls that follow find nothing to erase.
    chain = checks;
    checks.clear();
    return true;
}

bool VoAssetDatabase::Verbose() { return verboseLogging.load(); }
void VoAssetDatabase::SetVerbose(bool verbose) { verboseLogging.store(verbose); }
