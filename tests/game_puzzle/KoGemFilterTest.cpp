// Gem filters: the truth table over pieces, groups and empty squares, the
// group size demand, and filters built from content records.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "KoContentRulesTestSupport.h"
#include "KoRulesTestSupport.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigFilter.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoGemOrderForm.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "tests/game_config/KoGemContentTestSupport.h"
#include "tests/game_puzzle/KoShippedLevelTestSupport.h"

#ifndef QUORV_CONTENT_DIR
#define QUORV_CONTENT_DIR "content"
#endif

namespace {

using Tag = KoGemPiece::Tag;
using Op = KoGemFilter::Operator;
using Operand = KoGemFilter::Operand;
using rules_test::Group;
using rules_test::Piece;

// The squares every filter is asked about, in the order of the expected
// strings ('1' matches, '0' does not).
class Subjects {
public:
    // The order of the groups is fixed by the expected strings: character i of a string belongs to
    // groups[i]. A new subject therefore needs a new character in each expected string of both
    // tables. The big gem gets its size on the piece, before the group is made, and the 2 x 2
    // cases expect that to be enough.
    Subjects() {
        KoGemPiece* big = Piece(arena, {Tag::BasicGem, Tag::Blue, Tag::BigGem});
        big->GroupSize = {2, 2};
        groups = {
            nullptr,                                                                   // no group
            arena.NewGroup(),                                                          // group without pieces
            Group(arena, {Basic()}),                                                   // basic gem
            Group(arena, {Piece(arena, {Tag::Obstacle, Tag::Ice}), Basic()}),          // cover over a gem
            Group(arena, {Piece(arena, {Tag::Chomper, Tag::Obstacle}), Basic()}),      // chomper over a gem
            Group(arena, {Piece(arena, {Tag::Chomper, Tag::Obstacle})}),               // chomper
            Group(arena, {Piece(arena, {Tag::Tile})}),                                 // tile
            Group(arena, {Piece(arena, {Tag::Obstacle})}),                             // obstacle
            Group(arena, {Piece(arena, {Tag::Obstacle, Tag::Invincible})}),            // invincible obstacle
            Group(arena, {big}),                                                       // 2 x 2 gem
            Group(arena, {Piece(arena, {Tag::Blue}), Piece(arena, {Tag::BasicGem})}),  // blue over basic
        };
    }

    // Builds one character per subject, so a failed comparison shows at which position a filter
    // went wrong. The null entry is handed to Matches as it is, because that is how an empty
    // square is asked about.
    std::string Row(const KoGemFilter& filter) const {
        std::string row;
        for (const KoGemGroup* group : groups) row += filter.Matches(group) ? '1' : '0';
        return row;
    }

