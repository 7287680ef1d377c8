/*
 * Checks what single config values share: construction, assignment, defaults, the undefined state,
 * validation and text forms. The typed suite runs the same tests over nine native types, with
 * inputs from Samples and comparisons through VoValueTraits, while the plain tests take up what is
 * special to one type or path. Many values sit in a TestContainer whose notices counter tells an
 * assignment, which informs the container, from a direct store, which doesn't. Where a test
 * watches the mark for pending validation, it first validates silently, because a new value
 * already carries that mark.
 */
#include "engine/config/values/VoValueT.h"

#include "VoValueTestSupport.h"
#include "engine/config/values/VoInt.h"
#include "engine/config/values/VoString.h"
#include "engine/core/base/VoDebug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using VS = VoValueSource;
// Builds a source from raw bits, for combinations such as 320, which is 64 + 256.
constexpr VoValueSource S(int bits) { return static_cast<VoValueSource>(bits); }

// The numbers leave gaps, so a position mistaken for a value would show: Blue is third but has the
// value 9.
enum class TestColor : int32_t { Red = 0, Green = 4, Blue = 9 };
std::string ToString(TestColor color) {
    switch (color) {
        case TestColor::Red: return "Red";
        case TestColor::Green: return "Green";
        case TestColor::Blue: return "Blue";
    }
    // Reached only by a number without a name: 7 gives "7".
    return std::to_string(static_cast<int32_t>(color));
}

// Has no ToString of its own, so its text form falls back to the number: B prints as "3".
enum class PlainEnum : int32_t { A = 0, B = 3 };

// Holds no data, so two tables differ only by address, which is what the identity comparison
// needs.
struct Table {
    std::string ToString() const { return "Table"; }
};

// Two distinct non-zero samples of each kind of native type.
template <class T>
struct Samples;
template <>
struct Samples<bool> {
    static bool A() { return true; }
    static bool B() { return true; }
    // A bool has just one non-zero value, so both samples are true. This flag makes the assignment
    // test skip the step that needs a real change.
    static constexpr bool distinct = false;
};
template <>
struct Samples<int32_t> {
    static int32_t A() { return 5; }
    static int32_t B() { return 6; }
    static constexpr bool distinct = true;
};
template <>
struct Samples<float> {
    static float A() { return 1.5f; }
    static float B() { return -2.25f; }
    static constexpr bool distinct = true;
};
template <>
struct Samples<double> {
    static double A() { return 0.1; }
    // Far beyond the range of a float, so a double narrowed on its way through the value would not
    // come back equal.
    static double B() { return 1e300; }
    static constexpr bool distinct = true;
};
template <>
struct Samples<DateTime> {
    static DateTime A() { return DateTime(2021, 3, 7, 14, 5, 9, DateTimeKind::Utc); }
    static DateTime B() { return DateTime(2022, 1, 1, DateTimeKind::Utc); }
    static constexpr bool distinct = true;
};
template <>
struct Samples<TimeSpan> {
    static TimeSpan A() { return TimeSpan::FromMinutes(2); }
    // A single tick below zero: the smallest negative span, lost by any rounding to coarser units.
    static TimeSpan B() { return TimeSpan::FromTicks(-1); }
    static constexpr bool distinct = true;
};
template <>
struct Samples<TestColor> {
    static TestColor A() { return TestColor::Green; }
    static TestColor B() { return TestColor::Blue; }
    static constexpr bool distinct = true;
};
template <>
struct Samples<std::optional<std::string>> {
    static std::optional<std::string> A() { return "abc"; }
    // Empty but not null, so it still counts as different from the zero value, which is null for
    // this type.
    static std::optional<std::string> B() { return ""; }
    static constexpr bool distinct = true;
};
template <>
struct Samples<std::shared_ptr<Table>> {
    static std::shared_ptr<Table> A() {
        // Static, so every call returns the same pointer. Tables are compared by identity, and a
        // new one per call would never equal the one stored before.
        static auto table = std::make_shared<Table>();
        return table;
    }
    static std::shared_ptr<Table> B() {
        static auto table = std::make_shared<Table>();
        return table;
    }
    static constexpr bool distinct = true;
};

