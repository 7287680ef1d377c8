// The reels: the spin's rule loop and its attempt counts, what the level's
// events see of undone attempts, the spin counters and the override pattern,
// the reel laser's once-per-spin rule, its draws, targets, overrides and
// spread, the lookahead's choice, and the shifter.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KoContentRulesTestSupport.h"
#include "KoDropAndReelsTestSupport.h"
#include "game/config/KoConfigPattern.h"
#include "game/puzzle/board/KoGemMix.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using namespace drop_test;
using Moved = KoMoveResultsGemGroupMoved;
using Created = KoMoveResultsGemPieceCreated;
using Destroyed = KoMoveResultsGemPieceDestroyed;
using Entry = KoMoveResultsStateEntry;

// An emit-count event on the reel mix that never completes.
const char* CountingEvents = R"({"EventTable": {
    "Start": {"Conditions": [{"_type": "LevelStart", "_value": {}}]},
    "Count": {"Conditions": [{"_type": "EmitCount", "_value": {"MixName": "Reel", "Requirement": 100000}}]}}})";

// The tests load a level, arrange board and reels through logic, and then call one rule. Setup
// comes after Load, because a later Load starts a fresh game; the tests that loop over cases rely
// on this to begin each case with empty reels and zero counts.
class Reels : public DropFixture {
protected:
    // A board without any legal shot, so no spin rule is ever satisfied.
    void LoadWithoutShots(const char* overrides = CountingEvents) {
        // The level text has to define the event named Count, since EmitCount looks it up by that
        // name. The default argument does so.
        Load(Level(overrides));
        FillBoard(Prototype::Stone);
    }
    // Fills columns 0 to count - 1 with a gem that a spin can neither remove nor replace, leaving
    // the 7 - count columns to the right empty. BlockReels(4), for example, leaves columns 4, 5
    // and 6 for the spin to fill.
    void BlockReels(int count) {
        for (int x = 0; x < count; ++x) Put(logic->Reels(), x, 0, Prototype::MissingReel);
    }
    // Reads the progress of the first condition of the event Count, which is the number of reel
    // gems the level's events have been told of. It needs a level loaded with CountingEvents. The
    // -1 for an event without conditions cannot be mistaken for a count.
    float EmitCount() {
        KoGameEvent* event = logic->LevelDefinition().GetNamedEvent("Count");
        for (const auto& condition : event->GetConditionEnumerator()) return condition->GetProgress();
        return -1.0f;
    }
};

// Since no attempt can succeed here, each rule that applies uses up its whole allowance: 6 + 11 +
// 11 + 101 = 129 attempts. With three empty reels the first rule drops out, leaving 123; with one,
// the second drops out too, leaving 11 + 101 = 112.
TEST_F(Reels, TheRuleLoopTriesEachRuleThatAppliesItsNumberOfTimes) {
    struct Case {
        const char* name;
        int blocked;
        int attempts;
    };
    // Rules need 5, 3, 0 and 0 empty reels and allow 6, 11, 11 and 101 attempts.
    const Case cases[] = {
        {"all seven empty: every rule", 0, 129},
        {"five empty: every rule", 2, 129},
        {"three empty: rule 1 skipped", 4, 123},
        {"one empty: rules 3 and 4", 6, 112},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadWithoutShots();
        BlockReels(c.blocked);
        const int empty = 7 - c.blocked;
        // The generator is copied after all setup and right before the spin, so the difference
        // measured below holds the spin's own draws. Seven empty reels give 129 * (7 + 6) = 1677
        // draws, one empty reel 112 * 1 = 112.
        const VoRandomGenerator before(logic->RandomState());
        Tree spin(logic->SpinReels());
        // Per attempt: one draw per empty reel, then the shuffle's count - 1.
        EXPECT_EQ(Draws(before, logic->RandomState()), c.attempts * (2 * empty - 1));
        // Undone attempts must leave no trace in the result tree. With seven empty reels 129
        // attempts make 903 gems, yet the tree reports seven created and none destroyed.
        EXPECT_EQ(spin.All<Destroyed>().size(), 0u);
        EXPECT_EQ(static_cast<int>(spin.All<Created>().size()), empty);
        // The last attempt is kept: every empty reel ends filled.
        for (int x = 0; x < 7; ++x) EXPECT_NE(logic->Reels().GetGemAt(x, 0, 0), nullptr) << x;
        // The level's events count only the kept refill's gems.
        EXPECT_EQ(EmitCount(), static_cast<float>(empty));
        EXPECT_TRUE(spin.Root->VerifyTree());
    }
}

