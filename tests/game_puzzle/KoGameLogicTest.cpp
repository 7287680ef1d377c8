// The game logic's level loading: the initial board, level-start events and
// patterns, the move count and its main-sequence adjustment, user relief,
// the goal chain and its analytics, the mechanics list, hostile content and
// the lookahead copy.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/containers/VoJsonList.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoAssert.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/results/KoMoveResultsSetGoal.h"
#include "platform/engine/Preferences.h"
#include "tests/engine_config/ConfigFileTestSupport.h"
#include "tests/game_config/KoEventPayloadTestSupport.h"

namespace {

using Settings = KoGameLogic::Settings;

// A playable level: blue and red on the board, blue and wild in the reels,
// 5 spins, no move count; overrides replace top-level keys.
std::string Level(const std::string& overrides = "{}") {
    // This base level sets no InitialMoves, so loading has to work the count out. Its Start event
    // fires at level start without payloads, so nothing is queued and no goal is set unless an
    // override supplies them.
    boost::json::object level = boost::json::parse(R"({
        "LevelName": "Test", "InitialSpins": 5,
        "GemMixTable": {
            "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                      {"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]},
            "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                     {"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}},
                                     {"Weight": 0.5, "GemGroup": {"Pieces": [{"Prototype": "Wild"}]}}]}},
        "ReelMixNames": ["Reel"], "BoardMixNames": ["Board"],
        "EventTable": {"Start": {"Conditions": [{"_type": "LevelStart", "_value": {}}]}}})")
                                    .as_object();
    const boost::json::value parsed = boost::json::parse(overrides);
    // Replacement is whole-key, not a merge. An override of GemMixTable must bring both the Board
    // and the Reel mix again, and one of EventTable must repeat the Start event. A null override
    // stays in the level as an explicit null, which the move count test relies on.
    for (const auto& [key, value] : parsed.as_object()) level[key] = value;
    return boost::json::serialize(level);
}

// Level-start payloads of the Start event, plus further events.
std::string WithStart(const std::string& payloads, const std::string& moreEvents = "") {
    // The result is a bare key and value without outer braces, so callers can join several such
    // fragments with commas and wrap them in one pair of braces for Level(). Further events are
    // named members placed beside Start, themselves already joined by commas.
    return R"("EventTable": {"Start": {"Conditions": [{"_type": "LevelStart", "_value": {}}], "Payloads": [)" +
           payloads + "]}" + (moreEvents.empty() ? "" : ", " + moreEvents) + "}";
}

// The name has to match an event defined beside Start, such as one made by BlueGoal(), for the
// goal to have a condition and an amount.
std::string QueueGoal(const std::string& name) {
    return R"({"_type": "QueueGoal", "_value": {"GoalEventName": ")" + name + R"("}})";
}

// A goal collecting blue gems, shown with a blue sample gem.
std::string BlueGoal(const std::string& name, int amount) {
    // The goal starts inactive and becomes active when it is made current: after loading a level
    // that queues Goal1, the tests find that event's Active flag set. The sample gem's prototype
    // also becomes the key, in lower case, under which the goal's amount is recorded.
    return "\"" + name + R"(": {"Active": false, "Conditions": [{"_type": "GetGem", "_value": {"Requirement": )" +
           std::to_string(amount) + R"(, "Filter": {"OptionalGoalDisplayGem": {"Pieces": [{"Prototype": "BlueNormal"}]},
           "RootNode": {"Operator": "Require", "LeftOperand": {"_type": "Tag", "_value": "Blue"}}}}}]})";
}

// Missing reels in the first n columns of the reel row.
std::string BlockReels(int n) {
    // One row is enough because the reels are 7 by 1. BlockReels(2) gives "MM", which blocks
    // columns 0 and 1 and leaves columns 2 to 6 usable. The pattern is only defined here; it takes
    // effect once something queues "Blocked", usually QueueReelPattern().
    std::string row;
    for (int i = 0; i < n; ++i) row += 'M';
    return R"("PatternTable": {"Blocked": {"SymbolDefinitions": {"M": [{"Z": 0, "GemGroup": {"Pieces":
           [{"Prototype": "MissingReel"}]}}]}, "PatternData": [")" +
           row + R"("]}})";
}

std::string QueueReelPattern(const std::string& name) {
    return R"({"_type": "QueuePattern", "_value": {"PatternName": ")" + name +
           R"(", "Phase": "LevelStart", "TargetBoard": "Reels"}})";
}

