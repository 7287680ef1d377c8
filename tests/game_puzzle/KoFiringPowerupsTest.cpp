// Firing powerups on the game logic's own board: the result trees of
// rockets (blocked, passing, immune targets, chains through deferred
// explosions), area bursts (shielded, postponed, reached around a blocker),
// the time order of projectiles, and the taps that combine powerups, fire a
// combined superwild and then the powerups it placed.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/base/VoAssert.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsSquareHitByBurst.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "tests/game_puzzle/KoLevelEventsTestSupport.h"
#include "tests/game_puzzle/KoRulesTestSupport.h"

namespace {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using StateReason = KoMoveResultsStateEntry::Reason;
using Destroyed = KoMoveResultsGemPieceDestroyed;
using Created = KoMoveResultsGemPieceCreated;
using Hit = KoMoveResultsSquareHitByBurst;
using Projectile = KoBoard::BurstDirection;
using BurstPoint = KoGameLogic::BurstPoint;

using Tree = rules_test::ResultTree;

// Looks only at direct children, so a test can tell a result caused by this node from one deeper
// in a chain. As gives null for a node of another type, which is then skipped, and the order of
// the children is kept. The node must not be null, so callers assert that first.
template <class T>
std::vector<T*> ChildrenOf(KoMoveResults* node) {
    std::vector<T*> found;
    for (int i = 0; i < node->GetNumberOfResultingActions(); ++i) {
        if (T* child = node->ResultingAction(i)->As<T>()) found.push_back(child);
    }
    return found;
}

// Unlike ChildrenOf, this searches the whole tree below the root through its flattened list, so it
// also finds results nested inside a chain of explosions.
template <class T>
std::vector<T*> AllOf(KoMoveResults* root) {
    std::vector<T*> found;
    for (KoMoveResults* node : root->GetFlattenedResultTree()) {
        if (T* typed = node->As<T>()) found.push_back(typed);
    }
    return found;
}

// The hit of the square anywhere in the tree; null when it was never hit.
Hit* HitAt(KoMoveResults* root, VoPointInt3d square) {
    for (Hit* hit : AllOf<Hit>(root)) {
        if (hit->Position == square) return hit;
    }
    return nullptr;
}

// Returns the first match in flattened order, or null when nothing was destroyed there. When
// several pieces go on one square, the caller gets the earliest in that order and has to check
// which piece it is.
Destroyed* DestroyedAt(KoMoveResults* root, VoPointInt3d square) {
    for (Destroyed* destroyed : AllOf<Destroyed>(root)) {
        if (destroyed->FinalPosition == square) return destroyed;
    }
    return nullptr;
}

// Keeps the order of the hits, so comparing the columns with an expected list checks the sequence
// of the results as well as the squares.
std::vector<int> HitColumns(const std::vector<Hit*>& hits) {
    std::vector<int> columns;
    for (const Hit* hit : hits) columns.push_back(hit->Position.X);
    return columns;
}

// GoogleTest builds a new fixture for each test, so logic, board and recorded assertions start
// fresh. Tests that loop over cases mostly create their own KoGameLogic instead, so that pieces
// from one case don't stand in the way of the next. The assertion hook is global and covers those
// too.
class FiringPowerups : public ::testing::Test {
protected:
    // Firing asks the trees it builds for children; an assertion means it
    // asked for one that is not there.
    void SetUp() override {
        // Messages are collected rather than checked here, so the test runs on and reports them
        // together in TearDown.
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
    }
    void TearDown() override {
        // The hook captured this fixture, so it has to be removed before the fixture is destroyed;
        // otherwise a later assertion would write to a dead vector.
        VoAssert::SetFailureHook(nullptr);
        EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
    }

    // Filled by the hook; a test passes only if it is still empty at the end.
    std::vector<std::string> assertions;
    KoGameLogic logic;
    // Bound to the board inside logic, so logic must stay declared above it: members are
    // initialised in the order of their declaration.
    KoBoard& board = logic.Board();
    const KoDefinitionTableGems& table = KoDefinitionTableGems::Instance();