    // Declared before the list and kept beside it, since the list holds plain pointers to groups
    // that live in this arena.
    KoGemArena arena;
    std::vector<const KoGemGroup*> groups;

private:
    KoGemPiece* Basic() { return Piece(arena, {Tag::BasicGem, Tag::Blue}); }
};

// The defaults serve the unary operators: they ignore the right operand, so BasicGem there has no
// effect, and a zero size demands nothing. And and Or cases have to name their right operand, or
// they silently test against BasicGem.
std::shared_ptr<const KoGemFilter> Make(Op op, Operand left, Operand right = Operand::Of(Tag::BasicGem),
                                        VoPointInt2d size = VoPointInt2d::Zero) {
    return std::make_shared<const KoGemFilter>(op, std::move(left), std::move(right), size);
}
// Turns a whole filter into an operand, which is how the cases nest one filter in another.
Operand Sub(std::shared_ptr<const KoGemFilter> filter) { return Operand::Of(std::move(filter)); }

// Expected has one character for each subject, in the order of the column heads below.
struct TruthCase {
    const char* Name;
    std::shared_ptr<const KoGemFilter> Filter;
    //                     none  empty basic cover chomp+ chomp tile obst invinc big split
    const char* Expected;
};

// Checks each filter twice: directly against the subjects, then through the count of a board that
// holds the same groups.
TEST(KoGemFilterTest, TruthTableOverPiecesGroupsAndEmptySquares) {
    const Subjects subjects;
    // A tag operand asks each piece by itself. Not Chomper holds for the chomper over a gem,
    // because the gem lacks the tag, and fails just for the lone chomper at index 5. And(Blue,
    // BasicGem) fails for the last subject, where the two tags sit on different pieces. A group
    // without pieces answers like no group at all in each row. A size demand comes on top of the
    // operator: Or(empty, Tile) accepts an empty square, yet with 2 x 2 it accepts none of the
    // subjects.
    const std::vector<TruthCase> cases = {
        {"Require BasicGem", Make(Op::Require, Operand::Of(Tag::BasicGem)), "00111000011"},
        {"Not Chomper: some piece lacks it", Make(Op::Not, Operand::Of(Tag::Chomper)), "11111011111"},
        {"Require empty", Make(Op::Require, Operand::Empty()), "11000000000"},
        {"Not empty", Make(Op::Not, Operand::Empty()), "00111111111"},
        {"Or(empty, Tile)", Make(Op::Or, Operand::Empty(), Operand::Of(Tag::Tile)), "11000010000"},
        {"And(Obstacle, Not Invincible)",
         Make(Op::And, Operand::Of(Tag::Obstacle), Sub(Make(Op::Not, Operand::Of(Tag::Invincible)))), "00011101000"},
        {"And(Blue, BasicGem) needs one piece with both",
         Make(Op::And, Operand::Of(Tag::Blue), Operand::Of(Tag::BasicGem)), "00111000010"},
        {"Not of a sub-filter", Make(Op::Not, Sub(Make(Op::Require, Operand::Of(Tag::Chomper)))), "11111011111"},
        {"Unary filters ignore the right operand", Make(Op::Require, Operand::Of(Tag::Tile), Operand::Of(Tag::Blue)),
         "00000010000"},
        {"Size 2 x 2, Require BasicGem",
         Make(Op::Require, Operand::Of(Tag::BasicGem), Operand::Of(Tag::BasicGem), {2, 2}), "00000000010"},
        {"Size 2 x 2, Not Chomper", Make(Op::Not, Operand::Of(Tag::Chomper), Operand::Of(Tag::BasicGem), {2, 2}),
         "00000000010"},
        {"Size 2 x 2 never matches an empty square", Make(Op::Or, Operand::Empty(), Operand::Of(Tag::Tile), {2, 2}),
         "00000000000"},
        {"Size 2 x 0 demands nothing",
         Make(Op::Require, Operand::Of(Tag::BasicGem), Operand::Of(Tag::BasicGem), {2, 0}), "00111000011"},
    };
    for (const TruthCase& c : cases) EXPECT_EQ(subjects.Row(*c.Filter), c.Expected) << c.Name;

    // A board's count agrees with the table: each group on a square twice,
    // at the gem level and above it (the empty square is not a group).
    KoGemArena boardArena;
    // One column per subject in a single row. Column 0 stays empty, as its subject is the null
    // group.
    KoBoard& board = *boardArena.NewBoard(static_cast<int>(subjects.groups.size()), 1);
    for (std::size_t x = 1; x < subjects.groups.size(); ++x) {
        // The subjects keep their groups as const, while the board takes them as mutable. The
        // groups were not created const, so casting that away is well defined.
        KoGemGroup* group = const_cast<KoGemGroup*>(subjects.groups[x]);
        // The same group goes in at both levels, so the board has to count places rather than
        // distinct groups.
        board.InsertGemAt(group, static_cast<int>(x), 0, 0);
        board.InsertGemAt(group, static_cast<int>(x), 0, 1);
    }
    for (const TruthCase& c : cases) {
        // Counting starts at the second character, because the first one stands for the empty
        // square. For Not Chomper, 11111011111 has ten ones, which leaves 9 at the gem level and
        // 18 over both levels.
        const int held = static_cast<int>(std::count(c.Expected + 1, c.Expected + std::strlen(c.Expected), '1'));
        EXPECT_EQ(board.CountGemGroups(*c.Filter, true), held) << c.Name;
        EXPECT_EQ(board.CountGemGroups(*c.Filter, false), 2 * held) << c.Name;
    }
}

// RequiredTag goes by the form of the filter, not by its meaning: And(Tile, Tile) and a Require
// around a Require of Tile hold for the same pieces as Require Tile, yet both give null. A size of
// 2 x 0 demands nothing and keeps the filter a tag test, while 2 x 2 does not.
TEST(KoGemFilterTest, OnlyAPlainRequireOfATagIsATagTest) {
    // The result is dereferenced without a null check, so a null here crashes the test instead of
    // failing it. The temporary filter lives until the comparison is done, which keeps a pointer
    // into it valid.
    EXPECT_EQ(*Make(Op::Require, Operand::Of(Tag::Tile))->RequiredTag(), Tag::Tile);
    EXPECT_EQ(*Make(Op::Require, Operand::Of(Tag::Tile), Operand::Of(Tag::Blue), {2, 0})->RequiredTag(), Tag::Tile);
    EXPECT_EQ(Make(Op::Require, Operand::Of(Tag::Tile), Operand::Of(Tag::Blue), {2, 2})->RequiredTag(), nullptr);
    EXPECT_EQ(Make(Op::Require, Operand::Empty())->RequiredTag(), nullptr);
    EXPECT_EQ(Make(Op::Require, Sub(Make(Op::Require, Operand::Of(Tag::Tile))))->RequiredTag(), nullptr);
    EXPECT_EQ(Make(Op::Not, Operand::Of(Tag::Tile))->RequiredTag(), nullptr);
    EXPECT_EQ(Make(Op::And, Operand::Of(Tag::Tile), Operand::Of(Tag::Tile))->RequiredTag(), nullptr);
}

TEST(KoGemFilterTest, AMissingSubFilterIsReportedAndNeverHolds) {
    content_test::AssertCapture asserts;
    // The pointer is null but typed, which selects the operand for a sub-filter and not the one
    // for a tag.
    const KoGemFilter filter(Op::Or, Operand::Of(Tag::Blue), Operand::Of(std::shared_ptr<const KoGemFilter>()));
    // Checked before the first match, so the one failure comes from building the filter.
    EXPECT_EQ(asserts.failures.size(), 1u);
    KoGemArena arena;
    // The missing side counts as false, which leaves Or to its left operand: a blue piece matches
    // and a red one does not.
    EXPECT_TRUE(filter.Matches(Group(arena, {Piece(arena, {Tag::Blue})})));
    EXPECT_FALSE(filter.Matches(Group(arena, {Piece(arena, {Tag::Red})})));
    EXPECT_TRUE(KoGemFilter::IsUnary(Op::Not));
    EXPECT_TRUE(KoGemFilter::IsUnary(Op::Require));
    EXPECT_FALSE(KoGemFilter::IsUnary(Op::And));
    EXPECT_FALSE(KoGemFilter::IsUnary(Op::Or));
}

// Content filters over the same subjects.
std::string TagJson(std::string_view tag) { return R"({"_type": "Tag", "_value": ")" + std::string(tag) + "\"}"; }
// Wraps a node so that it can stand as an operand of another node, in the place where a tag would
// stand.
std::string Nested(const std::string& node) { return R"({"_type": "Filter Node", "_value": )" + node + "}"; }
// An empty operand is left out altogether, so its key is absent from the record rather than null.
// The cases without a left or a right operand depend on that.
std::string Node(std::string_view op, const std::string& left = "", const std::string& right = "") {
    std::string json = R"({"Operator": ")" + std::string(op) + "\"";
    if (!left.empty()) json += R"(, "LeftOperand": )" + left;
    if (!right.empty()) json += R"(, "RightOperand": )" + right;
    return json + "}";
}
// The extra text is pasted in behind the root node and has to bring its own leading comma, as the
// Size cases do.
std::string Root(const std::string& node, const std::string& more = "") {
    return R"({"RootNode": )" + node + more + "}";
}

