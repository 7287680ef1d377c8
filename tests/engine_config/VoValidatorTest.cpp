/*
 * Exercises the validators attached to configuration values: the plain range and checks validator,
 * the enum validator, and the date-time and time-span validators. The usual path builds a value
 * with a validator or a set of checks, calls UpdateValidStatus to run the check and store its
 * result, then reads ValidStatus, IsValid or GetValidationMessage. Some tests bypass the stored
 * state by calling CheckIsValid, CheckIsValidInternal or the static GetValidationMessage, which
 * takes the status as an argument. Small leaf classes derived from VoInt or TestLeaf supply custom
 * errors, an unknown native type, and date and span values. The update must come before stored
 * results are read, because a value not yet checked still reads as valid.
 */
#include "engine/config/values/VoValidator.h"

#include "VoValueTestSupport.h"
#include "engine/config/values/VoDateTime.h"
#include "engine/config/values/VoDouble.h"
#include "engine/config/values/VoFloat.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/config/values/VoTimeSpan.h"
#include "engine/core/base/VoAssert.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <thread>

// Enums of the enum validator cases, one per member set.
enum class EnumSeq259 : int32_t { Two = 2, Five = 5, Nine = 9 };
// The gaps between 2, 5 and 9 let one value separate two kinds of check: 3 lies within the ends
// but is no member.
VO_DESCRIBE_ENUM(EnumSeq259, "Quorvalen.Tests", Two, Five, Nine);
// No member is zero, so a value of 0 here means a combination with no flag set rather than a named
// member.
enum class EnumBits124 : int32_t { One = 1, Two = 2, Four = 4 };
VO_DESCRIBE_FLAGS_ENUM(EnumBits124, "Quorvalen.Tests", One, Two, Four);
enum class EnumBits012 : int32_t { None = 0, One = 1, Two = 2 };
VO_DESCRIBE_FLAGS_ENUM(EnumBits012, "Quorvalen.Tests", None, One, Two);
enum class EnumSingle : int32_t { One = 1 };
VO_DESCRIBE_ENUM(EnumSingle, "Quorvalen.Tests", One);
enum class EnumPair03 : int32_t { Zero = 0, Three = 3 };
VO_DESCRIBE_ENUM(EnumPair03, "Quorvalen.Tests", Zero, Three);
// The 64-bit underlying type is needed for Huge, which is 1099511627776 and does not fit in an
// int32_t.
enum class EnumWide : int64_t { Small = -1, Huge = 1LL << 40 };
VO_DESCRIBE_ENUM(EnumWide, "Quorvalen.Tests", Small, Huge);

