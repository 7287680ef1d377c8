// The board's analysis: useful squares, room for matches, powerup
// viability, placement passes and the powerup kind a square calls for.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/game_puzzle/KoLevelEventsTestSupport.h"

#include "tests/game_puzzle/KoShootingTestSupport.h"

namespace {

using namespace shooting_test;
using Points = std::vector<VoPointInt3d>;

// The helpers are public because the lambdas in the case table reach them through a reference to
// this class. From a test's derived class, protected members would not be accessible that way.
class KoBoardAnalysisTest : public Game {
public:
    // The goal event is looked up on every call, so a goal set after loading but before the call
    // is taken into account.
    Points Obstacles(bool goalsOnly, bool vertical, bool tiles, bool tileAdjacent, bool skipDropping) {
        return board().GenerateUnfilteredObstacles(logic->LevelDefinition().GetNamedEvent(logic->GoalEventName), *logic,
                                                   goalsOnly, vertical, tiles, tileAdjacent, skipDropping);
    }
    int Viability(VoPointInt3d origin, Prototype type) { return board().CountBurstViability(origin, type, *logic); }
    // Makes a piece look like a refill that fell onto the board: it gets the drop tag and takes
    // its hammer behaviour from the table. Without the latter it could drop out of the lists for
    // being unhammerable rather than for its tag.
    KoGemPiece* FromDrop(VoPointInt3d at, Prototype prototype) {
        KoGemGroup* group = Place(at, {prototype});
        group->GetTopmostPiece()->AddTag(Tag::FromBoardDrop);
        group->GetTopmostPiece()->CanHammerBehavior = table.Behaviors()._canHammer;
        return group->GetTopmostPiece();
    }
};

// The lists are compared with their order, not as sets. The vertical flag stays false throughout,
// as it has its own test below.
TEST_F(KoBoardAnalysisTest, ObstacleListFlags) {
    struct Case {
        const char* name;
        std::function<void(KoBoardAnalysisTest&)> setup;
        bool goalsOnly, tiles, tileAdjacent, skipDropping;
        Points expected;
    };
    const Case cases[] = {
        {"obstacles, containers and treasures in column order; basic gems are not listed",
         [](KoBoardAnalysisTest& t) {
             // In a painted board the string is the row and the position in it the column, so
             // "B.S" puts a stone at (2, 0). The result runs down column 0 first, where the crate
             // is, and then column 2.
             t.Paint({"B.S", "..T"});
             t.Place({0, 1, 0}, {Prototype::CrateTreasure});
         },
         false,
         false,
         false,
         false,
         {{0, 1, 0}, {2, 0, 0}, {2, 1, 0}}},
        {"an obstacle that cannot be hammered is never listed",
         [](KoBoardAnalysisTest& t) {
             t.Place({1, 1, 0}, {Prototype::IceMaker});
         },
         false,
         false,
         false,
         false,
         {}},
        {"a refill obstacle counts only as a goal target when dropping obstacles are skipped",
         [](KoBoardAnalysisTest& t) {
             // Both pieces are refills. The stone at (1, 1) is skipped, while the chalice at (3,
             // 3) stays because it is the goal.
             t.FromDrop({1, 1, 0}, Prototype::Stone);
             t.FromDrop({3, 3, 0}, Prototype::Chalice);
             t.SetGoal(Tag::Chalice);
         },
         false,
         false,
         false,
         true,
         {{3, 3, 0}}},
        {"without skipping, the refill obstacle counts",
         [](KoBoardAnalysisTest& t) {
             t.FromDrop({1, 1, 0}, Prototype::Stone);
         },
         false,
         false,
         false,
         false,
         {{1, 1, 0}}},
        {"a refill obstacle clears the flag a goal target below it set",
         [](KoBoardAnalysisTest& t) {
             // Both squares hold a blue goal gem one layer down. At (2, 2) the refill boulder
             // above cancels it; at (4, 4) nothing lies above, and the square is listed at layer
             // 0, not at the gem's own layer.
             t.Place({2, 2, -1}, {Prototype::BlueNormal});
             t.FromDrop({2, 2, 0}, Prototype::Boulder);
             t.Place({4, 4, -1}, {Prototype::BlueNormal});
             t.SetGoal(Tag::Blue);
         },
         false,
         false,
         false,
         true,
         {{4, 4, 0}}},
        {"tiles: every hammer-free square without a tile",
         [](KoBoardAnalysisTest& t) {
             // Shrinking to 2 x 2 keeps the expected list short. Of four squares, (0, 0) has a
             // tile already and (1, 1) holds a piece that can't be hammered, which leaves two.
             Clear(t.board());
             t.board().SetDimensions({2, 2});
             t.Place({0, 0, -6}, {Prototype::Tile});
             t.Place({1, 1, 0}, {Prototype::IceMaker});
         },
         false,
         true,
         false,
         false,
         {{0, 1, 0}, {1, 0, 0}}},
        {"tiles with an adjacent tile only",
         [](KoBoardAnalysisTest& t) {
             // Adjacent means sharing a side: (1, 1) touches the tile at (0, 0) at a corner and is
             // not listed.
             t.board().SetDimensions({3, 3});
             t.Place({0, 0, -6}, {Prototype::Tile});
         },
         false,
         true,
         true,
         false,
         {{0, 1, 0}, {1, 0, 0}}},
        {"goals only: a goal totem lists its immobile hammer-free parts, not its own square",
         [](KoBoardAnalysisTest& t) {
             // With a size of 2 x 2 the totem covers (2, 2) to (3, 3). Two of the covered squares
             // hold stones and are listed; the steel at (3, 3) is not, nor is the stone at (5, 5),
             // which lies outside.
             KoGemGroup* totem = t.Place({2, 2, -5}, {Prototype::Totem});
             totem->GroupSize = {2, 2};
             t.Place({3, 2, 0}, {Prototype::Stone});
             t.Place({2, 3, 0}, {Prototype::Stone});
             t.Place({3, 3, 0}, {Prototype::Steel});
             t.Place({5, 5, 0}, {Prototype::Stone});
             t.SetGoal(Tag::Totem);
         },
         true,
         false,
         false,
         false,
         {{2, 3, 0}, {3, 2, 0}}},
        {"goals only: goal targets and mine carts, nothing else",
         [](KoBoardAnalysisTest& t) {
             // The painted treasure at (2, 0) matches the chalice goal and the stone at (0, 0)
             // does not. The mine cart is listed without being a goal.
             t.Paint({"S.T"});
             t.Place({4, 4, 0}, {Prototype::MineCart});
             t.SetGoal(Tag::Chalice);
         },
         true,
         false,
         false,
         false,
         {{2, 0, 0}, {4, 4, 0}}},
        {"below an unhammerable dropping item down to the first immobile group",
         [](KoBoardAnalysisTest& t) {
             // The chest at row 3 can't be hit itself, so rows 4 and 5 below it are listed
             // instead. The scan ends with the stone at row 6, so the gem at row 7 is left out.
             // The stone comes first in the result because it is also an obstacle in its own
             // right.
             t.Paint({"", "", "", "", "....B", "....B", "....S", "....B"});
             t.Place({4, 3, 0}, {Prototype::Chest});
         },
         false,
         false,
         false,
         false,
         {{4, 6, 0}, {4, 4, 0}, {4, 5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes the board, its size or the goal, so a fresh load must come before the
        // setup.
        Load();
        c.setup(*this);
        EXPECT_EQ(Obstacles(c.goalsOnly, false, c.tiles, c.tileAdjacent, c.skipDropping), c.expected);
    }
}

TEST_F(KoBoardAnalysisTest, VerticalRocketSeesPastAnImmobilePieceThatItsHitFrees) {
    Paint({"", "", "", "", "....B", "....S", "....B"});
    Place({4, 3, 0}, {Prototype::Chest});
    // A precondition of the test: if the stone stayed immobile after a hit, the vertical scan
    // would stop at it too, and the two lists below would not differ.
    ASSERT_FALSE(board().GetGemAt(4, 5, 0)->IsImmobileAfterBurstHit());
    EXPECT_EQ(Obstacles(false, false, false, false, false), (Points{{4, 5, 0}, {4, 4, 0}}));
    // The hit frees the stone at row 5, so the scan goes on to row 6, which the plain list leaves
    // out.
    EXPECT_EQ(Obstacles(false, true, false, false, false), (Points{{4, 5, 0}, {4, 4, 0}, {4, 6, 0}}));
    // A goal dropper lists what lies below it through the first immobile group.
    SetGoal(Tag::Chest);
    // With goals only, the stone is no longer listed for itself but as part of the chest's column,
    // so the order becomes 4, 5 instead of 5, 4.
    EXPECT_EQ(Obstacles(true, false, false, false, false), (Points{{4, 4, 0}, {4, 5, 0}}));
}

TEST_F(KoBoardAnalysisTest, SimpleListsAndColumnFilter) {
    Paint({"BB", ".S"});
    // The tag turns an ordinary blue gem into a carrier of treasure. It still counts as a basic
    // gem unless the flag asks to leave such gems out.
    Tagged({1, 0, 0}, Tag::Treasure);
    EXPECT_EQ(board().GenerateUnfilteredBasicGems(false), (Points{{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(board().GenerateUnfilteredBasicGems(true), (Points{{0, 0, 0}}));
    // Empty squares are not included: (0, 1) is missing from the list.
    EXPECT_EQ(board().GenerateAllSquares(), (Points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    const KoGemFilter stone(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Stone));
    EXPECT_TRUE(board().FilterColumn(stone, 1));
    EXPECT_FALSE(board().FilterColumn(stone, 0));
    // A column index outside the board gives false, on either side.
    EXPECT_FALSE(board().FilterColumn(stone, -1));
    EXPECT_FALSE(board().FilterColumn(stone, 7));
}

TEST_F(KoBoardAnalysisTest, ContiguousGemsAndRoomForAMatch) {
    Paint({"BBBB", "S..B", "RT..", "R..."});
    const KoGemFilter blue(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Blue));
    // Depth first: up, right, down, left pushed; the last pushed goes first.
    EXPECT_EQ(board().CountContiguousGems({0, 0, 0}, blue, nullptr, 0),
              (Points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}}));
    // The last argument limits the walk: 2 ends it after two gems, whereas the 0 above lets it
    // collect all five.
    EXPECT_EQ(board().CountContiguousGems({0, 0, 0}, blue, nullptr, 2).size(), 2u);
    // Gives 3, although five blue gems are connected to this corner.
    EXPECT_EQ(board().CountBasicGemsInArea({0, 0, 0}), 3);
    EXPECT_EQ(board().CountBasicGemsInArea({0, 2, 0}), 2) << "the treasure does not count";
    EXPECT_EQ(board().CountBasicGemsInArea({-1, 0, 0}), 0);
    EXPECT_EQ(board().CountBasicGemsInArea({1, 1, 0}), 0) << "an empty start";
    // The stone sits under a row of blues; the treasure has only two reds beside it.
    EXPECT_EQ(board().FilterByAvailableSpace({{0, 1, 0}, {1, 2, 0}, {2, 3, 0}}), (Points{{0, 1, 0}}));
}

TEST_F(KoBoardAnalysisTest, RandomObstacleListFallsBackToBasicGemsThenAnySquareWithAWarning) {
    Paint({"BBB", "SBB", "BBB"});
    // The stone has blue gems beside it, so the search ends at its first stage and the basic gems
    // are not offered.
    EXPECT_EQ(board().GenerateRandomObstacleList(*logic, nullptr, true), (Points{{0, 1, 0}}));
    Load();
    // The single red at (4, 0) has no gems beside it, so it is a basic gem without room for a
    // match and is left out.
    Paint({"BBB.R"});
    // No obstacles: the basic gems with room for a match beside them.
    EXPECT_EQ(board().GenerateRandomObstacleList(*logic, nullptr, true), (Points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    Load();
    Paint({"S"});
    board().SetDimensions({1, 1});
    EXPECT_EQ(board().GenerateRandomObstacleList(*logic, nullptr, true), (Points{{0, 0, 0}}))
        << "an obstacle without room beside it, unfiltered";
    Load();
    Paint({".S"});
    // Steel in place of the stone leaves a board with neither a usable obstacle nor a basic gem.
    // The one occupied square is then the last resort.
    board().RemoveGemAt(1, 0, 0);
    Place({1, 0, 0}, {Prototype::Steel});
    {
        // The capture is scoped so that the warning can come from this call alone.
        events_test::LogCapture log;
        EXPECT_EQ(board().GenerateRandomObstacleList(*logic, nullptr, true), (Points{{1, 0, 0}}));
        EXPECT_TRUE(log.Has("Trying to find a random obstacle, but there aren't even basic gems on this level."));
    }
    // With no occupied square at all, even the last resort has nothing to give, and the caller
    // must cope with an empty list.
    Clear(board());
    EXPECT_TRUE(board().GenerateRandomObstacleList(*logic, nullptr, false).empty());
}

TEST_F(KoBoardAnalysisTest, AreaBurstViabilityCountsTargetsAroundTheOrigin) {
    // The ring around (1, 1) holds eight stones. From the corner (0, 0) the burst reaches the
    // stones at (1, 0) and (0, 1) and the blue gem at (1, 1), which is no target, so the count is
    // 2.
    Paint({"SSS", "SBS", "SSS", "..."});
    EXPECT_EQ(Viability({1, 1, 0}, Prototype::ABurst), 8);
    EXPECT_EQ(Viability({0, 0, 0}, Prototype::ABurst), 2) << "off-board squares are skipped; the origin is not counted";
    // A kind that is neither a rocket nor an area burst scores 0, whatever lies around it.
    EXPECT_EQ(Viability({1, 1, 0}, Prototype::Wild), 0);
}

TEST_F(KoBoardAnalysisTest, RocketScanStopsAtTheFirstBlockerWhichStillCountsAsATarget) {
    // The scan runs both ways from the origin. Leftwards the stone at column 0 counts, which
    // together with the one at column 4 makes 2.
    Paint({"", "", "S.B.S.S"});
    // Rightwards from column 2: the stone at 4 counts and blocks the one at 6.
    EXPECT_EQ(Viability({2, 2, 0}, Prototype::HBurst), 2);
    EXPECT_EQ(Viability({2, 2, 0}, Prototype::VBurst), 0);
    EXPECT_EQ(Viability({5, 0, 0}, Prototype::HBurst), 0);
}

TEST_F(KoBoardAnalysisTest, RocketCarriesATileIntoSquaresWithoutOne) {
    Paint({"", "", "BBBBBBB"});
    // The tile lies two layers of play below the gems' own square, at depth -6, so the row of gems
    // stays as painted. Column 1 gains nothing because the rocket passes it before reaching the
    // tile.
    Place({2, 2, -6}, {Prototype::Tile});
    // From column 0 rightwards: after the tile at 2, columns 3 to 6 gain one.
    EXPECT_EQ(Viability({0, 2, 0}, Prototype::HBurst), 4);
    // From a tiled origin every square without a tile is a target anyway.
    Place({0, 2, -6}, {Prototype::Tile});
    // The row has seven squares. Columns 0 and 2 have tiles, which leaves 1, 3, 4, 5 and 6.
    EXPECT_EQ(Viability({0, 2, 0}, Prototype::HBurst), 5);
}

TEST_F(KoBoardAnalysisTest, PlacementPassesRelaxSpacingAndEndInTheFallback) {
    // A tuple holds one position for each requested powerup, in the order of this list, so
    // swapping two squares makes a different option.
    const std::vector<Prototype> two{Prototype::ABurst, Prototype::ABurst};
    std::vector<KoBoard::PositionTuple> options;

    board().GenerateBurstPlacementOptions(two, options, *logic, false);
    EXPECT_TRUE(options.empty()) << "no basic gems";

    // Two neighbouring gems, nothing to hit: only the fallbacks accept them.
    Paint({"BB"});
    board().GenerateBurstPlacementOptions(two, options, *logic, false);
    EXPECT_EQ(options, (std::vector<KoBoard::PositionTuple>{{{1, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}}));

    // The list still holds two options from the call above. Finding it empty shows that a pass
    // replaces the earlier contents instead of adding to them.
    board().GenerateBurstPlacementOptionsFirstPass(two, options, *logic, false, true);
    EXPECT_TRUE(options.empty());
    board().GenerateBurstPlacementOptionsSecondPass(two, options, *logic, false, true);
    EXPECT_TRUE(options.empty());

    // Rows of stones make the far-apart gems viable for the strict passes.
    Load();
    // Three gems can take a powerup: (0, 0), (6, 0) and (0, 7). The first two have two stones each
    // beside or diagonal to them, the last just one.
    Paint({"B.....B", "SSSSSSS", "", "", "", "", "", "BS....."});
    board().GenerateBurstPlacementOptionsFirstPass(two, options, *logic, false, true);
    EXPECT_EQ(options, (std::vector<KoBoard::PositionTuple>{{{6, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {6, 0, 0}}}))
        << "the column-0 pair is too close and (0,7) has one stone beside it";
    board().GenerateBurstPlacementOptionsThirdPass(two, options, *logic, false, true);
    // Three squares give 3 x 2 = 6 ordered pairs, so neither distance nor the single stone at (0,
    // 7) rules a pair out in this pass.
    EXPECT_EQ(options.size(), 6u) << "one stone is enough: every ordered pair of the three";
    board().GenerateBurstPlacementOptions(two, options, *logic, false);
    EXPECT_EQ(options.size(), 6u) << "the third pass is the first with 2 x n tuples";

    // A powerup in a neighbouring column keeps the first pass away.
    Place({5, 4, 0}, {Prototype::ABurst});
    // The powerup at (5, 4) is in the column next to (6, 0), which takes that gem out. What
    // remains are two gems in column 0, too close for this pass.
    board().GenerateBurstPlacementOptionsFirstPass(two, options, *logic, false, true);
    EXPECT_TRUE(options.empty());
    // The powerup is four rows away from (6, 0), beyond the two rows examined here, so the far
    // pair returns in both orders.
    board().GenerateBurstPlacementOptionsSecondPass(two, options, *logic, false, true);
    EXPECT_EQ(options.size(), 2u) << "the second pass looks only two rows around the square";
}

TEST_F(KoBoardAnalysisTest, SwappableRocketsPassWithTheOtherDirection) {
    Paint({"SSS", "SBS", "SSS"});
    board().SetDimensions({3, 3});
    std::vector<KoBoard::PositionTuple> options;
    // The one gem is in the middle, with a stone above and one below, so the vertical rocket has
    // two targets.
    board().GenerateBurstPlacementOptionsFirstPass({Prototype::VBurst}, options, *logic, false, true);
    EXPECT_EQ(options.size(), 1u);
    // Fills column 1 with gems. Each now has stones to its left and right but none above or below,
    // so only a horizontal rocket would hit anything.
    Place({1, 0, 0}, {Prototype::BlueNormal});
    Place({1, 2, 0}, {Prototype::BlueNormal});
    board().GenerateBurstPlacementOptionsThirdPass({Prototype::VBurst}, options, *logic, false, true);
    EXPECT_TRUE(options.empty()) << "the column now holds gems only; the stones are across";
    // The flag lets a vertical rocket be judged by the other direction too, and all three gems of
    // the column pass.
    board().GenerateBurstPlacementOptionsThirdPass({Prototype::VBurst}, options, *logic, true, true);
    EXPECT_EQ(options.size(), 3u);
}

TEST_F(KoBoardAnalysisTest, BestDirectionFollowsViabilityAndDrawsOnTies) {
    struct Case {
        const char* name;
        std::vector<VoPointInt3d> stones;  // around the origin (3, 3)
        int range;                         // 0: no draw
        std::vector<Prototype> byDraw;
    };
    using P = Prototype;
    // The index into byDraw is the number drawn, so repeated entries are weights. In a tie of area
    // and horizontal, draw 0 gives the rocket and 1 to 3 the area burst. When all three tie, the
    // area burst has four chances in six.
    const std::vector<Case> cases = {
        {"vertical wins", {{3, 0, 0}, {3, 6, 0}}, 0, {P::VBurst}},
        {"horizontal wins", {{0, 3, 0}, {6, 3, 0}}, 0, {P::HBurst}},
        {"area wins", {{2, 2, 0}, {4, 4, 0}}, 0, {P::ABurst}},
        {"area and horizontal tie", {{2, 3, 0}, {4, 3, 0}}, 4, {P::HBurst, P::ABurst, P::ABurst, P::ABurst}},
        {"vertical and horizontal tie", {{3, 0, 0}, {0, 3, 0}}, 2, {P::VBurst, P::HBurst}},
        {"vertical and area tie", {{3, 2, 0}, {3, 4, 0}}, 4, {P::VBurst, P::ABurst, P::ABurst, P::ABurst}},
        {"all tie", {}, 6, {P::VBurst, P::HBurst, P::ABurst, P::ABurst, P::ABurst, P::ABurst}},
    };
    for (const Case& c : cases) {
        for (int seed : {1, 2, 3, 4, 5, 6}) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            Load();
            for (VoPointInt3d at : c.stones) Place(at, {Prototype::Stone});
            VoRandomGenerator random(seed);
            // A twin generator with the same seed replays the expected draw. Equal values
            // afterwards prove that the board drew as often as the probe did: once on a tie, and
            // not at all when one kind wins.
            VoRandomGenerator probe(seed);
            const Prototype expected =
                c.range == 0 ? c.byDraw[0] : c.byDraw[static_cast<std::size_t>(probe.Range(0, c.range))];
            EXPECT_EQ(board().MakeDynamiteOrRocketForBestDirection({3, 3, 0}, *logic, random)->DebugIdentifier,
                      VoEnumToText(expected));
            EXPECT_EQ(random.value(), probe.value()) << "draws only on a tie";
        }
    }
    // Rockets only: a tie is one draw of two.
    Load();
    VoRandomGenerator random(9);
    VoRandomGenerator probe(9);
    const Prototype expected = probe.Range(0, 2) == 0 ? Prototype::VBurst : Prototype::HBurst;
    EXPECT_EQ(board().MakeRocketForBestDirection({3, 3, 0}, *logic, random)->DebugIdentifier, VoEnumToText(expected));
    Place({0, 3, 0}, {Prototype::Stone});
    // The stone in row 3 now makes the horizontal rocket win outright, so no second draw is taken
    // and the generators still agree.
    EXPECT_EQ(board().MakeRocketForBestDirection({3, 3, 0}, *logic, random)->DebugIdentifier, "HBurst");
    EXPECT_EQ(random.value(), probe.value());
}

TEST_F(KoBoardAnalysisTest, SuperwildGoesToTheMostPopularColour) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        std::vector<Prototype> reelGems;
        std::string expected;  // empty: a random powerup
    };
    // Each gem on the board adds 1 to its colour and each gem on a reel takes 2 away. Three reds
    // with two on the reels give 3 - 4 = -1, so two blues win. In the all-negative case red has 1
    // - 2 = -1, the other colours -2 or, for blue, -4.
    const std::vector<Case> cases = {
        {"most gems", {"BBRRR"}, {}, "RedSuperwild"},
        {"red and blue tie: red comes first", {"BBRR"}, {}, "RedSuperwild"},
        {"blue and purple tie: blue before purple", {"PPBBG"}, {}, "BlueSuperwild"},
        {"reel gems count twice against", {"RRRBB"}, {Prototype::RedNormal, Prototype::RedNormal}, "BlueSuperwild"},
        {"a colour that already has a superwild yields", {"RRRB"}, {}, "BlueSuperwild"},
        {"all negative: the least negative",
         {"R"},
         {Prototype::RedNormal, Prototype::BlueNormal, Prototype::GreenNormal, Prototype::PurpleNormal,
          Prototype::OrangeNormal, Prototype::YellowNormal, Prototype::BlueNormal},
         "RedSuperwild"},
        {"all zero: random", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        Paint(c.rows);
        // This case is recognised by the word "already" in its name. Renaming it would leave out
        // the superwild, and red would win with three gems against one.
        if (std::string(c.name).find("already") != std::string::npos) Place({6, 7, 0}, {Prototype::RedSuperwild});
        for (std::size_t i = 0; i < c.reelGems.size(); ++i) Reel(static_cast<int>(i), c.reelGems[i]);
        VoRandomGenerator random(3);
        VoRandomGenerator probe(3);
        std::string expected = c.expected;
        if (expected.empty()) {
            static const char* kinds[] = {"ABurst", "HBurst", "VBurst"};
            // The order of the kinds matters, as the drawn number picks from it; it differs from
            // the order used for ties between directions.
            expected = kinds[probe.Range(0, 3)];
        }
        EXPECT_EQ(board().MakeSuperwildForMostPopularColor(*logic, random)->DebugIdentifier, expected);
        // When a colour is chosen, the probe has drawn nothing, so this also checks that the
        // generator was left alone.
        EXPECT_EQ(random.value(), probe.value());
    }
}

}  // namespace
