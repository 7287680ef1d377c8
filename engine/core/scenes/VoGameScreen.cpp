/*
 * Holds the scenes of a screen in the order given and answers lookups by index or by view type.
 * The forms taking single scenes pass them through a null check before storing them, and the list
 * form asserts that the list is not empty. Scene 0 has a special role only through the flag stored
 * beside the list.
 */
#include "engine/core/scenes/VoGameScreen.h"

#include <string>
#include <utility>

#include "engine/core/base/VoArgumentOutOfRangeException.h"
#include "engine/core/base/VoAssert.h"

namespace {

IVoGameScreen::SceneList Checked(IVoGameScreen::SceneList scenes) {
    for (const auto& scene : scenes) VoAssert::IsNotNull(scene.get(), "Game screen scene must not be null.");
    return scenes;
}

}  // namespace

VoGameScreen::VoGameScreen(SceneList scenes, bool setFirstAsActiveScene)
    : _scenes(std::move(scenes)), _setFirstSceneAsActive(setFirstAsActiveScene) {
    VoAssert::IsTrue(!_scenes.empty(), "Game screen needs at least one scene.");
}

VoGameScreen::VoGameScreen(std::shared_ptr<VoScene> scene, bool setFirstAsActiveScene)
    : _scenes(Checked({std::move(scene)})), _setFirstSceneAsActive(setFirstAsActiveScene) {}

VoGameScreen::VoGameScreen(std::shared_ptr<VoScene> scene0, std::shared_ptr<VoScene> scene1, bool setFirstAsActiveScene)
    : _scenes(Checked({std::move(scene0), std::move(scene1)})), _setFirstSceneAsActive(setFirstAsActiveScene) {}

VoGameScreen::VoGameScreen(std::shared_ptr<VoScene> scene0, std::shared_ptr<VoScene> scene1,
                           std::shared_ptr<VoScene> scene2, bool setFirstAsActiveScene)
    : _scenes(Checked({std::move(scene0), std::move(scene1), std::move(scene2)})),
      _setFirstSceneAsActive(setFirstAsActiveScene) {}

int VoGameScreen::SceneCount() { return static_cast<int>(_scenes.size()); }

std::shared_ptr<VoScene> VoGameScreen::GetScene(int index) {
    // Valid indices run from 0 to SceneCount() - 1; with two scenes, 2 and -1 both throw.
    if (index < 0 || index >= SceneCount()) throw VoArgumentOutOfRangeException("index", std::to_string(index));
    return _scenes[static_cast<size_t>(index)];
}

bool VoGameScreen::SetFirstSceneAsActive() { return _setFirstSceneAsActive; }

std::shared_ptr<VoSceneView> VoGameScreen::FindSceneViewInScreen(const std::type_info& viewType) {
    // Scenes are searched in list order, so the first one holding a matching view wins. Finding
    // none ends in the throw below, not in a null result.
    for (const auto& scene : _scenes) {
        if (auto view = FindViewInActiveScene(scene.get(), viewType)) return view;
    }
    ThrowViewNotFound(viewType);
}

IVoGameScreen::SceneList& VoGameScreen::ToList(SceneList& store) {
    // Appends to what the store already holds and leaves out null entries, so fewer than
    // SceneCount() may be added.
    for (const auto& scene : _scenes) {
        if (scene) store.push_back(scene);
    }
    return store;
}
