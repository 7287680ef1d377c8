/*
 * Drives one scene through its states, from unloaded through bundles, loading and activation to
 * active, and back by unloading. Each public request looks at the current state and then starts a
 * routine, waits for one already under way, returns an instruction that continues at once, or
 * throws. The routines move the state on and share the request's flags and the pending load
 * operation through the scene object, which they keep alive by a shared pointer. Activation fills
 * the lists of root objects and views that the lookups and the show and hide calls use; unloading
 * empties them first.
 */
#include "engine/core/scenes/VoScene.h"

#include <string_view>

#include "engine/core/base/VoArgumentOutOfRangeException.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoAssetBundleLoader.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/SceneLoading.h"
#include "platform/engine/World.h"

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool EndsWith(const std::string& text, std::string_view suffix) {
    // The length test must come first: for a text shorter than the suffix the unsigned subtraction
    // would wrap round to a huge position.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// These helpers build the error and leave the throw to the caller, so each request's switch shows
// plainly which states end it.
std::runtime_error ActivateError(const VoScene& scene) {
    return std::runtime_error("Invalid state for activating a scene.  Scene=" + scene.Path() +
                              "; State=" + ToString(scene.State()));
}
std::runtime_error LoadBeforeBundlesError(const VoScene& scene) {
    return std::runtime_error("Cannot load a scene before its asset bundles have been loaded. Scene=" + scene.Path());
}
std::runtime_error LoadWhileUnloadingError(const VoScene& scene) {
    return std::runtime_error("Cannot load a scene that is currently being unloaded.  Scene=" + scene.Path());
}
std::runtime_error UnloadError(const VoScene& scene) {
    return std::runtime_error("Invalid state for unloading a scene.  Scene=" + scene.Path() +
                              "; State=" + ToString(scene.State()));
}

// The engine refused to load: the routine cannot go on.
[[noreturn]] void ThrowCouldNotLoad(const std::string& path) {
    throw std::runtime_error(VoStringExtensions::FormatSafe("Could not load scene. Scene path={0}.", path));
}

}  // namespace

VoScene::VoScene(std::string path) : _path(std::move(path)) {
    VoAssert::IsTrue(!_path.empty(), "Scene path must not be null.");
    VoAssert::IsTrue(IsPathRelativeToProjectFolder(_path), "Invalid scene path: {0}", _path);
    VoAssert::IsTrue(EndsWith(_path, platform::SceneLoading::SceneFileExtension), "Invalid scene path: {0}", _path);
}

bool VoScene::IsPathRelativeToProjectFolder(const std::string& path) {
    // The separator is part of the test and case matters: "Assets/Ui/Main" passes,
    // "AssetsOld/Main" and "assets/Main" do not.
    return path.starts_with("Assets/") || path.starts_with("Assets\\");
}

std::string VoScene::ViewTypeName(const std::type_info& type) {
    return platform::ShortTypeName(platform::TypeNameOf(type));
}

void VoScene::CheckStateInRange() const {
    const auto value = static_cast<int32_t>(_state);
    // The eight states occupy 0 to 7. Without this check a stray value would fall into the default
    // of RequestBundles and pass for a scene whose bundles are loaded.
    if (value < 0 || value > 7) throw VoArgumentOutOfRangeException("State", std::to_string(value));
}

// ---- requests ----

VoYieldRef<> VoScene::WaitForState(VoSceneState target, std::string loopName) {
    // The wait holds the scene alive and ends on the first step that finds exactly the target
    // state; it never changes the state itself.
    auto self = shared_from_this();
    VoUpdateLoop wait = [self, target]() -> VoYieldInstruction* {
        return self->_state == target ? static_cast<VoYieldInstruction*>(VoYield::Stop())
                                      : static_cast<VoYieldInstruction*>(VoYield::Continue());
    };
    return VoYield::WaitForLoop(std::move(wait), loopName);
}

VoYieldRef<> VoScene::RequestBundles(bool async) {
    CheckStateInRange();
    switch (_state) {
        case VoSceneState::Unloaded: {
            auto self = shared_from_this();
            // Flags are stored only on the path that starts a routine, so a caller that joins a
            // running request cannot alter it. The state itself moves on inside the routine.
            _async = async;
            VoCoroutine routine = [self] { return LoadAssetBundlesRoutine(self); };
            return VoYield::WaitForLoop(std::move(routine), "Load Asset Bundles");
        }
        case VoSceneState::LoadingAssetBundles:
            return WaitForState(VoSceneState::AssetBundlesLoaded, "Load Asset Bundles");
        case VoSceneState::Unloading: throw LoadWhileUnloadingError(*this);
        // Every remaining state lies beyond the bundle step, so there is nothing to wait for.
        default: return VoYield::ContinueImmediately();
    }
}

