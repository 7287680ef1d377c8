/*
 * Builds the table of payload classes and type ids that the union picks its member from, and keeps
 * a default member in place. Two parallel lists go to KoRegisteredUnionTypes, and the constructor
 * passes the result to the base union. Construction and reset both go through SetDefaultMember,
 * which names QueueGoal and, unless a decode is about to supply the member, creates the matching
 * object.
 */
#include "game/config/KoConfigEventPayloadUnion.h"

#include "engine/config/values/VoDecodeTarget.h"

#include "game/config/KoConfigEventOverrideBurst.h"
#include "game/config/KoConfigEventOverrideLaser.h"
#include "game/config/KoConfigEventOverrideReels.h"
#include "game/config/KoConfigEventPayloadApplyBoosts.h"
#include "game/config/KoConfigEventPayloadDelayBoosts.h"
#include "game/config/KoConfigEventPayloadEnableUI.h"
#include "game/config/KoConfigEventPayloadEvent.h"
#include "game/config/KoConfigEventPayloadGemMix.h"
#include "game/config/KoConfigEventPayloadGrantTricks.h"
#include "game/config/KoConfigEventPayloadHilight.h"
#include "game/config/KoConfigEventPayloadOverrideBoardCentering.h"
#include "game/config/KoConfigEventPayloadOverrideHint.h"
#include "game/config/KoConfigEventPayloadOverrideMatchSize.h"
#include "game/config/KoConfigEventPayloadOverrideShootSpeed.h"
#include "game/config/KoConfigEventPayloadQueueGoal.h"
#include "game/config/KoConfigEventPayloadQueuePattern.h"
#include "game/config/KoConfigEventPayloadRunAnimation.h"
#include "game/config/KoConfigEventPayloadSendCustomAnalytics.h"
#include "game/config/KoConfigEventPayloadSetInfiniteMoves.h"
#include "game/config/KoConfigEventPayloadSetInfiniteTricks.h"
#include "game/config/KoConfigEventPayloadSetVariable.h"
#include "game/config/KoConfigEventPayloadTalkBubble.h"
#include "game/config/KoRegisteredTypeList.h"

#include <memory>
#include <vector>

// Position ties each class to its id in PayloadTypeIds: entry 0 here is the GemMix class and entry
// 0 there is "GemMix". A new kind must go into both lists at the same position.
std::vector<const VoType*> KoConfigEventPayloadUnion::PayloadTypes() {
    return {
        VoTypeOf<KoConfigEventPayloadGemMix>(),
        VoTypeOf<KoConfigEventPayloadEvent>(),
        VoTypeOf<KoConfigEventPayloadQueueGoal>(),
        VoTypeOf<KoConfigEventPayloadQueuePattern>(),
        VoTypeOf<KoConfigEventPayloadTalkBubble>(),
        VoTypeOf<KoConfigEventPayloadHilight>(),
        VoTypeOf<KoConfigEventPayloadEnableUI>(),
        VoTypeOf<KoConfigEventOverrideReels>(),
        VoTypeOf<KoConfigEventPayloadSetVariable>(),
        VoTypeOf<KoConfigEventOverrideBurst>(),
        VoTypeOf<KoConfigEventOverrideLaser>(),
        VoTypeOf<KoConfigEventPayloadOverrideHint>(),
        VoTypeOf<KoConfigEventPayloadOverrideMatchSize>(),
        VoTypeOf<KoConfigEventPayloadRunAnimation>(),
        VoTypeOf<KoConfigEventPayloadSetInfiniteMoves>(),
        VoTypeOf<KoConfigEventPayloadSetInfiniteTricks>(),
        VoTypeOf<KoConfigEventPayloadOverrideShootSpeed>(),
        VoTypeOf<KoConfigEventPayloadGrantTricks>(),
        VoTypeOf<KoConfigEventPayloadOverrideBoardCentering>(),
        VoTypeOf<KoConfigEventPayloadDelayBoosts>(),
        VoTypeOf<KoConfigEventPayloadApplyBoosts>(),
        VoTypeOf<KoConfigEventPayloadSendCustomAnalytics>(),
    };
}

// Inserting an id before "QueueGoal" also shifts it away from DefaultMemberIndex, so that constant
// has to move with it.
const std::vector<std::string>& KoConfigEventPayloadUnion::PayloadTypeIds() {
    static const std::vector<std::string> ids = {
        "GemMix",
        "Event",
        "QueueGoal",
        "QueuePattern",
        "TalkBubble",
        "Hilight",
        "EnableUI",
        "OverrideReels",
        "SetVariable",
        "OverrideBurst",
        "OverrideLaser",
        "OverrideHint",
        "OverrideMatchSize",
        "RunAnimation",
        "SetInfiniteMoves",
        "SetInfiniteTricks",
        "OverrideShootSpeed",
        "GrantTricks",
        "OverrideBoardCentering",
        "DelayBoosts",
        "ApplyBoosts",
        "SendCustomAnalytics",
    };
    return ids;
}

KoConfigEventPayloadUnion::KoConfigEventPayloadUnion()
    : VoUnion(KoRegisteredUnionTypes<KoConfigEventPayload, &KoConfigEventPayloadUnion::PayloadTypes,
                                     &KoConfigEventPayloadUnion::PayloadTypeIds>(),
              VoValidityChecks::NotEmpty) {
    // Runs in the constructor body, once the base union has been given its type table.
    SetDefaultMember();
}

void KoConfigEventPayloadUnion::SetDefaultMember() {
    // Index 2 picks "QueueGoal", which has to name the same class as the object built at the end.
    // The id is set before the early return, so it names the default even when no member is built.
    ValueTypeId().SetValue(PayloadTypeIds()[DefaultMemberIndex]);
    // A union decoded at once from an object makes a fresh member of the
    // type it names (the default type when it names none) and drops the one
    // it held: the default member is not built for that.
    if (VoDecodeTarget::ObjectFor(*this) != nullptr) return;
    SetValue(std::make_shared<KoConfigEventPayloadQueueGoal>());
}

void KoConfigEventPayloadUnion::SetToDefault(VoValueSource source) {
    VoUnion::SetToDefault(source);
    SetDefaultMember();
    // Comes last so that the source also covers the type id and the member that SetDefaultMember
    // has just put in.
    SetSource(source);
}
