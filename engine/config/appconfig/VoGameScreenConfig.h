#pragma once
// The config file of one game screen: its scene references in load order,
// whether the first scene becomes the engine's active scene, and the puzzle
// backgrounds shown while this screen is the current map screen.

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "engine/config/assets/VoSceneAsset.h"
#include "engine/config/assets/VoTemplateAsset.h"
#include "engine/config/containers/VoList.h"
#include "engine/config/files/VoClientConfigFile.h"
#include "engine/config/values/VoBool.h"
#include "engine/config/values/VoField.h"
#include "engine/core/scenes/IVoGameScreen.h"

class VoGameScreenConfig : public VoClientConfigFile, public IVoGameScreen {
public:
    static constexpr const char* DefaultKey = "Game Screen";
    static constexpr const char* DefaultFolder = "Config";

    VO_FIELD(VoList<VoSceneAsset>, Scenes, VoValidityChecks::NotEmpty);
    VO_FIELD(VoReadOnlyBool, SetFirstSceneActive, true, VoValidityChecks::Default);
    VO_FIELD(VoTemplateAsset, PuzzleBackgroundTemplateRegular, VoValidityChecks::Optional);
    VO_FIELD(VoTemplateAsset, PuzzleBackgroundTemplateHard, VoValidityChecks::Optional);

    VoGameScreenConfig(const std::string& key, VoValidityChecks checks, const std::string& folder);
    VoGameScreenConfig(const std::string& key, const std::string& folder);
    // The form that creation by type uses before the file is loaded by GUID.
    VoGameScreenConfig();

    // Scenes listed twice are refused, naming the scene's path.
    std::optional<std::string> DoCustomValidation() const override;

    int SceneCount() override;
    // The scene of the reference at index; null when it cannot be resolved
    // (the reason is the reference's validation message).
    std::shared_ptr<VoScene> GetScene(int index) override;
    bool SetFirstSceneAsActive() override;
    using IVoGameScreen::FindSceneViewInScreen;
    std::shared_ptr<VoSceneView> FindSceneViewInScreen(const std::type_info& viewType) override;
    using IVoGameScreen::ToList;
    SceneList& ToList(SceneList& store) override;
};
