/*
 * Shows queued pattern changes on the board and the reels, then moves on to the next puzzle state.
 * DoStart notes whether the goal changed and starts the coroutine CheckForPatternUpdates. The
 * first queued entry picks the way for the whole queue: a slide distance of zero fades changed
 * pieces in place, another distance slides snapshots of the old views out and the new ones in.
 * Board and reels each run their own sequence of patterns side by side, with a countdown for each.
 * Results taken from the queue stay in _applied until the state is destroyed, since the presenting
 * code works with plain pointers to them.
 */
#include "game/puzzle/states/KoStateApplyingPatterns.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "engine/presentation/VoSlider.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsApplyPattern.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateShowingGoalStart.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/Rigidbody2D.h"
#include "platform/engine/SceneObject.h"

namespace {

using namespace KoPuzzleStateHelpers;
using Tag = KoGemPiece::Tag;
using Operand = KoGemFilter::Operand;
using PieceState = KoGemPieceView::AnimationState;
using GroupState = KoGemGroupAnimator::AnimationState;
using SquareState = KoBoardSquareAnimator::AnimationState;
using Spring = KoReelSpringController::SpringState;

// The cast is unchecked, so the reference must be the one this state made of itself. The coroutine
// calls this again after a wait and stops when it gets null.
KoStateApplyingPatterns* Self(const VoStateRef& life) { return static_cast<KoStateApplyingPatterns*>(life.Get()); }

// The smaller of the pending times above 0; 0 when neither is.
float SmallerPending(float a, float b) {
    // Waiting the shorter time lets that strip take its next pattern while the other keeps its
    // rest: 0.5 and 0.3 give 0.3, which leaves 0.2 and 0.
    if (a > 0.0f && b > 0.0f) return std::min(a, b);
    if (a > 0.0f) return a;
    // A countdown may be below 0, because the caller subtracts the same wait from both. Such a
    // value counts as nothing pending, so -0.2 and 0 give 0.
    return b > 0.0f ? b : 0.0f;
}

// A multi-square object unfolds into one part per square: each part is a
// piece of its own square's group, not of the object's owner group.
bool IsObjectPart(const KoMoveResultsGemPieceCreated& created) {
    // A negative index from FindPiece means the owner does not hold the piece. Without an owner or
    // a piece the result counts as an ordinary one, and the pattern offset applies to it.
    const KoGemGroup* owner = created.OwnerGroup();
    const KoGemPiece* piece = created.CreatedPiece();
    return owner != nullptr && piece != nullptr && owner->FindPiece(piece) < 0;
}

// Created results carry the pattern's square; the board's is that plus the
// offset. An object's parts are reported at their board squares instead.
VoPointInt3d BoardSquareOf(const KoMoveResultsGemPieceCreated& created, VoPointInt2d offset) {
    if (IsObjectPart(created)) return created.InitialPosition;
    // A piece created at pattern square (1, 2, 0) with offset (3, 0) lands on board square (4, 2,
    // 0); the layer Z is not shifted.
    return created.InitialPosition + VoPointInt3d(offset.X, offset.Y, 0);
}

// The group that shows the created piece: its owner, or for an object's part
// the group of the part's square.
const KoGemGroup* ShownGroupOf(const KoMoveResultsGemPieceCreated& created, const KoBoard& board, VoPointInt3d p) {
    if (!IsObjectPart(created)) return created.OwnerGroup();
    const KoGemGroup* part = board.GetGemAt(p);
    // The group at the square is used only if it really holds the piece. Otherwise the owner is
    // the fallback, so a different group now standing there is never taken for the part's own.
    return part != nullptr && part->FindPiece(created.CreatedPiece()) >= 0 ? part : created.OwnerGroup();
}

// Looks for a creation at a board square, so that a destruction there can tell it is being
// replaced. Squares are compared after the offset is applied; the first match wins, and null means
// nothing was created there.
const KoMoveResultsGemPieceCreated* CreatedAt(const std::vector<KoMoveResults*>& tree, VoPointInt2d offset,
                                              VoPointInt3d p) {
    for (const KoMoveResults* node : tree)
        if (const auto* created = node->As<KoMoveResultsGemPieceCreated>();
            created && BoardSquareOf(*created, offset) == p)
            return created;
    return nullptr;
}

// The counterpart of CreatedAt for destructions. It takes no offset, because FinalPosition is
// compared as a board square directly.
const KoMoveResultsGemPieceDestroyed* DestroyedAt(const std::vector<KoMoveResults*>& tree, VoPointInt3d p) {
    for (const KoMoveResults* node : tree)
        if (const auto* destroyed = node->As<KoMoveResultsGemPieceDestroyed>();
            destroyed && destroyed->FinalPosition == p)
            return destroyed;
    return nullptr;
}

// A pattern that took some pieces off a group left the group standing where
// it was: its view stays and loses only those pieces' views.
bool GroupStays(const KoBoard& board, VoPointInt3d p, const KoGemGroup* group) {
    // The comparison is by pointer: a new group with equal pieces on the same square still counts
    // as a replacement, and so does a group that has lost its last piece.
    return group != nullptr && group->GetPieceCount() > 0 && board.GetGemAt(p) == group;
}

// A piece added to a shown group gets its view at the group's place for it,
// below the shown pieces above it; a maker on top raises the group's layer.
void ShowAddedPiece(KoBoardView& view, VoPointInt3d p, const KoGemGroup& group, const KoGemPiece* piece, bool reels) {
    KoGemGroupView* groupView = view.GetViewForGemAt(p, &group);
    const int index = group.FindPiece(piece);
    // A piece that already has a view is skipped, so presenting the same group twice does not
    // attach a second view for it.
    if (groupView == nullptr || index < 0 || groupView->GetViewForPiece(piece) != nullptr) return;
    // Lower indices lie above. Only pieces that already have a view count for the position: with
    // index 0 shown and index 1 not yet, the piece at index 2 goes in after one view, not two.
    int shownAbove = 0;
    bool underMaker = false;
    for (int i = 0; i < index; ++i) {
        const KoGemPiece* above = group.GetPieceAt(i);
        if (groupView->GetViewForPiece(above) != nullptr) ++shownAbove;
        underMaker = underMaker || (above != nullptr && above->HasTag(Tag::Maker));
    }
    groupView->AttachNewPieceView(piece, group, shownAbove);
    // The layer depends on the group's current pieces, so it is worked out again after each change
    // to them.
    groupView->SetSortOrderOffset(KoBoardView::SortOrderOffsetFor(p.Z, group));
    if (KoGemPieceView* pieceView = groupView->GetViewForPiece(piece)) {
        const PieceState idle = reels        ? PieceState::IdleReels
                                : underMaker ? PieceState::IdleGoal
                                             : PieceState::IdleBoard;
        Release(pieceView->StartStateForAllAnimators(idle, 0.0f));
    }
}

void FadeSquare(KoBoardView& view, VoPointInt3d p, float time, bool show) {
    if (KoBoardSquareAnimator* square = view.GetSquareAnimator(p)) {
        // The duration goes in before the fade starts, so that this fade runs with the pattern's
        // time and not with one left from earlier.
        square->SetFadeDuration(time);
        Release(square->StartState(show ? SquareState::FadingIn : SquareState::FadingOut, 0.0f));
        square->QueueState(show ? SquareState::Visible : SquareState::Hidden);
    }
    // The button switches at once, without waiting for the fade, and also where the square has no
    // animator.
    view.SetButtonActive(p, show);
}

void SetSpring(KoBoardView& view, int x, Spring state) {
    // For the plain board view the cast gives null and the call does nothing, so shared code may
    // call this for either view.
    if (auto* reels = dynamic_cast<KoReelView*>(&view))
        if (KoReelSpringController* spring = reels->GetSpringControllerAt(x)) spring->SetSpringState(state);
}

void SetSpringBodies(KoReelView& reels, bool on) {
    for (int x = 0; x < reels.SpringCount(); ++x) {
        KoReelSpringController* spring = reels.GetSpringControllerAt(x);
        if (spring == nullptr) continue;
        if (platform::Rigidbody2D* body = spring->_rigidBody.Get()) body->SetSimulated(on);
        // Once simulation is back on, each spring is put straight into its state, so the rebuilt
        // reels do not visibly settle from an old position.
        if (on) spring->ApplyStateInstantly();
    }
}

VoSlider* SliderOf(platform::SceneObject& object) {
    if (auto slider = object.GetComponent<VoSlider>()) return slider.get();
    // The scene's views carry one; a view without gets one for the slide.
    return object.AddComponent<VoSlider>().get();
}

void Slide(platform::SceneObject& object, platform::Vector3 destination, float speed, bool easeIn, bool easeOut) {
    VoSlider* slider = SliderOf(object);
    slider->SlideSpeed = speed;
    slider->SetEaseIn(easeIn);
    slider->SetEaseOut(easeOut);
    // Only x and y are handed over; the destination's z is not part of the slide.
    slider->SlideTo({destination.x, destination.y});
}

}  // namespace

