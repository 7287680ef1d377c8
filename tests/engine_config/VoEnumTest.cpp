// The enum value core and its number form: conversions, the default for each
// kind, the layer merge (flags OR), JSON numbers and the validators.

#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoEnum.h"
#include "engine/config/values/VoEnumRegistration.h"

#include "VoValueTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>
#include <vector>

using VS = VoValueSource;
using MR = VoMergeRule;

// The members number 0 to 3 without gaps, so the tests can step just outside the range on both
// sides and still name each number in it.
enum class NumEventStatus : int32_t { NotStarted, InProgress, Expired, Completed };
VO_DESCRIBE_ENUM(NumEventStatus, "Quorvalen.Tests", NotStarted, InProgress, Expired, Completed);
VO_REGISTER_ENUM_VALUES(NumEventStatus);

// Every nonzero member is a single bit and None is zero. A sum such as 5 therefore reads as
// KeepMounted plus RetainPreloadedAssets, and the zero member makes the flags check accept every
// number.
enum class NumHints : int32_t {
    None = 0,
    KeepMounted = 1,
    PreloadAllAssets = 2,
    RetainPreloadedAssets = 4,
    WarmUpShaderVariantCollections = 8
};
VO_DESCRIBE_FLAGS_ENUM(NumHints, "Quorvalen.Tests", None, KeepMounted, PreloadAllAssets, RetainPreloadedAssets,
                       WarmUpShaderVariantCollections);
VO_REGISTER_ENUM_VALUES(NumHints);

// Bit values without a zero member, so the flags check can fail.
enum class NumBits : int32_t { A = 1, B = 2, C = 4 };
VO_DESCRIBE_FLAGS_ENUM(NumBits, "Quorvalen.Tests", A, B, C);
VO_REGISTER_ENUM_VALUES(NumBits);

// Holds neither zero nor neighbouring numbers. That separates a range check (4 lies between 3 and
// 9) from a membership check (4 is no member), and a default of 3 from a default of 0.
enum class NumOdd : int32_t { Three = 3, Five = 5, Nine = 9 };
VO_DESCRIBE_ENUM(NumOdd, "Quorvalen.Tests", Three, Five, Nine);
VO_REGISTER_ENUM_VALUES(NumOdd);

enum class NumPair : int32_t { One = 1, Two = 2 };
VO_DESCRIBE_ENUM(NumPair, "Quorvalen.Tests", One, Two);
VO_REGISTER_ENUM_VALUES(NumPair);

enum class NumStackTrace : int32_t { None, ScriptOnly, Full };
VO_DESCRIBE_ENUM(NumStackTrace, "Quorvalen.Tests", None, ScriptOnly, Full);
VO_REGISTER_ENUM_VALUES(NumStackTrace);

// The negative member matters for ordering: read as unsigned, -1 is 4294967295 and sorts after
// Sixty.
enum class NumFps : int32_t { PlatformDefault = -1, Unlimited = 0, Fifteen = 15, Sixty = 60 };
VO_DESCRIBE_ENUM(NumFps, "Quorvalen.Tests", PlatformDefault, Unlimited, Fifteen, Sixty);
VO_REGISTER_ENUM_VALUES(NumFps);

// A member beyond single precision's whole numbers.
enum class NumWide : int32_t { Small = 1, Wide = 16777217 };
VO_DESCRIBE_ENUM(NumWide, "Quorvalen.Tests", Small, Wide);
VO_REGISTER_ENUM_VALUES(NumWide);

// A 16-bit enum, used below as the source of an enum object that a 32-bit value has to refuse.
enum class NumShort : int16_t { Small = 3 };
VO_DESCRIBE_ENUM(NumShort, "Quorvalen.Tests", Small);

namespace {

// Decodes one JSON number as a layer and requires that no error was recorded. The ASSERT returns
// from this helper alone, so after a failure the calling test carries on with its own checks. The
// message is built only on failure, so the null pointer of a good decode is not followed. Tests
// that expect an error call Decode directly.
template <class V>
void DecodeNumber(V& value, double number, VS source) {
    value.Decode(boost::json::value(number), source);
    ASSERT_EQ(value.DecodeException(), nullptr) << value.DecodeException()->message;
}

// Recomputes the status before reading it, so the answer belongs to the number held now and not to
// an earlier check. T is deduced through the base class, so a VoEnum of any enum can be passed as
// it is.
template <class T>
VoValidStatus ValidStatusOf(VoValueT<T>& value) {
    value.UpdateValidStatus(true);
    return value.ValidStatus();
}

}  // namespace

