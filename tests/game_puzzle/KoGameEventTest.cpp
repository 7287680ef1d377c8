// Level events: the firing rule, goal-progress reports, every condition kind
// and comparator, goal texts, copies for the lookahead and the builders from
// event records.

#include <functional>

#include "game/config/KoConfigEventConditionUnion.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/level/KoEventConditionDelay.h"
#include "game/puzzle/level/KoEventConditionEmitCount.h"
#include "game/puzzle/level/KoEventConditionFillBoardWithGems.h"
#include "game/puzzle/level/KoEventConditionGetGem.h"
#include "game/puzzle/level/KoEventConditionGetVariable.h"
#include "game/puzzle/level/KoEventConditionLevelStart.h"
#include "game/puzzle/level/KoEventConditionPopulation.h"
#include "game/puzzle/level/KoEventConditionShifterUsed.h"
#include "game/puzzle/level/KoEventConditionSpinButtonEnabled.h"
#include "game/puzzle/level/KoEventConditionTrickCount.h"
#include "game/puzzle/level/KoEventConditionUIAction.h"
#include "game/puzzle/level/KoEventConditionUnknown.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemGroupEmitted.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "game/puzzle/results/KoMoveResultsUIAction.h"
#include "tests/game_puzzle/KoLevelEventsTestSupport.h"

