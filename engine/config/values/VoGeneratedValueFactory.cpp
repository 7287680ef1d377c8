/*
 * Keeps the factory entries of each module in one process-wide list and fills a factory from a
 * copy of it, in the order of the entries' places. RegisterModule and AddEntry write the list;
 * EngineEntries and Initialize copy from it under the same mutex and sort their copy after letting
 * go of it. Registration therefore has to come before Initialize: an entry that arrives after the
 * copy is taken is not in that factory. CheckPlaces does not touch the list: it holds the entries
 * it is given against the fixed table of places and returns what it finds as data.
 */
#include "engine/config/values/VoGeneratedValueFactory.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// The name is an owned copy, so the view a caller registers with need not outlive the call.
struct ModuleEntries {
    std::string module;
    std::vector<VoGeneratedFactoryEntry> entries;
};

// Registered modules in registration order. Locked: a later layer may
// register while another thread builds the factory.
struct Modules {
    std::mutex mutex;
    std::vector<ModuleEntries> list;

    // Takes no lock itself: the caller must hold the mutex, which is not recursive, for the search
    // and for as long as it uses the result. The pointer leads into the vector, so it is void once
    // another module is appended. Null when no module has that name.
    ModuleEntries* Find(std::string_view name) {
        for (ModuleEntries& module : list) {
            if (module.module == name) return &module;
        }
        return nullptr;
    }
};

// Built on the first call, which the language makes thread-safe, so a registration made during
// static initialisation of another source file finds the list ready.
Modules& RegisteredModules() {
    static Modules modules;
    return modules;
}

// The third value of the rows below. CheckPlaces compares position and name only; this value just
// travels along with the rows it returns as unfilled.
constexpr std::string_view kGame = "game";
constexpr std::string_view kConfig = "engine/config";
constexpr std::string_view kAssets = "engine/assets";
constexpr std::string_view kServer = "engine/server";
constexpr std::string_view kPresentation = "engine/presentation";
constexpr std::string_view kSdk = "platform/sdk";