namespace {

using VC = VoValidityChecks;
using St = VoValidStatus;

// The lowest finite double is the negation of this value. numeric_limits<double>::min() would not
// serve as a lower bound, being the smallest positive normal number.
constexpr double kLargest = std::numeric_limits<double>::max();

// Whether a validator counts as ranged cannot be worked out from its bounds. Default and Positive
// | Negative both span -kLargest to kLargest, yet the second is ranged because a sign check was
// asked for. Optional and NotEmpty leave the range alone.
TEST(VoValidatorTest, RangesFromChecks) {
    struct Case {
        VC checks;
        double min;
        double max;
        bool ranged;
    } cases[] = {
        {VC::Default, -kLargest, kLargest, false},
        {VC::Positive, 0, kLargest, true},
        {VC::Negative, -kLargest, 0, true},
        {VC::Positive | VC::Negative, -kLargest, kLargest, true},
        {VC::Optional | VC::NotEmpty, -kLargest, kLargest, false},
    };
    for (const Case& c : cases) {
        VoValidator validator(c.checks);
        EXPECT_EQ(validator.MinValue(), c.min);
        EXPECT_EQ(validator.MaxValue(), c.max);
        EXPECT_EQ(validator.IsRanged(), c.ranged);
    }
    // Giving two bounds and no checks marks the validator as CustomRange, so Checks() is not
    // Default here.
    VoValidator explicitRange(1, 5);
    EXPECT_EQ(explicitRange.Checks(), VC::CustomRange);
    EXPECT_EQ(explicitRange.MinValue(), 1.0);
    EXPECT_TRUE(VoValidator(0.5f, 2.5f).IsRanged());
}

TEST(VoValidatorTest, CacheSharesOneValidatorPerChecksAcrossThreads) {
    std::vector<std::thread> threads;
    // Sized before the threads start, so no reallocation can happen while they run. Each thread
    // writes just its own slot, which is why no lock guards the vector.
    std::vector<const VoValidator*> seen(8);
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the loop changes i while earlier threads may
        // still be running. The vector is captured by reference and outlives the threads, since
        // they are joined below.
        threads.emplace_back([&, i] {
            // n % 7 * 2 runs through 0, 2, 4, 6, 8, 10 and 12, so the eight threads keep asking
            // for the same seven entries and collide both on creating them and on finding them.
            for (int n = 0; n < 200; ++n) (void)VoValidator::GetCachedValidator(static_cast<VC>(n % 7 * 2));
            seen[i] = VoValidator::GetCachedValidator(VC::NotEmpty | VC::Positive).get();
        });
    }
    // Joining first makes the writes to seen visible here; reading the slots earlier would be a
    // data race.
    for (auto& t : threads) t.join();
    for (const VoValidator* v : seen) EXPECT_EQ(v, seen[0]);
    // Comparing shared pointers compares addresses, so this asks for two distinct objects, not
    // merely for different settings.
    EXPECT_NE(VoValidator::GetCachedValidator(VC::Default), VoValidator::GetCachedValidator(VC::Optional));
    // A bit no check names still gets one shared validator.
    const auto odd = static_cast<VC>(256 | 8);
    EXPECT_EQ(VoValidator::GetCachedValidator(odd), VoValidator::GetCachedValidator(odd));
    EXPECT_EQ(VoValidator::GetCachedValidator(odd)->Checks(), odd);
}

