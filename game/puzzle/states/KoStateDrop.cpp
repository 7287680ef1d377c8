/*
 * Animates the fall of pieces after the game logic has worked out the drop. BuildEventQueue turns
 * the drop results into timed events, and DropGems walks them in order against a clock, calling
 * ProcessSlide for an event with an action and ProcessLanding for one without. A group's last
 * slide inserts its landing into the same queue, so _events grows while it is walked. Moving views
 * leave the board grid before the slides and return on landing; _detachedViews and _groupOfView
 * track them for a resume after a confirmed quit. Goal counts and ready-for-combo states are
 * brought up to date before the next state starts.
 */
#include "game/puzzle/states/KoStateDrop.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSlider.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateMatchingAtBottom.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemSquishController.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoGoalListItem.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace {

using namespace KoPuzzleStateHelpers;
using PieceState = KoGemPieceView::AnimationState;
using GroupState = KoGemGroupAnimator::AnimationState;

// Compares relative to the larger value, with a tiny absolute floor. 0.5 and 0.5000002 differ by
// about 2e-7, under the limit of 5e-7, and count as equal. Two zeros fail the strict relative test
// (0 < 0) and pass only through the floor.
bool ApproximatelyEqual(float a, float b) {
    const float difference = std::fabs(a - b);
    return difference < 1e-6f * std::max(std::fabs(a), std::fabs(b)) ||
           difference < 8.0f * std::numeric_limits<float>::min();
}

// Gives the group a step moves or creates, and null for other kinds, so callers can pass any child
// of the drop results.
const KoGemGroup* GroupOf(const KoMoveResults* step) {
    if (step == nullptr) return nullptr;
    if (const auto* move = step->As<KoMoveResultsGemGroupMoved>()) return move->MovedGem();
    if (const auto* creation = step->As<KoMoveResultsGemPieceCreated>()) return creation->OwnerGroup();
    return nullptr;
}

// A maker position of (-1, -1, -1) stands for a piece that no maker produced.
bool HasMaker(const KoMoveResultsGemPieceCreated* creation) {
    return creation != nullptr && creation->MakerPosition != VoPointInt3d(-1, -1, -1);
}

bool FallsInFromAbove(const KoGemPieceView& view) {
    return view.HasStateInAnyAnimator(PieceState::DroppingIn) ||
           view.HasStateInAnyAnimator(PieceState::DroppingFromMaker);
}

platform::Vector2 Flat(platform::Vector3 v) { return {v.x, v.y}; }

// Only the piece at index 0 decides; an empty group is never tappable.
bool IsTappable(const KoGemGroup* group) {
    if (group == nullptr || group->GetPieceCount() == 0) return false;
    const KoGemPiece* top = group->GetPieceAt(0);
    return top != nullptr && top->HasTag(KoGemPiece::Tag::Tappable);
}

bool ShowsReadyForCombo(const KoGemPieceView& view) {
    return view.HasStateInAnyAnimator(PieceState::ReadyToCombo) ||
           view.HasStateInAnyAnimator(PieceState::ReadyToComboIdle);
}

// The four side neighbours; diagonals do not make a combo.
constexpr int kNeighbourOffsets[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// The slides' waits: disposed with the drop's loop unless handed on, so a
// state that ends mid-drop leaves none behind.
struct OwnedChain {
    VoYieldRef<> chain = VoYield::ContinueImmediately();
    OwnedChain() = default;
    // A copy would release the same chain twice, so copying is ruled out.
    OwnedChain(const OwnedChain&) = delete;
    OwnedChain& operator=(const OwnedChain&) = delete;
    ~OwnedChain() { Release(chain.Get()); }
    // Leaves an empty reference behind, so the destructor no longer releases a chain that has been
    // handed on.
    VoYieldRef<> Take() { return std::exchange(chain, VoYieldRef<>()); }
};

// Strict ordering by X, then Y, then Z, which lets points serve as map keys.
struct PointOrder {
    bool operator()(VoPointInt3d a, VoPointInt3d b) const noexcept {
        return std::tie(a.X, a.Y, a.Z) < std::tie(b.X, b.Y, b.Z);
    }
};

}  // namespace

