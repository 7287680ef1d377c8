/*
 * Replays what the board does by itself after a move, phase by phase. DoStart asks the rules for
 * the results and, if there are any, starts WaitForAnimations, which walks the phases in order,
 * lets a method for each kind start the animations, and waits on the chain they build. Small
 * coroutines do the follow-up work; they take their views from member fields that serve as
 * hand-over slots. The coroutines hold a reference to the state and look it up again after a wait,
 * since the state may be gone by then. DoStop finishes covers and hits that were cut short.
 */
#include "game/puzzle/states/KoStateRunningPostMoveActions.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSlider.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGemActivating.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemStrengthened.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateCheckingGameOver.h"
#include "game/puzzle/states/KoStateDrop.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoDamageLook.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemSkinSelector.h"
#include "game/puzzle/views/KoGemView.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace {

using namespace KoPuzzleStateHelpers;
using Self = KoStateRunningPostMoveActions;
using PieceState = KoGemPieceAnimator::AnimationState;
using Created = KoMoveResultsGemPieceCreated;
using Strengthened = KoMoveResultsGemPieceStrengthened;
using Destroyed = KoMoveResultsGemPieceDestroyed;
using Activating = KoMoveResultsGemPieceActivating;

constexpr const char* FlyingLayer = "Flying Gems";
constexpr const char* RestingLayer = "Resting Gems";

// Gives null once the state is gone. The cast is unchecked, so life must come from a
// KoStateRunningPostMoveActions, as the Ref() captures below do.
Self* Live(const VoStateRef& life) { return static_cast<Self*>(life.Get()); }

template <class T>
platform::Ref<T> RefTo(T* object) {
    if (object == nullptr) return {};
    return platform::Ref<T>(std::dynamic_pointer_cast<T>(object->shared_from_this()));
}

bool IsPowerup(const KoGemPiece* piece) { return piece != nullptr && piece->HasTag(KoGemPiece::Tag::Tappable); }

// A result with several contributors has no single source, so none of them plays the acting
// animation.
KoGemPiece* OnlySource(const std::vector<KoGemPiece*>& pieces) { return pieces.size() == 1 ? pieces.front() : nullptr; }

void SlideAnimator(KoGemPieceAnimator* animator, platform::Vector3 destination, float speed) {
    VoSlider* slider = animator != nullptr ? animator->MasterSlider() : nullptr;
    if (slider == nullptr) return;
    if (speed > 0.0f) slider->SlideSpeed = speed;
    slider->SetEaseIn(true);
    slider->SetEaseOut(true);
    slider->SlideTo({destination.x, destination.y});
}

std::vector<KoMoveResults*> Flattened(KoMoveResults* phase) {
    std::vector<KoMoveResults*> nodes;
    phase->GetFlattenedResultTree(nodes);
    return nodes;
}

}  // namespace

KoStateRunningPostMoveActions::KoStateRunningPostMoveActions() : KoStateMatchProcessingStep(StateName) {}

KoStateRunningPostMoveActions::~KoStateRunningPostMoveActions() {
    // This state owns the results. The pointer is cleared before Dispose runs, so they are not
    // disposed twice.
    if (_postMoveResults != nullptr) std::exchange(_postMoveResults, nullptr)->Dispose();
}

// The share of the current delay that is still to go. With delays {3, 5}, GemMixIndex 1 and
// TimeUntilAction 2 the result is 2 / 5 = 0.4. An index outside the list or a delay below 1 gives
// 0, which also keeps the division away from zero. The result is not capped, so a TimeUntilAction
// above the delay gives more than 1.
float KoStateRunningPostMoveActions::CooldownRatio(const KoGemPiece& piece) {
    const std::vector<int>* delays = piece.GemMixDelays.get();
    if (delays == nullptr || piece.GemMixIndex < 0 || piece.GemMixIndex >= static_cast<int>(delays->size()))
        return 0.0f;
    const int delay = (*delays)[static_cast<std::size_t>(piece.GemMixIndex)];
    return delay >= 1 ? static_cast<float>(piece.TimeUntilAction) / static_cast<float>(delay) : 0.0f;
}