namespace {

using namespace events_test;
using Tag = KoGemPiece::Tag;

// The filter is immutable and shared, so conditions and their copies can hold the same one without
// affecting each other.
std::shared_ptr<const KoGemFilter> Requires(Tag tag) {
    return std::make_shared<const KoGemFilter>(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(tag));
}

// Each call builds a new condition with its own count, so two events built from RedGems never
// share progress. With the default comparator the condition is met once the count reaches the
// requirement and stays met above it.
std::shared_ptr<KoEventConditionGetGem> RedGems(
    int requirement, KoEventConditionGetGem::Comparator comparator = KoEventConditionGetGem::Comparator::GreaterEqual) {
    return std::make_shared<KoEventConditionGetGem>(Requires(Tag::Red), requirement, comparator);
}

// Google Test constructs a new fixture for each test, so the goal name, level table and recorded
// nodes never carry over from one test to the next.
class KoGameEventTest : public LevelEventsTest {
protected:
    KoGameLogic logic;
    // One recorder can serve several events in a test. Its node list then holds the firings of all
    // of them in order, which is why some tests check a running total.
    std::shared_ptr<RecordingPayload> payload = std::make_shared<RecordingPayload>();
};

// Shows that a node is offered to all conditions even when an earlier one has failed, and that
// firing takes all of them being met at once. The delay needs 2 and the gem condition 1, so they
// are met at different nodes.
TEST_F(KoGameEventTest, EveryConditionCountsEveryNodeAndFiringResetsThem) {
    auto gems = RedGems(1);
    auto delay = std::make_shared<KoEventConditionDelay>(2);
    auto event = MakeEvent("E", {gems, delay}, {payload});
    PutLevel(logic, {event});

    // The get-gem condition fails first; the delay counts all the same.
    Tree move(Entry(Reason::Matching));
    event->ProcessMoveResults(move.get(), logic);
    // The delay stands second in the list. A check that stopped at the unmet gem condition would
    // leave it at 0 here.
    EXPECT_EQ(delay->GetProgress(), 1.0f);
    Tree matched(Destroyed(logic, Tag::Red));
    // The gem condition is now met with 1 of 1, but a destroyed gem is no move for the delay,
    // which stays at 1 of 2 and holds the event back.
    event->ProcessMoveResults(matched.get(), logic);
    EXPECT_TRUE(payload->nodes.empty());
    Tree second(Entry(Reason::FiringBurst));
    event->ProcessMoveResults(second.get(), logic);
    ASSERT_EQ(payload->nodes.size(), 1u);
    // The payload gets the node that completed the last condition, not the one that met the gem
    // condition earlier.
    EXPECT_EQ(payload->nodes[0], second.get());
    EXPECT_EQ(payload->names[0], "E");
    // Firing starts both counts again, so the next firing needs another red gem and two more
    // moves.
    EXPECT_EQ(gems->GetProgress(), 0.0f);
    EXPECT_EQ(delay->GetProgress(), 0.0f);
    EXPECT_TRUE(event->FiredThisTurn);
}

// The limit holds back the payload, not the counting: an event that has fired this turn goes on
// counting nodes until the next turn lets it fire again.
TEST_F(KoGameEventTest, LimitedEventCountsButFiresOncePerTurn) {
    auto delay = std::make_shared<KoEventConditionDelay>(1);
    auto event = MakeEvent("E", {delay}, {payload});
    event->LimitFiring = true;
    auto level = PutLevel(logic, {event});
    Tree move(Entry(Reason::Matching));
    event->ProcessMoveResults(move.get(), logic);
    event->ProcessMoveResults(move.get(), logic);
    event->ProcessMoveResults(move.get(), logic);
    EXPECT_EQ(payload->nodes.size(), 1u);
    // The first node fires and resets the count to 0. The second and third are counted but cannot
    // fire, so nothing resets them and the count stands at 2.
    EXPECT_EQ(delay->GetProgress(), 2.0f);
    // The turn start clears FiredThisTurn. The next node then finds the delay met and fires at
    // once, giving the second recorded node.
    level->ProcessTurnStart();
    EXPECT_FALSE(event->FiredThisTurn);
    event->ProcessMoveResults(move.get(), logic);
    EXPECT_EQ(payload->nodes.size(), 2u);

    // Without the limit, every met node fires; no conditions: every node.
    auto free = MakeEvent("F", {}, {payload});
    // An empty condition list counts as met, so both calls fire, and the shared recorder goes from
    // 2 nodes to 4.
    free->ProcessMoveResults(move.get(), logic);
    free->ProcessMoveResults(move.get(), logic);
    EXPECT_EQ(payload->nodes.size(), 4u);
}

// An inactive event does not pass nodes on to its conditions, so what happens before it is
// activated is not credited to it later.
TEST_F(KoGameEventTest, InactiveEventLosesWhatItSees) {
    auto gems = RedGems(1);
    auto event = MakeEvent("E", {gems}, {payload});
    event->Active = false;
    PutLevel(logic, {event});
    Tree matched(Destroyed(logic, Tag::Red));
    event->ProcessMoveResults(matched.get(), logic);
    EXPECT_EQ(gems->GetProgress(), 0.0f);
    EXPECT_TRUE(payload->nodes.empty());
}

// Children of the node that are goal-progress results, as (old, new).
std::vector<std::pair<float, float>> ProgressOf(KoMoveResults* node) {
    // Looks at direct children only, in the order they were added. A report is expected on the
    // very node that caused it, so one hung deeper in the tree would not be found.
    std::vector<std::pair<float, float>> found;
    for (int i = 0; i < node->GetNumberOfResultingActions(); ++i) {
        // As gives null for a child of another type, so other results on the node are skipped.
        if (auto* progress = node->ResultingAction(i)->As<KoMoveResultsGoalProgress>())
            found.emplace_back(progress->OldProgressValue, progress->NewProgressValue);
    }
    return found;
}

// The goal needs 5 red gems. Four come in one tree and the fifth in a second, so the reports run
// from (0, 1) to (4, 5) across two passes, and the payload runs at the fifth.
TEST_F(KoGameEventTest, CurrentGoalReportsEachStepUntilMet) {
    auto gems = RedGems(5);
    // A delay of 0 is met from the start, so it never holds the goal back or adds a report. It
    // puts the gem condition at index 1, which makes the ConditionIndex check below tell more than
    // a default 0 would.
    auto goal = MakeEvent("Goal", {std::make_shared<KoEventConditionDelay>(0), gems}, {payload});
    auto level = PutLevel(logic, {goal});
    logic.GoalEventName = "Goal";

    Tree first(Entry(Reason::Matching));
    std::vector<KoMoveResults*> destroyed;
    for (int i = 0; i < 4; ++i) {
        destroyed.push_back(Destroyed(logic, Tag::Red, KoMoveResultsGemPieceDestroyed::Reason::FullyMatched, 0.1f * i));
        first->AddResultingAction(destroyed.back());
    }
    level->ProcessMoveResults(first.get(), logic);
    for (int i = 0; i < 4; ++i) {
        // The size is asserted first because the next line indexes the list. It also shows that
        // the delay adds no second report.
        ASSERT_EQ(ProgressOf(destroyed[i]).size(), 1u) << i;
        EXPECT_EQ(ProgressOf(destroyed[i])[0], std::make_pair(float(i), float(i + 1)));
        const auto* report = destroyed[i]->ResultingAction(0)->As<KoMoveResultsGoalProgress>();
        EXPECT_EQ(report->EventName, "Goal");
        EXPECT_EQ(report->ConditionIndex, 1);
    }
    EXPECT_TRUE(payload->nodes.empty());

    Tree second(Destroyed(logic, Tag::Red));
    level->ProcessMoveResults(second.get(), logic);
    // The report of the meeting step still shows 5, although the event fires at this same node and
    // its count starts again. Progress is therefore reported before the reset.
    EXPECT_EQ(ProgressOf(second.get()), (std::vector<std::pair<float, float>>{{4.0f, 5.0f}}));
    EXPECT_EQ(payload->nodes.size(), 1u);

    // Not the current goal, or already met: no report.
    logic.GoalEventName = "Other";
    Tree other(Destroyed(logic, Tag::Red));
    level->ProcessMoveResults(other.get(), logic);
    EXPECT_TRUE(ProgressOf(other.get()).empty());
    logic.GoalEventName = "Goal";
    // With a requirement of 0 the condition is met at count 0, so the step from 0 to 1 starts out
    // met and is not reported.
    auto met = RedGems(0);
    auto metGoal = MakeEvent("Goal", {met});
    // metGoal has to be in the logic's table to be the current goal. Otherwise the lack of a
    // report would come from its not being the goal, and the test would show nothing about met
    // conditions.
    PutLevel(logic, {metGoal});
    Tree late(Destroyed(logic, Tag::Red));
    metGoal->ProcessMoveResults(late.get(), logic);
    EXPECT_TRUE(ProgressOf(late.get()).empty());
}

// Compares IsCurrentGoal with a plain lookup by name while events are renamed and the goal
// changes, so an answer remembered from an earlier step would show up as a mismatch.
TEST_F(KoGameEventTest, TheCurrentGoalIsTheFirstEventOfTheGoalName) {
    // As the name lookup finds it: a renamed event may share a name, and
    // then only the earlier one is the goal; an event outside the table
    // never is.
    auto first = MakeEvent("A", {RedGems(1)});
    auto second = MakeEvent("B", {RedGems(1)});
    auto third = MakeEvent("C", {RedGems(1)});
    auto level = PutLevel(logic, {first, second, third});
    // It shares the name B with an event in the table but is not in the table itself, so a
    // comparison of names alone would wrongly take it for the goal.
    auto outside = MakeEvent("B", {RedGems(1)});
    // The reference answer compares addresses as well as names, since after a rename two events
    // can both carry the goal's name.
    const auto lookup = [&](const KoGameEvent& event) {
        return event.Name == logic.GoalEventName && level->GetNamedEvent(logic.GoalEventName) == &event;
    };
    struct Step {
        const char* Goal;
        // Null means that the step renames nothing and changes the goal name alone.
        KoGameEvent* Renamed;
        const char* NewName;
    };
    // Names last from step to step. Once third becomes B, the table reads A, B, B and second is
    // the goal for B. Renaming second to X passes the goal to third, and renaming first to B then
    // takes it from third. The goals "", C and Z match no event at their steps.
    const Step steps[] = {{"B", nullptr, ""},      {"A", nullptr, ""}, {"", nullptr, ""},
                          {"C", third.get(), "B"}, {"B", nullptr, ""}, {"B", second.get(), "X"},
                          {"B", first.get(), "B"}, {"X", nullptr, ""}, {"Z", nullptr, ""}};
    int current = 0;
    for (const Step& step : steps) {
        // The rename comes before the check, so each step is judged by the table as it stands
        // after its own change.
        if (step.Renamed != nullptr) step.Renamed->Name = step.NewName;
        logic.GoalEventName = step.Goal;
        for (const KoGameEvent* event : {first.get(), second.get(), third.get(), outside.get()}) {
            EXPECT_EQ(event->IsCurrentGoal(logic), lookup(*event)) << step.Goal << " " << event->Name;
            // Counts the hits so that two functions that both said no throughout could not pass.
            current += event->IsCurrentGoal(logic) ? 1 : 0;
        }
    }
    // Six of the steps have a current goal: the agreement is not all misses.
    EXPECT_EQ(current, 6);
}

// Names the logic's goal, as a test may do from inside a pass.
class NameGoal : public KoEventPayload {
public:
    explicit NameGoal(std::string goal) : _goal(std::move(goal)) {}
    // Changes the goal in the middle of a pass. Events later in the table see the new name at the
    // same node, while earlier ones see it from the next node on.
    void Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const override { logic.GoalEventName = _goal; }

private:
    std::string _goal;
};

// The expected reports depend on the pass going node by node and, for each node, through the table
// in order. If Goal were shown all four nodes before Switch saw any, it would report four steps
// instead of two.
TEST_F(KoGameEventTest, TheCurrentGoalFollowsAPayloadWithinAPassAndTheTableAcrossPasses) {
    // Goal reports the red gems while it is the goal; Switch, after it in
    // the table, names another goal at every second red gem. A later pass
    // renames Goal's event away: a later event of its name is the goal then.
    auto goal = MakeEvent("Goal", {RedGems(10)});
    // Counts to 2, fires and starts again, so it fires at the second and the fourth red gem. The
    // second firing names Other again and changes nothing.
    auto switcher = MakeEvent("Switch", {RedGems(2)}, {std::make_shared<NameGoal>("Other")});
    auto other = MakeEvent("Other", {RedGems(10)});
    auto level = PutLevel(logic, {goal, switcher, other});
    logic.GoalEventName = "Goal";

    Tree tree(Entry(Reason::Matching));
    std::vector<KoMoveResults*> destroyed;
    for (int i = 0; i < 4; ++i) {
        destroyed.push_back(Destroyed(logic, Tag::Red, KoMoveResultsGemPieceDestroyed::Reason::FullyMatched, 0.1f * i));
        tree->AddResultingAction(destroyed.back());
    }
    // At the second gem Goal goes from 1 to 2 and reports, Switch fires, and Other then reports
    // its own step from 1 to 2. That node therefore carries two reports.
    level->ProcessMoveResults(tree.get(), logic);
    // Goal reports the first two; Other, after Switch, from the second on.
    const std::vector<std::vector<std::pair<float, float>>> expected = {
        {{0.0f, 1.0f}}, {{1.0f, 2.0f}, {1.0f, 2.0f}}, {{2.0f, 3.0f}}, {{3.0f, 4.0f}}};
    for (std::size_t i = 0; i < destroyed.size(); ++i) EXPECT_EQ(ProgressOf(destroyed[i]), expected[i]) << i;
    EXPECT_EQ(logic.GoalEventName, "Other");

    // Between passes: the name and the table as they are then.
    switcher->Active = false;
    logic.GoalEventName = "Goal";
    Tree again(Destroyed(logic, Tag::Red));
    level->ProcessMoveResults(again.get(), logic);
    // Goal kept counting while it was not the goal, though without reports, so it resumes at 4 and
    // not at 2.
    EXPECT_EQ(ProgressOf(again.get()), (std::vector<std::pair<float, float>>{{4.0f, 5.0f}}));
    goal->Name = "Renamed";
    other->Name = "Goal";
    Tree renamed(Destroyed(logic, Tag::Red));
    level->ProcessMoveResults(renamed.get(), logic);
    // Other has counted five gems by now and reports its own step from 5 to 6. Taking over the
    // name does not take over the count of the event that had it.
    EXPECT_EQ(ProgressOf(renamed.get()), (std::vector<std::pair<float, float>>{{5.0f, 6.0f}}));
    EXPECT_FALSE(goal->IsCurrentGoal(logic));
    EXPECT_TRUE(other->IsCurrentGoal(logic));
}

// Each row has a requirement of 2 and shows the given number of red gems, covering each comparator
// on its met and unmet side. A value outside the enumeration is never met, even when the count
// equals the requirement.
TEST_F(KoGameEventTest, ComparatorsCompareTheCountWithTheRequirement) {
    using C = KoEventConditionGetGem::Comparator;
    struct Row {
        C comparator;
        int count;
        bool met;
    };
    const Row rows[] = {{C::Greater, 3, true},   {C::Greater, 2, false},       {C::Less, 1, true},
                        {C::Less, 2, false},     {C::GreaterEqual, 2, true},   {C::GreaterEqual, 1, false},
                        {C::LessEqual, 2, true}, {C::LessEqual, 3, false},     {C::Equal, 2, true},
                        {C::Equal, 3, false},    {static_cast<C>(9), 2, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(VoEnumToText(row.comparator)) + " " + std::to_string(row.count));
        auto condition = RedGems(2, row.comparator);
        for (int i = 0; i < row.count; ++i) {
            Tree node(Destroyed(logic, Tag::Red));
            // The count is built up one node at a time. The owning event is a temporary that lives
            // until the end of this statement, which is long enough for the call.
            condition->CheckForMet(node.get(), &logic, MakeEvent("E", {}).get());
        }
        // Tested after the last node and not on the way, because Less and LessEqual can be met at
        // first and lose it as the count grows. LessEqual with 2 is met after two gems and no
        // longer after three.
        EXPECT_EQ(condition->WasMet(&logic), row.met);
    }
    // Less is met before anything is counted, so its event fires at once.
    auto less = MakeEvent("L", {RedGems(1, C::Less)}, {payload});
    Tree anything(Entry(Reason::Spin));
    // The spin entry adds nothing to the gem count. The event fires because 0 is less than 1.
    less->ProcessMoveResults(anything.get(), logic);
    EXPECT_EQ(payload->nodes.size(), 1u);
}

// One node shown to a fresh condition: what CheckForMet says, and WasMet after.
struct KindRow {
    const char* name;
    // A factory and not an instance, so that no count or flag from one row can reach another.
    std::function<std::shared_ptr<KoEventCondition>()> condition;
    // Takes the logic because pieces and groups are made in that logic's arena.
    std::function<KoMoveResults*(KoGameLogic&)> node;
    // What CheckForMet returns for the node, which can differ from the lasting state in the next
    // field.
    bool checked;
    // What WasMet says once the node has been shown. The level start row has true for the check
    // and false here, so that condition holds for its node and leaves no lasting mark.
    bool met;
};

// Pairs each condition kind with nodes it should count and near misses it should ignore, such as
// the right node type with the wrong reason. The helpers below build the factories that the table
// uses.
TEST_F(KoGameEventTest, EachConditionKindCountsItsOwnNodes) {
    using D = KoMoveResultsGemPieceDestroyed::Reason;
    using M = KoMoveResultsGemGroupMoved::Reason;
    using U = KoMoveResultsUIAction::Reason;
    using UI = KoEventConditionUIAction::UIType;
    // The tests tap {3, 4}, which is listed, and {4, 3}, which is not, so a comparison that mixed
    // up the two coordinates would fail.
    auto squares = std::make_shared<const std::vector<VoPointInt2d>>(std::vector<VoPointInt2d>{{1, 2}, {3, 4}});
    auto gemGroup = [](KoGameLogic& l) {
        return rules_test::Group(l.Arena(), {rules_test::Piece(l.Arena(), {Tag::Red})});
    };
    // The returned function runs after this helper has ended, so it captures its values by copy. A
    // reference to the reason parameter would dangle by then. The helpers below do the same.
    auto moved = [gemGroup](M reason) {
        return [gemGroup, reason](KoGameLogic& l) -> KoMoveResults* {
            return KoMoveResultsGemGroupMoved::GetFromPool(0, reason, {}, {}, gemGroup(l), 1.0f);
        };
    };
    auto tap = [](U reason, VoPointInt2d at = {0, 0}) {
        return
            [reason, at](KoGameLogic&) -> KoMoveResults* { return KoMoveResultsUIAction::GetFromPool(0, reason, at); };
    };
    auto entry = [](Reason reason) { return [reason](KoGameLogic&) -> KoMoveResults* { return Entry(reason); }; };
    auto destroyed = [](D reason) {
        return [reason](KoGameLogic& l) -> KoMoveResults* { return Destroyed(l, Tag::Red, reason); };
    };
    auto emitted = [gemGroup](const char* mix) {
        return [gemGroup, mix](KoGameLogic& l) -> KoMoveResults* {
            return KoMoveResultsGemGroupEmitted::GetFromPool(0, gemGroup(l), mix);
        };
    };
    // The same piece is passed as the created piece and as the sole member of its group, so both
    // parts of the node speak of one gem.
    auto created = [](Tag tag) {
        return [tag](KoGameLogic& l) -> KoMoveResults* {
            KoGemPiece* piece = rules_test::Piece(l.Arena(), {tag});
            return KoMoveResultsGemPieceCreated::GetFromPool(0, KoMoveResultsGemPieceCreated::Reason::BoardRefill, {},
                                                             piece, rules_test::Group(l.Arena(), {piece}), 0, nullptr);
        };
    };
    auto getGem = [] { return RedGems(1); };
    auto delay = [] { return std::make_shared<KoEventConditionDelay>(1); };
    auto emit = [] {
        return std::make_shared<KoEventConditionEmitCount>("Board", 1,
                                                           KoEventConditionEmitCount::Comparator::GreaterEqual);
    };
    auto uiAction = [squares](UI type) {
        return [squares, type] { return std::make_shared<KoEventConditionUIAction>(type, squares); };
    };
    // Columns are the trace name, the condition, the node, the result of CheckForMet and the
    // result of WasMet. The logic has an empty board and is not in real play, which decides the
    // population, legal square, variable and trick rows.
    const KindRow rows[] = {
        {"get gem: matched red", getGem, destroyed(D::FullyMatched), true, true},
        {"get gem: red spun away", getGem, destroyed(D::SpunAway), false, false},
        {"get gem: covered", getGem, destroyed(D::Covered), false, false},
        {"delay: matching", delay, entry(Reason::Matching), true, true},
        {"delay: firing", delay, entry(Reason::FiringBurst), true, true},
        {"delay: hammer", delay, entry(Reason::UsingHammer), true, true},
        {"delay: reel laser", delay, entry(Reason::ReelLaser), false, false},
        {"delay: spin", delay, entry(Reason::Spin), false, false},
        {"emit: its mix", emit, emitted("Board"), true, true},
        {"emit: other case", emit, emitted("board"), false, false},
        {"fill board: created red before a recount",
         [] { return std::make_shared<KoEventConditionFillBoardWithGems>(Requires(Tag::Red)); }, created(Tag::Red),
         false, false},
        {"level start: its entry", [] { return std::make_shared<KoEventConditionLevelStart>(); },
         entry(Reason::LevelStart), true, false},
        {"level start: other entry", [] { return std::make_shared<KoEventConditionLevelStart>(); }, entry(Reason::Spin),
         false, false},
        {"shifter: shifted", [] { return std::make_shared<KoEventConditionShifterUsed>(); }, moved(M::ShiftedByPlayer),
         true, true},
        {"shifter: displaced", [] { return std::make_shared<KoEventConditionShifterUsed>(); },
         moved(M::DisplacedByShifter), true, true},
        {"shifter: dropped", [] { return std::make_shared<KoEventConditionShifterUsed>(); }, moved(M::PieceDrop), false,
         false},
        {"spin button: game-over check, no shot", [] { return std::make_shared<KoEventConditionSpinButtonEnabled>(); },
         entry(Reason::CheckForGameOver), true, true},
        {"spin button: other entry", [] { return std::make_shared<KoEventConditionSpinButtonEnabled>(); },
         entry(Reason::Spin), false, false},
        {"population: recount without red",
         [] {
             // The board holds no red gem, so the count is 0 and falls short of 1.
             return std::make_shared<KoEventConditionPopulation>(Requires(Tag::Red), 1,
                                                                 KoEventConditionPopulation::Comparator::GreaterEqual);
         },
         entry(Reason::Spin), false, false},
        {"population: none left",
         [] {
             // 0 is at most 0, so the condition is met at a node that has nothing to do with gems.
             // The count comes from the board and not from the node shown.
             return std::make_shared<KoEventConditionPopulation>(Requires(Tag::Red), 0,
                                                                 KoEventConditionPopulation::Comparator::LessEqual);
         },
         entry(Reason::Spin), true, true},
        {"variable: not really playing", [] { return std::make_shared<KoEventConditionGetVariable>("Seen", false); },
         entry(Reason::Spin), false, false},
        {"trick count: not really playing",
         [] {
             // With GreaterEqual and 0, a player with no tricks at all would meet this, so the
             // expected false must come from the logic not really playing and not from the number.
             return std::make_shared<KoEventConditionTrickCount>(KoEventConditionTrickCount::TrickType::Hammer,
                                                                 KoEventConditionTrickCount::Comparator::GreaterEqual,
                                                                 0);
         },
         entry(Reason::Spin), false, false},
        {"ui: spin button", uiAction(UI::SpinButton), tap(U::SpinButton), true, true},
        {"ui: spin wants the button", uiAction(UI::SpinButton), tap(U::BoardCell), false, false},
        {"ui: any square", uiAction(UI::AnyBoardSquare), tap(U::BoardCell), true, true},
        {"ui: legal square, none legal", uiAction(UI::LegalBoardSquare), tap(U::BoardCell), false, false},
        {"ui: specific square listed", uiAction(UI::SpecificBoardSquare), tap(U::BoardCell, {3, 4}), true, true},
        {"ui: specific square not listed", uiAction(UI::SpecificBoardSquare), tap(U::BoardCell, {4, 3}), false, false},
        {"ui: hammer", uiAction(UI::HammerTrick), tap(U::HammerTrick), true, true},
        {"ui: shifter", uiAction(UI::ShifterTrick), tap(U::ShifterTrick), true, true},
        {"ui: continue", uiAction(UI::ContinueButton), tap(U::ContinueButton), true, true},
        {"ui: continue wants its button", uiAction(UI::ContinueButton), tap(U::HammerTrick), false, false},
        {"ui: unknown type", uiAction(static_cast<UI>(7)), tap(U::SpinButton), false, false},
    };
    // Has no conditions and is not the current goal. It merely stands in as the event that
    // CheckForMet is handed.
    auto owner = MakeEvent("E", {});
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto condition = row.condition();
        Tree node(row.node(logic));
        // The order matters: CheckForMet changes the condition's state, and the WasMet check below
        // reads what it left behind.
        EXPECT_EQ(condition->CheckForMet(node.get(), &logic, owner.get()), row.checked);
        EXPECT_EQ(condition->WasMet(&logic), row.met);
        // A null node is never met, and never counted.
        EXPECT_FALSE(condition->CheckForMet(nullptr, &logic, owner.get()) && !row.met);
    }
}

