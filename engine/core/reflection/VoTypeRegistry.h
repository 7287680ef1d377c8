#pragma once
// The one process-wide registry of classes, modules and enum descriptions.
//
// Each module lists its classes in one registration function, called once at
// start-up (the game's calls the engine's first). Nothing here runs as a
// static initialiser, so no class can be lost when a static library drops an
// object file nobody refers to:
//
//   // game/config/KoLevelContentTypes.cpp (KoRegisterGameTypes calls the
//   // engine's registrations first, then each of the game's)
//   void RegisterTypes() {
//       VoValueTypeList types(VoModuleNames::Game, "Quorvalen.Game.Config");
//       types.Add<KoConfigEvent, VoDictionary<>>(12);   // 12: its place in the factory table
//       types.Add<KoLevelName, VoString>(68);
//   }
//   void KoRegisterLevelContentTypes() {
//       static std::once_flag once;
//       std::call_once(once, RegisterTypes);
//   }
//
// The base is the class's one registered base (void for none); the line adds
// a parameterless creator when the class has an accessible default
// constructor, and .Constructor<A...>(), .Implements<I>(), .Annotate(...),
// .Field(...), .Property(...) and .Method(...) add the rest:
//
//   types.Add<Counter, void>()
//       .Field("Count", &Counter::Count)    // read and written by name
//       .Property("Label", &Counter::Label, &Counter::SetLabel)
//       .Members();   // Counter::RegisterMembers adds its non-public ones
//
// The class's own RegisterMembers(VoTypeBuilder<Counter>& type) can name
// what is private to it: type.NonPublicField("_charges", &Counter::_charges).
//
// The name is the class as the compiler spells it, without the platform:: qualifier ("KoPlayerData::KoEventState"
// is registered as "KoPlayerData.KoEventState"). VoValueTypeList (engine/config/
// values/VoGeneratedValueFactory.h) takes the factory table place; VoTypeList is the
// same without it, for classes that are no config values.
//
// A class template is registered once with types.AddGeneric<VoTemplateTag<VoList>,
// VoListBase>("VoList"), and each instantiation that data can name like any
// class: the instantiation finds its template by itself.
//
// Test binaries register their own local classes with the static-initialiser
// form, VO_REGISTER_TYPE(Class, Base, "Namespace"), which is safe there
// because a test's own object files are always linked.
//
// The registry is a function-local static and its tables are locked, so
// registrations may come in any order and readers may run on any thread.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/reflection/VoType.h"

class VoEnumDescription;

// The named code modules. Modules load in this order, followed by any other
// module by name.
struct VoModuleNames {
    static constexpr std::string_view Engine = "Quorvalen.Engine";
    static constexpr std::string_view Game = "Quorvalen.Game";
    // The engine layer's editor module.
    static constexpr std::string_view EditorEngine = "Quorvalen.Engine.Editor";
    // The engine editor's own module.
    static constexpr std::string_view EngineEditor = "Quorvalen.EngineEditor";
    // The game's editor module.
    static constexpr std::string_view Editor = "Quorvalen.Game.Editor";
};

// One loaded unit of code. Its complete name is its name, a comma and its
// version details ("Quorvalen.Game, Version=1.0.0.0").
class VoModule {
public:
    VoModule(const VoModule&) = delete;
    VoModule& operator=(const VoModule&) = delete;

    const std::string& Name() const noexcept { return _name; }
    const std::string& FullName() const noexcept { return _fullName; }
    // The module's types in module order (ordinal order of complete names).
    std::vector<const VoType*> Types() const;
    // The type with exactly this complete name, or null.
    const VoType* FindByFullName(std::string_view fullName) const;

private:
    friend class VoTypeRegistry;
    VoModule(std::string name, int rank);

    std::string _name;
    std::string _fullName;
    int _rank;
    std::vector<const VoType*> _types;  // guarded by the registry's lock
};

class VoTypeRegistry {
public:
    static VoTypeRegistry& Instance();

    VoTypeRegistry(const VoTypeRegistry&) = delete;
    VoTypeRegistry& operator=(const VoTypeRegistry&) = delete;
    ~VoTypeRegistry();

