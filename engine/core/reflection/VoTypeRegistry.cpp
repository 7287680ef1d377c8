/*
 * Keeps the process-wide tables of modules, classes and enum descriptions, and turns spellings
 * from code into registry names. Register normalises the spelling, finds or creates the module and
 * places the entry in it. Readers take a shared lock and writers an exclusive one; class and
 * module entries are neither moved nor removed, so pointers to them outlast the lock. VoModule
 * reads its own type list through the registry for the sake of that lock.
 */
#include "engine/core/reflection/VoTypeRegistry.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "engine/core/reflection/VoEnumDescription.h"
#include "platform/engine/EngineObject.h"

namespace {

constexpr std::string_view kModuleVersion = ", Version=1.0.0.0";

// The position in the load order: Engine is 0 and Editor 4, while an unlisted name gets 5 and so
// sorts after them.
int ModuleRank(std::string_view name) {
    static constexpr std::string_view kOrder[] = {VoModuleNames::Engine, VoModuleNames::Game,
                                                  VoModuleNames::EditorEngine, VoModuleNames::EngineEditor,
                                                  VoModuleNames::Editor};
    for (std::size_t i = 0; i < std::size(kOrder); ++i) {
        if (kOrder[i] == name) return static_cast<int>(i);
    }
    return static_cast<int>(std::size(kOrder));
}

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

}  // namespace

namespace vo_detail {

// Blanks survive only between two identifier characters ("unsigned int").
std::string NormalizeTypeSpelling(std::string_view spelled) {
    std::string compact;
    for (std::size_t i = 0; i < spelled.size(); ++i) {
        char c = spelled[i];
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            // A run of blanks is judged by the characters on both sides: "unsigned  int" keeps one
            // blank, "VoList< int >" loses both.
            std::size_t next = i;
            while (next < spelled.size() && std::isspace(static_cast<unsigned char>(spelled[next])) != 0) ++next;
            if (!compact.empty() && next < spelled.size() && IsIdentifierChar(compact.back()) &&
                IsIdentifierChar(spelled[next])) {
                compact += ' ';
            }
            i = next - 1;
            continue;
        }
        compact += c;
    }
    std::string out;
    for (std::size_t i = 0; i < compact.size(); ++i) {
        if (compact[i] == ':' && i + 1 < compact.size() && compact[i + 1] == ':') {
            // A "::" at the start or right after "<" or "," is a global qualifier and vanishes, so
            // "VoList<::KoConsumable>" becomes "VoList<KoConsumable>". Blanks are already gone, so
            // looking at the last character is enough.
            if (!out.empty() && out.back() != '<' && out.back() != ',') out += '.';
            ++i;
            continue;
        }
        out += compact[i];
    }
    return out;
}

// Dots inside angle brackets belong to arguments: "VoList<A.B>" comes back whole, while
// "KoPlayerData.KoEventState" sets start to 13 and gives "KoEventState".
std::string ShortTypeName(const std::string& normalized) {
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < normalized.size(); ++i) {
        char c = normalized[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == '.' && depth == 0)
            start = i + 1;
    }
    return normalized.substr(start);
}

}  // namespace vo_detail

// Modules and types are held through unique_ptr, so growing a vector moves only the owning
// pointers, and addresses kept in byId, in a module's _types or by callers stay valid.
struct VoTypeRegistry::Tables {
    mutable std::shared_mutex mutex;
    std::vector<std::unique_ptr<VoModule>> modules;  // load order
    std::vector<std::unique_ptr<VoType>> types;      // registration order
    std::unordered_map<std::type_index, VoType*> byId;
    std::map<std::string, const VoEnumDescription*, std::less<>> enumsByName;
    std::unordered_map<std::type_index, const VoEnumDescription*> enumsById;

    // Takes no lock itself: callers already hold the mutex, which is not recursive.
    VoModule* ModuleNamed(std::string_view name) const {
        for (const auto& module : modules) {
            if (module->Name() == name) return module.get();
        }
        return nullptr;
    }
};

VoModule::VoModule(std::string name, int rank) : _name(std::move(name)), _rank(rank) {
    _fullName = _name;
    _fullName += kModuleVersion;
}

std::vector<const VoType*> VoModule::Types() const { return VoTypeRegistry::Instance().TypesOf(*this); }

const VoType* VoModule::FindByFullName(std::string_view fullName) const {
    for (const VoType* type : Types()) {
        if (type->FullName() == fullName) return type;
    }
    return nullptr;
}

// C++ builds a function-local static once, on the first call, even when threads arrive together.
VoTypeRegistry& VoTypeRegistry::Instance() {
    // Registration lines run during static initialisation from any file.
    static VoTypeRegistry registry;
    return registry;
}

VoTypeRegistry::VoTypeRegistry() : _tables(std::make_unique<Tables>()) {}
// Defined here, where Tables is complete, since unique_ptr needs the full type to delete it.
VoTypeRegistry::~VoTypeRegistry() = default;

const VoType* VoTypeRegistry::Find(std::type_index id) const {
    std::shared_lock lock(_tables->mutex);
    auto it = _tables->byId.find(id);
    return it == _tables->byId.end() ? nullptr : it->second;
}