// LogsError is compared in both directions: a case without it also fails if the message about the
// right operand is logged.
struct ConfigCase {
    const char* Name;
    std::string Json;
    const char* Expected;
    bool LogsError = false;
};

TEST(KoGemFilterTest, BuiltFromContent) {
    const Subjects subjects;
    // A left operand that is absent stands for the empty square: Or(no left, Tile) gives the same
    // row as Or(empty, Tile) in the table above, and Not without a left gives the row of Not
    // empty. A record without a root node acts like Require empty. An absent right operand is an
    // error instead and counts as false, so And holds for none of the subjects and Or comes down
    // to its left operand.
    const std::vector<ConfigCase> cases = {
        {"no root node: only empty squares", "{}", "11000000000"},
        {"Require tag Blue", Root(Node("Require", TagJson("Blue"))), "00111000011"},
        {"Not with a right operand and no left: there is a piece", Root(Node("Not", "", TagJson("Blue"))),
         "00111111111"},
        {"And(Obstacle, node Not Invincible)",
         Root(Node("And", TagJson("Obstacle"), Nested(Node("Not", TagJson("Invincible"))))), "00011101000"},
        {"Or(no left, Tile)", Root(Node("Or", "", TagJson("Tile"))), "11000010000"},
        {"Or(node, node)",
         Root(Node("Or", Nested(Node("Require", TagJson("Tile"))), Nested(Node("Require", TagJson("Chomper"))))),
         "00001110000"},
        {"And(node, tag)", Root(Node("And", Nested(Node("Not", TagJson("Chomper"))), TagJson("Obstacle"))),
         "00010001100"},
        {"size 2 x 2 at the root", Root(Node("Require", TagJson("BasicGem")), R"(, "Size": {"X": 2, "Y": 2})"),
         "00000000010"},
        {"size 2 x 0", Root(Node("Require", TagJson("BasicGem")), R"(, "Size": {"X": 2, "Y": 0})"), "00111000011"},
        {"a nested node has no size of its own", Root(Node("Require", Nested(Node("Require", TagJson("BasicGem"))))),
         "00111000011"},
        {"And without a right operand never holds", Root(Node("And", TagJson("Blue"))), "00000000000", true},
        {"Or without a right operand is its left", Root(Node("Or", TagJson("Tile"))), "00000010000", true},
    };
    for (const ConfigCase& c : cases) {
        // A new capture for each case, so that a message logged for one is not found in the next.
        content_test::LogCapture log;
        const auto record = content_test::Decoded<KoConfigFilter>(c.Json);
        const auto filter = KoGemFilter::MakeFromConfig(*record, KoDefinitionTableGems::Factory(true));
        // Fatal, because the next line dereferences the filter; the cases after this one are then
        // not run.
        ASSERT_NE(filter, nullptr) << c.Name;
        EXPECT_EQ(subjects.Row(*filter), c.Expected) << c.Name;
        EXPECT_EQ(log.Mentions("no right operand"), c.LogsError) << c.Name;
    }
}

