// Creating values by type: the generated table first, then the constructor
// found once per type, else the failure naming the type.

#include "engine/config/values/VoValueFactory.h"

#include "engine/config/values/VoEnumRegistration.h"
#include "engine/config/values/VoGeneratedValueFactory.h"
#include "engine/config/values/VoInt.h"
#include "engine/core/reflection/VoReflectionUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using VS = VoValueSource;

// Default-constructible: the table must still win over the constructor.
class FactoryTableValue : public VoInt {
public:
    using VoInt::VoInt;
};

// Built only through its checks constructor.
class FactoryChecksValue : public VoInt {
public:
    // The counter shows how often this constructor ran. It is atomic because the test with several
    // threads builds these values from eight threads at once.
    explicit FactoryChecksValue(VoValidityChecks checks) : VoInt(checks) { ++constructed; }
    static inline std::atomic<int> constructed = 0;
};

// Its constructor is registered, but it is neither a default constructor nor one taking a single
// VoValidityChecks, so creating this type has to fail.
class FactoryTwoArgumentValue : public VoInt {
public:
    FactoryTwoArgumentValue(VoValidityChecks checks, int32_t start) : VoInt(start, checks) {}
};

class FactoryHiddenValue : public VoInt {
private:
    // The constructor below is private, so VoTypeAccess can reach it only as a friend.
    friend struct VoTypeAccess;
    // Optional marks a value as made here, since creation through a checks constructor passes
    // Default.
    FactoryHiddenValue() : VoInt(VoValidityChecks::Optional) {}
};

// The table answers this type with a plain VoInt.
class FactoryMismatchValue : public VoInt {
public:
    using VoInt::VoInt;
};

// Registered, creatable, but not a value.
class FactoryNotAValue {
public:
    virtual ~FactoryNotAValue() = default;
};

// Never registered.
class FactoryUnregisteredValue : public VoInt {
public:
    using VoInt::VoInt;
};

// Described and registered so that both VoStringBackedEnum<FactoryTag> and VoEnum<FactoryTag> can
// be asked for by type.
enum class FactoryTag : int32_t { Red, Blue, Green };
VO_DESCRIBE_ENUM(FactoryTag, "Quorvalen.Tests", Red, Blue, Green);
VO_REGISTER_ENUM_VALUES(FactoryTag);

VO_REGISTER_TYPE(FactoryTableValue, VoValue, "Quorvalen.Tests");
VO_REGISTER_TYPE(FactoryChecksValue, VoValue, "Quorvalen.Tests").Constructor<VoValidityChecks>();
VO_REGISTER_TYPE(FactoryTwoArgumentValue, VoValue, "Quorvalen.Tests").Constructor<VoValidityChecks, int32_t>();
VO_REGISTER_TYPE(FactoryHiddenValue, VoValue, "Quorvalen.Tests").NonPublicConstructor<>();
VO_REGISTER_TYPE(FactoryMismatchValue, VoValue, "Quorvalen.Tests");
// Registered with void as its base where the others name VoValue: an object of this type can be
// made, but it can't be handed out as a VoValue.
VO_REGISTER_TYPE(FactoryNotAValue, void, "Quorvalen.Tests");

namespace {

// NotEmpty is the mark of the table: a test that reads it back from Checks() knows that this
// function made the value.
std::shared_ptr<VoValue> MakeTableValue() { return std::make_shared<FactoryTableValue>(VoValidityChecks::NotEmpty); }
// Returns the base class VoInt, which is a VoValue but no FactoryMismatchValue, so the typed
// creation fails on the type of the result and not on a null.
std::shared_ptr<VoValue> MakeMismatchValue() { return std::make_shared<VoInt>(VoValidityChecks::Default); }

// The tests' own table entries, added the way a game layer adds its own.
constexpr std::size_t kTestEntryCount = 2;
// Runs before each test of the table fixture and once more in the plain test at the end, with the
// same module name and array each time. The tests rely on the repetition adding no second entry
// for a type, because a factory refuses a type it already holds.
void RegisterTestEntries() {
    // Static, so the array lives on after this call for whoever keeps a reference to it.
    static const VoGeneratedFactoryEntry entries[kTestEntryCount] = {
        {1001, typeid(FactoryTableValue), "FactoryTableValue", &MakeTableValue},
        {1002, typeid(FactoryMismatchValue), "FactoryMismatchValue", &MakeMismatchValue},
    };
    VoGeneratedValueFactory::RegisterModule("Quorvalen.Tests", entries);
}

class VoValueFactoryTest : public ::testing::Test {
protected:
    // Reset on both sides of a test: it doesn't start from a factory left by an earlier test, and
    // it leaves none to a later one.
    void SetUp() override { VoValueFactory::ResetForTests(); }
    void TearDown() override { VoValueFactory::ResetForTests(); }
};

class VoValueFactoryWithTableTest : public VoValueFactoryTest {
protected:
    // The entries are registered ahead of the reset, so the factory looked up next already finds
    // them.
    void SetUp() override {
        RegisterTestEntries();
        VoValueFactoryTest::SetUp();
    }
};

// A type missing from the registry ends the test with an exception that says so, instead of a null
// dereference.
const VoType& TypeOf(const VoType* type) {
    if (type == nullptr) throw std::logic_error("type not registered");
    return *type;
}

}  // namespace

