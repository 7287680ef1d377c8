#pragma once
// The screen switches that the splash, the title and the download wall end
// in: into the set-up of the player's current map, and into a fresh splash.

#include <memory>

#include "game/meta/KoMetaServices.h"

class IVoGameScreen;
class KoStateSwitchGameScreen;

// Next state a new KoStateMapSetup, next screen the player's current map
// screen, the loading screen (may be null) shown before the old scenes go,
// unused assets unloaded. Null, with a logged error, when the player has no
// current map screen.
std::shared_ptr<KoStateSwitchGameScreen> KoMakeSwitchToMapSetup(std::shared_ptr<IVoGameScreen> loadingScreen);

// A switch into a new splash: the start-up runs again from the beginning.
std::shared_ptr<KoStateSwitchGameScreen> KoMakeSwitchToFreshSplash();

// The moves to the next map as the game makes them: the loaded screen's
// curtain, the DLC manager's missing bundles, a switch into the download
// wall (its screen, no loading screen) and one into the map set-up behind
// the map-to-map loading screen.
class KoShippedMapTransitions final : public IKoMapTransitions {
public:
    VoYieldInstruction* AnimateCurtainClosed() override;
    std::shared_ptr<VoAssetBundleInfoList> GetMissingBundles(const KoDownloadCriteria& criteria) override;
    std::shared_ptr<VoState> MakeSwitchToDownloadWall(const KoDownloadCriteria& criteria) override;
    std::shared_ptr<VoState> MakeSwitchToMapSetup() override;
};
