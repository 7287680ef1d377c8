// The time order of flattened result trees: the exchange sort's order of
// equal times, NaN starts that never move, and the starts summed down the
// tree, checked against the plain exchange over every pair on lists and
// trees of many shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "game/puzzle/results/KoMoveResultsStateEntry.h"

namespace {

using Reason = KoMoveResultsStateEntry::Reason;

// The exchange sort as written down: every pair, times recomputed.
void ExchangeEveryPair(std::vector<KoMoveResults*>& nodes) {
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        for (std::size_t j = i + 1; j < nodes.size(); ++j) {
            if (nodes[i]->TotalTime() > nodes[j]->TotalTime()) std::swap(nodes[i], nodes[j]);
        }
    }
}

// Breadth first, then the exchange over every pair.
std::vector<KoMoveResults*> FlattenEveryPair(KoMoveResults* root) {
    std::vector<KoMoveResults*> nodes{root};
    for (std::size_t next = 0; next < nodes.size(); ++next) {
        for (int i = 0; i < nodes[next]->GetNumberOfResultingActions(); ++i)
            nodes.push_back(nodes[next]->ResultingAction(i));
    }
    ExchangeEveryPair(nodes);
    return nodes;
}

// A small deterministic stream, so a failing case can be replayed by its seed.
class Stream {
public:
    explicit Stream(std::uint32_t seed) : _state(seed * 2654435761u + 1u) {}
    std::uint32_t Next(std::uint32_t bound) {
        _state = _state * 1664525u + 1013904223u;
        return (_state >> 8) % bound;
    }

private:
    std::uint32_t _state;
};

// Few distinct values, so most lists hold runs of equal times; NaN, the
// infinities and a negative zero among them.
float TimeFrom(Stream& stream) {
    static const float kTimes[] = {0.0f,
                                   0.1f,
                                   0.25f,
                                   0.25f,
                                   0.5f,
                                   1.0f,
                                   2.0f,
                                   -0.0f,
                                   -0.5f,
                                   std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity(),
                                   -std::numeric_limits<float>::infinity()};
    return kTimes[stream.Next(sizeof kTimes / sizeof kTimes[0])];
}

KoMoveResults* Node(float deltaTime) { return KoMoveResultsStateEntry::GetFromPool(deltaTime, Reason::PlaceHolder); }

class KoResultOrderTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { KoMoveResults::SetDebugChecks(GetParam()); }
    void TearDown() override { KoMoveResults::SetDebugChecks(false); }
};

TEST_P(KoResultOrderTest, ListsSortAsTheExchangeOverEveryPair) {
    // Shapes by hand: sorted, reversed, one late or early entry, equal
    // times out of order (the documented C, B, A), NaN between them.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<float>> cases = {
        {},
        {1.0f},
        {2.0f, 2.0f, 1.0f},
        {0.0f, 0.1f, 0.1f, 0.5f, 1.0f},
        {5.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f},
        {0.0f, 0.1f, 0.2f, 0.3f, 0.05f},
        {0.9f, 0.1f, 0.2f, 0.3f, 0.4f},
        {2.0f, nan, 1.0f, nan, 0.5f},
        {nan, nan, nan},
        {1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f},
        {0.5f, 0.0f, -0.0f, 0.0f, -0.0f},
        // In order but for NaN, or out of order only across a NaN.
        {0.0f, nan, 0.5f, nan, 1.0f, 1.0f},
        {nan, 0.0f, 1.0f},
        {1.0f, nan, 0.5f},
        {nan, 1.0f, nan, 0.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f, std::numeric_limits<float>::infinity(), nan},
        {std::numeric_limits<float>::infinity(), nan, std::numeric_limits<float>::infinity(), 2.0f},
        {-0.0f, 0.0f, -0.0f, 0.0f},
    };
    std::vector<std::vector<float>> lists = cases;
    Stream stream(7);
    for (int round = 0; round < 300; ++round) {
        // Short lists and, now and then, a long one.
        std::vector<float> times(round % 10 == 0 ? 200 + stream.Next(400) : stream.Next(40));
        for (float& time : times) time = TimeFrom(stream);
        lists.push_back(std::move(times));
    }
    for (std::size_t c = 0; c < lists.size(); ++c) {
        std::vector<KoMoveResults*> nodes;
        for (float time : lists[c]) nodes.push_back(Node(time));
        std::vector<KoMoveResults*> expected = nodes;
        ExchangeEveryPair(expected);
        KoMoveResults::StableSort(nodes);
        EXPECT_EQ(nodes, expected) << "list " << c;
        for (KoMoveResults* node : nodes) node->Dispose();
    }
}

TEST_P(KoResultOrderTest, TreesFlattenAsBreadthFirstThenTheExchangeOverEveryPair) {
    Stream stream(11);
    for (int round = 0; round < 200; ++round) {
        // Each new node goes under a node already in the tree, so depths
        // and fan-outs vary; a root that is not the tree's own root sums
        // its ancestors' times too.
        KoMoveResults* top = Node(TimeFrom(stream));
        KoMoveResults* root = Node(TimeFrom(stream));
        top->AddResultingAction(root);
        std::vector<KoMoveResults*> inTree{root};
        const std::uint32_t size = stream.Next(60);
        for (std::uint32_t i = 0; i < size; ++i) {
            KoMoveResults* child = Node(round % 3 == 0 ? 0.1f * static_cast<float>(stream.Next(4)) : TimeFrom(stream));
            inTree[stream.Next(static_cast<std::uint32_t>(inTree.size()))]->AddResultingAction(child);
            inTree.push_back(child);
        }
        const std::vector<KoMoveResults*> expected = FlattenEveryPair(root);
        EXPECT_EQ(root->GetFlattenedResultTree(), expected) << "tree " << round;
        std::vector<KoMoveResults*> reused(3, nullptr);
        root->GetFlattenedResultTree(reused);
        EXPECT_EQ(reused, expected) << "tree " << round << " into a used list";
        top->Dispose();
    }
}

INSTANTIATE_TEST_SUITE_P(DebugChecks, KoResultOrderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

}  // namespace
