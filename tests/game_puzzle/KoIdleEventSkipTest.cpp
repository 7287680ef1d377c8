// The level passes over events that a node leaves as they are, and a count
// of the board's groups carries on from one emission of an order being
// filled to the next. Whole random games of every shipped level, lookahead
// copies and all, must come out the same as with every node shown to every
// active event and every count made afresh: every tree the game makes (with
// the goal-progress results the conditions attach), every event's standing
// after each tree and action, the boards and the next draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoEventCondition.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "tests/game_config/KoGemContentTestSupport.h"
#include "tests/game_puzzle/KoLevelEventsTestSupport.h"
#include "tests/game_puzzle/KoShippedLevelTestSupport.h"

namespace {

class Recorder : public KoRandomPlay::Observer {
public:
    void OnResults(std::string_view operation, const KoMoveResults& tree) override {
        text << operation << "\n";
        Write(tree, 1);
        if (_game != nullptr) Events(*_game);
    }
    void OnActionDone(const KoGameLogic& game, int turn) override {
        _game = &game;
        text << "turn " << turn;
        for (const KoBoard* board : {&game.Board(), &game.Reels()}) {
            text << " |";
            for (int x = 0; x < board->Dimensions().X; ++x) {
                for (int y = 0; y < board->Dimensions().Y; ++y) {
                    for (const KoBoard::GemGroupWithZ& entry : board->GetGemsInSquare(x, y)) {
                        text << " " << x << "," << y << "," << entry.Z << "=";
                        for (const KoGemPiece* piece : entry.Gem->Pieces()) text << piece->DebugIdentifier << " ";
                    }
                }
            }
        }
        VoRandomGenerator next(game.RandomState());
        text << " | " << game.MovesRemaining() << " " << game.SpinsRemaining() << " " << game.GoalEventName << " "
             << game.NextGoalEventName << " next " << next.value() << "\n";
        Events(game);
    }

    std::ostringstream text;
    int goalReports = 0;

private:
    // Every event's switches and every condition's count and answer.
    void Events(const KoGameLogic& game) {
        const KoLevelDefinition& level = game.LevelDefinition();
        for (int i = 0; KoGameEvent* event = level.GetEvent(i); ++i) {
            text << " " << event->Name << (event->Active ? "+" : "-") << (event->FiredThisTurn ? "f" : "");
            for (const auto& condition : event->GetConditionEnumerator())
                text << " " << condition->GetProgress() << (condition->WasMet(&game) ? "y" : "n");
        }
        text << "\n";
    }

    void Write(const KoMoveResults& node, int depth) {
        text << std::string(static_cast<std::size_t>(depth), ' ') << static_cast<int>(node.GetKind());
        if (const auto* progress = node.As<KoMoveResultsGoalProgress>()) {
            ++goalReports;
            text << " goal " << progress->EventName << " " << progress->ConditionIndex << " "
                 << progress->OldProgressValue << ">" << progress->NewProgressValue;
        }
        text << " t" << node.DeltaTime << "\n";
        for (int i = 0; i < node.GetNumberOfResultingActions(); ++i) Write(*node.ResultingAction(i), depth + 1);
    }

    const KoGameLogic* _game = nullptr;
};

class IdleEventSkip : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
    }
    void TearDown() override {
        KoLevelDefinition::SetSkipsIdleEvents(true);
        KoLevelDefinition::SetFollowsOrderedGems(true);
        KoGemContentTest::TearDown();
    }

    static std::string Game(const std::shared_ptr<KoConfigLevel>& level, int seed, bool skips, int& goalReports,
                            bool follows = true) {
        KoLevelDefinition::SetSkipsIdleEvents(skips);
        KoLevelDefinition::SetFollowsOrderedGems(follows);
        VoRandomGenerator random(seed);
        auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), KoGameLogic::Settings());
        Recorder recorder;
        const KoRandomPlay::Outcome outcome =
            KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap, &recorder);
        KoLevelDefinition::SetSkipsIdleEvents(true);
        KoLevelDefinition::SetFollowsOrderedGems(true);
        recorder.text << "end " << static_cast<int>(outcome.Ending) << " actions " << outcome.Actions;
        goalReports += recorder.goalReports;
        return recorder.text.str();
    }
};

TEST_F(IdleEventSkip, ShippedLevelsPlayAsWithEveryNodeShownToEveryEvent) {
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel(name);
        int goalReports = 0;
        for (int seed = 1; seed <= 5; ++seed) {
            int ignored = 0;
            const std::string plain = Game(level, seed, false, goalReports);
            const std::string skipping = Game(level, seed, true, ignored);
            ASSERT_EQ(skipping, plain) << name << " seed " << seed;
        }
        // The goals counted: the comparison saw conditions at work.
        EXPECT_GT(goalReports, 0) << name;
    }
}

TEST_F(IdleEventSkip, ShippedLevelsPlayAsWithEveryPopulationCountedAfresh) {
    // Goals of Levels 1, 2, 4 and 5 count groups on the board and in its
    // orders while refills are drawn.
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel(name);
        for (int seed = 1; seed <= 5; ++seed) {
            int ignored = 0;
            const std::string plain = Game(level, seed, true, ignored, false);
            const std::string following = Game(level, seed, true, ignored, true);
            ASSERT_EQ(following, plain) << name << " seed " << seed;
        }
    }
}