// A spin ends at the first attempt its current rule accepts, and a rule that cannot be met costs
// its full allowance first. With seven empty reels that is 6 + 11 failures and one success, so 18
// * 13 draws plus the hint's one, 235 in all.
TEST_F(Reels, TheLoopStopsAtTheFirstAttemptThatSatisfiesItsRule) {
    struct Case {
        const char* name;
        int blocked;
        int attempts;
    };
    // On a blue board every blue reel gem has a shot. Seven blue reels
    // break the colour limits of rules 1 and 2; one usable column is too few
    // good moves for rule 3.
    const Case cases[] = {
        {"three empty: rule 2 at once", 4, 1},
        {"seven empty: rules 1 and 2 spent, rule 3 at once", 0, 6 + 11 + 1},
        {"one empty: rule 3 spent, rule 4 at once", 6, 11 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two JSON objects are joined into one here. CountingEvents + 1 skips that text's opening
        // brace, so its event table continues the object begun by the gem mix table, and its
        // closing brace ends both.
        Load(Level(std::string(R"({"GemMixTable": {
            "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]},
            "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]}}, )") +
                   (CountingEvents + 1)));
        BlockReels(c.blocked);
        const int empty = 7 - c.blocked;
        const VoRandomGenerator before(logic->RandomState());
        Tree spin(logic->SpinReels());
        // Per attempt as above, and one draw for the hint after the spin.
        EXPECT_EQ(Draws(before, logic->RandomState()), c.attempts * (2 * empty - 1) + 1);
        EXPECT_EQ(static_cast<int>(spin.All<Created>().size()), empty);
        EXPECT_EQ(EmitCount(), static_cast<float>(empty));
        // The check starts at c.blocked because the columns before it still hold the missing reel
        // gems.
        for (int x = c.blocked; x < 7; ++x) EXPECT_EQ(Id(logic->Reels(), x, 0), "BlueNormal") << x;
        EXPECT_TRUE(spin.Root->VerifyTree());
    }
}

// With no empty reel there is nothing to attempt: the spin returns a root without children, draws
// nothing, and leaves the blocking gems in place.
TEST_F(Reels, ReelsThatCannotSpinAwayStayAndNoEmptyReelKeepsThemAll) {
    LoadWithoutShots();
    BlockReels(7);
    const VoRandomGenerator before(logic->RandomState());
    Tree spin(logic->SpinReels());
    EXPECT_EQ(spin.Count(), 0);
    EXPECT_EQ(Draws(before, logic->RandomState()), 0);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(Id(logic->Reels(), x, 0), "MissingReel");
}

// A reel mix of wilds alone makes the wild counter easy to predict: seven for each spin. The first
// spin fills empty reels, so the second is the first one with old gems to report as spun away.
TEST_F(Reels, ASpinReportsTheSpunAwayGemsAndCountsSpinsAndWilds) {
    Load(Level(R"({"GemMixTable": {
        "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]},
        "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "Wild"}]}}]}}})"));
    EXPECT_FALSE(logic->HasPerformedOneSpin());
    EXPECT_FALSE(logic->CanFireReelLaser());
    Tree first(logic->SpinReels());
    EXPECT_TRUE(logic->HasPerformedOneSpin());
    EXPECT_EQ(first.All<Destroyed>().size(), 0u);
    // The address is kept to identify the old gem in the second spin's report. It is compared
    // there, not followed.
    KoGemGroup* old = logic->Reels().GetGemAt(3, 0, 0);
    Tree spin(logic->SpinReels());
    ASSERT_EQ(spin.Root->As<Entry>()->Initiator, Entry::Reason::Spin);
    const std::vector<Destroyed*> away = spin.All<Destroyed>();
    // The size is asserted before the list is indexed. Entry 3 then belongs to column 3, so the
    // gems are reported in column order.
    ASSERT_EQ(away.size(), 7u);
    EXPECT_EQ(away[3]->Initiator, Destroyed::Reason::SpunAway);
    EXPECT_EQ(away[3]->FinalPosition, VoPointInt3d(3, 0, 0));
    EXPECT_EQ(away[3]->DestroyedGemGroup(), old);
    const std::vector<Created*> made = spin.All<Created>();
    ASSERT_EQ(made.size(), 7u);
    EXPECT_EQ(made[0]->Initiator, Created::Reason::MadeBySpinning);
    EXPECT_EQ(made[0]->SourceMix, logic->LevelDefinition().GetNamedMix("Reel"));
    EXPECT_EQ(Access::SpinsMade(*logic), 2);
    // Two spins of seven wilds each. The seven made by the first spin stay counted after they are
    // spun away.
    EXPECT_EQ(Access::WildsSpun(*logic), 14);

    // A spin made under this flag clears it and leaves the number of spins made at 2, while its
    // wilds still count: 14 + 7 = 21.
    logic->SpinAtNextOpportunity = true;
    Tree again(logic->SpinReels());
    EXPECT_FALSE(logic->SpinAtNextOpportunity);
    EXPECT_EQ(Access::SpinsMade(*logic), 2);
    EXPECT_EQ(Access::WildsSpun(*logic), 21);
}

// The pattern has a single symbol, so it covers column 0 and the other columns keep their spun
// gems. It is used up by the spin: the pointer is null afterwards, so the next spin is an ordinary
// one.
TEST_F(Reels, TheOverridePatternReplacesTheSpunGemsOfItsColumnsOnce) {
    Load(Level());
    logic->ReelOverridePattern = content_test::Decoded<KoConfigPattern>(
        R"({"SymbolDefinitions": {"P": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "PurpleNormal"}]}}]},
            "PatternData": ["P"]})");
    Tree spin(logic->SpinReels());
    EXPECT_EQ(logic->ReelOverridePattern, nullptr);
    EXPECT_EQ(Id(logic->Reels(), 0, 0), "PurpleNormal");
    EXPECT_EQ(Id(logic->Reels(), 1, 0), "BlueNormal");
    // Gathers what the tree reports as created in column 0. A second entry here would mean that
    // the withdrawn gem is still shown along with its replacement.
    std::vector<const Created*> atOne;
    for (const Created* made : spin.All<Created>()) {
        if (made->InitialPosition.X == 0) atOne.push_back(made);
    }
    // The spun gem of column 0 is withdrawn; the pattern's gem is shown instead.
    ASSERT_EQ(atOne.size(), 1u);
    // Comparing with the group now on the reel proves that the remaining report belongs to the
    // pattern's gem and not to the withdrawn one.
    EXPECT_EQ(atOne[0]->OwnerGroup(), logic->Reels().GetGemAt(0, 0, 0));
    EXPECT_EQ(atOne[0]->Initiator, Created::Reason::MadeBySpinning);
    EXPECT_EQ(atOne[0]->SourceMix, logic->LevelDefinition().GetNamedMix("Reel"));
    EXPECT_EQ(spin.All<Created>().size(), 7u);
    EXPECT_TRUE(spin.Root->VerifyTree());
}

