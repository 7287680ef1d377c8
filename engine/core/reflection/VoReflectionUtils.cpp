/*
 * Looks up modules, types, methods, fields and properties by name in the VoTypeRegistry, then
 * creates, calls, reads or writes through what was found. A type lookup builds a dotted suffix and
 * scans modules in registry order. A member lookup asks the VoType, and the file-local helpers
 * check that the target object fits before an instance member is touched. Nothing is cached here,
 * so a result depends on what the registry holds at the time of the call. Missing members and
 * unfit targets raise VoReflectionException, while the Try lookups and the text getters answer
 * null or an empty optional.
 */
#include "engine/core/reflection/VoReflectionUtils.h"

#include <algorithm>

#include "engine/core/base/VoAssert.h"
#include "engine/core/reflection/VoEditorAnnotations.h"

namespace {

// Builds the suffix that full type names are compared with: ("Door", "Game.Props") gives
// "Game.Props.Door", and an empty namespace gives just "Door" without a leading dot.
std::string SearchedName(std::string_view typeName, std::string_view ns) {
    std::string searched;
    if (!ns.empty()) {
        searched.append(ns);
        searched += '.';
    }
    searched.append(typeName);
    return searched;
}

// The order of Types() decides between several matches. The test is on the plain ending, so "Door"
// accepts "Props.Door" and also "Props.TrapDoor"; passing the namespace narrows the search.
const VoType* FirstMatch(const VoModule& module, std::string_view searched) {
    for (const VoType* type : module.Types()) {
        if (type->FullName().ends_with(searched)) return type;
    }
    return nullptr;
}

// Accepts a null type, which is spelled "null" in the message, so callers can report a missing
// type and a missing method the same way. Being noreturn, it also lets a caller use type after the
// check or end without a return statement.
[[noreturn]] void ThrowMissingMethod(std::string_view methodName, VoBindingFlags filter, const VoType* type) {
    throw VoReflectionException("Could not find method " + std::string(methodName) + " with binding flags " +
                                VoBindingFlagsToString(filter) + " in type " +
                                (type == nullptr ? std::string("null") : type->FullName()));
}

// True when the arguments match the parameter list in number, order and exact type. No conversion
// is considered: an std::any holding an int does not fit a double parameter. An empty argument
// list fits only a method without parameters.
bool ArgumentsFit(const VoMethodInfo& method, VoArgs args) {
    if (method.ParameterTypes.size() != args.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (std::type_index(args[i].type()) != method.ParameterTypes[i]) return false;
    }
    return true;
}

std::any Call(const VoMethodInfo& method, const VoInstance& target, VoArgs args) {
    // A static method needs no object, so whatever target was passed is ignored.
    if (method.IsStatic) return method.Call(nullptr, args);
    if (!target) throw VoReflectionException("Non-static method requires a target.");
    // The method expects a pointer to the class that declares it, which under multiple inheritance
    // can differ from the address of the whole object. UpcastTo makes that adjustment, and a null
    // result is treated as a target of an unrelated class.
    void* self = target.Type() == nullptr
                     ? nullptr
                     : target.Type()->UpcastTo(target.Object().get(), method.DeclaringType->TypeId());
    if (self == nullptr) throw VoReflectionException("Object does not match target type.");
    return method.Call(self, args);
}

// The object of the member's class within target.
void* MemberTarget(const VoInstance& target, const VoType* declaringType) {
    if (!target) throw VoReflectionException("Non-static field requires a target.");
    void* self =
        target.Type() == nullptr ? nullptr : target.Type()->UpcastTo(target.Object().get(), declaringType->TypeId());
    // Callers hand the result straight to an accessor, so a null pointer must not leave this
    // function.
    if (self == nullptr) throw VoReflectionException("Object does not match target type.");
    return self;
}

// Turns a failed lookup into an exception and a successful one into a reference, so that the field
// and property functions can pass the result directly to ReadMember or WriteMember. A null type is
// allowed because it arrives together with a null member; kind only words the message.
template <class Member>
const Member& FoundMember(const Member* member, const char* kind, std::string_view name, VoBindingFlags filter,
                          const VoType* type) {
    if (member == nullptr) {
        throw VoReflectionException("Could not find " + std::string(kind) + " " + std::string(name) +
                                    " with binding flags " + VoBindingFlagsToString(filter) + " in type " +
                                    (type == nullptr ? std::string("null") : type->FullName()));
    }
    return *member;
}

template <class Member>
std::any ReadMember(const Member& member, const char* kind, const VoInstance& target) {
    // A member can be registered without a reader, for instance just to carry annotations. Get has
    // to be tested first, since calling an empty accessor would not produce this message.
    if (!member.Access.Get) {
        throw VoReflectionException("The " + std::string(kind) + " " + member.Name + " of type " +
                                    member.DeclaringType->FullName() + " cannot be read by name");
    }
    return member.Access.Get(MemberTarget(target, member.DeclaringType));
}

template <class Member>
void WriteMember(const Member& member, const char* kind, const VoInstance& target, const std::any& value) {
    if (!member.Access.Set) {
        throw VoReflectionException("The " + std::string(kind) + " " + member.Name + " of type " +
                                    member.DeclaringType->FullName() + " cannot be written by name");
    }
    // The types must be identical, as no conversion takes place: an int offered to a float member
    // is refused. This runs before the target is resolved, so with both a wrong value and a wrong
    // target the value is what gets reported.
    if (value.type() != *member.Access.ValueType) {
        throw VoReflectionException("Object of type '" + vo_detail::RegisteredSpelling(value.type()) +
                                    "' cannot be converted to type '" +
                                    vo_detail::RegisteredSpelling(*member.Access.ValueType) + "'.");
    }
    member.Access.Set(MemberTarget(target, member.DeclaringType), value);
}

// Applies the class's (or field's) injection to a documentation text.
std::optional<std::string> Injected(const std::string& message, const InjectDocumentationAttribute* inject,
                                    const VoType* type) {
    // Without an injection the text is returned exactly as it was registered.
    if (inject == nullptr) return message;
    return inject->Inject(type, message);
}

}  // namespace

