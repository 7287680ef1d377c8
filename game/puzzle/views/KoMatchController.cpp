/*
 * Replays the result tree of a match as animations, in one loop that steps every record once per
 * frame. SetUp flattens the tree into records, and StartState gives each its first state and,
 * where it must wait for another, that record's index. AdvanceRecord then moves the records on by
 * time and by whether their views have finished, and counts pieces into goal items on arrival.
 * Flags gathered over all records decide when the next state, the goal presentation and the end
 * may come. The controller owns the tree until ReleaseTree; the records borrow pointers into it.
 */
#include "game/puzzle/views/KoMatchController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "engine/presentation/VoSlider.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemChanged.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDamaged.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemStunned.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "game/puzzle/results/KoMoveResultsRevealed.h"
#include "game/puzzle/results/KoMoveResultsSquareHitByBurst.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoBoardView.h"
#include "game/puzzle/views/KoDamageLook.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemSkinSelector.h"
#include "game/puzzle/views/KoGemView.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoRocketAnimator.h"
#include "game/puzzle/views/KoRollupDialog.h"
#include "game/puzzle/views/KoSuperwildTendrilAnimator.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Vector2.h"

namespace {

using Tag = KoGemPiece::Tag;
using State = KoMatchController::MatchProgressState;
using PieceState = KoGemPieceAnimator::AnimationState;
using GroupState = KoGemGroupAnimator::AnimationState;
using SquareState = KoBoardSquareAnimator::AnimationState;
using RocketState = KoRocketAnimator::AnimationState;
using Reason = KoMoveResultsStateEntryReason;

float Now() noexcept { return static_cast<float>(platform::Time::GetTime()); }

// Every animation start of the replay is polled, never waited on.
void Unwaited(VoYieldRef<> wait) { VoYieldInstruction::DisposeChain(wait.Get()); }

// Needs a component already owned by a shared_ptr, since shared_from_this is where the reference
// comes from. Null gives an empty reference, so callers can pass a failed lookup straight through.
template <class T>
platform::Ref<T> RefOf(T* component) {
    if (component == nullptr) return {};
    return platform::Ref<T>(std::static_pointer_cast<T>(component->shared_from_this()));
}

// Just these six kinds become records. Goal progress, reveals and state entries stay in the tree
// and are read from there, as parents or children of a record's event, when the record chooses its
// start or its target.
bool IsReplayed(const KoMoveResults& result) {
    switch (result.GetKind()) {
        case KoMoveResults::Kind::GemPieceDestroyed:
        case KoMoveResults::Kind::GemPieceDamaged:
        case KoMoveResults::Kind::GemPieceChanged:
        case KoMoveResults::Kind::SquareHitByBurst:
        case KoMoveResults::Kind::GemPieceCreated:
        case KoMoveResults::Kind::GemPieceStunned: return true;
        default: return false;
    }
}

// The record's view once every animator of it has ended; null while one
// runs. A record without a view is done.
KoGemPieceView* FinishedView(KoMatchController::MatchProgressData& record) {
    KoGemPieceView* view = record.PieceView.Get();
    if (view == nullptr) record.ProgressState = State::Done;
    // Null has two meanings: still animating, or no view at all. In the second case the state has
    // already been set to Done above, so a caller can simply do nothing on null.
    return view != nullptr && view->AreAllAnimatorsFinished() ? view : nullptr;
}

// A record whose piece has flown: once its view has finished, the cleanup
// starts and the record moves on.
void CleanUpWhenFinished(KoMatchController::MatchProgressData& record, PieceState cleanup, State next) {
    if (KoGemPieceView* view = FinishedView(record)) {
        Unwaited(view->StartStateForAllAnimators(cleanup, 0.0f));
        record.ProgressState = next;
    }
}

// Both ends are included, and the test runs on the enum's numeric values. Some calls below pass
// plain numbers, so inserting or reordering states changes which of them count as busy.
bool In(State state, int from, int to) {
    const int value = static_cast<int>(state);
    return value >= from && value <= to;
}

// The destroyed result a square hit belongs to: its parent, else its grandparent.
KoMoveResultsGemPieceDestroyed* DestroyedAncestorOf(KoMoveResults* node) {
    // With destroyed A, a square hit under it and a damaged B under the hit, asking for B finds
    // the hit first, then A as grandparent; asking for the hit finds A directly. An ancestor
    // further up than that is not searched for.
    if (node == nullptr || node->Parent == nullptr) return nullptr;
    if (auto* destroyed = node->Parent->As<KoMoveResultsGemPieceDestroyed>()) return destroyed;
    if (node->Parent->Parent != nullptr) return node->Parent->Parent->As<KoMoveResultsGemPieceDestroyed>();
    return nullptr;
}

bool PieceHas(const KoGemPiece* piece, Tag tag) { return piece != nullptr && piece->HasTag(tag); }

}  // namespace

// ---- records ----

KoMatchController::RocketData::RocketData(KoRocketAnimator* animator, float startTime, float endTime,
                                          platform::Vector3 destination,
                                          KoBoard::BurstDirection::ProjectileType projectileType)
    : Animator(RefOf(animator)),
      StartTime(startTime),
      EndTime(endTime),
      Destination(destination),
      ProjectileType(projectileType) {}

// The event pointers are borrowed from the result tree, so a record must not outlive it. The views
// are held as references that can be empty and are read again through Get() as the states advance.
// SetUp passes exactly one event and nulls for the rest.
KoMatchController::MatchProgressData::MatchProgressData(
    KoGemGroupView* gemGroupView, KoGemPieceView* pieceView, KoMoveResultsGemPieceDestroyed* destroyedEvent,
    KoMoveResultsGemPieceDamaged* damagedEvent, KoMoveResultsGemPieceChanged* changedEvent,
    KoMoveResultsGemPieceStunned* stunnedEvent, KoMoveResultsGemPieceCreated* createdEvent,
    KoMoveResultsSquareHitByBurst* hitByBurstEvent, MatchProgressState progressState)
    : GemGroupView(RefOf(gemGroupView)),
      PieceView(RefOf(pieceView)),
      DestroyedEvent(destroyedEvent),
      DamagedEvent(damagedEvent),
      ChangedEvent(changedEvent),
      StunnedEvent(stunnedEvent),
      CreatedEvent(createdEvent),
      HitByBurstEvent(hitByBurstEvent),
      ProgressState(progressState) {}

// The order of these tests differs from the one in Piece(), which makes no difference as long as
// each record carries a single event.
KoMoveResults* KoMatchController::MatchProgressData::Event() const noexcept {
    if (DestroyedEvent != nullptr) return DestroyedEvent;
    if (DamagedEvent != nullptr) return DamagedEvent;
    if (ChangedEvent != nullptr) return ChangedEvent;
    if (HitByBurstEvent != nullptr) return HitByBurstEvent;
    if (StunnedEvent != nullptr) return StunnedEvent;
    return CreatedEvent;
}

// Compared with the loop's elapsed time. A record without an event gives 0 and so is due at once.
float KoMatchController::MatchProgressData::Time() const {
    const KoMoveResults* event = Event();
    return event != nullptr ? event->TotalTime() : 0.0f;
}

KoGemPiece* KoMatchController::MatchProgressData::Piece() const {
    if (DestroyedEvent != nullptr) return DestroyedEvent->DestroyedGemPiece();
    if (DamagedEvent != nullptr) return DamagedEvent->DestroyedGemPiece();
    if (ChangedEvent != nullptr) return ChangedEvent->ChangedGemPiece();
    if (StunnedEvent != nullptr) return StunnedEvent->StunnedGemPiece();
    if (CreatedEvent != nullptr) return CreatedEvent->CreatedPiece();
    if (HitByBurstEvent != nullptr) return HitByBurstEvent->HitGemPiece;
    return nullptr;
}

KoMoveResults* KoMatchController::MatchProgressData::Parent() const noexcept {
    const KoMoveResults* event = Event();
    return event != nullptr ? event->Parent : nullptr;
}

KoMoveResultsGemPieceDestroyed* KoMatchController::MatchProgressData::DestroyedAncestor() const noexcept {
    return DestroyedAncestorOf(Event());
}

// Climbs from the event to its BasicGemMatchConsequences entry and takes the destroyed piece
// directly above it: destroyed A, entry, damaged B gives A for B. Changes, stuns and plain square
// hits give null, whatever stands above them.
KoMoveResultsGemPieceDestroyed* KoMatchController::MatchProgressData::BasicMatchSource() const {
    KoMoveResults* event = DestroyedEvent != nullptr ? static_cast<KoMoveResults*>(DestroyedEvent)
                           : DamagedEvent != nullptr ? static_cast<KoMoveResults*>(DamagedEvent)
                           : CreatedEvent != nullptr ? static_cast<KoMoveResults*>(CreatedEvent)
                                                     : nullptr;
    if (event == nullptr) return nullptr;
    KoMoveResultsStateEntry* entry = event->GetStateEntryAncestor(Reason::BasicGemMatchConsequences);
    if (entry == nullptr || entry->Parent == nullptr) return nullptr;
    return entry->Parent->As<KoMoveResultsGemPieceDestroyed>();
}

// The number is also the index of the piece's animator that shows this hit. Damage uses the count
// before the damage: going from 2 extra hits to 1 animates number 2. A destroyed piece uses its
// current ExtraHits.
int KoMatchController::MatchProgressData::Hit() const {
    if (DamagedEvent != nullptr) return DamagedEvent->InitialExtraHits;
    if (DestroyedEvent != nullptr) return DestroyedEvent->DestroyedGemPiece()->ExtraHits;
    return 0;
}

// ---- life ----