TEST_F(Reels, TheOverridePatternsGemKeepsTheMixOfTheGemItReplaces) {
    // The first reel mix is off, so the spun gems come from the second; the
    // pattern's gem is shown as coming from the mix of the withdrawn one.
    Load(Level(R"({"GemMixTable": {
        "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]},
        "Reel": {"Active": false, "MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]},
        "Second": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "GreenNormal"}]}}]}},
        "ReelMixNames": ["Reel", "Second"]})"));
    logic->ReelOverridePattern = content_test::Decoded<KoConfigPattern>(
        R"({"SymbolDefinitions": {"P": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "PurpleNormal"}]}}]},
            "PatternData": ["P"]})");
    Tree spin(logic->SpinReels());
    const KoGemMix* second = logic->LevelDefinition().GetNamedMix("Second");
    // If the name were not found, the comparisons below would be made against null, so the test
    // stops here instead.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Id(logic->Reels(), 0, 0), "PurpleNormal");
    EXPECT_EQ(Id(logic->Reels(), 1, 0), "GreenNormal");
    int shown = 0;
    for (const Created* made : spin.All<Created>()) {
        // Column 0 is included: its purple gem is in neither mix, yet it must carry the source of
        // the green gem it took the place of.
        EXPECT_EQ(made->SourceMix, second) << made->InitialPosition.ToString();
        if (made->InitialPosition.X == 0) ++shown;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(spin.Root->VerifyTree());
}

