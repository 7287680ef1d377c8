/*
 * Drives pools of two element types through Get and Put and checks contents and counters along the
 * way. Get hands out a pooled object if there is one and otherwise creates one; Put keeps the
 * object, ignores a duplicate, or refuses it once the maximum is reached. Pools share one
 * registry, which they join on construction and leave on destruction or ClearAll, so tests that
 * inspect it empty it first. The pointer set is checked separately against std::set.
 */
#include "engine/core/pools/VoObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace pooltest {
// Pooled with the in-pool mark.
struct Marked : VoPoolable {
    int value = 0;
};
// Pooled through the hashed fallback.
struct Plain {
    int value = 0;
};
}  // namespace pooltest

namespace {

// Typed tests run once per element type, so both ways of spotting a pooled object must give the
// same results.
template <class T>
class VoObjectPoolTypedTest : public ::testing::Test {};
using PooledTypes = ::testing::Types<pooltest::Marked, pooltest::Plain>;
TYPED_TEST_SUITE(VoObjectPoolTypedTest, PooledTypes);

TYPED_TEST(VoObjectPoolTypedTest, GetAndPutCount) {
    VoObjectPool<TypeParam> pool(10);
    TypeParam* first = pool.Get();
    EXPECT_EQ(pool.CreatedCount(), 1);
    EXPECT_EQ(pool.SavedCount(), 0);
    EXPECT_FALSE(pool.Contains(first));

    pool.Put(first);
    pool.Put(first);  // a duplicate is ignored
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(pool.RepooledCount(), 1);
    EXPECT_TRUE(pool.Contains(first));

    TypeParam* again = pool.Get();
    EXPECT_EQ(again, first);
    EXPECT_EQ(pool.SavedCount(), 1);
    EXPECT_FALSE(pool.Contains(again));
    pool.Put(again);
}

TYPED_TEST(VoObjectPoolTypedTest, BoundedPoolsRefuseAndDelete) {
    VoObjectPool<TypeParam> none(0);
    // Put takes ownership even when it refuses, which is why the test keeps no pointer to delete.
    none.Put(new TypeParam());
    none.Put(new TypeParam());
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.OverflowCount(), 2);
    EXPECT_EQ(none.RepooledCount(), 0);

    VoObjectPool<TypeParam> two(2);
    for (int i = 0; i < 3; ++i) two.Put(new TypeParam());
    EXPECT_EQ(two.Count(), 2);
    EXPECT_EQ(two.OverflowCount(), 1);
}

TEST(VoObjectPoolTest, CreatorIsUsedWhenEmpty) {
    int made = 0;
    VoObjectPool<pooltest::Plain> pool(
        [&made] {
            auto object = std::make_unique<pooltest::Plain>();
            object->value = ++made;
            return object;
        },
        1000);
    // Objects taken from a pool belong to the caller until they are put back; these two never are,
    // so the unique_ptrs free them.
    std::unique_ptr<pooltest::Plain> a(pool.Get());
    std::unique_ptr<pooltest::Plain> b(pool.Get());
    EXPECT_EQ(a->value, 1);
    EXPECT_EQ(b->value, 2);
    EXPECT_EQ(pool.CreatedCount(), 2);
}

TEST(VoObjectPoolTest, NullPutIsRefusedByAssertion) {
    std::string failure;
    VoAssert::SetFailureHook([&](const std::string& message) { failure = message; });
    VoObjectPool<pooltest::Marked> pool(5);
    pool.Put(nullptr);
    // The hook captures a local string by reference, so it must be removed before that string goes
    // out of scope.
    VoAssert::SetFailureHook(nullptr);
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_EQ(pool.RepooledCount(), 0);
    EXPECT_FALSE(failure.empty());
    EXPECT_FALSE(pool.Contains(nullptr));
}

TEST(VoObjectPoolTest, StatsText) {
    VoObjectPool<pooltest::Marked> pool(3);
    EXPECT_EQ(pool.ToStatsString(),
              "pooltest::Marked:\nPooled   = 0\nCreated  = 0\nSaved    = 0\nRepooled = 0\nLeaked   = 0\nOverflow = 0");
    pool.Put(pool.Get());
    pool.TrackLeaked();
    EXPECT_EQ(pool.ToStatsString(),
              "pooltest::Marked:\nPooled   = 1\nCreated  = 1\nSaved    = 0\nRepooled = 1\nLeaked   = 1\nOverflow = 0");
    pool.ClearStats();
    EXPECT_EQ(pool.Leaked(), 0);
    EXPECT_EQ(pool.MaxSize(), 3);
    EXPECT_EQ(pool.Count(), 1);
}