TEST_F(VoValueFactoryWithTableTest, GeneratedFactoryIsLookedUpOnce) {
    ASSERT_NE(VoReflectionUtils::TryFindType(VoValueFactory::GeneratedClassName,
                                             VoValueFactory::GeneratedClassNamespace, VoModuleNames::Game),
              nullptr)
        << "the generated class is linked wherever the factory is looked up";
    VoValueFactory* factory = VoValueFactory::GetFactory();
    ASSERT_NE(factory, nullptr);
    // Entries() is read through the generated class, so the pointer to the base is not enough
    // here.
    auto* generated = dynamic_cast<VoGeneratedValueFactory*>(factory);
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(VoValueFactory::GetFactory(), factory);
    // Other modules of this program may add entries of their own.
    EXPECT_EQ(static_cast<std::size_t>(factory->Count()), generated->Entries().size());
    // A lower bound only: the engine's own entries plus the two added by this test program.
    EXPECT_GE(generated->Entries().size(), VoGeneratedValueFactory::EngineEntries().size() + kTestEntryCount);
}

TEST_F(VoValueFactoryWithTableTest, TableIsAskedFirst) {
    auto first = VoValueFactory::CreateInstanceFromType(TypeOf(VoTypeOf<FactoryTableValue>()));
    auto second = VoValueFactory::CreateInstanceFromType<FactoryTableValue>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "every creation is a new value";
    EXPECT_EQ(first->Checks(), VoValidityChecks::NotEmpty) << "made by the table's creator, not the constructor";
    EXPECT_EQ(second->Checks(), VoValidityChecks::NotEmpty);
    EXPECT_TRUE(first->IsUndefined());

    // A type without an entry gets null from the table, and that sends its creation on to the
    // constructor lookup.
    EXPECT_EQ(VoValueFactory::GetFactory()->Get(typeid(FactoryChecksValue)), nullptr);
}

TEST_F(VoValueFactoryWithTableTest, ChecksConstructorIsUsedWithDefault) {
    // The counter is static and other tests raise it too, so only the difference counts: one
    // creation by template and one by VoType give before + 2.
    const int before = FactoryChecksValue::constructed;
    auto first = VoValueFactory::CreateInstanceFromType<FactoryChecksValue>();
    auto second = VoValueFactory::CreateInstanceFromType(TypeOf(VoTypeOf<FactoryChecksValue>()));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(FactoryChecksValue::constructed, before + 2);
    EXPECT_EQ(first->Checks(), VoValidityChecks::Default);
    EXPECT_TRUE(first->IsUndefined());
    EXPECT_EQ(first->Source(), VS::Undefined);
}

TEST_F(VoValueFactoryWithTableTest, EnumValuesAreCreatedThroughTheirChecksConstructor) {
    auto tag = VoValueFactory::CreateInstanceFromType<VoStringBackedEnum<FactoryTag>>();
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(tag->IsUndefined());
    EXPECT_FALSE(tag->IsFlagsEnum());
    // Compares pointers: the value holds the very validator cached for Default, which shows what
    // its constructor was given.
    EXPECT_EQ(tag->Validator(), VoValidator::GetCachedValidator(VoValidityChecks::Default).get());

    auto number = VoValueFactory::CreateInstanceFromType(TypeOf(VoTypeOf<VoEnum<FactoryTag>>()));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->NativeType(), VoValueNativeType::Enum);
}

TEST_F(VoValueFactoryWithTableTest, TypeWithoutAUsableConstructorFailsNamingIt) {
    // The expected text ends with the bare class name, without the namespace under which the type
    // is registered.
    const std::string message =
        "VoValue type can't be dynamically created because it does not contain a default constructor, or a "
        "constructor with a single VoValidityChecks parameter: ";
    try {
        VoValueFactory::CreateInstanceFromType(TypeOf(VoTypeOf<FactoryTwoArgumentValue>()));
        // FAIL() records the failure and returns from the test, so the handler below sees only
        // what the creation threw.
        FAIL() << "expected a failure";
    } catch (const VoReflectionException& error) {
        EXPECT_EQ(error.what(), message + "FactoryTwoArgumentValue");
    }
    try {
        // Without a registration there is no VoType to pass, so this type can be requested through
        // the template form alone. It fails with the same text as a registered type with an
        // unsuitable constructor.
        VoValueFactory::CreateInstanceFromType<FactoryUnregisteredValue>();
        FAIL() << "expected a failure";
    } catch (const VoReflectionException& error) {
        EXPECT_EQ(error.what(), message + "FactoryUnregisteredValue");
    }
}

