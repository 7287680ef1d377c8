// The piece drop's whole schedule on boards with several open squares at
// once: holes in several columns and in the top row, fixed pieces that make
// the neighbours slide in, a maker beside the generator, emptied columns.
// Every result is pinned in order with its squares, start and speed, with
// the board and the generator's next draw after it: the drop visits open
// squares, waits and speeds by its own bookkeeping, and a square it skips,
// visits twice or visits out of turn shows here.

#include <gtest/gtest.h>

#include <iomanip>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KoDropAndReelsTestSupport.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"

namespace {

using namespace drop_test;
using Moved = KoMoveResultsGemGroupMoved;
using Created = KoMoveResultsGemPieceCreated;

// Three colours, so the refill's draws and the re-roll show in the pieces.
std::string ThreeColours() {
    // The reel mix is repeated unchanged because Level swaps in the whole GemMixTable, and the
    // level's ReelMixNames still refers to "Reel".
    return Level(R"({"GemMixTable": {
        "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}},
                                  {"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                  {"GemGroup": {"Pieces": [{"Prototype": "GreenNormal"}]}}]},
        "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]}}})");
}

// Leaves out the layer, as the squares set up here are all on layer 0. The generator's maker
// position of -1,-1,-1 therefore shows as "-1,-1".
std::string Square(VoPointInt3d p) {
    std::ostringstream text;
    text << p.X << "," << p.Y;
    return text.str();
}

// Turns a drop into text that can be compared as a whole. Groups are labelled by address before
// the drop, so a label stays with its group while it moves: "Red@1,1" is still called that in the
// line that takes it from 1,2 to 1,4. The order is NameBoard, then the drop, then Schedule.
class DropSchedule : public DropFixture {
protected:
    // Names every group on the board by its piece and square before the drop.
    void NameBoard() {
        // Groups of the previous case's game are gone, and a new group may get the address of an
        // old one; a stale entry would then give it the wrong label.
        names.clear();
        KoBoard& board = logic->Board();
        for (int x = 0; x < board.Dimensions().X; ++x) {
            for (int y = 0; y < board.Dimensions().Y; ++y) {
                // The colour alone would not be unique, so the starting square is part of the
                // label. Empty squares get no entry.
                if (const KoGemGroup* group = board.GetGemAt(x, y, 0))
                    names[group] = Piece(group) + "@" + Square(VoPointInt3d(x, y, 0));
            }
        }
    }

    static std::string Piece(const KoGemGroup* group) {
        const KoGemPiece* piece = group->GetTopmostPiece();
        // Three letters tell the pieces used here apart (RedNormal gives "Red", Stone "Sto",
        // MissingSquare "Mis") and keep the printed board's columns aligned.
        return piece != nullptr ? piece->DebugIdentifier.substr(0, 3) : "?";
    }

    // A group first seen in the drop's results is named in order of appearance.
    std::string Name(const KoGemGroup* group) {
        if (group == nullptr) return "null";
        auto found = names.find(group);
        if (found != names.end()) return found->second;
        // Numbers follow the order in which results mention new groups, so two creations that
        // trade places also trade numbers in the later lines. The first new group, if blue,
        // becomes "new1Blu" and keeps that label through its moves.
        const std::string name = "new" + std::to_string(++made) + Piece(group);
        names[group] = name;
        return name;
    }

    // One line per result of the drop, then the board row by row and the next draw.
    std::string Schedule(const Tree& tree) {
        std::ostringstream text;
        // Nine significant digits tell any two different floats apart. The schedules contain both
        // 0.141421348 and 0.141421363, which the default six digits would print alike as 0.141421.
        text << std::setprecision(9);
        // Children are written in the order the drop added them, without sorting by time or
        // square, so a changed visiting order shows even when every start and speed stays the
        // same.
        for (int i = 0; i < tree.Count(); ++i) {
            const KoMoveResults* child = tree.Child(i);
            if (const Moved* move = child->As<Moved>()) {
                // The speed is the mean over the move, with an acceleration of 200 squares per
                // second squared. One square from rest takes 0.1 s, giving 10; the next is entered
                // at 20 and left at sqrt(800), giving 24.14. Two squares across a missing one take
                // 0.1414 s, giving 14.14, and a diagonal slide of length 1.414 takes 0.1189 s,
                // giving 11.89.
                text << "move " << Name(move->MovedGem()) << " " << Square(move->InitialPosition) << ">"
                     << Square(move->FinalPosition) << " t" << move->DeltaTime << " v" << move->Speed << "\n";
            } else if (const Created* created = child->As<Created>()) {
                // The square is where the piece appears and "from" is what made it: 3,1 from 3,0
                // under the maker, -1,-1 for the generator. The child count is printed because
                // this loop doesn't descend, so a result hung below a creation would still be
                // noticed.
                text << "make " << Name(created->OwnerGroup()) << " " << Square(created->InitialPosition) << " t"
                     << created->DeltaTime << " from " << Square(created->MakerPosition) << " children "
                     << created->GetNumberOfResultingActions() << "\n";
            } else {
                // No expected schedule contains this word, so a result of another kind directly
                // under the root fails the comparison.
                text << "other\n";
            }
        }
        KoBoard& board = logic->Board();
        // Rows are the outer loop so that the text looks like the board, top row first.
        for (int y = 0; y < board.Dimensions().Y; ++y) {
            for (int x = 0; x < board.Dimensions().X; ++x) {
                const KoGemGroup* group = board.GetGemAt(x, y, 0);
                // An empty square prints as dashes of the same width as a piece. Each expected
                // board is full, so a hole left behind by the drop stands out.
                text << (group != nullptr ? Piece(group) : "---") << (x + 1 < board.Dimensions().X ? " " : "\n");
            }
        }
        // Taken from a copy. This value catches an extra or lost draw that happens to leave the
        // same pieces on the board. The first two cases each make six pieces from the same seed
        // and end on the same value; the third makes five and ends on another.
        VoRandomGenerator next(logic->RandomState());
        text << "next draw " << next.value() << "\n";
        return text.str();
    }

    // Keyed by address, so the entries mean something only while the game that owns the groups is
    // loaded.
    std::map<const KoGemGroup*, std::string> names;
    int made = 0;
};

TEST_F(DropSchedule, EveryResultKeepsItsTurnStartAndSpeed) {
    // A case lists the pieces to write, then the squares to empty, then the exact text expected
    // from Schedule.
    struct Case {
        const char* name;
        std::vector<std::pair<VoPointInt3d, Prototype>> put;
        std::vector<VoPointInt3d> open;
        const char* schedule;
    };
    // Each case edits the same starting board. In the last one, column 2 loses all eight pieces
    // and column 3 four, so twelve new pieces are due and the final creation is new12. The
    // generator can fill a top square again only once the piece there has moved on, which is why
    // column 2's creations come 0.1 s apart.
    const Case cases[] = {
        {"holes in several columns and in the top row",
         {{{1, 3, 0}, Prototype::MissingSquare},
          {{4, 0, 0}, Prototype::MissingSquare},
          {{6, 5, 0}, Prototype::MissingSquare},
          {{6, 6, 0}, Prototype::MissingSquare}},
         {{1, 4, 0}, {1, 7, 0}, {4, 1, 0}, {4, 2, 0}, {6, 7, 0}, {0, 0, 0}},
         R"(move Gre@1,6 1,6>1,7 t0 v10
move Red@6,4 6,4>6,7 t0 v17.320509
move Red@1,5 1,5>1,6 t0 v10
move Blu@1,2 1,2>1,4 t0 v14.1421366
move Blu@6,3 6,3>6,4 t0 v10
move Gre@6,2 6,2>6,3 t0 v10
move Red@1,1 1,1>1,2 t0 v10
move Red@6,1 6,1>6,2 t0 v10
move Blu@1,0 1,0>1,1 t0 v10
move Blu@6,0 6,0>6,1 t0 v10
make new1Blu 4,1 t0 from -1,-1 children 0
make new2Gre 0,0 t0 from -1,-1 children 0
make new3Red 1,0 t0 from -1,-1 children 0
make new4Gre 6,0 t0 from -1,-1 children 0
move new1Blu 4,1>4,2 t0.100000001 v24.1421356
make new5Red 4,1 t0.100000001 from -1,-1 children 0
move Blu@1,2 1,4>1,5 t0.141421348 v31.4626465
move Red@1,1 1,2>1,4 t0.141421348 v14.1421366
move Blu@1,0 1,1>1,2 t0.141421348 v10
move new3Red 1,0>1,1 t0.141421348 v10
make new6Red 1,0 t0.141421348 from -1,-1 children 0
Gre Red Blu Red Mis Red Gre
Gre Red Blu Blu Red Gre Blu
Red Blu Gre Gre Blu Red Red
Red Mis Gre Red Gre Blu Gre
Gre Red Red Red Blu Gre Blu
Blu Blu Blu Blu Blu Gre Mis
Blu Red Gre Gre Gre Red Mis
Red Gre Gre Gre Gre Red Red
next draw 0.120640501
)"},
        {"fixed pieces the neighbours slide under",
         {{{2, 2, 0}, Prototype::Stone}, {{5, 4, 0}, Prototype::Stone}, {{0, 3, 0}, Prototype::Stone}},
         {{2, 3, 0}, {2, 6, 0}, {5, 5, 0}, {5, 6, 0}, {3, 7, 0}, {0, 4, 0}},
         R"(move Gre@3,6 3,6>3,7 t0 v10
move Blu@2,5 2,5>2,6 t0 v10
move Blu@3,5 3,5>3,6 t0 v10
move Red@2,4 2,4>2,5 t0 v10
move Red@3,4 3,4>3,5 t0 v10
move Red@3,3 3,3>3,4 t0 v10
move Gre@3,2 3,2>3,3 t0 v10
move Blu@3,1 3,1>3,2 t0 v10
move Red@3,0 3,0>3,1 t0 v10
move Blu@4,4 4,4>5,5 t0 v11.8920708
move Gre@1,3 1,3>0,4 t0 v11.8920708
move Blu@1,2 1,2>2,3 t0 v11.8920708
move Gre@4,3 4,3>4,4 t0 v10
move Red@1,1 1,1>1,2 t0 v10
move Blu@4,2 4,2>4,3 t0 v10
move Blu@4,1 4,1>4,2 t0 v10
move Blu@1,0 1,0>1,1 t0 v10
move Blu@4,0 4,0>4,1 t0 v10
make new1Gre 3,0 t0 from -1,-1 children 0
make new2Gre 1,0 t0 from -1,-1 children 0
make new3Red 4,0 t0 from -1,-1 children 0
move Red@1,1 1,2>1,3 t0.100000001 v24.1421356
move Blu@1,0 1,1>1,2 t0.100000001 v24.1421356
move new2Gre 1,0>1,1 t0.100000001 v24.1421356
make new4Red 1,0 t0.100000001 from -1,-1 children 0
move Blu@4,4 5,5>5,6 t0.118920714 v10
move Blu@1,2 2,3>2,4 t0.118920714 v10
move Red@6,4 6,4>5,5 t0.118920714 v11.8920708
move Blu@6,3 6,3>6,4 t0.118920714 v10
move Blu@3,1 3,2>2,3 t0.118920714 v11.8920708
move Gre@6,2 6,2>6,3 t0.118920714 v10
move Red@3,0 3,1>3,2 t0.118920714 v10
move Red@6,1 6,1>6,2 t0.118920714 v10
move new1Gre 3,0>3,1 t0.118920714 v10
move Blu@6,0 6,0>6,1 t0.118920714 v10
make new5Gre 3,0 t0.118920714 from -1,-1 children 0
make new6Red 6,0 t0.118920714 from -1,-1 children 0
Gre Red Blu Gre Red Red Red
Gre Gre Blu Gre Blu Gre Blu
Red Blu Sto Red Blu Red Red
Sto Red Blu Gre Blu Blu Gre
Gre Gre Blu Red Gre Sto Blu
Blu Red Red Red Blu Red Red
Blu Gre Blu Blu Gre Blu Gre
Red Red Gre Gre Gre Red Red
next draw 0.120640501
)"},
        {"a maker beside the generator",
         {{{3, 0, 0}, Prototype::Maker}},
         {{3, 3, 0}, {3, 5, 0}, {0, 6, 0}, {6, 2, 0}, {2, 0, 0}},
         R"(move Blu@0,5 0,5>0,6 t0 v10
move Gre@0,4 0,4>0,5 t0 v10
move Red@3,4 3,4>3,5 t0 v10
move Red@0,3 0,3>0,4 t0 v10
move Red@0,2 0,2>0,3 t0 v10
move Gre@3,2 3,2>3,3 t0 v10
move Gre@0,1 0,1>0,2 t0 v10
move Blu@3,1 3,1>3,2 t0 v10
move Red@6,1 6,1>6,2 t0 v10
move Gre@0,0 0,0>0,1 t0 v10
move Blu@6,0 6,0>6,1 t0 v10
make new1Blu 3,1 t0 from 3,0 children 0
make new2Gre 0,0 t0 from -1,-1 children 0
make new3Red 2,0 t0 from -1,-1 children 0
make new4Gre 6,0 t0 from -1,-1 children 0
move Gre@3,2 3,3>3,4 t0.100000001 v24.1421356
move Blu@3,1 3,2>3,3 t0.100000001 v24.1421356
move new1Blu 3,1>3,2 t0.100000001 v24.1421356
make new5Red 3,1 t0.100000001 from 3,0 children 0
Gre Blu Red Mak Blu Red Gre
Gre Red Blu Red Blu Gre Blu
Gre Blu Gre Blu Blu Red Red
Red Gre Gre Blu Gre Blu Blu
Red Gre Red Gre Blu Gre Red
Gre Red Blu Red Blu Gre Red
Blu Gre Gre Gre Gre Red Gre
Red Red Gre Gre Gre Red Red
next draw 0.0531731583
)"},
        {"emptied columns",
         {},
         {{2, 0, 0},
          {2, 1, 0},
          {2, 2, 0},
          {2, 3, 0},
          {2, 4, 0},
          {2, 5, 0},
          {2, 6, 0},
          {2, 7, 0},
          {3, 4, 0},
          {3, 5, 0},
          {3, 6, 0},
          {3, 7, 0}},
         R"(move Red@3,3 3,3>3,4 t0 v10
move Gre@3,2 3,2>3,3 t0 v10
move Blu@3,1 3,1>3,2 t0 v10
move Red@3,0 3,0>3,1 t0 v10
make new1Gre 2,0 t0 from -1,-1 children 0
make new2Red 3,0 t0 from -1,-1 children 0
move Red@3,3 3,4>3,5 t0.100000001 v24.1421356
move Gre@3,2 3,3>3,4 t0.100000001 v24.1421356
move Blu@3,1 3,2>3,3 t0.100000001 v24.1421356
move Red@3,0 3,1>3,2 t0.100000001 v24.1421356
move new1Gre 2,0>2,1 t0.100000001 v24.1421356
move new2Red 3,0>3,1 t0.100000001 v24.1421356
make new3Blu 2,0 t0.100000001 from -1,-1 children 0
make new4Gre 3,0 t0.100000001 from -1,-1 children 0
move Red@3,3 3,5>3,6 t0.141421363 v31.4626446
move Gre@3,2 3,4>3,5 t0.141421363 v31.4626446
move Blu@3,1 3,3>3,4 t0.141421363 v31.4626446
move Red@3,0 3,2>3,3 t0.141421363 v31.4626446
move new1Gre 2,1>2,2 t0.141421363 v31.4626446
move new2Red 3,1>3,2 t0.141421363 v31.4626446
move Red@3,3 3,6>3,7 t0.173205078 v37.3205109
move Gre@3,2 3,5>3,6 t0.173205078 v37.3205109
move Blu@3,1 3,4>3,5 t0.173205078 v37.3205109
move Red@3,0 3,3>3,4 t0.173205078 v37.3205109
move new1Gre 2,2>2,3 t0.173205078 v37.3205109
move new2Red 3,2>3,3 t0.173205078 v37.3205109
move new1Gre 2,3>2,4 t0.199999988 v42.3606796
move new3Blu 2,0>2,1 t0.199999988 v24.1421356
move new4Gre 3,0>3,1 t0.199999988 v24.1421356
make new5Gre 2,0 t0.199999988 from -1,-1 children 0
make new6Red 3,0 t0.199999988 from -1,-1 children 0
move new1Gre 2,4>2,5 t0.22360678 v46.8555756
move new3Blu 2,1>2,2 t0.241421342 v31.4626446
move new4Gre 3,1>3,2 t0.241421342 v31.4626446
move new1Gre 2,5>2,6 t0.244948953 v50.9524117
move new1Gre 2,6>2,7 t0.264575124 v54.741787
move new3Blu 2,2>2,3 t0.273205072 v37.3205109
move new3Blu 2,3>2,4 t0.299999982 v42.3606796
move new5Gre 2,0>2,1 t0.299999982 v24.1421356
move new6Red 3,0>3,1 t0.299999982 v24.1421356
make new7Red 2,0 t0.299999982 from -1,-1 children 0
make new8Red 3,0 t0.299999982 from -1,-1 children 0
move new3Blu 2,4>2,5 t0.323606759 v46.8555756
move new5Gre 2,1>2,2 t0.341421336 v31.4626446
move new3Blu 2,5>2,6 t0.344948947 v50.9524117
move new5Gre 2,2>2,3 t0.373205036 v37.3205109
move new5Gre 2,3>2,4 t0.399999946 v42.3606796
move new7Red 2,0>2,1 t0.399999946 v24.1421356
make new9Red 2,0 t0.399999946 from -1,-1 children 0
move new5Gre 2,4>2,5 t0.423606724 v46.8555756
move new7Red 2,1>2,2 t0.4414213 v31.4626446
move new7Red 2,2>2,3 t0.47320503 v37.3205109
move new9Red 2,0>2,1 t0.49999994 v24.1421356
make new10Red 2,0 t0.49999994 from -1,-1 children 0
move new7Red 2,3>2,4 t0.49999994 v42.3606796
move new9Red 2,1>2,2 t0.541421294 v31.4626446
move new9Red 2,2>2,3 t0.573204994 v37.3205109
move new10Red 2,0>2,1 t0.599999905 v24.1421356
make new11Blu 2,0 t0.599999905 from -1,-1 children 0
move new10Red 2,1>2,2 t0.641421258 v31.4626446
move new11Blu 2,0>2,1 t0.699999869 v24.1421356
make new12Gre 2,0 t0.699999869 from -1,-1 children 0
Gre Blu Gre Red Blu Red Blu
Gre Red Blu Red Blu Gre Red
Red Blu Red Gre Blu Red Gre
Red Gre Red Red Gre Blu Blu
Gre Gre Red Red Blu Gre Red
Blu Red Gre Blu Blu Gre Red
Blu Gre Blu Gre Gre Red Gre
Red Red Gre Red Gre Red Red
next draw 0.449425995
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading with the same level and seed gives every case the same board and the same
        // generator state, so no case depends on the ones before it.
        Load(ThreeColours(), 9);
        // Fetched after Load, since each Load builds a new game with its own board.
        KoBoard& board = logic->Board();
        for (const auto& [square, prototype] : c.put) {
            KoGemGroup* group = Put(square.X, square.Y, prototype);
            // A maker needs the name of a mix to draw from. The one-entry list names "Board", the
            // same mix the generator refills from, so its pieces come in the same three colours.
            if (prototype == Prototype::Maker)
                group->GetTopmostPiece()->GemMixNames = std::make_shared<const std::vector<std::string>>(1, "Board");
        }
        // Removing a group only leaves a hole; nothing falls until DropPieces runs, so the drop
        // meets all the holes at once.
        for (const VoPointInt3d& square : c.open) board.RemoveGemAt(square);
        // Comes after the edits, so that hand-placed pieces are labelled and removed ones are not,
        // and before the drop, because afterwards groups would be labelled by where they landed
        // and refills would no longer count as new.
        NameBoard();
        // Restarts the numbering, so each schedule's first new group is new1.
        made = 0;
        Tree tree(logic->DropPieces());
        // An expectation and not an assertion, so a malformed tree still gets its schedule
        // compared below, which helps to locate the trouble.
        EXPECT_TRUE(tree.Root->VerifyTree());
        // The drop has already finished here: the moves describe how it went, while the board and
        // the next draw are read in their final state. The string is compared by content with the
        // expected text, so one changed digit, square or line order is enough to fail the case.
        EXPECT_EQ(Schedule(tree), c.schedule);
    }
}

}  // namespace
