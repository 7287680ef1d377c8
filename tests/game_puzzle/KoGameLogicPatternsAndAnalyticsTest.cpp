// One-by-one patterns, highlight slides, UI enable actions, the player's UI
// actions and the level analytics dictionary.

#include <string>
#include <vector>

#include "engine/config/appconfig/VoAppConfig.h"
#include "engine/config/containers/VoJsonDictionary.h"
#include "engine/config/containers/VoJsonList.h"
#include "game/config/KoConfigHilightSlide.h"
#include "game/puzzle/level/KoEventPayloadEnableUI.h"
#include "game/puzzle/results/KoMoveResultsApplyPattern.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "tests/game_puzzle/KoGameLogicToolsTestSupport.h"

namespace {

using namespace tools_test;
using Reason = KoMoveResultsStateEntry::Reason;
using State = KoGameLogic::UIElementState;
using UIType = KoEventPayloadEnableUI::UIType;

// A stone for the board and a wild for the reels, both at square (0, 0).
const char* Patterns = R"({"PatternTable": {
    "BoardP": {"SymbolDefinitions": {"S": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "Stone"}]}}]},
               "PatternData": ["S"]},
    "ReelP": {"SymbolDefinitions": {"W": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "Wild"}]}}]},
              "PatternData": ["W"]}}})";

// The entry keeps a bare pointer to the board it is given, so that board has to outlive the entry.
// Here it is one of the boards of the game whose list receives the entry. The offset defaults to
// (0, 0), which leaves the pattern on its own squares.
KoGameLogic::QueuedPattern Queued(const std::string& name, KoBoard& board, VoPointInt2d offset = {0, 0}) {
    KoGameLogic::QueuedPattern pattern;
    pattern.PatternName = name;
    pattern.Offset = offset;
    pattern.TargetBoard = &board;
    return pattern;
}

// Only the last direct child is looked at. The count is checked first so that an entry without
// children gives false instead of asking for index -1, and a last child of another type also gives
// false. The result itself must not be null.
bool EndsWithCounting(KoMoveResults* result) {
    const int count = result->GetNumberOfResultingActions();
    const auto* last = count > 0 ? result->ResultingAction(count - 1)->As<KoMoveResultsStateEntry>() : nullptr;
    return last != nullptr && last->Initiator == Reason::CountingMechanics;
}

TEST_F(ToolsTest, EachQueuedPatternIsAppliedOnceOnItsOwnBoard) {
    auto logic = Load(Level(Patterns));
    // The reel entry is put first on purpose: a request for a board pattern then has to search
    // past it instead of taking the front of the list.
    logic->QueuedPatterns_WaitForAction = {Queued("ReelP", logic->Reels(), {3, 0}),
                                           Queued("BoardP", logic->Board(), {2, 4})};

    // The flag chooses which entries count: true takes one aimed at the board, false one aimed at
    // the reels. The list is passed in and shortened by the call.
    Tree board(logic->DequeueOnePattern(logic->QueuedPatterns_WaitForAction, true));
    ASSERT_NE(board.get(), nullptr);
    EXPECT_TRUE(board->Is<KoMoveResultsApplyPattern>());
    EXPECT_TRUE(EndsWithCounting(board.get()));
    // The stone sits at (0, 0) in the pattern, so the offset (2, 4) brings it to (2, 4) on the
    // board.
    EXPECT_TRUE(TopHas(logic->Board(), {2, 4, 0}, Tag::Stone));
    ASSERT_EQ(logic->QueuedPatterns_WaitForAction.size(), 1u);
    EXPECT_EQ(logic->QueuedPatterns_WaitForAction[0].PatternName, "ReelP");

    // A request that finds nothing returns null and must leave the reel entry queued, because the
    // next request, for the reels, still needs it.
    EXPECT_EQ(logic->DequeueOnePattern(logic->QueuedPatterns_WaitForAction, true), nullptr);
    EXPECT_EQ(logic->QueuedPatterns_WaitForAction.size(), 1u) << "no board pattern left: nothing changes";

    Tree reel(logic->DequeueOnePattern(logic->QueuedPatterns_WaitForAction, false));
    ASSERT_NE(reel.get(), nullptr);
    EXPECT_TRUE(TopHas(logic->Reels(), {3, 0, 0}, Tag::Wild));
    EXPECT_TRUE(logic->QueuedPatterns_WaitForAction.empty());
    EXPECT_EQ(logic->DequeueOnePattern(logic->QueuedPatterns_WaitForAction, false), nullptr);
}

