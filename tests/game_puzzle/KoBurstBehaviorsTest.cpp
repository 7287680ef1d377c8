// The powerup bursts on small boards of table-made pieces: which projectiles
// each shape queues and announces, their ids and timings, the superwild's
// targets, and the superwild with bursts turning gems into powerups.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/behaviours/KoBurstBehaviors.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "tests/game_puzzle/KoRulesTestSupport.h"

namespace {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using Projectile = KoBoard::BurstDirection;
using Type = KoBoard::BurstDirection::ProjectileType;
using Destroyed = KoMoveResultsGemPieceDestroyed;
using Created = KoMoveResultsGemPieceCreated;

using Tree = rules_test::ResultTree;

// "(x,y) (x,y) ..." of the points; the layer only when it is not 0.
std::string Squares(const Projectile& projectile) {
    // An empty projectile gives an empty string, which is how the rocket tables below write a line
    // that has no squares on the board.
    std::string text;
    for (const KoGameLogic::BurstPoint& point : projectile.PendingPoints) {
        if (!text.empty()) text += ' ';
        text += '(';
        text += std::to_string(point.Position.X);
        text += ',';
        text += std::to_string(point.Position.Y);
        if (point.Position.Z != 0) {
            text += ',';
            text += std::to_string(point.Position.Z);
        }
        text += ')';
    }
    return text;
}

// Fixture for the single-shot tests. A test builds pieces with Make or Combined, lays them with
// Place, fires with Fire, and then reads both the returned result tree and the projectiles left in
// the board's queue. GoogleTest builds a new fixture for each test, so projectile ids start from 0
// again.
class BurstBehaviors : public ::testing::Test {
protected:
    // Declared before the board because members are initialised in order and the board's
    // initialiser calls the arena.
    KoGemArena arena;
    // Columns run 0 to 6 and rows 0 to 7, with row 0 at the top: a rocket going up moves towards
    // smaller Y.
    KoBoard* board = arena.NewBoard(7, 8);
    // The fixed seed makes the drawn powerup kinds repeat from run to run.
    VoRandomGenerator random{11};
    const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();

