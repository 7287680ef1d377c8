#include "engine/core/loops/VoLoopController.h"

#include <algorithm>
#include <exception>
#include <new>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/Time.h"

namespace {

constexpr uint64_t kInfiniteLoopReport = 10000;
// About the memory latency over the time of a step.
constexpr size_t kPrefetchAhead = 6;

bool IsKind(const VoYieldInstruction* instruction, VoYieldKind kind) {
    return instruction != nullptr && instruction->Kind() == kind;
}

// Kept out of the step, whose frame it would otherwise widen.
[[gnu::noinline, gnu::cold]] void ReportInfiniteLoop(const VoLoopNode& node, const VoYieldInstruction* current) {
    VoDebug::LogError("Infinite Loop Detected in Loop {0}; YieldInstruction={1}", node.Name(),
                      current != nullptr ? current->ToString() : std::string());
}

// The kinds whose step is known from the tag are answered without a call:
// nearly every loop waits on one of them.
bool StepInstruction(VoYieldInstruction& instruction, bool immediate) {
    switch (instruction.Kind()) {
        case VoYieldKind::Continue: return immediate;
        case VoYieldKind::ContinueImmediately: return false;
        default: return instruction.Step(immediate);
    }
}

// Advance, with the usual case inline: a lone Continue, whose exact class
// the tag gives, released without a call through the table.
[[gnu::always_inline]] inline bool AdvanceEnumerator(VoEnumerator& enumerator) {
    const VoYieldInstruction* current = enumerator.Current();
    if (current != nullptr && current->Kind() == VoYieldKind::Continue && enumerator.CanAdvancePastContinue()) {
        return enumerator.AdvancePastContinue([](VoYieldInstruction* instruction) {
            static_cast<VoYield::VoContinueYieldInstruction*>(instruction)->Dispose();
        });
    }
    return enumerator.Advance();
}

}  // namespace

struct VoLoopController::WalkState {
    // Never reached by the count: the walk cannot tell from it alone.
    static constexpr uint64_t kUnwatched = ~uint64_t{0};
    uint64_t seenEvents = 0;
    // seenEvents when no controller of the chain has a remote control,
    // else kUnwatched: while the count equals it, the controller and a
    // loop without remote control still play.
    uint64_t watchedEvents = kUnwatched;
    bool processorFree = false;
    // Where the usual step releases the lone Continue it moves past.
    VoObjectPool<VoYield::VoContinueYieldInstruction>* continuePool = nullptr;
};

VoLoopController::VoLoopController(std::string_view name, bool stopOnEmpty)
    : _name(name), _id(VoLoopIds::Next()), _stopOnEmpty(stopOnEmpty) {
    VoAssert::IsTrue(!name.empty(), "A loop controller needs a name.");
}

VoLoopController::~VoLoopController() {
    VoLoopController::Dispose();
    DetachFromContainer();
}

void VoLoopController::SetName(std::string_view name) {
    VoAssert::IsTrue(!name.empty(), "A loop controller needs a name.");
    _name.assign(name);
}

bool VoLoopController::Paused() const {
    for (const VoLoopController* c = this; c != nullptr; c = c->_parent) {
        if (c->_pausedSelf || c->_remote.IsPausing()) return true;
    }
    return false;
}

bool VoLoopController::Stopped() const {
    for (const VoLoopController* c = this; c != nullptr; c = c->_parent) {
        if (c->_stoppedSelf || c->_remote.IsStopping()) return true;
    }
    return false;
}

bool VoLoopController::PlayingInChain() const {
    for (const VoLoopController* c = this; c != nullptr; c = c->_parent) {
        if (c->_pausedSelf || c->_stoppedSelf || c->_remote.IsHolding()) return false;
    }
    return true;
}

int VoLoopController::CountWithChildren() const noexcept {
    int count = Count();
    for (const VoLoopController* child : _children) count += child->Count();
    return count;
}

std::string VoLoopController::DeepName() const {
    if (_parent == nullptr) return _name;
    return _parent->DeepName() + "->" + _name;
}

VoLoopHandleCreator VoLoopController::AddLoop(VoLoopBody body, std::string_view loopName) {
    VoAssert::IsTrue(VoHasLoopBody(body), "Attempt to add a loop without a body.");
    VoLoopNode* node = VoLoopNode::Pool().Get();
    node->Reset(std::move(body), loopName);
    return AddLoop(node);
}

