// The board: layers of a square, the topmost row, gem orders, projectiles,
// filter searches and the at-bottom trigger.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KoRulesTestSupport.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoSpaceBelowBehaviorMakeGems.h"
#include "game/puzzle/results/KoBoardResults.h"

namespace {

using Tag = KoGemPiece::Tag;
using rules_test::Group;
using rules_test::Piece;

// Each call builds a new shared list, so two calls with the same names give equal contents behind
// different pointers. The gem order test needs that to show that orders are matched by contents.
KoGemPiece::MixNames Names(std::vector<std::string> names) {
    return std::make_shared<const std::vector<std::string>>(std::move(names));
}

// googletest constructs a new fixture for each test, so every test starts with its own arena, an
// empty board 7 wide and 8 high, and a generator seeded with 11.
class KoBoardTest : public ::testing::Test {
protected:
    // The switch is static and outlives the fixture, so TearDown turns it off again for whatever
    // runs next in the process.
    void SetUp() override { KoMoveResults::SetDebugChecks(true); }
    void TearDown() override { KoMoveResults::SetDebugChecks(false); }

    // The group belongs to the fixture's arena. Tests that make a board in another arena build its
    // groups there with Group and Piece instead.
    KoGemGroup* Gem(Tag tag) { return Group(arena, {Piece(arena, {tag})}); }
    // Gives each square its own Blue group at layer 0, replacing what was on that layer and
    // leaving other layers as they are.
    void Fill(KoBoard& board) {
        for (int x = 0; x < board.Dimensions().X; ++x)
            for (int y = 0; y < board.Dimensions().Y; ++y) board.InsertGemAt(Gem(Tag::Blue), x, y, 0);
    }
    // Draws layer 0 as text, one string per row from y = 0 and one character per column. "TT.TTTT"
    // at index 0 means that row 0 is topmost in every column but x = 2. Asking also makes the
    // board work out its topmost rows, which several tests use to fill the cache before they
    // change a square.
    std::vector<std::string> TopmostRows(KoBoard& board) {
        std::vector<std::string> rows;
        for (int y = 0; y < board.Dimensions().Y; ++y) {
            std::string row;
            for (int x = 0; x < board.Dimensions().X; ++x) row += board.IsTopmostRow({x, y, 0}) ? 'T' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    // Must stay declared before board: members are initialized in declaration order, and the
    // board's initializer calls the arena.
    KoGemArena arena;
    KoBoard& board = *arena.NewBoard(7, 8);
    VoRandomGenerator random{11};
};

TEST_F(KoBoardTest, LayersStaySortedWithOneGroupEach) {
    KoGemGroup* gem = Gem(Tag::Blue);
    KoGemGroup* grass = Gem(Tag::Grass);
    KoGemGroup* top = Gem(Tag::Chain);
    // Inserted as 2, 0, -4 so that the ascending order read back below can't come from the order
    // of insertion.
    board.InsertGemAt(top, 3, 4, 2);
    board.InsertGemAt(gem, 3, 4, 0);
    board.InsertGemAt(grass, 3, 4, -4);
    EXPECT_EQ(board.GetOccupiedZs(3, 4), (std::vector<int>{-4, 0, 2}));
    EXPECT_EQ(board.GetMinimumZ(3, 4), -4);
    EXPECT_EQ(board.GetMinimumZ(), -4);
    // A square with no groups reports 0, the same as one whose lowest group is at the gem level.
    EXPECT_EQ(board.GetMinimumZ(0, 0), 0);
    EXPECT_EQ(board.GetGemAt(3, 4, 1), nullptr);
    EXPECT_EQ(board.GetGemAt({3, 4, -4}), grass);
    EXPECT_EQ(board.FindGem(top), VoPointInt3d(3, 4, 2));

    KoGemGroup* replacement = Gem(Tag::Red);
    // Putting a group back on the layer it already holds adds no second entry, so the square stays
    // at three. A different group on that layer pushes the old one out, and FindGem then answers
    // (-1, -1, -1) for it.
    board.InsertGemAt(gem, 3, 4, 0);
    EXPECT_EQ(board.GetGemsInSquare(3, 4).size(), 3u);
    board.InsertGemAt(replacement, 3, 4, 0);
    EXPECT_EQ(board.GetGemAt(3, 4, 0), replacement);
    EXPECT_EQ(board.FindGem(gem), VoPointInt3d(-1, -1, -1));
    EXPECT_EQ(board.FindGemPiece(replacement->GetTopmostPiece()), VoPointInt3d(3, 4, 0));

    // The first two removals name an empty layer and a square off the board, and change nothing.
    // Only the third takes a group, which leaves layers -4 and 0.
    board.RemoveGemAt(3, 4, 1);
    board.RemoveGemAt(-1, 4, 0);
    board.RemoveGemAt(3, 4, 2);
    EXPECT_EQ(board.GetOccupiedZs({3, 4}), (std::vector<int>{-4, 0}));
}

TEST_F(KoBoardTest, GemLevelReadsFollowEveryChangeOfTheSquares) {
    KoGemGroup* below = Gem(Tag::Grass);
    KoGemGroup* above = Gem(Tag::Chain);
    // Layers on both sides of 0 come first, so the gem is later inserted between two entries, and
    // taking layer 2 and then layer 0 must not make a read at layer 0 return a neighbor.
    board.InsertGemAt(below, 2, 3, -4);
    board.InsertGemAt(above, 2, 3, 2);
    EXPECT_EQ(board.GetGemAt(2, 3, 0), nullptr);
    KoGemGroup* gem = Gem(Tag::Blue);
    board.InsertGemAt(gem, 2, 3, 0);
    board.RemoveGemAt(2, 3, 2);
    EXPECT_EQ(board.GetGemAt(2, 3, 0), gem);
    board.RemoveGemAt(2, 3, 0);
    EXPECT_EQ(board.GetGemAt(2, 3, 0), nullptr);
    EXPECT_EQ(board.GetGemAt(2, 3, -4), below);

    // A resize keeps the shared squares' groups, at every layer.
    board.InsertGemAt(gem, 2, 3, 0);
    board.InsertGemAt(Gem(Tag::Red), 6, 7, 0);
    // Shrinking to 5 by 6 cuts off square (6, 7), and growing back brings it in empty, while (2,
    // 3) lies inside both sizes and keeps its groups.
    board.SetDimensions({5, 6});
    board.SetDimensions({7, 8});
    EXPECT_EQ(board.GetGemAt(2, 3, 0), gem);
    EXPECT_EQ(board.GetGemAt(2, 3, -4), below);
    EXPECT_EQ(board.GetGemAt(6, 7, 0), nullptr);

    // A board made from the squares a dropped board left on the thread starts empty.
    {
        // The inner arena ends with this block, after all 56 squares of its board were filled. The
        // next board has the same size, so any group left over would show at layer 0.
        KoGemArena dropped;
        KoBoard& old = *dropped.NewBoard(7, 8);
        for (int x = 0; x < 7; ++x)
            for (int y = 0; y < 8; ++y) old.InsertGemAt(Group(dropped, {Piece(dropped, {Tag::Blue})}), x, y, 0);
    }
    KoGemArena fresh;
    KoBoard& next = *fresh.NewBoard(7, 8);
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 8; ++y) EXPECT_EQ(next.GetGemAt(x, y, 0), nullptr) << x << "," << y;
}

TEST_F(KoBoardTest, OffTheBoardReadsNothingAndWritesNothing) {
    KoGemGroup* gem = Gem(Tag::Blue);
    // One step past the left edge, then x equal to the width and y equal to the height, which are
    // the first indexes beyond the last column and row.
    for (VoPointInt3d point : {VoPointInt3d(-1, 0, 0), VoPointInt3d(7, 0, 0), VoPointInt3d(0, 8, 0)}) {
        board.InsertGemAt(gem, point);
        EXPECT_EQ(board.GetGemAt(point), nullptr);
        EXPECT_FALSE(board.IsPointOnBoard(point));
        EXPECT_TRUE(board.GetGemsInSquare(point.X, point.Y).empty());
    }
    EXPECT_EQ(board.FindGem(gem), VoPointInt3d(-1, -1, -1));
    // Only x and y decide whether a point is on the board. (6, 7) is the last square, and layer 99
    // doesn't rule it out.
    EXPECT_TRUE(board.IsPointOnBoard(VoPointInt3d(6, 7, 99)));
}

TEST_F(KoBoardTest, TappableNeedsATappableTopAtTheGemLevel) {
    // The piece listed first decides: HBurst ahead of Blue can be tapped, while Ice ahead of
    // HBurst can't, although that group holds a burst too.
    KoGemGroup* rocket = Group(arena, {Piece(arena, {Tag::HBurst}), Piece(arena, {Tag::Blue})});
    board.InsertGemAt(rocket, 1, 1, 0);
    board.InsertGemAt(Group(arena, {Piece(arena, {Tag::Ice}), Piece(arena, {Tag::HBurst})}), 2, 1, 0);
    // The remaining ways to fail: a group without pieces at (3, 1), a burst on layer 1 with
    // nothing at layer 0 at (4, 1), and a square with no group at (5, 1).
    board.InsertGemAt(arena.NewGroup(), 3, 1, 0);
    board.InsertGemAt(Gem(Tag::VBurst), 4, 1, 1);
    EXPECT_TRUE(board.IsTappable({1, 1}));
    EXPECT_FALSE(board.IsTappable({2, 1}));
    EXPECT_FALSE(board.IsTappable({3, 1}));
    EXPECT_FALSE(board.IsTappable({4, 1}));
    EXPECT_FALSE(board.IsTappable({5, 1}));
}

TEST_F(KoBoardTest, TopmostRowOfACompleteBoardIsRowZero) {
    Fill(board);
    const std::vector<std::string> expected = {"TTTTTTT", ".......", ".......", ".......",
                                               ".......", ".......", ".......", "......."};
    EXPECT_EQ(TopmostRows(board), expected);
    // The same square is topmost at layer 0, so the answer depends on the layer as well.
    EXPECT_FALSE(board.IsTopmostRow({0, 0, 1}));
}

TEST_F(KoBoardTest, TopmostRowStepsDownBesideMissingTopSquares) {
    Fill(board);
    board.InsertGemAt(Gem(Tag::MissingSquare), 2, 0, 0);
    board.InsertGemAt(Gem(Tag::MissingSquare), 2, 1, 0);
    // Column 2 has its first real square at row 2, so (2, 2) is topmost. Its neighbors, columns 1
    // and 3, are topmost at rows 0, 1 and 2, down to the same depth. Columns 0 and 4 to 6 don't
    // touch the gap and keep only row 0.
    const std::vector<std::string> expected = {"TT.TTTT", ".T.T...", ".TTT...", ".......",
                                               ".......", ".......", ".......", "......."};
    EXPECT_EQ(TopmostRows(board), expected);
}

TEST_F(KoBoardTest, TopmostRowSkipsMissingRowsAtTheTop) {
    Fill(board);
    // With the whole of row 0 missing, every column begins at row 1, so no column is deeper than
    // its neighbors and the topmost row is a straight line again.
    for (int x = 0; x < 7; ++x) board.InsertGemAt(Gem(Tag::MissingSquare), x, 0, 0);
    EXPECT_EQ(TopmostRows(board)[0], ".......");
    EXPECT_EQ(TopmostRows(board)[1], "TTTTTTT");
}

TEST_F(KoBoardTest, BoardsOfOneSizeKeepTheirOwnTopmostRows) {
    // Worked out in turn on one thread: each board by its own missing squares.
    Fill(board);
    board.InsertGemAt(Gem(Tag::MissingSquare), 2, 0, 0);
    board.InsertGemAt(Gem(Tag::MissingSquare), 2, 1, 0);
    KoBoard& plain = *arena.NewBoard(7, 8);
    Fill(plain);
    // 8 by 7 has the same 56 squares as 7 by 8, so rows shared by square count alone would give
    // this board the wrong answer.
    KoBoard& narrow = *arena.NewBoard(8, 7);
    Fill(narrow);
    const std::vector<std::string> stepped = {"TT.TTTT", ".T.T...", ".TTT...", ".......",
                                              ".......", ".......", ".......", "......."};
    EXPECT_EQ(TopmostRows(board), stepped);
    EXPECT_EQ(TopmostRows(plain)[0], "TTTTTTT");
    EXPECT_EQ(TopmostRows(plain)[1], ".......");
    EXPECT_EQ(TopmostRows(narrow)[0], "TTTTTTTT");
    // Clearing drops only worked-out answers. The squares are unchanged, so asking again must give
    // the same rows.
    board.ClearTopmostRowCache();
    EXPECT_EQ(TopmostRows(board), stepped);
    // The rows of this board were worked out just above as a straight line, so these insertions
    // must make it discard them.
    plain.InsertGemAt(Gem(Tag::MissingSquare), 2, 0, 0);
    plain.InsertGemAt(Gem(Tag::MissingSquare), 2, 1, 0);
    EXPECT_EQ(TopmostRows(plain), stepped);
    // A square with no group isn't a missing square. Column 2 now begins at row 1, which makes (1,
    // 1), (2, 1) and (3, 1) topmost.
    plain.RemoveGemAt(2, 1, 0);
    EXPECT_EQ(TopmostRows(plain)[1], ".TTT...");
}

TEST_F(KoBoardTest, ACopyTakesTheTopmostRowsItWouldWorkOut) {
    // A board whose rows were worked out, and one whose rows were emptied by
    // a missing square put in after: each copy answers its own board's rows.
    const std::vector<std::string> stepped = {"TT.TTTT", ".T.T...", ".TTT...", ".......",
                                              ".......", ".......", ".......", "......."};
    Fill(board);
    board.InsertGemAt(Gem(Tag::MissingSquare), 2, 0, 0);
    board.InsertGemAt(Gem(Tag::MissingSquare), 2, 1, 0);
    // Besides checking the rows, this works them out before the copy is made, so the copy is taken
    // from a board with a filled cache.
    ASSERT_EQ(TopmostRows(board), stepped);
    KoBoard& emptied = *arena.NewBoard(7, 8);
    Fill(emptied);
    ASSERT_EQ(TopmostRows(emptied)[0], "TTTTTTT");
    // These follow the query above, so the board is copied after its worked-out rows have become
    // outdated and before anyone asks again.
    emptied.InsertGemAt(Gem(Tag::MissingSquare), 2, 0, 0);
    emptied.InsertGemAt(Gem(Tag::MissingSquare), 2, 1, 0);

    int failures = 0;
    // Counts assertion failures raised while copying. The hook holds a reference to the local
    // counter, so it is taken off right after the copies are made.
    VoAssert::SetFailureHook([&failures](const std::string&) { ++failures; });
    KoGemArena lookahead;
    KoCopyContext copies(lookahead);
    KoBoard* copy = board.MakeCopyForAI(copies);
    KoBoard* emptiedCopy = emptied.MakeCopyForAI(copies);
    VoAssert::SetFailureHook(nullptr);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(TopmostRows(*copy), stepped);
    EXPECT_EQ(TopmostRows(*emptiedCopy), stepped);
    // The copy's rows are its own: a change to it leaves the source's alone.
    copy->RemoveGemAt(2, 1, 0);
    // Blue takes the place of the mark at (2, 1), leaving the copy with one missing square at (2,
    // 0). Its row 1 becomes ".TTT..." while the source still has both marks.
    copy->InsertGemAt(Gem(Tag::Blue), 2, 1, 0);
    EXPECT_EQ(TopmostRows(*copy)[1], ".TTT...");
    EXPECT_EQ(TopmostRows(board), stepped);
}

TEST_F(KoBoardTest, OnlyMissingSquaresInvalidateTheTopmostRowCache) {
    Fill(board);
    EXPECT_TRUE(board.IsTopmostRow({2, 0, 0}));
    // An ordinary gem in place of another leaves the answer for the square as it was.
    board.InsertGemAt(Gem(Tag::Red), 2, 0, 0);
    board.InsertGemAt(Gem(Tag::MissingSquare), 2, 0, 3);
    // Inserted at layer 3: the cache is emptied, but layer 0 decides.
    EXPECT_TRUE(board.IsTopmostRow({2, 0, 0}));
    // Now the mark is on layer 0, so (2, 0) stops being topmost and column 2 begins at row 1.
    board.InsertGemAt(Gem(Tag::MissingSquare), 2, 0, 0);
    EXPECT_FALSE(board.IsTopmostRow({2, 0, 0}));
    EXPECT_TRUE(board.IsTopmostRow({2, 1, 0}));
    // Only the mark on layer 3 is left in the square. It doesn't count, so the topmost row returns
    // to row 0.
    board.RemoveGemAt(2, 0, 0);
    EXPECT_TRUE(board.IsTopmostRow({2, 0, 0}));
    EXPECT_FALSE(board.IsTopmostRow({2, 1, 0}));
}

TEST_F(KoBoardTest, GemOrdersGroupByTheNamesInTheLists) {
    // The first two calls pass separate lists with equal names and share one order form. The third
    // has the same names in another order and gets a form of its own, hence two orders from three
    // calls.
    board.OrderGem({0, 0, 0}, {0, -1, 0}, Names({"Reds", "Blues"}));
    board.OrderGem({1, 0, 0}, {1, -1, 0}, Names({"Reds", "Blues"}));
    board.OrderGem({2, 0, 0}, {-1, -1, -1}, Names({"Blues", "Reds"}));
    const auto& orders = board.GetGemOrders();
    ASSERT_EQ(orders.size(), 2u);
    // Positions and origins run in parallel in call order: entry i of one belongs to entry i of
    // the other.
    EXPECT_EQ(orders[0].second->Positions(), (std::vector<VoPointInt3d>{{0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(orders[0].second->Origins(), (std::vector<VoPointInt3d>{{0, -1, 0}, {1, -1, 0}}));
    EXPECT_EQ(*orders[1].first, (std::vector<std::string>{"Blues", "Reds"}));
    EXPECT_TRUE(board.HasOrderFor({2, 0, 0}));
    // An order is for one layer of a square, so the one at layer 0 doesn't answer for layer 1.
    EXPECT_FALSE(board.HasOrderFor({2, 0, 1}));

    // Copied out before the orders are emptied, because orders refers to the board's own list. The
    // form stays usable through this copy and keeps both positions.
    const auto form = orders[0].second;
    board.DoneWithGemOrders();
    EXPECT_TRUE(board.GetGemOrders().empty());
    EXPECT_EQ(form->Positions().size(), 2u);
}

TEST_F(KoBoardTest, TheGeneratorOrdersFromTheBoardMixes) {
    board.SetBoardGemMixNames(Names({"Board"}));
    KoGemGroup* generator = board.OffBoardGemGenerator();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->GetTopmostPiece()->SpaceBelowBehavior->Id(), KoBehaviorId::SpaceBelowBehaviorMakeGems);
    // Starts above zero so that the generator's write of 0 can be seen.
    float speed = 3.0f;
    KoSpeedGrid speeds;
    // The generator returns no result here. Its effect is an order on the board for the open
    // square (4, 0, 0), which it was asked to fill from (4, -1, 0), and a speed of zero.
    EXPECT_EQ(generator->OnSpaceBelow(board, nullptr, {4, -1, 0}, {4, 0, 0}, speeds, speed), nullptr);
    EXPECT_EQ(speed, 0.0f);
    ASSERT_EQ(board.GetGemOrders().size(), 1u);
    // Compares shared pointers, so the order must hold the generator's own list and not merely an
    // equal one.
    EXPECT_EQ(board.GetGemOrders()[0].first, generator->GetTopmostPiece()->GemMixNames);
    EXPECT_TRUE(board.HasOrderFor({4, 0, 0}));
}

TEST_F(KoBoardTest, ProjectileIdsCountUpAndEmptyOnesAreNotQueued) {
    using Burst = KoBoard::BurstDirection;
    // A projectile without points still uses up an id. The three calls give 0, 1 and 2, but only
    // the one with a point waits in the queue.
    EXPECT_EQ(board.AddBurstDirection(Burst({})), 0);
    EXPECT_EQ(board.AddBurstDirection(Burst({{{1, 1, 0}, 0.0f, nullptr}})), 1);
    EXPECT_EQ(board.AddBurstDirection(Burst({})), 2);
    auto pending = board.GrabPendingBursts();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].ProjectileID, 1);
    EXPECT_TRUE(board.GrabPendingBursts().empty());
    // Taking the queue doesn't restart the count.
    EXPECT_EQ(board.AddBurstDirection(Burst({})), 3);
}

TEST_F(KoBoardTest, TakingPendingBurstsAppendsThemInOrderAndEmptiesTheQueue) {
    using Burst = KoBoard::BurstDirection;
    KoBoard::BurstDirections live;
    // This entry goes straight into the list without passing through the board, so the first
    // queued projectile has id 0 although it ends up at index 1.
    live.emplace_back(Burst({{{0, 0, 0}, 0.0f, nullptr}}));
    board.AddBurstDirection(Burst({{{1, 1, 0}, 0.0f, nullptr}}));
    board.AddBurstDirection(Burst({{{2, 2, 0}, 0.0f, nullptr}}));
    board.TakePendingBursts(live);
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[1].ProjectileID, 0);
    EXPECT_EQ(live[2].PendingPoints.front().Position, VoPointInt3d(2, 2, 0));
    EXPECT_TRUE(board.GrabPendingBursts().empty());
    // The queue takes new projectiles after being emptied.
    board.AddBurstDirection(Burst({{{3, 3, 0}, 0.0f, nullptr}}));
    EXPECT_EQ(board.GrabPendingBursts().size(), 1u);
}

TEST_F(KoBoardTest, FindSquareMatchingFilterDrawsOnceAmongTheCandidates) {
    board.InsertGemAt(Gem(Tag::Red), 1, 2, 0);
    board.InsertGemAt(Gem(Tag::Red), 5, 6, 0);
    // This one matches the filter but isn't at the gem level. The expected points below leave it
    // out, while the count without the flag includes it.
    board.InsertGemAt(Gem(Tag::Red), 3, 3, -4);
    const KoGemFilter red(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Red));

