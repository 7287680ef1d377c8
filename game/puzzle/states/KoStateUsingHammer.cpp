/*
 * Settles a hammer blow in the rules at once and shows it afterwards. DoStart takes the square,
 * charges the stock, gets the result tree and starts a loop; the loop plays the blow, hands the
 * tree to a match controller, pushes the neighbours and polls until the controller is ready. The
 * tree belongs to this state until that hand-over. The loop reaches the state only through a
 * reference that it resolves again after a wait.
 */
#include "game/puzzle/states/KoStateUsingHammer.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConsumable.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateDrop.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoMatchController.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"

namespace {

using namespace KoPuzzleStateHelpers;
using SquareState = KoBoardSquareAnimator::AnimationState;

// Works byte by byte, so "Level_A" becomes "level_a". The unsigned char parameter matters:
// std::tolower is undefined for negative values other than EOF, which a plain char can hold.
std::string LowerInvariant(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

KoStateUsingHammer::KoStateUsingHammer() : KoStateMatchProcessingStep(StateName) {}

// Disposes the tree only if the state ends before the loop has handed it on; after that the member
// is null.
KoStateUsingHammer::~KoStateUsingHammer() {
    if (_hammerResults != nullptr) std::exchange(_hammerResults, nullptr)->Dispose();
}

VoYieldInstruction* KoStateUsingHammer::DoStart(const std::string& previousStateName,
                                                const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    // The pointer form of any_cast yields null for an empty or differently typed value instead of
    // throwing.
    const auto* square = std::any_cast<VoPointInt2d>(&dataFromPrevState);
    VoAssert::IsTrue(square != nullptr, "The hammer needs a VoPointInt2d square");
    const VoPointInt2d target = square != nullptr ? *square : VoPointInt2d::Min;
    _hammeredSquare = VoPointInt3d(target.X, target.Y, 0);

    KoGameLogic& logic = Logic();
    KoPlayerData* player = KoPlayerManager::Data();
    if (!logic.InfiniteHammers && player != nullptr) {
        const KoProgressSpot* spot = logic.CurrentSpot();
        const std::string location = "level" + std::to_string(spot != nullptr ? spot->LevelNumber() : 0);
        const std::string levelKey = spot != nullptr ? LowerInvariant(spot->GetConfigFileName()) : std::string();
        // The local shared pointer keeps the dictionary alive while its raw pointer is in use.
        std::shared_ptr<VoJsonDictionary> levelData = logic.GetLevelAnalyticsData();
        player->DecrementPowerups(ConsumableType::Hammer, location, levelKey, levelData.get(), 0);
    }
    _hammerResults = logic.UseHammer(target);
    // Read after the charge, so the HUD shows the stock that remains. Without player data it shows
    // 0.
    _puzzleHudView->SetHammerValue(player != nullptr ? player->GetPowerupTotal(ConsumableType::Hammer) : 0,
                                   logic.InfiniteHammers);
    StartLoop(VoCoroutine([life = Ref()] { return AnimateMatchingWithHammer(life); }), LoopName, true);
    _controller->CancelHintTimer();
    return VoYield::ContinueImmediately();
}

// Pushes the groups on up to eight surrounding squares straight away from the blow. The direction
// is a unit vector, so distance does not matter and the length is 16 * 2 = 32: a neighbour
// directly to the right gets (32, 0), one at 45 degrees about 22.6 on both axes. Squares off the
// board or without a view are skipped.
void KoStateUsingHammer::PushNeighbours() {
    const KoBoard& model = Logic().Board();
    KoBoardView& board = *_puzzleBoardView;
    const platform::Vector3 origin = board.GetAlignerForPoint(_hammeredSquare);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // The centre has no direction: its offset from the origin is zero.
            if (dx == 0 && dy == 0) continue;
            const VoPointInt2d at(_hammeredSquare.X + dx, _hammeredSquare.Y + dy);
            if (!model.IsPointOnBoard(at)) continue;
            KoGemGroupView* view = board.GetViewForPosition(at.X, at.Y, 0);
            if (view == nullptr) continue;
            const platform::Vector3 push =
                (board.GetAlignerForPoint(at) - origin).Normalized() * PushForce * PushFactor;
            view->ApplyForce({push.x, push.y}, KoGemGroupView::ForceCategory::Indirect);
        }
    }
}

VoCoroutineSequence KoStateUsingHammer::AnimateMatchingWithHammer(VoStateRef life) {
    auto* self = static_cast<KoStateUsingHammer*>(life.Get());
    if (self == nullptr) co_return;
    VoSoundManager::Instance()->PlayClip(self->_puzzleBoardView->MatchAudio(), 0.0f);
    // Column 2 still takes the plain blow, column 3 the right-hand one. Kept in a local so that
    // the cleanup after the wait matches the blow.
    const bool right = self->_hammeredSquare.X >= RightHandColumn;
    if (KoBoardSquareAnimator* square = self->_puzzleBoardView->GetSquareAnimator(self->_hammeredSquare)) {
        co_yield square->StartState(right ? SquareState::BeingHammeredRight : SquareState::BeingHammered, 0.0f);
        if ((self = static_cast<KoStateUsingHammer*>(life.Get())) == nullptr) co_return;
        // Looked up again because the square's animator may have changed during the wait.
        if ((square = self->_puzzleBoardView->GetSquareAnimator(self->_hammeredSquare)) != nullptr) {
            // The cleanup is not waited for; the queued Visible state follows it while the match
            // goes on.
            Release(square->StartState(
                right ? SquareState::BeingHammeredRightCleanup : SquareState::BeingHammeredCleanup, 0.0f));
            square->QueueState(SquareState::Visible);
        }
    }
    // The exchange passes the tree to the controller and nulls the member, so the destructor
    // cannot dispose it a second time.
    self->_matchController =
        KoMatchController::Create(std::exchange(self->_hammerResults, nullptr), nullptr, self->_puzzleBoardView,
                                  self->_puzzleHudView, self->_controller, nullptr);
    self->PushNeighbours();
    for (;;) {
        if ((self = static_cast<KoStateUsingHammer*>(life.Get())) == nullptr) co_return;
        // A missing controller ends the wait too, so the drop follows either way.
        if (self->_matchController == nullptr || self->_matchController->IsReadyToAdvance()) break;
        co_yield VoYield::Continue();
    }
    co_yield VoStateYield::StartState(std::make_shared<KoStateDroppingPieces>());
}
