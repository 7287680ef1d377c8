#pragma once
// Finding and creating the game's classes by their relation to a base type,
// over the engine's one type registry (engine/core/reflection/VoTypeRegistry.h). A class
// is found only when its registration line names it; "concrete" means it was
// registered with a parameterless creator (abstract classes get none).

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

private:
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

}  // namespace Thornvale::UF::Util