    // The set orders points by hash code, so two points with one hash would count as a single
    // entry. The final size of 2 therefore needs both squares drawn and their hashes to differ.
    std::set<VoPointInt3d, bool (*)(VoPointInt3d, VoPointInt3d)> found(
        [](VoPointInt3d a, VoPointInt3d b) { return a.GetHashCode() < b.GetHashCode(); });
    for (int i = 0; i < 40; ++i) {
        // A copy taken before the call predicts the draw. Candidates are numbered column by
        // column, so index 0 is (1, 2, 0) and the other is (5, 6, 0).
        VoRandomGenerator expected = random;
        const int index = expected.Range(0, 2);
        const VoPointInt3d point = board.FindSquareMatchingFilter(red, random, false);
        EXPECT_EQ(point, index == 0 ? VoPointInt3d(1, 2, 0) : VoPointInt3d(5, 6, 0));
        // Exactly one draw: the generators agree afterwards.
        EXPECT_EQ(random.Range(0, 1000000), expected.Range(0, 1000000));
        found.insert(point);
    }
    EXPECT_EQ(found.size(), 2u);

    // With no candidate the answer is (-1, -1, -1) and the generator must not move, so a search
    // that finds nothing leaves later random results unchanged.
    VoRandomGenerator untouched = random;
    const KoGemFilter chain(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Chain));
    EXPECT_EQ(board.FindSquareMatchingFilter(chain, random, true), VoPointInt3d(-1, -1, -1));
    EXPECT_EQ(random.Range(0, 1000000), untouched.Range(0, 1000000));

