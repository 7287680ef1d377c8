// The level definition: built in the config's order, every node shown to
// every event in time order, queued event switches after each node, and the
// lookahead copy.

#include <iterator>
#include <sstream>

#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/board/KoPattern.h"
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
#include "game/puzzle/level/KoEventPayloadEvent.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "tests/game_puzzle/KoLevelEventsTestSupport.h"

namespace {

using namespace events_test;

// Keys deliberately out of alphabetical order.
const char* const kLevel = R"({"LevelName": "Order", "InitialMoves": -1,
    "GemMixTable": {"Zeta": {"MixElements": [)"
                           "{\"GemGroup\": {\"Pieces\": [{\"Prototype\": \"BlueNormal\"}]}}"
                           R"(]},
                    "Alpha": {"MixElements": [)"
                           "{\"GemGroup\": {\"Pieces\": [{\"Prototype\": \"RedNormal\"}]}}"
                           R"(]}},
    "PatternTable": {"Second": {"SymbolDefinitions": {"B": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]},
                                "PatternData": ["B"]},
                     "First": {"SymbolDefinitions": {"B": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]},
                               "PatternData": ["B"]}},
    "EventTable": {"Start": {"Conditions": [{"_type": "LevelStart", "_value": {}}],
                             "Payloads": [{"_type": "QueueGoal", "_value": {"GoalEventName": "Goal"}}]},
                   "Goal": {"Active": false, "Conditions": [{"_type": "Delay", "_value": {"Delay": 3}}],
                            "Payloads": [{"_type": "QueueGoal", "_value": {"GoalEventName": ""}}]}},
    "ReelMixNames": ["Zeta"], "BoardMixNames": ["Alpha", "Zeta"]})";

// Drives a level definition by hand: a test builds it from the JSON above or from hand-made
// events, puts it into a game logic, feeds result trees to ProcessMoveResults and then checks
// flags, counts and recorded nodes. The later tests take lookahead copies of a level through a
// copy context and check what is shared with the source, what is separate, and when a released
// copy is handed out again. GoogleTest constructs the fixture anew for each test, so the logic
// member starts fresh and nothing set on it carries over to the next test.
class KoLevelDefinitionTest : public LevelEventsTest {
protected:
    KoGameLogic logic;
};

TEST_F(KoLevelDefinitionTest, BuildsTablesInConfigOrder) {
    auto config = KoDecoded<KoConfigLevel>(kLevel);
    auto level = KoLevelDefinition::MakeFromConfig(*config, Gems());
    // The JSON lists Zeta before Alpha and Second before First, so these index checks fail if a
    // table is ever held in sorted order. The asserts on the counts stop the test before a null
    // item is dereferenced.
    ASSERT_EQ(level->GetNamedMixCount(), 2);
    EXPECT_EQ(level->GetMix(0)->Name, "Zeta");
    EXPECT_EQ(level->GetMix(1)->Name, "Alpha");
    ASSERT_EQ(level->GetNamedEventCount(), 2);
    EXPECT_EQ(level->GetEvent(0)->Name, "Start");
    EXPECT_EQ(level->GetEvent(1)->Name, "Goal");
    EXPECT_FALSE(level->GetEvent(1)->Active);
    ASSERT_EQ(level->GetNamedPatternCount(), 2);
    EXPECT_EQ(level->GetPattern(0)->Name, "Second");
    EXPECT_EQ(level->GetPattern(1)->Name, "First");
    // The getters return pointers, so the lists are compared by content here. They keep their own
    // config order, which differs from the table's: Alpha, Zeta against Zeta, Alpha.
    EXPECT_EQ(*level->BoardMixes(), (std::vector<std::string>{"Alpha", "Zeta"}));
    EXPECT_EQ(*level->ReelMixes(), (std::vector<std::string>{"Zeta"}));
    EXPECT_EQ(level->GetNamedMix("Alpha"), level->GetMix(1));
    EXPECT_EQ(level->GetNamedPattern("First"), level->GetPattern(1));
    EXPECT_EQ(level->GetNamedEvent("Goal"), level->GetEvent(1));
    // Name lookup is case sensitive and gives null when nothing matches. The empty name finds
    // nothing here only because no event in this level bears it.
    EXPECT_EQ(level->GetNamedEvent("goal"), nullptr);
    EXPECT_EQ(level->GetNamedEvent(""), nullptr);
    // Two events occupy indices 0 and 1, so 2 is the first index past the end; it must yield null
    // and not read beyond the table.
    EXPECT_EQ(level->GetEvent(2), nullptr);

    // The level-start event queues the first goal.
    KoGameLogicTestAccess::SetLevel(logic, level);
    // A LevelStart root meets the only condition of Start, whose QueueGoal payload then puts its
    // GoalEventName into the logic. Goal is inactive and takes no part.
    Tree start(Entry(Reason::LevelStart));
    level->ProcessMoveResults(start.get(), logic);
    EXPECT_EQ(logic.NextGoalEventName, "Goal");
}