VoYieldRef<> VoScene::LoadAssetBundlesAsync() { return RequestBundles(true); }
VoYieldRef<> VoScene::LoadAssetBundlesSync() { return RequestBundles(false); }

VoYieldRef<> VoScene::RequestLoad(bool async, bool autoActivate, bool setAsActiveScene) {
    CheckStateInRange();
    switch (_state) {
        case VoSceneState::Unloaded:
        case VoSceneState::LoadingAssetBundles: throw LoadBeforeBundlesError(*this);
        // The only state from which a load starts. The flags must be in place before the routine
        // runs, because it reads them from the scene and takes no arguments for them.
        case VoSceneState::AssetBundlesLoaded: {
            auto self = shared_from_this();
            _async = async;
            _autoActivate = autoActivate;
            _setAsActiveScene = setAsActiveScene;
            VoCoroutine routine = [self] { return LoadSceneRoutine(self); };
            return VoYield::WaitForLoop(std::move(routine), "Load Scene");
        }
        // For example, when the first request had autoActivate false, a second one made with true
        // while the scene is loading still waits only for LoadedButNotActivated.
        case VoSceneState::LoadingScene:
        case VoSceneState::LoadedButNotActivated:
        case VoSceneState::Activating:
            // The flags of the request that started the load decide what is waited for.
            return WaitForState(_autoActivate ? VoSceneState::Active : VoSceneState::LoadedButNotActivated,
                                "Load Scene");
        case VoSceneState::Active: return VoYield::ContinueImmediately();
        case VoSceneState::Unloading: throw LoadWhileUnloadingError(*this);
    }
    // The switch covers every state and has no default; this throw closes the path for a value
    // outside the enum.
    throw VoArgumentOutOfRangeException("State", std::to_string(static_cast<int32_t>(_state)));
}

VoYieldRef<> VoScene::LoadSceneAsync(bool autoActivate, bool setAsActiveScene) {
    return RequestLoad(true, autoActivate, setAsActiveScene);
}

VoYieldRef<> VoScene::LoadSceneAndActivateInOneFrame(bool setAsActiveScene) {
    // No auto-activation is stored: the synchronous routine activates regardless.
    return RequestLoad(false, false, setAsActiveScene);
}

VoYieldRef<> VoScene::ActivateAsync() {
    CheckStateInRange();
    switch (_state) {
        // Only a finished asynchronous load waits in this state for a caller. Any state before it,
        // and unloading too, throws.
        case VoSceneState::LoadedButNotActivated: return StartActivateRoutine("Activating Scene");
        case VoSceneState::Activating: return WaitForState(VoSceneState::Active, "Activating Scene");
        case VoSceneState::Active: return VoYield::ContinueImmediately();
        default: throw ActivateError(*this);
    }
}

VoYieldRef<> VoScene::StartActivateRoutine(std::string loopName) {
    auto self = shared_from_this();
    VoCoroutine routine = [self] { return ActivateRoutine(self); };
    return VoYield::WaitForLoop(std::move(routine), loopName);
}

VoYieldRef<> VoScene::UnloadAsync(bool unloadUnusedResources) {
    CheckStateInRange();
    switch (_state) {
        case VoSceneState::Unloaded: return VoYield::ContinueImmediately();
        // Only an active scene can start to unload; one that is still loading, or loaded and not
        // yet activated, ends in the throw below.
        case VoSceneState::Active: {
            auto self = shared_from_this();
            _unloadUnusedResources = unloadUnusedResources;
            VoCoroutine routine = [self] { return UnloadRoutine(self); };
            return VoYield::WaitForLoop(std::move(routine), "Unload Scene=" + _path);
        }
        case VoSceneState::Unloading: return WaitForState(VoSceneState::Unloaded, "Wait for Unload Scene=" + _path);
        default: throw UnloadError(*this);
    }
}

// ---- routines ----

VoCoroutineSequence VoScene::LoadAssetBundlesRoutine(std::shared_ptr<VoScene> self) {
    // Set before any bundle work, so that requests made from here on wait for this routine and do
    // not start another.
    self->_state = VoSceneState::LoadingAssetBundles;
    VoYieldRef<> bundleLoads;
    try {
        IVoAssetBundleLoader& bundles = VoAssetBundleLoader::Get();
        if (bundles.HasBundleWithScene(self->_path)) {
            VoDebug::LogProd("Load scene's asset bundle (if not already loaded): {0}",
                             Quoted(bundles.SceneBundleFileName(self->_path)));
            if (self->_async) {
                bundleLoads = bundles.LoadSceneBundleAsync(self->_path);
            } else {
                bundles.LoadSceneBundle(self->_path);
            }
        }
    } catch (...) {
        // Left loading, every later request would wait for a bundle step that
        // has ended; unloaded, the next one tries again once the file is there.
        self->_state = VoSceneState::Unloaded;
        throw;
    }
    // Empty when the scene has no bundle or the bundle was loaded synchronously; the state then
    // moves on in this same step.
    if (bundleLoads.Get() != nullptr) co_yield bundleLoads;
    self->_state = VoSceneState::AssetBundlesLoaded;
    co_yield VoYield::ContinueImmediately();
}

