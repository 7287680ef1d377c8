// The rules model's enums that content records store, registered as config
// values, each by its one line in the program.

#include "game/puzzle/KoPuzzleTypes.h"

#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoPattern.h"
#include "game/puzzle/level/KoEventConditionEmitCount.h"
#include "game/puzzle/level/KoEventConditionGetGem.h"
#include "game/puzzle/level/KoEventConditionPopulation.h"
#include "game/puzzle/level/KoEventConditionTrickCount.h"
#include "game/puzzle/level/KoEventConditionUIAction.h"
#include "game/puzzle/level/KoEventPayloadEnableUI.h"
#include "game/puzzle/level/KoEventPayloadGrantTricks.h"
#include "game/puzzle/level/KoEventPayloadHilight.h"
#include "game/puzzle/level/KoEventPayloadOverrideBoardCentering.h"
#include "game/puzzle/level/KoEventPayloadOverrideBurst.h"
#include "game/puzzle/level/KoEventPayloadOverrideHint.h"
#include "game/puzzle/level/KoEventPayloadOverrideLaser.h"
#include "game/puzzle/level/KoEventPayloadOverrideMatchSize.h"
#include "game/puzzle/level/KoEventPayloadOverrideShootSpeed.h"
#include "game/puzzle/level/KoEventPayloadQueuePattern.h"
#include "game/puzzle/level/KoEventPayloadRunAnimation.h"
#include "game/puzzle/level/KoEventPayloadSetInfiniteTricks.h"
#include "game/puzzle/level/KoEventPayloadTalkBubble.h"
#include "game/puzzle/logic/KoGameLogic.h"

#include <mutex>

// These lines stand at namespace scope, apart from RegisterTypes below, and need no call from
// KoRegisterPuzzleTypes. A new enum that content records store needs its own line here and the
// header that defines it above.
VO_REGISTER_ENUM_VALUES(KoDefinitionTableGems::Prototype);
VO_REGISTER_ENUM_VALUES(KoGemFilter::Operator);
VO_REGISTER_ENUM_VALUES(KoGemPiece::Tag);
VO_REGISTER_ENUM_VALUES(KoPattern::Operation);
// Four classes nest an enum called Comparator. To C++ they are unrelated types, so registering one
// does nothing for the others; the same goes for the repeated Mode, Phase, TrickType and UIType
// names further down.
VO_REGISTER_ENUM_VALUES(KoEventConditionEmitCount::Comparator);
VO_REGISTER_ENUM_VALUES(KoEventConditionGetGem::Comparator);
VO_REGISTER_ENUM_VALUES(KoEventConditionPopulation::Comparator);
VO_REGISTER_ENUM_VALUES(KoEventConditionTrickCount::Comparator);
VO_REGISTER_ENUM_VALUES(KoEventConditionTrickCount::TrickType);
VO_REGISTER_ENUM_VALUES(KoEventConditionUIAction::UIType);
VO_REGISTER_ENUM_VALUES(KoEventPayloadEnableUI::UIType);
VO_REGISTER_ENUM_VALUES(KoEventPayloadEnableUI::Phase);
VO_REGISTER_ENUM_VALUES(KoEventPayloadGrantTricks::TrickType);
VO_REGISTER_ENUM_VALUES(KoEventPayloadHilight::Phase);
VO_REGISTER_ENUM_VALUES(KoEventPayloadOverrideBoardCentering::Mode);
VO_REGISTER_ENUM_VALUES(KoEventPayloadOverrideBurst::Mode);
VO_REGISTER_ENUM_VALUES(KoEventPayloadOverrideHint::TimeMode);
VO_REGISTER_ENUM_VALUES(KoEventPayloadOverrideHint::PositionMode);
VO_REGISTER_ENUM_VALUES(KoEventPayloadOverrideLaser::Mode);
VO_REGISTER_ENUM_VALUES(KoEventPayloadOverrideMatchSize::Mode);
VO_REGISTER_ENUM_VALUES(KoEventPayloadOverrideShootSpeed::Mode);
VO_REGISTER_ENUM_VALUES(KoEventPayloadQueuePattern::Phase);
VO_REGISTER_ENUM_VALUES(KoEventPayloadQueuePattern::TargetBoardType);
VO_REGISTER_ENUM_VALUES(KoEventPayloadRunAnimation::Phase);
VO_REGISTER_ENUM_VALUES(KoEventPayloadRunAnimation::Scene);
VO_REGISTER_ENUM_VALUES(KoEventPayloadRunAnimation::TrickType);
VO_REGISTER_ENUM_VALUES(KoEventPayloadSetInfiniteTricks::TrickType);
VO_REGISTER_ENUM_VALUES(KoEventPayloadTalkBubble::Phase);
VO_REGISTER_ENUM_VALUES(KoGameLogic::UIElementState);

namespace {

// Adds the string-backed forms of two enums, the gem piece tag and the gem table prototype, each
// paired with its VoEnumBase as base type. Both enums also have a line in the list above; the
// other enums there get no entry here. The function has internal linkage, so other files can reach
// it only through KoRegisterPuzzleTypes.
void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Game, "Quorvalen.Game.Puzzle");
    types.Add<VoStringBackedEnum<KoGemPiece::Tag>, VoEnumBase<KoGemPiece::Tag>>(151);
    types.Add<VoStringBackedEnum<KoDefinitionTableGems::Prototype>, VoEnumBase<KoDefinitionTableGems::Prototype>>(153);
}

}  // namespace

// May be called repeatedly and from several threads. The first call does the work, callers
// arriving meanwhile wait until it has finished, and later ones return straight away. If
// RegisterTypes throws, the exception reaches the caller and the flag stays unset, so the next
// call tries again.
void KoRegisterPuzzleTypes() {
    // Has to be static: a flag created anew on each call would let the registration run every
    // time.
    static std::once_flag once;
    std::call_once(once, RegisterTypes);
}
