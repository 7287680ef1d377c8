#pragma once
// Holds loops and child controllers and steps them. Controllers form trees;
// the roots belong to loop runners.
//
// Ownership: a controller does not own its children (whoever made one keeps
// it); it unlinks them when it is disposed, and a child that is destroyed
// unlinks itself from its parent. Loop nodes come from and go back to their pool.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/loops/IVoCustomYieldInstructionProcessor.h"
#include "engine/core/loops/IVoLoopRemoteControl.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/loops/VoLoopNode.h"

class VoYieldInstruction;

class VoLoopController {
public:
    VoLoopController(std::string_view name, bool stopOnEmpty);
    virtual ~VoLoopController();
    VoLoopController(const VoLoopController&) = delete;
    VoLoopController& operator=(const VoLoopController&) = delete;

    const std::string& Name() const noexcept { return _name; }
    void SetName(std::string_view name);
    int32_t Id() const noexcept { return _id; }

    const VoLoopList& Loops() const noexcept { return _loops; }
    const std::vector<VoLoopController*>& ChildContainers() const noexcept { return _children; }
    VoLoopController* ParentController() const noexcept { return _parent; }

    // Not owned; once the object is gone the controller counts as stopped.
    void SetRemoteControl(VoWeakRef<IVoLoopRemoteControl> remoteControl) noexcept {
        _remote.Set(remoteControl);
        if (_remote.IsSet()) VoLoopHoldEvents::Note();
    }
    bool HasRemoteControl() const noexcept { return _remote.IsSet(); }
    IVoLoopRemoteControl* RemoteControl() const noexcept { return _remote.Get(); }
    // Not owned; must outlive the controller or be cleared.
    void SetYieldProcessor(IVoCustomYieldInstructionProcessor* processor) noexcept {
        _yieldProcessor = processor;
        VoLoopHoldEvents::Note();
    }
    IVoCustomYieldInstructionProcessor* YieldProcessor() const noexcept { return _yieldProcessor; }
    bool StopOnEmpty() const noexcept { return _stopOnEmpty; }
    void SetStopOnEmpty(bool stopOnEmpty) noexcept { _stopOnEmpty = stopOnEmpty; }

    bool PausedSelf() const noexcept { return _pausedSelf; }
    void SetPaused(bool paused) noexcept {
        if (paused) VoLoopHoldEvents::Note();
        _pausedSelf = paused;
    }
    bool StoppedSelf() const noexcept { return _stoppedSelf; }
    void SetStopped(bool stopped) noexcept {
        if (stopped) VoLoopHoldEvents::Note();
        _stoppedSelf = stopped;
    }
    // Paused or stopped by itself, through its parent chain or its remote control.
    bool Paused() const;
    bool Stopped() const;
    // Neither, found in one walk up the chain: asked several times per loop step.
    bool Playing() const {
        // A root without a remote control, the usual case, needs no walk.
        if (_parent == nullptr && !_remote.IsSet()) return !_pausedSelf && !_stoppedSelf;
        return PlayingInChain();
    }

    // Nodes in Loops; child controllers are not counted.
    int Count() const noexcept { return _loops.Count(); }
    // Count plus the Count of each direct child.
    int CountWithChildren() const noexcept;
    // "parent->...->name".
    std::string DeepName() const;

    // Diagnostics: the loop that ended the last step waiting, and the child-loop
    // instruction it waits on (or null).
    VoLoopNode* WaitingLoop() const noexcept { return _waitingLoop; }
    // Null once the loop has moved past that instruction.
    VoYieldInstruction* WaitingChildLoop() const noexcept {
        return _waitingLoop != nullptr && _waitingLoop->Enumerator.Current() == _waitingChildLoop ? _waitingChildLoop
                                                                                                  : nullptr;
    }

    // A pooled node reset for the body, under a new id.
    VoLoopHandleCreator AddLoop(VoLoopBody body, std::string_view loopName);
    // Appends a ready node; one this controller already holds is not added twice.
    VoLoopHandleCreator AddLoop(VoLoopNode* node);

    void AddChild(VoLoopController* child);

