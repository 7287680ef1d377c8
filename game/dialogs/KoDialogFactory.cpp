/*
 * Routes requests for two dialog states through one installed factory. The static Make calls ask
 * that factory and log when the outcome is null; KoGameDialogFactory is the implementation that
 * constructs the game's own states.
 */
#include "game/dialogs/KoDialogFactory.h"

#include "engine/core/base/VoDebug.h"
#include "engine/core/states/VoState.h"
#include "game/dialogs/KoBuyPowerupDialog.h"

namespace {

// Built on the first call, so a Set made during another unit's static initialisation still finds
// it constructed.
std::shared_ptr<IKoDialogFactory>& Installed() {
    static std::shared_ptr<IKoDialogFactory> factory;
    return factory;
}

std::shared_ptr<VoState> Checked(std::shared_ptr<VoState> state, const char* dialog) {
    if (!state) VoDebug::LogError("No {0} can be opened here", dialog);
    return state;
}

}  // namespace

void KoDialogFactory::Set(std::shared_ptr<IKoDialogFactory> factory) { Installed() = std::move(factory); }

// The raw pointer does not keep the factory alive: a later Set may destroy it, so fetch it anew
// for each use.
IKoDialogFactory* KoDialogFactory::Get() noexcept { return Installed().get(); }

std::shared_ptr<VoState> KoDialogFactory::MakeBuyPowerupDialog() {
    IKoDialogFactory* factory = Get();
    return Checked(factory != nullptr ? factory->MakeBuyPowerupDialog() : nullptr, "buy-powerup dialog");
}

std::shared_ptr<VoState> KoDialogFactory::MakeBoostLockedDialog() {
    IKoDialogFactory* factory = Get();
    return Checked(factory != nullptr ? factory->MakeBoostLockedDialog() : nullptr, "boost-locked dialog");
}

std::shared_ptr<VoState> KoGameDialogFactory::MakeBuyPowerupDialog() {
    return std::make_shared<KoStateBuyPowerupDialog>();
}

std::shared_ptr<VoState> KoGameDialogFactory::MakeBoostLockedDialog() {
    return std::make_shared<KoStateBoostLockedDialog>();
}