TEST(KoGemFilterTest, SampleGemOfContent) {
    const auto& gems = KoDefinitionTableGems::Factory(true);
    const auto sized = content_test::Decoded<KoConfigFilter>(
        R"({"OptionalGoalDisplayGem": {"Pieces": [{"Prototype": "Debris"}, {"Prototype": "Ice"}]},
            "Size": {"X": 2, "Y": 2}})");
    // Not const, so that the test can let go of the filter further down.
    std::shared_ptr<const KoGemFilter> filter = KoGemFilter::MakeFromConfig(*sized, gems);
    const KoGemGroup* sample = filter->GetSampleGem();
    ASSERT_NE(sample, nullptr);
    ASSERT_EQ(sample->GetPieceCount(), 2);
    // The record lists pieces from the top down: Debris comes first and is the topmost, and Ice is
    // at index 1.
    EXPECT_TRUE(sample->GetTopmostPiece()->HasTag(Tag::Debris));
    EXPECT_EQ(sample->GroupSize, VoPointInt2d(2, 2));
    // The size of the record has to reach each piece as well as the group.
    for (const KoGemPiece* piece : sample->Pieces()) EXPECT_EQ(piece->GroupSize, VoPointInt2d(2, 2));
    EXPECT_EQ(filter->GetSizeFilter(), VoPointInt2d(2, 2));

    // Absent: a group without pieces; JSON null: none, and the size still applies.
    const auto absent = KoGemFilter::MakeFromConfig(*content_test::Decoded<KoConfigFilter>("{}"), gems);
    // An absent sample still gives a group, so a caller can tell it from a null one. Without a
    // size in the record the group is 1 x 1.
    ASSERT_NE(absent->GetSampleGem(), nullptr);
    EXPECT_EQ(absent->GetSampleGem()->GetPieceCount(), 0);
    EXPECT_EQ(absent->GetSampleGem()->GroupSize, VoPointInt2d(1, 1));
    const auto none = KoGemFilter::MakeFromConfig(
        *content_test::Decoded<KoConfigFilter>(R"({"OptionalGoalDisplayGem": null, "Size": {"X": 2, "Y": 2}})"), gems);
    EXPECT_EQ(none->GetSampleGem(), nullptr);
    EXPECT_EQ(none->GetSizeFilter(), VoPointInt2d(2, 2));

    // The sample keeps its pieces after the record and the filter are gone.
    KoGemFilter::SampleGem kept = filter->GetSharedSampleGem();
    // Drops the filter this test holds. From here on the shared sample alone has to keep the group
    // and its pieces alive.
    filter.reset();
    EXPECT_TRUE(kept->GetPieceAt(1)->HasTag(Tag::Ice));
}