// A decoding error is kept in the level rather than thrown, so it is checked here. Without that
// check, a typing mistake in a test's JSON would surface later as a puzzling failure about the
// board or the moves.
std::shared_ptr<KoConfigLevel> Decoded(const std::string& json) {
    auto level = std::make_shared<KoConfigLevel>("Test", "Config/Puzzles");
    level->DecodeJson(json, VoValueSource::AppBundle);
    EXPECT_EQ(level->DecodeException(), nullptr) << json;
    return level;
}

// A spot made from a config level carries no main-sequence number, so levels loaded this way get
// no move adjustment.
std::shared_ptr<const KoProgressSpot> Direct(const std::string& json) {
    return std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromConfigLevel(Decoded(json)));
}

// The whole visible state of a game, for comparisons.
std::string Dump(const KoGameLogic& logic) {
    // Two dumps are equal only if gems, counters, goal names, the generator's next value and the
    // Active flag of each named event agree. Goal analytics and button states are not part of it,
    // so a test that cares about those must check them separately.
    std::ostringstream text;
    for (const KoBoard* board : {&logic.Board(), &logic.Reels()}) {
        for (int x = 0; x < board->Dimensions().X; ++x) {
            for (int y = 0; y < board->Dimensions().Y; ++y) {
                for (const KoBoard::GemGroupWithZ& entry : board->GetGemsInSquare(x, y)) {
                    text << x << "," << y << "," << entry.Z << ":";
                    for (const KoGemPiece* piece : entry.Gem->Pieces())
                        text << piece->DebugIdentifier << "/" << piece->ExtraHits << "/" << piece->TimeUntilAction
                             << "/" << piece->HasTag(KoGemPiece::Tag::JustMade) << " ";
                }
            }
        }
        text << "|";
    }
    // Drawing a value moves a generator on, so the draw is made from a copy. The dump can then
    // reveal that some code used up a random number without itself disturbing the game it
    // describes.
    VoRandomGenerator probe(logic.RandomState());
    text << logic.MovesRemaining() << " " << logic.SpinsRemaining() << " " << logic.GoalEventName << " "
         << logic.NextGoalEventName << " " << logic.QueuedPatterns_BeforePieceDrop.size() << " " << probe.value();
    // These flags belong to the level definition, not to the boards. Including them shows when one
    // game switches an event on or off in a definition that another game also uses.
    for (int i = 0; i < logic.LevelDefinition().GetNamedEventCount(); ++i)
        text << " " << logic.LevelDefinition().GetEvent(i)->Active;
    return text.str();
}

class KoGameLogicTest : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
    }

    // Loaded with the given settings (no game config needed).
    std::unique_ptr<KoGameLogic> Load(const std::string& json, int seed = 7, Settings settings = {}) {
        auto logic = std::make_unique<KoGameLogic>();
        // The seed must be set before loading, because loading already draws the random gems that
        // fill the board. Set afterwards, it would leave the starting board out of the test's
        // control.
        logic->SetSeed(seed);
        logic->LoadLevel(Direct(json), std::move(settings));
        return logic;
    }
};

// Before a level is loaded the logic reports itself won and lost at the same time: there is no
// goal left to reach, and the move count is -1. Neither answer says anything about a game until
// LoadLevel has run.
TEST_F(KoGameLogicTest, ConstructedLogicIsEmptyAndWon) {
    KoGameLogic logic;
    EXPECT_EQ(logic.Board().Dimensions(), VoPointInt2d(7, 8));
    EXPECT_EQ(logic.Reels().Dimensions(), VoPointInt2d(7, 1));
    EXPECT_TRUE(logic.IsWon());
    EXPECT_TRUE(logic.IsLost());
    EXPECT_EQ(logic.MovesRemaining(), -1);
    EXPECT_EQ(logic.StagesThatNeedPieceDrop,
              (std::array<bool, 8>{true, false, false, false, false, false, false, false}));
    EXPECT_TRUE(logic.BoardButtonStates.empty());
}