const VoModule* VoReflectionUtils::TryGetAssembly(std::string_view name) {
    VoAssert::IsNotNullOrEmpty(name);
    // The comma keeps "Quorvalen.Game" from matching "Quorvalen.Game.Editor".
    std::string prefix(name);
    prefix += ',';
    for (const VoModule* module : VoTypeRegistry::Instance().Modules()) {
        // With several modules of the same name, the one listed first by the registry is taken.
        if (module->FullName().starts_with(prefix)) return module;
    }
    return nullptr;
}

const VoModule& VoReflectionUtils::GetAssembly(std::string_view name) {
    const VoModule* module = TryGetAssembly(name);
    if (module == nullptr) throw VoReflectionException("Could not find assembly " + std::string(name));
    return *module;
}

const VoType* VoReflectionUtils::TryFindType(const VoModule* module, std::string_view typeName, std::string_view ns) {
    if (!VoAssert::IsNotNull(module)) return nullptr;
    return FirstMatch(*module, SearchedName(typeName, ns));
}

const VoType* VoReflectionUtils::TryFindType(std::string_view typeName, std::string_view ns,
                                             std::string_view moduleName) {
    VoAssert::IsNotNullOrEmpty(typeName);
    std::string searched = SearchedName(typeName, ns);
    // Naming a module restricts the search to it. If that module is not found the answer is null,
    // with no fallback to the others.
    if (!moduleName.empty()) {
        const VoModule* module = TryGetAssembly(moduleName);
        return module == nullptr ? nullptr : FirstMatch(*module, searched);
    }
    for (const VoModule* module : VoTypeRegistry::Instance().Modules()) {
        if (const VoType* type = FirstMatch(*module, searched)) return type;
    }
    return nullptr;
}

const VoType& VoReflectionUtils::FindType(const VoModule* module, std::string_view typeName, std::string_view ns) {
    VoAssert::IsNotNullOrEmpty(typeName);
    const VoType* type = TryFindType(module, typeName, ns);
    if (type == nullptr) {
        // Reached for a null module too, because TryFindType answers null for it; hence the "null"
        // spelling in place of the module's name.
        throw VoReflectionException("Could not find type " + std::string(typeName) + " in assembly " +
                                    (module == nullptr ? std::string("null") : module->FullName()));
    }
    return *type;
}