KoStateApplyingPatterns::KoStateApplyingPatterns() : KoStateMatchProcessingStep(StateName) {}

KoStateApplyingPatterns::~KoStateApplyingPatterns() {
    // This is the one place where the taken results are disposed. Doing it sooner would leave the
    // coroutine's lists of board and reel results pointing at released objects.
    for (KoMoveResults* results : std::exchange(_applied, {})) results->Dispose();
}

VoYieldInstruction* KoStateApplyingPatterns::DoStart(const std::string& previousStateName,
                                                     const std::any& dataFromPrevState) {
    Release(KoStateMatchProcessingStep::DoStart(previousStateName, dataFromPrevState));
    // The pointer form of any_cast yields null on a wrong type instead of throwing. The type must
    // be exactly bool; an int, for example, ends in the error branch.
    if (const bool* changed = std::any_cast<bool>(&dataFromPrevState)) {
        _changedGoals = *changed;
    } else {
        VoDebug::LogError("KoStateApplyingPatterns - started without a bool; the goal counts as unchanged");
        _changedGoals = false;
    }
    // The reference is passed on as a parameter because a coroutine copies its by-value parameters
    // into its frame, while a lambda's captures live only as long as the lambda.
    StartLoop(VoCoroutine([life = Ref()] { return CheckForPatternUpdates(life); }), LoopName, true);
    return VoYield::ContinueImmediately();
}

