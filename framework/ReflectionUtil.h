#pragma once
// Finding and creating the game's classes by their relation to a base type,
// and reaching their members by name, over the engine's one type registry
// (engine/core/reflection/VoTypeRegistry.h). A class
// is found only when its registration line names it; "concrete" means it was
// registered with a parameterless creator (abstract classes get none).

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/reflection/VoReflectionUtils.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "platform/engine/EngineObject.h"

namespace Thornvale::UF::Util {

class ReflectionUtil {
public:
    // The game's own code modules: the game and the engine layer with this framework.
    static const std::vector<std::string>& ProjectDefinedAssemblies();
    static bool IsProjectDefinedAssembly(const VoModule& module);

    // First concrete class assignable to the base, modules of the game in load
    // order. Raises std::runtime_error "No <Name> class found!" when none is.
    static const VoType& FindOnlyImplementingClass(const VoType* baseType, const std::string& shortName);
    template <class T>
    static const VoType& FindOnlyImplementingClass() {
        return FindOnlyImplementingClass(VoTypeOf<T>(), ShortNameOf<T>());
    }

    template <class T>
    static std::shared_ptr<T> InstantiateOnlyImplementingClass() {
        const VoType& type = FindOnlyImplementingClass<T>();
        std::shared_ptr<T> created = VoReflectionUtils::CreateAs<T>(&type);
        if (!created) throw std::bad_cast();
        return created;
    }

    // Concrete classes of the base's own module that are the base or derive
    // from it; cached per base for the rest of the run.
    static std::vector<const VoType*> GetDerivedTypes(const VoType* baseType);
    template <class T>
    static std::vector<const VoType*> GetDerivedTypes() {
        return GetDerivedTypes(VoTypeOf<T>());
    }

    // A class by complete name, ignoring case: the framework's own module
    // first, then every module; null when none has it. The base is not checked.
    static const VoType* GetSubclassTypeFromString(std::string_view typeName, const VoType* baseClassType);
    static const VoType* GetAssignableTypeFromString(std::string_view typeName, const VoType* baseType);
    static const VoType* getGenericAssemblyType(std::string_view typeName);

    // Calls the non-public instance method of that name of the instance's
    // class; the result is dropped. Raises VoReflectionException when there is none.
    static void CallPrivateInstanceMethod(const VoInstance& instance, std::string_view methodName, VoArgs parameters);

    // -- members by name ------------------------------------------------------
    // Instance fields and properties registered with their member pointer,
    // getter or setter (VoTypeRegistry.h). The member is looked up on the
    // class named (its own members first, then its bases'); a missing one
    // raises VoReflectionException, as does a value that is not exactly of
    // the member's type (pass std::string, not a string literal). The
    // instance is a registry instance or, where the class is named, a plain
    // object of that class.

    template <class T, class V>
    static void SetPrivateField(const VoInstance& instance, std::string_view fieldName, V newValue) {
        VoReflectionUtils::SetFieldValue(VoTypeOf<T>(), fieldName, NonPublicInstance, instance,
                                         std::any(std::move(newValue)));
    }
    template <class T, class V>
    static void SetPrivateField(T& instance, std::string_view fieldName, V newValue) {
        SetPrivateField<T>(Borrow(instance), fieldName, std::move(newValue));
    }

    template <class T, class V>
    static void SetPublicProperty(const VoInstance& instance, std::string_view propertyName, V newValue) {
        VoReflectionUtils::SetPropertyValue(VoTypeOf<T>(), propertyName, PublicInstance, instance,
                                            std::any(std::move(newValue)));
    }
    template <class T, class V>
    static void SetPublicProperty(T& instance, std::string_view propertyName, V newValue) {
        SetPublicProperty<T>(Borrow(instance), propertyName, std::move(newValue));
    }

    template <class T, class V>
    static void SetPrivateProperty(const VoInstance& instance, std::string_view propertyName, V newValue) {
        VoReflectionUtils::SetPropertyValue(VoTypeOf<T>(), propertyName, NonPublicInstance, instance,
                                            std::any(std::move(newValue)));
    }
    template <class T, class V>
    static void SetPrivateProperty(T& instance, std::string_view propertyName, V newValue) {
        SetPrivateProperty<T>(Borrow(instance), propertyName, std::move(newValue));
    }