KoStateDroppingPieces::KoStateDroppingPieces() : KoStateDroppingPieces(StateName) {}
KoStateDroppingPieces::KoStateDroppingPieces(std::string_view name) : KoStateMatchProcessingStep(name) {}

KoStateDroppingPieces::~KoStateDroppingPieces() {
    // The state owns the drop results for its whole life, since the queued events point at steps
    // inside them.
    if (_dropResults != nullptr) std::exchange(_dropResults, nullptr)->Dispose();
}

VoYieldInstruction* KoStateDroppingPieces::DoStart(const std::string& previousStateName,
                                                   const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    // The results are taken before the loop starts, because the loop's first act is to build its
    // events from them.
    _dropResults = TakeDropResults();
    StartLoop(VoCoroutine([life = Ref()] { return DropGems(life); }), LoopName, true);
    return VoYield::ContinueImmediately();
}

VoYieldInstruction* KoStateDroppingPieces::DoResume(const std::string& previousStateName,
                                                    const std::any& dataFromPrevState) {
    // Only a confirmed quit that allows another game gives the views back; on any other resume the
    // running drop still needs them.
    if (KoPuzzleNeighbours::Get().IsQuitConfirmed(dataFromPrevState) && CanPlayAgain()) {
        // The exchange empties the set before the loop, so a view cannot be returned twice through
        // it.
        for (KoGemGroupView* view : std::exchange(_detachedViews, {})) {
            // A view back in the grid is the board's: its next render returns it.
            const auto group = _groupOfView.find(view);
            // The grid is asked for the group's view, not merely whether the group has one: a
            // different view there means this one is still detached and must be returned here.
            if (group != _groupOfView.end() && _puzzleBoardView->GetViewForGem(group->second) == view) continue;
            ReturnDetachedGemView(*view);
        }
        _groupOfView.clear();
    }
    return KoStateMatchProcessingStep::DoResume(previousStateName, dataFromPrevState);
}

KoMoveResults* KoStateDroppingPieces::TakeDropResults() { return Logic().DropPieces(); }

VoYieldRef<> KoStateDroppingPieces::ActivateReadyForCombo() {
    // As every state's, except that a piece already ready is left alone.
    const KoBoardView& boardView = *_puzzleBoardView;
    const KoBoard& board = Logic().Board();
    VoYieldRef<> result = VoYield::ContinueImmediately();
    const VoPointInt2d size = board.Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            KoGemGroupView* groupView = boardView.GetViewForPosition(x, y, 0);
            // Reads the group from the model but the view from the grid, so it is run once the
            // landed views are back in the grid.
            if (groupView == nullptr || !IsTappable(board.GetGemAt(x, y, 0))) continue;
            bool neighbour = false;
            for (const auto& offset : kNeighbourOffsets) {
                const VoPointInt2d at(x + offset[0], y + offset[1]);
                neighbour = board.IsPointOnBoard(at) && IsTappable(board.GetGemAt(at.X, at.Y, 0));
                if (neighbour) break;
            }
            if (!neighbour) continue;
            KoGemPieceView* pieceView = groupView->GetViewForPieceIndex(0);
            if (!VoAssert::IsNotNull(pieceView, "A ready-for-combo group view has no piece view")) continue;
            if (ShowsReadyForCombo(*pieceView)) continue;
            // Adding the waits makes one combined wait for the caller. The idle state is queued
            // behind the opening animation and is not part of that wait.
            result = result + pieceView->StartStateForAllAnimators(PieceState::ReadyToCombo, 0.0f);
            pieceView->QueueStateForAllAnimators(PieceState::ReadyToComboIdle);
        }
    }
    return result;
}