VoLoopHandleCreator VoLoopController::AddLoop(VoLoopNode* node) {
    if (!VoAssert::IsNotNull(node, "Attempt to add a null loop node.")) return {};
    VoAssert::IsFalse(Stopped(), "Attempt to add a loop to a stopped controller.");
    if (node->List() != &_loops) {
        if (node->List() != nullptr) {
            // Another controller holds it: taking it would corrupt that list.
            VoAssert::IsTrue(false, node->Name());
        } else {
            _loops.Append(node);
        }
    }
    return VoLoopHandleCreator{this, node, _id, node->Id(), node->Life()};
}

void VoLoopController::AddChild(VoLoopController* child) {
    if (!VoAssert::IsNotNull(child, "Attempt to add a null child controller.")) return;
    if (child == this) return;
    if (std::find(_children.begin(), _children.end(), child) != _children.end()) {
        VoAssert::IsTrue(false, "Controller {0} is already a child.", child->Name());
        return;
    }
    child->DetachFromContainer();
    _children.push_back(child);
    child->_parent = this;
    child->_container = this;
    // The child now plays only while this controller plays.
    VoLoopHoldEvents::Note();
}

void VoLoopController::RemoveStoppedLoops() {
    // Nothing stopped, no handle let go and no stopped node came in since the
    // last sweep: no node here can be both stopped and without handles, unless
    // a remote control stops it from outside.
    const uint64_t events = VoLoopStopEvents::Count();
    if (events == _sweptStopEvents && _loops._remoteCount == 0) return;
    _sweptStopEvents = events;
    for (VoLoopNode* node = _loops.Last(); node != nullptr;) {
        VoLoopNode* previous = node->ListPrev();
        // A node with a handle stays whatever its remote control says: asked
        // first, so that a parked view's loops cost no call into it here.
        if (!node->HasHandle() && node->Stopped()) node->Dispose();
        node = previous;
    }
}

void VoLoopController::RecordWaiting(VoLoopNode& node, VoYieldInstruction* instruction) noexcept {
    _waitingLoop = &node;
    _waitingChildLoop = IsKind(instruction, VoYieldKind::RunChildLoop) ? instruction : nullptr;
}

inline void VoLoopController::StepLoopUnguarded(VoLoopNode& node, bool controllerPlaying) {
    if (!(controllerPlaying ? node.Playing() : IsActive(node))) return;
    VoEnumerator& enumerator = node.Enumerator;
    if (enumerator.Guarded() && enumerator.SkipFrameNumber() == platform::Time::GetFrameCount()) {
        // Stepped already this frame by the start that gave it an immediate first step.
        if (enumerator.CountGuardedStep()) return;
    }
    StepIterations(node, kNotAdvanced);
}

void VoLoopController::StepIterations(VoLoopNode& node, FirstRound first) {
    VoEnumerator& enumerator = node.Enumerator;
    // A first round done by the caller has counted itself.
    uint64_t untilReport = first == kNotAdvanced ? kInfiniteLoopReport : kInfiniteLoopReport - 1;
    for (uint64_t iteration = 1;; ++iteration) {
        bool active = first == kAdvancedActive;
        if (iteration > 1 || first == kNotAdvanced) {
            VoYieldInstruction* current = enumerator.Current();
            if (--untilReport == 0) {
                untilReport = kInfiniteLoopReport;
                ReportInfiniteLoop(node, current);
            }
            // Nothing ran since the check above in the first round.
            if ((iteration > 1 && !IsActive(node)) || (current != nullptr && StepInstruction(*current, false))) {
                RecordWaiting(node, current);
                return;
            }
            _waitingLoop = nullptr;
            _waitingChildLoop = nullptr;
            if (!AdvanceEnumerator(enumerator)) {
                node.SetStopped(true);
                return;
            }
            active = IsActive(node);
        }

        VoYieldInstruction* next = enumerator.Current();
        // The common answer: wait for the next frame. Nothing below applies to it.
        if (active && _yieldProcessor == nullptr && next != nullptr && next->Kind() == VoYieldKind::Continue) return;
        if (!active) {
            // Paused or stopped from inside its body: keep what it returned for later.
            if (next == nullptr) {
                node.SetStopped(true);
            } else if (IsKind(next, VoYieldKind::Stop)) {
                enumerator.DropCurrent();
                node.SetStopped(true);
            }
            return;
        }

        if (IsKind(next, VoYieldKind::ReplaceLoop)) {
            static_cast<VoYield::VoReplaceLoopAction*>(next)->BindReplacement(enumerator);
            next = enumerator.Current();
        } else if (IsKind(next, VoYieldKind::SwitchCase)) {
            if (enumerator.BodyKind() != VoLoopBodyKind::Switch) {
                VoAssert::IsTrue(false, "VoYieldInstruction {0} can only be used in a loop of type VoSwitchLoop.",
                                 next->ToString());
            }
            enumerator.SetCaseNumber(static_cast<VoYield::VoSwitchCase*>(next)->NextCase);
            next = next->ReplaceAndDispose(VoYield::ContinueImmediately());
            enumerator.SetCurrent(next);
        }

        if (_yieldProcessor != nullptr) {
            VoYieldInstruction* answer = _yieldProcessor->ProcessYieldInstruction(next);
            if (answer != next) enumerator.SetCurrent(answer);
            next = answer;
        }
        if (next == nullptr) {
            node.SetStopped(true);
            return;
        }
        if (IsKind(next, VoYieldKind::Restart)) {
            enumerator.Rebind(VoYield::ContinueImmediately());
            continue;
        }
        if (!StepInstruction(*next, true)) continue;
        if (IsKind(next, VoYieldKind::Stop)) {
            enumerator.DropCurrent();
            node.SetStopped(true);
        }
        return;
    }
}

