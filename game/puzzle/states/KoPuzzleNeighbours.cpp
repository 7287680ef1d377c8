/*
 * Keeps the one installed provider of neighbouring states and supplies a default when none is set.
 * Get and Set work on the same shared slot, which Get fills on demand. The default builds the turn
 * states it can, answers the rest with a logged error and null, and treats a scripted phase as
 * presented by emptying that phase's lists in the game logic.
 */
#include "game/puzzle/states/KoPuzzleNeighbours.h"

#include "engine/core/base/VoDebug.h"
#include "engine/core/states/VoState.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/states/KoStateApplyingPatterns.h"
#include "game/puzzle/states/KoStateCheckingGameOver.h"
#include "game/puzzle/states/KoStateCheckingReelLaser.h"
#include "game/puzzle/states/KoStateCombiningBursts.h"
#include "game/puzzle/states/KoStateShootingGem.h"
#include "game/puzzle/states/KoStateShowingBadMove.h"
#include "game/puzzle/states/KoStateSpinning.h"
#include "game/puzzle/states/KoStateVictoryCelebrationStart.h"
#include "game/puzzle/states/KoStateWaitingForHammer.h"
#include "game/puzzle/states/KoStateWaitingForShifter.h"

namespace {

// The static is created on the first call, so it can be used during the start-up of other globals.
// It is returned by reference because Get and Set must both change this same pointer.
std::shared_ptr<IKoPuzzleNeighbours>& Installed() {
    static std::shared_ptr<IKoPuzzleNeighbours> installed;
    return installed;
}

// The fold clears the lists from left to right; they may differ in type as long as each has a
// clear method.
template <class... Lists>
void ClearAll(Lists&... lists) {
    (lists.clear(), ...);
}

}  // namespace

// Used for the error text when a state cannot be built, so a new enumerator needs a case here or
// it is logged as "?".
const char* KoPuzzleStateIdName(KoPuzzleStateId id) {
    switch (id) {
        case KoPuzzleStateId::Spinning: return "KoStateSpinning";
        case KoPuzzleStateId::ShootingGem: return "KoStateShootingGem";
        case KoPuzzleStateId::CombiningBursts: return "KoStateCombiningBursts";
        case KoPuzzleStateId::ShowingBadMove: return "KoStateShowingBadMove";
        case KoPuzzleStateId::WaitingForHammer: return "KoStateWaitingForHammer";
        case KoPuzzleStateId::WaitingForShifter: return "KoStateWaitingForShifter";
        case KoPuzzleStateId::CheckingReelLaser: return "KoStateCheckingReelLaser";
        case KoPuzzleStateId::ApplyingPatterns: return "KoStateApplyingPatterns";
        case KoPuzzleStateId::ShowingRetryDialog: return "KoStateShowingRetryDialog";
        case KoPuzzleStateId::OutOfLivesRVDialog: return "KoStateOutOfLivesRVDialog";
        case KoPuzzleStateId::CheckingGameOver: return "KoStateCheckingGameOver";
        case KoPuzzleStateId::VictoryCelebrationStart: return "KoStateVictoryCelebrationStart";
        case KoPuzzleStateId::ShowingContinueDialog: return "KoStateShowingContinueDialog";
    }
    return "?";
}

// The returned reference is not an owner. A later Set can destroy the object behind it, so fetch
// it again instead of keeping it.
IKoPuzzleNeighbours& KoPuzzleNeighbours::Get() {
    std::shared_ptr<IKoPuzzleNeighbours>& installed = Installed();
    if (!installed) installed = std::make_shared<KoStandInPuzzleNeighbours>();
    return *installed;
}

void KoPuzzleNeighbours::Set(std::shared_ptr<IKoPuzzleNeighbours> neighbours) { Installed() = std::move(neighbours); }

// The hard-level flag is ignored, since it only selects a retry dialog scene and no dialog is
// built here. Each call makes a new state object; none is cached or reused.
std::shared_ptr<VoState> KoStandInPuzzleNeighbours::NewState(KoPuzzleStateId id, bool) {
    if (id == KoPuzzleStateId::ShootingGem) return std::make_shared<KoStateShootingGem>();
    if (id == KoPuzzleStateId::CheckingReelLaser) return std::make_shared<KoStateCheckingReelLaser>();
    if (id == KoPuzzleStateId::CheckingGameOver) return std::make_shared<KoStateCheckingGameOver>();
    if (id == KoPuzzleStateId::WaitingForHammer) return std::make_shared<KoStateWaitingForHammer>();
    if (id == KoPuzzleStateId::WaitingForShifter) return std::make_shared<KoStateWaitingForShifter>();
    if (id == KoPuzzleStateId::ShowingBadMove) return std::make_shared<KoStateShowingBadMove>();
    if (id == KoPuzzleStateId::CombiningBursts) return std::make_shared<KoStateCombiningBursts>();
    if (id == KoPuzzleStateId::Spinning) return std::make_shared<KoStateSpinning>();
    if (id == KoPuzzleStateId::ApplyingPatterns) return std::make_shared<KoStateApplyingPatterns>();
    if (id == KoPuzzleStateId::VictoryCelebrationStart) return std::make_shared<KoStateVictoryCelebrationStart>();
    // ShowingRetryDialog, OutOfLivesRVDialog and ShowingContinueDialog end up here. Callers have
    // to handle the null.
    VoDebug::LogError("KoPuzzleNeighbours - no {0} is available", KoPuzzleStateIdName(id));
    return nullptr;
}

