#pragma once
// A node of the timed result tree that every rules operation returns: one
// thing that happened, DeltaTime seconds after its parent starts. The
// presentation animates the nodes by start time; the level events read the
// tree flattened into time order.
//
// Nodes are pooled per kind and per thread, never constructed by users:
//
//   KoMoveResultsStateEntry* root = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::PieceDrop);
//   root->AddResultingAction(KoMoveResultsGemGroupMoved::GetFromPool(0.1f, ...));
//   if (auto* moved = node->As<KoMoveResultsGemGroupMoved>()) ...   // a kind compare, no cast
//   root->Dispose();                                                 // the whole tree, once
//
// Ownership: a parent owns its children; whoever receives a root owns the
// tree and disposes the root once. A node is attached to at most one parent
// and a disposed node is never reachable from a live tree: attaching an
// attached or pooled node is refused, and disposing an attached node takes
// it out of its parent first. With SetDebugChecks on, disposal also poisons
// the node (DeltaTime NaN) and the tree walks report any pooled node they
// meet.
//
// Pools are thread_local: the level simulator's workers each recycle their
// own nodes, and the unlocked pools are never shared between threads.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/pools/IVoPoolable.h"
#include "engine/core/pools/VoObjectPool.h"
#include "engine/core/reflection/VoEnumDescription.h"
#include "game/puzzle/board/KoRecycledAllocator.h"

class KoGemGroup;
class KoMoveResultsStateEntry;
// Declared in full by KoMoveResultsStateEntry.h.
enum class KoMoveResultsStateEntryReason : std::int32_t;

class KoMoveResults : public IVoPoolable {
public:
    VO_NESTED_ENUM(Kind, "Quorvalen.Game.Puzzle", StateEntry, UIAction, ApplyPattern, GemPieceCreated,
                   GemPieceStrengthened, GemPieceActivating, GemPieceDamaged, GemPieceChanged, GemPieceStunned,
                   SquareHitByBurst, GemPieceDestroyed, GemGroupMoved, GemGroupEmitted, FalseMove, SetGoal, Revealed,
                   GoalProgress);

    // The node this one is attached to (or was, after a detach); null for a root.
    KoMoveResults* Parent = nullptr;
    // Seconds from the parent's start (from the tree's start for a root).
    // Changing it after attaching does not move the node among its siblings.
    float DeltaTime = 0.0f;

    KoMoveResults(const KoMoveResults&) = delete;
    KoMoveResults& operator=(const KoMoveResults&) = delete;
    ~KoMoveResults() override = default;

    Kind GetKind() const noexcept { return _kind; }
    template <class T>
    bool Is() const noexcept {
        return _kind == T::StaticKind;
    }
    // This node as kind T, or null when it is another kind.
    template <class T>
    T* As() noexcept {
        return Is<T>() ? static_cast<T*>(this) : nullptr;
    }
    template <class T>
    const T* As() const noexcept {
        return Is<T>() ? static_cast<const T*>(this) : nullptr;
    }

    // After every child whose DeltaTime is not greater (a NaN goes last).
    // Refuses null, this node, a node attached elsewhere and a pooled node.
    void AddResultingAction(KoMoveResults* child);
    // Null outside the list.
    KoMoveResults* ResultingAction(int index) const;
    int GetNumberOfResultingActions() const noexcept { return static_cast<int>(_resultingActions.size()); }
    // The children leave the list undisposed and keep naming this parent;
    // the caller attaches them elsewhere or disposes them.
    void DetachResultingActions();
    void DetachAction(int index);
    // Every child, in order, detached and added under another node, as
    // DetachResultingActions and then AddResultingAction of each would.
    void MoveResultingActionsTo(KoMoveResults& to);

    // Start from the root's start, summed in single precision from the root down.
    float TotalTime() const;
    // Start from the ancestor's start; NaN when it is no ancestor.
    float GetTimeSince(const KoMoveResults* ancestor) const;
    // The nearest state entry with the reason, this node included.
    KoMoveResultsStateEntry* GetStateEntryAncestor(KoMoveResultsStateEntryReason reason);