// One row: a value, how it was prepared, the status and message it gets.
TEST(VoValidatorTest, StatusAndMessageTable) {
    // The row holds a factory instead of a finished value, so each value is built when its row
    // runs. The name is printed with a failed expectation to tell which row broke.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<VoValue>()> make;
        St status;
        std::string message;
    };
    // Text is measured by its length in characters, while the message prints the text itself:
    // "abcdef" has length 6 and gives "abcdef > 5". Two characters of two UTF-8 bytes each count
    // as 2, not 4, and so fit 0..2. Empty text would fall below 3..5 with length 0, but is
    // accepted before the range is looked at. NaN passes because comparisons with it are false, so
    // it is neither below the minimum nor above the maximum. Negative infinity fails even the
    // default range, as it lies below the lowest finite double.
    const Case cases[] = {
        {"undefined, required", [] { return std::make_shared<VoInt>(); }, St::Undefined,
         "Required value has not been set"},
        {"undefined, optional", [] { return std::make_shared<VoInt>(VC::Optional); }, St::Valid, "Is valid"},
        {"null text, required", [] { return std::make_shared<VoString>(VoString::Text(), VC::Default); }, St::Undefined,
         "Required value has not been set"},
        {"empty text, not empty", [] { return std::make_shared<VoString>("", VC::NotEmpty); }, St::Empty,
         "Cannot be empty"},
        {"empty text skips range and custom checks",
         [] { return std::make_shared<VoString>("", std::make_shared<const VoValidator>(3, 5)); }, St::Valid,
         "Is valid"},
        {"0 positive", [] { return std::make_shared<VoInt>(0, VC::Positive); }, St::Valid, "Is valid"},
        {"-1 positive", [] { return std::make_shared<VoInt>(-1, VC::Positive); }, St::LessThanMinimum, "-1 < 0"},
        {"6 in 1..5", [] { return std::make_shared<VoInt>(6, std::make_shared<const VoValidator>(1, 5)); },
         St::GreaterThanMaximum, "6 > 5"},
        {"bounds are valid", [] { return std::make_shared<VoInt>(5, std::make_shared<const VoValidator>(1, 5)); },
         St::Valid, "Is valid"},
        {"double negative", [] { return std::make_shared<VoDouble>(0.5, VC::Negative); }, St::GreaterThanMaximum,
         "0.5 > 0"},
        {"double below default range is impossible; -inf",
         [] { return std::make_shared<VoDouble>(-std::numeric_limits<double>::infinity(), VC::Default); },
         St::LessThanMinimum, "-Infinity < -1.7976931348623157E+308"},
        {"NaN passes a range", [] { return std::make_shared<VoDouble>(std::nan(""), VC::Positive); }, St::Valid,
         "Is valid"},
        {"float rounds before the check",
         [] { return std::make_shared<VoFloat>(1.0000001f, std::make_shared<const VoValidator>(0.0, 1.0)); },
         St::GreaterThanMaximum, "1.0000001 > 1"},
        {"text length", [] { return std::make_shared<VoString>("abcdef", std::make_shared<const VoValidator>(1, 5)); },
         St::GreaterThanMaximum, "abcdef > 5"},
        {"text length counts characters",
         [] { return std::make_shared<VoString>("\xc3\xa9\xc3\xa9", std::make_shared<const VoValidator>(0, 2)); },
         St::Valid, "Is valid"},
    };
    for (const Case& c : cases) {
        auto value = c.make();
        // Stores the status that IsValid and GetValidationMessage read below. Without this call
        // the failing rows would still report "Is valid".
        value->UpdateValidStatus(true);
        EXPECT_EQ(value->IsValid(), c.status == St::Valid) << c.name;
        // Asks the validator directly for the exact status, since IsValid tells no more than
        // whether it is Valid.
        EXPECT_EQ(value->Validator()->CheckIsValid(*value, true), c.status) << c.name;
        EXPECT_EQ(value->GetValidationMessage(true), c.message) << c.name;
    }
}

// The value is Optional and stays undefined after the failed decode, a state that would otherwise
// be Valid. Getting DecodeError therefore shows that the decode failure is looked at before the
// undefined case.
TEST(VoValidatorTest, DecodeErrorComesFirst) {
    auto value = std::make_shared<VoInt>(VC::Optional);
    value->Decode(boost::json::value("text"), VoValueSource::Downloaded);
    ASSERT_TRUE(value->IsUndefined());
    value->UpdateValidStatus(true);
    EXPECT_EQ(value->ValidStatus(), St::DecodeError);
    EXPECT_EQ(value->GetValidationMessage(true), "Decode Error: Expected=Number; Found=String");
    // With the exception removed there is no detail to print, so the message falls back to
    // "Unknown". The static call is given the status, so no new check is needed.
    value->SetDecodeException(std::nullopt);
    EXPECT_EQ(VoValidator::GetValidationMessage(St::DecodeError, *value), "Decode Error: Unknown");
}

// Supplies the three outcomes of custom validation: 13 gives an error with text, 14 an error whose
// text is empty, and other numbers no error. An empty string is not the same as nullopt, which is
// what signals success.
class CheckedLeaf : public VoInt {
public:
    using VoInt::VoInt;
    std::optional<std::string> DoCustomValidation() const override {
        if (Value() == 13) return "Unlucky number";
        if (Value() == 14) return std::string();
        return std::nullopt;
    }
};

