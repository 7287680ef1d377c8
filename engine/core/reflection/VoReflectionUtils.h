#pragma once
// Finding code by name at run time over the type registry: modules, types by
// (namespace, name), derived types, creation with arguments, methods by name
// and the documentation and tooltip annotations of classes and fields.
//
// Lookups that may fail come in pairs: the Try form answers null, the other
// raises VoReflectionException.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/reflection/VoType.h"
#include "engine/core/reflection/VoTypeRegistry.h"

class VoReflectionUtils {
public:
    // Instance members, public and non-public (52).
    static constexpr VoBindingFlags DefaultBindings =
        VoBindingFlags::Instance | VoBindingFlags::Public | VoBindingFlags::NonPublic;
    static constexpr VoBindingFlags PublicStatic = VoBindingFlags::Static | VoBindingFlags::Public;      // 24
    static constexpr VoBindingFlags PublicInstance = VoBindingFlags::Instance | VoBindingFlags::Public;  // 20

    // The named modules; the editor ones are loaded only in the editor, so
    // asking for them elsewhere raises like any missing module.
    static const VoModule& GameAssembly() { return GetAssembly(VoModuleNames::Game); }
    static const VoModule& EditorAssembly() { return GetAssembly(VoModuleNames::Editor); }
    static const VoModule& EditorEngineAssembly() { return GetAssembly(VoModuleNames::EditorEngine); }
    static const VoModule& EngineEditorAssembly() { return GetAssembly(VoModuleNames::EngineEditor); }

    // First loaded module whose complete name starts with name + ",".
    static const VoModule* TryGetAssembly(std::string_view name);
    static const VoModule& GetAssembly(std::string_view name);

    // First type of the module whose complete name ends with
    // namespace + "." + typeName (or typeName when the namespace is empty).
    static const VoType* TryFindType(const VoModule* module, std::string_view typeName, std::string_view ns = {});
    // The same in the named module, or in every loaded module in load order
    // when moduleName is empty; a missing module answers null.
    static const VoType* TryFindType(std::string_view typeName, std::string_view ns, std::string_view moduleName);
    static const VoType& FindType(const VoModule* module, std::string_view typeName, std::string_view ns = {});
    // Every match of every module, modules in load order.
    static std::vector<const VoType*> FindTypes(std::string_view typeName, std::string_view ns = {});

    // Appends to list every type of the module (or of every module) that is
    // not the base itself and is assignable to it or derives from it as a
    // template; returns the list.
    static std::vector<const VoType*> FindDerivedTypes(const VoType* baseType, const VoModule* module = nullptr,
                                                       std::vector<const VoType*> list = {});
    static bool IsDerivedFromGenericType(const VoType* type, const VoType* genericType);

    // A new object from the creator that takes exactly the argument types.
    static VoInstance CreateInstance(const VoType* type, VoArgs args = {});

    // The new object as Base, adjusted to the Base subobject; null when the
    // class is not a Base. Arguments are taken by their exact C++ types (pass
    // std::string, not a string literal).
    template <class Base, class... A>
    static std::shared_ptr<Base> CreateAs(const VoType* type, A&&... args) {
        std::any packed[sizeof...(A) + 1] = {std::any(std::forward<A>(args))...};
        return CreateInstance(type, VoArgs(packed, sizeof...(A))).template As<Base>();
    }

    // Finds the method by name and filter (and, in the second form, by its
    // exact parameter types) and calls it on target (empty for a static
    // method). A void method answers an empty std::any.
    static std::any InvokeMethod(const VoType* type, std::string_view methodName, VoBindingFlags filter,
                                 const VoInstance& target, VoArgs args);
    static std::any InvokeMethod(const VoType* type, std::string_view methodName, VoBindingFlags filter,
                                 const VoInstance& target, VoArgs args,
                                 std::span<const std::type_index> parameterTypes);
    static std::any InvokePublicStaticMethod(const VoType* type, std::string_view methodName, VoArgs args = {});
    static std::any InvokePublicMethod(const VoType* type, std::string_view methodName, const VoInstance& target,
                                       VoArgs args = {});

    // Reads or writes the field (or property) called name that passes the
    // filter, on target. Raises VoReflectionException when there is none,
    // when it was registered without a reader (or writer), when target is not
    // an object of its class, or when the value is not of the member's type.
    static std::any GetFieldValue(const VoType* type, std::string_view name, VoBindingFlags filter,
                                  const VoInstance& target);
    static void SetFieldValue(const VoType* type, std::string_view name, VoBindingFlags filter,
                              const VoInstance& target, const std::any& value);
    static std::any GetPropertyValue(const VoType* type, std::string_view name, VoBindingFlags filter,
                                     const VoInstance& target);
    static void SetPropertyValue(const VoType* type, std::string_view name, VoBindingFlags filter,
                                 const VoInstance& target, const std::any& value);

    template <class A>
    static const A* GetClassAttribute(const VoType* type, bool inherit) {
        return type == nullptr ? nullptr : type->GetAnnotation<A>(inherit);
    }
    // Empty when there are none.
    template <class A>
    static std::vector<const A*> GetClassAttributes(const VoType* type, bool inherit) {
        return type == nullptr ? std::vector<const A*>{} : type->GetAnnotations<A>(inherit);
    }
    template <class A>
    static const A* GetFieldAttribute(std::string_view fieldName, const VoType* type,
                                      VoBindingFlags filter = DefaultBindings) {
        const VoFieldInfo* field = type == nullptr ? nullptr : type->GetField(fieldName, filter);
        return field == nullptr ? nullptr : field->Annotations.First<A>();
    }
    template <class A>
    static std::vector<const A*> GetFieldAttributes(std::string_view fieldName, const VoType* type,
                                                    VoBindingFlags filter = DefaultBindings) {
        std::vector<const A*> out;
        const VoFieldInfo* field = type == nullptr ? nullptr : type->GetField(fieldName, filter);
        if (field != nullptr) field->Annotations.AppendAll(out);
        return out;
    }

    // Documentation and tooltip texts, with inject tags filled in when the
    // class (for fields: the field) also carries InjectDocumentationAttribute.
    static std::optional<std::string> GetDocumentationOnClass(const VoType* type, bool inherit);
    static std::optional<std::string> GetDocumentationOnField(std::string_view fieldName, const VoType* type);
    static std::optional<std::string> GetTooltip(std::string_view fieldName, const VoType* type);
};
