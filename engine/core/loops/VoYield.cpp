/*
 * Builds pooled wait instructions and decides, step by step, whether a loop has to go on waiting:
 * a Step that returns true keeps the wait open, false ends it. A factory method takes an instance
 * from the pool of its kind and fills in the fields that Step reads later. Finished can hand data
 * to the instruction that follows, and ResetFields clears the fields when Dispose puts the
 * instance back, so the next user starts from defaults.
 */
#include "engine/core/loops/VoYield.h"

#include <typeinfo>
#include <utility>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoEnumerator.h"
#include "engine/core/loops/VoLoopPhase.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/PlatformLog.h"
#include "platform/engine/Time.h"

namespace {

// The frame time, or the fixed step while the master runner is in FixedUpdate.
float TimeStep(bool scaled) {
    if (VoMasterLoopPhase::Get() == VoLoopPhase::FixedUpdate) {
        return scaled ? platform::Time::GetFixedDeltaTime() : platform::Time::GetFixedUnscaledDeltaTime();
    }
    return scaled ? platform::Time::GetDeltaTime() : platform::Time::GetUnscaledDeltaTime();
}

void WarnIfNotStarted(const IVoServerRequest& request) {
    if (request.GetState() != VoServerRequestState::NotStarted) return;
    platform::PlatformLog::Log(platform::LogLevel::Warning, "Waiting for a server request that has not been started: " +
                                                                platform::TypeNameOf(typeid(request)));
}

}  // namespace

// ---- kinds ----

VoYield::VoRunChildLoop::VoRunChildLoop()
    : VoPoolableYieldInstruction(VoYieldKind::RunChildLoop),
      _controller(std::make_unique<VoLoopController>("WaitForLoop", false)) {}

VoYield::VoRunChildLoop::~VoRunChildLoop() = default;

bool VoYield::VoRunChildLoop::Step(bool immediate) {
    // An immediate step runs the controller only when nothing has stepped it since the last reset,
    // while ordinary steps run it each time. After WaitForLoop with stepImmediately, a further
    // immediate step therefore just reads the count.
    if (!immediate || !_immediateStepDone) {
        _controller->StepLoops();
        _immediateStepDone = true;
    }
    return _controller->Count() > 0;
}

void VoYield::VoRunChildLoop::ResetFields() {
    _immediateStepDone = false;
    // Stop the loops and let the controller remove them now, so a stopped
    // child does not hold on to what it captured until the next use.
    _controller->StopAllLoops();
    _controller->StepLoops();
}

void VoYield::VoWaitForLoop::ResetFields() {
    // The field is emptied before the handle is disposed, so a call that comes back here meanwhile
    // finds no handle to dispose again.
    VoLoopHandle* handle = std::exchange(LoopHandle, nullptr);
    if (DisposeHandleWhenDone && handle != nullptr) handle->Dispose();
    DisposeHandleWhenDone = false;
}

bool VoYield::VoWaitForSeconds::Step(bool immediate) {
    // An immediate step charges no time; it only tells whether anything is left after Start has
    // added the carried overshoot. With 0.05 seconds and an overshoot of -0.08, Seconds is -0.03
    // and the wait is used up.
    if (immediate) {
        _usedUpOnStart = Seconds <= 0.0f;
        return !_usedUpOnStart;
    }
    if (_usedUpOnStart) return false;
    // With frames of 0.2, a wait of 0.5 goes to 0.3, 0.1 and -0.1, so it ends on the third
    // ordinary step and leaves an overshoot of -0.1.
    Seconds -= TimeStep(IsScaled);
    return Seconds > 0.0f;
}

void VoYield::VoWaitForSeconds::Start(VoYieldInstructionStartData previous) {
    // Only a preceding seconds wait carries time over. Its value is zero or negative, so it can
    // shorten this wait but not lengthen it: 0.5 after an overshoot of -0.1 starts at 0.4.
    if (previous.PrevType != nullptr && *previous.PrevType == typeid(VoWaitForSeconds)) {
        Seconds += previous.FloatValue;
    }
}

VoYieldInstructionStartData VoYield::VoWaitForSeconds::Finished() {
    // Read before the base finishes the instruction, because finishing clears Seconds. A wait
    // ended early, with time still left, carries over 0.
    const float overshoot = Seconds < 0.0f ? Seconds : 0.0f;
    VoYieldInstruction::Finished();
    return {&typeid(VoWaitForSeconds), overshoot};
}

bool VoYield::VoWaitForFrames::Step(bool) { return static_cast<float>(platform::Time::GetFrameCount()) < EndFrame; }

