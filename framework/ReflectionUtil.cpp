#include "framework/ReflectionUtil.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace Thornvale::UF::Util {

namespace {

bool IsConcrete(const VoType& type) { return !type.IsGenericTypeDefinition() && type.HasCreator({}); }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const VoType* FindIgnoreCase(const VoModule& module, std::string_view typeName) {
    for (const VoType* type : module.Types()) {
        if (EqualsIgnoreCase(type->FullName(), typeName)) return type;
    }
    return nullptr;
}

struct DerivedCache {
    std::mutex mutex;
    std::map<const VoType*, std::vector<const VoType*>> entries;
};

DerivedCache& Cache() {
    static DerivedCache cache;
    return cache;
}

}  // namespace

const std::vector<std::string>& ReflectionUtil::ProjectDefinedAssemblies() {
    static const std::vector<std::string> names{std::string(VoModuleNames::Game), std::string(VoModuleNames::Engine)};
    return names;
}

bool ReflectionUtil::IsProjectDefinedAssembly(const VoModule& module) {
    const auto& names = ProjectDefinedAssemblies();
    return std::find(names.begin(), names.end(), module.Name()) != names.end();
}

const VoType& ReflectionUtil::FindOnlyImplementingClass(const VoType* baseType, const std::string& shortName) {
    if (baseType != nullptr) {
        for (const VoModule* module : VoTypeRegistry::Instance().Modules()) {
            if (!IsProjectDefinedAssembly(*module)) continue;
            for (const VoType* type : module->Types()) {
                if (IsConcrete(*type) && type->IsAssignableTo(*baseType)) return *type;
            }
        }
    }
    throw std::runtime_error("No " + shortName + " class found!");
}

std::vector<const VoType*> ReflectionUtil::GetDerivedTypes(const VoType* baseType) {
    if (baseType == nullptr) return {};
    DerivedCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    auto found = cache.entries.find(baseType);
    if (found == cache.entries.end()) {
        std::vector<const VoType*> derived;
        for (const VoType* type : baseType->Module().Types()) {
            if (IsConcrete(*type) && type->IsAssignableTo(*baseType)) derived.push_back(type);
        }
        found = cache.entries.emplace(baseType, std::move(derived)).first;
    }
    return found->second;
}

const VoType* ReflectionUtil::GetSubclassTypeFromString(std::string_view typeName, const VoType* /*baseClassType*/) {
    if (const VoModule* own = VoTypeRegistry::Instance().FindModule(VoModuleNames::Engine)) {
        if (const VoType* type = FindIgnoreCase(*own, typeName)) return type;
    }
    return getGenericAssemblyType(typeName);
}

const VoType* ReflectionUtil::GetAssignableTypeFromString(std::string_view typeName, const VoType* baseType) {
    return GetSubclassTypeFromString(typeName, baseType);
}

const VoType* ReflectionUtil::getGenericAssemblyType(std::string_view typeName) {
    for (const VoModule* module : VoTypeRegistry::Instance().Modules()) {
        if (const VoType* type = FindIgnoreCase(*module, typeName)) return type;
    }
    return nullptr;
}

void ReflectionUtil::CallPrivateInstanceMethod(const VoInstance& instance, std::string_view methodName,
                                               VoArgs parameters) {
    constexpr VoBindingFlags nonPublicInstance = VoBindingFlags::Instance | VoBindingFlags::NonPublic;
    (void)VoReflectionUtils::InvokeMethod(instance.Type(), methodName, nonPublicInstance, instance, parameters);
}

bool TypeExtensions::IsSubclassOfGenericTypeDefinition(const VoType* type, const VoType* genericTypeDefinition) {
    if (genericTypeDefinition == nullptr) return false;
    for (const VoType* current = type; current != nullptr; current = current->BaseType()) {
        std::type_index id = current->IsGenericType() ? current->GenericDefinitionId() : current->TypeId();
        if (id == genericTypeDefinition->TypeId()) return true;
    }
    return false;
}

}  // namespace Thornvale::UF::Util