std::shared_ptr<KoMatchController> KoMatchController::Create(KoMoveResults* matchingResults,
                                                             KoMoveResults* burstCreationResults,
                                                             const std::shared_ptr<KoBoardView>& puzzleBoardView,
                                                             const std::shared_ptr<KoPuzzleHudView>& puzzleHudView,
                                                             const std::shared_ptr<KoPuzzleController>& controller,
                                                             const std::shared_ptr<KoRollupDialog>& rollupDialog) {
    std::shared_ptr<KoMatchController> self(new KoMatchController());
    // Takes over the matching tree, which ReleaseTree or the destructor disposes. The burst
    // creation results are disposed by neither of them.
    self->_matchingResults = matchingResults;
    self->BurstCreationResults = burstCreationResults;
    self->_puzzleBoardView = puzzleBoardView;
    self->_puzzleHudView = puzzleHudView;
    self->_controller = controller;
    self->_rollupDialog = rollupDialog;
    self->_hasRollupDialog = rollupDialog != nullptr;
    // Listed before the first step, which may already look for it there.
    if (controller) controller->AddMatchController(self);
    // The lambda holds a shared pointer, so the loop keeps the controller alive while it runs. The
    // handle is stored after the start, so the code that disposes it tests for null first.
    VoLoopHandleCreator creator = VoMasterLoopRunner::Instance().StartLoop(
        VoCoroutine([self] { return AnimatePiecesMatched(self); }), MatchGemsLoopName, true, VoLoopPhase::Update);
    self->_loopHandle = creator.CreateHandle();
    return self;
}

KoMatchController::~KoMatchController() {
    // A controller dropped without finishing or being killed still owns its tree.
    if (_matchingResults != nullptr) std::exchange(_matchingResults, nullptr)->Dispose();
}

void KoMatchController::KillCoroutine() {
    // Disposing the loop and leaving the puzzle controller's list may drop the last other
    // references to this object; without this one it could be destroyed in the middle of the call.
    std::shared_ptr<KoMatchController> keep = shared_from_this();
    // The member is cleared before Dispose runs, so a nested or second call finds null and does
    // not dispose twice. The loop goes first, so that it cannot step over records that are being
    // cleared.
    if (_loopHandle != nullptr) std::exchange(_loopHandle, nullptr)->Dispose();
    if (KoBoardView* board = _puzzleBoardView.Get()) {
        // Records made by RocketRecord for a hit alone have no animator, and so nothing on the
        // board to destroy.
        for (const auto& [id, rocket] : _activeRockets)
            if (rocket.Animator.IsSet()) board->DestroyRocket(id);
    }
    _activeRockets.clear();
    ReleaseTree();
    if (auto controller = _controller.lock()) controller->RemoveMatchController(this);
}

// Runs at the end of the loop and from KillCoroutine. A second run does nothing, because the tree
// pointer is nulled before the tree is disposed, and the destructor tests the same pointer.
void KoMatchController::ReleaseTree() {
    // Records point into the tree: they go first.
    _allMatches.clear();
    _burstPhysicsResults = nullptr;
    if (_matchingResults != nullptr) std::exchange(_matchingResults, nullptr)->Dispose();
}

std::vector<KoMoveResults*> KoMatchController::GetFlattenedResultTree(KoMoveResults* resultTree) {
    std::vector<KoMoveResults*> list;
    if (resultTree == nullptr) return list;
    // Walks the whole tree with an explicit stack, so a deep tree costs no recursion. Nodes that
    // are not replayed are left out of the list, but their children are still visited. The last
    // child pushed is popped first: for children X and Y, Y's subtree is listed before X, and the
    // stable sort keeps that order between equal entries.
    std::vector<KoMoveResults*> stack{resultTree};
    while (!stack.empty()) {
        KoMoveResults* result = stack.back();
        stack.pop_back();
        if (IsReplayed(*result)) list.push_back(result);
        for (int i = 0; i < result->GetNumberOfResultingActions(); ++i) {
            if (KoMoveResults* child = result->ResultingAction(i)) stack.push_back(child);
        }
    }
    KoMoveResults::StableSort(list);
    return list;
}

// ---- the replay loop ----

VoCoroutineSequence KoMatchController::AnimatePiecesMatched(std::shared_ptr<KoMatchController> self) {
    // SetUp schedules its animations with event times as delays from now, and _startTime is taken
    // right after it in the same step, so those delays and elapsedTime count from the same moment.
    self->SetUp();
    self->_allFinished = false;
    self->_startTime = Now();
    while (true) {
        const float elapsedTime = Now() - self->_startTime;
        Flags flags;
        // Each record is stepped once per frame, finished or not. They all share the frame's flags
        // and hold them back through Hold, so one busy record is enough to keep a flag down.
        for (int i = 0; i < static_cast<int>(self->_allMatches.size()); ++i) self->AdvanceRecord(i, elapsedTime, flags);
        self->AdvanceRockets(flags);
        // These two are latched: once a frame has raised them they stay raised, even if a later
        // state holds again. _allFinished is taken anew each frame.
        if (flags.A) self->_readyForNextState = true;
        if (flags.G) self->_readyForGoalPresent = true;
        self->_allFinished = flags.D;
        co_yield VoYield::Continue();
        // Tested after the yield, so the last pass is followed by one more frame in which the
        // flags can be seen with records and tree still in place.
        if (self->_allFinished) break;
    }
    self->ReleaseTree();
    if (auto controller = self->_controller.lock()) controller->RemoveMatchController(self.get());
    if (self->_loopHandle != nullptr) std::exchange(self->_loopHandle, nullptr)->Dispose();
}

void KoMatchController::SetUp() {
    _allMatches.clear();
    KoBoardView* board = _puzzleBoardView.Get();
    // Works in two passes: all records are built before the first StartState, because StartState
    // searches the whole list for the record to wait for and for other targets of a superwild. The
    // list must not grow or be reordered afterwards, since a wait is stored as an index and
    // references into the list are held while a record advances.
    const std::vector<KoMoveResults*> flattened = GetFlattenedResultTree(_matchingResults);
    _allMatches.reserve(flattened.size());
    for (KoMoveResults* result : flattened) {
        KoGemGroupView* group = nullptr;
        KoGemPieceView* piece = nullptr;
        // A failed lookup is reported and the record kept with empty views. It still runs through
        // its states, so records that wait for it are released in time.
        auto lookUp = [&](VoPointInt3d position, const KoGemPiece* gemPiece) {
            group = board != nullptr ? board->GetViewForPosition(position) : nullptr;
            VoAssert::IsNotNull(group, "No gem group view at {0} for a replayed event.", position.ToString());
            piece = group != nullptr ? group->GetViewForPiece(gemPiece) : nullptr;
        };
        if (auto* destroyed = result->As<KoMoveResultsGemPieceDestroyed>()) {
            lookUp(destroyed->FinalPosition, destroyed->DestroyedGemPiece());
            _allMatches.emplace_back(group, piece, destroyed, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     State::NotStarted);
        } else if (auto* damaged = result->As<KoMoveResultsGemPieceDamaged>()) {
            lookUp(damaged->FinalPosition, damaged->DestroyedGemPiece());
            _allMatches.emplace_back(group, piece, nullptr, damaged, nullptr, nullptr, nullptr, nullptr,
                                     State::NotStarted);
        } else if (auto* changed = result->As<KoMoveResultsGemPieceChanged>()) {
            lookUp(changed->Position, changed->ChangedGemPiece());
            _allMatches.emplace_back(group, piece, nullptr, nullptr, changed, nullptr, nullptr, nullptr,
                                     State::NotStarted);
        } else if (auto* stunned = result->As<KoMoveResultsGemPieceStunned>()) {
            lookUp(stunned->Position, stunned->StunnedGemPiece());
            _allMatches.emplace_back(group, piece, nullptr, nullptr, nullptr, stunned, nullptr, nullptr,
                                     State::NotStarted);
        } else if (auto* created = result->As<KoMoveResultsGemPieceCreated>()) {
            _allMatches.emplace_back(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, created, nullptr,
                                     State::NotStarted);
        } else if (auto* hit = result->As<KoMoveResultsSquareHitByBurst>()) {
            // A hit whose child is a destroyed or damaged piece gets no record of its own, since
            // the child's record plays the hit and books the rocket's impact. A hit with no such
            // child, on an empty square for instance, is kept.
            bool replayedByPiece = false;
            for (int i = 0; i < hit->GetNumberOfResultingActions(); ++i) {
                const KoMoveResults* child = hit->ResultingAction(i);
                replayedByPiece = replayedByPiece || child->Is<KoMoveResultsGemPieceDestroyed>() ||
                                  child->Is<KoMoveResultsGemPieceDamaged>();
            }
            if (replayedByPiece) continue;
            group = hit->HitGemGroup != nullptr && board != nullptr ? board->GetViewForGem(hit->HitGemGroup) : nullptr;
            piece =
                group != nullptr && hit->HitGemPiece != nullptr ? group->GetViewForPiece(hit->HitGemPiece) : nullptr;
            _allMatches.emplace_back(group, piece, nullptr, nullptr, nullptr, nullptr, nullptr, hit, State::NotStarted);
        }
    }
    for (int i = 0; i < static_cast<int>(_allMatches.size()); ++i) StartState(i);
}

