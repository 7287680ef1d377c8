/*
 * Fixes the output of a seeded random generator, so that a given seed keeps producing the same
 * numbers. Most tests run two generators from one seed side by side: one goes through the
 * operation under test, the other is a reference, and equal draws afterwards show that the
 * internal state was not disturbed. The rest compare against literal sequences or samples. The
 * shared generator, which supplies seeds to default-constructed ones, is state common to the whole
 * process, so the test that depends on it seeds it first.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "engine/core/base/VoArgumentOutOfRangeException.h"
#include "engine/core/base/VoRandomGenerator.h"

namespace {

// Takes the generator by reference, so drawing moves the caller's state on by count calls. The
// wide default range makes it unlikely that two different streams agree by chance.
std::vector<int> Draw(VoRandomGenerator& generator, int count, int min = 0, int max = 1000000) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(generator.Range(min, max));
    return values;
}

// The last full-range case spans 2^32 - 1, more than an int can hold, so the span has to be
// computed in a wider type.
struct SequenceCase {
    int seed;
    int min;
    int max;
    std::vector<int> expected;
};

void PrintTo(const SequenceCase& c, std::ostream* out) {
    *out << "seed " << c.seed << " Range(" << c.min << ", " << c.max << ")";
}

class VoRandomGeneratorSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// A draw scales a sample by the span, truncates and adds min. With seed 0 the first sample is
// about 0.9205: Range(0, 100) gives 92, and Range(-10, -5) gives 4.60 cut to 4, hence -6. The
// length of the expected list sets how many draws are made.
TEST_P(VoRandomGeneratorSequenceTest, SeedGivesFixedSequence) {
    const SequenceCase& c = GetParam();
    VoRandomGenerator generator(c.seed);
    EXPECT_EQ(Draw(generator, static_cast<int>(c.expected.size()), c.min, c.max), c.expected);
}

// Seed INT_MIN wraps to itself when negated; INT_MAX is congruent to 0 modulo 2^31 - 1,
// so it repeats seed 0.
INSTANTIATE_TEST_SUITE_P(Seeds, VoRandomGeneratorSequenceTest,
                         ::testing::Values(SequenceCase{0, 0, 100, {92, 25, 99, 15, 12, 62, 78, 69, 81, 76}},
                                           SequenceCase{12345, 0, 6, {3, 5, 4, 2, 0, 3, 1, 2, 0, 4}},
                                           SequenceCase{INT_MIN, 0, 100, {36, 20, 95, 25, 90, 36, 75, 60, 83, 35}},
                                           SequenceCase{INT_MAX, 0, 100, {92, 25, 99, 15, 12, 62, 78, 69, 81, 76}},
                                           SequenceCase{0, -10, -5, {-6, -9, -6, -10, -10}},
                                           SequenceCase{0, INT_MIN, INT_MAX, {1805878772, -1045172712, 2144421326}}));

// Three generators with one seed each take one sample per pass, so they stay in step and show how
// the same sample maps to a float, an int and a float range.
TEST(VoRandomGeneratorTest, SamplesOfSeedZero) {
    const double samples[] = {0.920463917274244, 0.2566517648550923, 0.9992869980629938};
    VoRandomGenerator asFloat(0);
    VoRandomGenerator asRange(0);
    VoRandomGenerator asFullRange(0);
    for (double sample : samples) {
        EXPECT_EQ(asFloat.value(), static_cast<float>(sample));
        // The literals round-trip to the exact samples, so this is the same double product.
        EXPECT_EQ(asFullRange.Range(0, INT_MAX), static_cast<int>(sample * INT_MAX));
        // The span 7.25 - -3.5 is 10.75. The order of the operations matters, as the comparison is
        // exact: 10.75 * 0.9204639 + -3.5 gives about 6.394987.
        EXPECT_EQ(asRange.Range(-3.5f, 7.25f), 10.75f * static_cast<float>(sample) + -3.5f);
    }
}

TEST(VoRandomGeneratorTest, FloatRangeInSinglePrecision) {
    VoRandomGenerator generator(0);
    EXPECT_EQ(generator.Range(-3.5f, 7.25f), 6.394987106323242f);
    EXPECT_EQ(generator.Range(-3.5f, 7.25f), -0.7409934997558594f);
    EXPECT_EQ(generator.Range(-3.5f, 7.25f), 7.242335319519043f);
}

// Spans of 0 or 1, where min is the single possible result because max is exclusive: Range(5, 6)
// can give nothing but 5.
struct NoDrawCase {
    int min;
    int max;
};

void PrintTo(const NoDrawCase& c, std::ostream* out) { *out << "Range(" << c.min << ", " << c.max << ")"; }

class VoRandomGeneratorNoDrawTest : public ::testing::TestWithParam<NoDrawCase> {};

// The reference makes no Range call of its own before the comparison, so equal draws afterwards
// prove that the tiny span used up no sample.
TEST_P(VoRandomGeneratorNoDrawTest, ReturnsMinAndKeepsState) {
    VoRandomGenerator generator(12345);
    VoRandomGenerator reference(12345);
    EXPECT_EQ(generator.Range(GetParam().min, GetParam().max), GetParam().min);
    EXPECT_EQ(Draw(generator, 5), Draw(reference, 5));
}

INSTANTIATE_TEST_SUITE_P(Spans, VoRandomGeneratorNoDrawTest,
                         ::testing::Values(NoDrawCase{5, 5}, NoDrawCase{5, 6}, NoDrawCase{INT_MIN, INT_MIN + 1},
                                           NoDrawCase{INT_MAX, INT_MAX}, NoDrawCase{-1, 0}));

TEST(VoRandomGeneratorTest, MaxBelowMinThrowsWithoutDrawing) {
    VoRandomGenerator generator(3);
    VoRandomGenerator reference(3);
    EXPECT_THROW(generator.Range(6, 5), VoArgumentOutOfRangeException);
    // INT_MIN - INT_MAX wraps to 1 in 32 bits and would pass for a valid span, so the limits have
    // to be compared before or without such a subtraction.
    EXPECT_THROW(generator.Range(INT_MAX, INT_MIN), VoArgumentOutOfRangeException);
    EXPECT_EQ(Draw(generator, 5), Draw(reference, 5));
}

TEST(VoRandomGeneratorTest, CopyContinuesSourceIndependently) {
    VoRandomGenerator source(777);
    VoRandomGenerator reference(777);
    Draw(source, 3);
    Draw(reference, 3);

    VoRandomGenerator copy(source);
    // Starts from another seed, so matching draws later show that assignment replaced the whole
    // state.
    VoRandomGenerator assigned(1);
    assigned = source;
    // A copy takes over the position in the stream but reports seed 0. Its Seed() therefore cannot
    // be used to replay it; the source keeps its 777.
    EXPECT_EQ(copy.Seed(), 0);
    EXPECT_EQ(assigned.Seed(), 0);
    EXPECT_EQ(source.Seed(), 777);

    // Draining the copies first shows they do not advance the source.
    const std::vector<int> fromCopy = Draw(copy, 60);
    const std::vector<int> fromAssigned = Draw(assigned, 60);
    const std::vector<int> fromSource = Draw(source, 60);
    EXPECT_EQ(fromCopy, fromSource);
    EXPECT_EQ(fromAssigned, fromSource);
    // The reference also dropped three draws but was never copied, so this shows that copying left
    // the source's own stream unchanged.
    EXPECT_EQ(Draw(reference, 60), fromSource);
}

// The sign of the seed is dropped. INT_MIN is kept out of this list because -INT_MIN overflows in
// the test itself.
TEST(VoRandomGeneratorTest, NegatedSeedGivesSameSequence) {
    for (int seed : {1, 12345, 161803398, 2000000000, INT_MAX}) {
        VoRandomGenerator positive(seed);
        VoRandomGenerator negative(-seed);
        EXPECT_EQ(Draw(positive, 20), Draw(negative, 20)) << "seed " << seed;
    }
}

// SetSeed changes the number that Seed() reports and nothing else: the draws still follow the
// stream started from 42.
TEST(VoRandomGeneratorTest, SeedReadsBackAndSettingItDoesNotReseed) {
    VoRandomGenerator generator(42);
    VoRandomGenerator reference(42);
    EXPECT_EQ(generator.Seed(), 42);
    generator.SetSeed(9);
    EXPECT_EQ(generator.Seed(), 9);
    EXPECT_EQ(Draw(generator, 5), Draw(reference, 5));
}

// A default generator picks its own seed but exposes it, so logging Seed() is enough to repeat a
// run.
TEST(VoRandomGeneratorTest, DefaultGeneratorIsReproducibleFromItsSeed) {
    VoRandomGenerator fresh;
    VoRandomGenerator replay(fresh.Seed());
    EXPECT_EQ(Draw(fresh, 20), Draw(replay, 20));
}

// The first sample of seed 8015255 lies within 2^-25 of 1 and would round to 1.0f.
TEST(VoRandomGeneratorTest, FloatDrawsStayBelowOne) {
    // Confirms the sample through the int path: a distance of 2^-25 from 1, scaled by about 2^31,
    // is at most 64 below INT_MAX.
    VoRandomGenerator probe(8015255);
    EXPECT_GE(probe.Range(0, INT_MAX), INT_MAX - 64);

    VoRandomGenerator generator(8015255);
    const float v = generator.value();
    EXPECT_LT(v, 1.0f);
    // The result is held at the largest float below 1, which keeps the upper limit exclusive after
    // the narrowing from double.
    EXPECT_EQ(v, std::nextafter(1.0f, 0.0f));
    VoRandomGenerator ranged(8015255);
    EXPECT_LT(ranged.Range(0.0f, 1.0f), 1.0f);
}

// After a fixed seed, default generators repeat the same seeds and draws.
TEST(VoRandomGeneratorTest, SeededSharedGeneratorRepeatsDefaultGenerators) {
    // Returns seven values: the seeds of two default generators, then five draws of the first. The
    // order of construction matters, since each generator takes its seed from the shared one in
    // turn.
    auto run = [] {
        VoRandomGenerator::SeedSharedGenerator(7);
        VoRandomGenerator first;
        VoRandomGenerator second;
        std::vector<int> seen{first.Seed(), second.Seed()};
        for (int v : Draw(first, 5)) seen.push_back(v);
        return seen;
    };
    const std::vector<int> once = run();
    EXPECT_EQ(run(), once);
    // Two default generators made in a row must not share a seed, or they would run in lockstep.
    EXPECT_NE(once[0], once[1]);
    VoRandomGenerator::SeedSharedGenerator(8);
    EXPECT_NE(VoRandomGenerator().Seed(), once[0]);
}

}  // namespace
