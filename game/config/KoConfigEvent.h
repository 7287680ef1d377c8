#pragma once
// One scripted event of a level, keyed by its name in the level's
// EventTable: it fires when all its conditions are met together, then runs
// its payloads in list order. Other events switch it on and off.
//
//   {"Active": false, "LimitFiring": true,
//    "Conditions": [{"_type": "LevelStart", "_value": {}}],
//    "Payloads": [{"_type": "QueuePattern", "_value": {"PatternName": "Intro"}}]}

#include "engine/config/containers/VoDictionary.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoField.h"
#include "game/config/KoConfigEventConditionUnion.h"
#include "game/config/KoConfigEventPayloadUnion.h"

class KoConfigEvent : public VoDictionary<> {
public:
    VO_FIELD_AS(VoBool, VoReadOnlyBool, Active, true, VoValidityChecks::Default);
    // At most one firing per turn.
    VO_FIELD_AS(VoBool, VoReadOnlyBool, LimitFiring, true, VoValidityChecks::Default);
    VO_FIELD(VoList<KoConfigEventConditionUnion>, Conditions, VoValidityChecks::NotEmpty);
    VO_FIELD(VoList<KoConfigEventPayloadUnion>, Payloads, VoValidityChecks::NotEmpty);

    KoConfigEvent() : VoDictionary(VoValidityChecks::Default) {}
};
