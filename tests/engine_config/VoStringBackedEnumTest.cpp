// The name form of enum values: exact names in and out, unknown names logged
// and replaced by the type default as undefined, the name setter and the
// validation set.

#include "engine/config/containers/VoList.h"
#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoStringBackedEnum.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/reflection/VoEditorAnnotations.h"
#include "engine/core/reflection/VoReflectionUtils.h"

#include "VoValueTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using VS = VoValueSource;

struct KoNameCondition {
    enum class Comparator : int32_t { Greater, Less, GreaterEqual, LessEqual, Equal };
};
// These spellings are the ones the decoder accepts. As the enum is nested, its struct is part of
// the full name: Quorvalen.Tests.KoNameCondition.Comparator.
VO_DESCRIBE_ENUM(KoNameCondition::Comparator, "Quorvalen.Tests", Greater, Less, GreaterEqual, LessEqual, Equal);
VO_REGISTER_ENUM_VALUES(KoNameCondition::Comparator);

enum class NameTrickType : int32_t { Hammer, Shifter };
VO_DESCRIBE_ENUM(NameTrickType, "Quorvalen.Tests", Hammer, Shifter);
VO_REGISTER_ENUM_VALUES(NameTrickType);

// Lower-case members show that names are used as spelled, with no change of case.
enum class NameSyncAction : int32_t { none, merge, replace };
VO_DESCRIBE_ENUM(NameSyncAction, "Quorvalen.Tests", none, merge, replace);
VO_REGISTER_ENUM_VALUES(NameSyncAction);

// The negative member and the gaps matter: they tell 0, the smallest member and the type default
// apart, and they show how the validation set is ordered.
enum class NameFps : int32_t {
    PlatformDefault = -1,
    Unlimited = 0,
    Fifteen = 15,
    Twenty = 20,
    Thirty = 30,
    Sixty = 60
};
VO_DESCRIBE_ENUM(NameFps, "Quorvalen.Tests", PlatformDefault, Unlimited, Fifteen, Twenty, Thirty, Sixty);
VO_REGISTER_ENUM_VALUES(NameFps);

enum class NameDirection : int32_t { Top, Bottom, Left, Right, Replace };
VO_DESCRIBE_ENUM(NameDirection, "Quorvalen.Tests", Top, Bottom, Left, Right, Replace);
VO_REGISTER_ENUM_VALUES(NameDirection);

using Comparator = KoNameCondition::Comparator;

namespace {

// Passes the length along, so the text need not end in a null character.
void DecodeText(VoValue& value, std::string_view text, VS source) {
    value.Decode(boost::json::value(boost::json::string_view(text.data(), text.size())), source);
}

// Must match the logged message to the letter, since the tests compare the end of the line with
// it.
std::string UnknownNameLine(std::string_view text, std::string_view enumName) {
    return "Unable to decode enum value of " + std::string(text) + " for enum type " + std::string(enumName) +
           ". Replacing with undefined default value.";
}

// The error line ends with the message; the logger may put a prefix before it.
bool EndsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first because the unsigned subtraction would wrap round for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

TEST(VoStringBackedEnumTest, ExactNameRoundTrip) {
    VoStringBackedEnum<Comparator> value(Comparator::Greater, VoEnumType::Sequential);
    DecodeText(value, "GreaterEqual", VS::Downloaded);
    ASSERT_EQ(value.DecodeException(), nullptr);
    EXPECT_EQ(value.Value(), Comparator::GreaterEqual);
    EXPECT_EQ(value.Source(), VS::Downloaded);
    EXPECT_EQ(value.ValueAsString(), "GreaterEqual");

    auto written = value.Encode(VS::Downloaded);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, boost::json::value("GreaterEqual"));
    // The value came from Downloaded, so a request for the AppBundle layer gives nothing to write.
    EXPECT_FALSE(value.Encode(VS::AppBundle));
    ASSERT_TRUE(value.Encode(VS::Any)) << "Any writes the name whatever the source";

    VoStringBackedEnum<NameSyncAction> action(VoValidityChecks::Default);
    DecodeText(action, "merge", VS::AppBundle);
    EXPECT_EQ(action.Value(), NameSyncAction::merge);
}

