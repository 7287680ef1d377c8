#pragma once
// A registered C++ class as the engine sees it at run time: names, module,
// base chain, generic identity, creators, methods, fields and annotations.
//
// Naming: a type's complete name is "Namespace.Name". The name is the class
// as written in its registration line with "::" turned into "." and blanks
// dropped (so a class is registered by the name it has where the line
// stands, without C++ namespace qualifiers); a nested class's short name is its innermost part, and the outer
// classes stay in the complete name ("Quorvalen.Game.KoPlayerData.KoEventState",
// short name "KoEventState"). An instantiation of a class template keeps its
// arguments in angle brackets ("VoList<KoConsumable>"); the template itself
// is registered as "VoList<>".
//
// An entry is filled by its registration line during static initialisation
// and never changes afterwards, so every reader below runs on any thread
// without locking.

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/base/VoExceptions.h"
#include "engine/core/reflection/VoEnumDescription.h"

class VoType;
class VoModule;

// Which members a lookup considers. Values are those that member filters are
// stored with in data (instance 4, static 8, public 16, non-public 32).
VO_FLAGS_ENUM(VoBindingFlags, "Quorvalen.Engine", Default = 0, Instance = 4, Static = 8, Public = 16, NonPublic = 32);

// Flag names joined by ", " in ascending value order ("Static, Public");
// "Default" for none.
inline std::string VoBindingFlagsToString(VoBindingFlags flags) { return VoEnumToText(flags); }

// Arguments of a creator or method call, each held by exact type.
using VoArgs = std::span<const std::any>;

// An object made or reached through the registry: owning pointer to the most
// derived object the entry describes, plus that entry.
class VoInstance {
public:
    VoInstance() = default;
    VoInstance(std::shared_ptr<void> object, const VoType* type) noexcept : _object(std::move(object)), _type(type) {}

    // A typed pointer whose static type is registered.
    template <class T>
    static VoInstance Of(const std::shared_ptr<T>& object);

    const std::shared_ptr<void>& Object() const noexcept { return _object; }
    const VoType* Type() const noexcept { return _type; }
    explicit operator bool() const noexcept { return _object != nullptr; }

    // The object as B (the entry itself, a registered base or an interface it
    // declares), sharing ownership; null when it is none of these.
    template <class B>
    std::shared_ptr<B> As() const;

private:
    std::shared_ptr<void> _object;
    const VoType* _type = nullptr;
};

// Annotations of a class or field: plain data structs of any type, in the
// order they were attached. Addresses stay stable once attached.
class VoAnnotations {
public:
    template <class A>
    void Add(A annotation) {
        _items.push_back(std::make_unique<const std::any>(std::move(annotation)));
    }
    template <class A>
    const A* First() const {
        for (const auto& item : _items) {
            if (const A* found = std::any_cast<A>(item.get())) return found;
        }
        return nullptr;
    }
    template <class A>
    void AppendAll(std::vector<const A*>& out) const {
        for (const auto& item : _items) {
            if (const A* found = std::any_cast<A>(item.get())) out.push_back(found);
        }
    }
    bool Empty() const noexcept { return _items.empty(); }

private:
    std::vector<std::unique_ptr<const std::any>> _items;
};

struct VoCreatorInfo {
    std::vector<std::type_index> ParameterTypes;
    bool IsPublic = true;
    // Returns the new object as a pointer to the entry's exact type.
    std::function<std::shared_ptr<void>(VoArgs)> Create;
};

struct VoMethodInfo {
    std::string Name;
    const VoType* DeclaringType = nullptr;
    bool IsStatic = false;
    bool IsPublic = true;
    std::type_index ReturnType = typeid(void);
    std::vector<std::type_index> ParameterTypes;
    // target points at the declaring type's object (null for static methods);
    // the arguments have already been checked against ParameterTypes.
    std::function<std::any(void* target, VoArgs args)> Call;
    VoAnnotations Annotations;

    bool Matches(VoBindingFlags filter) const noexcept;
};

// A value member reached by name: a data member (a field) or a getter and
// setter pair (a property). target points at the declaring type's object.
// A member registered by name alone, for its annotations, has no reader and
// no writer; a read-only one has no writer.
struct VoMemberAccess {
    // The member's C++ type: what Get holds and what Set takes.
    const std::type_info* ValueType = &typeid(void);
    std::function<std::any(const void* target)> Get;
    // The value holds exactly ValueType (checked before the call).
    std::function<void(void* target, const std::any& value)> Set;
};

struct VoFieldInfo {
    std::string Name;
    const VoType* DeclaringType = nullptr;
    bool IsStatic = false;
    bool IsPublic = true;
    VoAnnotations Annotations;
    VoMemberAccess Access;

    bool Matches(VoBindingFlags filter) const noexcept;
};

struct VoPropertyInfo {
    std::string Name;
    const VoType* DeclaringType = nullptr;
    bool IsPublic = true;
    VoAnnotations Annotations;
    VoMemberAccess Access;

    // Properties are instance members.
    bool Matches(VoBindingFlags filter) const noexcept;
};

