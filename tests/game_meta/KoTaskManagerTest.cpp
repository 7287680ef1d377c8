/*
 * Checks the task manager's bookkeeping through the player record: star costs, payment,
 * completion, cancelling, restoring, day changes and progress counts. Most tests build tasks,
 * group them with Day(), call SetUpMap() to restore saved states, and then drive the returned
 * manager. Saved task states must be written before SetUpMap(), as that is when they are read. A
 * payment moves stars to pending; completion moves them on to spent, while a cancel or a restore
 * hands them back. The last tests cover list validation and the text-key report of the intro
 * slide.
 */
#include "KoMetaTestSupport.h"
#include "engine/core/reflection/VoTypeRegistry.h"
#include "engine/presentation/VoTextKeySuggestion.h"

using TaskState = KoTaskBase::TaskState;

namespace {

// One row of the cost table. The authored cost is what the task data carries; expected is what
// GetStarCost() must return once both settings are applied.
struct StarCostCase {
    const char* name;
    bool allCostOne;
    int authored;
    bool overridden;  // the overrides file maps the task to 2
    int expected;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const StarCostCase& c, std::ostream* out) { *out << c.name; }

class StarCostTest : public KoMetaFixture, public ::testing::WithParamInterface<StarCostCase> {};

TEST_P(StarCostTest, FollowsTheThreeRulesInOrder) {
    const StarCostCase& c = GetParam();
    // With overridden false the file still exists but maps nothing, which differs from having no
    // file at all; that case has its own test below.
    const std::string overrides = c.overridden ? R"({"StarCosts": {"t1": 2}})" : R"({"StarCosts": {}})";
    WriteConfig(
        std::string(R"("StarCostOverrides": "g-stars", "AllTasksCostOneStar": )") + (c.allCostOne ? "true" : "false"),
        overrides);
    auto task = Task(Data("t1", c.authored));
    EXPECT_EQ(task->GetStarCost(), c.expected);
}

// The one-star setting comes first, then the override, then the authored cost. With all three
// present (true, override 2, authored 5) the result is 1; without the setting it is 2, and without
// the override 5. A task authored at 0 stays at 0 even under the one-star setting.
INSTANTIATE_TEST_SUITE_P(Rules, StarCostTest,
                         ::testing::Values(StarCostCase{"OneStarForACostingTask", true, 5, false, 1},
                                           StarCostCase{"FreeStaysFree", true, 0, false, 0},
                                           StarCostCase{"OneStarBeatsTheOverride", true, 5, true, 1},
                                           StarCostCase{"OverrideBeatsAuthored", false, 5, true, 2},
                                           StarCostCase{"AuthoredWithoutOverride", false, 5, false, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KoMetaFixture, WithoutTheOverridesFileTheAuthoredCostApplies) {
    auto task = Task(Data("t1", 4));
    EXPECT_EQ(task->GetStarCost(), 4);
}

// Null and 0 are different entries: null for t1 counts as no override and leaves the authored 4,
// while 0 for t2 is a real override that makes the task free.
TEST_F(KoMetaFixture, AnOverrideClearedByNullLeavesTheAuthoredCost) {
    WriteConfig(R"("StarCostOverrides": "g-stars")", R"({"StarCosts": {"t1": null, "t2": 0}})");
    EXPECT_EQ(Task(Data("t1", 4))->GetStarCost(), 4);
    EXPECT_EQ(Task(Data("t2", 4))->GetStarCost(), 0);
}

// Follows 3 stars through the whole path: 10 becomes 7 with 3 pending, then completion empties
// pending and raises spent to 3. Completing a also unlocks b, both in memory and in the saved
// record.
TEST_F(KoMetaFixture, PayThenCompleteMovesTheCostThroughPendingToSpent) {
    auto a = Task(Data("a", 3));
    auto b = Task(Data("b", 2, {a->_taskData}));
    Day({a, b});
    KoTaskManager& manager = SetUpMap();
    Player().Stars->SetValue(10);

    EXPECT_TRUE(manager.PayForTask(*a));
    EXPECT_EQ(Stars(), 7);
    EXPECT_EQ(Pending(), 3);
    manager.BeginProcessingTaskSequence(a.get());
    EXPECT_EQ(Player().GetTaskState("a"), "ProcessingSequence");

    EXPECT_EQ(manager.CompleteTask(a.get()), nullptr);  // b has no convergent sequence
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(Spent(), 3);
    EXPECT_EQ(Player().GetTaskState("a"), "Complete");
    EXPECT_EQ(b->CurrentState(), TaskState::Active);
    EXPECT_EQ(Player().GetTaskState("b"), "Active");
    // Paying and completing together report a single event.
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].first, "currency_action");
}

// A refused payment must leave both counters as they were: 2 stars cannot cover a cost of 3, and
// no part of them moves to pending.
TEST_F(KoMetaFixture, NotEnoughStarsPaysNothing) {
    auto a = Task(Data("a", 3));
    Day({a});
    KoTaskManager& manager = SetUpMap();
    Player().Stars->SetValue(2);
    EXPECT_FALSE(manager.PayForTask(*a));
    EXPECT_EQ(Stars(), 2);
    EXPECT_EQ(Pending(), 0);
}

// The amount is fixed at payment, not looked up again later. Both tasks are paid at 3, leaving 4
// stars and 6 pending.
TEST_F(KoMetaFixture, ACostChangeAfterPayingMovesThePaidAmount) {
    auto a = Task(Data("a", 3));
    auto b = Task(Data("b", 3));
    Day({a, b, Task(Data("c", 1))});
    KoTaskManager& manager = SetUpMap();
    Player().Stars->SetValue(10);
    ASSERT_TRUE(manager.PayForTask(*a));
    ASSERT_TRUE(manager.PayForTask(*b));
    manager.BeginProcessingTaskSequence(a.get());
    manager.BeginProcessingTaskSequence(b.get());
    a->_taskData->_starCost = 8;  // new content while the sequences play
    b->_taskData->_starCost = 1;

    // a now costs 8, but the 3 that were paid move to spent, leaving b's 3 in pending.
    manager.CompleteTask(a.get());
    EXPECT_EQ(Spent(), 3);
    EXPECT_EQ(Pending(), 3);
    // b now costs 1, yet the refund is the 3 paid: 4 + 3 = 7.
    manager.CancelTask(b.get());
    EXPECT_EQ(Stars(), 7);
    EXPECT_EQ(Pending(), 0);
    manager.CancelTask(b.get());  // a second cancel refunds nothing
    EXPECT_EQ(Stars(), 7);
    EXPECT_EQ(b->CurrentState(), TaskState::Active);
}

// A sequence cut short by leaving the map is not resumed. The 3 pending stars go back to the
// player, 10 + 3 = 13, and the task is active again so that it can be paid for anew.
TEST_F(KoMetaFixture, RestoringAPlayingTaskRefundsItAndClearsPending) {
    Player().UpdateTaskState("a", "ProcessingSequence");
    Player().Stars->SetValue(10);
    Player().PendingStars->SetValue(3);
    auto a = Task(Data("a", 3));
    Day({a});
    SetUpMap();
    EXPECT_EQ(Stars(), 13);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(a->CurrentState(), TaskState::Active);
    EXPECT_EQ(Player().GetTaskState("a"), "Active");
}

// A record saved while a task's sequence played, restored on content where
// that task costs something else or is gone: the player gets back what the
// record holds as paid (its pending stars), no more and no less.
struct PaidRestoreCase {
    const char* name;
    const char* savedTask;  // saved as ProcessingSequence
    int pending;            // what the record holds as paid
    int costNow;            // the task "a" on this map
    int expectedStars;      // from 10
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const PaidRestoreCase& c, std::ostream* out) { *out << c.name; }

class PaidRestoreTest : public KoMetaFixture, public ::testing::WithParamInterface<PaidRestoreCase> {};

TEST_P(PaidRestoreTest, HandsBackWhatWasPaid) {
    const PaidRestoreCase& c = GetParam();
    // The record is written before the map is set up, because the refund takes place during
    // SetUpMap() and not in a later call.
    Player().UpdateTaskState(c.savedTask, "ProcessingSequence");
    Player().Stars->SetValue(10);
    Player().PendingStars->SetValue(c.pending);
    auto a = Task(Data("a", c.costNow));
    Day({a});
    SetUpMap();
    EXPECT_EQ(Stars(), c.expectedStars);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(a->CurrentState(), TaskState::Active);
}

// When pending is above zero, that amount is refunded whatever the task costs now: 10 + 1 = 11 for
// a cost of 5, and also for a cost of -5. It is refunded even when the saved task is not on the
// map. With nothing pending, the current cost is the fallback: 10 + 3 = 13.
INSTANTIATE_TEST_SUITE_P(ContentChanged, PaidRestoreTest,
                         ::testing::Values(PaidRestoreCase{"CostRoseSincePaying", "a", 1, 5, 11},
                                           PaidRestoreCase{"CostFellSincePaying", "a", 3, 1, 13},
                                           PaidRestoreCase{"FreeNowButPaidBefore", "a", 2, 0, 12},
                                           PaidRestoreCase{"NegativeCostNow", "a", 1, -5, 11},
                                           PaidRestoreCase{"TaskGoneFromTheMap", "gone", 2, 1, 12},
                                           PaidRestoreCase{"NothingHeldOnThisDeviceRefundsTheCost", "a", 0, 3, 13}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KoMetaFixture, AnUnknownSavedStateIsLoggedAndRestoredAsLocked) {
    Player().UpdateTaskState("a", "Finished");
    // The unfinished prerequisite keeps a from being unlocked during set-up, so the locked state
    // checked below can be seen. The one active task is pre.
    auto pre = Task(Data("pre"));
    auto a = Task(Data("a", 1, {pre->_taskData}));
    Day({pre, a});
    KoTaskManager& manager = SetUpMap();
    EXPECT_EQ(a->CurrentState(), TaskState::Locked);
    EXPECT_EQ(manager.ActiveTasks().size(), 1u);
    EXPECT_TRUE(LogContains("Unknown task state 'Finished' saved for task 'a'"));
}

// Finishing day 1 moves the manager to day 2 and activates its first task in memory, while the
// saved record still reads "Locked".
TEST_F(KoMetaFixture, CompletingTheLastTaskOfADayStartsTheNextDay) {
    auto a = Task(Data("a"));
    auto d2 = Task(Data("d2"));
    Day({a});
    Day({d2});
    KoTaskManager& manager = SetUpMap();
    EXPECT_EQ(manager.CompleteTask(a.get()), nullptr);
    EXPECT_EQ(manager.CurrentDay(), 2);
    EXPECT_EQ(d2->CurrentState(), TaskState::Active);
    EXPECT_EQ(Player().GetTaskState("d2"), "Locked");  // not saved as active
    ASSERT_EQ(manager.ActiveTasks().size(), 1u);
    // The last day stays current once done.
    manager.CompleteTask(d2.get());
    EXPECT_EQ(manager.CurrentDay(), 2);
    EXPECT_TRUE(manager.ActiveTasks().empty());
}

// The sub-tasks form a chain, s1 to s2 to s3, and the parent's current sub-task moves along it.
// Until the last one is done, the parent itself stays in the active list.
TEST_F(KoMetaFixture, TheLastSubTaskCompletesItsParent) {
    auto parent = Task(Data("p"));
    auto s1 = SubTask(Data("s1"));
    auto s2 = SubTask(Data("s2", 1, {s1->_taskData}));
    auto s3 = SubTask(Data("s3", 1, {s2->_taskData}));
    AddSubTasks(*parent, {s1, s2, s3});
    Day({parent, Task(Data("other"))});
    KoTaskManager& manager = SetUpMap();
    EXPECT_EQ(parent->GetCurrentSubTask(), s1.get());

    manager.CompleteTask(s1.get());
    manager.CompleteTask(s2.get());
    EXPECT_EQ(parent->CurrentState(), TaskState::Active);
    EXPECT_EQ(manager.ActiveTasks().front(), parent.get());
    EXPECT_EQ(parent->GetCurrentSubTask(), s3.get());
    manager.CompleteTask(s3.get());
    EXPECT_EQ(parent->CurrentState(), TaskState::Complete);
    EXPECT_EQ(Player().GetTaskState("p"), "Complete");
    EXPECT_EQ(manager.ActiveTasks().size(), 1u);
    // With no sub-task left to do, the parent returns itself instead of null.
    EXPECT_EQ(parent->GetCurrentSubTask(), parent.get());
    ASSERT_EQ(manager.RecentlyCompletedTasks().size(), 1u);  // the parent once
}

// a unlocks both b and c. b comes first in the list, but its convergent sequence has no events and
// is passed over, so c's is returned. Null means that no newly unlocked task had anything to play.
TEST_F(KoMetaFixture, CompletionReturnsTheFirstConvergentSequenceWithEvents) {
    auto a = Task(Data("a"));
    auto b = Task(Data("b", 1, {a->_taskData}));  // unlocks, no events
    auto c = Task(Data("c", 1, {a->_taskData}));
    c->_convergentTaskSequence->_taskEvents.push_back(KoTaskEvent{KoTaskEvent::TaskEventType::GoToPuzzle, nullptr});
    auto alone = Task(Data("alone"));
    Day({a, b, c, alone, Task(Data("last", 1, {b->_taskData}))});
    KoTaskManager& manager = SetUpMap();
    EXPECT_EQ(manager.CompleteTask(alone.get()), nullptr);  // unlocks nothing
    EXPECT_EQ(manager.CompleteTask(a.get()), c->ConvergentTaskSequence());
}

// Uses one task of each kind: affordable, too dear, one with a sub-task, and one excluded from
// progress. The counts below differ in which of these they include.
TEST_F(KoMetaFixture, AffordabilityAndProgressCounts) {
    auto cheap = Task(Data("cheap", 2));
    auto dear = Task(Data("dear", 5));
    auto withSubs = Task(Data("subs", 1));
    AddSubTasks(*withSubs, {SubTask(Data("s1", 4))});
    auto excluded = Task(Data("x", 1));
    excluded->_taskData->_excludeFromProgress = true;
    Day({cheap, dear, withSubs, excluded});
    KoTaskManager& manager = SetUpMap();

    Player().Stars->SetValue(0);
    EXPECT_EQ(manager.GetNumAffordableTasks(), 0);
    EXPECT_FALSE(manager.CanPlayerAffordTask());
    EXPECT_TRUE(manager.CanPlayerAffordTaskEventually());  // levels remain
    Player().Stars->SetValue(3);
    EXPECT_TRUE(manager.CanPlayerAffordTask());
    // A task with sub-tasks is judged by its current sub-task's cost, not its own: "subs" costs 1,
    // but s1 costs 4, so it joins the count at 4 stars and not at 3.
    EXPECT_EQ(manager.GetNumAffordableTasks(), 2);  // cheap and the excluded one; subs' sub-task costs 4
    Player().Stars->SetValue(4);
    EXPECT_EQ(manager.GetNumAffordableTasks(), 3);
    // The total takes in parent, sub-task and excluded task alike: 2 + 5 + 1 + 4 + 1 = 13. A day
    // that does not exist totals 0.
    EXPECT_EQ(manager.GetTotalStarsInDay(), 13);
    EXPECT_EQ(manager.GetTotalStarsInDay(2), 0);

    // Unlike the star total, this leaves out the excluded task. Two of the four are then
    // completed, which gives 50 percent.
    EXPECT_EQ(manager.NumTasksInDay(), 4);  // three tasks and one sub-task
    manager.CompleteTask(cheap.get());
    manager.CompleteTask(dear.get());
    EXPECT_EQ(manager.GetCompletionPercentage(), 50);
}

// The percentage is cut off, not rounded: 200 / 3 is 66.67 and reads 66.
TEST_F(KoMetaFixture, TwoOfThreeIsSixtySixPercent) {
    auto a = Task(Data("a"));
    auto b = Task(Data("b"));
    Day({a, b, Task(Data("c"))});
    KoTaskManager& manager = SetUpMap();
    manager.CompleteTask(a.get());
    manager.CompleteTask(b.get());
    EXPECT_EQ(manager.GetCompletionPercentage(), 66);
}

// Content counts as server-locked when the locked-content file is there and a single task is
// active. Completing the second task is what changes the answer here.
TEST_F(KoMetaFixture, ServerLockedContentNeedsTheOneActiveTaskAndTheFile) {
    WriteConfig(R"("LockedContent": "g-locked")");
    auto locked = Task(Data("locked"));
    auto other = Task(Data("other"));
    Day({locked, other});
    KoTaskManager& manager = SetUpMap();
    EXPECT_FALSE(manager.IsServerLockedContent());  // two active tasks
    manager.CompleteTask(other.get());
    EXPECT_TRUE(manager.IsServerLockedContent());
}

// The other half of the rule: one active task is not enough without the file.
TEST_F(KoMetaFixture, WithoutTheLockedContentFileNothingIsServerLocked) {
    auto locked = Task(Data("locked"));
    Day({locked});
    EXPECT_FALSE(SetUpMap().IsServerLockedContent());
}

// Restoring walks through finished days until it meets one with work left. Days 1 and 2 are
// complete; on day 3, d3a is done, which unlocks d3b and saves it as active.
TEST_F(KoMetaFixture, RestoringTwoAndAHalfDaysMakesDayThreeCurrent) {
    for (const char* id : {"d1a", "d1b", "d2a", "d3a"}) Player().UpdateTaskState(id, "Complete");
    auto d1a = Task(Data("d1a"));
    auto d1b = Task(Data("d1b", 1, {d1a->_taskData}));
    auto d2a = Task(Data("d2a"));
    auto d3a = Task(Data("d3a"));
    auto d3b = Task(Data("d3b", 1, {d3a->_taskData}));
    Day({d1a, d1b});
    Day({d2a});
    Day({d3a, d3b});
    sound->cues.clear();
    KoTaskManager& manager = SetUpMap();
    EXPECT_EQ(manager.CurrentDay(), 3);
    EXPECT_EQ(d1b->CurrentState(), TaskState::Complete);
    EXPECT_EQ(d2a->CurrentState(), TaskState::Complete);
    EXPECT_EQ(d3b->CurrentState(), TaskState::Active);
    EXPECT_EQ(Player().GetTaskState("d3b"), "Active");
    // Counts the current day alone: d3a, and not the three tasks completed on earlier days.
    EXPECT_EQ(manager.NumCompletedTasks(), 1);
    ASSERT_EQ(manager.ActiveTasks().size(), 1u);
    EXPECT_EQ(manager.ActiveTasks().front(), d3b.get());
}

// In Lock mode the completion is turned into a refund: paying 2 of 5 leaves 3, and CompleteTask()
// brings the stars back to 5 with nothing pending. The task returns to active, so no sequence
// follows.
TEST_F(KoMetaFixture, LockModeHandsTheStarsBackAndKeepsTheTaskActive) {
    auto a = Task(Data("a", 2));
    Day({a, Task(Data("b"))});
    KoTaskManager& manager = SetUpMap();
    manager.SetCurrentTaskMode(KoTaskManager::TaskMode::Lock);
    Player().Stars->SetValue(5);
    manager.PayForTask(*a);
    manager.BeginProcessingTaskSequence(a.get());
    EXPECT_EQ(manager.CompleteTask(a.get()), nullptr);
    EXPECT_EQ(Stars(), 5);
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(Player().GetTaskState("a"), "Active");
}

// Calls Complete() on the task itself, with no manager involved. Passing false leaves the saved
// task state at "Locked", yet the music cue is still played and stored under the map's key, and
// the ambience status still changes.
TEST_F(KoMetaFixture, CompleteWithoutSaveChangesMusicAndAmbienceOnly) {
    auto a = Task(Data("a"));
    a->_taskData->completeDynMusicClip = 4;
    a->Complete(false);
    EXPECT_EQ(sound->cues.back(), 4);
    EXPECT_EQ(Player().MapMusicCues->GetInt("Meadow", 0), 4);
    EXPECT_EQ(KoTaskBase::GetConditionalAmbienceStatus(), 1);
    EXPECT_EQ(Player().GetTaskState("a"), "Locked");
    // Without a save key there is nowhere to store a cue, so the 9 set next leaves the stored 4 in
    // place.
    sound->saveKey.reset();
    KoTaskBase::SetMapMusicCue(9);
    EXPECT_EQ(Player().MapMusicCues->GetInt("Meadow", 0), 4);
}

TEST_F(KoMetaFixture, ListValidationNamesTheFailingTask) {
    // The second entry has no data, so it fails. The message counts tasks from zero, which makes
    // it "task 1".
    auto list = Day({Task(Data("a")), std::make_shared<KoTask>()});
    std::string error;
    EXPECT_FALSE(list->EditorValidate(error));
    EXPECT_EQ(error, "Task list validation failed with the following error on task 1 of Day1: \nTask data is null.");
}

// Stands in for the translation tooling's info type, found by its name.
class VoDisplayTextInfo : public IVoDisplayTextInfo {
public:
    // The parameter types must match those registered with Constructor<> in the test below, since
    // that is how the tooling creates the object.
    VoDisplayTextInfo(IVoDisplayText* text, std::shared_ptr<IVoTextKeySuggestion> suggestion,
                      VoLocalizedSceneView* owner)
        : Text(text), Suggestion(std::move(suggestion)), Owner(owner) {}
    // Text and Owner are plain pointers into the view and are not owned here, so the view must
    // outlive this object. The suggestion is shared.
    IVoDisplayText* Text;
    std::shared_ptr<IVoTextKeySuggestion> Suggestion;
    VoLocalizedSceneView* Owner;
};

// The intro slide is reported to the tooling, keyed under the view's prefix.
TEST_F(KoMetaFixture, TheIntroSlideReportsItsKeySuggestion) {
    // A function-local static runs its initializer once per process, so repeating the test does
    // not register the type a second time.
    static const bool registered = [] {
        VoTypeList types(VoModuleNames::EditorEngine, "Quorvalen.Engine.Editor");
        types.Add<VoDisplayTextInfo, void>()
            .Constructor<IVoDisplayText*, std::shared_ptr<IVoTextKeySuggestion>, VoLocalizedSceneView*>()
            .Implements<IVoDisplayTextInfo>();
        return true;
    }();
    (void)registered;
    const VoDisplayTextInfoList infos = view->GetDisplayTextInfo();
    ASSERT_EQ(infos.size(), 1u);
    auto* info = dynamic_cast<VoDisplayTextInfo*>(infos[0].get());
    ASSERT_NE(info, nullptr);
    // Compares addresses: the info must point at the view's own slide and not at a copy.
    EXPECT_EQ(info->Text, &view->_introSlide);
    EXPECT_EQ(info->Owner, view.get());
    auto* key = dynamic_cast<VoTextKeySuggestion*>(info->Suggestion.get());
    ASSERT_NE(key, nullptr);
    // The parent prefix is placed after the slide's own key, and its space becomes a dot: "Forest
    // Trail" gives "IntroSlide.Forest.Trail".
    key->SetParentPrefix("Forest Trail");
    EXPECT_EQ(key->GetSuggestion(), std::optional<std::string>("IntroSlide.Forest.Trail"));
}

}  // namespace
