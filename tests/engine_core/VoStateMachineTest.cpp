/*
 * Drives VoStateMachine one simulated frame at a time and compares the exact order of hooks,
 * loops, input handlers and destructors. RecState writes each of these to the fixture's trace, and
 * its function members let a test choose what the state yields next, which is how switches are
 * requested. FakeButton feeds input events into a state's queue. Tests often drop their own shared
 * pointers so that the machine decides when a state dies, which makes the "~" entries part of the
 * expected order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineLoopTestSupport.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateMachine.h"
#include "engine/core/states/VoStateYield.h"

namespace statetest {

using Trace = std::vector<std::string>;

// Turns the data passed along with a switch into trace text: "-" when there is none, the string
// itself when it holds a std::string, and "?" for another type. The data must therefore be a
// std::string; a string literal stored as it is would come out as "?".
std::string DataText(const std::any& data) {
    if (!data.has_value()) return "-";
    if (const auto* text = std::any_cast<std::string>(&data)) return *text;
    return "?";
}

// Writes every hook to a shared trace; its one Update loop writes "<name>.Loop"
// and yields what `nextYield` gives (continue by default).
class RecState : public VoState {
public:
    // The loop is registered here, before a machine knows the state, but it writes nothing until
    // the state has started and its loops are run.
    RecState(const std::string& name, Trace& trace) : VoState(name), _trace(trace) {
        StartLoop(VoUpdateLoop([this]() -> VoYieldInstruction* {
                      // The loop belongs to this state's own runner: it cannot outlive it.
                      Note("Loop");
                      // The exchange empties nextYield before the function is called, so it acts
                      // once. The function and the states it captured are released when this
                      // return is done, which lets a captured state die later at the moment the
                      // machine lets go of it.
                      if (nextYield) return std::exchange(nextYield, nullptr)();
                      return VoYield::Continue();
                  }),
                  "Tick");
    }
    // Shows when the last reference goes, which can be well after Dispose.
    ~RecState() override { Note("~"); }

    // Used once, like nextYield, and then cleared.
    std::function<VoYieldInstruction*()> onStart;
    std::function<VoYieldInstruction*()> nextYield;
    // Unlike the two above, this one is kept for every click, so whatever it captures lives until
    // it is replaced or the state is destroyed.
    std::function<VoYieldInstruction*(int click)> onClick;
    int clicks = 0;

    // A hook of this name throws after tracing itself.
    std::string throwIn;

    VoYieldInstruction* DoStart(const std::string& previous, const std::any& data) override {
        // The note is written before the fault is thrown, so a throwing hook leaves the same trace
        // as a sound one. The fault tests rely on this when they compare whole runs.
        Note("DoStart(" + previous + "," + DataText(data) + ")");
        Fault("DoStart");
        return onStart ? std::exchange(onStart, nullptr)() : VoYield::ContinueImmediately().Get();
    }
    void DoInitializeUpdateLoop() override {
        Note("Init");
        Fault("DoInitializeUpdateLoop");
    }
    void DoPause(const std::string& next) override {
        Note("DoPause(" + next + ")");
        Fault("DoPause");
    }
    VoYieldInstruction* DoResume(const std::string& previous, const std::any& data) override {
        Note("DoResume(" + previous + "," + DataText(data) + ")");
        Fault("DoResume");
        return VoYield::ContinueImmediately();
    }
    void DoStop(const std::string& next) override {
        Note("DoStop(" + next + ")");
        Fault("DoStop");
    }
    // The base class disposes first and the fault comes last, so a test that throws here still
    // leaves the state's own resources released.
    void Dispose() override {
        Note("Dispose");
        VoState::Dispose();
        Fault("Dispose");
    }
    VoYieldInstruction* DoProcessButtonClick(IVoButton*) override {
        // Counted before the note and the callback, so the first click has number 1. The count is
        // not reset between frames.
        ++clicks;
        Note("Click" + std::to_string(clicks));
        return onClick ? onClick(clicks) : VoYield::ContinueImmediately().Get();
    }
    VoYieldInstruction* DoProcessButtonPointerUp(IVoButton* button) override { return Pointer("Up", button); }
    VoYieldInstruction* DoProcessButtonPointerEnter(IVoButton* button) override { return Pointer("Enter", button); }
    VoYieldInstruction* DoProcessButtonPointerExit(IVoButton* button) override { return Pointer("Exit", button); }

    // Names the buttons in the pointer events' trace.
    std::function<std::string(IVoButton*)> nameOf;

private:
    VoYieldInstruction* Pointer(const std::string& what, IVoButton* button) {
        Note(what + (nameOf ? nameOf(button) : std::string()));
        return VoYield::ContinueImmediately();
    }
    void Note(const std::string& what) { _trace.push_back(GetName() + "." + what); }
    // Throws only when throwIn names exactly this hook; the message carries the state and hook
    // names that the tests look for in the log.
    void Fault(const std::string& hook) const {
        if (throwIn == hook) throw std::runtime_error("fault in " + GetName() + "." + hook);
    }
    // Refers to the fixture's trace, which must outlive the state because even the destructor
    // writes to it.
    Trace& _trace;
};

// Stands in for a real button and passes itself on as a shared pointer, so it has to be created
// with std::make_shared; shared_from_this would throw otherwise.
class FakeButton : public IVoButton, public std::enable_shared_from_this<FakeButton> {
public:
    void SetInputManager(const VoStateRef& state) override { _manager = state; }
    void Click() {
        // Without a living state behind the reference the event is simply not sent.
        if (VoState* state = _manager.Get()) state->OnButtonClick(shared_from_this());
    }
    void Up() {
        if (VoState* state = _manager.Get()) state->OnButtonPointerUp(shared_from_this());
    }
    void Enter() {
        if (VoState* state = _manager.Get()) state->OnButtonPointerEnter(shared_from_this());
    }
    void Exit() {
        if (VoState* state = _manager.Get()) state->OnButtonPointerExit(shared_from_this());
    }

private:
    VoStateRef _manager;
};

class StateMachineTest : public looptest::EngineLoopTest {
protected:
    std::shared_ptr<RecState> Make(const std::string& name) { return std::make_shared<RecState>(name, trace); }

    // Runs one frame and returns what it traced.
    Trace Frame(float dt = 0.25f) {
        // Entries written between frames, such as a destructor set off by a reset in the test, are
        // dropped here, so the result covers this frame alone.
        trace.clear();
        platform::FrameDriver::RunFrame(dt);
        return std::exchange(trace, {});
    }

    void TearDown() override {
        // The machine has to go while the loop engine set up by the base class still exists, and
        // before the trace its states write to.
        machine.reset();
        looptest::EngineLoopTest::TearDown();
    }

    // Counts the log lines that contain the text; a line counts once even if the text occurs in it
    // twice.
    int WarningCount(const std::string& text) const {
        int count = 0;
        for (const auto& line : log->Texts()) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    Trace trace;
    std::unique_ptr<VoStateMachine> machine;
};

TEST_F(StateMachineTest, FirstStateStartsOnTheFirstUpdateStep) {
    auto a = Make("A");
    machine = std::make_unique<VoStateMachine>("Master_State_Machine", a);
    // Construction only makes the state pending. It becomes active, and its first hook runs, in
    // the first frame.
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(machine->HasActiveState());
    EXPECT_EQ(Frame(), (Trace{"A.DoStart(null,-)", "A.Init", "A.Loop"}));
    EXPECT_EQ(Frame(), (Trace{"A.Loop"}));
    EXPECT_EQ(machine->ActiveState(), a.get());
    EXPECT_EQ(a->Loops().RootController(VoLoopPhase::Update)->Name(), "A:Loops");
    EXPECT_EQ(a->InputController().Name(), "A:Input");
    EXPECT_EQ(a->InputController().Loops().First()->Name(), "Input");
}

TEST_F(StateMachineTest, PushPausesAndPopResumesWithData) {
    auto a = Make("A");
    machine = std::make_unique<VoStateMachine>("M", a);
    Frame();
    auto b = Make("B");
    a->nextYield = [b] { return VoStateYield::PushState(b, std::string("d1")).Get(); };
    // From here on the lambda, and later the machine, hold the only references to B. That is why
    // the pop below can show its destructor.
    b.reset();
    EXPECT_EQ(Frame(), (Trace{"A.Loop", "A.DoPause(B)", "B.DoStart(A,d1)", "B.Init", "B.Loop"}));
    EXPECT_TRUE(a->Loops().Paused());
    EXPECT_EQ(Frame(), (Trace{"B.Loop"}));
    EXPECT_EQ(machine->StateCount(), 2);

    // The test no longer has a pointer to B, so it reaches it through the machine. The cast holds
    // because this machine is given RecState objects only.
    static_cast<RecState*>(machine->ActiveState())->nextYield = [] {
        return VoStateYield::PopState(std::string("d2")).Get();
    };
    // A's loop waited where it yielded the push and goes on once resumed.
    EXPECT_EQ(Frame(), (Trace{"B.Loop", "B.DoStop(A)", "B.Dispose", "A.DoResume(B,d2)", "B.~", "A.Init", "A.Loop"}));
    EXPECT_FALSE(a->Loops().Paused());
    // No switch happened, so no new initialisation either.
    EXPECT_EQ(Frame(), (Trace{"A.Loop"}));
}

TEST_F(StateMachineTest, StartReplacesTheTopState) {
    auto a = Make("A");
    machine = std::make_unique<VoStateMachine>("M", a);
    Frame();
    auto c = Make("C");
    a->nextYield = [c] { return VoStateYield::StartState(c, std::string("d3")).Get(); };
    c.reset();
    a.reset();
    // A start runs DoStop and Dispose on the old state instead of DoPause, and the stack keeps its
    // depth of one. A's destructor follows C's DoStart, just as B's follows the resume after a
    // pop.
    EXPECT_EQ(Frame(), (Trace{"A.Loop", "A.DoStop(C)", "A.Dispose", "C.DoStart(A,d3)", "A.~", "C.Init", "C.Loop"}));
    EXPECT_EQ(machine->StateCount(), 1);
}

TEST_F(StateMachineTest, StartThatWaitsKeepsTheStateIdle) {
    auto a = Make("A");
    // One second at 0.25 seconds a frame takes four frames after the one that starts the state:
    // three stay empty and the fourth goes on with initialisation.
    a->onStart = [] { return VoYield::WaitForSeconds(1.0f).Get(); };
    auto button = std::make_shared<FakeButton>();
    a->RegisterButton(button.get());
    machine = std::make_unique<VoStateMachine>("M", a);
    EXPECT_EQ(Frame(), (Trace{"A.DoStart(null,-)"}));
    // The click arrives while the start is still waiting. It stays queued and is handled after
    // Init, before the first loop.
    button->Click();
    EXPECT_EQ(Frame(), Trace{});
    EXPECT_EQ(Frame(), Trace{});
    EXPECT_EQ(Frame(), Trace{});
    EXPECT_EQ(Frame(), (Trace{"A.Init", "A.Click1", "A.Loop"}));
}

TEST_F(StateMachineTest, StartYieldingAStartSwitchesAgainInTheSameFrame) {
    auto b = Make("B");
    auto c = Make("C");
    b->onStart = [c] { return VoStateYield::StartState(c).Get(); };
    c.reset();
    machine = std::make_unique<VoStateMachine>("M", b);
    b.reset();
    // B is stopped before it gets as far as Init or a loop, and all of this, including C's first
    // loop, fits into one frame.
    EXPECT_EQ(Frame(),
              (Trace{"B.DoStart(null,-)", "B.DoStop(C)", "B.Dispose", "C.DoStart(B,-)", "B.~", "C.Init", "C.Loop"}));
}

TEST_F(StateMachineTest, LaterPendingSwitchOverridesTheFirst) {
    auto a = Make("A");
    auto button = std::make_shared<FakeButton>();
    a->RegisterButton(button.get());
    machine = std::make_unique<VoStateMachine>("M", a);
    Frame();
    auto b = Make("B");
    auto c = Make("C");
    // A push may be followed by more instructions; the start behind it wins.
    a->onClick = [b, c](int) {
        return (VoStateYield::PushState(b, std::string("push")) + VoStateYield::StartState(c, std::string("start")))
            .Get();
    };
    b.reset();
    c.reset();
    button->Click();
    // The click is already queued, and the machine keeps A alive until the switch.
    a.reset();
    const Trace frame = Frame();
    // B never starts; it goes with A's click handler, which held it.
    EXPECT_EQ(frame,
              (Trace{"A.Click1", "A.DoStop(C)", "A.Dispose", "C.DoStart(A,start)", "A.~", "B.~", "C.Init", "C.Loop"}));
    EXPECT_EQ(machine->StateCount(), 1);
}

TEST_F(StateMachineTest, QueuedInputIsHandledBeforeTheStatesLoops) {
    auto a = Make("A");
    auto button = std::make_shared<FakeButton>();
    a->RegisterButton(button.get());
    machine = std::make_unique<VoStateMachine>("M", a);
    Frame();
    for (int i = 0; i < 3; ++i) button->Click();
    EXPECT_EQ(a->QueuedButtonEvents(), 3);
    // Continue-immediately results: all three in one frame.
    EXPECT_EQ(Frame(), (Trace{"A.Click1", "A.Click2", "A.Click3", "A.Loop"}));

    // A real result is handed to the machine; the other events wait.
    a->onClick = [](int click) -> VoYieldInstruction* {
        if (click == 4) return VoYield::Continue();
        return VoYield::ContinueImmediately();
    };
    for (int i = 0; i < 3; ++i) button->Click();
    EXPECT_EQ(Frame(), (Trace{"A.Click4"}));
    EXPECT_EQ(Frame(), (Trace{"A.Loop"}));
    EXPECT_EQ(Frame(), (Trace{"A.Click5", "A.Click6", "A.Loop"}));
}

// A handler that starts the next state hands it the events it chooses of those
// queued behind its own, in their order, up to the one that ends the hand-over;
// the others go with the stopped state.
TEST_F(StateMachineTest, AHandlerHandsTheChosenQueuedEventsOnToTheNextState) {
    auto a = Make("A");
    auto b = Make("B");
    auto first = std::make_shared<FakeButton>();
    auto second = std::make_shared<FakeButton>();
    a->RegisterButton(first.get());
    a->RegisterButton(second.get());
    b->nameOf = [&](IVoButton* button) { return button == first.get() ? "1" : "2"; };
    machine = std::make_unique<VoStateMachine>("M", a);
    Frame();
    using Type = VoState::ButtonEventType;
    a->onClick = [&](int) {
        // Click 1 is the event being handled. Of those behind it, second's Exit and Enter pass,
        // first's Up and second's Click are kept back, and second's Up passes and ends the
        // hand-over. The last two, second's Exit and first's Click, are then no longer handed on,
        // although the Exit would have passed earlier in the queue.
        a->HandOnQueuedButtonEvents(*b, [&](IVoButton& button, Type type) {
            if (&button != second.get() || type == Type::Click) return VoState::HandOn::Keep;
            return type == Type::Up ? VoState::HandOn::PassAndEnd : VoState::HandOn::Pass;
        });
        return VoStateYield::StartState(b).Get();
    };
    first->Click();
    second->Exit();
    first->Up();
    second->Click();
    second->Enter();
    second->Up();
    second->Exit();
    first->Click();
    // B handles the handed-on events after its own Init and before its loop. No destructor appears
    // because the test still holds both states.
    EXPECT_EQ(Frame(), (Trace{"A.Click1", "A.DoStop(B)", "A.Dispose", "B.DoStart(A,-)", "B.Init", "B.Exit2", "B.Enter2",
                              "B.Up2", "B.Loop"}));
    EXPECT_EQ(b->QueuedButtonEvents(), 0);
}

TEST_F(StateMachineTest, ClickWaitingOneSecondDelaysLoopsAndTheNextEvent) {
    auto a = Make("A");
    auto button = std::make_shared<FakeButton>();
    a->RegisterButton(button.get());
    a->onClick = [](int click) -> VoYieldInstruction* {
        if (click == 1) return VoYield::WaitForSeconds(1.0f);
        return VoYield::ContinueImmediately();
    };
    machine = std::make_unique<VoStateMachine>("M", a);
    Frame();
    button->Click();
    button->Click();
    // The wait covers three empty frames, and the fourth runs the loop but no input. The second
    // click therefore comes one frame later than the end of the wait.
    EXPECT_EQ(Frame(), (Trace{"A.Click1"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frame(), Trace{}) << i;
    EXPECT_EQ(Frame(), (Trace{"A.Loop"}));
    EXPECT_EQ(Frame(), (Trace{"A.Click2", "A.Loop"}));
}

TEST_F(StateMachineTest, EventsOfADestroyedButtonAreDropped) {
    auto a = Make("A");
    auto button = std::make_shared<FakeButton>();
    a->RegisterButton(button.get());
    machine = std::make_unique<VoStateMachine>("M", a);
    Frame();
    button->Click();
    // The click is still queued when the test gives up its button. The handler is never called, so
    // no Click1 is traced.
    button.reset();
    EXPECT_EQ(Frame(), (Trace{"A.Loop"}));
}

TEST_F(StateMachineTest, PoppingTheOnlyStateLeavesTheMachineIdlingWithWarnings) {
    auto a = Make("A");
    machine = std::make_unique<VoStateMachine>("M", a);
    Frame();
    a->nextYield = [] { return VoStateYield::PopState().Get(); };
    a.reset();
    // With no state below, DoStop is given the name "null".
    EXPECT_EQ(Frame(), (Trace{"A.Loop", "A.DoStop(null)", "A.Dispose", "A.~"}));
    EXPECT_FALSE(assertions.empty());
    EXPECT_EQ(WarningCount("State machine is not running any states."), 1);
    const std::string idle = "Probable infinite loop in state machine.  There is no active or pending state.";
    // The first idle frame warns at once. The next 999 stay silent and the one after them warns
    // again, so the message repeats every 1000 frames and does not flood the log.
    Frame();
    EXPECT_EQ(WarningCount(idle), 1);
    RunFrames(999, 0.25f);
    EXPECT_EQ(WarningCount(idle), 1);
    RunFrames(1, 0.25f);
    EXPECT_EQ(WarningCount(idle), 2);
}

TEST_F(StateMachineTest, SwitchWithoutAStateIsRefused) {
    auto a = Make("A");
    machine = std::make_unique<VoStateMachine>("M", a);
    Frame();
    a->nextYield = [] { return VoStateYield::PushState(nullptr).Get(); };
    // The refused push raises an assertion but costs A nothing: it is not paused and stays on top,
    // and its loop runs on in the next frame.
    EXPECT_EQ(Frame(), (Trace{"A.Loop"}));
    EXPECT_FALSE(assertions.empty());
    EXPECT_EQ(machine->ActiveState(), a.get());
    EXPECT_FALSE(a->Loops().Paused());
    // No switch happened, so no new initialisation either.
    EXPECT_EQ(Frame(), (Trace{"A.Loop"}));
}

// The switch checks are assertions: a failed one lets the switch go ahead as
// far as it can.
TEST_F(StateMachineTest, StartOverPushedStatesReplacesOnlyTheTopState) {
    auto a = Make("A");
    machine = std::make_unique<VoStateMachine>("M", a);
    Frame();
    auto b = Make("B");
    a->nextYield = [b] { return VoStateYield::PushState(b).Get(); };
    Frame();
    auto c = Make("C");
    // The test kept its pointer to B for this line and drops it right after, so that B's
    // destructor shows in the trace.
    b->nextYield = [c] { return VoStateYield::StartState(c, std::string("d")).Get(); };
    c.reset();
    b.reset();
    EXPECT_EQ(Frame(), (Trace{"B.Loop", "B.DoStop(C)", "B.Dispose", "C.DoStart(B,d)", "B.~", "C.Init", "C.Loop"}));
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("Invalid Replace: Stack has states started with Push that must be stopped with Pop."),
              std::string::npos);
    EXPECT_EQ(machine->StateCount(), 2);
    EXPECT_TRUE(a->Loops().Paused());
    // The state below is still there for a pop to return to.
    static_cast<RecState*>(machine->ActiveState())->nextYield = [] { return VoStateYield::PopState().Get(); };
    // A had pushed B, but it is told that it resumes from C, the state that was on top when the
    // pop came.
    EXPECT_EQ(Frame(), (Trace{"C.Loop", "C.DoStop(A)", "C.Dispose", "A.DoResume(C,-)", "C.~", "A.Init", "A.Loop"}));
    EXPECT_EQ(machine->ActiveState(), a.get());
}

TEST_F(StateMachineTest, PushOntoAnEmptyStackStartsTheStateAfterNull) {
    auto first = Make("A");
    machine = std::make_unique<VoStateMachine>("M", first);
    first.reset();
    // The push reaches the machine before its first switch, while the stack is empty.
    VoYieldInstruction::DisposeChain(machine->ProcessYieldInstruction(VoStateYield::PushState(Make("B"))));
    // The pending A is replaced by B before it ever started, so it is destroyed without DoStop or
    // Dispose.
    EXPECT_EQ(trace, (Trace{"A.~"}));
    EXPECT_EQ(Frame(), (Trace{"B.DoStart(null,-)", "B.Init", "B.Loop"}));
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("Invalid Push: Cannot push onto an empty stack."), std::string::npos);
    EXPECT_EQ(machine->StateCount(), 1);
    EXPECT_EQ(Frame(), (Trace{"B.Loop"}));
}

// Starts A, pushes B, pops back to A and starts C, every state throwing from
// the named hook; returns the trace of all frames.
class StateHookFaultTest : public StateMachineTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Each switch is given a further frame to show that the new top state keeps looping. The
    // machine is destroyed before the trace is cleared, so shutdown entries neither reach the
    // result nor spill into a second run.
    Trace RunFlow(const std::string& throwIn) {
        auto make = [&](const std::string& name) {
            auto state = Make(name);
            state->throwIn = throwIn;
            return state;
        };
        Trace all;
        auto append = [&all](const Trace& frame) { all.insert(all.end(), frame.begin(), frame.end()); };
        auto a = make("A");
        machine = std::make_unique<VoStateMachine>("M", a);
        append(Frame());
        auto b = make("B");
        a->nextYield = [b] { return VoStateYield::PushState(b).Get(); };
        b.reset();
        append(Frame());
        append(Frame());
        static_cast<RecState*>(machine->ActiveState())->nextYield = [] { return VoStateYield::PopState().Get(); };
        append(Frame());
        append(Frame());
        auto c = make("C");
        // A's pointer is kept up to this point because the flow needs to set its yield after the
        // pop.
        a->nextYield = [c] { return VoStateYield::StartState(c).Get(); };
        c.reset();
        a.reset();
        append(Frame());
        append(Frame());
        machine.reset();
        trace.clear();
        return all;
    }
};

TEST_P(StateHookFaultTest, AHookThatThrowsIsLoggedAndTheMachineGoesOn) {
    const std::string hook = GetParam();
    const Trace sound = RunFlow("");
    // Clears the log so that the search below finds messages of the faulty run only.
    log->Clear();
    const Trace faulty = RunFlow(hook);
    // The state that threw counts as having done its hook: the flow is the same.
    EXPECT_EQ(faulty, sound);
    EXPECT_TRUE(LogContains("fault in A." + hook) || LogContains("fault in B." + hook)) << hook;
    // Two runs that broke off at the same place would also be equal, so this makes sure the flow
    // got as far as C's loop.
    EXPECT_NE(std::find(sound.begin(), sound.end(), "C.Loop"), sound.end());
}

// Quitting with A and a pushed B on the stack, both throwing from the named
// hook: every state is still disposed, top first, and the process goes on.
TEST_P(StateHookFaultTest, QuitDisposesEveryStateWhicheverHookThrows) {
    const std::string hook = GetParam();
    auto a = Make("A");
    auto b = Make("B");
    a->throwIn = hook;
    b->throwIn = hook;
    machine = std::make_unique<VoStateMachine>("M", a);
    Frame();
    a->nextYield = [b] { return VoStateYield::PushState(b).Get(); };
    // Leaves the machine as the owner of both states, so destroying it also destroys them and the
    // trace can show it.
    a.reset();
    b.reset();
    Frame();
    Frame();
    ASSERT_EQ(machine->StateCount(), 2);
    trace.clear();
    machine.reset();
    // Quitting calls neither DoStop nor DoResume. B is disposed and destroyed completely before A
    // is touched, and a throwing Dispose on B does not keep A from its turn.
    EXPECT_EQ(trace, (Trace{"B.Dispose", "B.~", "A.Dispose", "A.~"})) << hook;
    if (hook == "Dispose") {
        EXPECT_TRUE(LogContains("fault in B.Dispose") && LogContains("fault in A.Dispose"));
    }
}

// These names must match the texts passed to Fault letter for letter. A misspelt one would throw
// nowhere, and the log check of the first test would fail.
INSTANTIATE_TEST_SUITE_P(Hooks, StateHookFaultTest,
                         ::testing::Values("DoStart", "DoInitializeUpdateLoop", "DoPause", "DoResume", "DoStop",
                                           "Dispose"));

TEST_F(StateMachineTest, AnInputHandlerThatThrowsIsLoggedAndTheNextEventIsHandled) {
    auto a = Make("A");
    auto button = std::make_shared<FakeButton>();
    a->RegisterButton(button.get());
    a->onClick = [](int click) -> VoYieldInstruction* {
        if (click == 1) throw std::runtime_error("click handler fault");
        return VoYield::ContinueImmediately();
    };
    machine = std::make_unique<VoStateMachine>("M", a);
    Frame();
    for (int i = 0; i < 3; ++i) button->Click();
    // The throwing click counts as handled and does not use up the frame: clicks 2 and 3 and the
    // loop still follow in it.
    EXPECT_EQ(Frame(), (Trace{"A.Click1", "A.Click2", "A.Click3", "A.Loop"}));
    EXPECT_TRUE(LogContains("click handler fault"));
    EXPECT_EQ(a->QueuedButtonEvents(), 0);
    button->Click();
    EXPECT_EQ(Frame(), (Trace{"A.Click4", "A.Loop"}));
}

TEST_F(StateMachineTest, StatisticsIncludeTheActiveState) {
    machine = std::make_unique<VoStateMachine>("M", Make("A"));
    // The state has to be active before it can show in the statistics, and that takes one frame.
    Frame();
    VoLoopStats stats;
    VoMasterLoopRunner::Instance().GetLoopStats(stats);
    // Master Update root, the machine's controller, A's Update root and A's input controller.
    EXPECT_EQ(stats.Controllers, 4);
    const std::string dump = VoMasterLoopRunner::Instance().ToLogString(
        "", VoLoopStats::StatsFilter::Playing | VoLoopStats::StatsFilter::Controllers);
    EXPECT_NE(dump.find("[M] (playing)"), std::string::npos);
    EXPECT_NE(dump.find("State Machine Main Loop (playing)"), std::string::npos);
    EXPECT_NE(dump.find("[A:Loops] (playing)"), std::string::npos);
    EXPECT_NE(dump.find("Tick (playing)"), std::string::npos);
    EXPECT_NE(dump.find("[A:Input] (playing)"), std::string::npos);
}

TEST_F(StateMachineTest, OnlyAPushMayBeFollowedInItsChain) {
    auto state = Make("S");
    // The plus operator chains a second instruction behind the first, which is allowed after a
    // push.
    VoYieldInstruction* push = VoStateYield::PushState(state) + VoYield::Continue();
    EXPECT_TRUE(assertions.empty());
    // The assertion is reported, but the expression still returns an instruction that has to be
    // released like the other.
    VoYieldInstruction* start = VoStateYield::StartState(state) + VoYield::Continue();
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("Yield Instruction type StartState cannot have another yield instruction"),
              std::string::npos);
    // No machine ever receives these chains, so the test releases them itself; otherwise they
    // would go on holding the state.
    VoYieldInstruction::DisposeChain(push);
    VoYieldInstruction::DisposeChain(start);
    // Released instructions let go of their state.
    EXPECT_EQ(state.use_count(), 1);
}

}  // namespace statetest