    const KoGemFilter empty(KoGemFilter::Operator::Require, KoGemFilter::Operand::Empty());
    // Empty squares are candidates for this filter. Z of 0 tells a found square from the failed
    // answer, whose Z is -1.
    EXPECT_EQ(board.FindSquareMatchingFilter(empty, random, false).Z, 0);
    // The flag limits the count to the gem level: three red groups on all layers, two at layer 0.
    EXPECT_EQ(board.CountGemGroups(red, false), 3);
    EXPECT_EQ(board.CountGemGroups(red, true), 2);
}

TEST_F(KoBoardTest, AtBottomWalksEachColumnUpUntilAGroupStops) {
    rules_test::AtBottom skip(true, false);
    rules_test::AtBottom collect(false, true);
    KoGemGroup* hole = Gem(Tag::MissingSquare);
    hole->GetTopmostPiece()->AtBottomBehavior = &skip;
    KoGemGroup* chest = Gem(Tag::Chest);
    chest->GetTopmostPiece()->AtBottomBehavior = &collect;
    // In column 2 the walk starts at row 7, where the hole is asked and lets it pass, crosses the
    // empty row 6 and stops at the chest in row 5. In column 4 the Blue group at the bottom stops
    // it at once, so the chest at row 6 isn't asked. The same chest stands in both columns, and
    // the recorded position tells which one was reached.
    board.InsertGemAt(hole, 2, 7, 0);
    board.InsertGemAt(chest, 2, 5, 0);
    board.InsertGemAt(Gem(Tag::Chest), 2, 4, 0);
    board.InsertGemAt(Gem(Tag::Blue), 4, 7, 0);
    board.InsertGemAt(chest, 4, 6, 0);

    KoMoveResults* result = KoBoardResults::TriggerAtBottomBehaviors(board, random);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(skip.asked, std::vector<VoPointInt3d>{VoPointInt3d(2, 7, 0)});
    EXPECT_EQ(collect.asked, std::vector<VoPointInt3d>{VoPointInt3d(2, 5, 0)});
    EXPECT_EQ(result->GetNumberOfResultingActions(), 1);
    result->Dispose();

    KoGemArena other;
    KoBoard* plain = other.NewBoard(3, 3);
    plain->InsertGemAt(Group(other, {Piece(other, {Tag::Blue})}), 0, 2, 0);
    // When no group acts, the answer is a null pointer and not an empty result, so callers must
    // check before using it.
    EXPECT_EQ(KoBoardResults::TriggerAtBottomBehaviors(*plain, random), nullptr);
}