// Ends the ready look of tappable pieces that have lost their partners. A partner counts only if
// it is tappable and both are in the queue or both are not: a resting piece beside one that is
// about to fall loses its glow, while two that fall side by side keep theirs.
VoYieldRef<> KoStateDroppingPieces::DeactivateReadyForCombo(const std::vector<TimingEvent>& queue) {
    const KoBoardView& boardView = *_puzzleBoardView;
    const KoBoard& board = Logic().Board();
    // A view on its way shows the group of its first event; a resting one the model's.
    auto groupOf = [&](const KoGemGroupView* view, int x, int y) -> const KoGemGroup* {
        // The queue is asked first because the model already holds the result of the drop, while
        // the grid still shows the view at its old square.
        for (const TimingEvent& event : queue)
            if (event.GemView == view) return event.Gem;
        return board.GetGemAt(x, y, 0);
    };
    VoYieldRef<> result = VoYield::ContinueImmediately();
    const VoPointInt2d size = board.Dimensions();
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            KoGemGroupView* groupView = boardView.GetViewForPosition(x, y, 0);
            if (groupView == nullptr || !IsTappable(groupOf(groupView, x, y))) continue;
            KoGemPieceView* pieceView = groupView->GetViewForPieceIndex(0);
            if (!VoAssert::IsNotNull(pieceView, "A ready-for-combo group view has no piece view")) continue;
            const bool dropping = GetDroppingStatus(groupView, queue);
            bool stillReady = false;
            for (const auto& offset : kNeighbourOffsets) {
                const VoPointInt2d at(x + offset[0], y + offset[1]);
                if (!board.IsPointOnBoard(at)) continue;
                KoGemGroupView* other = boardView.GetViewForPosition(at.X, at.Y, 0);
                stillReady = other != nullptr && GetDroppingStatus(other, queue) == dropping &&
                             IsTappable(groupOf(other, at.X, at.Y));
                if (stillReady) break;
            }
            // The cleanup is started only on pieces that show the ready state, so others keep the
            // animation they are in.
            if (!stillReady && ShowsReadyForCombo(*pieceView))
                result = result + pieceView->StartStateForAllAnimators(PieceState::ReadyToComboCleanup, 0.0f);
        }
    }
    return result;
}

VoYieldRef<> KoStateDroppingPieces::NextState() {
    return VoStateYield::StartState(std::make_shared<KoStateMatchingAtBottom>());
}

// Reduces a step to start, end and speed. A move carries all three. A creation starts at its
// maker, or one square above its own: created at (2, 0, 0) without a maker, it starts at (2, -1,
// 0), as Y grows downwards. Other kinds return false and leave geometry untouched.
bool KoStateDroppingPieces::GeometryOf(const KoMoveResults* step, Geometry& geometry) {
    if (step == nullptr) return false;
    if (const auto* move = step->As<KoMoveResultsGemGroupMoved>()) {
        geometry = {move->InitialPosition, move->FinalPosition, move->Speed};
        return true;
    }
    if (const auto* creation = step->As<KoMoveResultsGemPieceCreated>()) {
        const VoPointInt3d above = creation->InitialPosition + VoPointInt3d(0, -1, 0);
        geometry = {HasMaker(creation) ? creation->MakerPosition : above, creation->InitialPosition, CreationSpeed};
        return true;
    }
    return false;
}

VoPointInt3d KoStateDroppingPieces::DirectionOf(const Geometry& geometry) {
    const VoPointInt3d direction = geometry.End - geometry.Start;
    // A straight fall of several squares is cut to one so that falls of different length compare
    // equal: (3, 1, 0) to (3, 4, 0) gives (0, 3, 0) and becomes (0, 1, 0). Diagonal and sideways
    // steps keep their difference.
    if (direction.X == 0 && direction.Y > 1) return {0, 1, 0};
    return direction;
}

