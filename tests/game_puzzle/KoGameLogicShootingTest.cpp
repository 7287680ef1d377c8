// The shot and its match: move types and refusals, legal moves and the hint,
// the potential-match cache, the wild merge, damage timing, and the powerup
// a match earns (its size, kind, lookahead and placement).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/config/KoConfigGem.h"
#include "game/puzzle/level/KoEventConditionSpinButtonEnabled.h"
#include "game/puzzle/level/KoEventConditionUIAction.h"
#include "game/puzzle/results/KoMoveResultsFalseMove.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "tests/game_puzzle/KoLevelEventsTestSupport.h"
#include "tests/game_puzzle/KoShootingTestSupport.h"

namespace {

using namespace shooting_test;
using MoveType = KoGameLogic::MoveType;
using FalseReason = KoMoveResultsFalseMove::Reason;

// The order of the area is kept, so tests that compare the result also check the order in which
// the match collected its squares.
std::vector<VoPointInt2d> Positions(const KoGameLogic::MatchArea& area) {
    std::vector<VoPointInt2d> positions;
    for (const KoGameLogic::MatchPoint& point : area) positions.push_back(point.Position);
    return positions;
}

// The two helpers let the powerup tests start from a finished match instead of playing one. A tree
// from Contributors goes to QueueCreatedBurst, QueuedKind then reads what was chosen, and
// CreateBursts places it.
class KoGameLogicShootingTest : public Game {
public:
    // A match tree whose destroyed pieces would each count for a powerup.
    KoMoveResults* Contributors(int count) const {
        // The caller takes over the returned tree; the tests below hand it to a Tree at once.
        KoMoveResults* root = KoMoveResultsStateEntry::GetFromPool(0.0f, KoMoveResultsStateEntry::Reason::Matching);
        for (int i = 0; i < count; ++i) {
            KoGemPiece* piece = Make(Prototype::BlueNormal);
            // The groups come from the arena of the current game, so a test that calls Load must
            // do so before it builds the tree.
            KoGemGroup* group = logic->Arena().NewGroup();
            group->AddPiece(piece);
            // The column wraps after 7, so counts above 7 stay within the row and squares repeat:
            // i = 7 gives (0, 7) again, as i = 0 did. The pieces are only named in the tree and
            // not placed on the board by this helper.
            root->AddResultingAction(KoMoveResultsGemPieceDestroyed::GetFromPool(
                0.0f, KoMoveResultsGemPieceDestroyed::Reason::FullyMatched, {i % 7, 7, 0}, piece, group, nullptr));
        }
        return root;
    }
    // With nothing queued the answer is an empty string, so a comparison with a kind fails in the
    // ordinary way instead of reading through a null pointer.
    std::string QueuedKind() const {
        KoGemGroup* queued = logic->QueuedCreatedPowerup();
        return queued != nullptr ? queued->GetTopmostPiece()->DebugIdentifier : "";
    }
};

TEST_F(KoGameLogicShootingTest, MoveTypesAndRefusals) {
    // One board serves all the cases. Blue at (6, 6) and (6, 7) makes a match of three for blue
    // reel 6 shot to (6, 5). Red reel 5 shot to (5, 3) finds only the blue gem at (5, 2) and stays
    // too small.
    Paint({"", "", ".....B.", "", "", "", "......B", "..B...B"});
    Place({1, 0, 0}, {Prototype::ABurst});
    KoGemGroup* stone = Place({4, 7, 0}, {Prototype::Stone});
    Reel(3, Prototype::MissingReel);
    Reel(4, Prototype::BlueNormal);
    Reel(5, Prototype::RedNormal);
    Reel(6, Prototype::BlueNormal);

    struct Case {
        const char* name;
        VoPointInt2d square;
        MoveType type;
        bool refused;
        FalseReason reason;
        VoPointInt3d source;
        KoGemGroup* moved;
    };
    // The source is the reel square in the target's column, even when that reel is empty, as in
    // (2, 0, 0); off the board it stays at zero. The moved gem is set only once a gem that can be
    // shot has been found, so the cases without one expect null.
    const Case cases[] = {
        {"off the board", {-1, 0}, MoveType::Illegal, true, FalseReason::NotOnBoard, {0, 0, 0}, nullptr},
        {"below the board", {0, 8}, MoveType::Illegal, true, FalseReason::NotOnBoard, {0, 0, 0}, nullptr},
        {"a powerup, with no reel gem",
         {1, 0},
         MoveType::TriggerTappable,
         true,
         FalseReason::TappableObject,
         {1, 0, 0},
         nullptr},
        {"no reel gem", {2, 6}, MoveType::Illegal, true, FalseReason::NoGemToShoot, {2, 0, 0}, nullptr},
        {"a reel gem that cannot be shot",
         {3, 6},
         MoveType::Illegal,
         true,
         FalseReason::NoGemToShoot,
         {3, 0, 0},
         nullptr},
        {"a target that cannot be covered",
         {4, 7},
         MoveType::Illegal,
         true,
         FalseReason::CantCoverTarget,
         {4, 0, 0},
         reels().GetGemAt(4, 0, 0)},
        {"too small a match",
         {5, 3},
         MoveType::Illegal,
         true,
         FalseReason::NotEnoughMatches,
         {5, 0, 0},
         reels().GetGemAt(5, 0, 0)},
        {"legal", {6, 5}, MoveType::ShootGem, false, FalseReason::NotEnoughMatches, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Testing a match puts the reel gem on the board for a moment, so the state is compared as
        // text after both questions to show that everything was put back.
        const std::string before = Dump();
        // The two answers are separate. The powerup's square has the type TriggerTappable, not
        // Illegal, and yet a reason for refusing a shot there is given.
        EXPECT_EQ(logic->GetMoveType(c.square), c.type);
        Tree reason(logic->GetIllegalPlayReason(c.square));
        EXPECT_EQ(Dump(), before) << "asking changes nothing";
        // A legal square gives no reason at all, so the reason, source and gem in its row are only
        // fillers and are not compared.
        if (!c.refused) {
            EXPECT_EQ(reason.Root, nullptr);
            continue;
        }
        ASSERT_NE(reason.Root, nullptr);
        const auto* refusal = reason->As<KoMoveResultsFalseMove>();
        ASSERT_NE(refusal, nullptr);
        EXPECT_EQ(refusal->Initiator, c.reason);
        EXPECT_EQ(refusal->TargetCell, c.square);
        EXPECT_EQ(refusal->SourceCell, c.source);
        EXPECT_EQ(refusal->MovedGem(), c.moved);
        // The blocking group is named only when the target cannot be covered. In the other
        // refusals it has to stay null.
        EXPECT_EQ(refusal->SourceOfCantCover, c.reason == FalseReason::CantCoverTarget ? stone : nullptr);
        EXPECT_FLOAT_EQ(refusal->DeltaTime, 0.0f);
    }

    // The flag adds squares that hold a powerup. Without it the list holds only squares a reel gem
    // can be shot to.
    EXPECT_EQ(logic->GetLegalMoves(false), (std::vector<VoPointInt2d>{{6, 5}}));
    EXPECT_EQ(logic->GetLegalMoves(true), (std::vector<VoPointInt2d>{{1, 0}, {6, 5}}));
    EXPECT_TRUE(logic->IsTappable({1, 0}));
    EXPECT_TRUE(logic->IsThereTappableOnBoard());
    EXPECT_FALSE(logic->CanSpin());

    // The hint is one draw among the legal moves, powerups included.
    VoRandomGenerator probe(logic->RandomState());
    logic->UpdateHintTarget();
    EXPECT_EQ(logic->HintTarget, (probe.Range(0, 2) == 0 ? VoPointInt2d(1, 0) : VoPointInt2d(6, 5)));
    // The probe started from the same state and has made one draw. Equal values here mean that the
    // hint made one draw too, no more and no fewer.
    EXPECT_EQ(logic->RandomState().value(), probe.value());

    // Without the only shootable reel gem, spinning is the move; the hint has no square.
    reels().RemoveGemAt(6, 0, 0);
    board().RemoveGemAt(1, 0, 0);
    // Gems taken straight off the boards do not clear the cached matches. Without this call (6, 5)
    // would still be answered as a legal shot, and spinning would not be allowed.
    logic->InvalidatePotentialMatchCache();
    EXPECT_TRUE(logic->CanSpin());
    EXPECT_FALSE(logic->IsThereTappableOnBoard());
    VoRandomGenerator untouched(logic->RandomState());
    logic->UpdateHintTarget();
    // VoPointInt2d::Min stands for no square, so code that shows the hint has to test for it.
    EXPECT_EQ(logic->HintTarget, VoPointInt2d::Min);
    EXPECT_EQ(logic->RandomState().value(), untouched.value()) << "no draw";
}

TEST_F(KoGameLogicShootingTest, AnUnreadHintDrawsAsTheFullOne) {
    // No, one, two and four legal moves: a lookahead copy whose hint nobody
    // reads stops asking at the second move, and its generator goes on as
    // that of a copy that asked every square.
    struct Case {
        // The field draws tells whether choosing the hint uses the generator. It takes at least
        // two legal moves: a single one is chosen without a draw.
        const char* name;
        std::vector<const char*> rows;
        std::vector<int> blueReels;
        bool draws;
    };
    const std::vector<Case> cases = {
        {"none", {"", "", "", "", "", "", ".......", "......B"}, {6}, false},
        {"one", {"", "", "", "", "", "", "......B", "......B"}, {6}, false},
        {"two", {"", "", "", "", "", "", "....B.B", "....B.B"}, {4, 6}, true},
        {"four", {"", "", "", "", "", "", "B.B.B.B", "B.B.B.B"}, {0, 2, 4, 6}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one game, so the reel gems of the case before have to go first.
        // Otherwise the two blue reels of one case would add moves to another.
        for (int column = 0; column < reels().Dimensions().X; ++column) reels().RemoveGemAt(column, 0, 0);
        // Rows 6 and 7 are spelled out over all seven columns, since a dot clears its square. The
        // shots then land on row 5: in the case with two moves they are (4, 5) and (6, 5).
        Paint(c.rows);
        for (int column : c.blueReels) Reel(column, Prototype::BlueNormal);
        logic->InvalidatePotentialMatchCache();
        // Both copies are made after the board is ready and start from the same generator state,
        // so any difference at the end comes from the hint search.
        std::unique_ptr<KoGameLogic> full = logic->MakeCopyForAI();
        std::unique_ptr<KoGameLogic> unread = logic->MakeCopyForAI();
        KoGameLogicTestAccess::MarkHintUnread(*logic, *unread);
        ASSERT_TRUE(KoGameLogicTestAccess::HintUnread(*unread));
        EXPECT_FALSE(KoGameLogicTestAccess::HintUnread(*full));
        VoRandomGenerator probe(logic->RandomState());
        // The probe uses the bound 2 even for four moves, because only the generator's position
        // afterwards is compared, not the number drawn.
        if (c.draws) probe.Range(0, 2);
        full->UpdateHintTarget();
        unread->UpdateHintTarget();
        // Only the full copy's target is checked. The other copy stops at the second move it
        // finds, so with four moves its choice need not be the same.
        EXPECT_EQ(full->HintTarget == VoPointInt2d::Min, std::string(c.name) == "none");
        // The value is taken once, so both copies are measured against the same number.
        const float next = probe.value();
        EXPECT_EQ(full->RandomState().value(), next);
        EXPECT_EQ(unread->RandomState().value(), next);
    }
}

TEST_F(KoGameLogicShootingTest, ALevelThatAsksForLegalMovesKeepsItsCopiesHints) {
    using UIType = KoEventConditionUIAction::UIType;
    // The field unread is the expected answer to whether the hint search may be cut short.
    // Conditions on any legal square or on the spin button depend on the legal moves, so they
    // forbid it; a fixed square does not.
    struct Case {
        const char* name;
        std::shared_ptr<KoEventCondition> condition;
        bool unread;
    };
    const std::vector<Case> cases = {
        {"a specific square", std::make_shared<KoEventConditionUIAction>(UIType::SpecificBoardSquare, nullptr), true},
        {"a legal square", std::make_shared<KoEventConditionUIAction>(UIType::LegalBoardSquare, nullptr), false},
        {"the spin button enabled", std::make_shared<KoEventConditionSpinButtonEnabled>(), false},
    };
    SetGoal(Tag::Blue);
    std::unique_ptr<KoGameLogic> plain = logic->MakeCopyForAI();
    KoGameLogicTestAccess::MarkHintUnread(*logic, *plain);
    EXPECT_TRUE(KoGameLogicTestAccess::HintUnread(*plain)) << "a goal counts no moves";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a game of its own, made from the one with the goal.
        std::unique_ptr<KoGameLogic> game = logic->MakeCopyForAI();
        // The event has one condition and no payloads. It does not have to fire: its presence in
        // the level definition is enough to change the answer.
        auto event = std::make_shared<KoGameEvent>(KoGameEvent::Conditions{c.condition},
                                                   std::make_shared<const KoGameEvent::Payloads>());
        event->Name = "Tutorial";
        game->LevelDefinition().AddNamedEvent(event);
        std::unique_ptr<KoGameLogic> copy = game->MakeCopyForAI();
        // The level that is examined belongs to the first argument, and the mark is set on the
        // second.
        KoGameLogicTestAccess::MarkHintUnread(*game, *copy);
        EXPECT_EQ(KoGameLogicTestAccess::HintUnread(*copy), c.unread);
    }
}

TEST_F(KoGameLogicShootingTest, HintSetByAPayloadStays) {
    Paint({"", "", "", "", "", "", "......B", "......B"});
    Reel(6, Prototype::BlueNormal);
    // A legal shot at (6, 5) exists on this board, so without the override the update would move
    // the hint there from (2, 2).
    logic->HintPositionMode = KoEventPayloadOverrideHint::PositionMode::Overridden;
    logic->HintTarget = VoPointInt2d(2, 2);
    logic->UpdateHintTarget();
    EXPECT_EQ(logic->HintTarget, VoPointInt2d(2, 2));
}

TEST_F(KoGameLogicShootingTest, PotentialMatchesAreCachedUntilTheBoardChanges) {
    Paint({"", "", "", "", "", "", "......B", "R.....B"});
    Reel(6, Prototype::BlueNormal);
    EXPECT_EQ(logic->GetMoveType({6, 5}), MoveType::ShootGem);
    // Removing the gem leaves only two blues for a shot to (6, 5), but the board does not tell the
    // cache. Whoever changes the board directly has to clear the cache afterwards.
    board().RemoveGemAt(6, 7, 0);
    EXPECT_EQ(logic->GetMoveType({6, 5}), MoveType::ShootGem) << "the cached answer";
    logic->InvalidatePotentialMatchCache();
    EXPECT_EQ(logic->GetMoveType({6, 5}), MoveType::Illegal);

    // This puts the gem at (6, 7) back and leaves row 6 as it was, so the shot would again make
    // three. The answer stays Illegal because the question above stored it.
    Paint({"", "", "", "", "", "", "", "R.....B"});
    EXPECT_EQ(logic->GetMoveType({6, 5}), MoveType::Illegal) << "cached again";
    // A lone red gem is enough here. What matters is that MatchGems was called, not what it
    // destroyed.
    Tree match(logic->MatchGems({0, 7}));
    EXPECT_EQ(logic->GetMoveType({6, 5}), MoveType::ShootGem) << "matching empties the cache";
}

TEST_F(KoGameLogicShootingTest, WildJoinsEachColourThatMatchesOnItsOwn) {
    Reel(3, Prototype::Wild);
    // The wild lands at (3, 3) between two blues and one red. With the wild, blue makes three and
    // joins, while red makes two and is left out, although it touches the wild.
    Paint({"", "", "", ".BB.R"});
    KoGemGroup* wild = reels().GetGemAt(3, 0, 0);
    KoGameLogic::MatchArea area = logic->GeneratePotentialMatch({3, 3}, wild, true);
    // The target square comes first, then its neighbours outwards, so (2, 3) stands before (1, 3).
    EXPECT_EQ(Positions(area), (std::vector<VoPointInt2d>{{3, 3}, {2, 3}, {1, 3}})) << "red makes only 2";
    EXPECT_EQ(logic->GetMatchSize(area), 3);
    // The wild is placed on the board while the match is collected. The square must be empty again
    // afterwards, or a mere question would change the game.
    EXPECT_EQ(board().GetGemAt(3, 3, 0), nullptr) << "the swap is undone";

    Paint({"", "", "", ".BB.RR"});
    area = logic->GeneratePotentialMatch({3, 3}, wild, true);
    EXPECT_EQ(Positions(area), (std::vector<VoPointInt2d>{{3, 3}, {2, 3}, {1, 3}, {4, 3}, {5, 3}}));
    // Both colours now make three with the wild, but the wild is counted once: 1 + 2 + 2 = 5, not
    // 6.
    EXPECT_EQ(logic->GetMatchSize(area), 5);
    EXPECT_EQ(logic->GetMoveType({3, 3}), MoveType::ShootGem);
}

TEST_F(KoGameLogicShootingTest, ColourlessStartMatchesNothing) {
    Paint({"S"});
    const KoGameLogic::MatchArea area = logic->GeneratePotentialMatch({0, 0}, nullptr, true);
    // Even the start square is missing from the area, so its size is 0 and not 1.
    EXPECT_TRUE(area.empty());
    EXPECT_EQ(logic->GetMatchSize(area), 0);
    EXPECT_TRUE(logic->InternalGeneratePotentialMatch({0, 0}, Tag::Colorless).empty());
}

TEST_F(KoGameLogicShootingTest, ShotMovesTheReelGemAndUsesAMove) {
    Paint({"", "", "", "", "", "R", "......B", "......B"});
    KoGemGroup* reel = Reel(6, Prototype::BlueNormal);
    const int moves = logic->MovesRemaining();

    const std::string before = Dump();
    // The square (6, 5) between the target and the blue gems is empty, so this shot touches
    // nothing. A refusal must leave the reel gem and the move count as they were.
    Tree refused(logic->ShootGem({6, 4}));
    ASSERT_NE(refused->As<KoMoveResultsFalseMove>(), nullptr);
    EXPECT_EQ(refused->As<KoMoveResultsFalseMove>()->Initiator, FalseReason::NotEnoughMatches);
    EXPECT_EQ(Dump(), before);

    Tree shot(logic->ShootGem({6, 5}));
    const auto* moved = shot->As<KoMoveResultsGemGroupMoved>();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Initiator, KoMoveResultsGemGroupMoved::Reason::ShotByPlayer);
    EXPECT_EQ(moved->InitialPosition, VoPointInt3d(6, 0, 0));
    EXPECT_EQ(moved->FinalPosition, VoPointInt3d(6, 5, 0));
    EXPECT_FLOAT_EQ(moved->Speed, KoGameLogic::DefaultShootSpeed);
    // The target was empty, so nothing hangs below the move. The shot that covers a gem further
    // down has one child instead.
    EXPECT_EQ(moved->GetNumberOfResultingActions(), 0);
    // The very same group goes from the reel to the board. It is moved, not copied, so pointers to
    // it stay usable after the shot.
    EXPECT_EQ(board().GetGemAt(6, 5, 0), reel);
    EXPECT_EQ(reels().GetGemAt(6, 0, 0), nullptr);
    EXPECT_EQ(logic->MovesRemaining(), moves - 1);

    // A shot onto a gem covers it; infinite moves keep the count.
    logic->InfiniteMoves = true;
    KoGemGroup* second = Reel(0, Prototype::RedNormal);
    // Column 0 now holds red in rows 5, 6 and 7. Covering the middle one with a red gem still
    // leaves a line of three, so the shot is legal.
    Paint({"", "", "", "", "", "R", "R", "R"});
    logic->InvalidatePotentialMatchCache();
    Tree cover(logic->ShootGem({0, 6}));
    ASSERT_NE(cover->As<KoMoveResultsGemGroupMoved>(), nullptr);
    EXPECT_EQ(cover->GetNumberOfResultingActions(), 1) << "the covered behaviour's result";
    // Only the topmost piece is compared, not the group as after the first shot, because this
    // square already held a group before the shot.
    EXPECT_EQ(board().GetGemAt(0, 6, 0)->GetTopmostPiece(), second->GetTopmostPiece());
    EXPECT_EQ(logic->MovesRemaining(), moves - 1);
}

TEST_F(KoGameLogicShootingTest, TouchedObstaclesBreakAfterTheColourGems) {
    Paint({"", "", "", "", "", "", "", "BBBS"});
    Tree match(logic->MatchGems({0, 7}));
    // The stone next to the blue gems breaks with them but does not count towards the size of the
    // match.
    EXPECT_EQ(logic->MatchSizes(), (std::vector<int>{3}));
    ASSERT_EQ(match->GetNumberOfResultingActions(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(match->ResultingAction(i)->DeltaTime, KoGameLogic::CoreMatchDelay);
    // The stone at (3, 7) is the fourth child and follows the colour gems by 0.07. The difference
    // of two floats is not exact, hence the small tolerance.
    EXPECT_NEAR(match->ResultingAction(3)->DeltaTime - match->ResultingAction(0)->DeltaTime, 0.07f, 1e-6f);
    EXPECT_EQ(logic->QueuedCreatedPowerup(), nullptr) << "three gems earn nothing";
}

TEST_F(KoGameLogicShootingTest, SevenContributorsEarnAPowerupAndSixDoNot) {
    Paint({"", "", "", "", "", "", "", "BBBBBB"});
    Tree six(logic->MatchGems({0, 7}));
    EXPECT_EQ(logic->QueuedCreatedPowerup(), nullptr);

    // A new game is loaded so that nothing from the match of six can affect the match of seven.
    Load();
    Paint({"", "", "", "", "", "", "", "BBBBBBB"});
    Tree seven(logic->MatchGems({0, 7}));
    ASSERT_NE(logic->QueuedCreatedPowerup(), nullptr);
    int marked = 0;
    // Destroyed pieces can sit at any depth of the tree, so the function calls itself for the
    // children. It is a std::function captured by reference because a lambda cannot otherwise
    // refer to itself by name.
    std::function<void(const KoMoveResults*)> count = [&](const KoMoveResults* node) {
        if (const auto* destroyed = node->As<KoMoveResultsGemPieceDestroyed>()) marked += destroyed->MakesBurst ? 1 : 0;
        for (int i = 0; i < node->GetNumberOfResultingActions(); ++i) count(node->ResultingAction(i));
    };
    count(seven.Root);
    EXPECT_EQ(marked, 7);

    // Matching only queues the powerup. It reaches the board in this second step, on (0, 7), the
    // square the match was started from, which the match has cleared by then.
    Tree created(logic->CreateBursts());
    EXPECT_EQ(created->As<KoMoveResultsStateEntry>()->Initiator, KoMoveResultsStateEntry::Reason::CreatingBurst);
    ASSERT_GE(created->GetNumberOfResultingActions(), 1);
    const auto* piece = created->ResultingAction(0)->As<KoMoveResultsGemPieceCreated>();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->Initiator, KoMoveResultsGemPieceCreated::Reason::CreatingBurst);
    EXPECT_EQ(piece->InitialPosition, VoPointInt3d(0, 7, 0));
    EXPECT_EQ(piece->ContributingPieces.size(), 7u);
    EXPECT_EQ(board().GetGemAt(0, 7, 0), piece->OwnerGroup());
    EXPECT_TRUE(piece->CreatedPiece()->HasTag(Tag::Tappable));
    EXPECT_EQ(logic->QueuedCreatedPowerup(), nullptr);

    // The queue was emptied by the first call. A further call still returns an entry, but one
    // without children, so it can be called when nothing is waiting.
    Tree nothing(logic->CreateBursts());
    EXPECT_EQ(nothing->GetNumberOfResultingActions(), 0);

    Load();
    logic->DisableBurstCreation = true;
    // Twenty contributors are far above the seven that are needed, so only the switch can explain
    // the refusal.
    Tree many(Contributors(20));
    EXPECT_FALSE(logic->QueueCreatedBurst(many.Root, {0, 7}));
}

TEST_F(KoGameLogicShootingTest, CreatingThePowerupMatchesOutWhatWasLeftOnTheSquare) {
    Tree match(Contributors(7));
    ASSERT_TRUE(logic->QueueCreatedBurst(match.Root, {2, 2}));
    // The gem is placed after the powerup was queued for the same square and before it is created,
    // which is the only moment that brings the two together.
    KoGemGroup* leftover = Place({2, 2, 0}, {Prototype::RedNormal});
    Tree created(logic->CreateBursts());
    const auto* piece = created->ResultingAction(0)->As<KoMoveResultsGemPieceCreated>();
    ASSERT_NE(piece, nullptr);
    // The result of removing the gem hangs below the created piece, and the square then belongs to
    // the powerup's group.
    ASSERT_EQ(piece->GetNumberOfResultingActions(), 1);
    EXPECT_NE(board().GetGemAt(2, 2, 0), leftover);
    EXPECT_EQ(board().GetGemAt(2, 2, 0), piece->OwnerGroup());
}

TEST_F(KoGameLogicShootingTest, PowerupKindFollowsTheWeightTableAndTheCopysDraws) {
    struct Case {
        const char* name;
        bool smartArea;
        int contributors;
        float dynamite, rocket, superwild;
    };
    // The three numbers are the weights of dynamite, rocket and superwild. The limits belong to
    // the lower row: 8 contributors still use the row up to 8, and 10 the row up to 10. With 9
    // contributors the weights are 1, 1, 1, so a draw of 1.4 out of 3 passes dynamite and picks a
    // rocket.
    const Case cases[] = {
        {"with area, up to 8", false, 7, 1, 2, 0},     {"with area, up to 10", false, 9, 1, 1, 1},
        {"with area, more", false, 11, 0.5f, 0.5f, 2}, {"no area, up to 8", true, 8, 0, 3, 0},
        {"no area, up to 10", true, 10, 0, 2, 1},      {"no area, more", true, 30, 0, 1, 2},
    };
    for (const Case& c : cases) {
        for (int seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            Settings settings;
            settings.SmartBurstMakesArea = c.smartArea;
            // The game is replaced for each seed, so the board and the contributors have to be
            // made after it.
            Load(settings, seed);
            Paint({"RRB"});
            Tree match(Contributors(c.contributors));

            // Expected: one draw here picks the row of the weight table; a
            // rocket's direction is then the copy's own choice after its drop.
            VoRandomGenerator probe(logic->RandomState());
            // This has to be the same draw, over the same total, as the first one of the tested
            // code. Any draw added before it there would shift the expected row.
            const float r = probe.Range(0.0f, c.dynamite + c.rocket + c.superwild);
            std::vector<std::string> allowed;
            // In the rows without area the dynamite weight is 0. The draw is not below 0, so this
            // branch is not taken for them.
            if (r < c.dynamite) {
                allowed = {"ABurst"};
            } else if (r < c.dynamite + c.rocket) {
                // With the smart setting the area burst is one of the choices of the rocket row
                // instead of a row of its own, so ABurst is allowed here too.
                allowed = c.smartArea ? std::vector<std::string>{"VBurst", "HBurst", "ABurst"}
                                      : std::vector<std::string>{"VBurst", "HBurst"};
            } else {
                // its colour is the copy's pick on the board after its drop
                allowed = {"RedSuperwild", "BlueSuperwild", "GreenSuperwild", "YellowSuperwild"};
            }
            const std::string before = Dump();
            ASSERT_TRUE(logic->QueueCreatedBurst(match.Root, {3, 4}));
            const std::string kind = QueuedKind();
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), kind), allowed.end()) << kind;
            EXPECT_EQ(Dump(), before) << "the lookahead runs on a copy";
            // The probe has made one draw, so the game's own generator must have made exactly one
            // as well. A draw of the lookahead leaking into it would change later play.
            EXPECT_EQ(logic->RandomState().value(), probe.value()) << "the copy's draws are its own";
            if (c.superwild == 0.0f) {
                EXPECT_EQ(kind.find("Superwild"), std::string::npos);
            }
        }
    }
}

