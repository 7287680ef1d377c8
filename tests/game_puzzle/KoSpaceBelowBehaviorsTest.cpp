// The space-below behaviours on small boards of table-made pieces: falling
// speeds straight and diagonal, fixed obstacles, holes that pass the request
// up (to the generator in the top row), and the gem maker's mixes and delays.

#include <gtest/gtest.h>

// The content support header names the value enums without including them.
#include "engine/config/values/VoValueEnums.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KoContentRulesTestSupport.h"
#include "KoHitTestBoard.h"
#include "game/puzzle/behaviours/KoSpaceBelowBehaviors.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"

namespace {

using namespace hit_test;
using Moved = KoMoveResultsGemGroupMoved;
using Names = std::vector<std::string>;

// Asks a group to fall into the open square under it. A move comes back as a result, while a gem
// that has yet to be made is left as an order on the board. The arrival speed is handed back
// through `speed`, which is 0 when nothing moved.
class SpaceBelow : public Board {
protected:
    KoGameLogic logic;
    // 5 x 5 squares at rest.
    KoSpeedGrid speeds = KoSpeedGrid(5, std::vector<float>(5, 0.0f));
    // No fall yields -1, so a 0 read after a call proves that the call wrote it. Tests set -1
    // again before a further check, because the last call's 0 would hide a missing write.
    float speed = -1.0f;