// -- conversions ----------------------------------------------------------------

TEST(VoEnumTest, ConversionsAndFixedAnswers) {
    VoEnum<NumFps> value(NumFps::Sixty, VoEnumType::NonSequential, VoValidityChecks::NotEmpty);
    EXPECT_EQ(value.ValueAsInt(), 60);
    EXPECT_EQ(value.AsDouble(), 60.0);
    EXPECT_EQ(value.NativeType(), VoValueNativeType::Enum);
    EXPECT_FALSE(value.IsEmpty());
    EXPECT_EQ(ValidStatusOf(value), VoValidStatus::Valid) << "NotEmpty never fails for an enum";
    // Compares addresses: the value must refer to the one description of its enum, not to an equal
    // copy.
    EXPECT_EQ(&value.UnderlyingEnumType(), &VoEnumDescriptionOf<NumFps>());
    EXPECT_EQ(value.ToString(), "Sixty");

    VoEnumObject object = value.ValueAsEnum();
    EXPECT_EQ(object.Type, &VoEnumDescriptionOf<NumFps>());
    EXPECT_EQ(object.Value, 60);

    value.SetValueAsInt(-1);
    EXPECT_EQ(value.Value(), NumFps::PlatformDefault);
    EXPECT_EQ(value.AsDouble(), -1.0);
}

// Setting by integer does no membership check. The range 0 to 3 comes into play only at
// validation, where 99 is above the maximum and -3 below the minimum. A number without a member
// name prints as its digits.
TEST(VoEnumTest, IntegerSetStoresNonMembersAsUnsavedAndValidationReportsThem) {
    VoEnum<NumEventStatus> value(NumEventStatus::NotStarted, VoEnumType::Sequential);
    value.SetValueAsInt(99);
    EXPECT_EQ(value.ValueAsInt(), 99);
    EXPECT_TRUE(HasAny(value.Source(), VS::UnsavedChanges));
    EXPECT_EQ(ValidStatusOf(value), VoValidStatus::GreaterThanMaximum);
    EXPECT_EQ(value.ToString(), "99");
    value.SetValueAsInt(-3);
    EXPECT_EQ(ValidStatusOf(value), VoValidStatus::LessThanMinimum);

    // Fix mode resets an invalid value to its code default.
    value.ValidateInner(VoValidationMode::Fix);
    EXPECT_EQ(value.Value(), NumEventStatus::NotStarted);
}

TEST(VoEnumTest, IntegerSetOfTheSameNumberNotifiesOnlyWhenUndefined) {
    TestContainer record;
    // Both values sit in a record that counts change notices, one starting from a code default and
    // the other with nothing defined.
    auto defined = record.Add(
        "Defined", std::make_shared<VoEnum<NumEventStatus>>(NumEventStatus::Expired, VoEnumType::Sequential));
    auto undefined = record.Add("Undefined", std::make_shared<VoEnum<NumEventStatus>>(VoEnumType::Sequential));

    // Expired is already 2, so this set changes nothing: no notice goes out and the source stays
    // CodeDefault instead of turning into UnsavedChanges.
    defined->SetValueAsInt(2);
    EXPECT_EQ(record.notices, 0);
    EXPECT_EQ(defined->Source(), VS::CodeDefault);

    undefined->SetValueAsInt(0);  // equal to what it holds, but undefined
    EXPECT_EQ(record.notices, 1);
    EXPECT_EQ(record.lastChild, undefined.get());
    EXPECT_FALSE(undefined->IsUndefined());
}

TEST(VoEnumTest, EnumObjectSetTakesAnyInt32EnumAndRefusesOthers) {
    VoEnum<NumEventStatus> value(NumEventStatus::InProgress, VoEnumType::Sequential);
    // Only the number crosses over, not the member name: Full is 2 in its own enum, and 2 is
    // Expired here.
    value.SetValueAsEnum(VoEnumObject::Of(NumStackTrace::Full));
    EXPECT_EQ(value.Value(), NumEventStatus::Expired);

    // The refusal rests on the underlying type, not on the number: Small is 3, which would have
    // been Completed. An object with no type is refused with a different exception, and neither
    // failure touches the Expired stored before.
    EXPECT_THROW(value.SetValueAsEnum(VoEnumObject::Of(NumShort::Small)), VoInvalidCastException);
    EXPECT_THROW(value.SetValueAsEnum(VoEnumObject{}), VoNullReferenceException);
    EXPECT_EQ(value.Value(), NumEventStatus::Expired);
}

