// Stand-ins until the firing, reel and post-move operations land: each does
// the least its caller can rely on (a root where one is promised, nothing
// else), so random play ends by moves or by its action cap.

#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

KoMoveResults* EmptyPhase(KoGameLogic& logic, KoMoveResultsStateEntry::Reason reason) {
    KoMoveResults* root = KoMoveResultsStateEntry::GetFromPool(0.0f, reason);
    logic.LevelDefinition().ProcessMoveResults(root, logic);
    return root;
}

}  // namespace

KoMoveResults* KoGameLogic::MatchAtBottom() { return nullptr; }
KoMoveResults* KoGameLogic::SpinReels() { return EmptyPhase(*this, KoMoveResultsStateEntry::Reason::Spin); }
bool KoGameLogic::CanFireReelLaser() { return false; }
KoMoveResults* KoGameLogic::CheckForReelLaser(std::vector<VoPointInt3d>& possibleTargets) {
    possibleTargets.clear();
    return EmptyPhase(*this, KoMoveResultsStateEntry::Reason::ReelLaser);
}
KoMoveResults* KoGameLogic::CheckPostMoveActions(bool& needsPieceDrop) {
    needsPieceDrop = false;
    return nullptr;
}