// Names the phase whose animations may run together with those of the given one. A spreading phase
// can follow itself, so IceMaker, SpreadIce, SpreadIce become one chain that is waited for after
// the last. HopFrogs leads into SpawnFrogs, which leads nowhere, so that chain is two phases long
// at most.
std::optional<KoStateRunningPostMoveActions::Reason> KoStateRunningPostMoveActions::CarriedInto(Reason phase) {
    switch (phase) {
        case Reason::IceMaker:
        case Reason::SpreadIce: return Reason::SpreadIce;
        case Reason::LavaMaker:
        case Reason::SpreadLava: return Reason::SpreadLava;
        case Reason::HopFrogs: return Reason::SpawnFrogs;
        default: return std::nullopt;
    }
}

// Picks where a frog that leaves the board slides to: the nearest lower row of its column with a
// piece that is not a powerup. Empty squares and powerups are passed over. From row 4, with row 3
// empty, a powerup in row 2 and a plain piece in row 1, the target is row 1; with nothing in the
// way it is row -1, one past the edge.
VoPointInt3d KoStateRunningPostMoveActions::HopAwayTarget(const KoBoard& board, VoPointInt3d from) {
    for (int y = from.Y - 1; y >= 0; --y) {
        const KoGemGroup* group = board.GetGemAt(from.X, y, 0);
        const KoGemPiece* top = group != nullptr ? group->GetTopmostPiece() : nullptr;
        if (top != nullptr && !IsPowerup(top)) return {from.X, y, 0};
    }
    return {from.X, -1, 0};
}

// Counts how many rows beyond its square a new frog starts: 1, plus one for each empty or powerup
// square up to the first other piece. On a board 9 rows high, a frog for row 6 with rows 7 and 8
// empty gets 3 and starts at row 9, just off the board. With a plain piece in row 7 it gets 1 and
// starts at that piece's square.
int KoStateRunningPostMoveActions::SpawnRise(const KoBoard& board, VoPointInt3d square) {
    int rise = 1;
    for (int y = square.Y + 1; y < board.Dimensions().Y; ++y) {
        const KoGemGroup* group = board.GetGemAt(square.X, y, 0);
        const KoGemPiece* top = group != nullptr ? group->GetTopmostPiece() : nullptr;
        if (top != nullptr && !IsPowerup(top)) break;
        ++rise;
    }
    return rise;
}

// Paired with ChomperRestState: both test TimeUntilAction the same way, so the state played on the
// way back leads into the matching rest state. Change the two together.
KoStateRunningPostMoveActions::PieceState KoStateRunningPostMoveActions::ChomperReturnState(const KoGemPiece& chomper) {
    return chomper.TimeUntilAction != 0 ? PieceState::ReturningToIdleBoard : PieceState::ReturningToReady;
}

KoStateRunningPostMoveActions::PieceState KoStateRunningPostMoveActions::ChomperRestState(const KoGemPiece& chomper) {
    return chomper.TimeUntilAction != 0 ? PieceState::IdleBoard : PieceState::Ready;
}

VoYieldInstruction* KoStateRunningPostMoveActions::DoStart(const std::string& previousStateName,
                                                           const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    if (_postMoveResults != nullptr) std::exchange(_postMoveResults, nullptr)->Dispose();
    _pieceDropAfter = false;
    _postMoveResults = Logic().CheckPostMoveActions(_pieceDropAfter);
    // Comes before the test for results, because the cooldowns have to show their new values even
    // when nothing acts and the state moves straight on.
    UpdateCooldownMeters();
    if (_postMoveResults == nullptr) return VoStateYield::StartState(std::make_shared<KoStateCheckingGameOver>()).Get();
    StartLoop(VoCoroutine([life = Ref()] { return WaitForAnimations(life); }), WaitLoopName, true);
    return VoYield::ContinueImmediately();
}

void KoStateRunningPostMoveActions::UpdateCooldownMeters() {
    const KoBoard& board = Logic().Board();
    KoBoardView& view = *_puzzleBoardView;
    for (int x = 0; x < board.Dimensions().X; ++x)
        for (int y = 0; y < board.Dimensions().Y; ++y) {
            const KoGemGroup* group = board.GetGemAt(x, y, 0);
            if (group == nullptr) continue;
            const KoGemPiece* piece = group->GetTopmostPiece();
            KoGemGroupView* groupView = view.GetViewForGemAt(VoPointInt3d(x, y, 0), group);
            if (piece == nullptr || groupView == nullptr || piece->GemMixDelays == nullptr ||
                piece->GemMixDelays->empty())
                continue;
            KoGemPieceView* pieceView = groupView->GetViewForPieceIndex(0);
            if (pieceView == nullptr) continue;
            const float ratio = CooldownRatio(*piece);
            // Kept so that the zero set for a full meter lasts for this one update; without the
            // restore the meter would also jump on later turns.
            const float fillTime = pieceView->ProgressMeterFillTime;
            // A filled meter jumps instead of animating.
            if (ratio >= 1.0f) pieceView->ProgressMeterFillTime = 0.0f;
            pieceView->UpdateCooldownMeter(ratio, 0.0f);
            pieceView->ProgressMeterFillTime = fillTime;
        }
}

