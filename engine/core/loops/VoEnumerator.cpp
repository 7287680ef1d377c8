/*
 * Steps one loop by finishing the instruction it waits on, then starting that instruction's
 * successor or, when the chain is spent, asking the body for the next one. A body may rebind or
 * clear its own loop while it runs, so whatever is still executing is parked in the retired fields
 * and freed after it returns. The generation counter, raised on every such reset, tells a
 * coroutine step that its loop has changed hands.
 */
#include "engine/core/loops/VoEnumerator.h"

#include <utility>

#include "engine/core/base/VoAssert.h"

// The sequence goes before its body, since the coroutine frame may refer to the callable; default
// member destruction would run the other way round.
VoEnumerator::~VoEnumerator() {
    DropCurrent();
    _sequence.Reset();
    _sequenceBody.reset();
}

void VoEnumerator::DropCurrent() noexcept { VoYieldInstruction::DisposeChain(std::exchange(_current, nullptr)); }

// Leaves the body and its kind in place, which Rebind relies on to start over.
void VoEnumerator::FinishCurrentAndReset() {
    if (VoYieldInstruction* current = std::exchange(_current, nullptr)) {
        VoYieldInstruction::FinishAndDropRest(current);
    }
    ReleaseSequence();
    _caseNumber = 0;
    GuardFrame(-1);
    ++_generation;
}

void VoEnumerator::Bind(VoLoopBody body, VoYieldInstruction* first) {
    FinishCurrentAndReset();
    VoAssert::IsNotNull(first, "A loop needs a first yield instruction.");
    ReleaseBody();
    // If the check answers false, the kind stays None: no sequence is made, and Advance returns
    // false once the chain of first is used up.
    if (VoAssert::IsTrue(VoHasLoopBody(body), "A loop needs a body.")) {
        SetKind(VoLoopBodyKindOf(body));
        _body = std::make_shared<const VoLoopBody>(std::move(body));
    }
    _current = VoYieldInstruction::Peek(first);
    StartSequence();
}

void VoEnumerator::Rebind(VoYieldInstruction* first) {
    FinishCurrentAndReset();
    VoAssert::IsNotNull(first, "A loop needs a first yield instruction.");
    _current = VoYieldInstruction::Peek(first);
    StartSequence();
}

void VoEnumerator::Clear() {
    FinishCurrentAndReset();
    ReleaseBody();
}

void VoEnumerator::ReleaseBody() {
    // Only the body now executing is parked. If running body A is replaced by B and then by C, A
    // stays parked while B, which never ran, is freed at once.
    if (_body && _body.get() == _runningBody) {
        _retiredBody = std::move(_body);
        _hasRetiredBody = true;
    } else {
        _body.reset();
    }
    SetKind(VoLoopBodyKind::None);
}

void VoEnumerator::ReleaseSequence() {
    // Destroying a coroutine that is not suspended is undefined, so a running sequence is moved
    // aside together with the body its frame may use.
    if (_sequence && _sequence.Address() == _runningSequence) {
        _retiredSequence = std::move(_sequence);
        _retiredSequenceBody = std::move(_sequenceBody);
    } else {
        _sequence.Reset();
        _sequenceBody.reset();
    }
}

void VoEnumerator::StartSequence() {
    if (_kind != VoLoopBodyKind::Coroutine) return;
    // Held separately from _body, so the callable outlives a later change of body for as long as
    // this sequence needs it. A coroutine called here runs none of its code until the first
    // MoveNext.
    _sequenceBody = _body;
    _sequence = std::get<VoCoroutine>(*_body)();
}

void VoEnumerator::TakeResult(VoYieldInstruction* result, VoYieldInstructionStartData data) {
    // A body that restarted its own loop still has the last word.
    if (_current != nullptr) DropCurrent();
    // A null result leaves nothing to wait on, so the next Advance goes straight to the body.
    _current = VoYieldInstruction::Peek(result);
    if (_current != nullptr) _current->Start(data);
}

bool VoEnumerator::Advance() {
    VoYieldInstructionStartData data;
    if (VoYieldInstruction* current = std::exchange(_current, nullptr)) {
        // Read before finishing, which releases the instruction. With a chain A, B, one Advance
        // finishes A and starts B with A's finish data; the next finishes B and runs the body.
        VoYieldInstruction* next = current->Next;
        // The continue kinds keep the plain finish: called directly, not through the table.
        const VoYieldKind kind = current->Kind();
        data = kind == VoYieldKind::Continue || kind == VoYieldKind::ContinueImmediately
                   ? current->VoYieldInstruction::Finished()
                   : current->Finished();
        if (next != nullptr) {
            _current = next;
            next->Start(data);
            return true;
        }
    }
    switch (_kind) {
        case VoLoopBodyKind::Update:
        case VoLoopBodyKind::Switch: return RunFunction(data);
        case VoLoopBodyKind::Coroutine: return RunCoroutine(data);
        case VoLoopBodyKind::None: break;
    }
    return false;
}

bool VoEnumerator::TakeAnswer(VoYieldInstruction* answer) {
    if (_kind == VoLoopBodyKind::None) {
        // The loop was released from inside its body: nobody will take the answer.
        VoYieldInstruction::DisposeChain(answer);
        return false;
    }
    if (_current == nullptr && answer != nullptr && answer->Prev == nullptr) {
        if (answer->Kind() == VoYieldKind::Continue) {
            _current = answer;
            return true;
        }
        // Taken without Start like Continue, yet reported as false, because true promises the
        // caller a lone Continue.
        if (answer->Kind() == VoYieldKind::ContinueImmediately) {
            _current = answer;
            return false;
        }
    }
    TakeResult(answer, {});
    return false;
}

bool VoEnumerator::RunCoroutine(const VoYieldInstructionStartData& data) {
    if (!_sequence) return false;
    // A Rebind inside the body moves this from, say, 7 to 8, and the comparison after the run
    // notices it.
    const uint32_t generation = _generation;
    bool more = false;
    std::exception_ptr exception;
    VoYieldInstruction* yielded = nullptr;
    {
        _runningSequence = _sequence.Address();
        // Clears up on every way out of the block. The exception and the yielded instruction must
        // be taken before it closes, as they live in the promise of a sequence that may be freed
        // here.
        struct Reset {
            VoEnumerator& e;
            ~Reset() {
                e._runningSequence = nullptr;
                e._retiredSequence.Reset();
                e._retiredSequenceBody.reset();
            }
        } reset{*this};
        more = _sequence.MoveNext();
        // Rebinding from inside the body parked the sequence that ran.
        VoCoroutineSequence& ran = generation == _generation ? _sequence : _retiredSequence;
        exception = ran.TakeException();
        yielded = ran.TakeCurrent();
    }
    if (generation != _generation) {
        // The loop lost this sequence while it ran: its answer stands, the
        // instruction it yielded goes nowhere.
        VoYieldInstruction::DisposeChain(yielded);
        if (exception) std::rethrow_exception(exception);
        return more;
    }
    // Tested before more, since a body that threw has also ended and would otherwise pass for a
    // normal finish.
    if (exception) std::rethrow_exception(exception);
    if (!more) {
        VoYieldInstruction::DisposeChain(yielded);
        return false;
    }
    _current = VoYieldInstruction::Peek(yielded);
    if (_current != nullptr) _current->Start(data);
    return true;
}