// Both leaves hold 13 and would fail alike, but just one is updated. The error text must stay with
// that value: if it were kept in something the two share, the second leaf would show it too.
TEST(VoValidatorTest, CustomErrorTextLivesOnTheValue) {
    auto value = std::make_shared<CheckedLeaf>(13, VC::Default);
    auto other = std::make_shared<CheckedLeaf>(13, VC::Default);
    value->UpdateValidStatus(true);
    EXPECT_EQ(value->ValidStatus(), St::CustomError);
    EXPECT_EQ(value->GetValidationMessage(true), "Unlucky number");
    EXPECT_EQ(other->GetValidationMessage(true), "Is valid") << "another value is untouched";
    EXPECT_EQ(VoValidator::GetValidationMessage(St::CustomError, *other), "Unknown error");

    // Changing the value is followed by another update each time, so that the message read next
    // belongs to the new number.
    value->SetValue(14);
    value->UpdateValidStatus(true);
    EXPECT_EQ(value->GetValidationMessage(true), "Unknown error") << "an empty text reads as unknown";

    value->SetValue(1);
    value->UpdateValidStatus(true);
    EXPECT_EQ(value->ValidStatus(), St::Valid);
    // Forcing the CustomError status onto a value that has just passed shows that "Unlucky number"
    // was not left behind by the earlier failure.
    EXPECT_EQ(VoValidator::GetValidationMessage(St::CustomError, *value), "Unknown error") << "cleared by the check";
}

// The text follows the status passed in, not the state of the value: the 1 used here is valid
// throughout. A status without a text of its own is reported by number, as with 42.
TEST(VoValidatorTest, FixedTextsAndUnknownStatus) {
    VoInt value(1, VC::Default);
    EXPECT_EQ(VoValidator::GetValidationMessage(St::UnexpectedValueInSet, value), "Value must exist in the set");
    EXPECT_EQ(VoValidator::GetValidationMessage(St::InvalidChild, value), "Container has an invalid child");
    EXPECT_EQ(VoValidator::GetValidationMessage(St::NullChild, value), "Container has a null child");
    EXPECT_EQ(VoValidator::GetValidationMessage(St::UnexpectedValue, value), "Unexpected value");
    EXPECT_EQ(VoValidator::GetValidationMessage(static_cast<St>(42), value), "Unknown reason=42");
}

TEST(VoValidatorTest, ContainerChecks) {
    // Builds an empty list container around the given validator, so the cases below differ in
    // their validator and children alone.
    auto make = [](std::shared_ptr<const VoValidator> validator) {
        return std::make_shared<TestContainer>(std::move(validator), VoValueNativeType::List);
    };
    // For a container the range limits the number of children. With 1..2, no children is below the
    // minimum, and three are above the maximum.
    auto counted = make(std::make_shared<const VoValidator>(1, 2));
    EXPECT_EQ(counted->Validator()->CheckIsValid(*counted, true), St::LessThanMinimum);
    for (int i = 0; i < 3; ++i) counted->Add("", std::make_shared<VoInt>(1, VC::Default));
    EXPECT_EQ(counted->Validator()->CheckIsValid(*counted, true), St::GreaterThanMaximum);

    auto withNull = make(VoValidator::GetCachedValidator(VC::Default));
    withNull->AddNull();
    EXPECT_EQ(withNull->Validator()->CheckIsValid(*withNull, true), St::Valid);
    // A null child is accepted under Default and turns into an error once NotNullChild is among
    // the checks.
    auto strict = make(VoValidator::GetCachedValidator(VC::NotNullChild));
    strict->AddNull();
    EXPECT_EQ(strict->Validator()->CheckIsValid(*strict, true), St::NullChild);

    auto withInvalid = make(VoValidator::GetCachedValidator(VC::Default));
    // This child is required but has no value, so its own update makes it invalid before the
    // container is checked.
    auto child = withInvalid->Add("", std::make_shared<VoInt>());
    child->UpdateValidStatus(true);
    EXPECT_EQ(withInvalid->Validator()->CheckIsValid(*withInvalid, true), St::InvalidChild);
    // With false the invalid child is left out of the verdict, and the container is judged on its
    // own state.
    EXPECT_EQ(withInvalid->Validator()->CheckIsValid(*withInvalid, false), St::Valid);
    withInvalid->UpdateValidStatus(true);
    EXPECT_FALSE(withInvalid->IsValid());
    // The container itself has no error; it is invalid through its child alone. IsValid and
    // IsValidSelf differ in exactly this case.
    EXPECT_TRUE(withInvalid->IsValidSelf());
}