TEST(VoEnumTest, TypeInterfaceReachesEveryInstance) {
    // Values of different enums share one list through the interface, which reads and sets them as
    // plain integers without knowing the enum type.
    std::vector<std::shared_ptr<IVoEnum>> values = {
        std::make_shared<VoEnum<NumHints>>(VoEnumType::Flags),
        std::make_shared<VoEnum<NumPair>>(VoValidityChecks::Default),
    };
    values[0]->SetValueAsInt(5);
    EXPECT_EQ(values[0]->ValueAsInt(), 5);
    EXPECT_EQ(values[0]->UnderlyingEnumType().QualifiedName(), "Quorvalen.Tests.NumHints");
    EXPECT_EQ(values[1]->UnderlyingEnumType().QualifiedName(), "Quorvalen.Tests.NumPair");
}

// -- kinds ----------------------------------------------------------------------

TEST(VoEnumTest, FlagsKindOnlyFromAFlagsValidator) {
    EXPECT_TRUE(VoEnum<NumHints>(VoEnumType::Flags).IsFlagsEnum());
    EXPECT_FALSE(VoEnum<NumHints>(VoEnumType::Sequential).IsFlagsEnum()) << "bit values alone do not make flags";
    EXPECT_FALSE(VoEnum<NumHints>(VoValidityChecks::Default).IsFlagsEnum());
    EXPECT_FALSE(VoEnum<NumHints>(VoEnumType::Unknown).IsFlagsEnum());
    EXPECT_TRUE(
        VoEnum<NumHints>(std::make_shared<const VoEnumValidator>(VoEnumDescriptionOf<NumHints>(), VoEnumType::Flags))
            .IsFlagsEnum())
        << "a validator of the kind Flags built over the description";
}

// Validators are compared by identity. The same enum, kind and checks give the same object, while
// a different kind or a different enum gives another one. The bounds come from the enum's
// description, so NumPair reports 1 and 2.
TEST(VoEnumTest, ValuesOfOneKindAndChecksShareTheirValidator) {
    VoEnum<NumHints> a(VoEnumType::Sequential);
    VoEnum<NumHints> b(VoEnumType::Sequential);
    VoEnum<NumHints> flags(VoEnumType::Flags);
    VoEnum<NumPair> other(VoEnumType::Sequential);
    EXPECT_EQ(a.Validator(), b.Validator());
    EXPECT_NE(a.Validator(), flags.Validator());
    EXPECT_NE(a.Validator(), other.Validator());
    EXPECT_EQ(other.Validator()->MinValue(), 1);
    EXPECT_EQ(other.Validator()->MaxValue(), 2);
    EXPECT_TRUE(flags.IsFlagsEnum());
}

// Validators are kept per thread by description: a kind or checks asked in
// turn on one description must not be answered with another's.
TEST(VoEnumTest, SharedValidatorsStayApartByKindAndChecksInAnyOrderAndOnAnyThread) {
    struct Ask {
        const VoEnumDescription* description;
        VoEnumType kind;
        VoValidityChecks checks;
    };
    const VoEnumDescription& hints = VoEnumDescriptionOf<NumHints>();
    const VoEnumDescription& pair = VoEnumDescriptionOf<NumPair>();
    // Some pairs of asks differ in a single part, so a lookup that ignored that part would hand
    // back the wrong validator: the first and second differ only in kind, the first and third only
    // in checks, the first and fourth only in description.
    const std::vector<Ask> asks = {{&hints, VoEnumType::Sequential, VoValidityChecks::Default},
                                   {&hints, VoEnumType::Flags, VoValidityChecks::Default},
                                   {&hints, VoEnumType::Sequential, VoValidityChecks::Optional},
                                   {&pair, VoEnumType::Sequential, VoValidityChecks::Default},
                                   {&hints, VoEnumType::Flags, VoValidityChecks::Optional}};
    // Plain pointers are kept here, so the later comparisons rely on the validators staying alive
    // after the returned handles are gone.
    std::vector<const VoEnumValidator*> first;
    for (const Ask& ask : asks) first.push_back(VoMakeEnumValidator(*ask.description, ask.kind, ask.checks).get());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i]->Type(), asks[i].kind) << "ask " << i;
        EXPECT_EQ(first[i]->Checks(), asks[i].checks) << "ask " << i;
        EXPECT_EQ(first[i]->Description(), asks[i].description) << "ask " << i;
        // Each validator is compared with all earlier ones, which covers every pair once.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(first[i], first[j]) << "asks " << j << " and " << i;
    }
    const auto askAgain = [&] {
        for (int round = 0; round < 3; ++round) {
            for (size_t i = 0; i < asks.size(); ++i) {
                // Even rounds ask from first to last and odd rounds from last to first: with five
                // asks, round 1 starts at index 4. A lookup that remembered just the latest answer
                // for a description would be caught by the changing neighbours.
                const size_t at = round % 2 == 0 ? i : asks.size() - 1 - i;
                EXPECT_EQ(VoMakeEnumValidator(*asks[at].description, asks[at].kind, asks[at].checks).get(), first[at])
                    << "round " << round << ", ask " << at;
            }
        }
    };
    askAgain();
    // The second thread must receive the very same objects as the first, not equal ones of its
    // own. The join also keeps the locals that the lambda holds by reference alive until it has
    // finished.
    std::thread(askAgain).join();
}

