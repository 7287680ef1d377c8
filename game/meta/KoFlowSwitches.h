#pragma once
// The screen switches that the splash, the title and the download wall end
// in: into the set-up of the player's current map, and into a fresh splash.

#include <memory>

class IVoGameScreen;
class KoStateSwitchGameScreen;

// Next state a new KoStateMapSetup, next screen the player's current map
// screen, the loading screen (may be null) shown before the old scenes go,
// unused assets unloaded. Null, with a logged error, when the player has no
// current map screen.
std::shared_ptr<KoStateSwitchGameScreen> KoMakeSwitchToMapSetup(std::shared_ptr<IVoGameScreen> loadingScreen);

// A switch into a new splash: the start-up runs again from the beginning.
std::shared_ptr<KoStateSwitchGameScreen> KoMakeSwitchToFreshSplash();
