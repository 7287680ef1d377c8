// Ice, lava and vines spreading and strengthening under the turn's budget,
// the rates carried from turn to turn, the can-spread rules between kinds,
// the ice and lava makers and the gem maker's mix timer.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/puzzle/behaviours/KoCanSpreadBehaviors.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemStrengthened.h"
#include "tests/game_puzzle/KoPostMoveTestBoard.h"

namespace {

using namespace post_move_test;
using Created = KoMoveResultsGemPieceCreated;
using Destroyed = KoMoveResultsGemPieceDestroyed;
using Strengthened = KoMoveResultsGemPieceStrengthened;

// The helpers turn pairs of piece and square into the records a stage takes, run that stage on the
// shared board and logic, and pass the result root to Keep. Speeds, fractions and the pause flag
// live on the pieces, and the draws come from `logic`, so a second call within a test plays the
// next turn.
class Spreading : public PostMoveBoard {
protected:
    // An ice piece with the given rates; no strengthening unless asked.
    KoGemPiece* IceAt(VoPointInt3d at, float spreadSpeed, float intensificationSpeed = 0.0f, int extraHits = 0) {
        KoGemPiece* piece = Put(at, Prototype::Ice);
        piece->SpreadSpeed = spreadSpeed;
        piece->IntensificationSpeed = intensificationSpeed;
        // Current and maximum hits start equal; strengthening is expected to raise both.
        piece->ExtraHits = piece->MaxExtraHits = extraHits;
        return piece;
    }
    KoMoveResults* SpreadIce(std::initializer_list<std::pair<KoGemPiece*, VoPointInt3d>> sources) {
        return Keep(ice.SpreadIce(Records<KoTurnElapsedBehaviorSpreadIce::SpreadIceData>(board, sources), logic));
    }
    KoMoveResults* SpreadLava(std::initializer_list<std::pair<KoGemPiece*, VoPointInt3d>> sources) {
        return Keep(lava.SpreadLava(Records<KoTurnElapsedBehaviorSpreadLava::SpreadLavaData>(board, sources), logic));
    }
    KoMoveResults* SpreadVines(std::initializer_list<std::pair<KoGemPiece*, VoPointInt3d>> sources) {
        return Keep(
            vines.SpreadVines(Records<KoTurnElapsedBehaviorSpreadVines::SpreadVinesData>(board, sources), logic));
    }
    KoMoveResults* IceMaker(std::initializer_list<std::pair<KoGemPiece*, VoPointInt3d>> makers) {
        return Keep(iceMaker.IceMaker(Records<KoTurnElapsedBehaviorIceMaker::IceMakerData>(board, makers), logic));
    }
    KoMoveResults* LavaMaker(std::initializer_list<std::pair<KoGemPiece*, VoPointInt3d>> makers) {
        return Keep(lavaMaker.LavaMaker(Records<KoTurnElapsedBehaviorLavaMaker::LavaMakerData>(board, makers), logic));
    }