// The laser needs three things at once: a spin whose laser is unused, no reel gem that can be
// shot, and the disabling flag off. The steps change one of these at a time, so each refusal has a
// single cause.
TEST_F(Reels, TheLaserFiresOncePerSpinWhenNoReelGemCanBeShot) {
    Load(Level());
    Tree spin(logic->SpinReels());
    EXPECT_FALSE(logic->CanFireReelLaser());
    // Missing reel gems in all seven columns leave nothing to shoot, which is what makes the laser
    // available.
    BlockReels(7);
    EXPECT_TRUE(logic->CanFireReelLaser());
    logic->DisableReelLaser = true;
    EXPECT_FALSE(logic->CanFireReelLaser());
    logic->DisableReelLaser = false;

    std::vector<VoPointInt3d> targets;
    Tree laser(logic->CheckForReelLaser(targets));
    EXPECT_EQ(laser.Root->As<Entry>()->Initiator, Entry::Reason::ReelLaser);
    // Every square of the full board is a target: 7 columns * 8 rows = 56.
    EXPECT_EQ(targets.size(), 56u);
    ASSERT_EQ(laser.Count(), 1);
    EXPECT_EQ(laser.Child(0)->As<Entry>()->Initiator, Entry::Reason::ReelLaser);
    EXPECT_EQ(Access::ReelClears(*logic), 1);
    // The reels are still blocked, so it is the shot just fired that rules out another one before
    // the next spin.
    EXPECT_FALSE(logic->CanFireReelLaser());
}

// CheckForReelLaser is called directly, without a spin before it: it fires whether or not
// CanFireReelLaser would allow it. The laser tests that follow use this to keep their setup small.
TEST_F(Reels, TheOverrideRedirectsOnlyTheFirstShotOfADoubleLaser) {
    Load(Level());
    Access::SetDoubleLaser(*logic, true);
    logic->OverriddenLaserTarget = VoPointInt2d(3, 4);
    std::vector<VoPointInt3d> targets;
    Tree laser(logic->CheckForReelLaser(targets));
    ASSERT_EQ(laser.Count(), 2);
    // VoPointInt2d::Min stands for no override. The value is reset once it is used, so the second
    // shot picks its own target.
    EXPECT_EQ(logic->OverriddenLaserTarget, VoPointInt2d::Min);
    EXPECT_EQ(laser.Child(0)->DeltaTime, 0.0f);
    EXPECT_FLOAT_EQ(laser.Child(1)->DeltaTime, KoGameLogic::SecondLaserShotDelay);
    bool firstAtOverride = false;
    // The destroyed gem may sit at any depth below the shot's node, so the whole flattened subtree
    // is searched and not just the direct children.
    for (KoMoveResults* node : laser.Child(0)->GetFlattenedResultTree()) {
        if (const Destroyed* destroyed = node->As<Destroyed>())
            firstAtOverride |= destroyed->FinalPosition == VoPointInt3d(3, 4, 0);
    }
    EXPECT_TRUE(firstAtOverride);
    EXPECT_EQ(logic->Board().GetGemAt(3, 4, 0), nullptr);
}