VoYieldRef<> KoStateRunningPostMoveActions::DeactivateReadyForCombo() {
    return KoDeactivateReadyForCombo(*_puzzleBoardView, Logic().Board());
}

void KoStateRunningPostMoveActions::AnimateSource(KoGemPiece* source, float delay, VoYieldRef<>& chain) {
    if (source == nullptr) return;
    KoGemPieceView* view = _puzzleBoardView->GetViewForGemPiece(source);
    if (view == nullptr) return;
    // One source can contribute to several results of a phase. This test lets it act once, and it
    // also leaves alone a piece that is only just appearing.
    if (view->HasStateInAnyAnimator(PieceState::ActingBetweenTurns) || view->HasStateInAnyAnimator(PieceState::Created))
        return;
    chain = chain + view->StartStateForTopmostAnimator(PieceState::ActingBetweenTurns, *source, delay);
    view->QueueStateForTopmostAnimator(PieceState::IdleBoard, *source);
}

void KoStateRunningPostMoveActions::Strengthen(KoMoveResults* node, bool chainCreated, VoYieldRef<>& chain) {
    auto* strengthened = node->As<Strengthened>();
    KoGemGroupView* group = _puzzleBoardView->GetViewForPosition(strengthened->InitialPosition);
    KoGemPieceView* view = group != nullptr ? group->GetViewForPiece(strengthened->AffectedPiece()) : nullptr;
    if (view != nullptr) {
        // Hands the old hit look to PlayCoveredAndDeactivate. For a piece going from 1 extra hit
        // to 2, the animator of hit 1 plays Covered while that of hit 2 plays Created. The fields
        // hold one piece at a time, so the coroutine has to copy them before the next node
        // overwrites them.
        _shouldHide = view->HideUnusedDamageFrames;
        _coveredAnimator = view->GetAnimator(strengthened->InitialExtraHits);
        _coveredIndex = strengthened->InitialExtraHits;
        _coveredPiece = view;
        if (_shouldHide) _pendingHits.push_back({RefTo(view), _coveredIndex});
        StartLoop(VoCoroutine([life = Ref()] { return PlayCoveredAndDeactivate(life); }), "Play covered and deactivate",
                  true);
        view->EnableHit(strengthened->FinalExtraHits);
        // The meter of the hits taken follows the hits left, as a damage moves it.
        if (const KoGemPiece* piece = strengthened->AffectedPiece())
            view->UpdateFillMeter(KoDamageLook::FillRatio(piece->MaxExtraHits, strengthened->FinalExtraHits),
                                  node->DeltaTime);
        if (KoGemPieceAnimator* animator = view->GetAnimator(strengthened->FinalExtraHits)) {
            VoYieldRef<> created = animator->StartState(PieceState::Created, node->DeltaTime);
            // For a strengthened piece, ice waits until the new look has appeared. Lava and vines
            // pass false, and there only the source's animation holds up the phase.
            if (chainCreated)
                chain = chain + created;
            else
                Release(created);
        }
    }
    AnimateSource(OnlySource(strengthened->ContributingPieces), node->DeltaTime, chain);
}

Created* KoStateRunningPostMoveActions::StrengthenedOrCreated(KoMoveResults* node, bool chainCreated,
                                                              VoYieldRef<>& chain) {
    // Deals with a strengthened piece completely and returns null, so the caller's loop goes on
    // with the next node. A created piece only has its source animated here, because how its view
    // gets onto the board differs between ice, lava and vines. Other nodes give null too.
    if (node->As<Strengthened>() != nullptr) {
        Strengthen(node, chainCreated, chain);
        return nullptr;
    }
    auto* created = node->As<Created>();
    if (created != nullptr) AnimateSource(OnlySource(created->ContributingPieces), node->DeltaTime, chain);
    return created;
}

