// The reels: the spin's rule loop and its attempt counts, what the level's
// events see of undone attempts, the spin counters and the override pattern,
// the reel laser's once-per-spin rule, its targets and overrides, the
// lookahead's choice, and the shifter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KoContentRulesTestSupport.h"
#include "KoDropAndReelsTestSupport.h"
#include "game/config/KoConfigPattern.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsGemPieceCreated.h"
#include "game/puzzle/results/KoMoveResultsGemPieceDestroyed.h"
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

class Reels : public DropFixture {
protected:
    // A board without any legal shot, so no spin rule is ever satisfied.
    void LoadWithoutShots(const char* overrides = CountingEvents) {
        Load(Level(overrides));
        FillBoard(Prototype::Stone);
    }
    void BlockReels(int count) {
        for (int x = 0; x < count; ++x) Put(logic->Reels(), x, 0, Prototype::MissingReel);
    }
    float EmitCount() {
        KoGameEvent* event = logic->LevelDefinition().GetNamedEvent("Count");
        for (const auto& condition : event->GetConditionEnumerator()) return condition->GetProgress();
        return -1.0f;
    }
};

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
        const VoRandomGenerator before(logic->RandomState());
        Tree spin(logic->SpinReels());
        // Per attempt: one draw per empty reel, then the shuffle's count - 1.
        EXPECT_EQ(Draws(before, logic->RandomState()), c.attempts * (2 * empty - 1));
        EXPECT_EQ(spin.All<Destroyed>().size(), 0u);
        EXPECT_EQ(static_cast<int>(spin.All<Created>().size()), empty);
        // The last attempt is kept: every empty reel ends filled.
        for (int x = 0; x < 7; ++x) EXPECT_NE(logic->Reels().GetGemAt(x, 0, 0), nullptr) << x;
        // The level's events count only the kept refill's gems.
        EXPECT_EQ(EmitCount(), static_cast<float>(empty));
        EXPECT_TRUE(spin.Root->VerifyTree());
    }
}

TEST_F(Reels, ReelsThatCannotSpinAwayStayAndNoEmptyReelKeepsThemAll) {
    LoadWithoutShots();
    BlockReels(7);
    const VoRandomGenerator before(logic->RandomState());
    Tree spin(logic->SpinReels());
    EXPECT_EQ(spin.Count(), 0);
    EXPECT_EQ(Draws(before, logic->RandomState()), 0);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(Id(logic->Reels(), x, 0), "MissingReel");
}

TEST_F(Reels, ASpinReportsTheSpunAwayGemsAndCountsSpinsAndWilds) {
    Load(Level(R"({"GemMixTable": {
        "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]},
        "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "Wild"}]}}]}}})"));
    EXPECT_FALSE(logic->HasPerformedOneSpin());
    EXPECT_FALSE(logic->CanFireReelLaser());
    Tree first(logic->SpinReels());
    EXPECT_TRUE(logic->HasPerformedOneSpin());
    EXPECT_EQ(first.All<Destroyed>().size(), 0u);
    KoGemGroup* old = logic->Reels().GetGemAt(3, 0, 0);
    Tree spin(logic->SpinReels());
    ASSERT_EQ(spin.Root->As<Entry>()->Initiator, Entry::Reason::Spin);
    const std::vector<Destroyed*> away = spin.All<Destroyed>();
    ASSERT_EQ(away.size(), 7u);
    EXPECT_EQ(away[3]->Initiator, Destroyed::Reason::SpunAway);
    EXPECT_EQ(away[3]->FinalPosition, VoPointInt3d(3, 0, 0));
    EXPECT_EQ(away[3]->DestroyedGemGroup(), old);
    const std::vector<Created*> made = spin.All<Created>();
    ASSERT_EQ(made.size(), 7u);
    EXPECT_EQ(made[0]->Initiator, Created::Reason::MadeBySpinning);
    EXPECT_EQ(made[0]->SourceMix, logic->LevelDefinition().GetNamedMix("Reel"));
    EXPECT_EQ(Access::SpinsMade(*logic), 2);
    EXPECT_EQ(Access::WildsSpun(*logic), 14);

    logic->SpinAtNextOpportunity = true;
    Tree again(logic->SpinReels());
    EXPECT_FALSE(logic->SpinAtNextOpportunity);
    EXPECT_EQ(Access::SpinsMade(*logic), 2);
    EXPECT_EQ(Access::WildsSpun(*logic), 21);
}

TEST_F(Reels, TheOverridePatternReplacesTheSpunGemsOfItsColumnsOnce) {
    Load(Level());
    logic->ReelOverridePattern = content_test::Decoded<KoConfigPattern>(
        R"({"SymbolDefinitions": {"P": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "PurpleNormal"}]}}]},
            "PatternData": ["P"]})");
    Tree spin(logic->SpinReels());
    EXPECT_EQ(logic->ReelOverridePattern, nullptr);
    EXPECT_EQ(Id(logic->Reels(), 0, 0), "PurpleNormal");
    EXPECT_EQ(Id(logic->Reels(), 1, 0), "BlueNormal");
    std::vector<const Created*> atOne;
    for (const Created* made : spin.All<Created>()) {
        if (made->InitialPosition.X == 0) atOne.push_back(made);
    }
    // The spun gem of column 0 is withdrawn; the pattern's gem is shown instead.
    ASSERT_EQ(atOne.size(), 1u);
    EXPECT_EQ(atOne[0]->OwnerGroup(), logic->Reels().GetGemAt(0, 0, 0));
    EXPECT_EQ(atOne[0]->Initiator, Created::Reason::MadeBySpinning);
    EXPECT_EQ(atOne[0]->SourceMix, logic->LevelDefinition().GetNamedMix("Reel"));
    EXPECT_EQ(spin.All<Created>().size(), 7u);
    EXPECT_TRUE(spin.Root->VerifyTree());
}