TEST_F(ToolsTest, PatternsBeforeThePieceDropMarkTheirGemsAndMissingOnesAreSkipped) {
    auto logic = Load(Level(Patterns));
    // The name Nowhere has no entry in the pattern table. It comes first so that one call has to
    // drop it and go on to BoardP; both entries are gone afterwards.
    logic->QueuedPatterns_BeforePieceDrop = {Queued("Nowhere", logic->Board()), Queued("BoardP", logic->Board())};
    Tree applied(logic->DequeueOnePattern(logic->QueuedPatterns_BeforePieceDrop, true));
    ASSERT_NE(applied.get(), nullptr);
    EXPECT_TRUE(logic->QueuedPatterns_BeforePieceDrop.empty());
    int created = 0;
    // This walks the direct children only. The check for the mark runs once for each created piece
    // found, so it would pass unnoticed if there were none.
    for (int i = 0; i < applied->GetNumberOfResultingActions(); ++i) {
        if (const auto* gem = applied->ResultingAction(i)->As<KoMoveResultsGemPieceCreated>()) {
            ++created;
            EXPECT_TRUE(gem->CreatedPiece()->HasTag(Tag::JustMade));
        }
    }
    // BoardP holds a single stone, so exactly one created piece is expected. This also proves that
    // the check inside the loop ran.
    EXPECT_EQ(created, 1);

    // The same pattern from another list leaves its gems unmarked.
    logic->QueuedPatterns_WaitForAction = {Queued("BoardP", logic->Board(), {1, 1})};
    // The offset (1, 1) keeps this stone away from the marked one at (0, 0), so the square read
    // below holds only what this call made.
    Tree later(logic->DequeueOnePattern(logic->QueuedPatterns_WaitForAction, true));
    ASSERT_NE(later.get(), nullptr);
    EXPECT_FALSE(logic->Board().GetGemAt(1, 1, 0)->GetTopmostPiece()->HasTag(Tag::JustMade));
}

TEST_F(ToolsTest, DimmerSlidesApplyBoardThenReelPatternsAndKeepTheirList) {
    auto logic = Load();
    // Without slides the answer is null, not an entry without children, so a caller has to test
    // for it.
    EXPECT_EQ(logic->ApplyDimmerSlides({}), nullptr);
    KoGameLogic::SharedRecords<KoConfigHilightSlide> slides = {
        KoDecoded<KoConfigHilightSlide>(R"({"BoardPattern": {"PatternData": ["H"]},
                                            "ReelPattern": {"PatternData": [" P"]}})")};
    // The second pass uses the same list again. Unlike the queued patterns above, slides are not
    // used up, so both passes must give the same two children.
    for (int call = 0; call < 2; ++call) {
        Tree entry(logic->ApplyDimmerSlides(slides));
        ASSERT_NE(entry.get(), nullptr);
        EXPECT_EQ(entry->As<KoMoveResultsStateEntry>()->Initiator, Reason::ChangeDimmerSettings);
        ASSERT_EQ(entry->GetNumberOfResultingActions(), 2);
        // The order of the children is part of the result: the board pattern comes first, the reel
        // pattern second.
        const auto* board = entry->ResultingAction(0)->As<KoMoveResultsApplyPattern>();
        const auto* reel = entry->ResultingAction(1)->As<KoMoveResultsApplyPattern>();
        ASSERT_TRUE(board && reel);
        ASSERT_NE(board->Pattern(), nullptr);
        // The slide's JSON gives neither pattern a name, so these names are filled in on the way
        // to the result, one for each kind.
        EXPECT_EQ(board->Pattern()->Name, "Anonymous Dimmer Board Pattern");
        EXPECT_EQ(reel->Pattern()->Name, "Anonymous Dimmer Reel Pattern");
    }
    EXPECT_EQ(slides.size(), 1u);
}