void KoStateRunningPostMoveActions::IcePhase(KoMoveResults* phase, VoYieldRef<>& chain) {
    KoBoardView& board = *_puzzleBoardView;
    for (KoMoveResults* node : Flattened(phase)) {
        Created* created = StrengthenedOrCreated(node, true, chain);
        if (created == nullptr) continue;
        KoGemPieceView* view = nullptr;
        if (KoGemGroupView* existing = board.GetViewForPosition(created->InitialPosition)) {
            // Ice can land on a group that is already shown; that view is redrawn from the owner
            // group, which holds the new piece. The pieces are sent to idle first, so that the
            // Created start further down is the last one the new piece gets.
            existing->RenderGem(*created->OwnerGroup());
            for (int i = 0; i < existing->GetNumberOfPieces(); ++i)
                if (KoGemPieceView* piece = existing->GetViewForPieceIndex(i))
                    Release(piece->StartStateForAllAnimators(PieceState::IdleBoard, 0.0f));
            view = existing->GetViewForPiece(created->CreatedPiece());
        } else {
            board.AddGem(created->OwnerGroup(), created->InitialPosition);
            KoGemGroupView* added = board.GetViewForPosition(created->InitialPosition);
            view = added != nullptr ? added->GetViewForPieceIndex(0) : nullptr;
        }
        if (view != nullptr)
            chain = chain +
                    view->StartStateForTopmostAnimator(PieceState::Created, *created->CreatedPiece(), node->DeltaTime);
    }
}

void KoStateRunningPostMoveActions::LavaPhase(KoMoveResults* phase, VoYieldRef<>& chain) {
    KoBoardView& board = *_puzzleBoardView;
    for (KoMoveResults* node : Flattened(phase)) {
        Created* created = StrengthenedOrCreated(node, false, chain);
        if (created == nullptr) continue;
        KoGemGroupView* covered = board.GetViewForPosition(created->InitialPosition);
        // Detaching takes the covered view off the grid without ending it, which frees the square
        // for the lava's own view. The old view lives on until CoverAndDestroy has played its end.
        if (covered != nullptr) board.DetachGemAt(created->InitialPosition);
        board.AddGem(created->OwnerGroup(), created->InitialPosition);
        KoGemGroupView* lava = board.GetViewForPosition(created->InitialPosition);
        KoGemPieceView* view = lava != nullptr ? lava->GetViewForPieceIndex(0) : nullptr;
        if (lava != nullptr && covered != nullptr) lava->SetSortingLayer(FlyingLayer);
        if (view != nullptr) {
            chain = chain + view->StartStateForAllAnimators(PieceState::Created, 0.0f);
            view->QueueStateForAllAnimators(PieceState::IdleBoard);
            for (const auto& skin : view->Skins)
                if (KoGemSkinSelector* selector = skin.Get()) selector->SetSkin(*created->CreatedPiece());
        }
        if (covered != nullptr && lava != nullptr) {
            _coverGroupView = covered;
            _lavaGroup = lava;
            // The pair is recorded before the loop starts: if the state stops while the cover
            // animation runs, DoStop finds it here and finishes the job.
            _pendingCovers.push_back({RefTo(covered), RefTo(lava)});
            StartLoop(VoCoroutine([life = Ref()] { return CoverAndDestroy(life); }), "Cover and Destroy", true);
        }
    }
}

void KoStateRunningPostMoveActions::VinesPhase(KoMoveResults* phase, VoYieldRef<>& chain) {
    for (KoMoveResults* node : Flattened(phase)) {
        Created* created = StrengthenedOrCreated(node, false, chain);
        if (created == nullptr) continue;
        KoGemGroupView* group = _puzzleBoardView->GetViewForPosition(created->InitialPosition);
        if (group == nullptr) continue;
        // Vines redraw a group view in place and skip a square without one, unlike ice, which adds
        // a view there. The new piece's animation is not part of the wait; only the animation of
        // its source is.
        group->RenderGem(*created->OwnerGroup());
        for (int i = 0; i < group->GetNumberOfPieces(); ++i)
            if (KoGemPieceView* piece = group->GetViewForPieceIndex(i))
                Release(piece->StartStateForAllAnimators(PieceState::IdleBoard, 0.0f));
        if (KoGemPieceView* view = group->GetViewForPiece(created->CreatedPiece())) {
            Release(view->StartStateForTopmostAnimator(PieceState::Created, *created->CreatedPiece(), node->DeltaTime));
            view->QueueStateForTopmostAnimator(PieceState::IdleBoard, *created->CreatedPiece());
        }
    }
}