    KoMoveResults* Straight(VoPointInt3d from, VoPointInt3d to) {
        // The source square must hold a group, even if it is a hole or a fixed piece, since that
        // group is asked.
        return board.GetGemAt(from)->OnSpaceBelow(board, &logic, from, to, speeds, speed);
    }
    KoMoveResults* Diagonal(VoPointInt3d from, VoPointInt3d to) {
        return board.GetGemAt(from)->OnDiagonalSpaceBelow(board, &logic, from, to, speeds, speed);
    }
    // The board's orders as (names, positions, origins).
    struct Order {
        Names names;
        std::vector<VoPointInt3d> positions;
        std::vector<VoPointInt3d> origins;
    };
    std::vector<Order> Orders() const {
        // Copies names and squares out of the board's orders, so they can still be compared after
        // DoneWithGemOrders.
        std::vector<Order> orders;
        for (const KoBoard::GemOrder& order : board.GetGemOrders())
            orders.push_back({*order.first, order.second->Positions(), order.second->Origins()});
        return orders;
    }
};

TEST_F(SpaceBelow, AGroupFallsIntoTheOpenSquareAtTheSpeedOfItsFall) {
    struct Case {
        const char* name;
        VoPointInt3d from;
        VoPointInt3d to;
        float initial;
        float arrival;
    };
    // The arrival speed is the root of initial² + 400 × distance. One square from rest gives √400
    // = 20, a diagonal of √2 squares about 23.8, and a square entered at 20 gives √(400 + 400),
    // about 28.3.
    const Case cases[] = {
        {"OneSquareFromRest", {1, 1, 0}, {1, 2, 0}, 0.0f, 20.0f},
        {"DiagonalFromRest", {1, 1, 0}, {2, 2, 0}, 0.0f, std::sqrt(400.0f * std::sqrt(2.0f))},
        {"OneMoreSquareAtTwenty", {1, 1, 0}, {1, 2, 0}, 20.0f, std::sqrt(800.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KoGemGroup* gem = Place(c.from, {Prototype::RedNormal});
        // The grid is indexed by column and then row, and the entry for the source square is the
        // speed the fall starts with.
        speeds[static_cast<std::size_t>(c.from.X)][static_cast<std::size_t>(c.from.Y)] = c.initial;
        const bool diagonal = c.from.X != c.to.X;
        Tree moved(diagonal ? Diagonal(c.from, c.to) : Straight(c.from, c.to));
        ASSERT_NE(moved.Root, nullptr);
        const Moved* result = moved.Root->As<Moved>();
        ASSERT_NE(result, nullptr);
        EXPECT_NEAR(speed, c.arrival, 1e-3f);
        // The move is reported with the mean of start and arrival speed, which is 10 for one
        // square from rest.
        EXPECT_FLOAT_EQ(result->Speed, (c.initial + speed) / 2.0f);
        EXPECT_EQ(result->DeltaTime, 0.0f);
        EXPECT_EQ(result->Initiator, Moved::Reason::PieceDrop);
        EXPECT_EQ(result->InitialPosition, c.from);
        EXPECT_EQ(result->FinalPosition, c.to);
        EXPECT_EQ(result->MovedGem(), gem);
        EXPECT_EQ(board.GetGemAt(c.from), nullptr);
        EXPECT_EQ(board.GetGemAt(c.to), gem);
        board.RemoveGemAt(c.to);
    }
    EXPECT_FLOAT_EQ(KoSpaceBelowBehaviorDrop::ArrivalSpeed(0.0f, 1.0f), 20.0f);
}

TEST_F(SpaceBelow, WithoutASpeedForTheSourceNothingMoves) {
    KoGemGroup* gem = Place({1, 1, 0}, {Prototype::RedNormal});
    // An empty table means no speeds are known: nothing falls, and no assertion is raised.
    speeds.clear();
    EXPECT_EQ(Straight({1, 1, 0}, {1, 2, 0}), nullptr);
    EXPECT_EQ(speed, 0.0f);
    EXPECT_EQ(board.GetGemAt(1, 1, 0), gem);

    // A table that lacks the column is the caller's fault: reported.
    content_test::AssertCapture asserts;
    // This table has column 0 alone, while the gem is in column 1. The outcome is the same as with
    // an empty table, but one assertion is reported.
    speeds = KoSpeedGrid(1, std::vector<float>(5, 0.0f));
    speed = -1.0f;
    EXPECT_EQ(Straight({1, 1, 0}, {1, 2, 0}), nullptr);
    EXPECT_EQ(speed, 0.0f);
    EXPECT_EQ(asserts.failures.size(), 1u);
    EXPECT_EQ(board.GetGemAt(1, 1, 0), gem);
}

// A fixed piece refuses both kinds of fall. The speed is still written as 0 and the target square
// stays empty, so something else may fill it.
TEST_F(SpaceBelow, FixedPiecesStayAndLeaveTheSquareOpen) {
    for (Prototype fixed : {Prototype::Stone, Prototype::CrateEmpty, Prototype::VaultOrdered, Prototype::Lava}) {
        SCOPED_TRACE(VoEnumToText(fixed));
        KoGemGroup* group = Place({2, 1, 0}, {fixed});
        speed = -1.0f;
        EXPECT_EQ(Straight({2, 1, 0}, {2, 2, 0}), nullptr);
        EXPECT_EQ(speed, 0.0f);
        speed = -1.0f;
        EXPECT_EQ(Diagonal({2, 1, 0}, {3, 2, 0}), nullptr);
        EXPECT_EQ(speed, 0.0f);
        EXPECT_EQ(board.GetGemAt(2, 1, 0), group);
        EXPECT_EQ(board.GetGemAt(2, 2, 0), nullptr);
        board.RemoveGemAt(2, 1, 0);
    }
}

TEST_F(SpaceBelow, AHoleLetsTheGroupAboveFallThroughIt) {
    KoGemGroup* gem = Place({1, 2, 0}, {Prototype::BlueNormal});
    KoGemGroup* hole = Place({1, 3, 0}, {Prototype::MissingSquare});
    // The hole is asked, but it passes the request up with the target unchanged. The gem above
    // moves from row 2 to row 4 in one result, and the hole keeps its square.
    Tree moved(Straight({1, 3, 0}, {1, 4, 0}));
    ASSERT_NE(moved.Root, nullptr);
    const Moved* result = moved.Root->As<Moved>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->InitialPosition, VoPointInt3d(1, 2, 0));
    EXPECT_EQ(result->FinalPosition, VoPointInt3d(1, 4, 0));
    // Two squares of fall from rest.
    EXPECT_NEAR(speed, std::sqrt(800.0f), 1e-3f);
    EXPECT_EQ(board.GetGemAt(1, 2, 0), nullptr);
    EXPECT_EQ(board.GetGemAt(1, 3, 0), hole);
    EXPECT_EQ(board.GetGemAt(1, 4, 0), gem);
    // A hole never slides diagonally.
    EXPECT_EQ(Diagonal({1, 3, 0}, {2, 4, 0}), nullptr);
}

TEST_F(SpaceBelow, HolesPassTheRequestUpUntilSomethingAnswers) {
    // A chain of holes below a gem: the gem falls through both.
    KoGemGroup* gem = Place({0, 0, 0}, {Prototype::RedNormal});
    Place({0, 1, 0}, {Prototype::MissingSquare});
    Place({0, 2, 0}, {Prototype::MissingSquare});
    // Asked at row 2, the request climbs through the hole in row 1 to the gem in row 0, which then
    // drops three rows.
    Tree moved(Straight({0, 2, 0}, {0, 3, 0}));
    ASSERT_NE(moved.Root, nullptr);
    EXPECT_EQ(moved.Root->As<Moved>()->InitialPosition, VoPointInt3d(0, 0, 0));
    EXPECT_EQ(board.GetGemAt(0, 3, 0), gem);

    // Nothing above the hole, or a fixed piece there: nothing moves.
    Place({2, 2, 0}, {Prototype::MissingSquare});
    speed = -1.0f;
    // The square above the hole is empty and lies inside the board. The request ends there without
    // an order, because the generator answers just for a hole in the top row.
    EXPECT_EQ(Straight({2, 2, 0}, {2, 3, 0}), nullptr);
    EXPECT_EQ(speed, 0.0f);
    KoGemGroup* stone = Place({2, 1, 0}, {Prototype::Stone});
    EXPECT_EQ(Straight({2, 2, 0}, {2, 3, 0}), nullptr);
    EXPECT_EQ(board.GetGemAt(2, 1, 0), stone);
    EXPECT_TRUE(board.GetGemOrders().empty());
}

TEST_F(SpaceBelow, AHoleInTheTopRowHasTheGeneratorOrderAGem) {
    board.SetBoardGemMixNames(std::make_shared<const Names>(Names{"Board"}));
    Place({3, 0, 0}, {Prototype::MissingSquare});
    speed = -1.0f;
    // Null although a gem will come: it does not exist yet, so there is nothing to move, and the
    // request is left on the board as an order.
    EXPECT_EQ(Straight({3, 0, 0}, {3, 1, 0}), nullptr);
    EXPECT_EQ(speed, 0.0f);
    const std::vector<Order> orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].names, Names{"Board"});
    EXPECT_EQ(orders[0].positions, std::vector<VoPointInt3d>{VoPointInt3d(3, 1, 0)});
    // An origin of (-1, -1, -1) marks an order from the generator; a maker gives its own square
    // instead.
    EXPECT_EQ(orders[0].origins, std::vector<VoPointInt3d>{VoPointInt3d(-1, -1, -1)});
}

