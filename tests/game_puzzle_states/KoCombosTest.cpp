// Tapped powerups: the arrival schedule of the flights into the tapped
// square and the tendril timing of a superwild combo, then combos played on
// a shipped level's board from the tap to the drop: a lone powerup goes to
// the match step, two rockets merge and are fired by it, a superwild with a
// rocket turns the gems of its colour into rockets and sets them off.

#include <algorithm>
#include <string>
#include <vector>

#include "KoPuzzleStatesTestSupport.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/states/KoStateCombiningBursts.h"
#include "game/puzzle/states/KoStateCreatingBursts.h"
#include "game/puzzle/states/KoStateDrop.h"
#include "game/puzzle/states/KoStateFiringSuperwildCombo.h"
#include "game/puzzle/states/KoStateMatching.h"
#include "game/puzzle/views/KoGemGroupView.h"

namespace {

using Flight = KoStateCombiningBursts::FlyingPowerupData;
using Prototype = KoDefinitionTableGems::Prototype;

// Checks tapped powerups at two levels. The table tests feed plain numbers to the two timing
// functions, which need no level. The combo tests place powerups on an open level's board, start
// the merge step from the fixture's turn state and step frames until the turn state returns. Along
// the way they look at the states passed, the moves used and whether the board view still agrees
// with the rules.
struct KoArrivalRow {
    const char* Name;
    // Given in any order; the three expected lists below follow the order after sorting by travel
    // time.
    std::vector<float> TravelTimes;
    float Interval;
    // Per flight in sorted order.
    std::vector<float> Times, Delays, Scales;
};

class KoArrivalScheduleTest : public ::testing::TestWithParam<KoArrivalRow> {};

// The first flight sets the base and flight i is due at base + i * interval. One that would be
// early is delayed, one that would be late is sped up. For times 0.3 and 0.5 with interval 0.1 the
// second is due at 0.4, so its scale is 0.5 / 0.4 = 1.25. For 0.3 and 0.35 with interval 0.2 it is
// due at 0.5 and waits 0.15.
TEST_P(KoArrivalScheduleTest, EachFlightLandsOneIntervalAfterThePrevious) {
    const KoArrivalRow& row = GetParam();
    std::vector<Flight> flights;
    for (float time : row.TravelTimes) {
        Flight flight;
        flight.TravelTime = time;
        flights.push_back(flight);
    }
    // Reorders the vector in place, so index i below means the i-th arrival and not the i-th
    // input.
    KoStateCombiningBursts::ScheduleArrivals(flights, row.Interval);
    // Fatal on a mismatch, because the loop indexes the row's lists by flight.
    ASSERT_EQ(flights.size(), row.Times.size());
    for (std::size_t i = 0; i < flights.size(); ++i) {
        SCOPED_TRACE(i);
        // The travel time keeps its unscaled value; the speed-up is held in the scale alone.
        EXPECT_FLOAT_EQ(flights[i].TravelTime, row.Times[i]);
        EXPECT_NEAR(flights[i].Delay, row.Delays[i], 1e-6f);
        EXPECT_NEAR(flights[i].SpeedScale, row.Scales[i], 1e-5f);
        // Arrival: the delay plus the travel time at the scaled speed.
        const float arrival = flights[i].Delay + flights[i].TravelTime / flights[i].SpeedScale;
        // Reading the front element is fine for the empty row too, as the loop body does not run
        // for it.
        EXPECT_NEAR(arrival, row.Times.front() + static_cast<float>(i) * row.Interval, 1e-5f);
        EXPECT_EQ(flights[i].CurrentState, KoStateCombiningBursts::FlyingPowerupState::Waiting);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flights, KoArrivalScheduleTest,
    ::testing::Values(
        KoArrivalRow{"SlowerOneSpedUp", {0.3f, 0.5f}, 0.1f, {0.3f, 0.5f}, {0, 0}, {1, 1.25f}},
        KoArrivalRow{"FasterOneWaits", {0.3f, 0.35f}, 0.2f, {0.3f, 0.35f}, {0, 0.15f}, {1, 1}},
        KoArrivalRow{"SortedByTravelTime", {0.5f, 0.3f}, 0.1f, {0.3f, 0.5f}, {0, 0}, {1, 1.25f}},
        KoArrivalRow{"ThreeOnTheSameTime", {0.2f, 0.2f, 0.2f}, 0.1f, {0.2f, 0.2f, 0.2f}, {0, 0.1f, 0.2f}, {1, 1, 1}},
        KoArrivalRow{"ExactlyOnTime", {0.2f, 0.3f}, 0.1f, {0.2f, 0.3f}, {0, 0}, {1, 1}},
        KoArrivalRow{"None", {}, 0.1f, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct KoTendrilRow {
    const char* Name;
    float CreationTime, TravelTime, Delay, SpeedFactor;
};

class KoTendrilTimingTest : public ::testing::TestWithParam<KoTendrilRow> {};

TEST_P(KoTendrilTimingTest, TheTendrilReachesItsSquareAtTheCreationsTime) {
    const KoTendrilRow& row = GetParam();
    const auto timing = KoStateFiringSuperwildCombo::TimeTendril(row.CreationTime, row.TravelTime);
    EXPECT_NEAR(timing.Delay, row.Delay, 1e-6f);
    // The tolerance is relative because the factors differ so much in size: 0.03 for a factor of
    // 3000, 0.00001 for a factor of 1.
    EXPECT_NEAR(timing.SpeedFactor, row.SpeedFactor, row.SpeedFactor * 1e-5f);
}

// A creation at time zero is divided by 0.0001 instead of zero, so travel 0.3 gives a factor of
// 3000. A tendril to its own square has no travel time and keeps factor 1, even when the creation
// is at zero as well.
INSTANTIATE_TEST_SUITE_P(Tendrils, KoTendrilTimingTest,
                         ::testing::Values(KoTendrilRow{"ShortTendrilWaits", 0.5f, 0.2f, 0.3f, 1.0f},
                                           KoTendrilRow{"LongTendrilSpedUp", 0.2f, 0.4f, 0.0f, 2.0f},
                                           KoTendrilRow{"CreationAtTimeZero", 0.0f, 0.3f, 0.0f, 0.3f / 0.0001f},
                                           KoTendrilRow{"OwnSquareWaitsForItsCreation", 0.4f, 0.0f, 0.4f, 1.0f},
                                           KoTendrilRow{"OwnSquareAtTimeZero", 0.0f, 0.0f, 0.0f, 1.0f},
                                           KoTendrilRow{"OnTime", 0.25f, 0.25f, 0.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.Name); });

class KoCombosTest : public KoPuzzleStatesTest {
protected:
    // An upper limit in frames, so that a play that never comes to rest ends as a failure and not
    // as a hang.
    static constexpr int kFrameBound = 1800;

    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    }
    // Puts the pieces (combined when more than one) on the square, in the
    // rules and on the board view.
    KoGemGroup* Put(VoPointInt3d at, std::vector<Prototype> parts) {
        // Needs at least one part. A single part is used as it is; two or more go through
        // MakeCombinedGem and become one piece. Pieces and group come from the level's own arena.
        const KoDefinitionTableGems& table = KoDefinitionTableGems::Instance();
        KoGameLogic& logic = Logic();
        std::vector<const KoGemPiece*> components;
        for (Prototype part : parts) components.push_back(table.MakeGem(part, logic.Arena(), false));
        KoGemPiece* piece = components.size() == 1 ? const_cast<KoGemPiece*>(components[0])
                                                   : table.MakeCombinedGem(components, logic.Arena());
        KoGemGroup* group = logic.Arena().NewGroup();
        group->AddPiece(piece);
        // The level's own gem has to leave the square before the new group goes in. The same group
        // is then given to the view, so that rules and view start the combo in agreement.
        logic.Board().RemoveGemAt(at);
        logic.Board().InsertGemAt(group, at);
        Board().AddGem(group, at);
        return group;
    }
    // Taps the square from the turn state and steps until the turn state is
    // back; the states passed, in order, without repeats.
    std::vector<std::string> Tap(VoPointInt2d cell) {
        turn->next = std::make_shared<KoStateCombiningBursts>();
        // The tapped square travels as the next state's data, which is how the merge step learns
        // where to merge.
        turn->nextData = cell;
        std::vector<std::string> passed;
        for (int i = 0; i < kFrameBound; ++i) {
            Frames(1);
            const std::string name = ActiveName();
            if (passed.empty() || passed.back() != name) passed.push_back(name);
            // The turn state may still be the active one in the first frames, so "Turn" counts as
            // the end only after another state has been seen. A pending state means a handover is
            // still under way, so the board is not yet at rest.
            if (name == "Turn" && passed.size() > 1 && !machine->HasPendingState()) return passed;
        }
        // Not fatal, so the list is still returned. Callers check that its last entry is "Turn"
        // before relying on the rest.
        ADD_FAILURE() << "the tap on " << cell.ToString() << " did not come to rest; stuck in " << ActiveName();
        return passed;
    }
    static bool Passed(const std::vector<std::string>& passed, const std::string& name) {
        return std::find(passed.begin(), passed.end(), name) != passed.end();
    }
    // Used as the failure message, so a failed check shows the whole path taken.
    static std::string Joined(const std::vector<std::string>& passed) {
        std::string joined;
        for (const std::string& name : passed) joined += name + " | ";
        return joined;
    }
};

TEST_F(KoCombosTest, ALonePowerupIsFiredByTheMatchStepWithItsSquare) {
    Put({2, 3, 0}, {Prototype::HBurst});
    const int moves = Logic().MovesRemaining();
    // The merge step hands over in its first frame: only the match step's
    // use of the move counts.
    turn->next = std::make_shared<KoStateCombiningBursts>();
    turn->nextData = VoPointInt2d(2, 3);
    // Stops while the match step is active, which Tap would run past, so that the move can be
    // checked at that moment.
    Frames(2);
    auto* matching = dynamic_cast<KoStateMatching*>(machine->TryPeekStateStack());
    ASSERT_NE(matching, nullptr) << ActiveName();
    // With infinite moves the counter must stay where it was; otherwise exactly one move is gone.
    EXPECT_EQ(Logic().MovesRemaining(), Logic().InfiniteMoves ? moves : moves - 1);
    ASSERT_TRUE(RunUntilActive("Turn", kFrameBound));
    EXPECT_EQ(Board().GetViewForGemAt({2, 3, 0}, nullptr), nullptr);
    ExpectBoardShowsModel();
}

TEST_F(KoCombosTest, TwoRocketsMergeOnTheTappedSquareAndTheMatchStepFiresThem) {
    // The two rockets lie side by side on the same row, one column apart, and the tap falls on the
    // first.
    Put({2, 3, 0}, {Prototype::HBurst});
    Put({3, 3, 0}, {Prototype::VBurst});
    const int moves = Logic().MovesRemaining();
    const std::vector<std::string> passed = Tap({2, 3});
    const std::string joined = Joined(passed);
    ASSERT_EQ(passed.back(), "Turn") << joined;
    // The merge step must come first; for the match and drop steps only their presence is checked,
    // not their order.
    EXPECT_EQ(passed.front(), KoStateCombiningBursts::StateName) << joined;
    EXPECT_TRUE(Passed(passed, KoStateMatching::StateName)) << joined;
    EXPECT_TRUE(Passed(passed, KoStateDroppingPieces::StateName)) << joined;
    // The merge itself uses no move; firing the merged rocket does.
    EXPECT_EQ(Logic().MovesRemaining(), Logic().InfiniteMoves ? moves : moves - 1);
    ExpectBoardShowsModel();
}

TEST_F(KoCombosTest, ASuperwildWithARocketTurnsItsColourIntoRocketsAndReachesTheDrop) {
    Put({2, 3, 0}, {Prototype::BlueSuperwild});
    Put({2, 4, 0}, {Prototype::HBurst});
    const int moves = Logic().MovesRemaining();
    const std::vector<std::string> passed = Tap({2, 3});
    const std::string joined = Joined(passed);
    ASSERT_EQ(passed.back(), "Turn") << joined;
    EXPECT_TRUE(Passed(passed, KoStateFiringSuperwildCombo::StateName)) << joined;
    // The combo sets its rockets off itself and goes to the drop without the match step. The move
    // therefore has to be counted on this path too, and still only once.
    EXPECT_FALSE(Passed(passed, KoStateMatching::StateName)) << joined;
    EXPECT_TRUE(Passed(passed, KoStateDroppingPieces::StateName)) << joined;
    EXPECT_EQ(Logic().MovesRemaining(), Logic().InfiniteMoves ? moves : moves - 1);
    ExpectBoardShowsModel();
}

}  // namespace