    // Points the fixture at a new empty board. Anything placed earlier stays behind on the old
    // one, so call this before Place.
    void Resize(int columns, int rows) { board = arena.NewBoard(columns, rows); }
    // Stacks the pieces from top to bottom: each is added at the current count, so the first in
    // the list gets index 0, the topmost, and the last lies deepest. Tests that put a crate, chain
    // or ice over another piece rely on this.
    KoGemGroup* Place(VoPointInt3d at, std::initializer_list<KoGemPiece*> pieces) {
        KoGemGroup* group = arena.NewGroup();
        for (KoGemPiece* piece : pieces) group->AddPieceAt(piece, group->GetPieceCount());
        board->InsertGemAt(group, at);
        return group;
    }
    KoGemPiece* Make(Prototype prototype) { return gems.MakeGem(prototype, arena, false); }
    // Makes one piece per part and hands them over as read-only components; the piece returned is
    // the one to put on the board.
    KoGemPiece* Combined(std::initializer_list<Prototype> parts) {
        std::vector<const KoGemPiece*> components;
        for (Prototype part : parts) components.push_back(Make(part));
        return gems.MakeCombinedGem(components, arena);
    }
    // Puts the powerup on the square and damages it there.
    KoMoveResults* Fire(KoGemPiece* powerup, VoPointInt3d at) {
        // The damage goes to the new group with the fixture's own generator, so its draws advance
        // the state that later draws see. Callers wrap the returned root in a Tree.
        return Place(at, {powerup})->OnDamaged(at, *board, random);
    }
};

// Every point of every queued projectile hangs under the destroyed result.
void ExpectParent(const KoBoard::BurstDirections& queued, const KoMoveResults* parent) {
    // Passes without checking anything when the queue is empty, so callers also compare the
    // queue's size or contents.
    for (const Projectile& projectile : queued) {
        for (const KoGameLogic::BurstPoint& point : projectile.PendingPoints) EXPECT_EQ(point.ParentResult, parent);
    }
}

// A rocket in column 0 has no square to its left. The destroyed result still announces both
// directions with their ids, while the queue receives just the right-hand rocket.
TEST_F(BurstBehaviors, HorizontalRocketInTheFirstColumnStillAnnouncesItsEmptyLeftRocket) {
    board->AddBurstDirection(Projectile(std::vector<KoGameLogic::BurstPoint>{}));  // ids go on from the board's counter
    KoGemPiece* rocket = Make(Prototype::HBurst);
    Tree result(Fire(rocket, {0, 2, 0}));
    const Destroyed* destroyed = result.Root->As<Destroyed>();
    ASSERT_NE(destroyed, nullptr);
    EXPECT_EQ(destroyed->DestroyedGemPiece(), rocket);
    EXPECT_EQ(board->GetGemAt(0, 2, 0), nullptr);
    EXPECT_EQ(*destroyed->BurstDirections, (std::vector<Type>{Type::RocketLeft, Type::RocketRight}));
    // The empty projectile added first used up id 0, so the left rocket takes 1 and the right one
    // 2.
    EXPECT_EQ(*destroyed->BurstIDs, (std::vector<int>{1, 2}));
    EXPECT_EQ(*destroyed->BurstOriginOffsets, (std::vector<VoPointInt3d>{{0, 0, 0}, {0, 0, 0}}));

    const auto queued = board->GrabPendingBursts();
    // Two empty projectiles were made, the one added by hand and the left rocket, and neither is
    // queued, though both consumed an id.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].ProjectileID, 2);
    EXPECT_EQ(queued[0].Direction, Type::RocketRight);
    EXPECT_TRUE(queued[0].BlockWithJustOneHit);
    EXPECT_FALSE(queued[0].OnlyAffectSquaresWithGems);
    EXPECT_EQ(Squares(queued[0]), "(1,2) (2,2) (3,2) (4,2) (5,2) (6,2)");
    ExpectParent(queued, destroyed);
}

TEST_F(BurstBehaviors, RocketPointsAreTimedByTheirDistance) {
    Tree result(Fire(Make(Prototype::HBurst), {3, 5, 0}));
    const auto queued = board->GrabPendingBursts();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(Squares(queued[0]), "(2,5) (1,5) (0,5)");
    EXPECT_EQ(Squares(queued[1]), "(4,5) (5,5) (6,5)");
    for (const Projectile& projectile : queued) {
        ASSERT_EQ(projectile.PendingPoints.size(), 3u);
        // Point k - 1 lies k squares from the powerup, so the three times are 0.05, 0.10 and 0.15
        // on both sides.
        for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(projectile.PendingPoints[k - 1].TimeOffset, 0.05f * k);
    }
}

// One row of the rocket table: what to fire and where, then what the destroyed result must
// announce and what each projectile must cover.
struct RocketCase {
    // Also becomes part of the test's name through the lambda that ends the instantiation, so keep
    // names unique and made of letters and digits.
    const char* Name;
    std::vector<Prototype> Parts;  // one part: that prototype; more: their combined powerup
    VoPointInt3d At;
    // Runs parallel to Offsets and to the announced ids. It can be shorter than Projectiles,
    // because the single squares beside a wide rocket take an id without being announced:
    // WideHorizontal makes 8 projectiles and announces 6.
    std::vector<Type> Announced;
    // Where each announced line starts relative to the powerup: {0, 1, 0} is the row below, {-1,
    // 0, 0} the column to the left. An offset is expected even when that line falls off the board.
    std::vector<VoPointInt3d> Offsets;
    // Every projectile the behaviour makes, in id order: its squares.
    std::vector<std::string> Projectiles;
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes.
void PrintTo(const RocketCase& c, std::ostream* out) { *out << c.Name; }

// Adds the table parameter to the fixture, so a case gets its own 7 by 8 board along with
// GetParam.
class RocketShapes : public BurstBehaviors, public ::testing::WithParamInterface<RocketCase> {};

TEST_P(RocketShapes, QueueAndAnnounceTheirRocketsInOrder) {
    const RocketCase& c = GetParam();
    // A single part is fired as that prototype. Several parts are combined in the loop below,
    // since Combined takes an initializer list and cannot accept the vector stored in the case.
    KoGemPiece* powerup = c.Parts.size() == 1 ? Make(c.Parts[0]) : nullptr;
    if (powerup == nullptr) {
        std::vector<const KoGemPiece*> components;
        for (Prototype part : c.Parts) components.push_back(Make(part));
        powerup = gems.MakeCombinedGem(components, arena);
    }
    Tree result(Fire(powerup, c.At));
    const Destroyed* destroyed = result.Root->As<Destroyed>();
    ASSERT_NE(destroyed, nullptr);
    // Checked first because the lines below dereference the optional.
    ASSERT_TRUE(destroyed->BurstDirections.has_value());
    EXPECT_EQ(*destroyed->BurstDirections, c.Announced);
    EXPECT_EQ(*destroyed->BurstOriginOffsets, c.Offsets);

    // Ids are handed out one per projectile, empty ones included.
    std::vector<std::string> byId(c.Projectiles.size());
    // The slots of byId start as empty strings. A projectile without squares never reaches the
    // queue, so its slot stays empty and matches the "" in the table, which keeps the later ids
    // aligned.
    const auto queued = board->GrabPendingBursts();
    for (const Projectile& projectile : queued) {
        // An id past the end means more projectiles were made than the case lists; stopping here
        // keeps the write below within the vector.
        ASSERT_LT(projectile.ProjectileID, static_cast<int>(byId.size()));
        byId[static_cast<std::size_t>(projectile.ProjectileID)] = Squares(projectile);
    }
    EXPECT_EQ(byId, c.Projectiles);
    // Ties each announced id to the direction of the queued projectile that carries it. An
    // announced id with nothing queued is passed over, since its line was empty. In WideHorizontal
    // id 2 is the single square below, so the left rocket of the row below has id 3, not 2.
    for (std::size_t i = 0; i < destroyed->BurstIDs->size(); ++i) {
        const int id = (*destroyed->BurstIDs)[i];
        for (const Projectile& projectile : queued) {
            if (projectile.ProjectileID == id) {
                EXPECT_EQ(projectile.Direction, c.Announced[i]);
            }
        }
    }
    ExpectParent(queued, destroyed);
}

const VoPointInt3d kCentre{0, 0, 0};

// In the wide plus the side columns start two rows away from the powerup and the side rows one
// column away, so no square is hit twice: fired from (3,3), the column at X 4 goes up from (4,1),
// because (4,2) already belongs to the row above. A wide horizontal has no crossing column, so a
// separate single-square projectile fills the gap straight above and below the powerup. Lines off
// the board still use up ids, as ids 5 to 7 do in the top-row case.
INSTANTIATE_TEST_SUITE_P(
    BurstBehaviors, RocketShapes,
    ::testing::Values(
        RocketCase{"VerticalInTheBottomRow",
                   {Prototype::VBurst},
                   {2, 7, 0},
                   {Type::RocketUp, Type::RocketDown},
                   {kCentre, kCentre},
                   {"(2,6) (2,5) (2,4) (2,3) (2,2) (2,1) (2,0)", ""}},
        RocketCase{"TutorialVertical",
                   {Prototype::TutorialVBurst},
                   {1, 1, 0},
                   {Type::RocketUp, Type::RocketDown},
                   {kCentre, kCentre},
                   {"(1,0)", "(1,2) (1,3) (1,4) (1,5) (1,6) (1,7)"}},
        RocketCase{"PlusOfTwoRockets",
                   {Prototype::HBurst, Prototype::VBurst},
                   {5, 6, 0},
                   {Type::RocketUp, Type::RocketDown, Type::RocketLeft, Type::RocketRight},
                   {kCentre, kCentre, kCentre, kCentre},
                   {"(5,5) (5,4) (5,3) (5,2) (5,1) (5,0)", "(5,7)", "(4,6) (3,6) (2,6) (1,6) (0,6)", "(6,6)"}},
        RocketCase{"WidePlusInTheTopLeftCorner",
                   {Prototype::HBurst, Prototype::VBurst, Prototype::ABurst},
                   {0, 0, 0},
                   {Type::RocketUp, Type::RocketDown, Type::RocketUp, Type::RocketDown, Type::RocketUp,
                    Type::RocketDown, Type::RocketLeft, Type::RocketRight, Type::RocketLeft, Type::RocketRight,
                    Type::RocketLeft, Type::RocketRight},
                   {kCentre,
                    kCentre,
                    {1, 0, 0},
                    {1, 0, 0},
                    {-1, 0, 0},
                    {-1, 0, 0},
                    kCentre,
                    kCentre,
                    {0, 1, 0},
                    {0, 1, 0},
                    {0, -1, 0},
                    {0, -1, 0}},
                   {"", "(0,1) (0,2) (0,3) (0,4) (0,5) (0,6) (0,7)", "", "(1,2) (1,3) (1,4) (1,5) (1,6) (1,7)", "", "",
                    "", "(1,0) (2,0) (3,0) (4,0) (5,0) (6,0)", "", "(1,1) (2,1) (3,1) (4,1) (5,1) (6,1)", "", ""}},
        RocketCase{"WidePlusInTheMiddle",
                   {Prototype::HBurst, Prototype::HBurst, Prototype::VBurst},
                   {3, 3, 0},
                   {Type::RocketUp, Type::RocketDown, Type::RocketUp, Type::RocketDown, Type::RocketUp,
                    Type::RocketDown, Type::RocketLeft, Type::RocketRight, Type::RocketLeft, Type::RocketRight,
                    Type::RocketLeft, Type::RocketRight},
                   {kCentre,
                    kCentre,
                    {1, 0, 0},
                    {1, 0, 0},
                    {-1, 0, 0},
                    {-1, 0, 0},
                    kCentre,
                    kCentre,
                    {0, 1, 0},
                    {0, 1, 0},
                    {0, -1, 0},
                    {0, -1, 0}},
                   {"(3,2) (3,1) (3,0)", "(3,4) (3,5) (3,6) (3,7)", "(4,1) (4,0)", "(4,5) (4,6) (4,7)", "(2,1) (2,0)",
                    "(2,5) (2,6) (2,7)", "(2,3) (1,3) (0,3)", "(4,3) (5,3) (6,3)", "(2,4) (1,4) (0,4)",
                    "(4,4) (5,4) (6,4)", "(2,2) (1,2) (0,2)", "(4,2) (5,2) (6,2)"}},
        // Ids: left, right, other (row below), left, right, other (row above), left, right.
        RocketCase{"WideHorizontal",
                   {Prototype::ABurst, Prototype::HBurst},
                   {3, 3, 0},
                   {Type::RocketLeft, Type::RocketRight, Type::RocketLeft, Type::RocketRight, Type::RocketLeft,
                    Type::RocketRight},
                   {kCentre, kCentre, {0, 1, 0}, {0, 1, 0}, {0, -1, 0}, {0, -1, 0}},
                   {"(2,3) (1,3) (0,3)", "(4,3) (5,3) (6,3)", "(3,4)", "(2,4) (1,4) (0,4)", "(4,4) (5,4) (6,4)",
                    "(3,2)", "(2,2) (1,2) (0,2)", "(4,2) (5,2) (6,2)"}},
        RocketCase{"WideHorizontalInTheTopRowLosesTheRowAbove",
                   {Prototype::ABurst, Prototype::HBurst},
                   {6, 0, 0},
                   {Type::RocketLeft, Type::RocketRight, Type::RocketLeft, Type::RocketRight, Type::RocketLeft,
                    Type::RocketRight},
                   {kCentre, kCentre, {0, 1, 0}, {0, 1, 0}, {0, -1, 0}, {0, -1, 0}},
                   {"(5,0) (4,0) (3,0) (2,0) (1,0) (0,0)", "", "(6,1)", "(5,1) (4,1) (3,1) (2,1) (1,1) (0,1)", "", "",
                    "", ""}},
        // The single squares beside it take the powerup's layer.
        RocketCase{
            "WideVerticalOnAnotherLayer",
            {Prototype::VBurst, Prototype::ABurst},
            {1, 6, 2},
            {Type::RocketUp, Type::RocketDown, Type::RocketUp, Type::RocketDown, Type::RocketUp, Type::RocketDown},
            {kCentre, kCentre, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}},
            {"(1,5) (1,4) (1,3) (1,2) (1,1) (1,0)", "(1,7)", "(2,6,2)", "(2,5) (2,4) (2,3) (2,2) (2,1) (2,0)", "(2,7)",
             "(0,6,2)", "(0,5) (0,4) (0,3) (0,2) (0,1) (0,0)", "(0,7)"}}),
    [](const ::testing::TestParamInfo<RocketCase>& info) { return std::string(info.param.Name); });

// Time depends on the distance along the flight direction alone; the sideways shift of a side line
// adds nothing.
TEST_F(BurstBehaviors, WideRocketsTimeTheirSideLinesFromThePowerup) {
    Tree result(Fire(Combined({Prototype::HBurst, Prototype::VBurst, Prototype::ABurst}), {3, 3, 0}));
    for (const Projectile& projectile : board->GrabPendingBursts()) {
        for (const KoGameLogic::BurstPoint& point : projectile.PendingPoints) {
            // The square (4,1) on an upward side column gives |1 - 3| = 2, hence 0.10, the same as
            // (3,1) on the middle column.
            const int along = projectile.Direction == Type::RocketUp || projectile.Direction == Type::RocketDown
                                  ? std::abs(point.Position.Y - 3)
                                  : std::abs(point.Position.X - 3);
            EXPECT_FLOAT_EQ(point.TimeOffset, 0.05f * along) << point.Position.ToString();
        }
    }
    // Fired on the same board. The first shot's projectiles were already grabbed, so the queue now
    // holds this shot alone.
    Tree wide(Fire(Combined({Prototype::ABurst, Prototype::HBurst}), {3, 6, 0}));
    const auto queued = board->GrabPendingBursts();
    // None of the first three projectiles is empty here, so the queue index equals the order they
    // were made in: left, right, then the single square (3,7) one row below, timed 0.05.
    ASSERT_EQ(queued[2].Direction, Type::Other);
    EXPECT_FLOAT_EQ(queued[2].PendingPoints.at(0).TimeOffset, 0.05f);
    EXPECT_TRUE(queued[2].BlockWithJustOneHit);
}

// In the corner three of the eight neighbours exist. The order of (1,0) and (0,1) is left open
// because they share a time; the diagonal must come last at about 0.0141.
TEST_F(BurstBehaviors, AreaBurstInACornerHitsItsNeighboursBeforeTheDiagonal) {
    Tree result(Fire(Make(Prototype::ABurst), {0, 0, 0}));
    const Destroyed* destroyed = result.Root->As<Destroyed>();
    ASSERT_NE(destroyed, nullptr);
    // An area burst announces no rockets, so the optional stays unset rather than holding an empty
    // list.
    EXPECT_FALSE(destroyed->BurstDirections.has_value());
    const auto queued = board->GrabPendingBursts();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_FALSE(queued[0].BlockWithJustOneHit);
    EXPECT_EQ(queued[0].Direction, Type::Other);
    const auto& points = queued[0].PendingPoints;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].Position, VoPointInt3d(1, 1, 0));
    EXPECT_FLOAT_EQ(points[0].TimeOffset, 0.01f);
    EXPECT_FLOAT_EQ(points[1].TimeOffset, 0.01f);
    EXPECT_FLOAT_EQ(points[2].TimeOffset, 0.01f * std::sqrt(2.0f));
    ExpectParent(queued, destroyed);
}