// Time at which the step's travel is over, measured between the squares' scene positions. A
// distance of 2 at speed 8 takes 0.25 s; with a TotalTime of 0.5 the step ends at 0.75.
float KoStateDroppingPieces::GetEndTime(const KoMoveResults* step) const {
    Geometry geometry;
    if (!GeometryOf(step, geometry)) return 0.0f;
    const KoBoardView& board = *_puzzleBoardView;
    const float distance =
        platform::Vector3::Distance(board.GetAlignerForPoint(geometry.End), board.GetAlignerForPoint(geometry.Start));
    float travel = 0.0f;
    // Guards the division: a zero, negative or non-finite speed would give an endless or undefined
    // end time. A step that covers no distance needs no speed and passes without an error.
    if (std::isfinite(geometry.Speed) && geometry.Speed > 0.0f) {
        travel = distance / geometry.Speed;
    } else if (distance > 0.0f) {
        VoDebug::LogError("KoStateDroppingPieces - a drop step has no speed ({0}); it takes no time", geometry.Speed);
    }
    return travel + step->TotalTime();
}

// Finds the event that this move carries on: same group, same direction, and an end time equal to
// the move's start. Merging such moves gives one unbroken slide instead of a stop at each square.
// Creations never carry on an event, so they give -1, but a move can carry on from a creation.
int KoStateDroppingPieces::GetIndexOfPredecessorEvent(const std::vector<TimingEvent>& queue,
                                                      const KoMoveResults* step) const {
    const auto* move = step != nullptr ? step->As<KoMoveResultsGemGroupMoved>() : nullptr;
    if (move == nullptr) return -1;
    Geometry own;
    GeometryOf(step, own);
    const VoPointInt3d direction = DirectionOf(own);
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const KoMoveResults* last = queue[i].LastActionToAnimate;
        // Compares with the event's last step, not its first, so a third or fourth move can join
        // the same chain.
        if (last == nullptr || GroupOf(last) != move->MovedGem()) continue;
        Geometry previous;
        if (!GeometryOf(last, previous)) continue;
        if (ApproximatelyEqual(GetEndTime(last), step->DeltaTime) && DirectionOf(previous) == direction)
            return static_cast<int>(i);
    }
    return -1;
}

// A view counts as dropping as long as the queue names it, whether its event is still to come or
// already played.
bool KoStateDroppingPieces::GetDroppingStatus(const KoGemGroupView* view, const std::vector<TimingEvent>& queue) {
    return std::any_of(queue.begin(), queue.end(), [view](const TimingEvent& event) { return event.GemView == view; });
}

// Makes one event for each unbroken slide, in the order of the drop results. It must run while the
// views are still in the grid, because moves look them up there.
std::vector<KoStateDroppingPieces::TimingEvent> KoStateDroppingPieces::BuildEventQueue() {
    std::vector<TimingEvent> queue;
    _goalProgress.clear();
    if (_dropResults == nullptr) return queue;
    KoBoardView& board = *_puzzleBoardView;
    std::map<VoPointInt3d, std::size_t, PointOrder> latestOfMaker;
    for (int c = 0; c < _dropResults->GetNumberOfResultingActions(); ++c) {
        KoMoveResults* child = _dropResults->ResultingAction(c);
        if (const int predecessor = GetIndexOfPredecessorEvent(queue, child); predecessor >= 0) {
            TimingEvent& event = queue[static_cast<std::size_t>(predecessor)];
            // Only the end is extended; Time and FirstActionToAnimate stay. Moves over 0 to 0.25
            // and 0.25 to 0.5 become one event from 0 to 0.5.
            event.LastActionToAnimate = child;
            event.EndTime = GetEndTime(child);
            continue;
        }
        TimingEvent event;
        VoPointInt3d maker(-1, -1, -1);
        if (const auto* move = child->As<KoMoveResultsGemGroupMoved>()) {
            event.Gem = move->MovedGem();
            // The square is tried first, then the group alone: a later move of the same group
            // starts from a square its view has not reached yet. A group created in this very drop
            // has no view, and its events stay without one until ProcessSlide makes it.
            event.GemView = board.GetViewForGemAt(move->InitialPosition, event.Gem);
            if (event.GemView == nullptr) event.GemView = board.GetViewForGem(event.Gem);
            if (event.GemView != nullptr) Remember(event.GemView, event.Gem);
        } else if (const auto* creation = child->As<KoMoveResultsGemPieceCreated>()) {
            event.Gem = creation->OwnerGroup();
            // A group of several created pieces falls as one, so only its first creation makes an
            // event.
            const bool known = std::any_of(queue.begin(), queue.end(),
                                           [&event](const TimingEvent& other) { return other.Gem == event.Gem; });
            if (known) continue;
            maker = creation->MakerPosition;
        } else if (child->Is<KoMoveResultsGoalProgress>()) {
            // A goal's recount of the board after the drop: shown once the pieces land.
            _goalProgress.push_back(child);
            continue;
        } else {
            // Nothing of another kind can be animated as a drop.
            VoDebug::LogError("KoStateDroppingPieces - skipping a drop result of kind {0}",
                              VoEnumToText(child->GetKind()));
            continue;
        }
        const bool hasMaker = maker != VoPointInt3d(-1, -1, -1);
        // The first event of a maker starts its animation and the last one stops it. With three
        // pieces from one maker, the first is marked MakerStart and the third MakerStop; a single
        // piece gets both marks.
        event.MakerStart = hasMaker && !latestOfMaker.contains(maker);
        event.Time = child->DeltaTime;
        event.EndTime = GetEndTime(child);
        event.FirstActionToAnimate = event.LastActionToAnimate = child;
        queue.push_back(event);
        // Indexes are kept rather than pointers, since push_back may move the events.
        if (hasMaker) latestOfMaker[maker] = queue.size() - 1;
    }
    for (const auto& [maker, index] : latestOfMaker) queue[index].MakerStop = true;
    return queue;
}

