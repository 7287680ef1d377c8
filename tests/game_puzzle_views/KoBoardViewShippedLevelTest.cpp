// Every shipped level's opening board rendered on the board view through
// the shipped game config's view table: one square per cell, one group
// view per occupied layer and one piece view per piece, and the squares of
// missing squares and makers hidden.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BoardViewTestSupport.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"

namespace {

using Tag = KoGemPiece::Tag;

// The test parameter is the level number, so the one test body below runs once per level listed at
// the end.
class KoBoardViewShippedLevelTest : public ShippedContentBoardViewTest, public ::testing::WithParamInterface<int> {};

TEST_P(KoBoardViewShippedLevelTest, TheOpeningBoardRendersEverySquarePieceAndMaker) {
    KoGameLogic game;
    // The seed is set before the level is loaded so that random choices made during loading repeat
    // from run to run.
    game.SetSeed(17);
    game.LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromLevelNumber(GetParam())));
    const KoBoard& board = game.Board();
    // This has to hold before going on, because the loops below walk kColumns by kRows and not the
    // board's own size.
    ASSERT_EQ(board.Dimensions(), VoPointInt2d(kColumns, kRows));

    auto view = MakeBoardView();
    view->RenderBoard(board, view->CalculateCentering(board, true, {}));
    Frames(1);

    // The totals are gathered cell by cell and compared with the scene's child counts after the
    // loop. That catches surplus views that no single cell lookup would notice.
    int layers = 0;
    int pieces = 0;
    int hidden = 0;
    for (int x = 0; x < kColumns; ++x) {
        for (int y = 0; y < kRows; ++y) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const std::vector<int> zs = board.GetOccupiedZs(x, y);
            EXPECT_EQ(view->GetOccupiedZs(x, y).size(), zs.size());
            for (int z : zs) {
                const KoGemGroup* group = board.GetGemAt(x, y, z);
                KoGemGroupView* groupView = view->GetViewForPosition(x, y, z);
                // Fatal, since the view is dereferenced on the next lines.
                ASSERT_NE(groupView, nullptr) << "layer " << z;
                EXPECT_TRUE(view->HasGemAt({x, y, z}, group));
                EXPECT_EQ(groupView->GetNumberOfPieces(), group->GetPieceCount());
                for (int i = 0; i < group->GetPieceCount(); ++i)
                    EXPECT_EQ(view->GetViewForGemPiece(group->GetPieceAt(i)), groupView->GetViewForPieceIndex(i));
                ++layers;
                pieces += group->GetPieceCount();
            }
            const KoGemGroup* ground = board.GetGemAt(x, y, 0);
            // Layer 0 alone decides visibility. An empty layer, or a group without a topmost
            // piece, leaves the square visible; otherwise a single missing-square or maker piece
            // anywhere in the group hides it.
            const bool hides = ground != nullptr && (ground->GetTopmostPiece() != nullptr) &&
                               std::any_of(ground->Pieces().begin(), ground->Pieces().end(), [](const KoGemPiece* p) {
                                   return p->HasTag(Tag::MissingSquare) || p->HasTag(Tag::Maker);
                               });
            EXPECT_EQ(SquareState(*view, x, y), hides ? "Hidden" : "Visible");
            // The button goes with the square: off where it is hidden, on everywhere else.
            EXPECT_EQ(ButtonActive(*view, x, y), !hides);
            hidden += hides ? 1 : 0;
        }
    }
    // Keeps a level that loaded empty from passing with nothing compared.
    EXPECT_GT(layers, 0);
    EXPECT_EQ(LiveChildren(view->_backgroundParent), kColumns * kRows);
    // One child per occupied layer, so a stray or doubled group view breaks the equality.
    EXPECT_EQ(LiveChildren(view->_gemViewParent), layers);
    int pieceViews = 0;
    int fallbacks = 0;
    for (const auto& child : view->_gemViewParent.Get()->GetChildren()) {
        for (const auto& pieceView : child->GetComponentsInChildren<KoGemPieceView>(true)) {
            ++pieceViews;
            auto poolable = pieceView->GetSceneObject()->GetComponent<VoPoolableTemplate>();
            fallbacks += poolable != nullptr && poolable->Tag == "BoardFallback" ? 1 : 0;
        }
    }
    EXPECT_EQ(pieceViews, pieces);
    // A piece the table has no view for shows the table's default, logged once per view.
    EXPECT_EQ(LogCountOf("showing the fallback view"), fallbacks);
    std::printf("[ level    ] Level%d: %d group views, %d piece views (%d fallback), %d hidden squares\n", GetParam(),
                layers, pieces, fallbacks, hidden);
    EXPECT_TRUE(TakeAssertions().empty());
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, KoBoardViewShippedLevelTest, ::testing::Values(1, 2, 3, 4, 5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The number becomes the readable end of the test name, so parameter
                             // 3 is listed as Level3.
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