TEST(VoObjectPoolTest, ClearAllDisposesOnlyRegisteredPools) {
    VoObjectPool<>::ClearAll();
    VoObjectPool<pooltest::Marked> early(10);
    early.Put(early.Get());
    EXPECT_EQ(VoObjectPool<>::AllPools(), std::vector<VoObjectPool<>*>{&early});

    VoObjectPool<>::ClearAll();
    EXPECT_TRUE(VoObjectPool<>::AllPools().empty());
    EXPECT_EQ(early.Count(), 0);
    EXPECT_EQ(early.CreatedCount(), 0);
    EXPECT_EQ(early.RepooledCount(), 0);

    // Still usable, but no longer reached by ClearAll.
    early.Put(early.Get());
    // Constructed after the last ClearAll, this pool is registered while early is not, so the next
    // ClearAll empties only this one.
    VoObjectPool<pooltest::Plain> late(10);
    late.Put(late.Get());
    VoObjectPool<>::ClearAll();
    EXPECT_EQ(early.Count(), 1);
    EXPECT_EQ(early.CreatedCount(), 1);
    EXPECT_EQ(late.Count(), 0);
}

TEST(VoObjectPoolTest, DestroyedPoolLeavesTheRegistry) {
    VoObjectPool<>::ClearAll();
    {
        VoObjectPool<pooltest::Plain> shortLived(1);
        EXPECT_EQ(VoObjectPool<>::AllPools().size(), 1u);
    }
    EXPECT_TRUE(VoObjectPool<>::AllPools().empty());
    // Would reach a dead pool if the destructor had left its entry in the registry.
    VoObjectPool<>::ClearAll();
}

TEST(VoObjectPoolTest, AnObjectPooledElsewhereIsNotTakenTwice) {
    VoObjectPool<pooltest::Marked> first(5);
    VoObjectPool<pooltest::Marked> second(5);
    pooltest::Marked* object = first.Get();
    first.Put(object);
    // The object already carries the in-pool mark from the first pool, so this Put is ignored.
    // Contains must still tell the two pools apart, so the mark alone can't answer it.
    second.Put(object);
    EXPECT_EQ(second.Count(), 0);
    EXPECT_TRUE(first.Contains(object));
    EXPECT_FALSE(second.Contains(object));
}

}  // namespace

namespace {

// Long runs of probing, removals from their middle and growth, checked
// against a plain set after every step.
TEST(VoPooledPointerSetTest, MatchesAReferenceSetThroughChurn) {
    std::vector<int> storage(3000);
    VoPooledPointerSet set;
    std::set<const void*> reference;
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The lowest bit of this generator simply alternates. With two draws per step and no
        // shift, the pointer draw would always be even and odd slots would never be picked.
        return state >> 8;
    };
    for (int step = 0; step < 20000; ++step) {
        const void* pointer = &storage[next() % storage.size()];
        // Two inserts to one erase settle at about 2000 of the 3000 addresses present, so inserts
        // of present pointers and erases of absent ones both occur often.
        if (next() % 3 != 0) {
            EXPECT_EQ(set.Insert(pointer), reference.insert(pointer).second);
        } else {
            set.Erase(pointer);
            reference.erase(pointer);
        }
        ASSERT_EQ(set.Size(), reference.size());
        if (step % 97 == 0) {
            for (const int& slot : storage) ASSERT_EQ(set.Contains(&slot), reference.contains(&slot));
        }
    }
    set.Clear();
    EXPECT_EQ(set.Size(), 0u);
    for (const int& slot : storage) EXPECT_FALSE(set.Contains(&slot));
}

TEST(VoObjectPoolTest, PlainTypeRoundTripsIgnoreDuplicates) {
    VoObjectPool<pooltest::Plain> pool(64);
    std::vector<pooltest::Plain*> held;
    // Holding all 64 at once forces 64 creations; the rounds below then reuse pooled objects, so
    // CreatedCount must stay at 64.
    for (int i = 0; i < 64; ++i) held.push_back(pool.Get());
    for (auto* object : held) pool.Put(object);
    for (int round = 0; round < 1000; ++round) {
        pooltest::Plain* object = pool.Get();
        EXPECT_FALSE(pool.Contains(object));
        pool.Put(object);
        // The pool is full again here, so the duplicate must be recognised before the size limit
        // is applied, or an object still in the pool would be deleted as overflow.
        pool.Put(object);
        EXPECT_TRUE(pool.Contains(object));
    }
    EXPECT_EQ(pool.Count(), 64);
    EXPECT_EQ(pool.CreatedCount(), 64);
}

}  // namespace
