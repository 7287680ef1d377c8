/*
 * Runs one spin of the reels: it takes the results from the logic, sends the old gems away, brings
 * the new ones in column by column and goes on to the reel laser check. AnimateSpinningGems leads,
 * starting a SpinGroup loop for a group and a SpinPiece loop for a piece, and hands them their
 * objects through members that they read in their first step. The results belong to the state
 * until its destructor, so the loops look the state up again after a wait before they use them.
 * Detached views are recycled once all the animations are over.
 */
#include "game/puzzle/states/KoStateSpinning.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include "engine/core/base/VoGlobals.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemSkinSelector.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace {

using namespace KoPuzzleStateHelpers;
using PieceState = KoGemPieceView::AnimationState;
using GroupState = KoGemGroupAnimator::AnimationState;
using Spring = KoReelSpringController::SpringState;
using Tag = KoGemPiece::Tag;

// Null once the state is gone; callers ask again after a wait.
KoStateSpinning* Self(const VoStateRef& life) { return static_cast<KoStateSpinning*>(life.Get()); }

// The piece view's indicator of the flicker colour at that order.
KoInOutAnimator* Indicator(const KoGemPieceView& view, Tag colour) {
    switch (colour) {
        case Tag::Blue: return view.BlueIndicator.Get();
        case Tag::Green: return view.GreenIndicator.Get();
        case Tag::Orange: return view.OrangeIndicator.Get();
        case Tag::Purple: return view.PurpleIndicator.Get();
        case Tag::Red: return view.RedIndicator.Get();
        case Tag::Wild: return view.WildIndicator.Get();
        case Tag::Yellow: return view.YellowIndicator.Get();
        // A tag with no indicator gives null, which SetIndicatorActive passes over.
        default: return nullptr;
    }
}

void SetIndicatorActive(const KoGemPieceView& view, Tag colour, bool active) {
    if (KoInOutAnimator* indicator = Indicator(view, colour))
        if (platform::SceneObject* object = indicator->GetSceneObject()) object->SetActive(active);
}

// The first flicker colour the piece carries, if any.
bool FirstColour(const KoGemPiece& piece, Tag& colour) {
    // The order of FlickerColours decides for a piece that carries several. When false is
    // returned, the output is left unset and must not be read.
    for (Tag candidate : KoStateSpinning::FlickerColours)
        if (piece.HasTag(candidate)) {
            colour = candidate;
            return true;
        }
    return false;
}

std::string LowerInvariant(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char may hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Guards the index into the flags, since the column comes from a result's position and not from
// the loop.
bool IsColumn(const std::vector<bool>& flags, int x) { return x >= 0 && x < static_cast<int>(flags.size()); }

}  // namespace

KoStateSpinning::KoStateSpinning() : KoStateSpinning(StateName) {}
KoStateSpinning::KoStateSpinning(std::string_view name) : KoStatePuzzleBase(name) {}

KoStateSpinning::~KoStateSpinning() {
    // Disposed of here and not at the end of the animation, as AnimateSpinningGems reads the
    // results across its waits.
    if (_spinResults != nullptr) std::exchange(_spinResults, nullptr)->Dispose();
}

KoMoveResults* KoStateSpinning::TakeSpinResults() { return Logic().SpinReels(); }

VoYieldInstruction* KoStateSpinning::DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) {
    Release(KoStatePuzzleBase::DoStart(previousStateName, dataFromPrevState));
    _puzzleHudView->SetShifterBig(false);
    _puzzleHudView->SetHammerBig(false);
    _puzzleBoardView->DisableButtons();
    _puzzleReelView->DisableButtons();
    Release(_puzzleHudView->DisableSpinButton());
    // Asked before TakeSpinResults, because that call performs the spin being charged for.
    if (!Logic().HasPerformedOneSpin()) ChargeLevel();
    _spinResults = TakeSpinResults();
    // The lists are looked up by the address of a mix, so entries from an earlier start must not
    // linger and match a new mix at the same address.
    _usedColours.clear();
    _controller->CancelHintTimer();
    StartLoop(VoCoroutine([life = Ref()] { return AnimateSpinningGems(life); }), AnimateLoopName, true);
    return VoYield::ContinueImmediately();
}

