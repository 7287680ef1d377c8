// Design rules of the payload records of level events, each kind's texts in
// its fixed order, checked inside a stand-in level and outside any level.

#include "KoEventPayloadTestSupport.h"

#include <string>
#include <vector>

namespace {

const std::string kNoLevel = "Can't find a level that this is part of.";

// A payload's JSON and the whole text its rule must return; an empty text means it passes.
struct RuleCase {
    std::string Json;
    std::string Text;
};

void ExpectRules(std::string_view type, const std::vector<RuleCase>& cases) {
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(std::string(type) + " " + c.Json);
        EXPECT_EQ(KoRuleInLevel(type, c.Json), c.Text);
    }
}

class KoEventPayloadRulesTest : public KoGemContentTest {};

TEST_F(KoEventPayloadRulesTest, GemMix) {
    // The name looked up is appended to this prefix, so an empty name leaves the bare prefix, and
    // "reel" is reported because the lookup is case-sensitive.
    const std::string missing = "Event payload gem mix refers to non-existent gem mix: ";
    ExpectRules("GemMix", {
                              {R"({"MixName": "Reel"})", ""},
                              {R"({"MixName": "Board", "Activated": false})", ""},
                              {R"({})", "Event payload gem mix has undefined mix name."},
                              {R"({"MixName": null})", "Event payload gem mix has undefined mix name."},
                              // An empty name is looked up like any other.
                              {R"({"MixName": ""})", missing},
                              {R"({"MixName": "reel"})", missing + "reel"},
                          });
    EXPECT_EQ(KoRuleAlone("GemMix", R"({"MixName": "Reel"})"), kNoLevel);
    // A missing name would give the undefined text inside a level. Getting the level text here
    // shows that the level is looked for before the name is examined.
    EXPECT_EQ(KoRuleAlone("GemMix", R"({})"), kNoLevel);
}

TEST_F(KoEventPayloadRulesTest, Event) {
    // Unlike a gem mix, an empty event name counts as undefined and is never looked up, so
    // missing, null and empty share this text.
    const std::string undefined = "Event payload event refers to has undefined event name.";
    ExpectRules("Event", {
                             {R"({"EventName": "Goal2"})", ""},
                             // The event holding the payload may name itself.
                             {R"({"EventName": "Host", "Activated": false})", ""},
                             {R"({})", undefined},
                             {R"({"EventName": ""})", undefined},
                             {R"({"EventName": null})", undefined},
                             {R"({"EventName": "Goal4"})", "Event payload event refers to non-existent event: Goal4"},
                         });
    EXPECT_EQ(KoRuleAlone("Event", R"({"EventName": ""})"), kNoLevel);
}

TEST_F(KoEventPayloadRulesTest, QueueGoal) {
    // For an event that exists but is still active. Goal2 is inactive and passes, Goal3 and Host
    // are refused with this text, and Goal9 gets the other one because existence is settled first.
    const std::string active = "Event payload queue goal refers to event that hasn't been marked inactive: ";
    ExpectRules("QueueGoal",
                {
                    {R"({"GoalEventName": "Goal2"})", ""},
                    {R"({"GoalEventName": "Goal2", "Present": false})", ""},
                    // No further goal.
                    {R"({"GoalEventName": ""})", ""},
                    {R"({})", ""},
                    {R"({"GoalEventName": null})", ""},
                    {R"({"GoalEventName": "Goal3"})", active + "Goal3"},
                    {R"({"GoalEventName": "Host"})", active + "Host"},
                    {R"({"GoalEventName": "Goal9"})", "Event payload queue goal refers to non-existent event: Goal9"},
                });
    // An empty goal passes inside a level but not here, so the search for the level comes before
    // the early exit for no goal.
    EXPECT_EQ(KoRuleAlone("QueueGoal", R"({"GoalEventName": ""})"), kNoLevel);
}