    const VoType* Find(std::type_index id) const;
    // First type with exactly this complete name, modules in load order.
    const VoType* FindByFullName(std::string_view fullName) const;
    // Loaded modules in load order.
    std::vector<const VoModule*> Modules() const;
    // The module with exactly this name, or null.
    const VoModule* FindModule(std::string_view name) const;
    std::vector<const VoType*> TypesOf(const VoModule& module) const;

    const VoEnumDescription* FindEnum(std::string_view qualifiedName) const;
    const VoEnumDescription* FindEnum(std::type_index id) const;

    struct Registration {
        std::string_view ModuleName;
        std::string_view Namespace;
        std::string_view SpelledName;
        std::type_index Id = typeid(void);
        std::type_index BaseId = typeid(void);  // typeid(void): no base
        void* (*BaseCast)(void*) = nullptr;
        bool IsGenericDefinition = false;
        bool IsConstructedGeneric = false;
        std::type_index GenericDefinitionId = typeid(void);
        std::vector<std::type_index> GenericArgumentIds;
    };
    // Used by the registration lines. A second registration of the same
    // type id is ignored and answers null.
    VoType* Register(Registration registration);
    void RegisterEnum(const VoEnumDescription& description);

private:
    friend class VoModule;
    VoTypeRegistry();
    struct Tables;
    std::unique_ptr<Tables> _tables;
};

// Entry of T, or null when T is not registered.
template <class T>
const VoType* VoTypeOf() {
    return VoTypeRegistry::Instance().Find(typeid(std::remove_cv_t<T>));
}

template <class T>
VoInstance VoInstance::Of(const std::shared_ptr<T>& object) {
    using Plain = std::remove_cv_t<T>;
    return VoInstance(std::const_pointer_cast<Plain>(object), VoTypeOf<Plain>());
}

template <class T>
class VoTypeBuilder;

// Creators and registered members reach constructors and members through
// this; a class whose constructor or RegisterMembers is not public
// befriends it.
struct VoTypeAccess {
    template <class T, class... A>
    static T* New(A&&... args) {
        return new T(std::forward<A>(args)...);
    }
    template <class T>
    static void RegisterMembers(VoTypeBuilder<T>& type) {
        T::RegisterMembers(type);
    }
};

// Identity of a class template, so that its instantiations can name it.
template <template <class...> class Template>
struct VoTemplateTag {};

template <class T>
struct VoTemplateTraits {
    static constexpr bool IsInstance = false;
};
template <template <class...> class Template, class... Args>
struct VoTemplateTraits<Template<Args...>> {
    static constexpr bool IsInstance = true;
    using Tag = VoTemplateTag<Template>;
    static std::vector<std::type_index> ArgumentIds() { return {std::type_index(typeid(Args))...}; }
};

namespace vo_detail {

// A class as written in code turned into its registry spelling:
// "KoPlayerData::KoEventState" -> "KoPlayerData.KoEventState".
std::string NormalizeTypeSpelling(std::string_view spelled);
// The part after the last "." outside angle brackets.
std::string ShortTypeName(const std::string& normalized);

// Raises VoReflectionException unless the arguments hold exactly the types.
void CheckArguments(std::span<const std::type_index> expected, VoArgs args, std::string_view what);

template <class P>
using Param = std::remove_cvref_t<P>;

template <class P>
constexpr bool IsPassableParam = !std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>;

template <class P>
const Param<P>& Arg(VoArgs args, std::size_t index) {
    // CheckArguments ran first, so the cast cannot fail.
    return *std::any_cast<Param<P>>(&args[index]);
}

// The class and value type of a property's getter (a const member function
// without parameters) and setter (a member function of one parameter).
template <class G>
struct GetterTraits;
template <class R, class C>
struct GetterTraits<R (C::*)() const> {
    using Class = C;
    using Value = std::remove_cvref_t<R>;
};
template <class R, class C>
struct GetterTraits<R (C::*)() const noexcept> : GetterTraits<R (C::*)() const> {};
template <class S>
struct SetterTraits;
template <class R, class C, class P>
struct SetterTraits<R (C::*)(P)> {
    using Class = C;
    using Value = std::remove_cvref_t<P>;
};
template <class R, class C, class P>
struct SetterTraits<R (C::*)(P) noexcept> : SetterTraits<R (C::*)(P)> {};

template <class R, class F>
std::any CallToAny(F&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return std::any{};
    } else {
        return std::any(std::remove_cvref_t<R>(call()));
    }
}

}  // namespace vo_detail

