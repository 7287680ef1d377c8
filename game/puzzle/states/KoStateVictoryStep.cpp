/*
 * Gives the victory's steps their common start and the choice of roll-up scene. DoStart looks up
 * the roll-up dialog, goal flash, main HUD and event progress view afresh for each step and makes
 * the step the controller of the first three. A missing view is reported by an assertion and its
 * field stays null, so derived steps must test these fields before use.
 */
#include "game/puzzle/states/KoStateVictoryStep.h"

#include "engine/config/assets/VoSceneAsset.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoScene.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "game/config/KoDialogScenes.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoReferenceRead.h"
#include "game/meta/KoEventProgressView.h"
#include "game/meta/KoMapHudViews.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"

using namespace KoPuzzleStateHelpers;

std::shared_ptr<VoScene> KoStateVictoryStep::RollupScene(bool hardLevel) {
    std::shared_ptr<KoDialogScenes> dialogs = KoGameConfig::Dialogs();
    // A file of another type under the GUID: the win goes on without a roll-up.
    std::shared_ptr<VoScene> scene;
    // Both a missing dialog config and a reference without a usable scene end in a null scene,
    // which is logged once below and left to the caller.
    if (dialogs) scene = KoValueOrNone(hardLevel ? *dialogs->HardPuzzleRollup : *dialogs->PuzzleRollup);
    if (!scene)
        VoDebug::LogError("The game config names no roll-up scene ({0})",
                          hardLevel ? "HardPuzzleRollup" : "PuzzleRollup");
    return scene;
}

VoYieldInstruction* KoStateVictoryStep::DoStart(const std::string& previousStateName,
                                                const std::any& dataFromPrevState) {
    // Runs before the lookups because Logic() is needed for the level's difficulty just below.
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    // The choice must match the one made when the scene was loaded, or the dialog would be sought
    // in the wrong scene; both therefore go through RollupScene.
    if (std::shared_ptr<VoScene> scene = RollupScene(Logic().IsHardLevel()))
        _rollupDialog = scene->FindSceneView<KoRollupDialog>(nullptr);
    if (VoAssert::IsNotNull(_rollupDialog.get(), "No roll-up dialog in the roll-up scene", {}, {}, {}, this)) {
        _rollupDialog->SetController(this);
        // The dialog's buttons are locked anew at the start of each step that has a dialog.
        _rollupDialog->DisableButtons();
    }
    _goalFlash = KoPuzzleNeighbours::Get().VictoryGoalFlash();
    if (VoAssert::IsNotNull(_goalFlash.get(), "No victory goal flash among the active scenes", {}, {}, {}, this))
        _goalFlash->View().SetController(this);
    // Asked first, so that the find runs only when such a view exists; the assertion below then
    // reports the absence.
    if (VoSceneManager::HasSceneView<KoMainHudView_Puzzle>()) {
        _mainHud = VoSceneManager::FindSceneView<KoMainHudView_Puzzle>();
        _mainHud->SetController(this);
    }
    VoAssert::IsNotNull(_mainHud.get(), "No puzzle main HUD among the active scenes", {}, {}, {}, this);
    if (VoSceneManager::HasSceneView<KoEventProgressView>())
        _eventProgressView = VoSceneManager::FindSceneView<KoEventProgressView>();
    VoAssert::IsNotNull(_eventProgressView.get(), "No event progress view among the active scenes", {}, {}, {}, this);
    return VoYield::ContinueImmediately();
}

KoGoldSizeClass KoStateVictoryStep::SizeClass() const {
    return KoGoldSizeClassOf(Logic().GetBaseGold(), SmallGoldMax, MediumGoldMax);
}