void VoLoopController::StepLoop(VoLoopNode& node) { StepLoopChecked(node, false); }

void VoLoopController::StepLoopChecked(VoLoopNode& node, bool controllerPlaying) {
    StepScope scope(node);
    StepLoopGuarded(node, controllerPlaying);
}

void VoLoopController::StepLoopGuarded(VoLoopNode& node, bool controllerPlaying) {
    try {
        StepLoopUnguarded(node, controllerPlaying);
    } catch (const std::exception& exception) {
        VoDebug::LogException(&exception);
    } catch (...) {
        VoDebug::LogException(std::current_exception());
    }
}

inline bool VoLoopController::TakesUsualStep(const VoLoopNode& node) {
    // The usual step: the node is free (no step under way, no flag, no remote
    // control, which is left to the whole way so that it is asked once, and a
    // function body) and waits on a lone Continue taken on in an earlier step,
    // whose wait is over.
    const VoEnumerator& enumerator = node.Enumerator;
    if (!node.Free() && !(node.GuardedFree() && enumerator.SkipFrameNumber() != platform::Time::GetFrameCount()))
        [[unlikely]]
        return false;
    const VoYieldInstruction* current = enumerator.Current();
    return current != nullptr && current->Kind() == VoYieldKind::Continue && current->Next == nullptr;
}

inline bool VoLoopController::StepUsual(VoLoopNode& node, const WalkState& walk) {
    // Done here; what the body's answer asks for beyond it goes the whole way.
    VoEnumerator& enumerator = node.Enumerator;
    try {
        _waitingLoop = nullptr;
        _waitingChildLoop = nullptr;
        VoYieldInstruction* answer = enumerator.CallPastLoneContinue([&walk](VoYieldInstruction* instruction) {
            static_cast<VoYield::VoContinueYieldInstruction*>(instruction)->DisposeInto(*walk.continuePool);
        });
        // Nothing paused, stopped or released the loop, nor changed its body,
        // and it answered a lone Continue.
        if (node.FreeStepUnchanged() && enumerator.TakeLoneContinue(answer)) [[likely]] {
            // Nothing paused or stopped anything else, nor set a yield
            // processor: the loop waits for the next step, and the walk goes on.
            if (VoLoopHoldEvents::Count() == walk.watchedEvents) [[likely]]
                return true;
            FinishUsualStep(node, enumerator.Current(), true);
        } else {
            FinishUsualStep(node, answer, false);
        }
    } catch (const std::exception& exception) {
        VoDebug::LogException(&exception);
    } catch (...) {
        VoDebug::LogException(std::current_exception());
    }
    return false;
}

void VoLoopController::FinishUsualStep(VoLoopNode& node, VoYieldInstruction* answer, bool taken) {
    if (!taken) node.Enumerator.TakeAnswer(answer);
    // Its first round is done: what is left starts from the answer now current.
    StepIterations(node, IsActive(node) ? kAdvancedActive : kAdvancedInactive);
}

bool VoLoopController::ChainHasRemoteControl() const noexcept {
    for (const VoLoopController* c = this; c != nullptr; c = c->_parent) {
        if (c->_remote.IsSet()) return true;
    }
    return false;
}

bool VoLoopController::RefreshWalk(WalkState& walk) const {
    if (const uint64_t events = VoLoopHoldEvents::Count(); events != walk.seenEvents) {
        walk.seenEvents = events;
        if (!Playing()) return false;
        walk.watchedEvents = ChainHasRemoteControl() ? WalkState::kUnwatched : events;
        walk.processorFree = _yieldProcessor == nullptr;
        return true;
    }
    // No hold event since: only a remote control can have changed the answer.
    return walk.watchedEvents != WalkState::kUnwatched || Playing();
}