TEST_F(BurstBehaviors, WideAreaBurstCoversFiveByFiveInTimeOrder) {
    Tree result(Fire(Combined({Prototype::ABurst, Prototype::ABurst}), {3, 3, 0}));
    const auto queued = board->GrabPendingBursts();
    ASSERT_EQ(queued.size(), 1u);
    const auto& points = queued[0].PendingPoints;
    // Five by five makes 25 squares, less the powerup's own.
    ASSERT_EQ(points.size(), 24u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int dx = points[i].Position.X - 3, dy = points[i].Position.Y - 3;
        EXPECT_LE(std::abs(dx), 2);
        EXPECT_LE(std::abs(dy), 2);
        EXPECT_FALSE(dx == 0 && dy == 0);
        EXPECT_FLOAT_EQ(points[i].TimeOffset, 0.01f * std::sqrt(static_cast<float>(dx * dx + dy * dy)));
        if (i > 0) {
            // Equal times are allowed, since squares at the same distance share one; the four
            // corners, for example, all lie at the square root of 8.
            EXPECT_LE(points[i - 1].TimeOffset, points[i].TimeOffset);
        }
    }
    EXPECT_FLOAT_EQ(points.back().TimeOffset, 0.01f * std::sqrt(8.0f));
}

// On layer -1 the burst does not count the gem square above it as its own, so all 9 squares are
// hit on layer 0. The layer gap adds no delay: the middle square comes first, at time 0.
TEST_F(BurstBehaviors, AreaBurstOffTheGemLayerAlsoHitsTheSquareItLiesIn) {
    Tree result(Fire(Make(Prototype::ABurst), {3, 3, -1}));
    const auto queued = board->GrabPendingBursts();
    ASSERT_EQ(queued.size(), 1u);
    ASSERT_EQ(queued[0].PendingPoints.size(), 9u);
    EXPECT_EQ(queued[0].PendingPoints[0].Position, VoPointInt3d(3, 3, 0));
    EXPECT_FLOAT_EQ(queued[0].PendingPoints[0].TimeOffset, 0.0f);
}