    const KoTurnElapsedBehaviorSpreadIce ice;
    const KoTurnElapsedBehaviorSpreadLava lava;
    const KoTurnElapsedBehaviorSpreadVines vines;
    const KoTurnElapsedBehaviorIceMaker iceMaker;
    const KoTurnElapsedBehaviorLavaMaker lavaMaker;
};

// ---- the budget and the rates ----

struct RateCase {
    float spreadSpeed;
    int sources;
    int expectedNewIce;
};

class SpreadingBudget : public Spreading, public ::testing::WithParamInterface<RateCase> {};

// Each new piece costs one over the source's whole chances out of a budget of one. Speed 3 costs
// 1/3 a piece and allows three; speed 1 costs the full budget, so a second source adds nothing;
// speed 0.5 has no whole chance and makes none.
TEST_P(SpreadingBudget, OneTurnPaysOneOverTheChancesPerNewPiece) {
    const RateCase c = GetParam();
    FillWithGems();
    // The two sources share no neighbour, so neither can take a square from the other.
    KoGemPiece* first = IceAt({1, 3, 0}, c.spreadSpeed);
    KoGemPiece* second = IceAt({5, 5, 0}, c.spreadSpeed);
    KoMoveResults* root =
        c.sources == 1 ? SpreadIce({{first, {1, 3, 0}}}) : SpreadIce({{first, {1, 3, 0}}, {second, {5, 5, 0}}});
    EXPECT_EQ(root->As<KoMoveResultsStateEntry>()->Initiator, Reason::SpreadIce);
    const auto created = All<Created>(root);
    EXPECT_EQ(static_cast<int>(created.size()), c.expectedNewIce);
    for (const Created* made : created) {
        EXPECT_EQ(made->Initiator, Created::Reason::SpreadingIce);
        EXPECT_TRUE(made->CreatedPiece()->HasTag(Tag::Ice));
        EXPECT_EQ(made->OwnerGroup()->GetTopmostPiece(), made->CreatedPiece());
        // The gem stays underneath: ice is added on top of the group rather than replacing its
        // piece.
        EXPECT_EQ(made->OwnerGroup()->GetPieceCount(), 2);
        ASSERT_EQ(made->ContributingPieces.size(), 1u);
        EXPECT_TRUE(made->ContributingPieces[0] == first || made->ContributingPieces[0] == second);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, SpreadingBudget,
                         ::testing::Values(RateCase{1.0f, 1, 1}, RateCase{1.0f, 2, 1}, RateCase{2.0f, 1, 2},
                                           RateCase{3.0f, 1, 3}, RateCase{0.5f, 1, 0}));

TEST_F(Spreading, RatesAccumulateAndOnlyTheFractionCarriesOver) {
    FillWithGems();
    KoGemPiece* slow = IceAt({3, 4, 0}, 0.5f);
    EXPECT_EQ(All<Created>(SpreadIce({{slow, {3, 4, 0}}})).size(), 0u);
    EXPECT_FLOAT_EQ(slow->ResidualSpread, 0.5f);
    EXPECT_EQ(All<Created>(SpreadIce({{slow, {3, 4, 0}}})).size(), 1u);
    EXPECT_FLOAT_EQ(slow->ResidualSpread, 0.0f);

    // New ice inherits the speeds and the fractions of its source.
    KoGemPiece* fast = IceAt({1, 6, 0}, 1.5f, 0.25f);
    // With 0.5 stored and a speed of 0.25 this reaches 0.75, short of a whole chance, so no
    // strengthening is due; the spread side has 1.5, which pays for one piece and leaves 0.5.
    fast->ResidualIntensification = 0.5f;
    const auto created = All<Created>(SpreadIce({{fast, {1, 6, 0}}}));
    ASSERT_EQ(created.size(), 1u);
    const KoGemPiece* child = created[0]->CreatedPiece();
    EXPECT_FLOAT_EQ(child->SpreadSpeed, 1.5f);
    EXPECT_FLOAT_EQ(child->IntensificationSpeed, 0.25f);
    // The child gets the fractions as they stand after the source has settled its turn, 0.5 and
    // 0.75, not the 0 and 0.5 from before.
    EXPECT_FLOAT_EQ(child->ResidualSpread, 0.5f);
    EXPECT_FLOAT_EQ(child->ResidualIntensification, 0.75f);
    EXPECT_FLOAT_EQ(fast->ResidualSpread, 0.5f);
}

// The draws the stage makes, told by where the generator stands afterwards.
struct DrawCase {
    const char* name;
    float spreadSpeed;
    float intensificationSpeed;
    bool strengthenTarget;
    int expectedDraws;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.name; }

class SpreadingDraws : public Spreading, public ::testing::WithParamInterface<DrawCase> {};

// A phase with a whole chance and at least one candidate makes one hundred draws, even when the
// budget is used up earlier; a phase without either makes none. A change here shifts the later
// random values of the game.
TEST_P(SpreadingDraws, AreOneHundredPerPhaseWithCandidates) {
    const DrawCase c = GetParam();
    FillWithGems();
    // Two extra hits make this source stronger than the plain ice placed next to it, as
    // strengthening asks.
    KoGemPiece* source = IceAt({3, 4, 0}, c.spreadSpeed, c.intensificationSpeed, 2);
    if (c.strengthenTarget) {
        IceAt({3, 5, 0}, 0.0f);
        IceAt({2, 4, 0}, 0.0f);
    }
    VoRandomGenerator expected = logic.RandomState();
    // Only the number of steps counts: the test relies on a draw moving the generator equally far
    // whatever its bounds.
    for (int i = 0; i < c.expectedDraws; ++i) expected.Range(0, 2);
    SpreadIce({{source, {3, 4, 0}}});
    EXPECT_FLOAT_EQ(logic.RandomState().value(), expected.value());
}

INSTANTIATE_TEST_SUITE_P(Phases, SpreadingDraws,
                         ::testing::Values(DrawCase{"none", 0.0f, 0.0f, false, 0},
                                           DrawCase{"spreadOnly", 1.0f, 0.0f, false, 100},
                                           DrawCase{"both", 1.0f, 1.0f, true, 200},
                                           DrawCase{"strengthenOnly", 0.0f, 1.0f, true, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Spreading, HugeOrBrokenSpeedsFromContentAreClamped) {
    for (float speed : {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), -7.5f,
                        std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(speed);
        // A fresh game per speed, so no fraction or piece from one case can affect the next.
        KoGameLogic game;
        game.SetSeed(3);
        KoGemPiece* source = table.MakeGem(Prototype::Ice, game.Arena(), false);
        source->SpreadSpeed = source->IntensificationSpeed = speed;
        KoGemGroup* group = game.Arena().NewGroup();
        group->AddPiece(source);
        game.Board().InsertGemAt(group, 3, 4, 0);
        KoMoveResults* root = ice.SpreadIce(
            Records<KoTurnElapsedBehaviorSpreadIce::SpreadIceData>(game.Board(), {{source, {3, 4, 0}}}), game);
        // The source has four neighbours and is the one piece with a record, so four is the
        // ceiling however large the speed.
        EXPECT_LE(All<Created>(root).size(), 4u);
        root->Dispose();
        // A fraction that became infinite or NaN would stay so through each later addition and
        // ruin the piece's rate for good.
        EXPECT_TRUE(std::isfinite(source->ResidualSpread));
        EXPECT_TRUE(std::isfinite(source->ResidualIntensification));
    }
    EXPECT_EQ(KoSpreadRates::WholeChances(1e30f), KoSpreadRates::MaxChancesPerTurn);
    // NaN fails ordinary range comparisons, and converting it to int is undefined, so it needs an
    // answer of its own.
    EXPECT_EQ(KoSpreadRates::WholeChances(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(KoSpreadRates::WholeChances(-3.5f), 0);
    EXPECT_EQ(KoSpreadRates::WholeChances(2.9f), 2);
    EXPECT_FLOAT_EQ(KoSpreadRates::Fraction(2.75f), 0.75f);
    // The fraction keeps the sign and is cut towards zero: -1.5 leaves -0.5, not 0.5.
    EXPECT_FLOAT_EQ(KoSpreadRates::Fraction(-1.5f), -0.5f);
    EXPECT_FLOAT_EQ(KoSpreadRates::Fraction(std::numeric_limits<float>::infinity()), 0.0f);
}

// ---- where spreading goes ----

TEST_F(Spreading, NothingSpreadsIntoTheTopmostRow) {
    FillWithGems();
    KoGemPiece* source = IceAt({3, 1, 0}, 1.0f);
    // Vines refuse ice, so blocking the other three sides leaves the gem in row 0 as the one
    // possible target.
    for (VoPointInt3d side : {VoPointInt3d(2, 1, 0), VoPointInt3d(4, 1, 0), VoPointInt3d(3, 2, 0)})
        Put(side, Prototype::Vines);
    KoGemPiece* gem = Top({3, 0, 0});
    VoRandomGenerator before = logic.RandomState();
    EXPECT_EQ(SpreadIce({{source, {3, 1, 0}}})->GetNumberOfResultingActions(), 0);
    EXPECT_EQ(board.GetGemAt(3, 0, 0)->GetPieceCount(), 1);
    EXPECT_EQ(Top({3, 0, 0}), gem);
    // No draw was made, so the top row is left out while candidates are gathered, not refused
    // after being drawn.
    EXPECT_FLOAT_EQ(logic.RandomState().value(), before.value());
}

TEST_F(Spreading, StrengthensOnlyStrictlyWeakerIceOfItsKind) {
    FillWithGems();
    // Spread speed 0 shuts off new ice, so whatever results appear come from strengthening.
    KoGemPiece* source = IceAt({3, 4, 0}, 0.0f, 1.0f, 1);
    KoGemPiece* equal = IceAt({3, 5, 0}, 0.0f, 0.0f, 1);
    EXPECT_EQ(SpreadIce({{source, {3, 4, 0}}})->GetNumberOfResultingActions(), 0);
    EXPECT_EQ(equal->ExtraHits, 1);

    // Now it is 0 hits against the source's 1: the target rises by one, and its maximum rises with
    // it.
    KoGemPiece* weaker = IceAt({3, 5, 0}, 0.0f, 0.0f, 0);
    const auto raised = All<Strengthened>(SpreadIce({{source, {3, 4, 0}}}));
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0]->AffectedPiece(), weaker);
    EXPECT_EQ(raised[0]->Initiator, Strengthened::Reason::SpreadingIce);
    EXPECT_EQ(raised[0]->InitialExtraHits, 0);
    EXPECT_EQ(raised[0]->FinalExtraHits, 1);
    EXPECT_EQ(weaker->ExtraHits, 1);
    EXPECT_EQ(weaker->MaxExtraHits, 1);
}

TEST_F(Spreading, KindsKeepOutOfEachOther) {
    FillWithGems();
    // Ice surrounded by vines, lava surrounded by ice.
    KoGemPiece* iceSource = IceAt({1, 2, 0}, 1.0f, 1.0f, 3);
    for (VoPointInt3d at : {VoPointInt3d(1, 3, 0), VoPointInt3d(0, 2, 0), VoPointInt3d(2, 2, 0), VoPointInt3d(1, 1, 0)})
        Put(at, Prototype::Vines);
    KoGemPiece* lavaSource = Put({5, 4, 0}, Prototype::Lava);
    lavaSource->ExtraHits = 3;
    for (VoPointInt3d at : {VoPointInt3d(5, 5, 0), VoPointInt3d(4, 4, 0), VoPointInt3d(6, 4, 0), VoPointInt3d(5, 3, 0)})
        Put(at, Prototype::Ice);
    EXPECT_EQ(SpreadIce({{iceSource, {1, 2, 0}}})->GetNumberOfResultingActions(), 0);
    EXPECT_EQ(SpreadLava({{lavaSource, {5, 4, 0}}})->GetNumberOfResultingActions(), 0);
}

TEST_F(Spreading, LavaConsumesTheGroupItEnters) {
    FillWithGems();
    // Stone refuses lava, so the gem above at (2,3) is the only neighbour left.
    for (VoPointInt3d at : {VoPointInt3d(2, 5, 0), VoPointInt3d(3, 4, 0), VoPointInt3d(1, 4, 0)})
        Put(at, Prototype::Stone);
    KoGemGroup* target = board.GetGemAt(2, 3, 0);
    KoGemPiece* gem = target->GetTopmostPiece();
    KoGemPiece* source = Put({2, 4, 0}, Prototype::Lava);
    source->IntensificationSpeed = 0.0f;

    KoMoveResults* root = SpreadLava({{source, {2, 4, 0}}});
    // The loss is reported before the new piece, so a reader of the results sees the gem go before
    // the lava arrives.
    ASSERT_EQ(root->GetNumberOfResultingActions(), 2);
    const auto* eaten = root->ResultingAction(0)->As<Destroyed>();
    const auto* made = root->ResultingAction(1)->As<Created>();
    ASSERT_TRUE(eaten != nullptr && made != nullptr);
    EXPECT_EQ(eaten->Initiator, Destroyed::Reason::ConsumedByLava);
    EXPECT_EQ(eaten->DestroyedGemPiece(), gem);
    EXPECT_EQ(made->Initiator, Created::Reason::SpreadingLava);
    EXPECT_EQ(made->InitialPosition, VoPointInt3d(2, 3, 0));
    // Lava reuses the group and replaces its contents, where ice would have left two pieces.
    EXPECT_EQ(target->GetPieceCount(), 1);
    EXPECT_TRUE(target->GetTopmostPiece()->HasTag(Tag::Lava));
}

TEST_F(Spreading, IceFillsEmptySquaresAndVinesDoNot) {
    // The board is not filled here, so the four neighbours have no group and ice must bring a new
    // one holding itself alone.
    KoGemPiece* iceSource = IceAt({1, 4, 0}, 1.0f);
    const auto iceMade = All<Created>(SpreadIce({{iceSource, {1, 4, 0}}}));
    ASSERT_EQ(iceMade.size(), 1u);
    EXPECT_EQ(iceMade[0]->OwnerGroup()->GetPieceCount(), 1);
    EXPECT_EQ(board.GetGemAt(iceMade[0]->InitialPosition), iceMade[0]->OwnerGroup());

    KoGemPiece* vinesSource = Put({5, 5, 0}, Prototype::Vines);
    EXPECT_EQ(SpreadVines({{vinesSource, {5, 5, 0}}})->GetNumberOfResultingActions(), 0);
    EXPECT_EQ(board.GetGemAt(5, 6, 0), nullptr);
}

// Read so: gathering takes an empty neighbour for every kind, and the vines
// refuse it only when it is drawn. So empty squares still spend the stage's
// one hundred draws, and they dilute the draws that reach a gem.
TEST_F(Spreading, VinesGatherEmptySquaresAndSpendTheirDrawsOnThem) {
    KoGemPiece* lone = Put({5, 5, 0}, Prototype::Vines);
    lone->SpreadSpeed = 1.0f;
    VoRandomGenerator expected = logic.RandomState();
    // One hundred draws over four candidates: the empty neighbours were counted in, though none is
    // filled.
    for (int i = 0; i < 100; ++i) expected.Range(0, 4);
    EXPECT_EQ(SpreadVines({{lone, {5, 5, 0}}})->GetNumberOfResultingActions(), 0);
    EXPECT_FLOAT_EQ(logic.RandomState().value(), expected.value());
    for (VoPointInt3d square :
         {VoPointInt3d(5, 6, 0), VoPointInt3d(4, 5, 0), VoPointInt3d(6, 5, 0), VoPointInt3d(5, 4, 0)})
        EXPECT_EQ(board.GetGemAt(square), nullptr);

    // With one gem among four neighbours the gem is covered, once.
    Put({4, 5, 0}, Prototype::RedNormal);
    const KoGemGroup* gem = board.GetGemAt(4, 5, 0);
    // Each draw hits the gem with a chance of one in four, so missing it a hundred times in a row
    // (0.75 to the power 100) is practically out of the question.
    const auto made = All<Created>(SpreadVines({{lone, {5, 5, 0}}}));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->OwnerGroup(), gem);
    EXPECT_TRUE(gem->GetTopmostPiece()->HasTag(Tag::Vines));
    EXPECT_EQ(board.GetGemAt(5, 6, 0), nullptr);
}

TEST_F(Spreading, APausedPieceSkipsOneTurnAndStillSettlesItsRates) {
    FillWithGems();
    KoGemPiece* source = IceAt({3, 4, 0}, 1.0f, 1.0f);
    source->Paused = true;
    // The skipped turn still drops the whole part: 1.25 ends at 0.25 and 2.5 at 0.5. Chances are
    // thus not saved up during a pause.
    source->ResidualSpread = 1.25f;
    source->ResidualIntensification = 2.5f;
    EXPECT_EQ(SpreadIce({{source, {3, 4, 0}}})->GetNumberOfResultingActions(), 0);
    EXPECT_FALSE(source->Paused);
    EXPECT_FLOAT_EQ(source->ResidualSpread, 0.25f);
    EXPECT_FLOAT_EQ(source->ResidualIntensification, 0.5f);
    // With the flag cleared, 0.25 + 1.0 = 1.25 gives one chance again.
    EXPECT_EQ(All<Created>(SpreadIce({{source, {3, 4, 0}}})).size(), 1u);
}

TEST_F(Spreading, ARecordWhoseSquareIsEmptyIsSkipped) {
    // The piece is made but not placed, so its record points at a square with no group; the stage
    // must pass over it without a draw.
    KoGemPiece* gone = Make(Prototype::Ice);
    VoRandomGenerator before = logic.RandomState();
    EXPECT_EQ(SpreadIce({{gone, {3, 4, 0}}})->GetNumberOfResultingActions(), 0);
    EXPECT_EQ(IceMaker({{Make(Prototype::IceMaker), {3, 4, 0}}})->GetNumberOfResultingActions(), 0);
    EXPECT_FLOAT_EQ(logic.RandomState().value(), before.value());
}

// ---- makers ----

TEST_F(Spreading, AnIceMakerCoversItsNeighboursAndTheirNewIceIsNotStrengthenedThatTurn) {
    FillWithGems();
    KoGemPiece* maker = Put({3, 4, 0}, Prototype::IceMaker);
    // A maker needs no whole chance: at speed 0.5 it still covers all four neighbours. The new ice
    // gets its speed and its fraction unchanged, 0.25 and not 0.75, unlike ice made by spreading.
    maker->SpreadSpeed = 0.5f;
    maker->ResidualSpread = 0.25f;
    KoMoveResults* made = IceMaker({{maker, {3, 4, 0}}});
    EXPECT_EQ(made->As<KoMoveResultsStateEntry>()->Initiator, Reason::IceMaker);
    const auto created = All<Created>(made);
    ASSERT_EQ(created.size(), 4u);
    // Below, left, right, above; rows count downwards, with row 0 at the top.
    const std::vector<VoPointInt3d> order{{3, 5, 0}, {2, 4, 0}, {4, 4, 0}, {3, 3, 0}};
    for (std::size_t i = 0; i < created.size(); ++i) {
        EXPECT_EQ(created[i]->InitialPosition, order[i]);
        EXPECT_EQ(created[i]->ContributingPieces, std::vector<KoGemPiece*>{maker});
        const KoGemPiece* piece = created[i]->CreatedPiece();
        EXPECT_TRUE(piece->HasTag(Tag::JustMade));
        EXPECT_FLOAT_EQ(piece->SpreadSpeed, 0.5f);
        EXPECT_FLOAT_EQ(piece->ResidualSpread, 0.25f);
    }

    // Three hits against 0 and a full chance would normally strengthen the ice at (3,5); that it
    // was made this turn holds it off.
    KoGemPiece* strong = IceAt({3, 6, 0}, 0.0f, 1.0f, 3);
    EXPECT_EQ(All<Strengthened>(SpreadIce({{strong, {3, 6, 0}}})).size(), 0u);
    EXPECT_EQ(Top({3, 5, 0})->ExtraHits, 0);
}

TEST_F(Spreading, AMakerRaisesNeighbouringIceUpToItsOwnStrength) {
    FillWithGems();
    KoGemPiece* maker = Put({3, 4, 0}, Prototype::IceMaker);
    maker->ExtraHits = 2;
    KoGemPiece* weak = IceAt({3, 5, 0}, 0.0f);
    KoGemPiece* level = IceAt({3, 3, 0}, 0.0f, 0.0f, 2);
    const auto raised = All<Strengthened>(IceMaker({{maker, {3, 4, 0}}}));
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0]->AffectedPiece(), weak);
    // One step per turn: 0 becomes 1, although the maker's own 2 would allow more.
    EXPECT_EQ(weak->ExtraHits, 1);
    EXPECT_TRUE(weak->HasTag(Tag::JustMade));
    EXPECT_EQ(level->ExtraHits, 2);

    // The weak ice is still below 2, so the pause alone explains the empty result.
    maker->Paused = true;
    EXPECT_EQ(IceMaker({{maker, {3, 4, 0}}})->GetNumberOfResultingActions(), 0);
    EXPECT_FALSE(maker->Paused);
}

TEST_F(Spreading, ALavaMakerConsumesGemsAndPlacesJustMadeLava) {
    FillWithGems();
    // In column 0 there is no square to the left, so three neighbours are left to consider.
    KoGemPiece* maker = Put({0, 6, 0}, Prototype::LavaMaker);
    Put({0, 7, 0}, Prototype::Ice);
    KoMoveResults* root = LavaMaker({{maker, {0, 6, 0}}});
    EXPECT_EQ(root->As<KoMoveResultsStateEntry>()->Initiator, Reason::LavaMaker);
    // Ice below refuses lava; right and up are eaten.
    const auto eaten = All<Destroyed>(root);
    const auto made = All<Created>(root);
    ASSERT_EQ(eaten.size(), 2u);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->InitialPosition, VoPointInt3d(1, 6, 0));
    EXPECT_EQ(made[1]->InitialPosition, VoPointInt3d(0, 5, 0));
    for (const Created* lavaMade : made) {
        EXPECT_EQ(lavaMade->Initiator, Created::Reason::SpreadingLava);
        EXPECT_TRUE(lavaMade->CreatedPiece()->HasTag(Tag::JustMade));
        EXPECT_EQ(lavaMade->OwnerGroup()->GetPieceCount(), 1);
    }
    EXPECT_TRUE(Top({0, 7, 0})->HasTag(Tag::Ice));
}