VoYieldRef<> KoStateApplyingPatterns::ActivateReadyForCombo() {
    return KoActivateReadyForCombo(*_puzzleBoardView, Logic().Board(), KoReadyForComboMode::Every);
}

VoYieldRef<> KoStateApplyingPatterns::NextState() {
    // A changed goal is introduced first; otherwise play goes on to the game-over check. The
    // coroutine yields this as its last step on both of its ways out.
    if (_changedGoals) return VoStateYield::StartState(std::make_shared<KoStateShowingGoalStart>());
    return StartNeighbourState(KoPuzzleStateId::CheckingGameOver);
}

platform::Vector3 KoStateApplyingPatterns::SlideOffset(platform::Vector3 cellPitch, VoPointInt2d dimensions,
                                                       VoPointInt2d slideDistance) {
    // The distance is a whole strip plus the gap, times the slide direction. With a pitch of 1, a
    // width of 7, a gap of 2 and a slide of (1, 0) the offset is (9, 0, 0); a slide of (-1, 0)
    // gives -9 for x.
    return {
        (cellPitch.x * static_cast<float>(dimensions.X) + _distanceBetweenBoards) * static_cast<float>(slideDistance.X),
        (cellPitch.y * static_cast<float>(dimensions.Y) + _distanceBetweenBoards) * static_cast<float>(slideDistance.Y),
        0.0f};
}