    // The instance's own class.
    template <class V>
    static void SetPublicPropertySlow(const VoInstance& instance, std::string_view propertyName, V newValue) {
        VoReflectionUtils::SetPropertyValue(instance.Type(), propertyName, PublicInstance, instance,
                                            std::any(std::move(newValue)));
    }

    // An empty value reads as FieldType's empty value; a value of another
    // type raises std::bad_any_cast.
    template <class FieldType>
    static FieldType GetPrivateField(const VoInstance& instance, const VoType* instanceType,
                                     std::string_view fieldName) {
        return Cast<FieldType>(VoReflectionUtils::GetFieldValue(instanceType, fieldName, NonPublicInstance, instance));
    }
    template <class InstanceType, class FieldType>
    static FieldType GetPrivateField(const VoInstance& instance, std::string_view fieldName) {
        return GetPrivateField<FieldType>(instance, VoTypeOf<InstanceType>(), fieldName);
    }
    template <class InstanceType, class FieldType>
    static FieldType GetPrivateField(const InstanceType& instance, std::string_view fieldName) {
        return GetPrivateField<FieldType>(Borrow(instance), VoTypeOf<InstanceType>(), fieldName);
    }
    template <class FieldType>
    static FieldType GetPrivateFieldSlow(const VoInstance& instance, std::string_view fieldName) {
        return GetPrivateField<FieldType>(instance, instance.Type(), fieldName);
    }

    template <class PropertyType>
    static PropertyType GetPrivateProperty(const VoInstance& instance, const VoType* instanceType,
                                           std::string_view propertyName) {
        return Cast<PropertyType>(
            VoReflectionUtils::GetPropertyValue(instanceType, propertyName, NonPublicInstance, instance));
    }
    template <class InstanceType, class PropertyType>
    static PropertyType GetPrivateProperty(const VoInstance& instance, std::string_view propertyName) {
        return GetPrivateProperty<PropertyType>(instance, VoTypeOf<InstanceType>(), propertyName);
    }
    template <class InstanceType, class PropertyType>
    static PropertyType GetPrivateProperty(const InstanceType& instance, std::string_view propertyName) {
        return GetPrivateProperty<PropertyType>(Borrow(instance), VoTypeOf<InstanceType>(), propertyName);
    }

private:
    static constexpr VoBindingFlags NonPublicInstance = VoBindingFlags::Instance | VoBindingFlags::NonPublic;
    static constexpr VoBindingFlags PublicInstance = VoBindingFlags::Instance | VoBindingFlags::Public;

    // A registry instance over an object the caller owns, for the length of
    // one call: it shares no ownership.
    template <class T>
    static VoInstance Borrow(const T& object) {
        void* address = const_cast<void*>(static_cast<const void*>(&object));
        return VoInstance(std::shared_ptr<void>(std::shared_ptr<void>(), address), VoTypeOf<T>());
    }

    template <class V>
    static V Cast(const std::any& value) {
        if (!value.has_value()) return V{};
        return std::any_cast<V>(value);
    }

    template <class T>
    static std::string ShortNameOf() {
        if (const VoType* type = VoTypeOf<T>()) return type->Name();
        return platform::ShortTypeName(platform::TypeNameOf(typeid(T)));
    }
};

class TypeExtensions {
public:
    // The type itself or a base, each a template instantiation counting as its template.
    static bool IsSubclassOfGenericTypeDefinition(const VoType* type, const VoType* genericTypeDefinition);
};

class MethodInfoExtensions {
public:
    // The method's first annotation of type A, then those of the methods it
    // overrides, nearest base first; null when none is an A.
    template <class A>
    static const A* GetCustomAttribute(const VoMethodInfo* method) {
        for (const VoMethodInfo* current = method; current != nullptr; current = VoType::OverriddenMethod(*current)) {
            if (const A* found = current->Annotations.First<A>()) return found;
        }
        return nullptr;
    }
};

}  // namespace Thornvale::UF::Util
