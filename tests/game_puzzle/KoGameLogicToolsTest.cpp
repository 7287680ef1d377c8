// The hammer, the start boosts, the continue and the victory sequence on
// small hand-made boards of a loaded level.

#include <climits>
#include <limits>
#include <set>
#include <string>

#include "engine/core/base/VoAssert.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDamaged.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "tests/game_puzzle/KoGameLogicToolsTestSupport.h"

namespace {

using namespace tools_test;
using Reason = KoMoveResultsStateEntry::Reason;
using Created = KoMoveResultsGemPieceCreated;
using Destroyed = KoMoveResultsGemPieceDestroyed;
using Internal = KoDefinitionTableGems::InternalPrototype;

// Layer on which these tests put tiles, below the gem level at z 0. The spreading test looks for
// the new tile on this same layer.
constexpr int TileZ = -6;

// ---- the hammer ----------------------------------------------------------------------

TEST_F(ToolsTest, HammerableFollowsTheGemLevelOrAnyLayerBelowIt) {
    auto logic = Load();
    Clear(logic->Board());
    Put(*logic, {0, 0, 0}, {Prototype::BlueNormal});
    Put(*logic, {1, 0, 0}, {Prototype::HBurst});
    Put(*logic, {2, 0, TileZ}, {Prototype::Tile});
    // Steel over a tile pairs with the bare tile at (2, 0): the tile is the same and the answer is
    // the opposite, so the difference can come only from the group at z 0.
    Put(*logic, {3, 0, 0}, {Prototype::Steel});
    Put(*logic, {3, 0, TileZ}, {Prototype::Tile});
    EXPECT_TRUE(logic->IsHammerable({0, 0}));
    EXPECT_FALSE(logic->IsHammerable({1, 0})) << "powerups refuse the hammer";
    EXPECT_TRUE(logic->IsHammerable({2, 0})) << "only a tile below";
    EXPECT_FALSE(logic->IsHammerable({3, 0})) << "the gem level decides when it holds a group";
    EXPECT_FALSE(logic->IsHammerable({4, 0})) << "empty";
    // Column -1 lies off the board, and the query has to answer false for it as it does for an
    // empty square.
    EXPECT_FALSE(logic->IsHammerable({-1, 0}));
}

TEST_F(ToolsTest, HammerHitsOnceCountsAndLeavesNoMarks) {
    auto logic = Load();
    Clear(logic->Board());
    KoGemGroup* stone = Put(*logic, {2, 3, 0}, {Prototype::Stone});
    // ExtraHits counts the blows beyond the final one, so 2 means three blows to destroy the
    // stone. A single blow leaves it standing with 1, which is why the piece can still be read
    // from the group below.
    stone->GetTopmostPiece()->ExtraHits = 2;

    // The settings are the defaults here, and with them one use is one blow. The multi-hit tests
    // further down switch HammersFullyMatchMultiHit on.
    Tree root(logic->UseHammer({2, 3}));
    ASSERT_TRUE(root->Is<KoMoveResultsStateEntry>());
    EXPECT_EQ(root->As<KoMoveResultsStateEntry>()->Initiator, Reason::UsingHammer);
    EXPECT_EQ(stone->GetTopmostPiece()->ExtraHits, 1);
    EXPECT_EQ(All<KoMoveResultsGemPieceDamaged>(root.get()).size(), 1u);
    // The tags are read after the call has returned, so a mark set for the blow has to be taken
    // off again before UseHammer ends.
    EXPECT_FALSE(stone->GetTopmostPiece()->HasTag(Tag::Damaged));
    EXPECT_FALSE(stone->GetTopmostPiece()->HasTag(Tag::Hammered));
    EXPECT_EQ(Access::HammersUsed(*logic), 1);
}

TEST_F(ToolsTest, MultiHitHammerHitsOncePerNeededHitAndStopsAtARefusingPiece) {
    struct Case {
        const char* name;
        int extraHits;
        int hitsLeft;  // -1: destroyed
    };
    // The blows needed are ExtraHits + 1: 2 gives three, 0 gives one and -1 gives none. For
    // INT_MAX that sum does not fit in an int, and the expected INT_MAX - 100 means that one use
    // stops after 100 blows.
    const Case cases[] = {
        {"ExtraHits 2 takes three blows", 2, -1},
        {"ExtraHits 0 takes one", 0, -1},
        {"negative ExtraHits takes none", -1, -1},
        {"a huge count is clamped, not overflowed", INT_MAX, INT_MAX - 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KoGameLogic::Settings settings;
        settings.HammersFullyMatchMultiHit = true;
        auto logic = Load(Level(), settings);
        Clear(logic->Board());
        KoGemGroup* stone = Put(*logic, {2, 3, 0}, {Prototype::Stone});
        KoGemPiece* piece = stone->GetTopmostPiece();
        piece->ExtraHits = c.extraHits;
        Tree root(logic->UseHammer({2, 3}));
        // This branch has to come first: the row with extraHits -1 also has hitsLeft -1, so
        // testing hitsLeft before it would take the untouched stone for a destroyed one.
        if (c.extraHits < 0) {
            EXPECT_EQ(logic->Board().GetGemAt(2, 3, 0), stone) << "no blow at all";
            EXPECT_EQ(piece->ExtraHits, -1);
        } else if (c.hitsLeft < 0) {
            EXPECT_EQ(stone->FindPiece(piece), -1) << "destroyed in one use";
        } else {
            EXPECT_EQ(piece->ExtraHits, c.hitsLeft);
        }
        // The piece is read here even in the rows that destroyed it, so its memory has to outlive
        // its removal from the group.
        EXPECT_FALSE(piece->HasTag(Tag::Hammered));
    }

    KoGameLogic::Settings settings;
    settings.HammersFullyMatchMultiHit = true;
    auto logic = Load(Level(), settings);
    Clear(logic->Board());
    // The steel refuses the hammer, so the stone under it gets no blows.
    KoGemGroup* stack = Put(*logic, {4, 4, 0}, {Prototype::Stone, Prototype::Steel, Prototype::Stone});
    // Put lists the pieces from the top, so index 2 is the stone under the steel.
    KoGemPiece* bottom = stack->GetPieceAt(2);
    bottom->ExtraHits = 2;
    Tree root(logic->UseHammer({4, 4}));
    // The top stone is gone and the steel is now on top, so the blows did begin. A blow that got
    // past the steel would have lowered the 2 on the bottom stone.
    EXPECT_EQ(stack->GetTopmostPiece()->DebugIdentifier, "Steel");
    EXPECT_EQ(bottom->ExtraHits, 2);
    EXPECT_FALSE(bottom->HasTag(Tag::Hammered));
}

// A multi-square object spawned off the gem level keeps all its squares on
// its own layer: a multi-hit hammer on any of them finds its origin there.
TEST_F(ToolsTest, MultiHitHammerFindsTheOriginOfAnObjectOffTheGemLevel) {
    // Layer 0 is the ordinary case and layer 5 the one off the gem level. The same object is built
    // on both, so a lookup that assumed layer 0 would fail in the second pass alone.
    for (const int z : {0, 5}) {
        SCOPED_TRACE(z);
        KoGameLogic::Settings settings;
        settings.HammersFullyMatchMultiHit = true;
        auto logic = Load(Level(), settings);
        Clear(logic->Board());
        KoGemPiece* master = nullptr;
        // The object is four groups of one piece each: the master at offset (0, 0) and three
        // remainders. PositionInGroup is the offset from the origin, so the group at board square
        // (3, 4) has offset (1, 1) and leads back to (2, 3).
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                KoGemPiece* piece = KoDefinitionTableGems::Instance().MakeGem(
                    i == 0 && j == 0 ? Internal::MineCartTopLeft : Internal::MineCartRemainder, logic->Arena());
                piece->GroupSize = {2, 2};
                KoGemGroup* group = logic->Arena().NewGroup();
                group->AddPiece(piece);
                group->GroupSize = {2, 2};
                group->PositionInGroup = {i, j};
                logic->Board().InsertGemAt(group, {2 + i, 3 + j, z});
                if (i == 0 && j == 0) master = piece;
            }
        }
        // The hits are set on the master alone, while the hammer below lands on (3, 4), the
        // remainder diagonally opposite it.
        master->ExtraHits = 2;
        int failures = 0;
        // Failed assertions are counted through the hook, so a lookup that misses the origin shows
        // up as a number to compare.
        VoAssert::SetFailureHook([&failures](const std::string&) { ++failures; });
        Tree root(logic->UseHammer({3, 4}));
        // The hook holds a reference to the local counter, so it has to be removed before this
        // pass of the loop ends.
        VoAssert::SetFailureHook(nullptr);
        EXPECT_EQ(failures, 0);
        EXPECT_FALSE(master->HasTag(Tag::Hammered));
    }
}