TEST(VoStringBackedEnumTest, UnknownNameIsLoggedAndLeavesTheTypeDefaultUndefined) {
    LogCapture log;
    TestContainer record;
    auto value = record.Add("Comparator",
                            std::make_shared<VoStringBackedEnum<Comparator>>(Comparator::Less, VoEnumType::Sequential));
    DecodeText(*value, "greaterequal", VS::Downloaded);

    EXPECT_EQ(value->DecodeException(), nullptr) << "nothing is thrown";
    // Greater is the type default, 0. The code default given to the constructor was Less, so an
    // unknown name does not fall back to that.
    EXPECT_EQ(value->Value(), Comparator::Greater);
    EXPECT_EQ(value->Source(), VS::Undefined) << "Undefined alone, not the layer's source";
    EXPECT_TRUE(value->IsUndefined());
    // Brings the status up to date before it is read.
    value->UpdateValidStatus(true);
    EXPECT_EQ(value->ValidStatus(), VoValidStatus::Undefined);

    auto texts = log.sink->Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(EndsWith(texts[0], UnknownNameLine("greaterequal", "Quorvalen.Tests.KoNameCondition.Comparator")))
        << texts[0];

    // The same failure on an optional value: it is undefined as well, but that is allowed, so the
    // status is Valid.
    VoStringBackedEnum<Comparator> optional(VoEnumType::Sequential, VoValidityChecks::Optional);
    DecodeText(optional, "nope", VS::Downloaded);
    optional.UpdateValidStatus(true);
    EXPECT_EQ(optional.ValidStatus(), VoValidStatus::Valid);
}

TEST(VoStringBackedEnumTest, OnlyTheWholeExactNameCounts) {
    // Decoding neither trims nor splits at commas, reads numbers or ignores case. The name setter
    // is more lenient about blanks, lists and numbers.
    const char* texts[] = {" Hammer", "Hammer ", "Hammer, Shifter", "1", "hammer", ""};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("'") + text + "'");
        LogCapture log;
        // The code default is Shifter, so finding Hammer afterwards proves that the value was
        // really replaced.
        VoStringBackedEnum<NameTrickType> value(NameTrickType::Shifter, VoEnumType::Sequential);
        DecodeText(value, text, VS::Downloaded);
        EXPECT_EQ(value.Value(), NameTrickType::Hammer);
        EXPECT_EQ(value.Source(), VS::Undefined);
        auto lines = log.sink->Texts();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(EndsWith(lines[0], UnknownNameLine(text, "Quorvalen.Tests.NameTrickType"))) << lines[0];
    }
}

TEST(VoStringBackedEnumTest, BracesInAnUnknownNameAreWrittenAsTheyStand) {
    LogCapture log;
    VoStringBackedEnum<NameTrickType> value(VoEnumType::Sequential);
    // The name looks like a format placeholder. It must reach the log as plain text and not be
    // filled in as part of the format.
    DecodeText(value, "{0}", VS::Downloaded);
    auto lines = log.sink->Texts();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(EndsWith(lines[0], UnknownNameLine("{0}", "Quorvalen.Tests.NameTrickType"))) << lines[0];
}

TEST(VoStringBackedEnumTest, TypeDefaultOfTheKindReplacesAnUnknownName) {
    LogCapture log;
    // Non-sequential: 0, not the smallest member -1.
    VoStringBackedEnum<NameFps> maxFps(VoEnumType::NonSequential);
    DecodeText(maxFps, "Fast", VS::AppBundle);
    EXPECT_EQ(maxFps.Value(), NameFps::Unlimited);
    EXPECT_TRUE(maxFps.IsUndefined());

    // Built from checks alone, as the type factory builds list items.
    auto item = std::make_shared<VoStringBackedEnum<NameFps>>(VoValidityChecks::Default);
    // List items have no key of their own, hence the empty one below.
    TestContainer list(VoValueNativeType::List);
    list.Add("", item);
    DecodeText(*item, "Fast", VS::AppBundle);
    // Checks alone do not say whether the enum is sequential, so the type default is INT_MIN
    // instead of 0. No member has that number, which is why there is no name for it either.
    EXPECT_EQ(item->ValueAsInt(), INT_MIN);
    EXPECT_TRUE(item->IsUndefined());
    EXPECT_FALSE(item->ValueAsString().has_value());
}

TEST(VoStringBackedEnumTest, UnknownNameUnderMaxKeepsTheHigherValue) {
    LogCapture log;
    VoStringBackedEnum<NameTrickType> value(NameTrickType::Shifter, VoEnumType::Sequential);
    // The unknown name stands for Hammer, 0, and the current value is Shifter, 1. Max keeps the 1
    // together with its source, so the value is not undefined, but the unknown name is still
    // logged.
    value.SetMergeRule(VoMergeRule::Max);
    DecodeText(value, "Nope", VS::Downloaded);
    EXPECT_EQ(value.Value(), NameTrickType::Shifter) << "the merge rule decides";
    EXPECT_EQ(value.Source(), VS::CodeDefault);
    EXPECT_EQ(log.sink->Texts().size(), 1u);
}