TEST_F(KoGameLogicTest, LoadingFillsTheBoardRunsStartPatternsAndIsReproducible) {
    const std::string json =
        Level("{" + BlockReels(2) + ", " +
              WithStart(QueueReelPattern("Blocked") + ", " + QueueGoal("Goal1"), BlueGoal("Goal1", 5)) + "}");
    auto first = Load(json, 42);
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 8; ++y) {
            const KoGemGroup* gem = first->Board().GetGemAt(x, y, 0);
            ASSERT_NE(gem, nullptr);
            const std::string id = gem->GetTopmostPiece()->DebugIdentifier;
            EXPECT_TRUE(id == "BlueNormal" || id == "RedNormal") << id;
        }
    }
    // The pattern covers columns 0 and 1 only. Column 2 is still empty after loading, which shows
    // that loading applies start patterns to the reels but does not spin symbols into them.
    EXPECT_EQ(first->Reels().GetGemAt(0, 0, 0)->GetTopmostPiece()->DebugIdentifier, "MissingReel");
    EXPECT_EQ(first->Reels().GetGemAt(2, 0, 0), nullptr);
    // Start patterns leave their queue once applied, so a later pass over that queue cannot apply
    // them a second time.
    EXPECT_TRUE(first->QueuedPatterns_LevelStart.empty());
    EXPECT_EQ(first->GoalEventName, "Goal1");
    EXPECT_FALSE(first->IsWon());
    EXPECT_TRUE(first->LevelDefinition().GetNamedEvent("Goal1")->Active);
    EXPECT_EQ(first->BoardButtonStates.size(), 7u);
    EXPECT_EQ(first->BoardButtonStates[6].size(), 8u);

    // The same seed must give the same gems and the same next random value, and a different seed
    // must not. The second half matters, since a loader that ignored the seed would pass the
    // first.
    EXPECT_EQ(Dump(*Load(json, 42)), Dump(*first));
    EXPECT_NE(Dump(*Load(json, 43)), Dump(*first));
}

