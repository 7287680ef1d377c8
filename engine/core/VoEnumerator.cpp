/*
 * Drives a loop by running a chain of yield instructions to its end and then asking the body for
 * the next chain. An update or switch body is called afresh each time, while a coroutine body is
 * called once for a sequence that is then resumed. Bind, Rebind and Clear may be called from
 * inside the running body: the generation number tells the interrupted step that this happened,
 * and the retired fields keep what is still executing alive until it returns.
 */
#include "engine/core/VoEnumerator.h"

#include <utility>

#include "engine/core/VoAssert.h"

namespace {

// Marks a body or sequence as running, and frees whatever was parked while it
// ran once it has returned (or thrown).
class RunningScope {
public:
    RunningScope(const void*& running, const void* what, std::shared_ptr<const void>& retired)
        : _running(running), _previous(running), _retired(retired) {
        _running = what;
    }
    ~RunningScope() {
        _running = _previous;
        // Only the outermost scope frees the parked body. In a nested run _previous is set, and
        // the outer call may still be executing that very body.
        if (_previous == nullptr) _retired.reset();
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    const void*& _running;
    const void* _previous;
    std::shared_ptr<const void>& _retired;
};

}  // namespace

VoEnumerator::~VoEnumerator() {
    DropCurrent();
    // The sequence goes before its body, because a coroutine made from a lambda reads its captures
    // out of the lambda object.
    _sequence.Reset();
    _sequenceBody.reset();
}

void VoEnumerator::DropCurrent() noexcept {
    // The field is emptied before the chain is disposed, so _current never points at an
    // instruction being torn down.
    VoYieldInstruction::DisposeChain(std::exchange(_current, nullptr));
}

// The part common to Bind and Rebind. It drops the sequence but leaves the body alone, since
// Rebind goes on using it.
void VoEnumerator::BeginBind(VoYieldInstruction* first) {
    if (VoYieldInstruction* current = std::exchange(_current, nullptr)) {
        VoYieldInstruction::FinishAndDropRest(current);
    }
    ReleaseSequence();
    _caseNumber = 0;
    SkipFrameNumber = -1;
    SkippedCount = 0;
    // RunFunction and RunCoroutine compare this with the number they saw before calling the body.
    ++_generation;
    VoAssert::IsNotNull(first, "A loop needs a first yield instruction.");
}

void VoEnumerator::Bind(std::shared_ptr<const VoUpdateLoop> body, VoYieldInstruction* first) {
    BeginBind(first);
    ReleaseBody();
    // With a missing or empty body the kind stays None: the first chain still runs, then Advance
    // returns false.
    if (VoAssert::IsTrue(body && *body, "A loop needs a body.")) {
        _update = std::move(body);
        _kind = VoLoopBodyKind::Update;
    }
    _current = VoYieldInstruction::Peek(first);
}

void VoEnumerator::Bind(std::shared_ptr<const VoSwitchLoop> body, VoYieldInstruction* first) {
    BeginBind(first);
    ReleaseBody();
    if (VoAssert::IsTrue(body && *body, "A loop needs a body.")) {
        _switch = std::move(body);
        _kind = VoLoopBodyKind::Switch;
    }
    _current = VoYieldInstruction::Peek(first);
}

void VoEnumerator::Bind(std::shared_ptr<const VoCoroutine> body, VoYieldInstruction* first) {
    BeginBind(first);
    ReleaseBody();
    if (VoAssert::IsTrue(body && *body, "A loop needs a body.")) {
        _coroutine = std::move(body);
        _kind = VoLoopBodyKind::Coroutine;
    }
    _current = VoYieldInstruction::Peek(first);
    StartSequence();
}

// Starts the same body over: the case number returns to 0, and a coroutine gets a new sequence
// from its beginning.
void VoEnumerator::Rebind(VoYieldInstruction* first) {
    BeginBind(first);
    _current = VoYieldInstruction::Peek(first);
    StartSequence();
}

void VoEnumerator::Clear() {
    if (VoYieldInstruction* current = std::exchange(_current, nullptr)) {
        VoYieldInstruction::FinishAndDropRest(current);
    }
    ReleaseSequence();
    ReleaseBody();
    _caseNumber = 0;
    SkipFrameNumber = -1;
    SkippedCount = 0;
    ++_generation;
}

void VoEnumerator::ReleaseBody() {
    auto release = [this](auto& body) {
        // A body that is executing is parked instead of released, as its captures must outlive the
        // call. If body A binds B and then C, A is parked and B is dropped at once.
        if (body && body.get() == _runningBody) {
            _retiredBody = std::move(body);
        } else {
            body.reset();
        }
    };
    release(_update);
    release(_switch);
    release(_coroutine);
    _kind = VoLoopBodyKind::None;
}

void VoEnumerator::ReleaseSequence() {
    if (_sequence && _sequence.Address() == _runningSequence) {
        _retiredSequence = std::move(_sequence);
        // The body is parked along with its sequence, whose frame may still use the captures.
        _retiredSequenceBody = std::move(_sequenceBody);
    } else {
        _sequence.Reset();
        _sequenceBody.reset();
    }
}

void VoEnumerator::StartSequence() {
    if (_kind != VoLoopBodyKind::Coroutine) return;
    // A second owner besides _coroutine, so the sequence keeps its body even when _coroutine is
    // replaced.
    _sequenceBody = _coroutine;
    _sequence = (*_coroutine)();
}

// Takes one step; false means that nothing is left to run. With a chain of two, the first call
// finishes one and starts two, and the second call finishes two and runs the body. The data from
// Finished goes to whichever instruction starts next.
bool VoEnumerator::Advance() {
    VoYieldInstructionStartData data;
    if (VoYieldInstruction* current = std::exchange(_current, nullptr)) {
        // Read before Finished is called; current is not touched after that call.
        VoYieldInstruction* next = current->Next;
        data = current->Finished();
        if (next != nullptr) {
            _current = next;
            next->Start(data);
            return true;
        }
    }
    switch (_kind) {
        case VoLoopBodyKind::Update:
        case VoLoopBodyKind::Switch:
            return RunFunction(data);
        case VoLoopBodyKind::Coroutine:
            return RunCoroutine(data);
        case VoLoopBodyKind::None:
            break;
    }
    return false;
}

bool VoEnumerator::RunFunction(const VoYieldInstructionStartData& data) {
    const uint32_t generation = _generation;
    VoYieldInstruction* result = nullptr;
    if (_kind == VoLoopBodyKind::Update) {
        // A plain pointer is taken because a Bind or Clear inside the body empties _update; the
        // parked copy keeps the target alive.
        const VoUpdateLoop* body = _update.get();
        RunningScope scope(_runningBody, body, _retiredBody);
        result = (*body)();
    } else {
        const VoSwitchLoop* body = _switch.get();
        RunningScope scope(_runningBody, body, _retiredBody);
        result = (*body)(_caseNumber);
    }
    // A changed generation alone is not enough: after a Rebind the kind is still set, and the
    // result is used below.
    if (generation != _generation && _kind == VoLoopBodyKind::None) {
        // The loop was released from inside its body: nobody will take the result.
        VoYieldInstruction::DisposeChain(result);
        return true;
    }
    // A body that restarted its own loop still has the last word.
    DropCurrent();
    _current = VoYieldInstruction::Peek(result);
    // A null result does not end the loop; the next Advance simply calls the body again.
    if (_current != nullptr) _current->Start(data);
    return true;
}

bool VoEnumerator::RunCoroutine(const VoYieldInstructionStartData& data) {
    if (!_sequence) return false;
    const uint32_t generation = _generation;
    bool more = false;
    std::exception_ptr exception;
    VoYieldInstruction* yielded = nullptr;
    {
        _runningSequence = _sequence.Address();
        // A destructor does the clean-up so that it also happens when MoveNext throws.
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
        // Both are taken before the block closes, because Reset then destroys a parked sequence
        // together with what it holds.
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
    if (exception) std::rethrow_exception(exception);
    if (!more) {
        VoYieldInstruction::DisposeChain(yielded);
        return false;
    }
    _current = VoYieldInstruction::Peek(yielded);
    // After a null yield there is nothing to wait for, and the next Advance resumes the sequence
    // directly.
    if (_current != nullptr) _current->Start(data);
    return true;
}