// Counts the kinds it is built with, met as a switch outside it says; tells
// how often it was asked.
class SwitchCondition : public KoEventCondition {
public:
    SwitchCondition(std::uint32_t kinds, const bool* on) : KoEventCondition(kinds), _on(on) {}
    std::shared_ptr<KoEventCondition> MakeCopyForAI(KoCopyContext&) const override {
        return std::make_shared<SwitchCondition>(CountedKinds(), _on);
    }
    bool CheckForMet(KoMoveResults*, KoGameLogic* logic, KoGameEvent*) override {
        ++counted;
        return WasMet(logic);
    }
    bool WasMet(const KoGameLogic*) const override {
        ++asked;
        return *_on;
    }
    float GetProgress() const override { return 0.0f; }
    float GetRequiredProgress() const override { return 1.0f; }
    using KoEventCondition::GetGoalText;
    std::string GetGoalText(float, bool, const KoConfigViewTable*) const override { return {}; }

    int counted = 0;
    mutable int asked = 0;

private:
    const bool* _on;
};

// Turns a switch on, as a payload that sets a variable does.
class SwitchOn : public KoEventPayload {
public:
    explicit SwitchOn(bool* on) : _on(on) {}
    void Run(KoMoveResults*, const std::string&, KoGameLogic&) const override { *_on = true; }

private:
    bool* _on;
};

class IdleEventPass : public events_test::LevelEventsTest {
protected:
    void TearDown() override {
        KoLevelDefinition::SetSkipsIdleEvents(true);
        events_test::LevelEventsTest::TearDown();
    }

    // A waiting event that counts nothing and fires while a switch is on,
    // then a starter that turns the switch on at the state entry when told
    // to; a tree of a state entry and then three destroyed pieces. The nodes
    // the waiting event fired for, as indices into the flattened tree, and
    // how often its condition was asked.
    static std::pair<std::vector<int>, int> Run(bool skips, bool starts) {
        KoLevelDefinition::SetSkipsIdleEvents(skips);
        KoGameLogic logic;
        bool on = false;
        auto waiting = std::make_shared<SwitchCondition>(0u, &on);
        auto fired = std::make_shared<events_test::RecordingPayload>();
        auto waiter = events_test::MakeEvent("Waiter", {waiting}, {fired});
        auto starter = events_test::MakeEvent(
            "Starter",
            {std::make_shared<SwitchCondition>(KoEventCondition::KindBit(KoMoveResults::Kind::StateEntry), &starts)},
            {std::make_shared<SwitchOn>(&on)});
        starter->LimitFiring = true;
        // The waiter comes first: it is shown the entry before the switch moves.
        auto level = events_test::PutLevel(logic, {waiter, starter});
        events_test::Tree tree(events_test::Entry(events_test::Reason::Matching));
        for (int i = 1; i <= 3; ++i)
            tree->AddResultingAction(events_test::Destroyed(
                logic, KoGemPiece::Tag::Red, KoMoveResultsGemPieceDestroyed::Reason::FullyMatched, 0.1f * i));
        std::vector<KoMoveResults*> flat;
        tree->GetFlattenedResultTree(flat);
        level->ProcessMoveResults(tree.get(), logic);
        std::vector<int> at;
        for (KoMoveResults* node : fired->nodes)
            at.push_back(static_cast<int>(std::find(flat.begin(), flat.end(), node) - flat.begin()));
        KoLevelDefinition::SetSkipsIdleEvents(true);
        return {at, waiting->asked};
    }
};

TEST_F(IdleEventPass, AnIdleEventIsPassedOverOnlyUntilAPayloadRuns) {
    // The switch turned on at the entry: the waiter, idle with the entry,
    // fires at every later node, as with every node shown to it.
    const auto plain = Run(false, true);
    EXPECT_EQ(plain.first, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Run(true, true).first, plain.first);
    // The switch stays off: nothing fires either way, and the idle waiter
    // is asked once instead of at every node.
    const auto still = Run(false, false);
    const auto skipping = Run(true, false);
    EXPECT_TRUE(still.first.empty());
    EXPECT_TRUE(skipping.first.empty());
    EXPECT_EQ(still.second, 4);
    EXPECT_EQ(skipping.second, 1);
}

TEST_F(IdleEventPass, WhatAnEventWasIdleWithEndsWithItsPass) {
    // The waiter is idle through a first pass; the switch is turned on
    // between passes, where no payload runs: the next pass shows the waiter
    // its first node again, and it fires there and at every later node.
    KoGameLogic logic;
    bool on = false;
    auto waiting = std::make_shared<SwitchCondition>(0u, &on);
    auto fired = std::make_shared<events_test::RecordingPayload>();
    auto level = events_test::PutLevel(logic, {events_test::MakeEvent("Waiter", {waiting}, {fired})});
    const auto pass = [&] {
        events_test::Tree tree(events_test::Entry(events_test::Reason::Matching));
        for (int i = 1; i <= 2; ++i)
            tree->AddResultingAction(events_test::Destroyed(
                logic, KoGemPiece::Tag::Red, KoMoveResultsGemPieceDestroyed::Reason::FullyMatched, 0.1f * i));
        level->ProcessMoveResults(tree.get(), logic);
    };
    pass();
    EXPECT_TRUE(fired->nodes.empty());
    EXPECT_EQ(waiting->asked, 1);
    on = true;
    pass();
    EXPECT_EQ(fired->nodes.size(), 3u);
}

}  // namespace
