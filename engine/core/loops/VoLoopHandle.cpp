#include "engine/core/loops/VoLoopHandle.h"

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoLoopController.h"

VoObjectPool<VoLoopHandle>& VoLoopHandle::Pool() {
    static auto* pool = new VoObjectPool<VoLoopHandle>([] { return std::make_unique<VoLoopHandle>(); }, 1000);
    return *pool;
}

VoLoopHandle::~VoLoopHandle() {
    // Only pooled handles are ever deleted; they refer to nothing.
    if (_loop != nullptr) --_loop->_handleCount;
}

bool VoLoopHandle::IsValidForLoop() const noexcept {
    return _loop != nullptr && _loopId != UnassignedId && _loop->Id() == _loopId;
}

bool VoLoopHandle::IsValidForController() const noexcept {
    // Only a node still listed by its controller proves the controller alive:
    // a disposed controller lets go of every node, and a deleted one too.
    if (!IsValidForLoop() || _loop->List() == nullptr) return false;
    VoLoopController* owner = _loop->List()->Owner();
    return owner == _controller && owner->Id() == _controllerId;
}

bool VoLoopHandle::Playing() const {
    return IsValidForLoop() && _loop->Playing() && IsValidForController() && _controller->Playing();
}

bool VoLoopHandle::Stopped() const { return IsValidForLoop() && _loop->Stopped(); }

void VoLoopHandle::Start() {
    if (!Playing() && IsValidForLoop()) _loop->Restart();
}

void VoLoopHandle::Restart() {
    if (IsValidForLoop()) _loop->Restart();
}

void VoLoopHandle::Stop() {
    if (IsValidForLoop()) _loop->SetStopped(true);
}

void VoLoopHandle::Dispose() {
    if (IsInPool()) return;
    VoLoopNode* loop = _loop;
    if (IsValidForLoop()) loop->SetStopped(true);
    _loop = nullptr;
    _loopId = UnassignedId;
    _controller = nullptr;
    _controllerId = UnassignedId;
    if (loop != nullptr) {
        --loop->_handleCount;
        // The node may be stopped already and now free to go.
        VoLoopStopEvents::Note();
        // A node that left a disposed controller is stepped by no one: pool it now.
        if (!loop->HasHandle() && loop->List() == nullptr && !loop->IsInPool()) loop->Dispose();
    }
    Pool().Put(this);
}

VoLoopHandle* VoLoopHandleCreator::CreateHandle() const {
    bool present = VoAssert::IsTrue(Controller != nullptr, "Loop handle needs a controller.") &&
                   VoAssert::IsTrue(Loop != nullptr, "Loop handle needs a loop.");
    VoLoopHandle* handle = VoLoopHandle::Pool().Get();
    // A node recycled or freed since the start that produced this creator does
    // not answer for it: the handle is outdated from the outset.
    if (!present || LiveLoop() == nullptr) return handle;
    handle->_controller = Controller;
    handle->_controllerId = ControllerId;
    handle->_loop = Loop;
    handle->_loopId = LoopId;
    ++Loop->_handleCount;
    return handle;
}

VoLoopNode* VoLoopHandleCreator::LiveLoop() const noexcept {
    if (Loop == nullptr || LoopId == VoLoopIds::UnassignedId) return nullptr;
    std::shared_ptr<const int32_t> life = LoopLife.lock();
    return life != nullptr && *life == LoopId ? Loop : nullptr;
}