// The complete table. Entries bring their own place; this list says what
// each place is for, so that a wrong number and a place still empty can be
// told apart and named.
constexpr std::array<VoFactoryTablePlace, VoGeneratedValueFactory::PlaceCount> kPlaces = {{
    {1, "KoPuzzleMusicTheme", kGame},
    {2, "KoPromoCodeManager::KoPromoResponseData", kGame},
    {3, "LumoGetIdResponseData", kGame},
    {4, "KoLumoUserData", kGame},
    {5, "KoAssetBundleMetaData", kGame},
    {6, "KoConfigPromoURI", kGame},
    {7, "KoConsumable", kGame},
    {8, "KoGsSyncRequestData", kGame},
    {9, "KoProduct", kGame},
    {10, "KoServerSettingsConfig", kGame},
    {11, "KoLocalNotifications", kGame},
    {12, "KoConfigEvent", kGame},
    {13, "KoConfigEventConditionUnion", kGame},
    {14, "KoConfigEventCondition", kGame},
    {15, "KoConfigEventConditionLevelStart", kGame},
    {16, "KoConfigEventConditionGetGem", kGame},
    {17, "KoConfigEventConditionFillBoardWithGems", kGame},
    {18, "KoConfigEventConditionDelay", kGame},
    {19, "KoConfigEventConditionPopulation", kGame},
    {20, "KoConfigEventConditionEmitCount", kGame},
    {21, "KoConfigPointInt2d", kGame},
    {22, "KoConfigEventConditionUIAction", kGame},
    {23, "KoConfigEventConditionSpinButtonEnabled", kGame},
    {24, "KoConfigEventConditionShifterUsed", kGame},
    {25, "KoConfigEventConditionGetVariable", kGame},
    {26, "KoConfigEventConditionTrickCount", kGame},
    {27, "KoConfigEventPayloadUnion", kGame},
    {28, "KoConfigEventPayloadGemMix", kGame},
    {29, "KoConfigEventPayloadEvent", kGame},
    {30, "KoConfigEventPayloadQueueGoal", kGame},
    {31, "KoConfigEventPayloadQueuePattern", kGame},
    {32, "KoConfigEventPayloadTalkBubble", kGame},
    {33, "KoConfigEventPayloadHilight", kGame},
    {34, "KoConfigEventPayloadEnableUI", kGame},
    {35, "KoConfigEventOverrideReels", kGame},
    {36, "KoConfigEventPayloadSetVariable", kGame},
    {37, "KoConfigEventOverrideBurst", kGame},
    {38, "KoConfigEventOverrideLaser", kGame},
    {39, "KoConfigEventPayloadOverrideHint", kGame},
    {40, "KoConfigEventPayloadOverrideMatchSize", kGame},
    {41, "KoConfigEventPayloadRunAnimation", kGame},
    {42, "KoConfigEventPayloadSetInfiniteMoves", kGame},
    {43, "KoConfigEventPayloadSetInfiniteTricks", kGame},
    {44, "KoConfigEventPayloadOverrideShootSpeed", kGame},
    {45, "KoConfigEventPayloadGrantTricks", kGame},
    {46, "KoConfigEventPayloadOverrideBoardCentering", kGame},
    {47, "KoConfigEventPayloadDelayBoosts", kGame},
    {48, "KoConfigEventPayloadApplyBoosts", kGame},
    {49, "KoConfigEventPayloadSendCustomAnalytics", kGame},
    {50, "KoConfigFilter", kGame},
    {51, "KoConfigFilterNode", kGame},
    {52, "KoConfigGemGroup", kGame},
    {53, "KoConfigGemMix", kGame},
    {54, "KoConfigGemMixElement", kGame},
    {55, "KoConfigGemPiece", kGame},
    {56, "KoConfigHilightSlide", kGame},
    {57, "KoPieceMixName", kGame},
    {58, "KoConfigLevel", kGame},
    {59, "KoConfigSquareWithZ", kGame},
    {60, "KoMonospaceString", kGame},
    {61, "KoConfigPattern", kGame},
    {62, "KoConfigTalkBubble", kGame},
    {63, "KoInstallDate", kGame},
    {64, "KoBannedWords", kGame},
    {65, "KoContinueLevel", kGame},
    {66, "KoDialogScenes", kGame},
    {67, "KoErrorStringConfig", kGame},
    {68, "KoLevelName", kGame},
    {69, "KoGameConfig", kGame},
    {70, "KoLevelAdjustmentRange", kGame},
    {71, "KoLevelAdjustmentTable", kGame},
    {72, "KoMilestones", kGame},
    {73, "KoPlayerData", kGame},
    {74, "KoPlayerData::KoEventState", kGame},
    {75, "KoScreens", kGame},
    {76, "KoServerLockedContent", kGame},
    {77, "KoStarCostOverrides", kGame},
    {78, "KoConfigAuthOffer", kGame},
    {79, "KoConfigCollectableFriends", kGame},
    {80, "KoConfigCollectableRelics", kGame},
    {81, "KoConfigConvoReactions", kGame},
    {82, "KoConfigDayCompleteReward", kGame},
    {83, "KoConfigFriendData", kGame},
    {84, "KoConfigGameEvent", kGame},
    {85, "KoConfigGameEvent::KoEventReward", kGame},
    {86, "KoConfigGameEvents", kGame},
    {87, "KoConfigNewsPanel", kGame},
    {88, "KoConfigNewsPost", kGame},
    {89, "KoConfigPlacementButtons", kGame},
    {90, "KoConfigRelicData", kGame},
    {91, "KoLoadingTipsConfig", kGame},
    {92, "KoPlacementButton", kGame},
    {93, "KoConfigNewsfeedPost", kGame},
    {94, "KoConfigNewsfeedReply", kGame},
    {95, "KoConfigViewTableEntry", kGame},
    {96, "KoConfigViewTable", kGame},
    {97, "VoAssetBundleInfo", kAssets},
    {98, "VoAssetBundlesClientConfig", kAssets},
    {99, "VoAssetBundlesClientConfig::VoAssetBundleDict", kAssets},
    {100, "VoLanguageInfo", kPresentation},
    {101, "VoServerEnvConfig", kServer},
    {102, "VoAddFirstCommand", kConfig},
    {103, "VoAddAddLastCommand", kConfig},
    {104, "VoApplyAtIndexCommand", kConfig},
    {105, "VoApplyValueCommand", kConfig},
    {106, "VoCommandSet", kConfig},
    {107, "VoCommandUnion", kConfig},
    {108, "VoCreateConfigFileCommand", kConfig},
    {109, "VoIfBuildNumberCommand", kConfig},
    {110, "VoInsertAtIndexCommand", kConfig},
    {111, "VoRemoveAllCommand", kConfig},
    {112, "VoRemoveAtIndexCommand", kConfig},
    {113, "VoRemoveByKey", kConfig},
    {114, "VoRemoveFirstCommand", kConfig},
    {115, "VoRemoveLastCommand", kConfig},
    {116, "VoSwapOrderByIndexCommand", kConfig},
    {117, "VoSwapOrderByKeyCommand", kConfig},
    {118, "VoABTest", kConfig},
    {119, "VoABVariant", kConfig},
    {120, "VoBool", kConfig},
    {121, "VoConfigDownloadUrl", kConfig},
    {122, "VoConfigDownloads", kConfig},
    {123, "VoDateTime", kConfig},
    {124, "VoDictionary", kConfig},
    {125, "VoDisplayString", kConfig},
    {126, "VoDisplayTextString", kPresentation},
    {127, "VoDouble", kConfig},
    {128, "VoFloat", kConfig},
    {129, "VoGameScreenAsset", kConfig},
    {130, "VoGameScreenConfig", kConfig},
    {131, "VoGuid", kConfig},
    {132, "VoInt", kConfig},
    {133, "VoItemCounter", kConfig},
    {134, "VoJsonDictionary", kConfig},
    {135, "VoJsonList", kConfig},
    {136, "VoJsonValue", kConfig},
    {137, "VoList", kConfig},
    {138, "VoTemplateAsset", kConfig},
    {139, "VoReadOnlyBool", kConfig},
    {140, "VoReadOnlyDouble", kConfig},
    {141, "VoReadOnlyFloat", kConfig},
    {142, "VoReadonlyInt", kConfig},
    {143, "VoReadOnlyString", kConfig},
    {144, "VoRefreshRate", kConfig},
    {145, "VoSceneAsset", kConfig},
    {146, "VoString", kConfig},
    {147, "VoTimeSpan", kConfig},
    {148, "VoLocalNotification", kSdk},
    {149, "VoAppConfig", kConfig},
    {150, "VoStackTraceLogType", kConfig},
    {151, "VoStringBackedEnum<KoGemPiece::Tag>", kGame},
    {152, "VoList<KoConfigSquareWithZ>", kGame},
    {153, "VoStringBackedEnum<KoDefinitionTableGems::Prototype>", kGame},
    {154, "VoClientConfigFileAsset<KoProduct>", kGame},
    {155, "VoClientConfigFileAsset<KoConfigLevel>", kGame},
    {156, "VoClientConfigFileAsset<KoConfigNewsfeedPost>", kGame},
    {157, "VoClientConfigFileAsset<KoConfigDayCompleteReward>", kGame},
    {158, "VoList<KoConsumable>", kGame},
    {159, "VoAssetBundleAsset<Texture2D>", kConfig},
    {160, "VoClientConfigFileAsset<KoConfigNewsPost>", kGame},
    {161, "VoClientConfigFileAsset<KoConfigRelicData>", kGame},
    {162, "VoClientConfigFileAsset<KoConfigFriendData>", kGame},
    {163, "VoClientConfigFileAsset<KoConfigPromoURI>", kGame},
    {164, "VoStringBackedEnum<ConsumableType>", kGame},
}};

