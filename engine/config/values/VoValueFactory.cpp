/*
 * Creates values from a type identified at run time, trying the game's generated table of creators
 * before a registered constructor. Create joins the two routes: it asks the table held by
 * GetFactory, and a null from there sends it on to CreateByConstructor, which remembers the
 * constructor it finds for each type. The VoValue members near the end are thin entries into the
 * same path. Both routes rest on process-wide state, each part with its own lock, and
 * ResetForTests clears both.
 */
#include "engine/config/values/VoValueFactory.h"

#include "engine/config/VoConfigTypes.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoReflectionUtils.h"

#include <any>
#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>

namespace {

// The mutex guards the one-time look-up and the reset; tried alone tells readers that instance is
// settled, even when it is null.
struct FactoryState {
    std::mutex mutex;
    std::atomic<bool> tried{false};
    std::shared_ptr<VoValueFactory> instance;
    std::atomic<uint32_t> generation{1};
};

// A function-local static is built on first use, so creation also works from another file's static
// initialiser.
FactoryState& Factory() {
    static FactoryState state;
    return state;
}

// Holds successful finds only. Its entries point at VoType objects, which must outlive them.
struct ConstructorCache {
    std::shared_mutex mutex;
    std::unordered_map<std::type_index, VoValueConstructor> byType;
};

ConstructorCache& Constructors() {
    static ConstructorCache cache;
    return cache;
}

std::shared_ptr<VoValueFactory> LookUpGeneratedFactory() {
    // The table is built once, so the engine's own entries must be in it
    // however the program started.
    VoRegisterConfigTypes();
    const VoType* type = VoReflectionUtils::TryFindType(VoValueFactory::GeneratedClassName,
                                                        VoValueFactory::GeneratedClassNamespace, VoModuleNames::Game);
    // Only a public constructor without parameters counts here, unlike the search for value types,
    // which also accepts non-public ones.
    if (type == nullptr || !type->HasCreator({}, true)) return nullptr;
    return type->Create().As<VoValueFactory>();
}

}  // namespace

VoInstance VoValueConstructor::Invoke() const {
    if (!TakesChecks) return Type->Create();
    const std::any checks[] = {std::any(VoValidityChecks::Default)};
    return Type->Create(checks);
}

void VoValueFactory::Add(std::type_index type, Creator creator) {
    auto [added, isNew] = _cache.emplace(type, std::move(creator));
    // emplace leaves an existing entry untouched, so a duplicate raises with the first creator
    // still in place.
    if (!isNew) {
        throw std::invalid_argument(std::string("An item with the same key has already been added. Key: ") +
                                    type.name());
    }
    // The address stays good as the table grows, because rehashing an unordered_map does not move
    // its elements.
    _byName.emplace(type.name(), &added->second);
}

std::shared_ptr<VoValue> VoValueFactory::Get(std::type_index type) const {
    if (auto named = _byName.find(type.name()); named != _byName.end()) {
        const Creator& creator = *named->second;
        // An entry holding an empty function gives null, which Create treats like a missing entry.
        return creator ? creator() : nullptr;
    }
    auto it = _cache.find(type);
    if (it == _cache.end() || !it->second) return nullptr;
    return it->second();
}

VoValueFactory* VoValueFactory::GetFactory() {
    FactoryState& state = Factory();
    if (state.tried.load(std::memory_order_acquire)) return state.instance.get();
    std::lock_guard lock(state.mutex);
    // Checked again under the lock, since another thread may have finished the look-up while this
    // one waited.
    if (!state.tried.load(std::memory_order_relaxed)) {
        std::shared_ptr<VoValueFactory> factory;
        try {
            factory = LookUpGeneratedFactory();
            // Runs with the mutex held, and that mutex is not recursive: an Initialize that
            // reached GetFactory would lock it twice.
            if (factory) factory->Initialize();
        } catch (...) {
            // Tried all the same: a failed look-up is not retried.
            state.tried.store(true, std::memory_order_release);
            // Only the caller that ran the look-up sees the exception; later ones get a null
            // factory and go on to constructors.
            throw;
        }
        // Published before the flag, which readers check without the lock.
        state.instance = std::move(factory);
        state.tried.store(true, std::memory_order_release);
    }
    return state.instance.get();
}

std::optional<VoValueConstructor> VoValueFactory::GetConstructorForReflection(const VoType& type, bool publicOnly) {
    // The parameterless constructor wins when a type has both. A type with only the
    // VoValidityChecks one yields {&type, true}, and Invoke then passes Default.
    if (type.HasCreator({}, publicOnly)) return VoValueConstructor{&type, false};
    const std::type_index checks[] = {typeid(VoValidityChecks)};
    if (type.HasCreator(checks, publicOnly)) return VoValueConstructor{&type, true};
    return std::nullopt;
}