TEST_F(KoBoardTest, LookaheadCopyHasTheSameSquaresAndNoPendingState) {
    KoGemGroup* gem = Gem(Tag::Blue);
    board.InsertGemAt(gem, 1, 1, 0);
    board.InsertGemAt(Gem(Tag::Grass), 1, 1, -4);
    board.SetBoardGemMixNames(Names({"Board"}));
    board.OrderGem({0, 0, 0}, {0, -1, 0}, Names({"Board"}));
    board.AddBurstDirection(KoBoard::BurstDirection({{{1, 1, 0}, 0.0f, nullptr}}));

    KoGemArena lookahead;
    KoCopyContext copies(lookahead);
    KoBoard* copy = board.MakeCopyForAI(copies);
    // A context remembers what it has copied, so asking twice gives the same board. That is also
    // why copying the gem through it below returns the very group that stands on the copied board.
    EXPECT_EQ(board.MakeCopyForAI(copies), copy);
    EXPECT_EQ(copy->GetOccupiedZs(1, 1), (std::vector<int>{-4, 0}));
    EXPECT_EQ(copy->GetGemAt(1, 1, 0), gem->MakeCopyForAI(copies));
    EXPECT_NE(copy->GetGemAt(1, 1, 0), gem);
    // The list of names is immutable, and the copy's generator points to the same one as the
    // source's.
    EXPECT_EQ(copy->OffBoardGemGenerator()->GetTopmostPiece()->GemMixNames,
              board.OffBoardGemGenerator()->GetTopmostPiece()->GemMixNames);
    EXPECT_TRUE(copy->GetGemOrders().empty());
    EXPECT_TRUE(copy->GrabPendingBursts().empty());
    // The source has already given out id 0, but the copy counts from 0 again.
    EXPECT_EQ(copy->AddBurstDirection(KoBoard::BurstDirection({})), 0);
    EXPECT_EQ(board.GetGemAt(1, 1, 0), gem);
}