TEST(VoStringBackedEnumTest, NonStringNodeRecordsADecodeErrorWithoutLogging) {
    LogCapture log;
    VoStringBackedEnum<NameTrickType> value(NameTrickType::Shifter, VoEnumType::Sequential);
    // A node of the wrong JSON type is another kind of failure than an unknown name: it is
    // recorded in DecodeException, nothing is logged, and both value and source stay as they were.
    value.Decode(boost::json::value(2), VS::Downloaded);
    ASSERT_NE(value.DecodeException(), nullptr);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(value.DecodeException()->message.rfind("Expected=", 0), 0u) << value.DecodeException()->message;
    EXPECT_EQ(value.Value(), NameTrickType::Shifter);
    EXPECT_EQ(value.Source(), VS::CodeDefault);
    EXPECT_TRUE(log.sink->Texts().empty());
}

TEST(VoStringBackedEnumTest, NumberWithoutANameWritesTheEmptyString) {
    LogCapture log;
    VoStringBackedEnum<NameDirection> value(NameDirection::Top, VoEnumType::Sequential);
    // The members run from 0 to 4, so 7 is stored but has no name.
    value.SetValueAsInt(7);
    EXPECT_FALSE(value.ValueAsString().has_value());
    auto written = value.Encode(VS::Any);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, boost::json::value(""));

    // Reading that file back takes the unknown-name path.
    VoStringBackedEnum<NameDirection> reread(NameDirection::Left, VoEnumType::Sequential);
    reread.Decode(*written, VS::AppBundle);
    // The number is lost on the way through the file: the result is the type default Top, neither
    // 7 nor the code default Left.
    EXPECT_EQ(reread.Value(), NameDirection::Top);
    EXPECT_TRUE(reread.IsUndefined());
    EXPECT_EQ(log.sink->Texts().size(), 1u);
}

TEST(VoStringBackedEnumTest, NameSetter) {
    TestContainer record;
    auto value = record.Add(
        "Trick", std::make_shared<VoStringBackedEnum<NameTrickType>>(NameTrickType::Hammer, VoEnumType::Sequential));
    // Unlike Decode, the setter trims blanks around a name. The stored change marks the value as
    // unsaved and notifies the container once.
    value->SetValueAsString(" Shifter ");
    EXPECT_EQ(value->Value(), NameTrickType::Shifter);
    EXPECT_TRUE(HasAny(value->Source(), VS::UnsavedChanges));
    EXPECT_EQ(record.notices, 1);

    // A decimal number is stored as it is, negative ones included, even when no member has it.
    value->SetValueAsString("7");
    EXPECT_EQ(value->ValueAsInt(), 7);
    value->SetValueAsString("-2");
    EXPECT_EQ(value->ValueAsInt(), -2);
    // Hammer is 0 and Shifter is 1, so together they give 1, which is Shifter again.
    value->SetValueAsString("Hammer , Shifter");
    EXPECT_EQ(value->Value(), NameTrickType::Shifter) << "names are OR-ed";

    // Wrong case, an empty part between commas and a number mixed with names are all refused. A
    // refusal must leave the old value in place.
    const char* refused[] = {"Nope", "shifter", "", "   ", "Hammer,,Shifter", "Hammer, 1"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_THROW(value->SetValueAsString(text), std::invalid_argument);
        EXPECT_EQ(value->Value(), NameTrickType::Shifter);
    }
    // One above the largest int32_t, 2147483647. A number out of range has its own exception,
    // apart from the one for bad names.
    EXPECT_THROW(value->SetValueAsString("2147483648"), std::overflow_error);
    EXPECT_THROW(value->SetValueAsString("-99999999999"), std::overflow_error);
    EXPECT_EQ(value->Value(), NameTrickType::Shifter);
    // The four are " Shifter ", "7", "-2" and "Hammer , Shifter".
    EXPECT_EQ(record.notices, 4) << "only the stored changes notify";
}

TEST(VoStringBackedEnumTest, ValidationSetListsNamesNegativeLast) {
    std::vector<std::shared_ptr<VoValue>> list;
    // Filled beforehand to show that the call leaves the keys alone.
    std::vector<std::string> keys = {"kept"};
    // Called on a temporary. The items are held by shared pointers in the list, so they outlive
    // it.
    VoStringBackedEnum<NameFps>(VoEnumType::NonSequential).GetValidationSet(list, keys);
    std::vector<std::string> names;
    for (const auto& item : list) {
        ASSERT_EQ(item->NativeType(), VoValueNativeType::String);
        EXPECT_TRUE(HasAny(item->Source(), VS::UnsavedChanges));
        names.push_back(item->AsString().value_or("[null]"));
    }
    // Ascending from 0 to 60 with -1 at the end, the order the numbers have when compared as
    // unsigned.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Unlimited", "Fifteen", "Twenty", "Thirty", "Sixty", "PlatformDefault"}));
    EXPECT_EQ(keys, std::vector<std::string>{"kept"});
}