// Carries a native type number that the validator does not recognise. The member is inherited, so
// it has to be assigned in the constructor body; an initializer list cannot name a base class
// member.
class OddNativeType : public TestLeaf<int32_t> {
public:
    OddNativeType() : TestLeaf(1, VC::Default) { nativeType = static_cast<VoValueNativeType>(11); }
};

TEST(VoValidatorTest, UnknownNativeTypeIsAnError) {
    OddNativeType value;
    try {
        value.UpdateValidStatus(true);
        // Reached when no exception was thrown. Another exception type would pass the catch below
        // and fail the test as well.
        FAIL();
    } catch (const VoArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "value");
    }
    // The exception leaves UpdateValidStatus before a result is stored, so the status still reads
    // Valid.
    EXPECT_EQ(value.ValidStatus(), St::Valid) << "a failed check stores nothing";
}

TEST(VoValidatorTest, GetRangeOfRangedValidators) {
    std::vector<std::shared_ptr<VoValue>> list;
    // The same list serves both validators. GetRange appends nothing for one without a range, so
    // the two entries checked later come from the second call, minimum first.
    VoValidator(VC::Default).GetRange(list);
    EXPECT_TRUE(list.empty());
    VoValidator(2, 7).GetRange(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->AsDouble(), 2.0);
    EXPECT_EQ(list[1]->AsDouble(), 7.0);
    EXPECT_EQ(list[1]->Source(), VoValueSource::CodeDefault);
}

// ---------------------------------------------------------------------------
// Enum validator

TEST(VoEnumValidatorTest, SequentialNonSequentialAndFlags) {
    // The rows hold the addresses of these descriptions, and Description() is expected to return
    // the same address. The validator refers to the description and does not copy it, so the
    // description must outlive the validator.
    const VoEnumDescription& seq = VoEnumDescriptionOf<EnumSeq259>();
    const VoEnumDescription& bits = VoEnumDescriptionOf<EnumBits124>();
    // Sequential compares with the lowest and highest member alone, so 3 passes for 2, 5, 9 while
    // 1 and 10 do not. NonSequential wants an exact member and rejects 3. Flags accepts
    // combinations: 3 is 1 | 2 and 6 is 2 | 4, but 8 matches no member of the 1, 2, 4 set. Unknown
    // applies no limit, so 77 passes although the single member is 1.
    struct Case {
        VoEnumType type;
        const VoEnumDescription* members;
        int32_t value;
        St expected;
    } cases[] = {
        {VoEnumType::Sequential, &seq, 2, St::Valid},
        {VoEnumType::Sequential, &seq, 9, St::Valid},
        {VoEnumType::Sequential, &seq, 3, St::Valid},
        {VoEnumType::Sequential, &seq, 1, St::LessThanMinimum},
        {VoEnumType::Sequential, &seq, 10, St::GreaterThanMaximum},
        {VoEnumType::NonSequential, &seq, 3, St::UnexpectedValueInSet},
        {VoEnumType::NonSequential, &seq, 5, St::Valid},
        {VoEnumType::Flags, &bits, 0, St::Valid},
        {VoEnumType::Flags, &bits, 3, St::Valid},
        {VoEnumType::Flags, &bits, 6, St::Valid},
        {VoEnumType::Flags, &bits, 8, St::UnexpectedValueInSet},
        {VoEnumType::Flags, &VoEnumDescriptionOf<EnumBits012>(), 64, St::Valid},
        {VoEnumType::Unknown, &VoEnumDescriptionOf<EnumSingle>(), 77, St::Valid},
    };
    for (const Case& c : cases) {
        VoEnumValidator validator(*c.members, c.type);
        EXPECT_EQ(validator.Description(), c.members);
        EXPECT_EQ(validator.CheckIsValidInternal(c.value), c.expected)
            << static_cast<int>(c.type) << " value " << c.value;
    }
}

