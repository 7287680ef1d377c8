#pragma once
// The stepping state of one loop: its body, the running sequence of a
// coroutine body, the case number of a switch body, the one-frame guard and
// the instruction the loop waits on. Each loop node owns one for its lifetime.

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYieldInstruction.h"

class VoEnumerator {
public:
    // Bits of the owning node's hold word (see VoLoopNode) that the
    // enumerator keeps: the body is not a function (or there is none); the
    // one-frame guard is set.
    static constexpr uint32_t kHoldNotFunction = 1u << 28;
    static constexpr uint32_t kHoldGuarded = 1u << 29;

    VoEnumerator() = default;
    VoEnumerator(const VoEnumerator&) = delete;
    VoEnumerator& operator=(const VoEnumerator&) = delete;
    ~VoEnumerator();

    // The one-frame guard: the frame in which the loop had an immediate first
    // step, or -1 for none.
    int32_t SkipFrameNumber() const noexcept { return _skipFrameNumber; }
    bool Guarded() const noexcept { return (_loopHold & kHoldGuarded) != 0; }
    // Sets the guard to `frame`, with no step attempted in it yet.
    void GuardFrame(int32_t frame) noexcept {
        _skipFrameNumber = frame;
        _skippedCount = 0;
        _loopHold = frame != -1 ? _loopHold | kHoldGuarded : _loopHold & ~kHoldGuarded;
    }
    // Counts a step attempted in the guarded frame; true for the first.
    bool CountGuardedStep() noexcept { return _skippedCount++ == 0; }

    VoLoopBodyKind BodyKind() const noexcept { return _kind; }
    // The body the loop runs, or null.
    const VoLoopBody* Body() const noexcept { return _body.get(); }
    int32_t CaseNumber() const noexcept { return _caseNumber; }
    void SetCaseNumber(int32_t caseNumber) noexcept { _caseNumber = caseNumber; }
    // The instruction the loop waits on: the first link of what is left of its chain.
    VoYieldInstruction* Current() const noexcept { return _current; }
    // Takes `instruction` as current without starting it; the previous current
    // instruction is not released (the caller has put it somewhere).
    void SetCurrent(VoYieldInstruction* instruction) noexcept { _current = instruction; }
    // Releases the current instruction and the rest of its chain.
    void DropCurrent() noexcept;

    // Finishes the current instruction (what followed it is dropped), clears
    // the body, the case number and the guard, takes the new body (a coroutine
    // body is called now for a fresh sequence) and makes the first link of
    // `first`'s chain current.
    void Bind(VoLoopBody body, VoYieldInstruction* first);
    // The same with the body the enumerator already has: it starts over.
    void Rebind(VoYieldInstruction* first);
    // Back to nothing: current instruction finished, no body, guard cleared.
    void Clear();

    // Moves on: to the successor of the current instruction when its chain
    // has one, else runs the body for the next instruction. False when a
    // coroutine body has ended (or there is none).
    bool Advance();
    // Advance when the current instruction is a lone Continue and the body a
    // function, the usual case of a step: the same work without the dispatch.
    // `finish` releases the instruction; its caller knows the exact class.
    template <class Finish>
    [[gnu::always_inline]] inline bool AdvancePastContinue(Finish&& finish);
    // The first half of it, for the walk's usual step, in which no body of
    // this loop runs already: releases the lone Continue and calls the body.
    // Its answer is still to be taken, by TakeLoneContinue or TakeAnswer.
    template <class Finish>
    [[gnu::always_inline]] inline VoYieldInstruction* CallPastLoneContinue(Finish&& finish);
    // Takes the answer when it is a lone Continue and the body left the loop
    // alone; false, taking nothing, otherwise.
    [[gnu::always_inline]] bool TakeLoneContinue(VoYieldInstruction* answer) noexcept {
        if (_current != nullptr || answer == nullptr || answer->Prev != nullptr ||
            answer->Kind() != VoYieldKind::Continue) [[unlikely]]
            return false;
        _current = answer;
        return true;
    }
    // Takes any answer as AdvancePastContinue would: true when it was a lone
    // Continue, now current.
    bool TakeAnswer(VoYieldInstruction* answer);
    // True when AdvancePastContinue applies to the current instruction, whose kind is Continue.
    bool CanAdvancePastContinue() const noexcept {
        return _current->Next == nullptr && (_kind == VoLoopBodyKind::Update || _kind == VoLoopBodyKind::Switch);
    }
    // The body is a function: Update or Switch.
    static bool IsFunction(VoLoopBodyKind kind) noexcept {
        return kind == VoLoopBodyKind::Update || kind == VoLoopBodyKind::Switch;
    }

private:
    // Marks a body as running, and frees whatever was parked while it ran
    // once it has returned (or thrown).
    class RunningScope {
    public:
        [[gnu::always_inline]] RunningScope(VoEnumerator& enumerator, const void* what) noexcept
            : _enumerator(enumerator), _previous(enumerator._runningBody) {
            _enumerator._runningBody = what;
        }
        [[gnu::always_inline]] ~RunningScope() {
            _enumerator._runningBody = _previous;
            if (_previous == nullptr && _enumerator._hasRetiredBody) [[unlikely]]
                _enumerator.FreeRetiredBody();
        }
        RunningScope(const RunningScope&) = delete;
        RunningScope& operator=(const RunningScope&) = delete;