// A shifter move and a match arrive as different nodes. Unless the flag outlasted its own node,
// the two conditions could never be met together and the event could not fire.
TEST_F(KoGameEventTest, FlagConditionsStayMetUntilTheirEventFires) {
    auto shifter = std::make_shared<KoEventConditionShifterUsed>();
    auto event = MakeEvent("E", {shifter, std::make_shared<KoEventConditionDelay>(1)}, {payload});
    PutLevel(logic, {event});
    KoGemGroup* group = rules_test::Group(logic.Arena(), {rules_test::Piece(logic.Arena(), {Tag::Red})});
    Tree shift(KoMoveResultsGemGroupMoved::GetFromPool(0, KoMoveResultsGemGroupMoved::Reason::ShiftedByPlayer, {}, {},
                                                       group, 1));
    Tree drop(
        KoMoveResultsGemGroupMoved::GetFromPool(0, KoMoveResultsGemGroupMoved::Reason::PieceDrop, {}, {}, group, 1));
    // Sets the shifter flag. The delay is still at 0 of 1, so the event does not fire and the flag
    // is kept.
    event->ProcessMoveResults(shift.get(), logic);
    // A dropped piece does not set the flag on a fresh condition, so the true here comes from the
    // earlier shift.
    EXPECT_TRUE(shifter->CheckForMet(drop.get(), &logic, event.get()));
    Tree move(Entry(Reason::Matching));
    event->ProcessMoveResults(move.get(), logic);
    EXPECT_EQ(payload->nodes.size(), 1u);
    // Firing clears the flag, so the next firing needs a new shifter move.
    EXPECT_FALSE(shifter->WasMet(&logic));
    EXPECT_EQ(shifter->GetProgress(), 0.0f);
}

