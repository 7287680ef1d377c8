#pragma once
// Creating values from a type known only at run time (union members, config
// files by class, patch objects). A table of creators is asked first: the
// generated subclass, found once by name among the game's classes. Otherwise
// the type's registered constructor taking nothing, or failing that one
// taking only VoValidityChecks (given Default), is found once and cached.
// Neither: a VoReflectionException naming the type.
//
// The table and the constructor cache are process-wide and locked: the
// level simulator creates values on worker threads.

#include "engine/config/values/VoValue.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/reflection/VoType.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "platform/engine/EngineObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

// The constructor that creation by type uses for a class.
struct VoValueConstructor {
    const VoType* Type = nullptr;
    // Takes one VoValidityChecks; otherwise it takes nothing.
    bool TakesChecks = false;

    VoInstance Invoke() const;
};

class VoValueFactory {
public:
    using Creator = std::function<std::shared_ptr<VoValue>()>;

    static constexpr std::string_view GeneratedClassName = "VoGeneratedValueFactory";
    static constexpr std::string_view GeneratedClassNamespace = "Quorvalen.Engine.Config.Generated";
    // Where the code generator (an authoring tool) writes the generated class.
    static constexpr std::string_view GeneratedSourceFileFolder = "Assets/Scripts/Quorvalen/BuildArtifacts";
    static constexpr std::string_view CacheFieldName = "Cache";

    VoValueFactory() = default;
    virtual ~VoValueFactory() = default;
    VoValueFactory(const VoValueFactory&) = delete;
    VoValueFactory& operator=(const VoValueFactory&) = delete;

    // Fills the table; called once, right after the factory is created.
    virtual void Initialize() = 0;

    // A new value from the creator registered for exactly this type; null
    // when there is none.
    std::shared_ptr<VoValue> Get(std::type_index type) const;
    int Count() const noexcept { return static_cast<int>(_cache.size()); }

    // The generated factory, or null when the game has none. Looked up at
    // most once in the life of the process; lives as long as the process.
    static VoValueFactory* GetFactory();

    // A new value of the type: the table's, else the cached constructor's;
    // null when the object built is no VoValue. Raises VoReflectionException
    // when the type has neither.
    static std::shared_ptr<VoValue> CreateInstanceFromType(const VoType& type);
    // The same for T; asserts "Could not create instance of type={0}" and
    // answers null when the result is none or no T. An unregistered T
    // that the table does not know raises as above.
    template <class T>
    static std::shared_ptr<T> CreateInstanceFromType() {
        return VoValue::CreateInstanceFromType<T>();
    }

    // A constructor taking nothing, else one taking only VoValidityChecks;
    // publicOnly leaves out the non-public ones.
    static std::optional<VoValueConstructor> GetConstructorForReflection(const VoType& type, bool publicOnly);

    // The generated table's creator for exactly this type, or null. A caller
    // may keep it while Generation reads as it did when it was found.
    static const Creator* FindCreator(std::type_index type);
    // Changes only when ResetForTests drops the table.
    static uint32_t Generation() noexcept;
    // What CreateInstanceFromType does when the table gives nothing: the
    // type's cached constructor (raising as it does when there is none).
    static std::shared_ptr<VoValue> CreateByConstructor(const VoType& type);

    // Forgets the factory and the constructor cache so that the next
    // creation looks them up again. For tests only: not thread-safe against
    // creations running at the same time, and it frees the old factory.
    static void ResetForTests();

protected:
    // Adds a creator; a type already in the table raises std::invalid_argument.
    void Add(std::type_index type, Creator creator);

private:
    friend class VoValue;

    // type may be null (T unregistered); typeName then names it in the failure.
    static std::shared_ptr<VoValue> Create(std::type_index id, const VoType* type, std::string_view typeName);
    static std::shared_ptr<VoValue> CreateByConstructor(std::type_index id, const VoType* type,
                                                        std::string_view typeName);

    std::unordered_map<std::type_index, Creator> _cache;
    // The same creators by the address of their type's name, compared as a
    // pointer instead of hashing the text; a name kept at another address
    // (a type seen through another module) is found in _cache.
    std::unordered_map<const char*, const Creator*> _byName;
};