bool VoYield::VoWaitForPlayableAnimation::Step(bool) {
    if (Animation == nullptr || !Animation->IsValid()) return false;
    // Tested before the pause check, so a paused animation ends the wait unless it repeats
    // forever; that one holds the loop for as long as it stays valid.
    if (Animation->IsInfiniteRepeating()) return true;
    if (Animation->GetPlayState() == VoPlayState::Paused) return false;
    return !Animation->IsAtEnd();
}

bool VoYield::VoWaitForServerRequest::Step(bool) {
    return Request != nullptr && Request->GetState() != VoServerRequestState::Finished;
}

bool VoYield::VoWaitForServerRequests::Step(bool) {
    // Null entries count as finished, and an empty list ends the wait at the first step.
    for (const auto& request : Requests) {
        if (request != nullptr && request->GetState() != VoServerRequestState::Finished) return true;
    }
    return false;
}

bool VoYield::VoWaitForAnimation::Step(bool immediate) {
    // The state is not asked about in the immediate step, so even a finished state or a null
    // animator holds the loop until the next ordinary step.
    if (immediate) return true;
    return Animator != nullptr && !Animator->IsStateFinished(AnimStateHash, 0);
}

void VoYield::VoReplaceLoopAction::BindReplacement(VoEnumerator& enumerator) {
    // Binding finishes this instruction, which clears its fields: take them first.
    VoYieldInstruction* first = std::exchange(FirstYieldInstruction, nullptr);
    if (first == nullptr) first = VoYield::ContinueImmediately();
    // The action is moved out while the arguments are evaluated, before Bind can clear it.
    enumerator.Bind(std::exchange(Action, VoLoopBody()), first);
}

void VoYield::VoReplaceLoopAction::ResetFields() {
    Action = VoLoopBody();
    // Releases a first instruction that was never bound, with its whole chain. After
    // BindReplacement the field is already null, so the instruction now owned by the enumerator is
    // not disposed here.
    VoYieldInstruction::DisposeChain(std::exchange(FirstYieldInstruction, nullptr));
}

bool VoYield::VoWaitForAsyncOperation::Step(bool) { return Operation != nullptr && !Operation->IsDone(); }

VoYieldInstructionStartData VoYield::VoWaitForAsyncOperation::Finished() {
    // Taken out of the field first, so it cannot run twice, and called before the base finishes
    // the instruction, while Operation is still set.
    if (std::function<void()> callback = std::exchange(Callback, nullptr)) callback();
    return VoYieldInstruction::Finished();
}

void VoYield::VoWaitForAsyncOperation::ResetFields() {
    Operation.reset();
    // An instruction disposed without being finished drops its callback uncalled.
    Callback = nullptr;
}

// ---- factory ----

VoYieldRef<VoYield::VoContinueYieldInstruction> VoYield::Continue() { return VoContinueYieldInstruction::Create(); }

VoYieldRef<VoYield::VoContinueImmediatelyInstruction> VoYield::ContinueImmediately() {
    return VoContinueImmediatelyInstruction::Create();
}

VoYieldRef<VoYield::VoStopYieldInstruction> VoYield::Stop() { return VoStopYieldInstruction::Create(); }

VoYieldRef<VoYield::VoRestartYieldInstruction> VoYield::Restart() { return VoRestartYieldInstruction::Create(); }

VoYieldRef<VoYield::VoRunChildLoop> VoYield::WaitForLoop(VoLoopBody body, std::string_view loopName,
                                                         bool stepImmediately) {
    auto* instruction = VoRunChildLoop::Create();
    // Without a body the instruction is still returned; its controller has no loop, so the wait
    // ends at its first step.
    if (!VoAssert::IsTrue(VoHasLoopBody(body), "WaitForLoop needs a loop body.")) return instruction;
    instruction->Controller().AddLoop(std::move(body), loopName);
    // The first step, done now, so the loop that takes the instruction on does not repeat it.
    if (stepImmediately) instruction->Step(true);
    return instruction;
}

VoYieldRef<VoYield::VoWaitForLoop> VoYield::WaitForLoop(VoLoopHandle* handle, bool disposeHandleWhenDone) {
    VoAssert::IsNotNull(handle, "WaitForLoop needs a loop handle.");
    auto* instruction = VoWaitForLoop::Create();
    instruction->LoopHandle = handle;
    instruction->DisposeHandleWhenDone = disposeHandleWhenDone;
    return instruction;
}

VoYieldRef<VoYield::VoWaitForLoop> VoYield::WaitForLoop(const VoLoopHandleCreator& creator) {
    // The new handle is known to nobody but the instruction, which therefore has to dispose it.
    return WaitForLoop(creator.CreateHandle(), true);
}