// A powerup destroyed outside a firing (a match reaching a rocket under
// grass) leaves its projectile queued with its point under the match's
// tree, which the caller has released. A multi-hit hammer whose square
// gives no blows fires nothing: the projectile is not taken in.
TEST_F(ToolsTest, MultiHitHammerWithoutBlowsFiresNoProjectileLeftFromOutsideAFiring) {
    KoGameLogic::Settings settings;
    settings.HammersFullyMatchMultiHit = true;
    auto logic = Load(Level(), settings);
    KoBoard& board = logic->Board();
    Clear(board);
    KoGemGroup* stone = Put(*logic, {2, 3, 0}, {Prototype::Stone});
    // With -1 the stone needs no blow, which gives the hammer nothing to do on this square.
    stone->GetTopmostPiece()->ExtraHits = -1;
    // This gem stands on the point of the projectile queued below. It would be the one to suffer
    // if the hammer took that projectile in.
    KoGemGroup* gem = Put(*logic, {5, 5, 0}, {Prototype::RedNormal});
    KoGemGroup* rocket = Put(*logic, {0, 0, 0}, {Prototype::HBurst});
    KoMoveResults* released = Destroyed::GetFromPool(0.0f, Destroyed::Reason::FullyMatched, {0, 0, 0},
                                                     rocket->GetTopmostPiece(), rocket, nullptr);
    board.AddBurstDirection(KoBoard::BurstDirection({KoGameLogic::BurstPoint({5, 5, 0}, 0.05f, released)}));
    board.RemoveGemAt(0, 0, 0);
    // Releasing the result after queueing the burst leaves the point referring to a released node.
    // This order is the whole setup: anything that fired the projectile now would work with that
    // node.
    released->Dispose();

    Tree root(logic->UseHammer({2, 3}));
    EXPECT_EQ(board.GetGemAt(5, 5, 0), gem);
    EXPECT_EQ(gem->GetPieceCount(), 1);
    EXPECT_EQ(root.Count(), 0);
    // The queue is empty as well, so the leftover projectile was dropped by the use and does not
    // wait for a later firing.
    EXPECT_TRUE(board.GrabPendingBursts().empty());
}