VoCoroutineSequence VoScene::LoadSceneRoutine(std::shared_ptr<VoScene> self) {
    self->_state = VoSceneState::LoadingScene;
    if (!self->_async) {
        // Additive mode leaves the scenes that are already loaded in place.
        platform::Scene* loaded = platform::SceneLoading::LoadScene(self->_path, platform::LoadSceneMode::Additive);
        if (!VoAssert::IsNotNull(loaded, "Could not load scene. Scene path={0}.", self->_path))
            ThrowCouldNotLoad(self->_path);
        self->_state = VoSceneState::LoadedButNotActivated;
        VoDebug::LogProd("Finished loading Scene: {0}", Quoted(self->_path));
        // Activation always follows a synchronous load, whatever the stored flag says.
        for (;;) {
            // A returned scene need not have finished loading, so it is checked once per step. If
            // it is loaded already, activation happens at once, with no frame in between.
            if (self->IsPeerLoaded()) {
                self->ActivateInternal();
                co_yield VoYield::Stop();
                co_return;
            }
            co_yield VoYield::Continue();
        }
    }
    auto operation = platform::SceneLoading::LoadSceneAsync(self->_path, platform::LoadSceneMode::Additive);
    // Kept on the scene because ActivateRoutine, which may run much later, needs this operation to
    // let the engine finish.
    self->_asyncLoadOp = operation;
    if (!VoAssert::IsNotNull(operation.get(), "Could not load scene. Scene path={0}.", self->_path))
        ThrowCouldNotLoad(self->_path);
    // Holds the engine back from activating the scene by itself. The wait below therefore goes by
    // a progress threshold and not by completion, which cannot come while activation is held.
    operation->SetAllowSceneActivation(false);
    while (operation->GetProgress() < EngineAsyncOperationMagicNumber) co_yield VoYield::Continue();
    self->_state = VoSceneState::LoadedButNotActivated;
    // Without auto-activation the scene rests here until ActivateAsync is called. With it, the
    // nested routine is awaited, so the load request ends only once activation has run.
    if (!self->_autoActivate) co_return;
    // Named as the activation routine is elsewhere: the loop runtime refuses empty loop names.
    co_yield self->StartActivateRoutine("Activating Scene");
}

VoCoroutineSequence VoScene::ActivateRoutine(std::shared_ptr<VoScene> self) {
    // The state is read again because it may have changed between the request and the first step
    // of this routine.
    switch (self->_state) {
        case VoSceneState::LoadedButNotActivated:
            self->_state = VoSceneState::Activating;
            if (VoAssert::IsNotNull(self->_asyncLoadOp.get(), "Scene has no pending load to activate: {0}",
                                    self->_path))
                self->_asyncLoadOp->SetAllowSceneActivation(true);
            for (;;) {
                // Allowing activation only releases the engine; the scene becomes loaded in some
                // later step, and its root objects are collected only then.
                if (self->IsPeerLoaded()) {
                    self->ActivateInternal();
                    co_yield VoYield::Stop();
                    co_return;
                }
                co_yield VoYield::Continue();
            }
        case VoSceneState::Active:
        case VoSceneState::Unloading: co_yield VoYield::Stop(); co_return;
        default:
            // Not loaded far enough: one frame, then end without activating.
            co_yield VoYield::Continue();
            co_return;
    }
}