// Takes one life and one of each enabled boost. Without player data nothing is charged, but the
// move counter still presents its moves.
void KoStateSpinning::ChargeLevel() {
    KoGameLogic& logic = Logic();
    if (KoPlayerData* player = KoPlayerManager::Data()) {
        player->DecrementLives();
        const KoProgressSpot* spot = logic.CurrentSpot();
        // A spot with level number 12 gives "level12"; with no current spot it is "level0" and the
        // level key is empty.
        const std::string location = "level" + std::to_string(spot != nullptr ? spot->LevelNumber() : 0);
        const std::string levelKey = LowerInvariant(spot != nullptr ? spot->GetConfigFileName() : std::string());
        // A copy: charging may change the set.
        const std::set<ConsumableType> boosts = player->GetEnabledBoosts();
        for (ConsumableType type : boosts) {
            const std::shared_ptr<VoJsonDictionary> levelData = logic.GetLevelAnalyticsData();
            player->DecrementPowerups(type, location, levelKey, levelData.get(), 0);
        }
    }
    if (KoMoveCountAnimator* moves = _puzzleHudView->MoveCountAnimator()) {
        Release(moves->StartState(KoMoveCountAnimator::AnimationState::PresentMoves, 0.0f));
        moves->QueueState(KoMoveCountAnimator::AnimationState::Idle);
    }
}

// Lists the distinct colours in the order they first turn up: groups of red, blue and red again
// give {Red, Blue}. Empty elements and pieces without a flicker colour add nothing. The positions
// in this list are the indices that FinalIndex and FlickerSequence work with.
std::vector<Tag> KoStateSpinning::UsedColours(const KoGemMix& mix) {
    std::vector<Tag> used;
    for (int e = 0; e < mix.GetElementCount(); ++e) {
        const KoGemGroup* group = mix.GetGemForElement(e);
        if (group == nullptr) continue;
        for (const KoGemPiece* piece : group->Pieces()) {
            Tag colour;
            if (piece == nullptr || !FirstColour(*piece, colour)) continue;
            if (std::find(used.begin(), used.end(), colour) == used.end()) used.push_back(colour);
        }
    }
    return used;
}

const std::vector<Tag>& KoStateSpinning::UsedColoursOf(const KoGemMix& mix) {
    // Each mix is scanned once per spin, as several pieces may come from the same one. The result
    // refers into the cache, so SpinPiece copies it before its first wait.
    for (const auto& [collected, used] : _usedColours)
        if (collected == &mix) return used;
    return _usedColours.emplace_back(&mix, UsedColours(mix)).second;
}

int KoStateSpinning::FinalIndex(const std::vector<Tag>& used, const KoGemPiece& piece) {
    for (std::size_t i = 0; i < used.size(); ++i)
        if (piece.HasTag(used[i])) return static_cast<int>(i);
    // Also the answer for an empty list, so the caller must check that there are colours before
    // using it as an index.
    return 0;
}

// Picks the colours to flash before the final one, so that no two neighbours are equal and the
// last differs from the final colour. It is filled from the back because the fixed point is the
// end. Fewer than two colours cannot meet that rule and give an empty sequence.
std::vector<int> KoStateSpinning::FlickerSequence(int changes, int usedCount, int finalIndex) {
    if (changes <= 0 || usedCount < 2) return {};
    std::vector<int> sequence(static_cast<std::size_t>(changes));
    int following = finalIndex;
    for (int i = changes - 1; i >= 0; --i) {
        // Range excludes its end: k is in [0, usedCount - 2].
        int k = platform::Random::Range(0, usedCount - 1);
        // Stepping over the following index leaves the other colours equally likely. With 3
        // changes, 3 colours and final index 1, draws of 1, 0, 0 become 2, 0, 1 from the back, so
        // the sequence is {1, 0, 2} and then the final 1.
        if (k >= following) ++k;
        sequence[static_cast<std::size_t>(i)] = following = k;
    }
    return sequence;
}