template <class T>
class VoTypeBuilder {
public:
    explicit VoTypeBuilder(VoType* type) noexcept : _type(type) {}

    // Adds a creator taking exactly these argument types.
    template <class... A>
    VoTypeBuilder& Constructor() {
        if (_type != nullptr) _type->_creators.push_back(MakeCreator<A...>(true, std::index_sequence_for<A...>{}));
        return *this;
    }
    // The same for a constructor that is not public (the class befriends
    // VoTypeAccess).
    template <class... A>
    VoTypeBuilder& NonPublicConstructor() {
        if (_type != nullptr) _type->_creators.push_back(MakeCreator<A...>(false, std::index_sequence_for<A...>{}));
        return *this;
    }

    // An interface (a second base outside the registered chain) that the
    // object can be reached as through VoInstance::As.
    template <class I>
    VoTypeBuilder& Implements() {
        static_assert(std::is_base_of_v<I, T>, "T must derive from the interface");
        if (_type == nullptr) return *this;
        _type->_interfaces.push_back(
            {typeid(I), [](void* object) -> void* { return static_cast<I*>(static_cast<T*>(object)); }});
        return *this;
    }

    template <class A>
    VoTypeBuilder& Annotate(A annotation) {
        if (_type != nullptr) _type->_annotations.Add(std::move(annotation));
        return *this;
    }

    // A field by name alone carries annotations; with its member pointer it
    // can also be read and written by name (a const member only read).
    template <class... A>
    VoTypeBuilder& Field(std::string name, A... annotations) {
        return AddField(std::move(name), true, VoMemberAccess{}, std::move(annotations)...);
    }
    template <class... A>
    VoTypeBuilder& NonPublicField(std::string name, A... annotations) {
        return AddField(std::move(name), false, VoMemberAccess{}, std::move(annotations)...);
    }
    template <class M, class C, class... A>
        requires(!std::is_function_v<M>)
    VoTypeBuilder& Field(std::string name, M C::*member, A... annotations) {
        return AddField(std::move(name), true, FieldAccess(member), std::move(annotations)...);
    }
    template <class M, class C, class... A>
        requires(!std::is_function_v<M>)
    VoTypeBuilder& NonPublicField(std::string name, M C::*member, A... annotations) {
        return AddField(std::move(name), false, FieldAccess(member), std::move(annotations)...);
    }

    // A getter (a const member function without parameters) and, unless the
    // property is read-only, a setter taking the getter's value type.
    template <class G, class... A>
    requires std::is_member_function_pointer_v<G> VoTypeBuilder& Property(std::string name, G getter,
                                                                          A... annotations) {
        return AddProperty(std::move(name), true, PropertyAccess(getter, nullptr), std::move(annotations)...);
    }
    template <class G, class S, class... A>
        requires(std::is_member_function_pointer_v<G>&& std::is_member_function_pointer_v<S>)
    VoTypeBuilder& Property(std::string name, G getter, S setter, A... annotations) {
        return AddProperty(std::move(name), true, PropertyAccess(getter, setter), std::move(annotations)...);
    }
    template <class G, class... A>
    requires std::is_member_function_pointer_v<G> VoTypeBuilder& NonPublicProperty(std::string name, G getter,
                                                                                   A... annotations) {
        return AddProperty(std::move(name), false, PropertyAccess(getter, nullptr), std::move(annotations)...);
    }
    template <class G, class S, class... A>
        requires(std::is_member_function_pointer_v<G>&& std::is_member_function_pointer_v<S>)
    VoTypeBuilder& NonPublicProperty(std::string name, G getter, S setter, A... annotations) {
        return AddProperty(std::move(name), false, PropertyAccess(getter, setter), std::move(annotations)...);
    }

