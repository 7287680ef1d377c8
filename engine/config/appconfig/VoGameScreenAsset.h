#pragma once
// A reference to a game-screen config file that is itself a screen: every
// screen operation goes to the referenced file, which is loaded on first use
// and shared through the asset database under its GUID.
//
// A reference that is empty or whose file cannot be loaded is reported by
// ValueNotNull's assertions; the screen then has no scenes.

#include <memory>
#include <typeinfo>

#include "engine/config/appconfig/VoClientConfigFileAsset.h"
#include "engine/config/appconfig/VoGameScreenConfig.h"
#include "engine/core/scenes/IVoGameScreen.h"

// Screen switches take it as a shared screen, so it keeps a link to its own
// holder.
class VoGameScreenAsset : public VoClientConfigFileAsset<VoGameScreenConfig>,
                          public IVoGameScreen,
                          public std::enable_shared_from_this<VoGameScreenAsset> {
public:
    explicit VoGameScreenAsset(VoValidityChecks checks);

    int SceneCount() override;
    std::shared_ptr<VoScene> GetScene(int index) override;
    bool SetFirstSceneAsActive() override;
    using IVoGameScreen::FindSceneViewInScreen;
    std::shared_ptr<VoSceneView> FindSceneViewInScreen(const std::type_info& viewType) override;
    using IVoGameScreen::ToList;
    SceneList& ToList(SceneList& store) override;
};