std::shared_ptr<VoState> KoStandInPuzzleNeighbours::NewQuitConfirmation() {
    // Refused like an unavailable state: the error is logged and the caller must cope with null.
    VoDebug::LogError("KoPuzzleNeighbours - no quit confirmation is available");
    return nullptr;
}

std::shared_ptr<VoState> KoStandInPuzzleNeighbours::NewBuyPowerupDialog() {
    VoDebug::LogError("KoPuzzleNeighbours - no buy-powerup dialog is available");
    return nullptr;
}

// The controller is not used, so nothing is shown. The lists are still emptied, otherwise entries
// collected for this phase would still be there when it comes round again.
void KoStandInPuzzleNeighbours::PresentPhase(KoPuzzleController&, KoGameLogic& logic, KoPuzzlePhase phase) {
    KoClearPhaseLists(logic, phase);
}

// Touches only the lists of the given phase; entries waiting for other phases survive. A value
// outside the enumerators clears nothing.
void KoClearPhaseLists(KoGameLogic& logic, KoPuzzlePhase phase) {
    KoGameLogic& l = logic;
    switch (phase) {
        case KoPuzzlePhase::LevelLoad:
            // Level load has five lists, all for custom animations; the other phases add two for
            // talk bubbles and one for dimmer slides. A list newly added to a phase must be named
            // in its case too, or its entries outlive the presentation.
            ClearAll(l.CustomAnimations_LevelLoad, l.CustomAnimationTargets_LevelLoad, l.CustomAnimationWaits_LevelLoad,
                     l.CustomAnimationTrickCount_LevelLoad, l.CustomAnimationTrickOffset_LevelLoad);
            break;
        case KoPuzzlePhase::UIAction:
            ClearAll(l.TalkBubbles_UIAction, l.TalkBubbles_UIAction_EventNames, l.DimmerSlides_UIAction,
                     l.CustomAnimations_UIAction, l.CustomAnimationTargets_UIAction, l.CustomAnimationWaits_UIAction,
                     l.CustomAnimationTrickCount_UIAction, l.CustomAnimationTrickOffset_UIAction);
            break;
        case KoPuzzlePhase::WaitForAction:
            // The animation lists are cleared together with their targets, waits and trick values,
            // so no leftover entry of one can be paired with a later entry of another.
            ClearAll(l.TalkBubbles_WaitForAction, l.TalkBubbles_WaitForAction_EventNames, l.DimmerSlides_WaitForAction,
                     l.CustomAnimations_WaitForAction, l.CustomAnimationTargets_WaitForAction,
                     l.CustomAnimationWaits_WaitForAction, l.CustomAnimationTrickCount_WaitForAction,
                     l.CustomAnimationTrickOffset_WaitForAction);
            break;
        case KoPuzzlePhase::GoalDismiss:
            ClearAll(l.TalkBubbles_GoalDismiss, l.TalkBubbles_GoalDismiss_EventNames, l.DimmerSlides_GoalDismiss,
                     l.CustomAnimations_GoalDismiss, l.CustomAnimationTargets_GoalDismiss,
                     l.CustomAnimationWaits_GoalDismiss, l.CustomAnimationTrickCount_GoalDismiss,
                     l.CustomAnimationTrickOffset_GoalDismiss);
            break;
        case KoPuzzlePhase::GoalAdvancementDone:
            // Separate from GoalDismiss, although both concern goals: finishing the advancement
            // leaves the dismissal's lists as they are, and the reverse.
            ClearAll(l.TalkBubbles_GoalAdvancementDone, l.TalkBubbles_GoalAdvancementDone_EventNames,
                     l.DimmerSlides_GoalAdvancementDone, l.CustomAnimations_GoalAdvancementDone,
                     l.CustomAnimationTargets_GoalAdvancementDone, l.CustomAnimationWaits_GoalAdvancementDone,
                     l.CustomAnimationTrickCount_GoalAdvancementDone, l.CustomAnimationTrickOffset_GoalAdvancementDone);
            break;
    }
}