    // One step: every playing loop, then every child controller; then stopped
    // loops without handles and stopped children are removed.
    void StepLoops();
    // Steps one loop of this controller (the runners give a new loop its
    // immediate first step through it). A throwing body is logged, not raised.
    void StepLoop(VoLoopNode& node);
    // Stops every loop and every direct child.
    void StopAllLoops();
    // Lets go of every loop and child and stays stopped.
    virtual void Dispose();

private:
    friend class VoLoopList;
    // Counts a node's step while it runs: a node released meanwhile goes back
    // to its pool only when the step is over.
    struct StepScope {
        VoLoopNode& node;
        [[gnu::always_inline]] explicit StepScope(VoLoopNode& n) noexcept : node(n) { node.BeginStep(); }
        [[gnu::always_inline]] ~StepScope() { node.EndStep(); }
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;
    };
    // The waiting record never outlives the node's place in this list.
    void ForgetLoop(const VoLoopNode* node) noexcept {
        if (node == _waitingLoop) {
            _waitingLoop = nullptr;
            _waitingChildLoop = nullptr;
        }
    }
    // controllerPlaying: the caller found this controller playing just before,
    // with nothing run in between, so only the node's own state is left to check.
    void StepLoopChecked(VoLoopNode& node, bool controllerPlaying);
    // The same inside a step scope the caller holds.
    void StepLoopGuarded(VoLoopNode& node, bool controllerPlaying);
    [[gnu::always_inline]] inline void StepLoopUnguarded(VoLoopNode& node, bool controllerPlaying);
    // What a walk knows of its controller since the hold events it last saw.
    struct WalkState;
    // A node of the walk, the controller found playing: whether it takes the
    // usual step, done inline, and that step, inside the node's free-step
    // scope. True when it ended as the usual step, with no hold event since
    // the walk looked.
    [[gnu::always_inline]] static inline bool TakesUsualStep(const VoLoopNode& node);
    [[gnu::always_inline]] inline bool StepUsual(VoLoopNode& node, const WalkState& walk);
    // The rest of a usual step whose answer or whose loop asks for more;
    // `taken`: the answer, a lone Continue, is current already.
    [[gnu::noinline]] void FinishUsualStep(VoLoopNode& node, VoYieldInstruction* answer, bool taken);
    bool ChainHasRemoteControl() const noexcept;
    // Looks again after a hold event or a step that may have held the
    // controller; false when the walk must end.
    [[gnu::noinline]] bool RefreshWalk(WalkState& walk) const;
    // How much of the first round of a step the caller has done.
    enum FirstRound { kNotAdvanced, kAdvancedActive, kAdvancedInactive };
    void StepIterations(VoLoopNode& node, FirstRound first);
    void RecordWaiting(VoLoopNode& node, VoYieldInstruction* instruction) noexcept;
    bool PlayingInChain() const;
    void RemoveStoppedLoops();
    void DetachFromContainer() noexcept;
    bool IsActive(const VoLoopNode& node) const { return Playing() && node.Playing(); }

    std::string _name;
    int32_t _id;
    VoLoopList _loops{this};
    std::vector<VoLoopController*> _children;
    VoLoopController* _parent = nullptr;
    // The controller whose child list holds this one; outlives `_parent`, which
    // Dispose clears, so a destroyed child can still unlink itself.
    VoLoopController* _container = nullptr;
    VoRemoteControlLink _remote;
    IVoCustomYieldInstructionProcessor* _yieldProcessor = nullptr;
    bool _stopOnEmpty;
    bool _pausedSelf = false;
    bool _stoppedSelf = false;
    VoLoopNode* _waitingLoop = nullptr;
    VoYieldInstruction* _waitingChildLoop = nullptr;
    // The stop events seen by the last removal sweep.
    uint64_t _sweptStopEvents = 0;
    // What the last walk found at each place of the list: the walk fetches a
    // few places ahead from it, since a list cannot be read ahead without
    // waiting for every node between. Only ever prefetched, never read through,
    // so a stale entry costs a wasted fetch and nothing else.
    // Replaced only while no walk is under way.
    std::unique_ptr<VoLoopNode::PrefetchHint[]> _prefetchHints;
    size_t _prefetchHintCount = 0;
    // Walks of this controller under way.
    uint32_t _walks = 0;
};
