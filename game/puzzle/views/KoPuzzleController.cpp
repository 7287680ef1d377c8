/*
 * Connects a puzzle's game logic to its screen views: it tracks the live match controllers and the
 * hint deadline, maps bubble targets to world positions, and plays what scripted events queued.
 * Bubbles and highlights are handed on within the call, while custom animations go into five
 * parallel lists that a single update-phase loop drains from the head. That loop holds the
 * controller only weakly while suspended, and it is stopped by the destructor, by
 * KillAllMatchControllers or by itself once the queue stays empty. Logic must be set before
 * highlights can be applied; without it, event names use level 0.
 */
#include "game/puzzle/views/KoPuzzleController.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoSaturate.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "game/config/KoConfigTalkBubble.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsApplyPattern.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoListBasedAnimator.h"
#include "game/puzzle/views/KoMatchController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoPuzzleHudViewPlayerData.h"
#include "game/puzzle/views/KoReelView.h"
#include "game/puzzle/views/KoTutorialBubbleManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace {

using PieceState = KoGemPieceAnimator::AnimationState;

// The hint deadline and the checks against it all go through this cast, so they compare at the
// same float precision.
float Now() noexcept { return static_cast<float>(platform::Time::GetTime()); }

// A missing object gives the origin, the same answer GetPositionOfScreenElement has for an unknown
// target.
platform::Vector3 WorldPositionOf(const platform::SceneObject* object) noexcept {
    return object != nullptr ? object->GetPosition() : platform::Vector3{0.0f, 0.0f, 0.0f};
}

// The destroyed piece's group leaves the view and goes once its piece has played Destroyed.
void PresentDestroyed(KoBoardView& view, const KoMoveResultsGemPieceDestroyed& destroyed) {
    const VoPointInt3d at = destroyed.FinalPosition;
    // The cell must still show the destroyed group. If the view has nothing there, or another
    // group, nothing is detached or played.
    if (!view.HasGemAt(at, destroyed.DestroyedGemGroup())) return;
    // Looked up before the detach below, because the lookup goes by cell.
    KoGemGroupView* groupView = view.GetViewForPosition(at);
    if (!VoAssert::AssertIsNotNull(groupView)) return;
    view.DetachGemAt(at);
    KoGemPieceView* pieceView = groupView->GetViewForPieceIndex(0);
    if (!VoAssert::AssertIsNotNull(pieceView)) {
        // Nothing to play it out: the detached view goes back at once.
        groupView->ClearPieceViews();
        if (platform::SceneObject* object = groupView->GetSceneObject()) KoGemPieceView::ReturnOrDestroy(*object);
        return;
    }
    // Nobody waits on this animation, so the returned instruction chain is disposed of here
    // instead of being yielded.
    VoYieldInstruction::DisposeChain(pieceView->StartStateForAllAnimators(PieceState::Destroyed, 0.0f).Get());
    pieceView->DelayedDestroy(groupView, 0.0f);
}

void PresentCreated(KoBoardView& view, const KoMoveResultsGemPieceCreated& created) {
    const VoPointInt3d at = created.InitialPosition;
    const KoGemGroup* group = created.OwnerGroup();
    if (group == nullptr) return;
    // A group already shown at this cell is not added a second time, but its pieces still start
    // Presenting again below.
    if (!view.HasGemAt(at, group)) view.AddGem(group, at);
    KoGemGroupView* groupView = view.GetViewForGemAt(at, group);
    if (!VoAssert::AssertIsNotNull(groupView)) return;
    for (int i = 0; i < group->GetPieceCount(); ++i) {
        KoGemPieceView* pieceView = groupView->GetViewForPiece(group->GetPieceAt(i));
        if (!VoAssert::AssertIsNotNull(pieceView)) continue;
        VoYieldInstruction::DisposeChain(pieceView->StartStateForAllAnimators(PieceState::Presenting, 0.0f).Get());
        // Queued after the start above, so that the idle state follows the presentation instead of
        // replacing it.
        pieceView->QueueStateForAllAnimators(PieceState::IdleBoard);
    }
}

// A tool count with a level's display extra, which the level file gives
// unchecked: a sum past an int's range shows its end.
int CountWithExtra(int count, int extra) { return VoSaturateToInt32(static_cast<int64_t>(count) + extra); }

}  // namespace