TEST_F(Reels, TheLaserFiresOncePerSpinWhenNoReelGemCanBeShot) {
    Load(Level());
    Tree spin(logic->SpinReels());
    EXPECT_FALSE(logic->CanFireReelLaser());
    BlockReels(7);
    EXPECT_TRUE(logic->CanFireReelLaser());
    logic->DisableReelLaser = true;
    EXPECT_FALSE(logic->CanFireReelLaser());
    logic->DisableReelLaser = false;

    std::vector<VoPointInt3d> targets;
    Tree laser(logic->CheckForReelLaser(targets));
    EXPECT_EQ(laser.Root->As<Entry>()->Initiator, Entry::Reason::ReelLaser);
    EXPECT_EQ(targets.size(), 56u);
    ASSERT_EQ(laser.Count(), 1);
    EXPECT_EQ(laser.Child(0)->As<Entry>()->Initiator, Entry::Reason::ReelLaser);
    EXPECT_EQ(Access::ReelClears(*logic), 1);
    EXPECT_FALSE(logic->CanFireReelLaser());
}

TEST_F(Reels, TheOverrideRedirectsOnlyTheFirstShotOfADoubleLaser) {
    Load(Level());
    Access::SetDoubleLaser(*logic, true);
    logic->OverriddenLaserTarget = VoPointInt2d(3, 4);
    std::vector<VoPointInt3d> targets;
    Tree laser(logic->CheckForReelLaser(targets));
    ASSERT_EQ(laser.Count(), 2);
    EXPECT_EQ(logic->OverriddenLaserTarget, VoPointInt2d::Min);
    EXPECT_EQ(laser.Child(0)->DeltaTime, 0.0f);
    EXPECT_FLOAT_EQ(laser.Child(1)->DeltaTime, KoGameLogic::SecondLaserShotDelay);
    bool firstAtOverride = false;
    for (KoMoveResults* node : laser.Child(0)->GetFlattenedResultTree()) {
        if (const Destroyed* destroyed = node->As<Destroyed>())
            firstAtOverride |= destroyed->FinalPosition == VoPointInt3d(3, 4, 0);
    }
    EXPECT_TRUE(firstAtOverride);
    EXPECT_EQ(logic->Board().GetGemAt(3, 4, 0), nullptr);
}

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

TEST_F(Reels, TheLookaheadReturnsTheFirstWinningTargetAndLeavesTheGameAlone) {
    // No goal: the level is won on every copy once its turn is played.
    Load(Level());
    const std::vector<VoPointInt3d> targets{{2, 5, 0}, {4, 1, 0}};
    KoGemGroup* first = logic->Board().GetGemAt(2, 5, 0);
    const VoRandomGenerator before(logic->RandomState());
    bool winner = false;
    EXPECT_EQ(Access::BestLaserTarget(*logic, targets, 1, winner), std::vector<VoPointInt3d>{targets[0]});
    EXPECT_TRUE(winner);
    EXPECT_EQ(Access::BestLaserTarget(*logic, targets, 2, winner),
              (std::vector<VoPointInt3d>{targets[0], VoPointInt3d(0, 0, 0)}));
    EXPECT_TRUE(winner);
    EXPECT_EQ(logic->Board().GetGemAt(2, 5, 0), first);
    EXPECT_EQ(Draws(before, logic->RandomState()), 0);
}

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
        EXPECT_EQ(moves[0]->Initiator, Moved::Reason::ShiftedByPlayer);
        EXPECT_EQ(moves[0]->MovedGem(), a);
        EXPECT_EQ(moves[1]->Initiator, Moved::Reason::DisplacedByShifter);
        EXPECT_EQ(moves[1]->MovedGem(), b);
        EXPECT_EQ(reels.GetGemAt(1, 0, 0), b);
        EXPECT_EQ(reels.GetGemAt(4, 0, 0), a);
    }
    {
        Tree onto(logic->UseShifter(VoPointInt2d(4, 0), VoPointInt2d(4, 0)));
        ASSERT_EQ(onto.Count(), 1);
        EXPECT_EQ(reels.GetGemAt(4, 0, 0), a);
    }
    reels.RemoveGemAt(6, 0, 0);
    {
        Tree empty(logic->UseShifter(VoPointInt2d(4, 0), VoPointInt2d(6, 0)));
        ASSERT_EQ(empty.Count(), 1);
        EXPECT_EQ(reels.GetGemAt(4, 0, 0), nullptr);
        EXPECT_EQ(reels.GetGemAt(6, 0, 0), a);
    }
    EXPECT_EQ(Access::ShiftersUsed(*logic), 3);
}

}  // namespace