TEST_F(KoGameLogicTest, MovesComeFromTheLevelOrFromUsableReelsAndSpins) {
    struct Case {
        const char* name;
        std::string overrides;
        int moves;
    };
    // The computed counts fit usable columns times spins times 0.8, rounded down, with a minimum
    // of 1. Seven columns and 5 spins give 28, five columns give 20, and one column with 2 spins
    // gives 1.6, so 1. With every column blocked the product is 0 and the minimum applies. The
    // blocked cases also prove the order of loading: start patterns must be on the reels before
    // the moves are counted.
    const Case cases[] = {
        {"no count, 5 spins, 7 columns", "{}", 28},
        {"two reel columns blocked", "{" + BlockReels(2) + ", " + WithStart(QueueReelPattern("Blocked")) + "}", 20},
        {"2 spins, one usable column",
         R"({"InitialSpins": 2, )" + BlockReels(6) + ", " + WithStart(QueueReelPattern("Blocked")) + "}", 1},
        {"every column blocked still gives one move",
         "{" + BlockReels(7) + ", " + WithStart(QueueReelPattern("Blocked")) + "}", 1},
        {"the level's count is kept", R"({"InitialMoves": 33})", 33},
        {"a count cleared by null is no count", R"({"InitialMoves": null})", 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto logic = Load(Level(c.overrides));
        EXPECT_EQ(logic->MovesRemaining(), c.moves);
        // The expected spins are read from the override text: only the case that sets InitialSpins
        // to 2 departs from the base level's 5.
        EXPECT_EQ(logic->SpinsRemaining(), c.overrides.find("\"InitialSpins\": 2") != std::string::npos ? 2 : 5);
    }
}

TEST_F(KoGameLogicTest, GoalChainSwitchesOncePerCheckAndRecordsAnalytics) {
    const std::string json = Level(
        "{" +
        WithStart(QueueGoal("Goal1"),
                  BlueGoal("Goal1", 1234) + ", " + BlueGoal("Goal2", 7) + ", " +
                      R"("NoGem": {"Active": false, "Conditions": [{"_type": "Delay", "_value": {"Delay": 3}}]})") +
        "}");
    // Only Goal1 is queued by the Start event. Goal2 and NoGem lie inactive in the level until the
    // test names them through NextGoalEventName, which is how a switch is requested; the switch
    // itself waits for CheckGameOver().
    auto logic = Load(json);
    ASSERT_EQ(logic->GoalEventName, "Goal1");
    const VoJsonDictionary* goal1 = logic->GoalData().GetDictionary("goal1", nullptr);
    ASSERT_NE(goal1, nullptr);
    // Goal and gem names are stored in lower case, and amounts as text with a thousands separator,
    // so 1234 is recorded as "1,234". Looking up "Goal1" or comparing with a plain number would
    // not match what is stored.
    EXPECT_EQ(goal1->GetString("bluenormal", std::nullopt), std::optional<std::string>("1,234"));
    ASSERT_NE(logic->GoalProgressData().GetDictionary("goal1", nullptr), nullptr);
    EXPECT_EQ(logic->GoalProgressData().GetDictionary("goal1", nullptr)->GetString("bluenormal", std::nullopt),
              std::optional<std::string>("0"));

    // Nothing queued: no switch, no SetGoal.
    KoMoveResults* check = logic->CheckGameOver();
    EXPECT_EQ(check->GetNumberOfResultingActions(), 0);
    check->Dispose();

    logic->NextGoalEventName = "Goal2";
    // One check makes one switch and reports it as a single SetGoal result. The caller owns each
    // result it gets back and disposes of it once it has been read, before the pointer is reused
    // for the next check.
    check = logic->CheckGameOver();
    ASSERT_EQ(check->GetNumberOfResultingActions(), 1);
    ASSERT_TRUE(check->ResultingAction(0)->Is<KoMoveResultsSetGoal>());
    EXPECT_EQ(check->ResultingAction(0)->As<KoMoveResultsSetGoal>()->NewGoalName, "Goal2");
    check->Dispose();
    ASSERT_NE(logic->GoalData().GetDictionary("goal2", nullptr), nullptr);
    EXPECT_EQ(logic->GoalData().GetDictionary("goal2", nullptr)->GetString("bluenormal", std::nullopt),
              std::optional<std::string>("7"));

    // A goal whose condition names no gem is current but not recorded.
    logic->NextGoalEventName = "NoGem";
    logic->CheckGameOver()->Dispose();
    EXPECT_EQ(logic->GoalEventName, "NoGem");
    // The count stays at the two entries for Goal1 and Goal2. The Delay condition offers no gem to
    // use as a key, so the new goal is followed without adding a record.
    EXPECT_EQ(logic->GoalData().Count(), 2);

    // An unknown goal name still switches; the empty one wins the level.
    logic->NextGoalEventName = "Nowhere";
    logic->CheckGameOver()->Dispose();
    EXPECT_EQ(logic->GoalEventName, "Nowhere");
    EXPECT_FALSE(logic->IsWon());
    logic->NextGoalEventName = "";
    check = logic->CheckGameOver();
    ASSERT_EQ(check->GetNumberOfResultingActions(), 1);
    EXPECT_EQ(check->ResultingAction(0)->As<KoMoveResultsSetGoal>()->NewGoalName, "");
    check->Dispose();
    EXPECT_TRUE(logic->IsWon());
}

TEST_F(KoGameLogicTest, LevelWithoutQueuedGoalIsWonAtOnce) {
    auto logic = Load(Level());
    EXPECT_TRUE(logic->IsWon());
    EXPECT_EQ(logic->GoalData().Count(), 0);
}

// A pattern of the given rows with the operation, for the board or the
// reels: M a missing square (or reel), A an area burst.
std::string StartPattern(const std::string& name, const std::vector<std::string>& rows, const std::string& operation,
                         const std::string& target) {
    // In a row, a space stands for no symbol, and the operation decides what that means. The cases
    // below show that Overwrite empties such a square while Replace leaves its gem in place. The
    // same row of blanks can therefore clear a column or keep it.
    boost::json::array data;
    for (const std::string& row : rows) data.emplace_back(row.c_str());
    // The symbol M stays the same for both targets, but the gem behind it has to suit the board it
    // lands on, so the prototype is picked from the target name.
    const std::string missing = target == "Reels" ? "MissingReel" : "MissingSquare";
    return "\"" + name + R"(": {"ApplyOperation": ")" + operation +
           R"(", "SymbolDefinitions": {"M": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": ")" + missing +
           R"("}]}}], "A": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "ABurst"}]}}]}, "PatternData": )" +
           boost::json::serialize(data) + "}";
}

std::string QueuePattern(const std::string& name, const std::string& target, const std::string& phase) {
    return R"({"_type": "QueuePattern", "_value": {"PatternName": ")" + name + R"(", "Phase": ")" + phase +
           R"(", "TargetBoard": ")" + target + R"(", "TransitionTime": 0.5}})";
}

