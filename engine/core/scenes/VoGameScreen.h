#pragma once
// A screen built in code: a fixed, non-empty array of scenes.

#include <memory>
#include <typeinfo>

#include "engine/core/scenes/IVoGameScreen.h"

class VoGameScreen : public IVoGameScreen {
public:
    // Each form asserts what it is given: a non-empty array, non-null scenes.
    VoGameScreen(SceneList scenes, bool setFirstAsActiveScene);
    VoGameScreen(std::shared_ptr<VoScene> scene, bool setFirstAsActiveScene);
    VoGameScreen(std::shared_ptr<VoScene> scene0, std::shared_ptr<VoScene> scene1, bool setFirstAsActiveScene);
    VoGameScreen(std::shared_ptr<VoScene> scene0, std::shared_ptr<VoScene> scene1, std::shared_ptr<VoScene> scene2,
                 bool setFirstAsActiveScene);

    int SceneCount() override;
    std::shared_ptr<VoScene> GetScene(int index) override;
    bool SetFirstSceneAsActive() override;
    void SetFirstSceneAsActive(bool value) noexcept { _setFirstSceneAsActive = value; }
    using IVoGameScreen::FindSceneViewInScreen;
    std::shared_ptr<VoSceneView> FindSceneViewInScreen(const std::type_info& viewType) override;
    using IVoGameScreen::ToList;
    SceneList& ToList(SceneList& store) override;

private:
    SceneList _scenes;
    bool _setFirstSceneAsActive;
};