// The requirement is worked out from the board when it is counted. Three squares with invincible
// pieces leave 53 to fill, and the eight red gems, seven in one row and one below the gem layer,
// give a progress of 8.
TEST_F(KoGameEventTest, FillBoardNeedsEverySquareThatNoInvinciblePieceHolds) {
    auto fill = std::make_shared<KoEventConditionFillBoardWithGems>(Requires(Tag::Red));
    // Until the first count the requirement is -1, so code that reads it earlier must not take it
    // for a number of squares.
    EXPECT_EQ(fill->GetRequiredProgress(), -1.0f);
    auto goal = MakeEvent("Fill", {fill});
    PutLevel(logic, {goal});
    logic.GoalEventName = "Fill";
    KoBoard& board = logic.Board();
    for (int x = 0; x < 3; ++x)
        board.InsertGemAt(rules_test::Group(logic.Arena(), {rules_test::Piece(logic.Arena(), {Tag::Invincible})}), x, 0,
                          0);
    for (int x = 0; x < 7; ++x)
        board.InsertGemAt(rules_test::Group(logic.Arena(), {rules_test::Piece(logic.Arena(), {Tag::Red})}), x, 1, 0);
    // Red below the gem layer counts too.
    board.InsertGemAt(rules_test::Group(logic.Arena(), {rules_test::Piece(logic.Arena(), {Tag::Red})}), 0, 2, -1);
    // The recount hangs on this entry reason. A created red piece by itself leaves the condition
    // as it was, as the table of condition kinds shows.
    Tree count(Entry(Reason::CountingMechanics));
    EXPECT_FALSE(fill->CheckForMet(count.get(), &logic, goal.get()));
    EXPECT_EQ(fill->GetRequiredProgress(), 53.0f);
    EXPECT_EQ(fill->GetProgress(), 8.0f);
    // The event is the current goal, yet this first recount adds no progress report to the node.
    EXPECT_EQ(count->GetNumberOfResultingActions(), 0);
    // 53 required less 8 leaves 45. The gem name after it is empty, which leaves the trailing
    // space. In the short form below, progress past the requirement gives 0 and not a negative
    // number.
    EXPECT_EQ(fill->GetGoalText(8.0f, false, nullptr), "Make 45 ");
    EXPECT_EQ(fill->GetGoalText(60.0f, true, nullptr), "0");
    fill->ResetProgress();
    // A reset leaves the requirement worked out from the board in place and does not go back to
    // -1.
    EXPECT_EQ(fill->GetRequiredProgress(), 53.0f);
}

