#pragma once
// One engine scene file, named by its project-relative path, moved through a
// fixed life cycle: bundle loaded, scene loaded beside the others, activated
// (root objects and scene views captured), unloaded. Each step is a routine on
// the loop runtime; a request returns the instruction that the caller's loop
// yields to wait for it, and the routine starts only when it is yielded.
//
// Scenes are held by shared_ptr (VoSceneManager keeps one per path for the
// whole run); a running routine keeps its scene alive. Main thread only.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "engine/core/scenes/VoSceneView.h"
#include "platform/engine/EngineObject.h"

namespace platform {
class AsyncOperation;
class Scene;
class SceneObject;
}  // namespace platform

class VoCoroutineSequence;

// ToString gives the member's name; the number for a value outside it.
VO_ENUM(VoSceneState, "Quorvalen.Engine", Unloaded = 0, LoadingAssetBundles = 1, AssetBundlesLoaded = 2,
        LoadingScene = 3, LoadedButNotActivated = 4, Activating = 5, Active = 6, Unloading = 7);

class VoScene : public std::enable_shared_from_this<VoScene> {
public:
    // Load progress at which a load held back from activation counts as loaded.
    static constexpr float EngineAsyncOperationMagicNumber = 0.9f;

    // Asserts that the path starts with "Assets/" (or "Assets\") and ends with
    // the engine's scene-file extension. Hold the scene in a shared_ptr: the
    // requests throw std::bad_weak_ptr otherwise.
    explicit VoScene(std::string path);
    VoScene(const VoScene&) = delete;
    VoScene& operator=(const VoScene&) = delete;

    // The requests below throw std::runtime_error with the system's message
    // when the current state does not allow them, and VoArgumentOutOfRangeException
    // for a state outside the enumeration; the state is then unchanged.
    VoYieldRef<> LoadAssetBundlesAsync();
    VoYieldRef<> LoadAssetBundlesSync();
    VoYieldRef<> LoadSceneAsync(bool autoActivate, bool setAsActiveScene);
    VoYieldRef<> LoadSceneAndActivateInOneFrame(bool setAsActiveScene);
    VoYieldRef<> ActivateAsync();
    VoYieldRef<> UnloadAsync(bool unloadUnusedResources);

    void DeactivateRootObjects();
    void ActivateRootObjects();

    // The captured view whose type is exactly T. Throws std::runtime_error when absent.
    template <class T>
    std::shared_ptr<T> FindSceneView() const {
        if (auto found = FindSceneViewExact(typeid(T))) return std::static_pointer_cast<T>(found);
        throw MissingViewError(ViewTypeName(typeid(T)));
    }
    template <class T>
    std::shared_ptr<T> FindSceneView(std::shared_ptr<T> defaultResult) const {
        if (auto found = FindSceneViewExact(typeid(T))) return std::static_pointer_cast<T>(found);
        return defaultResult;
    }

    // Makes this scene the engine's active scene; the engine's answer.
    bool SetAsActiveScene();
    // The engine's loaded scene for Path, or null.
    platform::Scene* GetPeer() const;
    // Bundles stay loaded; kept for callers that ask.
    void UnloadSceneBundle(bool includeDependencies) {}

    const std::string& Path() const noexcept { return _path; }
    void SetPath(std::string path) { _path = std::move(path); }
    VoSceneState State() const noexcept { return _state; }
    void SetState(VoSceneState state) noexcept { _state = state; }

    // What the last activation captured; entries may since have been destroyed.
    const std::vector<std::weak_ptr<platform::SceneObject>>& RootSceneObjects() const noexcept {
        return _rootSceneObjects;
    }
    const std::vector<std::weak_ptr<VoSceneView>>& SceneControllers() const noexcept { return _sceneControllers; }

    // "Assets/..." or "Assets\...".
    static bool IsPathRelativeToProjectFolder(const std::string& path);
    // Type name as messages give it.
    static std::string ViewTypeName(const std::type_info& type);

private:
    friend class VoSceneManager;

    std::shared_ptr<VoSceneView> FindSceneViewExact(const std::type_info& type) const;
    std::runtime_error MissingViewError(const std::string& typeName) const;

    // Checks the state as the request table gives it.
    void CheckStateInRange() const;
    VoYieldRef<> RequestBundles(bool async);
    VoYieldRef<> RequestLoad(bool async, bool autoActivate, bool setAsActiveScene);
    VoYieldRef<> WaitForState(VoSceneState target, std::string loopName);

    static VoCoroutineSequence LoadAssetBundlesRoutine(std::shared_ptr<VoScene> self);
    static VoCoroutineSequence LoadSceneRoutine(std::shared_ptr<VoScene> self);
    static VoCoroutineSequence ActivateRoutine(std::shared_ptr<VoScene> self);
    static VoCoroutineSequence UnloadRoutine(std::shared_ptr<VoScene> self);
    VoYieldRef<> StartActivateRoutine(std::string loopName);
    bool IsPeerLoaded() const;
    void ActivateInternal();

    std::vector<std::weak_ptr<platform::SceneObject>> _rootSceneObjects;
    std::vector<std::weak_ptr<VoSceneView>> _sceneControllers;
    bool _async = false;
    std::shared_ptr<platform::AsyncOperation> _asyncLoadOp;
    bool _autoActivate = false;
    bool _setAsActiveScene = false;
    bool _unloadUnusedResources = false;
    std::string _path;
    VoSceneState _state = VoSceneState::Unloaded;
};
