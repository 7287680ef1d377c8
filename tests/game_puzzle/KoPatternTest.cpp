// Patterns: the five operations by filter and offset, partly off the board,
// the results in pattern coordinates, and patterns built from content,
// including records that break the drawing rules.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "KoContentRulesTestSupport.h"
#include "KoRulesTestSupport.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigPattern.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoGemFilter.h"
#include "game/puzzle/board/KoPattern.h"
#include "game/puzzle/results/KoBoardResults.h"
#include "game/puzzle/results/KoMoveResultsApplyPattern.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"

namespace {

using Tag = KoGemPiece::Tag;
using Op = KoGemFilter::Operator;
using Operand = KoGemFilter::Operand;
using Operation = KoPattern::Operation;

// Writes down each spawn call in two lists that grow together, so entry i of both belongs to the
// same call. The position noted is the one the caller passes in, which lets a test tell board
// coordinates from pattern coordinates.
class RecordsSpawn : public IKoSpawnedBehavior {
public:
    RecordsSpawn() : IKoSpawnedBehavior(KoBehaviorId::SpawnBehaviorSetFirstColor) {}
    void OnSpawned(KoGemGroup&, VoPointInt3d position, KoBoard&, KoGemPiece& piece, KoMoveResults* parent,
                   VoRandomGenerator&) const override {
        spawned.push_back(piece.DebugIdentifier + "@" + position.ToString());
        parents.push_back(parent);
    }
    // OnSpawned is const in the interface, so the lists it appends to have to be mutable.
    mutable std::vector<std::string> spawned;
    mutable std::vector<KoMoveResults*> parents;
};

class KoPatternTest : public ::testing::Test {
protected:
    void SetUp() override { KoMoveResults::SetDebugChecks(true); }
    // The last results are disposed while the debug checks are still on. The switch is static, so
    // it is turned off again here to keep it from reaching tests outside this fixture.
    void TearDown() override {
        if (results != nullptr) results->Dispose();
        KoMoveResults::SetDebugChecks(false);
    }

    // Gives the piece a readable name for the text comparisons below and points it at the one
    // shared recorder, so the spawn list holds the calls of a test in order, whichever arena the
    // piece came from.
    KoGemPiece* Named(KoGemArena& owner, const std::string& name, std::initializer_list<Tag> tags = {}) {
        KoGemPiece* piece = rules_test::Piece(owner, tags);
        piece->DebugIdentifier = name;
        piece->SpawnedBehavior = &spawn;
        return piece;
    }
    // Pieces listed from the top.
    void Put(KoBoard& board, int x, int y, int z, std::vector<std::string> names,
             std::initializer_list<Tag> tags = {}) {
        // The group and its pieces come from the arena of the board they go on, so the same helper
        // fills both the target and a pattern's own board.
        KoGemGroup* group = board.Arena().NewGroup();
        // Inserting at the current count appends below the last piece: {"top", "bottom"} puts
        // "top" at index 0 and "bottom" at index 1.
        for (const std::string& name : names)
            group->AddPieceAt(Named(board.Arena(), name, tags), group->GetPieceCount());
        board.InsertGemAt(group, x, y, z);
    }
    // A square as "z:TOP/BOTTOM" entries, ascending z.
    std::string Square(int x, int y) const {
        // An open square gives an empty string, while a group without pieces would still show as
        // its layer and a colon, so the two can be told apart in an expectation.
        std::string text;
        for (const KoBoard::GemGroupWithZ& entry : target.GetGemsInSquare(x, y)) {
            if (!text.empty()) text += " ";
            text += std::to_string(entry.Z) + ":";
            for (int i = 0; i < entry.Gem->GetPieceCount(); ++i)
                text += (i > 0 ? "/" : "") + entry.Gem->GetPieceAt(i)->DebugIdentifier;
        }
        return text;
    }
    // Turns the direct children of the root into short lines, in order. "C fm(2,0,-1)#0" is a
    // piece created at that position as index 0 of its group, and "D g1(1,0,0)" is a destroyed
    // one. A wrong initiator is reported without stopping, so the list comparison still runs.
    std::vector<std::string> Results() const {
        std::vector<std::string> lines;
        for (int i = 0; i < results->GetNumberOfResultingActions(); ++i) {
            const KoMoveResults* node = results->ResultingAction(i);
            if (const auto* created = node->As<KoMoveResultsGemPieceCreated>()) {
                EXPECT_EQ(created->Initiator, KoMoveResultsGemPieceCreated::Reason::ApplyPattern);
                lines.push_back("C " + created->CreatedPiece()->DebugIdentifier + created->InitialPosition.ToString() +
                                "#" + std::to_string(created->IndexInGroup));
            } else if (const auto* destroyed = node->As<KoMoveResultsGemPieceDestroyed>()) {
                EXPECT_EQ(destroyed->Initiator, KoMoveResultsGemPieceDestroyed::Reason::ApplyPattern);
                lines.push_back("D " + destroyed->DestroyedGemPiece()->DebugIdentifier +
                                destroyed->FinalPosition.ToString());
            } else {
                // A result of another kind is listed by the name of its kind, so an unexpected one
                // breaks the comparison instead of being skipped. The delete test relies on this
                // for its "Revealed" entry.
                lines.push_back(VoEnumToText(node->GetKind()));
            }
        }
        return lines;
    }
    // Disposes the results of the previous call first, so a test may apply several times and
    // TearDown has one root left to dispose. Slide, time and easing get neutral values here; a
    // test that checks those calls KoBoardResults itself.
    void Apply(const KoPattern& pattern, VoPointInt2d offset) {
        if (results != nullptr) results->Dispose();
        results = KoBoardResults::ApplyPattern(pattern, target, offset, {0, 0}, 0.0f, false, false, random);
    }

