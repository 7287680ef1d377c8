/*
 * Enters the level-event payload records, their union and two tutorial records into the game
 * module's value types. RegisterTypes holds the list, and KoRegisterEventPayloadTypes is the way
 * in from outside: it runs the list through a once flag, so repeated or simultaneous calls
 * register the types a single time. Within the list the payload base has to come before the kinds
 * that name it as their base.
 */
#include "game/config/KoEventPayloadTypes.h"

#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"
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
#include "game/config/KoConfigEventPayloadUnion.h"
#include "game/config/KoConfigHilightSlide.h"
#include "game/config/KoConfigTalkBubble.h"

#include <mutex>

namespace {

// Each Add names a type and its base, and all but the payload base also give a factory table
// place. A new payload kind needs its include, a line here and a place of its own.
void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Game, "Quorvalen.Game.Config");

    // The payload base first: the kinds and the union's member check name it.
    types.Add<KoConfigEventPayload, VoDictionary<>>();
    // The union has VoValue as its base, not KoConfigEventPayload, so it is not itself a payload
    // kind. Its place, 27, opens an unbroken run that ends at 49.
    types.Add<KoConfigEventPayloadUnion, VoValue>(27);
    types.Add<KoConfigEventPayloadGemMix, KoConfigEventPayload>(28);
    types.Add<KoConfigEventPayloadEvent, KoConfigEventPayload>(29);
    types.Add<KoConfigEventPayloadQueueGoal, KoConfigEventPayload>(30);
    types.Add<KoConfigEventPayloadQueuePattern, KoConfigEventPayload>(31);
    types.Add<KoConfigEventPayloadTalkBubble, KoConfigEventPayload>(32);
    types.Add<KoConfigEventPayloadHilight, KoConfigEventPayload>(33);
    types.Add<KoConfigEventPayloadEnableUI, KoConfigEventPayload>(34);
    // The Override types without "Payload" in their names have the same base as the others. Their
    // places are 35, 37 and 38, with SetVariable at 36 between them, so go by the number and not
    // by the name when looking for a place.
    types.Add<KoConfigEventOverrideReels, KoConfigEventPayload>(35);
    types.Add<KoConfigEventPayloadSetVariable, KoConfigEventPayload>(36);
    types.Add<KoConfigEventOverrideBurst, KoConfigEventPayload>(37);
    types.Add<KoConfigEventOverrideLaser, KoConfigEventPayload>(38);
    types.Add<KoConfigEventPayloadOverrideHint, KoConfigEventPayload>(39);
    types.Add<KoConfigEventPayloadOverrideMatchSize, KoConfigEventPayload>(40);
    types.Add<KoConfigEventPayloadRunAnimation, KoConfigEventPayload>(41);
    types.Add<KoConfigEventPayloadSetInfiniteMoves, KoConfigEventPayload>(42);
    types.Add<KoConfigEventPayloadSetInfiniteTricks, KoConfigEventPayload>(43);
    types.Add<KoConfigEventPayloadOverrideShootSpeed, KoConfigEventPayload>(44);
    types.Add<KoConfigEventPayloadGrantTricks, KoConfigEventPayload>(45);
    types.Add<KoConfigEventPayloadOverrideBoardCentering, KoConfigEventPayload>(46);
    types.Add<KoConfigEventPayloadDelayBoosts, KoConfigEventPayload>(47);
    types.Add<KoConfigEventPayloadApplyBoosts, KoConfigEventPayload>(48);
    types.Add<KoConfigEventPayloadSendCustomAnalytics, KoConfigEventPayload>(49);

    // Tutorial records
    types.Add<KoConfigHilightSlide, VoDictionary<>>(56);
    types.Add<KoConfigTalkBubble, VoDictionary<>>(62);
}

}  // namespace

void KoRegisterEventPayloadTypes() {
    // If RegisterTypes throws, the flag stays unset and the next call runs the list again from its
    // start. A caller that arrives while another thread is registering waits until that run is
    // finished.
    static std::once_flag once;
    std::call_once(once, RegisterTypes);
}
