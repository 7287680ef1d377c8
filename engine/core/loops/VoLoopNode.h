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

// A loop's own pause flag; setting it is a hold event.
class VoLoopPauseFlag {
public:
    VoLoopPauseFlag() noexcept = default;
    VoLoopPauseFlag(const VoLoopPauseFlag&) = delete;
    VoLoopPauseFlag& operator=(const VoLoopPauseFlag&) = delete;
    VoLoopPauseFlag& operator=(bool paused) noexcept {
        if (paused) VoLoopHoldEvents::Note();
        _paused = paused;
        return *this;
    }
    operator bool() const noexcept { return _paused; }

private:
    bool _paused = false;
};

// A loop's own stop flag. Setting it marks that some controller may have a
// node to remove, so a frame in which nothing stopped skips the removal
// sweep; it is a hold event too.
class VoLoopStopFlag {
public:
    VoLoopStopFlag() noexcept = default;
    VoLoopStopFlag(const VoLoopStopFlag&) = delete;
    VoLoopStopFlag& operator=(const VoLoopStopFlag&) = delete;
    VoLoopStopFlag& operator=(bool stopped) noexcept {
        if (stopped) {
            NoteStop();
            VoLoopHoldEvents::Note();
        }
        _stopped = stopped;
        return *this;
    }
    operator bool() const noexcept { return _stopped; }

    // Counts events that may leave a stopped node without handles in a list:
    // a stop, a handle let go, a stopped node appended.
    static void NoteStop() noexcept;
    static uint64_t StopEvents() noexcept;

private:
    bool _stopped = false;
};

// Line-aligned, so that what a step reads fills the first two lines.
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

    bool Paused() const;
    bool Stopped() const;
    bool Playing() const { return !PausedSelf && !StoppedSelf && !_remote.IsHolding(); }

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
            const auto node = reinterpret_cast<std::uintptr_t>(Node);
            At(node);
            At(node + 64);
            // A call reads the invoker and the alternative's index, the last 16 bytes.
            const auto body = reinterpret_cast<std::uintptr_t>(Body);
            At(body + sizeof(VoLoopBody) - 16);
            At(body + sizeof(VoLoopBody) - 1);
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

    void BeginStep() noexcept { ++_steps; }
    // One decrement and one compare: the count is back to none with the flag set.
    void EndStep() {
        if (--_steps != kPoolAfterStep) [[likely]]
            return;
        PoolAfterStep();
    }
    bool InStep() const noexcept { return (_steps & ~kPoolAfterStep) != 0; }
    bool PoolsAfterStep() const noexcept { return (_steps & kPoolAfterStep) != 0; }
    void PoolAfterStep();
    void SetId(int32_t id) noexcept {
        _id = id;
        *_life = id;
    }

    // Hot: read by every step, in the order a step reads them. With the
    // enumerator's stepping fields they fill the node's first two lines.
    VoLoopList* _list = nullptr;
    VoLoopNode* _listNext = nullptr;

public:
    VoLoopPauseFlag PausedSelf;
    VoLoopStopFlag StoppedSelf;

private:
    // The steps of this node under way, and kPoolAfterStep once it was
    // released during one: it goes back to the pool only when they are over,
    // so nothing can take it over meanwhile.
    static constexpr uint32_t kPoolAfterStep = 1u << 31;
    uint32_t _steps = 0;
    VoRemoteControlLink _remote;

public:
    VoEnumerator Enumerator;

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