VoCoroutineSequence VoScene::UnloadRoutine(std::shared_ptr<VoScene> self) {
    // With no engine scene behind the path there is nothing to unload, so the state is just
    // brought into line and the request ends.
    if (self->_state == VoSceneState::Unloaded || self->GetPeer() == nullptr) {
        VoDebug::LogProd("Unloading scene (Already Unloaded): {0}", Quoted(self->_path));
        self->_state = VoSceneState::Unloaded;
        co_yield VoYield::Stop();
        co_return;
    }
    self->_state = VoSceneState::Unloading;
    // Emptied before the engine starts to unload, so that view lookups and root switching find
    // nothing of a scene that is going away.
    self->_rootSceneObjects.clear();
    self->_sceneControllers.clear();
    // The loop that runs this may be stopped before it ends (its state popped
    // by a second close): the engine's unload still completes, and the scene
    // must then read as unloaded, or no later load could ever take it.
    std::shared_ptr<platform::AsyncOperation> unload = platform::SceneLoading::UnloadSceneAsync(self->_path);
    // Shared between the guard and the completion callback, because the callback can fire after
    // this coroutine's frame is gone.
    auto routineEnded = std::make_shared<bool>(false);
    struct EndGuard {
        std::weak_ptr<VoScene> scene;
        std::shared_ptr<bool> ended;
        std::shared_ptr<platform::AsyncOperation> unload;
        // Runs when the routine ends and also when its suspended frame is destroyed. If the engine
        // had already finished, the callback has come and gone without effect, so the state is
        // settled here; otherwise the raised flag leaves that to the callback. After a normal end
        // the state is already Unloaded and the test fails.
        ~EndGuard() {
            *ended = true;
            auto locked = scene.lock();
            if (locked && locked->_state == VoSceneState::Unloading && (!unload || unload->IsDone()))
                locked->_state = VoSceneState::Unloaded;
        }
    } guard{self, routineEnded, unload};
    if (unload) {
        // A weak reference, so a pending callback does not keep the scene object alive.
        std::weak_ptr<VoScene> weak = self;
        unload->AddCompletedCallback([weak, routineEnded](platform::AsyncOperation&) {
            auto locked = weak.lock();
            // While the routine still runs the callback does nothing: the routine may yet have
            // unused assets to wait for and sets the state itself.
            if (locked && *routineEnded && locked->_state == VoSceneState::Unloading)
                locked->_state = VoSceneState::Unloaded;
        });
        co_yield VoYield::WaitForAsyncOperation(unload);
    }
    // The state stays Unloading during this wait, so those waiting for Unloaded wait for the asset
    // clean-up as well.
    if (self->_unloadUnusedResources)
        co_yield VoYield::WaitForAsyncOperation(platform::SceneLoading::UnloadUnusedAssets());
    self->_state = VoSceneState::Unloaded;
    co_yield VoYield::Stop();
}

bool VoScene::IsPeerLoaded() const {
    const platform::Scene* peer = GetPeer();
    return peer != nullptr && peer->IsLoaded();
}

void VoScene::ActivateInternal() {
    _state = VoSceneState::Active;
    // The load operation has served its purpose; dropping it keeps a later activation from finding
    // a stale one.
    _asyncLoadOp.reset();
    // Both lists are rebuilt from nothing, so activating the scene again after an unload leaves no
    // entries from the earlier round.
    _rootSceneObjects.clear();
    _sceneControllers.clear();
    platform::Scene* peer = GetPeer();
    if (peer != nullptr)
        for (const auto& root : peer->GetRootObjects()) _rootSceneObjects.push_back(root);
    for (const auto& weakRoot : _rootSceneObjects) {
        auto root = weakRoot.lock();
        if (!root || root->IsDestroyed()) continue;
        // Only components on the root objects themselves are asked for, one view per root; a view
        // on a child object is not registered.
        if (auto view = root->GetComponent<VoSceneView>()) {
            // Hidden until the state that owns the view shows it.
            view->SetVisible(false);
            _sceneControllers.push_back(view);
        }
    }
    // Comes last, when the state and both lists are complete.
    if (_setAsActiveScene) SetAsActiveScene();
}

// ---- the rest ----

void VoScene::DeactivateRootObjects() {
    // Works on the list made at activation: roots added later are not touched, and before
    // activation or once unloading has begun the call does nothing.
    for (const auto& weakRoot : _rootSceneObjects)
        if (auto root = weakRoot.lock(); root && !root->IsDestroyed()) root->SetActive(false);
}

void VoScene::ActivateRootObjects() {
    for (const auto& weakRoot : _rootSceneObjects)
        if (auto root = weakRoot.lock(); root && !root->IsDestroyed()) root->SetActive(true);
}

std::shared_ptr<VoSceneView> VoScene::FindSceneViewExact(const std::type_info& type) const {
    for (const auto& weakView : _sceneControllers) {
        auto view = weakView.lock();
        if (!view || view->IsDestroyed()) continue;
        const VoSceneView& held = *view;
        // typeid on the reference gives the view's real class, and the match must be exact: asking
        // for a base class does not find a view of a derived one.
        if (typeid(held) == type) return view;
    }
    return nullptr;
}

std::runtime_error VoScene::MissingViewError(const std::string& typeName) const {
    // Separates two causes: an active scene that really lacks the view, and a lookup made too
    // early or too late, where the message adds the state.
    if (_state == VoSceneState::Active)
        return std::runtime_error("Missing scene view of type " + typeName + " in scene " + _path + ".");
    return std::runtime_error("Attempt to retrieve scene view of type " + typeName + " in scene " + _path +
                              " when the scene is not loaded.  Scene state=" + ToString(_state));
}

bool VoScene::SetAsActiveScene() { return platform::World::SetActiveScene(GetPeer()); }

// Looked up by path on each call and not stored, so no engine pointer is held across an unload.
platform::Scene* VoScene::GetPeer() const { return platform::SceneLoading::GetSceneByPath(_path); }