TEST_F(KoLevelDefinitionTest, AddingReplacesTheItemOfTheSameName) {
    KoLevelDefinition level;
    auto first = MakeEvent("A", {});
    auto other = MakeEvent("B", {});
    auto second = MakeEvent("A", {});
    level.AddNamedEvent(first);
    level.AddNamedEvent(other);
    level.AddNamedEvent(second);
    ASSERT_EQ(level.GetNamedEventCount(), 2);
    // The replacement does not take over the old slot: adding the second A to A, B drops the first
    // A and appends, leaving B, A. Indices taken before such an add can therefore shift.
    EXPECT_EQ(level.GetEvent(0), other.get());
    EXPECT_EQ(level.GetEvent(1), second.get());
    // Adding the very object that is already held is not treated as a replacement; the count goes
    // from 2 to 3.
    level.AddNamedEvent(second);
    EXPECT_EQ(level.GetNamedEventCount(), 3);
    // A null event is ignored, so the count stays the same.
    level.AddNamedEvent(nullptr);
    EXPECT_EQ(level.GetNamedEventCount(), 3);
    // An empty name is a legal key: once an event bears it, looking up the empty string returns
    // that event.
    auto empty = MakeEvent("", {});
    level.AddNamedEvent(empty);
    EXPECT_EQ(level.GetNamedEvent(""), empty.get());
}

TEST_F(KoLevelDefinitionTest, EveryEventSeesEveryNodeInTimeOrder) {
    // One vector is shared by all four conditions, so it records the interleaving of events and
    // nodes and not just what a single event saw. It must outlive the conditions' use, as they
    // hold a bare pointer to it.
    std::vector<const KoMoveResults*> seen;
    std::vector<std::shared_ptr<KoGameEvent>> events;
    for (const char* name : {"A", "B", "C", "D"})
        events.push_back(MakeEvent(name, {std::make_shared<RecordingCondition>(&seen)}));
    auto level = PutLevel(logic, events);
    // Root at 0, children at 0.5 and 0.2: time order is root, 0.2, 0.5.
    Tree root(Entry(Reason::Matching));
    // The later child is attached first, so attachment order and time order disagree and only
    // ordering by time passes.
    KoMoveResults* late = Entry(Reason::PieceDrop, 0.5f);
    KoMoveResults* early = Entry(Reason::CoveringGem, 0.2f);
    root->AddResultingAction(late);
    root->AddResultingAction(early);
    level->ProcessMoveResults(root.get(), logic);
    ASSERT_EQ(seen.size(), 12u);
    const KoMoveResults* order[] = {root.get(), early, late};
    // Four events times three nodes gives 12 entries. Dividing the index by 4 maps 0 to 3 to the
    // root, 4 to 7 to the early child and 8 to 11 to the late one, which proves that all events
    // see a node before the next node is visited.
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], order[i / 4]) << i;
    // A null tree is accepted and shows nothing to the events, so the record stays at 12.
    level->ProcessMoveResults(nullptr, logic);
    EXPECT_EQ(seen.size(), 12u);
}