// A reason is expected only when the level is certain to be stuck. Where something could still
// change the position, such as a powerup on the board, a reel mix that can itself bring missing
// reels, or a pattern still waiting for a later phase, the answer must be null.
TEST_F(KoGameLogicTest, LevelsThatCanNeverGiveAShotAreNamed) {
    const std::vector<std::string> allMissing(8, "MMMMMMM");
    std::vector<std::string> twoOpen = allMissing;
    // This leaves two neighbouring squares open in a single row, which is too little room for a
    // match even though the reels above them can shoot.
    twoOpen[0] = "  MMMMM";
    // Column 0 is the open one here, and column 6 in the next rows. Combined with the reel row
    // "MMMMMM ", whose only usable reel is column 6, the first gives gems that no reel stands over
    // and the second gives gems right under the working reel. That is why the two paired cases
    // below have opposite answers.
    const std::vector<std::string> firstColumn(8, " MMMMMM");
    const std::vector<std::string> lastColumn(8, "MMMMMM ");
    const std::vector<std::string> blank(8, "       ");
    std::vector<std::string> blankAndBurst = blank;
    blankAndBurst[7] = "A      ";
    // The phase defaults to level start, so the pattern has already been applied when the question
    // is asked. Only the last case changes it, to leave a pattern pending in the queue.
    struct Pattern {
        std::vector<std::string> Rows;
        std::string Operation;
        std::string Target;
        std::string Phase = "LevelStart";
    };
    struct Case {
        const char* Name;
        std::vector<Pattern> Patterns;
        const char* Reason;  // null: playable
        std::string Mixes = "";
    };
    const std::vector<Case> cases = {
        {"plain level", {}, nullptr},
        {"six reels blocked", {{{"MMMMMM "}, "Overwrite", "Reels"}}, nullptr},
        {"every reel blocked", {{{"MMMMMMM"}, "Overwrite", "Reels"}}, "no reel column can shoot"},
        {"every square missing", {{allMissing, "Overwrite", "MainBoard"}}, "the board has no room for a match"},
        {"two open squares", {{twoOpen, "Replace", "MainBoard"}}, "the board has no room for a match"},
        {"the open column under a blocked reel",
         {{firstColumn, "Replace", "MainBoard"}, {{"MMMMMM "}, "Overwrite", "Reels"}},
         "the board has no room for a match"},
        {"one column of gems", {{firstColumn, "Replace", "MainBoard"}}, nullptr},
        {"one column of gems under its reel",
         {{lastColumn, "Replace", "MainBoard"}, {{"MMMMMM "}, "Overwrite", "Reels"}},
         nullptr},
        {"the board emptied", {{blank, "Overwrite", "MainBoard"}}, "no square of the board can make a match"},
        {"one column emptied", {{firstColumn, "Overwrite", "MainBoard"}}, "no square of the board can make a match"},
        {"the board emptied but for a powerup", {{blankAndBurst, "Overwrite", "MainBoard"}}, nullptr},
        {"the board emptied, with reels that may all be blocked after a spin",
         {{blank, "Overwrite", "MainBoard"}},
         nullptr,
         R"("GemMixTable": {"Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]},
             "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                      {"GemGroup": {"Pieces": [{"Prototype": "MissingReel"}]}}]}})"},
        {"the board emptied and filled when play waits",
         {{blank, "Overwrite", "MainBoard"}, {{"MMMMMMM"}, "Replace", "MainBoard", "WaitForAction"}},
         nullptr},
    };
    for (const Case& c : cases) {
        std::string patterns;
        std::string payloads;
        for (std::size_t i = 0; i < c.Patterns.size(); ++i) {
            const Pattern& pattern = c.Patterns[i];
            // Patterns are named P0, P1 and so on by position, and each queue payload uses the
            // same name, so a case can hold several patterns without a clash. The payloads keep
            // the order in which the case lists them.
            const std::string name = "P" + std::to_string(i);
            patterns += (i == 0 ? "" : ", ") + StartPattern(name, pattern.Rows, pattern.Operation, pattern.Target);
            payloads += (i == 0 ? "" : ", ") + QueuePattern(name, pattern.Target, pattern.Phase);
        }
        const std::string json =
            Level("{" + WithStart(payloads) + (patterns.empty() ? "" : ", \"PatternTable\": {" + patterns + "}") +
                  (c.Mixes.empty() ? "" : ", " + c.Mixes) + "}");
        auto logic = Load(json);
        // Asking whether a level is playable must be free of side effects. Since the dump holds
        // the generator's next value, even a trial spin that put the gems back but used the game's
        // own random numbers would show up here.
        const std::string before = Dump(*logic);
        const char* reason = logic->UnplayableReason();
        // The reasons are C strings, and comparing them directly would compare addresses. A null
        // reason cannot be turned into a std::string either, so it is mapped to a word of its own
        // first.
        EXPECT_EQ(reason == nullptr ? std::string("playable") : std::string(reason),
                  c.Reason == nullptr ? std::string("playable") : std::string(c.Reason))
            << c.Name;
        EXPECT_EQ(Dump(*logic), before) << c.Name << ": the question changed the game";
    }
}