// A population is recounted at each node and not added up, so its reports differ from those of the
// gem condition: an unmet goal reports even when nothing has changed, as (0, 0).
TEST_F(KoGameEventTest, PopulationGoalReportsEveryNodeUntilMet) {
    auto population = std::make_shared<KoEventConditionPopulation>(
        Requires(Tag::Red), 2, KoEventConditionPopulation::Comparator::GreaterEqual);
    auto goal = MakeEvent("Have", {population});
    PutLevel(logic, {goal});
    logic.GoalEventName = "Have";
    Tree first(Entry(Reason::Spin));
    Tree second(Entry(Reason::Spin));
    goal->ProcessMoveResults(first.get(), logic);
    goal->ProcessMoveResults(second.get(), logic);
    EXPECT_EQ(ProgressOf(first.get()), (std::vector<std::pair<float, float>>{{0.0f, 0.0f}}));
    EXPECT_EQ(ProgressOf(second.get()), (std::vector<std::pair<float, float>>{{0.0f, 0.0f}}));
    for (int x = 0; x < 2; ++x)
        logic.Board().InsertGemAt(rules_test::Group(logic.Arena(), {rules_test::Piece(logic.Arena(), {Tag::Red})}), x,
                                  0, 0);
    // Straight to the condition: the firing would start it again.
    Tree third(Entry(Reason::Spin));
    population->CheckForMet(third.get(), &logic, goal.get());
    // Both red groups were placed between two nodes, so one step goes from 0 to 2. It is reported
    // because the condition was unmet before it.
    EXPECT_EQ(ProgressOf(third.get()), (std::vector<std::pair<float, float>>{{0.0f, 2.0f}}));
    Tree fourth(Entry(Reason::Spin));
    population->CheckForMet(fourth.get(), &logic, goal.get());
    // The count is still 2 and was met before this node, so there is nothing more to report.
    EXPECT_TRUE(ProgressOf(fourth.get()).empty());
}