// The maker stands in the top row and orders gems for the square under it. Three active or
// inactive mixes in the game's level definition decide what it may order.
class Maker : public SpaceBelow {
protected:
    const VoPointInt3d at{1, 0, 0};
    const VoPointInt3d below{1, 1, 0};

    void SetUp() override {
        for (const char* name : {"A", "B", "C"}) {
            auto mix = std::make_shared<KoGemMix>();
            mix->Name = name;
            logic.LevelDefinition().AddNamedMix(mix);
        }
    }
    void SetActive(const std::string& name, bool active) { logic.LevelDefinition().GetNamedMix(name)->Active = active; }
    // Names and delays are parallel lists, and the index points into both. The 7 shows whether the
    // timer was left alone.
    KoGemPiece* PlaceMaker(Names names, std::vector<int> delays, int index = 0, int timeUntilAction = 7) {
        KoGemPiece* maker = Place(at, {Prototype::Maker})->GetTopmostPiece();
        maker->GemMixNames = std::make_shared<const Names>(std::move(names));
        maker->GemMixDelays = std::make_shared<const std::vector<int>>(std::move(delays));
        maker->GemMixIndex = index;
        maker->TimeUntilAction = timeUntilAction;
        return maker;
    }
    // The names of the one order the request made, or none.
    std::vector<Names> Ask() {
        speed = -1.0f;
        EXPECT_EQ(Straight(at, below), nullptr);
        EXPECT_EQ(speed, 0.0f);
        std::vector<Names> names;
        for (const Order& order : Orders()) {
            names.push_back(order.names);
            EXPECT_EQ(order.positions, std::vector<VoPointInt3d>{below});
            EXPECT_EQ(order.origins, std::vector<VoPointInt3d>{at});
        }
        // Orders stay on the board until they are marked done, so without this the next Ask would
        // count the old ones again.
        board.DoneWithGemOrders();
        return names;
    }
};