// A drop step's move in one call leaves the board as its two calls do: the
// same squares at every layer, the same revision, the same topmost rows.
TEST_F(KoBoardTest, MovingAGroupIsTakingItAwayAndPuttingItDown) {
    struct Case {
        const char* Name;
        VoPointInt3d From;
        VoPointInt3d To;
        // True moves the group standing at From. False moves the group from (5, 5, 0), which isn't
        // the one being taken away, so From is emptied while another group is put down.
        bool MovesTheGroupAtFrom;
    };
    // The coordinates depend on what plant leaves behind: (1, 3), (2, 4) and (1, 4) are open, (2,
    // 0) is a missing square, and (4, 4) has groups at layers -4, 0 and 2. For "to off the board",
    // y = 8 is past the last row, so the group is taken away and put down nowhere.
    const Case cases[] = {
        {"one square down", {1, 2, 0}, {1, 3, 0}, true},
        {"diagonally into an open square", {1, 2, 0}, {2, 4, 0}, true},
        {"onto a group of its own square", {1, 2, 0}, {1, 2, 0}, true},
        {"off a square with other layers into an open square", {4, 4, 0}, {2, 4, 0}, true},
        {"a missing square's mark into an open square", {2, 0, 0}, {1, 3, 0}, true},
        {"a group from elsewhere, an open square below taken", {1, 2, 0}, {1, 3, 0}, false},
        {"onto another group", {1, 2, 0}, {3, 3, 0}, true},
        {"off a layer above", {4, 4, 2}, {4, 5, 2}, true},
        {"a missing square's mark down", {2, 0, 0}, {2, 1, 0}, true},
        {"a gem onto a missing square's mark", {1, 2, 0}, {2, 0, 0}, true},
        {"from an empty layer", {1, 2, 5}, {1, 4, 0}, false},
        {"from off the board", {-1, 2, 0}, {1, 4, 0}, false},
        {"to off the board", {1, 2, 0}, {1, 8, 0}, true},
        {"a group from elsewhere, a layer above taken", {4, 4, 2}, {2, 4, 0}, false},
        {"a group from elsewhere, a missing square's mark taken", {2, 0, 0}, {1, 3, 0}, false},
        {"no group", {1, 2, 0}, {1, 4, 0}, false},
    };
    const auto plant = [](KoGemArena& into, KoBoard& on) {
        const auto gem = [&into](Tag tag) { return Group(into, {Piece(into, {tag})}); };
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 8; ++y) {
                if (!(x == 1 && y == 3) && !(x == 2 && y == 4) && !(x == 1 && y == 4))
                    on.InsertGemAt(gem(Tag::Blue), x, y, 0);
            }
        }
        // Replaces the Blue group the loop put here, as both are at layer 0.
        on.InsertGemAt(gem(Tag::MissingSquare), 2, 0, 0);
        on.InsertGemAt(gem(Tag::Grass), 4, 4, -4);
        on.InsertGemAt(gem(Tag::Chain), 4, 4, 2);
    };
    // Lists each square's layers and group pointers in stored order, so comparing two boards
    // checks which groups they hold and how they are sorted, not just the kinds of gem.
    const auto squares = [](const KoBoard& on) {
        std::vector<std::vector<std::pair<int, const KoGemGroup*>>> all;
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 8; ++y) {
                all.emplace_back();
                for (const auto& entry : on.GetGemsInSquare(x, y)) all.back().emplace_back(entry.Z, entry.Gem);
            }
        }
        return all;
    };
    for (const Case& c : cases) {
        KoGemArena arena2;
        KoBoard& split = *arena2.NewBoard(7, 8);
        KoBoard& joined = *arena2.NewBoard(7, 8);
        plant(arena2, split);
        // The same groups on both boards.
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 8; ++y) {
                for (const auto& entry : split.GetGemsInSquare(x, y)) joined.InsertGemAt(entry.Gem, x, y, entry.Z);
            }
        }
        // Both topmost-row caches filled: a move of a missing square's mark must empty them.
        ASSERT_EQ(TopmostRows(split), TopmostRows(joined)) << c.Name;
        // Only the growth of the revision is compared. The boards were filled differently, since
        // split first had a Blue group at (2, 0) and joined received just the mark that replaced
        // it, so their totals needn't agree.
        const std::uint64_t splitBefore = split.Revision();
        const std::uint64_t joinedBefore = joined.Revision();
        // Read before the removal below, which empties From. The name is compared as a std::string
        // because comparing two char pointers would compare addresses.
        KoGemGroup* moved = c.Name == std::string("no group") ? nullptr
                            : c.MovesTheGroupAtFrom           ? split.GetGemAt(c.From)
                                                              : split.GetGemAt(5, 5, 0);
        // Without a group both report the one failure of the insertion.
        int failures = 0;
        VoAssert::SetFailureHook([&failures](const std::string&) { ++failures; });
        split.RemoveGemAt(c.From);
        split.InsertGemAt(moved, c.To);
        const int splitFailures = failures;
        // Reset so that each way of moving is counted by itself before the two are compared.
        failures = 0;
        joined.MoveGemAt(moved, c.From, c.To);
        VoAssert::SetFailureHook(nullptr);
        EXPECT_EQ(failures, splitFailures) << c.Name;
        EXPECT_EQ(squares(joined), squares(split)) << c.Name;
        EXPECT_EQ(joined.Revision() - joinedBefore, split.Revision() - splitBefore) << c.Name;
        EXPECT_EQ(TopmostRows(joined), TopmostRows(split)) << c.Name;
        const KoGemFilter blue(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Blue));
        EXPECT_EQ(joined.CountGemGroups(blue, false), split.CountGemGroups(blue, false)) << c.Name;
    }
}

}  // namespace

