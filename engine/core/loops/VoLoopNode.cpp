/*
 * Carries a pooled loop node through its life and links it into the ordered list its controller
 * walks. Reset takes a node for a new body under a fresh id; Dispose unlinks and wipes it, then
 * pools it at once or, during a step, leaves that to PoolAfterStep. Pause, stop, remote and step
 * state share one word kept in the enumerator. The list's remote count has to follow each listed
 * node's remote bit, so SetRemoteControl, Append and Remove all adjust it.
 */
#include "engine/core/loops/VoLoopNode.h"

#include <atomic>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoLoopController.h"
#include "engine/core/loops/VoYield.h"

namespace {
constexpr const char* kUnnamed = "unnamed";
}

int32_t VoLoopIds::Next() noexcept {
    // Unsigned so that the counter wraps instead of overflowing; -1 stays reserved.
    static uint32_t counter = 0;
    // Passes over both reserved values in one call: from 4294967294 the counter goes to 4294967295
    // (-1 as int32_t), then 0, and 1 is returned.
    do {
        ++counter;
    } while (static_cast<int32_t>(counter) == UnassignedId || counter == 0);
    return static_cast<int32_t>(counter);
}

namespace {
// Relaxed: only a change matters, and a controller is stepped on the thread
// that stops its loops.
std::atomic<uint64_t> gStopEvents{0};
}  // namespace

void VoLoopStopEvents::Note() noexcept { gStopEvents.fetch_add(1, std::memory_order_relaxed); }

uint64_t VoLoopStopEvents::Count() noexcept { return gStopEvents.load(std::memory_order_relaxed); }

VoObjectPool<VoLoopNode>& VoLoopNode::Pool() {
    // Never destroyed: instructions pooled elsewhere may still hand nodes back
    // while the process exits.
    static auto* pool = new VoObjectPool<VoLoopNode>([] { return std::make_unique<VoLoopNode>(); }, 1000);
    return *pool;
}

VoLoopNode::VoLoopNode() : _name(kUnnamed) {
    Enumerator.Bind(VoSwitchLoop([](int32_t) -> VoYieldInstruction* { return VoYield::Continue(); }),
                    VoYield::ContinueImmediately());
}

VoLoopNode::~VoLoopNode() {
    // A listed node must unhook itself, or its neighbours would point at freed memory.
    if (_list != nullptr) _list->Remove(this);
}

void VoLoopNode::SetRemoteControl(VoWeakRef<IVoLoopRemoteControl> remoteControl) noexcept {
    // The count moves only when the link goes from unset to set or back; swapping one remote
    // control for another leaves it alone.
    const bool had = _remote.IsSet();
    _remote.Set(remoteControl);
    const bool has = _remote.IsSet();
    if (has) VoLoopHoldEvents::Note();
    Hold() = has ? Hold() | kRemote : Hold() & ~kRemote;
    if (_list != nullptr && had != has) _list->_remoteCount += has ? 1 : -1;
}

void VoLoopNode::SetName(std::string_view name) { _name.assign(name.empty() ? std::string_view(kUnnamed) : name); }

bool VoLoopNode::Paused() const { return PausedSelf() || _remote.IsPausing(); }

bool VoLoopNode::Stopped() const { return StoppedSelf() || _remote.IsStopping(); }

const char* VoLoopNode::StatusText() const {
    // Stop is tested before pause, so a loop that is both reads as limbo or destroyed.
    if (Stopped()) return HasHandle() ? "(limbo)" : "(destroyed)";
    if (Paused()) return "(paused)";
    return "(playing)";
}

std::string VoLoopNode::ToLogString(std::string_view indentation) const {
    std::string line(indentation);
    line += _name;
    line += ' ';
    line += StatusText();
    return line;
}

void VoLoopNode::Reset(VoLoopBody body, std::string_view name) {
    VoAssert::IsTrue(!name.empty(), "A loop needs a name.");
    Restart();
    SetRemoteControl({});
    SetName(name);
    Enumerator.Bind(std::move(body), VoYield::ContinueImmediately());
    // Also writes the value shared through Life: a creator that kept id 7 and now reads 8 gets
    // null from LiveLoop.
    SetId(VoLoopIds::Next());
}

// Only the node's own flags are cleared; a remote control stays and can still hold the loop.
void VoLoopNode::Restart() {
    SetPaused(false);
    SetStopped(false);
    Enumerator.Rebind(VoYield::ContinueImmediately());
}

void VoLoopNode::Dispose() {
    // The last two tests make a repeated release harmless, whether the node is pooled already or
    // waiting for its step to end.
    if (HasHandle() || IsInPool() || PoolsAfterStep()) return;
    // Has to precede SetRemoteControl below: Remove lowers the remote count while the bit is still
    // set, and the later call finds no list and leaves the count alone.
    if (_list != nullptr) _list->Remove(this);
    SetId(VoLoopIds::UnassignedId);
    _name.assign(kUnnamed);
    SetPaused(false);
    SetStopped(false);
    SetRemoteControl({});
    Enumerator.Clear();
    // The running step still uses this node, and pooling it now could hand it to another loop.
    // With two nested steps, the inner EndStep leaves a count of 1 and only the outer one pools.
    if (InStep()) {
        Hold() |= kPoolAfterStep;
        return;
    }
    // May delete the node when the pool is full: nothing may follow.
    Pool().Put(this);
}

void VoLoopNode::PoolAfterStep() {
    // Cleared first, since Dispose refuses a node that still has this bit.
    Hold() &= ~kPoolAfterStep;
    if (_list != nullptr || HasHandle()) return;  // taken up again meanwhile
    // What the rest of the step left on the released node.
    SetPaused(false);
    SetStopped(false);
    Enumerator.DropCurrent();
    Enumerator.Clear();
    Pool().Put(this);
}

// The node must not be in a list yet: its links are overwritten, not unhooked.
void VoLoopList::Append(VoLoopNode* node) noexcept {
    node->_list = this;
    node->_listPrev = _last;
    node->_listNext = nullptr;
    if (_last != nullptr) {
        _last->_listNext = node;
    } else {
        _first = node;
    }
    _last = node;
    ++_count;
    if (node->HasRemoteControl()) ++_remoteCount;
    if (node->StoppedSelf()) VoLoopStopEvents::Note();
}

void VoLoopList::Remove(VoLoopNode* node) noexcept {
    // Makes removal from the wrong list, or a second removal, a no-op.
    if (node->_list != this) return;
    if (node->_listPrev != nullptr) {
        node->_listPrev->_listNext = node->_listNext;
    } else {
        _first = node->_listNext;
    }
    if (node->_listNext != nullptr) {
        node->_listNext->_listPrev = node->_listPrev;
    } else {
        _last = node->_listPrev;
    }
    node->_list = nullptr;
    node->_listPrev = nullptr;
    // ListNext is null from here on, so a walk that removes nodes must fetch the successor first.
    node->_listNext = nullptr;
    --_count;
    if (node->HasRemoteControl()) --_remoteCount;
    if (_owner != nullptr) _owner->ForgetLoop(node);
}