    // A member function pointer registers an instance method; a function
    // pointer (or a captureless lambda with +) a static one. Annotations
    // follow the function.
    template <class F, class... A>
    VoTypeBuilder& Method(std::string name, F function, A... annotations) {
        AddMethod(std::move(name), true, function);
        return AnnotateLastMethod(std::move(annotations)...);
    }
    template <class F, class... A>
    VoTypeBuilder& NonPublicMethod(std::string name, F function, A... annotations) {
        AddMethod(std::move(name), false, function);
        return AnnotateLastMethod(std::move(annotations)...);
    }

    // Members that only the class itself can name (non-public ones): the
    // class declares static void RegisterMembers(VoTypeBuilder<T>&) and
    // registers them there with the calls above.
    VoTypeBuilder& Members() {
        if (_type != nullptr) VoTypeAccess::RegisterMembers<T>(*this);
        return *this;
    }

    const VoType* Type() const noexcept { return _type; }

private:
    template <class... A, std::size_t... I>
    static VoCreatorInfo MakeCreator(bool isPublic, std::index_sequence<I...>) {
        static_assert((vo_detail::IsPassableParam<A> && ...), "creator arguments are passed by value or const&");
        VoCreatorInfo info;
        info.IsPublic = isPublic;
        info.ParameterTypes = {std::type_index(typeid(vo_detail::Param<A>))...};
        info.Create = [parameterTypes = info.ParameterTypes](VoArgs args) -> std::shared_ptr<void> {
            vo_detail::CheckArguments(parameterTypes, args, "constructor");
            return std::shared_ptr<T>(VoTypeAccess::New<T>(vo_detail::Arg<A>(args, I)...));
        };
        return info;
    }

    template <class... A>
    VoTypeBuilder& AddField(std::string name, bool isPublic, VoMemberAccess access, A... annotations) {
        if (_type == nullptr) return *this;
        auto field = std::make_unique<VoFieldInfo>();
        field->Name = std::move(name);
        field->DeclaringType = _type;
        field->IsPublic = isPublic;
        field->Access = std::move(access);
        (field->Annotations.Add(std::move(annotations)), ...);
        _type->_fields.push_back(std::move(field));
        return *this;
    }

    template <class... A>
    VoTypeBuilder& AddProperty(std::string name, bool isPublic, VoMemberAccess access, A... annotations) {
        if (_type == nullptr) return *this;
        auto property = std::make_unique<VoPropertyInfo>();
        property->Name = std::move(name);
        property->DeclaringType = _type;
        property->IsPublic = isPublic;
        property->Access = std::move(access);
        (property->Annotations.Add(std::move(annotations)), ...);
        _type->_properties.push_back(std::move(property));
        return *this;
    }

    template <class... A>
    VoTypeBuilder& AnnotateLastMethod(A... annotations) {
        if (_type != nullptr && !_type->_methods.empty()) {
            (_type->_methods.back()->Annotations.Add(std::move(annotations)), ...);
        }
        return *this;
    }

    // The member is read and written on the registered class's object.
    template <class M, class C>
    static VoMemberAccess FieldAccess(M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the class or a base");
        using Value = std::remove_cv_t<M>;
        static_assert(std::is_copy_constructible_v<Value>, "a field read by name is copied out");
        VoMemberAccess access;
        access.ValueType = &typeid(Value);
        access.Get = [member](const void* target) -> std::any {
            return std::any(Value(static_cast<const T*>(target)->*member));
        };
        if constexpr (!std::is_const_v<M> && std::is_copy_assignable_v<Value>) {
            access.Set = [member](void* target, const std::any& value) {
                static_cast<T*>(target)->*member = *std::any_cast<Value>(&value);
            };
        }
        return access;
    }