// The call still returns a tree with a root, so callers can read its child count even when no shot
// was fired.
TEST_F(Reels, AnEmptyTargetListFiresNoShotAndDrawsNothing) {
    Load(Level());
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 8; ++y) logic->Board().RemoveGemAt(x, y, 0);
    }
    const VoRandomGenerator before(logic->RandomState());
    std::vector<VoPointInt3d> targets;
    Tree laser(logic->CheckForReelLaser(targets));
    EXPECT_TRUE(targets.empty());
    EXPECT_EQ(laser.Count(), 0);
    EXPECT_EQ(Draws(before, logic->RandomState()), 0);
}

// An otherwise empty board holding only stones that outlast a few shots.
class LaserTargets : public Reels {
protected:
    // Empties the 56 squares of layer 0 and then puts back the listed stones, so the target list
    // holds exactly these squares. The seed fixes the draws that choose among them.
    void LoadStones(const std::vector<VoPointInt2d>& stones, int seed = 5) {
        Load(Level(), seed);
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 8; ++y) logic->Board().RemoveGemAt(x, y, 0);
        }
        // A shot takes one extra hit. Five of them let a stone survive both shots of a double
        // laser, so it can still be read afterwards to see how often it was hit.
        for (VoPointInt2d square : stones) Put(square.X, square.Y, Prototype::Stone)->GetTopmostPiece()->ExtraHits = 5;
    }
    // There must still be a gem at the square, as its top piece is read directly.
    int HitsLeft(int x, int y) { return logic->Board().GetGemAt(x, y, 0)->GetTopmostPiece()->ExtraHits; }
};

TEST_F(LaserTargets, ASecondShotDrawsAtMostFiveTimesForANewTarget) {
    // A list of one entry takes no draw; both shots go to it.
    LoadStones({{3, 4}});
    Access::SetDoubleLaser(*logic, true);
    VoRandomGenerator before(logic->RandomState());
    std::vector<VoPointInt3d> targets;
    {
        // The tree lives in this inner block so that it is gone before LoadStones loads the next
        // level.
        Tree laser(logic->CheckForReelLaser(targets));
        EXPECT_EQ(targets, std::vector<VoPointInt3d>{VoPointInt3d(3, 4, 0)});
        EXPECT_EQ(laser.Count(), 2);
        EXPECT_EQ(Draws(before, logic->RandomState()), 0);
        // Both shots struck the same stone: 5 - 2 = 3.
        EXPECT_EQ(HitsLeft(3, 4), 3);
    }

    // With two stones the second shot draws until it finds the other stone,
    // five draws at most; the fifth is fired even when it repeats.
    int repeats = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        LoadStones({{1, 1}, {5, 6}}, seed);
        Access::SetDoubleLaser(*logic, true);
        // Taken after LoadStones, because each round starts the generator from its own seed.
        before = logic->RandomState();
        Tree laser(logic->CheckForReelLaser(targets));
        ASSERT_EQ(laser.Count(), 2);
        const int draws = Draws(before, logic->RandomState());
        // One draw picks the first target and at least one more picks the second. If the first
        // draw for the second shot already finds the other stone, the total is 2.
        EXPECT_GE(draws, 2);
        EXPECT_LE(draws, 1 + 5);
        // Two stones start with 5 + 5 hits and two shots take 2, however they are shared out. The
        // vector of targets is reused between rounds, and an old entry such as (3, 4) would waste
        // a shot and break this sum.
        EXPECT_EQ(HitsLeft(1, 1) + HitsLeft(5, 6), 8);
        // Shots at different stones leave 4 and 4. Two shots at one stone leave 3 and 5, so any
        // value but 4 here means a repeat.
        const bool repeated = HitsLeft(1, 1) != 4;
        if (repeated) {
            ++repeats;
            EXPECT_EQ(draws, 1 + 5);
        }
    }
    // One seed in 32 repeats the first target five times.
    EXPECT_GE(repeats, 1);
    EXPECT_LE(repeats, 20);
}