TEST(VoEnumValidatorTest, RangeAndKind) {
    VoEnumValidator sequential(VoEnumDescriptionOf<EnumSeq259>(), VoEnumType::Sequential);
    EXPECT_EQ(sequential.Type(), VoEnumType::Sequential);
    EXPECT_EQ(sequential.MinValue(), 2.0);
    EXPECT_EQ(sequential.MaxValue(), 9.0);
    EXPECT_TRUE(sequential.IsRanged());
    std::vector<std::shared_ptr<VoValue>> list;
    sequential.GetRange(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->AsInt(), 2);
    EXPECT_EQ(list[1]->AsInt(), 9);

    // A flags validator has bounds of 0 and 0 that do not act as a limit, which is why IsRanged
    // must be false. Code that read MaxValue without asking would take combinations such as 6 to
    // be out of range.
    VoEnumValidator flags(VoEnumDescriptionOf<EnumBits124>(), VoEnumType::Flags);
    EXPECT_EQ(flags.Type(), VoEnumType::Flags);
    EXPECT_EQ(flags.MinValue(), 0.0);
    EXPECT_EQ(flags.MaxValue(), 0.0);
    EXPECT_FALSE(flags.IsRanged());

    // An unknown kind is refused in the constructor, so such a validator never comes into being.
    EXPECT_THROW(VoEnumValidator(VoEnumDescriptionOf<EnumSingle>(), static_cast<VoEnumType>(4)),
                 VoArgumentOutOfRangeException);
}

TEST(VoEnumValidatorTest, MissingOrWideEnumsAreReportedAndConstructionGoesOn) {
    std::vector<std::string> failures;
    // The hook collects the texts, and construction carries on after each reported failure. That
    // is what allows three validators to be built in a row and inspected afterwards.
    VoAssert::SetFailureHook([&](const std::string& text) { failures.push_back(text); });
    VoEnumValidator missing(nullptr, VoEnumType::NonSequential);
    VoEnumValidator missingFlags(nullptr, VoEnumType::Flags);
    VoEnumValidator wide(VoEnumDescriptionOf<EnumWide>(), VoEnumType::Sequential);
    // The hook refers to the local vector and must be removed before the assertions below: a
    // failing ASSERT returns at once and would leave the hook pointing at a destroyed object.
    VoAssert::SetFailureHook(nullptr);

    // One failure per constructor, in the order of construction, so index 2 belongs to the wide
    // enum.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_NE(failures[0].find("Type must be an enum"), std::string::npos) << failures[0];
    EXPECT_NE(failures[2].find("Enum must be an integral type of int or smaller."), std::string::npos) << failures[2];
    // Without members nothing but zero flags is legal.
    EXPECT_EQ(missing.Description(), nullptr);
    EXPECT_EQ(missing.CheckIsValidInternal(0), St::UnexpectedValueInSet);
    EXPECT_EQ(missingFlags.CheckIsValidInternal(0), St::Valid);
    EXPECT_EQ(missingFlags.CheckIsValidInternal(1), St::UnexpectedValueInSet);
    // A member beyond 32 bits bounds the range at the largest 32-bit number.
    EXPECT_EQ(wide.MinValue(), -1.0);
    // Huge is 1099511627776, so the upper bound becomes 2147483647, while -1 fits and remains the
    // lower bound.
    EXPECT_EQ(wide.MaxValue(), static_cast<double>(std::numeric_limits<int32_t>::max()));
}

TEST(VoEnumValidatorTest, ChecksAValueThroughItsNumber) {
    // The values checked are plain VoInt objects, so the validator works on the number and needs
    // no enum-typed value. 2 lies between the members 0 and 3 but equals neither, and is therefore
    // rejected.
    auto validator =
        std::make_shared<const VoEnumValidator>(VoEnumDescriptionOf<EnumPair03>(), VoEnumType::NonSequential);
    VoInt member(3, validator);
    member.UpdateValidStatus(true);
    EXPECT_EQ(member.ValidStatus(), St::Valid);
    VoInt stranger(2, validator);
    stranger.UpdateValidStatus(true);
    EXPECT_EQ(stranger.ValidStatus(), St::UnexpectedValueInSet);
    EXPECT_EQ(stranger.GetValidationMessage(true), "Value must exist in the set");
}