TEST_F(KoGameLogicTest, GoldAndHardnessFollowTheSettings) {
    struct Case {
        bool useHard;
        bool levelHard;
        bool hard;
        int gold;
    };
    // A level counts as hard only when the level says so and the settings allow it. With the
    // setting off, a hard level still pays the ordinary 50; with both on it pays 100.
    for (const Case& c : {Case{false, true, false, 50}, Case{true, true, true, 100}, Case{true, false, false, 50}}) {
        Settings settings;
        settings.UseHardLevelSettings = c.useHard;
        auto logic = Load(Level(c.levelHard ? R"({"IsHard": true})" : "{}"), 7, settings);
        EXPECT_EQ(logic->IsHardLevel(), c.hard);
        EXPECT_EQ(logic->GetBaseGold(), c.gold);
        EXPECT_EQ(logic->GoldAward, c.gold);
    }
}

TEST_F(KoGameLogicTest, MechanicsAreSortedLowerCaseAndUnique) {
    // Each entry tests one rule. BlueNormal is in both mixes but may be listed once, Chest has
    // weight 0 and can never be drawn, and Lava occurs only in a pattern that deletes. The Makers
    // pattern counts although no event queues it.
    const std::string json = Level(R"({
        "GemMixTable": {
            "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}},
                                      {"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                      {"Weight": 0, "GemGroup": {"Pieces": [{"Prototype": "Chest"}]}}]},
            "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                     {"GemGroup": {"Pieces": [{"Prototype": "Wild"}]}}]}},
        "PatternTable": {
            "Makers": {"SymbolDefinitions": {
                "F": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "FrogMaker", "TimeUntilAction": -1}]}}],
                "I": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "IceMaker"}]}}],
                "M": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "MissingSquare"}]}}]},
                "PatternData": ["FIM"]},
            "Gone": {"ApplyOperation": "Delete", "SymbolDefinitions": {
                "L": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "Lava"}]}}]}, "PatternData": ["L"]}}})");
    auto logic = Load(json);
    const std::shared_ptr<VoJsonList>& mechanics = logic->LevelMechanics();
    ASSERT_NE(mechanics, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < mechanics->Count(); ++i) names.push_back(mechanics->GetString(i).value_or("?"));
    // "ice" is listed although no gem in the level has that prototype, so a maker contributes what
    // it makes as well as its own name. The frog maker, with its TimeUntilAction of -1,
    // contributes only itself. Missing squares are no mechanic and stay out.
    EXPECT_EQ(names, (std::vector<std::string>{"bluenormal", "frogmaker", "ice", "icemaker", "rednormal", "wild"}));
}

TEST_F(KoGameLogicTest, HostileMixesLeaveSquaresEmptyAndLog) {
    struct Case {
        const char* name;
        std::string overrides;
    };
    const Case cases[] = {
        {"no board mix names", R"({"BoardMixNames": []})"},
        {"unknown board mix", R"({"BoardMixNames": ["Nowhere"]})"},
        {"inactive board mix", R"({"GemMixTable": {"Board": {"Active": false, "MixElements": [{"GemGroup": {"Pieces":
             [{"Prototype": "BlueNormal"}]}}]}, "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "Wild"}]}}]}}})"},
        {"all-zero weights", R"({"GemMixTable": {"Board": {"MixElements": [{"Weight": 0, "GemGroup": {"Pieces":
             [{"Prototype": "BlueNormal"}]}}]}, "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "Wild"}]}}]}}})"},
        {"no reel mixes", R"({"ReelMixNames": [], "BoardMixNames": []})"},
    };
    // The failure hook is shared by the whole process, so it is replaced for these cases and put
    // back at the end; otherwise later tests would have their assertions swallowed.
    VoAssert::SetFailureHook([](const std::string&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capture is made anew for each case and before loading, so messages logged by an
        // earlier case cannot satisfy the check for this one.
        KoLogCapture log;
        auto logic = Load(Level(c.overrides));
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 8; ++y) {
                EXPECT_EQ(logic->Board().GetGemAt(x, y, 0), nullptr);
            }
        }
        // The count is still 7 times 5 times 0.8, even with a reel mix of nothing but Wild or with
        // no reel mix at all. It depends on the usable columns and the spins, not on what the
        // reels can show.
        EXPECT_EQ(logic->MovesRemaining(), 28);
        EXPECT_FALSE(log.sink->Texts().empty());
    }
    VoAssert::SetFailureHook(nullptr);
}