// Sets the record's first state. The cases are tried in order and the first that fits wins, so a
// destroyed piece under a rocket's hit is case 1 and does not reach the plain match of case 9.
// Moving a case changes how events that fit several are played.
void KoMatchController::StartState(int index) {
    MatchProgressData& record = _allMatches[static_cast<std::size_t>(index)];
    KoMoveResults* parent = record.Parent();
    const bool destroyedOrDamaged = record.DestroyedEvent != nullptr || record.DamagedEvent != nullptr;
    // hitSource is the destroyed piece that sent the hit: it stands above the square hit, which in
    // turn stands above the record's event. It is null when the parent is no square hit, and the
    // tests on it in cases 1 and 3 then fail.
    auto* parentHit = parent != nullptr ? parent->As<KoMoveResultsSquareHitByBurst>() : nullptr;
    KoMoveResultsGemPieceDestroyed* hitSource = parentHit != nullptr ? DestroyedAncestorOf(parentHit) : nullptr;
    auto* parentEntry = parent != nullptr ? parent->As<KoMoveResultsStateEntry>() : nullptr;
    // Gives -1 when nothing fits. AwaitedIn treats that index as nothing to wait for, so the
    // record goes on at once instead of hanging.
    auto firstRecord = [this](auto matches) {
        for (int i = 0; i < static_cast<int>(_allMatches.size()); ++i)
            if (matches(_allMatches[static_cast<std::size_t>(i)])) return i;
        return -1;
    };

    // 1. A projectile's hit.
    if (record.HitByBurstEvent != nullptr ||
        (hitSource != nullptr && PieceHas(hitSource->DestroyedGemPiece(), Tag::Burst))) {
        record.ProgressState = State::WaitingToHitByPowerup;
        return;
    }
    // 2. The reel laser.
    if (parentEntry != nullptr && parentEntry->Initiator == Reason::ReelLaser && destroyedOrDamaged) {
        const float t = record.Time();
        const VoPointInt3d position =
            record.DamagedEvent != nullptr ? record.DamagedEvent->FinalPosition : record.DestroyedEvent->FinalPosition;
        // The hit is scheduled here with its time as a delay, so this record skips
        // WaitingToHitByPowerup. EnableHit comes first, so that the frame for this hit is enabled
        // when its animation starts.
        if (KoGemPieceView* view = record.PieceView.Get()) {
            view->EnableHit(record.Hit());
            if (KoGemPieceAnimator* animator = view->GetAnimator(record.Hit()))
                Unwaited(animator->StartState(PieceState::HitByReelLaser, t));
        }
        RunLaserImpactPhysics(position, t);
        record.ProgressState = State::HitByPowerup;
        return;
    }
    // 3. A superwild's target.
    if (hitSource != nullptr && destroyedOrDamaged && PieceHas(hitSource->DestroyedGemPiece(), Tag::Superwild) &&
        !PieceHas(hitSource->DestroyedGemPiece(), Tag::CombinedBurst)) {
        // SetUpTendril dereferences both the destroyed ancestor and the record's destroyed or
        // damaged event without testing them; this case's condition guarantees both.
        SetUpTendril(index);
        record.ProgressState = State::WaitingForTendril;
        return;
    }
    // 4. Revealed by what was removed above it.
    if (parent != nullptr && parent->Is<KoMoveResultsRevealed>()) {
        const KoMoveResults* uncovering = parent->Parent;
        // The null test matters: without it a missing uncovering event would equal the null
        // DestroyedEvent of some unrelated record, and the reveal would wait for that one.
        record.IndexOfAwaitedProgressData = firstRecord([uncovering](const MatchProgressData& other) {
            return uncovering != nullptr && (other.DestroyedEvent == uncovering || other.CreatedEvent == uncovering);
        });
        record.ProgressState = State::WaitingToReveal;
        return;
    }
    // 5. Changed by a destruction.
    if (record.ChangedEvent != nullptr) {
        const KoMoveResultsGemPieceDestroyed* cause = record.DestroyedAncestor();
        // As above, a missing cause must match no record; the change then goes on at once.
        record.IndexOfAwaitedProgressData = firstRecord(
            [cause](const MatchProgressData& other) { return cause != nullptr && other.DestroyedEvent == cause; });
        record.ProgressState = State::WaitingToChange;
        return;
    }
    // 6. A consequence of a basic match.
    if (const KoMoveResultsGemPieceDestroyed* source = record.BasicMatchSource()) {
        record.IndexOfAwaitedProgressData =
            firstRecord([source](const MatchProgressData& other) { return other.DestroyedEvent == source; });
        record.ProgressState = State::WaitingForBasicMatch;
        return;
    }
    // 7. A creation.
    if (record.CreatedEvent != nullptr) {
        record.ProgressState = State::WaitingToCreate;
        return;
    }
    // 8. A stun, skipped when its piece is itself destroyed or damaged now.
    if (record.StunnedEvent != nullptr) {
        record.ProgressState = State::WaitingToStun;
        const KoGemPiece* stunned = record.StunnedEvent->StunnedGemPiece();
        // The loop does two things: it finds the parent's record to wait for, and it ends the stun
        // early when its piece has a destroy or damage record in this replay. The second wins over
        // the wait, wherever the two records stand in the list.
        for (int i = 0; i < static_cast<int>(_allMatches.size()); ++i) {
            const MatchProgressData& other = _allMatches[static_cast<std::size_t>(i)];
            if (parent != nullptr && (other.DestroyedEvent == parent || other.DamagedEvent == parent))
                record.IndexOfAwaitedProgressData = i;
            const KoGemPiece* otherPiece = other.DestroyedEvent != nullptr ? other.DestroyedEvent->DestroyedGemPiece()
                                           : other.DamagedEvent != nullptr ? other.DamagedEvent->DestroyedGemPiece()
                                                                           : nullptr;
            if (otherPiece != nullptr && otherPiece == stunned) {
                record.ProgressState = State::Done;
                break;
            }
        }
        return;
    }
    // 9. A match.
    if (record.DestroyedEvent != nullptr) {
        // Set before ImmediateMatch, which may replace it with ShootingTendrils for a superwild.
        // Set afterwards, it would undo that, and the superwild would not wait for its tendrils.
        record.ProgressState = State::Matching;
        ImmediateMatch(record, record.Time());
        return;
    }
    // 10. Damage.
    if (record.DamagedEvent != nullptr) {
        ImmediateDamage(record, record.Time());
        record.ProgressState = State::BeingDamaged;
        return;
    }
    record.ProgressState = State::Done;
}

void KoMatchController::StartFullyMatched(MatchProgressData& record, float delay) {
    KoGemPieceView* view = record.PieceView.Get();
    const KoGemPiece* piece = record.Piece();
    if (view == nullptr || piece == nullptr) return;
    // The lock is recognised by an animator that stands in CoveringLock. Consequences of a basic
    // match and pieces hit by a powerup start FullyMatched directly and so bypass this choice.
    const PieceState state = view->HasStateInAnyAnimator(PieceState::CoveringLock) ? PieceState::FullyMatchedInLock
                                                                                   : PieceState::FullyMatched;
    Unwaited(view->StartStateForTopmostAnimator(state, *piece, delay));
}

void KoMatchController::ImmediateMatch(MatchProgressData& record, float t) {
    KoMoveResultsGemPieceDestroyed* event = record.DestroyedEvent;
    const KoGemPiece* piece = event->DestroyedGemPiece();
    KoGemPieceView* view = record.PieceView.Get();
    KoBoardView* board = _puzzleBoardView.Get();
    if (PieceHas(piece, Tag::Tappable)) {
        KoBoardSquareAnimator* square = board != nullptr ? board->GetSquareAnimator(event->FinalPosition) : nullptr;
        if (PieceHas(piece, Tag::Superwild)) {
            if (square != nullptr) Unwaited(square->StartState(SquareState::HitBySuperwild, t));
            if (!PieceHas(piece, Tag::CombinedBurst)) {
                if (view != nullptr)
                    Unwaited(view->StartStateForTopmostAnimator(PieceState::ShootingTendrils, *piece, t));
                bool found = false;
                const float end = ShootingEnd(record, true);
                for (const MatchProgressData& other : _allMatches) {
                    const KoMoveResults* target = other.DestroyedEvent != nullptr
                                                      ? static_cast<const KoMoveResults*>(other.DestroyedEvent)
                                                      : other.DamagedEvent;
                    found = found || (target != nullptr && target->Parent != nullptr &&
                                      target->Parent->Is<KoMoveResultsSquareHitByBurst>() &&
                                      target->Parent->Parent == event && other.PieceView.Get() != nullptr);
                }
                // Shooting is entered just when at least one target has a view. Otherwise there is
                // nothing to wait for, and the piece goes on to its ordinary match below.
                if (found) {
                    // The field has two uses. On a target's record it is the arrival time of its
                    // tendril; on the superwild's own record, as here, it is the time its shooting
                    // ends.
                    record.TendrilArrivalTime = end;
                    record.ProgressState = State::ShootingTendrils;
                }
            }
        } else if (square != nullptr) {
            Unwaited(square->StartState(SquareState::HitByBurst, t));
        }
        // Brings the square back after its hit animation. SquareFlash depends on this, as it
        // starts a flash just on a square whose current animation is Visible.
        if (square != nullptr) square->QueueState(SquareState::Visible);
    }
    QueueRockets(event, t);
    if (PieceHas(piece, Tag::Tappable) && _hasRollupDialog) StartGoldFlight(record);
    // Rockets and gold have been started by now. The full-match animation is left to the
    // ShootingTendrils step of AdvanceRecord, which starts it when the shooting is over.
    if (record.ProgressState == State::ShootingTendrils) return;
    if (view != nullptr) view->EnableHit(0);
    StartFullyMatched(record, t);
    if (view != nullptr) view->UpdateFillMeter(1.0f, t);
}