// With targets left, all projectiles share one time that grows with the number of gems, 0.2 for
// one and 0.6 for three. With none left nothing is queued, and the destroyed result itself is
// delayed by 0.25.
TEST_F(BurstBehaviors, SuperwildTimingDependsOnHowManyGemsOfItsColourAreLeft) {
    struct Case {
        int BlueGems;
        std::size_t Projectiles;
        float Time;
        float DestroyedDelay;
    };
    for (const Case& c : {Case{1, 1, 0.2f, 0.0f}, Case{3, 3, 0.6f, 0.0f}, Case{0, 0, 0.0f, 0.25f}}) {
        SCOPED_TRACE(c.BlueGems);
        // A new board for each case, so gems from the case before are not counted.
        Resize(4, 4);
        // The blue gems fill the bottom row from column 0, so queued projectile i must aim at
        // (i,3). The red gem placed next must never be a target.
        for (int i = 0; i < c.BlueGems; ++i) Place({i, 3, 0}, {Make(Prototype::BlueNormal)});
        Place({3, 0, 0}, {Make(Prototype::RedNormal)});
        Tree result(Fire(Make(Prototype::BlueSuperwild), {0, 0, 0}));
        ASSERT_NE(result.Root, nullptr);
        EXPECT_FLOAT_EQ(result.Root->DeltaTime, c.DestroyedDelay);
        EXPECT_FALSE(result.Root->As<Destroyed>()->BurstDirections.has_value());
        const auto queued = board->GrabPendingBursts();
        ASSERT_EQ(queued.size(), c.Projectiles);
        for (std::size_t i = 0; i < queued.size(); ++i) {
            EXPECT_EQ(Squares(queued[i]), std::string("(").append(std::to_string(i)).append(",3)"));
            EXPECT_FLOAT_EQ(queued[i].PendingPoints[0].TimeOffset, c.Time);
            EXPECT_TRUE(queued[i].OnlyAffectSquaresWithGems);
            EXPECT_TRUE(queued[i].BlockWithJustOneHit);
            EXPECT_EQ(queued[i].Direction, Type::Other);
        }
        ExpectParent(queued, result.Root);
    }
}

