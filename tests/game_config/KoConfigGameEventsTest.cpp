// The timed events file: the design rules of an event, the ranges of its
// fields, the master switch and reward lookups, and the set of events in
// both JSON forms.

#include <gtest/gtest.h>

#include <string>

#include "game/config/KoConfigGameEvents.h"
#include "tests/game_config/KoGameTestSupport.h"
#include "tests/game_config/KoGemContentTestSupport.h"

namespace {

// Decodes small JSON event records and checks the rule text of a whole event, the validity of
// single fields, the lookups by id and by reward level, and the event list after one or more
// decodes. Event builds the JSON, KoDecoded or KoDecode turns it into records, and KoRuleText or
// Message reads back what a record reports. An empty text means a pass in both. Each test builds
// its own records, so the tests can run in any order.
class KoConfigGameEventsTest : public KoGemContentTest {};

// A valid event with the given members replacing or adding to its own.
std::string Event(const std::string& extra = "", const std::string& type = "Event1") {
    // The extra members follow the base ones, so a name given again appears twice in the object,
    // and the tests count on the later one taking effect. With "NumEventLevels": 7 as the extra,
    // the event reads as 7 and not as the 10 written here.
    std::string json = R"({"Id": "spring_fair", "Type": ")" + type +
                       R"(", "StartTimeUTC": "2024-03-01T00:00:00.0000000Z",
        "EndTimeUTC": "2024-03-08T00:00:00.0000000Z", "NumEventLevels": 10)";
    // The comma is added only with something after it, because a comma straight before the closing
    // brace is not valid JSON.
    if (!extra.empty()) json += ", " + extra;
    return json + "}";
}

// Runs validation before asking for the result, and gives an empty string for a valid value, so a
// caller can test validity and print the reason from the same string.
std::string Message(VoValue& value) {
    value.Validate(VoValidationMode::Silent, true);
    return value.IsValid() ? std::string() : value.GetValidationMessage(true);
}

TEST_F(KoConfigGameEventsTest, DesignRulesInOrderFirstFailureWins) {
    struct Case {
        const char* name;
        std::string json;
        const char* rule;
    };
    // Cases with two faults fix the order of the rules: type None is reported before start after
    // end, and a reward level above NumEventLevels before crossed puzzle bounds. The limits are
    // inclusive: level 10 of 10 passes and 11 fails, and equal start and end times pass. Among
    // several rewards the first failing one supplies the text.
    const Case cases[] = {
        {"valid", Event(), ""},
        {"type None wins over start after end", Event(R"("StartTimeUTC": "2024-04-01T00:00:00Z")", "None"),
         "EventType should not be None"},
        {"start after end", Event(R"("StartTimeUTC": "2024-04-01T00:00:00Z")"), "Start time is after end time."},
        {"equal times pass", Event(R"("StartTimeUTC": "2024-03-08T00:00:00Z")"), ""},
        {"reward at NumEventLevels passes", Event(R"("RewardLevels": [{"Level": 10}])"), ""},
        {"reward one above fails", Event(R"("RewardLevels": [{"Level": 11}])"),
         "Reward Level 11 greater than NumEventLevels 10"},
        {"Gold then Lives",
         Event(R"("RewardLevels": [{"Level": 2, "Rewards": [{"_type": "Gold"}, {"_type": "Lives"}]}])"),
         "Reward type Lives not supported"},
        {"ContinueToken", Event(R"("RewardLevels": [{"Level": 2, "Rewards": [{"_type": "ContinueToken"}]}])"),
         "Reward type ContinueToken not supported"},
        {"LivesRefill", Event(R"("RewardLevels": [{"Level": 2, "Rewards": [{"_type": "LivesRefill"}]}])"),
         "Reward type LivesRefill not supported"},
        {"supported items pass",
         Event(R"("RewardLevels": [{"Level": 2, "Rewards": [{"_type": "Gold"}, {"_type": "Hammer"},
               {"_type": "StartBomb"}, {"_type": "InfiniteLivesMinutes"}]}])"),
         ""},
        {"first failing entry wins",
         Event(R"("RewardLevels": [{"Level": 12}, {"Level": 1, "Rewards": [{"_type": "Lives"}]}])"),
         "Reward Level 12 greater than NumEventLevels 10"},
        {"min above max", Event(R"("MinPuzzleLevel": 12, "MaxPuzzleLevel": 11)"),
         "MinPuzzleLevel is greater than MaxPuzzleLevel"},
        {"min equals max", Event(R"("MinPuzzleLevel": 12, "MaxPuzzleLevel": 12)"), ""},
        {"min without max", Event(R"("MinPuzzleLevel": 12)"), ""},
        {"reward rule before puzzle bounds",
         Event(R"("MinPuzzleLevel": 12, "MaxPuzzleLevel": 11, "RewardLevels": [{"Level": 11}])"),
         "Reward Level 11 greater than NumEventLevels 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto event = KoDecoded<KoConfigGameEvent>(c.json);
        // The whole text is compared, so a change in a rule's wording fails here as well as a
        // change in order.
        EXPECT_EQ(KoRuleText(*event), c.rule);
    }
}