    template <class G, class S>
    static VoMemberAccess PropertyAccess(G getter, S setter) {
        using Traits = vo_detail::GetterTraits<G>;
        using Value = typename Traits::Value;
        static_assert(std::is_base_of_v<typename Traits::Class, T>, "the getter must belong to the class or a base");
        VoMemberAccess access;
        access.ValueType = &typeid(Value);
        access.Get = [getter](const void* target) -> std::any {
            return std::any(Value((static_cast<const T*>(target)->*getter)()));
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            using SetterTraits = vo_detail::SetterTraits<S>;
            static_assert(std::is_base_of_v<typename SetterTraits::Class, T>,
                          "the setter must belong to the class or a base");
            static_assert(std::is_same_v<typename SetterTraits::Value, Value>,
                          "the setter takes the getter's value type");
            access.Set = [setter](void* target, const std::any& value) {
                (static_cast<T*>(target)->*setter)(*std::any_cast<Value>(&value));
            };
        }
        return access;
    }

    template <class R, class... P>
    VoTypeBuilder& AddMethod(std::string name, bool isPublic, R (*function)(P...)) {
        auto method = NewMethod<R, P...>(std::move(name), isPublic, true);
        if (!method) return *this;
        method->Call = [function, types = method->ParameterTypes, label = method->Name](void*, VoArgs args) {
            vo_detail::CheckArguments(types, args, label);
            return Invoke<R, P...>(args, std::index_sequence_for<P...>{},
                                   [function](const auto&... a) -> R { return function(a...); });
        };
        _type->_methods.push_back(std::move(method));
        return *this;
    }

    template <class R, class C, class... P>
    VoTypeBuilder& AddMethod(std::string name, bool isPublic, R (C::*function)(P...)) {
        return AddMemberMethod<R, C, P...>(std::move(name), isPublic, function);
    }
    template <class R, class C, class... P>
    VoTypeBuilder& AddMethod(std::string name, bool isPublic, R (C::*function)(P...) const) {
        return AddMemberMethod<R, C, P...>(std::move(name), isPublic, function);
    }

    // Lambdas and other callables convert to a plain function pointer.
    template <class F>
        requires(!std::is_pointer_v<F> && !std::is_member_function_pointer_v<F>)
    VoTypeBuilder& AddMethod(std::string name, bool isPublic, F function) {
        return AddMethod(std::move(name), isPublic, +function);
    }

    template <class R, class C, class... P, class M>
    VoTypeBuilder& AddMemberMethod(std::string name, bool isPublic, M function) {
        static_assert(std::is_base_of_v<C, T>, "the method must belong to the class or a base");
        auto method = NewMethod<R, P...>(std::move(name), isPublic, false);
        if (!method) return *this;
        method->Call = [function, types = method->ParameterTypes, label = method->Name](void* target, VoArgs args) {
            vo_detail::CheckArguments(types, args, label);
            T* object = static_cast<T*>(target);
            return Invoke<R, P...>(args, std::index_sequence_for<P...>{},
                                   [object, function](const auto&... a) -> R { return (object->*function)(a...); });
        };
        _type->_methods.push_back(std::move(method));
        return *this;
    }

    template <class R, class... P>
    std::unique_ptr<VoMethodInfo> NewMethod(std::string name, bool isPublic, bool isStatic) {
        static_assert((vo_detail::IsPassableParam<P> && ...), "method arguments are passed by value or const&");
        if (_type == nullptr) return nullptr;
        auto method = std::make_unique<VoMethodInfo>();
        method->Name = std::move(name);
        method->DeclaringType = _type;
        method->IsPublic = isPublic;
        method->IsStatic = isStatic;
        method->ReturnType = typeid(std::remove_cvref_t<R>);
        method->ParameterTypes = {std::type_index(typeid(vo_detail::Param<P>))...};
        return method;
    }

    template <class R, class... P, std::size_t... I, class F>
    static std::any Invoke(VoArgs args, std::index_sequence<I...>, F call) {
        return vo_detail::CallToAny<R>([&]() -> R { return call(vo_detail::Arg<P>(args, I)...); });
    }

    VoType* _type;
};

