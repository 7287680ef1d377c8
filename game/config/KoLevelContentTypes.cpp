/*
 * Lists the event, condition and level classes with the type registry, giving each its factory
 * table place. The exported function guards the list with a once flag, and the order inside
 * follows what later entries refer to, not the place numbers.
 */
#include "game/config/KoLevelContentTypes.h"

#include <mutex>
#include <string>

#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/config/KoConfigEvent.h"
#include "game/config/KoConfigEventCondition.h"
#include "game/config/KoConfigEventConditionUnion.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoLevelName.h"

namespace {

void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Game, "Quorvalen.Game.Config");

    // Events and their conditions; the condition base first, the union's
    // member check names it.
    types.Add<KoConfigEventCondition, VoDictionary<>>(14);
    types.Add<KoConfigEventConditionUnion, VoValue>(13);
    types.Add<KoConfigEvent, VoDictionary<>>(12);
    // The concrete conditions name KoConfigEventCondition as their base, not VoDictionary, which
    // records them as kinds of condition. Their places skip 21, held by KoConfigPointInt2d in the
    // main list.
    types.Add<KoConfigEventConditionLevelStart, KoConfigEventCondition>(15);
    types.Add<KoConfigEventConditionGetGem, KoConfigEventCondition>(16);
    types.Add<KoConfigEventConditionFillBoardWithGems, KoConfigEventCondition>(17);
    types.Add<KoConfigEventConditionDelay, KoConfigEventCondition>(18);
    types.Add<KoConfigEventConditionPopulation, KoConfigEventCondition>(19);
    types.Add<KoConfigEventConditionEmitCount, KoConfigEventCondition>(20);
    types.Add<KoConfigEventConditionUIAction, KoConfigEventCondition>(22);
    types.Add<KoConfigEventConditionSpinButtonEnabled, KoConfigEventCondition>(23);
    types.Add<KoConfigEventConditionShifterUsed, KoConfigEventCondition>(24);
    types.Add<KoConfigEventConditionGetVariable, KoConfigEventCondition>(25);
    types.Add<KoConfigEventConditionTrickCount, KoConfigEventCondition>(26);

    // Levels
    types.Add<KoConfigLevel, VoClientConfigFile>(58).Constructor<std::string, std::string>();
    types.Add<KoLevelName, VoString>(68);
    // The asset wrapper around a level file gets a table place with no base named.
    types.AddToTable<VoClientConfigFileAsset<KoConfigLevel>>(155);
}

}  // namespace

void KoRegisterLevelContentTypes() {
    // Concurrent callers wait until the list is complete; if it throws, the flag stays unset and
    // the next call runs it again.
    static std::once_flag once;
    std::call_once(once, RegisterTypes);
}