std::vector<const VoType*> VoReflectionUtils::FindTypes(std::string_view typeName, std::string_view ns) {
    std::string searched = SearchedName(typeName, ns);
    std::vector<const VoType*> out;
    for (const VoModule* module : VoTypeRegistry::Instance().Modules()) {
        for (const VoType* type : module->Types()) {
            if (type->FullName().ends_with(searched)) out.push_back(type);
        }
    }
    return out;
}

// The list is taken by value and extended, so a caller can gather the results of several calls by
// passing the previous list back in. Entries already present are kept and not compared with new
// ones, so overlapping calls can yield duplicates.
std::vector<const VoType*> VoReflectionUtils::FindDerivedTypes(const VoType* baseType, const VoModule* module,
                                                               std::vector<const VoType*> list) {
    if (!VoAssert::IsNotNull(baseType)) return list;
    std::vector<const VoModule*> modules;
    if (module != nullptr)
        modules.push_back(module);
    else
        modules = VoTypeRegistry::Instance().Modules();
    for (const VoModule* each : modules) {
        for (const VoType* type : each->Types()) {
            // The base has to be skipped explicitly, because the walk in IsDerivedFromGenericType
            // starts at the type itself and not at its parent.
            if (type == baseType) continue;
            // Assignability covers ordinary inheritance; the second test covers bases that are
            // templates, where an instantiation is recognised by its definition. Joined in one
            // condition, they add a type once even when both hold.
            if (type->IsAssignableTo(*baseType) || IsDerivedFromGenericType(type, baseType)) list.push_back(type);
        }
    }
    return list;
}

// Follows the BaseType() chain up from type, type itself included, until an entry has the identity
// of genericType. A null type gives false, as does a genericType that is null or not generic.
bool VoReflectionUtils::IsDerivedFromGenericType(const VoType* type, const VoType* genericType) {
    if (genericType == nullptr || !genericType->IsGenericType()) return false;
    for (const VoType* current = type; current != nullptr; current = current->BaseType()) {
        // An instantiation is represented by the id of its template definition, so different
        // argument lists of one template compare equal here.
        std::type_index id = current->IsGenericType() ? current->GenericDefinitionId() : current->TypeId();
        if (id == genericType->TypeId()) return true;
    }
    return false;
}

VoInstance VoReflectionUtils::CreateInstance(const VoType* type, VoArgs args) {
    // The exception is needed besides the assertion, since the next line dereferences type.
    if (!VoAssert::IsNotNull(type)) throw VoReflectionException("Cannot create an instance of a missing type.");
    return type->Create(args);
}

std::any VoReflectionUtils::InvokeMethod(const VoType* type, std::string_view methodName, VoBindingFlags filter,
                                         const VoInstance& target, VoArgs args) {
    VoAssert::IsNotNull(type);
    VoAssert::IsNotNullOrEmpty(methodName);
    if (type == nullptr) ThrowMissingMethod(methodName, filter, type);
    std::vector<const VoMethodInfo*> methods = type->GetMethods(methodName, filter);
    if (methods.empty()) ThrowMissingMethod(methodName, filter, type);
    // A single candidate is taken without comparing the arguments here; they are matched only when
    // there are overloads to choose from.
    const VoMethodInfo* chosen = methods.front();
    if (methods.size() > 1) {
        // Overloads: the one the arguments fit.
        auto fits = std::find_if(methods.begin(), methods.end(),
                                 [&](const VoMethodInfo* method) { return ArgumentsFit(*method, args); });
        // Several methods share the name but none takes exactly these argument types. When more
        // than one fits, the first in GetMethods order is used.
        if (fits == methods.end())
            throw VoReflectionException("Ambiguous match found for method " + std::string(methodName) + " in type " +
                                        type->FullName());
        chosen = *fits;
    }
    return Call(*chosen, target, args);
}

std::any VoReflectionUtils::InvokeMethod(const VoType* type, std::string_view methodName, VoBindingFlags filter,
                                         const VoInstance& target, VoArgs args,
                                         std::span<const std::type_index> parameterTypes) {
    VoAssert::IsNotNull(type);
    VoAssert::IsNotNullOrEmpty(methodName);
    if (type == nullptr) ThrowMissingMethod(methodName, filter, type);
    for (const VoMethodInfo* method : type->GetMethods(methodName, filter)) {
        // Compares length as well as content, so a method with extra parameters does not match.
        // The choice rests on parameterTypes alone; args are passed on without being compared with
        // them here.
        if (std::equal(method->ParameterTypes.begin(), method->ParameterTypes.end(), parameterTypes.begin(),
                       parameterTypes.end())) {
            return Call(*method, target, args);
        }
    }
    ThrowMissingMethod(methodName, filter, type);
}