void KoMatchController::ImmediateDamage(MatchProgressData& record, float t) {
    KoMoveResultsGemPieceDamaged* event = record.DamagedEvent;
    KoGemPieceView* view = record.PieceView.Get();
    if (view == nullptr) return;
    // The animation runs on the animator of the hits before the damage, while the fill meter and
    // colours move to the state after it. From 2 extra hits to 1, animator 2 plays and the meter
    // is set for 1.
    const int hit = event->InitialExtraHits;
    view->EnableHit(hit);
    if (KoGemPieceAnimator* animator = view->GetAnimator(hit)) Unwaited(animator->StartState(PieceState::Damaged, t));
    const KoGemPiece* piece = event->DestroyedGemPiece();
    view->UpdateFillMeter(KoDamageLook::FillRatio(piece->MaxExtraHits, event->FinalExtraHits), t);
    if (event->InitialTags && event->FinalTags) view->UpdateColors(*event->InitialTags, *event->FinalTags, t);
}

// Gives the latest time at which a target of this superwild is done, never earlier than the
// superwild's own time. For a superwild at 1.0 with targets at 1.4 and 1.6 and cleanups of 0.5 and
// 0.2, the result is 1.9 with cleanup and 1.6 without.
float KoMatchController::ShootingEnd(const MatchProgressData& superwild, bool withCleanup) const {
    const KoMoveResults* source = superwild.DestroyedEvent;
    float end = superwild.Time();
    for (const MatchProgressData& other : _allMatches) {
        const KoMoveResults* target = other.DestroyedEvent != nullptr
                                          ? static_cast<const KoMoveResults*>(other.DestroyedEvent)
                                          : other.DamagedEvent;
        if (target == nullptr || target->Parent == nullptr || !target->Parent->Is<KoMoveResultsSquareHitByBurst>() ||
            target->Parent->Parent != source)
            continue;
        float time = target->TotalTime();
        if (withCleanup) {
            KoGemPieceView* view = other.PieceView.Get();
            // With cleanup asked for, a target without a view has nothing to play and does not
            // lengthen the wait; without cleanup, its event time still counts.
            if (view == nullptr) continue;
            KoGemPieceAnimator* first = view->GetAnimator(0);
            KoGemGroupView* group = other.GemGroupView.Get();
            // An empty cleanup state on the first animator means that the group plays the cleanup
            // for its pieces, so the length is taken from the group's animator. The
            // TendrilAttached step makes a like choice when it plays the cleanup.
            if (first != nullptr && first->IsEmpty(PieceState::HitBySuperwildCleanup)) {
                KoGemGroupAnimator* groupAnimator = group != nullptr ? group->Animator.Get() : nullptr;
                time +=
                    groupAnimator != nullptr ? groupAnimator->GetStateLength(GroupState::HitBySuperwildCleanup) : 0.0f;
            } else {
                time += view->GetStateDuration(PieceState::HitBySuperwildCleanup);
            }
        }
        end = std::max(end, time);
    }
    return end;
}

// Plans one tendril: its turn among the superwild's targets, its source and destination points,
// its launch time and, if the way is too long, a higher speed. Targets are ranked by their angle
// around the superwild and then by distance, so the tendrils go out in a sweep.
void KoMatchController::SetUpTendril(int index) {
    MatchProgressData& record = _allMatches[static_cast<std::size_t>(index)];
    KoMoveResultsGemPieceDestroyed* superwild = record.DestroyedAncestor();
    const float superwildTime = superwild->TotalTime();
    auto positionOf = [](const MatchProgressData& r) {
        return r.DestroyedEvent != nullptr ? r.DestroyedEvent->FinalPosition : r.DamagedEvent->FinalPosition;
    };
    auto angleAndDistance = [&](const MatchProgressData& r, float& angle, float& distance) {
        const VoPointInt3d position = positionOf(r);
        const float dx = static_cast<float>(position.X - superwild->FinalPosition.X);
        const float dy = static_cast<float>(position.Y - superwild->FinalPosition.Y);
        // atan2 gives angles from -pi to pi, so the sweep starts at the negative x axis and
        // follows growing angles: targets at offsets (0, -1), (1, 0) and (0, 1) get ranks 0, 1 and
        // 2.
        angle = std::atan2(dy, dx);
        distance = std::sqrt(dx * dx + dy * dy);
    };
    float angle = 0.0f;
    float distance = 0.0f;
    angleAndDistance(record, angle, distance);
    int count = 1;
    int rank = 0;
    for (int i = 0; i < static_cast<int>(_allMatches.size()); ++i) {
        if (i == index) continue;
        const MatchProgressData& other = _allMatches[static_cast<std::size_t>(i)];
        const KoMoveResults* target = other.DestroyedEvent != nullptr
                                          ? static_cast<const KoMoveResults*>(other.DestroyedEvent)
                                          : other.DamagedEvent;
        if (target == nullptr || target->Parent == nullptr || target->Parent->Parent != superwild) continue;
        ++count;
        float otherAngle = 0.0f;
        float otherDistance = 0.0f;
        angleAndDistance(other, otherAngle, otherDistance);
        if (otherAngle < angle || (VoAssert::Approximately(otherAngle, angle) && otherDistance < distance)) ++rank;
    }
    // Spreads the targets over 0.4 seconds, starting at 0.1: three targets give a step of 0.2 and
    // the times 0.1, 0.3 and 0.5. A single target has rank 0 and gets 0.1; the test keeps the
    // division away from zero.
    const float step = count < 2 ? 0.4f : 0.4f / static_cast<float>(count - 1);
    // Set before the early returns below, so a record that gets no tendril still has a time at
    // which TendrilFlying can end.
    record.TendrilArrivalTime = static_cast<float>(rank) * step + 0.1f;

    KoBoardView* board = _puzzleBoardView.Get();
    KoGemGroupView* superwildGroup = board != nullptr ? board->GetViewForPosition(superwild->FinalPosition) : nullptr;
    KoGemPieceView* superwildView =
        superwildGroup != nullptr ? superwildGroup->GetViewForPiece(superwild->DestroyedGemPiece()) : nullptr;
    if (superwildView == nullptr) return;
    if (!VoAssert::IsNotNull(superwildView->TendrilTemplate.get(),
                             "Error: Superwild launched from a gem piece with no tendril template.", {}, {},
                             superwildView))
        return;
    std::shared_ptr<platform::SceneObject> instance;
    std::shared_ptr<VoTemplatePoolManager> pools = VoTemplatePoolManager::Find();
    if (pools && superwildView->TendrilTemplate->GetComponent<VoPoolableTemplate>())
        instance = pools->GetFromPool(superwildView->TendrilTemplate, superwildView->CachedTransform());
    else
        instance = platform::Instantiate(*superwildView->TendrilTemplate, superwildView->CachedTransform());
    if (instance == nullptr) return;
    std::shared_ptr<KoSuperwildTendrilAnimator> tendril = instance->GetComponent<KoSuperwildTendrilAnimator>();
    record.Tendril = tendril;
    record.TendrilSource = superwildView->CachedTransform()->GetPosition();
    KoGemPieceView* targetView = record.PieceView.Get();
    // A target without a view gets the source as its destination, so the travel distance computed
    // from the two points is 0.
    record.TendrilDest = targetView != nullptr ? targetView->CachedTransform()->GetPosition() : record.TendrilSource;
    // Written as a negated comparison, so that a NaN speed is refused along with zero and negative
    // ones; the division below needs a positive speed.
    if (tendril == nullptr || !(tendril->TravelSpeed > 0.0f)) return;
    const float travel = platform::Vector3::Distance(record.TendrilSource, record.TendrilDest) / tendril->TravelSpeed;
    const float arrival = record.TendrilArrivalTime;
    // The flight is fitted to the planned arrival. With speed 10 and arrival 0.5, a distance of 2
    // takes 0.2, so the launch is put 0.3 after the superwild's time; a distance of 6 takes 0.6,
    // so the launch is at the superwild's time and the speed rises to 12.
    if (travel < arrival) {
        record.TendrilLaunchDelay = superwildTime + (arrival - travel);
    } else if (travel > arrival) {
        tendril->TravelSpeed *= travel / (arrival == 0.0f ? 0.0001f : arrival);
        record.TendrilLaunchDelay = superwildTime;
    }
}

void KoMatchController::SquareFlash(VoPointInt3d position) {
    KoBoardView* board = _puzzleBoardView.Get();
    KoBoardSquareAnimator* square = board != nullptr ? board->GetSquareAnimator(position) : nullptr;
    // Leaves a square alone that is in another animation, so a second hit during the flash does
    // not restart it.
    if (square == nullptr || square->GetCurrentAnimationName() != "Visible") return;
    Unwaited(square->StartState(SquareState::HitByBurst, 0.0f));
    square->QueueState(SquareState::Visible);
}

KoMatchController::RocketData& KoMatchController::RocketRecord(int projectileId) {
    // Finds the record or makes an empty one, so a hit can be booked for a projectile that has no
    // record yet. A record made this way has no animator set.
    return _activeRockets.try_emplace(projectileId).first->second;
}

void KoMatchController::BookHit(const KoMoveResultsSquareHitByBurst& hit, bool recordImpact) {
    RocketData& rocket = RocketRecord(hit.ProjectileID);
    // The stamps are taken from Now(), not from the elapsed time that AdvanceRecord works with. A
    // blocked hit sets the block time and adds no impact, whatever recordImpact says.
    if (hit.Blocked)
        rocket.BlockedTime = Now();
    else if (recordImpact)
        rocket.ImpactTimes.push_back(Now());
}

void KoMatchController::StartGoldFlight(MatchProgressData& record) {
    // The group and the piece are queued as a pair and must stay in step; both are in place before
    // the loop starts. The loop holds the controller itself, so it can run on after the replay has
    // ended.
    _sourceGroups.push_back(record.GemGroupView);
    _sourcePieces.push_back(record.Piece());
    VoMasterLoopRunner::Instance().StartLoop(VoCoroutine([self = shared_from_this()] { return FlyGoldFromGem(self); }),
                                             FlyGoldLoopName, true, VoLoopPhase::Update);
}