// Has to run before DetachSpunAway, since it finds the views by their reel position. Doing all the
// pieces first also lets several pieces of one group start before that group is taken off the
// reel.
void KoStateSpinning::AnimateSpunAway(VoYieldRef<>& waitForSpunAwayPieces) {
    KoReelView& reels = *_puzzleReelView;
    for (int c = 0; c < _spinResults->GetNumberOfResultingActions(); ++c) {
        const auto* destroyed = _spinResults->ResultingAction(c)->As<KoMoveResultsGemPieceDestroyed>();
        if (destroyed == nullptr) continue;
        KoGemGroupView* groupView = reels.GetViewForPosition(destroyed->FinalPosition);
        KoGemPieceView* pieceView =
            groupView != nullptr ? groupView->GetViewForPiece(destroyed->DestroyedGemPiece()) : nullptr;
        // A destroyed piece without a view has nothing to animate, and its column's spring is then
        // left alone too.
        if (pieceView == nullptr) continue;
        if (KoReelSpringController* spring = reels.GetSpringControllerAt(destroyed->FinalPosition.X))
            spring->SetSpringState(Spring::Unloaded);
        // Joined into the caller's yield, so the recycling can wait for all of them together.
        waitForSpunAwayPieces =
            waitForSpunAwayPieces + pieceView->StartStateForAllAnimators(PieceState::SpunAway, 0.0f);
    }
}

void KoStateSpinning::DetachSpunAway(std::vector<platform::Ref<KoGemGroupView>>& detached) {
    KoReelView& reels = *_puzzleReelView;
    for (int c = 0; c < _spinResults->GetNumberOfResultingActions(); ++c) {
        const auto* destroyed = _spinResults->ResultingAction(c)->As<KoMoveResultsGemPieceDestroyed>();
        // A group can have several destroyed pieces. After the first has detached it, the position
        // has no view and the remaining records are skipped, which keeps a view from entering the
        // list twice.
        if (destroyed == nullptr || reels.GetViewForPosition(destroyed->FinalPosition) == nullptr) continue;
        // Frees the slot for the new gem while the old view goes on with its exit as a fake one.
        KoGemGroupView* view = reels.DetachGemAt(destroyed->FinalPosition);
        if (view == nullptr) continue;
        reels.AddFakeGemView(view);
        detached.emplace_back(Shared(view));
    }
}