namespace {
VoYieldRef<> SecondsWait(float seconds, bool scaled) {
    // Written as a negation so that NaN, for which every comparison is false, also continues
    // immediately instead of becoming a wait.
    if (!(seconds > 0.0f)) return VoYield::ContinueImmediately();
    auto* instruction = VoYield::VoWaitForSeconds::Create();
    instruction->Seconds = seconds;
    instruction->IsScaled = scaled;
    return instruction;
}
}  // namespace

VoYieldRef<> VoYield::WaitForSeconds(float seconds) { return SecondsWait(seconds, true); }

VoYieldRef<> VoYield::WaitForSecondsUnscaled(float seconds) { return SecondsWait(seconds, false); }

VoYieldRef<> VoYield::WaitForFrames(int32_t frames) {
    if (frames < 1) return ContinueImmediately();
    auto* instruction = VoWaitForFrames::Create();
    // Called in frame 100 with 3 frames, this gives 103: Step holds the loop in frames 100 to 102
    // and lets it go on in frame 103.
    instruction->EndFrame = static_cast<float>(platform::Time::GetFrameCount()) + static_cast<float>(frames);
    return instruction;
}

VoYieldRef<VoYield::VoWaitForServerRequest> VoYield::WaitForRequest(std::shared_ptr<const IVoServerRequest> request) {
    auto* instruction = VoWaitForServerRequest::Create();
    // The state is checked before the move below empties the pointer. A null request is reported
    // but still stored, and Step then ends the wait at once.
    if (VoAssert::IsTrue(request != nullptr, "WaitForRequest needs a server request.")) WarnIfNotStarted(*request);
    instruction->Request = std::move(request);
    return instruction;
}

VoYieldRef<VoYield::VoWaitForServerRequests> VoYield::WaitForRequests(
    const std::vector<std::shared_ptr<const IVoServerRequest>>& requests) {
    auto* instruction = VoWaitForServerRequests::Create();
    // The copied pointers keep the requests alive until the instruction is reset. Nulls are copied
    // too, since Step skips them.
    instruction->Requests.assign(requests.begin(), requests.end());
    for (const auto& request : requests) {
        if (VoAssert::IsTrue(request != nullptr, "Attempt to yield on null server request")) WarnIfNotStarted(*request);
    }
    return instruction;
}

VoYieldRef<VoYield::VoWaitForPlayableAnimation> VoYield::WaitForAnimation(
    std::shared_ptr<const IVoPlayableAnimation> animation, std::shared_ptr<const platform::EngineObject> context) {
    auto* instruction = VoWaitForPlayableAnimation::Create();
    instruction->Animation = std::move(animation);
    // Held weakly, so the wait does not keep the context object alive.
    instruction->Context = context;
    return instruction;
}

VoYieldRef<VoYield::VoWaitForAnimation> VoYield::WaitForAnimation(int32_t animStateHash,
                                                                  std::shared_ptr<const IVoAnimator> animator) {
    VoAssert::IsTrue(animator != nullptr, "WaitForAnimation needs an animator.");
    auto* instruction = VoWaitForAnimation::Create();
    instruction->AnimStateHash = animStateHash;
    instruction->Animator = std::move(animator);
    return instruction;
}

namespace {
VoYieldInstruction* FirstOrContinue(VoYieldInstruction* first) {
    return first != nullptr ? first : static_cast<VoYieldInstruction*>(VoYield::ContinueImmediately());
}
}  // namespace

VoYieldRef<VoYield::VoReplaceLoopAction> VoYield::StopAndReplace(VoLoopBody body, VoYieldInstruction* first) {
    VoAssert::IsTrue(VoHasLoopBody(body), "StopAndReplace needs a loop body.");
    auto* instruction = VoReplaceLoopAction::Create();
    instruction->Action = std::move(body);
    // The instruction owns this chain from here on: either BindReplacement passes it to the
    // enumerator or ResetFields disposes it.
    instruction->FirstYieldInstruction = FirstOrContinue(first);
    return instruction;
}

VoYieldRef<VoYield::VoSwitchCase> VoYield::SwitchCase(int32_t nextCase) {
    auto* instruction = VoSwitchCase::Create();
    instruction->NextCase = nextCase;
    return instruction;
}

VoYieldRef<VoYield::VoWaitForAsyncOperation> VoYield::WaitForAsyncOperation(
    std::shared_ptr<platform::AsyncOperation> operation, std::function<void()> callback) {
    VoAssert::IsTrue(operation != nullptr, "WaitForAsyncOperation needs an operation.");
    auto* instruction = VoWaitForAsyncOperation::Create();
    instruction->Operation = std::move(operation);
    instruction->Callback = std::move(callback);
    return instruction;
}