// Every comparator and a requirement on either side of the count, as the
// second condition of the current goal and of another event: each step
// reports (old, new) exactly when it was not met before and its event is
// the goal, and says whether it is met now.
TEST_F(KoGameEventTest, PopulationStepsReportAsTheirComparatorSays) {
    using Comparator = KoEventConditionPopulation::Comparator;
    // A separate statement of what each comparator means, against which the condition's own
    // answers are checked.
    const auto compare = [](Comparator comparator, int count, int target) {
        switch (comparator) {
            case Comparator::Greater: return count > target;
            case Comparator::Less: return count < target;
            case Comparator::GreaterEqual: return count >= target;
            case Comparator::LessEqual: return count <= target;
            case Comparator::Equal: return count == target;
        }
        // The loops below pass named comparators only, so this is never reached. It gives the
        // function a result after a switch that has no default.
        return false;
    };
    for (Comparator comparator :
         {Comparator::Greater, Comparator::Less, Comparator::GreaterEqual, Comparator::LessEqual, Comparator::Equal}) {
        // Requirements from 0 to 3 against counts from 0 to 3 put the target below, at and above
        // the count for each comparator.
        for (int requirement = 0; requirement < 4; ++requirement) {
            for (bool isGoal : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << VoEnumToText(comparator) << " " << requirement << (isGoal ? " goal" : " not the goal"));
                // A new logic for each combination starts from an empty board, so no red group is
                // left over from the one before.
                KoGameLogic played;
                auto population =
                    std::make_shared<KoEventConditionPopulation>(Requires(Tag::Red), requirement, comparator);
                // The delay holds index 0 and is never met by spin entries. Its place gives the
                // population index 1, which the report has to name.
                auto event = MakeEvent("Have", {std::make_shared<KoEventConditionDelay>(100), population});
                PutLevel(played, {MakeEvent("Other", {}), event});
                played.GoalEventName = isGoal ? "Have" : "Other";
                // The condition starts at count 0, so this decides whether the first node reports.
                // With Less and 1 it is already met at 0, and the first node adds no report.
                int old = 0;
                for (int reds = 0; reds < 5; ++reds) {
                    // Counts 0, 1, 2, 3 and back to 2.
                    const int count = reds < 4 ? reds : 2;
                    if (reds < 4 && reds > 0) {
                        played.Board().InsertGemAt(
                            rules_test::Group(played.Arena(), {rules_test::Piece(played.Arena(), {Tag::Red})}), reds, 0,
                            0);
                    } else if (reds == 4) {
                        // Takes away the group placed in the second round, so the count falls from
                        // 3 to 2. A condition such as Equal with 3 is met and then lost again.
                        played.Board().RemoveGemAt(1, 0, 0);
                    }
                    // The third group is moved up one level on the same square. The total stays at
                    // 3, which it would not if only the gem level were counted.
                    if (reds == 3) {
                        // A red group above the gem level counts too.
                        played.Board().RemoveGemAt(3, 0, 0);
                        played.Board().InsertGemAt(
                            rules_test::Group(played.Arena(), {rules_test::Piece(played.Arena(), {Tag::Red})}), 3, 0,
                            1);
                    }
                    Tree node(Entry(Reason::Spin));
                    EXPECT_EQ(population->CheckForMet(node.get(), &played, event.get()),
                              compare(comparator, count, requirement))
                        << "count " << count;
                    EXPECT_EQ(population->GetProgress(), static_cast<float>(count));
                    // The count before the step decides, not the one after it. Equal with 2
                    // reports (0, 0), (0, 1) and (1, 2), stays silent as 2 becomes 3, and reports
                    // (3, 2) on the way back.
                    const bool reports = isGoal && !compare(comparator, old, requirement);
                    ASSERT_EQ(ProgressOf(node.get()).size(), reports ? 1u : 0u) << "count " << count;
                    if (reports) {
                        EXPECT_EQ(ProgressOf(node.get())[0],
                                  std::make_pair(static_cast<float>(old), static_cast<float>(count)));
                        const auto* report = node->ResultingAction(0)->As<KoMoveResultsGoalProgress>();
                        EXPECT_EQ(report->EventName, "Have");
                        EXPECT_EQ(report->ConditionIndex, 1);
                    }
                    old = count;
                }
            }
        }
    }
}

// Calls its action with the number of nodes it has been shown (from 1);
// met when the action says so.
class ActingCondition : public KoEventCondition {
public:
    explicit ActingCondition(std::function<bool(KoGameLogic&, int)> act) : _act(std::move(act)) {}
    // The copy takes over the action but counts its calls from 0 again.
    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext&) const override {
        return std::make_shared<ActingCondition>(_act);
    }
    // The call number goes up before the action runs, so the first node is number 1.
    bool CheckForMet(KoMoveResults*, KoGameLogic* logic, KoGameEvent*) override { return _act(*logic, ++_calls); }
    // Stays false even after CheckForMet has returned true. The event still fires in the test
    // below, so a firing goes by the result of CheckForMet.
    bool WasMet(const KoGameLogic*) const override { return false; }
    float GetProgress() const override { return 0.0f; }
    float GetRequiredProgress() const override { return 1.0f; }
    using KoEventCondition::GetGoalText;
    // The using declaration above keeps the base's other overloads of this name visible. This
    // override would hide them otherwise.
    std::string GetGoalText(float, bool, const KoConfigViewTable*) const override { return {}; }
    // Does nothing on purpose, so the node number runs on after a firing. If it started again at
    // the second node, the fourth would be number 2 once more and the change would be made twice.
    void ResetProgress() override {}

private:
    std::function<bool(KoGameLogic&, int)> _act;
    int _calls = 0;
};

class ActingPayload : public KoEventPayload {
public:
    explicit ActingPayload(std::function<void(KoGameLogic&)> act) : _act(std::move(act)) {}
    void Run(KoMoveResults*, const std::string&, KoGameLogic& logic) const override { _act(logic); }

private:
    std::function<void(KoGameLogic&)> _act;
};