// Each field's own check, as validation reports it on the field.
TEST_F(KoConfigGameEventsTest, FieldRangesAreTheValueSystemsChecks) {
    struct Case {
        const char* name;
        std::string json;
        const char* field;
        bool valid;
    };
    // NumEventLevels is valid from 8 to 16 with both ends included, which is why 7 and 17 stand
    // next to them. The date bounds are probed one second outside. The cases for an omitted member
    // write their own JSON, since Event supplies a valid Id, type, times and level count.
    const Case cases[] = {
        {"levels 8", Event(R"("NumEventLevels": 8)"), "NumEventLevels", true},
        {"levels 16", Event(R"("NumEventLevels": 16)"), "NumEventLevels", true},
        {"levels 7", Event(R"("NumEventLevels": 7)"), "NumEventLevels", false},
        {"levels 17", Event(R"("NumEventLevels": 17)"), "NumEventLevels", false},
        {"levels omitted", R"({"Id": "a"})", "NumEventLevels", false},
        {"start at the lower bound", Event(R"("StartTimeUTC": "2019-01-01T00:00:00Z")"), "StartTimeUTC", true},
        {"end at the upper bound", Event(R"("EndTimeUTC": "2119-01-01T00:00:00Z")"), "EndTimeUTC", true},
        {"start before the range", Event(R"("StartTimeUTC": "2018-12-31T23:59:59Z")"), "StartTimeUTC", false},
        {"end after the range", Event(R"("EndTimeUTC": "2119-01-01T00:00:01Z")"), "EndTimeUTC", false},
        {"start omitted", R"({"Id": "a"})", "StartTimeUTC", false},
        {"id set", Event(), "Id", true},
        {"id omitted", R"({"Type": "Event1"})", "Id", false},
        {"id empty", R"({"Id": ""})", "Id", false},
        {"reward level 0", Event(R"("RewardLevels": [{"Level": 0}])"), "Level", true},
        {"negative reward level", Event(R"("RewardLevels": [{"Level": -1}])"), "Level", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto event = KoDecoded<KoConfigGameEvent>(c.json);
        // "Level" is the first reward entry's.
        VoValue* field =
            std::string(c.field) == "Level" ? event->RewardLevels->Item(0)->Level.get() : event->FindChild(c.field);
        // A field name that matches no child would give null. The assertion ends the whole test
        // there, before the pointer is used.
        ASSERT_NE(field, nullptr);
        const std::string message = Message(*field);
        // An empty message has to coincide with the expected validity. On a mismatch the message
        // is printed and shows which check answered.
        EXPECT_EQ(message.empty(), c.valid) << message;
    }
}

TEST_F(KoConfigGameEventsTest, SwitchesAndLookups) {
    KoConfigGameEvents file;
    EXPECT_EQ(file.Key(), "GameEvents");
    EXPECT_EQ(file.FolderName(), "Config");
    // EventsEnabled is left out, so the event is in the list but GetEventConfig still gives null:
    // the switch is tested apart from the presence of the event.
    KoDecode(file, R"({"CurrentEvents": [)" + Event(R"("RewardLevels": [{"Level": 3, "Rewards": [{"_type": "Gold"}]},
        {"Level": 3}, {"Level": 5}])") +
                       "]}");
    EXPECT_TRUE(file.CheckDeviceClock->Value());  // absent counts as true
    EXPECT_FALSE(file.EventsEnabled->Value());
    EXPECT_EQ(file.GetEventConfig("spring_fair"), nullptr);

    // This second decode into the same file carries only the switches. The events read before
    // stay, so spring_fair can now be found.
    KoDecode(file, R"({"EventsEnabled": true, "CheckDeviceClock": false})");
    EXPECT_FALSE(file.CheckDeviceClock->Value());
    KoConfigGameEvent* event = file.GetEventConfig("spring_fair");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(file.GetEventConfig("winter_fair"), nullptr);
    EXPECT_EQ(event->GetItemKey(), "spring_fair");

    // Level 3 occurs twice in the list and the first entry is returned. Level 5 sits at index 2,
    // which shows that the lookup goes by the Level value and not by position.
    KoConfigGameEvent::KoEventReward* reward = event->GetRewards(3);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward, event->RewardLevels->Item(0));
    EXPECT_EQ(event->GetRewards(5), event->RewardLevels->Item(2));
    // A level without an entry gives null, and so does an event with no reward list at all, so
    // callers must check the result.
    EXPECT_EQ(event->GetRewards(4), nullptr);
    EXPECT_EQ(KoDecoded<KoConfigGameEvent>(Event())->GetRewards(0), nullptr);
}