void KoStateDroppingPieces::ProcessSlide(std::size_t index, float elapsed, VoYieldRef<>& completelyDoneSliding) {
    KoBoardView& board = *_puzzleBoardView;
    TimingEvent& event = _events[index];
    const auto* creation = event.FirstActionToAnimate->As<KoMoveResultsGemPieceCreated>();
    // The view of a created group is made only when its slide is due, so nothing shows above the
    // board before its time.
    if (creation != nullptr && event.GemView == nullptr) {
        board.AddGem(event.Gem, creation->InitialPosition);
        KoGemGroupView* view = board.GetViewForGemAt(creation->InitialPosition, event.Gem);
        if (!VoAssert::IsNotNull(view, "No view for a created group")) return;
        // AddGem puts the view into the grid at its destination; it is taken out again at once,
        // because it still has to slide there and joins the grid on landing.
        board.DetachGemAt(creation->InitialPosition);
        Remember(view, event.Gem);
        const bool maker = HasMaker(creation);
        for (int i = 0; i < view->GetNumberOfPieces(); ++i)
            if (KoGemPieceView* piece = view->GetViewForPieceIndex(i))
                Release(piece->StartStateForAllAnimators(maker ? PieceState::DroppingFromMaker : PieceState::DroppingIn,
                                                         0.0f));
        if (maker && (event.MakerStart || event.MakerStop)) {
            KoGemGroupView* makerView = board.GetViewForPosition(creation->MakerPosition);
            KoGemPieceView* makerPiece = makerView != nullptr ? makerView->GetViewForPieceIndex(0) : nullptr;
            if (VoAssert::IsNotNull(makerPiece, "No maker view at {0}", creation->MakerPosition.ToString())) {
                if (event.MakerStart) {
                    Release(makerPiece->StartStateForAllAnimators(PieceState::MakingIn, 0.0f));
                    if (event.MakerStop) {
                        makerPiece->QueueStateForAllAnimators(PieceState::MakingCleanup);
                        makerPiece->QueueStateForAllAnimators(PieceState::IdleBoard);
                    } else {
                        makerPiece->QueueStateForAllAnimators(PieceState::MakingIdle);
                    }
                } else {
                    Release(makerPiece->StartStateForAllAnimators(PieceState::MakingCleanup, 0.0f));
                    makerPiece->QueueStateForAllAnimators(PieceState::IdleBoard);
                }
            }
        }
        // Later slides of the same group were queued without a view, and this event too; all of
        // them get the new one here.
        for (TimingEvent& other : _events)
            if (other.Gem == event.Gem) other.GemView = view;
        const VoPointInt3d start = maker ? creation->MakerPosition : creation->InitialPosition + VoPointInt3d(0, -1, 0);
        view->GetSceneObject()->SetPosition(board.GetAlignerForPoint(start));
    }
    KoGemGroupView* view = event.GemView;
    if (!VoAssert::IsNotNull(view, "A drop event without a view") || event.Gem == nullptr) return;

    bool wasReady = false;
    // Only moved groups are switched to Dropping. Created ones were just given their own
    // falling-in state, and a piece still in such a state from an earlier slide also keeps it.
    if (creation == nullptr) {
        for (int i = 0; i < view->GetNumberOfPieces(); ++i) {
            KoGemPieceView* piece = view->GetViewForPieceIndex(i);
            if (piece == nullptr) continue;
            wasReady = wasReady || piece->HasStateInAnyAnimator(PieceState::ReadyToComboIdle);
            if (!FallsInFromAbove(*piece)) Release(piece->StartStateForAllAnimators(PieceState::Dropping, 0.0f));
        }
    }
    VoPointInt3d target;
    bool diagonal = false;
    bool left = false;
    // The target comes from the last step of the merged slide, while the start further down comes
    // from the first.
    if (const auto* lastCreation = event.LastActionToAnimate->As<KoMoveResultsGemPieceCreated>()) {
        target = lastCreation->InitialPosition;
    } else {
        const auto* lastMove = event.LastActionToAnimate->As<KoMoveResultsGemGroupMoved>();
        target = lastMove->FinalPosition;
        diagonal = lastMove->FinalPosition.X != lastMove->InitialPosition.X;
        left = lastMove->FinalPosition.X < lastMove->InitialPosition.X;
    }
    // Puts the view exactly on the slide's first square, so leftovers of an earlier slide do not
    // add up.
    if (const auto* firstMove = event.FirstActionToAnimate->As<KoMoveResultsGemGroupMoved>())
        view->GetSceneObject()->SetPosition(board.GetAlignerForPoint(firstMove->InitialPosition));
    const platform::Vector3 destination = board.GetAlignerForPoint(target);
    const float distance = platform::Vector3::Distance(destination, view->GetSceneObject()->GetPosition());
    // Taking off elapsed makes up for a late frame. For a step with DeltaTime and TotalTime 0.5
    // that ends at 0.75, starting at 0.51 gives 0.25 + 0.5 - 0.51 = 0.24 s, so it still lands at
    // 0.75.
    float slideTime = (event.EndTime - event.Time) + event.FirstActionToAnimate->TotalTime() - elapsed;
    // Written as a negation so that NaN is caught along with zero and negative times; the time is
    // a divisor below.
    if (!(slideTime > 0.0f)) slideTime = ShortestSlideTime;

    KoGemGroupAnimator* animator = view->Animator.Get();
    if (VoSlider* slider = animator != nullptr ? animator->MasterSlider() : nullptr) {
        const float speed = distance / slideTime;
        // A slide over no distance would give speed 0, so the slider then keeps the speed it had.
        if (std::isfinite(speed) && speed > 0.0f) {
            slider->SlideSpeed = speed;
        } else {
            VoDebug::LogDev("KoStateDroppingPieces - slide of {0} over {1} s; keeping the speed {2}", distance,
                            slideTime, slider->SlideSpeed);
        }
        slider->SetEaseIn(false);
        slider->SetEaseOut(false);
        slider->Quadratic = true;
        slider->SlideTo(Flat(destination));
        _lastSlideSpeed = slider->SlideSpeed;
    }
    KoGemPieceView* first = view->GetViewForPieceIndex(0);
    if (VoAssert::IsNotNull(first, "A dropped group without pieces") && first->GemSquishSettings &&
        view->GemSquishController.IsSet())
        view->GemSquishController.Get()->Animate(slideTime, first->GemSquishSettings, std::sqrt(distance));
    if (animator != nullptr)
        completelyDoneSliding = completelyDoneSliding + animator->StartState(GroupState::Dropping, 0.0f);
    ++_slidesStarted;
    _lastSlideTime = slideTime;

    const float landingTime = elapsed + slideTime;
    // A group with another slide further on has not come to rest, so only its last slide queues a
    // landing.
    const bool continued = std::any_of(_events.begin() + static_cast<std::ptrdiff_t>(index) + 1, _events.end(),
                                       [&event](const TimingEvent& other) { return other.Gem == event.Gem; });
    if (continued) return;
    // No action is set, and that is how DropGems tells a landing from a slide.
    TimingEvent landing;
    landing.Time = landing.EndTime = landingTime;
    landing.Gem = event.Gem;
    landing.GemView = view;
    landing.Diagonal = diagonal;
    landing.Left = left;
    landing.WasReadyForCombo = wasReady;
    // Keeps the rest of the queue in time order, behind events of the same time: with 0.2, 0.4 and
    // 0.6 still to come, a landing at 0.4 goes between 0.4 and 0.6. The search starts after the
    // current event, so the index DropGems holds stays right.
    auto at = std::find_if(_events.begin() + static_cast<std::ptrdiff_t>(index) + 1, _events.end(),
                           [landingTime](const TimingEvent& other) { return other.Time > landingTime; });
    // Must stay the last use of the queue here: inserting can move the events and leave the
    // reference to the current one dangling.
    _events.insert(at, landing);
}