// The tag count of a board against its definition: every group on a square
// (at the gem level only, or at every level) and every ordered gem that has
// a piece with the tag.
int CountHolding(const KoBoard& board, Tag tag, bool onlyGemLevel) {
    // Stops at the first piece with the tag, so a group counts once however many of its pieces
    // have it.
    const auto holds = [tag](const KoGemGroup* group) {
        for (const KoGemPiece* piece : group->Pieces()) {
            if (piece->HasTag(tag)) return true;
        }
        return false;
    };
    int count = 0;
    for (int x = 0; x < board.Dimensions().X; ++x) {
        for (int y = 0; y < board.Dimensions().Y; ++y) {
            for (const auto& entry : board.GetGemsInSquare(x, y)) {
                // Each entry counts by itself, so a group that is found in two squares or on two
                // levels counts twice. Z 0 is the gem level; entries above it and below it are
                // dropped when only that level is asked for.
                if ((!onlyGemLevel || entry.Z == 0) && holds(entry.Gem)) ++count;
            }
        }
    }
    for (const KoBoard::GemOrder& order : board.GetGemOrders()) {
        // Ordered gems count whatever onlyGemLevel says, as they have no level here. An order may
        // have null places, which are skipped.
        for (const KoGemGroup* gem : order.second->Gems()) count += gem != nullptr && holds(gem) ? 1 : 0;
    }
    return count;
}

class KoGemFilterCountTest : public KoGemContentTest {
protected:
    // This override replaces the one of the base class, so the base has to be called by hand, and
    // first. The types are registered before a test body loads a level.
    void SetUp() override {
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
    }

