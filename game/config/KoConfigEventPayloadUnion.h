#pragma once
// One payload of a level event, of any of the 22 kinds, named by its type
// id ("_type"; exact, letter case included). A new or reset union holds an
// empty QueueGoal, not the type id's own default.
//
//   {"_type": "QueuePattern", "_value": {"PatternName": "Intro", "Phase": "LevelStart"}}

#include <string>
#include <vector>

#include "engine/config/containers/VoUnion.h"
#include "game/config/KoConfigEventPayload.h"

class KoConfigEventPayloadUnion : public VoUnion<KoConfigEventPayload> {
public:
    // The position of "QueueGoal" in the member table.
    static constexpr int DefaultMemberIndex = 2;

    KoConfigEventPayloadUnion();

    // The union's reset, then a new QueueGoal; the union, its type id and
    // its member all get the source.
    void SetToDefault(VoValueSource source) override;

    // The member table, in the order of the type ids.
    static std::vector<const VoType*> PayloadTypes();
    static const std::vector<std::string>& PayloadTypeIds();

private:
    void SetDefaultMember();
};