std::any VoReflectionUtils::InvokePublicStaticMethod(const VoType* type, std::string_view methodName, VoArgs args) {
    // The empty VoInstance is enough because the filter asks for static methods, and Call does not
    // look at the target for those.
    return InvokeMethod(type, methodName, PublicStatic, VoInstance(), args);
}

std::any VoReflectionUtils::InvokePublicMethod(const VoType* type, std::string_view methodName,
                                               const VoInstance& target, VoArgs args) {
    VoAssert::IsNotNull(target.Object().get());
    return InvokeMethod(type, methodName, PublicInstance, target, args);
}

std::any VoReflectionUtils::GetFieldValue(const VoType* type, std::string_view name, VoBindingFlags filter,
                                          const VoInstance& target) {
    // A null type becomes a null field, which FoundMember then reports as not found.
    const VoFieldInfo* field = type == nullptr ? nullptr : type->GetField(name, filter);
    return ReadMember(FoundMember(field, "field", name, filter, type), "field", target);
}

void VoReflectionUtils::SetFieldValue(const VoType* type, std::string_view name, VoBindingFlags filter,
                                      const VoInstance& target, const std::any& value) {
    const VoFieldInfo* field = type == nullptr ? nullptr : type->GetField(name, filter);
    WriteMember(FoundMember(field, "field", name, filter, type), "field", target, value);
}

std::any VoReflectionUtils::GetPropertyValue(const VoType* type, std::string_view name, VoBindingFlags filter,
                                             const VoInstance& target) {
    const VoPropertyInfo* property = type == nullptr ? nullptr : type->GetProperty(name, filter);
    return ReadMember(FoundMember(property, "property", name, filter, type), "property", target);
}

void VoReflectionUtils::SetPropertyValue(const VoType* type, std::string_view name, VoBindingFlags filter,
                                         const VoInstance& target, const std::any& value) {
    const VoPropertyInfo* property = type == nullptr ? nullptr : type->GetProperty(name, filter);
    WriteMember(FoundMember(property, "property", name, filter, type), "property", target, value);
}

std::optional<std::string> VoReflectionUtils::GetDocumentationOnClass(const VoType* type, bool inherit) {
    const auto* documentation = GetClassAttribute<DocumentationAttribute>(type, inherit);
    // The documentation decides whether there is a text at all: an injection on a class without
    // documentation still gives an empty optional.
    if (documentation == nullptr) return std::nullopt;
    return Injected(documentation->Message, GetClassAttribute<InjectDocumentationAttribute>(type, inherit), type);
}

namespace {

// A field's own injection wins; otherwise the class's applies to the
// documentation of all its fields.
const InjectDocumentationAttribute* FieldInjection(std::string_view fieldName, const VoType* type) {
    if (const auto* inject = VoReflectionUtils::GetFieldAttribute<InjectDocumentationAttribute>(
            fieldName, type, VoReflectionUtils::DefaultBindings)) {
        return inject;
    }
    // Inherited annotations count here, so an injection placed on a base class also reaches the
    // fields looked up through a derived type.
    return VoReflectionUtils::GetClassAttribute<InjectDocumentationAttribute>(type, true);
}

}  // namespace

std::optional<std::string> VoReflectionUtils::GetDocumentationOnField(std::string_view fieldName, const VoType* type) {
    const auto* documentation = GetFieldAttribute<DocumentationAttribute>(fieldName, type, DefaultBindings);
    if (documentation == nullptr) return std::nullopt;
    // The injection receives the type the caller passed, which need not be the class that declares
    // the field.
    return Injected(documentation->Message, FieldInjection(fieldName, type), type);
}

std::optional<std::string> VoReflectionUtils::GetTooltip(std::string_view fieldName, const VoType* type) {
    const auto* tooltip = GetFieldAttribute<TooltipAttribute>(fieldName, type, DefaultBindings);
    if (tooltip == nullptr) return std::nullopt;
    // Tooltips go through the same injection choice as field documentation, so one
    // InjectDocumentationAttribute serves both texts.
    return Injected(tooltip->Tooltip, FieldInjection(fieldName, type), type);
}