    // Every tag value, and values outside the tag set, that some piece of
    // the board may hold; how many of them the board holds at all.
    static int CompareEveryTag(const KoBoard& board, const std::string& where) {
        int held = 0;
        // Starts two values below zero and ends at Capacity + 2, so two values under the set and
        // three past its end are asked as well. The board and the recount have to agree on those
        // too.
        for (int value = -2; value < static_cast<int>(KoGemPiece::TagSet::Capacity) + 3; ++value) {
            const Tag tag = static_cast<Tag>(value);
            const KoGemFilter filter(Op::Require, Operand::Of(tag));
            for (bool onlyGemLevel : {false, true}) {
                const int expected = CountHolding(board, tag, onlyGemLevel);
                EXPECT_EQ(board.CountGemGroups(filter, onlyGemLevel), expected)
                    << where << " tag " << value << (onlyGemLevel ? " gem level" : " every level");
                // Added in the pass over every level alone, so a tag that is held counts once and
                // not twice.
                held += expected > 0 && !onlyGemLevel ? 1 : 0;
            }
        }
        return held;
    }
};

// Compares up to four positions for each of the five levels and two seeds: the board, the reels,
// and a copy whose tags are then changed.
TEST_F(KoGemFilterCountTest, TagCountsOfSeededGamesAgreeWithEveryPieceTested) {
    const KoGameLogic::Settings settings;
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel(name);
        for (int seed : {3, 17}) {
            // The same generator draws the seed of the game and feeds the play between rounds, so
            // changing either use changes the positions that follow.
            VoRandomGenerator random(seed);
            auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            for (int round = 0; round < 4 && !game->IsWon() && !game->IsLost(); ++round) {
                const std::string where =
                    std::string(name) + " seed " + std::to_string(seed) + " round " + std::to_string(round);
                // At least four tag values have to be present, or the comparison could pass by
                // finding zero on both sides. The reels carry no such demand.
                EXPECT_GT(CompareEveryTag(game->Board(), where), 3) << where;
                CompareEveryTag(game->Reels(), where + " reels");
                // Tags given and taken on a copy, the game played on untouched.
                std::unique_ptr<KoGameLogic> copy = game->MakeCopyForAI();
                KoBoard& board = copy->Board();
                for (int x = 0; x < board.Dimensions().X; ++x) {
                    for (int y = 0; y < board.Dimensions().Y; ++y) {
                        for (const auto& entry : board.GetGemsInSquare(x, y)) {
                            KoGemPiece* piece = entry.Gem->GetTopmostPiece();
                            if (piece == nullptr) continue;
                            // The patterns move with the round. In round 0, square (1, 2) gets
                            // Tile because 3 % 3 is 0, and square (1, 1) loses BasicGem because 1
                            // % 4 is 1. In round 1 the second test holds for the whole first
                            // column and first row, where x * y is 0.
                            if ((x + y + round) % 3 == 0) piece->AddTag(Tag::Tile);
                            if ((x * y + round) % 4 == 1) piece->ClearTag(Tag::BasicGem);
                        }
                    }
                }
                // The tags changed after the groups were placed, without a call to the board. A
                // count that relied on tags noted at insertion would fail here.
                CompareEveryTag(board, where + " retagged");
                // Stops at the first position that differs, as later rounds would repeat the
                // failure for many tags.
                if (::testing::Test::HasFailure()) return;
                // Plays on the original, not the retagged copy, so the next round compares a later
                // position of the real game.
                KoRandomPlay::PlayToEnd(*game, random, 5);
            }
        }
    }
}