TEST_F(KoEventPayloadRulesTest, QueuePattern) {
    const std::string needsTime = "Transition time must be >0 in wait for action phase to provide time to animate.";
    const std::string noTime =
        "Transition time must be == 0 in before piece drop phase; animations are forbidden in this phase.";
    const std::string justMade =
        "Before piece drop pattern applications must have a filter that checks for the JustMade tag.";
    const std::string shiftX = "ScreenShiftX must be in the range between -1 and 1";
    const std::string shiftY = "ScreenShiftY must be in the range between -1 and 1";
    const std::string empty = "Event payload queue pattern has empty pattern name";
    // The rows fix this order: transition time, ScreenShiftX, ScreenShiftY, empty name, unknown
    // pattern, JustMade filter. For example, a shift of 2 on both axes reports X, and a payload
    // with ScreenShiftY -2 and no name reports the shift. A left out transition time acts as 0: it
    // fails in WaitForAction, yet in BeforePieceDrop it gets past the time rule and reaches the
    // filter rule.
    ExpectRules(
        "QueuePattern",
        {
            {R"({"PatternName": "Intro"})", ""},
            {R"({"PatternName": "Intro", "Phase": "LevelStart", "TransitionTime": 3.5})", ""},
            {R"({"PatternName": "Intro", "Phase": "WaitForAction", "TransitionTime": 0})", needsTime},
            {R"({"PatternName": "Intro", "Phase": "WaitForAction", "TransitionTime": -1})", needsTime},
            {R"({"PatternName": "Intro", "Phase": "WaitForAction", "TransitionTime": 0.25})", ""},
            {R"({"PatternName": "Drop", "Phase": "BeforePieceDrop", "TransitionTime": 0.25})", noTime},
            {R"({"PatternName": "Drop", "Phase": "BeforePieceDrop", "TransitionTime": 0})", ""},
            // The time rules come before everything else.
            {R"({"Phase": "WaitForAction", "ScreenShiftX": 5})", needsTime},
            {R"({"PatternName": "Intro", "ScreenShiftX": -1, "ScreenShiftY": 1})", ""},
            {R"({"PatternName": "Intro", "ScreenShiftX": 1, "ScreenShiftY": -1})", ""},
            {R"({"PatternName": "Intro", "ScreenShiftX": -2})", shiftX},
            {R"({"PatternName": "Intro", "ScreenShiftX": 2, "ScreenShiftY": 2})", shiftX},
            {R"({"PatternName": "Intro", "ScreenShiftY": 2})", shiftY},
            {R"({"PatternName": "Intro", "ScreenShiftY": -2})", shiftY},
            {R"({"ScreenShiftY": -2})", shiftY},
            {R"({})", empty},
            {R"({"PatternName": ""})", empty},
            {R"({"PatternName": null})", empty},
            {R"({"PatternName": "Outro"})", "Event payload queue pattern refers to non-existent pattern: Outro"},
            // Before pieces drop, the pattern must pick new pieces: a
            // Require JustMade root does, no filter or an Or root does not.
            {R"({"PatternName": "Intro", "Phase": "BeforePieceDrop"})", justMade},
            {R"({"PatternName": "OrDrop", "Phase": "BeforePieceDrop"})", justMade},
            {R"({"PatternName": "OrDrop", "Phase": "LevelStart"})", ""},
        });
    // Outside a level the time rules still come first.
    EXPECT_EQ(KoRuleAlone("QueuePattern", R"({"Phase": "WaitForAction", "TransitionTime": 0})"), needsTime);
    EXPECT_EQ(KoRuleAlone("QueuePattern", R"({"Phase": "BeforePieceDrop", "TransitionTime": 1})"), noTime);
    EXPECT_EQ(KoRuleAlone("QueuePattern", R"({"Phase": "WaitForAction", "TransitionTime": 1})"), kNoLevel);
    // A shift of 9 would be refused inside a level, but here the missing level is reported. The
    // level is thus looked for after the time rules and before the shift rules.
    EXPECT_EQ(KoRuleAlone("QueuePattern", R"({"ScreenShiftX": 9})"), kNoLevel);
}