// One pass over a tree of four nodes: an event before the population goal
// changes the board at the second node, and an event after it records the
// count each node saw. Whatever the change, no node sees a stale count.
TEST_F(KoGameEventTest, PopulationCountFollowsEveryBoardChangeWithinOnePass) {
    KoGameLogic* game = nullptr;
    // Reads the pointer when it is called and not when it is built. The rows are made once, before
    // any logic exists, and each gem still comes from the arena of the logic in play.
    const auto red = [&game] {
        return rules_test::Group(game->Arena(), {rules_test::Piece(game->Arena(), {Tag::Red})});
    };
    struct Row {
        const char* name;
        // At the second node: the change, made by the condition or by a payload.
        std::function<void(KoGameLogic&)> change;
        // Tells whether the change is made while conditions are being checked or afterwards by the
        // event's payload. Both happen inside the pass and both must reach the population count.
        bool byPayload;
    };
    const std::vector<Row> rows = {
        {"a condition adds a red group", [&](KoGameLogic& at) { at.Board().InsertGemAt(red(), 3, 3, 0); }, false},
        {"a condition takes one away", [](KoGameLogic& at) { at.Board().RemoveGemAt(0, 0, 0); }, false},
        {"a payload adds a red group", [&](KoGameLogic& at) { at.Board().InsertGemAt(red(), 3, 3, 0); }, true},
        // Inside a group: the board's squares stay as they were.
        {"a payload turns a blue piece red",
         [](KoGameLogic& at) { at.Board().GetGemAt(1, 0, 0)->GetTopmostPiece()->AddTag(Tag::Red); }, true},
        {"a payload orders a red gem",
         [&](KoGameLogic& at) {
             // The red gem goes into an order and is not put on the board's squares, yet the count
             // has to include it. A check that watched the squares alone would miss this change.
             at.Board().OrderGem({4, 4, 0}, {4, -1, 0}, std::make_shared<const std::vector<std::string>>());
             at.Board().GetGemOrders().back().second->AddGem(red(), nullptr);
         },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KoGameLogic played;
        game = &played;
        // The board starts with one red and one blue group, so the count is 1 before the change.
        // The blue one is there for the row that tags it red.
        played.Board().InsertGemAt(rules_test::Group(played.Arena(), {rules_test::Piece(played.Arena(), {Tag::Red})}),
                                   0, 0, 0);
        played.Board().InsertGemAt(rules_test::Group(played.Arena(), {rules_test::Piece(played.Arena(), {Tag::Blue})}),
                                   1, 0, 0);
        auto population = std::make_shared<KoEventConditionPopulation>(
            Requires(Tag::Red), 100, KoEventConditionPopulation::Comparator::GreaterEqual);
        // Acts at the second node only. For a payload row it returns true, so the event fires and
        // the payload makes the change. For a condition row it makes the change itself and returns
        // false, so the payload does not run and the change is made once.
        auto change = std::make_shared<ActingCondition>([&](KoGameLogic& shown, int node) {
            if (node != 2) return false;
            if (!row.byPayload) row.change(shown);
            return row.byPayload;
        });
        std::vector<float> seen;
        // Reads the population's progress without touching the board. It never returns true, so
        // its event never fires.
        auto probe = std::make_shared<ActingCondition>([&](KoGameLogic&, int) {
            seen.push_back(population->GetProgress());
            return false;
        });
        // The table order carries the test: at each node the change comes first, then the
        // population is counted, then the probe reads the count. With Probe before Have it would
        // read the count of the previous node.
        auto level = PutLevel(played, {MakeEvent("Change", {change}, {std::make_shared<ActingPayload>(row.change)}),
                                       MakeEvent("Have", {population}), MakeEvent("Probe", {probe})});
        Tree tree(Entry(Reason::Spin));
        // With the root this makes four nodes, one before the change, the node of the change and
        // two after it.
        for (int i = 0; i < 3; ++i) tree->AddResultingAction(Entry(Reason::Spin));
        level->ProcessMoveResults(tree.get(), played);
        // Counted straight from the board after the pass, as the value that the condition should
        // have seen.
        const float after = static_cast<float>(played.Board().CountGemGroups(*Requires(Tag::Red), false));
        // The first node sees 1. The second already sees the new count, because the change is made
        // earlier at that same node.
        EXPECT_EQ(seen, (std::vector<float>{1.0f, after, after, after}));
        // Makes sure that the row's change moved the count. Otherwise a stale 1 would pass
        // unnoticed.
        EXPECT_NE(after, 1.0f);
        // Outside a pass every query counts anew.
        played.Board().InsertGemAt(rules_test::Group(played.Arena(), {rules_test::Piece(played.Arena(), {Tag::Red})}),
                                   5, 5, 0);
        Tree single(Entry(Reason::Spin));
        population->CheckForMet(single.get(), &played, level->GetNamedEvent("Have"));
        // The group just placed adds one to the count. A value kept from the finished pass would
        // still be the old one.
        EXPECT_EQ(population->GetProgress(), after + 1.0f);
    }
}

// The texts name what is left to do and not what has been done. The second argument picks the
// short form, which is the bare number.
TEST_F(KoGameEventTest, GoalTexts) {
    KoEventConditionDelay delay(10);
    EXPECT_EQ(delay.GetGoalText(3.0f, false, nullptr), "Make 7 Moves.");
    // 12 moves against 10 are past the goal, and the text stops at 0 instead of showing -2.
    EXPECT_EQ(delay.GetGoalText(12.0f, false, nullptr), "Make 0 Moves.");
    EXPECT_EQ(delay.GetGoalText(3.0f, true, nullptr), "7");
    EXPECT_EQ(delay.GetGoalText(12.0f, true, nullptr), "0");
    EXPECT_EQ(delay.GetGoalText(false, nullptr), "Make 10 Moves.");
    KoEventConditionEmitCount emit("Reel", 5, KoEventConditionEmitCount::Comparator::GreaterEqual);
    EXPECT_EQ(emit.GetGoalText(2.5f, false, nullptr), "Emit 2.5 gems from Reel");
    EXPECT_EQ(emit.GetGoalText(0.0f, false, nullptr), "Emit 5 gems from Reel");
    // The short form drops the fraction, so 2.5 left shows as 2, while the long form above keeps
    // it.
    EXPECT_EQ(emit.GetGoalText(2.5f, true, nullptr), "2");
    // Whole numbers keep all their digits, however large the goal.
    KoEventConditionEmitCount many("Reel", 200000, KoEventConditionEmitCount::Comparator::GreaterEqual);
    EXPECT_EQ(many.GetGoalText(0.0f, false, nullptr), "Emit 200000 gems from Reel");
    // 200000 less 99999.5 is 100000.5. Formatting with six significant digits would lose the half.
    EXPECT_EQ(many.GetGoalText(99999.5f, false, nullptr), "Emit 100000.5 gems from Reel");
    // Without a sample gem or view table the gem name is empty.
    EXPECT_EQ(RedGems(5)->GetGoalText(0.0f, false, nullptr), "Match 5 ");
    EXPECT_EQ(RedGems(1000000)->GetGoalText(0.0f, false, nullptr), "Match 1000000 ");
    // The two spaces before the last word belong to the exact text that is compared.
    EXPECT_EQ(KoEventConditionGetVariable("Intro", true).GetGoalText(false, nullptr), "Is variable Intro  set?");
    EXPECT_EQ(KoEventConditionGetVariable("Intro", false).GetGoalText(false, nullptr), "Is variable Intro  unset?");
    KoEventConditionTrickCount tricks(KoEventConditionTrickCount::TrickType::Shifter,
                                      KoEventConditionTrickCount::Comparator::LessEqual, 2);
    // The comparator and the trick appear under the names of their enumerators, so renaming one of
    // these changes the text.
    EXPECT_EQ(tricks.GetGoalText(false, nullptr), "Does player have LessEqual 2 Shifter");
    EXPECT_EQ(KoEventConditionLevelStart().GetGoalText(false, nullptr), "");
}

// The lookahead plays on copies, so counting there must not touch the event in real play. Settings
// and progress are carried over, filters and payloads are shared, and conditions are duplicated.
TEST_F(KoGameEventTest, LookaheadCopyCountsOnItsOwn) {
    auto gems = RedGems(3);
    auto fill = std::make_shared<KoEventConditionFillBoardWithGems>(Requires(Tag::Red));
    auto event = MakeEvent("E", {gems, fill}, {payload});
    // Both flags are set to values that the copy has to take over. With the event inactive it
    // would ignore nodes, so the conditions below are called directly.
    event->FiredThisTurn = true;
    event->Active = false;
    PutLevel(logic, {event});
    Tree matched(Destroyed(logic, Tag::Red));
    gems->CheckForMet(matched.get(), &logic, event.get());
    Tree count(Entry(Reason::CountingMechanics));
    // Makes the fill condition work out its requirement from the board, so that the copy has more
    // to carry over than the initial -1.
    fill->CheckForMet(count.get(), &logic, event.get());

    KoGemArena arena;
    KoCopyContext copies(arena);
    auto copy = event->MakeCopyForAI(copies);
    // Within one context, copying the same event again gives the same copy, so several references
    // to an event still meet in one object.
    EXPECT_EQ(event->MakeCopyForAI(copies), copy);
    EXPECT_EQ(copy->Name, "E");
    EXPECT_FALSE(copy->Active);
    EXPECT_TRUE(copy->FiredThisTurn);
    EXPECT_EQ(copy->GetPayload(0), event->GetPayload(0));
    auto* copiedGems = dynamic_cast<KoEventConditionGetGem*>(copy->GetCondition(0));
    ASSERT_NE(copiedGems, nullptr);
    EXPECT_NE(copiedGems, gems.get());
    EXPECT_EQ(copiedGems->Filter(), gems->Filter());
    EXPECT_EQ(copiedGems->GetProgress(), 1.0f);
    EXPECT_EQ(copy->GetCondition(1)->GetRequiredProgress(), fill->GetRequiredProgress());
    // The copy starts from the 1 it took over and goes to 2, while the source condition stays at
    // 1.
    copiedGems->CheckForMet(matched.get(), &logic, copy.get());
    EXPECT_EQ(gems->GetProgress(), 1.0f);
    EXPECT_EQ(copiedGems->GetProgress(), 2.0f);
    EXPECT_EQ(copy->GetIndexOfCondition(copiedGems), 0);
    // Conditions are found by identity. The source condition has an equal twin in the copy but is
    // not itself in its list, which gives -1.
    EXPECT_EQ(copy->GetIndexOfCondition(gems.get()), -1);
}

// Checks through the behaviour and texts of the conditions that each record entry ends up at its
// own index with its values read in. Payload and condition indexes outside the lists give null.
TEST_F(KoGameEventTest, BuildsFromItsRecordInListOrder) {
    auto record = KoDecoded<KoConfigEvent>(R"({"Active": false, "LimitFiring": false,
        "Conditions": [{"_type": "Delay", "_value": {"Delay": 4}},
                       {"_type": "GetGem", "_value": {"Requirement": 2, "Comparator": "Less",
                           "Filter": {"RootNode": {"Operator": "Require", "LeftOperand": {"_type": "Tag", "_value": "Red"}}}}},
                       {"_type": "UIAction", "_value": {"ActionType": "SpecificBoardSquare",
                           "BoardSquares": [{"X": 1, "Y": 2}, {"X": 5, "Y": 6}]}},
                       {"_type": "EmitCount", "_value": {"MixName": "Reel", "Requirement": 3}},
                       {"_type": "TrickCount", "_value": {"TrickType": "Shifter", "Requirement": 2, "Comparator": "Equal"}},
                       {"_type": "GetVariable", "_value": {"VariableName": "Intro", "HasSeen": true}}],
        "Payloads": [{"_type": "SetInfiniteMoves", "_value": {"Infinite": true}},
                     {"_type": "ApplyBoosts", "_value": {}}]})");
    // The name is passed separately, as the record itself has no field for it here.
    auto event = KoGameEvent::MakeFromConfig("Tutorial", *record, Gems());
    EXPECT_EQ(event->Name, "Tutorial");
    EXPECT_FALSE(event->Active);
    EXPECT_FALSE(event->LimitFiring);
    // The counts are asserted because the lines below use the conditions by index without testing
    // for null.
    ASSERT_EQ(event->GetNumberOfConditions(), 6);
    ASSERT_EQ(event->GetNumberOfPayloads(), 2);
    EXPECT_EQ(event->GetCondition(0)->GetRequiredProgress(), 4.0f);
    auto* gems = dynamic_cast<KoEventConditionGetGem*>(event->GetCondition(1));
    ASSERT_NE(gems, nullptr);
    EXPECT_TRUE(gems->WasMet(&logic));  // Less than 2
    Tree red(Destroyed(logic, Tag::Red));
    // The same node is shown twice and counted twice. The count reaches 2, which is no longer less
    // than 2.
    gems->CheckForMet(red.get(), &logic, event.get());
    gems->CheckForMet(red.get(), &logic, event.get());
    EXPECT_FALSE(gems->WasMet(&logic));
    // {5, 6} is the second square in the record's list, so a build that kept the first square
    // alone would fail.
    Tree tap(KoMoveResultsUIAction::GetFromPool(0, KoMoveResultsUIAction::Reason::BoardCell, {5, 6}));
    EXPECT_TRUE(event->GetCondition(2)->CheckForMet(tap.get(), &logic, event.get()));
    EXPECT_EQ(event->GetCondition(3)->GetGoalText(0.0f, false, nullptr), "Emit 3 gems from Reel");
    EXPECT_EQ(event->GetCondition(4)->GetGoalText(false, nullptr), "Does player have Equal 2 Shifter");
    EXPECT_EQ(event->GetCondition(5)->GetGoalText(false, nullptr), "Is variable Intro  set?");
    EXPECT_EQ(event->GetPayload(5), nullptr);
    EXPECT_EQ(event->GetCondition(-1), nullptr);
}