void KoStateRunningPostMoveActions::Chompers(KoMoveResults* phase, VoYieldRef<>& chain) {
    KoBoardView& board = *_puzzleBoardView;
    // Walks the direct children and not the flattened tree, so results nested below a chomp are
    // not treated as chomps of their own.
    for (int c = 0; c < phase->GetNumberOfResultingActions(); ++c) {
        auto* node = phase->ResultingAction(c)->As<Activating>();
        if (node == nullptr) continue;
        KoGemPiece* chomper = node->AffectedPiece();
        KoGemGroupView* group = board.GetViewForPosition(node->InitialPosition);
        KoGemPieceView* view = group != nullptr ? group->GetViewForPieceIndex(0) : nullptr;
        if (view == nullptr) continue;
        if (node->Initiator == Activating::Reason::PreparingToChomp) {
            if (chomper->TimeUntilAction != 0) continue;
            chain = chain + view->StartStateForTopmostAnimator(PieceState::GettingReady, *chomper, 0.0f);
            view->QueueStateForTopmostAnimator(PieceState::Ready, *chomper);
            continue;
        }
        const VoPointInt3d chomped(node->InitialPosition.X, node->InitialPosition.Y, 0);
        // The eaten pieces move into the chomper's group view before their old view is removed, so
        // they are still there during the bite; ChompAndDestroy takes them out afterwards. The
        // comparison with group covers a chomper whose own view is the one at layer 0, which must
        // not swallow itself.
        if (KoGemGroupView* eaten = board.GetViewForPosition(chomped); eaten != nullptr && eaten != group) {
            group->AttachPiecesFromGroupView(*eaten);
            board.RemoveGemAt(chomped);
        }
        _chomperPiece = chomper;
        _chomperPieceView = view;
        _chomperGroup = node->OwnerGroup();
        _chomperGroupView = group;
        chain = chain + VoYield::WaitForLoop(StartLoop(VoCoroutine([life = Ref()] { return ChompAndDestroy(life); }),
                                                       "ChompAndDestroy", true));
    }
}

float KoStateRunningPostMoveActions::HopDuration(KoGemPieceView& view, PieceState state) const {
    const float duration = view.GetStateDuration(state);
    // The callers divide a distance by this value, so a state with a duration of 0 gets the
    // default time instead.
    return duration > 0.0f ? duration : DefaultHopTime;
}

void KoStateRunningPostMoveActions::HopFrog(KoMoveResults* phase, KoMoveResults* node, VoYieldRef<>& chain) {
    KoBoardView& board = *_puzzleBoardView;
    auto* destroyed = node->As<Destroyed>();
    KoGemPiece* frog = destroyed->DestroyedGemPiece();
    const Created* hop = nullptr;
    // A hop is reported as two results: the frog destroyed on its old square and the same piece
    // created on the new one. If no created result holds this frog, it leaves the board.
    for (KoMoveResults* other : Flattened(phase))
        if (const auto* created = other->As<Created>(); created != nullptr && created->CreatedPiece() == frog) {
            hop = created;
            break;
        }
    KoGemGroupView* from = board.GetViewForPosition(destroyed->FinalPosition);
    KoGemPieceView* view = from != nullptr ? from->GetViewForPiece(frog) : nullptr;
    if (view == nullptr) return;
    const float time = HopDuration(*view, PieceState::ActingBetweenTurns);
    const platform::Vector3 start = board.GetAlignerForPoint(destroyed->FinalPosition);
    KoGemPieceAnimator* animator = view->GetAnimator(frog->ExtraHits);
    if (hop != nullptr) {
        KoGemGroupView* to = board.GetViewForPosition(hop->InitialPosition);
        if (to == nullptr) return;
        // The piece view changes groups at once, while its animator slides over from the old
        // square. The speed is the distance over the hop time: 3 units in 0.5 seconds make 6, so
        // the slide ends together with the animation.
        from->DetachPieceView(frog);
        to->AttachPieceView(view, frog, hop->IndexInGroup);
        to->SetNameForPosition("Board", hop->InitialPosition);
        const platform::Vector3 target = board.GetAlignerForPoint(hop->InitialPosition);
        SlideAnimator(animator, target, platform::Vector3::Distance(start, target) / time);
        view->SetSortingLayer(FlyingLayer);
        _hoppingAnimator = animator;
        _hoppingView = view;
        VoCoroutine body = [life = Ref()] { return HopUpAndSetLayer(life); };
        chain = chain + VoYield::WaitForLoop(std::move(body), "Hop up and set layer", true);
        return;
    }
    const platform::Vector3 target = board.GetAlignerForPoint(HopAwayTarget(Logic().Board(), destroyed->FinalPosition));
    SlideAnimator(animator, target, platform::Vector3::Distance(start, target) / time);
    from->DetachPieceView(frog);
    view->SetSortingLayer(FlyingLayer);
    _destroyedView = view;
    VoCoroutine body = [life = Ref()] { return HopOffAndDestroy(life); };
    chain = chain + VoYield::WaitForLoop(std::move(body), "Hop off and destroy", true);
}