// The exception is caught by hand because the test also reads which parameter it names. If the
// constructor accepts the kind, FAIL ends the test.
TEST(VoEnumTest, KindOutsideItsRangeIsRefused) {
    try {
        VoEnum<NumPair> value(static_cast<VoEnumType>(4));
        FAIL() << "expected a range error";
    } catch (const VoArgumentOutOfRangeException& error) {
        EXPECT_EQ(error.ParamName(), "type");
    }
}

// The factory delays construction to the loop, so each case gets a fresh value that has no code
// default to fall back on.
struct TypeDefaultCase {
    const char* name;
    std::function<std::shared_ptr<IVoEnum>()> make;
    int32_t expected;
};

// With no code default, the reset takes its number from the validator. Sequential gives the
// smallest member, 3 for NumOdd. The other three kinds give 0, even where 0 is no member. With
// checks alone, Positive starts at 0, while Default, Optional and Positive with Negative reach
// down to INT_MIN.
TEST(VoEnumTest, DefaultForTheTypeFollowsTheValidatorsLowerBound) {
    const TypeDefaultCase cases[] = {
        {"sequential 3,5,9", [] { return std::make_shared<VoEnum<NumOdd>>(VoEnumType::Sequential); }, 3},
        {"non-sequential 1,2", [] { return std::make_shared<VoEnum<NumPair>>(VoEnumType::NonSequential); }, 0},
        {"flags", [] { return std::make_shared<VoEnum<NumOdd>>(VoEnumType::Flags); }, 0},
        {"unknown", [] { return std::make_shared<VoEnum<NumOdd>>(VoEnumType::Unknown); }, 0},
        {"checks Default", [] { return std::make_shared<VoEnum<NumOdd>>(VoValidityChecks::Default); }, INT_MIN},
        {"checks Optional", [] { return std::make_shared<VoEnum<NumOdd>>(VoValidityChecks::Optional); }, INT_MIN},
        {"checks Positive", [] { return std::make_shared<VoEnum<NumOdd>>(VoValidityChecks::Positive); }, 0},
        {"checks Positive|Negative",
         [] { return std::make_shared<VoEnum<NumOdd>>(VoValidityChecks::Positive | VoValidityChecks::Negative); },
         INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto value = c.make();
        // The cast goes from the interface to the value base class of the same object. In its
        // reference form it throws on a mismatch instead of giving a null to follow.
        auto& asValue = dynamic_cast<VoValue&>(*value);
        asValue.SetToDefault(VS::LocalTest);
        EXPECT_EQ(value->ValueAsInt(), c.expected);
        EXPECT_EQ(asValue.Source(), VS::LocalTest);
    }
}

// The code default comes first: the reset gives 9, neither the 5 just set nor the validator's
// lower bound of 3.
TEST(VoEnumTest, SetToDefaultPrefersTheCodeDefault) {
    VoEnum<NumOdd> value(NumOdd::Nine, VoEnumType::Sequential);
    value.SetValueAsInt(5);
    value.SetToDefault(VS::UnsavedChanges);
    EXPECT_EQ(value.Value(), NumOdd::Nine);
}

// -- merge ----------------------------------------------------------------------

// One layer after another: the value held and the source after each.
struct MergeStep {
    double layer;
    VS source;
    int32_t expected;
    VS expectedSource;
};

struct MergeCase {
    const char* name;
    VoEnumType kind;
    MR rule;
    // When absent, the value starts undefined and the first layer is taken without a comparison.
    // When present, it competes with the first layer under Max and Min.
    std::optional<int32_t> codeDefault;
    std::vector<MergeStep> steps;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.name; }

class VoEnumMergeTest : public ::testing::TestWithParam<MergeCase> {};

// One value lives through all steps of a case, so each step merges into the result of the one
// before and their order is part of the case.
TEST_P(VoEnumMergeTest, LayersMergeByRuleAndKind) {
    const MergeCase& c = GetParam();
    auto value = c.codeDefault ? std::make_shared<VoEnum<NumHints>>(static_cast<NumHints>(*c.codeDefault), c.kind)
                               : std::make_shared<VoEnum<NumHints>>(c.kind);
    value->SetMergeRule(c.rule);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE(i);
        DecodeNumber(*value, c.steps[i].layer, c.steps[i].source);
        EXPECT_EQ(value->ValueAsInt(), c.steps[i].expected);
        EXPECT_EQ(value->Source(), c.steps[i].expectedSource);
    }
}