    private:
        VoEnumerator& _enumerator;
        const void* _previous;
    };

    // RunningScope for a body that no other call of it encloses.
    class OutermostRunningScope {
    public:
        [[gnu::always_inline]] OutermostRunningScope(VoEnumerator& enumerator, const void* what) noexcept
            : _enumerator(enumerator) {
            _enumerator._runningBody = what;
        }
        [[gnu::always_inline]] ~OutermostRunningScope() {
            _enumerator._runningBody = nullptr;
            if (_enumerator._hasRetiredBody) [[unlikely]]
                _enumerator.FreeRetiredBody();
        }
        OutermostRunningScope(const OutermostRunningScope&) = delete;
        OutermostRunningScope& operator=(const OutermostRunningScope&) = delete;

    private:
        VoEnumerator& _enumerator;
    };

    void SetKind(VoLoopBodyKind kind) noexcept {
        _kind = kind;
        _loopHold = IsFunction(kind) ? _loopHold & ~kHoldNotFunction : _loopHold | kHoldNotFunction;
    }
    void ReleaseBody();
    void FreeRetiredBody() noexcept {
        _retiredBody.reset();
        _hasRetiredBody = false;
    }
    void ReleaseSequence();
    void StartSequence();
    // Inlined into Advance: the body call is the path of nearly every step.
    [[gnu::always_inline]] inline bool RunFunction(const VoYieldInstructionStartData& data);
    // Calls the function body, marked as running; its answer, still to be taken.
    template <class Scope = RunningScope>
    [[gnu::always_inline]] inline VoYieldInstruction* CallFunction();
    void TakeResult(VoYieldInstruction* result, VoYieldInstructionStartData data);
    bool RunCoroutine(const VoYieldInstructionStartData& data);

    void FinishCurrentAndReset();

    friend class VoLoopNode;

    // What a step reads and writes, in 32 bytes: with the node's list links
    // they fill the node's first line.
    // The hold word of the node that owns this enumerator (see VoLoopNode).
    uint32_t _loopHold = kHoldNotFunction;
    VoLoopBodyKind _kind = VoLoopBodyKind::None;
    // _retiredBody holds a body.
    bool _hasRetiredBody = false;
    VoYieldInstruction* _current = nullptr;
    // A body or sequence dropped while it runs is parked until it returns.
    const void* _runningBody = nullptr;
    // Shared so that a body dropped while it runs can be parked until it returns.
    std::shared_ptr<const VoLoopBody> _body;

    int32_t _skipFrameNumber = -1;
    // Steps attempted in the guarded frame.
    int32_t _skippedCount = 0;
    int32_t _caseNumber = 0;
    uint32_t _generation = 0;
    std::shared_ptr<const VoLoopBody> _retiredBody;

    VoCoroutineSequence _sequence;
    // The body the running sequence was made from: its frame may refer to it.
    std::shared_ptr<const VoLoopBody> _sequenceBody;
    const void* _runningSequence = nullptr;
    VoCoroutineSequence _retiredSequence;
    std::shared_ptr<const VoLoopBody> _retiredSequenceBody;
};

template <class Scope>
inline VoYieldInstruction* VoEnumerator::CallFunction() {
    const VoLoopBody* body = _body.get();
    Scope scope(*this, body);
    // Bind takes only a present callable and sets the kind from it.
    if (_kind == VoLoopBodyKind::Update) {
        const VoUpdateLoop* update = std::get_if<VoUpdateLoop>(body);
        if (update == nullptr || !*update) __builtin_unreachable();
        return (*update)();
    }
    const VoSwitchLoop* select = std::get_if<VoSwitchLoop>(body);
    if (select == nullptr || !*select) __builtin_unreachable();
    return (*select)(_caseNumber);
}

inline bool VoEnumerator::RunFunction(const VoYieldInstructionStartData& data) {
    VoYieldInstruction* result = CallFunction();
    // Only Bind and Clear leave no kind, and both start a new generation.
    if (_kind == VoLoopBodyKind::None) [[unlikely]] {
        // The loop was released from inside its body: nobody will take the result.
        VoYieldInstruction::DisposeChain(result);
        return true;
    }
    // The usual answer: a lone instruction whose Start does nothing, taken on
    // by a loop whose body left it alone.
    if (_current == nullptr && result != nullptr && result->Prev == nullptr &&
        (result->Kind() == VoYieldKind::Continue || result->Kind() == VoYieldKind::ContinueImmediately)) {
        _current = result;
        return true;
    }
    TakeResult(result, data);
    return true;
}

template <class Finish>
inline bool VoEnumerator::AdvancePastContinue(Finish&& finish) {
    // What Advance does for it: the plain finish (no successor, no finish data), then the body.
    VoYieldInstruction* current = std::exchange(_current, nullptr);
    current->Prev = nullptr;
    finish(current);
    return RunFunction({});
}

template <class Finish>
inline VoYieldInstruction* VoEnumerator::CallPastLoneContinue(Finish&& finish) {
    VoYieldInstruction* current = std::exchange(_current, nullptr);
    current->Prev = nullptr;
    finish(current);
    return CallFunction<OutermostRunningScope>();
}