// ---- can-spread ----

struct CanSpreadCase {
    // Also serves as the test's name suffix, where GoogleTest wants unique names of letters,
    // digits and underscores.
    const char* name;
    Prototype target;
    int targetHits;
    Prototype spreader;
    int spreaderHits;
    bool spreaderJustMade;
    bool expected;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const CanSpreadCase& c, std::ostream* out) { *out << c.name; }

class CanSpread : public Spreading, public ::testing::WithParamInterface<CanSpreadCase> {};

// The spreader needs no place on the board; the target's group answers from the piece handed to
// it.
TEST_P(CanSpread, AnswersByKindAndStrength) {
    const CanSpreadCase c = GetParam();
    KoGemPiece* target = Make(c.target);
    target->ExtraHits = c.targetHits;
    KoGemGroup* group = Place({2, 2, 0}, {target});
    KoGemPiece* spreader = Make(c.spreader);
    spreader->ExtraHits = c.spreaderHits;
    if (c.spreaderJustMade) spreader->AddTag(Tag::JustMade);
    EXPECT_EQ(group->OnCanSpread(*spreader), c.expected);
}

// Within a kind the spreader must be strictly stronger, and a maker counts as its kind. Between
// kinds, ice enters weaker lava, while the reverse fails even with 5 hits. The justMade rows fit a
// strength lowered by one: 1 counts as 0 and no longer beats ice of 0, and 0 falls below the 0
// that is enough for a gem.
INSTANTIATE_TEST_SUITE_P(
    Matrix, CanSpread,
    ::testing::Values(CanSpreadCase{"iceIntoEqualIce", Prototype::Ice, 1, Prototype::Ice, 1, false, false},
                      CanSpreadCase{"iceIntoWeakerIce", Prototype::Ice, 0, Prototype::Ice, 1, false, true},
                      CanSpreadCase{"justMadeIceCountsWeaker", Prototype::Ice, 0, Prototype::Ice, 1, true, false},
                      CanSpreadCase{"makerIntoWeakerIce", Prototype::Ice, 1, Prototype::IceMaker, 2, false, true},
                      CanSpreadCase{"vinesIntoIce", Prototype::Ice, 0, Prototype::Vines, 5, false, false},
                      CanSpreadCase{"lavaIntoIce", Prototype::Ice, 0, Prototype::Lava, 5, false, false},
                      CanSpreadCase{"strongerIceIntoLava", Prototype::Lava, 0, Prototype::Ice, 1, false, true},
                      CanSpreadCase{"equalIceIntoLava", Prototype::Lava, 1, Prototype::Ice, 1, false, false},
                      CanSpreadCase{"lavaIntoWeakerLava", Prototype::Lava, 0, Prototype::Lava, 1, false, true},
                      CanSpreadCase{"vinesIntoLava", Prototype::Lava, 0, Prototype::Vines, 5, false, false},
                      CanSpreadCase{"iceIntoVines", Prototype::Vines, 0, Prototype::Ice, 5, false, false},
                      CanSpreadCase{"lavaIntoVines", Prototype::Vines, 0, Prototype::Lava, 5, false, false},
                      CanSpreadCase{"vinesIntoWeakerVines", Prototype::Vines, 0, Prototype::VineMaker, 1, false, true},
                      CanSpreadCase{"iceOntoGem", Prototype::BlueNormal, 0, Prototype::Ice, 0, false, true},
                      CanSpreadCase{"justMadeWeakIceOntoGem", Prototype::BlueNormal, 0, Prototype::Ice, 0, true, false},
                      CanSpreadCase{"lavaOntoGem", Prototype::BlueNormal, 0, Prototype::Lava, 0, false, true},
                      CanSpreadCase{"iceIntoIceMaker", Prototype::IceMaker, 0, Prototype::Ice, 5, false, false},
                      CanSpreadCase{"lavaIntoStone", Prototype::Stone, 0, Prototype::Lava, 5, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Spreading, AFrogOnTopLetsThroughWhatTheGroupBelowItLetsThrough) {
    KoGemPiece* iceSpreader = Make(Prototype::Ice);
    iceSpreader->ExtraHits = 1;
    KoGemPiece* vinesSpreader = Make(Prototype::Vines);
    KoGemPiece* lavaSpreader = Make(Prototype::Lava);

    // Pieces are listed from the top, so the frog covers the gem. Lava would enter a bare gem, yet
    // the frog refuses it, and vines too; for ice the piece below decides.
    KoGemGroup* onGem = Place({1, 1, 0}, {Make(Prototype::GoldenFrog), Make(Prototype::BlueNormal)});
    EXPECT_TRUE(onGem->OnCanSpread(*iceSpreader));
    EXPECT_FALSE(onGem->OnCanSpread(*vinesSpreader));
    EXPECT_FALSE(onGem->OnCanSpread(*lavaSpreader));

    KoGemPiece* ice = Make(Prototype::Ice);
    ice->ExtraHits = 1;
    KoGemGroup* onIce = Place({2, 1, 0}, {Make(Prototype::GoldenFrog), ice});
    EXPECT_FALSE(onIce->OnCanSpread(*iceSpreader));
    // The ice under the frog sets the bar: 1 against 1 is refused, 2 against 1 passes.
    iceSpreader->ExtraHits = 2;
    EXPECT_TRUE(onIce->OnCanSpread(*iceSpreader));
}

// ---- the gem maker's mix timer ----

struct TimerCase {
    const char* name;
    // Turns for each mix; a negative entry marks a mix that has no end.
    std::vector<int> delays;
    int index;
    int timer;
    int expectedIndex;
    int expectedTimer;
};

class MakerTiming : public Spreading, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(MakerTiming, MovesToTheNextMixWhenTheTimerRunsOut) {
    const TimerCase c = GetParam();
    KoGemPiece* maker = Make(Prototype::Maker);
    maker->GemMixDelays = std::make_shared<const std::vector<int>>(c.delays);
    maker->GemMixIndex = c.index;
    maker->TimeUntilAction = c.timer;
    // Both lists are filled beforehand, so their being empty afterwards shows that the turn clears
    // them, whatever the timer does.
    maker->DamageSources.Add(maker);
    maker->DamageSourceProjectiles.Add(3);
    KoGemGroup* group = Place({3, 0, 0}, {maker});
    // Changing the mix yields no move result; the new state is read from the piece.
    EXPECT_EQ(group->OnTurnElapsed({3, 0, 0}, board, &logic), nullptr);
    EXPECT_EQ(maker->GemMixIndex, c.expectedIndex);
    EXPECT_EQ(maker->TimeUntilAction, c.expectedTimer);
    EXPECT_TRUE(maker->DamageSources.Empty());
    EXPECT_TRUE(maker->DamageSourceProjectiles.Empty());
}

// The timer drops by one, and at 0 the next index is taken with its delay: with {2, 3}, index 1
// and timer 1 the index wraps to 0 and the timer becomes 2. A negative delay is stored as 0 and
// then stays put. An empty list or an index past its end leaves both values alone, so no delay is
// looked up out of range.
INSTANTIATE_TEST_SUITE_P(Mixes, MakerTiming,
                         ::testing::Values(TimerCase{"countsDown", {3, 2}, 0, 3, 0, 2},
                                           TimerCase{"toANegativeMixKeepsZero", {3, -1}, 0, 1, 1, 0},
                                           TimerCase{"aNegativeMixWaits", {3, -1}, 1, 0, 1, 0},
                                           TimerCase{"wrapsAround", {2, 3}, 1, 1, 0, 2},
                                           TimerCase{"noDelays", {}, 0, 4, 0, 4},
                                           TimerCase{"indexOutsideTheList", {2, 3}, 5, 1, 5, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