TEST_F(ToolsTest, UIChangesSetButtonAndSquareStatesInOrder) {
    auto logic = Load();
    auto squares =
        std::make_shared<const std::vector<VoPointInt2d>>(std::vector<VoPointInt2d>{{1, 2}, {6, 7}, {7, 0}, {-1, 3}});
    const std::vector<KoUIEnableAction> actions = {
        {UIType::SpinButton, nullptr, State::Disabled},          {UIType::HammerTrick, nullptr, State::Enabled},
        {UIType::ShifterTrick, nullptr, State::Disabled},        {UIType::QuitButton, nullptr, State::Enabled},
        {UIType::MenuButton, nullptr, State::Disabled},          {UIType::AllBoardSquares, nullptr, State::Disabled},
        {UIType::SpecificBoardSquares, squares, State::Enabled}, {UIType::SpinButton, nullptr, State::Enabled},
    };
    // Order matters twice in this list. All squares are disabled before some are enabled again,
    // and the spin button is disabled first and enabled last. The square list also holds (-1, 3),
    // which is not on the board and must be passed over without writing a state.
    logic->ApplyUIChanges(actions);
    EXPECT_EQ(logic->SpinButtonState, State::Enabled) << "the later action wins";
    EXPECT_EQ(logic->HammerButtonState, State::Enabled);
    EXPECT_EQ(logic->ShifterButtonState, State::Disabled);
    EXPECT_EQ(logic->QuitButtonState, State::Enabled);
    EXPECT_EQ(logic->MenuButtonState, State::Disabled);
    EXPECT_EQ(logic->BoardButtonStates[1][2], State::Enabled);
    EXPECT_EQ(logic->BoardButtonStates[6][7], State::Enabled);
    // Squares outside the specific list keep what the action for all squares gave them, so (0, 0)
    // and (6, 6) stay disabled while the neighbour (6, 7) is enabled.
    EXPECT_EQ(logic->BoardButtonStates[0][0], State::Disabled);
    EXPECT_EQ(logic->BoardButtonStates[6][6], State::Disabled);
    EXPECT_EQ(actions.size(), 8u);
}

TEST_F(ToolsTest, UIActionsReachTheLevelEvents) {
    auto logic = Load(Level(R"({"EventTable": {"Spun": {
        "Conditions": [{"_type": "UIAction", "_value": {"ActionType": "SpinButton"}}],
        "Payloads": [{"_type": "SetInfiniteMoves", "_value": {"Infinite": true}}]}}})"));
    // The event waits for the spin button. A tap on a board cell still yields a result that
    // carries its square, but must not set off the payload.
    Tree board(logic->OnUIAction(KoMoveResultsUIAction::Reason::BoardCell, {2, 2}));
    ASSERT_TRUE(board->Is<KoMoveResultsUIAction>());
    EXPECT_EQ(board->As<KoMoveResultsUIAction>()->BoardPosition, VoPointInt2d(2, 2));
    EXPECT_FALSE(logic->InfiniteMoves);
    // The same call with the matching reason fires the event, and its payload has already changed
    // the game when the call returns.
    Tree spin(logic->OnUIAction(KoMoveResultsUIAction::Reason::SpinButton, {0, 0}));
    EXPECT_TRUE(logic->InfiniteMoves);
}

// ---- level analytics ------------------------------------------------------------------

std::string Text(const VoJsonDictionary& data, const std::string& key) {
    // Two different placeholders keep a missing key apart from a key whose value is null, so a
    // failing comparison shows which of the two happened.
    return data.GetString(key, std::string("<absent>")).value_or("<null>");
}

