/*
 * Checks a string value limited to a fixed list of allowed strings. Setting and decoding accept
 * text outside the list; membership is judged when validation runs, and the status and message are
 * read after that. The list also supplies a fallback default, index lookups and a list of
 * ready-made values. The tests therefore separate three states: undefined, defined as null, and
 * defined with text.
 */
#include "engine/config/values/VoStringSet.h"

#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoJsonDom.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using VS = VoValueSource;
using VC = VoValidityChecks;

// The order matters: "A" is index 0 and the fallback default, "B" is index 1.
const std::vector<std::string> kAB = {"A", "B"};

// Validates before reading, so that the status describes the value as it stands now and not as it
// stood at an earlier check.
VoValidStatus StatusOf(VoStringSet& value) {
    value.Validate(VoValidationMode::Silent, true);
    return value.ValidStatus();
}

}  // namespace

TEST(VoStringSetTest, FirstAllowedStringIsTheDefaultButNotApplied) {
    auto value = std::make_shared<VoStringSet>(kAB);
    EXPECT_TRUE(value->IsUndefined());
    EXPECT_TRUE(value->HasDefault());
    // A reset takes the source it is given, so the default applied here counts as coming from the
    // app bundle.
    value->SetToDefault(VS::AppBundle);
    EXPECT_EQ(value->Value().value_or("<null>"), "A");
    EXPECT_EQ(value->Source(), VS::AppBundle);
}

TEST(VoStringSetTest, DeclaredDefaultIsAppliedAndANullDefaultCounts) {
    auto withDefault = std::make_shared<VoStringSet>("B", kAB);
    EXPECT_EQ(withDefault->Value().value_or("<null>"), "B");
    EXPECT_EQ(withDefault->Source(), VS::CodeDefault);

    // A null passed as the default is a declared default: the reset below yields null, not "A" as
    // it does when only the list is given.
    auto nullDefault = std::make_shared<VoStringSet>(std::nullopt, kAB);
    EXPECT_TRUE(nullDefault->HasDefault());
    nullDefault->Decode(boost::json::value("A"), VS::Downloaded);
    nullDefault->SetToDefault(VS::CodeDefault);
    EXPECT_FALSE(nullDefault->Value().has_value());
}

TEST(VoStringSetTest, ValidationAgainstTheSet) {
    struct Case {
        VoValidityChecks checks;
        std::optional<std::string> text;  // nullopt: leave undefined
        VoValidStatus status;
        const char* message;
    };
    const Case cases[] = {
        {VC::Default, "B", VoValidStatus::Valid, "Is valid"},
        {VC::Default, "C", VoValidStatus::CustomError, "Value does not exist in the string set: C"},
        // Ordinal comparison.
        {VC::Default, "b", VoValidStatus::CustomError, "Value does not exist in the string set: b"},
        {VC::Default, "", VoValidStatus::Valid, "Is valid"},
        {VC::NotEmpty, "", VoValidStatus::Empty, "Cannot be empty"},
        {VC::Optional, std::nullopt, VoValidStatus::Valid, "Is valid"},
        {VC::Default, std::nullopt, VoValidStatus::Undefined, "Required value has not been set"},
    };
    for (const Case& c : cases) {
        auto value = std::make_shared<VoStringSet>(kAB, c.checks);
        // Rows without text skip the decode, so the value stays undefined; the Optional check then
        // passes it and the Default check does not.
        if (c.text) value->Decode(boost::json::value(c.text->c_str()), VS::Downloaded);
        EXPECT_EQ(StatusOf(*value), c.status) << c.message;
        EXPECT_EQ(value->GetValidationMessage(false), c.message);
    }
}

TEST(VoStringSetTest, ACustomErrorClearsOnceTheValueIsBackInTheSet) {
    auto value = std::make_shared<VoStringSet>(kAB);
    // The setter takes "C" although the list lacks it; only the validation that follows objects.
    value->SetValue("C");
    EXPECT_EQ(StatusOf(*value), VoValidStatus::CustomError);
    value->SetValue("A");
    EXPECT_EQ(StatusOf(*value), VoValidStatus::Valid);
    EXPECT_EQ(value->GetValidationMessage(false), "Is valid");
}

TEST(VoStringSetTest, TheValidatorRefusesOtherKinds) {
    auto validator = std::make_shared<VoStringSet::VoStringSetValidator>(VC::Default);
    // An integer carrying the string set validator is reported as an unexpected value, not as a
    // string missing from the set.
    auto number = std::make_shared<VoInt>(3, validator);
    number->Validate(VoValidationMode::Silent, true);
    EXPECT_EQ(number->ValidStatus(), VoValidStatus::UnexpectedValue);

    std::vector<std::shared_ptr<VoValue>> range;
    validator->GetRange(range);
    EXPECT_TRUE(range.empty());
}

TEST(VoStringSetTest, IndexLookups) {
    auto value = std::make_shared<VoStringSet>(kAB);
    // An undefined value and a string outside the list both give -1, so the index alone does not
    // tell them apart.
    EXPECT_EQ(value->GetValueIndex(), -1);
    EXPECT_FALSE(value->IsValueValidInSet());
    value->SetValue("B");
    EXPECT_EQ(value->GetValueIndex(), 1);
    EXPECT_TRUE(value->IsValueValidInSet());
    value->SetValue("Z");
    EXPECT_EQ(value->GetValueIndex(), -1);

    EXPECT_EQ(value->GetValueForIndex(0), "A");
    // With two entries the valid indexes are 0 and 1; both neighbours throw.
    EXPECT_THROW(value->GetValueForIndex(2), std::out_of_range);
    EXPECT_THROW(value->GetValueForIndex(-1), std::out_of_range);
    EXPECT_EQ(value->GetSet(), kAB);
}

TEST(VoStringSetTest, SetToUndefinedKeepsNoOtherSource) {
    auto value = std::make_shared<VoStringSet>("A", kAB);
    value->SetValue("B");
    value->SetToUndefined();
    EXPECT_EQ(value->Source(), VS::Undefined);
    EXPECT_FALSE(value->Value().has_value());
}

TEST(VoStringSetTest, ValidationSetListsTheAllowedStringsInOrder) {
    auto value = std::make_shared<VoStringSet>(kAB);
    std::vector<std::shared_ptr<VoValue>> list;
    std::vector<std::string> keys;
    // Each allowed string comes back wrapped as a value of its own, and the key list stays empty,
    // so callers must pair entries by position.
    value->GetValidationSet(list, keys);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->AsString().value_or(""), "A");
    EXPECT_EQ(list[1]->AsString().value_or(""), "B");
    EXPECT_EQ(list[0]->Source(), VS::UnsavedChanges);
    EXPECT_TRUE(keys.empty());
}

TEST(VoStringSetTest, EncodesAsAPlainString) {
    auto value = std::make_shared<VoStringSet>(kAB);
    // "Q" is not in the list, yet it decodes without an error and is written back unchanged.
    value->Decode(boost::json::value("Q"), VS::Downloaded);
    EXPECT_EQ(value->DecodeException(), nullptr);
    EXPECT_EQ(value->ToJsonString(0, VS::Any), "\"Q\"");
}