// Under Max on numbers, 2 then 1 then another 2 keeps the first 2 and its source, because an equal
// layer does not win; 3 then does. Min mirrors this. Replace and MergeChildren on numbers take
// every layer, equal ones included. An undefined value under Min takes 8, where a comparison with
// a held 0 would have kept 0. The case names become test names, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, VoEnumMergeTest,
                         ::testing::Values(
                             // A flags value ORs layers under MergeChildren, and an OR that adds
                             // no bit still counts as changed: the later source is stored.
                             MergeCase{"FlagsOr",
                                       VoEnumType::Flags,
                                       MR::MergeChildren,
                                       std::nullopt,
                                       {{1, VS::AppBundle, 1, VS::AppBundle},
                                        {4, VS::Downloaded, 5, VS::Downloaded},
                                        {4, VS::LocalTest, 5, VS::LocalTest},
                                        {0, VS::AppBundle, 5, VS::AppBundle}}},
                             MergeCase{"FlagsMaxDoesNotCompare",
                                       VoEnumType::Flags,
                                       MR::Max,
                                       std::nullopt,
                                       {{8, VS::AppBundle, 8, VS::AppBundle}, {4, VS::Downloaded, 4, VS::Downloaded}}},
                             MergeCase{"FlagsDefaultReplaces",
                                       VoEnumType::Flags,
                                       MR::Default,
                                       1,
                                       {{2, VS::AppBundle, 2, VS::AppBundle}, {4, VS::Downloaded, 4, VS::Downloaded}}},
                             MergeCase{"NumbersMax",
                                       VoEnumType::Sequential,
                                       MR::Max,
                                       std::nullopt,
                                       {{2, VS::AppBundle, 2, VS::AppBundle},
                                        {1, VS::Downloaded, 2, VS::AppBundle},
                                        {2, VS::Downloaded, 2, VS::AppBundle},
                                        {3, VS::LocalTest, 3, VS::LocalTest}}},
                             MergeCase{"NumbersMin",
                                       VoEnumType::Sequential,
                                       MR::Min,
                                       std::nullopt,
                                       {{2, VS::AppBundle, 2, VS::AppBundle},
                                        {4, VS::Downloaded, 2, VS::AppBundle},
                                        {1, VS::LocalTest, 1, VS::LocalTest}}},
                             MergeCase{"UndefinedTakesTheFirstLayerUnderMin",
                                       VoEnumType::Sequential,
                                       MR::Min,
                                       std::nullopt,
                                       {{8, VS::AppBundle, 8, VS::AppBundle}}},
                             MergeCase{"CodeDefaultUnderMaxIgnoresALowerFirstLayer",
                                       VoEnumType::Sequential,
                                       MR::Max,
                                       2,
                                       {{1, VS::AppBundle, 2, VS::CodeDefault}}},
                             MergeCase{"NumbersMergeChildrenTakesEveryLayer",
                                       VoEnumType::Sequential,
                                       MR::MergeChildren,
                                       1,
                                       {{1, VS::AppBundle, 1, VS::AppBundle}, {2, VS::Downloaded, 2, VS::Downloaded}}},
                             MergeCase{"NumbersReplaceTakesEqualLayers",
                                       VoEnumType::NonSequential,
                                       MR::Replace,
                                       1,
                                       {{1, VS::AppBundle, 1, VS::AppBundle}, {1, VS::Downloaded, 1, VS::Downloaded}}},
                             MergeCase{"NoKindMergesAsNumbers",
                                       VoEnumType::Unknown,
                                       MR::MergeChildren,
                                       1,
                                       {{4, VS::AppBundle, 4, VS::AppBundle}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VoEnumTest, SetMergeRuleChainsForTheEventStatus) {
    auto status = std::make_shared<VoEnum<NumEventStatus>>(NumEventStatus::NotStarted, VoEnumType::Sequential,
                                                           VoValidityChecks::Default);
    // The setter returns the value itself, shown by comparing addresses, so calls can be chained.
    // Under Max the later 1 then loses to 3, and the source stays with the layer that brought 3.
    EXPECT_EQ(&status->SetMergeRule(MR::Max), status.get());
    DecodeNumber(*status, 3, VS::AppBundle);
    DecodeNumber(*status, 1, VS::Downloaded);
    EXPECT_EQ(status->Value(), NumEventStatus::Completed);
    EXPECT_EQ(status->Source(), VS::AppBundle);
}

// The Custom rule has no merge to run for either kind. The decode records an error instead of
// throwing, and both the number and the source stay as they were.
TEST(VoEnumTest, CustomRuleFailsAndKeepsTheValue) {
    for (VoEnumType kind : {VoEnumType::Flags, VoEnumType::Sequential}) {
        VoEnum<NumHints> value(NumHints::KeepMounted, kind);
        value.SetMergeRule(MR::Custom);
        value.Decode(boost::json::value(2), VS::Downloaded);
        ASSERT_NE(value.DecodeException(), nullptr);
        // A result of 0 from rfind with start position 0 means the message begins with this text.
        // The rest of the message is left open, apart from the type name checked next.
        EXPECT_EQ(value.DecodeException()->message.rfind("No custom merge rule is defined for type=", 0), 0u)
            << value.DecodeException()->message;
        EXPECT_NE(value.DecodeException()->message.find("VoEnum<NumHints>"), std::string::npos);
        EXPECT_EQ(value.Value(), NumHints::KeepMounted);
        EXPECT_EQ(value.Source(), VS::CodeDefault);
    }
}

// The two kinds part ways on an unknown rule. A number logs one line and takes the layer as if
// replacing, so 2 is stored. A flags value records a decode error, keeps its 1 and logs nothing,
// which is why the log still holds a single text at the end.
TEST(VoEnumTest, RuleOutsideTheEnumLogsForNumbersAndFailsForFlags) {
    // The capture has to exist before the first decode, or the logged line would be missed.
    LogCapture log;
    VoEnum<NumHints> number(NumHints::KeepMounted, VoEnumType::Sequential);
    number.SetMergeRule(static_cast<MR>(6));
    DecodeNumber(number, 2, VS::Downloaded);
    EXPECT_EQ(number.Value(), NumHints::PreloadAllAssets);
    auto texts = log.sink->Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Invalid VoMergeRule value=6"), std::string::npos) << texts[0];

    VoEnum<NumHints> flags(NumHints::KeepMounted, VoEnumType::Flags);
    flags.SetMergeRule(static_cast<MR>(6));
    flags.Decode(boost::json::value(2), VS::Downloaded);
    EXPECT_NE(flags.DecodeException(), nullptr) << "an out-of-range error";
    EXPECT_EQ(flags.Value(), NumHints::KeepMounted);
    EXPECT_EQ(flags.Source(), VS::CodeDefault);
    EXPECT_EQ(log.sink->Texts().size(), 1u);
}

// -- number form ------------------------------------------------------------------

TEST(VoEnumTest, NumberRoundTripWithSourceMasks) {
    VoEnum<NumEventStatus> value(VoEnumType::Sequential);
    DecodeNumber(value, 3, VS::Downloaded);
    EXPECT_EQ(value.Value(), NumEventStatus::Completed);
    EXPECT_EQ(value.Source(), VS::Downloaded);

    auto written = value.Encode(VS::Downloaded);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, boost::json::value(3));
    // The result is empty rather than a JSON null, so a caller can tell that nothing is to be
    // written.
    EXPECT_FALSE(value.Encode(VS::AppBundle)) << "a mask the source does not meet writes nothing";
    ASSERT_TRUE(value.Encode(VS::Any));
    EXPECT_EQ(*value.Encode(VS::Any), boost::json::value(3));

    TestContainer record;
    record.Add("Status", std::make_shared<VoEnum<NumEventStatus>>(NumEventStatus::Expired, VoEnumType::Sequential));
    EXPECT_EQ(VoJson::Write(*record.Encode(VS::Any)), R"({"Status":2})");
    // Only the record's own source changes. Its child still has CodeDefault, which does not meet
    // the Downloaded mask, so the record writes an empty object.
    record.SetSourceForTest(VS::Downloaded);
    EXPECT_EQ(VoJson::Write(*record.Encode(VS::Downloaded)), "{}") << "the record leaves the key out";
}

// The fraction is dropped, not rounded: 2.9 gives 2 and -0.5 gives 0. Numbers beyond 32 bits stop
// at the nearest limit, so 1e12 gives 2147483647; a bare C++ cast of such a double to an integer
// is undefined. 99 is stored unchanged, since decoding does not test for members.
TEST(VoEnumTest, NumbersAreCutTowardZeroAndSaturated) {
    const std::pair<double, int32_t> cases[] = {
        {2.9, 2}, {-2.9, -2}, {-0.5, 0}, {99, 99}, {1e12, INT_MAX}, {-1e12, INT_MIN},
    };
    LogCapture log;
    for (auto [number, expected] : cases) {
        SCOPED_TRACE(number);
        VoEnum<NumEventStatus> value(VoEnumType::Sequential);
        DecodeNumber(value, number, VS::AppBundle);
        EXPECT_EQ(value.ValueAsInt(), expected);
    }
    EXPECT_TRUE(log.sink->Texts().empty()) << "a number that is no member is not logged";
}

TEST(VoEnumTest, NonNumberNodesLeaveTheValueAndRecordTheError) {
    // None of these is converted, though each could be read as a number: the text "3" is not
    // parsed, true does not become 1, and an array of one item is not unwrapped.
    const boost::json::value nodes[] = {boost::json::value("3"), boost::json::value(true),
                                        boost::json::value(boost::json::array{1})};
    for (const auto& node : nodes) {
        SCOPED_TRACE(VoJson::Write(node));
        VoEnum<NumEventStatus> value(NumEventStatus::InProgress, VoEnumType::Sequential);
        value.Decode(node, VS::Downloaded);
        ASSERT_NE(value.DecodeException(), nullptr);
        EXPECT_EQ(value.DecodeException()->message.rfind("Expected=", 0), 0u) << value.DecodeException()->message;
        EXPECT_EQ(value.Value(), NumEventStatus::InProgress);
        EXPECT_EQ(value.Source(), VS::CodeDefault);
        // InProgress is within the range, yet the recorded decode error decides the status.
        EXPECT_EQ(ValidStatusOf(value), VoValidStatus::DecodeError);
    }
}

// 5 is 1 plus 4, so the text joins the names of those two bits. None is left out, though zero is
// contained in every number.
TEST(VoEnumTest, FlagSetWritesBackItsBits) {
    VoEnum<NumHints> value(VoEnumType::Flags);
    DecodeNumber(value, 5, VS::AppBundle);
    EXPECT_EQ(*value.Encode(VS::Any), boost::json::value(5));
    EXPECT_EQ(value.ToString(), "KeepMounted, RetainPreloadedAssets");
}

TEST(VoEnumTest, ValidationSetListsNumbersAndNamesInUnsignedOrder) {
    std::vector<std::shared_ptr<VoValue>> list;
    // The key put in beforehand shows that the call appends to the lists it is given.
    std::vector<std::string> keys = {"kept"};
    VoEnum<NumStackTrace>(VoValidityChecks::Default).GetValidationSet(list, keys);
    ASSERT_EQ(list.size(), 3u);
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->NativeType(), VoValueNativeType::Double);
        EXPECT_EQ(list[i]->AsDouble(), static_cast<double>(i));
        EXPECT_TRUE(HasAny(list[i]->Source(), VS::UnsavedChanges));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"kept", "None", "ScriptOnly", "Full"})) << "nothing is cleared";

    // Because the call appends, both lists must be emptied before the next enum is listed.
    list.clear();
    keys.clear();
    VoEnum<NumFps>(VoValidityChecks::Default).GetValidationSet(list, keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"Unlimited", "Fifteen", "Sixty", "PlatformDefault"}));
    ASSERT_EQ(list.size(), 4u);
    // The order is unsigned but the item keeps its sign: it is listed last and still reads -1, not
    // 4294967295.
    EXPECT_EQ(list[3]->AsDouble(), -1.0);

    list.clear();
    keys.clear();
    VoEnum<NumWide>(VoValidityChecks::Default).GetValidationSet(list, keys);
    ASSERT_EQ(list.size(), 2u);
    // In single precision 16777217 would round to 16777216, so this equality shows that the number
    // never passes through a float.
    EXPECT_EQ(list[1]->AsDouble(), 16777217.0) << "numbers are listed whole, as integer items are";
}