// Modules register in no fixed order relative to their places, so a joined list has to be sorted
// before use. With places 120, 7, 120 the result is 7, 120, 120, the two at 120 still in the order
// they were registered.
void SortByPosition(std::vector<VoGeneratedFactoryEntry>& entries) {
    // Equal places keep registration order.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const VoGeneratedFactoryEntry& a, const VoGeneratedFactoryEntry& b) { return a.Position < b.Position; });
}

}  // namespace

// Copies the entries, so the span itself is needed only during the call.
void VoGeneratedValueFactory::RegisterModule(std::string_view moduleName,
                                             std::span<const VoGeneratedFactoryEntry> entries) {
    Modules& modules = RegisteredModules();
    std::lock_guard lock(modules.mutex);
    // The first registration of a name stands and a repeat changes nothing, so start-up code may
    // run twice without doubling entries. A module that AddEntry has already begun counts as
    // registered too, so a module's full set must come before its single additions. Search and
    // append share one lock, so two threads cannot both add the same name.
    if (modules.Find(moduleName) != nullptr) return;
    modules.list.push_back({std::string(moduleName), {entries.begin(), entries.end()}});
}

// Appends without looking for an equal entry or place; a clash shows up only when the entries go
// through CheckPlaces.
void VoGeneratedValueFactory::AddEntry(std::string_view moduleName, VoGeneratedFactoryEntry entry) {
    Modules& modules = RegisteredModules();
    std::lock_guard lock(modules.mutex);
    ModuleEntries* module = modules.Find(moduleName);
    // Appending may move the whole vector, so the pointer is taken from the new element and used
    // before the lock is released.
    if (module == nullptr) module = &modules.list.emplace_back(ModuleEntries{std::string(moduleName), {}});
    module->entries.push_back(std::move(entry));
}