TEST_F(KoEventPayloadRulesTest, BoardBoundsOfLaserAndHintInEveryMode) {
    // One payload kind with a board position: the key and values of its mode, the key that holds
    // the position, and the text for a position off the board.
    struct Kind {
        std::string Type;
        std::string ModeKey;
        std::vector<std::string> Modes;
        std::string PointKey;
        std::string Text;
    };
    const std::vector<Kind> kinds = {
        {"OverrideLaser",
         "Mode",
         {"Programmatic", "Overridden", "Disabled"},
         "NewTarget",
         "NewTarget must be on the board."},
        {"OverrideHint",
         "PositionMode",
         {"Programmatic", "Overridden"},
         "OverriddenPosition",
         "OverriddenPosition must be on the board."},
    };
    struct Point {
        std::string Json;
        bool OnBoard;
    };
    // The board spans X 0 to 6 and Y 0 to 7, so 6,7 is the last cell, and 7,0 and 0,8 are each one
    // step outside. An empty Json leaves the position out altogether, and the row with X alone
    // relies on a default Y that is on the board. The last row uses the limits of a 32-bit int.
    const std::vector<Point> points = {
        {"", true},
        {R"({"X": 0, "Y": 0})", true},
        {R"({"X": 6, "Y": 7})", true},
        {R"({"X": 3})", true},
        {R"({"X": 7, "Y": 0})", false},
        {R"({"X": 0, "Y": 8})", false},
        {R"({"X": -1, "Y": 3})", false},
        {R"({"X": 2, "Y": -1})", false},
        {R"({"X": 9, "Y": 9})", false},
        {R"({"X": 2147483647, "Y": -2147483648})", false},
    };
    // Five modes in all, each with ten points. The bounds hold even in modes such as Disabled, so
    // a position cannot be left off the board on the grounds that its mode is not Overridden.
    for (const Kind& kind : kinds) {
        for (const std::string& mode : kind.Modes) {
            for (const Point& point : points) {
                std::string json = "{\"" + kind.ModeKey + "\": \"" + mode + "\"";
                // Builds, for example, {"Mode": "Disabled", "NewTarget": {"X": 7, "Y": 0}}. For
                // the empty point the key is skipped, which checks that the default position
                // itself passes.
                if (!point.Json.empty()) json += ", \"" + kind.PointKey + "\": " + point.Json;
                json += "}";
                SCOPED_TRACE(kind.Type + " " + json);
                const std::string expected = point.OnBoard ? "" : kind.Text;
                // The same text is expected with and without a level, so this rule must not depend
                // on finding one.
                EXPECT_EQ(KoRuleAlone(kind.Type, json), expected);
                EXPECT_EQ(KoRuleInLevel(kind.Type, json), expected);
            }
        }
    }
    // The hint's time mode plays no part.
    EXPECT_EQ(KoRuleAlone("OverrideHint", R"({"TimeMode": "Disabled", "OverriddenPosition": {"X": 7, "Y": 0}})"),
              "OverriddenPosition must be on the board.");
}

TEST_F(KoEventPayloadRulesTest, KindsWithoutRulesPassAnywhere) {
    // An empty payload has to pass for each of these kinds. A kind that gains a rule needing a
    // level would return the level text from KoRuleAlone and fail here, and then belongs in a test
    // of its own.
    for (const char* type :
         {"SetVariable", "SendCustomAnalytics", "GrantTricks", "SetInfiniteMoves", "SetInfiniteTricks", "DelayBoosts",
          "ApplyBoosts", "OverrideBurst", "OverrideReels", "OverrideMatchSize", "OverrideShootSpeed",
          "OverrideBoardCentering", "EnableUI", "Hilight", "TalkBubble", "RunAnimation"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(KoRuleAlone(type, "{}"), "");
        EXPECT_EQ(KoRuleInLevel(type, "{}"), "");
    }
}

}  // namespace