void VoLoopController::StepLoops() {
    // Grows with the list only, so a steady frame allocates nothing. Read
    // ahead of the last places too, so that one check guards both accesses.
    // Never while a walk of this controller is under way (a body may step
    // it again): that walk reads the hints it took.
    if (_prefetchHintCount < static_cast<size_t>(_loops.Count()) && _walks == 0) {
        // Doubling, so a list that grows frame by frame seldom reallocates.
        const size_t count = std::max(static_cast<size_t>(_loops.Count()), _prefetchHintCount * 2);
        if (auto hints = std::unique_ptr<VoLoopNode::PrefetchHint[]>(
                new (std::nothrow) VoLoopNode::PrefetchHint[count + kPrefetchAhead])) {
            std::copy(_prefetchHints.get(), _prefetchHints.get() + _prefetchHintCount, hints.get());
            _prefetchHints = std::move(hints);
            _prefetchHintCount = count;
        }
        // Without room the walk goes on with the hints it has: they only make it faster.
    }
    struct WalkScope {
        uint32_t& walks;
        explicit WalkScope(uint32_t& w) noexcept : walks(w) { ++walks; }
        ~WalkScope() { --walks; }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;
    };
    WalkScope walking(_walks);
    VoLoopNode::PrefetchHint* const hints = _prefetchHints.get();
    const size_t hintCount = _prefetchHintCount;
    WalkState walk;
    walk.seenEvents = VoLoopHoldEvents::Count() - 1;
    walk.continuePool = &VoYield::VoContinueYieldInstruction::Pool();
    // The last step found the controller playing, with no hold event since,
    // and the walk found no yield processor when it looked.
    bool known = false;
    size_t place = 0;
    for (VoLoopNode* node = _loops.First(); node != nullptr; ++place) {
        bool usual = known;
        if (!known) {
            if (!RefreshWalk(walk)) break;
            usual = walk.processorFree;
        }
        // The walk is bound by memory: fetch what the steps a few places on
        // will read while this one runs.
        if (place < hintCount) {
            hints[place + kPrefetchAhead].Prefetch();
            hints[place] = node->Hint();
        }
        // A node that left this list while it ran ends the walk. Asked before
        // the step is over: a node released in its step may be freed then.
        bool listed = false;
        if (usual && TakesUsualStep(*node)) [[likely]] {
            node->BeginFreeStep();
            known = StepUsual(*node, walk);
            listed = node->List() == &_loops;
            if (known) [[likely]] {
                // Nothing changed the node's word in that step.
                node->EndUnchangedFreeStep();
            } else {
                node->EndFreeStep();
            }
        } else {
            StepScope scope(*node);
            StepLoopGuarded(*node, true);
            known = false;
            listed = node->List() == &_loops;
        }
        node = listed ? node->ListNext() : nullptr;
    }
    for (size_t i = 0; Playing() && i < _children.size(); ++i) {
        _children[i]->StepLoops();
    }
    RemoveStoppedLoops();
    for (size_t i = _children.size(); i-- > 0;) {
        if (i >= _children.size()) continue;
        VoLoopController* child = _children[i];
        if (child->Stopped()) {
            _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(i));
            child->_container = nullptr;
            child->Dispose();
        }
    }
    if (_stopOnEmpty && _loops.Empty()) Dispose();
}

void VoLoopController::StopAllLoops() {
    for (VoLoopNode* node = _loops.First(); node != nullptr; node = node->ListNext()) node->SetStopped(true);
    for (VoLoopController* child : _children) child->SetStopped(true);
}

void VoLoopController::Dispose() {
    while (VoLoopNode* node = _loops.First()) {
        // A node with a handle stays alive for its handle, outside any list.
        // No one steps it again, so what it runs goes now: a body or frame
        // that holds the handle's owner would keep both alive for ever.
        _loops.Remove(node);
        if (node->HasHandle()) {
            node->SetStopped(true);
            node->Enumerator.Clear();
        }
        node->Dispose();
    }
    std::vector<VoLoopController*> children;
    children.swap(_children);
    for (VoLoopController* child : children) {
        child->_container = nullptr;
        child->Dispose();
    }
    _parent = nullptr;
    _yieldProcessor = nullptr;
    _waitingLoop = nullptr;
    _waitingChildLoop = nullptr;
    _pausedSelf = false;
    _stoppedSelf = true;
    VoLoopHoldEvents::Note();
}

void VoLoopController::DetachFromContainer() noexcept {
    if (_container == nullptr) return;
    auto& siblings = _container->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _container = nullptr;
    _parent = nullptr;
    VoLoopHoldEvents::Note();
}
