/*
 * Drives loop controllers step by step and checks in what order, how often and until when the
 * bodies on them run. A test adds update, switch or coroutine bodies, advances the controller with
 * StepLoops or Frame, and compares run counts or a recorded trace with the expected ones. Bodies
 * report through locals captured by reference, so those locals must outlive the steps that run
 * them. Handles and creators reach a loop from outside, to stop, restart or inspect it, and a held
 * handle keeps a stopped node listed. Parameterized suites put many small variations through one
 * fixed sequence of steps, and assertions raised on the way are read from the fixture's list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "LoopTestSupport.h"
#include "engine/core/loops/VoLoopController.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/AsyncOperation.h"

namespace {

// GoogleTest builds a new fixture object for each test, so no loop on this controller carries over
// from one test to the next.
class LoopTest : public LoopFixture {
protected:
    // The false flag keeps the controller usable when its list runs empty. Tests here step a loop
    // to its end and then add another to the same controller, which a controller built with true
    // would have stopped.
    VoLoopController controller{"Root", false};
};

// ---- step protocol ----

struct ProtocolCase {
    // Also becomes the suffix of the generated test name, so it has to be unique within the suite
    // and made of letters, digits or underscores.
    const char* name;
    // What the body returns on its n-th run (from 1).
    std::function<VoYieldInstruction*(int run)> body;
    // Counts runs, not steps: a body that answers "go on at once" runs several times within one
    // step.
    int runsAfterFirstStep;
    // Cumulative, with the first step included. A body that runs three times per step has 9 here,
    // not 6.
    int runsAfterThreeSteps;
    bool stopped;
};

class StepProtocolTest : public LoopFixture, public ::testing::WithParamInterface<ProtocolCase> {};

// The handle is what makes the last check possible: a loop that stopped without one is removed and
// its node pooled, and there would be nothing left to ask. The body counts itself before it
// answers, so run numbers start at 1.
TEST_P(StepProtocolTest, BodyRunsAsItsInstructionsSay) {
    const ProtocolCase& c = GetParam();
    VoLoopController controller("Root", false);
    int runs = 0;
    VoLoopHandlePtr handle(controller.AddLoop(VoUpdateLoop([&] { return c.body(++runs); }), c.name).CreateHandle());
    controller.StepLoops();
    EXPECT_EQ(runs, c.runsAfterFirstStep);
    Frame(controller, 0.1f);
    Frame(controller, 0.1f);
    EXPECT_EQ(runs, c.runsAfterThreeSteps);
    EXPECT_EQ(handle->Stopped(), c.stopped);
}

// The expected numbers follow from how many links of the answer one step consumes. In
// StopAfterChain the body runs once and returns three links; the first two steps each wait on a
// Continue, the third reaches the Stop, so the body has run once and the loop has ended after
// three steps.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StepProtocolTest,
    ::testing::Values(ProtocolCase{"Continue", [](int) { return VoYield::Continue(); }, 1, 3, false},
                      ProtocolCase{"ImmediatelyThenContinue",
                                   [](int run) -> VoYieldInstruction* {
                                       // Runs 1 and 2 ask to go on at once and run 3 waits, so
                                       // each step takes three runs: 3 after the first step, 9
                                       // after the third.
                                       return run % 3 != 0
                                                  ? static_cast<VoYieldInstruction*>(VoYield::ContinueImmediately())
                                                  : static_cast<VoYieldInstruction*>(VoYield::Continue());
                                   },
                                   3, 9, false},
                      ProtocolCase{"Stop", [](int) { return VoYield::Stop(); }, 1, 1, true},
                      ProtocolCase{"None", [](int) -> VoYieldInstruction* { return nullptr; }, 1, 1, true},
                      ProtocolCase{"RestartRunsTheBodyAgainAtOnce",
                                   [](int run) -> VoYieldInstruction* {
                                       // Run 1 restarts and run 2 follows within the same step,
                                       // which gives 2 after the first step. Each later step adds
                                       // one plain run, hence 4 after the third.
                                       return run == 1 ? static_cast<VoYieldInstruction*>(VoYield::Restart())
                                                       : static_cast<VoYieldInstruction*>(VoYield::Continue());
                                   },
                                   2, 4, false},
                      ProtocolCase{"StopAfterChain",
                                   [](int) { return VoYield::Continue() + VoYield::Continue() + VoYield::Stop(); }, 1,
                                   1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A switch loop starts at case 0. Answering SwitchCase(5) calls the body again in the same step
// with 5, and that case stays selected: the next frame passes 5 again without being told to.
TEST_F(LoopTest, SwitchBodyGetsTheNewCaseInTheSameStep) {
    std::vector<int> cases;
    controller.AddLoop(VoSwitchLoop([&](int32_t caseNumber) -> VoYieldInstruction* {
                           cases.push_back(caseNumber);
                           if (caseNumber == 0) return VoYield::SwitchCase(5);
                           return VoYield::Continue();
                       }),
                       "Switch");
    controller.StepLoops();
    EXPECT_EQ(cases, (std::vector<int>{0, 5}));
    Frame(controller, 0.1f);
    EXPECT_EQ(cases, (std::vector<int>{0, 5, 5}));
}

// The misuse is reported but does not end the loop. The body runs again within the same step,
// where its second answer, a Continue, finally waits, so one step shows two runs and one
// assertion.
TEST_F(LoopTest, SwitchCaseOutsideASwitchLoopAssertsAndRunsAgain) {
    int runs = 0;
    controller.AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                           return ++runs == 1 ? static_cast<VoYieldInstruction*>(VoYield::SwitchCase(2))
                                              : static_cast<VoYieldInstruction*>(VoYield::Continue());
                       }),
                       "Update");
    controller.StepLoops();
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("VoYieldInstruction SwitchCase can only be used in a loop of type VoSwitchLoop."),
              std::string::npos);
}

// Continue ends the step while ContinueImmediately does not, so the second step runs "b" and "c"
// together. Running off the end of the sequence then stops the loop in that same step.
TEST_F(LoopTest, CoroutineRunsItsSequenceAndEndsTheLoop) {
    std::vector<std::string> trace;
    VoLoopHandlePtr handle(controller
                               .AddLoop(VoCoroutine([&]() -> VoCoroutineSequence {
                                            trace.push_back("a");
                                            co_yield VoYield::Continue();
                                            trace.push_back("b");
                                            co_yield VoYield::ContinueImmediately();
                                            trace.push_back("c");
                                        }),
                                        "Co")
                               .CreateHandle());
    controller.StepLoops();
    EXPECT_EQ(trace, (std::vector<std::string>{"a"}));
    Frame(controller, 0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(handle->Stopped());
    // Restarting calls the body again for a fresh sequence.
    handle->Start();
    // Start by itself runs nothing; the new sequence begins with this step, and its first Continue
    // keeps "b" out of the trace.
    Frame(controller, 0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c", "a"}));
}

// A loop may change from one kind of body to another while it stays the same loop. The update body
// runs once and hands over, and the switch body then begins at case 0 as a newly added one would.
TEST_F(LoopTest, ReplaceRebindsToAnotherKindOfBody) {
    std::vector<std::string> trace;
    controller.AddLoop(VoUpdateLoop([&] {
                           trace.push_back("update");
                           // The second argument is the instruction the loop waits on before the
                           // new body first runs. Here it is a Continue, so the switch body runs
                           // one step after the replacement.
                           return VoYield::StopAndReplace(VoSwitchLoop([&](int32_t caseNumber) {
                                                              trace.push_back("switch " + std::to_string(caseNumber));
                                                              return VoYield::Continue();
                                                          }),
                                                          VoYield::Continue());
                       }),
                       "Replace");
    controller.StepLoops();
    EXPECT_EQ(trace, (std::vector<std::string>{"update"}));  // the first instruction waits a step
    Frame(controller, 0.1f);
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "switch 0"}));
}

// WaitForLoop starts the child within the step that yields it, so "parent" and "child 1" share the
// first step. The parent's sequence stays suspended at its co_yield until the child's sequence has
// ended.
TEST_F(LoopTest, ChildLoopParksTheParentUntilItEnds) {
    std::vector<std::string> trace;
    controller.AddLoop(VoCoroutine([&]() -> VoCoroutineSequence {
                           trace.push_back("parent");
                           co_yield VoYield::WaitForLoop(VoCoroutine([&]() -> VoCoroutineSequence {
                                                             trace.push_back("child 1");
                                                             co_yield VoYield::Continue();
                                                             trace.push_back("child 2");
                                                         }),
                                                         "Child");
                           trace.push_back("parent again");
                       }),
                       "Parent");
    controller.StepLoops();
    EXPECT_EQ(trace, (std::vector<std::string>{"parent", "child 1"}));
    Frame(controller, 0.1f);
    // The child ended during the parent's wait, so the parent went on in the same step.
    EXPECT_EQ(trace, (std::vector<std::string>{"parent", "child 1", "child 2", "parent again"}));
}

// The walk does not fix its end before it starts: a loop added by a running body is reached in the
// same pass. Both bodies return null, which stops them, and the list is empty when StepLoops
// returns, so stopped loops are swept within that call.
TEST_F(LoopTest, LoopAppendedDuringThePassIsSteppedInIt) {
    std::vector<std::string> trace;
    controller.AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                           trace.push_back("first");
                           controller.AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                                                  trace.push_back("added");
                                                  return nullptr;
                                              }),
                                              "Added");
                           return nullptr;
                       }),
                       "First");
    controller.StepLoops();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "added"}));
    EXPECT_EQ(controller.Count(), 0);
}

// The walk keeps what it found at each place for the next frame: when the
// list changes under it, the places shift, and the order must not.
TEST_F(LoopTest, StepOrderHoldsWhenLoopsLeaveAndComeDuringThePass) {
    std::vector<int> trace;
    std::vector<VoLoopHandle*> handles;
    // The id is captured by value because each loop must keep its own number after this call has
    // returned; only the trace is shared between them.
    auto counted = [&](int id) {
        return VoUpdateLoop([&trace, id]() -> VoYieldInstruction* {
            trace.push_back(id);
            return VoYield::Continue();
        });
    };
    // Added first, so in each walk it runs before the counted loops. In the second frame it
    // therefore changes the list while all 40 of them are still ahead of the walk.
    controller.AddLoop(VoCoroutine([&]() -> VoCoroutineSequence {
                           co_yield VoYield::Continue();
                           // Every third loop leaves, ten come.
                           for (size_t i = 0; i < handles.size(); i += 3) {
                               // Stopping alone would leave the node listed for its handle;
                               // disposing the handle as well lets it leave the list. This hits
                               // ids 0, 3, up to 39, which is 14 loops, and 26 survive.
                               handles[i]->Stop();
                               handles[i]->Dispose();
                           }
                           // The new loops go behind the ones already listed, so they run last,
                           // and they get their first run in this same frame.
                           for (int id = 100; id < 110; ++id) controller.AddLoop(counted(id), "Added");
                           // The changer stays alive without doing anything more, which is why the
                           // final count has one more loop than the trace has entries.
                           for (;;) co_yield VoYield::Continue();
                       }),
                       "Changer");
    for (int id = 0; id < 40; ++id) handles.push_back(controller.AddLoop(counted(id), "Counted").CreateHandle());

    // Forty ids in the order they were added: the changer's first step changes nothing, so the
    // first frame must visit them all in that order.
    std::vector<int> all(40);
    for (int id = 0; id < 40; ++id) all[static_cast<size_t>(id)] = id;
    Frame(controller, 0.1f);
    EXPECT_EQ(trace, all);

    // What is left of 0 to 39 once the multiples of 3 are gone: 1, 2, 4, 5 and so on, with their
    // relative order unchanged.
    std::vector<int> survivors;
    for (int id = 0; id < 40; ++id)
        if (id % 3 != 0) survivors.push_back(id);
    std::vector<int> afterChange = survivors;
    for (int id = 100; id < 110; ++id) afterChange.push_back(id);
    trace.clear();
    Frame(controller, 0.1f);
    EXPECT_EQ(trace, afterChange);
    trace.clear();
    // A second frame with the changed list shows that the order also holds when the walk uses what
    // it noted during the pass in which the places shifted.
    Frame(controller, 0.1f);
    EXPECT_EQ(trace, afterChange);
    // One changer, 26 survivors and 10 newcomers make 37.
    EXPECT_EQ(controller.Count(), 1 + static_cast<int>(afterChange.size()));
    // The handles at multiples of 3 were disposed by the changer, so they are left out here;
    // disposing them again would release a handle that is no longer held.
    for (size_t i = 0; i < handles.size(); ++i)
        if (i % 3 != 0) handles[i]->Dispose();
}

// The walk's read-ahead starts from empty hints (no node, body or instruction)
// and from nodes that wait on nothing: asking for them is harmless.
TEST_F(LoopTest, ReadAheadOfEmptyHintsIsHarmless) {
    // A default-built hint points at nothing, so this call covers the case in which the walk has
    // no earlier frame to read from.
    VoLoopNode::PrefetchHint{}.Prefetch();
    int runs = 0;
    for (int i = 0; i < 10; ++i)
        controller.AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                               ++runs;
                               return nullptr;
                           }),
                           "Once");
    // Ten loops in their first step have left no hints from an earlier frame. All of them end in
    // this step, so the walk also finishes over a list in which nothing survives.
    controller.StepLoops();
    EXPECT_EQ(runs, 10);
    EXPECT_EQ(controller.Count(), 0);
}

// The guard is used up by the step it skips, not by the frame changing. The first StepLoops leaves
// the count at 1, and the second, in the same frame, already runs the body again.
TEST_F(LoopTest, OneFrameGuardSkipsOnlyTheFirstStepOfThatFrame) {
    int runs = 0;
    auto creator = controller.AddLoop(VoUpdateLoop([&] {
                                          ++runs;
                                          return VoYield::Continue();
                                      }),
                                      "Guarded");
    // What a runner does for an immediate first step.
    controller.StepLoop(*creator.Loop);
    // Set after the direct step on purpose: the guard names the current frame, so the ordinary
    // walk that follows in it does not run the body a second time.
    creator.Loop->Enumerator.GuardFrame(platform::Time::GetFrameCount());
    EXPECT_EQ(runs, 1);
    controller.StepLoops();
    EXPECT_EQ(runs, 1);
    controller.StepLoops();
    EXPECT_EQ(runs, 2);
    Frame(controller, 0.1f);
    EXPECT_EQ(runs, 3);
}

// Pausing in the middle of a step stops the spinning at once, even though the body asked to go on
// immediately. Its answer is stored rather than dropped and takes effect when the controller steps
// again.
TEST_F(LoopTest, BodyThatPausesItsControllerKeepsItsInstructionForLater) {
    int runs = 0;
    controller.AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                           // The first run falls through to pause the controller; later runs take
                           // this exit, so the pause happens once.
                           if (++runs > 1) return VoYield::Continue();
                           controller.SetPaused(true);
                           return VoYield::ContinueImmediately();
                       }),
                       "Pauser");
    int stoppedRuns = 0;
    VoLoopHandlePtr stopped(controller
                                .AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                                             ++stoppedRuns;
                                             return nullptr;
                                         }),
                                         "Later")
                                .CreateHandle());
    controller.StepLoops();
    EXPECT_EQ(runs, 1);
    // The pause also holds the loops behind the pauser in the same walk, so this body has not had
    // its first run yet. Both loops are still listed.
    EXPECT_EQ(stoppedRuns, 0);
    EXPECT_EQ(controller.Count(), 2);
    controller.SetPaused(false);
    Frame(controller, 0.1f);
    EXPECT_EQ(runs, 2);  // the kept continue-immediately let it run at once
    EXPECT_EQ(stoppedRuns, 1);
}

// A pause keeps an instruction for later, but an answer of none leaves nothing to keep: the loop
// counts as stopped although its controller is paused.
TEST_F(LoopTest, BodyThatPausesItselfAndReturnsNoneIsStopped) {
    VoLoopHandle* handle = nullptr;
    handle = controller
                 .AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                              controller.SetPaused(true);
                              return nullptr;
                          }),
                          "Pauser")
                 .CreateHandle();
    controller.StepLoops();
    EXPECT_TRUE(handle->Stopped());
    handle->Dispose();
}

// Nobody steps a loop that outlives its controller for a handle: it lets go
// of its body and frame, which may hold the handle's owner.
TEST_F(LoopTest, ALoopKeptForItsHandleReleasesWhatItRunsWithItsController) {
    // Stands for whatever a body may own. Its use count shows whether some copy of the body is
    // still alive.
    auto token = std::make_shared<int>(0);
    auto inner = std::make_unique<VoLoopController>("Inner", false);
    // The token is captured by value in the lambda, so it lives as long as the lambda object does.
    // The coroutine's frame does not copy it, it refers to the lambda, and therefore the loop has
    // to keep the body for as long as a sequence runs.
    VoCoroutine body = [token]() -> VoCoroutineSequence {
        for (;;) co_yield VoYield::Continue();
    };
    // Moved rather than copied: a body left in the local variable would hold a second reference to
    // the token, and the count below could not fall back to 1.
    VoLoopHandle* handle = inner->AddLoop(std::move(body), "Holder").CreateHandle();
    inner->StepLoops();
    // Proves that the loop does hold the token before the controller goes; without this the later
    // check for 1 could pass for the wrong reason.
    EXPECT_GT(token.use_count(), 1);
    inner.reset();
    EXPECT_EQ(token.use_count(), 1);
    // The handle still has a node to ask, but with its controller gone that loop counts as ended.
    EXPECT_TRUE(handle->Stopped());
    EXPECT_FALSE(handle->Playing());
    handle->Dispose();
}

// The error repeats at each ten thousandth iteration within one step and does not break the loop.
// With 25000 immediate answers it is logged at 10000 and 20000, which makes 2, and run 25001 ends
// the step with a Continue.
TEST_F(LoopTest, InfiniteLoopErrorAtEveryTenThousandIterations) {
    int runs = 0;
    controller.AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                           return ++runs <= 25000 ? static_cast<VoYieldInstruction*>(VoYield::ContinueImmediately())
                                                  : static_cast<VoYieldInstruction*>(VoYield::Continue());
                       }),
                       "Spin");
    controller.StepLoops();
    EXPECT_EQ(runs, 25001);
    EXPECT_EQ(LogCount("Infinite Loop Detected in Loop Spin; YieldInstruction=ContinueImmediately"), 2);
}

// An exception is caught per loop, so the loops before and after the failing ones run in both
// steps. The two kinds differ afterwards: an update body is simply called again, whereas a
// coroutine that threw cannot be resumed.
TEST_F(LoopTest, ThrowingBodyIsLoggedAndTheOtherLoopsGoOn) {
    int before = 0, after = 0, throws = 0;
    controller.AddLoop(VoUpdateLoop([&] {
                           ++before;
                           return VoYield::Continue();
                       }),
                       "Before");
    controller.AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                           ++throws;
                           throw std::runtime_error("body failed");
                       }),
                       "Thrower");
    VoLoopHandlePtr coroutine(controller
                                  .AddLoop(VoCoroutine([&]() -> VoCoroutineSequence {
                                               // Puts the throw into the second step, so the
                                               // sequence fails once it is under way and not at its
                                               // start.
                                               co_yield VoYield::Continue();
                                               throw std::logic_error("sequence failed");
                                           }),
                                           "CoThrower")
                                  .CreateHandle());
    controller.AddLoop(VoUpdateLoop([&] {
                           ++after;
                           return VoYield::Continue();
                       }),
                       "After");
    controller.StepLoops();
    Frame(controller, 0.1f);
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(throws, 2);  // an update body runs again next step
    // Each failure writes its log line and the exception record.
    EXPECT_EQ(LogCount("body failed"), 2 * 2);
    // The sequence threw once, in the second step, and one failure gives two entries; the update
    // body above failed twice and gives four.
    EXPECT_EQ(LogCount("sequence failed"), 1 * 2);
    Frame(controller, 0.1f);
    EXPECT_TRUE(coroutine->Stopped());  // a sequence that threw has ended
}

// ---- handles ----

TEST_F(LoopTest, StoppedLoopWithHandleStaysInLimboUntilRevivedOrReleased) {
    int runs = 0;
    VoLoopHandle* handle = controller
                               .AddLoop(VoCoroutine([&]() -> VoCoroutineSequence {
                                            for (;;) {
                                                ++runs;
                                                co_yield VoYield::Continue();
                                            }
                                        }),
                                        "Limbo")
                               .CreateHandle();
    controller.StepLoops();
    EXPECT_TRUE(handle->Playing());
    handle->Stop();
    Frame(controller, 0.1f);
    // The loop is stopped, yet a whole frame has passed without the sweep taking it, because the
    // handle is still held.
    EXPECT_EQ(controller.Count(), 1);
    EXPECT_TRUE(handle->Stopped());
    EXPECT_FALSE(handle->Playing());
    EXPECT_STREQ(handle->Loop()->StatusText(), "(limbo)");
    EXPECT_EQ(runs, 1);

    // Reviving begins a new sequence. The run count rises to 2 because the body's first statement
    // is reached again, not because the old frame was resumed.
    handle->Start();
    Frame(controller, 0.1f);
    EXPECT_TRUE(handle->Playing());
    EXPECT_EQ(runs, 2);

    handle->Restart();  // also while it plays
    Frame(controller, 0.1f);
    EXPECT_EQ(runs, 3);

    handle->Dispose();
    // Disposing returns the handle object to a pool instead of deleting it, which is why it can
    // still be asked here. The pointer must not be used for commands after this.
    EXPECT_TRUE(handle->IsInPool());
    Frame(controller, 0.1f);
    EXPECT_EQ(controller.Count(), 0);
    EXPECT_EQ(runs, 3);
}

// Removal sweeps run only after something stopped: a loop stopped from
// another loop's body, and its handle let go, must still leave the list and
// never run again.
TEST_F(LoopTest, LoopStoppedFromAnotherLoopLeavesTheListAndNeverRunsAgain) {
    int runsOfB = 0;
    VoLoopHandle* handleB = nullptr;
    // Captures the handle variable by reference while it is still null. That works because the
    // variable is read after the first Continue, by which time the second loop has been added and
    // its handle stored.
    controller.AddLoop(VoCoroutine([&]() -> VoCoroutineSequence {
                           co_yield VoYield::Continue();
                           handleB->Stop();
                           handleB->Dispose();
                           handleB = nullptr;
                       }),
                       "Stopper");
    handleB = controller
                  .AddLoop(VoCoroutine([&]() -> VoCoroutineSequence {
                               for (;;) {
                                   ++runsOfB;
                                   co_yield VoYield::Continue();
                               }
                           }),
                           "Stopped")
                  .CreateHandle();
    Frame(controller, 0.1f);
    EXPECT_EQ(controller.Count(), 2);
    EXPECT_EQ(runsOfB, 1);
    // The stopper comes first in the list, so in this frame it stops the other loop before the
    // walk gets there, and the count of runs stays at 1. Its own sequence ends in the same step.
    Frame(controller, 0.1f);
    Frame(controller, 0.1f);
    EXPECT_EQ(controller.Count(), 0);
    EXPECT_EQ(runsOfB, 1);
}

// A creator and its handles remember the node together with the id of the loop it carried. When
// the pool gives the node to a new loop the id changes, and an old handle must then neither report
// on the new loop nor act on it.
TEST_F(LoopTest, HandleOfARecycledNodeAnswersNothingAndCommandsNothing) {
    auto creator = controller.AddLoop(VoUpdateLoop([]() -> VoYieldInstruction* { return nullptr; }), "Old");
    controller.StepLoops();  // stops, is removed and pooled
    int runs = 0;
    auto reuse = controller.AddLoop(VoUpdateLoop([&] {
                                        ++runs;
                                        return VoYield::Continue();
                                    }),
                                    "New");
    // Must hold for the rest to mean anything: with two different nodes the old handle would have
    // no new loop to disturb. It relies on the first node having been pooled just before.
    ASSERT_EQ(reuse.Loop, creator.Loop);  // the pool hands the same node back
    EXPECT_NE(reuse.LoopId, creator.LoopId);

    VoLoopHandlePtr outdated(creator.CreateHandle());
    // Both answers are false: an outdated handle describes neither a playing nor a stopped loop,
    // so one false must not be read as the opposite of the other.
    EXPECT_FALSE(outdated->Playing());
    EXPECT_FALSE(outdated->Stopped());
    outdated->Stop();
    outdated->Restart();
    // Creating a handle from the old creator did not register it with the new loop. Otherwise that
    // loop would be kept in the list for a handle that does not belong to it.
    EXPECT_FALSE(reuse.Loop->HasHandle());
    controller.StepLoops();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(reuse.Loop->StoppedSelf());
    // Releasing a current handle stops its loop; releasing this one must leave the new loop alone.
    outdated.reset();
    EXPECT_FALSE(reuse.Loop->StoppedSelf());
}

// Disposing one handle stops the loop for both, as the second one reports. The node is
// nevertheless kept until the last handle goes, since the second still refers to it.
TEST_F(LoopTest, NodeStaysListedWhileAnyOfItsHandlesIsHeld) {
    auto creator = controller.AddLoop(VoUpdateLoop([] { return VoYield::Continue(); }), "Twice");
    VoLoopHandle* first = creator.CreateHandle();
    VoLoopHandle* second = creator.CreateHandle();
    first->Dispose();
    controller.StepLoops();
    EXPECT_EQ(controller.Count(), 1);
    EXPECT_TRUE(second->Stopped());
    second->Dispose();
    controller.StepLoops();
    EXPECT_EQ(controller.Count(), 0);
}

// When a controller goes while a handle is held, the node belongs to no list but is not pooled
// either, because another loop could then take it over. The last handle sends it back.
TEST_F(LoopTest, HandleOutlivesItsControllerSafely) {
    auto owner = std::make_unique<VoLoopController>("Owner", false);
    VoLoopHandle* handle = owner->AddLoop(VoUpdateLoop([] { return VoYield::Continue(); }), "Orphan").CreateHandle();
    // Taken while the handle is still held, because the node has to be examined after the handle
    // itself has gone.
    VoLoopNode* node = handle->Loop();
    owner->StepLoops();
    EXPECT_TRUE(handle->Playing());
    owner.reset();
    EXPECT_FALSE(handle->Playing());
    EXPECT_FALSE(node->IsInPool());  // kept for the handle, in no list
    handle->Dispose();
    EXPECT_TRUE(node->IsInPool());
}

// Disposing a controller finishes the instructions its loops are waiting on. Nothing here
// completes the operation, yet all three callbacks run, so callers must expect a callback without
// a completed operation.
TEST_F(LoopTest, ControllerDisposeReturnsNodesAndFinishesTheirInstructions) {
    auto& pool = VoLoopNode::Pool();
    int callbacks = 0;
    auto operation = platform::AsyncOperation::CreateManual();
    for (int i = 0; i < 3; ++i) {
        controller.AddLoop(
            VoUpdateLoop([&] { return VoYield::WaitForAsyncOperation(operation, [&] { ++callbacks; }); }), "Waiting");
    }
    controller.StepLoops();
    // The pool is reached through a static call and may already hold nodes, so the test compares
    // with a count taken here rather than with a fixed number.
    const int pooledBefore = pool.Count();
    controller.Dispose();
    EXPECT_EQ(pool.Count(), pooledBefore + 3);
    EXPECT_EQ(callbacks, 3);
    EXPECT_TRUE(controller.Stopped());
    EXPECT_EQ(controller.Count(), 0);
}

// The parent is built with true, so it disposes itself when its last own loop ends. A loop still
// running on the child does not hold it back: the child gets its one step and is then stopped and
// unlinked too.
TEST_F(LoopTest, StopOnEmptyDisposesItselfAndItsChildren) {
    VoLoopController parent("Parent", true);
    VoLoopController child("Child", false);
    // Linking is what makes the parent's StepLoops walk the child as well, and what gives the
    // child its joined name.
    parent.AddChild(&child);
    EXPECT_EQ(child.DeepName(), "Parent->Child");
    int childRuns = 0;
    child.AddLoop(VoUpdateLoop([&] {
                      ++childRuns;
                      return VoYield::Continue();
                  }),
                  "ChildLoop");
    parent.AddLoop(VoUpdateLoop([]() -> VoYieldInstruction* { return nullptr; }), "Last");
    parent.StepLoops();
    EXPECT_EQ(childRuns, 1);
    EXPECT_TRUE(parent.Stopped());
    EXPECT_TRUE(child.Stopped());
    EXPECT_EQ(child.ParentController(), nullptr);
    EXPECT_TRUE(parent.ChildContainers().empty());
}

// A child can leave its parent in two ways. A stopped one is dropped from the list at the parent's
// next step and a destroyed one removes itself immediately, so the parent's plain pointers do not
// outlast the children they point to.
TEST_F(LoopTest, StoppedChildIsRemovedAndDestroyedChildUnlinksItself) {
    auto child = std::make_unique<VoLoopController>("Child", false);
    auto other = std::make_unique<VoLoopController>("Other", false);
    controller.AddChild(child.get());
    controller.AddChild(other.get());
    controller.AddChild(other.get());  // a second time is refused
    EXPECT_EQ(assertions.size(), 1u);
    child->SetStopped(true);
    // Marking the child as stopped does not touch the parent's list; this step drops it and keeps
    // the other.
    controller.StepLoops();
    EXPECT_EQ(controller.ChildContainers(), (std::vector<VoLoopController*>{other.get()}));
    other.reset();
    EXPECT_TRUE(controller.ChildContainers().empty());
}

// ---- pausing and stopping from outside ----

struct Remote : IVoLoopRemoteControl {
    // Plain flags that a test flips between steps or from inside a body. The controller sees the
    // new value when it next asks.
    bool pausing = false, stopping = false;
    bool IsPausingLoop() const override { return pausing; }
    bool IsStoppingLoop() const override { return stopping; }
};

// The remote is asked anew as time goes on, so changing its flags is enough to hold or release the
// loop. A loop whose remote has been destroyed counts as stopped, not as free to run.
TEST_F(LoopTest, RemoteControlPausesAndStopsAndAGoneOneStops) {
    auto remote = std::make_shared<Remote>();
    int runs = 0;
    auto creator = controller.AddLoop(VoUpdateLoop([&] {
                                          ++runs;
                                          return VoYield::WaitForSeconds(0.25f);
                                      }),
                                      "Remote");
    VoLoopHandlePtr handle(creator.CreateHandle());
    // The loop does not keep the remote alive: releasing the test's own pointer at the end is
    // enough to make it disappear.
    creator.Loop->SetRemoteControl(remote);
    controller.StepLoops();
    remote->pausing = true;
    for (int i = 0; i < 5; ++i) Frame(controller, 0.1f);
    EXPECT_EQ(runs, 1);  // paused: the wait did not count down
    EXPECT_STREQ(creator.Loop->StatusText(), "(paused)");
    // The wait resumes with its full 0.25 seconds, since the five paused frames did not count.
    // Frames of 0.1 bring it to 0.1 and 0.2, and the third passes 0.25, so the second run comes
    // there.
    remote->pausing = false;
    Frame(controller, 0.1f);
    Frame(controller, 0.1f);
    EXPECT_EQ(runs, 1);
    Frame(controller, 0.1f);
    EXPECT_EQ(runs, 2);
    remote.reset();
    // True without a further step: the state is worked out when asked, from the remote that no
    // longer exists.
    EXPECT_TRUE(handle->Stopped());
}

// Counts what the controller asks of it.
struct CountingRemote : IVoLoopRemoteControl {
    // Starts out pausing, so both loops that carry such a remote are held from their first step
    // on.
    bool pausing = true, stopping = false;
    // Mutable because the queries are const in the interface, and counting them must still be
    // possible.
    mutable int pausingAsked = 0, stoppingAsked = 0;
    bool IsPausingLoop() const override {
        ++pausingAsked;
        return pausing;
    }
    bool IsStoppingLoop() const override {
        ++stoppingAsked;
        return stopping;
    }
};

// Pins down what a step costs for paused loops as well as what it does. A node with a handle would
// stay listed even if stopped, so the sweep has no reason to ask about it; one without a handle
// has to be asked, because a yes means removal.
TEST_F(LoopTest, PausedLoopsWithHandlesAreNotAskedWhetherTheyStopAndTheOthersStepInOrder) {
    std::vector<std::string> ran;
    const auto body = [&ran](std::string name) {
        // The name is copied into the body because the parameter is gone once this helper returns;
        // the list of runs is shared by reference.
        return VoUpdateLoop([&ran, name] {
            ran.push_back(name);
            return VoYield::Continue();
        });
    };
    auto kept = std::make_shared<CountingRemote>();
    auto loose = std::make_shared<CountingRemote>();
    controller.AddLoop(body("a"), "a");
    auto keptCreator = controller.AddLoop(body("kept"), "kept");
    VoLoopHandlePtr handle(keptCreator.CreateHandle());
    keptCreator.Loop->SetRemoteControl(kept);
    controller.AddLoop(body("b"), "b");
    auto looseCreator = controller.AddLoop(body("loose"), "loose");
    looseCreator.Loop->SetRemoteControl(loose);
    controller.AddLoop(body("c"), "c");
    for (int i = 0; i < 3; ++i) controller.StepLoops();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c", "a", "b", "c", "a", "b", "c"}));
    // Each step asks the paused ones whether they pause; only the one without
    // a handle is asked whether it stops, by the sweep.
    EXPECT_EQ(kept->pausingAsked, 3);
    EXPECT_EQ(kept->stoppingAsked, 0);
    EXPECT_EQ(loose->stoppingAsked, 3);
    // Stopped from outside: the one without a handle goes, the other waits in limbo.
    kept->stopping = loose->stopping = true;
    ran.clear();
    controller.StepLoops();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    // Of the five loops, "loose" has been swept and "kept" remains for its handle beside a, b and
    // c.
    EXPECT_EQ(controller.Count(), 4);
    EXPECT_TRUE(handle->Stopped());
    // Clearing the flags revives the loop that is still listed. The other has already left, so the
    // same change on its remote brings nothing back.
    kept->pausing = loose->pausing = false;
    kept->stopping = false;
    ran.clear();
    controller.StepLoops();
    // The loop comes back at its old place between a and b, since it never left the list.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "kept", "b", "c"}));
}

// Shows both things a processor may do: pass an instruction on unchanged, or consume it and give
// another one back. It turns Stop into Continue, so a body that wants to end keeps running.
class Processor : public IVoCustomYieldInstructionProcessor {
public:
    std::vector<std::string> seen;
    VoYieldInstruction* ProcessYieldInstruction(VoYieldInstruction* instruction) override {
        // A body may answer with none, so the null case is tested before the instruction is asked
        // for its text.
        seen.push_back(instruction != nullptr ? instruction->ToString() : "none");
        if (instruction != nullptr && instruction->ToString() == "Stop") {
            // The Stop is released as it is replaced; returning only the new instruction would
            // leave the old one without an owner.
            return instruction->ReplaceAndDispose(VoYield::Continue());
        }
        return instruction;
    }
};

// The body asks to stop in each run, but the loop acts on what the processor returns. It therefore
// runs again in the second step, and the processor sees a second Stop instead of silence.
TEST_F(LoopTest, YieldProcessorSeesEveryInstructionAndMayConsumeIt) {
    Processor processor;
    controller.SetYieldProcessor(&processor);
    int runs = 0;
    VoLoopHandlePtr handle(controller
                               .AddLoop(VoUpdateLoop([&] {
                                            ++runs;
                                            return VoYield::Stop();
                                        }),
                                        "Processed")
                               .CreateHandle());
    controller.StepLoops();
    Frame(controller, 0.1f);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(handle->Stopped());
    EXPECT_EQ(processor.seen, (std::vector<std::string>{"Stop", "Stop"}));
}

// A hold set from inside a body in the walk's usual step (a function body
// past a lone Continue) counts for the very next loop of the same walk.
struct HoldScene {
    VoLoopController& root;
    // The holder and the later loop are both here while the steps are made on the root, so a hold
    // may also come from further up the tree.
    VoLoopController& walked;  // a child of root; the loops are on it
    VoLoopController& elsewhere;
    // Owned by the scene for the whole test. A remote that disappeared would stop the loops and
    // hide whether pausing worked.
    std::shared_ptr<Remote> remote;
    Processor& processor;
    // Filled in after both loops have been added, so it is still null when a case's "before" runs.
    VoLoopNode* later = nullptr;
};

struct HoldCase {
    const char* name;
    std::function<void(HoldScene&)> before;  // may be empty
    std::function<void(HoldScene&)> hold;
    // Whether the later loop still gets its run in the very walk in which the hold was set.
    bool laterRuns;
    // Answers the yield processor saw: the holder's own and the later loop's.
    size_t processed;
};

class HoldInStepTest : public LoopFixture, public ::testing::WithParamInterface<HoldCase> {};

// Two quiet frames first bring both loops into their usual step. In the third the holder acts, and
// the later loop comes next in that same walk: its count goes from 2 to 3 if nothing holds it and
// stays at 2 otherwise.
TEST_P(HoldInStepTest, CountsForTheNextLoopOfTheWalk) {
    const HoldCase& c = GetParam();
    Processor processor;
    VoLoopController root("Root", false);
    VoLoopController walked("Walked", false);
    VoLoopController elsewhere("Elsewhere", false);
    root.AddChild(&walked);
    HoldScene scene{root, walked, elsewhere, std::make_shared<Remote>(), processor};
    if (c.before) c.before(scene);
    // Keeps the holder quiet for the first two frames; the case acts only once the flag is raised.
    bool holding = false;
    walked.AddLoop(VoUpdateLoop([&] {
                       if (holding) c.hold(scene);
                       return VoYield::Continue();
                   }),
                   "Holder");
    int laterRuns = 0;
    auto creator = walked.AddLoop(VoUpdateLoop([&] {
                                      ++laterRuns;
                                      return VoYield::Continue();
                                  }),
                                  "Later");
    // Keeps the node out of the pool in the cases that stop the later loop, so the scene's pointer
    // still refers to the same loop.
    VoLoopHandlePtr handle(creator.CreateHandle());
    scene.later = creator.Loop;
    Frame(root, 0.1f);  // the first steps, past the first instruction
    Frame(root, 0.1f);  // the usual steps
    // Without these two runs the holder would act in a first step rather than in the usual one,
    // and the check below would say nothing about the intended path.
    ASSERT_EQ(laterRuns, 2);
    holding = true;
    Frame(root, 0.1f);
    EXPECT_EQ(laterRuns, c.laterRuns ? 3 : 2);
    EXPECT_EQ(processor.seen.size(), c.processed);
}

// The cases reach the same walk from different sides: the controller, its parent, a remote or the
// later loop itself. NothingHeld is the control. YieldProcessorSet lets the later loop run but
// expects 2 answers, since a processor set inside a body already sees that body's own Continue and
// then the next loop's.
INSTANTIATE_TEST_SUITE_P(
    Holds, HoldInStepTest,
    ::testing::Values(
        HoldCase{"ControllerPaused", {}, [](HoldScene& s) { s.walked.SetPaused(true); }, false, 0},
        HoldCase{"ControllerStopped", {}, [](HoldScene& s) { s.walked.SetStopped(true); }, false, 0},
        HoldCase{"ParentPaused", {}, [](HoldScene& s) { s.root.SetPaused(true); }, false, 0},
        HoldCase{"MovedUnderAPausedController",
                 {},
                 [](HoldScene& s) {
                     // Paused before the move, so the walked controller is under a hold from the
                     // moment it changes parents, in the middle of its own walk.
                     s.elsewhere.SetPaused(true);
                     s.elsewhere.AddChild(&s.walked);
                 },
                 false,
                 0},
        HoldCase{"PausingRemoteSetOnTheController",
                 {},
                 [](HoldScene& s) {
                     // The flag is raised before the remote is attached, so the first question put
                     // to it is already answered with a pause.
                     s.remote->pausing = true;
                     s.walked.SetRemoteControl(s.remote);
                 },
                 false,
                 0},
        HoldCase{"RemoteOfTheParentStartsPausing", [](HoldScene& s) { s.root.SetRemoteControl(s.remote); },
                 [](HoldScene& s) { s.remote->pausing = true; }, false, 0},
        HoldCase{"LaterLoopPaused", {}, [](HoldScene& s) { s.later->SetPaused(true); }, false, 0},
        HoldCase{"LaterLoopStopped", {}, [](HoldScene& s) { s.later->SetStopped(true); }, false, 0},
        HoldCase{"PausingRemoteSetOnTheLaterLoop",
                 {},
                 [](HoldScene& s) {
                     // The same remote as in the controller case, but attached to one loop, so the
                     // hold comes from the node and not from its controller.
                     s.remote->pausing = true;
                     s.later->SetRemoteControl(s.remote);
                 },
                 false,
                 0},
        HoldCase{"YieldProcessorSet", {}, [](HoldScene& s) { s.walked.SetYieldProcessor(&s.processor); }, true, 2},
        HoldCase{"NothingHeld", {}, [](HoldScene&) {}, true, 0}),
    [](const ::testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

// ---- loops that change themselves from inside ----

// A body in the walk's usual step (a function body past a lone Continue)
// changes its own loop, then answers a lone Continue; the loop after it and
// the frames after that one go on as the change says.
struct SelfChangeScene {
    VoLoopController& controller;
    // A copy of the pointer, unlike the handle below. It has to be assigned again once the loop
    // exists.
    VoLoopNode* self;
    // Refers to the test's own variable, so a change that releases the handle also clears it
    // there, and the test does not dispose it a second time.
    VoLoopHandle*& handle;  // the loop's only handle; null once let go
    std::shared_ptr<Remote> remote;
};

struct SelfChangeCase {
    const char* name;
    std::function<void(SelfChangeScene&)> change;
    // Runs of the changed loop in the three frames after the change.
    int selfRunsAfter;
    // Loops left on the controller after those frames.
    int countAfter;
};

class SelfChangeTest : public LoopFixture, public ::testing::WithParamInterface<SelfChangeCase> {};

// In each case the body finishes the run in which it changes itself, and the next loop still runs
// in that frame. The change shows only in the three frames after it: a paused loop stays at 3
// runs, while one that restarts itself reaches 6.
TEST_P(SelfChangeTest, TakesEffectFromTheNextStep) {
    const SelfChangeCase& c = GetParam();
    VoLoopController controller("Root", false);
    bool changing = false;
    int selfRuns = 0;
    int laterRuns = 0;
    VoLoopHandle* handle = nullptr;
    VoLoopNode* self = nullptr;
    SelfChangeScene scene{controller, self, handle, std::make_shared<Remote>()};
    // The shared value is stored in the body itself, so reading it in each run also shows that the
    // body is still whole after a change such as a restart or an exception.
    auto creator = controller.AddLoop(VoUpdateLoop([&, captured = std::make_shared<int>(7)] {
                                          ++selfRuns;
                                          EXPECT_EQ(*captured, 7);
                                          // The flag is cleared before the change is made. The
                                          // Throws case leaves through this line, and a flag
                                          // cleared afterwards would stay set and make each
                                          // following frame throw again.
                                          if (std::exchange(changing, false)) c.change(scene);
                                          return VoYield::Continue();
                                      }),
                                      "Self");
    // The scene was built before the loop existed and copied a null pointer, so both the local and
    // the scene's copy are set here.
    self = scene.self = creator.Loop;
    handle = creator.CreateHandle();
    controller.AddLoop(VoUpdateLoop([&] {
                           ++laterRuns;
                           return VoYield::Continue();
                       }),
                       "Later");
    Frame(controller, 0.1f);  // past the first instruction
    Frame(controller, 0.1f);  // the usual steps
    ASSERT_EQ(selfRuns, 2);
    changing = true;
    Frame(controller, 0.1f);
    // The same for all cases: the run that makes the change is counted before the change happens.
    EXPECT_EQ(selfRuns, 3);
    EXPECT_EQ(laterRuns, 3);
    for (int i = 0; i < 3; ++i) Frame(controller, 0.1f);
    EXPECT_EQ(selfRuns, 3 + c.selfRunsAfter);
    EXPECT_EQ(laterRuns, 6);
    EXPECT_EQ(controller.Count(), c.countAfter);
    if (handle != nullptr) handle->Dispose();
}

// The two numbers tell pausing, stopping and releasing apart. A loop that is paused or stopped
// with its handle held makes no more runs but stays listed, giving 0 and 2. Once the handle has
// gone the node goes too, giving 0 and 1, even where Stop was not called, since releasing the
// handle stops the loop.
INSTANTIATE_TEST_SUITE_P(
    Changes, SelfChangeTest,
    ::testing::Values(SelfChangeCase{"Nothing", [](SelfChangeScene&) {}, 3, 2},
                      SelfChangeCase{"PausesItself", [](SelfChangeScene& s) { s.self->SetPaused(true); }, 0, 2},
                      SelfChangeCase{"StopsItself", [](SelfChangeScene& s) { s.handle->Stop(); }, 0, 2},
                      SelfChangeCase{"StopsItselfAndLetsGo",
                                     [](SelfChangeScene& s) {
                                         s.handle->Stop();
                                         // The exchange empties the test's variable first and then
                                         // disposes the handle through the old pointer.
                                         std::exchange(s.handle, nullptr)->Dispose();
                                     },
                                     0, 1},
                      SelfChangeCase{"LetsGoOfItsHandle",
                                     [](SelfChangeScene& s) { std::exchange(s.handle, nullptr)->Dispose(); }, 0, 1},
                      SelfChangeCase{"RestartsItself", [](SelfChangeScene& s) { s.handle->Restart(); }, 3, 2},
                      SelfChangeCase{"GetsAPausingRemoteControl",
                                     [](SelfChangeScene& s) {
                                         s.remote->pausing = true;
                                         s.self->SetRemoteControl(s.remote);
                                     },
                                     0, 2},
                      SelfChangeCase{"GetsARemoteControlThatHoldsNothing",
                                     [](SelfChangeScene& s) { s.self->SetRemoteControl(s.remote); }, 3, 2},
                      SelfChangeCase{"PausesAndResumesItself",
                                     [](SelfChangeScene& s) {
                                         // Both calls fall within one run of the body, so no step
                                         // sees the pause and the loop goes on as if nothing had
                                         // happened.
                                         s.self->SetPaused(true);
                                         s.self->SetPaused(false);
                                     },
                                     3, 2},
                      SelfChangeCase{"Throws", [](SelfChangeScene&) { throw std::runtime_error("self change"); }, 3,
                                     2}),
    [](const ::testing::TestParamInfo<SelfChangeCase>& info) { return std::string(info.param.name); });

// A sequence cannot be destroyed while it is executing, so a restart asked for from inside must
// wait until it yields. The first two sequences restart themselves and the third runs to its end,
// which gives 3 starts and a stopped loop within the eight frames.
TEST_F(LoopTest, CoroutineRestartingItselfFromInsideKeepsRunningSafely) {
    int starts = 0;
    VoLoopHandle* handle = nullptr;
    handle = controller
                 .AddLoop(VoCoroutine([&, captured = std::make_shared<int>(7)]() -> VoCoroutineSequence {
                              ++starts;
                              co_yield VoYield::Continue();
                              // Execution goes on after this call up to the next co_yield, so what
                              // the old sequence uses must stay valid until then.
                              if (starts < 3) handle->Restart();
                              co_yield VoYield::Continue();
                              // Reached by the third sequence, the one that does not restart. The
                              // value belongs to the lambda and not to the coroutine frame, so
                              // this also shows that the body survived both restarts.
                              EXPECT_EQ(*captured, 7);
                          }),
                          "SelfRestart")
                 .CreateHandle();
    for (int i = 0; i < 8; ++i) Frame(controller, 0.1f);
    EXPECT_EQ(starts, 3);
    EXPECT_TRUE(handle->Stopped());
    handle->Dispose();
}

TEST_F(LoopTest, BodyThatGrowsAndStepsItsOwnControllerAgainIsSafe) {
    // The nested walk meets more loops than the outer walk's read-ahead
    // covers; neither walk may lose its hints to the other.
    int nested = 0;
    // One counter per added loop: a loop that is skipped or stepped twice shows up by itself
    // instead of vanishing in a sum.
    std::vector<int> runs(40, 0);
    bool grow = false;
    controller.AddLoop(VoUpdateLoop([&] {
                           // Cleared before the nested walk begins, so a further run of this body
                           // takes the plain path and does not add another 40 loops.
                           if (std::exchange(grow, false)) {
                               for (int i = 0; i < 40; ++i) {
                                   // The index is captured by value because the counter of the for
                                   // loop is gone by the time these bodies run in later frames.
                                   controller.AddLoop(VoUpdateLoop([&runs, i] {
                                                          ++runs[static_cast<size_t>(i)];
                                                          return VoYield::Continue();
                                                      }),
                                                      "Added");
                               }
                               ++nested;
                               // Walks the same list while the outer walk is still standing on
                               // this loop.
                               controller.StepLoops();
                           }
                           return VoYield::Continue();
                       }),
                       "Grower");
    int fillerRuns = 0;
    for (int i = 0; i < 5; ++i) {
        controller.AddLoop(VoUpdateLoop([&] {
                               ++fillerRuns;
                               return VoYield::Continue();
                           }),
                           "Filler");
    }
    Frame(controller, 0.1f);
    Frame(controller, 0.1f);
    grow = true;
    Frame(controller, 0.1f);
    EXPECT_EQ(nested, 1);
    // The grower, 5 fillers and 40 added loops.
    EXPECT_EQ(controller.Count(), 46);
    // Stepped by both walks.
    EXPECT_EQ(fillerRuns, 5 * 4);
    // The nested walk takes each new loop's first step, past its first
    // instruction; the outer walk goes on into them and steps them again.
    for (int count : runs) EXPECT_EQ(count, 2);
    // Without nesting each added loop is stepped once per frame again, so the count goes from 2 to
    // 3.
    Frame(controller, 0.1f);
    for (int count : runs) EXPECT_EQ(count, 3);
}

// The body pulls the controller out from under its own step. The node and the body must last until
// the step has ended, and the answer that comes back afterwards belongs to a loop that is no
// longer listed.
TEST_F(LoopTest, BodyThatDisposesItsOwnControllerIsSafe) {
    VoLoopController other("Other", false);
    int runs = 0;
    int otherRuns = 0;
    VoLoopNode* started = nullptr;
    auto creator = controller.AddLoop(VoUpdateLoop([&, captured = std::make_shared<int>(1)] {
                                          ++runs;
                                          controller.Dispose();
                                          // The released node must not be handed out while it still steps.
                                          started = other
                                                        .AddLoop(VoUpdateLoop([&] {
                                                                     ++otherRuns;
                                                                     return VoYield::Continue();
                                                                 }),
                                                                 "Started")
                                                        .Loop;
                                          // Returns a chain although its controller is already
                                          // disposed, so the step also has to cope with an
                                          // instruction that has links behind it and no loop left
                                          // to wait on it.
                                          return VoYield::Continue() + VoYield::Stop();
                                      }),
                                      "SelfDispose");
    controller.StepLoops();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(controller.Count(), 0);
    // The loop was added while the disposed one was still executing; had its node been pooled at
    // once, the new loop could have received it and overwritten the running body.
    EXPECT_NE(started, creator.Loop);
    // The return to the pool is put off until the step is over, not left out.
    EXPECT_TRUE(creator.Loop->IsInPool());
    other.StepLoops();
    EXPECT_EQ(otherRuns, 1);
    EXPECT_TRUE(started->Playing());
}

// The harsher form of the test before it: with the pool at its limit the node is deleted rather
// than kept, so the walk may not read it once its step has ended. For the same reason the test
// checks only counters here and touches no node.
TEST_F(LoopTest, WalkEndsSafelyWhenTheSelfDisposedNodeFindsThePoolFull) {
    int runs = 0;
    int laterRuns = 0;
    controller.AddLoop(VoUpdateLoop([&] {
                           ++runs;
                           controller.Dispose();
                           return VoYield::Continue();
                       }),
                       "SelfDispose");
    controller.AddLoop(VoUpdateLoop([&] {
                           ++laterRuns;
                           return VoYield::Continue();
                       }),
                       "Later");
    // A full pool deletes the released node as its step ends.
    auto& pool = VoLoopNode::Pool();
    while (pool.Count() < pool.MaxSize()) pool.Put(new VoLoopNode());
    controller.StepLoops();
    EXPECT_EQ(runs, 1);
    // The second loop was released by the same Dispose, so the walk must end instead of going on
    // to it.
    EXPECT_EQ(laterRuns, 0);
    EXPECT_EQ(controller.Count(), 0);
}

}  // namespace

namespace {

// Whoever stops, restarts or rebinds a loop releases the rest of its chain.
struct DropCase {
    const char* name;
    // Returns the chain the body hands back and records every link of it.
    std::function<VoYieldInstruction*(std::vector<VoYieldInstruction*>& links)> chain;
    // What ends the loop's wait: given the controller and the loop's handle.
    std::function<void(VoLoopController&, VoLoopHandle&)> act;
};

// Returns what it was given, so that a link can be recorded in the middle of the expression that
// builds the chain.
VoYieldInstruction* Record(std::vector<VoYieldInstruction*>& links, VoYieldInstruction* instruction) {
    links.push_back(instruction);
    return instruction;
}

class DroppedChainTest : public LoopFixture, public ::testing::WithParamInterface<DropCase> {};

// The body hands out one chain, the case ends the wait in its own way, and then everything is let
// go. Afterwards each recorded link must be back in a pool, including links that were never
// reached.
TEST_P(DroppedChainTest, EveryLinkGoesBackToItsPool) {
    const DropCase& c = GetParam();
    std::vector<VoYieldInstruction*> links;
    // After a restart the body runs again; it then answers with a plain Continue, so the record
    // holds the links of a single chain.
    bool first = true;
    VoLoopController controller("Root", false);
    VoLoopHandle* handle = controller
                               .AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                                            if (!first) return VoYield::Continue();
                                            first = false;
                                            return c.chain(links);
                                        }),
                                        c.name)
                               .CreateHandle();
    controller.StepLoops();
    c.act(controller, *handle);
    handle->Dispose();
    controller.StepLoops();
    // Released before the check because a body that ran again may have taken one of the recorded
    // links out of the pool for its new answer. With no loop left, nothing can be using them.
    controller.Dispose();
    // An empty record would let the loop below pass without checking anything.
    ASSERT_FALSE(links.empty());
    for (VoYieldInstruction* link : links) EXPECT_TRUE(link->IsInPool()) << link->ToString();
}

VoYieldInstruction* LongWaitChain(std::vector<VoYieldInstruction*>& links) {
    // The first operand is wrapped because C++ cannot add two plain pointers, and an overloaded
    // operator needs an operand of class type. The wait of 100 seconds is far from over when the
    // case acts, so the two links behind it are still untouched. The order in which the operands
    // are recorded is not fixed, and the check does not depend on it.
    return VoYieldRef<>(Record(links, VoYield::WaitForSeconds(100.0f))) + Record(links, VoYield::Continue()) +
           Record(links, VoYield::WaitForFrames(5));
}

// The first three cases break off a wait from outside. The last three begin with an instruction
// that itself ends or replaces the running body, so the links behind it can no longer be reached;
// in two of them the first step does all the work and the act is empty.
INSTANTIATE_TEST_SUITE_P(
    Ways, DroppedChainTest,
    ::testing::Values(
        DropCase{"StopByHandle", LongWaitChain, [](VoLoopController&, VoLoopHandle& handle) { handle.Stop(); }},
        DropCase{"RestartByHandle", LongWaitChain,
                 [](VoLoopController& controller, VoLoopHandle& handle) {
                     handle.Restart();
                     // The restart is carried out by a step, so one is made here before the test
                     // releases the handle and thereby stops the loop.
                     controller.StepLoops();
                 }},
        DropCase{"ControllerDispose", LongWaitChain,
                 [](VoLoopController& controller, VoLoopHandle&) { controller.Dispose(); }},
        DropCase{"LinksAfterStop",
                 [](std::vector<VoYieldInstruction*>& links) -> VoYieldInstruction* {
                     // The Stop ends the loop in the first step, and the Continue behind it has to
                     // be released without ever being waited on.
                     return VoYieldRef<>(Record(links, VoYield::Stop())) + Record(links, VoYield::Continue());
                 },
                 [](VoLoopController&, VoLoopHandle&) {}},
        DropCase{"LinksAfterRestart",
                 [](std::vector<VoYieldInstruction*>& links) -> VoYieldInstruction* {
                     // The restart runs the body again within the same step, and the new answer
                     // takes the place of the rest of this chain.
                     return VoYieldRef<>(Record(links, VoYield::Restart())) + Record(links, VoYield::Continue());
                 },
                 [](VoLoopController&, VoLoopHandle&) {}},
        DropCase{"LinksAfterReplace",
                 [](std::vector<VoYieldInstruction*>& links) -> VoYieldInstruction* {
                     // The instruction the new body would wait on is recorded as well, though it
                     // is no link of the outer chain. It belongs to the replacement and must be
                     // released when the handle stops the loop during that wait, which makes three
                     // recorded instructions.
                     VoYieldInstruction* replace = VoYield::StopAndReplace(
                         VoUpdateLoop([] { return VoYield::Continue(); }), Record(links, VoYield::WaitForFrames(3)));
                     return VoYieldRef<>(Record(links, replace)) + Record(links, VoYield::Continue());
                 },
                 [](VoLoopController& controller, VoLoopHandle& handle) { handle.Stop(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class LoopAddTest : public LoopFixture {};

// Covers adding by body and adding by node. A node may stand in one list only: adding it again
// where it already is changes nothing, and another controller refuses it with an assertion.
TEST_F(LoopAddTest, UntypedAddDispatchesByKindAndNodesAreNeverListedTwice) {
    VoLoopController controller("Root", false);
    VoLoopController other("Other", false);
    std::vector<std::string> trace;
    controller.AddLoop(VoUpdateLoop([&]() -> VoYieldInstruction* {
                           trace.push_back("update");
                           return nullptr;
                       }),
                       "U");
    controller.AddLoop(VoSwitchLoop([&](int32_t caseNumber) -> VoYieldInstruction* {
                           trace.push_back("switch " + std::to_string(caseNumber));
                           return nullptr;
                       }),
                       "S");
    auto creator = controller.AddLoop(VoCoroutine([&]() -> VoCoroutineSequence {
                                          trace.push_back("coroutine");
                                          co_yield VoYield::Continue();
                                      }),
                                      "C");
    EXPECT_EQ(creator.Loop->Name(), "C");
    // Quiet on purpose: the single assertion expected below comes from the other controller, not
    // from this repeated call.
    controller.AddLoop(creator.Loop);
    EXPECT_EQ(controller.Count(), 3);
    other.AddLoop(creator.Loop);  // held by another controller
    EXPECT_EQ(other.Count(), 0);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("C"), std::string::npos);
    controller.StepLoops();
    // The order of adding, with the coroutine once, so the repeated add did not create a second
    // entry.
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "switch 0", "coroutine"}));
    // The update and switch bodies answered with none and are gone; the coroutine is waiting at
    // its Continue.
    EXPECT_EQ(controller.Count(), 1);
}

// Bare lambdas of the three shapes, as callers write them, each land in their
// own kind through the one body type (an ambiguous shape would not compile).
TEST_F(LoopAddTest, EachLambdaShapeConvertsToItsOwnKind) {
    // Shared by the lambdas below to count runs; the switch body adds its case number instead, so
    // it shows which case it was called with.
    int step = 0;
    auto update = [&step] {
        ++step;
        return VoYield::Continue();
    };
    auto plainUpdate = []() -> VoYieldInstruction* { return nullptr; };
    auto switchBody = [&step](int32_t caseNumber) -> VoYieldInstruction* {
        step += caseNumber;
        return VoYield::Continue();
    };
    auto coroutine = [&step]() -> VoCoroutineSequence {
        ++step;
        co_yield VoYield::Continue();
    };
    static_assert(std::is_convertible_v<decltype(update), VoLoopBody>);
    static_assert(std::is_convertible_v<decltype(switchBody), VoLoopBody>);
    static_assert(std::is_convertible_v<decltype(coroutine), VoLoopBody>);
    // The counterpart to the checks above: the conversion must accept the known shapes and not
    // simply anything.
    static_assert(!std::is_convertible_v<int, VoLoopBody>);

    VoLoopController controller("Root", false);
    // The loops are added while this array is being initialized. A braced list is evaluated from
    // left to right, so they stand in the controller in the order written.
    const std::pair<VoLoopHandleCreator, VoLoopBodyKind> cases[] = {
        {controller.AddLoop(update, "U"), VoLoopBodyKind::Update},
        {controller.AddLoop(plainUpdate, "P"), VoLoopBodyKind::Update},
        {controller.AddLoop(switchBody, "S"), VoLoopBodyKind::Switch},
        {controller.AddLoop(coroutine, "C"), VoLoopBodyKind::Coroutine},
    };
    for (const auto& [creator, kind] : cases) {
        // Fatal on purpose, since the next line reads through the pointer.
        ASSERT_NE(creator.Loop, nullptr);
        EXPECT_EQ(creator.Loop->Enumerator.BodyKind(), kind) << creator.Loop->Name();
    }
    controller.StepLoops();
    EXPECT_EQ(step, 2);  // the update and the coroutine body once each; case 0 adds nothing
    EXPECT_TRUE(assertions.empty());
}

// The argument is put in front of the name as indentation. No step is made, so the text comes from
// the node's state at the moment of asking, not from something a walk has stored.
TEST_F(LoopAddTest, NodeLogLineShowsItsState) {
    VoLoopController controller("Root", false);
    auto creator = controller.AddLoop(VoUpdateLoop([] { return VoYield::Continue(); }), "Named");
    EXPECT_EQ(creator.Loop->ToLogString("  "), "  Named (playing)");
    creator.Loop->SetPaused(true);
    EXPECT_EQ(creator.Loop->ToLogString(""), "Named (paused)");
    // Stopped without a handle reads as destroyed, because nothing keeps the node from the next
    // sweep. Creating a handle below turns the same stopped loop into limbo.
    creator.Loop->SetStopped(true);
    EXPECT_EQ(creator.Loop->ToLogString(""), "Named (destroyed)");
    VoLoopHandlePtr handle(creator.CreateHandle());
    EXPECT_EQ(creator.Loop->ToLogString(""), "Named (limbo)");
}

// Stopping is inherited: the child itself was never stopped, but its parent was, and that is
// enough for the add to be reported.
TEST_F(LoopAddTest, AddingToAStoppedControllerAsserts) {
    VoLoopController parent("Parent", false);
    VoLoopController child("Child", false);
    parent.AddChild(&child);
    parent.SetStopped(true);
    child.AddLoop(VoUpdateLoop([] { return VoYield::Continue(); }), "Late");
    EXPECT_EQ(assertions.size(), 1u);
}

}  // namespace