TEST_F(ToolsTest, HammerLetsATileSpreadUnlessItSmashedAnObstacle) {
    struct Case {
        const char* name;
        Prototype target;
        bool hasTarget;
        bool tileSpreads;
    };
    const Case cases[] = {
        {"basic gem", Prototype::BlueNormal, true, true},
        {"nothing there", Prototype::BlueNormal, false, true},
        {"obstacle destroyed", Prototype::Stone, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto logic = Load();
        Clear(logic->Board());
        // The board's one tile lies far from the hammered square, so a tile found at (5, 6)
        // afterwards can only have come from the hammer.
        Put(*logic, {0, 0, TileZ}, {Prototype::Tile});
        // Without a target the square stays empty, and the prototype listed in that row is not
        // used.
        if (c.hasTarget) Put(*logic, {5, 6, 0}, {c.target});
        Tree root(logic->UseHammer({5, 6}));
        const bool tiled = logic->Board().GetGemAt(5, 6, TileZ) != nullptr;
        EXPECT_EQ(tiled, c.tileSpreads);
    }
}

// ---- start boosts -----------------------------------------------------------------------

TEST_F(ToolsTest, StartBombAndSuperwildReplaceOneBasicGem) {
    auto logic = Load();
    Tree bomb(logic->RunStartBomb());
    EXPECT_EQ(bomb->As<KoMoveResultsStateEntry>()->Initiator, Reason::RunBoost);
    EXPECT_EQ(CountTop(logic->Board(), Tag::ABurst), 1);
    // The removed gem comes first and the bomb second, both directly under the root. The cash-in
    // of moves nests them instead, with the removed gem under the powerup.
    ASSERT_EQ(bomb->GetNumberOfResultingActions(), 2);
    const Destroyed* covered = bomb->ResultingAction(0)->As<Destroyed>();
    const Created* created = bomb->ResultingAction(1)->As<Created>();
    ASSERT_NE(covered, nullptr);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(covered->Initiator, Destroyed::Reason::Covered);
    // The two results are tied together by group and by square, which shows that the bomb stands
    // exactly where the gem was.
    EXPECT_EQ(covered->CoveringGem, created->OwnerGroup());
    EXPECT_EQ(covered->FinalPosition, created->InitialPosition);
    EXPECT_EQ(logic->Board().GetGemAt(created->InitialPosition), created->OwnerGroup());
    EXPECT_TRUE(covered->DestroyedGemPiece()->HasTag(Tag::BasicGem));

    // Only blue left: the superwild is blue.
    Clear(logic->Board());
    // The reels are filled with red gems too, so clearing the board alone would leave red in the
    // level when the colour is chosen.
    Clear(logic->Reels());
    for (int x = 0; x < 7; ++x) Put(*logic, {x, 7, 0}, {Prototype::BlueNormal});
    Tree superwild(logic->RunStartSuperwild());
    EXPECT_EQ(CountTop(logic->Board(), Tag::SuperwildBlue), 1);
    // Seven blue gems less the one replaced leaves six.
    EXPECT_EQ(CountTop(logic->Board(), Tag::BasicGem), 6);
}

TEST_F(ToolsTest, StartBurstPlacesARocketAndAnAreaBurstInItsReportedOrder) {
    auto logic = Load();
    Tree root(logic->RunStartBurst());
    // Both removals come before both powerups, so result 0 belongs with 2 and result 1 with 3.
    ASSERT_EQ(root->GetNumberOfResultingActions(), 4);
    const Destroyed* first = root->ResultingAction(0)->As<Destroyed>();
    const Destroyed* second = root->ResultingAction(1)->As<Destroyed>();
    const Created* rocket = root->ResultingAction(2)->As<Created>();
    const Created* area = root->ResultingAction(3)->As<Created>();
    ASSERT_TRUE(first && second && rocket && area);
    EXPECT_EQ(first->FinalPosition, rocket->InitialPosition);
    EXPECT_EQ(second->FinalPosition, area->InitialPosition);
    // Unlike the start bomb, this boost names no covering gem, so the position is the link from a
    // removed gem to its powerup.
    EXPECT_EQ(first->CoveringGem, nullptr);
    EXPECT_EQ(second->CoveringGem, nullptr);
    // Nothing to hit either way on plain gems: the rocket is vertical.
    EXPECT_TRUE(rocket->CreatedPiece()->HasTag(Tag::VBurst));
    EXPECT_TRUE(area->CreatedPiece()->HasTag(Tag::ABurst));
    EXPECT_EQ(CountTop(logic->Board(), Tag::Tappable), 2);
}

TEST_F(ToolsTest, StartRocketsFaceWhatTheyHitAndTieToVerticalFirst) {
    // A tie on plain gems: the first placed rocket is vertical.
    {
        auto logic = Load();
        Tree root(logic->RunStartRockets());
        const std::vector<Created*> created = All<Created>(root.get());
        ASSERT_EQ(created.size(), 2u);
        EXPECT_TRUE(created[0]->CreatedPiece()->HasTag(Tag::VBurst));
        // The boost places one rocket of either direction, so the second one is horizontal
        // although its square sees a tie as well.
        EXPECT_TRUE(created[1]->CreatedPiece()->HasTag(Tag::HBurst));
        // Here the removed gem does name the rocket that covers it, in contrast to RunStartBurst.
        EXPECT_EQ(root->ResultingAction(0)->As<Destroyed>()->CoveringGem, created[0]->OwnerGroup());
    }
    // Two gems: stones along the row of one and the column of the other.
    // Whichever order the squares come in, each rocket faces its stones.
    for (int seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        auto logic = Load(Level(), {}, seed);
        Clear(logic->Board());
        // These are the only two basic gems, so both are replaced and just the pairing of square
        // and direction is open. From (1, 2) a horizontal rocket meets the stones at (5, 2) and
        // (6, 2); from (4, 6) a vertical one meets the stone at (4, 0). The other direction meets
        // no stone from either square.
        Put(*logic, {1, 2, 0}, {Prototype::BlueNormal});
        Put(*logic, {4, 6, 0}, {Prototype::RedNormal});
        Put(*logic, {5, 2, 0}, {Prototype::Stone});
        Put(*logic, {6, 2, 0}, {Prototype::Stone});
        Put(*logic, {4, 0, 0}, {Prototype::Stone});
        Tree root(logic->RunStartRockets());
        EXPECT_TRUE(TopHas(logic->Board(), {1, 2, 0}, Tag::HBurst));
        EXPECT_TRUE(TopHas(logic->Board(), {4, 6, 0}, Tag::VBurst));
    }
}

TEST_F(ToolsTest, BoostsWithoutRoomPlaceNothing) {
    auto logic = Load();
    Clear(logic->Board());
    // One basic gem is one short of the two that both boosts replace. They place nothing in that
    // case, not even the first powerup alone.
    Put(*logic, {3, 3, 0}, {Prototype::BlueNormal});
    // Both boosts run on the same board, so the second one also needs the first to have left the
    // gem in place.
    for (auto run : {&KoGameLogic::RunStartBurst, &KoGameLogic::RunStartRockets}) {
        Tree root(((*logic).*run)());
        EXPECT_EQ(root->GetNumberOfResultingActions(), 0);
    }
    EXPECT_TRUE(TopHas(logic->Board(), {3, 3, 0}, Tag::BasicGem));
}

TEST_F(ToolsTest, DoubleLaserIsOffAfterLoadingUntilSet) {
    auto logic = Load();
    EXPECT_FALSE(logic->HasDoubleLaser());
    logic->SetDoubleLaser();
    EXPECT_TRUE(logic->HasDoubleLaser());
}

// ---- continues ------------------------------------------------------------------------

KoGameLogic::Settings ContinueSettings() {
    KoGameLogic::Settings settings;
    // The first continue takes the first entry, a rocket, and the second takes the next one, a
    // superwild with an area burst. A third continue finds no entry of its own and uses the last
    // again.
    settings.ContinueLevels = {{std::vector<Prototype>{Prototype::VBurst}},
                               {std::vector<Prototype>{Prototype::GreenSuperwild, Prototype::ABurst}}};
    // Chosen to differ from the default grant of 5, so a setting that was ignored would show in
    // the move count.
    settings.TurnsForContinuing = 4;
    return settings;
}

TEST_F(ToolsTest, ContinuesGrantMovesAndTheirLevelsPowerupsTheLastOneRepeating) {
    auto logic = Load(Level(), ContinueSettings());
    // Red is the most popular colour: the listed green superwild comes out red.
    Clear(logic->Board());
    Clear(logic->Reels());
    // Row 0 is blue and the seven rows above index 0 are red, which makes 7 blue gems against 49
    // red ones.
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 8; ++y) Put(*logic, {x, y, 0}, {y == 0 ? Prototype::BlueNormal : Prototype::RedNormal});
    }
    // The number of entries is what counts, not the sizes: four matches are stored as 4 by the
    // first continue.
    Access::MatchSizes(*logic) = {3, 4, 3, 5};
    const int moves = logic->MovesRemaining();

    Tree first(logic->AddContinueMoves());
    EXPECT_EQ(first->As<KoMoveResultsStateEntry>()->Initiator, Reason::RunBoost);
    EXPECT_EQ(All<Created>(first.get()).size(), 1u);
    // The listed rocket may come out in either direction, so the two tags are added up.
    EXPECT_EQ(CountTop(logic->Board(), Tag::VBurst) + CountTop(logic->Board(), Tag::HBurst), 1);
    EXPECT_EQ(logic->MovesRemaining(), moves + 4);
    EXPECT_EQ(logic->ContinuesUsed(), 1);
    EXPECT_EQ(Access::MatchesBeforeContinue(*logic), 4);

    // A fifth match makes the current count differ from the stored one. A later continue that
    // overwrote it would leave 5.
    Access::MatchSizes(*logic).push_back(6);
    for (int n = 2; n <= 3; ++n) {
        SCOPED_TRACE(n);
        Tree next(logic->AddContinueMoves());
        const std::vector<Created*> created = All<Created>(next.get());
        ASSERT_EQ(created.size(), 2u);
        // Once red has its superwild, blue (without one) is preferred.
        EXPECT_TRUE(created[0]->CreatedPiece()->HasTag(n == 2 ? Tag::SuperwildRed : Tag::SuperwildBlue));
        EXPECT_TRUE(created[1]->CreatedPiece()->HasTag(Tag::ABurst));
        EXPECT_EQ(logic->ContinuesUsed(), n);
    }
    // Three continues of 4 moves each make 12.
    EXPECT_EQ(logic->MovesRemaining(), moves + 12);
    EXPECT_EQ(Access::MatchesBeforeContinue(*logic), 4) << "kept from the first continue";
}