TEST_F(KoLevelDefinitionTest, AttachedGoalProgressIsNotShownInTheSameCall) {
    std::vector<const KoMoveResults*> seen;
    // A delay of 5 is not used up by the single node below, so the goal is still counting when its
    // progress is reported.
    auto goal = MakeEvent("Goal", {std::make_shared<KoEventConditionDelay>(5)});
    // The watcher is added after the goal, so it runs once the goal has already attached its
    // record to the node. That is the order in which a careless walk would show the new record to
    // it.
    auto watcher = MakeEvent("Watcher", {std::make_shared<RecordingCondition>(&seen)});
    auto level = PutLevel(logic, {goal, watcher});
    // Naming the event as the logic's current goal is what makes its progress get attached to the
    // move as a result record.
    logic.GoalEventName = "Goal";
    Tree move(Entry(Reason::Matching));
    level->ProcessMoveResults(move.get(), logic);
    ASSERT_EQ(move->GetNumberOfResultingActions(), 1);
    EXPECT_TRUE(move->ResultingAction(0)->Is<KoMoveResultsGoalProgress>());
    // The new child hangs under the move, yet the watcher saw the move alone: records attached
    // during the call are not visited by it.
    EXPECT_EQ(seen, (std::vector<const KoMoveResults*>{move.get()}));
}

TEST_F(KoLevelDefinitionTest, QueuedSwitchesApplyAfterTheNode) {
    auto aFired = std::make_shared<RecordingPayload>();
    auto bFired = std::make_shared<RecordingPayload>();
    auto offB = std::make_shared<KoEventPayloadEvent>("B", false);
    auto offA = std::make_shared<KoEventPayloadEvent>("A", false);
    auto onA = std::make_shared<KoEventPayloadEvent>("A", true);
    // An event without conditions fires on each node it is shown while active. The switch comes
    // before the recorder in the payload list, so a recorded node also shows that queuing a switch
    // does not cut the remaining payloads short.
    auto a = MakeEvent("A", {}, {offB, aFired});
    // Off and then on for the same event: the changes are applied in queue order, so the last one
    // decides and A stays active.
    auto b = MakeEvent("B", {}, {offA, onA, bFired});
    auto level = PutLevel(logic, {a, b});
    Tree root(Entry(Reason::Matching));
    KoMoveResults* child = Entry(Reason::PieceDrop, 0.1f);
    root->AddResultingAction(child);
    level->ProcessMoveResults(root.get(), logic);
    // Both saw the root before either switch; then A is on again (the last
    // change for A) and B is off, so only A sees the child.
    EXPECT_EQ(aFired->nodes, (std::vector<KoMoveResults*>{root.get(), child}));
    // On the root the queue becomes B off, A off, A on, and it is applied only after both events
    // have run. On the child A alone runs and queues B off again, which changes nothing.
    EXPECT_EQ(bFired->nodes, (std::vector<KoMoveResults*>{root.get()}));
    EXPECT_TRUE(a->Active);
    EXPECT_FALSE(b->Active);
    // The queue is drained after the last node too, so no switch leaks into the next call.
    EXPECT_TRUE(level->QueuedEventChanges.empty());
}

TEST_F(KoLevelDefinitionTest, SwitchNamingNoEventIsSkippedWithALog) {
    auto fired = std::make_shared<RecordingPayload>();
    // The switch to an unknown name is queued ahead of the recorder, so the recorder's single run
    // shows that the bad name does not stop later payloads.
    auto a = MakeEvent("A", {}, {std::make_shared<KoEventPayloadEvent>("Missing", false), fired});
    auto level = PutLevel(logic, {a});
    // Swaps the platform's log sink until the end of the scope, so it has to exist before the
    // processing that logs.
    LogCapture log;
    Tree node(Entry(Reason::Matching));
    level->ProcessMoveResults(node.get(), logic);
    EXPECT_EQ(fired->nodes.size(), 1u);
    EXPECT_TRUE(a->Active);
    EXPECT_TRUE(level->QueuedEventChanges.empty());
    EXPECT_TRUE(log.Has("Level : event change skipped, no event named 'Missing'"));
}

