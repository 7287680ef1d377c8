/*
 * Answers run-time questions about a registered class: what it derives from, which members a name
 * and filter reach, how to create one and how to turn its pointer into a base or interface
 * pointer. Lookups start at the entry and climb through BaseType, which asks VoTypeRegistry for
 * the base by type id and remembers the answer. Field and property lookups also visit an
 * instantiation's template at each level.
 */
#include "engine/core/reflection/VoType.h"

#include "engine/core/reflection/VoTypeRegistry.h"
#include "platform/engine/EngineObject.h"

#include <algorithm>

namespace {

// Kind and access must both be asked for, so Public alone or Default matches nothing; a public
// instance method needs Instance and Public together (4 + 16 = 20).
bool PassesFilter(bool isStatic, bool isPublic, VoBindingFlags filter) noexcept {
    bool kind = isStatic ? HasAll(filter, VoBindingFlags::Static) : HasAll(filter, VoBindingFlags::Instance);
    bool access = isPublic ? HasAll(filter, VoBindingFlags::Public) : HasAll(filter, VoBindingFlags::NonPublic);
    return kind && access;
}

bool SameSignature(const VoMethodInfo& a, const VoMethodInfo& b) {
    return a.Name == b.Name && a.ParameterTypes == b.ParameterTypes;
}

}  // namespace

bool VoMethodInfo::Matches(VoBindingFlags filter) const noexcept { return PassesFilter(IsStatic, IsPublic, filter); }

bool VoFieldInfo::Matches(VoBindingFlags filter) const noexcept { return PassesFilter(IsStatic, IsPublic, filter); }

bool VoPropertyInfo::Matches(VoBindingFlags filter) const noexcept { return PassesFilter(false, IsPublic, filter); }

namespace vo_detail {

// vo_detail::Arg dereferences a pointer any_cast, which is null on a type mismatch, so the
// creators and methods built by VoTypeBuilder run this first. Nothing is converted: an int given
// for a long parameter raises.
void CheckArguments(std::span<const std::type_index> expected, VoArgs args, std::string_view what) {
    if (expected.size() != args.size()) {
        throw VoReflectionException("Parameter count mismatch for " + std::string(what) + ": expected " +
                                    std::to_string(expected.size()) + ", got " + std::to_string(args.size()));
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (std::type_index(args[i].type()) == expected[i]) continue;
        // An empty std::any reports typeid(void), so it is named "nothing" instead.
        std::string given = args[i].has_value() ? platform::TypeNameOf(args[i].type()) : "nothing";
        throw VoReflectionException("Argument " + std::to_string(i) + " of " + std::string(what) + " is " + given +
                                    ", expected " + expected[i].name());
    }
}

}  // namespace vo_detail

VoType::VoType(std::string name, std::string ns, std::string fullName, std::type_index typeId, const VoModule* module)
    : _name(std::move(name)),
      _namespace(std::move(ns)),
      _fullName(std::move(fullName)),
      _typeId(typeId),
      _baseId(typeid(void)),
      _module(module) {}

// typeid(void) marks a root and skips the registry. A failed lookup is not remembered, so a base
// registered later is still found.
const VoType* VoType::BaseType() const {
    if (_baseId == std::type_index(typeid(void))) return nullptr;
    const VoType* base = _base.load(std::memory_order_acquire);
    if (base != nullptr) return base;
    // Bases register in any order during start-up: resolve on first use.
    base = VoTypeRegistry::Instance().Find(_baseId);
    // Racing threads look up the same id and store the same pointer, so the load and store need no
    // lock around them.
    if (base != nullptr) _base.store(base, std::memory_order_release);
    return base;
}

const VoType* VoType::GenericTypeDefinition() const {
    if (_isGenericDefinition) return this;
    if (!_isConstructedGeneric) return nullptr;
    return VoTypeRegistry::Instance().Find(_genericDefinitionId);
}

// A definition answers null here, unlike in GenericTypeDefinition; otherwise GetAnnotations would
// list its own annotations twice.
const VoType* VoType::ConstructedFrom() const { return _isConstructedGeneric ? GenericTypeDefinition() : nullptr; }

bool VoType::IsAssignableTo(const VoType& target) const {
    for (const VoType* type = this; type != nullptr; type = type->BaseType()) {
        if (type == &target) return true;
        for (const Interface& interface : type->_interfaces) {
            if (interface.Id == target._typeId) return true;
        }
    }
    return false;
}

bool VoType::IsSubclassOf(const VoType& base) const {
    for (const VoType* type = BaseType(); type != nullptr; type = type->BaseType()) {
        if (type == &base) return true;
    }
    return false;
}