// A count walks the gem level alone while no square holds a group off it:
// every change of the layers above and below, on a copy and through a
// resize, keeps it to the definition.
TEST(KoGemFilterCountLayersTest, CountsFollowTheGroupsOffTheGemLevel) {
    KoGemArena arena;
    KoBoard& board = *arena.NewBoard(7, 8);
    // The group also gets BasicGem, so Grass or Chain is never the only tag of its piece.
    const auto gem = [&arena](Tag tag) { return Group(arena, {Piece(arena, {tag, Tag::BasicGem})}); };
    const KoGemFilter grass(Op::Require, Operand::Of(Tag::Grass));
    // Not a plain tag test: the filter's own walk.
    const KoGemFilter grassOrChain(Op::Or, Operand::Of(Tag::Grass), Operand::Of(Tag::Chain));
    // Checks one state of the board in three ways: the grass count against a number worked out by
    // hand, the same count against CountHolding, and the Or filter against the walk below. That
    // walk leaves out gem orders, which is enough because this test places none.
    const auto compare = [&](const KoBoard& on, int grassHeld, const char* step) {
        int either = 0;
        int eitherAtGemLevel = 0;
        for (int x = 0; x < on.Dimensions().X; ++x) {
            for (int y = 0; y < on.Dimensions().Y; ++y) {
                for (const auto& entry : on.GetGemsInSquare(x, y)) {
                    const bool held = grassOrChain.Matches(entry.Gem);
                    either += held ? 1 : 0;
                    eitherAtGemLevel += held && entry.Z == 0 ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(on.CountGemGroups(grass, false), grassHeld) << step;
        EXPECT_EQ(on.CountGemGroups(grass, false), CountHolding(on, Tag::Grass, false)) << step;
        EXPECT_EQ(on.CountGemGroups(grass, true), CountHolding(on, Tag::Grass, true)) << step;
        EXPECT_EQ(on.CountGemGroups(grassOrChain, false), either) << step;
        EXPECT_EQ(on.CountGemGroups(grassOrChain, true), eitherAtGemLevel) << step;
    };
    for (int x = 0; x < 7; ++x) {
        // All 56 squares are filled at the gem level, with grass just in the far corner (6, 7).
        for (int y = 0; y < 8; ++y) board.InsertGemAt(gem(x == 6 && y == 7 ? Tag::Grass : Tag::Blue), x, y, 0);
    }
    compare(board, 1, "gem level only");
    // Levels may be negative. With the corner there are now three grass groups, and the chain
    // raises the Or count to four.
    board.InsertGemAt(gem(Tag::Grass), 2, 3, -4);
    board.InsertGemAt(gem(Tag::Chain), 2, 3, 2);
    board.InsertGemAt(gem(Tag::Grass), 5, 1, 1);
    compare(board, 3, "three above and below");
    {
        // The copy gets an arena of its own, which ends with this block. The copy has to know
        // about the groups off the gem level without any insertion made on it.
        KoGemArena lookahead;
        KoCopyContext copies(lookahead);
        compare(*board.MakeCopyForAI(copies), 3, "copy");
    }
    // The place already holds the chain, and inserting replaces it. The grass count goes from 3 to
    // 4, while the number of groups off the gem level stays at three.
    board.InsertGemAt(gem(Tag::Grass), 2, 3, 2);
    compare(board, 4, "chain replaced by grass");
    board.RemoveGemAt(5, 1, 1);
    // The place is empty by now. A second removal must not lower a tally again, or the groups
    // still off the gem level would be missed.
    board.RemoveGemAt(5, 1, 1);
    compare(board, 3, "one removed, twice");
    board.RemoveGemAt(2, 3, -4);
    compare(board, 2, "one left above");
    // Columns 0 to 2 and rows 0 to 3 remain. The corner (6, 7) goes, while (2, 3), the last square
    // kept, still has its grass at level 2.
    board.SetDimensions({3, 4});
    compare(board, 1, "resized: the grass at the corner dropped");
    board.InsertGemAt(gem(Tag::Grass), 0, 0, -1);
    // Growing again does not bring the corner back: the two counted are the grass at (2, 3) and
    // the one just put at (0, 0).
    board.SetDimensions({7, 8});
    compare(board, 2, "resized back");
    board.RemoveGemAt(2, 3, 2);
    board.RemoveGemAt(0, 0, -1);
    compare(board, 0, "none left off the gem level");
    // The groups off the gem level had gone down to none, so this checks that the wider walk is
    // taken up again.
    board.InsertGemAt(gem(Tag::Grass), 4, 4, 3);
    compare(board, 1, "one again");
}

}  // namespace