template <class T>
class VoValueTKinds : public ::testing::Test {};

using Kinds = ::testing::Types<bool, int32_t, float, double, DateTime, TimeSpan, TestColor, std::optional<std::string>,
                               std::shared_ptr<Table>>;
TYPED_TEST_SUITE(VoValueTKinds, Kinds);

// Compares in both directions, so an equality that depends on the order of its arguments fails
// here.
template <class T>
bool SameValue(const T& a, const T& b) {
    return VoValueTraits<T>::Equal(a, b) && VoValueTraits<T>::Equal(b, a);
}

TYPED_TEST(VoValueTKinds, FourConstructors) {
    using T = TypeParam;
    using Traits = VoValueTraits<T>;
    // Not taken from the cache, so finding this pointer in the value shows that the validator
    // passed in was kept.
    auto ownValidator = std::make_shared<const VoValidator>(1, 5);
    auto shared = VoValidator::GetCachedValidator(VoValidityChecks::Optional);
    auto defaultShared = VoValidator::GetCachedValidator(VoValidityChecks::Default);

    struct Made {
        std::shared_ptr<TestLeaf<T>> value;
        bool withDefault;
        const VoValidator* validator;
    };
    // Pairs each way to build a value with the validator and default it must end up with. The row
    // with an empty validator pointer expects the shared Default validator instead of a null one.
    const Made made[] = {
        {std::make_shared<TestLeaf<T>>(VoValidityChecks::Optional), false, shared.get()},
        {std::make_shared<TestLeaf<T>>(Samples<T>::A(), VoValidityChecks::Optional), true, shared.get()},
        {std::make_shared<TestLeaf<T>>(ownValidator), false, ownValidator.get()},
        {std::make_shared<TestLeaf<T>>(Samples<T>::A(), ownValidator), true, ownValidator.get()},
        {std::make_shared<TestLeaf<T>>(std::shared_ptr<const VoValidator>()), false, defaultShared.get()},
        // A default equal to the zero value is still a default.
        {std::make_shared<TestLeaf<T>>(Traits::Zero(), VoValidityChecks::Optional), true, shared.get()},
    };
    for (size_t i = 0; i < std::size(made); ++i) {
        const auto& value = *made[i].value;
        SCOPED_TRACE(i);
        EXPECT_EQ(value.Validator(), made[i].validator);
        EXPECT_EQ(value.HasDefault(), made[i].withDefault);
        EXPECT_EQ(value.IsUndefined(), !made[i].withDefault);
        // The source depends on whether a default was passed, not on what it is: the row with a
        // zero default is a CodeDefault like the others.
        EXPECT_EQ(value.Source(), made[i].withDefault ? VS::CodeDefault : VS::Undefined);
        EXPECT_EQ(value.ValidStatus(), VoValidStatus::Valid);
        EXPECT_TRUE(value.IsValid());
        // A new value reads as valid before any check has run; this mark is what says that the
        // status is still open.
        EXPECT_TRUE(value.NeedsValidation());
        EXPECT_EQ(value.Key(), "");
        EXPECT_EQ(value.Container(), nullptr);
        EXPECT_EQ(value.MergeRule(), VoMergeRule::Default);
        EXPECT_EQ(value.DecodeException(), nullptr);
        EXPECT_FALSE(value.SyncIsDisabledSelf());
        // GetDefault returns its argument only if the value has no default. With a default of zero
        // it returns zero, not the fallback B.
        if (!made[i].withDefault) {
            EXPECT_TRUE(SameValue(value.Value(), Traits::Zero()));
            EXPECT_TRUE(SameValue(value.GetDefault(Samples<T>::B()), Samples<T>::B()));
        } else {
            EXPECT_TRUE(SameValue(value.GetDefault(Samples<T>::B()), value.Value()));
        }
    }
    // Values with the same checks share the validator.
    EXPECT_EQ(TestLeaf<T>(VoValidityChecks::Optional).Validator(), shared.get());
}