// This form leaves _puzzleReels and _tutorialBubbleManager empty. ReelSquare positions then come
// out as the origin, highlight changes on the reels are skipped, and UpdateTalkBubbles drops its
// bubbles when its manager assertion fails.
KoPuzzleController::KoPuzzleController(const std::shared_ptr<KoBoardView>& puzzleBoard,
                                       const std::shared_ptr<KoGoalList>& goalList,
                                       const std::shared_ptr<platform::SceneObject>& spinButton,
                                       const std::shared_ptr<platform::SceneObject>& hammerButton,
                                       const std::shared_ptr<platform::SceneObject>& shifterButton,
                                       const std::shared_ptr<KoPuzzleHudView>& puzzleHudView) {
    VoAssert::AssertIsNotNull(puzzleBoard.get());
    VoAssert::AssertIsNotNull(goalList.get());
    VoAssert::AssertIsNotNull(spinButton.get());
    VoAssert::AssertIsNotNull(hammerButton.get());
    VoAssert::AssertIsNotNull(shifterButton.get());
    VoAssert::AssertIsNotNull(puzzleHudView.get());
    _puzzleBoard = puzzleBoard;
    _goalList = goalList;
    _spinButton = spinButton;
    _hammerButton = hammerButton;
    _shifterButton = shifterButton;
    _puzzleHudView = puzzleHudView;
}

KoPuzzleController::KoPuzzleController(const std::shared_ptr<KoBoardView>& puzzleBoard,
                                       const std::shared_ptr<KoReelView>& puzzleReels,
                                       const std::shared_ptr<KoGoalList>& goalList,
                                       const std::shared_ptr<platform::SceneObject>& spinButton,
                                       const std::shared_ptr<platform::SceneObject>& hammerButton,
                                       const std::shared_ptr<platform::SceneObject>& shifterButton,
                                       const std::shared_ptr<KoTutorialBubbleManager>& tutorialBubbleManager,
                                       const std::shared_ptr<KoPuzzleHudView>& puzzleHudView) {
    VoAssert::AssertIsNotNull(puzzleBoard.get());
    VoAssert::AssertIsNotNull(puzzleReels.get());
    VoAssert::AssertIsNotNull(goalList.get());
    VoAssert::AssertIsNotNull(spinButton.get());
    VoAssert::AssertIsNotNull(hammerButton.get());
    VoAssert::AssertIsNotNull(shifterButton.get());
    VoAssert::AssertIsNotNull(tutorialBubbleManager.get());
    VoAssert::AssertIsNotNull(puzzleHudView.get());
    _puzzleBoard = puzzleBoard;
    _puzzleReels = puzzleReels;
    _goalList = goalList;
    _spinButton = spinButton;
    _hammerButton = hammerButton;
    _shifterButton = shifterButton;
    _tutorialBubbleManager = tutorialBubbleManager;
    _puzzleHudView = puzzleHudView;
}

// The running loop has only a weak reference, so it never keeps the controller from reaching this
// point; its handle is a raw pointer and has to be disposed of here.
KoPuzzleController::~KoPuzzleController() { StopCustomAnimations(); }

KoBoardView* KoPuzzleController::PuzzleBoard() const noexcept { return _puzzleBoard.Get(); }
KoReelView* KoPuzzleController::PuzzleReels() const noexcept { return _puzzleReels.Get(); }
KoTutorialBubbleManager* KoPuzzleController::TutorialBubbleManager() const noexcept {
    return _tutorialBubbleManager.Get();
}

// The deadline is absolute: at time 12 a duration of 5 stores 17. A second call replaces the first
// deadline.
void KoPuzzleController::StartHintTimer(float duration) { _hintTimerExpiration = Now() + duration; }

// Stays true from the deadline on until the timer is cancelled or restarted. A negative expiration
// means no timer is set, and then this and IsHintTimerRunning are both false.
bool KoPuzzleController::HasHintTimerFired() const noexcept {
    return _hintTimerExpiration >= 0.0f && Now() >= _hintTimerExpiration;
}

bool KoPuzzleController::IsHintTimerRunning() const noexcept {
    return _hintTimerExpiration >= 0.0f && Now() < _hintTimerExpiration;
}

// Nulls are kept out because the other methods dereference the entries unchecked. Duplicates are
// not filtered: a controller added twice has two entries, and one removal takes out only the
// first.
void KoPuzzleController::AddMatchController(const std::shared_ptr<KoMatchController>& matchController) {
    if (matchController) _matchControllers.push_back(matchController);
}

