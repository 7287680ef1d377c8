/*
 * Checks which conditions VoAssert accepts, the exact message it composes on failure, and that
 * passing checks allocate no memory. The fixture installs a failure hook that collects messages,
 * and Failure and NoFailure read that list and empty it, so each assertion sees just what came
 * after the previous read. The global allocation operators are replaced to feed a counter, which
 * the last test reads before and after a loop of passing checks.
 */
#include "engine/core/base/VoAssert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "TestObjects.h"

// Counts every allocation of this test binary so that a passing check can be
// shown to allocate nothing.
namespace {
// Atomic because any thread of the process may allocate. Relaxed order is enough, since the number
// guards no other data.
std::atomic<long> g_allocations{0};
void* CountedAlloc(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which operator new would take for exhausted memory and throw.
    // Asking for one byte gives a zero-sized request a real address.
    return std::malloc(size == 0 ? 1 : size);
}
// Out of line, so the optimizer does not pair the malloc inside the new above
// with a free inside an inlined delete and warn of a mismatch.
[[gnu::noinline]] void CountedFree(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
// The nothrow forms pass a null result to the caller instead of throwing. They are replaced
// together with the throwing forms so that memory from either comes from malloc and can be given
// to free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
// The size is ignored, because free needs just the pointer.
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }

namespace asserttest {
// The virtual destructor makes the type polymorphic. Without it typeid on a Base pointer's target
// would give the static type, and the checks could not see a Derived behind it.
struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};
struct Other {
    virtual ~Other() = default;
};
}  // namespace asserttest

namespace {

// Collects failure messages on top of the captured log, so a test can check both the composed text
// and that the log stayed empty.
class VoAssertTest : public CapturedLogTest {
protected:
    void SetUp() override {
        CapturedLogTest::SetUp();
        // The hook captures this, so it must not stay installed after the fixture is gone.
        VoAssert::SetFailureHook([this](const std::string& message) { _failures.push_back(message); });
    }
    void TearDown() override {
        // Cleared before the base class tears down, while _failures still exists, so that a late
        // failure cannot reach a dead fixture.
        VoAssert::SetFailureHook(nullptr);
        CapturedLogTest::TearDown();
    }
    // The one message composed since the last call.
    std::string Failure() {
        // Zero messages or several fail here, so a check that reports twice is caught as well.
        EXPECT_EQ(_failures.size(), 1u);
        // Calling back() on an empty vector is undefined, so a placeholder is returned and the
        // caller's comparison fails with readable text.
        std::string last = _failures.empty() ? std::string("<none>") : _failures.back();
        _failures.clear();
        return last;
    }
    // Empties the list even when the answer is false, so that one stray message is not counted
    // against a later check.
    bool NoFailure() {
        bool none = _failures.empty();
        _failures.clear();
        return none;
    }