TEST_F(KoLevelDefinitionTest, LookaheadCopyHasItsOwnMixesAndEvents) {
    auto config = KoDecoded<KoConfigLevel>(kLevel);
    auto level = KoLevelDefinition::MakeFromConfig(*config, Gems());
    KoGameLogicTestAccess::SetLevel(logic, level);
    // Sets state on the source before copying: the fired flag has to reach the copy, while the
    // pending switch on the next line must not.
    level->GetEvent(0)->FiredThisTurn = true;
    level->QueuedEventChanges.push_back({"Goal", true});

    KoGemArena arena;
    KoCopyContext copies(arena);
    auto copy = level->MakeCopyForAI(copies);
    // Within one copy context the same source gives the same copy, so several references to a
    // level all resolve to one object.
    EXPECT_EQ(level->MakeCopyForAI(copies), copy);
    EXPECT_TRUE(copy->QueuedEventChanges.empty());
    // Pointer comparison, on purpose: the mix name lists and the patterns are shared between
    // source and copy, while events and mixes are duplicated because play changes them.
    EXPECT_EQ(copy->BoardMixes(), level->BoardMixes());
    EXPECT_EQ(copy->GetPattern(0), level->GetPattern(0));
    ASSERT_EQ(copy->GetNamedEventCount(), 2);
    EXPECT_NE(copy->GetEvent(0), level->GetEvent(0));
    EXPECT_TRUE(copy->GetEvent(0)->FiredThisTurn);
    EXPECT_NE(copy->GetNamedMix("Alpha"), level->GetNamedMix("Alpha"));
    copy->GetNamedMix("Alpha")->Active = false;
    EXPECT_TRUE(level->GetNamedMix("Alpha")->Active);

    KoGameLogic lookahead;
    KoGameLogicTestAccess::SetLevel(lookahead, copy);
    // Goal is inactive in the config and would not count; it is switched on in the copy only.
    copy->GetEvent(1)->Active = true;
    Tree move(Entry(Reason::Matching));
    copy->ProcessMoveResults(move.get(), lookahead);
    // One Matching node moves the copy's delay from 0 to 1 of 3, while the source's condition
    // stays at 0, so the conditions are separate objects as well.
    EXPECT_EQ(copy->GetEvent(1)->GetCondition(0)->GetProgress(), 1.0f);
    EXPECT_EQ(level->GetEvent(1)->GetCondition(0)->GetProgress(), 0.0f);
    // Starting a turn clears the fired flag. Doing so on the copy leaves the source's flag set.
    copy->ProcessTurnStart();
    EXPECT_FALSE(copy->GetEvent(0)->FiredThisTurn);
    EXPECT_TRUE(level->GetEvent(0)->FiredThisTurn);
}

// Everything a copy holds of its own: flags, names and counts of every
// event, condition and mix, and the pass state.
std::string StateText(const KoLevelDefinition& level) {
    std::ostringstream text;
    for (int i = 0; i < level.GetNamedEventCount(); ++i) {
        const KoGameEvent& event = *level.GetEvent(i);
        text << event.Name << (event.Active ? " on" : " off") << (event.LimitFiring ? " limited" : "")
             << (event.FiredThisTurn ? " fired" : "") << " payloads " << event.GetNumberOfPayloads();
        // Progress is written next to the required amount, so a reused condition that kept its old
        // count makes the texts differ.
        for (const auto& condition : event.GetConditionEnumerator())
            text << " [" << condition->GetProgress() << "/" << condition->GetRequiredProgress() << "]";
        text << "\n";
    }
    for (int i = 0; i < level.GetNamedMixCount(); ++i) {
        const KoGemMix& mix = *level.GetMix(i);
        // One line for each mix: with shuffling off, an active Zeta with its one element reads
        // "Zeta on 1".
        text << mix.Name << (mix.Active ? " on" : " off") << (mix.CanShuffle ? " shuffles" : "") << " "
             << mix.GetElementCount() << "\n";
    }
    // Only the length of the queue is written, not its contents, which is enough where the
    // source's queue is empty.
    text << "queued " << level.QueuedEventChanges.size() << " stamp " << level.PassStamp() << "\n";
    return text.str();
}