    // One row: symbol A (gem "a" at 0), a blank, symbol B (frog maker "fm" at
    // -1 and gem "b" at 0).
    std::unique_ptr<KoPattern> ABPattern(Operation operation) {
        // The blank column in the middle separates the operations: it clears its square under
        // Overwrite and leaves it alone under Replace. Column 2 has two layers, of which only
        // layer 0 meets something in the filled row.
        auto pattern = std::make_unique<KoPattern>(3, 1);
        pattern->ApplyOperation = operation;
        Put(pattern->Gems(), 0, 0, 0, {"a"});
        Put(pattern->Gems(), 2, 0, -1, {"fm"});
        Put(pattern->Gems(), 2, 0, 0, {"b"});
        return pattern;
    }
    // Squares 0..4 of row 0 hold a gem and grass.
    void FillRow() {
        for (int x = 0; x <= 4; ++x) {
            Put(target, x, 0, 0, {std::string("g").append(std::to_string(x))});
            Put(target, x, 0, -4, {std::string("grass").append(std::to_string(x))});
        }
    }

    // Pieces hold a plain pointer to this recorder. Members are destroyed in reverse order, so
    // declaring it before the arena keeps it alive longer than the arena.
    RecordsSpawn spawn;
    KoGemArena arena;
    // Refers to a board made by the arena, so the arena must be declared above it. The board is 7
    // wide and 8 high: the last square is (6, 7), which the clipping tests count on.
    KoBoard& target = *arena.NewBoard(7, 8);
    VoRandomGenerator random{9};
    KoMoveResultsApplyPattern* results = nullptr;
};

TEST_F(KoPatternTest, OverwriteClearsTheWholeRectangle) {
    FillRow();
    const auto pattern = ABPattern(Operation::Overwrite);
    // The offset (1, 0) moves a pattern three squares wide over target columns 1 to 3. Columns 0
    // and 4 are filled as well, to show that the squares on either side keep both their layers.
    results = KoBoardResults::ApplyPattern(*pattern, target, {1, 0}, {0, -1}, 0.5f, true, false, random);
    EXPECT_EQ(Square(0, 0), "-4:grass0 0:g0");
    EXPECT_EQ(Square(1, 0), "0:a");
    EXPECT_EQ(Square(2, 0), "");
    EXPECT_EQ(Square(3, 0), "-1:fm 0:b");
    EXPECT_EQ(Square(4, 0), "-4:grass4 0:g4");
    // Squares run from left to right and layers upwards, and at each layer the old piece goes
    // before the new one comes. At column 3, layer -4 only loses its grass, -1 only gains "fm",
    // and 0 swaps "g3" for "b". Created pieces carry pattern coordinates, destroyed ones board
    // coordinates: "b" is at x 2 and "g3" at x 3, the same square.
    EXPECT_EQ(Results(), (std::vector<std::string>{"D grass1(1,0,-4)", "D g1(1,0,0)", "C a(0,0,0)#0",
                                                   "D grass2(2,0,-4)", "D g2(2,0,0)", "D grass3(3,0,-4)",
                                                   "C fm(2,0,-1)#0", "D g3(3,0,0)", "C b(2,0,0)#0"}));
    EXPECT_EQ(results->Pattern(), pattern.get());
    EXPECT_EQ(results->WhichBoard, &target);
    EXPECT_EQ(results->Offset, VoPointInt2d(1, 0));
    EXPECT_EQ(results->BoardSlideDistance, VoPointInt2d(0, -1));
    EXPECT_FLOAT_EQ(results->AnimationTime, 0.5f);
    EXPECT_TRUE(results->EaseIn);
    EXPECT_FALSE(results->EaseOut);
    // Placed copies are new pieces, spawned on the target with the pattern's result as parent.
    EXPECT_NE(target.GetGemAt(1, 0, 0), pattern->Gems().GetGemAt(0, 0, 0));
    // The spawn call gets the position on the target, which is the pattern's square plus the
    // offset: "b" at pattern column 2 spawns at 2 + 1 = 3.
    EXPECT_EQ(spawn.spawned, (std::vector<std::string>{"a@(1,0,0)", "fm@(3,0,-1)", "b@(3,0,0)"}));
    EXPECT_EQ(spawn.parents, (std::vector<KoMoveResults*>(3, results)));
    EXPECT_EQ(pattern->Gems().GetGemAt(0, 0, 0)->GetTopmostPiece()->DebugIdentifier, "a");
}

TEST_F(KoPatternTest, ReplaceChangesOnlyTheLayersThePatternDefines) {
    FillRow();
    // The pattern is a temporary that ends with this statement. The checks that follow read the
    // target and the created and destroyed pieces, so they must not ask the results for their
    // pattern.
    Apply(*ABPattern(Operation::Replace), {1, 0});
    EXPECT_EQ(Square(1, 0), "-4:grass1 0:a");
    EXPECT_EQ(Square(2, 0), "-4:grass2 0:g2");
    EXPECT_EQ(Square(3, 0), "-4:grass3 -1:fm 0:b");
    // No grass is listed, because the pattern has nothing at layer -4. "fm" has no destroyed piece
    // before it, because layer -1 of the target was empty.
    EXPECT_EQ(Results(), (std::vector<std::string>{"D g1(1,0,0)", "C a(0,0,0)#0", "C fm(2,0,-1)#0", "D g3(3,0,0)",
                                                   "C b(2,0,0)#0"}));
}

TEST_F(KoPatternTest, OnlySquaresOnBothBoardsChange) {
    auto pattern = std::make_unique<KoPattern>(2, 2);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            Put(pattern->Gems(), x, y, 0, {std::string("p").append(std::to_string(x)).append(std::to_string(y))});
    // Only pattern square (0, 0) lands on the board, at its last square (6, 7). The other three
    // would fall at column 7 or row 8.
    Apply(*pattern, {6, 7});
    EXPECT_EQ(Square(6, 7), "0:p00");
    EXPECT_EQ(Results(), (std::vector<std::string>{"C p00(0,0,0)#0"}));
    // Here only pattern square (1, 1) lands, since -1 + 1 = 0. The result still names it (1, 1,
    // 0), its place in the pattern.
    Apply(*pattern, {-1, -1});
    EXPECT_EQ(Square(0, 0), "0:p11");
    EXPECT_EQ(Results(), (std::vector<std::string>{"C p11(1,1,0)#0"}));
    // INT_MAX plus pattern column 1 does not fit an int, so clipping must not depend on that sum
    // being formed in an int. The offset (7, 0) is the nearest miss, one column past the edge.
    for (VoPointInt2d far : {VoPointInt2d(INT_MAX, 0), VoPointInt2d(INT_MIN, INT_MIN), VoPointInt2d(7, 0)}) {
        Apply(*pattern, far);
        EXPECT_TRUE(Results().empty());
    }
}

TEST_F(KoPatternTest, AFilterGuardsEachLayer) {
    Put(target, 0, 0, 0, {"old"});
    auto pattern = std::make_unique<KoPattern>(2, 1);
    // The filter looks at what the target holds at the layer. "old" is not empty, so that layer is
    // skipped as a whole, with neither a destroyed nor a created piece. The open square beside it
    // passes and gets "n1".
    pattern->Filter = std::make_shared<const KoGemFilter>(Op::Require, Operand::Empty());
    Put(pattern->Gems(), 0, 0, 0, {"n0"});
    Put(pattern->Gems(), 1, 0, 0, {"n1"});
    Apply(*pattern, {0, 0});
    EXPECT_EQ(Square(0, 0), "0:old");
    EXPECT_EQ(Square(1, 0), "0:n1");
    EXPECT_EQ(Results(), (std::vector<std::string>{"C n1(1,0,0)#0"}));
}

TEST_F(KoPatternTest, AddPiecesStacksCopiesOnTop) {
    Put(target, 0, 0, 0, {"gem"});
    auto pattern = std::make_unique<KoPattern>(2, 1);
    pattern->ApplyOperation = Operation::AddPieces;
    Put(pattern->Gems(), 0, 0, 0, {"cover"});
    Put(pattern->Gems(), 1, 0, 0, {"top", "bottom"});
    // A group without pieces has nothing to add, so layer 1 gets no group and the results no
    // entry.
    pattern->Gems().InsertGemAt(pattern->Arena().NewGroup(), 1, 0, 1);
    Apply(*pattern, {0, 0});
    EXPECT_EQ(Square(0, 0), "0:cover/gem");
    // Each piece goes on top of the one before: the stack arrives reversed.
    EXPECT_EQ(Square(1, 0), "0:bottom/top");
    // The index is the one at the moment of adding. "top" is noted as #0 although "bottom" then
    // pushes it down to index 1.
    EXPECT_EQ(Results(), (std::vector<std::string>{"C cover(0,0,0)#0", "C top(1,0,0)#0", "C bottom(1,0,0)#0"}));
    EXPECT_EQ(spawn.spawned, (std::vector<std::string>{"cover@(0,0,0)", "top@(1,0,0)", "bottom@(1,0,0)"}));
}

TEST_F(KoPatternTest, DeleteRemovesBottomFirstWithRevealedResults) {
    const rules_test::Revealed reveals(true);
    Put(target, 0, 0, 0, {"top", "bottom"});
    // Only the upper piece has a revealed behavior. Its result stands after the destruction of
    // "bottom" and before that of "top" itself, which fixes where in the sequence the behavior
    // runs.
    target.GetGemAt(0, 0, 0)->GetTopmostPiece()->RevealedBehavior = &reveals;
    Put(target, 1, 0, 0, {"kept"});
    auto pattern = std::make_unique<KoPattern>(2, 1);
    pattern->ApplyOperation = Operation::Delete;
    // A group without pieces still deletes.
    pattern->Gems().InsertGemAt(pattern->Arena().NewGroup(), 0, 0, 0);
    Apply(*pattern, {0, 0});
    EXPECT_EQ(Square(0, 0), "");
    EXPECT_EQ(Square(1, 0), "0:kept");
    EXPECT_EQ(Results(), (std::vector<std::string>{"D bottom(0,0,0)", "Revealed", "D top(0,0,0)"}));
}

TEST_F(KoPatternTest, DeletePiecesTakesWhatTheFilterChooses) {
    Put(target, 0, 0, 0, {"ice0"}, {Tag::Ice});
    // Puts a blue gem under the ice in the same group, to show that DeletePieces can take one
    // piece out of a stack and leave the rest.
    target.GetGemAt(0, 0, 0)->AddPieceAt(Named(arena, "gem0", {Tag::Blue}), 1);
    Put(target, 1, 0, 0, {"ice1"}, {Tag::Ice});
    Put(target, 2, 0, 0, {"ice2"}, {Tag::Ice});
    auto pattern = std::make_unique<KoPattern>(3, 1);
    pattern->ApplyOperation = Operation::DeletePieces;
    Put(pattern->Gems(), 0, 0, 0, {"x"});
    Put(pattern->Gems(), 1, 0, 0, {"x"});
    // The group here has no pieces. Under DeletePieces that leaves "ice2" standing even though it
    // fits the filter set below, whereas under Delete such a group is enough to clear the layer.
    pattern->Gems().InsertGemAt(pattern->Arena().NewGroup(), 2, 0, 0);
    // Without a filter nothing is chosen.
    Apply(*pattern, {0, 0});
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(Square(1, 0), "0:ice1");

    pattern->Filter = std::make_shared<const KoGemFilter>(Op::Require, Operand::Of(Tag::Ice));
    Apply(*pattern, {0, 0});
    EXPECT_EQ(Square(0, 0), "0:gem0");
    // The ice was the group's last piece, and the group goes with it: the square reads as open,
    // not as a layer without pieces.
    EXPECT_EQ(Square(1, 0), "");
    EXPECT_EQ(Square(2, 0), "0:ice2");
    EXPECT_EQ(Results(), (std::vector<std::string>{"D ice0(0,0,0)", "D ice1(1,0,0)"}));
}

TEST_F(KoPatternTest, LookaheadCopiesShareThePattern) {
    const KoPattern pattern(1, 1);
    KoCopyContext copies(arena);
    // The same address comes back, so no copy is made, and the pattern has to outlive a lookahead
    // that uses it.
    EXPECT_EQ(pattern.MakeCopyForAI(copies), &pattern);
}

// Built from content.
std::string PatternJson(const std::string& rows, const std::string& more = "") {
    // The rows are pasted in as raw JSON, so a case can pass null or an empty list. The second
    // argument goes inside the outer object and must therefore start with a comma.
    return R"({"SymbolDefinitions": {
        "A": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
              {"Z": -4, "GemGroup": {"Pieces": [{"Prototype": "Grass"}]}}],
        "R": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}],
        "T": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "Totem"}], "GroupSize": {"X": 2, "Y": 2}}}]},
        "PatternData": )" +
           rows + more + "}";
}