// Guards both ends of the range the draw covers: an index that could not reach the first or the
// last entry would leave one of the two flags false over all 20 seeds.
TEST_F(LaserTargets, EveryEntryOfTheListCanBeDrawn) {
    bool hit[2] = {false, false};
    for (int seed = 1; seed <= 20; ++seed) {
        LoadStones({{1, 1}, {5, 6}}, seed);
        std::vector<VoPointInt3d> targets;
        Tree single(logic->CheckForReelLaser(targets));
        ASSERT_EQ(targets.size(), 2u);
        hit[0] |= HitsLeft(1, 1) == 4;
        hit[1] |= HitsLeft(5, 6) == 4;
        // One shot costs one hit in total, 10 - 1 = 9, so the stone that was not chosen is
        // untouched.
        EXPECT_EQ(HitsLeft(1, 1) + HitsLeft(5, 6), 9);
    }
    EXPECT_TRUE(hit[0]);
    EXPECT_TRUE(hit[1]);
}

TEST_F(Reels, AShotSpreadsToItsNeighboursUnlessItClearsAnObstacleAtItsTarget) {
    struct Case {
        const char* name;
        int targetPrototype;  // -1: nothing at the target
        int extraHits;
        bool spreads;
    };
    const Case cases[] = {
        {"a basic gem destroyed", static_cast<int>(Prototype::RedNormal), 0, true},
        {"an obstacle destroyed", static_cast<int>(Prototype::Stone), 0, false},
        {"a powerup destroyed", static_cast<int>(Prototype::HBurst), 0, true},
        {"an empty target square", -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(Level());
        // A floor tile next to the target spreads under the shot as under a match.
        KoGemGroup* tile = logic->Arena().NewGroup();
        tile->AddPiece(KoDefinitionTableGems::Instance().MakeGem(Prototype::Tile, logic->Arena(), false));
        // The tile lies on layer -6 at (2, 4), directly left of the target. If the shot spreads
        // it, a new tile appears on the same layer at (3, 4), which is what the test looks for.
        logic->Board().InsertGemAt(tile, 2, 4, -6);
        // The square is emptied in every case, and for a prototype of -1 it stays that way.
        logic->Board().RemoveGemAt(3, 4, 0);
        if (c.targetPrototype >= 0)
            Put(3, 4, static_cast<Prototype>(c.targetPrototype))->GetTopmostPiece()->ExtraHits = c.extraHits;
        // The override fixes the target, so the outcome does not depend on a draw among the
        // squares.
        logic->OverriddenLaserTarget = VoPointInt2d(3, 4);
        std::vector<VoPointInt3d> targets;
        Tree laser(logic->CheckForReelLaser(targets));
        ASSERT_EQ(laser.Count(), 1);
        const KoGemGroup* spread = logic->Board().GetGemAt(3, 4, -6);
        EXPECT_EQ(spread != nullptr, c.spreads);
        if (spread != nullptr) {
            EXPECT_EQ(spread->GetTopmostPiece()->DebugIdentifier, "Tile");
        }
        EXPECT_TRUE(laser.Root->VerifyTree());
    }
}

// BestLaserTarget tries each target on a copy of the game, in list order. It returns the first
// that wins without drawing, and draws one entry if none does. Its last argument reports whether a
// winner was found.
TEST_F(Reels, TheLookaheadReturnsTheFirstTargetThatWinsAndOtherwiseDrawsOne) {
    // The one blue gem on the red board is the goal.
    Load(Level(R"({"EventTable": {
        "Start": {"Conditions": [{"_type": "LevelStart", "_value": {}}],
                  "Payloads": [{"_type": "QueueGoal", "_value": {"GoalEventName": "Goal1"}}]},
        "Goal1": {"Active": false, "Conditions": [{"_type": "GetGem", "_value": {"Requirement": 1,
                  "Filter": {"RootNode": {"Operator": "Require", "LeftOperand": {"_type": "Tag", "_value": "Blue"}}}}}],
                  "Payloads": [{"_type": "QueueGoal", "_value": {"GoalEventName": ""}}]}}})"));
    ASSERT_EQ(logic->GoalEventName, "Goal1");
    Put(4, 1, Prototype::BlueNormal);
    // The hash of the live game is compared after each winning search. A trial shot that reached
    // the real board or goal would change it.
    const std::size_t live = StateHash(*logic);
    const VoRandomGenerator before(logic->RandomState());
    bool winner = false;

    // The winning target is second, so the search has to pass over a losing one and cannot succeed
    // by returning the first entry.
    const std::vector<VoPointInt3d> withWinner{{2, 5, 0}, {4, 1, 0}, {6, 6, 0}};
    EXPECT_EQ(Access::BestLaserTarget(*logic, withWinner, 1, winner), std::vector<VoPointInt3d>{withWinner[1]});
    EXPECT_TRUE(winner);
    EXPECT_EQ(StateHash(*logic), live);
    EXPECT_EQ(Draws(before, logic->RandomState()), 0);
    // A double laser wins with either shot: the first shot at the blue gem.
    const std::vector<VoPointInt3d> pair = Access::BestLaserTarget(*logic, withWinner, 2, winner);
    // The search keeps (2, 5), the first entry, as its first shot, because a second shot at the
    // blue gem already wins. It therefore returns before trying (4, 1) as a first shot.
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0], withWinner[0]);
    EXPECT_EQ(pair[1], VoPointInt3d(4, 1, 0));
    EXPECT_TRUE(winner);
    EXPECT_EQ(StateHash(*logic), live);

    const std::vector<VoPointInt3d> noWinner{{2, 5, 0}, {6, 6, 0}};
    // The variable winner is still true from the call above, so the check below also shows that
    // the search writes false when nothing wins.
    const std::vector<VoPointInt3d> chosen = Access::BestLaserTarget(*logic, noWinner, 1, winner);
    EXPECT_FALSE(winner);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_NE(std::find(noWinner.begin(), noWinner.end(), chosen[0]), noWinner.end());
    // Counted from the start of the test: the two winning searches drew nothing, and this one drew
    // once to choose between its two entries.
    EXPECT_EQ(Draws(before, logic->RandomState()), 1);
    EXPECT_EQ(logic->Board().GetGemAt(2, 5, 0)->GetTopmostPiece()->DebugIdentifier, "RedNormal");
    EXPECT_EQ(logic->GoalEventName, "Goal1");
}

