#include "engine/config/VoGeneratedValueFactory.h"

#include "engine/config/VoABTest.h"
#include "engine/config/VoAppConfig.h"
#include "engine/config/VoAssetBundleAsset.h"
#include "engine/config/VoCommand.h"
#include "engine/config/VoCommandSet.h"
#include "engine/config/VoConfigDownloads.h"
#include "engine/config/VoDictionary.h"
#include "engine/config/VoGameScreenAsset.h"
#include "engine/config/VoGameScreenConfig.h"
#include "engine/config/VoItemCounter.h"
#include "engine/config/VoList.h"
#include "engine/config/VoRefreshRate.h"
#include "engine/config/VoSceneAsset.h"
#include "engine/config/VoTemplateAsset.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoDateTime.h"
#include "engine/config/values/VoDisplayString.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoGuid.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDictionary.h"
#include "engine/config/values/VoJsonList.h"
#include "engine/config/values/VoJsonValue.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoTimeSpan.h"
#include "engine/core/VoTypeRegistry.h"
#include "platform/engine/Texture2D.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

// The generated class lives in the game's module: that is where the factory
// lookup searches.
static const VoTypeBuilder<VoGeneratedValueFactory> gGeneratedFactoryRegistration =
    VoRegisterType<VoGeneratedValueFactory, VoValueFactory>(VoModuleNames::Game, VoValueFactory::GeneratedClassNamespace,
                                                            VoValueFactory::GeneratedClassName);

namespace {

// The engine's entries, at their places in the table. Places without an
// entry here belong to the game or to engine classes added later. Built on
// first use: a module may register during static initialisation.
std::span<const VoGeneratedFactoryEntry> EngineEntryTable() {
    static const VoGeneratedFactoryEntry entries[] = {
        VO_FACTORY_ENTRY(102, VoAddFirstCommand),
        VO_FACTORY_ENTRY(103, VoAddAddLastCommand),
        VO_FACTORY_ENTRY(104, VoApplyAtIndexCommand),
        VO_FACTORY_ENTRY(105, VoApplyValueCommand),
        VO_FACTORY_ENTRY(106, VoCommandSet),
        VO_FACTORY_ENTRY(107, VoCommandUnion),
        VO_FACTORY_ENTRY(108, VoCreateConfigFileCommand),
        VO_FACTORY_ENTRY(109, VoIfBuildNumberCommand),
        VO_FACTORY_ENTRY(110, VoInsertAtIndexCommand),
        VO_FACTORY_ENTRY(111, VoRemoveAllCommand),
        VO_FACTORY_ENTRY(112, VoRemoveAtIndexCommand),
        VO_FACTORY_ENTRY(113, VoRemoveByKey),
        VO_FACTORY_ENTRY(114, VoRemoveFirstCommand),
        VO_FACTORY_ENTRY(115, VoRemoveLastCommand),
        VO_FACTORY_ENTRY(116, VoSwapOrderByIndexCommand),
        VO_FACTORY_ENTRY(117, VoSwapOrderByKeyCommand),
        VO_FACTORY_ENTRY(118, VoABTest),
        VO_FACTORY_ENTRY(119, VoABVariant),
        VO_FACTORY_ENTRY(120, VoBool),
        VO_FACTORY_ENTRY(121, VoConfigDownloadUrl),
        VO_FACTORY_ENTRY(122, VoConfigDownloads),
        VO_FACTORY_ENTRY(123, VoDateTime),
        VoMakeFactoryEntry<VoDictionary<>>(124, "VoDictionary"),
        VO_FACTORY_ENTRY(125, VoDisplayString),
        VO_FACTORY_ENTRY(127, VoDouble),
        VO_FACTORY_ENTRY(128, VoFloat),
        VO_FACTORY_ENTRY(129, VoGameScreenAsset),
        VO_FACTORY_ENTRY(130, VoGameScreenConfig),
        VO_FACTORY_ENTRY(131, VoGuid),
        VO_FACTORY_ENTRY(132, VoInt),
        VO_FACTORY_ENTRY(133, VoItemCounter),
        VO_FACTORY_ENTRY(134, VoJsonDictionary),
        VO_FACTORY_ENTRY(135, VoJsonList),
        VO_FACTORY_ENTRY(136, VoJsonValue),
        VoMakeFactoryEntry<VoList<>>(137, "VoList"),
        VO_FACTORY_ENTRY(138, VoTemplateAsset),
        VO_FACTORY_ENTRY(139, VoReadOnlyBool),
        VO_FACTORY_ENTRY(140, VoReadOnlyDouble),
        VO_FACTORY_ENTRY(141, VoReadOnlyFloat),
        VO_FACTORY_ENTRY(142, VoReadonlyInt),
        VO_FACTORY_ENTRY(143, VoReadOnlyString),
        VO_FACTORY_ENTRY(144, VoRefreshRate),
        VO_FACTORY_ENTRY(145, VoSceneAsset),
        VO_FACTORY_ENTRY(146, VoString),
        VO_FACTORY_ENTRY(147, VoTimeSpan),
        VO_FACTORY_ENTRY(149, VoAppConfig),
        VO_FACTORY_ENTRY(150, VoStackTraceLogType),
        VoMakeFactoryEntry<VoAssetBundleAsset<platform::Texture2D>>(159, "VoAssetBundleAsset<Texture2D>"),
    };
    return entries;
}

struct ModuleEntries {
    std::string module;
    std::vector<VoGeneratedFactoryEntry> entries;
};

// Registered modules in registration order, the engine's first. Locked:
// a later layer may register while another thread builds the factory.
struct Modules {
    std::mutex mutex;
    std::vector<ModuleEntries> list;

    Modules() {
        std::span<const VoGeneratedFactoryEntry> engine = EngineEntryTable();
        list.push_back({std::string(VoModuleNames::Engine), {engine.begin(), engine.end()}});
    }
};

Modules& RegisteredModules() {
    static Modules modules;
    return modules;
}

}  // namespace

void VoGeneratedValueFactory::RegisterModule(std::string_view moduleName,
                                             std::span<const VoGeneratedFactoryEntry> entries) {
    Modules& modules = RegisteredModules();
    std::lock_guard lock(modules.mutex);
    for (const ModuleEntries& module : modules.list) {
        if (module.module == moduleName) return;
    }
    modules.list.push_back({std::string(moduleName), {entries.begin(), entries.end()}});
}

std::span<const VoGeneratedFactoryEntry> VoGeneratedValueFactory::EngineEntries() { return EngineEntryTable(); }

bool VoGeneratedValueFactory::IsRegistered() noexcept { return gGeneratedFactoryRegistration.Type() != nullptr; }

void VoGeneratedValueFactory::Initialize() {
    std::vector<VoGeneratedFactoryEntry> entries;
    {
        Modules& modules = RegisteredModules();
        std::lock_guard lock(modules.mutex);
        for (const ModuleEntries& module : modules.list) {
            entries.insert(entries.end(), module.entries.begin(), module.entries.end());
        }
    }
    // Equal places keep registration order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const VoGeneratedFactoryEntry& a, const VoGeneratedFactoryEntry& b) {
                         return a.Position < b.Position;
                     });
    for (const VoGeneratedFactoryEntry& entry : entries) Add(entry.Type, Creator(entry.Create));
    _entries = std::move(entries);
}