// -- validators -------------------------------------------------------------------

struct ValidatorCase {
    const char* name;
    std::function<std::shared_ptr<VoValue>()> make;
    int32_t number;
    VoValidStatus expected;
};

// Sequential checks just the range, so the gap at 4 passes, while NonSequential demands a member.
// A flags number passes when it is 0 or contains all bits of some member: with bits 1, 2 and 4,
// the number 9 contains 1 and passes, while 8 contains none and fails.
TEST(VoEnumTest, ValidatorsReadTheDescription) {
    // A function that returns a factory. The inner lambda copies the kind, because the outer
    // parameter is gone by the time the factory runs.
    auto odd = [](VoEnumType kind) {
        return [kind] { return std::static_pointer_cast<VoValue>(std::make_shared<VoEnum<NumOdd>>(kind)); };
    };
    auto bits = [] { return std::static_pointer_cast<VoValue>(std::make_shared<VoEnum<NumBits>>(VoEnumType::Flags)); };
    auto hints = [] {
        return std::static_pointer_cast<VoValue>(std::make_shared<VoEnum<NumHints>>(VoEnumType::Flags));
    };
    const ValidatorCase cases[] = {
        {"sequential member", odd(VoEnumType::Sequential), 5, VoValidStatus::Valid},
        {"sequential gap is in range", odd(VoEnumType::Sequential), 4, VoValidStatus::Valid},
        {"sequential below", odd(VoEnumType::Sequential), 2, VoValidStatus::LessThanMinimum},
        {"sequential above", odd(VoEnumType::Sequential), 10, VoValidStatus::GreaterThanMaximum},
        {"non-sequential member", odd(VoEnumType::NonSequential), 9, VoValidStatus::Valid},
        {"non-sequential gap", odd(VoEnumType::NonSequential), 4, VoValidStatus::UnexpectedValueInSet},
        {"unknown anything", odd(VoEnumType::Unknown), 1234, VoValidStatus::Valid},
        {"flags zero", bits, 0, VoValidStatus::Valid},
        {"flags combination", bits, 3, VoValidStatus::Valid},
        {"flags with an extra bit", bits, 9, VoValidStatus::Valid},
        {"flags no member bit", bits, 8, VoValidStatus::UnexpectedValueInSet},
        // A zero member is a subset of every number.
        {"flags with a zero member", hints, 16, VoValidStatus::Valid},
        {"plain checks range",
         [] { return std::static_pointer_cast<VoValue>(std::make_shared<VoEnum<NumOdd>>(VoValidityChecks::Positive)); },
         -1, VoValidStatus::LessThanMinimum},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto value = c.make();
        dynamic_cast<IVoEnum&>(*value).SetValueAsInt(c.number);
        value->UpdateValidStatus(true);
        EXPECT_EQ(value->IsValid(), c.expected == VoValidStatus::Valid);
        // The exact status is compared through its message: the text for the expected status must
        // match the one the value gives, which tells too small from too large where IsValid is
        // false for both.
        EXPECT_EQ(VoValidator::GetValidationMessage(c.expected, *value), value->GetValidationMessage(true));
    }
}

// The number an undefined value holds does not count. It is 0 here, which is in range, yet the
// status is Undefined unless the checks include Optional, which accepts a value that was never
// set.
TEST(VoEnumTest, UndefinedValueValidatesByItsChecks) {
    VoEnum<NumEventStatus> required(VoEnumType::Sequential);
    EXPECT_EQ(ValidStatusOf(required), VoValidStatus::Undefined);
    VoEnum<NumEventStatus> optional(VoEnumType::Sequential, VoValidityChecks::Optional);
    EXPECT_EQ(ValidStatusOf(optional), VoValidStatus::Valid);
}