    // This node and all below it in time order: breadth first, then StableSort.
    std::vector<KoMoveResults*> GetFlattenedResultTree();
    // The same into a caller's list (cleared first), so a reused list allocates nothing.
    void GetFlattenedResultTree(std::vector<KoMoveResults*>& nodes);
    // The exchange sort by TotalTime whose order of equal times the level
    // events rely on (it is not stable: A, B, C at 2, 2, 1 give C, B, A).
    static void StableSort(std::vector<KoMoveResults*>& nodes);

    // This subtree destroyed or damaged a piece of the group.
    bool HasDamagedGemGroup(const KoGemGroup* group) const;

    // Returns the node and its subtree to their pools. A second call is ignored.
    void Dispose() final;
    bool IsDisposed() const noexcept { return _life != Life::Live; }

    // Debug dump of the subtree, four blanks per level.
    std::string ToString() const;
    // One line for this node.
    virtual std::string GetSpecificString() const { return {}; }

    // Debug mode for the whole process: disposal poisons nodes, and disposal,
    // flattening and dumps walk their tree reporting any pooled node in it.
    static void SetDebugChecks(bool enabled) noexcept;
    static bool DebugChecks() noexcept;
    // Every node below is live, names its parent and is attached; a failure
    // is reported through VoAssert.
    bool VerifyTree() const;

protected:
    explicit KoMoveResults(Kind kind) noexcept : _kind(kind) {}

    // A node fresh from its pool: live, unattached, timed.
    void Revive(float deltaTime) noexcept;
    // Forget the pieces, groups and lists the kind names (Dispose).
    virtual void DropReferences() {}
    virtual void ReturnToPool() = 0;

private:
    enum class Life : std::uint8_t { Live, Pooled, Poisoned };

    void DisposeSubtree();
    void RemoveChild(const KoMoveResults* child);
    void AppendDump(std::string& text, int level) const;
    bool Reports(const KoMoveResults* node, const char* what) const;
    // AddResultingAction's checks, with their reports: false when the
    // child is refused.
    [[gnu::noinline, gnu::cold]] bool MayAttach(KoMoveResults* child) const;
    // A child placed among the others by its time.
    [[gnu::noinline]] void InsertByTime(KoMoveResults* child);

    // In the thread's recycled blocks: trees of pooled nodes are built and
    // disposed at every action.
    std::vector<KoMoveResults*, KoRecycledAllocator<KoMoveResults*>> _resultingActions;
    const Kind _kind;
    Life _life = Life::Live;
    // In a parent's list; Parent alone does not say so after a detach.
    bool _attached = false;
};

// The pool and kind of one result class. Each kind derives from
// KoMoveResultsKind<itself, its Kind>, keeps its constructor private (this
// base and its pool are friends), and builds its GetFromPool on Take.
template <class Derived, KoMoveResults::Kind K>
class KoMoveResultsKind : public KoMoveResults {
public:
    static constexpr Kind StaticKind = K;

    // This thread's pool of the kind; effectively unbounded, so a disposed
    // object is always kept.
    static VoObjectPool<Derived>& Pool() {
        thread_local Holder holder;
        return holder.pool;
    }
    // Set once this thread's pool is gone: a result disposed later (by an
    // object torn down after the thread's locals) is deleted instead.
    static bool& PoolGone() {
        thread_local bool gone = false;
        return gone;
    }
    struct Holder {
        VoObjectPool<Derived> pool{INT_MAX};
        ~Holder() { PoolGone() = true; }
    };

protected:
    KoMoveResultsKind() noexcept : KoMoveResults(K) {}

    // A pooled result's list of pieces set to the given ones: it grows to
    // room for a whole 8 by 8 board's match at once, so each of the pool's
    // objects grows once, not at each larger match that reaches it.
    template <class Piece>
    static void AssignContributors(std::vector<Piece*>& into, const std::vector<Piece*>& pieces) {
        constexpr std::size_t kRoom = 64;
        if (into.capacity() < pieces.size()) into.reserve(pieces.size() > kRoom ? pieces.size() : kRoom);
        into.assign(pieces.begin(), pieces.end());
    }

    static Derived* Take(float deltaTime) {
        Derived* result = Pool().Get();
        result->Revive(deltaTime);
        return result;
    }

private:
    void ReturnToPool() final {
        if (PoolGone()) {
            delete static_cast<Derived*>(this);
            return;
        }
        Pool().Put(static_cast<Derived*>(this));
    }
};