TYPED_TEST(VoValueTKinds, NullnessAndConversion) {
    using T = TypeParam;
    using Traits = VoValueTraits<T>;
    auto value = std::make_shared<TestLeaf<T>>(Samples<T>::A(), VoValidityChecks::Default);
    EXPECT_FALSE(value->IsNull());
    EXPECT_FALSE(value->IsNullOrUndefined());
    EXPECT_TRUE(SameValue(TestLeaf<T>::ToNative(value.get()), Samples<T>::A()));
    EXPECT_TRUE(SameValue(TestLeaf<T>::ToNative(nullptr), Traits::Zero()));

    // Clears the held value to zero but leaves the code default in place, so the last check still
    // reads A from GetDefault.
    value->SetAsUndefined(VS::Any);
    EXPECT_TRUE(value->IsNullOrUndefined());
    // Zero is null only for the reference kinds. An undefined int holds 0 and so isn't null,
    // though IsNullOrUndefined is true for both.
    EXPECT_EQ(value->IsNull(), Traits::IsReference);
    // An undefined value converts to what it holds, not to its code default.
    EXPECT_TRUE(SameValue(TestLeaf<T>::ToNative(value.get()), Traits::Zero()));
    EXPECT_TRUE(SameValue(value->GetDefault(Samples<T>::B()), Samples<T>::A()));
}

TYPED_TEST(VoValueTKinds, AssignmentStoresOrIgnores) {
    using T = TypeParam;
    auto root = std::make_shared<TestContainer>(VoValueNativeType::Dictionary, /*syncRoot=*/true);
    auto value = root->Add("V", std::make_shared<TestLeaf<T>>(Samples<T>::A(), VoValidityChecks::Default));
    // Clears the mark for pending validation; otherwise the check after the equal assignment could
    // not show that it left the mark alone.
    root->ValidateInner(VoValidationMode::Silent);

    value->SetValue(Samples<T>::A());
    EXPECT_EQ(root->notices, 0);
    EXPECT_EQ(value->Source(), VS::CodeDefault);
    EXPECT_FALSE(value->NeedsValidation());

    // Left out for bool, whose two samples are equal: the assignment would be ignored and the
    // expected notice would never come.
    if constexpr (Samples<T>::distinct) {
        value->SetValue(Samples<T>::B());
        EXPECT_EQ(root->notices, 1);
        // The assignment gives UnsavedChanges, 64, and the syncing root adds the upload mark, 256.
        EXPECT_EQ(value->Source(), S(320));
        EXPECT_TRUE(SameValue(value->Value(), Samples<T>::B()));
        EXPECT_TRUE(value->NeedsValidation());
        EXPECT_TRUE(root->NeedsValidation());
    }

    // An undefined value takes even its own zero value.
    value->SetAsUndefined(VS::Any);
    // Taken as a difference because the count so far depends on the type: 0 for bool, 1 for the
    // others.
    const int before = root->notices;
    value->SetValue(VoValueTraits<T>::Zero());
    EXPECT_FALSE(value->IsUndefined());
    EXPECT_EQ(root->notices, before + 1);
}

// ---------------------------------------------------------------------------
// Equality edge cases

TEST(VoValueTTest, FloatingEquality) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    TestLeaf<float> value(nan, VoValidityChecks::Default);
    // NaN never equals itself under ==, so a plain comparison would store this and change the
    // source. The two also differ in sign, which must not count either.
    value.SetValue(-nan);
    EXPECT_EQ(value.Source(), VS::CodeDefault) << "NaN over NaN is ignored";
    value.SetValue(1.0f);
    EXPECT_EQ(value.Value(), 1.0f);
    value.SetValue(nan);
    EXPECT_TRUE(std::isnan(value.Value()));

    TestLeaf<double> zero(0.0, VoValidityChecks::Default);
    // The two zeros are equal under ==, so the assignment is ignored. Only signbit can show which
    // of them is stored.
    zero.SetValue(-0.0);
    EXPECT_FALSE(std::signbit(zero.Value())) << "the stored zero keeps its sign";
    EXPECT_EQ(zero.Source(), VS::CodeDefault);
}

