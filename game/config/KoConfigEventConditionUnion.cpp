/*
 * Defines which condition kinds the union can hold and the id that selects each. The types and the
 * ids are two separate lists matched by position, and the constructor hands both to the base
 * union.
 */
#include "game/config/KoConfigEventConditionUnion.h"

#include "game/config/KoRegisteredTypeList.h"

#include <vector>

std::vector<const VoType*> KoConfigEventConditionUnion::ConditionTypes() {
    // A new kind goes at the same position here and in the ids. Names can't be used to pair them:
    // KoConfigEventConditionFillBoardWithGems, the third type, has the third id, "FillBoard".
    return {
        VoTypeOf<KoConfigEventConditionLevelStart>(),        VoTypeOf<KoConfigEventConditionGetGem>(),
        VoTypeOf<KoConfigEventConditionFillBoardWithGems>(), VoTypeOf<KoConfigEventConditionEmitCount>(),
        VoTypeOf<KoConfigEventConditionPopulation>(),        VoTypeOf<KoConfigEventConditionDelay>(),
        VoTypeOf<KoConfigEventConditionUIAction>(),          VoTypeOf<KoConfigEventConditionSpinButtonEnabled>(),
        VoTypeOf<KoConfigEventConditionShifterUsed>(),       VoTypeOf<KoConfigEventConditionGetVariable>(),
        VoTypeOf<KoConfigEventConditionTrickCount>(),
    };
}

const std::vector<std::string>& KoConfigEventConditionUnion::ConditionTypeIds() {
    // Static, so the returned reference stays good after the call.
    static const std::vector<std::string> ids = {
        "LevelStart",        "GetGem",      "FillBoard",   "EmitCount",  "Population", "Delay", "UIAction",
        "SpinButtonEnabled", "ShifterUsed", "GetVariable", "TrickCount",
    };
    return ids;
}

KoConfigEventConditionUnion::KoConfigEventConditionUnion()
    : VoUnion(KoRegisteredUnionTypes<KoConfigEventCondition, &KoConfigEventConditionUnion::ConditionTypes,
                                     &KoConfigEventConditionUnion::ConditionTypeIds>(),
              VoValidityChecks::Default) {}