// Returns a sorted copy that later registrations do not change; it is empty while the engine
// module is not registered.
std::vector<VoGeneratedFactoryEntry> VoGeneratedValueFactory::EngineEntries() {
    std::vector<VoGeneratedFactoryEntry> entries;
    {
        Modules& modules = RegisteredModules();
        std::lock_guard lock(modules.mutex);
        if (const ModuleEntries* engine = modules.Find(VoModuleNames::Engine)) entries = engine->entries;
    }
    SortByPosition(entries);
    return entries;
}

// The lock covers only the copying. Add and the Creator conversions run after it is released, so
// they neither hold up other threads' registrations nor run with the mutex held.
void VoGeneratedValueFactory::Initialize() {
    std::vector<VoGeneratedFactoryEntry> entries;
    {
        Modules& modules = RegisteredModules();
        std::lock_guard lock(modules.mutex);
        for (const ModuleEntries& module : modules.list) {
            entries.insert(entries.end(), module.entries.begin(), module.entries.end());
        }
    }
    SortByPosition(entries);
    for (const VoGeneratedFactoryEntry& entry : entries) Add(entry.Type, Creator(entry.Create));
    // Comes last because the loop above still reads the local vector. It replaces the earlier
    // contents instead of adding to them.
    _entries = std::move(entries);
}

// The table is a compile-time constant with static storage, so the span stays valid for the whole
// run.
std::span<const VoFactoryTablePlace> VoGeneratedValueFactory::Places() { return kPlaces; }

// Each entry either counts as filled or adds one fault. Given VoBool at 120, VoInt at 120 and some
// entry at 200, the first fills its place, the second is reported as a clash with VoBool, the
// third as outside the table; Filled is 1 and every place but 120 is returned as unfilled.
VoFactoryTableCheck VoGeneratedValueFactory::CheckPlaces(std::span<const VoGeneratedFactoryEntry> entries) {
    VoFactoryTableCheck check;
    // Points into the caller's span, which outlives this local map. Holds the first entry seen at
    // each valid place, whether or not its name is right.
    std::map<int, const VoGeneratedFactoryEntry*> taken;
    for (const VoGeneratedFactoryEntry& entry : entries) {
        const std::string place = "Factory table place " + std::to_string(entry.Position);
        // Must precede the table lookup: position 0 would turn into a huge index after the
        // subtraction and cast.
        if (entry.Position < 1 || entry.Position > PlaceCount) {
            check.Faults.push_back(place + " of " + entry.Name + " is not in the table (1 to " +
                                   std::to_string(PlaceCount) + ")");
            continue;
        }
        // Places count from 1 and the array from 0, so place 124, VoDictionary, is row 123. This
        // relies on the rows above staying in order without gaps.
        const VoFactoryTablePlace& listed = kPlaces[static_cast<std::size_t>(entry.Position - 1)];
        // emplace leaves an existing element alone, so a third claimant is also reported against
        // the first one, not the second.
        auto [at, inserted] = taken.emplace(entry.Position, &entry);
        if (!inserted) {
            check.Faults.push_back(place + " is taken by both " + at->second->Name + " and " + entry.Name);
            continue;
        }
        // The spelling must match exactly, case included: place 142 is listed as VoReadonlyInt. A
        // mismatch still occupies the place, so a correctly named entry that follows is reported
        // as a clash.
        if (entry.Name != listed.Name) {
            check.Faults.push_back(place + " holds " + entry.Name + " but is listed for " + std::string(listed.Name));
            continue;
        }
        ++check.Filled;
    }
    // Walks the table, not the entries, so the gaps come out in place order. A place held under
    // the wrong name counts as unfilled as well as being a fault, which makes Filled plus the
    // number of unfilled places equal the table's size.
    for (const VoFactoryTablePlace& place : kPlaces) {
        auto at = taken.find(place.Position);
        if (at == taken.end() || at->second->Name != place.Name) check.Unfilled.push_back(place);
    }
    return check;
}