TEST(VoValueTTest, DateTimeComparesTicksOnly) {
    TestLeaf<DateTime> value(DateTime(1000, DateTimeKind::Utc), VoValidityChecks::Default);
    // Same ticks, other kind: the whole assignment is dropped, so the kind stays Utc. To change
    // only the kind, a caller can't rely on SetValue.
    value.SetValue(DateTime(1000, DateTimeKind::Local));
    EXPECT_EQ(value.Value().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(value.Source(), VS::CodeDefault);
    value.SetValue(DateTime(1001, DateTimeKind::Utc));
    EXPECT_EQ(value.Value().Ticks(), 1001);
}

TEST(VoValueTTest, TextEquality) {
    VoString value("abc");
    value.SetValue(std::string("abc"));
    EXPECT_EQ(value.Source(), VS::CodeDefault);
    // Text is compared with case, so this counts as a change.
    value.SetValue(std::string("ABC"));
    EXPECT_EQ(value.Value(), "ABC");
    value.SetValue(std::nullopt);
    EXPECT_FALSE(value.Value().has_value());
    // Sets a source that an assignment would overwrite with UnsavedChanges; if it survives, the
    // second null was ignored.
    value.SetSource(VS::AppBundle);
    value.SetValue(std::nullopt);
    EXPECT_EQ(value.Source(), VS::AppBundle) << "null over null is ignored";
    value.SetValue(std::string());
    EXPECT_EQ(value.Value(), "");
}

TEST(VoValueTTest, ReferencesCompareByIdentity) {
    auto table = std::make_shared<Table>();
    TestLeaf<std::shared_ptr<Table>> value(table, VoValidityChecks::Default);
    value.SetValue(table);
    EXPECT_EQ(value.Source(), VS::CodeDefault);
    // The new table has the same content but another address, so it is stored. There is no syncing
    // root here, so the source is UnsavedChanges without the upload mark.
    value.SetValue(std::make_shared<Table>());
    EXPECT_NE(value.Value(), table);
    EXPECT_EQ(value.Source(), VS::UnsavedChanges);
}

TEST(VoValueTTest, EveryStoreMarksTheChain) {
    auto root = std::make_shared<TestContainer>(VoValueNativeType::Dictionary, /*syncRoot=*/true);
    auto value = root->Add("V", std::make_shared<VoInt>(4, VoValidityChecks::Default));
    root->ValidateInner(VoValidationMode::Silent);
    ASSERT_FALSE(root->NeedsValidation());

    // Unlike SetValue, the direct store doesn't compare first: even an unchanged value marks
    // itself and its container for validation.
    value->SetValueInternal(4, VS::CodeDefault);  // same value, same source
    EXPECT_TRUE(value->NeedsValidation());
    EXPECT_TRUE(root->NeedsValidation());
    EXPECT_EQ(root->notices, 0) << "a store tells no container";

    value->SetValueInternal(5, VS::Undefined);
    EXPECT_EQ(value->Source(), VS::Undefined) << "no upload mark without UnsavedChanges";
    // The same value again, but the source now includes UnsavedChanges, and under a syncing root
    // that turns into 64 + 256 = 320.
    value->SetValueInternal(5, VS::UnsavedChanges);
    EXPECT_EQ(value->Source(), S(320));
}

TEST(VoValueTTest, ValueNotNullReadsOnAFailedCheck) {
    std::string failure;
    // With the hook set, the failed check leaves its text here and the read goes on to return
    // null. The hook refers to a local, so it is removed as soon as the read is done.
    VoAssert::SetFailureHook([&](const std::string& text) { failure = text; });
    VoString value;
    // The failure text is expected to name the value by this key.
    value.SetKey("Title");
    EXPECT_FALSE(value.ValueNotNull().has_value());
    VoAssert::SetFailureHook(nullptr);
    EXPECT_NE(failure.find("Title"), std::string::npos) << failure;

    TestLeaf<int32_t> number;
    // An int can't be null, so an undefined one passes the check and returns the zero it holds.
    EXPECT_EQ(number.ValueNotNull(), 0);
}

// ---------------------------------------------------------------------------
// Defaults and the undefined state

TEST(VoValueTTest, SetAsUndefinedSourceArithmetic) {
    // The bit 2 is set in the source passed in, not added to it: 0 gives 2, 2 stays 2, and 8 gives
    // 10. With 64 the result is 66, and a syncing root sets 256 as well, which makes 322.
    struct Case {
        int source;
        bool sync;
        int expected;
    } cases[] = {
        {0, true, 2}, {2, true, 2}, {8, true, 10}, {64, true, 322}, {64, false, 66},
    };
    for (const Case& c : cases) {
        auto root = std::make_shared<TestContainer>(VoValueNativeType::Dictionary, c.sync);
        auto value = root->Add("V", std::make_shared<VoInt>(3, VoValidityChecks::Default));
        value->SetAsUndefined(S(c.source));
        EXPECT_EQ(value->Source(), S(c.expected)) << c.source;
        EXPECT_EQ(value->Value(), 0);
        EXPECT_TRUE(value->HasDefault());
        EXPECT_EQ(root->notices, 0) << "stores tell no container";
    }
    TestLeaf<float> f(-1.0f, VoValidityChecks::Default);
    f.SetAsUndefined(VS::Any);
    // The zero left behind must be a positive one, even after a negative value; == would not
    // notice the difference.
    EXPECT_FALSE(std::signbit(f.Value()));
}

TEST(VoValueTTest, SetDefaultWithAndWithoutApplying) {
    auto value = std::make_shared<TestLeaf<int32_t>>();
    value->SetValueInternal(7, VS::Downloaded);
    // With false only the stored default changes: the value stays 7 and keeps its source.
    // GetDefault(9) then gives 3, so the fallback is no longer used.
    value->SetDefault(3, false);
    EXPECT_EQ(value->Value(), 7);
    EXPECT_EQ(value->Source(), VS::Downloaded);
    EXPECT_EQ(value->GetDefault(9), 3);

    value->SetDefault(4, true);
    EXPECT_EQ(value->Value(), 4);
    EXPECT_EQ(value->Source(), VS::CodeDefault);
    EXPECT_EQ(value->GetDefault(9), 4);

    // Not applied to an undefined value; a later conform gives it.
    auto undefined = std::make_shared<VoInt>();
    undefined->SetDefault(8, false);
    EXPECT_TRUE(undefined->IsUndefined());
    // The required value is undefined and therefore invalid, and fixing it applies the default of
    // 8 that SetDefault had only recorded.
    undefined->ValidateInner(VoValidationMode::Fix);
    EXPECT_EQ(undefined->Value(), 8);
}

TEST(VoValueTTest, ConformOnlyWhenInvalid) {
    auto value = std::make_shared<VoInt>(3, std::make_shared<const VoValidator>(5, 10));
    // Conforming goes by the status already recorded. No check has run yet, so 3 reads as valid
    // although it lies below the minimum of 5, and nothing happens.
    value->ConformValue(VS::UnsavedChanges);
    EXPECT_EQ(value->Value(), 3) << "never validated: reads valid";
    value->UpdateValidStatus(true);
    ASSERT_EQ(value->ValidStatus(), VoValidStatus::LessThanMinimum);
    // The status now says too small, so the value is replaced by its code default. That is the
    // same 3, not moved up to the minimum of 5; only the source shows that the call did something.
    value->ConformValue(VS::AppBundle);
    EXPECT_EQ(value->Value(), 3) << "the code default wins";
    EXPECT_EQ(value->Source(), VS::AppBundle);
}

// A class whose store differs from the base store.
class DoublingLeaf : public TestLeaf<int32_t> {
public:
    // While the base constructor runs, virtual calls don't reach this class, so the default is
    // first stored without doubling. Reapplying it here goes through the override and turns 3 into
    // 6.
    DoublingLeaf(int32_t defaultValue) : TestLeaf(defaultValue, VoValidityChecks::Default) { ReapplyInitialValue(); }
    void SetValueInternal(int32_t value, VoValueSource source) override {
        TestLeaf::SetValueInternal(value * 2, source);
    }
};

// Stores whole tens only, and compares an assignment in that form.
class TensLeaf : public TestLeaf<int32_t> {
public:
    // Reapplied for the same reason as in DoublingLeaf: the base constructor can't call the
    // override, and 24 would stay 24 instead of becoming 20.
    explicit TensLeaf(int32_t defaultValue) : TestLeaf(defaultValue, VoValidityChecks::Default) {
        ReapplyInitialValue();
    }
    void SetValueInternal(int32_t value, VoValueSource source) override {
        // Integer division drops the remainder toward zero: 27 becomes 20, and -27 becomes -20.
        TestLeaf::SetValueInternal(value / 10 * 10, source);
    }

protected:
    // Must round exactly as the store does. If the two differed, 27 would be compared with the
    // stored 20 as a change, and the container would be told although the stored value stays the
    // same.
    void NormalizeAssigned(int32_t& value) const override { value = value / 10 * 10; }
};

TEST(VoValueTTest, AssignmentComparesTheNormalisedValue) {
    auto root = std::make_shared<TestContainer>();
    auto value = root->Add("V", std::make_shared<TensLeaf>(24));
    EXPECT_EQ(value->Value(), 20);
    value->SetValue(27);
    EXPECT_EQ(root->notices, 0) << "27 is stored as 20: no change";
    EXPECT_EQ(value->Source(), VS::CodeDefault);
    value->SetValue(31);
    EXPECT_EQ(value->Value(), 30);
    EXPECT_EQ(root->notices, 1);
}

TEST(VoValueTTest, OverriddenStoreShapesTheInitialValue) {
    DoublingLeaf value(3);
    EXPECT_EQ(value.Value(), 6);
    EXPECT_EQ(value.Source(), VS::CodeDefault);
    // This store passes through the override too, and doubling zero leaves zero.
    value.SetAsUndefined(VS::Any);
    EXPECT_EQ(value.Value(), 0);
}

// ---------------------------------------------------------------------------
// Validation by mode

class VoValidateModeTest : public ::testing::Test {
protected:
    // A required, undefined integer under the key Count of a defined root.
    void SetUp() override {
        // The root has no key, so the messages name the value as Count and not as a path with a
        // root in front.
        root = std::make_shared<TestContainer>();
        count = root->Add("Count", std::make_shared<VoInt>());
    }
    std::shared_ptr<TestContainer> root;
    std::shared_ptr<VoInt> count;
    LogCapture log;
};

TEST_F(VoValidateModeTest, LogErrorsWritesOneInformationLine) {
    count->ValidateInner(VoValidationMode::LogErrors);
    auto entries = log.sink->Entries();
    ASSERT_EQ(entries.size(), 1u);
    // An invalid value is logged at the plain Log level, not as a warning or an error.
    EXPECT_EQ(entries[0].level, platform::LogLevel::Log);
    EXPECT_NE(
        entries[0].text.find("Invalid config value=Count; Reason=Required value has not been set; Source=Undefined"),
        std::string::npos)
        << entries[0].text;
    EXPECT_FALSE(count->NeedsValidation());
}

TEST_F(VoValidateModeTest, ThrowErrorsCarriesTheSameText) {
    // The message gives the path of keys from the outermost container that has one: Shop, then
    // Count. The value without key or container below leaves the place after the equals sign
    // empty.
    auto shop = root->Add("Shop", std::make_shared<TestContainer>());
    auto deep = shop->Add("Count", std::make_shared<VoInt>());
    try {
        deep->ValidateInner(VoValidationMode::ThrowErrors);
        FAIL();
    } catch (const VoValidationException& e) {
        EXPECT_STREQ(e.what(),
                     "Invalid config value=Shop.Count; Reason=Required value has not been set; Source=Undefined");
    }
    // The status is recorded before the exception leaves, so a caller that catches it finds the
    // value already validated.
    EXPECT_FALSE(deep->NeedsValidation());

    auto loose = std::make_shared<VoInt>();
    try {
        loose->ValidateInner(VoValidationMode::ThrowErrors);
        FAIL();
    } catch (const VoValidationException& e) {
        EXPECT_STREQ(e.what(), "Invalid config value=; Reason=Required value has not been set; Source=Undefined");
    }
}

TEST_F(VoValidateModeTest, SilentAndOutOfRangeModes) {
    count->ValidateInner(VoValidationMode::Silent);
    EXPECT_FALSE(count->IsValid());
    EXPECT_FALSE(count->NeedsValidation());
    EXPECT_TRUE(count->IsUndefined());
    // The value is already validated and carries no mark, yet each call still acts on its mode.
    // Numbers outside 0 to 3 are refused with the parameter's name, and nothing is logged.
    for (int mode : {4, 7, -1}) {
        try {
            count->ValidateInner(static_cast<VoValidationMode>(mode));
            FAIL() << mode;
        } catch (const VoArgumentOutOfRangeException& e) {
            EXPECT_EQ(e.ParamName(), "mode");
        }
    }
    EXPECT_TRUE(log.sink->Entries().empty());

    // A valid value never looks at the mode.
    auto valid = std::make_shared<VoInt>(1, VoValidityChecks::Default);
    // The mode is looked at only once the value turns out invalid, so a wrong mode goes unnoticed
    // as long as the value is good.
    for (int mode : {0, 1, 2, 3, 4, 7, -1}) {
        EXPECT_NO_THROW(valid->ValidateInner(static_cast<VoValidationMode>(mode)));
        EXPECT_EQ(valid->Source(), VS::CodeDefault);
    }
    EXPECT_TRUE(log.sink->Entries().empty());
}

TEST_F(VoValidateModeTest, FixConformsAndClearsTheDecodeFailure) {
    auto syncedRoot = std::make_shared<TestContainer>(VoValueNativeType::Dictionary, true);
    auto value = syncedRoot->Add("Level", std::make_shared<VoInt>(3, VoValidityChecks::Default));
    // Text can't be read as an integer. Decode doesn't throw but keeps the exception on the value,
    // which makes it invalid for the validation that follows.
    value->Decode(boost::json::value("x"), VS::Downloaded);
    ASSERT_NE(value->DecodeException(), nullptr);

    value->ValidateInner(VoValidationMode::Fix);
    EXPECT_EQ(value->Value(), 3);
    // The repair counts as a local change: UnsavedChanges plus the upload mark of the syncing
    // root, 64 + 256.
    EXPECT_EQ(value->Source(), S(320));
    EXPECT_EQ(value->DecodeException(), nullptr);
    EXPECT_FALSE(value->IsValid()) << "status is not refreshed by the fix";
    EXPECT_TRUE(value->NeedsValidation());
    // Only a second pass renews the status, so code that needs IsValid after a fix has to validate
    // again.
    value->ValidateInner(VoValidationMode::Silent);
    EXPECT_TRUE(value->IsValid());

    // Without a code default the fix falls back to zero. The value is then defined, and under a
    // root that doesn't sync it gets no upload mark.
    count->ValidateInner(VoValidationMode::Fix);
    EXPECT_EQ(count->Value(), 0);
    EXPECT_EQ(count->Source(), VS::UnsavedChanges);
}

TEST_F(VoValidateModeTest, NothingReportedUnderAnUndefinedContainer) {
    // A required value counts as missing only where its container exists, so the same undefined
    // integer is now valid and even the throwing mode passes.
    root->MakeUndefined();
    for (int mode : {0, 1, 2, 3}) EXPECT_NO_THROW(count->ValidateInner(static_cast<VoValidationMode>(mode)));
    EXPECT_TRUE(count->IsValid());
    EXPECT_TRUE(log.sink->Entries().empty());
}

TEST_F(VoValidateModeTest, ContainerLogsChildFirst) {
    root->ValidateInner(VoValidationMode::LogErrors);
    auto texts = log.sink->Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("value=Count;"), std::string::npos) << texts[0];
    // The root is invalid only because of its child, so it can report this only after the child
    // has been checked. Its empty key leaves the name blank.
    EXPECT_NE(texts[1].find("Invalid config value=; Reason=Container has an invalid child; Source=AppBundle"),
              std::string::npos)
        << texts[1];
}