    // The piece is made with the arena of the fixture's logic. Tests with a game of their own use
    // that game's arena instead.
    KoGemPiece* Make(Prototype prototype) { return table.MakeGem(prototype, logic.Arena(), false); }
    // Makes each part as a separate piece first and then merges them into one, which gives a test
    // a combined powerup without going through TryToCombinePowerups.
    KoGemPiece* Combined(std::initializer_list<Prototype> parts) {
        std::vector<const KoGemPiece*> components;
        for (Prototype part : parts) components.push_back(Make(part));
        return table.MakeCombinedGem(components, logic.Arena());
    }
    // Wraps the piece in a new group and sets it on the board. The returned pointer lets a test
    // check later that the very same group is still there, or that a hit names it.
    KoGemGroup* Put(VoPointInt3d at, KoGemPiece* piece) {
        KoGemGroup* group = logic.Arena().NewGroup();
        group->AddPiece(piece);
        board.InsertGemAt(group, at);
        return group;
    }
    KoGemGroup* Put(VoPointInt3d at, Prototype prototype) { return Put(at, Make(prototype)); }
    // Each call adds one projectile with its own list of timed points. They wait on the board
    // until FirePowerup runs, even if that is called with an empty list of squares.
    void Queue(std::vector<BurstPoint> points, bool onlyGems = false) {
        Projectile projectile(std::move(points));
        projectile.OnlyAffectSquaresWithGems = onlyGems;
        board.AddBurstDirection(std::move(projectile));
    }
    // One count per kind, in the order area, horizontal, vertical, superwild, combined, as the
    // cases of TappedPowerupsAreCountedByKindAndUseAMove show.
    std::vector<int> Used() const { return KoGameLogicTestAccess::PowerupsUsed(logic); }
};

// With no squares and no queued projectiles the result is still a root, just without children.
// That differs from TryToCombinePowerups and FireConvertedPowerups, which give null when there is
// nothing to do.
TEST_F(FiringPowerups, NothingToFireGivesAnEmptyFiringRoot) {
    Tree result(logic.FirePowerup({}));
    ASSERT_NE(result.Root, nullptr);
    ASSERT_TRUE(result.Root->Is<KoMoveResultsStateEntry>());
    EXPECT_EQ(result.Root->As<KoMoveResultsStateEntry>()->Initiator, StateReason::FiringBurst);
    EXPECT_EQ(result.Root->GetNumberOfResultingActions(), 0);
}

// The rocket stands at column 3 of a row with columns 0 to 6, so it flies both ways and makes six
// hits. Its own square is not among them.
TEST_F(FiringPowerups, RocketOnAnEmptyRowHitsEverySquareTimedByDistance) {
    Put({3, 2, 0}, Prototype::HBurst);
    Tree result(logic.FirePowerup({{3, 2}}));

    const std::vector<Destroyed*> fired = ChildrenOf<Destroyed>(result.Root);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->FinalPosition, VoPointInt3d(3, 2, 0));
    EXPECT_FLOAT_EQ(fired[0]->DeltaTime, 0.0f);
    ASSERT_TRUE(fired[0]->BurstIDs.has_value());
    // One ID for each direction of flight: the first belongs to the projectile going left, the
    // second to the one going right.
    const std::vector<int> ids = *fired[0]->BurstIDs;

    const std::vector<Hit*> hits = ChildrenOf<Hit>(fired[0]);
    ASSERT_EQ(hits.size(), 6u);
    // DeltaTime counts from the rocket's own explosion at 0.05 s per square. Column 0 is three
    // squares away and is hit at 0.15 s, column 4 at 0.05 s.
    for (const Hit* hit : hits) {
        SCOPED_TRACE(hit->Position.ToString());
        const int distance = std::abs(hit->Position.X - 3);
        EXPECT_EQ(hit->Position.Y, 2);
        EXPECT_FLOAT_EQ(hit->DeltaTime, 0.05f * static_cast<float>(distance));
        EXPECT_EQ(hit->HitGemGroup, nullptr);
        // With no gem group on the square there is no count of extra hits to report, and -1 marks
        // that.
        EXPECT_EQ(hit->InitialExtraHits, -1);
        EXPECT_FALSE(hit->Blocked);
        EXPECT_EQ(hit->ProjectileID, hit->Position.X < 3 ? ids[0] : ids[1]);
    }
    EXPECT_EQ(board.GetGemAt(3, 2, 0), nullptr);
    // Firing has to work through the projectiles it queued; one left behind would go off with the
    // next call.
    EXPECT_TRUE(board.GrabPendingBursts().empty());
}