void KoStateDroppingPieces::ShowGoalProgress() {
    KoPuzzleHudView* hud = _puzzleHudView.get();
    KoGoalList* goalList = hud != nullptr ? hud->GoalList() : nullptr;
    // The exchange empties the list, so a second call would show nothing twice.
    for (const KoMoveResults* result : std::exchange(_goalProgress, {})) {
        const auto* goal = result->As<KoMoveResultsGoalProgress>();
        KoGameEvent* event = Logic().LevelDefinition().GetNamedEvent(goal->EventName);
        if (!VoAssert::IsNotNull(event, "No level event named {0} for goal progress.", goal->EventName)) continue;
        KoGoalListItem* item = goalList != nullptr ? goalList->GetGoalItemAtIndex(goal->ConditionIndex) : nullptr;
        if (!VoAssert::IsNotNull(item, "No goal item at {0} for goal progress.", goal->ConditionIndex)) continue;
        // The drop reports the condition's new count, not one more piece.
        item->UpdateGoal(event->GetCondition(goal->ConditionIndex), goal->NewProgressValue);
        // An unchanged count is still written to the item, but only a changed one plays the update
        // animation.
        if (goal->NewProgressValue == goal->OldProgressValue) continue;
        if (KoGoalListItemAnimator* animator = item->Animator.Get())
            Release(animator->StartState(KoGoalListItemAnimator::AnimationState::UpdateGoalItem, 0.0f));
    }
}