KoMoveResultsApplyPattern* KoStateApplyingPatterns::Dequeue(bool board) {
    KoMoveResults* results = Logic().DequeueOnePattern(Logic().QueuedPatterns_WaitForAction, board);
    if (results == nullptr) return nullptr;
    // The result is stored before the cast, so one of another type is still disposed with the
    // state even though the caller gets null for it.
    _applied.push_back(results);
    return results->As<KoMoveResultsApplyPattern>();
}

bool KoStateApplyingPatterns::IsMissingThing(const KoGemGroup* group) const {
    // The filter is built by the coroutine once it finds a queue that is not empty, so this may be
    // asked only after that.
    return group != nullptr && _missingStuffFilter->Matches(group);
}

bool KoStateApplyingPatterns::WasMissingThing(const KoMoveResultsGemPieceDestroyed& destroyed) const {
    const KoGemGroup* group = destroyed.DestroyedGemGroup();
    if (IsMissingThing(group)) return true;
    // A group emptied by the destruction has no pieces left for the filter to look at, so the
    // destroyed piece itself is tested instead.
    return group != nullptr && group->GetPieceCount() == 0 &&
           _missingStuffFilter->Matches(destroyed.DestroyedGemPiece());
}

void KoStateApplyingPatterns::PresentFade(KoMoveResultsApplyPattern& result, bool reels) {
    KoBoardView& view = reels ? *_puzzleReelView : *_puzzleBoardView;
    // The whole flattened tree goes along with each node, because a destruction and a creation on
    // the same square must know of each other to decide who fades the square. Nodes of other kinds
    // are passed over.
    const std::vector<KoMoveResults*> tree = result.GetFlattenedResultTree();
    for (const KoMoveResults* node : tree) {
        if (node->As<KoMoveResultsGemPieceDestroyed>())
            PresentDestroyed(view, tree, result.Offset, *node, result.AnimationTime, reels);
        else if (node->As<KoMoveResultsGemPieceCreated>())
            PresentCreated(view, tree, result.Offset, *node, result.AnimationTime, reels);
    }
}

void KoStateApplyingPatterns::PresentDestroyed(KoBoardView& view, const std::vector<KoMoveResults*>& tree,
                                               VoPointInt2d offset, const KoMoveResults& node, float time, bool reels) {
    const auto& destroyed = *node.As<KoMoveResultsGemPieceDestroyed>();
    const VoPointInt3d p = destroyed.FinalPosition;
    const KoGemGroup* g = destroyed.DestroyedGemGroup();
    const bool shown = view.HasGemAt(p, g);
    // On the board a group without a view needs nothing more. On the reels the work goes on, since
    // the square and its spring may still have to change.
    if (!shown && !reels) return;
    if (GroupStays(reels ? Logic().Reels() : Logic().Board(), p, g)) {
        if (shown)
            if (KoGemGroupView* groupView = view.GetViewForGemAt(p, g)) {
                groupView->RemovePieceView(destroyed.DestroyedGemPiece());
                groupView->SetSortOrderOffset(KoBoardView::SortOrderOffsetFor(p.Z, *g));
            }
        // The gem that stays under a missing square taken off shows its square.
        if (_missingStuffFilter->Matches(destroyed.DestroyedGemPiece()) && !IsMissingThing(g)) {
            FadeSquare(view, p, time, true);
            if (reels) SetSpring(view, p.X, Spring::Loaded);
        }
        return;
    }
    if (shown) {
        // Detaching comes before the fade, so the view's square is free for a replacement while
        // the old group is still fading out.
        if (KoGemGroupView* groupView = view.DetachGemAt(p)) {
            if (KoGemGroupAnimator* animator = groupView->Animator.Get()) {
                animator->SetFadeDuration(time);
                Release(animator->StartState(reels ? GroupState::FadingOutReels : GroupState::FadingOut, 0.0f));
            }
            // The first piece's view times the removal of the whole group view, so it lasts as
            // long as the fade. A group without piece views has nothing to run that delay and is
            // given back at once.
            if (KoGemPieceView* first = groupView->GetViewForPieceIndex(0))
                first->DelayedDestroy(groupView, time);
            else if (platform::SceneObject* object = groupView->GetSceneObject())
                KoGemPieceView::ReturnOrDestroy(*object);
        }
    }
    // If something is created on the same square, PresentCreated compares old and new and handles
    // the square; fading it here as well would start a second, perhaps opposite, fade.
    if (WasMissingThing(destroyed) && CreatedAt(tree, offset, p) == nullptr) {
        FadeSquare(view, p, time, true);
        if (reels) SetSpring(view, p.X, Spring::Unloaded);
    }
}