// Every occupied layer of the pattern's board as "x,y,z:prototype".
std::vector<std::string> Content(const KoPattern& pattern) {
    // Goes row by row, then by column, then by layer, so an expected list has to be in that order:
    // "2,0,0" comes before "1,1,0". Symbol A lists layer 0 first in its JSON, but -4 comes out
    // first.
    std::vector<std::string> found;
    const VoPointInt2d size = pattern.Gems().Dimensions();
    for (int y = 0; y < size.Y; ++y)
        for (int x = 0; x < size.X; ++x)
            for (const KoBoard::GemGroupWithZ& entry : pattern.Gems().GetGemsInSquare(x, y))
                found.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(entry.Z) + ":" +
                                entry.Gem->GetTopmostPiece()->DebugIdentifier);
    return found;
}

std::shared_ptr<KoPattern> Build(const std::string& json) {
    return KoPattern::MakeFromConfig("P", *content_test::Decoded<KoConfigPattern>(json), rules_test::ColourGems());
}

TEST(KoPatternConfigTest, BuiltFromContent) {
    // The first row sets the width: "A R" makes it 3, and the trailing blank of the longer second
    // row falls outside. The blank in the middle of the first row leaves (1, 0) open.
    const auto pattern = Build(PatternJson(R"(["A R", " T  "])"));
    EXPECT_EQ(pattern->Name, "P");
    EXPECT_EQ(pattern->ApplyOperation, Operation::Overwrite);
    EXPECT_EQ(pattern->Filter, nullptr);
    EXPECT_EQ(pattern->Gems().Dimensions(), VoPointInt2d(3, 2));
    EXPECT_EQ(Content(*pattern),
              (std::vector<std::string>{"0,0,-4:Grass", "0,0,0:BlueNormal", "2,0,0:RedNormal", "1,1,0:Totem"}));
    // A multi-square group sits at its anchor only, with its size.
    EXPECT_EQ(pattern->Gems().GetGemAt(1, 1, 0)->GroupSize, VoPointInt2d(2, 2));

    const auto filtered = Build(PatternJson(R"(["R"])", R"(, "ApplyOperation": "DeletePieces",
        "Filter": {"_type": "Filter", "_value": {"RootNode": {"Operator": "Require",
                   "LeftOperand": {"_type": "Tag", "_value": "Red"}}}})"));
    EXPECT_EQ(filtered->ApplyOperation, Operation::DeletePieces);
    ASSERT_NE(filtered->Filter, nullptr);
    // The pattern's own red gem serves as a group that matches. A null group has no piece with the
    // tag, so Require gives false for it.
    EXPECT_TRUE(filtered->Filter->Matches(filtered->Gems().GetGemAt(0, 0, 0)));
    EXPECT_FALSE(filtered->Filter->Matches(static_cast<const KoGemGroup*>(nullptr)));
}

// One broken or unusual record with what building it must give: the board size, the occupied
// layers in the order of Content, and whether an error is logged.
struct HostileCase {
    const char* Name;
    std::string Rows;
    VoPointInt2d Size;
    std::vector<std::string> Content;
    bool LogsError;
};

TEST(KoPatternConfigTest, RecordsThatBreakTheDrawingRulesBuildClipped) {
    // Width comes from the first row, so "RR" under "R" loses its second gem. An unknown symbol
    // leaves its square open but keeps its column, so the R after X stays at column 2. The
    // surrogate pair counts as two columns, giving 1 + 2 = 3. Ten columns or rows are cut to 7 and
    // 8. A null row still counts towards the height.
    const std::vector<HostileCase> cases = {
        {"unknown symbol", R"(["AXR"])", {3, 1}, {"0,0,-4:Grass", "0,0,0:BlueNormal", "2,0,0:RedNormal"}, true},
        {"rows of unequal length", R"(["R", "RR", ""])", {1, 3}, {"0,0,0:RedNormal", "0,1,0:RedNormal"}, true},
        {"no rows", "[]", {0, 0}, {}, false},
        {"null rows", "null", {0, 0}, {}, false},
        {"a null row", R"(["R", null])", {1, 2}, {"0,0,0:RedNormal"}, false},
        {"spaces only", R"(["   "])", {3, 1}, {}, false},
        {"a surrogate pair is no symbol", "[\"R\xF0\x9F\x98\x80\"]", {3, 1}, {"0,0,0:RedNormal"}, true},
        {"wider than any board", R"(["RRRRRRRRRR"])", {7, 1}, std::vector<std::string>(7, ""), true},
        {"higher than any board",
         R"(["R","R","R","R","R","R","R","R","R","R"])",
         {1, 8},
         std::vector<std::string>(8, ""),
         true},
        {"a big gem off the edge stays at its anchor", R"(["  T"])", {3, 1}, {"2,0,0:Totem"}, false},
    };
    // Each case is copied, because two of them hold only placeholders of the right count that are
    // filled in here, giving "0,0,0:RedNormal" up to "6,0,0:RedNormal" for the wide one. They are
    // found by name, so a renamed case must be renamed here too.
    for (HostileCase c : cases) {
        if (c.Name == std::string("wider than any board"))
            for (int x = 0; x < 7; ++x) c.Content[static_cast<std::size_t>(x)] = std::to_string(x) + ",0,0:RedNormal";
        if (c.Name == std::string("higher than any board"))
            for (int y = 0; y < 8; ++y)
                c.Content[static_cast<std::size_t>(y)] = "0," + std::to_string(y) + ",0:RedNormal";
        // The capture has to exist before the pattern is built, since building is what logs. A new
        // one for each case keeps one case's messages out of the next.
        content_test::LogCapture log;
        const auto pattern = Build(PatternJson(c.Rows));
        EXPECT_EQ(pattern->Gems().Dimensions(), c.Size) << c.Name;
        EXPECT_EQ(Content(*pattern), c.Content) << c.Name;
        EXPECT_EQ(!log.Texts().empty(), c.LogsError) << c.Name;

        // Applying it anywhere stays on the target board.
        KoGemArena arena;
        KoBoard& board = *arena.NewBoard(7, 8);
        VoRandomGenerator random(1);
        // The offsets reach over different edges: with (5, 6) the seven-wide pattern has only its
        // columns 0 and 1 on the board, and (-2, -1) pushes it over the left and top.
        for (VoPointInt2d offset : {VoPointInt2d(0, 0), VoPointInt2d(5, 6), VoPointInt2d(-2, -1)})
            KoBoardResults::ApplyPattern(*pattern, board, offset, {0, 0}, 0.0f, false, false, random)->Dispose();
    }
}

TEST(KoPatternConfigTest, SymbolsWithoutGroupsPlaceNothing) {
    // Both symbols are defined, one with a null group and one without entries. They still take up
    // a column each, so the size is 2 by 1 with nothing on it.
    const auto pattern = Build(R"({"SymbolDefinitions": {"N": [{"Z": 2, "GemGroup": null}],
                                   "E": []}, "PatternData": ["NE"]})");
    EXPECT_EQ(pattern->Gems().Dimensions(), VoPointInt2d(2, 1));
    EXPECT_EQ(Content(*pattern), std::vector<std::string>{});
}

}  // namespace