// Records the view together with its group, so DoResume can ask the grid whether that group's view
// is this one. Recording the same view again changes nothing but its group.
void KoStateDroppingPieces::Remember(KoGemGroupView* view, const KoGemGroup* group) {
    _detachedViews.insert(view);
    _groupOfView[view] = group;
}

void KoStateDroppingPieces::ProcessLanding(const TimingEvent& event) {
    KoGemGroupView* view = event.GemView;
    if (view == nullptr) return;
    // Sideways slides end with a cleanup that matches their direction, for the group here and for
    // its pieces below.
    const GroupState groupCleanup = !event.Diagonal ? GroupState::DroppingCleanup
                                    : event.Left    ? GroupState::DroppingDiagonalLeftCleanup
                                                    : GroupState::DroppingDiagonalRightCleanup;
    const PieceState pieceCleanup = !event.Diagonal ? PieceState::DroppingCleanup
                                    : event.Left    ? PieceState::DroppingDiagonalLeftCleanup
                                                    : PieceState::DroppingDiagonalRightCleanup;
    if (KoGemGroupAnimator* animator = view->Animator.Get()) {
        Release(animator->StartState(groupCleanup, 0.0f));
        animator->QueueState(GroupState::IdleBoard);
    }
    for (int i = 0; i < view->GetNumberOfPieces(); ++i) {
        KoGemPieceView* piece = view->GetViewForPieceIndex(i);
        if (!VoAssert::IsNotNull(piece, "A landed group without a piece view")) continue;
        // A piece that fell in from above finishes that animation first, so its cleanup is queued;
        // the others are cut over at once.
        if (FallsInFromAbove(*piece))
            piece->QueueStateForAllAnimators(pieceCleanup);
        else
            Release(piece->StartStateForAllAnimators(pieceCleanup, 0.0f));
        piece->QueueStateForAllAnimators(event.WasReadyForCombo ? PieceState::ReadyToComboIdle : PieceState::IdleBoard);
    }
    // The square is read from the model rather than from the slide's target, so the grid ends up
    // agreeing with the board.
    const VoPointInt3d square = Logic().Board().FindGem(event.Gem);
    _puzzleBoardView->InsertGemAt(square, event.Gem, view);
    Remember(view, event.Gem);
    ++_landings;
}

