/*
 * Keeps the coroutines and repeat timers of components in two lists and advances them when the
 * frame calls the step functions. Start and InvokeRepeating append an entry; StepCoroutines and
 * StepTimers later walk the lists, check owner and due time, and pass ready entries to Resume or
 * Tick. Stopping only marks an entry, and the outermost Depth guard sweeps the marked ones when it
 * ends. A callback can add entries and so move the vectors, which is why entries are looked up
 * again by index after a call.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/FrameSteps.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace platform {

namespace {
// The frame a wait or tick belongs to; between frames, the one that ran last,
// so the coming frame counts as a later one.
int CurrentFrame() noexcept {
    // With a frame count of 10 this gives 10 inside the frame but 9 before it starts, so a wait
    // begun in that gap can already end in frame 10.
    return FrameDriver::IsRunningFrame() ? Time::GetFrameCount() : Time::GetFrameCount() - 1;
}
}  // namespace

// Yields record when the wait began, so that no wait ends in its own frame.
std::suspend_always Coroutine::promise_type::yield_value(NextFrame) noexcept {
    kind = WaitKind::NextFrame;
    yieldFrame = CurrentFrame();
    return {};
}

std::suspend_always Coroutine::promise_type::yield_value(WaitForSeconds wait) noexcept {
    kind = WaitKind::ScaledUntil;
    // The deadline is fixed at the yield, so later frames compare against it and keep no running
    // total.
    until = Time::GetTime() + wait.seconds;
    yieldFrame = CurrentFrame();
    return {};
}

std::suspend_always Coroutine::promise_type::yield_value(WaitForSecondsRealtime wait) noexcept {
    kind = WaitKind::RealUntil;
    until = Time::GetUnscaledTime() + wait.seconds;
    yieldFrame = CurrentFrame();
    return {};
}

std::suspend_always Coroutine::promise_type::yield_value(WaitUntil wait) noexcept {
    // An empty predicate could not be called in Due, so it becomes a plain one-frame wait. This
    // test has to come before the move below, which leaves wait.done unspecified.
    kind = wait.done ? WaitKind::Predicate : WaitKind::NextFrame;
    predicate = std::move(wait.done);
    yieldFrame = CurrentFrame();
    return {};
}

namespace {

// Sums of decimal steps drift by a few ulps; a wait of exactly n frames must end in the n-th.
constexpr double kSlack = 1e-9;

// What routines and timers share, so that FindById and Report can serve both. A stopped entry may
// stay in its list for a while, and lookups, counts and steps treat it as gone.
struct Owned {
    int id = 0;
    const Component* owner = nullptr;
    // Tells whether owner still points to an object; the raw pointer alone cannot.
    std::weak_ptr<const EngineObject> life;
    bool stopped = false;
    bool running = false;

    // The order matters: owner is dereferenced only once life shows that the object still exists.
    bool OwnerLive() const noexcept { return !life.expired() && !owner->IsDestroyed() && owner->IsActiveAndEnabled(); }
};

struct Routine : Owned {
    Coroutine::Handle handle;
};

struct Timer : Owned {
    std::unique_ptr<std::function<void()>> tick;  // stays put while the list grows under a running tick
    double due = 0.0;
    double period = 0.0;
    int lastTickFrame = -1;
};

// Entries live in place while anything runs (found again by index after each
// call, since a call may start more); stopped ones are swept when nothing runs.
struct SchedulerState {
    std::vector<Routine> routines;
    std::vector<Timer> timers;
    // One counter feeds both lists, so a routine and a timer do not share an id.
    int nextId = 1;
    int depth = 0;
    bool anyStopped = false;
};

SchedulerState& State() {
    static SchedulerState state;
    return state;
}

// Held while entries are in use. Nested guards only count, so an index taken by an outer Resume,
// Tick or step stays valid until that outer call is over.
struct Depth {
    Depth() { ++State().depth; }
    ~Depth() {
        SchedulerState& state = State();
        if (--state.depth > 0 || !state.anyStopped) return;
        state.anyStopped = false;
        std::erase_if(state.routines, [](const Routine& r) { return r.stopped; });
        std::erase_if(state.timers, [](const Timer& t) { return t.stopped; });
    }
};

void Report(const Owned& entry, const char* what, std::exception_ptr error) {
    // With the owner gone there is no component to report against, so the error is dropped.
    if (entry.life.expired()) return;
    // The cast only undoes the const of the stored pointer: Start and InvokeRepeating both receive
    // the owner as non-const.
    World::ReportException(const_cast<Component&>(*entry.owner), what, error);
}

// Ends a routine that is not running now; one that runs is ended when it yields.
void Finish(size_t index) noexcept {
    SchedulerState& state = State();
    Routine& routine = state.routines[index];
    routine.stopped = true;
    state.anyStopped = true;
    // A coroutine frame may be destroyed only while suspended. A routine that stops itself is just
    // marked here, and Resume calls Finish again once control is back.
    if (routine.running || !routine.handle) return;
    // The entry gives up its handle first, so a nested stop cannot destroy the frame twice, and
    // the routine reference is not needed after destroy, when the list may have moved.
    auto handle = std::exchange(routine.handle, {});
    handle.destroy();  // may run destructors that start or stop routines
}

void Resume(size_t index) {
    Depth depth;
    SchedulerState& state = State();
    // Copied out, because the resumed body may start routines and reallocate the vector; the entry
    // is fetched afresh afterwards for the same reason.
    auto handle = state.routines[index].handle;
    state.routines[index].running = true;
    handle.resume();
    Routine& routine = state.routines[index];
    routine.running = false;
    // A failed body is reported once and then ended like a finished one. The local copy keeps the
    // exception alive when Finish destroys the frame.
    if (auto error = handle.promise().error) {
        handle.promise().error = nullptr;
        Report(routine, "Coroutine", error);
        Finish(index);
    } else if (handle.done() || routine.stopped) {
        Finish(index);
    }
}

bool Due(const Coroutine::promise_type& promise, int frame) {
    // A wait begun in frame 10 is refused in frame 10 even if its time has come, so a zero-second
    // wait still lasts until frame 11.
    if (promise.yieldFrame >= frame) return false;
    switch (promise.kind) {
        case Coroutine::WaitKind::NextFrame: return true;
        // Ten steps of 0.1 add up to 0.9999999999999999, which would miss a deadline of 1.0 by one
        // frame without the slack.
        case Coroutine::WaitKind::ScaledUntil: return Time::GetTime() + kSlack >= promise.until;
        case Coroutine::WaitKind::RealUntil: return Time::GetUnscaledTime() + kSlack >= promise.until;
        case Coroutine::WaitKind::Predicate: return promise.predicate();
    }
    return true;
}

template <class Entries>
Owned* FindById(Entries& entries, int id) noexcept {
    for (auto& entry : entries)
        if (entry.id == id && !entry.stopped) return &entry;
    return nullptr;
}

void Tick(size_t index) {
    Depth depth;
    SchedulerState& state = State();
    Timer& timer = state.timers[index];
    timer.lastTickFrame = CurrentFrame();
    // Counts from the previous due time, not from now, so late frames do not shift the rhythm.
    // With due 1.0 and period 0.5, a frame at 2.2 ticks once and sets due to 1.5; the following
    // frames catch up one tick each.
    timer.due += timer.period;
    timer.running = true;
    std::function<void()>& tick = *timer.tick;
    try {
        tick();
    } catch (...) {
        // A throwing tick does not end its timer; due has already moved on, so it runs again at
        // the next period.
        Report(state.timers[index], "InvokeRepeating", std::current_exception());
    }
    state.timers[index].running = false;
}

}  // namespace

CoroutineHandle Scheduler::Start(Component& owner, Coroutine routine) {
    if (!routine.IsValid() || owner.IsDestroyed() || !owner.IsActiveAndEnabled()) return {};
    SchedulerState& state = State();
    Routine entry;
    entry.id = state.nextId++;
    entry.owner = &owner;
    entry.life = owner.weak_from_this();
    // From here the entry owns the coroutine frame, and Finish destroys it.
    entry.handle = routine.Release();
    state.routines.push_back(std::move(entry));
    // Read before Resume, since a first segment that runs to its end is swept at once and back()
    // would no longer be this entry. The returned handle then already counts as not running.
    const int id = state.routines.back().id;
    Resume(state.routines.size() - 1);
    return CoroutineHandle{id};
}

void Scheduler::Stop(CoroutineHandle handle) noexcept {
    if (!handle.IsValid()) return;
    Depth depth;
    auto& routines = State().routines;
    for (size_t i = 0; i < routines.size(); ++i)
        if (routines[i].id == handle.id && !routines[i].stopped) Finish(i);
}

bool Scheduler::IsRunning(CoroutineHandle handle) noexcept {
    return handle.IsValid() && FindById(State().routines, handle.id) != nullptr;
}

TimerHandle Scheduler::InvokeRepeating(Component& owner, std::function<void()> tick, float delay, float period) {
    // Arguments are checked before the owner, so a bad period throws even for an inactive
    // component. NaN needs the isfinite test because it compares false with 0.
    if (!std::isfinite(period) || period <= 0.0f)
        throw std::invalid_argument("InvokeRepeating needs a positive period, got " + std::to_string(period));
    if (!std::isfinite(delay))
        throw std::invalid_argument("InvokeRepeating needs a finite delay, got " + std::to_string(delay));
    if (!tick || owner.IsDestroyed() || !owner.IsActiveAndEnabled()) return {};
    SchedulerState& state = State();
    Timer timer;
    timer.id = state.nextId++;
    timer.owner = &owner;
    timer.life = owner.weak_from_this();
    timer.tick = std::make_unique<std::function<void()>>(std::move(tick));
    timer.period = period;
    timer.due = Time::GetTime() + std::max(0.0f, delay);
    state.timers.push_back(std::move(timer));
    const int id = state.timers.back().id;
    // The first tick runs inside this call. At time 5 with delay 0 and period 2, due starts at 5
    // and Tick moves it to 7.
    if (delay <= 0.0f) Tick(state.timers.size() - 1);
    return TimerHandle{id};
}

void Scheduler::CancelInvoke(TimerHandle handle) noexcept {
    if (Owned* timer = handle.IsValid() ? FindById(State().timers, handle.id) : nullptr) {
        // The closure is destroyed only when the outermost guard ends, so a tick may cancel its
        // own timer and still run to its end.
        Depth depth;
        timer->stopped = true;
        State().anyStopped = true;
    }
}

bool Scheduler::IsInvoking(TimerHandle handle) noexcept {
    return handle.IsValid() && FindById(State().timers, handle.id) != nullptr;
}

void Scheduler::StopCoroutines(const Component& owner) noexcept {
    Depth depth;
    auto& routines = State().routines;
    // The size is read on each pass because Finish can run destructors that start routines; new
    // ones of this owner are stopped too.
    for (size_t i = 0; i < routines.size(); ++i)
        if (routines[i].owner == &owner && !routines[i].stopped) Finish(i);
}

void Scheduler::CancelInvokes(const Component& owner) noexcept {
    Depth depth;
    for (Timer& timer : State().timers)
        if (timer.owner == &owner && !timer.stopped) {
            timer.stopped = true;
            State().anyStopped = true;
        }
}

bool Scheduler::IsInvoking(const Component& owner) noexcept {
    for (const Timer& timer : State().timers)
        if (timer.owner == &owner && !timer.stopped) return true;
    return false;
}

void Scheduler::StopAll(const Component& owner) noexcept {
    StopCoroutines(owner);
    CancelInvokes(owner);
}

int Scheduler::CoroutineCount() noexcept {
    int count = 0;
    for (const Routine& routine : State().routines) count += routine.stopped ? 0 : 1;
    return count;
}

int Scheduler::TimerCount() noexcept {
    int count = 0;
    for (const Timer& timer : State().timers) count += timer.stopped ? 0 : 1;
    return count;
}

namespace detail {

void StepCoroutines() {
    Depth depth;
    SchedulerState& state = State();
    const int frame = Time::GetFrameCount();
    const size_t count = state.routines.size();  // those started now wait for the next frame anyway
    for (size_t i = 0; i < count; ++i) {
        if (state.routines[i].stopped) continue;
        // An owner that is inactive at this moment ends the routine for good; it is not paused
        // until the owner is enabled again.
        if (!state.routines[i].OwnerLive()) {
            Finish(i);
            continue;
        }
        bool due = false;
        try {
            due = Due(state.routines[i].handle.promise(), frame);
        } catch (...) {
            // A predicate that throws ends its routine, which is not resumed to see the error.
            Report(state.routines[i], "WaitUntil", std::current_exception());
            Finish(i);
            continue;
        }
        if (due) Resume(i);
    }
}

void StepTimers() {
    Depth depth;
    SchedulerState& state = State();
    const int frame = Time::GetFrameCount();
    const double now = Time::GetTime();
    // Fixed up front, so timers added by a tick wait for the next step.
    const size_t count = state.timers.size();
    for (size_t i = 0; i < count; ++i) {
        Timer& timer = state.timers[i];
        if (timer.stopped) continue;
        if (!timer.OwnerLive()) {
            timer.stopped = true;
            state.anyStopped = true;
            continue;
        }
        // The frame check keeps a timer that ticked inside InvokeRepeating during this frame from
        // ticking again in it.
        if (timer.lastTickFrame != frame && now + kSlack >= timer.due) Tick(i);
    }
}

// Drops the entries but lets nextId run on, so a handle from before the reset matches no later
// entry.
void ResetScheduler() noexcept {
    SchedulerState& state = State();
    // The list is moved out first, so destructors that start or stop routines work on the emptied
    // state and not on the vector being walked.
    auto routines = std::move(state.routines);
    state.routines.clear();
    for (Routine& routine : routines)
        if (routine.handle && !routine.running) routine.handle.destroy();
    state.timers.clear();
    state.anyStopped = false;
}

}  // namespace detail

}  // namespace platform
