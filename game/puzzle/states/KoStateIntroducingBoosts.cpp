/*
 * Applies the player's enabled start boosts to the board and reels, one after another, before play
 * begins. DoStart finds the views and the logic and starts BoostRoutine, which runs each boost in
 * the rules, shows its banner and then updates the board views from the results. The double laser
 * is handled last, on the reels. The routine then picks the next state by a flag in the logic and
 * checks that this state still exists after its waits.
 */
#include "game/puzzle/states/KoStateIntroducingBoosts.h"

#include <stdexcept>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/scenes/VoSceneManager.h"
#include "engine/core/states/VoStateYield.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConsumable.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "game/puzzle/states/KoStateShowingGoalStart.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoBoostAnimator.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoReelView.h"

namespace {

using namespace KoPuzzleStateHelpers;
using Banner = KoBoostAnimator::AnimationState;

// Ties a consumable to the logic method that carries it out and to its banner. Run is a member
// pointer called on the current logic, so the routine treats all rows alike, and their order in
// the table is the order of play.
struct StartBoost {
    ConsumableType Type;
    KoMoveResults* (KoGameLogic::*Run)();
    Banner BannerState;
};

// The fixed order of the board boosts; the double laser comes last.
constexpr StartBoost kBoardBoosts[] = {
    {ConsumableType::StartBomb, &KoGameLogic::RunStartBomb, Banner::StartBomb},
    {ConsumableType::StartRockets, &KoGameLogic::RunStartRockets, Banner::StartRockets},
    {ConsumableType::StartBurst, &KoGameLogic::RunStartBurst, Banner::StartBurst},
    {ConsumableType::StartSuperwild, &KoGameLogic::RunStartSuperwild, Banner::StartSuperwild},
};

// Without player data each boost counts as disabled, so the level starts without them.
bool IsEnabled(ConsumableType type) {
    const KoPlayerData* player = KoPlayerManager::Data();
    return player != nullptr && player->IsBoostEnabled(type);
}

}  // namespace

KoStateIntroducingBoosts::KoStateIntroducingBoosts() : VoState(StateName) {}

// Null once the state has ended; the routine asks again after its waits before using any member.
KoStateIntroducingBoosts* KoStateIntroducingBoosts::Live(const VoStateRef& life) {
    return static_cast<KoStateIntroducingBoosts*>(life.Get());
}

VoYieldInstruction* KoStateIntroducingBoosts::DoStart(const std::string&, const std::any&) {
    _puzzleHudView = VoSceneManager::FindSceneView<KoPuzzleHudView>();
    _boardView = VoSceneManager::FindSceneView<KoBoardView>();
    _reelView = VoSceneManager::FindSceneView<KoReelView>();
    _controller = VoGlobals::Instance().Get<KoPuzzleController>();
    // Checked before the views are activated and the loop starts, as the routine uses the logic
    // without testing it.
    if (_controller->Logic == nullptr) throw std::runtime_error("The puzzle controller has no game logic");
    _puzzleHudView->Activate();
    _boardView->Activate();
    _reelView->Activate();
    StartLoop(VoCoroutine([life = Ref()] { return BoostRoutine(life); }), IntroLoopName, true);
    return VoYield::ContinueImmediately();
}

// Returns the wait for the boosting animation, or an empty reference if the column is not boosted.
// A gem that cannot shoot rules its column out, but a position with no gem at all does not.
VoYieldRef<> KoStateIntroducingBoosts::BoostReel(int column) {
    KoGemGroup* gem = _controller->Logic->Reels().GetGemAt(column, 0, 0);
    if (gem != nullptr && !gem->OnCanShoot()) return {};
    KoBoardSquareAnimator* square = _reelView->GetSquareAnimator(column, 0, 0);
    if (square == nullptr) return {};
    VoYieldRef<> boosting = square->StartState(KoBoardSquareAnimator::AnimationState::Boosting, 0.0f);
    // Queued behind the running animation, so the square settles in the boosted look by itself.
    // The returned wait covers the boosting part alone.
    square->QueueState(KoBoardSquareAnimator::AnimationState::Boosted);
    return boosting;
}

VoCoroutineSequence KoStateIntroducingBoosts::BoostRoutine(VoStateRef life) {
    KoStateIntroducingBoosts* self = Live(life);
    if (self == nullptr) co_return;
    KoBoostAnimator* banners = self->_puzzleHudView->BoostAnimator.Get();
    // A missing banner animator is reported but does not stop the boosts; they are applied without
    // a banner.
    VoAssert::IsNotNull(banners, "The puzzle HUD has no boost animator");
    for (const StartBoost& boost : kBoardBoosts) {
        if ((self = Live(life)) == nullptr) co_return;
        if (!IsEnabled(boost.Type)) continue;
        KoGameLogic& logic = *self->_controller->Logic;
        // The rules change the board first, while the views still show the old pieces until the
        // banner has played.
        KoMoveResults* results = (logic.*boost.Run)();
        DisposeAtExit owned{results};
        if (banners != nullptr) co_yield banners->StartState(boost.BannerState, 0.0f);
        if ((self = Live(life)) == nullptr) co_return;
        // A boost without results leaves the views alone, but the ready-for-combo display below is
        // still refreshed.
        if (results != nullptr) {
            // The covered views are removed, and that is waited for, before the new ones are added
            // on their squares.
            VoYieldRef<> covered = KoRemoveCoveredViews(*self->_boardView, *results);
            co_yield covered;
            if ((self = Live(life)) == nullptr) co_return;
            VoYieldRef<> made = KoAddBoostMadeViews(*self->_boardView, *results);
            // The tree has served its purpose once the new views exist, so it goes before the wait
            // for their animation. The pointer is cleared in the same step.
            std::exchange(results, nullptr)->Dispose();
            co_yield made;
            if ((self = Live(life)) == nullptr) co_return;
        }
        // Refreshed after each boost, because new pieces can change which neighbours combine. Not
        // waited for, so the next banner can start meanwhile.
        Release(
            KoActivateReadyForCombo(*self->_boardView, self->_controller->Logic->Board(), KoReadyForComboMode::Every));
    }
    if ((self = Live(life)) == nullptr) co_return;
    if (IsEnabled(ConsumableType::DoubleLaser)) {
        // Set in the logic before the banner and before the columns are asked whether they can
        // shoot.
        self->_controller->Logic->SetDoubleLaser();
        if (banners != nullptr) co_yield banners->StartState(Banner::DoubleLaser, 0.0f);
        if ((self = Live(life)) == nullptr) co_return;
        // Column after column, each boost waited for before the next.
        const int width = self->_controller->Logic->Reels().Dimensions().X;
        // With a width of 5, columns 0 to 4 are boosted in turn; one that returns an empty
        // reference is passed over without a yield.
        for (int x = 0; x < width; ++x) {
            if ((self = Live(life)) == nullptr) co_return;
            VoYieldRef<> boosting = self->BoostReel(x);
            if (boosting.Get() != nullptr) co_yield boosting;
        }
        if ((self = Live(life)) == nullptr) co_return;
    }
    KoGameLogic& logic = *self->_controller->Logic;
    if (logic.ApplyBoostsNow) {
        // Cleared before leaving, so the request holds for one pass. With the flag set, play
        // resumes at waiting for an action; otherwise the goal start is shown first.
        logic.ApplyBoostsNow = false;
        co_yield VoStateYield::StartState(std::make_shared<KoStateWaitingForAction>());
    } else {
        co_yield VoStateYield::StartState(std::make_shared<KoStateShowingGoalStart>());
    }
}