VoCoroutineSequence KoStateDroppingPieces::DropGems(VoStateRef life) {
    auto* self = static_cast<KoStateDroppingPieces*>(life.Get());
    if (self == nullptr) co_return;
    // The order of the next steps matters: the events look up views in the grid, the ready states
    // are judged with the grid still whole, and only then are the moving views detached.
    self->_events = self->BuildEventQueue();
    co_yield self->DeactivateReadyForCombo(self->_events);
    if ((self = static_cast<KoStateDroppingPieces*>(life.Get())) == nullptr) co_return;
    if (self->_dropResults != nullptr) {
        for (int c = 0; c < self->_dropResults->GetNumberOfResultingActions(); ++c) {
            const KoGemGroup* group = GroupOf(self->_dropResults->ResultingAction(c));
            // Groups created by this drop have no view yet, and a group with several moves is
            // already out of the grid after the first, so both are skipped.
            if (group != nullptr && self->_puzzleBoardView->GetViewForGem(group) != nullptr)
                self->_puzzleBoardView->DetachGem(group);
        }
    }
    // Kept as a double, and only the difference is narrowed to float, so short steps stay exact
    // even when the clock has run for long.
    const double startTime = platform::Time::GetTime();
    OwnedChain completelyDoneSliding;
    std::size_t index = 0;
    // Walks by index and asks for the size each time, because slides insert their landings into
    // the queue during the loop.
    while (index < self->_events.size()) {
        const float elapsed = static_cast<float>(platform::Time::GetTime() - startTime);
        // Waits without advancing until the event is due. Several events due in one frame are all
        // handled in it, as only this branch yields.
        if (self->_events[index].Time > elapsed) {
            co_yield VoYield::Continue();
            if ((self = static_cast<KoStateDroppingPieces*>(life.Get())) == nullptr) co_return;
            continue;
        }
        if (self->_events[index].FirstActionToAnimate != nullptr)
            self->ProcessSlide(index, elapsed, completelyDoneSliding.chain);
        else
            self->ProcessLanding(self->_events[index]);
        ++index;
    }
    // By now all landings have been played; this waits for the groups' dropping animations. Take
    // hands the chain to the yield, so OwnedChain does not release it as well.
    co_yield completelyDoneSliding.Take();
    if ((self = static_cast<KoStateDroppingPieces*>(life.Get())) == nullptr) co_return;
    self->ShowGoalProgress();
    // The ready states are cleared before they are set again: pieces that lost their partners go
    // through the cleanup first, then new neighbours light up.
    co_yield self->DeactivateReadyForCombo(self->_events);
    if ((self = static_cast<KoStateDroppingPieces*>(life.Get())) == nullptr) co_return;
    co_yield self->ActivateReadyForCombo();
    if ((self = static_cast<KoStateDroppingPieces*>(life.Get())) == nullptr) co_return;
    co_yield self->NextState();
}