TEST_F(KoLevelDefinitionTest, ReleasedCopyIsTheNextCopyWithTheSourcesState) {
    auto config = KoDecoded<KoConfigLevel>(kLevel);
    auto level = KoLevelDefinition::MakeFromConfig(*config, Gems());
    KoGameLogicTestAccess::SetLevel(logic, level);
    KoGemArena arena;
    std::shared_ptr<KoLevelDefinition> first;
    {
        // This context ends with the block. The second copy below needs a context of its own,
        // since one context hands back the copy it has already made.
        KoCopyContext copies(arena);
        first = level->MakeCopyForAI(copies);
    }
    // The copy plays on: its goal counts, its flags change.
    first->GetEvent(1)->Active = true;
    Tree move(Entry(Reason::Matching));
    first->ProcessMoveResults(move.get(), logic);
    ASSERT_EQ(first->GetEvent(1)->GetCondition(0)->GetProgress(), 1.0f);
    // From here each kind of state is set to something the source does not have, so that anything
    // left over from the first use shows up in the comparison below.
    first->GetEvent(0)->FiredThisTurn = true;
    first->GetEvent(0)->LimitFiring = true;
    first->GetNamedMix("Alpha")->Active = false;
    first->QueuedEventChanges.push_back({"Goal", false});
    // A weak pointer watches the copy without counting as a holder; a strong one here would make
    // the copy count as still in use.
    const std::weak_ptr<KoLevelDefinition> kept = first;
    // Release takes the caller's pointer and nulls it, yet the object lives on, kept for a later
    // copy.
    KoLevelDefinition::Release(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_FALSE(kept.expired());

    // The source moves on meanwhile.
    level->GetEvent(0)->Active = false;
    level->GetNamedMix("Zeta")->CanShuffle = false;
    level->ProcessTurnStart();
    KoCopyContext copies(arena);
    auto second = level->MakeCopyForAI(copies);
    // The same object comes back, so what follows tests a refilled copy and not a new one.
    EXPECT_EQ(second, kept.lock());
    EXPECT_EQ(level->MakeCopyForAI(copies), second);
    // The refill must undo the copy's own changes (goal count back to 0, limit flag off, Alpha on,
    // queue empty) and also take up the source's newer ones (Start off, Zeta not shuffling).
    EXPECT_EQ(StateText(*second), StateText(*level));
    // Equal text could also come from sharing, so this makes sure that the condition is still the
    // copy's own. The gem compared next is, by contrast, the same one in both mixes.
    EXPECT_NE(second->GetEvent(1)->GetCondition(0), level->GetEvent(1)->GetCondition(0));
    EXPECT_EQ(second->GetNamedMix("Alpha")->GetGemForElement(0), level->GetNamedMix("Alpha")->GetGemForElement(0));
    // Still a copy of its own.
    second->GetEvent(0)->Active = true;
    EXPECT_FALSE(level->GetEvent(0)->Active);
}

TEST_F(KoLevelDefinitionTest, CopyHeldElsewhereOrOfChangedTablesIsNotReused) {
    auto config = KoDecoded<KoConfigLevel>(kLevel);
    auto level = KoLevelDefinition::MakeFromConfig(*config, Gems());
    KoGemArena arena;
    // Each call uses its own context, gone on return, so two calls never get the same copy merely
    // because one context remembered it.
    auto copyOnce = [&] {
        KoCopyContext copies(arena);
        return level->MakeCopyForAI(copies);
    };
    std::shared_ptr<KoLevelDefinition> held = copyOnce();
    // A second strong pointer to the same copy. Releasing it while the first is still held must
    // not offer the copy for reuse, or the next lookahead would overwrite a level that someone is
    // reading.
    std::shared_ptr<KoLevelDefinition> released = held;
    KoLevelDefinition::Release(released);
    EXPECT_EQ(released, nullptr);
    std::shared_ptr<KoLevelDefinition> other = copyOnce();
    EXPECT_NE(other, held);

    // The source is not a copy: released, it goes.
    std::weak_ptr<KoLevelDefinition> source = KoLevelDefinition::MakeFromConfig(*config, Gems());
    {
        std::shared_ptr<KoLevelDefinition> last = source.lock();
        KoLevelDefinition::Release(last);
    }
    EXPECT_TRUE(source.expired());

    const std::weak_ptr<KoLevelDefinition> kept = held;
    // Now the last holder lets go, so the copy is kept, unlike in the release above.
    KoLevelDefinition::Release(held);
    EXPECT_FALSE(kept.expired());
    // The kept copy was made for two events. With a third in the source it no longer fits the
    // tables, so a new copy with three events has to be built.
    level->AddNamedEvent(MakeEvent("Late", {}));
    std::shared_ptr<KoLevelDefinition> afterChange = copyOnce();
    EXPECT_NE(afterChange, kept.lock());
    EXPECT_EQ(afterChange->GetNamedEventCount(), 3);
    EXPECT_EQ(StateText(*afterChange), StateText(*level));
}

// Each kind reused for the copy of another of its kind takes all its values;
// a different kind is refused.
TEST(KoEventConditionReuseTest, TakesTheSourcesValuesOnlyFromItsOwnKind) {
    using Emit = KoEventConditionEmitCount;
    using Trick = KoEventConditionTrickCount;
    using Gem = KoEventConditionGetGem;
    using Population = KoEventConditionPopulation;
    using UI = KoEventConditionUIAction;
    // The first condition is overwritten with the values of the second. Where a kind takes plain
    // values, the two start out different, so a value that is not taken over can show.
    struct Case {
        std::shared_ptr<KoEventCondition> reused;
        std::shared_ptr<KoEventCondition> source;
    };
    // Neighbouring cases must be of different kinds, the last and the first included, because the
    // loop offers each condition its neighbour's source as the wrong kind.
    const Case cases[] = {
        {std::make_shared<KoEventConditionDelay>(2), std::make_shared<KoEventConditionDelay>(5)},
        {std::make_shared<Emit>("A", 1, Emit::Comparator::Less),
         std::make_shared<Emit>("B", 4, Emit::Comparator::Equal)},
        {std::make_shared<KoEventConditionGetVariable>("x", false),
         std::make_shared<KoEventConditionGetVariable>("y", true)},
        {std::make_shared<Trick>(Trick::TrickType::Hammer, Trick::Comparator::Less, 1),
         std::make_shared<Trick>(Trick::TrickType::Shifter, Trick::Comparator::Greater, 3)},
        {std::make_shared<KoEventConditionLevelStart>(), std::make_shared<KoEventConditionLevelStart>()},
        {std::make_shared<KoEventConditionShifterUsed>(), std::make_shared<KoEventConditionShifterUsed>()},
        {std::make_shared<KoEventConditionUnknown>("Odd"), std::make_shared<KoEventConditionUnknown>("Odd")},
        {std::make_shared<Gem>(nullptr, 3, Gem::Comparator::Equal),
         std::make_shared<Gem>(nullptr, 7, Gem::Comparator::Less)},
        {std::make_shared<Population>(nullptr, 1, Population::Comparator::Greater),
         std::make_shared<Population>(nullptr, 9, Population::Comparator::LessEqual)},
        {std::make_shared<KoEventConditionFillBoardWithGems>(nullptr),
         std::make_shared<KoEventConditionFillBoardWithGems>(nullptr)},
        {std::make_shared<KoEventConditionSpinButtonEnabled>(), std::make_shared<KoEventConditionSpinButtonEnabled>()},
        {std::make_shared<UI>(UI::UIType::SpinButton, nullptr),
         std::make_shared<UI>(UI::UIType::LegalBoardSquare, nullptr)},
    };
    const std::size_t count = std::size(cases);
    for (std::size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        // The next case's kind is another kind.
        EXPECT_FALSE(c.reused->ReuseAsCopyOf(*cases[(i + 1) % count].source));
        ASSERT_TRUE(c.reused->ReuseAsCopyOf(*c.source));
        // The stored values are compared through what they produce. Both settings of the flag are
        // tried, since a value may show in only one form of the text.
        EXPECT_EQ(c.reused->GetGoalText(false, nullptr), c.source->GetGoalText(false, nullptr));
        EXPECT_EQ(c.reused->GetGoalText(true, nullptr), c.source->GetGoalText(true, nullptr));
        EXPECT_EQ(c.reused->GetRequiredProgress(), c.source->GetRequiredProgress());
        EXPECT_EQ(c.reused->GetProgress(), c.source->GetProgress());
        EXPECT_EQ(c.reused->AsksForLegalMoves(), c.source->AsksForLegalMoves());
    }
    // Unknown kinds of different names are not the same condition.
    KoEventConditionUnknown odd("Odd");
    // The type matches here and only the name differs, so for this kind the name is part of what
    // must agree; the Odd pair in the table is accepted.
    EXPECT_FALSE(odd.ReuseAsCopyOf(KoEventConditionUnknown("Even")));
    // A kind that does not say how to be reused never is.
    std::vector<const KoMoveResults*> seen;
    // RecordingCondition does not override ReuseAsCopyOf, so the base class answers. It refuses
    // even a source of the same type with the same recorder, which makes a new condition kind
    // unreusable until it opts in.
    RecordingCondition recording(&seen);
    EXPECT_FALSE(recording.ReuseAsCopyOf(RecordingCondition(&seen)));
}

}  // namespace