template <class T, class Base>
VoTypeBuilder<T> VoRegisterType(std::string_view moduleName, std::string_view ns, std::string_view spelledName) {
    VoTypeRegistry::Registration registration;
    registration.ModuleName = moduleName;
    registration.Namespace = ns;
    registration.SpelledName = spelledName;
    registration.Id = typeid(T);
    registration.BaseId = typeid(Base);
    if constexpr (!std::is_void_v<Base>) {
        static_assert(std::is_base_of_v<Base, T>, "the registered base must be a base class");
        registration.BaseCast = [](void* object) -> void* { return static_cast<Base*>(static_cast<T*>(object)); };
    }
    if constexpr (VoTemplateTraits<T>::IsInstance) {
        registration.IsConstructedGeneric = true;
        registration.GenericDefinitionId = typeid(typename VoTemplateTraits<T>::Tag);
        registration.GenericArgumentIds = VoTemplateTraits<T>::ArgumentIds();
    }
    VoTypeBuilder<T> builder(VoTypeRegistry::Instance().Register(std::move(registration)));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) builder.template Constructor<>();
    return builder;
}

// The template itself: not creatable, named "Template<>".
template <class Tag, class Base>
VoTypeBuilder<Tag> VoRegisterGenericType(std::string_view moduleName, std::string_view ns,
                                         std::string_view templateName) {
    std::string spelled(templateName);
    spelled += "<>";
    VoTypeRegistry::Registration registration;
    registration.ModuleName = moduleName;
    registration.Namespace = ns;
    registration.SpelledName = spelled;
    registration.Id = typeid(Tag);
    registration.BaseId = typeid(Base);
    registration.IsGenericDefinition = true;
    registration.GenericDefinitionId = typeid(Tag);
    return VoTypeBuilder<Tag>(VoTypeRegistry::Instance().Register(std::move(registration)));
}

// The code spelling of a type as registration lines name it: the compiler's
// spelling with the platform layer's C++ namespace dropped.
namespace vo_detail {
std::string RegisteredSpelling(const std::type_info& type);
}  // namespace vo_detail

// One module's registration list: the module and namespace are written once,
// then one line per class.
class VoTypeList {
public:
    VoTypeList(std::string_view moduleName, std::string_view ns) : _module(moduleName), _namespace(ns) {}

    template <class T, class Base>
    VoTypeBuilder<T> Add() {
        const std::string spelled = vo_detail::RegisteredSpelling(typeid(T));
        return VoRegisterType<T, Base>(_module, _namespace, spelled);
    }

    // A class template, named "Template<>".
    template <class Tag, class Base>
    VoTypeBuilder<Tag> AddGeneric(std::string_view templateName) {
        return VoRegisterGenericType<Tag, Base>(_module, _namespace, templateName);
    }

    std::string_view Module() const noexcept { return _module; }
    std::string_view Namespace() const noexcept { return _namespace; }

private:
    std::string _module;
    std::string _namespace;
};

// The engine core's own classes.
void VoRegisterCoreTypes();

#define VO_TYPE_CONCAT_INNER_(a, b) a##b
#define VO_TYPE_CONCAT_(a, b) VO_TYPE_CONCAT_INNER_(a, b)

#define VO_REGISTER_TYPE_IN(moduleName, type, base, ns)                                                     \
    [[maybe_unused]] static const ::VoTypeBuilder<type> VO_TYPE_CONCAT_(voTypeRegistration_, __COUNTER__) = \
        ::VoRegisterType<type, base>(moduleName, ns, #type)

#define VO_REGISTER_TYPE(type, base, ns) VO_REGISTER_TYPE_IN(::VoModuleNames::Engine, type, base, ns)
#define VO_REGISTER_GAME_TYPE(type, base, ns) VO_REGISTER_TYPE_IN(::VoModuleNames::Game, type, base, ns)

#define VO_REGISTER_GENERIC_TYPE_IN(moduleName, tmpl, base, ns)                                               \
    [[maybe_unused]] static const ::VoTypeBuilder<::VoTemplateTag<tmpl>> VO_TYPE_CONCAT_(voTypeRegistration_, \
                                                                                         __COUNTER__) =       \
        ::VoRegisterGenericType<::VoTemplateTag<tmpl>, base>(moduleName, ns, #tmpl)

#define VO_REGISTER_GENERIC_TYPE(tmpl, base, ns) VO_REGISTER_GENERIC_TYPE_IN(::VoModuleNames::Engine, tmpl, base, ns)