TEST_F(KoConfigGameEventsTest, EventSetReadsArrayAndObjectFormsInFileOrder) {
    KoConfigGameEvents file;
    KoDecode(file,
             R"({"EventsEnabled": true, "CurrentEvents": [)" + Event() + "," + Event(R"("Id": "autumn_fair")") + "]}");
    // The count is asserted first because Item is then called with indexes 0 and 1.
    ASSERT_EQ(file.CurrentEvents->Count(), 2);
    EXPECT_EQ(file.CurrentEvents->Item(0)->GetItemKey(), "spring_fair");
    EXPECT_EQ(file.CurrentEvents->Item(1)->GetItemKey(), "autumn_fair");

    // A later layer keyed by id changes one event and adds another at the end.
    file.Decode(*KoParseJson(R"({"CurrentEvents": {"autumn_fair": {"NumEventLevels": 12},
        "winter_fair": )" + Event(R"("Id": "winter_fair")") +
                             "}}"),
                VoValueSource::LocalTest);
    // Two events plus one new id make three: the entry for autumn_fair was merged into the
    // existing event and not appended.
    ASSERT_EQ(file.CurrentEvents->Count(), 3);
    EXPECT_EQ(file.CurrentEvents->Item(2)->GetItemKey(), "winter_fair");
    EXPECT_EQ(file.GetEventConfig("autumn_fair")->NumEventLevels->Value(), 12);
    EXPECT_EQ(KoRuleText(*file.CurrentEvents), "");

    KoConfigGameEvents twice;
    // The same id twice in an array is accepted by the decode and reported by the collection's
    // rule. The index counts from zero and names the second occurrence, hence 1.
    KoDecode(twice, R"({"CurrentEvents": [)" + Event() + "," + Event() + "]}");
    EXPECT_EQ(KoRuleText(*twice.CurrentEvents), "Key spring_fair is not unique.  Duplicate found at index=1");
}

TEST_F(KoConfigGameEventsTest, EventTypeMembers) {
    // Both the names and the numbers are fixed, so reordering or renumbering the members fails
    // here.
    ExpectEnumGoldenTable<KoConfigGameEvent::EventType>("Quorvalen.Game.Config.KoConfigGameEvent.EventType",
                                                        {{"None", 0}, {"Event1", 1}, {"Event2", 2}});
}

}  // namespace