// ---------------------------------------------------------------------------
// Date-time and time-span validators

class DateLeaf : public TestLeaf<DateTime> {
public:
    // Passes value and validator to the base, then sets the native type in the body, because the
    // member is inherited.
    DateLeaf(DateTime value, std::shared_ptr<const VoValidator> validator) : TestLeaf(value, std::move(validator)) {
        nativeType = VoValueNativeType::UtcDateTime;
    }
    std::optional<std::string> AsString() const override { return Value().ToRoundTripString(); }
};

// Counterpart of DateLeaf for time spans: it presents a TimeSpan under the TimeSpan native type so
// that the time-span validator can check it.
class SpanLeaf : public TestLeaf<TimeSpan> {
public:
    SpanLeaf(TimeSpan value, std::shared_ptr<const VoValidator> validator) : TestLeaf(value, std::move(validator)) {
        nativeType = VoValueNativeType::TimeSpan;
    }
    std::optional<std::string> AsString() const override { return Value().ToString(); }
};

// Both ends belong to the range, as the value equal to min shows. A date outside it is reported as
// CustomError with a text holding both dates, not as LessThanMinimum or GreaterThanMaximum as for
// numbers.
TEST(VoDateTimeValidatorTest, ClosedRange) {
    const DateTime min(2020, 1, 1, DateTimeKind::Utc);
    // The upper bound is midnight at the start of 31 December, so a later time on that day is
    // already past it.
    const DateTime max(2020, 12, 31, DateTimeKind::Utc);
    auto validator = std::make_shared<const VoDateTimeValidator>(min, max);

    DateLeaf inside(min, validator);
    inside.UpdateValidStatus(true);
    EXPECT_EQ(inside.ValidStatus(), St::Valid);

    DateLeaf late(DateTime(2021, 3, 7, 14, 5, 9, DateTimeKind::Utc), validator);
    late.UpdateValidStatus(true);
    EXPECT_EQ(late.ValidStatus(), St::CustomError);
    EXPECT_EQ(late.GetValidationMessage(true), "03/07/2021 14:05:09 > 12/31/2020 00:00:00");

    DateLeaf early(DateTime(2019, 6, 1, DateTimeKind::Utc), validator);
    early.UpdateValidStatus(true);
    EXPECT_EQ(early.GetValidationMessage(true), "06/01/2019 00:00:00 < 01/01/2020 00:00:00");

    // A value of another kind does not throw; it gets a custom error naming the expected and the
    // found type.
    VoInt wrongKind(1, validator);
    wrongKind.UpdateValidStatus(true);
    EXPECT_EQ(wrongKind.ValidStatus(), St::CustomError);
    EXPECT_EQ(wrongKind.GetValidationMessage(true), "Expected VoDateTime.  Found VoInt");

    // Swapped bounds are refused in the constructor, so an inverted range cannot reach a check.
    EXPECT_THROW(VoDateTimeValidator(max, min), std::invalid_argument);
}

TEST(VoTimeSpanValidatorTest, ClosedRange) {
    auto validator = std::make_shared<const VoTimeSpanValidator>(TimeSpan::FromMinutes(1), TimeSpan::FromMinutes(2));
    SpanLeaf tooLong(TimeSpan::FromMinutes(3), validator);
    tooLong.UpdateValidStatus(true);
    EXPECT_EQ(tooLong.ValidStatus(), St::CustomError);
    EXPECT_EQ(tooLong.GetValidationMessage(true), "00:03:00 > 00:02:00");

    // A span equal to the upper bound of two minutes still passes.
    SpanLeaf edge(TimeSpan::FromMinutes(2), validator);
    edge.UpdateValidStatus(true);
    EXPECT_EQ(edge.ValidStatus(), St::Valid);

    VoInt wrongKind(1, validator);
    wrongKind.UpdateValidStatus(true);
    EXPECT_EQ(wrongKind.GetValidationMessage(true), "Expected VoTimeSpan.  Found VoInt");
    EXPECT_THROW(VoTimeSpanValidator(TimeSpan::FromMinutes(2), TimeSpan::FromMinutes(1)), std::invalid_argument);
}