// Different type ids may share a complete name; the first module in load order wins, and within a
// module the entry registered first.
const VoType* VoTypeRegistry::FindByFullName(std::string_view fullName) const {
    std::shared_lock lock(_tables->mutex);
    for (const auto& module : _tables->modules) {
        for (const VoType* type : module->_types) {
            if (type->FullName() == fullName) return type;
        }
    }
    return nullptr;
}

std::vector<const VoModule*> VoTypeRegistry::Modules() const {
    std::shared_lock lock(_tables->mutex);
    std::vector<const VoModule*> out;
    out.reserve(_tables->modules.size());
    for (const auto& module : _tables->modules) out.push_back(module.get());
    return out;
}

const VoModule* VoTypeRegistry::FindModule(std::string_view name) const {
    std::shared_lock lock(_tables->mutex);
    return _tables->ModuleNamed(name);
}

std::vector<const VoType*> VoTypeRegistry::TypesOf(const VoModule& module) const {
    std::shared_lock lock(_tables->mutex);
    return module._types;
}

const VoEnumDescription* VoTypeRegistry::FindEnum(std::string_view qualifiedName) const {
    std::shared_lock lock(_tables->mutex);
    auto it = _tables->enumsByName.find(qualifiedName);
    return it == _tables->enumsByName.end() ? nullptr : it->second;
}

const VoEnumDescription* VoTypeRegistry::FindEnum(std::type_index id) const {
    std::shared_lock lock(_tables->mutex);
    auto it = _tables->enumsById.find(id);
    return it == _tables->enumsById.end() ? nullptr : it->second;
}

VoType* VoTypeRegistry::Register(Registration registration) {
    std::string spelled = vo_detail::NormalizeTypeSpelling(registration.SpelledName);
    std::string name = vo_detail::ShortTypeName(spelled);
    std::string ns(registration.Namespace);
    std::string fullName = ns.empty() ? spelled : ns + "." + spelled;

    std::unique_lock lock(_tables->mutex);
    // Null makes the VoTypeBuilder calls do nothing, so a repeated line adds no second set of
    // members. Checking before the module lookup keeps a duplicate from leaving an empty module
    // behind.
    if (_tables->byId.contains(registration.Id)) return nullptr;

    VoModule* module = _tables->ModuleNamed(registration.ModuleName);
    if (module == nullptr) {
        std::string moduleName(registration.ModuleName);
        int rank = ModuleRank(moduleName);
        // Finds the first module that must follow the new one. With Editor (rank 4) present, Game
        // (rank 1) goes before it; equal ranks, which only unlisted modules share, fall back to
        // the name.
        auto place = std::find_if(_tables->modules.begin(), _tables->modules.end(), [&](const auto& other) {
            return rank < other->_rank || (rank == other->_rank && moduleName < other->_name);
        });
        module = _tables->modules.insert(place, std::unique_ptr<VoModule>(new VoModule(moduleName, rank)))->get();
    }

    auto type = std::unique_ptr<VoType>(
        new VoType(std::move(name), std::move(ns), std::move(fullName), registration.Id, module));
    type->_baseId = registration.BaseId;
    type->_baseCast = registration.BaseCast;
    type->_isGenericDefinition = registration.IsGenericDefinition;
    type->_isConstructedGeneric = registration.IsConstructedGeneric;
    type->_genericDefinitionId = registration.GenericDefinitionId;
    type->_genericArgumentIds = std::move(registration.GenericArgumentIds);

    VoType* entry = type.get();
    _tables->types.push_back(std::move(type));
    _tables->byId.emplace(registration.Id, entry);
    // Module order is by complete name, so that it does not depend on the
    // order in which files run their registration lines.
    auto place = std::upper_bound(module->_types.begin(), module->_types.end(), entry,
                                  [](const VoType* a, const VoType* b) { return a->FullName() < b->FullName(); });
    module->_types.insert(place, entry);
    return entry;
}

void VoTypeRegistry::RegisterEnum(const VoEnumDescription& description) {
    std::unique_lock lock(_tables->mutex);
    // Only the address is kept, so the description must stay alive as long as lookups can return
    // it. emplace leaves an existing key alone, so the first description for an id or name stays.
    _tables->enumsById.emplace(description.TypeId(), &description);
    _tables->enumsByName.emplace(description.QualifiedName(), &description);
}

std::string vo_detail::RegisteredSpelling(const std::type_info& type) {
    std::string spelled = platform::TypeNameOf(type);
    static constexpr std::string_view kPlatform = "platform::";
    for (std::size_t at = spelled.find(kPlatform); at != std::string::npos; at = spelled.find(kPlatform, at)) {
        // Only a whole qualifier, not the tail of a longer name.
        const bool starts =
            at == 0 || !(std::isalnum(static_cast<unsigned char>(spelled[at - 1])) || spelled[at - 1] == '_');
        if (starts) {
            // The position stays put after the erase, as the following text now starts there:
            // "VoList<platform::A>" becomes "VoList<A>".
            spelled.erase(at, kPlatform.size());
        } else {
            // Without this step, find would return the same place again and the loop would not
            // end.
            at += kPlatform.size();
        }
    }
    return spelled;
}
