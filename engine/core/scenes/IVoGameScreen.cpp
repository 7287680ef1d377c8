/*
 * Helpers for looking up a view in a screen: one scans a single scene's weakly held views, the
 * other throws when a search finds none.
 */
#include "engine/core/scenes/IVoGameScreen.h"

#include <stdexcept>
#include <string>

std::shared_ptr<VoSceneView> IVoGameScreen::FindViewInActiveScene(const VoScene* scene,
                                                                  const std::type_info& viewType) {
    if (scene == nullptr || scene->State() != VoSceneState::Active) return nullptr;
    for (const auto& weakView : scene->SceneControllers()) {
        auto view = weakView.lock();
        if (!view || view->IsDestroyed()) continue;
        // Only the exact dynamic type matches, so a view of a class derived from viewType is
        // passed over.
        const VoSceneView& held = *view;
        if (typeid(held) == viewType) return view;
    }
    return nullptr;
}

void IVoGameScreen::ThrowViewNotFound(const std::type_info& viewType) {
    throw std::runtime_error("Scene view of type " + VoScene::ViewTypeName(viewType) + " was not found in the screen.");
}