KoMoveResults* KoMatchController::FirstGoalProgressChild(const MatchProgressData& record) const {
    const KoMoveResults* event = record.DestroyedEvent;
    if (event == nullptr) return nullptr;
    // The first such child sets the item that the piece flies to. Further children of the same
    // goal are counted at its arrival, without a flight of their own.
    for (int i = 0; i < event->GetNumberOfResultingActions(); ++i) {
        KoMoveResults* child = event->ResultingAction(i);
        if (child->Is<KoMoveResultsGoalProgress>()) return child;
    }
    return nullptr;
}

void KoMatchController::MoveToStandaloneView(MatchProgressData& record, const std::string& sortingLayer) {
    KoBoardView* board = _puzzleBoardView.Get();
    KoGemPiece* piece = record.Piece();
    KoGemGroupView* oldGroup = record.GemGroupView.Get();
    KoGemPieceView* view = record.PieceView.Get();
    if (board == nullptr || piece == nullptr || view == nullptr) return;
    const VoPointInt3d position = record.DestroyedEvent->FinalPosition;
    // A piece counting for several goal items moves once per item: from the
    // second move on it leaves a stand-alone view, not the board's view of
    // the cell, which may already show the piece below or another group.
    const bool onBoard = oldGroup != nullptr && board->GetViewForPosition(position) == oldGroup;
    // Detached before the view is attached to the new group, and before the count of remaining
    // pieces below, which decides whether the old group view can go.
    if (oldGroup != nullptr) oldGroup->DetachPieceView(piece);
    // The controller owns the new group, because the stand-alone view is created from a bare
    // pointer to it.
    _standaloneGroups.push_back(std::make_unique<KoGemGroup>());
    KoGemGroup* group = _standaloneGroups.back().get();
    KoGemGroupView* fake = board->CreateFakeGemView(group, position);
    if (fake == nullptr) return;
    group->AddPiece(piece);
    fake->AttachPieceView(view, piece, 0);
    // Just an emptied group view is removed: if a group of three loses one piece, its view stays
    // for the other two. On the board it leaves through RemoveGemAt, while a stand-alone view from
    // an earlier move is returned or destroyed here.
    if (oldGroup != nullptr && oldGroup->GetNumberOfPieces() == 0) {
        if (onBoard) {
            board->RemoveGemAt(position);
        } else if (platform::SceneObject* object = oldGroup->GetSceneObject();
                   object != nullptr && object->GetParent() == board->_fakeGemViewParent.Get()) {
            KoGemPieceView::ReturnOrDestroy(*object);
        }
    }
    // The record now refers to the new group and view. Code that held the old pointer must read
    // PieceView again, as the Matching step does.
    record.GemGroupView = RefOf(fake);
    fake->SetSortingLayer(sortingLayer);
    if (piece->HasTag(Tag::Treasure)) fake->SetSortOrderOffset(_sortingOffsetForTreasure);
    record.PieceView = RefOf(fake->GetViewForPieceIndex(0));
}

void KoMatchController::ReleaseViewlessGroup(const KoMoveResultsGemPieceDestroyed& destroyed) {
    // A piece with no view of its own has nothing to play: once its group has
    // no pieces left, its empty group view leaves the board now, or it would
    // stay behind in the cell the drop fills.
    KoBoardView* board = _puzzleBoardView.Get();
    const KoGemGroup* group = destroyed.DestroyedGemGroup();
    const VoPointInt3d at = destroyed.FinalPosition;
    // The cell is checked for this very group, since by now another one may stand there and must
    // not be removed.
    if (board == nullptr || group == nullptr || group->GetPieceCount() > 0 || !board->HasGemAt(at, group)) return;
    const KoGemGroupView* view = board->GetViewForPosition(at);
    if (view != nullptr && view->GetNumberOfPieces() == 0) board->RemoveGemAt(at);
}

void KoMatchController::ReleaseView(MatchProgressData& record) {
    if (KoGemPieceView* view = record.PieceView.Get()) view->DelayedDestroy(record.GemGroupView.Get(), 0.0f);
}

void KoMatchController::SettleDamagedLook(const MatchProgressData& record) {
    // Damages of one piece replay in the order of their times, which need not
    // be the order the rules dealt them. The last of them to end leaves the
    // look of the fewest hits any of them left, not of its own.
    const KoMoveResultsGemPieceDamaged* event = record.DamagedEvent;
    KoGemPieceView* view = record.PieceView.Get();
    if (event == nullptr || view == nullptr) return;
    const KoGemPiece* piece = event->DestroyedGemPiece();
    if (piece == nullptr) return;
    int fewest = event->FinalExtraHits;
    for (const MatchProgressData& other : _allMatches) {
        if (&other == &record) continue;
        // The destroy record for the same piece takes its view away, so the damage look needs no
        // settling.
        if (other.DestroyedEvent != nullptr && other.DestroyedEvent->DestroyedGemPiece() == piece) return;
        if (other.DamagedEvent == nullptr || other.DamagedEvent->DestroyedGemPiece() != piece) continue;
        // Just the last damage to finish settles the look. Callers set Done before they call, so
        // when two end in one frame the first sees the second still busy and leaves, and the
        // second sees the first done.
        if (other.ProgressState != State::Done) return;
        fewest = std::min(fewest, other.DamagedEvent->FinalExtraHits);
    }
    // Take damages from 3 to 2 and from 2 to 1. If the first ends last, fewest is 1 against its
    // own 2 and the look is corrected to 1; if the second ends last, its own look is already the
    // right one.
    if (fewest >= event->FinalExtraHits) return;
    for (int hit = 0; hit < view->GetNumberOfAnimators(); ++hit) {
        const bool wanted = KoDamageLook::ShowsHit(*view, hit, fewest);
        KoGemPieceAnimator* animator = view->GetAnimator(hit);
        const bool active = animator != nullptr && animator->GetSceneObject()->GetActiveSelf();
        // A frame that is still active but waiting to be disabled counts as not shown, so a wanted
        // one is enabled again. In the other direction, a disable that is already pending is not
        // asked for twice.
        if (wanted && (!active || view->IsHitDisablePending(hit)))
            view->EnableHit(hit);
        else if (!wanted && active && !view->IsHitDisablePending(hit))
            view->DelayedDisableHit(hit);
    }
    view->UpdateFillMeter(KoDamageLook::FillRatio(piece->MaxExtraHits, fewest), 0.0f);
}

bool KoMatchController::AwaitedIn(const MatchProgressData& record, bool (*busy)(MatchProgressState)) {
    const int awaited = record.IndexOfAwaitedProgressData;
    if (awaited < 0 || awaited >= static_cast<int>(_allMatches.size())) {
        // The rules gave this record no replayed parent: nothing to wait for.
        const int self = static_cast<int>(&record - _allMatches.data());
        if (std::find(_reportedMissingAwaited.begin(), _reportedMissingAwaited.end(), self) ==
            _reportedMissingAwaited.end()) {
            _reportedMissingAwaited.push_back(self);
            const KoMoveResults* event = record.Event();
            VoDebug::WarnProd("Match replay: the record awaited by {0} is not replayed; it goes on at once.",
                              event != nullptr ? event->GetSpecificString() : std::string("an event"));
        }
        return false;
    }
    return busy(_allMatches[static_cast<std::size_t>(awaited)].ProgressState);
}

