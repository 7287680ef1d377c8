/*
 * Pins down the value behaviour of two integer points, one with x and y and one with x, y and z:
 * arithmetic, limits, text, equality and hashing. Operator== is what most checks rest on, so a
 * fault in it would show up across the arithmetic and marker tests as well. The later tests build
 * on the earlier ones: the hash cases rely on wrapping 32-bit arithmetic, and the container cases
 * rely on hash and equality working together.
 */
#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"

// Readable failure output.
void PrintTo(const VoPointInt2d& point, std::ostream* out) { *out << point.ToString(); }
// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads stay outside the
// unnamed namespace below, beside the point types.
void PrintTo(const VoPointInt3d& point, std::ostream* out) { *out << point.ToString(); }

namespace {

// The y axis grows downward, so Down adds 1 to y and Up subtracts 1: (2,3) plus Down is (2,4),
// plus Up is (2,2).
TEST(VoPointIntTest, DirectionsFollowDownwardY) {
    EXPECT_EQ(VoPointInt2d(2, 3) + VoPointInt2d::Down, VoPointInt2d(2, 4));
    EXPECT_EQ(VoPointInt2d(2, 3) + VoPointInt2d::Up, VoPointInt2d(2, 2));
    EXPECT_EQ(VoPointInt2d(2, 3) + VoPointInt2d::Right, VoPointInt2d(3, 3));
    EXPECT_EQ(VoPointInt2d::Up + VoPointInt2d::Down, VoPointInt2d::Zero);
    EXPECT_EQ(VoPointInt2d::Right + VoPointInt2d::Left, VoPointInt2d::Zero);

    EXPECT_EQ(VoPointInt3d(2, 3, -1) + VoPointInt3d::Down, VoPointInt3d(2, 4, -1));
    // The sums are compared once with a default-constructed point and once with explicit zeros, so
    // the default must be the origin too.
    EXPECT_EQ(VoPointInt3d::Up + VoPointInt3d::Down, VoPointInt3d());
    EXPECT_EQ(VoPointInt3d::Right + VoPointInt3d::Left, VoPointInt3d(0, 0, 0));
    EXPECT_EQ(VoPointInt3d(5, 7, 9) - VoPointInt3d(1, 2, 3), VoPointInt3d(4, 5, 6));
}

TEST(VoPointIntTest, MinIsADistinctNoPositionMarker) {
    EXPECT_NE(VoPointInt2d::Min, VoPointInt2d(0, 0));
    EXPECT_EQ(VoPointInt2d::Min, VoPointInt2d::Min);
    EXPECT_EQ(VoPointInt2d::Min, VoPointInt2d(INT_MIN, INT_MIN));
    // A single INT_MIN component does not make the marker; both must hold it.
    EXPECT_NE(VoPointInt2d::Min, VoPointInt2d(INT_MIN, 0));
    EXPECT_EQ(VoPointInt2d::Max, VoPointInt2d(INT_MAX, INT_MAX));
    EXPECT_EQ(VoPointInt3d::Min, VoPointInt3d(INT_MIN, INT_MIN, INT_MIN));
    EXPECT_NE(VoPointInt3d::Min, VoPointInt3d(INT_MIN, INT_MIN, 0));
    EXPECT_EQ(VoPointInt3d::Max, VoPointInt3d(INT_MAX, INT_MAX, INT_MAX));
}

// UBSan aborts on signed overflow, so these also prove the arithmetic stays defined.
TEST(VoPointIntTest, ArithmeticWrapsAroundIn32Bits) {
    EXPECT_EQ(VoPointInt2d::Max + VoPointInt2d(1, 1), VoPointInt2d::Min);
    EXPECT_EQ(VoPointInt2d::Min - VoPointInt2d(1, 1), VoPointInt2d::Max);
    // Negating INT_MIN has no 32-bit result and wraps back to INT_MIN, so zero minus Min is Min
    // again.
    EXPECT_EQ(VoPointInt2d::Zero - VoPointInt2d::Min, VoPointInt2d::Min);
    EXPECT_EQ(VoPointInt3d::Max + VoPointInt3d(1, 1, 1), VoPointInt3d::Min);
    // Components wrap separately: INT_MIN - 0 stays, INT_MIN - 1 becomes INT_MAX and INT_MIN - 2
    // becomes INT_MAX - 1.
    EXPECT_EQ(VoPointInt3d::Min - VoPointInt3d(0, 1, 2), VoPointInt3d(INT_MIN, INT_MAX, INT_MAX - 1));
}

TEST(VoPointIntTest, Text) {
    EXPECT_EQ(VoPointInt2d(3, 4).ToString(), "(3,4)");
    EXPECT_EQ(VoPointInt2d(-1, 0).ToString(), "(-1,0)");
    EXPECT_EQ(VoPointInt2d::Min.ToString(), "(-2147483648,-2147483648)");
    EXPECT_EQ(VoPointInt3d(1, -2, 3).ToString(), "(1,-2,3)");
    EXPECT_EQ(VoPointInt3d::Max.ToString(), "(2147483647,2147483647,2147483647)");
}

TEST(VoPointIntTest, EqualsAcceptsOnlyTheSameKind) {
    const VoPointInt2d flat(3, 4);
    const VoPointInt3d deep(3, 4, 0);
    EXPECT_TRUE(flat.Equals(std::any(VoPointInt2d(3, 4))));
    EXPECT_FALSE(flat.Equals(std::any(VoPointInt2d(4, 3))));
    // The x and y agree and z is 0, yet the types differ, so the answer is false and not a
    // comparison of the shared components.
    EXPECT_FALSE(flat.Equals(std::any(deep)));
    EXPECT_FALSE(flat.Equals(std::any()));
    EXPECT_FALSE(flat.Equals(std::any(7)));

    EXPECT_TRUE(deep.Equals(std::any(VoPointInt3d(3, 4, 0))));
    EXPECT_FALSE(deep.Equals(std::any(VoPointInt3d(3, 4, 1))));
    EXPECT_FALSE(deep.Equals(std::any(flat)));
}

struct Hash3dCase {
    VoPointInt3d point;
    int hash;
};

void PrintTo(const Hash3dCase& c, std::ostream* out) { *out << c.point.ToString() << " -> " << c.hash; }

class VoPointInt3dHashTest : public ::testing::TestWithParam<Hash3dCase> {};

// The weights are 1, 10 and 100 for x, y and z: (1,2,3) gives 1 + 20 + 300 = 321, and the mirrored
// (3,2,1) gives 123.
TEST_P(VoPointInt3dHashTest, WeightsComponents) { EXPECT_EQ(GetParam().point.GetHashCode(), GetParam().hash); }

// 111 * INT_MAX wraps to 2^31 - 111; 111 * INT_MIN wraps to INT_MIN.
INSTANTIATE_TEST_SUITE_P(Cases, VoPointInt3dHashTest,
                         ::testing::Values(Hash3dCase{{1, 2, 3}, 321}, Hash3dCase{{3, 2, 1}, 123},
                                           Hash3dCase{{-1, 0, 0}, -1}, Hash3dCase{{0, 0, 0}, 0},
                                           Hash3dCase{VoPointInt3d::Max, 2147483537},
                                           Hash3dCase{VoPointInt3d::Min, INT_MIN}));

// The 2D hash is x ^ y, so 3 ^ 4 = 7 in either order. Equal components cancel out, which gives Min
// the hash 0, the same as the origin.
TEST(VoPointIntTest, HashOf2dIsXorSoMirroredPointsCollide) {
    EXPECT_EQ(VoPointInt2d(3, 4).GetHashCode(), 7);
    EXPECT_EQ(VoPointInt2d(3, 4).GetHashCode(), VoPointInt2d(4, 3).GetHashCode());
    EXPECT_NE(VoPointInt2d(3, 4), VoPointInt2d(4, 3));
    EXPECT_EQ(VoPointInt2d(-1, 0).GetHashCode(), -1);
    EXPECT_EQ(VoPointInt2d::Min.GetHashCode(), 0);
}

TEST(VoPointIntTest, PointsKeyUnorderedContainers) {
    // Four entries with one duplicate leave three. The points (3,4) and (4,3) share a hash, so
    // equality has to keep them apart.
    std::unordered_set<VoPointInt2d> squares{{3, 4}, {4, 3}, {3, 4}, VoPointInt2d::Min};
    EXPECT_EQ(squares.size(), 3u);
    EXPECT_EQ(squares.count(VoPointInt2d(4, 3)), 1u);
    EXPECT_EQ(squares.count(VoPointInt2d(0, 0)), 0u);

    std::unordered_map<VoPointInt3d, int> pieces;
    pieces[{1, 2, 3}] = 1;
    pieces[{3, 2, 1}] = 2;
    // The key is already present, so this adds to the stored 1 and makes 11 without a third entry.
    pieces[{1, 2, 3}] += 10;
    EXPECT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces.at(VoPointInt3d(1, 2, 3)), 11);
    EXPECT_EQ(pieces.at(VoPointInt3d(3, 2, 1)), 2);
}

}  // namespace