TEST_F(VoValueFactoryWithTableTest, NonPublicConstructorsCountForCreation) {
    const VoType& hidden = TypeOf(VoTypeOf<FactoryHiddenValue>());
    // The second argument limits the search to public constructors: true finds nothing for this
    // type, false finds the private one. Creation by type further down succeeds, so it accepts
    // private constructors as well.
    EXPECT_FALSE(VoValueFactory::GetConstructorForReflection(hidden, true).has_value());
    auto found = VoValueFactory::GetConstructorForReflection(hidden, false);
    ASSERT_TRUE(found.has_value());
    EXPECT_FALSE(found->TakesChecks);

    auto value = VoValueFactory::CreateInstanceFromType(hidden);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->Checks(), VoValidityChecks::Optional);

    // This constructor is public, so even the narrower search finds it. TakesChecks tells the
    // caller to pass a VoValidityChecks argument, unlike the hidden type's constructor.
    auto checks = VoValueFactory::GetConstructorForReflection(TypeOf(VoTypeOf<FactoryChecksValue>()), true);
    ASSERT_TRUE(checks.has_value());
    EXPECT_TRUE(checks->TakesChecks);
}

TEST_F(VoValueFactoryWithTableTest, ObjectsThatAreNoValueGiveNone) {
    // The untyped form returns null for an object that isn't a VoValue, and it doesn't throw.
    EXPECT_EQ(VoValueFactory::CreateInstanceFromType(TypeOf(VoTypeOf<FactoryNotAValue>())), nullptr);

    std::string failure;
    // The hook writes to a local string by reference, so it has to be removed before the test
    // ends, or a later failed check would write to a dead object.
    VoAssert::SetFailureHook([&](const std::string& text) { failure = text; });
    auto mismatch = VoValueFactory::CreateInstanceFromType<FactoryMismatchValue>();
    VoAssert::SetFailureHook(nullptr);
    EXPECT_EQ(mismatch, nullptr);
    EXPECT_NE(failure.find("Could not create instance of type=Quorvalen.Tests.FactoryMismatchValue"), std::string::npos)
        << failure;
}

// The value base's entry points are the factory's.
TEST_F(VoValueFactoryWithTableTest, TheValueBaseCreatesByTypeAsTheFactoryDoes) {
    std::shared_ptr<VoValue> fromTable = VoValue::CreateInstanceFromType(TypeOf(VoTypeOf<FactoryTableValue>()));
    ASSERT_NE(fromTable, nullptr);
    EXPECT_EQ(fromTable->Checks(), VoValidityChecks::NotEmpty);

    std::shared_ptr<FactoryChecksValue> typed = VoValue::CreateInstanceFromType<FactoryChecksValue>();
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(typed->IsUndefined());
    EXPECT_TRUE(VoValue::GetConstructorForReflection(TypeOf(VoTypeOf<FactoryChecksValue>()), true)->TakesChecks);

    // Failures are collected in a list so that their number can be checked: going through VoValue
    // must report the mismatch once, not once per layer.
    std::vector<std::string> failures;
    VoAssert::SetFailureHook([&](const std::string& text) { failures.push_back(text); });
    std::shared_ptr<FactoryMismatchValue> mismatch = VoValue::CreateInstanceFromType<FactoryMismatchValue>();
    VoAssert::SetFailureHook(nullptr);
    EXPECT_EQ(mismatch, nullptr);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("Could not create instance of type=Quorvalen.Tests.FactoryMismatchValue"),
              std::string::npos)
        << failures[0];
    EXPECT_THROW(VoValue::CreateInstanceFromType<FactoryUnregisteredValue>(), VoReflectionException);
}

// The fixture has just reset the factory, so the eight threads compete for the first lookup. Each
// makes 50 values of each of two types, 800 in all, which covers both the table and the
// constructor path.
TEST_F(VoValueFactoryWithTableTest, FirstCreationsOnSeveralThreadsShareOneFactory) {
    std::atomic<int> made{0};
    std::vector<VoValueFactory*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                if (VoValueFactory::CreateInstanceFromType<FactoryTableValue>()) ++made;
                if (VoValueFactory::CreateInstanceFromType<FactoryChecksValue>()) ++made;
            }
            // Each thread writes only its own element and the vector never grows, so no lock is
            // needed; the elements are read after the joins.
            seen[t] = VoValueFactory::GetFactory();
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(made.load(), 8 * 50 * 2);
    ASSERT_NE(seen[0], nullptr);
    for (VoValueFactory* factory : seen) EXPECT_EQ(factory, seen[0]);
}

TEST(VoValueFactoryTableTest, ATypeIsAddedOnce) {
    RegisterTestEntries();
    // A factory of its own, apart from the shared one, so the failing second Initialize can't
    // disturb other tests.
    VoGeneratedValueFactory factory;
    factory.Initialize();
    EXPECT_EQ(static_cast<std::size_t>(factory.Count()), factory.Entries().size());
    EXPECT_NE(factory.Get(typeid(FactoryTableValue)), nullptr);
    // The second run meets types that the first has already added, and a duplicate is an error
    // rather than a silent replacement.
    EXPECT_THROW(factory.Initialize(), std::invalid_argument);
    EXPECT_EQ(factory.Get(typeid(FactoryUnregisteredValue)), nullptr);
}
