// The engine core's registration list.

#include "engine/core/app/IVoMain.h"
#include "engine/core/app/VoMinimalMain.h"
#include "engine/core/reflection/VoTypeRegistry.h"

#include <mutex>

void VoRegisterCoreTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The fallback main class is looked up by name among the game's.
        VoTypeList game(VoModuleNames::Game, "");
        game.Add<VoMinimalMain, void>().Implements<IVoMain>();
    });
}