TEST_F(BurstBehaviors, SuperwildSkipsSquaresThatAreNotColourGemsAndCountsPiecesNotSquares) {
    Resize(4, 4);
    // A crate answers "not a colour gem" for the blue gem under it.
    Place({1, 1, 0}, {Make(Prototype::CrateEmpty), Make(Prototype::BlueNormal)});
    // Two blue pieces in one colour group: one projectile, but they count two.
    Place({2, 2, 0}, {Make(Prototype::BlueNormal), Make(Prototype::BlueNormal)});
    // The expected 0.6 is the time three blue gems have in the timing test above: the pair at
    // (2,2) and the blue gem under the crate also make three pieces, although just one square is
    // targeted.
    Tree result(Fire(Make(Prototype::BlueSuperwild), {0, 0, 0}));
    const auto queued = board->GrabPendingBursts();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(Squares(queued[0]), "(2,2)");
    EXPECT_FLOAT_EQ(queued[0].PendingPoints[0].TimeOffset, 0.6f);
}

TEST_F(BurstBehaviors, SuperwildColourComesFromItsTag) {
    const std::pair<Prototype, Tag> colours[] = {
        {Prototype::BlueSuperwild, Tag::Blue},     {Prototype::GreenSuperwild, Tag::Green},
        {Prototype::PurpleSuperwild, Tag::Purple}, {Prototype::RedSuperwild, Tag::Red},
        {Prototype::YellowSuperwild, Tag::Yellow}, {Prototype::OrangeSuperwild, Tag::Orange}};
    for (const auto& [prototype, colour] : colours)
        EXPECT_EQ(KoDamagedBehaviorSuperwild::ColorOf(*Make(prototype)), colour) << VoEnumToText(prototype);
    // A piece without a superwild tag falls back to Blue, even when it is a red gem.
    EXPECT_EQ(KoDamagedBehaviorSuperwild::ColorOf(*Make(Prototype::RedNormal)), Tag::Blue);
}