// A kind this build does not know stands in the list as a condition that is
// never met; left out, the event below would fire on every node.
TEST_F(KoGameEventTest, AConditionOfAnUnknownKindIsNeverMet) {
    auto record = KoDecoded<KoConfigEvent>(R"({"Conditions": [{"_type": "ReelEnter", "_value": {"Count": 2}}],
        "Payloads": [{"_type": "SetInfiniteMoves", "_value": {"Infinite": true}}]})");
    auto event = KoGameEvent::MakeFromConfig("Newer", *record, Gems());
    ASSERT_EQ(event->GetNumberOfConditions(), 1);
    const auto* unknown = dynamic_cast<const KoEventConditionUnknown*>(event->GetCondition(0));
    ASSERT_NE(unknown, nullptr);
    // The condition keeps the kind's name from the record, so it can still be told which kind was
    // not known.
    EXPECT_EQ(unknown->TypeName(), "ReelEnter");
    PutLevel(logic, {event});
    // These reasons meet a delay, a level start and a spin button condition in the table of kinds
    // above, so the unknown condition is tried with nodes that do satisfy others.
    for (Reason reason : {Reason::Matching, Reason::LevelStart, Reason::CheckForGameOver}) {
        Tree node(Entry(reason));
        event->ProcessMoveResults(node.get(), logic);
    }
    EXPECT_FALSE(event->FiredThisTurn);
    // The payload would set this if it ran, so it confirms by effect what FiredThisTurn says.
    EXPECT_FALSE(logic.InfiniteMoves);
    KoGemArena arena;
    KoCopyContext copies(arena);
    // The copy must keep the unknown condition too. A copy that dropped it would have no
    // conditions and would fire at every node of the lookahead.
    EXPECT_NE(dynamic_cast<const KoEventConditionUnknown*>(event->MakeCopyForAI(copies)->GetCondition(0)), nullptr);
}

}  // namespace
