/*
 * Turns the strings held in the data fields into a class in the type registry, then checks that
 * class for one method with the expected signature or calls the method. Validation and Invoke both
 * go through ResolveClass, which reports failure by exception: validation catches it and returns
 * its text as the error, Invoke lets it through. The registry is searched anew on each call and
 * nothing found is kept, so a change of the fields takes effect on the next call. The signature
 * and summary functions build display text only and never resolve the class.
 */
#include "engine/config/containers/VoMethod.h"

#include "engine/core/reflection/VoReflectionUtils.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "platform/engine/EngineObject.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// Null and undefined fields both become nullopt, so callers treat them alike.
std::optional<std::string> TextOf(const VoReadOnlyString& field) {
    return field.IsNullOrUndefined() ? std::nullopt : field.Value();
}

std::string Demangled(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns a malloc buffer the caller owns, hence std::free as the deleter. On
    // failure the mangled name is returned instead of an empty text.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

// Registered classes by their registry names; anything else by its C++ name.
std::string TypeText(std::type_index type, bool shortName) {
    // Void is answered first, so it never reaches the registry lookup.
    if (type == VoMethod::Void) return "void";
    if (const VoType* registered = VoTypeRegistry::Instance().Find(type)) {
        return shortName ? registered->Name() : registered->FullName();
    }
    // std::string is a template alias whose demangled name would spell out basic_string and its
    // arguments, so it gets a fixed text.
    const std::string complete =
        type == std::type_index(typeid(std::string)) ? std::string("std::string") : Demangled(type.name());
    return shortName ? platform::ShortTypeName(complete) : complete;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

VoMethod::VoMethod() : VoDictionary(VoValidityChecks::Default) {}

VoMethod::VoMethod(VoBindingFlags bindingFlags, std::type_index returnType, std::vector<std::type_index> paramTypes,
                   VoValidityChecks checks)
    : VoDictionary(checks), _bindingFlags(bindingFlags), _returnType(returnType), _paramTypes(std::move(paramTypes)) {}

std::any VoMethod::Invoke(VoArgs arguments) const {
    const std::string name = TextOf(*Method).value_or(std::string());
    // Only the name and binding flags are passed on. The expected return and parameter types are
    // compared in HasMethod, which this call does not run.
    return VoReflectionUtils::InvokeMethod(&ResolveClass(), name, _bindingFlags, VoInstance(), arguments);
}

const VoType& VoMethod::ResolveClass() const {
    const std::string className = TextOf(*Class).value_or(std::string());
    const std::string package = TextOf(*Package).value_or(std::string());
    const VoType* found = nullptr;
    // With a module named, the class must match by full name: package "a.b" and class "C" look up
    // "a.b.C". An unknown module leaves found null and ends in the "Invalid Type" exception below.
    if (const std::optional<std::string> assembly = TextOf(*Assembly)) {
        if (const VoModule* module = VoReflectionUtils::TryGetAssembly(*assembly)) {
            found = module->FindByFullName(package.empty() ? className : package + "." + className);
        }
    } else {
        VoTypeRegistry& registry = VoTypeRegistry::Instance();
        for (const VoModule* module : registry.Modules()) {
            for (const VoType* type : registry.TypesOf(*module)) {
                // Without a module the package is only a prefix: "a" also accepts a class in
                // namespace "a.b", and an empty package accepts every namespace.
                if (type->Name() != className || !StartsWith(type->Namespace(), package)) continue;
                // The search goes on after the first match, because a second one in the same or
                // another module makes the name ambiguous.
                if (found != nullptr) {
                    throw VoReflectionException("Ambiguous Type: Multiple versions of the Class were found.");
                }
                found = type;
            }
        }
    }
    if (found == nullptr) throw VoReflectionException("Invalid Type: Class could not be found.");
    return *found;
}

bool VoMethod::HasMethod(const VoType& type, VoBindingFlags bindingFlags, std::type_index returnType,
                         std::span<const std::type_index> parameterTypes) const {
    const std::string name = TextOf(*Method).value_or(std::string());
    int matches = 0;
    for (const VoMethodInfo* method : type.GetMethods(name, bindingFlags)) {
        // The four-iterator std::equal also compares lengths, so (int) does not match (int, int).
        if (method->ReturnType == returnType && std::equal(method->ParameterTypes.begin(), method->ParameterTypes.end(),
                                                           parameterTypes.begin(), parameterTypes.end())) {
            ++matches;
        }
    }
    return matches == 1;
}

std::string VoMethod::GetSignatureString(bool shortNames) const {
    return TypeText(_returnType, shortNames) + " " + GetModifiersString() + " " +
           TextOf(*Method).value_or(std::string()) + "(" + GetParametersString(shortNames) + ")";
}

std::string VoMethod::GetModifiersString() const {
    const bool isPublic = HasAll(_bindingFlags, VoBindingFlags::Public);
    const bool nonPublic = HasAll(_bindingFlags, VoBindingFlags::NonPublic);
    // Public and NonPublic together, or neither of them, give no access word: Public with Static
    // reads "public static", all three read just "static".
    std::string text;
    if (isPublic && !nonPublic) text = "public";
    if (nonPublic && !isPublic) text = "non-public";
    if (HasAll(_bindingFlags, VoBindingFlags::Static)) text += text.empty() ? "static" : " static";
    return text;
}

std::string VoMethod::GetParametersString(bool shortNames) const {
    std::string text;
    for (std::size_t i = 0; i < _paramTypes.size(); ++i) {
        if (i > 0) text += ", ";
        text += TypeText(_paramTypes[i], shortNames);
    }
    return text;
}

std::optional<std::string> VoMethod::DoCustomValidation() const {
    // ResolveClass adds its own dot when a module is named, so package "a." would look up "a..C".
    if (const std::optional<std::string> package = TextOf(*Package);
        package && !package->empty() && package->back() == '.') {
        return std::string("The Package must not end with a dot.");
    }
    const VoType* type = nullptr;
    try {
        type = &ResolveClass();
    } catch (const VoReflectionException& error) {
        return std::string(error.what());
    }
    if (!HasMethod(*type, _bindingFlags, _returnType, _paramTypes)) return std::string("Could not resolve method");
    return std::nullopt;
}

std::string VoMethod::GetSummaryString() const {
    const std::optional<std::string> className = TextOf(*Class);
    std::string text = className.value_or("[null]") + ": ";
    // An undefined method name leaves only the class part, such as "Circle: ".
    if (!Method->IsUndefined()) text += GetSignatureString(true);
    return text;
}