void KoStateApplyingPatterns::PresentCreated(KoBoardView& view, const std::vector<KoMoveResults*>& tree,
                                             VoPointInt2d offset, const KoMoveResults& node, float time, bool reels) {
    const auto& created = *node.As<KoMoveResultsGemPieceCreated>();
    const VoPointInt3d p = BoardSquareOf(created, offset);
    const KoGemGroup* g = ShownGroupOf(created, reels ? Logic().Reels() : Logic().Board(), p);
    // The group is already on screen and has only gained a piece, so that piece is added to the
    // existing view and the rest does not fade in again.
    if (view.HasGemAt(p, g)) {
        const KoGemPiece* piece = created.CreatedPiece();
        ShowAddedPiece(view, p, *g, piece, reels);
        // A missing square put over a shown gem hides its square.
        const auto missing = [this](const KoGemPiece* other) { return _missingStuffFilter->Matches(other); };
        // A count of 1 means the new piece is the group's sole missing one, so the square was
        // still showing. With 2 the fade is not started again.
        if (missing(piece) && std::count_if(g->Pieces().begin(), g->Pieces().end(), missing) == 1)
            FadeSquare(view, p, time, false);
        return;
    }
    view.AddGem(g, p);
    if (KoGemGroupView* groupView = view.GetViewForGemAt(p, g)) {
        if (KoGemGroupAnimator* animator = groupView->Animator.Get()) {
            animator->SetFadeDuration(time);
            Release(animator->StartState(reels ? GroupState::FadingInReels : GroupState::FadingIn, 0.0f));
            animator->QueueState(reels ? GroupState::IdleReels : GroupState::IdleBoard);
        }
        // The flag is raised only after a piece has got its own idle state, so it affects just the
        // pieces below: on the board, a maker at index 0 gets IdleBoard and the gem at index 1
        // gets IdleGoal.
        bool underMaker = false;
        for (int i = 0; i < g->GetPieceCount(); ++i) {
            const KoGemPiece* piece = g->GetPieceAt(i);
            if (KoGemPieceView* pieceView = groupView->GetViewForPiece(piece)) {
                const PieceState idle = reels        ? PieceState::IdleReels
                                        : underMaker ? PieceState::IdleGoal
                                                     : PieceState::IdleBoard;
                Release(pieceView->StartStateForAllAnimators(idle, 0.0f));
            }
            underMaker = underMaker || (piece != nullptr && piece->HasTag(Tag::Maker));
        }
    }
    const bool createdMissing = IsMissingThing(g);
    if (reels && !createdMissing) SetSpring(view, p.X, Spring::Loaded);
    // The square fades only when its kind changes: gem to missing hides it, missing to gem shows
    // it, and like for like leaves it alone. Where nothing was destroyed, the square counts as not
    // missing before.
    const KoMoveResultsGemPieceDestroyed* replaced = DestroyedAt(tree, p);
    const bool replacedMissing = replaced != nullptr && WasMissingThing(*replaced);
    if (createdMissing && !replacedMissing) FadeSquare(view, p, time, false);
    if (replacedMissing && !createdMissing) FadeSquare(view, p, time, true);
}

