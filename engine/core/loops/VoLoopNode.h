#pragma once
// One loop: its stepping state, name, id and the flags that pause or stop it.
// Nodes are pooled; a controller holds them in an intrusive list whose link
// cell each node owns, so adding and removing never allocates.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/loops/IVoLoopRemoteControl.h"
#include "engine/core/loops/VoEnumerator.h"
#include "engine/core/pools/IVoPoolable.h"

class VoLoopController;
class VoLoopHandle;
class VoLoopList;

// One counter for the whole process, shared by loop nodes and controllers.
// The first id is 1; ids are never handed out twice.
class VoLoopIds {
public:
    static constexpr int32_t UnassignedId = -1;
    static int32_t Next() noexcept;
};

// Counts what may stop a loop or a controller from playing: a pause or stop
// set on either, a remote control, parent or yield processor changed. A walk
// that has seen none since it last looked, over a chain of controllers
// without remote controls, knows that its controller and the loop it steps
// still play without asking them again.
class VoLoopHoldEvents {
public:
    static void Note() noexcept { gCount.fetch_add(1, std::memory_order_relaxed); }
    static uint64_t Count() noexcept { return gCount.load(std::memory_order_relaxed); }

private:
    // Relaxed: only a change matters, and loops are stepped on the thread
    // that pauses and stops them.
    static inline std::atomic<uint64_t> gCount{0};
};

// Counts events that may leave a stopped node without handles in a list:
// a stop, a handle let go, a stopped node appended. A controller's removal
// sweep is skipped in a frame in which none happened.
class VoLoopStopEvents {
public:
    static void Note() noexcept;
    static uint64_t Count() noexcept;
};

// Line-aligned, so that what a step reads fills the first line.
class alignas(64) VoLoopNode final : public IVoPoolable {
public:
    VoLoopNode();
    ~VoLoopNode() override;
    VoLoopNode(const VoLoopNode&) = delete;
    VoLoopNode& operator=(const VoLoopNode&) = delete;

    // At most 1000 nodes are kept.
    static VoObjectPool<VoLoopNode>& Pool();

    // Declared after the list links and flags below: the fields a step reads
    // come first, so that they share the node's first cache lines.
    int32_t Id() const noexcept { return _id; }
    // The node's current id, shared with the handle creators of its starts: they
    // tell whether the node is still theirs without reading a node that went
    // back to its pool or was freed.
    std::weak_ptr<const int32_t> Life() const noexcept { return _life; }
    const std::string& Name() const noexcept { return _name; }
    void SetName(std::string_view name);

    // A handle refers to this node: it is never removed from its controller
    // nor pooled until every such handle is released.
    bool HasHandle() const noexcept { return _handleCount > 0; }

    // The object that may pause or stop this loop; not owned. Once that object
    // is gone the loop counts as stopped.
    void SetRemoteControl(VoWeakRef<IVoLoopRemoteControl> remoteControl) noexcept;
    bool HasRemoteControl() const noexcept { return _remote.IsSet(); }
    // The live remote control, or null.
    IVoLoopRemoteControl* RemoteControl() const noexcept { return _remote.Get(); }

    // The loop's own pause and stop flags. Setting either is a hold event; a
    // stop also marks that some controller may have a node to remove.
    bool PausedSelf() const noexcept { return (Hold() & kPaused) != 0; }
    void SetPaused(bool paused) noexcept {
        if (paused) {
            VoLoopHoldEvents::Note();
            Hold() |= kPaused;
        } else {
            Hold() &= ~kPaused;
        }
    }
    bool StoppedSelf() const noexcept { return (Hold() & kStopped) != 0; }
    void SetStopped(bool stopped) noexcept {
        if (stopped) {
            VoLoopStopEvents::Note();
            VoLoopHoldEvents::Note();
            Hold() |= kStopped;
        } else {
            Hold() &= ~kStopped;
        }
    }

    bool Paused() const;
    bool Stopped() const;
    bool Playing() const { return (Hold() & (kPaused | kStopped)) == 0 && !_remote.IsHolding(); }

    // "(limbo)", "(destroyed)", "(paused)" or "(playing)".
    const char* StatusText() const;
    // Indentation, name, " " and the status text.
    std::string ToLogString(std::string_view indentation) const;

    // Takes the node for a new body under a name, with a new id.
    void Reset(VoLoopBody body, std::string_view name);
    // Clears the pause and stop flags and starts the body over at the next step.
    void Restart();
    // Back to the pool, unless a handle still refers to the node.
    void Dispose() override;

    // Where a step of the node will read: the node, its body and the
    // instruction it waits on. Addresses only, to be prefetched later.
    struct PrefetchHint {
        const VoLoopNode* Node = nullptr;
        const void* Body = nullptr;
        const void* Current = nullptr;

        // The walk is bound by the lines it can have in flight: only those
        // a step reads are asked for. Null and stale addresses are fine: a
        // prefetch never faults. The offsets are added as integers, since
        // adding them to a null or stale pointer is undefined.
        void Prefetch() const noexcept {
            At(reinterpret_cast<std::uintptr_t>(Node));
            // A call reads the callable's storage and its invoker.
            const auto body = reinterpret_cast<std::uintptr_t>(Body);
            At(body);
            At(body + sizeof(VoLoopBody) - 16);
            const auto current = reinterpret_cast<std::uintptr_t>(Current);
            At(current);
            At(current + sizeof(VoYieldInstruction) - 1);
        }

