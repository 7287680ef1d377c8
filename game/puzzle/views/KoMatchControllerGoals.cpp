// The match controller's goal progress and gold flights.

#include "engine/core/loops/VoYield.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/views/KoMatchController.h"

bool KoMatchController::GoalProgress(const KoMoveResults&, bool) { return false; }
void KoMatchController::CompleteGoalItem(const KoMoveResults&) {}
platform::Vector3 KoMatchController::GoalItemPosition(const KoMoveResults&) const { return {}; }

VoCoroutineSequence KoMatchController::FlyGoldFromGem(std::shared_ptr<KoMatchController>) { co_return; }
VoCoroutineSequence KoMatchController::FlyOneGoldFromGem(std::shared_ptr<KoMatchController>) { co_return; }