TEST_F(KoGameLogicTest, MissingSpotOrConfigThrowsAfterAsserting) {
    std::vector<std::string> assertions;
    // The hook holds a reference to the local vector, so it has to be removed before this test
    // returns.
    VoAssert::SetFailureHook([&assertions](const std::string& message) { assertions.push_back(message); });
    KoGameLogic logic;
    EXPECT_THROW(logic.LoadLevel(nullptr, Settings{}), std::invalid_argument);
    EXPECT_THROW(logic.LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::NoSpot()), Settings{}),
                 std::invalid_argument);
    // The spot exists here but has no config level behind it, which is a different failure from a
    // null spot or from NoSpot(); all three must end in the same exception.
    EXPECT_THROW(logic.LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromConfigLevel(nullptr)),
                                 Settings{}),
                 std::invalid_argument);
    VoAssert::SetFailureHook(nullptr);
    // This is a lower bound because one failed load may report more than one assertion.
    EXPECT_GE(assertions.size(), 3u);
}

TEST_F(KoGameLogicTest, LookaheadCopyLeavesTheSourceUntouched) {
    const std::string json =
        Level("{" + BlockReels(3) + ", " +
              WithStart(QueueGoal("Goal1"), BlueGoal("Goal1", 5) + ", " + BlueGoal("Goal2", 5)) + "}");
    auto live = Load(json, 99);
    // The queued entry holds a pointer to the live game's reels. A copy that kept that pointer
    // would block the live reels when it applied its own queue, so copying has to redirect it to
    // the copy's reels. The entry is added before the dump, so the queue's length is compared as
    // well.
    live->QueuedPatterns_BeforePieceDrop.push_back({"Blocked", {0, 0}, {0, 0}, &live->Reels(), 0.0f, false, false});
    const std::string before = Dump(*live);
    {
        std::unique_ptr<KoGameLogic> copy = live->MakeCopyForAI();
        EXPECT_EQ(copy->GoalEventName, "Goal1");
        // The copy does not take over the live game's move count; it holds the same -1 as a logic
        // that has not been loaded.
        EXPECT_EQ(copy->MovesRemaining(), -1);
        EXPECT_FALSE(copy->ReallyPlaying);
        // The copy draws what the live game will draw next.
        VoRandomGenerator next(live->RandomState());
        EXPECT_EQ(copy->RandomState().value(), next.value());

        // From here on the copy is changed in each way that could leak back: its reels, its board,
        // its current goal, an event flag in its level definition and its level-start behaviours.
        // The live game is compared only afterwards.
        for (KoMoveResults* result : copy->ApplyPatterns(copy->QueuedPatterns_BeforePieceDrop)) result->Dispose();
        EXPECT_EQ(copy->Reels().GetGemAt(0, 0, 0)->GetTopmostPiece()->DebugIdentifier, "MissingReel");
        copy->Board().RemoveGemAt(0, 0, 0);
        copy->NextGoalEventName = "Goal2";
        copy->CheckGameOver()->Dispose();
        copy->LevelDefinition().GetNamedEvent("Goal1")->Active = false;
        copy->RunLevelStartBehaviors();
        // Although the copy has just switched to Goal2, it has recorded no goal analytics.
        // Lookahead therefore cannot add goals to the data that describe the real game.
        EXPECT_EQ(copy->GoalData().Count(), 0);
    }
    // The comparison stands outside the block so that it also covers the copy's destruction, which
    // must not free or alter anything the live game still uses.
    EXPECT_EQ(Dump(*live), before);
    EXPECT_EQ(live->GoalData().Count(), 1);
}

// ---- the game config and the player's record -------------------------------------

class GameMain : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        // The player is built with the game's own data type, so that KoPlayerManager::Data() can
        // offer fields such as PuzzleAttempts.
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }
};

// Assets are found in two steps. The game config's LevelTable names an id such as "g-1", and this
// table turns the id into a path. The paths here carry the StreamingAssets prefix, while the
// fixture writes the files under the shorter "Config/..." names.
constexpr const char* kLookup = R"({"LookupTable": {
        "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
        "g-1": "Assets/StreamingAssets/Config/Puzzles/Level1.voconfig",
        "g-2": "Assets/StreamingAssets/Config/Puzzles/Level2.voconfig",
        "g-3": "Assets/StreamingAssets/Config/Puzzles/Level3.voconfig"},
    "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"}})";