TEST_F(ToolsTest, LevelAnalyticsWritesEveryKeyInOrder) {
    auto logic = Load();
    const std::shared_ptr<VoJsonDictionary> data = logic->GetLevelAnalyticsData();
    const std::vector<std::string> keys = {"level_num",
                                           "level_key",
                                           "level_type",
                                           "level_mechanics",
                                           "goal",
                                           "goal_progress",
                                           "moves_remaining",
                                           "spins_made",
                                           "wilds_spun",
                                           "reel_cleared",
                                           "match_stats",
                                           "total_moves_made_before_continue",
                                           "total_moves_made_after_continue",
                                           "bursts_used",
                                           "relief_level",
                                           "no_wilds",
                                           "power_ups_used",
                                           "boosts",
                                           "tuning_version",
                                           "target_win_rate",
                                           "loading_time"};
    // The whole key list is compared, so a key that is added, dropped or moved fails here, and the
    // list above has to change with it.
    EXPECT_EQ(data->Keys(), keys);
    // Numbers are written as text, which is why the counts in these tests are compared with
    // strings.
    EXPECT_EQ(Text(*data, "moves_remaining"), "20");
    EXPECT_EQ(Text(*data, "level_key"), "test");
    EXPECT_EQ(Text(*data, "target_win_rate"), "0");
    EXPECT_EQ(data->GetList("level_mechanics")->Count(), logic->LevelMechanics()->Count());
    const VoJsonDictionary* used = data->GetDictionary("bursts_used");
    ASSERT_NE(used, nullptr);
    // Nothing has been played yet, but each kind still has its key, with the text 0 as its count.
    // A reader need not handle a missing kind.
    EXPECT_EQ(used->Keys(), (std::vector<std::string>{"horizontal", "vertical", "area", "super", "combo"}));
    EXPECT_EQ(Text(*used, "combo"), "0");
    const VoJsonDictionary* tools = data->GetDictionary("power_ups_used");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->Keys(), (std::vector<std::string>{"shifters", "hammers", "continues"}));
}

TEST_F(ToolsTest, MatchStatisticsAndTheContinueSplit) {
    // The field beforeContinue is the number of matches made before the player continued, and 0
    // stands for no continue. With six matches, 4 splits them into 4 and 2, while 0 puts all six
    // before the continue and none after it.
    struct Case {
        std::vector<int> sizes;
        int beforeContinue;
        const char *min, *max, *average, *median, *before, *after;
    };
    // The sizes are not sorted, so the median has to sort them first: 3, 5, 4, 8 becomes 3, 4, 5,
    // 8, and the two middle values give 4.50. An odd count takes the middle value, so 5, 3, 3
    // gives 3.00, and its average is 11 / 3, or 3.67. The empty list must give zeros and not
    // divide by its count.
    const Case cases[] = {
        {{3, 5, 4, 8}, 0, "3", "8", "5.00", "4.50", "4", "0"},
        {{}, 0, "0", "0", "0.00", "0.00", "0", "0"},
        {{5, 3, 3}, 0, "3", "5", "3.67", "3.00", "3", "0"},
        {{3, 3, 4, 3, 5, 6}, 0, "3", "6", "4.00", "3.50", "6", "0"},
        {{3, 3, 4, 3, 5, 6}, 4, "3", "6", "4.00", "3.50", "4", "2"},
        // 33 / 8 is exactly 4.125: the half rounds away from zero.
        {{3, 3, 3, 3, 4, 4, 5, 8}, 0, "3", "8", "4.13", "3.50", "8", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.sizes) + " continue after " + std::to_string(c.beforeContinue));
        // Each case gets a new game, so sizes written for one case cannot reach the next.
        auto logic = Load();
        // The sizes and the split are written straight into the game's state, so no board has to
        // be built that would produce them.
        Access::MatchSizes(*logic) = c.sizes;
        Access::MatchesBeforeContinue(*logic) = c.beforeContinue;
        const std::shared_ptr<VoJsonDictionary> data = logic->GetLevelAnalyticsData();
        const VoJsonDictionary* stats = data->GetDictionary("match_stats");
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(Text(*stats, "min"), c.min);
        EXPECT_EQ(Text(*stats, "max"), c.max);
        EXPECT_EQ(Text(*stats, "average"), c.average);
        EXPECT_EQ(Text(*stats, "median"), c.median);
        EXPECT_EQ(Text(*data, "total_moves_made_before_continue"), c.before);
        EXPECT_EQ(Text(*data, "total_moves_made_after_continue"), c.after);
    }
}