void KoPuzzleController::RemoveMatchController(const KoMatchController* matchController) {
    auto found = std::find_if(_matchControllers.begin(), _matchControllers.end(),
                              [matchController](const auto& live) { return live.get() == matchController; });
    // Erased after the list holds no more reference to it, so a controller
    // that removes itself is not destroyed inside the list's erase.
    if (found == _matchControllers.end()) return;
    std::shared_ptr<KoMatchController> keep = std::move(*found);
    _matchControllers.erase(found);
}

bool KoPuzzleController::AreMatchControllersReadyForGoalPresent() const {
    return std::all_of(_matchControllers.begin(), _matchControllers.end(),
                       [](const auto& live) { return live->IsReadyForGoalPresent(); });
}

void KoPuzzleController::KillAllMatchControllers() {
    // The front is read anew on each pass and no iterator is held, since a kill may take the
    // controller out of this same list.
    while (!_matchControllers.empty()) {
        // This reference keeps the controller alive through its own kill, even if the list drops
        // it meanwhile.
        std::shared_ptr<KoMatchController> first = _matchControllers.front();
        const std::size_t before = _matchControllers.size();
        first->KillCoroutine();
        // A controller that failed to leave the list must not stall the loop.
        if (_matchControllers.size() == before) RemoveMatchController(first.get());
    }
    // The queue stays: a later update starts a new loop on it.
    StopCustomAnimations();
}

// The returned pointer owns nothing. The list's entry does, so removing that controller can end
// its life.
KoMatchController* KoPuzzleController::FindMatchControllerThatMakesBurst() const {
    for (const auto& live : _matchControllers) {
        if (KoMoveResultsGemPieceCreated::BurstCreationOf(live->BurstCreationResults) != nullptr) return live.get();
    }
    return nullptr;
}

// ---- screen elements ----

platform::Vector3 KoPuzzleController::GetPositionOfScreenElement(TalkBubbleTarget target, VoPointInt2d cell) const {
    // A missing board, reel view or goal list breaks out to the origin below. The cell matters
    // only for the two square targets.
    switch (target) {
        case TalkBubbleTarget::BoardSquare:
            if (const KoBoardView* board = _puzzleBoard.Get()) return board->GetAlignerForPoint(cell);
            break;
        case TalkBubbleTarget::ReelSquare:
            if (const KoReelView* reels = _puzzleReels.Get()) return reels->GetAlignerForPoint(cell);
            break;
        case TalkBubbleTarget::GoalPanel:
            if (const KoGoalList* goals = _goalList.Get()) return WorldPositionOf(goals->GetSceneObject());
            break;
        case TalkBubbleTarget::SpinButton: return WorldPositionOf(_spinButton.Get());
        case TalkBubbleTarget::HammerTrick: return WorldPositionOf(_hammerButton.Get());
        case TalkBubbleTarget::ShifterTrick: return WorldPositionOf(_shifterButton.Get());
        default: break;
    }
    return {0.0f, 0.0f, 0.0f};
}

// ---- talk bubbles ----

std::string KoPuzzleController::MakeTalkBubbleEventName(const std::string& eventName) const {
    int levelNumber = 0;
    // Without Logic or a current spot the number stays 0, so an event "Tap" is named "00_Tap".
    if (const KoProgressSpot* spot = Logic != nullptr ? Logic->CurrentSpot() : nullptr) {
        switch (spot->Mode()) {
            case KoProgressSpot::GameMode::MainSequence:
            case KoProgressSpot::GameMode::TestSequence:
            case KoProgressSpot::GameMode::ShelfSequence: levelNumber = spot->LevelNumber(); break;
            default: break;
        }
    }
    return FormatTalkBubbleEventName(levelNumber, eventName);
}

std::string KoPuzzleController::FormatTalkBubbleEventName(int levelNumber, const std::string& eventName) {
    // Widened before the sign is flipped, because the lowest int, -2147483648, has no positive
    // counterpart in an int.
    const long long magnitude = levelNumber < 0 ? -static_cast<long long>(levelNumber) : levelNumber;
    std::string digits = std::to_string(magnitude);
    // Padding comes before the sign, so the two digits are counted without it: 7 gives "07", 123
    // stays as it is, and -7 becomes "-07".
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    if (levelNumber < 0) digits.insert(0, 1, '-');
    return digits + "_" + eventName;
}