// The pointer moves one level at a time, because each cast expects the exact type it was
// registered for and a base may sit at another address. For C deriving from B deriving from A,
// reaching A runs C's cast and then B's.
void* VoType::UpcastTo(void* object, std::type_index target) const {
    const VoType* type = this;
    while (type != nullptr && object != nullptr) {
        if (type->_typeId == target) return object;
        for (const Interface& interface : type->_interfaces) {
            if (interface.Id == target) return interface.Cast(object);
        }
        const VoType* base = type->BaseType();
        // A template definition may have a base but no cast, as VoRegisterGenericType sets none.
        if (base == nullptr || type->_baseCast == nullptr) return nullptr;
        object = type->_baseCast(object);
        type = base;
    }
    return nullptr;
}

bool VoType::HasCreator(std::span<const std::type_index> parameterTypes, bool publicOnly) const {
    for (const VoCreatorInfo& creator : _creators) {
        if (publicOnly && !creator.IsPublic) continue;
        // The four-iterator std::equal also compares lengths, so a longer or shorter list fails.
        if (std::equal(creator.ParameterTypes.begin(), creator.ParameterTypes.end(), parameterTypes.begin(),
                       parameterTypes.end())) {
            return true;
        }
    }
    return false;
}

// Creators are tried in registration order by exact type: a string literal held as const char*
// does not fit a std::string parameter.
VoInstance VoType::Create(VoArgs args) const {
    for (const VoCreatorInfo& creator : _creators) {
        if (creator.ParameterTypes.size() != args.size()) continue;
        bool fits = true;
        for (std::size_t i = 0; i < args.size() && fits; ++i) {
            fits = std::type_index(args[i].type()) == creator.ParameterTypes[i];
        }
        if (fits) return VoInstance(creator.Create(args), this);
    }
    throw VoReflectionException("Constructor on type '" + _fullName + "' not found.");
}

std::vector<const VoMethodInfo*> VoType::GetMethods(VoBindingFlags filter) const {
    std::vector<const VoMethodInfo*> out;
    for (const auto& method : _methods) {
        if (method->Matches(filter)) out.push_back(method.get());
    }
    // Inherited instance methods, unless hidden by one of the same signature.
    for (const VoType* base = BaseType(); base != nullptr; base = base->BaseType()) {
        for (const auto& method : base->_methods) {
            if (method->IsStatic || !method->Matches(filter)) continue;
            bool hidden = false;
            // out already holds the matches of nearer classes, so an override listed earlier keeps
            // the base version of the same signature out.
            for (std::size_t i = 0; i < out.size() && !hidden; ++i) hidden = SameSignature(*out[i], *method);
            if (!hidden) out.push_back(method.get());
        }
    }
    return out;
}

std::vector<const VoMethodInfo*> VoType::GetMethods(std::string_view name, VoBindingFlags filter) const {
    std::vector<const VoMethodInfo*> out;
    for (const VoMethodInfo* method : GetMethods(filter)) {
        if (method->Name == name) out.push_back(method);
    }
    return out;
}

const VoFieldInfo* VoType::GetField(std::string_view name, VoBindingFlags filter) const {
    for (const VoType* type = this; type != nullptr; type = type->BaseType()) {
        // A template's fields are the fields of each of its instantiations.
        for (const VoType* owner : {type, type->ConstructedFrom()}) {
            if (owner == nullptr) continue;
            for (const auto& field : owner->_fields) {
                // A field that fails the filter does not end the search: a public field of the
                // same name in a base can still be found.
                if (field->Name == name && field->Matches(filter)) return field.get();
            }
        }
    }
    return nullptr;
}

const VoPropertyInfo* VoType::GetProperty(std::string_view name, VoBindingFlags filter) const {
    for (const VoType* type = this; type != nullptr; type = type->BaseType()) {
        for (const VoType* owner : {type, type->ConstructedFrom()}) {
            if (owner == nullptr) continue;
            for (const auto& property : owner->_properties) {
                if (property->Name == name && property->Matches(filter)) return property.get();
            }
        }
    }
    return nullptr;
}

// The search starts above DeclaringType, wherever the method was looked up, and ignores access, so
// the two methods may differ in it.
const VoMethodInfo* VoType::OverriddenMethod(const VoMethodInfo& method) {
    if (method.IsStatic || method.DeclaringType == nullptr) return nullptr;
    for (const VoType* base = method.DeclaringType->BaseType(); base != nullptr; base = base->BaseType()) {
        for (const auto& candidate : base->_methods) {
            if (!candidate->IsStatic && SameSignature(*candidate, method)) return candidate.get();
        }
    }
    return nullptr;
}