// The board is empty apart from the powerup, so this also shows that bare squares are hit: 7 times
// 8 squares less its own gives 55. That is why the projectiles must not be limited to squares with
// gems.
TEST_F(BurstBehaviors, WholeBoardHitsEveryOtherSquareOneProjectileEach) {
    KoGemPiece* powerup = Combined({Prototype::BlueSuperwild, Prototype::RedSuperwild});
    Tree result(Fire(powerup, {3, 4, 0}));
    const auto queued = board->GrabPendingBursts();
    ASSERT_EQ(queued.size(), 55u);
    for (const Projectile& projectile : queued) {
        ASSERT_EQ(projectile.PendingPoints.size(), 1u);
        const VoPointInt3d square = projectile.PendingPoints[0].Position;
        EXPECT_NE(square, VoPointInt3d(3, 4, 0));
        EXPECT_TRUE(projectile.BlockWithJustOneHit);
        EXPECT_FALSE(projectile.OnlyAffectSquaresWithGems);
        // One sample for the timing: (5,5) is 2 columns and 1 row from (3,4), so its distance is
        // the square root of 5 and its time about 0.224.
        if (square == VoPointInt3d(5, 5, 0)) {
            EXPECT_FLOAT_EQ(projectile.PendingPoints[0].TimeOffset, 0.1f * std::sqrt(5.0f));
        }
    }
    ExpectParent(queued, result.Root);
}

TEST(KoDamagedBehaviorSpreadBurstsTest, TargetsSortClockwiseFromUpLeftThenNearestFirst) {
    const VoPointInt3d origin(3, 4, 0);
    // Each list is already in the expected order. Seen from (3,4), the first runs up-left, up,
    // right, down, left; the other two each stay on one ray and must go from near to far.
    const std::vector<std::vector<VoPointInt3d>> orders = {
        {{2, 3, 0}, {3, 0, 0}, {5, 4, 0}, {3, 6, 0}, {0, 4, 0}},
        {{4, 4, 0}, {5, 4, 0}, {6, 4, 0}},
        {{2, 3, 0}, {1, 2, 0}, {0, 1, 0}},  // one ray up-left, however atan2 rounds
    };
    for (const auto& order : orders) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            // Compares all pairs in both directions and each square with itself, so the result
            // must be negative exactly when the first comes earlier and zero just for the same
            // square, as a sort needs.
            for (std::size_t j = 0; j < order.size(); ++j) {
                const int compared = KoDamagedBehaviorSpreadBursts::ComparePositions(order[i], order[j], origin);
                EXPECT_EQ(compared < 0, i < j) << order[i].ToString() << " " << order[j].ToString();
                EXPECT_EQ(compared == 0, i == j) << order[i].ToString() << " " << order[j].ToString();
            }
        }
    }
}

// Fixture for a superwild combined with bursts, which places powerups on the board instead of
// queuing projectiles.
class SpreadBursts : public BurstBehaviors {
protected:
    // Looks through the direct children of the root and returns the first creation on that square,
    // or null when there is none, so callers assert on it before use.
    const Created* CreatedAt(const KoMoveResults& root, VoPointInt3d square) {
        for (int i = 0; i < root.GetNumberOfResultingActions(); ++i) {
            const Created* created = root.ResultingAction(i)->As<Created>();
            if (created != nullptr && created->InitialPosition == square) return created;
        }
        return nullptr;
    }
};