    std::vector<std::string> _failures;
};

TEST_F(VoAssertTest, MessageComposition) {
    platform::Scene scene("S");
    auto root = platform::SceneObject::Create("A", &scene);
    // Instance ids are assigned at run time, so the expected text is built from the real one.
    std::string id = std::to_string(root->GetInstanceID());

    EXPECT_FALSE(VoAssert::IsTrue(false));
    EXPECT_EQ(Failure(), "Expected value to be true.");
    VoAssert::AssertIsFalse(true);
    EXPECT_EQ(Failure(), "Expected value to be false.");
    // A placeholder without an argument becomes empty text: {0} takes 5 and {1} leaves nothing
    // after "of ".
    VoAssert::IsTrue(false, "Value {0} of {1}", 5);
    EXPECT_EQ(Failure(), "Assertion Failed: Value 5 of ");
    // Without placeholders the arguments are appended to the message. An empty one before a given
    // one prints as null to keep the positions, while empty ones at the end are dropped.
    VoAssert::IsTrue(false, "plain", 1, {}, 3);
    EXPECT_EQ(Failure(), "plain, 1, null, 3");
    VoAssert::IsTrue(false, "plain", {}, 2);
    EXPECT_EQ(Failure(), "plain, null, 2");
    // The three empty arguments fill the format positions, so root arrives as the context object,
    // which is printed with its scene, name and id.
    VoAssert::IsTrue(false, "with context", {}, {}, {}, root);
    EXPECT_EQ(Failure(), "with context Context=[S]->A (" + id + ")");
    VoAssert::IsTrue(false, "v={0}", VoAssert::Wrap(0.5));
    EXPECT_EQ(Failure(), "Assertion Failed: v=0.5");
    // A failed check writes nothing to the log and returns to the caller.
    EXPECT_TRUE(_sink->Texts().empty());
}

TEST_F(VoAssertTest, NullChecksTreatDestroyedObjectsAsNull) {
    auto object = std::make_shared<testobjects::Doomable>("o");
    EXPECT_TRUE(VoAssert::IsNotNull(object));
    EXPECT_FALSE(VoAssert::IsNull(object));
    EXPECT_EQ(Failure(), "Expected null object.");
    // The shared pointer stays non-null after this. The checks must ask the object itself, so the
    // results of the two null checks swap.
    object->Destroy();
    EXPECT_FALSE(VoAssert::AssertIsNotNull(object));
    EXPECT_EQ(Failure(), "Expected object to not be null.");
    EXPECT_TRUE(VoAssert::AssertIsNull(object));
    int* missing = nullptr;
    EXPECT_FALSE(VoAssert::IsNotNull(missing));
    EXPECT_EQ(Failure(), "Expected object to not be null.");
}

TEST_F(VoAssertTest, RangesAndNumbers) {
    EXPECT_FALSE(VoAssert::AssertRange(3, 0, 1));
    EXPECT_EQ(Failure(), "Assertion Failed: Expected int \"3\" to be in range [0, 1].");
    // Both ends of the range belong to it: 1 and 0 pass for [0, 1].
    EXPECT_TRUE(VoAssert::AssertRange(1, 0, 1));
    EXPECT_TRUE(VoAssert::AssertRange(0, 0, 1));
    EXPECT_FALSE(VoAssert::AssertRange(1.5f, 0.0f, 1.0f));
    EXPECT_EQ(Failure(), "Assertion Failed: Expected float \"1.5\" to be in range [0, 1].");
    // Zero is not positive, so the check is strict.
    EXPECT_FALSE(VoAssert::AssertPositive(0));
    EXPECT_EQ(Failure(), "Assertion Failed: Expected int \"0\" to be >0.");
    EXPECT_FALSE(VoAssert::AssertPositive(-0.5f));
    EXPECT_EQ(Failure(), "Assertion Failed: Expected float \"-0.5\" to be >0.");
    EXPECT_FALSE(VoAssert::AssertEquals(1, 2));
    EXPECT_EQ(Failure(), "Assertion Failed: Expected \"1\" == 2.");
    // The second value is the next float or so above 1 and passes, while a difference of a
    // thousandth does not.
    EXPECT_TRUE(VoAssert::AssertApproximatelyEquals(1.0f, 1.0000001f));
    EXPECT_FALSE(VoAssert::AssertApproximatelyEquals(1.0f, 1.001f));
    EXPECT_EQ(Failure(), "Assertion Failed: Expected \"1\" == 1.001 (Approximately).");
    // A given message keeps the caller's arguments.
    VoAssert::AssertRange(3, 0, 1, "custom {0}", "x");
    EXPECT_EQ(Failure(), "Assertion Failed: custom x");
    EXPECT_TRUE(NoFailure());
}

TEST_F(VoAssertTest, TextChecks) {
    const char* missing = nullptr;
    EXPECT_TRUE(VoAssert::StartsWith("abc", "ab"));
    EXPECT_FALSE(VoAssert::StartsWith("abc", "x"));
    EXPECT_EQ(Failure(), "Assertion Failed: Expected string \"abc\" to start with \"x\"");
    // A null text is treated as empty in the message, and the check fails rather than reading
    // through the pointer.
    EXPECT_FALSE(VoAssert::StartsWith(missing, "a"));
    EXPECT_EQ(Failure(), "Assertion Failed: Expected string \"\" to start with \"a\"");
    EXPECT_FALSE(VoAssert::AssertStartsWith("abc", missing));
    // Called for its own check that exactly one message came, and to empty the list. The wording
    // is not pinned here.
    Failure();
    EXPECT_TRUE(VoAssert::EndsWith(std::string("abc"), "bc"));
    EXPECT_FALSE(VoAssert::AssertEndsWith("abc", "a"));
    EXPECT_EQ(Failure(), "Assertion Failed: Expected string \"abc\" to end with \"a\"");

    std::vector<int> empty;
    std::vector<int> one{1};
    const std::vector<int>* missingList = nullptr;
    // Null and empty have separate messages, and null is reported first, for C strings as well as
    // for pointers to containers.
    EXPECT_FALSE(VoAssert::IsNotNullOrEmpty(missing));
    EXPECT_EQ(Failure(), "Expected value to not be null.");
    EXPECT_FALSE(VoAssert::AssertIsNotNullOrEmpty(std::string()));
    EXPECT_EQ(Failure(), "Expected value to not be empty.");
    EXPECT_FALSE(VoAssert::IsNotNullOrEmpty(empty));
    EXPECT_EQ(Failure(), "Expected value to not be empty.");
    EXPECT_FALSE(VoAssert::IsNotNullOrEmpty(missingList));
    EXPECT_EQ(Failure(), "Expected value to not be null.");
    EXPECT_TRUE(VoAssert::IsNotEmpty(one));
    EXPECT_TRUE(VoAssert::AssertIsNotNullOrEmpty(&one));
    EXPECT_TRUE(NoFailure());
}

TEST_F(VoAssertTest, TypeChecks) {
    asserttest::Derived derived;
    asserttest::Base base;
    const asserttest::Base* asBase = &derived;
    const asserttest::Base* none = nullptr;

    EXPECT_TRUE(VoAssert::IsType<asserttest::Base>(&base));
    // IsType wants the exact dynamic type, so a Derived seen through a Base pointer fails.
    // IsInstanceOfType accepts it below.
    EXPECT_FALSE(VoAssert::IsType<asserttest::Base>(asBase));
    EXPECT_EQ(Failure(), "Expected type=asserttest::Base. Found=asserttest::Derived.");
    EXPECT_TRUE(VoAssert::IsInstanceOfType<asserttest::Base>(asBase));
    EXPECT_TRUE(VoAssert::AssertIsInstanceOfType<asserttest::Derived>(asBase));
    EXPECT_FALSE(VoAssert::IsInstanceOfType<asserttest::Derived>(&base));
    EXPECT_EQ(Failure(), "Expected type=asserttest::Derived to be an instance of type=asserttest::Base.");
    EXPECT_FALSE(VoAssert::IsInstanceOfType<asserttest::Other>(asBase));
    Failure();
    // typeid on a dereferenced null polymorphic pointer throws std::bad_typeid, so the null must
    // be caught first and named in the message.
    EXPECT_FALSE(VoAssert::AssertType(none, &typeid(asserttest::Base)));
    EXPECT_EQ(Failure(), "Expected type=asserttest::Base. Found=[Error: null condition param].");
    EXPECT_FALSE(VoAssert::IsType(asBase, nullptr));
    EXPECT_EQ(Failure(), "Expected type=[Error: Null type param]. Found=asserttest::Derived.");
    // The extra parentheses keep the macro from splitting its argument at the comma between the
    // template arguments.
    EXPECT_TRUE((VoAssert::IsAssignableTo<asserttest::Derived, asserttest::Base>()));
    EXPECT_FALSE((VoAssert::AssertIsAssignableTo<asserttest::Base, asserttest::Derived>()));
    EXPECT_EQ(Failure(), "Expected type asserttest::Base to be a subclass of asserttest::Derived.");
}

TEST_F(VoAssertTest, PassingChecksAllocateNothing) {
    auto object = std::make_shared<testobjects::Doomable>("o");
    std::string text = "prefix and more";
    std::vector<int> one{1};
    asserttest::Derived derived;
    const asserttest::Base* asBase = &derived;

    // Read after the set-up, because the shared object and the vector allocate by themselves.
    long before = g_allocations.load();
    for (int i = 0; i < 100; ++i) {
        // Format text and arguments are given although the check passes. They must not be turned
        // into strings until a check fails.
        VoAssert::IsTrue(i >= 0, "Index {0} of {1}", i, text, object);
        VoAssert::IsNotNull(object, "missing {0}", text);
        VoAssert::IsNull(nullptr);
        // i runs from 0 to 99, so it stays within the inclusive range.
        VoAssert::AssertRange(i, 0, 100, "out of range {0}", VoAssert::Wrap(1.5));
        VoAssert::AssertPositive(i + 1);
        VoAssert::StartsWith(text, "prefix");
        VoAssert::IsNotNullOrEmpty(text);
        VoAssert::IsNotNullOrEmpty(one);
        VoAssert::IsInstanceOfType<asserttest::Base>(asBase);
        VoAssert::IsType<asserttest::Derived>(asBase);
        VoAssert::AssertApproximatelyEquals(1.0f, 1.0f);
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    // A failing check would compose a message and spoil the count, so this confirms that the loop
    // measured passing checks alone.
    EXPECT_TRUE(NoFailure());
}

}  // namespace