// The expected pair is computed first by calling the lookahead directly. This is possible because
// the search leaves the game as it was, so the laser's own search starts from the same state and
// finds the same pair.
TEST_F(Reels, OnTheLastSpinTheDoubleLaserFiresTheLookaheadsPair) {
    Load(Level());
    Access::SetDoubleLaser(*logic, true);
    Access::SetMovesRemaining(*logic, 3);
    // No goal: the first target wins, and so does the first of the copy's
    // fresh list after it.
    const std::vector<VoPointInt3d> list = logic->Board().GenerateRandomObstacleList(*logic, nullptr, false);
    ASSERT_FALSE(list.empty());
    bool winner = false;
    const std::vector<VoPointInt3d> expected = Access::BestLaserTarget(*logic, list, 2, winner);
    EXPECT_TRUE(winner);
    // The count starts after the list and the expected pair have been made, so it covers the laser
    // call alone.
    const VoRandomGenerator before(logic->RandomState());
    std::vector<VoPointInt3d> targets;
    Tree laser(logic->CheckForReelLaser(targets));
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(targets, list);
    EXPECT_EQ(expected[0], targets[0]);
    ASSERT_EQ(laser.Count(), 2);
    EXPECT_FLOAT_EQ(laser.Child(1)->DeltaTime, KoGameLogic::SecondLaserShotDelay);
    // Each shot must destroy the gem at its own entry of the pair, so a laser that fired them in
    // the wrong order would fail as well.
    for (int shot = 0; shot < 2; ++shot) {
        bool atTarget = false;
        for (KoMoveResults* node : laser.Child(shot)->GetFlattenedResultTree()) {
            if (const Destroyed* destroyed = node->As<Destroyed>())
                atTarget |= destroyed->FinalPosition == expected[static_cast<std::size_t>(shot)];
        }
        EXPECT_TRUE(atTarget) << shot;
    }
    // Drawn targets would have cost at least two draws from a list this long. Zero shows that both
    // shots came from the lookahead.
    EXPECT_EQ(Draws(before, logic->RandomState()), 0);
}