VoCoroutineSequence KoStateSpinning::AnimateSpinningGems(VoStateRef life) {
    KoStateSpinning* self = Self(life);
    if (self == nullptr) co_return;
    VoYieldRef<> animationsDone = VoYield::ContinueImmediately();
    VoYieldRef<> waitForSpunAwayPieces = VoYield::ContinueImmediately();
    // These hold the two yields by reference and release them if the coroutine ends early, for
    // instance when the state is gone after a stagger wait.
    ReleaseAtExit heldAnimations{animationsDone};
    ReleaseAtExit heldSpunAway{waitForSpunAwayPieces};
    std::vector<platform::Ref<KoGemGroupView>> detached;
    if (self->_spinResults != nullptr) {
        self->AnimateSpunAway(waitForSpunAwayPieces);
        self->DetachSpunAway(detached);

        // One flag per column: a group has a result for each created piece, but its view must be
        // added once. The max keeps a negative width from turning into a huge size.
        std::vector<bool> placed(static_cast<std::size_t>(std::max(0, self->Logic().Reels().Dimensions().X)), false);
        for (int c = 0; c < self->_spinResults->GetNumberOfResultingActions(); ++c) {
            const auto* created = self->_spinResults->ResultingAction(c)->As<KoMoveResultsGemPieceCreated>();
            if (created == nullptr) continue;
            const int x = created->InitialPosition.X;
            if (!IsColumn(placed, x)) continue;
            if (!placed[static_cast<std::size_t>(x)]) {
                ++self->_staggerWaits;
                // The wait comes before the gem is added, so the columns start one after another.
                // With an interval of 0.1 seconds, three columns begin at 0.1, 0.2 and 0.3.
                co_yield VoYield::WaitForSeconds(self->_puzzleReelView->SpinStaggerInterval);
                // This check covers the created record as well, because it belongs to results that
                // are disposed of along with the state.
                if ((self = Self(life)) == nullptr) co_return;
                KoReelView& reels = *self->_puzzleReelView;
                reels.AddGem(self->Logic().Reels().GetGemAt(created->InitialPosition), created->InitialPosition);
                placed[static_cast<std::size_t>(x)] = true;
                KoGemGroupView* groupView = reels.GetViewForPosition(created->InitialPosition);
                KoGemGroupAnimator* animator = groupView != nullptr ? groupView->Animator.Get() : nullptr;
                // A group that can shoot loads its spring and spins up; another goes straight to
                // its idle.
                if (created->OwnerGroup()->OnCanShoot()) {
                    if (KoReelSpringController* spring = reels.GetSpringControllerAt(x))
                        spring->SetSpringState(Spring::Loaded);
                    // SpinGroup takes the animator from this member in its first step, so that
                    // step must come before the next column overwrites it.
                    self->_animatorToSpin = animator != nullptr ? platform::Ref<KoGemGroupAnimator>(Shared(animator))
                                                                : platform::Ref<KoGemGroupAnimator>();
                    VoCoroutine body = [life] { return SpinGroup(life); };
                    animationsDone = animationsDone + VoYield::WaitForLoop(std::move(body), GroupLoopName, true);
                } else if (animator != nullptr) {
                    Release(animator->StartState(GroupState::IdleReels, 0.0f));
                }
            }
            // Runs for the later pieces of a placed column too, which is why the reel view is
            // fetched again outside the block above.
            KoReelView& reels = *self->_puzzleReelView;
            const KoGemGroup* top = self->Logic().Reels().GetGemAt(x, 0, 0);
            // The last piece of the group in the column's first slot: index 2 in a group of three.
            const KoGemPiece* bottom = top != nullptr ? top->GetPieceAt(top->GetPieceCount() - 1) : nullptr;
            KoGemGroupView* groupView = reels.GetViewForPosition(created->InitialPosition);
            KoGemPieceView* pieceView =
                groupView != nullptr && bottom != nullptr ? groupView->GetViewForPiece(bottom) : nullptr;
            if (pieceView == nullptr) continue;
            // These three members are the arguments of SpinPiece and must stay unchanged until its
            // first step has copied them.
            self->_pieceViewToSpin = platform::Ref<KoGemPieceView>(Shared(pieceView));
            self->_pieceToSpin = bottom;
            self->_mixForPiece = created->SourceMix;
            if (created->OwnerGroup()->OnCanShoot()) {
                VoCoroutine body = [life] { return SpinPiece(life); };
                animationsDone =
                    animationsDone + VoYield::WaitForLoop(self->StartLoop(std::move(body), PieceLoopName, true));
            } else {
                Release(pieceView->StartStateForAllAnimators(PieceState::IdleReels, 0.0f));
            }
        }
    }
    // Played once the last column is placed, while the spin loops may still be running.
    if (const auto& audio = self->_puzzleReelView->SpinFullyCompleteAudio())
        VoSoundManager::Instance()->PlayClip(audio, 0.0f);

    // The exchange hands the yield over to the wait and leaves null behind, so the holder at the
    // top does not release it a second time.
    co_yield std::exchange(animationsDone, nullptr);
    if ((self = Self(life)) == nullptr) co_return;
    co_yield std::exchange(waitForSpunAwayPieces, nullptr);
    if ((self = Self(life)) == nullptr) co_return;

    std::shared_ptr<VoTemplatePoolManager> pools;
    if (VoGlobals::Instance().Contains<VoTemplatePoolManager>())
        pools = VoGlobals::Instance().Get<VoTemplatePoolManager>();
    // Not done earlier, because the views were still playing their exit. A view may have been
    // destroyed in the meantime, so the references are checked again.
    for (const platform::Ref<KoGemGroupView>& ref : detached) {
        KoGemGroupView* view = ref.Get();
        if (view == nullptr) continue;
        // The piece views are cleared out before the group's own object goes back to the pool.
        view->ClearPieceViews();
        platform::SceneObject* object = view->GetSceneObject();
        if (object == nullptr) continue;
        if (pools)
            pools->ReturnToPool(Shared(object));
        else
            KoGemPieceView::ReturnOrDestroy(*object);
    }
    co_yield self->StartNeighbourState(KoPuzzleStateId::CheckingReelLaser);
}