KoStateApplyingPatterns::Copy KoStateApplyingPatterns::Snapshot(KoBoardView& view) {
    // The engine copies no live objects: the copy is a top-level object at
    // the view's place that takes over the view's group views.
    platform::SceneObject* original = view.GetSceneObject();
    Copy copy;
    copy.Object = platform::SceneObject::Create(original->GetName() + " (copy)", original->GetScene());
    copy.Object->SetPosition(original->GetPosition());
    copy.Object->AddComponent<VoSlider>();
    const VoPointInt2d size = view.Dimensions();
    for (int x = 0; x < size.X; ++x)
        for (int y = 0; y < size.Y; ++y)
            for (int z : view.GetOccupiedZs(x, y)) {
                // Detaching empties the view, so the caller has to render it again before it can
                // show anything.
                KoGemGroupView* groupView = view.DetachGemAt({x, y, z});
                platform::SceneObject* object = groupView != nullptr ? groupView->GetSceneObject() : nullptr;
                if (object == nullptr) continue;
                object->SetParent(copy.Object.get(), true);
                // Holding a shared pointer keeps the object valid to ask, so DestroyCopies can
                // still test whether it was destroyed in the meantime.
                copy.GroupViews.push_back(Shared(object));
            }
    return copy;
}

void KoStateApplyingPatterns::DestroyCopies(std::vector<Copy>& copies) {
    for (Copy& copy : copies) {
        for (const std::shared_ptr<platform::SceneObject>& object : copy.GroupViews) {
            if (object->IsDestroyed()) continue;
            if (auto view = object->GetComponent<KoGemGroupView>()) view->ClearPieceViews();
            // The group views leave the copy before its object is destroyed; as children they
            // would be destroyed with it, even those just handed back for reuse.
            object->SetParent(nullptr, true);
            KoGemPieceView::ReturnOrDestroy(*object);
        }
        if (copy.Object && !copy.Object->IsDestroyed()) platform::Destroy(copy.Object.get());
    }
    // With the list emptied, a second call finds nothing to do.
    copies.clear();
}

void KoStateApplyingPatterns::SetUpSlide(std::vector<Copy>& boardCopies, std::vector<Copy>& reelCopies,
                                         std::vector<KoMoveResultsApplyPattern*>& boardResults,
                                         std::vector<KoMoveResultsApplyPattern*>& reelResults) {
    KoGameLogic& logic = Logic();
    KoBoardView& board = *_puzzleBoardView;
    KoReelView& reels = *_puzzleReelView;
    auto centering = [&] {
        return board.CalculateCentering(logic.Board(), !logic.OverrideBoardPosition, logic.OverriddenBoardPosition);
    };
    // The whole queue is worked off before anything moves. Each result shares its index with the
    // snapshot taken just before its change was rendered: for a board going from A through B to C,
    // the copies hold A and B and the live view ends up showing C.
    while (!logic.QueuedPatterns_WaitForAction.empty()) {
        platform::Vector3 c = centering();
        if (KoMoveResultsApplyPattern* result = Dequeue(true)) {
            boardResults.push_back(result);
            // The snapshot has to come before RenderBoard, while the view still holds the groups
            // from before this pattern.
            Copy& copy = boardCopies.emplace_back(Snapshot(board));
            const platform::Vector3 changed = centering();
            board.RenderBoard(logic.Board(), changed);
            copy.Object->SetActive(false);
            c = changed;
        }
        if (KoMoveResultsApplyPattern* result = Dequeue(false)) {
            reelResults.push_back(result);
            // The spring bodies are not simulated while the reel's views are taken out and
            // rebuilt, so physics cannot push them about halfway through.
            SetSpringBodies(reels, false);
            Copy& copy = reelCopies.emplace_back(Snapshot(reels));
            // The reels follow the board's centering in x and z only. When this round also took a
            // board pattern, c already holds the centering after that change.
            reels.RenderBoard(logic.Reels(), {c.x, 0.0f, c.z});
            SetSpringBodies(reels, true);
            copy.Object->SetActive(false);
        }
    }
    if (platform::SceneObject* fakes = board._fakeGemViewParent.Get()) {
        platform::SceneObject* parent = board.GetSceneObject()->GetParent();
        // Reparenting shortens the child list, so it is walked from the end; going forward would
        // skip every second child. Outside the board object, these gems are not hidden when it is
        // deactivated below.
        for (int i = fakes->GetChildCount() - 1; i >= 0; --i)
            if (std::shared_ptr<platform::SceneObject> child = fakes->GetChild(i)) child->SetParent(parent, true);
    }
    // The first copy, which shows the oldest picture, stands in for the live view until the last
    // motion brings that view in.
    if (!boardCopies.empty()) {
        board.GetSceneObject()->SetActive(false);
        boardCopies.front().Object->SetActive(true);
    }
    if (!reelCopies.empty()) {
        reels.GetSceneObject()->SetActive(false);
        reelCopies.front().Object->SetActive(true);
    }
}

