#pragma once
// One condition of a level event, of any of the 11 kinds, named by its type
// id ("_type"). An id outside the list leaves the union without a member
// and fails the type id's check.
//
//   {"_type": "Delay", "_value": {"Delay": 2}}

#include <string>
#include <vector>

#include "engine/config/containers/VoUnion.h"
#include "game/config/KoConfigEventCondition.h"

class KoConfigEventConditionUnion : public VoUnion<KoConfigEventCondition> {
public:
    KoConfigEventConditionUnion();

    // The member table, in the order of the type ids.
    static std::vector<const VoType*> ConditionTypes();
    static const std::vector<std::string>& ConditionTypeIds();
};