void KoPuzzleController::UpdateTalkBubbles(TalkBubbles& bubbles, std::vector<std::string>& eventNames) {
    if (bubbles.empty()) return;
    // Earlier bubbles of the phase are dropped.
    const std::shared_ptr<const KoConfigTalkBubble> bubble = bubbles.back();
    // The bubble and its name are both copied out before the clears below destroy the list
    // entries. With no name queued, level 7 yields "07_".
    const std::string eventName = eventNames.empty() ? std::string() : eventNames.back();
    // Emptied before the manager is checked, so bubbles that cannot be shown are dropped and do
    // not turn up in a later phase.
    bubbles.clear();
    eventNames.clear();
    KoTutorialBubbleManager* manager = _tutorialBubbleManager.Get();
    if (bubble == nullptr || !VoAssert::AssertIsNotNull(manager)) return;
    manager->RunTalkBubble(*bubble, MakeTalkBubbleEventName(eventName));
}

// ---- dimmer highlights ----

void KoPuzzleController::UpdateHilights(HilightSlides& slides) {
    if (Logic == nullptr) return;
    KoMoveResults* results = Logic->ApplyDimmerSlides(slides);
    if (results == nullptr) return;
    for (KoMoveResults* result : results->GetFlattenedResultTree()) {
        // The direct parent names the board that the change belongs to, so a result under any
        // other kind of parent, or under none, is skipped.
        const KoMoveResultsApplyPattern* apply =
            result->Parent != nullptr ? result->Parent->As<KoMoveResultsApplyPattern>() : nullptr;
        if (apply == nullptr) continue;
        // The reels are recognised by address; any other board is shown on the main board's view.
        // The cast gives both branches the same pointer type.
        KoBoardView* view =
            apply->WhichBoard == &Logic->Reels() ? static_cast<KoBoardView*>(_puzzleReels.Get()) : _puzzleBoard.Get();
        if (view == nullptr) continue;
        if (const auto* destroyed = result->As<KoMoveResultsGemPieceDestroyed>()) {
            PresentDestroyed(*view, *destroyed);
        } else if (const auto* created = result->As<KoMoveResultsGemPieceCreated>()) {
            PresentCreated(*view, *created);
        }
    }
    // Disposed of only after the walk, because the loop's pointers come from this tree.
    results->Dispose();
    slides.clear();
}

// ---- custom animations ----

void KoPuzzleController::UpdateCustomAnimations(std::vector<int>& numbers, std::vector<bool>& targets,
                                                std::vector<bool>& waits, std::vector<TrickType>& trickTypes,
                                                std::vector<int>& trickExtras) {
    // The five lists are filled together; a short one must not leave the queue ragged.
    const std::size_t count =
        std::min({numbers.size(), targets.size(), waits.size(), trickTypes.size(), trickExtras.size()});
    VoAssert::IsTrue(count == numbers.size() && count == targets.size() && count == waits.size() &&
                         count == trickTypes.size() && count == trickExtras.size(),
                     "Custom animation lists differ in length.");
    // With lengths 3, 3, 2, 3 and 3, count is 2: the first two entries of each list are queued,
    // and the remainder is discarded by the clears below.
    _animationNumbers.insert(_animationNumbers.end(), numbers.begin(), numbers.begin() + count);
    _animationTargets.insert(_animationTargets.end(), targets.begin(), targets.begin() + count);
    _animationWaits.insert(_animationWaits.end(), waits.begin(), waits.begin() + count);
    _animationTrickTypes.insert(_animationTrickTypes.end(), trickTypes.begin(), trickTypes.begin() + count);
    _animationTrickExtras.insert(_animationTrickExtras.end(), trickExtras.begin(), trickExtras.begin() + count);
    numbers.clear();
    targets.clear();
    waits.clear();
    trickTypes.clear();
    trickExtras.clear();
    // A running loop finds the new entries by itself, and a second loop would compete for the same
    // head. The test looks at the whole queue, not just the new entries, so entries left over from
    // KillAllMatchControllers start playing again even if this call brought none.
    if (_customAnimationsRunner != nullptr || _animationNumbers.empty()) return;
    // The loop gets a weak reference so that a long animation cannot prolong the controller's
    // life.
    std::weak_ptr<KoPuzzleController> weak = WeakSelf<KoPuzzleController>();
    VoLoopHandleCreator creator = VoMasterLoopRunner::Instance().StartLoop(
        VoCoroutine([weak] { return RunCustomAnimations(weak); }), CustomAnimationsLoopName, true, VoLoopPhase::Update);
    _customAnimationsRunner = creator.CreateHandle();
}

void KoPuzzleController::StopCustomAnimations() {
    // The field is nulled before the handle is disposed of, so a nested call finds nothing to stop
    // and IsRunningCustomAnimations is already false. Calling this with no loop running does
    // nothing.
    if (_customAnimationsRunner != nullptr) std::exchange(_customAnimationsRunner, nullptr)->Dispose();
}