float KoStateApplyingPatterns::StartMotion(KoBoardView& view, std::vector<Copy>& copies,
                                           const KoMoveResultsApplyPattern& result, std::size_t index, bool reels) {
    const float time = result.AnimationTime;
    platform::SceneObject& outgoing = *copies[index].Object;
    // The last motion brings in the live view itself. With two copies, motion 0 goes from copy 0
    // to copy 1, and motion 1 from copy 1 to the view.
    platform::SceneObject& incoming = index + 1 < copies.size() ? *copies[index + 1].Object : *view.GetSceneObject();
    outgoing.SetActive(true);
    incoming.SetActive(true);
    // The copy before last has already slid out during the previous motion, so it can be hidden
    // now.
    if (index >= 1) copies[index - 1].Object->SetActive(false);
    // The board measures one step in both directions, the reels only to the next column within the
    // same row.
    const platform::Vector3 pitch =
        view.GetAlignerForPoint(VoPointInt2d(1, reels ? 0 : 1)) - view.GetAlignerForPoint(VoPointInt2d(0, 0));
    const VoPointInt2d size = reels ? Logic().Reels().Dimensions() : Logic().Board().Dimensions();
    const platform::Vector3 offset = SlideOffset(pitch, size, result.BoardSlideDistance);
    const platform::Vector3 from = outgoing.GetPosition();
    // The new strip starts one offset away and moves to where the old one stands, while the old
    // one moves the same distance on. Equal speeds keep the gap between them constant.
    incoming.SetPosition(from + offset);
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    // Speed is chosen so that the slide takes exactly the animation time: a length of 9 in 0.5
    // seconds gives 18 units per second.
    const float speed = time > 0.0f ? length / time : 0.0f;
    // With no time or no distance there is nothing to slide, and a tiny time could overflow to
    // infinity. In these cases both strips are put at their end positions at once.
    if (speed > 0.0f && std::isfinite(speed)) {
        Slide(incoming, from, speed, result.EaseIn, result.EaseOut);
        Slide(outgoing, from - offset, speed, result.EaseIn, result.EaseOut);
    } else {
        incoming.SetPosition(from);
        outgoing.SetPosition(from - offset);
    }
    return time;
}