TEST(VoStringBackedEnumTest, RegisteredForCreationByTypeWithItsDocumentation) {
    const VoType* type = VoTypeOf<VoStringBackedEnum<Comparator>>();
    ASSERT_NE(type, nullptr);
    // The type argument appears with its enclosing struct but without the enum's namespace.
    EXPECT_EQ(type->FullName(), "Quorvalen.Engine.Config.VoStringBackedEnum<KoNameCondition.Comparator>");
    const VoType* base = VoTypeOf<VoEnumBase<Comparator>>();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(type->BaseType(), base);
    EXPECT_EQ(VoReflectionUtils::GetDocumentationOnClass(type, false),
              "A enum value that is serialized as a JSON string.  The value is the name of the enum element, not "
              "its integer value.");
    const auto* friendly = type->GetAnnotation<FriendlyNameAttribute>(false);
    ASSERT_NE(friendly, nullptr);
    EXPECT_EQ(friendly->FriendlyName, "Choice");
    EXPECT_EQ(VoReflectionUtils::GetDocumentationOnClass(VoTypeOf<VoEnum<Comparator>>(), false),
              "A enum value that is serialized as a JSON number.");

    // Reached through the registry as the type-erased enum.
    const std::any checks[] = {std::any(VoValidityChecks::Default)};
    // The arguments travel as std::any, which gives a value back only as its exact type, so the
    // checks are wrapped as VoValidityChecks and not as a number.
    VoInstance made = type->Create(checks);
    auto asEnum = made.As<IVoEnum>();
    ASSERT_NE(asEnum, nullptr);
    // Compares addresses: the object must refer to the one shared description of the enum, not to
    // an equal copy.
    EXPECT_EQ(&asEnum->UnderlyingEnumType(), &VoEnumDescriptionOf<Comparator>());
}

namespace {

// Items of a name list are made by the type factory with checks alone, as the
// game's tag lists are.
TEST(VoStringBackedEnumListTest, UnknownNameInADecodedListLeavesAnUndefinedItemThatIsNotWritten) {
    LogCapture log;
    VoList<VoStringBackedEnum<NameTrickType>> list;
    list.Decode(*VoJson::Parse(R"(["Shifter","Wrench","Hammer"])").Value, VS::Downloaded);

    // The unknown name keeps its place as an item, so the others do not move up.
    ASSERT_EQ(list.Count(), 3);
    auto* unknown = dynamic_cast<VoStringBackedEnum<NameTrickType>*>(list.Items()[1].get());
    ASSERT_NE(unknown, nullptr);
    EXPECT_TRUE(unknown->IsUndefined());
    EXPECT_EQ(unknown->Source(), VS::Undefined);
    EXPECT_FALSE(list.Items()[0]->IsUndefined());
    EXPECT_EQ(log.sink->Texts().size(), 1u);

    // Undefined items are left out when writing: three names were read and two are written, so
    // "Wrench" is gone from the file after a save.
    EXPECT_EQ(VoJson::Write(*list.Encode(VS::Any)), R"(["Shifter","Hammer"])");
    // Validation has to run before the states are read. The undefined item then makes the whole
    // list InvalidChild.
    list.Validate(VoValidationMode::Silent, true);
    EXPECT_EQ(unknown->ValidStatus(), VoValidStatus::Undefined);
    EXPECT_EQ(list.ValidStatus(), VoValidStatus::InvalidChild) << "validation reports the unknown item";
}

// Log lines, verbose texts and messages name the member, not its number.
TEST(VoStringBackedEnumTextTest, TextFormsNameTheMember) {
    TestContainer record;
    auto value = record.Add(
        "Trick", std::make_shared<VoStringBackedEnum<NameTrickType>>(NameTrickType::Shifter, VoEnumType::Sequential));
    EXPECT_EQ(value->ToLogString(VS::Any, false), "Shifter");
    EXPECT_EQ(value->ToVerboseString(), "Trick: value=Shifter");
    // A single value is written as its name, combined flags as their names joined by a comma and a
    // blank.
    EXPECT_EQ(VoStringExtensions::FormatSafe("rule={0} checks={1}", VoMergeRule::Max,
                                             VoValidityChecks::Optional | VoValidityChecks::Positive),
              "rule=Max checks=Optional, Positive");
}

}  // namespace