void KoStateRunningPostMoveActions::SpawnFrog(KoMoveResults* node, VoYieldRef<>& chain) {
    KoBoardView& board = *_puzzleBoardView;
    auto* created = node->As<Created>();
    KoGemGroupView* group = board.GetViewForPosition(created->InitialPosition);
    if (group == nullptr) return;
    KoGemPiece* frog = created->CreatedPiece();
    group->AttachNewPieceView(frog, *created->OwnerGroup(), created->IndexInGroup);
    KoGemPieceView* view = group->GetViewForPieceIndex(created->IndexInGroup);
    if (view == nullptr) return;
    view->SetSortingLayer(FlyingLayer);
    _hoppingInView = view;
    VoCoroutine body = [life = Ref()] { return HopInAndSetLayer(life); };
    // The wait is chained before the slide is set up, so a view without an animator for the frog's
    // hits is still waited for.
    chain = chain + VoYield::WaitForLoop(std::move(body), "Hop in and set layer", true);

    // The step between two rows is measured from the board's own aligners, so no row height is
    // fixed here. With a rise of 3 the frog starts three such steps beyond its square.
    const platform::Vector3 row =
        board.GetAlignerForPoint(VoPointInt3d(0, 1, 0)) - board.GetAlignerForPoint(VoPointInt3d(0, 0, 0));
    const platform::Vector3 target = board.GetAlignerForPoint(created->InitialPosition);
    const platform::Vector3 start =
        target + row * static_cast<float>(SpawnRise(Logic().Board(), created->InitialPosition));
    KoGemPieceAnimator* animator = view->GetAnimator(frog->ExtraHits);
    if (animator == nullptr || animator->GetSceneObject() == nullptr) return;
    animator->GetSceneObject()->SetPosition(start);
    SlideAnimator(animator, target,
                  platform::Vector3::Distance(start, target) / HopDuration(*view, PieceState::Created));
}

VoCoroutineSequence KoStateRunningPostMoveActions::WaitForAnimations(VoStateRef life) {
    Self* self = Live(life);
    if (self == nullptr) co_return;
    VoYieldRef<> carried;
    const int phases = self->_postMoveResults->GetNumberOfResultingActions();
    for (int p = 0; p < phases; ++p) {
        if ((self = Live(life)) == nullptr) {
            Release(carried);
            co_return;
        }
        // Starts from the waits carried over from the phase before, or from an empty one. The
        // carried reference is then cleared, so that it is not waited for a second time after the
        // loop.
        VoYieldRef<> chain = carried;
        if (!chain) chain = VoYield::ContinueImmediately();
        carried = nullptr;
        KoMoveResults* phase = self->_postMoveResults->ResultingAction(p);
        const auto* entry = phase->As<KoMoveResultsStateEntry>();
        const Reason reason = entry != nullptr ? entry->Initiator : Reason::PlaceHolder;
        switch (reason) {
            case Reason::IceMaker:
            case Reason::SpreadIce: self->IcePhase(phase, chain); break;
            case Reason::LavaMaker:
            case Reason::SpreadLava: self->LavaPhase(phase, chain); break;
            case Reason::SpreadVines: self->VinesPhase(phase, chain); break;
            case Reason::RunningChompers: self->Chompers(phase, chain); break;
            case Reason::HopFrogs:
            case Reason::SpawnFrogs: {
                const double phaseStart = platform::Time::GetTime();
                for (KoMoveResults* node : Flattened(phase)) {
                    const bool hop = reason == Reason::HopFrogs && node->As<Destroyed>() != nullptr;
                    const bool spawn = reason == Reason::SpawnFrogs && node->As<Created>() != nullptr;
                    if (!hop && !spawn) continue;
                    // Frogs move at the times given in the results. A node due at 0.5 with 0.2
                    // seconds gone waits 0.3; one that is already due starts at once. Time is
                    // measured from the start of the phase, so the waits do not add up from node
                    // to node.
                    const float due = node->TotalTime() - static_cast<float>(platform::Time::GetTime() - phaseStart);
                    if (due > 0.0f) {
                        co_yield VoYield::WaitForSeconds(due);
                        if ((self = Live(life)) == nullptr) {
                            Release(chain);
                            co_return;
                        }
                    }
                    if (hop)
                        self->HopFrog(phase, node, chain);
                    else
                        self->SpawnFrog(node, chain);
                }
                break;
            }
            default: break;
        }
        const std::optional<Reason> follow = CarriedInto(reason);
        // Only the direct successor counts. When it is the expected one, this phase is not waited
        // for by itself; its waits go along in carried and are yielded with those the next phase
        // adds.
        if (follow && p + 1 < phases) {
            const auto* next = self->_postMoveResults->ResultingAction(p + 1)->As<KoMoveResultsStateEntry>();
            if (next != nullptr && next->Initiator == *follow) {
                carried = chain;
                continue;
            }
        }
        co_yield chain;
    }
    if ((self = Live(life)) == nullptr) {
        Release(carried);
        co_return;
    }
    if (carried) co_yield carried;
    if ((self = Live(life)) == nullptr) co_return;
    co_yield self->DeactivateReadyForCombo();
    if ((self = Live(life)) == nullptr) co_return;
    if (self->_pieceDropAfter)
        co_yield VoStateYield::StartState(std::make_shared<KoStateDroppingPieces>());
    else
        co_yield VoStateYield::StartState(std::make_shared<KoStateCheckingGameOver>());
}