TEST_F(Maker, OrdersFromItsMixesAndSkipsTheInactiveOnes) {
    struct Case {
        const char* name;
        Names names;
        std::vector<int> delays;
        int index;
        std::vector<std::string> inactive;
        std::vector<Names> ordered;
        int indexAfter;
        int timeAfter;
    };
    // Without delays the mixes go out together as long as one is active. With delays the current
    // mix is ordered, inactive ones are skipped with wrap-around, and a move to another mix sets
    // the timer to its delay plus 1 if that delay is above 0. A negative delay returns to the
    // first mix after ordering. SkipsSeveralInactive ends at 7 because 6 + 1 is 7, not because the
    // timer was untouched.
    const Case cases[] = {
        {"WithoutDelaysAllMixesTogether", {"A", "B"}, {}, 0, {"A"}, {{"A", "B"}}, 0, 7},
        {"AllInactiveOrdersNothing", {"A", "B"}, {}, 0, {"A", "B"}, {}, 0, 7},
        {"NoMixesOrdersNothing", {}, {3}, 0, {}, {}, 0, 7},
        {"DelaysKeepTheCurrentMix", {"A", "B"}, {3, 2}, 0, {}, {{"A"}}, 0, 7},
        {"InactiveFirstMovesToTheSecond", {"A", "B"}, {3, 2}, 0, {"A"}, {{"B"}}, 1, 3},
        {"NegativeDelayStartsAgainFromTheFirst", {"A", "B"}, {-1, 4}, 0, {}, {{"A"}}, 0, 7},
        {"NegativeDelayInactiveMovesOn", {"A", "B"}, {-1, 4}, 0, {"A"}, {{"B"}}, 1, 5},
        {"NegativeSecondReturnsToTheFirstsDelay", {"A", "B"}, {2, -1}, 1, {}, {{"B"}}, 0, 3},
        {"AdvancingWrapsAround", {"A", "B"}, {1, 1}, 1, {"B"}, {{"A"}}, 0, 2},
        {"SkipsSeveralInactive", {"A", "B", "C"}, {4, 5, 6}, 0, {"A", "B"}, {{"C"}}, 2, 7},
        {"ShortDelayListCountsAsZero", {"A", "B", "C"}, {5}, 0, {"A"}, {{"B"}}, 1, 7},
        {"ZeroDelaySetsNoTime", {"A", "B"}, {0, 0}, 0, {"A"}, {{"B"}}, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mixes live in the fixture's game and carry over between cases, so they are switched
        // on again before this case's inactive ones go off.
        for (const char* name : {"A", "B", "C"}) SetActive(name, true);
        for (const std::string& name : c.inactive) SetActive(name, false);
        KoGemPiece* maker = PlaceMaker(c.names, c.delays, c.index);
        EXPECT_EQ(Ask(), c.ordered);
        EXPECT_EQ(maker->GemMixIndex, c.indexAfter);
        EXPECT_EQ(maker->TimeUntilAction, c.timeAfter);
        // Ordering does not use the maker up: the same piece is still on its square.
        EXPECT_EQ(board.GetGemAt(at)->GetTopmostPiece(), maker);
        board.RemoveGemAt(at);
    }
}

TEST_F(Maker, ANegativeDelayKeepsOrderingFromTheFirstMix) {
    KoGemPiece* maker = PlaceMaker({"A", "B"}, {-1, 4});
    // After ordering from A the negative delay leads back to index 0, so A comes again on every
    // ask. Once A is inactive the maker moves on to B, and the timer becomes 4 + 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Ask(), std::vector<Names>{{"A"}});
    SetActive("A", false);
    EXPECT_EQ(Ask(), std::vector<Names>{{"B"}});
    EXPECT_EQ(maker->TimeUntilAction, 5);
}

// Bad content must not stop the game: the maker works with what is left of its lists, and the log
// names the part that was wrong.
TEST_F(Maker, ContentErrorsAreLoggedAndOrderNothingFromThem) {
    content_test::LogCapture log;
    // A name the level lacks counts as an inactive mix.
    KoGemPiece* maker = PlaceMaker({"Nowhere", "B"}, {1, 1});
    EXPECT_EQ(Ask(), std::vector<Names>{{"B"}});
    EXPECT_EQ(maker->GemMixIndex, 1);
    EXPECT_TRUE(log.Mentions("Nowhere"));
    board.RemoveGemAt(at);

    // The one name is unknown, so no active mix remains, and no order is made.
    PlaceMaker({"Nowhere"}, {});
    EXPECT_TRUE(Ask().empty());
    board.RemoveGemAt(at);

    // An index past the list starts again from the first mix.
    maker = PlaceMaker({"A", "B"}, {3, 2}, 9);
    EXPECT_EQ(Ask(), std::vector<Names>{{"A"}});
    EXPECT_EQ(maker->GemMixIndex, 0);
    EXPECT_TRUE(log.Mentions("mix index 9"));
    board.RemoveGemAt(at);

    // A huge delay saturates.
    SetActive("A", false);
    // Moving to B would set its delay plus 1, which does not fit an int here, so the timer stops
    // at the largest value.
    maker = PlaceMaker({"A", "B"}, {0, 2147483647});
    EXPECT_EQ(Ask(), std::vector<Names>{{"B"}});
    EXPECT_EQ(maker->TimeUntilAction, 2147483647);
}

TEST_F(Maker, WithoutAGameNothingIsOrdered) {
    content_test::AssertCapture asserts;
    PlaceMaker({"A"}, {});
    // Asked directly because Ask passes the fixture's game. Without one the mixes cannot be looked
    // up: one assertion is reported, no order is made and the speed is 0.
    EXPECT_EQ(board.GetGemAt(at)->OnSpaceBelow(board, nullptr, at, below, speeds, speed), nullptr);
    EXPECT_EQ(speed, 0.0f);
    EXPECT_TRUE(board.GetGemOrders().empty());
    EXPECT_EQ(asserts.failures.size(), 1u);
}

}  // namespace