// ---------------------------------------------------------------------------
// Status and text forms

TEST(VoValueTTest, StatusReadsWithoutValidating) {
    auto value = std::make_shared<VoInt>();
    EXPECT_TRUE(value->IsValid());
    EXPECT_TRUE(value->IsValidSelf());
    EXPECT_EQ(value->GetValidationMessage(true), "Is valid");
    // Reading the status never runs a check: the missing value is valid until this call works out
    // the status.
    value->UpdateValidStatus(true);
    EXPECT_FALSE(value->IsValidSelf());
    EXPECT_EQ(value->GetValidationMessage(false), "Required value has not been set");
    // The value 4 is acceptable, but the recorded status dates from before the assignment and
    // stays invalid until the next update.
    value->SetValue(4);
    EXPECT_FALSE(value->IsValid()) << "changed since the update";
}

TEST(VoValueTTest, TextForms) {
    auto root = std::make_shared<TestContainer>();
    root->SetKey("Root");
    auto number = root->Add("N", std::make_shared<VoInt>());
    // The second argument chooses what an undefined value shows: the word undefined, or nothing at
    // all.
    EXPECT_EQ(number->ToLogString(VS::Any, false), "undefined");
    EXPECT_EQ(number->ToLogString(VS::Any, true), "");
    // ToString shows the held value, so an undefined integer prints 0 and looks like a real zero.
    // Only ToLogString tells the two apart.
    EXPECT_EQ(number->ToString(), "0");
    EXPECT_EQ(number->ToVerboseString(), "Root.N: value=0");
    number->SetValue(12);
    EXPECT_EQ(number->ToLogString(VS::Downloaded, false), "12");

    // Null is passed as the default, so this value is defined and holds null; the log text is
    // "null" and not "undefined".
    TestLeaf<std::optional<std::string>> text(std::optional<std::string>(), VoValidityChecks::Default);
    EXPECT_EQ(text.ToLogString(VS::Any, false), "null");
    EXPECT_EQ(text.ToString(), "[null]");
    EXPECT_EQ(text.ToVerboseString(), "value=[null]");
    text.SetValue(std::string());
    // The quotes keep an empty text visible in a log, apart from null. The verbose form adds none
    // and ends after the equals sign.
    EXPECT_EQ(text.ToLogString(VS::Any, false), "\"\"");
    EXPECT_EQ(text.ToVerboseString(), "value=");

    TestLeaf<TestColor> color(TestColor::Blue, VoValidityChecks::Default);
    EXPECT_EQ(color.ToString(), "Blue");
    TestLeaf<PlainEnum> plain(PlainEnum::B, VoValidityChecks::Default);
    EXPECT_EQ(plain.ToString(), "3");
    TestLeaf<bool> flag(true, VoValidityChecks::Default);
    EXPECT_EQ(flag.ToString(), "True");
    TestLeaf<double> tenth(0.1, VoValidityChecks::Default);
    // The shortest text that reads back as the same double, not the long expansion of its binary
    // value.
    EXPECT_EQ(tenth.ToString(), "0.1");
    TestLeaf<DateTime> date(DateTime(2021, 3, 7, 14, 5, 9, DateTimeKind::Utc), VoValidityChecks::Default);
    // Month first, 24-hour clock, and no mention of the Utc kind.
    EXPECT_EQ(date.ToString(), "03/07/2021 14:05:09");

    auto undefinedContainer = std::make_shared<TestContainer>();
    undefinedContainer->MakeUndefined();
    EXPECT_EQ(undefinedContainer->ToLogString(VS::Any, false), "undefined");
}

}  // namespace