TEST_F(KoGameLogicShootingTest, OverriddenBurstIsUsedOnce) {
    logic->OverriddenBurst = KoDecoded<KoConfigGemPiece>(R"({"Prototype": "VBurst"})");
    Tree first(Contributors(7));
    ASSERT_TRUE(logic->QueueCreatedBurst(first.Root, {1, 1}));
    EXPECT_TRUE(logic->QueuedCreatedPowerup()->GetTopmostPiece()->HasTag(Tag::VBurst));
    // The override is used up when the powerup is queued, not when it is placed.
    EXPECT_EQ(logic->OverriddenBurst, nullptr);
    // The first powerup is placed here, which empties the queue before the second one is earned.
    Tree placed(logic->CreateBursts());

    // Next time the table decides: with seed 7 and weights 1, 2, 0, never a superwild.
    Tree second(Contributors(7));
    // The probe is taken only now, so it starts behind any draws that queueing and placing the
    // first powerup made.
    VoRandomGenerator probe(logic->RandomState());
    // The weights add up to 3, and the first 1 of it belongs to the area burst: a draw of 0.8
    // gives ABurst, one of 1.7 a rocket.
    const bool area = probe.Range(0.0f, 3.0f) < 1.0f;
    ASSERT_TRUE(logic->QueueCreatedBurst(second.Root, {5, 5}));
    if (area) {
        EXPECT_EQ(QueuedKind(), "ABurst");
    } else {
        EXPECT_TRUE(QueuedKind() == "HBurst" || QueuedKind() == "VBurst") << QueuedKind();
    }
}