// The steps are separate ifs in a fixed order, not a switch: a record that enters a state handled
// further down goes on in the same frame, for example from WaitingToHitByPowerup into
// HitByPowerup. A move to a state handled further up, such as WaitingForBasicMatch to
// WaitingToCreate, is taken up in the next frame. Reordering the steps changes this timing and
// what is held.
void KoMatchController::AdvanceRecord(int index, float now, Flags& flags) {
    MatchProgressData& record = _allMatches[static_cast<std::size_t>(index)];
    KoBoardView* board = _puzzleBoardView.Get();
    KoGemPiece* piece = record.Piece();
    auto due = [now](float time) { return now >= time; };
    auto holdAll = [&flags] { flags.Hold(true, true, true); };

    if (record.ProgressState == State::WaitingToHitByPowerup) {
        const float hitTime = record.Time();
        if (!due(hitTime)) {
            holdAll();
        } else {
            KoMoveResults* own = record.Event();
            KoMoveResultsSquareHitByBurst* hitting =
                own != nullptr && own->Parent != nullptr ? own->Parent->As<KoMoveResultsSquareHitByBurst>() : nullptr;
            // Set before the hit is played, because the square-hit branch may overwrite it with
            // Done when there is nothing to play.
            record.ProgressState = State::HitByPowerup;
            KoGemPieceView* view = record.PieceView.Get();
            if (record.DamagedEvent != nullptr || record.DestroyedEvent != nullptr) {
                const bool destroyed = record.DestroyedEvent != nullptr;
                const VoPointInt3d position =
                    destroyed ? record.DestroyedEvent->FinalPosition : record.DamagedEvent->FinalPosition;
                const int hit = record.Hit();
                if (view != nullptr) {
                    view->EnableHit(hit);
                    if (KoGemPieceAnimator* animator = view->GetAnimator(hit))
                        Unwaited(animator->StartState(PieceState::HitByBurst, 0.0f));
                }
                SquareFlash(position);
                if (VoAssert::IsNotNull(hitting, "A projectile's hit has no hitting square.")) {
                    BookHit(*hitting, true);
                    RunRocketImpactPhysics(RocketRecord(hitting->ProjectileID).ProjectileType, position, 0.0f,
                                           destroyed);
                }
            } else if (KoMoveResultsSquareHitByBurst* hit = record.HitByBurstEvent) {
                KoGemPieceAnimator* first = view != nullptr ? view->GetAnimator(0) : nullptr;
                // A piece already in its full match is not pulled back into a hit animation. The
                // square can still flash and the rocket's hit is still booked below, as those
                // belong to the square and the projectile.
                if (view == nullptr || view->HasStateInAnyAnimator(PieceState::FullyMatched) ||
                    (first != nullptr && first->GetCurrentAnimationName() == "FullyMatched" &&
                     hit->HitGemPiece != nullptr && !view->IsTopmostAnimatorFinished(*hit->HitGemPiece))) {
                    record.ProgressState = State::Done;
                } else if (hit->HitGemPiece != nullptr) {
                    Unwaited(view->StartStateForTopmostAnimator(PieceState::HitByBurst, *hit->HitGemPiece, 0.0f));
                    view->QueueStateForTopmostAnimator(PieceState::IdleBoard, *hit->HitGemPiece);
                }
                SquareFlash(hit->Position);
                BookHit(*hit, view != nullptr);
                RunRocketImpactPhysics(RocketRecord(hit->ProjectileID).ProjectileType, hit->Position, 0.0f, false);
            }
        }
    }
    if (record.ProgressState == State::WaitingToCreate) {
        KoMoveResultsGemPieceCreated* created = record.CreatedEvent;
        if (!due(record.Time())) {
            flags.Hold(true, false, true);
        } else {
            KoGemGroup* owner = created->OwnerGroup();
            // Several created pieces can share one group. The first record to come due adds the
            // group to the board; the ones after it find it there and, if their piece has no view
            // yet, attach just that view.
            if (board != nullptr && !board->HasGemAt(created->InitialPosition, owner))
                board->AddGem(owner, created->InitialPosition);
            KoGemGroupView* group = board != nullptr ? board->GetViewForPosition(created->InitialPosition) : nullptr;
            record.GemGroupView = RefOf(group);
            if (group != nullptr) {
                if (KoGemGroupAnimator* animator = group->Animator.Get())
                    Unwaited(animator->StartState(GroupState::IdleBoard, 0.0f));
                KoGemPieceView* view = group->GetViewForPiece(piece);
                if (view == nullptr) {
                    group->AttachNewPieceView(piece, *owner, created->IndexInGroup);
                    view = group->GetViewForPiece(piece);
                }
                record.PieceView = RefOf(view);
                if (view != nullptr) {
                    Unwaited(view->StartStateForTopmostAnimator(PieceState::Created, *piece, 0.0f));
                    view->QueueStateForAllAnimators(PieceState::IdleBoard);
                }
            }
            // Created pieces count toward goals at once, without flying to the panel.
            for (int i = 0; i < created->GetNumberOfResultingActions(); ++i) {
                const KoMoveResults* child = created->ResultingAction(i);
                if (child->Is<KoMoveResultsGoalProgress>()) GoalProgress(*child, true);
            }
            record.ProgressState = State::Done;
        }
    }
    if (record.ProgressState == State::ShootingTendrils) {
        if (!due(record.TendrilArrivalTime)) {
            holdAll();
        } else {
            record.ProgressState = State::Matching;
            if (KoGemPieceView* view = record.PieceView.Get()) view->UpdateFillMeter(1.0f, 0.0f);
            // The shooting may end before the record's own time. The rest of that time becomes the
            // delay, and a time already past gives 0: for a record at 2.0 and now at 1.8 the delay
            // is 0.2.
            StartFullyMatched(record, std::max(0.0f, record.Time() - now));
        }
    }
    if (record.ProgressState == State::WaitingForTendril) {
        if (!due(record.TendrilLaunchDelay)) {
            holdAll();
        } else {
            record.ProgressState = State::TendrilFlying;
            if (KoSuperwildTendrilAnimator* tendril = record.Tendril.Get())
                tendril->Animate(record.TendrilSource, record.TendrilDest);
        }
    }
    if (record.ProgressState == State::TendrilFlying) {
        if (!due(record.TendrilArrivalTime)) {
            holdAll();
        } else {
            const int hit = record.DestroyedEvent != nullptr ? 0 : record.DamagedEvent->InitialExtraHits;
            if (KoGemPieceView* view = record.PieceView.Get()) {
                view->EnableHit(hit);
                KoGemPieceAnimator* animator = view->GetAnimator(hit);
                KoGemGroupView* group = record.GemGroupView.Get();
                if (animator != nullptr && animator->IsEmpty(PieceState::HitBySuperwild)) {
                    if (group != nullptr && group->Animator.Get() != nullptr)
                        Unwaited(group->Animator->StartState(GroupState::HitBySuperwild, 0.0f));
                } else if (animator != nullptr) {
                    Unwaited(animator->StartState(PieceState::HitBySuperwild, 0.0f));
                }
            }
            record.ProgressState = State::TendrilAttached;
        }
    }
    if (record.ProgressState == State::TendrilAttached) {
        // Arrival times differ from target to target, but the release goes by the event's own
        // time, so an early tendril stays attached until then.
        if (!due(record.Time())) {
            holdAll();
        } else {
            VoPointInt3d position;
            int hit = 0;
            if (record.DamagedEvent != nullptr) {
                position = record.DamagedEvent->FinalPosition;
                hit = record.DamagedEvent->InitialExtraHits;
            }
            if (record.DestroyedEvent != nullptr) {
                position = record.DestroyedEvent->FinalPosition;
                hit = 0;
            }
            if (KoSuperwildTendrilAnimator* tendril = record.Tendril.Get()) tendril->FinishAnimating();
            if (KoGemPieceView* view = record.PieceView.Get()) {
                KoGemPieceAnimator* animator = view->GetAnimator(hit);
                KoGemGroupView* group = record.GemGroupView.Get();
                if (animator != nullptr && animator->IsEmpty(PieceState::HitBySuperwildCleanup)) {
                    if (group != nullptr && group->Animator.Get() != nullptr) {
                        Unwaited(group->Animator->StartState(GroupState::HitBySuperwildCleanup, 0.0f));
                        group->Animator->QueueState(GroupState::IdleBoard);
                    }
                } else if (animator != nullptr) {
                    Unwaited(animator->StartState(PieceState::HitBySuperwildCleanup, 0.0f));
                }
            }
            if (KoBoardSquareAnimator* square = board != nullptr ? board->GetSquareAnimator(position) : nullptr) {
                Unwaited(square->StartState(SquareState::HitBySuperwild, 0.0f));
                square->QueueState(SquareState::Visible);
            }
            // Taken up by the next step in this same frame, which then waits for the cleanup
            // started above.
            record.ProgressState = State::HitByPowerup;
        }
    }
    if (record.ProgressState == State::HitByPowerup) {
        KoGemPieceView* view = record.PieceView.Get();
        KoGemGroupView* group = record.GemGroupView.Get();
        // The group's cleanup does not show in the piece's own animators, so it is asked for by
        // name; otherwise the piece would go on while its group is still animating.
        const bool groupCleaning = group != nullptr && group->Animator.Get() != nullptr &&
                                   group->Animator->GetCurrentAnimationName() == "HitBySuperwildCleanup";
        if (record.DestroyedEvent != nullptr) {
            // A piece that has gone back to IdleBoard counts as finished with its hit, even if the
            // idle animation itself is still running.
            if (groupCleaning || (view != nullptr && !view->IsTopmostAnimatorFinished(*piece) &&
                                  !view->HasStateInHit(PieceState::IdleBoard, 0))) {
                holdAll();
            } else {
                KoMoveResultsGemPieceDestroyed* event = record.DestroyedEvent;
                const float d = std::max(0.0f, record.Time() - now);
                if (PieceHas(piece, Tag::Tappable)) {
                    KoBoardSquareAnimator* square =
                        board != nullptr ? board->GetSquareAnimator(event->FinalPosition) : nullptr;
                    if (PieceHas(piece, Tag::Superwild)) {
                        if (square != nullptr) Unwaited(square->StartState(SquareState::HitBySuperwild, d));
                        if (!PieceHas(piece, Tag::CombinedBurst)) {
                            if (view != nullptr)
                                Unwaited(view->StartStateForTopmostAnimator(PieceState::ShootingTendrils, *piece, d));
                            bool found = false;
                            for (const MatchProgressData& other : _allMatches) {
                                const KoMoveResults* target =
                                    other.DestroyedEvent != nullptr
                                        ? static_cast<const KoMoveResults*>(other.DestroyedEvent)
                                        : other.DamagedEvent;
                                found = found || (target != nullptr && target->Parent != nullptr &&
                                                  target->Parent->Is<KoMoveResultsSquareHitByBurst>() &&
                                                  target->Parent->Parent == event);
                            }
                            if (found) {
                                // The superwild waits until the latest event time among its
                                // targets. The ShootingTendrils step stands further up, so this
                                // time is first tested in the next frame.
                                record.TendrilArrivalTime = ShootingEnd(record, false);
                                record.ProgressState = State::ShootingTendrils;
                            }
                        }
                    } else if (square != nullptr) {
                        Unwaited(square->StartState(SquareState::HitByBurst, d));
                    }
                }
                if (record.ProgressState != State::ShootingTendrils) {
                    if (view != nullptr) {
                        Unwaited(view->StartStateForTopmostAnimator(PieceState::FullyMatched, *piece, 0.0f));
                        view->UpdateFillMeter(1.0f, 0.0f);
                    }
                    record.ProgressState = State::Matching;
                    QueueRockets(event, 0.0f);
                }
                if (PieceHas(piece, Tag::Tappable) && _hasRollupDialog) StartGoldFlight(record);
            }
        } else if (record.DamagedEvent != nullptr) {
            const int hit = record.DamagedEvent->InitialExtraHits;
            KoGemPieceAnimator* animator = view != nullptr ? view->GetAnimator(hit) : nullptr;
            if (groupCleaning ||
                (animator != nullptr && animator->IsAnimating() && !view->HasStateInHit(PieceState::IdleBoard, hit))) {
                holdAll();
            } else {
                if (animator != nullptr) Unwaited(animator->StartState(PieceState::Damaged, 0.0f));
                if (view != nullptr) {
                    const KoGemPiece* damaged = record.DamagedEvent->DestroyedGemPiece();
                    view->UpdateFillMeter(
                        KoDamageLook::FillRatio(damaged->MaxExtraHits, record.DamagedEvent->FinalExtraHits), 0.0f);
                    if (record.DamagedEvent->InitialTags && record.DamagedEvent->FinalTags)
                        view->UpdateColors(*record.DamagedEvent->InitialTags, *record.DamagedEvent->FinalTags, 0.0f);
                }
                record.ProgressState = State::BeingDamaged;
            }
        } else {
            const KoGemPiece* hitPiece =
                record.HitByBurstEvent != nullptr ? record.HitByBurstEvent->HitGemPiece : nullptr;
            // A bare square hit leads to no damage or match, so the record ends as soon as the hit
            // animation is over or the piece is idle again.
            if (view == nullptr || hitPiece == nullptr || view->IsTopmostAnimatorFinished(*hitPiece) ||
                view->HasStateInAnyAnimator(PieceState::IdleBoard))
                record.ProgressState = State::Done;
            else
                holdAll();
        }
    }
    if (record.ProgressState == State::WaitingToChange) {
        // The numbers are values of MatchProgressState. The other waits use slightly different
        // ranges: a reveal also waits on 6, and the consequences of a basic match do not wait on
        // 13.
        if (AwaitedIn(record, [](State s) { return In(s, 1, 5) || In(s, 9, 13); })) {
            holdAll();
        } else {
            if (KoGemPieceView* view = record.PieceView.Get()) {
                // A change has no animation: the skins are set to the piece in one go, once the
                // destruction that caused it has left the busy states.
                for (const auto& skin : view->Skins)
                    if (KoGemSkinSelector* selector = skin.Get()) selector->SetSkin(*piece);
            }
            record.ProgressState = State::Done;
        }
    }
    if (record.ProgressState == State::WaitingToStun) {
        if (AwaitedIn(record, [](State s) { return In(s, 1, 5) || In(s, 9, 13); })) {
            holdAll();
        } else {
            if (KoGemPieceView* view = record.PieceView.Get()) {
                Unwaited(view->StartStateForAllAnimators(PieceState::Stunned, 0.0f));
                view->QueueStateForAllAnimators(PieceState::IdleBoard);
            }
            record.ProgressState = State::Done;
        }
    }
    if (record.ProgressState == State::WaitingToReveal) {
        if (AwaitedIn(record, [](State s) { return In(s, 1, 6) || In(s, 9, 13); })) {
            holdAll();
        } else {
            // The lookup in SetUp may have found no view for a covered piece. Now that what lay
            // above it has gone, the board is asked again.
            if (record.PieceView.Get() == nullptr && board != nullptr &&
                (record.DamagedEvent != nullptr || record.DestroyedEvent != nullptr)) {
                const VoPointInt3d position = record.DamagedEvent != nullptr ? record.DamagedEvent->FinalPosition
                                                                             : record.DestroyedEvent->FinalPosition;
                KoGemGroupView* group = board->GetViewForPosition(position);
                record.GemGroupView = RefOf(group);
                record.PieceView = RefOf(group != nullptr ? group->GetViewForPiece(piece) : nullptr);
            }
            if (KoGemPieceView* view = record.PieceView.Get())
                Unwaited(view->StartStateForAllAnimators(PieceState::Revealed, 0.0f));
            record.ProgressState = State::Revealing;
            holdAll();
        }
    }
    if (record.ProgressState == State::WaitingForBasicMatch) {
        if (AwaitedIn(record, [](State s) { return In(s, 1, 5) || In(s, 9, 12); })) {
            holdAll();
        } else {
            holdAll();
            const KoMoveResults* entry = record.Event() != nullptr
                                             ? record.Event()->GetStateEntryAncestor(Reason::BasicGemMatchConsequences)
                                             : nullptr;
            // The awaited match has just ended, so delays count from the consequence entry and not
            // from the start of the replay. An event 0.3 after its entry gets 0.3; a destruction
            // adds the source's DeltaTime, so with 0.1 there it starts after 0.4.
            const float since = entry != nullptr ? record.Event()->GetTimeSince(entry) : 0.0f;
            KoGemPieceView* view = record.PieceView.Get();
            if (record.DestroyedEvent != nullptr) {
                const int awaited = record.IndexOfAwaitedProgressData;
                const KoMoveResults* source = awaited >= 0 && awaited < static_cast<int>(_allMatches.size())
                                                  ? _allMatches[static_cast<std::size_t>(awaited)].DestroyedEvent
                                                  : record.BasicMatchSource();
                const float delay = (source != nullptr ? source->DeltaTime : 0.0f) + since;
                if (view != nullptr) {
                    view->EnableHit(0);
                    // The plain match, lock or not: a consequence does not play the locked one.
                    if (piece != nullptr)
                        Unwaited(view->StartStateForTopmostAnimator(PieceState::FullyMatched, *piece, delay));
                    view->UpdateFillMeter(1.0f, delay);
                }
                record.ProgressState = State::Matching;
            } else if (record.DamagedEvent != nullptr) {
                ImmediateDamage(record, since);
                record.ProgressState = State::BeingDamaged;
            } else if (record.CreatedEvent != nullptr) {
                // The step for this state stands further up, so the creation is looked at in the
                // next frame, where it still waits for its own time.
                record.ProgressState = State::WaitingToCreate;
            } else {
                VoAssert::IsTrue(false, "Grass ancestor events should always be destroyed or damaged.");
                record.ProgressState = State::Done;
            }
        }
    }
    if (record.ProgressState == State::Revealing) {
        KoGemPieceView* view = record.PieceView.Get();
        bool animating = false;
        // Here every animator of the view must have stopped, because the reveal was started on all
        // of them.
        if (view != nullptr)
            for (const auto& animator : view->Animators)
                animating = animating || (animator.Get() != nullptr && animator->IsAnimating());
        if (animating) {
            holdAll();
        } else if (record.DestroyedEvent != nullptr) {
            StartFullyMatched(record, 0.0f);
            if (view != nullptr) view->UpdateFillMeter(1.0f, 0.0f);
            QueueRockets(record.DestroyedEvent, 0.0f);
            if (PieceHas(piece, Tag::Tappable) && _hasRollupDialog) StartGoldFlight(record);
            record.ProgressState = State::Matching;
        } else if (record.DamagedEvent != nullptr) {
            ImmediateDamage(record, 0.0f);
            record.ProgressState = State::BeingDamaged;
        }
    }
    if (record.ProgressState == State::BeingDamaged) {
        holdAll();
        KoGemPieceView* view = record.PieceView.Get();
        if (view == nullptr || record.DamagedEvent == nullptr) {
            record.ProgressState = State::Done;
        } else {
            KoGemPieceAnimator* oldAnimator = view->GetAnimator(record.DamagedEvent->InitialExtraHits);
            KoGemPieceAnimator* newAnimator = view->GetAnimator(record.DamagedEvent->FinalExtraHits);
            if (oldAnimator == nullptr || !oldAnimator->IsAnimating()) {
                // Damage from 2 extra hits to 1 compares animators 2 and 1. If both counts share
                // one animator, no frame has to be removed and the record is done; if they differ,
                // the old frame plays its FullyMatched and is disabled in the next step.
                if (oldAnimator != newAnimator) {
                    if (oldAnimator != nullptr) Unwaited(oldAnimator->StartState(PieceState::FullyMatched, 0.0f));
                    if (view->HideUnusedDamageFrames) {
                        view->EnableHit(record.DamagedEvent->FinalExtraHits);
                        if (newAnimator != nullptr && !newAnimator->IsAnimating())
                            Unwaited(newAnimator->StartState(PieceState::RevealedByDamage, 0.0f));
                    }
                    record.ProgressState = State::DestroyingHitFrame;
                } else {
                    record.ProgressState = State::Done;
                    SettleDamagedLook(record);
                }
            }
        }
    }
    if (record.ProgressState == State::DestroyingHitFrame) {
        KoGemPieceView* view = record.PieceView.Get();
        if (view == nullptr || record.DamagedEvent == nullptr) {
            record.ProgressState = State::Done;
        } else {
            KoGemPieceAnimator* oldAnimator = view->GetAnimator(record.DamagedEvent->InitialExtraHits);
            KoGemPieceAnimator* newAnimator = view->GetAnimator(record.DamagedEvent->FinalExtraHits);
            const bool oldBusy = oldAnimator != nullptr && oldAnimator->IsAnimating();
            const bool newBusy = newAnimator != nullptr && newAnimator->IsAnimating();
            // Waits on the old frame in any case, and on the new one just where unused damage
            // frames are hidden. Disabling the old frame earlier would cut its animation short.
            if (oldBusy || (view->HideUnusedDamageFrames && (oldBusy || newBusy))) {
                holdAll();
            } else {
                view->DelayedDisableHit(record.DamagedEvent->InitialExtraHits);
                record.ProgressState = State::Done;
                SettleDamagedLook(record);
            }
        }
    }
    if (record.ProgressState == State::Matching) {
        KoGemPieceView* view = record.PieceView.Get();
        if (view != nullptr && piece != nullptr && !view->IsTopmostAnimatorFinished(*piece)) {
            holdAll();
        } else if (record.DestroyedEvent == nullptr || view == nullptr) {
            // A destroyed piece without a view cannot fly, but its emptied group view may still
            // stand in the cell and is cleared here.
            if (record.DestroyedEvent != nullptr) ReleaseViewlessGroup(*record.DestroyedEvent);
            record.ProgressState = State::Done;
        } else {
            KoMoveResultsGemPieceDestroyed* event = record.DestroyedEvent;
            auto arcToBurst = [&] {
                KoGemPieceView* standalone = record.PieceView.Get();
                if (standalone == nullptr) return;
                Unwaited(standalone->StartStateForAllAnimators(PieceState::ArcingToBurst, 0.0f));
                // A piece with no arc time has nothing to wait for, so its animations are skipped
                // and the ArcingToBurst step below can go on. The negated comparison also covers a
                // NaN duration.
                if (!(standalone->GetLongestBurstArcDuration() > 0.0f)) standalone->SkipAllAnimations();
                record.ProgressState = State::ArcingToBurst;
            };
            // Goal children are looked for first. A piece that makes no powerup leaves the loop at
            // the first one and flies to the goal panel. A piece that makes one goes to the
            // powerup first and stays in the loop, so it is moved and started once per goal child.
            for (int i = 0; i < event->GetNumberOfResultingActions(); ++i) {
                if (!event->ResultingAction(i)->Is<KoMoveResultsGoalProgress>()) continue;
                MoveToStandaloneView(record, PriorityParticlesLayer);
                if (!event->MakesBurst) {
                    if (KoGemPieceView* standalone = record.PieceView.Get()) {
                        Unwaited(standalone->StartStateForTopmostAnimator(PieceState::ArcingToGoal, *piece, 0.0f));
                        if (!(standalone->GetLongestGoalArcDuration() > 0.0f)) standalone->SkipAllAnimations();
                    }
                    record.ProgressState = State::ArcingToGoal;
                    flags.Hold(false, false, true);
                    break;
                }
                arcToBurst();
                // Bound for the goal panel after the powerup: the goal may not move on before it lands.
                flags.Hold(true, false, true);
            }
            if (record.ProgressState == State::Matching) {
                MoveToStandaloneView(record, ParticlesLayer);
                if (event->MakesBurst) {
                    arcToBurst();
                } else if (KoGemPieceView* standalone = record.PieceView.Get()) {
                    Unwaited(standalone->StartStateForTopmostAnimator(PieceState::FlyingToNonGoal, *piece, 0.0f));
                    record.ProgressState = State::NonGoalAnimating;
                    if (!(standalone->GetLongestNongoalArcDuration() > 0.0f)) standalone->SkipAllAnimations();
                }
                // Still Matching at this point means there was no view to send off, so there is
                // nothing more to wait for.
                if (record.ProgressState == State::Matching) record.ProgressState = State::Done;
                flags.Hold(true, false, false);
            }
        }
    }
    // A piece that also counts for a goal holds goal progress back on its way to the powerup.
    const bool boundForGoal = In(record.ProgressState, static_cast<int>(State::ArcingToBurst),
                                 static_cast<int>(State::FlyingToBurstCleanup)) &&
                              FirstGoalProgressChild(record) != nullptr;
    if (record.ProgressState == State::ArcingToBurst) {
        flags.Hold(true, true, boundForGoal);
        if (KoGemPieceView* view = FinishedView(record)) {
            const auto* created = KoMoveResultsGemPieceCreated::BurstCreationOf(BurstCreationResults);
            if (created != nullptr && board != nullptr) {
                const int contributing = static_cast<int>(created->ContributingPieces.size());
                // Each contributing piece beyond ten raises the factor passed to the slide by 0.1:
                // 10 pieces give 1.0, 11 give 1.1 and 13 give 1.3.
                const float bonus = contributing < 11 ? 1.0f : static_cast<float>(contributing - 10) * 0.1f + 1.0f;
                view->SlideAllAnimators(board->GetAlignerForPoint(created->InitialPosition),
                                        KoGemPieceView::SlideSettings::Burst, bonus);
            } else {
                // Without the created powerup there is nowhere to fly: the piece leaves as a non-goal piece.
                VoDebug::WarnProd("Match replay: a piece that makes a powerup has no burst-creation result.");
                Unwaited(view->StartStateForTopmostAnimator(PieceState::FlyingToNonGoal, *piece, 0.0f));
                if (!(view->GetLongestNongoalArcDuration() > 0.0f)) view->SkipAllAnimations();
                record.ProgressState = State::NonGoalAnimating;
            }
            if (record.ProgressState == State::ArcingToBurst) {
                Unwaited(view->StartStateForAllAnimators(PieceState::FlyingToBurst, 0.0f));
                record.ProgressState = State::FlyingToBurst;
            }
        }
    }
    if (record.ProgressState == State::FlyingToBurst) {
        flags.Hold(true, true, boundForGoal);
        CleanUpWhenFinished(record, PieceState::FlyingToBurstCleanup, State::FlyingToBurstCleanup);
    }
    if (record.ProgressState == State::FlyingToBurstCleanup) {
        KoGemPieceView* view = record.PieceView.Get();
        // The view is asked directly and not through FinishedView, since the end of the cleanup
        // has two ways on: to the goal panel if the event has a goal child, or release. A missing
        // view takes the second.
        if (view != nullptr && !view->AreAllAnimatorsFinished()) {
            flags.Hold(true, true, boundForGoal);
        } else if (const KoMoveResults* goal = view != nullptr ? FirstGoalProgressChild(record) : nullptr) {
            view->SlideAllAnimators(GoalItemPosition(*goal), KoGemPieceView::SlideSettings::Goal, 1.0f);
            Unwaited(view->StartStateForAllAnimators(PieceState::FlyingToGoal, 0.0f));
            record.ProgressState = State::FlyingToGoal;
        } else {
            ReleaseView(record);
            record.ProgressState = State::Done;
        }
    }
    if (record.ProgressState == State::ArcingToGoal) {
        flags.Hold(true, false, true);
        if (KoGemPieceView* view = FinishedView(record)) {
            if (const KoMoveResults* goal = FirstGoalProgressChild(record)) {
                view->SlideAllAnimators(GoalItemPosition(*goal), KoGemPieceView::SlideSettings::Goal, 1.0f);
                Unwaited(view->StartStateForTopmostAnimator(PieceState::FlyingToGoal, *piece, 0.0f));
            }
            record.ProgressState = State::FlyingToGoal;
        }
    }
    if (record.ProgressState == State::FlyingToGoal) {
        flags.Hold(true, false, true);
        if (KoGemPieceView* view = FinishedView(record)) {
            Unwaited(view->StartStateForTopmostAnimator(PieceState::FlyingToGoalCleanup, *piece, 0.0f));
            const KoMoveResults* goal = FirstGoalProgressChild(record);
            // The item's number rises on arrival, not at the match, and the result tells whether
            // that completed the item.
            const bool completed = goal != nullptr && GoalProgress(*goal, false);
            // The piece counts for every item of its goal, not only the one it flew to.
            for (int i = 0; goal != nullptr && i < record.DestroyedEvent->GetNumberOfResultingActions(); ++i) {
                const KoMoveResults* other = record.DestroyedEvent->ResultingAction(i);
                const auto* progress = other->As<KoMoveResultsGoalProgress>();
                if (other != goal && progress != nullptr &&
                    progress->EventName == goal->As<KoMoveResultsGoalProgress>()->EventName)
                    GoalProgress(*other, true);
            }
            record.ProgressState = completed ? State::SubGoalCompleting : State::FlyingToGoalCleanup;
        }
    }
    if (record.ProgressState == State::NonGoalAnimating) {
        flags.Hold(true, false, false);
        CleanUpWhenFinished(record, PieceState::FlyingToNonGoalCleanup, State::NonGoalCleanup);
    }
    if (record.ProgressState == State::SubGoalCompleting) {
        if (const KoMoveResults* goal = FirstGoalProgressChild(record)) CompleteGoalItem(*goal);
        // Provisional: if a view is still animating, the test on PieceView below puts the record
        // into FlyingToGoalCleanup instead. A finished view is released and its reference reset,
        // which is what makes that test fail.
        record.ProgressState = State::Done;
        KoGemPieceView* view = record.PieceView.Get();
        if (view != nullptr && view->AreAllAnimatorsFinished()) {
            ReleaseView(record);
            record.PieceView.Reset();
        } else if (view != nullptr) {
            flags.Hold(true, false, false);
        }
        if (record.PieceView.Get() != nullptr) {
            record.ProgressState = State::FlyingToGoalCleanup;
            flags.Hold(true, false, true);
        }
    }
    if (record.ProgressState == State::FlyingToGoalCleanup) {
        KoGemPieceView* view = record.PieceView.Get();
        if (view != nullptr && !view->AreAllAnimatorsFinished()) {
            flags.Hold(true, false, true);
        } else {
            // Also reached without a view, where ReleaseView does nothing. The record then stops
            // holding the flags.
            ReleaseView(record);
            record.ProgressState = State::Done;
        }
    }
    if (record.ProgressState == State::NonGoalCleanup) {
        KoGemPieceView* view = record.PieceView.Get();
        if (view != nullptr && !view->AreAllAnimatorsFinished()) {
            // A non-goal piece holds just the first of the three flags, so it does not keep the
            // other two down while it cleans up.
            flags.Hold(true, false, false);
        } else {
            ReleaseView(record);
            record.ProgressState = State::Done;
        }
    }
}
