/*
 * Makes the puzzle views' enums and the music theme's record type known to the value system, the
 * enums through file-scope macros and the record through a function that runs once.
 */
#include "game/puzzle/views/KoPuzzleViewTypes.h"

#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "game/puzzle/views/KoPuzzleMusicTheme.h"
#include "game/puzzle/views/KoTutorialBubble.h"

#include <mutex>

VO_REGISTER_ENUM_VALUES(TalkBubbleTarget);
VO_REGISTER_ENUM_VALUES(TalkBubbleDirection);
VO_REGISTER_ENUM_VALUES(KoTutorialBubble::AlignmentOrigin);

namespace {

void RegisterTypes() {
    VoValueTypeList types(VoModuleNames::Game, "Quorvalen.Game.Puzzle");
    types.Add<KoPuzzleMusicTheme, VoDictionary<>>(1);
}

}  // namespace

void KoRegisterPuzzleViewTypes() {
    static std::once_flag once;
    // Repeated calls skip the work; if registering throws, the flag stays unset and the next call
    // tries again.
    std::call_once(once, RegisterTypes);
}