VoCoroutineSequence KoStateRunningPostMoveActions::PlayCoveredAndDeactivate(VoStateRef life) {
    Self* self = Live(life);
    // If there is no animator for the old hit, nothing plays here, and a recorded hit stays in
    // _pendingHits until DoStop hides it.
    if (self == nullptr || self->_coveredAnimator == nullptr) co_return;
    KoGemPieceAnimator* animator = self->_coveredAnimator;
    KoGemPieceView* piece = self->_coveredPiece;
    const bool hide = self->_shouldHide;
    const int index = self->_coveredIndex;
    co_yield animator->StartState(PieceState::Covered, 0.0f);
    if ((self = Live(life)) == nullptr) co_return;
    if (hide && piece != nullptr) {
        piece->DisableHit(index);
        std::erase_if(self->_pendingHits,
                      [&](const PendingHit& pending) { return pending.View.Get() == piece && pending.Hit == index; });
    }
}

VoCoroutineSequence KoStateRunningPostMoveActions::CoverAndDestroy(VoStateRef life) {
    Self* self = Live(life);
    if (self == nullptr || self->_coverGroupView == nullptr) co_return;
    KoGemGroupView* cover = self->_coverGroupView;
    VoYieldRef<> all = VoYield::ContinueImmediately();
    for (int i = 0; i < cover->GetNumberOfPieces(); ++i)
        if (KoGemPieceView* piece = cover->GetViewForPieceIndex(i))
            all = all + piece->StartStateForAllAnimators(PieceState::DestroyedByLava, 0.0f);
    co_yield all;
    if ((self = Live(life)) == nullptr) co_return;
    // The entry is searched by its cover view. If it is missing, DoStop has finished it already,
    // and finishing it again would give the same view back twice.
    const auto pending = std::find_if(self->_pendingCovers.begin(), self->_pendingCovers.end(),
                                      [&](const PendingCover& entry) { return entry.Cover.Get() == cover; });
    if (pending != self->_pendingCovers.end()) {
        FinishCover(*pending);
        self->_pendingCovers.erase(pending);
    }
    co_yield VoYield::Continue();
}

// Shared by CoverAndDestroy and DoStop. The first piece takes the group view along; a cover
// without pieces has none to do that, so its scene object is returned directly. Both references
// are tested, since a view may be gone by now.
void KoStateRunningPostMoveActions::FinishCover(const PendingCover& pending) {
    if (KoGemGroupView* cover = pending.Cover.Get()) {
        if (KoGemPieceView* first = cover->GetViewForPieceIndex(0))
            first->DelayedDestroy(cover, 0.0f);
        else if (platform::SceneObject* object = cover->GetSceneObject())
            KoGemPieceView::ReturnOrDestroy(*object);
    }
    if (KoGemGroupView* lava = pending.Lava.Get()) lava->SetSortingLayer(RestingLayer);
}