class KoGameLogicConfigTest : public KoGameLogicTest {
protected:
    void SetUp() override {
        KoGameLogicTest::SetUp();
        VoAssetDatabase::UnloadAllAssets();
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", kLookup);
        // Level 1 computes 8 moves (two usable reels, 5 spins) and loses 10;
        // level 2 keeps its 30 and gains 2; level 3 has no adjustment.
        const std::string eight = Level("{" + BlockReels(5) + ", " + WithStart(QueueReelPattern("Blocked")) + "}");
        folders.Packaged("Config/Puzzles/Level1.voconfig", eight);
        folders.Packaged("Config/Puzzles/Level2.voconfig", Level(R"({"InitialMoves": 30})"));
        folders.Packaged("Config/Puzzles/Level3.voconfig", Level(R"({"InitialMoves": 30})"));
        // Preferences are kept in memory and replaced for each test, so a player record saved by
        // one test cannot reach the next or touch a real store.
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        VoPlayerManager::SetMain(&main);
        VoPlayerManager::Instance().ResetForTests();
    }
    void TearDown() override {
        VoPlayerManager::Instance().ResetForTests();
        // The manager holds a plain pointer to a member of this fixture, so it must be cleared
        // before the fixture is destroyed.
        VoPlayerManager::SetMain(nullptr);
        VoAssetDatabase::UnloadAllAssets();
        KoGameLogicTest::TearDown();
    }

    void WriteGameConfig(int reliefAttempt) {
        folders.Packaged("Config/PelloraConfig.voconfig",
                         R"({"LevelTable": {"Level1": "g-1", "Level2": "g-2", "Level3": "g-3"},
                             "UserRelief_AttemptNumber": )" +
                             std::to_string(reliefAttempt) + R"(,
                             "MoveAdjustments": [{"FirstLevel": 1, "LastLevel": 1, "Adjustment": -10},
                                                 {"FirstLevel": 2, "LastLevel": 2, "Adjustment": 2}]})");
        // Anything already loaded is dropped after writing, so the next lookup reads the new file
        // rather than an earlier config. SetUp does not write a game config, so each test has to
        // call this before it loads a level by number.
        VoAssetDatabase::UnloadAllAssets();
    }

    ConfigFolders folders;
    GameMain main;
};

TEST_F(KoGameLogicConfigTest, MainSequenceLevelsGetTheirAdjustmentButNeverStartLost) {
    WriteGameConfig(3);
    struct Case {
        int level;
        int moves;
    };
    // Level 1 computes 2 times 5 times 0.8, which is 8; the adjustment of -10 would make it -2,
    // and the result is raised to 1 so that the level does not begin lost. Level 2 gives 30 plus
    // 2, and level 3 lies outside both ranges and keeps 30.
    for (const Case& c : {Case{1, 1}, Case{2, 32}, Case{3, 30}}) {
        SCOPED_TRACE(c.level);
        KoGameLogic logic;
        logic.LoadLevel(KoProgressSpot::SpotFromLevelNumber(c.level));
        EXPECT_EQ(logic.MovesRemaining(), c.moves);
        EXPECT_FALSE(logic.IsLost());
    }
    // The same file opened directly gets no adjustment.
    KoGameLogic direct;
    direct.LoadLevel(KoProgressSpot::SpotFromConfigLevel(KoProgressSpot::GetConfigDataForMainSequenceLevel(1)));
    EXPECT_EQ(direct.MovesRemaining(), 8);
}

TEST_F(KoGameLogicConfigTest, ReliefCountsEarlierAttemptsOnlyWhenReallyPlaying) {
    struct Case {
        int reliefAttempt;
        int earlierAttempts;
        bool reallyPlaying;
        bool relief;
    };
    // Relief is on when the current attempt, counted as earlier attempts plus one, has reached the
    // configured number. With 3 configured, one earlier attempt makes this the second and gives no
    // relief, while two make it the third and do. A negative number turns relief off. When not
    // really playing, earlier attempts count as zero, so 9 of them still make a first attempt: too
    // few for 3, enough for 1.
    const Case cases[] = {
        {3, 0, true, false},  {3, 1, true, false}, {3, 2, true, true},   {3, 9, true, true},
        {-1, 9, true, false}, {0, 0, true, true},  {3, 9, false, false}, {1, 9, false, true},
    };
    // The config is needed to find level 3 by its number, but its relief value of 3 must lose to
    // the settings passed in. The case with -1 and 9 earlier attempts shows this, as 3 would have
    // switched relief on.
    WriteGameConfig(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.reliefAttempt << " " << c.earlierAttempts << " " << c.reallyPlaying);
        KoPlayerManager::Data()->PuzzleAttempts->SetValue(c.earlierAttempts);
        Settings settings;
        settings.UserRelief_AttemptNumber = c.reliefAttempt;
        KoGameLogic logic;
        // This has to be set before loading, because LoadLevel is where the attempts are read and
        // relief is decided.
        logic.ReallyPlaying = c.reallyPlaying;
        logic.LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromLevelNumber(3)), settings);
        EXPECT_EQ(logic.DynamicUserReliefOn, c.relief);
    }
}

}  // namespace