// The range of a time validator is two times, never the numeric range that
// Positive or Negative give the checks.
template <class Value>
std::vector<int64_t> RangeTicks(const VoValidator& validator) {
    // Owns the bounds while the loop reads them through plain pointers. The returned ticks keep
    // the order in which GetRange added them.
    std::vector<std::shared_ptr<VoValue>> list;
    validator.GetRange(list);
    std::vector<int64_t> ticks;
    for (const auto& bound : list) {
        const auto* value = dynamic_cast<const Value*>(bound.get());
        if (value == nullptr) {
            // ADD_FAILURE records the problem and goes on, whereas a fatal assertion cannot be
            // used in a function that returns a value. The bound is skipped, so the caller's
            // comparison comes up short too.
            ADD_FAILURE() << "a bound of another type";
            continue;
        }
        EXPECT_EQ(value->Source(), VoValueSource::CodeDefault);
        // The bounds carry Default checks even when the validator was built with Positive or
        // Negative.
        EXPECT_EQ(value->Checks(), VC::Default);
        ticks.push_back(value->Value().Ticks());
    }
    return ticks;
}

using Ticks = std::vector<int64_t>;

TEST(VoDateTimeValidatorTest, GetRangeGivesTheBoundsUnlessTheRangeIsWhole) {
    const DateTime min(2020, 1, 1, DateTimeKind::Utc);
    const DateTime max(2020, 12, 31, DateTimeKind::Utc);
    // The outcome must be the same for the three settings, since the sign checks do not shape a
    // time range.
    for (VC checks : {VC::Default, VC::Positive, VC::Negative}) {
        SCOPED_TRACE(ToString(checks));
        // The validator is a temporary that lives until the call has returned, which is long
        // enough because RangeTicks hands back plain numbers.
        auto range = [checks](DateTime from, DateTime to) {
            return RangeTicks<VoDateTime>(VoDateTimeValidator(from, to, checks));
        };
        // Bounds at both extremes restrict nothing, so GetRange adds no entries.
        EXPECT_EQ(range(DateTime::MinValue(), DateTime::MaxValue()), Ticks{});
        EXPECT_EQ(range(min, max), (Ticks{min.Ticks(), max.Ticks()}));
        // One open end is still a range.
        EXPECT_EQ(range(min, DateTime::MaxValue()), (Ticks{min.Ticks(), DateTime::MaxValue().Ticks()}));
    }
}

TEST(VoTimeSpanValidatorTest, GetRangeGivesTheBoundsUnlessTheRangeIsWhole) {
    const TimeSpan one = TimeSpan::FromMinutes(1);
    const TimeSpan two = TimeSpan::FromMinutes(2);
    for (VC checks : {VC::Default, VC::Positive, VC::Negative}) {
        SCOPED_TRACE(ToString(checks));
        auto range = [checks](TimeSpan from, TimeSpan to) {
            return RangeTicks<VoTimeSpan>(VoTimeSpanValidator(from, to, checks));
        };
        EXPECT_EQ(range(TimeSpan::MinValue(), TimeSpan::MaxValue()), Ticks{});
        EXPECT_EQ(range(one, two), (Ticks{one.Ticks(), two.Ticks()}));
        // Zero to the largest span is not the whole range, because negative spans are excluded;
        // both bounds are listed, the first with 0 ticks.
        EXPECT_EQ(range(TimeSpan::Zero(), TimeSpan::MaxValue()), (Ticks{0, TimeSpan::MaxValue().Ticks()}));
    }
}

}  // namespace