void KoStateRunningPostMoveActions::DoStop(const std::string& nextStateName) {
    KoStateMatchProcessingStep::DoStop(nextStateName);
    // Both lists are emptied before their entries are worked through, so a coroutine that still
    // runs on finds nothing left to finish.
    for (const PendingCover& pending : std::exchange(_pendingCovers, {})) FinishCover(pending);
    for (const PendingHit& pending : std::exchange(_pendingHits, {}))
        if (KoGemPieceView* view = pending.View.Get()) view->DisableHit(pending.Hit);
}

VoCoroutineSequence KoStateRunningPostMoveActions::ChompAndDestroy(VoStateRef life) {
    Self* self = Live(life);
    if (self == nullptr || self->_chomperPieceView == nullptr) co_return;
    KoGemPiece* chomper = self->_chomperPiece;
    KoGemPieceView* view = self->_chomperPieceView;
    KoGemGroup* group = self->_chomperGroup;
    KoGemGroupView* groupView = self->_chomperGroupView;
    co_yield view->StartStateForTopmostAnimator(PieceState::ActingBetweenTurns, *chomper, 0.0f);
    if (Live(life) == nullptr) co_return;
    // The view holds the chomper's own pieces followed by the eaten ones, so everything from the
    // rules' piece count up goes. With 1 piece in the group and 3 in the view, indexes 2 and 1 are
    // removed and 0 stays. Counting down keeps the remaining indexes valid.
    for (int i = groupView->GetNumberOfPieces() - 1; i >= group->GetPieceCount(); --i)
        if (KoGemPieceView* eaten = groupView->GetViewForPieceIndex(i)) groupView->RemovePieceView(eaten);
    Release(view->StartStateForTopmostAnimator(ChomperReturnState(*chomper), *chomper, 0.0f));
    view->QueueStateForTopmostAnimator(ChomperRestState(*chomper), *chomper);
}

VoCoroutineSequence KoStateRunningPostMoveActions::HopUpAndSetLayer(VoStateRef life) {
    Self* self = Live(life);
    if (self == nullptr || self->_hoppingView == nullptr) co_return;
    KoGemPieceView* view = self->_hoppingView;
    KoGemPieceAnimator* animator = self->_hoppingAnimator;
    co_yield view->StartStateForAllAnimators(PieceState::ActingBetweenTurns, 0.0f);
    if (Live(life) == nullptr) co_return;
    view->QueueStateForAllAnimators(PieceState::IdleBoard);
    view->SetSortingLayer(RestingLayer);
    // The hop slid the piece over from its old square. Clearing the local positions of the view,
    // its first child and the animator leaves no rest of that movement, so the frog sits exactly
    // on its new square.
    if (platform::SceneObject* transform = view->CachedTransform()) transform->SetLocalPosition({});
    if (platform::SceneObject* root = view->ChildRoot.Get(); root != nullptr && root->GetChildCount() > 0)
        if (std::shared_ptr<platform::SceneObject> child = root->GetChild(0)) child->SetLocalPosition({});
    if (animator != nullptr && animator->GetSceneObject() != nullptr) animator->GetSceneObject()->SetLocalPosition({});
}

VoCoroutineSequence KoStateRunningPostMoveActions::HopOffAndDestroy(VoStateRef life) {
    Self* self = Live(life);
    if (self == nullptr || self->_destroyedView == nullptr) co_return;
    KoGemPieceView* view = self->_destroyedView;
    co_yield view->StartStateForAllAnimators(PieceState::Destroyed, 0.0f);
    if (Live(life) == nullptr) co_return;
    // The frog was detached from its group view, which stays on the board, so null is passed and
    // the piece view goes back alone.
    view->DelayedDestroy(nullptr, 0.0f);
}

VoCoroutineSequence KoStateRunningPostMoveActions::HopInAndSetLayer(VoStateRef life) {
    Self* self = Live(life);
    if (self == nullptr || self->_hoppingInView == nullptr) co_return;
    KoGemPieceView* view = self->_hoppingInView;
    co_yield view->StartStateForAllAnimators(PieceState::Created, 0.0f);
    if (Live(life) == nullptr) co_return;
    // Lowered only after the entry has ended, so the frog keeps the flying layer for the whole way
    // in.
    view->SetSortingLayer(RestingLayer);
}