TEST_F(Reels, TheLookaheadReturnsTheFirstWinningTargetAndLeavesTheGameAlone) {
    // No goal: the level is won on every copy once its turn is played.
    Load(Level());
    const std::vector<VoPointInt3d> targets{{2, 5, 0}, {4, 1, 0}};
    KoGemGroup* first = logic->Board().GetGemAt(2, 5, 0);
    const VoRandomGenerator before(logic->RandomState());
    bool winner = false;
    EXPECT_EQ(Access::BestLaserTarget(*logic, targets, 1, winner), std::vector<VoPointInt3d>{targets[0]});
    EXPECT_TRUE(winner);
    // The second shot of the pair comes from the list of targets made on the copy after the first
    // shot, whose first entry is (0, 0, 0), and not from the list passed in.
    EXPECT_EQ(Access::BestLaserTarget(*logic, targets, 2, winner),
              (std::vector<VoPointInt3d>{targets[0], VoPointInt3d(0, 0, 0)}));
    EXPECT_TRUE(winner);
    // The very same group object is still on the board, so it was not shot and replaced by an
    // equal one.
    EXPECT_EQ(logic->Board().GetGemAt(2, 5, 0), first);
    EXPECT_EQ(Draws(before, logic->RandomState()), 0);
}

// The three uses cover a swap, a move onto the same column and a move to an empty column. The
// state carries over from one to the next, so their order matters: a goes from column 1 to 4,
// stays there, and then goes to 6.
TEST_F(Reels, TheShifterSwapsTwoReelColumns) {
    Load(Level());
    Tree spin(logic->SpinReels());
    KoBoard& reels = logic->Reels();
    KoGemGroup* a = reels.GetGemAt(1, 0, 0);
    KoGemGroup* b = reels.GetGemAt(4, 0, 0);
    {
        Tree shift(logic->UseShifter(VoPointInt2d(1, 0), VoPointInt2d(4, 0)));
        EXPECT_EQ(shift.Root->As<Entry>()->Initiator, Entry::Reason::UsingShifter);
        const std::vector<Moved*> moves = shift.All<Moved>();
        ASSERT_EQ(moves.size(), 2u);
        // The gem the player moved is reported first, then the one that made room for it.
        EXPECT_EQ(moves[0]->Initiator, Moved::Reason::ShiftedByPlayer);
        EXPECT_EQ(moves[0]->MovedGem(), a);
        EXPECT_EQ(moves[1]->Initiator, Moved::Reason::DisplacedByShifter);
        EXPECT_EQ(moves[1]->MovedGem(), b);
        EXPECT_EQ(reels.GetGemAt(1, 0, 0), b);
        EXPECT_EQ(reels.GetGemAt(4, 0, 0), a);
    }
    {
        // Source and destination are equal, so nothing is displaced: one result, and the gem stays
        // where it is.
        Tree onto(logic->UseShifter(VoPointInt2d(4, 0), VoPointInt2d(4, 0)));
        ASSERT_EQ(onto.Count(), 1);
        EXPECT_EQ(reels.GetGemAt(4, 0, 0), a);
    }
    // Makes the destination of the next move empty, so that move has no gem to send back and
    // column 4 is left empty.
    reels.RemoveGemAt(6, 0, 0);
    {
        Tree empty(logic->UseShifter(VoPointInt2d(4, 0), VoPointInt2d(6, 0)));
        ASSERT_EQ(empty.Count(), 1);
        EXPECT_EQ(reels.GetGemAt(4, 0, 0), nullptr);
        EXPECT_EQ(reels.GetGemAt(6, 0, 0), a);
    }
    // All three calls count as uses, including the one that moved the gem onto its own column.
    EXPECT_EQ(Access::ShiftersUsed(*logic), 3);
}

}  // namespace
