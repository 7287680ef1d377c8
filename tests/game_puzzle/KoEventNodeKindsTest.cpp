// The node kinds each condition counts. An event does not show a condition
// a node of a kind it does not count, so for every such kind the condition's
// own CheckForMet must change nothing, attach nothing and be met only when
// WasMet is; checked for every kind of node, fresh and already met.

#include <functional>
#include <string>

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
#include "game/puzzle/results/KoMoveResultsApplyPattern.h"
#include "game/puzzle/results/KoMoveResultsFalseMove.h"
#include "game/puzzle/results/KoMoveResultsGemActivating.h"
#include "game/puzzle/results/KoMoveResultsGemChanged.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDamaged.h"
#include "game/puzzle/results/KoMoveResultsGemGroupEmitted.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsGemStrengthened.h"
#include "game/puzzle/results/KoMoveResultsGemStunned.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "game/puzzle/results/KoMoveResultsRevealed.h"
#include "game/puzzle/results/KoMoveResultsSetGoal.h"
#include "game/puzzle/results/KoMoveResultsSquareHitByBurst.h"
#include "game/puzzle/results/KoMoveResultsUIAction.h"
#include "tests/game_puzzle/KoLevelEventsTestSupport.h"

namespace {

using namespace events_test;
using Tag = KoGemPiece::Tag;
using Kind = KoMoveResults::Kind;

// The filter a condition takes to pick gems: a Require operator over a single tag.
// Requires(Tag::Red) accepts the red piece NodeOf puts in its nodes, so nodes and conditions in
// these tests agree on the same colour.
std::shared_ptr<const KoGemFilter> Requires(Tag tag) {
    return std::make_shared<const KoGemFilter>(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(tag));
}

// One node of the kind, naming a red piece of the logic's arena; the kinds a
// condition counts are made as it counts them (a full match, a shift, a tap
// on the spin button, a game-over check, an emission from "Board").
KoMoveResults* NodeOf(Kind kind, KoGameLogic& logic) {
    // Piece and group are made before the switch, so even a kind that uses neither, such as
    // StateEntry or UIAction, adds them to the logic's arena. The group holds just this one piece,
    // and nodes that name both stay consistent with each other.
    KoGemPiece* piece = rules_test::Piece(logic.Arena(), {Tag::Red});
    KoGemGroup* group = rules_test::Group(logic.Arena(), {piece});
    // There is no default case, so a kind without a case falls through to the null return below.
    switch (kind) {
        case Kind::StateEntry: return Entry(Reason::CheckForGameOver);
        case Kind::UIAction:
            return KoMoveResultsUIAction::GetFromPool(0, KoMoveResultsUIAction::Reason::SpinButton, {0, 0});
        case Kind::ApplyPattern:
            return KoMoveResultsApplyPattern::GetFromPool(0, {0, 0}, {0, 0}, nullptr, nullptr, 0, false, false);
        // The empty braces are argument lists or positions left at their defaults. The kinds from
        // here on need to be valid nodes more than meaningful ones, since what matters is whether
        // a condition reacts to the kind.
        case Kind::GemPieceCreated:
            return KoMoveResultsGemPieceCreated::GetFromPool(0, KoMoveResultsGemPieceCreated::Reason::BoardRefill, {},
                                                             piece, group, 0, nullptr);
        case Kind::GemPieceStrengthened:
            return KoMoveResultsGemPieceStrengthened::GetFromPool(
                0, KoMoveResultsGemPieceStrengthened::Reason::SpreadingIce, 0, 1, {}, piece, group, nullptr);
        case Kind::GemPieceActivating:
            return KoMoveResultsGemPieceActivating::GetFromPool(0, KoMoveResultsGemPieceActivating::Reason::Chomping,
                                                                {}, piece, group);
        case Kind::GemPieceDamaged:
            return KoMoveResultsGemPieceDamaged::GetFromPool(0, 2, 1, {}, piece, group, std::nullopt, std::nullopt);
        case Kind::GemPieceChanged:
            return KoMoveResultsGemPieceChanged::GetFromPool(0, {}, piece, group, std::nullopt, std::nullopt);
        case Kind::GemPieceStunned: return KoMoveResultsGemPieceStunned::GetFromPool(0, {}, piece, group);
        case Kind::SquareHitByBurst: return KoMoveResultsSquareHitByBurst::GetFromPool(0, {}, group, piece, 0, 1);
        case Kind::GemPieceDestroyed: return Destroyed(logic, Tag::Red);
        case Kind::GemGroupMoved:
            return KoMoveResultsGemGroupMoved::GetFromPool(0, KoMoveResultsGemGroupMoved::Reason::ShiftedByPlayer, {},
                                                           {}, group, 1.0f);
        // The name has to equal the "Board" given to the emit count condition below; with another
        // name the priming pass would show it an emission it may not count.
        case Kind::GemGroupEmitted: return KoMoveResultsGemGroupEmitted::GetFromPool(0, group, "Board");
        case Kind::FalseMove:
            return KoMoveResultsFalseMove::GetFromPool(0, KoMoveResultsFalseMove::Reason::NotOnBoard, {}, {}, group,
                                                       nullptr);
        case Kind::SetGoal: return KoMoveResultsSetGoal::GetFromPool(0, "Goal");
        case Kind::Revealed: return KoMoveResultsRevealed::GetFromPool(0, piece, group, {});
        case Kind::GoalProgress: return KoMoveResultsGoalProgress::GetFromPool(0, "Goal", 0, 0.0f, 1.0f);
    }
    // Reached for a kind that has no case above. The test asserts on a null node, so a new kind in
    // the enum's range shows up as a failure instead of being skipped quietly.
    return nullptr;
}

// One past the last kind, used as the bound of loops that cast 0 to kKinds - 1 back to Kind. This
// relies on the kinds being numbered from zero without gaps and on GoalProgress staying last; a
// kind added after it would not be visited.
constexpr int kKinds = static_cast<int>(Kind::GoalProgress) + 1;

// A row holds a factory, not a condition, because conditions keep progress between checks. Each
// pass calls it for a new object, so what one pass did cannot leak into the next.
struct CountedRow {
    const char* name;
    std::function<std::shared_ptr<KoEventCondition>()> condition;
};

class KoEventNodeKindsTest : public LevelEventsTest {
protected:
    // Googletest builds a new fixture for each test, so the two tests do not share this logic;
    // within a test it is reused for every node.
    KoGameLogic logic;
};

// Splits the kinds by the condition's CountedKinds mask. The set bits serve to prime the
// condition, and the clear bits are the ones under test: checking them must leave its state and
// the node as they were.
TEST_F(KoEventNodeKindsTest, AConditionShownAKindItDoesNotCountChangesNothing) {
    using UI = KoEventConditionUIAction::UIType;
    // Square (0, 0) is the one NodeOf names in its UI action node, so the "ui action" row can be
    // met by priming. The list is shared and captured by value, which keeps it valid inside the
    // factory.
    auto squares = std::make_shared<const std::vector<VoPointInt2d>>(std::vector<VoPointInt2d>{{0, 0}});
    // Targets are small, such as 1 gem, 1 entry or 1 emission, so that the single node of a kind
    // shown during priming can be enough to meet a condition.
    const CountedRow rows[] = {
        {"get gem",
         [] {
             return std::make_shared<KoEventConditionGetGem>(Requires(Tag::Red), 1,
                                                             KoEventConditionGetGem::Comparator::GreaterEqual);
         }},
        {"delay", [] { return std::make_shared<KoEventConditionDelay>(1); }},
        {"emit count",
         [] {
             return std::make_shared<KoEventConditionEmitCount>("Board", 1,
                                                                KoEventConditionEmitCount::Comparator::GreaterEqual);
         }},
        {"fill board", [] { return std::make_shared<KoEventConditionFillBoardWithGems>(Requires(Tag::Red)); }},
        {"level start", [] { return std::make_shared<KoEventConditionLevelStart>(); }},
        {"shifter used", [] { return std::make_shared<KoEventConditionShifterUsed>(); }},
        {"spin button", [] { return std::make_shared<KoEventConditionSpinButtonEnabled>(); }},
        {"ui action", [squares] { return std::make_shared<KoEventConditionUIAction>(UI::SpinButton, squares); }},
        {"variable", [] { return std::make_shared<KoEventConditionGetVariable>("Seen", false); }},
        {"trick count",
         [] {
             return std::make_shared<KoEventConditionTrickCount>(KoEventConditionTrickCount::TrickType::Hammer,
                                                                 KoEventConditionTrickCount::Comparator::GreaterEqual,
                                                                 0);
         }},
        {"unknown kind", [] { return std::make_shared<KoEventConditionUnknown>("Future"); }},
    };
    // The goal of the level, so a counting step would attach its progress.
    auto goal = MakeEvent("Goal", {});
    // The goal event has an empty condition list. The condition under test is not part of it; the
    // event is merely handed to CheckForMet as the one being processed.
    PutLevel(logic, {goal});
    logic.GoalEventName = "Goal";
    for (const CountedRow& row : rows) {
        // Both passes are needed: a fresh condition could wrongly become met, while a met one
        // could wrongly lose its state or move its progress further.
        for (const bool primed : {false, true}) {
            auto condition = row.condition();
            if (primed) {
                // Shown every kind it counts, so it is met where it can be.
                for (int k = 0; k < kKinds; ++k) {
                    const auto kind = static_cast<Kind>(k);
                    // A zero result means the bit of this kind is not in the mask. Priming with
                    // such a kind would already exercise what the second loop is meant to measure.
                    if ((condition->CountedKinds() & KoEventCondition::KindBit(kind)) == 0) continue;
                    Tree node(NodeOf(kind, logic));
                    condition->CheckForMet(node.get(), &logic, goal.get());
                }
            }
            for (int k = 0; k < kKinds; ++k) {
                const auto kind = static_cast<Kind>(k);
                // The reverse of the priming test: here a set bit is skipped. A condition that
                // counts one kind gets one priming check and kKinds - 1 checks in this loop.
                if ((condition->CountedKinds() & KoEventCondition::KindBit(kind)) != 0) continue;
                SCOPED_TRACE(std::string(row.name) + (primed ? ", met" : ", fresh") + ": " + VoEnumToText(kind));
                // A new node for each check, so the child count read at the end can come from this
                // check alone.
                Tree node(NodeOf(kind, logic));
                ASSERT_NE(node.get(), nullptr);
                // These three values must be read before CheckForMet, since that call is what
                // might change them. They are compared exactly afterwards, which is right for
                // floats that should not have been touched at all.
                const bool wasMet = condition->WasMet(&logic);
                const float progress = condition->GetProgress();
                const float required = condition->GetRequiredProgress();
                const bool met = condition->CheckForMet(node.get(), &logic, goal.get());
                // One direction only: a met condition may answer either way for a kind it does not
                // count, but an unmet one answering true fails. With wasMet false and met true the
                // expression is false.
                EXPECT_TRUE(!met || wasMet);
                EXPECT_EQ(condition->WasMet(&logic), wasMet);
                EXPECT_EQ(condition->GetProgress(), progress);
                EXPECT_EQ(condition->GetRequiredProgress(), required);
                // Had the condition counted the node, progress for the goal could hang below it as
                // a child and the count would be above 0.
                EXPECT_EQ(node.Count(), 0);
            }
        }
    }
    // The population goal counts the board at every node, whatever its kind.
    KoEventConditionPopulation population(Requires(Tag::Red), 1, KoEventConditionPopulation::Comparator::Less);
    // This condition is kept out of the rows because its mask has every bit set: the second loop
    // would skip each kind and the row would pass without checking anything.
    EXPECT_EQ(population.CountedKinds(), KoEventCondition::kEveryKind);
}

// Follows one event through three nodes. The pattern meets neither condition, the shift meets the
// shifter condition, and the Matching entry brings the delay to 1, which completes the pair and
// runs the payload.
TEST_F(KoEventNodeKindsTest, AnEventStillFiresOnAnyNodeOnceItsUncountedConditionsAreMet) {
    // The shifter condition stays met after a shift; the delay counts entries.
    // Shown a node neither counts, the event fires only when both are met.
    auto shifter = std::make_shared<KoEventConditionShifterUsed>();
    auto delay = std::make_shared<KoEventConditionDelay>(1);
    // Stores the node of each run, so the size of the list tells how often the event fired and its
    // entries tell on which node.
    auto payload = std::make_shared<RecordingPayload>();
    auto event = MakeEvent("E", {shifter, delay}, {payload});
    PutLevel(logic, {event});
    Tree pattern(NodeOf(Kind::ApplyPattern, logic));
    event->ProcessMoveResults(pattern.get(), logic);
    EXPECT_TRUE(payload->nodes.empty());
    // Nothing is expected right after the shift, but firing here would still be caught below:
    // nodes[0] would then be the shift and not the move.
    Tree shift(NodeOf(Kind::GemGroupMoved, logic));
    event->ProcessMoveResults(shift.get(), logic);
    Tree move(Entry(Reason::Matching));
    event->ProcessMoveResults(move.get(), logic);
    // Asserted, not just expected, because the next line indexes the list.
    ASSERT_EQ(payload->nodes.size(), 1u);
    EXPECT_EQ(payload->nodes[0], move.get());

    // Met again without a counted node: a shift and a delay of none.
    auto always = MakeEvent("Always", {std::make_shared<KoEventConditionDelay>(0)}, {payload});
    // Replaces the level on the same logic. The payload is shared with the first event, so its
    // list grows from 1 to 2 when this one fires.
    PutLevel(logic, {always});
    Tree stunned(NodeOf(Kind::GemPieceStunned, logic));
    // A delay of 0 needs no state entry, so a stunned node, which a delay does not count, is
    // enough to run the payload.
    always->ProcessMoveResults(stunned.get(), logic);
    ASSERT_EQ(payload->nodes.size(), 2u);
    EXPECT_EQ(payload->nodes[1], stunned.get());
}

}  // namespace
