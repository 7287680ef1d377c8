#pragma once
// How the owner of a loop queries, stops, restarts and releases it. Handles
// are pooled; the owner releases one with Dispose (or holds it in a
// VoLoopHandlePtr). A handle outlives its loop safely: once the node has been
// recycled (a new id) the handle answers false and ignores every command.

#include <cstdint>
#include <memory>

#include "engine/core/loops/VoLoopNode.h"
#include "engine/core/pools/IVoPoolable.h"

class VoLoopController;

class VoLoopHandle final : public IVoPoolable {
public:
    static constexpr int32_t UnassignedId = VoLoopIds::UnassignedId;

    VoLoopHandle() = default;
    ~VoLoopHandle() override;
    VoLoopHandle(const VoLoopHandle&) = delete;
    VoLoopHandle& operator=(const VoLoopHandle&) = delete;

    // At most 1000 handles are kept.
    static VoObjectPool<VoLoopHandle>& Pool();

    VoLoopNode* Loop() const noexcept { return _loop; }
    int32_t LoopId() const noexcept { return _loopId; }
    VoLoopController* Controller() const noexcept { return _controller; }
    int32_t ControllerId() const noexcept { return _controllerId; }

    // The handle still refers to the node (and controller) it was made for.
    bool IsValidForLoop() const noexcept;
    bool IsValidForController() const noexcept;

    bool Playing() const;
    // True for a loop in limbo: stopped while this handle keeps it listed.
    bool Stopped() const;
    // Revives a loop that is not playing; it runs from its beginning.
    void Start();
    // Runs the loop from its beginning, also while it plays.
    void Restart();
    void Stop();
    // Stops the loop, lets its controller remove it and goes back to the pool.
    void Dispose() override;

private:
    friend struct VoLoopHandleCreator;

    VoLoopNode* _loop = nullptr;
    int32_t _loopId = UnassignedId;
    VoLoopController* _controller = nullptr;
    int32_t _controllerId = UnassignedId;
};

struct VoLoopHandleReleaser {
    void operator()(VoLoopHandle* handle) const noexcept {
        if (handle != nullptr) handle->Dispose();
    }
};
using VoLoopHandlePtr = std::unique_ptr<VoLoopHandle, VoLoopHandleReleaser>;

// What every start of a loop returns: the controller and node it produced.
// Making a handle is optional; make it right away, before the loop can stop.
// `Loop` may be gone by the time the creator is used (a loop that ended in its
// immediate first step, into a full pool): reach it through LiveLoop.
struct VoLoopHandleCreator {
    VoLoopController* Controller = nullptr;
    VoLoopNode* Loop = nullptr;
    int32_t ControllerId = VoLoopIds::UnassignedId;
    int32_t LoopId = VoLoopIds::UnassignedId;
    std::weak_ptr<const int32_t> LoopLife;

    // The node while it still runs the loop this start produced, else null.
    VoLoopNode* LiveLoop() const noexcept;

    // A handle from the pool that refers to the node and keeps it listed.
    VoLoopHandle* CreateHandle() const;
    VoLoopHandlePtr CreateHandlePtr() const { return VoLoopHandlePtr(CreateHandle()); }
};
