#pragma once
// The order in which a screen's scenes are driven when it is shown and left.
// Each step returns the instruction that the caller's loop yields:
//
//     co_yield VoGameScreenSteps::UnloadScenesAsync(oldScenes, true);
//     co_yield VoGameScreenSteps::LoadAssetBundlesAsync(next);
//     co_yield VoGameScreenSteps::LoadScenesAsync(next, false);
//     co_yield VoGameScreenSteps::ActivateScenesAsync(next);
//
// A step resolves every scene of the screen when it is built and throws
// std::runtime_error, in the caller's step, when one cannot be resolved: a
// screen is never half shown because one reference is broken. The bundle
// requests are made at once; the load, activation and unload requests are
// made as the step runs, one scene after the other, so a scene refusing one
// of those is logged by the loop runtime like any failing loop step.
// Main thread only.

#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/core/scenes/IVoGameScreen.h"

class VoGameScreenSteps {
public:
    using SceneList = IVoGameScreen::SceneList;

    // The screen's scenes in order; throws when one is missing.
    static SceneList ResolveScenes(IVoGameScreen& screen);

    // The bundle requests of all scenes, chained behind a continue-immediately.
    static VoYieldRef<> LoadAssetBundlesAsync(IVoGameScreen& screen);
    // Each scene in order, awaited; only scene 0 may become the engine's
    // active scene, and only when the screen asks for it.
    static VoYieldRef<> LoadScenesAsync(IVoGameScreen& screen, bool autoActivate);
    // Each scene in order, awaited, once all of them are loaded.
    static VoYieldRef<> ActivateScenesAsync(IVoGameScreen& screen);
    // Root objects of every scene deactivated first, then each scene unloaded
    // in turn. Takes the scenes that were captured when a switch began
    // (VoSceneManager::GetScenesByState with Active).
    static VoYieldRef<> UnloadScenesAsync(SceneList scenes, bool unloadUnusedResources);
};
