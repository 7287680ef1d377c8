// Move adjustments: the lookup by level number and the overlap rules.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "game/config/KoLevelAdjustmentTable.h"
#include "tests/game_config/KoGameTestSupport.h"

namespace {

// Checks move adjustments at three levels: the lookup by level number, the rules between the
// entries of a table, and the checks one range makes on itself. Table creates the record through
// its type and decodes the JSON text into it, while a null text skips the decode and leaves the
// table undefined, which is a different input from the empty list. TableMessage runs a validation
// pass before it asks the table for its rule text, so a case compares plain text and "" means that
// the rule found nothing. The cases that must be refused show which of several possible messages
// wins.
class KoLevelAdjustmentTableTest : public KoGameRecordTest {
protected:
    static std::shared_ptr<KoLevelAdjustmentTable> Table(const char* json) {
        auto table = VoValue::CreateInstanceFromType<KoLevelAdjustmentTable>();
        if (json != nullptr) table->Decode(KoParse(json), VoValueSource::AppBundle);
        // This is an EXPECT because an ASSERT returns without a value and so cannot stand in a
        // function that returns one. A text that fails to decode is reported and the caller still
        // gets a table to work with.
        EXPECT_EQ(table->DecodeException(), nullptr);
        return table;
    }
    // The table's own message after a validation pass; "" when valid.
    static std::string TableMessage(KoLevelAdjustmentTable& table) {
        table.Validate(VoValidationMode::Silent, true);
        return table.DoCustomValidation().value_or("");
    }
};

TEST_F(KoLevelAdjustmentTableTest, TheLastRangeHoldingTheLevelGivesItsAdjustment) {
    struct Case {
        const char* json;
        int level;
        int adjustment;
    };
    // Both ends belong to a range: levels 1 and 10 give 2, levels 11 and 20 give -1. Levels 0 and
    // 21 lie outside both ranges and give 0, the same answer as an empty or undefined table.
    const char* const twoRanges =
        R"([{"FirstLevel":1,"LastLevel":10,"Adjustment":2},{"FirstLevel":11,"LastLevel":20,"Adjustment":-1}])";
    // Level 5 lies in 1 to 10 and in 5 to 6, and the later entry answers with -3. Levels 4 and 7
    // lie in the first entry alone and give 2. The lookup answers here although the overlap rule
    // refuses such a table.
    const char* const overlapping =
        R"([{"FirstLevel":1,"LastLevel":10,"Adjustment":2},{"FirstLevel":5,"LastLevel":6,"Adjustment":-3}])";
    const Case cases[] = {
        {nullptr, 1, 0},      {"[]", 1, 0},        {twoRanges, 1, 2},   {twoRanges, 10, 2},
        {twoRanges, 11, -1},  {twoRanges, 20, -1}, {twoRanges, 21, 0},  {twoRanges, 0, 0},
        {overlapping, 5, -3}, {overlapping, 4, 2}, {overlapping, 7, 2},
    };
    for (const Case& c : cases) {
        // A std::string must not be built from a null pointer, so the undefined case gets a word
        // of its own.
        SCOPED_TRACE(std::string(c.json ? c.json : "undefined") + " level " + std::to_string(c.level));
        auto table = Table(c.json);
        EXPECT_EQ(table->GetAdjustmentForLevel(c.level), c.adjustment);
    }
}

TEST_F(KoLevelAdjustmentTableTest, OverlapsAreReportedByTheFirstFailingPairAndTest) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Ranges that only touch, 1 to 10 and 11 to 20, do not overlap. Containment is tested before
    // the ends: with 5 to 6 against 1 to 20 the first level 5 is inside too, yet the text speaks
    // of the whole entry. Two equal ranges contain each other, and entry 0 is the one reported.
    const Case cases[] = {
        {"[]", ""},
        {R"([{"FirstLevel":1,"LastLevel":10},{"FirstLevel":11,"LastLevel":20}])", ""},
        // Test 4: the ranges share level 10.
        {R"([{"FirstLevel":1,"LastLevel":10},{"FirstLevel":10,"LastLevel":20}])",
         "Last level 10 of entry 0 is inside the range of entry 1"},
        {R"([{"FirstLevel":5,"LastLevel":20},{"FirstLevel":1,"LastLevel":10}])",
         "First level 5 of entry 0 is inside the range of entry 1"},
        {R"([{"FirstLevel":1,"LastLevel":20},{"FirstLevel":5,"LastLevel":6}])",
         "Entry 1 is inside the range of entry 0"},
        {R"([{"FirstLevel":5,"LastLevel":6},{"FirstLevel":1,"LastLevel":20}])",
         "Entry 0 is inside the range of entry 1"},
        {R"([{"FirstLevel":3,"LastLevel":4},{"FirstLevel":3,"LastLevel":4}])",
         "Entry 0 is inside the range of entry 1"},
        // Pairs go i = 0 with every j first: (0, 2) fails before (1, 2).
        {R"([{"FirstLevel":1,"LastLevel":2},{"FirstLevel":5,"LastLevel":9},{"FirstLevel":2,"LastLevel":6}])",
         "Last level 2 of entry 0 is inside the range of entry 2"},
        // Entries that fail their own rule or range check take no part.
        {R"([{"FirstLevel":8,"LastLevel":3},{"FirstLevel":1,"LastLevel":20}])", ""},
        {R"([{"FirstLevel":1,"LastLevel":20,"Adjustment":11},{"FirstLevel":5,"LastLevel":6}])", ""},
        {R"([{"FirstLevel":-1,"LastLevel":20},{"FirstLevel":5,"LastLevel":6}])", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto table = Table(c.json);
        EXPECT_EQ(TableMessage(*table), c.message);
    }
    // A table that was never decoded passes the rule and the whole validation, so leaving it out
    // is no error.
    auto undefined = Table(nullptr);
    EXPECT_EQ(TableMessage(*undefined), "");
    EXPECT_TRUE(undefined->IsValid());
}

TEST_F(KoLevelAdjustmentTableTest, ARangeChecksItsOwnOrderAndAdjustmentBounds) {
    struct Case {
        const char* json;
        bool valid;
        VoValidStatus adjustmentStatus;
        const char* rule;
    };
    // The order of the levels is a rule of the range and gives a text, while the bounds belong to
    // the Adjustment value and show in its status. So an Adjustment of 11 makes the range invalid
    // with an empty rule text, and 8 to 3 fails with a valid Adjustment. Equal levels and the
    // bounds -10 and 10 themselves pass.
    const Case cases[] = {
        {R"({"FirstLevel":3,"LastLevel":3})", true, VoValidStatus::Valid, ""},
        {R"({"FirstLevel":8,"LastLevel":3})", false, VoValidStatus::Valid,
         "Starting Level must be less than or equal to Ending Level."},
        {R"({"Adjustment":-10})", true, VoValidStatus::Valid, ""},
        {R"({"Adjustment":10})", true, VoValidStatus::Valid, ""},
        {R"({"Adjustment":11})", false, VoValidStatus::GreaterThanMaximum, ""},
        {R"({"Adjustment":-11})", false, VoValidStatus::LessThanMinimum, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto range = VoValue::CreateInstanceFromType<KoLevelAdjustmentRange>();
        range->Decode(KoParse(c.json), VoValueSource::AppBundle);
        range->Validate(VoValidationMode::Silent, true);
        EXPECT_EQ(range->IsValid(), c.valid) << range->GetValidationMessage(true);
        EXPECT_EQ(range->Adjustment->ValidStatus(), c.adjustmentStatus);
        EXPECT_EQ(range->DoCustomValidation().value_or(""), c.rule);
    }
    // Without any decode the range holds level 1 and not level 2, which is also what the cases
    // above with only an Adjustment start from.
    auto fresh = VoValue::CreateInstanceFromType<KoLevelAdjustmentRange>();
    EXPECT_TRUE(fresh->IsLevelInRange(1));
    EXPECT_FALSE(fresh->IsLevelInRange(2));
    // Every instance checks against the one range its class made, each value
    // keeping its own status (the cases above ran in turn on it).
    auto other = VoValue::CreateInstanceFromType<KoLevelAdjustmentRange>();
    // This compares the validators themselves, not their bounds, so two separate validators with
    // equal limits would fail here.
    EXPECT_EQ(fresh->Adjustment->Validator(), other->Adjustment->Validator());
    EXPECT_EQ(fresh->Adjustment->Validator()->MaxValue(), 10);
}

TEST_F(KoLevelAdjustmentTableTest, ATableFailingARuleIsInvalidWithItsMessage) {
    auto table = Table(R"([{"FirstLevel":1,"LastLevel":10},{"FirstLevel":10,"LastLevel":20}])");
    table->Validate(VoValidationMode::Silent, true);
    EXPECT_FALSE(table->IsValid());
    EXPECT_EQ(table->ValidStatus(), VoValidStatus::CustomError);
    // The message of the table alone is the bare rule text, without any prefix.
    EXPECT_EQ(table->GetValidationMessage(false), "Last level 10 of entry 0 is inside the range of entry 1");
    EXPECT_EQ(table->Checks(), VoValidityChecks::Optional);
}

}  // namespace