TEST_F(ToolsTest, ContinueWithoutBurstsOrLevelsOnlyAddsMoves) {
    KoGameLogic::Settings noBursts;
    // An entry holding nullopt grants no powerups. The default settings in the same loop cover the
    // case where no continue levels are configured.
    noBursts.ContinueLevels = {{std::nullopt}};
    for (const KoGameLogic::Settings& settings : {noBursts, KoGameLogic::Settings{}}) {
        auto logic = Load(Level(), settings);
        const int moves = logic->MovesRemaining();
        Tree root(logic->AddContinueMoves());
        EXPECT_EQ(root->GetNumberOfResultingActions(), 0);
        // Neither settings object sets TurnsForContinuing, so the 5 is its default.
        EXPECT_EQ(logic->MovesRemaining(), moves + 5);
        EXPECT_EQ(CountTop(logic->Board(), Tag::Tappable), 0);
    }
}

TEST_F(ToolsTest, ContinueLeavesAMoveWhateverTheTurnsItGrants) {
    // The grant is raised to at least 1, so 0 and -3 both give 1. The largest int passes through
    // unchanged.
    const struct {
        int turns;
        int expected;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turns);
        KoGameLogic::Settings settings;
        settings.TurnsForContinuing = c.turns;
        auto logic = Load(Level(), settings);
        // Zero moves makes the level lost, which the continue has to undo. It also makes the
        // result equal to the grant, as 0 plus the largest int still fits.
        Access::Moves(*logic) = 0;
        ASSERT_TRUE(logic->IsLost());
        Tree root(logic->AddContinueMoves());
        EXPECT_EQ(logic->MovesRemaining(), c.expected);
        EXPECT_FALSE(logic->IsLost());
    }
}

