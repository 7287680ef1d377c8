/*
 * Turns a screen into instructions that a caller's loop can yield, one for each stage of showing
 * or leaving it. Scenes are resolved into a list while the instruction is built, and the load,
 * activate and unload stages then wrap a coroutine that walks that list one scene at a time. The
 * bundle stage has no coroutine: it chains the scenes' own requests directly.
 */
#include "engine/core/scenes/VoGameScreenSteps.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"

namespace {

// The list is taken by value so that the coroutine frame owns it and keeps the scenes alive across
// every suspension.
VoCoroutineSequence LoadScenesRoutine(VoGameScreenSteps::SceneList scenes, bool autoActivate, bool firstActive) {
    for (size_t i = 0; i < scenes.size(); ++i) {
        // The next scene's request is made only after this one has been waited for. With three
        // scenes and firstActive set, the last argument is true, false, false.
        co_yield scenes[i]->LoadSceneAsync(autoActivate, i == 0 && firstActive);
    }
    co_yield VoYield::Stop();
}

VoCoroutineSequence ActivateScenesRoutine(VoGameScreenSteps::SceneList scenes) {
    for (const auto& scene : scenes) co_yield scene->ActivateAsync();
    co_yield VoYield::Stop();
}

VoCoroutineSequence UnloadScenesRoutine(VoGameScreenSteps::SceneList scenes, bool unloadUnusedResources) {
    // Hidden together first, so nothing of the old screen shows while the
    // unloads run one after the other.
    for (const auto& scene : scenes) scene->DeactivateRootObjects();
    for (const auto& scene : scenes) co_yield scene->UnloadAsync(unloadUnusedResources);
    co_yield VoYield::Stop();
}

}  // namespace

VoGameScreenSteps::SceneList VoGameScreenSteps::ResolveScenes(IVoGameScreen& screen) {
    const int count = screen.SceneCount();
    SceneList scenes;
    // A negative count must not be cast to size_t, where it would become a huge reservation; it
    // reserves nothing and the loop below does not run.
    scenes.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<VoScene> scene = screen.GetScene(i);
        if (!scene)
            throw std::runtime_error("Game screen scene at index " + std::to_string(i) + " could not be loaded.");
        scenes.push_back(std::move(scene));
    }
    return scenes;
}

VoYieldRef<> VoGameScreenSteps::LoadAssetBundlesAsync(IVoGameScreen& screen) {
    const SceneList scenes = ResolveScenes(screen);
    // A neutral first link, so a screen without scenes still returns a valid instruction. Two
    // scenes give continue + first + second.
    VoYieldRef<> chain = VoYield::ContinueImmediately();
    try {
        for (const auto& scene : scenes) chain = chain + scene->LoadAssetBundlesAsync();
    } catch (...) {
        // A scene refused its request: what was built so far goes back to its pools.
        VoYieldInstruction::DisposeChain(chain);
        throw;
    }
    return chain;
}

VoYieldRef<> VoGameScreenSteps::LoadScenesAsync(IVoGameScreen& screen, bool autoActivate) {
    SceneList scenes = ResolveScenes(screen);
    // Read now and captured, so a later change of the screen's flag does not affect a load that
    // has already been built.
    const bool firstActive = screen.SetFirstSceneAsActive();
    VoCoroutine body = [scenes = std::move(scenes), autoActivate, firstActive] {
        return LoadScenesRoutine(scenes, autoActivate, firstActive);
    };
    return VoYield::WaitForLoop(std::move(body), "Load Screen Scenes");
}

VoYieldRef<> VoGameScreenSteps::ActivateScenesAsync(IVoGameScreen& screen) {
    VoCoroutine body = [scenes = ResolveScenes(screen)] { return ActivateScenesRoutine(scenes); };
    return VoYield::WaitForLoop(std::move(body), "Activate Screen Scenes");
}

VoYieldRef<> VoGameScreenSteps::UnloadScenesAsync(SceneList scenes, bool unloadUnusedResources) {
    // The routine dereferences each entry without a check, so nulls are dropped here and not
    // reported.
    std::erase(scenes, nullptr);
    VoCoroutine body = [scenes = std::move(scenes), unloadUnusedResources] {
        return UnloadScenesRoutine(scenes, unloadUnusedResources);
    };
    return VoYield::WaitForLoop(std::move(body), "Unload Screen Scenes");
}