// Whether a piece stops the rocket and whether the hit changes it are separate questions. The four
// targets cover the four combinations of blocked and reacts.
TEST_F(FiringPowerups, RocketMeetsEachKindOfPieceOnItsSecondSquare) {
    struct Case {
        const char* name;
        Prototype target;
        bool blocked;
        bool reacts;
        std::vector<int> columnsHit;
    };
    // The target stands at column 2. A rocket that is stopped still hits that square, so columns 1
    // and 2 are listed; one that passes goes on to the edge at column 6.
    const Case cases[] = {
        {"StoneIsDamagedAndStopsIt", Prototype::Stone, true, true, {1, 2}},
        {"LockIsImmuneAndStopsIt", Prototype::Lock, true, false, {1, 2}},
        {"ChestIsImmuneAndLetsItPass", Prototype::Chest, false, false, {1, 2, 3, 4, 5, 6}},
        {"BarrelIsDamagedAndLetsItPass", Prototype::BarrelEmpty, false, true, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KoGameLogic game;
        KoBoard& b = game.Board();
        // Does the same as the fixture's Put, but with the arena and board of this case's own
        // game.
        auto put = [&](VoPointInt3d at, Prototype prototype) {
            KoGemGroup* group = game.Arena().NewGroup();
            group->AddPiece(table.MakeGem(prototype, game.Arena(), false));
            b.InsertGemAt(group, at);
            return group;
        };
        put({0, 4, 0}, Prototype::HBurst);
        KoGemGroup* target = put({2, 4, 0}, c.target);
        // Read before firing, because the hit may lower the count while the result must report the
        // value from before it.
        const int extraHits = target->GetTopmostPiece()->ExtraHits;
        Tree result(game.FirePowerup({{0, 4}}));

        Destroyed* fired = DestroyedAt(result.Root, {0, 4, 0});
        ASSERT_NE(fired, nullptr);
        const std::vector<Hit*> hits = ChildrenOf<Hit>(fired);
        EXPECT_EQ(HitColumns(hits), c.columnsHit);
        Hit* atTarget = HitAt(result.Root, {2, 4, 0});
        ASSERT_NE(atTarget, nullptr);
        EXPECT_EQ(atTarget->Blocked, c.blocked);
        EXPECT_EQ(atTarget->HitGemGroup, target);
        EXPECT_EQ(atTarget->InitialExtraHits, extraHits);
        // An immune target still gets a hit result, but one without children; a damaged one has
        // its reaction below the hit.
        EXPECT_EQ(atTarget->GetNumberOfResultingActions() > 0, c.reacts);
        // Two squares at 0.05 s each.
        EXPECT_FLOAT_EQ(atTarget->DeltaTime, 0.1f);
    }
}

// Follows a chain: the first rocket's hit sets off the second, whose explosion is deferred and
// then put back into the tree below that hit. The second rocket's own hits must hang below its
// explosion, not below the root.
TEST_F(FiringPowerups, RocketSetsOffAnotherThatFiresFromWithinItsHit) {
    Put({0, 3, 0}, Prototype::HBurst);
    Put({3, 3, 0}, Prototype::VBurst);
    Tree result(logic.FirePowerup({{0, 3}}));

    // The horizontal rocket passes the vertical one and flies on.
    Destroyed* first = DestroyedAt(result.Root, {0, 3, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(HitColumns(ChildrenOf<Hit>(first)), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // The vertical rocket explodes 0.25 s after its hit, in its placeholder's place.
    Hit* hit = HitAt(result.Root, {3, 3, 0});
    ASSERT_NE(hit, nullptr);
    EXPECT_FALSE(hit->Blocked);
    const std::vector<Destroyed*> second = ChildrenOf<Destroyed>(hit);
    ASSERT_EQ(second.size(), 1u);
    // The explosion takes over the placeholder's slot, so the hit must end with exactly one child
    // rather than both.
    EXPECT_EQ(hit->GetNumberOfResultingActions(), 1);
    EXPECT_EQ(second[0]->FinalPosition, VoPointInt3d(3, 3, 0));
    // The hit comes three squares out, at 0.15 s, and the delay of 0.25 s brings the explosion to
    // 0.4 s after the start.
    EXPECT_NEAR(second[0]->TotalTime(), 0.15f + 0.25f, 1e-5f);
    for (const KoMoveResultsStateEntry* entry : AllOf<KoMoveResultsStateEntry>(result.Root))
        EXPECT_NE(entry->Initiator, StateReason::PlaceHolder);

    // The column has rows 0 to 7, and the rocket's own row 3 is left out, which leaves seven hits.
    // Row 7 is four squares away and is hit at 0.4 + 0.2 = 0.6 s.
    const std::vector<Hit*> column = ChildrenOf<Hit>(second[0]);
    EXPECT_EQ(column.size(), 7u);
    for (const Hit* below : column) {
        EXPECT_EQ(below->Position.X, 3);
        EXPECT_NEAR(below->TotalTime(), 0.4f + 0.05f * static_cast<float>(std::abs(below->Position.Y - 3)), 1e-5f);
        EXPECT_GT(below->TotalTime(), hit->TotalTime());
    }
    EXPECT_EQ(board.GetGemAt(3, 3, 0), nullptr);
    EXPECT_TRUE(result.Root->VerifyTree());
}

// Projectiles are taken by time, and those with equal times keep the order in which they were
// queued. Swapping the two equal ones must therefore swap their hits, or the same board could play
// out differently.
TEST_F(FiringPowerups, EqualTimesGoInListOrderAndEarlierTimesFirst) {
    struct Case {
        const char* name;
        std::vector<VoPointInt3d> queued;
        std::vector<VoPointInt3d> expected;
    };
    // The first two at 0.1 s, the third at 0.05 s.
    const Case cases[] = {
        {"AThenB", {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}, {{3, 3, 0}, {1, 1, 0}, {2, 2, 0}}},
        {"BThenA", {{2, 2, 0}, {1, 1, 0}, {3, 3, 0}}, {{3, 3, 0}, {2, 2, 0}, {1, 1, 0}}},
    };
    // Both cases run on the fixture's logic, so the second also relies on the first call having
    // emptied the queue.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Queue({BurstPoint(c.queued[0], 0.1f, nullptr)});
        Queue({BurstPoint(c.queued[1], 0.1f, nullptr)});
        Queue({BurstPoint(c.queued[2], 0.05f, nullptr)});
        Tree result(logic.FirePowerup({}));
        std::vector<VoPointInt3d> order;
        for (const Hit* hit : ChildrenOf<Hit>(result.Root)) order.push_back(hit->Position);
        EXPECT_EQ(order, c.expected);
    }
}

// With OnlyAffectSquaresWithGems set, the empty square gives no hit result at all, so the root has
// one child instead of two. The gem behind it is damaged either way.
TEST_F(FiringPowerups, ProjectileForGemsOnlyLeavesNoTraceOnAnEmptySquare) {
    for (bool onlyGems : {true, false}) {
        SCOPED_TRACE(onlyGems);
        KoGameLogic game;
        KoGemGroup* gem = game.Arena().NewGroup();
        gem->AddPiece(table.MakeGem(Prototype::RedNormal, game.Arena(), false));
        game.Board().InsertGemAt(gem, {2, 1, 0});
        Projectile projectile({BurstPoint({1, 1, 0}, 0.0f, nullptr), BurstPoint({2, 1, 0}, 0.05f, nullptr)});
        projectile.OnlyAffectSquaresWithGems = onlyGems;
        game.Board().AddBurstDirection(std::move(projectile));

        Tree result(game.FirePowerup({}));
        EXPECT_EQ(HitAt(result.Root, {1, 1, 0}) != nullptr, !onlyGems);
        EXPECT_EQ(result.Root->GetNumberOfResultingActions(), onlyGems ? 1 : 2);
        EXPECT_TRUE(result.Root->HasDamagedGemGroup(gem));
    }
}

// Area bursts at (3, 3): which square lies behind the blockers (steel), and
// whether and when it is hit.
TEST_F(FiringPowerups, AreaBurstReachesSquaresOnlyAroundWhatBlocksIt) {
    // The time of a hit is 0.01 s times its straight distance from the centre. From (3, 3) to (5,
    // 2) that is the root of 2 * 2 + 1 * 1, about 0.0224 s.
    const float side = 0.01f * std::sqrt(5.0f);
    struct Case {
        const char* name;
        bool wide;
        std::vector<VoPointInt3d> blockers;
        VoPointInt3d behind;
        bool hit;
        float time;
    };
    // Behind the single blocker, (5, 3) would be due at 0.02 s. It has to wait for a neighbour
    // such as (5, 2) and one more step of 0.01 s, so about 0.0324 s. Once (5, 2) and (5, 4) are
    // steel too, no neighbour inside the burst is left to reach it from.
    const Case cases[] = {
        {"WideBehindOneBlockerWaitsForTheWayAround", true, {{4, 3, 0}}, {5, 3, 0}, true, side + 0.01f},
        {"WideBehindBlockersOnEverySideIsShielded", true, {{4, 3, 0}, {5, 2, 0}, {5, 4, 0}}, {5, 3, 0}, false, 0},
        {"WideNotBehindAnythingIsHitOnTime", true, {{4, 3, 0}}, {1, 3, 0}, true, 0.02f},
        {"DiagonalBesideOneBlockerIsHitOnTime", false, {{4, 3, 0}}, {4, 4, 0}, true, 0.01f * std::sqrt(2.0f)},
        {"DiagonalBetweenTwoBlockersIsShielded", false, {{4, 3, 0}, {3, 4, 0}}, {4, 4, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KoGameLogic game;
        auto put = [&](VoPointInt3d at, KoGemPiece* piece) {
            KoGemGroup* group = game.Arena().NewGroup();
            group->AddPiece(piece);
            game.Board().InsertGemAt(group, at);
        };
        // Two area bursts combined reach two squares each way, a single one reaches one square.
        if (c.wide) {
            put({3, 3, 0}, table.MakeCombinedGem({table.MakeGem(Prototype::ABurst, game.Arena(), false),
                                                  table.MakeGem(Prototype::ABurst, game.Arena(), false)},
                                                 game.Arena()));
        } else {
            put({3, 3, 0}, table.MakeGem(Prototype::ABurst, game.Arena(), false));
        }
        for (VoPointInt3d blocker : c.blockers) put(blocker, table.MakeGem(Prototype::Steel, game.Arena(), false));

        Tree result(game.FirePowerup({{3, 3}}));
        Destroyed* fired = DestroyedAt(result.Root, {3, 3, 0});
        ASSERT_NE(fired, nullptr);
        // The full burst is 5 x 5 or 3 x 3 squares without the centre, so 24 or 8 hits. Blockers
        // count among them because they are hit themselves; a shielded square takes one away,
        // giving 23 or 7.
        EXPECT_EQ(ChildrenOf<Hit>(fired).size(), (c.wide ? 24u : 8u) - (c.hit ? 0u : 1u));
        for (VoPointInt3d blocker : c.blockers) {
            Hit* blocked = HitAt(result.Root, blocker);
            ASSERT_NE(blocked, nullptr);
            EXPECT_TRUE(blocked->Blocked);
        }
        Hit* behind = HitAt(result.Root, c.behind);
        ASSERT_EQ(behind != nullptr, c.hit);
        if (behind != nullptr) {
            // A postponed hit must still hang directly below the powerup that fired, otherwise its
            // DeltaTime would count from another moment.
            EXPECT_EQ(behind->Parent, fired);
            EXPECT_NEAR(behind->DeltaTime, c.time, 1e-6f);
        }
        // A postponed square that is never reached must not stay in the queue either.
        EXPECT_TRUE(game.Board().GrabPendingBursts().empty());
    }
}

// A combined powerup adds one to the last counter and nothing to the counters of its parts, so a
// rocket pair gives 0, 0, 0, 0, 1. Uses are counted even when InfiniteMoves keeps the moves from
// going down.
TEST_F(FiringPowerups, TappedPowerupsAreCountedByKindAndUseAMove) {
    struct Case {
        const char* name;
        std::vector<Prototype> parts;
        std::vector<int> used;
    };
    const Case cases[] = {
        {"Area", {Prototype::ABurst}, {1, 0, 0, 0, 0}},
        {"Horizontal", {Prototype::HBurst}, {0, 1, 0, 0, 0}},
        {"Vertical", {Prototype::VBurst}, {0, 0, 1, 0, 0}},
        {"Superwild", {Prototype::BlueSuperwild}, {0, 0, 0, 1, 0}},
        {"CombinedCountsOnceAsCombined", {Prototype::HBurst, Prototype::VBurst}, {0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        for (bool infinite : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (infinite ? " infinite" : ""));
            KoGameLogic game;
            game.InfiniteMoves = infinite;
            std::vector<const KoGemPiece*> components;
            for (Prototype part : c.parts) components.push_back(table.MakeGem(part, game.Arena(), false));
            // MakeCombinedGem takes pointers to const pieces, hence the type of the list. The cast
            // is allowed because MakeGem returned the piece as non-const.
            KoGemPiece* piece = components.size() == 1 ? const_cast<KoGemPiece*>(components[0])
                                                       : table.MakeCombinedGem(components, game.Arena());
            KoGemGroup* group = game.Arena().NewGroup();
            group->AddPiece(piece);
            game.Board().InsertGemAt(group, {2, 2, 0});
            // Taken before the tap, since the check is about the difference and not about how many
            // moves a new game starts with.
            const int moves = game.MovesRemaining();

            Tree result(game.FireSinglePowerup({2, 2}));
            EXPECT_NE(DestroyedAt(result.Root, {2, 2, 0}), nullptr);
            EXPECT_EQ(KoGameLogicTestAccess::PowerupsUsed(game), c.used);
            EXPECT_EQ(game.MovesRemaining(), infinite ? moves : moves - 1);
        }
    }
}

// Covers a powerup with no powerup beside it, an ordinary gem next to a powerup, and an empty
// square. Each gives null, and the rocket must stay on the board as the same group without the
// combined tag.
TEST_F(FiringPowerups, LonePowerupDoesNotCombine) {
    KoGemGroup* rocket = Put({2, 2, 0}, Prototype::HBurst);
    Put({3, 2, 0}, Prototype::BlueNormal);
    Put({2, 3, 0}, Prototype::Stone);
    EXPECT_EQ(logic.TryToCombinePowerups({2, 2, 0}), nullptr);
    EXPECT_EQ(logic.TryToCombinePowerups({3, 2, 0}), nullptr);
    EXPECT_EQ(logic.TryToCombinePowerups({5, 5, 0}), nullptr);
    EXPECT_EQ(board.GetGemAt(2, 2, 0), rocket);
    EXPECT_EQ(rocket->GetTopmostPiece()->HasTag(Tag::CombinedBurst), false);
}

// The tapped powerup and its neighbour are destroyed and one combined piece is created on the
// tapped square, while the ordinary gem beside them stays out of it.
TEST_F(FiringPowerups, TouchingPowerupsMergeIntoOneAtTheTappedSquare) {
    KoGemGroup* rocket = Put({2, 2, 0}, Prototype::HBurst);
    KoGemGroup* other = Put({3, 2, 0}, Prototype::VBurst);
    KoGemGroup* gem = Put({2, 3, 0}, Prototype::BlueNormal);
    // The pieces are fetched now because both groups leave the board in the merge, and the results
    // are compared with these pointers.
    KoGemPiece* h = rocket->GetTopmostPiece();
    KoGemPiece* v = other->GetTopmostPiece();
    const int moves = logic.MovesRemaining();

    Tree result(logic.TryToCombinePowerups({2, 2, 0}));
    ASSERT_NE(result.Root, nullptr);
    EXPECT_EQ(result.Root->As<KoMoveResultsStateEntry>()->Initiator, StateReason::CombiningBursts);
    const std::vector<Destroyed*> gone = ChildrenOf<Destroyed>(result.Root);
    ASSERT_EQ(gone.size(), 2u);
    // The tapped square comes first in the results, and the contributing pieces below follow the
    // same order.
    EXPECT_EQ(gone[0]->FinalPosition, VoPointInt3d(2, 2, 0));
    EXPECT_EQ(gone[0]->DestroyedGemPiece(), h);
    EXPECT_EQ(gone[0]->DestroyedGemGroup(), rocket);
    EXPECT_EQ(gone[1]->FinalPosition, VoPointInt3d(3, 2, 0));
    EXPECT_EQ(gone[1]->DestroyedGemPiece(), v);
    for (const Destroyed* d : gone) EXPECT_EQ(d->Initiator, Destroyed::Reason::CombiningBursts);
    const std::vector<Created*> made = ChildrenOf<Created>(result.Root);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->Initiator, Created::Reason::CombiningBursts);
    EXPECT_EQ(made[0]->InitialPosition, VoPointInt3d(2, 2, 0));
    EXPECT_EQ(made[0]->ContributingPieces, (std::vector<KoGemPiece*>{h, v}));

    KoGemGroup* combined = board.GetGemAt(2, 2, 0);
    ASSERT_NE(combined, nullptr);
    EXPECT_EQ(combined, made[0]->OwnerGroup());
    const KoGemPiece* piece = combined->GetTopmostPiece();
    EXPECT_TRUE(piece->HasTag(Tag::CombinedBurst));
    EXPECT_TRUE(piece->HasTag(Tag::HBurst));
    EXPECT_TRUE(piece->HasTag(Tag::VBurst));
    EXPECT_EQ(board.GetGemAt(3, 2, 0), nullptr);
    EXPECT_EQ(board.GetGemAt(2, 3, 0), gem);
    // Merging costs no move; the move is paid when a powerup is fired.
    EXPECT_EQ(logic.MovesRemaining(), moves);
}

// The refused squares hold two rockets combined, two superwilds combined, a lone superwild and
// nothing. A refusal must have no side effects: no move spent, no use counted and no destinations
// left for FireConvertedPowerups.
TEST_F(FiringPowerups, CombinedSuperwildOnlyFiresWithASuperwildAndABurst) {
    Put({1, 1, 0}, Combined({Prototype::HBurst, Prototype::VBurst}));
    Put({4, 4, 0}, Combined({Prototype::BlueSuperwild, Prototype::RedSuperwild}));
    Put({5, 5, 0}, Prototype::BlueSuperwild);
    const int moves = logic.MovesRemaining();
    for (VoPointInt3d square :
         {VoPointInt3d(1, 1, 0), VoPointInt3d(4, 4, 0), VoPointInt3d(5, 5, 0), VoPointInt3d(6, 6, 0)})
        EXPECT_EQ(logic.RunCombinedSuperwild(square), nullptr) << square.ToString();
    EXPECT_EQ(logic.MovesRemaining(), moves);
    EXPECT_EQ(Used(), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(logic.FireConvertedPowerups(), nullptr);
}

// Runs the two steps in the order they need: RunCombinedSuperwild places the powerups and stores
// their squares, then FireConvertedPowerups fires whatever stands on those squares.
TEST_F(FiringPowerups, CombinedSuperwildPlacesPowerupsThatFireAfterwards) {
    Put({0, 0, 0}, Combined({Prototype::BlueSuperwild, Prototype::HBurst}));
    Put({2, 3, 0}, Prototype::BlueNormal);
    Put({5, 6, 0}, Prototype::BlueNormal);
    Put({4, 1, 0}, Prototype::RedNormal);
    const int moves = logic.MovesRemaining();

    Tree placed(logic.RunCombinedSuperwild({0, 0, 0}));
    ASSERT_NE(placed.Root, nullptr);
    std::vector<VoPointInt3d> created;
    for (const Created* c : ChildrenOf<Created>(placed.Root)) created.push_back(c->InitialPosition);
    EXPECT_EQ(created.size(), 3u);
    // The stored list must match the created results in order as well, since the second step fires
    // in the order of this list.
    EXPECT_EQ(KoGameLogicTestAccess::CombinedSuperwildDestinations(logic), created);
    EXPECT_EQ(logic.MovesRemaining(), moves - 1);
    EXPECT_EQ(Used(), (std::vector<int>{0, 0, 0, 0, 1}));
    for (VoPointInt3d square : created) EXPECT_TRUE(board.GetGemAt(square)->GetTopmostPiece()->HasTag(Tag::HBurst));

    // The move was paid and the use counted in the first step, so this one leaves the moves alone.
    // It also empties the list, which is why calling it again gives null.
    Tree fired(logic.FireConvertedPowerups());
    ASSERT_NE(fired.Root, nullptr);
    EXPECT_TRUE(KoGameLogicTestAccess::CombinedSuperwildDestinations(logic).empty());
    for (VoPointInt3d square : created) {
        EXPECT_NE(DestroyedAt(fired.Root, square), nullptr) << square.ToString();
        EXPECT_EQ(board.GetGemAt(square), nullptr);
    }
    EXPECT_TRUE(board.GrabPendingBursts().empty());
    EXPECT_EQ(logic.MovesRemaining(), moves - 1);
    EXPECT_EQ(logic.FireConvertedPowerups(), nullptr);
}

TEST_F(FiringPowerups, ConvertedPowerupsFireATenthOfASecondApart) {
    // Area bursts in three corners never reach each other; the fourth
    // destination holds a gem by now and is passed over.
    const std::vector<VoPointInt3d> destinations{{0, 0, 0}, {6, 0, 0}, {0, 7, 0}, {6, 7, 0}};
    // Only the first three destinations get a powerup.
    for (int i = 0; i < 3; ++i) Put(destinations[static_cast<std::size_t>(i)], Prototype::ABurst);
    KoGemGroup* gem = Put(destinations[3], Prototype::BlueNormal);
    // Writes the list straight into the logic, standing in for a RunCombinedSuperwild call, so the
    // squares and their contents can be chosen freely.
    KoGameLogicTestAccess::CombinedSuperwildDestinations(logic) = destinations;
    const int moves = logic.MovesRemaining();

    Tree result(logic.FireConvertedPowerups());
    ASSERT_NE(result.Root, nullptr);
    const std::vector<Destroyed*> fired = ChildrenOf<Destroyed>(result.Root);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(result.Root->GetNumberOfResultingActions(), 3);
    // The delay grows with the place in the list: 0, 0.1 and 0.2 s. In a corner only three of the
    // eight squares around an area burst lie on the board, hence three hits each.
    for (std::size_t i = 0; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i]->FinalPosition, destinations[i]);
        EXPECT_NEAR(fired[i]->DeltaTime, 0.1f * static_cast<float>(i), 1e-6f);
        EXPECT_EQ(ChildrenOf<Hit>(fired[i]).size(), 3u);
    }
    // The square that was passed over keeps its gem untouched.
    EXPECT_EQ(board.GetGemAt(destinations[3]), gem);
    EXPECT_EQ(gem->GetPieceCount(), 1);
    EXPECT_EQ(logic.MovesRemaining(), moves);
    EXPECT_EQ(Used(), (std::vector<int>{0, 0, 0, 0, 0}));
}

}  // namespace

namespace {

// A rocket standing on a floor tile lays tiles where its hits count as a
// match: on gems and empty squares, not where it only broke a crate.
TEST_F(FiringPowerups, RocketOnATileSpreadsTilesWhereItsHitsMatch) {
    // Tiles lie six layers below the gems, so adding this to a gem's square gives the place of its
    // tile.
    const VoPointInt3d tileLayer(0, 0, -6);
    Put({0, 5, 0}, Prototype::HBurst);
    Put({0, 5, -6}, Prototype::Tile);
    Put({1, 5, 0}, Prototype::RedNormal);
    KoGemGroup* barrel = Put({2, 5, 0}, Prototype::BarrelEmpty);
    // Without extra hits the one hit from the rocket destroys the barrel. The test needs that,
    // because it is about a crate that is broken and not merely damaged.
    barrel->GetTopmostPiece()->ExtraHits = 0;
    Tree result(logic.FirePowerup({{0, 5}}));

    ASSERT_NE(DestroyedAt(result.Root, {2, 5, 0}), nullptr);
    // Starts at column 1, since the tile below the rocket at column 0 was put there by the test.
    // Column 2, where the barrel stood, is the one that must stay bare.
    for (int x = 1; x < 7; ++x) {
        SCOPED_TRACE(x);
        const bool tiled = board.GetGemAt(VoPointInt3d(x, 5, 0) + tileLayer) != nullptr;
        EXPECT_EQ(tiled, x != 2);
    }
    // The gem's tile hangs under the gem's destroyed result, inside its hit.
    Destroyed* gem = DestroyedAt(result.Root, {1, 5, 0});
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->Parent, HitAt(result.Root, {1, 5, 0}));
    bool spreadUnderGem = false;
    // The spreading shows up as a state entry directly below the destroyed gem, so searching the
    // whole tree would not prove that it hangs in the right place.
    for (const KoMoveResultsStateEntry* entry : ChildrenOf<KoMoveResultsStateEntry>(gem))
        spreadUnderGem = spreadUnderGem || entry->Initiator == StateReason::BasicGemMatchConsequences;
    EXPECT_TRUE(spreadUnderGem);
}

// Its hits on empty squares have no children; the tiles still spread there.
TEST_F(FiringPowerups, RocketOnATileOverEmptySquaresLaysTilesWithoutAsking) {
    const VoPointInt3d tileLayer(0, 0, -6);
    Put({0, 5, 0}, Prototype::HBurst);
    Put({0, 5, -6}, Prototype::Tile);
    Tree result(logic.FirePowerup({{0, 5}}));
    ASSERT_NE(result.Root, nullptr);
    // Each square needs both its hit and its tile; checking the board alone would not show that
    // the hit was recorded.
    for (int x = 1; x < 7; ++x) {
        SCOPED_TRACE(x);
        EXPECT_NE(HitAt(result.Root, {x, 5, 0}), nullptr);
        EXPECT_NE(board.GetGemAt(VoPointInt3d(x, 5, 0) + tileLayer), nullptr);
    }
    EXPECT_TRUE(result.Root->VerifyTree());
}

// Here the powerup shares a group with a vault instead of standing alone, and firing it must
// damage the vault as part of the same explosion.
TEST_F(FiringPowerups, ConvertedPowerupOnAVaultAlsoDamagesTheVault) {
    KoGemGroup* group = Put({3, 3, 0}, Prototype::VaultOrdered);
    group->AddPieceAt(Make(Prototype::ABurst), 0);
    KoGameLogicTestAccess::CombinedSuperwildDestinations(logic) = {{3, 3, 0}};

    Tree result(logic.FireConvertedPowerups());
    ASSERT_NE(result.Root, nullptr);
    Destroyed* powerup = DestroyedAt(result.Root, {3, 3, 0});
    ASSERT_NE(powerup, nullptr);
    // Both pieces are on the same square, so this makes sure that the result found is the
    // powerup's and not one of the vault's.
    EXPECT_TRUE(powerup->DestroyedGemPiece()->HasTag(Tag::ABurst));
    // The children are asked one by one rather than the whole tree, because powerup and vault
    // belong to the same group and the powerup's own destruction could otherwise pass for damage
    // to the vault.
    bool vaultDamagedUnderPowerup = false;
    for (int i = 0; i < powerup->GetNumberOfResultingActions(); ++i)
        vaultDamagedUnderPowerup = vaultDamagedUnderPowerup || powerup->ResultingAction(i)->HasDamagedGemGroup(group);
    EXPECT_TRUE(vaultDamagedUnderPowerup);
    EXPECT_TRUE(result.Root->VerifyTree());
}

}  // namespace