TEST_F(KoGameLogicShootingTest, MovePossibilitiesAreTestedWithAWildInTheTopmostRows) {
    Paint({"", "", "RR"});
    EXPECT_FALSE(logic->HasSufficientMovePossibilities()) << "only row 0 is tried";
    // The reds at (1, 0) and (2, 0) make three with a wild at (0, 0). The pair in row 2 is still
    // on the board but plays no part.
    Paint({".RR"});
    EXPECT_TRUE(logic->HasSufficientMovePossibilities());
    // The wild used for the trial has to be gone again, so the square it matched from is empty.
    EXPECT_EQ(board().GetGemAt(0, 0, 0), nullptr);
}

TEST_F(KoGameLogicShootingTest, TheWildTestJoinsOnlyColoursThatMatchAlone) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        bool enough;
    };
    // In the first case a wild at (0, 0) touches red on its right and blue below. Joined they
    // would make three, but each colour has only two with the wild, so it does not count. In the
    // last case a wild over the green gem at (1, 0) links the reds on its left, on its right and
    // below it.
    const Case cases[] = {
        {"two colours, each too short alone", {".R", "B"}, false},
        {"a short colour, then one that matches", {".RR", "B"}, true},
        {"a colour that matches, then a short one", {".BB", "R"}, true},
        {"a group under the wild, matching around it", {"RGR", ".R"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows of the cases are short or missing, and squares they do not name keep their
        // gems. The first three rows are therefore cleared, or gems of the case before would join
        // in.
        Paint({".......", ".......", "......."});
        Paint(c.rows);
        // The groups of row 0 are remembered as pointers, with null for an empty square. Comparing
        // them afterwards shows that the trial wild is gone and that a group it covered, such as
        // the green one, is back as the same object.
        std::vector<KoGemGroup*> before;
        for (int x = 0; x < 7; ++x) before.push_back(board().GetGemAt(x, 0, 0));
        EXPECT_EQ(logic->HasSufficientMovePossibilities(), c.enough);
        for (int x = 0; x < 7; ++x) EXPECT_EQ(board().GetGemAt(x, 0, 0), before[static_cast<std::size_t>(x)]);
    }
}

}  // namespace
