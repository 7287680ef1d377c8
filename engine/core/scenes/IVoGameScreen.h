#pragma once
// What a screen offers the screen switch: its scenes in load order and
// whether the first of them becomes the engine's active scene. Built in code
// (VoGameScreen), read from a config file (VoGameScreenConfig) or reached
// through a reference to one (VoGameScreenAsset); a switch treats them alike.
// Main thread only.

#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/scenes/VoScene.h"
#include "engine/core/scenes/VoSceneView.h"

class IVoGameScreen {
public:
    using SceneList = std::vector<std::shared_ptr<VoScene>>;

    virtual ~IVoGameScreen() = default;

    virtual int SceneCount() = 0;
    // The scene at index; null when it cannot be resolved. Throws
    // VoArgumentOutOfRangeException outside 0..SceneCount-1.
    virtual std::shared_ptr<VoScene> GetScene(int index) = 0;
    virtual bool SetFirstSceneAsActive() = 0;

    // The first view of exact type T in an Active scene of the screen, in
    // scene order. Throws std::runtime_error when none answers: scenes that are
    // loaded but not yet activated are not asked.
    template <class T>
    std::shared_ptr<T> FindSceneViewInScreen() {
        return std::static_pointer_cast<T>(FindSceneViewInScreen(typeid(T)));
    }
    virtual std::shared_ptr<VoSceneView> FindSceneViewInScreen(const std::type_info& viewType) = 0;

    // Appends the screen's scenes to store in order and returns it; the first
    // form returns a new list sized to the scene count. Scenes that cannot be
    // resolved are reported and left out, so the list holds no null.
    SceneList ToList() {
        SceneList store;
        const int count = SceneCount();
        if (count > 0) store.reserve(static_cast<size_t>(count));
        return ToList(store);
    }
    virtual SceneList& ToList(SceneList& store) = 0;

protected:
    // The scene's view of exactly that type when the scene is Active; else null.
    static std::shared_ptr<VoSceneView> FindViewInActiveScene(const VoScene* scene, const std::type_info& viewType);
    [[noreturn]] static void ThrowViewNotFound(const std::type_info& viewType);
};