// The queue must not be empty, since the front of each list is read unchecked.
VoYieldInstruction* KoPuzzleController::StartCustomAnimationHead() {
    const bool infiniteHammers = Logic != nullptr && Logic->InfiniteHammers;
    const bool infiniteShifters = Logic != nullptr && Logic->InfiniteShifters;
    KoPuzzleHudView* hud = _puzzleHudView.Get();
    const IKoPuzzleHudPlayerData& player = IKoPuzzleHudPlayerData::Current();
    // Only the displayed count changes: a total of 3 with an extra of 2 shows 5, and the player's
    // total is left alone. This happens even if no animator is found below.
    switch (_animationTrickTypes.front()) {
        case TrickType::Hammer:
            if (hud != nullptr)
                hud->SetHammerValue(
                    CountWithExtra(player.GetPowerupTotal(ConsumableType::Hammer), _animationTrickExtras.front()),
                    infiniteHammers);
            break;
        case TrickType::Shifter:
            if (hud != nullptr)
                hud->SetShifterValue(
                    CountWithExtra(player.GetPowerupTotal(ConsumableType::Shifter), _animationTrickExtras.front()),
                    infiniteShifters);
            break;
        default: break;
    }
    KoListBasedAnimator* animator = nullptr;
    // True plays the entry on the HUD's list animator, false on the board's.
    if (_animationTargets.front()) {
        animator = hud != nullptr ? hud->ListAnimator.Get() : nullptr;
    } else if (KoBoardView* board = _puzzleBoard.Get()) {
        animator = board->ListAnimator.Get();
    }
    // A wait that ends at once lets the loop pop this entry and go on to the next, so a missing
    // animator does not block the queue.
    if (!VoAssert::AssertIsNotNull(animator)) return VoYield::ContinueImmediately();
    return animator->StartListItem(_animationNumbers.front(), 0.0f);
}

// The five lists must lose their heads together, since one index describes one animation across
// all of them. The caller checks that the queue is not empty; erasing from an empty vector is
// undefined.
void KoPuzzleController::PopCustomAnimationHead() {
    _animationNumbers.erase(_animationNumbers.begin());
    _animationTargets.erase(_animationTargets.begin());
    _animationWaits.erase(_animationWaits.begin());
    _animationTrickTypes.erase(_animationTrickTypes.begin());
    _animationTrickExtras.erase(_animationTrickExtras.begin());
}

// Static, with a weak reference, so the suspended sequence never depends on a live controller. The
// strong reference is taken for each stretch of work and released before the waits.
VoCoroutineSequence KoPuzzleController::RunCustomAnimations(std::weak_ptr<KoPuzzleController> weak) {
    while (true) {
        auto self = VoLockLive(weak);
        // The code below uses self unchecked, so it relies on Stop ending the sequence here.
        if (!self) co_yield VoYield::Stop();
        while (!self->_animationNumbers.empty()) {
            VoYieldInstruction* wait = self->StartCustomAnimationHead();
            // The flag belongs to the next entry and says whether that one waits for the head to
            // finish. With waits {false, true, false}, the second entry starts after the first has
            // ended, and the third starts together with the second. A lone head is not waited for,
            // so an entry appended afterwards does not wait for it, whatever its flag.
            if (self->_animationWaits.size() > 1 && self->_animationWaits[1]) {
                // Released before suspending; otherwise the loop itself would keep the controller
                // alive for the length of the animation.
                self.reset();
                co_yield wait;
                self = VoLockLive(weak);
                if (!self) co_yield VoYield::Stop();
            } else {
                VoYieldInstruction::DisposeChain(wait);
            }
            // The head leaves the queue only after its wait, so QueuedCustomAnimationCount
            // includes an entry being waited for. If the loop is stopped during that wait, the
            // next loop starts the same entry again.
            if (!self->_animationNumbers.empty()) self->PopCustomAnimationHead();
        }
        self.reset();
        // One more step passes before the loop gives up. An update arriving in between sees a
        // runner and only appends, and the check below then sends the loop round again.
        co_yield VoYield::Continue();
        self = VoLockLive(weak);
        if (!self) co_yield VoYield::Stop();
        if (self->_animationNumbers.empty()) {
            // Clears the runner before the loop ends, so that the next update sees none and starts
            // a new loop. It has to come before Stop, after which nothing here runs.
            self->StopCustomAnimations();
            co_yield VoYield::Stop();
        }
    }
}