namespace {

// Whether each square's list holds an entry off layer 0, and the count of
// the filter over every list and the orders, as the board answers them.
void ExpectMarksFollowTheLists(const KoBoard& on, const std::string& step) {
    const VoPointInt2d size = on.Dimensions();
    // 7 by 8 is 56 squares and gets exact marks, while 17 by 16 is 272 and passes the limit of
    // 256.
    const bool wide = size.X * size.Y > 256;
    const KoGemFilter red(KoGemFilter::Operator::Require, KoGemFilter::Operand::Of(Tag::Red));
    const KoGemFilter redOrGrass(KoGemFilter::Operator::Or, KoGemFilter::Operand::Of(Tag::Red),
                                 KoGemFilter::Operand::Of(Tag::Grass));
    int reds = 0;
    int redsOrGrass = 0;
    bool anyOff = false;
    for (int x = 0; x < size.X; ++x) {
        for (int y = 0; y < size.Y; ++y) {
            bool off = false;
            for (const auto& entry : on.GetGemsInSquare(x, y)) {
                off = off || entry.Z != 0;
                // Counts by walking the lists, independently of the board's own CountGemGroups, so
                // a count that fell out of step with the squares would show.
                reds += red.Matches(entry.Gem) ? 1 : 0;
                redsOrGrass += redOrGrass.Matches(entry.Gem) ? 1 : 0;
            }
            anyOff = anyOff || off;
            // Squares are numbered column by column: on a board 8 high, (1, 2) is 1 * 8 + 2 = 10.
            const std::size_t at =
                static_cast<std::size_t>(x) * static_cast<std::size_t>(size.Y) + static_cast<std::size_t>(y);
            // A board past the marks may answer yes for any square, never no for a marked one.
            const bool answer = on.MayHoldGroupsOffGemLevel(at);
            // On a small board the answer must equal off exactly. On a wide one the expected value
            // is true whenever the answer is, so this fails only for a no on a square that does
            // hold such a group.
            EXPECT_EQ(answer, wide ? answer || off : off) << step << " at " << x << "," << y;
            EXPECT_TRUE(answer || !off) << step << " at " << x << "," << y;
        }
    }
    // Unlike the answer for a single square, this one must be exact at both sizes.
    EXPECT_EQ(on.HasGroupsOffGemLevel(), anyOff) << step;
    EXPECT_EQ(on.CountGemGroups(red, false), reds) << step;
    EXPECT_EQ(on.CountGemGroups(redOrGrass, false), redsOrGrass) << step;
}

}  // namespace

