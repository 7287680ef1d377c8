/*
 * Calls the small base helpers directly: joining strings with a delimiter, dictionary lookup with
 * and without a fallback, and the locked list and queue. Ordinary input is followed by empty, null
 * or missing input, to pin down which of these give a value and which throw. The tests share no
 * state, and only the last one starts threads.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/base/LockList.h"
#include "engine/core/base/LockQueue.h"
#include "engine/core/base/StringListUtils.h"
#include "engine/core/base/VoDictionaryExtensions.h"

namespace {

TEST(StringListUtilsTest, EveryStringIsFollowedByTheDelimiter) {
    EXPECT_EQ(StringListUtils::StringListToString(std::vector<std::string>{"a", "b"}, ","), "a,b,");
    EXPECT_EQ(StringListUtils::StringListToString(std::vector<std::string>{}, ","), "");
    // A null list reads as an empty one and does not throw.
    EXPECT_EQ(StringListUtils::StringListToString(nullptr, ","), "");
}

TEST(VoDictionaryExtensionsTest, GetValueWithDefault) {
    std::map<std::string, int> values{{"a", 1}};
    EXPECT_EQ(VoDictionaryExtensions::GetValue(values, "a", 9), 1);
    EXPECT_EQ(VoDictionaryExtensions::GetValue(values, "b", 9), 9);
    // The cast gives the template a map type to deduce from, which a bare nullptr could not.
    EXPECT_EQ(VoDictionaryExtensions::GetValue(static_cast<const std::map<std::string, int>*>(nullptr), "a", 9), 9);
}

TEST(VoDictionaryExtensionsTest, GetValueWithoutDefaultThrowsForMissingKeys) {
    std::unordered_map<int, std::string> values{{1, "one"}};
    EXPECT_EQ(VoDictionaryExtensions::GetValue(values, 1), "one");
    try {
        VoDictionaryExtensions::GetValue(values, 2);
        FAIL() << "expected an exception";
    } catch (const std::out_of_range& e) {
        // The key is part of the expected text, so rewording the message breaks this check.
        EXPECT_STREQ(e.what(), "Missing value for key=2");
    }
    EXPECT_THROW(VoDictionaryExtensions::GetValue(static_cast<const std::unordered_map<int, std::string>*>(nullptr), 1),
                 std::out_of_range);
}

TEST(LockCollectionsTest, ListAddRemoveCount) {
    LockList<int> list(4);
    list.Add(1);
    list.Add(2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.Remove(1));
    EXPECT_FALSE(list.Remove(1));
    EXPECT_EQ(list.Count(), 1);
}

TEST(LockCollectionsTest, QueueIsFifoAndRefusesEmptyDequeue) {
    LockQueue<std::string> queue(2);
    queue.Enqueue("a");
    queue.Enqueue("b");
    EXPECT_EQ(queue.Dequeue(), "a");
    EXPECT_EQ(queue.Dequeue(), "b");
    EXPECT_THROW(queue.Dequeue(), std::runtime_error);
}

TEST(LockCollectionsTest, SharedBetweenThreads) {
    LockQueue<int> queue;
    LockList<int> list;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                // Queue values are distinct per thread (thread 2 adds 2000 to 2999), while the
                // list receives 0 to 999 four times and must keep the duplicates to reach 4000.
                queue.Enqueue(t * 1000 + i);
                list.Add(i);
            }
        });
    }
    // The counts are final only once every thread has been joined.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(queue.Count(), 4000);
    EXPECT_EQ(list.Count(), 4000);
}

}  // namespace