class VoType {
public:
    VoType(const VoType&) = delete;
    VoType& operator=(const VoType&) = delete;

    const std::string& Name() const noexcept { return _name; }
    const std::string& Namespace() const noexcept { return _namespace; }
    const std::string& FullName() const noexcept { return _fullName; }
    const VoModule& Module() const noexcept { return *_module; }
    std::type_index TypeId() const noexcept { return _typeId; }

    // The registered base class, or null for a root or while the base is
    // not registered.
    const VoType* BaseType() const;

    // A class template or one of its instantiations.
    bool IsGenericType() const noexcept { return _isGenericDefinition || _isConstructedGeneric; }
    bool IsGenericTypeDefinition() const noexcept { return _isGenericDefinition; }
    // Id of the template (the definition's own id for a definition).
    std::type_index GenericDefinitionId() const noexcept { return _genericDefinitionId; }
    // The registered template entry, or null.
    const VoType* GenericTypeDefinition() const;
    std::span<const std::type_index> GenericArgumentIds() const noexcept { return _genericArgumentIds; }

    // Same type, a registered base along the chain, or a declared interface.
    bool IsAssignableTo(const VoType& target) const;
    // Strictly derived (through the registered base chain).
    bool IsSubclassOf(const VoType& base) const;

    // Adjusts a pointer to this entry's exact type into a pointer to the
    // target type's subobject; null when the target is not reachable.
    void* UpcastTo(void* object, std::type_index target) const;

    // Creation with the creator (public or not) whose parameters are exactly
    // the argument types; raises VoReflectionException when there is none.
    VoInstance Create(VoArgs args = {}) const;
    bool HasCreator(std::span<const std::type_index> parameterTypes, bool publicOnly = false) const;

    // Methods called name that pass the filter: this class's own, then the
    // base classes' instance methods (static methods are not inherited).
    std::vector<const VoMethodInfo*> GetMethods(std::string_view name, VoBindingFlags filter) const;
    // Every registered method, own first then inherited instance methods.
    std::vector<const VoMethodInfo*> GetMethods(VoBindingFlags filter) const;

    // The field called name that passes the filter, own fields first, then
    // the base classes'; null when there is none.
    const VoFieldInfo* GetField(std::string_view name, VoBindingFlags filter) const;
    // The same for properties.
    const VoPropertyInfo* GetProperty(std::string_view name, VoBindingFlags filter) const;

    // The method that method overrides: the nearest base class's instance
    // method of the same name and parameter types; null when there is none.
    static const VoMethodInfo* OverriddenMethod(const VoMethodInfo& method);

    // Class annotations of type A, this class first (an instantiation also
    // carries its template's), then when inherit is set each base in turn.
    template <class A>
    const A* GetAnnotation(bool inherit) const {
        for (const VoType* type = this; type != nullptr; type = inherit ? type->BaseType() : nullptr) {
            if (const A* found = type->_annotations.First<A>()) return found;
            if (const VoType* definition = type->ConstructedFrom()) {
                if (const A* found = definition->_annotations.First<A>()) return found;
            }
        }
        return nullptr;
    }
    template <class A>
    std::vector<const A*> GetAnnotations(bool inherit) const {
        std::vector<const A*> out;
        for (const VoType* type = this; type != nullptr; type = inherit ? type->BaseType() : nullptr) {
            type->_annotations.AppendAll(out);
            if (const VoType* definition = type->ConstructedFrom()) definition->_annotations.AppendAll(out);
        }
        return out;
    }

private:
    friend class VoTypeRegistry;
    template <class T>
    friend class VoTypeBuilder;

    struct Interface {
        std::type_index Id;
        void* (*Cast)(void*);
    };

    // The template of an instantiation, null otherwise.
    const VoType* ConstructedFrom() const;

    VoType(std::string name, std::string ns, std::string fullName, std::type_index typeId, const VoModule* module);

    std::string _name;
    std::string _namespace;
    std::string _fullName;
    std::type_index _typeId;
    std::type_index _baseId;  // typeid(void) for a root
    void* (*_baseCast)(void*) = nullptr;
    const VoModule* _module = nullptr;
    mutable std::atomic<const VoType*> _base{nullptr};

    bool _isGenericDefinition = false;
    bool _isConstructedGeneric = false;
    std::type_index _genericDefinitionId = typeid(void);
    std::vector<std::type_index> _genericArgumentIds;

    std::vector<Interface> _interfaces;
    std::vector<VoCreatorInfo> _creators;
    std::vector<std::unique_ptr<VoMethodInfo>> _methods;
    std::vector<std::unique_ptr<VoFieldInfo>> _fields;
    std::vector<std::unique_ptr<VoPropertyInfo>> _properties;
    VoAnnotations _annotations;
};

template <class B>
std::shared_ptr<B> VoInstance::As() const {
    if (!_object || _type == nullptr) return nullptr;
    using Plain = std::remove_cv_t<B>;
    void* adjusted = _type->UpcastTo(_object.get(), typeid(Plain));
    if (adjusted == nullptr) return nullptr;
    return std::shared_ptr<B>(_object, static_cast<Plain*>(adjusted));
}
