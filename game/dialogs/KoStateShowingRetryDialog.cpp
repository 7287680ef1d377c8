/*
 * Reuses the start-puzzle dialog for a retry inside the running puzzle. Play first stops the match
 * controllers and clears the pieces they left in flight, then lets the base class begin the play;
 * GoPlay starts the introducing state with the LevelRestarted sentinel. Giving up counts an
 * abandon and starts the puzzle end with LevelQuit. The controller, board and reels are looked up
 * at the time of use, and any that is absent is skipped.
 */
#include "game/dialogs/KoStateShowingRetryDialog.h"

#include <memory>
#include <vector>

#include "engine/core/base/VoGlobals.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "game/backend/KoAnalytics.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/states/KoStateIntroducingPuzzle.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "game/puzzle/states/KoStatePuzzleEnd.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace {

// Contains is asked before Get, so a puzzle without a registered controller gives null, which both
// callers test for.
std::shared_ptr<KoPuzzleController> PuzzleController() {
    if (!VoGlobals::Instance().Contains<KoPuzzleController>()) return nullptr;
    return VoGlobals::Instance().Get<KoPuzzleController>();
}

// A pattern's slide hands the pieces in flight from the fake-view container
// to the board's parent, where no clear of the board finds them.
void ClearViewsBesideBoard(KoBoardView& board) {
    platform::SceneObject* object = board.GetSceneObject();
    if (object == nullptr) return;
    // Pieces are detached from the parent further down, which changes its list of children.
    // Walking this copy keeps the loop steady, and its shared pointers keep the objects alive
    // until the loop is done.
    std::vector<std::shared_ptr<platform::SceneObject>> siblings;
    if (platform::SceneObject* parent = object->GetParent()) {
        for (int i = 0; i < parent->GetChildCount(); ++i) siblings.push_back(parent->GetChild(i));
    } else if (platform::Scene* scene = object->GetScene()) {
        // A board without a parent is itself a root of its scene, so its siblings are the other
        // root objects.
        siblings = scene->GetRootObjects();
    }
    for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) {
        platform::SceneObject* sibling = it->get();
        if (sibling == nullptr || sibling->IsDestroyed() || !sibling->GetActiveSelf()) continue;
        // The list holds the board itself and whatever else shares its parent. The component test
        // limits the removal to gem group pieces.
        if (!sibling->GetComponent<KoGemGroupView>()) continue;
        // Hidden and taken off its parent before the destroy call, so the piece is out of the new
        // attempt whenever the destruction takes effect.
        sibling->SetActive(false);
        sibling->SetParent(nullptr, true);
        platform::Destroy(sibling);
    }
}

}  // namespace

const KoSentinel* const KoStateShowingRetryDialog::LevelRestarted = KoPuzzleSentinels::LevelRestarted;
const KoSentinel* const KoStateShowingRetryDialog::LevelQuit = KoPuzzleSentinels::LevelQuit;

KoStateShowingRetryDialog::KoStateShowingRetryDialog()
    : KoStateShowingRetryDialog(KoDialogSceneOf(&KoDialogScenes::StartPuzzleDialog, "StartPuzzleDialog")) {}

KoStateShowingRetryDialog::KoStateShowingRetryDialog(std::shared_ptr<VoScene> scene)
    : KoStateStartPuzzleDialog(std::move(scene)) {}

// The retry flag is set after the base class has activated the view, so it has the last word over
// anything set there.
void KoStateShowingRetryDialog::ActivateDialogView(KoStartPuzzleDialogView& view) {
    KoStateStartPuzzleDialog::ActivateDialogView(view);
    view.SetIsRetry(true);
}

VoYieldInstruction* KoStateShowingRetryDialog::DoProcessButtonClick(IVoButton* button) {
    KoStartPuzzleDialogView* view = DialogView();
    if (view != nullptr && button != nullptr) {
        if (button == view->ActionButton()) {
            if (KoPlayerData* player = KoPlayerManager::Data()) player->PlayReturnToLevelMusic->SetValue(true);
            // Stopped before any view is cleared: a replay still running could go on moving pieces
            // that the steps below take away.
            if (std::shared_ptr<KoPuzzleController> controller = PuzzleController())
                controller->KillAllMatchControllers();
            // The stopped replays leave the pieces they flew (to a burst, to
            // the goal) where they were: the new attempt starts without them.
            if (VoSceneManager::HasSceneView<KoBoardView>()) {
                const std::shared_ptr<KoBoardView> board = VoSceneManager::FindSceneView<KoBoardView>();
                // Two passes are needed. ClearFakeViews deals with the pieces still kept as fake
                // views, the second call with those already handed to the board's parent.
                board->ClearFakeViews();
                ClearViewsBesideBoard(*board);
            }
            if (VoSceneManager::HasSceneView<KoReelView>())
                VoSceneManager::FindSceneView<KoReelView>()->ClearFakeViews();
            // The click has nothing to wait for itself. The out transition and the change of state
            // are in the chain that GoPlay returns.
            StartPlayButtonPressed();
            return VoYield::ContinueImmediately();
        }
        // The dialog lies at the bottom of the stack: a close would pop the
        // last state, so the invisible cancel area gives up as cancel does.
        if (button == view->InvisibleCancelButton()) return HandleCancelAttempt();
    }
    // The plain cancel button is not tested above, so it is left to the base class along with the
    // other buttons.
    return KoStateStartPuzzleDialog::DoProcessButtonClick(button);
}

// Starts the next state instead of pushing it, so this dialog is not left beneath the new attempt.
VoYieldInstruction* KoStateShowingRetryDialog::GoPlay() {
    return WaitForTransitionOut() +
           VoStateYield::StartState(std::make_shared<KoStateIntroducingPuzzle>(), LevelRestarted);
}

// Without a controller or its logic the level data is null, yet the abandon is still counted. The
// count and the analytics call come before the exit is built, while the attempt's logic can still
// be asked for its data.
VoYieldInstruction* KoStateShowingRetryDialog::HandleCancelAttempt() {
    std::shared_ptr<KoPuzzleController> controller = PuzzleController();
    const KoGameLogic* logic = controller ? controller->GameLogic() : nullptr;
    const std::shared_ptr<VoJsonDictionary> levelData = logic != nullptr ? logic->GetLevelAnalyticsData() : nullptr;
    if (KoPlayerData* player = KoPlayerManager::Data()) player->IncrementLevelAbandons(levelData.get());
    KoAnalytics::LogCustomPlacement("try_again_exit");
    return WaitForTransitionOut() + VoStateYield::StartState(std::make_shared<KoStatePuzzleEnd>(), LevelQuit);
}