TEST_F(SpreadBursts, PlacesPowerupsInTheSweepOrderAndOneOnItsOwnSquare) {
    KoGemPiece* superwild = Combined({Prototype::BlueSuperwild, Prototype::HBurst});
    // Walked columns first, but placed in the sweep order around (3,4).
    const VoPointInt3d targets[] = {{0, 4, 0}, {2, 3, 0}, {3, 0, 0}, {5, 4, 0}};
    for (VoPointInt3d target : targets) Place(target, {Make(Prototype::BlueNormal)});
    Place({1, 1, 0}, {Make(Prototype::RedNormal)});
    Tree result(Fire(superwild, {3, 4, 0}));

    const auto* root = result.Root->As<KoMoveResultsStateEntry>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Initiator, KoMoveResultsStateEntry::Reason::FiringCombinedSuperwild);
    // Four blue targets and the superwild's own square; the red gem gets nothing.
    EXPECT_EQ(root->GetNumberOfResultingActions(), 5);
    EXPECT_TRUE(board->GrabPendingBursts().empty());

    const Created* own = CreatedAt(*root, {3, 4, 0});
    ASSERT_NE(own, nullptr);
    // Its own square comes last, 0.01 after the fourth target at 0.4.
    EXPECT_FLOAT_EQ(own->DeltaTime, 0.41f);
    EXPECT_EQ(own->Initiator, Created::Reason::PlacedBySuperwild);
    EXPECT_TRUE(own->CreatedPiece()->HasTag(Tag::HBurst));
    EXPECT_EQ(board->GetGemAt(3, 4, 0), own->OwnerGroup());
    ASSERT_EQ(own->GetNumberOfResultingActions(), 1);
    // The fired superwild is recorded as destroyed under the creation that takes its place, not
    // directly under the root.
    EXPECT_EQ(own->ResultingAction(0)->As<Destroyed>()->DestroyedGemPiece(), superwild);

    // In the order of the targets array. The sweep around (3,4) starts up-left, so (2,3) gets 0.1,
    // (3,0) gets 0.2, (5,4) gets 0.3, and (0,4), first in the walk, comes last with 0.4.
    const float delays[] = {0.4f, 0.1f, 0.2f, 0.3f};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(targets[i].ToString());
        const Created* created = CreatedAt(*root, targets[i]);
        ASSERT_NE(created, nullptr);
        EXPECT_FLOAT_EQ(created->DeltaTime, delays[i]);
        EXPECT_EQ(created->IndexInGroup, 0);
        KoGemGroup* group = board->GetGemAt(targets[i]);
        ASSERT_EQ(group, created->OwnerGroup());
        // The blue gem is gone from the group, which stays on the board with the new powerup as
        // its sole piece.
        ASSERT_EQ(group->GetPieceCount(), 1);
        EXPECT_EQ(group->GetTopmostPiece(), created->CreatedPiece());
        EXPECT_TRUE(created->CreatedPiece()->HasTag(Tag::HBurst));
        ASSERT_EQ(created->GetNumberOfResultingActions(), 1);
        EXPECT_EQ(created->ResultingAction(0)->As<Destroyed>()->Initiator, Destroyed::Reason::FullyMatched);
    }
    EXPECT_TRUE(board->GetGemAt(1, 1, 0)->GetTopmostPiece()->HasTag(Tag::Red));
}

// With two kinds of burst in the mix, the placed powerup is one of those two and never the
// horizontal kind, which was not a part. A lone target waits one step, 0.1.
TEST_F(SpreadBursts, OneTargetAppearsFirstAndKindsAreDrawnFromTheBurstTags) {
    Place({6, 7, 0}, {Make(Prototype::GreenNormal)});
    Tree result(Fire(Combined({Prototype::ABurst, Prototype::GreenSuperwild, Prototype::VBurst}), {0, 0, 0}));
    const Created* created = CreatedAt(*result.Root, {6, 7, 0});
    ASSERT_NE(created, nullptr);
    EXPECT_FLOAT_EQ(created->DeltaTime, 0.1f);
    const KoGemPiece* placed = created->CreatedPiece();
    EXPECT_TRUE(placed->HasTag(Tag::ABurst) || placed->HasTag(Tag::VBurst));
    EXPECT_FALSE(placed->HasTag(Tag::HBurst));
}

TEST_F(SpreadBursts, DrawsOneKindForItsOwnSquareThenOnePerTargetInWalkOrder) {
    Place({5, 1, 0}, {Make(Prototype::GreenNormal)});
    Place({1, 6, 0}, {Make(Prototype::GreenNormal)});
    // Copied before firing, so the test can make the same draws ahead of time without touching the
    // fixture's generator.
    VoRandomGenerator expected = random;
    // The choices are listed with the area burst first, although the powerup below is combined
    // with the vertical one first: the drawn index does not follow the order of the parts.
    const Prototype kinds[] = {Prototype::ABurst, Prototype::VBurst};
    // Its own square draws first, then the targets column by column. The sweep would reach (5,1),
    // up-right of (3,3), before (1,6), down-left of it, so this also separates the drawing order
    // from the order of appearance.
    const VoPointInt3d order[] = {{3, 3, 0}, {1, 6, 0}, {5, 1, 0}};
    std::vector<Tag> drawn;
    for (int i = 0; i < 3; ++i)
        drawn.push_back(kinds[expected.Range(0, 2)] == Prototype::ABurst ? Tag::ABurst : Tag::VBurst);

    Tree result(Fire(Combined({Prototype::VBurst, Prototype::GreenSuperwild, Prototype::ABurst}), {3, 3, 0}));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(order[i].ToString());
        const Created* created = CreatedAt(*result.Root, order[i]);
        ASSERT_NE(created, nullptr);
        EXPECT_TRUE(created->CreatedPiece()->HasTag(drawn[static_cast<std::size_t>(i)]));
    }
    // One more or one fewer draw while firing would leave the two generators in different states,
    // which their next values would show.
    EXPECT_EQ(random.Range(0, 1 << 30), expected.Range(0, 1 << 30));
}