TEST_F(ToolsTest, ReliefWildsTuningVersionAndBoostsReadTheLevelAndSettings) {
    KoGameLogic::Settings settings;
    // The third field decides whether a boost is reported at all: startbursts has false there and
    // is missing from the keys below. The last field is the level at which the boost unlocks.
    settings.Boosts = {{"doublelasers", 7, true, 0}, {"startbursts", 3, false, 0}, {"startbombs", 6, true, 5}};
    auto logic = Load(Level(R"({"TuningVersion": "t-42"})"), settings);
    logic->DynamicUserReliefOn = false;
    std::shared_ptr<VoJsonDictionary> data = logic->GetLevelAnalyticsData();
    EXPECT_EQ(Text(*data, "relief_level"), "1.0f");
    EXPECT_EQ(Text(*data, "tuning_version"), "t-42");
    EXPECT_TRUE(data->GetBool("no_wilds"));
    const VoJsonDictionary* boosts = data->GetDictionary("boosts");
    ASSERT_NE(boosts, nullptr);
    EXPECT_EQ(boosts->Keys(), (std::vector<std::string>{"doublelasers", "startbombs"}));
    // Not the player's attempt: nothing tapped or enabled is read.
    const VoJsonList* bomb = boosts->GetList("startbombs");
    ASSERT_NE(bomb, nullptr);
    ASSERT_EQ(bomb->Count(), 3);
    // The first element tells whether the boost is unlocked. It is 0 here, but 1 for doublelasers
    // below, whose unlock level is 0.
    EXPECT_EQ(bomb->GetString(0).value_or(""), "0") << "a level without a number is below unlock level 5";
    EXPECT_EQ(bomb->GetString(1).value_or(""), "0");
    EXPECT_EQ(boosts->GetList("doublelasers")->GetString(0).value_or(""), "1");

    // The data is asked for again because a dictionary holds the state at the time of its call;
    // the one fetched above is not used for the new setting.
    logic->DynamicUserReliefOn = true;
    EXPECT_EQ(Text(*logic->GetLevelAnalyticsData(), "relief_level"), "2.00");

    // A level with an empty tuning version reports the application's bundle version instead, so
    // the key is still filled.
    Access::TuningVersion(*logic).clear();
    EXPECT_EQ(Text(*logic->GetLevelAnalyticsData(), "tuning_version"),
              VoAppConfig::Instance()->BundleVersion->Value().value_or(""));
}

TEST_F(ToolsTest, NoWildsLooksAtWildWeightsOfTheReelMixes) {
    // The weight is pasted into the JSON as text and read there as a number. The board mix has no
    // wild in either level, so the answer depends on the reel mix alone.
    auto reels = [](const char* weight) {
        return Level(std::string(R"({"GemMixTable": {
            "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]},
            "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}},
                                     {"Weight": )") +
                     weight + R"(, "GemGroup": {"Pieces": [{"Prototype": "Wild"}]}}]}}})");
    };
    // Listing a wild is not enough: with weight 0 it cannot be drawn, so the level counts as
    // having no wilds. Any weight above 0, such as 0.5 below, turns the answer to false.
    EXPECT_TRUE(Load(reels("0"))->GetLevelAnalyticsData()->GetBool("no_wilds"));
    EXPECT_FALSE(Load(reels("0.5"))->GetLevelAnalyticsData()->GetBool("no_wilds"));
}

}  // namespace
