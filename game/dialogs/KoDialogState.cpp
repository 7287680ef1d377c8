/*
 * Holds the parts of a dialog's life that do not depend on its view type: finding its scene in the
 * game config, saving the player, and closing a dialog whose opening failed.
 */
#include "game/dialogs/KoDialogState.h"

#include "game/config/KoGameConfig.h"
#include "game/config/KoReferenceRead.h"
#include "game/meta/KoFlowNeighbours.h"

std::shared_ptr<VoScene> KoDialogSceneOf(VoField<VoSceneAsset> KoDialogScenes::*entry, std::string_view entryName) {
    std::shared_ptr<KoDialogScenes> dialogs = KoGameConfig::Dialogs();
    // A file of another type under the GUID: the dialog has no scene.
    std::shared_ptr<VoScene> scene;
    // The entry is tested first because applying a null member pointer is undefined.
    if (dialogs && entry != nullptr) scene = KoValueOrNone(*((*dialogs).*entry));
    if (!scene) VoDebug::LogError("The game config names no scene for the dialog {0}", std::string(entryName));
    return scene;
}

KoDialogStateBase::KoDialogStateBase(std::string_view name, std::shared_ptr<VoScene> scene)
    : VoState(name), _dialogScene(std::move(scene)) {
    VoAssert::AssertIsNotNull(_dialogScene.get(), "Expected object to not be null.", {}, {}, {}, this);
}

void KoDialogStateBase::SaveAndScheduleSync() {
    IKoFlowNeighbours& neighbours = KoFlowNeighbours::Get();
    neighbours.SaveCurrentPlayer();
    neighbours.TrySchedulePlayerDataSync(true, false, false);
}

void KoDialogStateBase::CloseFailedOpening() {
    // Input closes before the loop starts, so no key or button can ask for a second close during
    // the unload.
    CloseInput();
    // From the state's own loops: the child loops of the opening cannot switch states.
    std::shared_ptr<VoScene> scene = _dialogScene;
    // The loop holds the scene by shared pointer; one that is not active skips the unload and pops
    // directly.
    StartLoop(VoCoroutine([scene]() -> VoCoroutineSequence {
                  if (scene && scene->State() == VoSceneState::Active) co_yield scene->UnloadAsync(true);
                  co_yield VoStateYield::PopState();
              }),
              "Close Dialog", false, VoLoopPhase::Update);
}