VoCoroutineSequence KoStateSpinning::SpinGroup(VoStateRef life) {
    KoStateSpinning* self = Self(life);
    if (self == nullptr) co_return;
    // Copied because the member will point at another column's animator by the time the spin-up
    // ends.
    const platform::Ref<KoGemGroupAnimator> animator = self->_animatorToSpin;
    if (KoGemGroupAnimator* spinning = animator.Get()) {
        co_yield spinning->StartState(GroupState::SpinningUp, 0.0f);
        // The animator is looked up again, as the view may have gone during the wait. The state is
        // not needed any more.
        if (KoGemGroupAnimator* idle = animator.Get()) Release(idle->StartState(GroupState::IdleReels, 0.0f));
    }
    co_yield VoYield::ContinueImmediately();
}

VoCoroutineSequence KoStateSpinning::SpinPiece(VoStateRef life) {
    KoStateSpinning* self = Self(life);
    if (self == nullptr) co_return;
    // The three arguments are copied before the first wait, as the next piece reuses the members.
    const platform::Ref<KoGemPieceView> ref = self->_pieceViewToSpin;
    const KoGemPiece* piece = self->_pieceToSpin;
    const KoGemMix* mix = self->_mixForPiece;
    KoGemPieceView* view = ref.Get();
    if (view == nullptr || piece == nullptr) co_return;
    // Started now but awaited at the very end, so the colour flicker below runs during the
    // spin-up. The holder releases it if the loop gives up midway.
    VoYieldRef<> spinningUp = view->StartStateForAllAnimators(PieceState::SpinningUp, 0.0f);
    ReleaseAtExit heldSpinningUp{spinningUp};

    const std::vector<Tag> used = mix != nullptr ? self->UsedColoursOf(*mix) : std::vector<Tag>{};
    const int finalIndex = FinalIndex(used, *piece);
    const std::vector<int> sequence =
        FlickerSequence(self->_puzzleReelView->NumberOfSpinChanges, static_cast<int>(used.size()), finalIndex);
    const float interval = self->_puzzleReelView->SpinColorChangeInterval;
    // The reference is used up before the first co_yield, since another SpinPiece may add to
    // _flickers while this one waits.
    Flicker& record = self->_flickers.emplace_back();
    for (int index : sequence) record.Shown.push_back(used[static_cast<std::size_t>(index)]);
    // Without colours FinalIndex still says 0, so the list must be checked before it is indexed.
    if (!used.empty()) record.Final = used[static_cast<std::size_t>(finalIndex)];
    // All indicators go off first, so that the loop lights one at a time whatever the view showed
    // before.
    for (Tag colour : FlickerColours) SetIndicatorActive(*view, colour, false);
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        // With colours {Red, Blue, Green} and the sequence {1, 0, 2}, the piece flashes blue, red
        // and green, with the previous indicator going off at each step; the skin then settles on
        // blue.
        if (i > 0) SetIndicatorActive(*view, used[static_cast<std::size_t>(sequence[i - 1])], false);
        const Tag colour = used[static_cast<std::size_t>(sequence[i])];
        SetIndicatorActive(*view, colour, true);
        co_yield VoYield::WaitForSeconds(interval);
        // Both can vanish during the interval: the view is used in the next step, and without the
        // state the spin no longer matters.
        if ((view = ref.Get()) == nullptr || Self(life) == nullptr) co_return;
    }
    // The last flash has no following step to turn it off, so it is done here before the skins
    // take over with the piece's real look.
    if (!sequence.empty()) SetIndicatorActive(*view, used[static_cast<std::size_t>(sequence.back())], false);
    for (const platform::Ref<KoGemSkinSelector>& skin : view->Skins)
        if (KoGemSkinSelector* selector = skin.Get()) selector->SetSkin(*piece);
    // Queued, not started, so that it follows the spin-up instead of cutting it short.
    view->QueueStateForAllAnimators(PieceState::IdleReels);
    co_yield std::exchange(spinningUp, nullptr);
}
