// The board view: rendering squares and group views from the board, the
// square visibility rule, draw layers, centering, cell changes with the
// pool, fake views, lookups, markers, rockets and gem bumping.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoardViewTestSupport.h"
#include "platform/engine/FrameDriver.h"

namespace {

using Tag = KoGemPiece::Tag;
using Lines = std::vector<std::string>;
using platform::Vector3;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class KoBoardViewTest : public BoardViewTest {};

// Compares with a small tolerance because positions are computed in floats. The checks are not
// fatal, so a wrong position reports each differing axis and the test goes on.
void ExpectAt(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(KoBoardViewTest, AMissingSquareOrAMakerRendersHiddenWithItsButtonOff) {
    auto view = MakeBoardView();
    // One button per cell exists before the first render.
    EXPECT_EQ(static_cast<int>(view->Buttons().size()), kColumns * kRows);
    KoBoard& board = PlainBoard();
    board.InsertGemAt(&Group({Piece({Tag::MissingSquare})}), 2, 5, 0);
    board.InsertGemAt(&Group({Piece({Tag::Maker})}), 4, 1, 0);
    // Two blue groups are stacked over the plain gem of one cell, so that cell has layers 0, 1 and
    // 2 for the draw order checks below.
    board.InsertGemAt(&Group({Piece({Tag::Blue})}), 3, 3, 1);
    board.InsertGemAt(&Group({Piece({Tag::Blue})}), 3, 3, 2);
    view->RenderBoard(board, {});
    EXPECT_EQ(view->Dimensions(), VoPointInt2d(kColumns, kRows));
    for (int x = 0; x < kColumns; ++x) {
        for (int y = 0; y < kRows; ++y) {
            // Only the cells with a missing square or a maker on layer 0 are expected hidden. The
            // stacked cell (3, 3) stays visible.
            const bool hidden = (x == 2 && y == 5) || (x == 4 && y == 1);
            EXPECT_EQ(SquareState(*view, x, y), hidden ? "Hidden" : "Visible") << x << "," << y;
            EXPECT_EQ(ButtonActive(*view, x, y), !hidden) << x << "," << y;
        }
    }
    // Draw layers: plain 0, a maker at layer 0 1, layer 1 two, layer 2 three.
    EXPECT_EQ(view->GetViewForPosition(0, 0, 0)->SortOrderOffset(), 0);
    // One draw layer is worth 1400 in sort order: the maker gets 1 x 1400, layer 1 gets 2 x 1400 =
    // 2800 and layer 2 gets 3 x 1400 = 4200. The offsets must stay apart like this for the pieces
    // of one layer to draw over those of the layer below.
    EXPECT_EQ(view->GetViewForPosition(4, 1, 0)->SortOrderOffset(), 1400);
    EXPECT_EQ(view->GetViewForPosition(3, 3, 1)->SortOrderOffset(), 2800);
    EXPECT_EQ(view->GetViewForPosition(3, 3, 2)->SortOrderOffset(), 4200);
    EXPECT_EQ(view->GetOccupiedZs(3, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(view->GetViewForPosition(3, 3, 1)->GetSceneObject()->GetName(), "Gem Group at Board: (3,3,1)");
    // A group stands exactly on its cell's aligner whatever its layer, so stacking shows in the
    // sort order and not in the position.
    ExpectAt(view->GetViewForPosition(3, 3, 1)->GetSceneObject()->GetPosition(), view->GetAlignerForPoint({3, 3}));
    // Squares take the row's template of the column's parity.
    auto name = [&](int x, int y) { return view->GetSquareAnimator(x, y, 0)->GetSceneObject()->GetName(); };
    EXPECT_EQ(name(1, 0), "Background_1_0");
    EXPECT_EQ(view->GetSquareAnimator(1, 0, 0)->GetSceneObject()->GetParent(), view->_backgroundParent.Get());
    ExpectAt(view->GetSquareAnimator(5, 6, 0)->GetSceneObject()->GetPosition(), view->GetAlignerForPoint({5, 6}));
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(KoBoardViewTest, SquareTemplatesFollowRowAndColumnParityAndOneRowShowsBottomSquares) {
    auto view = MakeBoardView();
    view->RenderBoard(PlainBoard(), {});
    // The row picks Top (row 0), Middle or Bottom (row 7, the last), and the column picks Even or
    // Odd. For example (3, 4) is a middle row and an odd column, hence MiddleOdd.
    EXPECT_EQ(SquareKind(*view, 0, 0), "TopEven");
    EXPECT_EQ(SquareKind(*view, 1, 0), "TopOdd");
    EXPECT_EQ(SquareKind(*view, 2, 3), "MiddleEven");
    EXPECT_EQ(SquareKind(*view, 3, 4), "MiddleOdd");
    EXPECT_EQ(SquareKind(*view, 6, 7), "BottomEven");
    EXPECT_EQ(SquareKind(*view, 5, 7), "BottomOdd");
    // With one row, row 0 is both first and last, and the bottom template wins over the top one.
    view->RenderBoard(PlainBoard(kColumns, 1), {});
    // A frame passes before counting so that the first render's squares have had time to go. 7
    // children must remain from the second render, with none of the 56 earlier ones.
    Frames(1);
    EXPECT_EQ(LiveChildren(view->_backgroundParent), kColumns);
    EXPECT_EQ(view->Dimensions(), VoPointInt2d(kColumns, 1));
    EXPECT_EQ(SquareKind(*view, 0, 0), "BottomEven");
    EXPECT_EQ(SquareKind(*view, 1, 0), "BottomOdd");
    // Row 1 existed in the first render; after the smaller one its lookup gives null and not a
    // stale square.
    EXPECT_EQ(view->GetSquareAnimator(0, 1, 0), nullptr);
}

TEST_F(KoBoardViewTest, RenderingTwiceLeavesOneBackgroundPerCellAndOneViewPerLayer) {
    auto view = MakeBoardView();
    KoBoard& board = PlainBoard();
    board.InsertGemAt(&Group({Piece({Tag::Blue})}), 1, 1, 1);
    view->RenderBoard(board, {});
    Frames(1);
    // The same board is rendered again over the first result, which must replace the old squares
    // and views and not add to them.
    view->RenderBoard(board, {});
    Frames(1);
    EXPECT_EQ(LiveChildren(view->_backgroundParent), kColumns * kRows);
    // 7 x 8 = 56 plain gems plus the blue one on layer 1 make 57 group views.
    EXPECT_EQ(LiveChildren(view->_gemViewParent), kColumns * kRows + 1);
    for (int x = 0; x < kColumns; ++x) {
        // The lookup tables are checked besides the scene, since entries left over from the first
        // render would not show up as children.
        EXPECT_EQ(static_cast<int>(view->ColumnBackgrounds(x).size()), kRows);
        for (int y = 0; y < kRows; ++y)
            EXPECT_EQ(view->CellEntries(x, y).size(), x == 1 && y == 1 ? 2u : 1u) << x << "," << y;
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(KoBoardViewTest, CenteringMovesOneSpacingRightForTwoMissingRightColumns) {
    auto view = MakeBoardView();
    KoBoard& board = PlainBoard();
    for (int x : {5, 6})
        for (int y = 0; y < kRows; ++y) board.InsertGemAt(&Group({Piece({Tag::MissingSquare})}), x, y, 0);
    // The starting value -1 is no possible count, so a 0 afterwards proves that the output was
    // written.
    int left = -1, right = -1, top = -1, bottom = -1;
    view->MeasureMissingSquares(board, left, right, top, bottom);
    // Columns 5 and 6 are missing in full, giving 2 on the right. Rows 0 and 7 still have five
    // present squares, so top and bottom stay 0.
    EXPECT_EQ((std::vector<int>{left, right, top, bottom}), (std::vector<int>{0, 2, 0, 0}));
    // The shift is half a spacing per missing column, right minus left: (2 - 0) x 0.5 = 1. The 9s
    // are ignored when centering is asked for.
    ExpectAt(view->CalculateCentering(board, true, {9.0f, 9.0f, 9.0f}), {1.0f, 0.0f, 0.0f});
    // With centering off, the vector passed in comes back unchanged and the board is not measured
    // into it.
    ExpectAt(view->CalculateCentering(board, false, {9.0f, 8.0f, 7.0f}), {9.0f, 8.0f, 7.0f});
    view->RenderBoard(board, {1.0f, 0.0f, 0.0f});
    // The render applies the offset to the centering object's local position, which moves the grid
    // as a whole.
    ExpectAt(view->_centering.Get()->GetLocalPosition(), {1.0f, 0.0f, 0.0f});

    // Missing everywhere: X, X, Y, Y. An empty square counts as present.
    KoBoard& missing = PlainBoard(3, 2);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) missing.InsertGemAt(&Group({Piece({Tag::MissingSquare})}), x, y, 0);
    // On a board with no square present each side counts the full extent: 3 from the left and from
    // the right, 2 from the top and from the bottom.
    view->MeasureMissingSquares(missing, left, right, top, bottom);
    EXPECT_EQ((std::vector<int>{left, right, top, bottom}), (std::vector<int>{3, 3, 2, 2}));
    // Emptying (0, 0) makes that cell present. Column 0 and row 0 then stop the counts from the
    // left and the top at 0, while columns 1 and 2 give 2 on the right and row 1 gives 1 at the
    // bottom.
    missing.RemoveGemAt(0, 0, 0);
    view->MeasureMissingSquares(missing, left, right, top, bottom);
    EXPECT_EQ((std::vector<int>{left, right, top, bottom}), (std::vector<int>{0, 2, 0, 1}));
    // The bottom rows missing move the grid down by half a spacing each (rows go down).
    ExpectAt(view->CalculateCentering(missing, true, {}), {1.0f, -0.5f, 0.0f});
}

TEST_F(KoBoardViewTest, AddGemReturnsTheOldViewToThePoolAndAnOrdinaryGemShowsAHiddenSquare) {
    auto view = MakeBoardView();
    KoBoard& board = PlainBoard();
    board.InsertGemAt(&Group({Piece({Tag::MissingSquare})}), 2, 5, 0);
    view->RenderBoard(board, {});
    // The old view is remembered so that its way back to the pool can be checked after the
    // replacement.
    KoGemGroupView* old = view->GetViewForPosition(0, 0, 0);
    KoGemGroup& blue = Group({Piece({Tag::Blue})});
    view->AddGem(&blue, {0, 0, 0});
    KoGemGroupView* fresh = view->GetViewForPosition(0, 0, 0);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(view->HasGemAt({0, 0, 0}, &blue));
    // Adding on an occupied layer replaces the entry; the cell must not end up with two.
    EXPECT_EQ(view->CellEntries(0, 0).size(), 1u);
    // The pool may hand the same view straight back out. The checks for a parked view then do not
    // apply, because that view is in use again.
    if (fresh != old) {
        EXPECT_EQ(old->GetSceneObject()->GetParent(), pools->PoolContainer());
        // A view lying in the pool keeps no pieces, so its next user starts with an empty group.
        EXPECT_EQ(old->GetNumberOfPieces(), 0);
    }
    EXPECT_EQ(fresh->GetSceneObject()->GetParent(), view->_gemViewParent.Get());
    EXPECT_EQ(fresh->GetNumberOfPieces(), 1);

    // An ordinary gem on the hidden square shows it and its button again.
    EXPECT_EQ(SquareState(*view, 2, 5), "Hidden");
    view->AddGem(&Group({Piece({Tag::Red})}), {2, 5, 0});
    EXPECT_EQ(SquareState(*view, 2, 5), "Visible");
    EXPECT_TRUE(ButtonActive(*view, 2, 5));
    // A maker hides it again; a gem above layer 0 leaves the square alone.
    view->AddGem(&Group({Piece({Tag::Maker})}), {2, 5, 0});
    EXPECT_EQ(SquareState(*view, 2, 5), "Hidden");
    EXPECT_FALSE(ButtonActive(*view, 2, 5));
    // Hiding and showing follow layer 0, where the maker still is, so an ordinary gem on layer 1
    // is stored without bringing the square back.
    view->AddGem(&Group({Piece({Tag::Red})}), {2, 5, 1});
    EXPECT_EQ(SquareState(*view, 2, 5), "Hidden");
    EXPECT_EQ(view->GetOccupiedZs(2, 5), (std::vector<int>{0, 1}));
    // Inserting a view brings the square and its button back the same way.
    KoGemGroupView* lifted = view->DetachGemAt({0, 0, 0});
    // The lifted view is the one that was made for blue at (0, 0, 0), so the group and the view
    // passed here belong together. It lands on the layer the maker holds.
    view->InsertGemAt({2, 5, 0}, &blue, lifted);
    EXPECT_EQ(SquareState(*view, 2, 5), "Visible");
    EXPECT_TRUE(ButtonActive(*view, 2, 5));
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(KoBoardViewTest, WithoutItsOwnPoolManagerTheViewUsesTheScenesPools) {
    // The shipped scene names no pool manager on the board: its views must
    // still go back to the scene's pools and come out of them again.
    auto view = MakeBoardView([](KoBoardView& board) { board._poolManager = {}; });
    // Fatal, because the test means something only if the scene lookup finds the fixture's own
    // pool manager.
    ASSERT_EQ(VoTemplatePoolManager::Find(), pools);
    view->RenderBoard(PlainBoard(), {});
    KoGemGroupView* old = view->GetViewForPosition(0, 0, 0);
    ASSERT_NE(old, nullptr);
    // Holding a share of the object keeps it valid to question after the view has let go of it,
    // and gives the address to compare with the reused one.
    const std::shared_ptr<platform::SceneObject> parked =
        std::static_pointer_cast<platform::SceneObject>(old->GetSceneObject()->shared_from_this());
    // Removing must park the object under the pool container and not destroy it, even though the
    // board names no pool manager.
    view->RemoveGemAt({0, 0, 0});
    EXPECT_FALSE(parked->IsDestroyed());
    EXPECT_EQ(parked->GetParent(), pools->PoolContainer());
    // Returned objects pass through a queue and a batch before they are ready for reuse, so frames
    // are run until both are empty. The limit of 20 turns a queue that never drains into a failed
    // check below and not an endless loop.
    for (int frame = 0; frame < 20 && pools->ReturnQueueCount() + pools->BatchCount() > 0; ++frame)
        platform::FrameDriver::RunFrame(1.0f / 60.0f);
    ASSERT_EQ(pools->ReturnQueueCount() + pools->BatchCount(), 0);
    view->AddGem(&Group({Piece({Tag::Blue})}), {0, 0, 0});
    KoGemGroupView* again = view->GetViewForPosition(0, 0, 0);
    ASSERT_NE(again, nullptr);
    // The very same object coming back shows that the view takes from the pool it returned to, and
    // did not build a new one.
    EXPECT_EQ(again->GetSceneObject(), parked.get());
    EXPECT_GT(pools->GetPool("GemGroup")->SavedCount(), 0);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(KoBoardViewTest, DetachingAnEmptyHiddenLayerShowsTheSquareAndChangesNothingElse) {
    auto view = MakeBoardView();
    KoBoard& board = PlainBoard();
    // The cell ends up with nothing on layer 0 and a missing square on layer 1. The latter does
    // not hide the square, as layer 0 alone counts.
    board.RemoveGemAt(2, 5, 0);
    board.InsertGemAt(&Group({Piece({Tag::MissingSquare})}), 2, 5, 1);
    view->RenderBoard(board, {});
    // Hidden by hand: the square's own layer 0 is empty.
    VoYieldInstruction::DisposeChain(
        view->GetSquareAnimator(2, 5, 0)->StartState(KoBoardSquareAnimator::AnimationState::Hidden, 0.0f));
    // The button is switched off separately because starting the Hidden state on the animator
    // changes the square's look and not the button.
    view->SetButtonActive(VoPointInt2d(2, 5), false);
    // There is no view to return, yet the detach still shows the square again. It leaves the
    // button off, and the group on layer 1 stays where it is.
    EXPECT_EQ(view->DetachGemAt({2, 5, 0}), nullptr);
    EXPECT_EQ(SquareState(*view, 2, 5), "Visible");
    EXPECT_FALSE(ButtonActive(*view, 2, 5));
    EXPECT_EQ(view->GetOccupiedZs(2, 5), (std::vector<int>{1}));
}

// A drop can move a missing square down a column: its first square is shown
// again at the detach, button still off, and the gem that falls in next
// brings the button back, added or inserted.
TEST_F(KoBoardViewTest, AGemOnASquareAMissingSquareLeftGetsTheButtonBack) {
    auto view = MakeBoardView();
    KoBoard& board = PlainBoard();
    // Two columns get the same setup: column 3 is refilled through AddGem and column 4 through
    // InsertGemAt, so both ways of bringing the button back are covered.
    board.InsertGemAt(&Group({Piece({Tag::MissingSquare})}), 3, 0, 0);
    board.InsertGemAt(&Group({Piece({Tag::MissingSquare})}), 4, 0, 0);
    view->RenderBoard(board, {});
    ASSERT_FALSE(ButtonActive(*view, 3, 0));
    KoGemGroupView* falling = view->DetachGemAt({3, 0, 0});
    // Only the view is changed; the board still has the missing square at (3, 0), which is why the
    // group is read from its old cell. Row 1 held a plain gem, whose view is pushed out and
    // becomes the caller's.
    view->InsertGemAt({3, 1, 0}, board.GetGemAt(3, 0, 0), falling);
    view->AddGem(&Group({Piece({Tag::Blue})}), {3, 0, 0});
    EXPECT_EQ(SquareState(*view, 3, 0), "Visible");
    EXPECT_TRUE(ButtonActive(*view, 3, 0));
    // The missing square took its rule along: the button of the cell it moved to is now off.
    EXPECT_FALSE(ButtonActive(*view, 3, 1));

    KoGemGroupView* other = view->DetachGemAt({4, 0, 0});
    view->InsertGemAt({4, 1, 0}, board.GetGemAt(4, 0, 0), other);
    // Any ordinary gem will do as the one falling in, so the plain one from (0, 0) is borrowed.
    KoGemGroupView* gem = view->DetachGemAt({0, 0, 0});
    view->InsertGemAt({4, 0, 0}, board.GetGemAt(0, 0, 0), gem);
    EXPECT_TRUE(ButtonActive(*view, 4, 0));
    EXPECT_FALSE(ButtonActive(*view, 4, 1));
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(KoBoardViewTest, ADetachedViewIsTheCallersUntilItIsInsertedElsewhere) {
    auto view = MakeBoardView();
    KoBoard& board = PlainBoard();
    view->RenderBoard(board, {});
    const KoGemGroup* moved = board.GetGemAt(1, 2, 0);
    KoGemGroupView* flying = view->DetachGemAt({1, 2, 0});
    ASSERT_NE(flying, nullptr);
    // A detached view has no parent and bears the off-board name with (-1,-1), but it keeps its
    // position, so an animation can start from where the gem was.
    EXPECT_EQ(flying->GetSceneObject()->GetParent(), nullptr);
    EXPECT_EQ(flying->GetSceneObject()->GetName(), "Gem Group at FakeBoard: (-1,-1,0)");
    ExpectAt(flying->GetSceneObject()->GetPosition(), view->GetAlignerForPoint({1, 2}));
    // Searching by group no longer finds the view, so between the detach and the insert the
    // caller's pointer is the way to reach it.
    EXPECT_EQ(view->GetViewForGem(moved), nullptr);

    // Inserted over an occupied layer: the one there is detached (the caller's now), not pooled.
    KoGemGroupView* sitting = view->GetViewForPosition(4, 4, 0);
    view->InsertGemAt({4, 4, 0}, moved, flying);
    EXPECT_EQ(view->GetViewForPosition(4, 4, 0), flying);
    EXPECT_EQ(flying->GetSceneObject()->GetParent(), view->_gemViewParent.Get());
    EXPECT_EQ(flying->GetSceneObject()->GetName(), "Gem Group at Board: (4,4,0)");
    // The displaced view has no parent and is not under the pool container, so whoever inserts
    // over an occupied layer must see to the view pushed out.
    EXPECT_EQ(sitting->GetSceneObject()->GetParent(), nullptr);
    EXPECT_EQ(view->GetViewForGem(moved), flying);
    EXPECT_EQ(view->GetViewForGemAt({4, 4, 0}, moved), flying);
    // The cell and the group must both match. The board still has its own gem at (4, 4, 0), but
    // the view now shows the moved group there, so asking for the board's gem gives null.
    EXPECT_EQ(view->GetViewForGemAt({4, 4, 0}, board.GetGemAt(4, 4, 0)), nullptr);
    EXPECT_EQ(view->GetViewForGemPiece(moved->GetPieceAt(0)), flying->GetViewForPieceIndex(0));

    // DetachGem finds the group wherever it is; an unknown one changes nothing.
    view->DetachGem(moved);
    // The cell is empty after the detach; the view displaced earlier does not come back to it.
    EXPECT_TRUE(view->GetOccupiedZs(4, 4).empty());
    // A group that was never shown is ignored, and so is a search for an unknown piece, which
    // gives null.
    view->DetachGem(&Group({}));
    EXPECT_EQ(view->GetViewForGemPiece(Piece({Tag::Red})), nullptr);
    EXPECT_FALSE(view->HasGemAt({4, 4, 0}, moved));
    view->RemoveGemAt({4, 4, 0});  // empty: nothing
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(KoBoardViewTest, FakeViewsStandAtTheirAlignerAndAreDestroyedOnClear) {
    auto view = MakeBoardView();
    view->RenderBoard(PlainBoard(), {});
    // Row -1 lies just above the board, where a gem can wait before it drops in.
    KoGemGroupView* fake = view->CreateFakeGemView(&Group({Piece({Tag::Red})}), {3, -1, 0});
    ASSERT_NE(fake, nullptr);
    // A weak reference lets the test see the object go without keeping it alive itself.
    std::weak_ptr<platform::EngineObject> fakeObject = fake->GetSceneObject()->weak_from_this();
    EXPECT_EQ(fake->GetSceneObject()->GetParent(), view->_fakeGemViewParent.Get());
    // A fake view is named with (-1,-1,0) whatever point it was made for, so the name cannot be
    // used to tell where it stands.
    EXPECT_EQ(fake->GetSceneObject()->GetName(), "Gem Group at FakeBoard: (-1,-1,0)");
    ExpectAt(fake->GetSceneObject()->GetPosition(), view->GetAlignerForPoint({3, -1}));
    // Points in row -1 use the off-board aligner of their column. The layer, 5 here, does not
    // affect the position.
    ExpectAt(view->GetAlignerForPoint(VoPointInt3d(3, -1, 5)), view->_offBoardAligners[3].Get()->GetPosition());
    KoGemGroupView* detached = view->DetachGemAt({0, 0, 0});
    // A view detached from the board can be handed over to the fake views. It then counts as one
    // of them and goes when they are cleared, so pointers to it must not be used afterwards.
    view->AddFakeGemView(detached);
    EXPECT_EQ(LiveChildren(view->_fakeGemViewParent), 2);
    view->ClearFakeViews();
    EXPECT_EQ(LiveChildren(view->_fakeGemViewParent), 0);
    Frames(1);
    // Either outcome will do: the object has been freed, or something still holds it but it is
    // marked destroyed.
    EXPECT_TRUE(fakeObject.expired() || fakeObject.lock()->IsDestroyed());
}

TEST_F(KoBoardViewTest, MarkersComeFromThePoolAtTheirCells) {
    auto view = MakeBoardView();
    view->RenderBoard(PlainBoard(), {});
    // Without a group the plain highlight is used; with one, the template is chosen by the group's
    // tag.
    auto plain = view->AddBoardSquareHighlight(nullptr, {1, 1});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetComponent<VoPoolableTemplate>()->Tag, "PlainHighlight");
    EXPECT_EQ(plain->GetParent(), view->_backgroundParent.Get());
    ExpectAt(plain->GetPosition(), view->GetAlignerForPoint({1, 1}));
    auto red = view->AddBoardSquareHighlight(&Group({Piece({Tag::Red})}), {2, 1});
    EXPECT_EQ(red->GetComponent<VoPoolableTemplate>()->Tag, "RedHighlight");
    // No highlight is set up for blue, so the call gives null and logs the tag. Callers have to
    // allow for null.
    EXPECT_EQ(view->AddBoardSquareHighlight(&Group({Piece({Tag::Blue})}), {2, 1}), nullptr);
    EXPECT_EQ(TakeAssertions(), (Lines{"No matching board square highlight found for tag Blue"}));

    ExpectAt(view->AddRedX({3, 4})->GetPosition(), view->GetAlignerForPoint({3, 4}));
    // The column highlight sits at the middle of the column. With rows 0 to 7 that is 3.5, half a
    // spacing below row 3, and lower rows have smaller y.
    ExpectAt(view->AddColumnHighlight(2)->GetPosition(), view->GetAlignerForPoint({2, 3}) - Vector3{0.0f, 0.5f, 0.0f});
}

TEST_F(KoBoardViewTest, RocketsSpawnByDirectionAndAnUnknownIdIsHarmless) {
    auto view = MakeBoardView();
    view->RenderBoard(PlainBoard(), {});
    using P = KoBoardView::ProjectileType;
    // The first argument is the id under which the rocket is later found and destroyed.
    KoRocketAnimator* up = view->SpawnRocket(1, P::RocketUp);
    KoRocketAnimator* right = view->SpawnRocket(2, P::RocketRight);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(up->GetSceneObject()->GetComponent<VoPoolableTemplate>()->Tag, "RocketUp");
    EXPECT_EQ(right->GetSceneObject()->GetComponent<VoPoolableTemplate>()->Tag, "RocketRight");
    EXPECT_EQ(up->GetSceneObject()->GetParent(), view->_gemViewParent.Get());
    EXPECT_EQ(view->GetRocket(2), right);
    EXPECT_EQ(view->GetRocket(9), nullptr);
    // Destroying an id that is not in flight leaves the count at 2.
    view->DestroyRocket(9);
    EXPECT_EQ(view->ActiveRocketCount(), 2);
    // A projectile type without a direction spawns nothing, logs the message and leaves no entry
    // behind, as the final count of 1 confirms.
    EXPECT_EQ(view->SpawnRocket(3, P::DeferredPowerupExplosion), nullptr);
    EXPECT_EQ(TakeAssertions(), (Lines{"Must have a direction of up, down, left, or right."}));

    // The rocket is set moving first so that destroying it has a slide to stop. A rocket pooled
    // while still sliding would carry that motion into its next use.
    up->MasterSlider()->SlideTo({0.0f, 10.0f});
    ASSERT_TRUE(up->MasterSlider()->IsSliding());
    view->DestroyRocket(1);
    EXPECT_FALSE(up->MasterSlider()->IsSliding());
    // The rocket's object goes back to the pool, which is why it can still be questioned through
    // the old pointer.
    EXPECT_EQ(up->GetSceneObject()->GetParent(), pools->PoolContainer());
    EXPECT_EQ(view->GetRocket(1), nullptr);
    EXPECT_EQ(view->ActiveRocketCount(), 1);
}

TEST_F(KoBoardViewTest, AReRenderWithRocketsInFlightDestroysThemFirst) {
    auto view = MakeBoardView();
    KoBoard& board = PlainBoard();
    view->RenderBoard(board, {});
    KoRocketAnimator* left = view->SpawnRocket(4, KoBoardView::ProjectileType::RocketLeft);
    view->SpawnRocket(5, KoBoardView::ProjectileType::RocketDown);
    left->MasterSlider()->SlideTo({-10.0f, 0.0f});
    ASSERT_TRUE(left->MasterSlider()->IsSliding());
    // Rendering again must end both rockets: their ids are forgotten, the slide stops and the
    // object returns to the pool.
    view->RenderBoard(board, {});
    EXPECT_EQ(view->ActiveRocketCount(), 0);
    EXPECT_FALSE(left->MasterSlider()->IsSliding());
    EXPECT_EQ(left->GetSceneObject()->GetParent(), pools->PoolContainer());
    // Rockets share this parent with the group views, so exactly 56 children means that neither
    // rocket was left behind.
    EXPECT_EQ(LiveChildren(view->_gemViewParent), kColumns * kRows);
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(KoBoardViewTest, ABumpedGemPushesItsNeighboursAndIsPutBackToTheEdgeOfItsBox) {
    auto view = MakeBoardView();
    view->RenderBoard(PlainBoard(), {});
    Frames(1);
    auto body = [&](int x, int y) { return view->GetViewForPosition(x, y, 0)->BurstPhysics.Get(); };
    // Whatever the opening frame did to the bodies is wiped from the logs, so they hold just the
    // forces of the one step run below.
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) body(x, y)->ClearForceLog();
    // The gem at (3, 4) is 0.3 right of its cell, moving right at 2 with mass 1.
    const Vector3 cell = view->GetAlignerForPoint({3, 4});
    // The box reaches 0.25 from the cell's centre, so 0.3 is just outside it to the right, and the
    // velocity points the same way.
    body(3, 4)->SetPosition({cell.x + 0.3f, cell.y});
    body(3, 4)->SetVelocity({2.0f, 0.0f});
    body(3, 4)->SetMass(1.0f);
    // Runs a frame as long as one fixed step, since a second step would add its own forces to the
    // logs.
    platform::FrameDriver::RunFrame(platform::Time::GetFixedDeltaTime());

    // Returns the x parts of the logged forces and checks on the way that each is an impulse with
    // no y part, as fits a purely horizontal bump.
    auto pushes = [&](int x, int y) {
        std::vector<float> along;
        for (const auto& record : body(x, y)->GetForceLog()) {
            EXPECT_EQ(record.mode, platform::ForceMode2D::Impulse);
            EXPECT_FLOAT_EQ(record.vector.y, 0.0f);
            along.push_back(record.vector.x);
        }
        return along;
    };
    // ly is 0, so the side row is the one below: (4, 4), (4, 5) and (3, 5).
    EXPECT_EQ(pushes(4, 4), (std::vector<float>{0.5f}));
    // Three neighbours share three quarters of the momentum: |2| x 1 x 0.75 / 3 = 0.5 for each.
    EXPECT_EQ(pushes(4, 5), (std::vector<float>{0.5f}));
    EXPECT_EQ(pushes(3, 5), (std::vector<float>{0.5f}));
    // The bumped gem gets minus its own momentum, -(1 x 2) = -2, which stops it.
    EXPECT_EQ(pushes(3, 4), (std::vector<float>{-2.0f}));
    // The gem behind the motion and the one on the side not chosen are left alone.
    EXPECT_TRUE(pushes(2, 4).empty());
    EXPECT_TRUE(pushes(4, 3).empty());
    // The gem is put back to the edge of the box, 0.25 from the centre, and not to the centre
    // itself.
    EXPECT_NEAR(body(3, 4)->GetPosition().x - cell.x, 0.25f, 1e-4f);
    EXPECT_NEAR(body(3, 4)->GetPosition().y - cell.y, 0.0f, 1e-4f);
}

TEST_F(KoBoardViewTest, AVerticalOvershootPushesAlongYAndSleepingBodiesAreLeftAlone) {
    auto view = MakeBoardView();
    view->RenderBoard(PlainBoard(), {});
    Frames(1);
    auto body = [&](int x, int y) { return view->GetViewForPosition(x, y, 0)->BurstPhysics.Get(); };
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) body(x, y)->ClearForceLog();
    // (0, 7) is 0.5 above its cell moving up at 3, mass 2; the cell above is (0, 6),
    // the side column to the left is off the grid.
    const Vector3 cell = view->GetAlignerForPoint({0, 7});
    // Only the y offset leaves the box: 0.5 is past 0.25, while -0.1 is within it. The sign of the
    // x offset still picks the side column, here the left one, which does not exist next to column
    // 0.
    body(0, 7)->SetPosition({cell.x - 0.1f, cell.y + 0.5f});
    body(0, 7)->SetVelocity({1.0f, 3.0f});
    body(0, 7)->SetMass(2.0f);
    // A sleeping body far out of its box is skipped.
    const Vector3 other = view->GetAlignerForPoint({5, 2});
    body(5, 2)->SetPosition({other.x + 1.0f, other.y});
    body(5, 2)->Sleep();
    platform::FrameDriver::RunFrame(platform::Time::GetFixedDeltaTime());

    // With the left column off the grid, the cell straight above is the only neighbour left to
    // push. Its share stays a third and does not grow because the others are absent.
    ASSERT_EQ(body(0, 6)->GetForceLog().size(), 1u);
    // A = |3| x 2 x 0.75 / 3 = 1.5 along y (up), C = |1| x 2 x 0.75 / 3 = 0.5 to the left.
    EXPECT_FLOAT_EQ(body(0, 6)->GetForceLog()[0].vector.x, -0.5f);
    EXPECT_FLOAT_EQ(body(0, 6)->GetForceLog()[0].vector.y, 1.5f);
    ASSERT_EQ(body(0, 7)->GetForceLog().size(), 1u);
    // Both parts of the momentum are cancelled, not just the one along the bump: -(2 x 1) = -2 in
    // x and -(2 x 3) = -6 in y.
    EXPECT_FLOAT_EQ(body(0, 7)->GetForceLog()[0].vector.x, -2.0f);
    EXPECT_FLOAT_EQ(body(0, 7)->GetForceLog()[0].vector.y, -6.0f);
    // The right neighbour is not used in place of the absent left one.
    EXPECT_TRUE(body(1, 7)->GetForceLog().empty());
    // The vertical offset comes back from 0.5 to the box edge at 0.25.
    EXPECT_NEAR(body(0, 7)->GetPosition().y - cell.y, 0.25f, 1e-4f);
    EXPECT_TRUE(body(5, 2)->GetForceLog().empty());
    EXPECT_TRUE(body(4, 2)->GetForceLog().empty());
    // The sleeping body is neither pushed nor moved back, although 1.0 is four times the allowed
    // offset, and its left neighbour gets no force either.
    EXPECT_NEAR(body(5, 2)->GetPosition().x - other.x, 1.0f, 1e-4f);
}

}  // namespace