VoCoroutineSequence KoStateApplyingPatterns::CheckForPatternUpdates(VoStateRef life) {
    KoStateApplyingPatterns* self = Self(life);
    if (self == nullptr) co_return;
    std::vector<Copy> boardClones;
    std::vector<Copy> reelClones;
    std::vector<KoMoveResultsApplyPattern*> boardResults;
    std::vector<KoMoveResultsApplyPattern*> reelResults;
    // This reference belongs to the state's logic and is used only before the first wait; the
    // loops below fetch the queue anew through the current self.
    auto& queue = self->Logic().QueuedPatterns_WaitForAction;
    if (queue.empty()) {
        // With nothing queued the state is left directly, without activating anything for combos.
        co_yield self->NextState();
        co_return;
    }
    const auto missingSquareOrReel = std::make_shared<KoGemFilter>(
        KoGemFilter::Operator::Or, Operand::Of(Tag::MissingSquare), Operand::Of(Tag::MissingReel));
    self->_missingSquareOrReelFilter = missingSquareOrReel;
    self->_missingStuffFilter = std::make_shared<KoGemFilter>(
        KoGemFilter::Operator::Or, Operand::Of(missingSquareOrReel), Operand::Of(Tag::Maker));
    // Only the front entry is asked, and before anything is dequeued. Later entries with a
    // different slide distance are still shown in the way chosen here.
    const bool useFadeTransition = queue.front().BoardSlideDistance == VoPointInt2d(0, 0);
    self->_faded = useFadeTransition;

    if (useFadeTransition) {
        float boardWait = 0.0f;
        float reelWait = 0.0f;
        while (!self->Logic().QueuedPatterns_WaitForAction.empty()) {
            // Each strip takes a new pattern only when its own time has run out. With 0.5 for the
            // board and 0.3 for the reels, the next reel pattern starts after 0.3 while the board
            // still has 0.2 to go.
            if (boardWait <= 0.0f)
                if (KoMoveResultsApplyPattern* result = self->Dequeue(true)) {
                    boardWait = result->AnimationTime;
                    self->PresentFade(*result, false);
                }
            if (reelWait <= 0.0f)
                if (KoMoveResultsApplyPattern* result = self->Dequeue(false)) {
                    reelWait = result->AnimationTime;
                    self->PresentFade(*result, true);
                }
            // Once the last pattern has been started the loop ends without waiting for its fade,
            // which plays on while control moves to the next state.
            if (self->Logic().QueuedPatterns_WaitForAction.empty()) break;
            const float wait = SmallerPending(boardWait, reelWait);
            // Patterns without animation time need no pause, so the next ones are taken within the
            // same frame.
            if (wait <= 0.0f) continue;
            self->_waits.push_back(wait);
            co_yield VoYield::WaitForSeconds(wait);
            // The state may have gone during the wait, so the pointer is fetched again before any
            // use. This path holds no snapshots and can simply stop.
            if ((self = Self(life)) == nullptr) co_return;
            boardWait -= wait;
            reelWait -= wait;
        }
    } else {
        self->SetUpSlide(boardClones, reelClones, boardResults, reelResults);
        co_yield VoYield::WaitForFrames(1);
        if ((self = Self(life)) == nullptr) {
            // The snapshots are top-level objects held only by this coroutine's lists, so they
            // have to be removed here even though the state is gone.
            DestroyCopies(boardClones);
            DestroyCopies(reelClones);
            co_return;
        }
        std::size_t boardMotionIdx = 0;
        std::size_t reelMotionIdx = 0;
        float boardWait = 0.0f;
        float reelWait = 0.0f;
        for (;;) {
            // Done once every motion has started and run its time: the
            // longer strip's copy is not cut off by the shorter one's end.
            if (boardMotionIdx == boardResults.size() && reelMotionIdx == reelResults.size() && boardWait <= 0.0f &&
                reelWait <= 0.0f) {
                DestroyCopies(boardClones);
                DestroyCopies(reelClones);
                break;
            }
            if (boardWait <= 0.0f && boardMotionIdx < boardResults.size()) {
                boardWait = self->StartMotion(*self->_puzzleBoardView, boardClones, *boardResults[boardMotionIdx],
                                              boardMotionIdx, false);
                ++boardMotionIdx;
            }
            if (reelWait <= 0.0f && reelMotionIdx < reelResults.size()) {
                reelWait = self->StartMotion(*self->_puzzleReelView, reelClones, *reelResults[reelMotionIdx],
                                             reelMotionIdx, true);
                ++reelMotionIdx;
            }
            const float minWait = SmallerPending(boardWait, reelWait);
            self->_waits.push_back(minWait);
            // Validated content always animates; otherwise the cycle takes one frame.
            if (minWait > 0.0f)
                co_yield VoYield::WaitForSeconds(minWait);
            else
                co_yield VoYield::Continue();
            if ((self = Self(life)) == nullptr) {
                DestroyCopies(boardClones);
                DestroyCopies(reelClones);
                co_return;
            }
            // The wait equals one of the two countdowns exactly, so that one becomes exactly 0 and
            // its strip is served in the next round. The other may fall below 0 when it was
            // already finished.
            boardWait -= minWait;
            reelWait -= minWait;
        }
    }
    // The returned instruction is released unwaited, so the change of state is not held up by it.
    Release(self->ActivateReadyForCombo());
    co_yield self->NextState();
}