TEST_F(SpreadBursts, AVaultKeepsItselfAndAnyOtherTargetLosesItsColourPieceAndAllAbove) {
    KoGemPiece* ice = Make(Prototype::Ice);
    KoGemPiece* vault = Make(Prototype::VaultOrdered);
    // The added colour tag makes the vault a target for the blue superwild.
    vault->AddTag(Tag::Blue);
    KoGemGroup* vaultGroup = Place({1, 1, 0}, {ice, vault});
    KoGemPiece* chain = Make(Prototype::Chain);
    KoGemPiece* blue = Make(Prototype::BlueNormal);
    KoGemGroup* chained = Place({2, 2, 0}, {chain, blue});
    Tree result(Fire(Combined({Prototype::BlueSuperwild, Prototype::HBurst}), {5, 5, 0}));

    // The ice above the vault is replaced by the new powerup, and the vault keeps its place at
    // index 1.
    ASSERT_EQ(vaultGroup->GetPieceCount(), 2);
    EXPECT_TRUE(vaultGroup->GetTopmostPiece()->HasTag(Tag::HBurst));
    EXPECT_EQ(vaultGroup->GetPieceAt(1), vault);
    const Created* atVault = CreatedAt(*result.Root, {1, 1, 0});
    ASSERT_NE(atVault, nullptr);
    ASSERT_EQ(atVault->GetNumberOfResultingActions(), 1);
    EXPECT_EQ(atVault->ResultingAction(0)->As<Destroyed>()->DestroyedGemPiece(), ice);

    // Here the coloured piece is an ordinary gem, so it goes along with the chain above it and the
    // powerup is left alone in the group.
    ASSERT_EQ(chained->GetPieceCount(), 1);
    EXPECT_TRUE(chained->GetTopmostPiece()->HasTag(Tag::HBurst));
    const Created* atChain = CreatedAt(*result.Root, {2, 2, 0});
    ASSERT_NE(atChain, nullptr);
    ASSERT_EQ(atChain->GetNumberOfResultingActions(), 2);
    // Deepest first.
    std::vector<const KoGemPiece*> gone;
    for (int i = 0; i < 2; ++i) gone.push_back(atChain->ResultingAction(i)->As<Destroyed>()->DestroyedGemPiece());
    EXPECT_EQ(gone, (std::vector<const KoGemPiece*>{blue, chain}));
}

// The tile lies on layer -6 under the square where the superwild fires. Each target must get a
// tile of its own on that layer as well as its powerup on layer 0.
TEST_F(SpreadBursts, ATileFloorUnderTheSuperwildSpreadsToEveryTarget) {
    KoGemGroup* tile = arena.NewGroup();
    tile->AddPiece(Make(Prototype::Tile));
    board->InsertGemAt(tile, {4, 4, -6});
    Place({0, 0, 0}, {Make(Prototype::BlueNormal)});
    Place({6, 7, 0}, {Make(Prototype::BlueNormal)});
    Tree result(Fire(Combined({Prototype::BlueSuperwild, Prototype::VBurst}), {4, 4, 0}));
    for (VoPointInt3d target : {VoPointInt3d(0, 0, 0), VoPointInt3d(6, 7, 0)}) {
        SCOPED_TRACE(target.ToString());
        KoGemGroup* laid = board->GetGemAt(target.X, target.Y, -6);
        ASSERT_NE(laid, nullptr);
        EXPECT_TRUE(laid->GetTopmostPiece()->HasTag(Tag::Tile));
        const Created* created = CreatedAt(*result.Root, target);
        ASSERT_NE(created, nullptr);
        // Without a tile floor such a creation has one child, the destroyed gem. Here a second
        // follows, the state entry for the tile being spread.
        ASSERT_EQ(created->GetNumberOfResultingActions(), 2);
        const auto* spread = created->ResultingAction(1)->As<KoMoveResultsStateEntry>();
        ASSERT_NE(spread, nullptr);
        EXPECT_EQ(spread->Initiator, KoMoveResultsStateEntry::Reason::BasicGemMatchConsequences);
        // The new powerup is back on the square above its tile.
        EXPECT_TRUE(board->GetGemAt(target)->GetTopmostPiece()->HasTag(Tag::VBurst));
    }
}

}  // namespace
