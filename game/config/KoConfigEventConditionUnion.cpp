#include "game/config/KoConfigEventConditionUnion.h"

#include <algorithm>
#include <optional>
#include <vector>

std::vector<const VoType*> KoConfigEventConditionUnion::ConditionTypes() {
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
    static const std::vector<std::string> ids = {
        "LevelStart",        "GetGem",      "FillBoard",   "EmitCount",  "Population", "Delay", "UIAction",
        "SpinButtonEnabled", "ShifterUsed", "GetVariable", "TrickCount",
    };
    return ids;
}

namespace {

// The possible types once all of them are registered: registry entries are
// never removed, so they are looked up once instead of for every instance.
// Before that each instance looks them up itself.
std::vector<const VoType*> RegisteredConditionTypes() {
    static const std::optional<std::vector<const VoType*>> registered =
        []() -> std::optional<std::vector<const VoType*>> {
        std::vector<const VoType*> types = KoConfigEventConditionUnion::ConditionTypes();
        if (std::find(types.begin(), types.end(), nullptr) != types.end()) return std::nullopt;
        return types;
    }();
    return registered ? *registered : KoConfigEventConditionUnion::ConditionTypes();
}

}  // namespace

KoConfigEventConditionUnion::KoConfigEventConditionUnion()
    : VoUnion(RegisteredConditionTypes(), ConditionTypeIds(), VoValidityChecks::Default) {}