std::shared_ptr<VoValue> VoValueFactory::CreateInstanceFromType(const VoType& type) {
    return Create(type.TypeId(), &type, type.FullName());
}

std::shared_ptr<VoValue> VoValueFactory::Create(std::type_index id, const VoType* type, std::string_view typeName) {
    if (VoValueFactory* factory = GetFactory()) {
        if (std::shared_ptr<VoValue> value = factory->Get(id)) return value;
    }
    return CreateByConstructor(id, type, typeName);
}

const VoValueFactory::Creator* VoValueFactory::FindCreator(std::type_index type) {
    const VoValueFactory* factory = GetFactory();
    if (factory == nullptr) return nullptr;
    const Creator* creator = nullptr;
    if (auto named = factory->_byName.find(type.name()); named != factory->_byName.end()) {
        creator = named->second;
    } else if (auto it = factory->_cache.find(type); it != factory->_cache.end()) {
        creator = &it->second;
    }
    // An empty function is reported as none, so a non-null result can be called without a further
    // test.
    return creator != nullptr && *creator ? creator : nullptr;
}

uint32_t VoValueFactory::Generation() noexcept { return Factory().generation.load(std::memory_order_acquire); }

std::shared_ptr<VoValue> VoValueFactory::CreateByConstructor(const VoType& type) {
    return CreateByConstructor(type.TypeId(), &type, type.FullName());
}

std::shared_ptr<VoValue> VoValueFactory::CreateByConstructor(std::type_index id, const VoType* type,
                                                             std::string_view typeName) {
    ConstructorCache& cache = Constructors();
    std::optional<VoValueConstructor> constructor;
    {
        std::shared_lock lock(cache.mutex);
        auto it = cache.byType.find(id);
        // Copied out so that no lock is held during Invoke, whose constructor may itself create
        // values and come back here.
        if (it != cache.byType.end()) constructor = it->second;
    }
    if (!constructor) {
        // An unregistered type arrives as null and can only raise below, unless the cache already
        // has its id.
        if (type != nullptr) constructor = GetConstructorForReflection(*type, false);
        if (!constructor) {
            const std::string name = type != nullptr ? type->Name() : platform::ShortTypeName(std::string(typeName));
            throw VoReflectionException(
                "VoValue type can't be dynamically created because it does not contain a default constructor, or a "
                "constructor with a single VoValidityChecks parameter: " +
                name);
        }
        std::unique_lock lock(cache.mutex);
        // Two threads may both miss and search; the second emplace changes nothing, and both found
        // the same constructor.
        cache.byType.emplace(id, *constructor);
    }
    return constructor->Invoke().As<VoValue>();
}

// ---------------------------------------------------------------------------
// Creation by type as the value base offers it

namespace {

// The registered full name, else the compiler's name of the class.
std::string CreationTypeName(const VoType* type, const std::type_info& id) {
    return type != nullptr ? type->FullName() : platform::TypeNameOf(id);
}

}  // namespace

std::shared_ptr<VoValue> VoValue::CreateInstanceFromType(const VoType& type) {
    return VoValueFactory::CreateInstanceFromType(type);
}

std::optional<VoValueConstructor> VoValue::GetConstructorForReflection(const VoType& type, bool publicOnly) {
    return VoValueFactory::GetConstructorForReflection(type, publicOnly);
}

std::shared_ptr<VoValue> VoValue::CreateInstanceForTypeId(const std::type_info& id) {
    const VoType* type = VoTypeRegistry::Instance().Find(id);
    // A null type is passed on deliberately, because the table is keyed by type id and may still
    // know the class.
    return VoValueFactory::Create(id, type, CreationTypeName(type, id));
}

void VoValue::AssertCreatedInstance(const std::type_info& id) {
    VoAssert::IsTrue(false, "Could not create instance of type={0}",
                     CreationTypeName(VoTypeRegistry::Instance().Find(id), id));
}

void VoValueFactory::ResetForTests() {
    FactoryState& state = Factory();
    {
        std::lock_guard lock(state.mutex);
        state.instance.reset();
        state.tried.store(false, std::memory_order_release);
        // A creator kept from generation 1 is stale once this reads 2, as its table was dropped
        // above.
        state.generation.fetch_add(1, std::memory_order_acq_rel);
    }
    // The factory mutex is released by now, so the two locks are never held together here.
    ConstructorCache& cache = Constructors();
    std::unique_lock lock(cache.mutex);
    cache.byType.clear();
}