TEST_F(KoBoardTest, TheSquaresOffTheGemLevelAreKnownThroughEveryChange) {
    // A board within the marks, and one past them whose squares are all read.
    for (const VoPointInt2d size : {VoPointInt2d(7, 8), VoPointInt2d(17, 16)}) {
        KoGemArena own;
        KoBoard& on = *own.NewBoard(size.X, size.Y);
        const std::string name = std::to_string(size.X) + "x" + std::to_string(size.Y);
        const auto gem = [&own](Tag tag) { return Group(own, {Piece(own, {tag})}); };
        for (int x = 0; x < size.X; ++x) {
            // Red where x + y is a multiple of 3, such as (1, 2), and Blue elsewhere, so both
            // filters have gem-level matches before other layers are added.
            for (int y = 0; y < size.Y; ++y) on.InsertGemAt(gem((x + y) % 3 == 0 ? Tag::Red : Tag::Blue), x, y, 0);
        }
        ExpectMarksFollowTheLists(on, name + " gem level only");
        KoGemGroup* totem = gem(Tag::Red);
        // Four groups on three squares: (1, 2) gets two of them, so that taking one away later
        // must not clear its mark.
        on.InsertGemAt(totem, 1, 2, -5);
        on.InsertGemAt(gem(Tag::Grass), 1, 2, -4);
        on.InsertGemAt(gem(Tag::Chain), 6, 7, 2);
        on.InsertGemAt(gem(Tag::Red), 0, 0, 1);
        ExpectMarksFollowTheLists(on, name + " four off the gem level");
        // The same layer again replaces; a square keeps its mark while one is left.
        on.InsertGemAt(gem(Tag::Blue), 0, 0, 1);
        on.RemoveGemAt(1, 2, -4);
        ExpectMarksFollowTheLists(on, name + " replaced and one of two taken");
        // The first move clears the mark of (1, 2), whose last such group leaves, and sets that of
        // (3, 3). The second stays within (3, 4) and goes from layer 0 to -2, so one call must
        // both empty the gem level and set the mark.
        on.MoveGemAt(totem, {1, 2, -5}, {3, 3, -5});
        on.MoveGemAt(on.GetGemAt(3, 4, 0), {3, 4, 0}, {3, 4, -2});
        ExpectMarksFollowTheLists(on, name + " moved off and down");
        on.RemoveGemAt(6, 7, 2);
        ExpectMarksFollowTheLists(on, name + " one taken");
        // A lookahead copy, and a copy made new in a board of an arena's last life.
        KoGemArena lookahead;
        {
            KoCopyContext copies(lookahead);
            ExpectMarksFollowTheLists(*on.MakeCopyForAI(copies), name + " copy");
        }
        KoGemArena other;
        KoBoard& plain = *other.NewBoard(size.X, size.Y);
        plain.InsertGemAt(Group(other, {Piece(other, {Tag::Red})}), 2, 2, 0);
        // The context above ended with its block before the arena is restarted. The arena last
        // held a copy with groups off the gem level, and the next source has none, so any mark
        // carried over would be reported.
        ASSERT_TRUE(lookahead.RestartForReuse());
        {
            KoCopyContext copies(lookahead);
            ExpectMarksFollowTheLists(*plain.MakeCopyForAI(copies), name + " copy made new in place");
        }
        // The squares still marked, (0, 0), (3, 3) and (3, 4), all lie inside 5 by 6, but their
        // numbers change with the height: (3, 3) goes from 3 * 8 + 3 = 27 to 3 * 6 + 3 = 21 on the
        // smaller board. The larger board also drops below the limit here, so its marks are now
        // checked exactly.
        on.SetDimensions({5, 6});
        ExpectMarksFollowTheLists(on, name + " made smaller");
        on.SetDimensions(size);
        ExpectMarksFollowTheLists(on, name + " made larger");
        // Takes the last three groups off the gem level, after which the board as a whole must
        // answer that it has none.
        on.RemoveGemAt(0, 0, 1);
        on.RemoveGemAt(3, 3, -5);
        on.RemoveGemAt(3, 4, -2);
        ExpectMarksFollowTheLists(on, name + " all taken");
    }
}