// ---- victory ------------------------------------------------------------------------------

TEST_F(ToolsTest, CashInTurnsEveryMoveIntoAPowerupOnADistinctBasicGem) {
    struct Case {
        const char* name;
        int moves;
        int gems;
        int converted;
    };
    // The number converted is the smaller of the two counts: 3 moves and 10 gems give 3, 10 moves
    // and 4 gems give 4.
    const Case cases[] = {{"more gems than moves", 3, 10, 3}, {"fewer gems than moves", 10, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto logic = Load();
        Clear(logic->Board());
        // Fills rows of seven starting at y 0, so gem 9 lands on (2, 1).
        for (int i = 0; i < c.gems; ++i) Put(*logic, {i % 7, i / 7, 0}, {Prototype::BlueNormal});
        Access::Moves(*logic) = c.moves;
        Tree root(logic->CashInMovesForBursts());
        ASSERT_NE(root.get(), nullptr);
        EXPECT_EQ(root->As<KoMoveResultsStateEntry>()->Initiator, Reason::ChangingSpinsToBursts);
        // This holds for the second row too, where six of the ten moves find no gem and are spent
        // all the same.
        EXPECT_EQ(logic->MovesRemaining(), 0);
        EXPECT_EQ(root->GetNumberOfResultingActions(), c.converted);
        // The set drops repeated squares, so its size matches the number of conversions only if no
        // square was used twice.
        std::set<std::pair<int, int>> squares;
        for (int i = 0; i < root->GetNumberOfResultingActions(); ++i) {
            const Created* created = root->ResultingAction(i)->As<Created>();
            ASSERT_NE(created, nullptr);
            EXPECT_EQ(created->Initiator, Created::Reason::EarnedForConvertingMove);
            squares.insert({created->InitialPosition.X, created->InitialPosition.Y});
            ASSERT_EQ(created->GetNumberOfResultingActions(), 1);
            const Destroyed* covered = created->ResultingAction(0)->As<Destroyed>();
            ASSERT_NE(covered, nullptr);
            EXPECT_EQ(covered->CoveringGem, created->OwnerGroup());
            EXPECT_EQ(logic->Board().GetGemAt(created->InitialPosition), created->OwnerGroup());
        }
        EXPECT_EQ(static_cast<int>(squares.size()), c.converted);
        EXPECT_EQ(CountTop(logic->Board(), Tag::BasicGem), c.gems - c.converted);
    }
}

TEST_F(ToolsTest, CashInWithInfiniteOrNoMovesConvertsNothing) {
    auto logic = Load();
    logic->InfiniteMoves = true;
    // With nothing to convert the result is null, whereas a start boost without room returns a
    // root with no children.
    EXPECT_EQ(logic->CashInMovesForBursts(), nullptr);
    EXPECT_EQ(logic->MovesRemaining(), 0);
    logic->InfiniteMoves = false;
    // Set by hand, so that this case does not depend on what the first one left in the counter.
    Access::Moves(*logic) = 0;
    EXPECT_EQ(logic->CashInMovesForBursts(), nullptr);
    EXPECT_EQ(CountTop(logic->Board(), Tag::Tappable), 0);
}

TEST_F(ToolsTest, VictoryFiresRocketsThenAreasThenSuperwildsForGold) {
    for (bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard level" : "normal level");
        KoGameLogic::Settings settings;
        // On in both passes, so the level's own IsHard decides whether the gold is doubled.
        settings.UseHardLevelSettings = true;
        // The three prices differ, so the total tells which kind of powerup has been paid for.
        settings.GoldForConvertingRocketBurst = 3;
        settings.GoldForConvertingAreaBurst = 5;
        settings.GoldForConvertingSuperwild = 7;
        auto logic = Load(Level(hard ? R"({"IsHard": true})" : "{}"), settings);
        const int factor = hard ? 2 : 1;
        const int base = logic->GoldAward;
        Clear(logic->Board());
        // The rockets sweep row 0 and column 6, which miss both (3, 5) and (0, 7). A powerup
        // caught in another's blast would go off early and upset the gold expected after each
        // call.
        Put(*logic, {0, 0, 0}, {Prototype::HBurst});
        Put(*logic, {6, 3, 0}, {Prototype::VBurst});
        Put(*logic, {3, 5, 0}, {Prototype::ABurst});
        Put(*logic, {0, 7, 0}, {Prototype::RedSuperwild});

        Tree rockets(logic->FireNextTypeOfPowerups());
        ASSERT_NE(rockets.get(), nullptr);
        EXPECT_EQ(CountTop(logic->Board(), Tag::HBurst) + CountTop(logic->Board(), Tag::VBurst), 0);
        EXPECT_TRUE(TopHas(logic->Board(), {3, 5, 0}, Tag::ABurst));
        // The running total is 6, 11 and 18 on the normal level, and 12, 22 and 36 on the hard
        // one.
        EXPECT_EQ(logic->GoldAward, base + 2 * 3 * factor);

        Tree area(logic->FireNextTypeOfPowerups());
        ASSERT_NE(area.get(), nullptr);
        EXPECT_FALSE(TopHas(logic->Board(), {3, 5, 0}, Tag::ABurst));
        EXPECT_TRUE(TopHas(logic->Board(), {0, 7, 0}, Tag::Superwild));
        EXPECT_EQ(logic->GoldAward, base + (6 + 5) * factor);

        Tree superwild(logic->FireNextTypeOfPowerups());
        ASSERT_NE(superwild.get(), nullptr);
        EXPECT_EQ(logic->GoldAward, base + (6 + 5 + 7) * factor);
        // Null is how the sequence reports its end, and a caller can loop until it appears.
        EXPECT_EQ(logic->FireNextTypeOfPowerups(), nullptr);
    }
}

TEST_F(ToolsTest, VictoryEndsWhenTheRefillKeepsDroppingPowerups) {
    // The board's only mix is rockets: every settled firing leaves rockets to fire.
    auto logic = Load(Level(R"({"GemMixTable": {
        "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "HBurst"}]}}]},
        "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                 {"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]}}})"));
    // The same bound limits both loops, so a sequence without an end fails the expectation below
    // instead of hanging the test.
    constexpr int kBound = 300;
    int firings = 0;
    while (firings < kBound) {
        Tree fired(logic->FireNextTypeOfPowerups());
        if (fired.get() == nullptr) break;
        ++firings;
        // Dropping and matching alternate until MatchAtBottom returns null, because a match makes
        // room for more pieces to fall. The next firing then starts from a settled board.
        for (int settle = 0; settle < kBound; ++settle) {
            Tree drop(logic->DropPieces());
            Tree atBottom(logic->MatchAtBottom());
            if (atBottom.get() == nullptr) break;
        }
    }
    EXPECT_LT(firings, kBound) << "the victory sequence does not end";
    // Rockets are still standing, so the null came from a limit on the sequence and not from a
    // lack of powerups.
    EXPECT_GT(CountTop(logic->Board(), Tag::HBurst), 0);
    // Asking again must not restart the sequence, even though there are rockets left.
    Tree after(logic->FireNextTypeOfPowerups());
    EXPECT_EQ(after.get(), nullptr);
}

TEST_F(ToolsTest, VictoryEndsWhenThePowerupsLeftStandOffTheGemLevel) {
    auto logic = Load();
    Clear(logic->Board());
    // Layer -1 is just under the gem level. If this rocket counted as something to fire, a loop
    // that waits for null might not finish.
    Put(*logic, {2, 2, -1}, {Prototype::HBurst});
    EXPECT_EQ(logic->FireNextTypeOfPowerups(), nullptr);
}

}  // namespace
