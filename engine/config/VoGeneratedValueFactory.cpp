/*
 * Gathers factory entries by module in one process-wide list and turns them into creators.
 * RegisterModule takes a whole table, AddEntry a single entry, and both only store. Initialize
 * copies the stored entries, sorts them over all modules and passes each to Add, so an entry
 * stored after that copy is not part of the result.
 */
#include "engine/config/VoGeneratedValueFactory.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

namespace {

struct ModuleEntries {
    std::string module;
    std::vector<VoGeneratedFactoryEntry> entries;
};

// Registered modules in registration order. Locked: a later layer may
// register while another thread builds the factory.
struct Modules {
    std::mutex mutex;
    std::vector<ModuleEntries> list;

    ModuleEntries* Find(std::string_view name) {
        for (ModuleEntries& module : list) {
            if (module.module == name) return &module;
        }
        return nullptr;
    }
};

Modules& RegisteredModules() {
    static Modules modules;
    return modules;
}

void SortByPosition(std::vector<VoGeneratedFactoryEntry>& entries) {
    // Equal places keep registration order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const VoGeneratedFactoryEntry& a, const VoGeneratedFactoryEntry& b) {
                         return a.Position < b.Position;
                     });
}

}  // namespace

void VoGeneratedValueFactory::RegisterModule(std::string_view moduleName,
                                             std::span<const VoGeneratedFactoryEntry> entries) {
    Modules& modules = RegisteredModules();
    std::lock_guard lock(modules.mutex);
    // The first table under a name stays. A module that AddEntry has already created counts as
    // registered too, so a table has to come before single entries of the same module.
    if (modules.Find(moduleName) != nullptr) return;
    modules.list.push_back({std::string(moduleName), {entries.begin(), entries.end()}});
}

void VoGeneratedValueFactory::AddEntry(std::string_view moduleName, VoGeneratedFactoryEntry entry) {
    Modules& modules = RegisteredModules();
    std::lock_guard lock(modules.mutex);
    ModuleEntries* module = modules.Find(moduleName);
    // The pointer into the list holds only until the list grows again, so it is used at once,
    // under the same lock.
    if (module == nullptr) module = &modules.list.emplace_back(ModuleEntries{std::string(moduleName), {}});
    module->entries.push_back(std::move(entry));
}

std::vector<VoGeneratedFactoryEntry> VoGeneratedValueFactory::EngineEntries() {
    std::vector<VoGeneratedFactoryEntry> entries;
    {
        Modules& modules = RegisteredModules();
        std::lock_guard lock(modules.mutex);
        if (const ModuleEntries* engine = modules.Find(VoModuleNames::Engine)) entries = engine->entries;
    }
    // Sorts the copy, outside the lock; the stored entries keep their registration order.
    SortByPosition(entries);
    return entries;
}

void VoGeneratedValueFactory::Initialize() {
    std::vector<VoGeneratedFactoryEntry> entries;
    {
        Modules& modules = RegisteredModules();
        std::lock_guard lock(modules.mutex);
        for (const ModuleEntries& module : modules.list) {
            entries.insert(entries.end(), module.entries.begin(), module.entries.end());
        }
    }
    // Sorted after joining, so places interleave across modules: 10 and 30 from one module and 20
    // from another are added as 10, 20, 30.
    SortByPosition(entries);
    for (const VoGeneratedFactoryEntry& entry : entries) Add(entry.Type, Creator(entry.Create));
    // Moved only now because the loop above still reads the entries.
    _entries = std::move(entries);
}