    private:
        static void At(std::uintptr_t address) noexcept { __builtin_prefetch(reinterpret_cast<const void*>(address)); }
    };
    PrefetchHint Hint() const noexcept { return {this, Enumerator.Body(), Enumerator.Current()}; }

    // The list that holds this node and its neighbours there.
    VoLoopList* List() const noexcept { return _list; }
    VoLoopNode* ListNext() const noexcept { return _listNext; }
    VoLoopNode* ListPrev() const noexcept { return _listPrev; }

private:
    friend class VoLoopList;
    friend class VoLoopHandle;
    friend class VoLoopController;
    friend struct VoLoopHandleCreator;

    void BeginStep() noexcept { Hold() += kOneStep; }
    void EndStep() {
        Hold() -= kOneStep;
        if ((Hold() & (kStepCount | kPoolAfterStep)) != kPoolAfterStep) [[likely]]
            return;
        PoolAfterStep();
    }
    // No step under way, no flag, no remote control and a function body: the
    // walk may take the usual step, in which no body of the loop can be
    // running already. GuardedFree: the same with the one-frame guard set.
    bool Free() const noexcept { return Hold() == 0; }
    bool GuardedFree() const noexcept { return Hold() == VoEnumerator::kHoldGuarded; }
    // The usual step's scope, on a free node.
    void BeginFreeStep() noexcept { Hold() += kOneStep; }
    // Nothing has changed the word since BeginFreeStep.
    bool FreeStepUnchanged() const noexcept { return (Hold() & ~VoEnumerator::kHoldGuarded) == kOneStep; }
    void EndFreeStep() {
        if (FreeStepUnchanged()) [[likely]] {
            EndUnchangedFreeStep();
            return;
        }
        EndStep();
    }
    // EndFreeStep, the caller having found the word unchanged since.
    void EndUnchangedFreeStep() noexcept { Hold() -= kOneStep; }
    bool InStep() const noexcept { return (Hold() & kStepCount) != 0; }
    bool PoolsAfterStep() const noexcept { return (Hold() & kPoolAfterStep) != 0; }
    void PoolAfterStep();
    void SetId(int32_t id) noexcept {
        _id = id;
        *_life = id;
    }

    // Hot: read by every step. With the enumerator's stepping fields they
    // fill the node's first line.
    VoLoopList* _list = nullptr;
    VoLoopNode* _listNext = nullptr;

    // What keeps the loop from the walk's usual step, in one word read once
    // per step (kept in the enumerator, beside what the step reads there):
    // the steps of this node under way (kOneStep each), and kPoolAfterStep
    // once it was released during one: it goes back to the pool only when
    // they are over, so nothing can take it over meanwhile; its pause and
    // stop flags; whether it has a remote control. The enumerator keeps two
    // bits of its own there (VoEnumerator::kHoldNotFunction, kHoldGuarded).
    static constexpr uint32_t kOneStep = 1;
    static constexpr uint32_t kStepCount = (1u << 24) - 1;
    static constexpr uint32_t kPoolAfterStep = 1u << 24;
    static constexpr uint32_t kPaused = 1u << 25;
    static constexpr uint32_t kStopped = 1u << 26;
    static constexpr uint32_t kRemote = 1u << 27;
    uint32_t& Hold() noexcept { return Enumerator._loopHold; }
    uint32_t Hold() const noexcept { return Enumerator._loopHold; }

public:
    VoEnumerator Enumerator;

private:
    VoRemoteControlLink _remote;

private:
    // Cold: list edits, naming, diagnostics and handle bookkeeping.
    VoLoopNode* _listPrev = nullptr;
    int32_t _handleCount = 0;
    int32_t _id = VoLoopIds::UnassignedId;
    std::shared_ptr<int32_t> _life = std::make_shared<int32_t>(VoLoopIds::UnassignedId);
    std::string _name;
};

// Ordered loops of one controller; new nodes go to the end.
class VoLoopList {
public:
    explicit VoLoopList(VoLoopController* owner) noexcept : _owner(owner) {}
    VoLoopList(const VoLoopList&) = delete;
    VoLoopList& operator=(const VoLoopList&) = delete;

    VoLoopController* Owner() const noexcept { return _owner; }
    VoLoopNode* First() const noexcept { return _first; }
    VoLoopNode* Last() const noexcept { return _last; }
    int Count() const noexcept { return _count; }
    bool Empty() const noexcept { return _count == 0; }
    bool Contains(const VoLoopNode* node) const noexcept { return node != nullptr && node->_list == this; }

    void Append(VoLoopNode* node) noexcept;
    void Remove(VoLoopNode* node) noexcept;

private:
    VoLoopController* _owner;
    VoLoopNode* _first = nullptr;
    VoLoopNode* _last = nullptr;
    int _count = 0;
    // Nodes with a remote control: their stop can come from outside at any time.
    int _remoteCount = 0;
    friend class VoLoopNode;
    friend class VoLoopController;
};
