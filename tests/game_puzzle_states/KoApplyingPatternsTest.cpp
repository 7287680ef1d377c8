// The patterns queued for the waiting state: an empty queue goes on at
// once; fades apply one pattern per strip after the previous one's time and
// wait for the shorter pending time, each at its own square; a missing
// square put in or taken out fades its square and switches its button; a
// piece added to or taken off a standing group changes that group's view; a
// slide moves the board by its extent plus the gap while the reels stay.

#include <algorithm>
#include <cmath>

#include "KoPuzzleStatesTestSupport.h"
#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/config/values/VoValueEnums.h"
#include "game/config/KoConfigPattern.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/board/KoPattern.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/states/KoStateApplyingPatterns.h"
#include "game/puzzle/states/KoStateShowingGoalStart.h"
#include "game/puzzle/views/KoBoardSquareAnimator.h"
#include "game/puzzle/views/KoGemGroupAnimator.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemView.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace {

using PieceState = KoGemPieceView::AnimationState;

class KoApplyingPatternsTest : public KoPuzzleStatesTest {
protected:
    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        Define("Blue",
               R"({"SymbolDefinitions": {"B": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}}]},
                          "PatternData": ["B"]})");
        Define("Missing",
               R"({"SymbolDefinitions": {"M": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "MissingSquare"}]}}]},
                   "PatternData": ["M"]})");
        Define("Wild", R"({"SymbolDefinitions": {"W": [{"Z": 0, "GemGroup": {"Pieces": [{"Prototype": "Wild"}]}}]},
                          "PatternData": ["W"]})");
    }
    // The level's pattern of that name; `change` may alter its groups first.
    void Define(const std::string& name, const std::string& json,
                const std::function<void(KoPattern&)>& change = nullptr) {
        KoRegisterGameTypes();
        auto record = std::make_shared<KoConfigPattern>();
        VoJsonParseResult parsed = VoJson::Parse(json);
        ASSERT_NE(parsed.Value, nullptr) << parsed.Error;
        record->Decode(*parsed.Value, VoValueSource::Downloaded);
        ASSERT_EQ(record->DecodeException(), nullptr);
        std::shared_ptr<KoPattern> pattern =
            KoPattern::MakeFromConfig(name, *record, KoDefinitionTableGems::Factory(false));
        if (change) change(*pattern);
        Logic().LevelDefinition().AddNamedPattern(pattern);
    }
    void Queue(const std::string& name, bool board, VoPointInt2d offset, float time, VoPointInt2d slide = {0, 0}) {
        KoGameLogic::QueuedPattern pattern;
        pattern.PatternName = name;
        pattern.Offset = offset;
        pattern.BoardSlideDistance = slide;
        pattern.TargetBoard = board ? &Logic().Board() : &Logic().Reels();
        pattern.AnimationTime = time;
        Logic().QueuedPatterns_WaitForAction.push_back(pattern);
    }
    // Starts the state with the data; it is the active state on return.
    std::shared_ptr<KoStateApplyingPatterns> Start(std::any data = false) {
        auto state = std::make_shared<KoStateApplyingPatterns>();
        turn->next = state;
        turn->nextData = std::move(data);
        ClearTrace();
        for (int i = 0; i < 5 && ActiveName() == "Turn"; ++i) Frames(1);
        return state;
    }
    bool Done() { return RunUntilActive(KoPuzzleStateIdName(KoPuzzleStateId::CheckingGameOver), 300); }
    IVoButton* Cell(int x, int y) { return Board()._cellButtons[static_cast<std::size_t>(x)][y].Get(); }
};

TEST_F(KoApplyingPatternsTest, AnEmptyQueueGoesOnAtOnceByTheGoalChange) {
    struct Row {
        const char* Name;
        std::any Data;
        std::string Next;
    };
    const Row rows[] = {{"goal changed", true, KoStateShowingGoalStart::StateName},
                        {"goal kept", false, "KoStateCheckingGameOver"},
                        {"not a bool: kept", std::string("yes"), "KoStateCheckingGameOver"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        ASSERT_TRUE(Logic().QueuedPatterns_WaitForAction.empty());
        auto state = Start(row.Data);
        EXPECT_TRUE(RunUntilActive(row.Next, 5));
        EXPECT_TRUE(state->Waits().empty());
        // The ready-for-combo look stays off: nothing plays ReadyToCombo.
        for (int x = 0; x < Logic().Board().Dimensions().X; ++x)
            for (int y = 0; y < Logic().Board().Dimensions().Y; ++y)
                if (KoGemGroupView* view = Board().GetViewForPosition(x, y, 0)) {
                    if (KoGemPieceView* piece = view->GetViewForPieceIndex(0)) {
                        EXPECT_FALSE(piece->HasStateInAnyAnimator(PieceState::ReadyToCombo));
                    }
                }
        machine.reset();
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    }
}

TEST_F(KoApplyingPatternsTest, FadesFollowEachOtherAndWaitForTheShorterPendingTime) {
    Queue("Blue", true, {0, 0}, 0.5f);
    Queue("Blue", true, {1, 0}, 0.5f);
    Queue("Wild", false, {2, 0}, 0.2f);
    const double start = platform::Time::GetTime();
    auto state = Start(false);
    // Both strips' first patterns are applied at once; the second board one waits.
    EXPECT_EQ(Logic().QueuedPatterns_WaitForAction.size(), 1u);
    EXPECT_TRUE(Board().HasGemAt({0, 0, 0}, Logic().Board().GetGemAt(0, 0, 0)));
    ASSERT_TRUE(Done());
    EXPECT_TRUE(state->Faded());
    ASSERT_EQ(state->Waits().size(), 2u);
    EXPECT_FLOAT_EQ(state->Waits()[0], 0.2f);
    EXPECT_NEAR(state->Waits()[1], 0.3f, 1e-5f);
    EXPECT_GE(platform::Time::GetTime() - start, 0.5 - 1e-3);
    EXPECT_TRUE(Logic().Board().GetGemAt(1, 0, 0)->GetTopmostPiece()->HasTag(KoGemPiece::Tag::Blue));
    EXPECT_EQ(Board().GetViewForPosition(1, 0, 0)->Animator->GetCurrentAnimationName(), "FadingIn");
    const KoGemGroup* wild = Logic().Reels().GetGemAt(2, 0, 0);
    ASSERT_NE(wild, nullptr);
    KoGemGroupView* wildView = Reels().GetViewForGemAt({2, 0, 0}, wild);
    ASSERT_NE(wildView, nullptr);
    // Its fade has ended: the queued idle plays.
    EXPECT_EQ(wildView->Animator->GetCurrentAnimationName(), "IdleReels");
}

TEST_F(KoApplyingPatternsTest, AMissingSquarePutInHidesItsSquareAndTakenOutShowsIt) {
    const VoPointInt3d cell{2, 3, 0};
    Queue("Missing", true, {cell.X, cell.Y}, 0.25f);
    Queue("Blue", true, {cell.X, cell.Y}, 0.25f);
    Start(false);
    KoBoardSquareAnimator* square = Board().GetSquareAnimator(cell);
    ASSERT_NE(square, nullptr);
    // The first pattern: the square fades out and its button goes.
    ASSERT_EQ(Logic().QueuedPatterns_WaitForAction.size(), 1u);
    EXPECT_EQ(square->GetCurrentAnimationName(), "FadingOut");
    EXPECT_TRUE(square->HasQueuedAnimation("Hidden"));
    EXPECT_FALSE(Cell(cell.X, cell.Y)->GetButtonSceneObject()->GetActiveSelf());
    // The second replaces the missing square: the square fades back in.
    ASSERT_TRUE(Done());
    EXPECT_EQ(square->GetCurrentAnimationName(), "FadingIn");
    EXPECT_TRUE(square->HasQueuedAnimation("Visible"));
    EXPECT_TRUE(Cell(cell.X, cell.Y)->GetButtonSceneObject()->GetActiveSelf());
}

TEST_F(KoApplyingPatternsTest, ASlideMovesTheBoardByItsExtentAndTheGapWhileTheReelsStay) {
    Queue("Blue", true, {0, 0}, 0.5f, {1, 0});
    platform::SceneObject& board = *Board().GetSceneObject();
    platform::SceneObject& reels = *Reels().GetSceneObject();
    const platform::Vector3 home = board.GetPosition();
    const platform::Vector3 reelHome = reels.GetPosition();
    const platform::Vector3 pitch =
        Board().GetAlignerForPoint(VoPointInt2d(1, 1)) - Board().GetAlignerForPoint(VoPointInt2d(0, 0));
    const float expected = pitch.x * static_cast<float>(Logic().Board().Dimensions().X) + 2.0f;
    auto state = Start(false);
    EXPECT_FALSE(state->Faded());
    float farthest = home.x;
    for (int frame = 0; frame < 120 && ActiveName() == KoStateApplyingPatterns::StateName; ++frame) {
        farthest = std::max(farthest, board.GetPosition().x);
        EXPECT_FLOAT_EQ(reels.GetPosition().x, reelHome.x);
        Frames(1);
    }
    ASSERT_TRUE(Done());
    // The rebuilt board entered from the right, from about one offset away.
    EXPECT_GT(farthest, home.x + 0.8f * expected);
    EXPECT_LE(farthest, home.x + expected + 1e-3f);
    EXPECT_NEAR(board.GetPosition().x, home.x, 1e-3f);
    EXPECT_TRUE(board.GetActiveSelf());
    EXPECT_EQ(platform::World::Find(board.GetName() + " (copy)"), nullptr);
    EXPECT_TRUE(Logic().Board().GetGemAt(0, 0, 0)->GetTopmostPiece()->HasTag(KoGemPiece::Tag::Blue));
    EXPECT_NE(Board().GetViewForGem(Logic().Board().GetGemAt(0, 0, 0)), nullptr);
}

TEST_F(KoApplyingPatternsTest, BoardAndReelsSlideEachForItsOwnTime) {
    Queue("Blue", true, {0, 0}, 0.5f, {1, 0});
    Queue("Wild", false, {3, 0}, 0.2f, {-1, 0});
    platform::SceneObject& board = *Board().GetSceneObject();
    platform::SceneObject& reels = *Reels().GetSceneObject();
    const platform::Vector3 home = board.GetPosition();
    const platform::Vector3 reelHome = reels.GetPosition();
    auto state = Start(false);
    float nearest = reelHome.x;
    for (int frame = 0; frame < 120 && ActiveName() == KoStateApplyingPatterns::StateName; ++frame) {
        nearest = std::min(nearest, reels.GetPosition().x);
        Frames(1);
    }
    ASSERT_TRUE(Done());
    EXPECT_FALSE(state->Faded());
    // The reels' motion ends first; the board's then finishes alone.
    ASSERT_EQ(state->Waits().size(), 2u);
    EXPECT_FLOAT_EQ(state->Waits()[0], 0.2f);
    EXPECT_NEAR(state->Waits()[1], 0.3f, 1e-5f);
    EXPECT_LT(nearest, reelHome.x - 1.0f) << "the rebuilt reels enter from the left";
    EXPECT_NEAR(board.GetPosition().x, home.x, 1e-3f);
    EXPECT_NEAR(reels.GetPosition().x, reelHome.x, 1e-3f);
    EXPECT_EQ(platform::World::Find(reels.GetName() + " (copy)"), nullptr);
    const KoGemGroup* wild = Logic().Reels().GetGemAt(3, 0, 0);
    ASSERT_NE(wild, nullptr);
    EXPECT_NE(Reels().GetViewForGemAt({3, 0, 0}, wild), nullptr);
}

// A multi-square object's parts are reported at their board squares, each a
// piece of its own square's group: the fade shows each part's group on its
// square, in place of what the object covers there.
TEST_F(KoApplyingPatternsTest, AFadedInObjectShowsEachPartOnItsSquare) {
    Define("Cart", R"({"SymbolDefinitions": {"c": [{"Z": 0, "GemGroup": {"GroupSize": {"X": 2, "Y": 2},
                          "Pieces": [{"Prototype": "MineCart", "ExtraHits": 3}]}}]},
                      "PatternData": ["c ", "  "]})");
    Queue("Cart", true, {1, 2}, 0.25f);
    Start(false);
    ASSERT_TRUE(Done());
    // The object's squares and those the pattern's offset once more would reach.
    for (int x = 1; x <= 3; ++x)
        for (int y = 2; y <= 5; ++y) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const KoGemGroup* held = Logic().Board().GetGemAt(x, y, 0);
            ASSERT_NE(held, nullptr);
            EXPECT_TRUE(Board().HasGemAt({x, y, 0}, held));
        }
}

// A pattern that deletes a missing square takes its pieces off one by one and
// leaves the group empty: the square still comes back with its button.
TEST_F(KoApplyingPatternsTest, AMissingSquareDeletedShowsItsSquareAndButton) {
    const VoPointInt3d cell{2, 3, 0};
    Define("Open", R"({"ApplyOperation": "Delete", "SymbolDefinitions": {"x": [{"Z": 0, "GemGroup": {"Pieces":
                          [{"Prototype": "MissingSquare"}]}}]}, "PatternData": ["x"], "Filter": {"_type": "Filter",
                          "_value": {"RootNode": {"Operator": "Require", "LeftOperand": {"_type": "Tag",
                          "_value": "MissingSquare"}}}}})");
    Queue("Missing", true, {cell.X, cell.Y}, 0.25f);
    Queue("Open", true, {cell.X, cell.Y}, 0.25f);
    Start(false);
    ASSERT_EQ(Logic().QueuedPatterns_WaitForAction.size(), 1u);
    ASSERT_FALSE(Cell(cell.X, cell.Y)->GetButtonSceneObject()->GetActiveSelf());
    ASSERT_TRUE(Done());
    EXPECT_EQ(Logic().Board().GetGemAt(cell), nullptr);
    KoBoardSquareAnimator* square = Board().GetSquareAnimator(cell);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->GetCurrentAnimationName(), "FadingIn");
    EXPECT_TRUE(square->HasQueuedAnimation("Visible"));
    EXPECT_TRUE(Cell(cell.X, cell.Y)->GetButtonSceneObject()->GetActiveSelf());
}

// A pattern that adds a piece to a standing group, or takes one off and
// leaves the rest, keeps that group's view and changes its pieces: a lid, a
// missing square or a maker comes and goes over the same gem; the missing
// square and the maker hide the gem's square and its button while they are
// there, and the maker draws the group on its raised layer.
TEST_F(KoApplyingPatternsTest, APieceAddedOrTakenOffChangesTheShownGroupsPieces) {
    struct Row {
        const char* Piece;
        const char* Tag;
        bool HidesSquare;
    };
    const Row rows[] = {{R"("Prototype": "Lock")", "Lock", false},
                        {R"("Prototype": "MissingSquare")", "MissingSquare", true},
                        {R"("Prototype": "Maker", "MixNames": ["Board"])", "Maker", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Tag);
        // Groups get piece views, so that their pieces are seen.
        KoPuzzleSceneFixtures::InstallPieceViews();
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        const std::string piece = std::string(R"({"Z": 0, "GemGroup": {"Pieces": [{)") + row.Piece + "}]}}";
        Define("Add", R"({"ApplyOperation": "AddPieces", "SymbolDefinitions": {"K": [)" + piece +
                          R"(]}, "PatternData": ["K"]})");
        Define("TakeOff", R"({"ApplyOperation": "DeletePieces", "SymbolDefinitions": {"x": [)" + piece +
                              R"(]}, "PatternData": ["x"], "Filter": {"_type": "Filter", "_value": {"RootNode":
                              {"Operator": "Require", "LeftOperand": {"_type": "Tag", "_value": ")" +
                              row.Tag + R"("}}}}})");
        const VoPointInt3d cell{2, 3, 0};
        const KoGemGroup* group = Logic().Board().GetGemAt(cell);
        ASSERT_NE(group, nullptr);
        const KoGemPiece* gem = group->GetTopmostPiece();
        // Each piece of the group has its view, in the group's order; the
        // square and its button are there unless a missing square is.
        auto expectShown = [&](int pieces, bool squareShown) {
            ASSERT_EQ(Logic().Board().GetGemAt(cell), group);
            ASSERT_EQ(group->GetPieceCount(), pieces);
            KoGemGroupView* view = Board().GetViewForGemAt(cell, group);
            ASSERT_NE(view, nullptr);
            ASSERT_EQ(view->GetNumberOfPieces(), pieces);
            for (int i = 0; i < pieces; ++i) {
                KoGemPieceView* shown = view->GetViewForPieceIndex(i);
                EXPECT_NE(shown, nullptr);
                EXPECT_EQ(view->GetViewForPiece(group->GetPieceAt(i)), shown);
            }
            EXPECT_NE(view->GetViewForPiece(gem), nullptr);
            EXPECT_EQ(view->SortOrderOffset(), KoBoardView::SortOrderOffsetFor(cell.Z, *group));
            KoBoardSquareAnimator* square = Board().GetSquareAnimator(cell);
            ASSERT_NE(square, nullptr);
            const std::string look = square->GetCurrentAnimationName();
            const bool hiding = look == "FadingOut" || look == "Hidden" || square->HasQueuedAnimation("Hidden");
            EXPECT_EQ(hiding, !squareShown) << look;
            EXPECT_EQ(Cell(cell.X, cell.Y)->GetButtonSceneObject()->GetActiveSelf(), squareShown);
        };
        Queue("Add", true, {cell.X, cell.Y}, 0.25f);
        Queue("TakeOff", true, {cell.X, cell.Y}, 0.25f);
        Start(false);
        ASSERT_EQ(Logic().QueuedPatterns_WaitForAction.size(), 1u);
        ASSERT_NE(group->GetTopmostPiece(), gem);
        expectShown(2, !row.HidesSquare);
        ASSERT_TRUE(Done());
        EXPECT_EQ(group->GetTopmostPiece(), gem);
        expectShown(1, true);
        machine.reset();
    }
}

// The reel gems hang on spring bodies, which the engine does not move with
// their objects: after the rebuilt reels slide in, each gem comes to rest at
// its slot instead of swinging around it.
TEST_F(KoApplyingPatternsTest, SlidReelsComeToRestAtTheirSlots) {
    for (const int slides : {1, 3}) {
        SCOPED_TRACE(slides);
        for (int i = 0; i < slides; ++i) Queue("Wild", false, {i, 0}, 0.5f, {-1, 0});
        Start(false);
        ASSERT_TRUE(Done());
        float farthest = 0.0f;
        for (int frame = 0; frame < 120; ++frame) {
            Frames(1);
            if (frame < 30) continue;
            for (int x = 0; x < Logic().Reels().Dimensions().X; ++x)
                if (KoGemGroupView* view = Reels().GetViewForPosition(x, 0, 0)) {
                    const platform::Vector3 at = view->GetSceneObject()->GetPosition();
                    const platform::Vector3 cell = Reels().GetAlignerForPoint(VoPointInt2d(x, 0));
                    farthest = std::max({farthest, std::abs(at.x - cell.x), std::abs(at.y - cell.y)});
                }
        }
        EXPECT_LT(farthest, 0.25f);
        machine.reset();
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    }
}

TEST(KoApplyingPatternsOffset, TheOffsetIsTheExtentInPitchesPlusTheGapAlongTheSlide) {
    struct Row {
        platform::Vector3 Pitch;
        VoPointInt2d Size, Slide;
        platform::Vector3 Expected;
    };
    const Row rows[] = {
        {{1.0f, -1.0f, 0.0f}, {7, 8}, {1, 0}, {9.0f, 0.0f, 0.0f}},
        {{1.0f, -1.0f, 0.0f}, {7, 8}, {-1, 0}, {-9.0f, 0.0f, 0.0f}},
        {{0.5f, -0.5f, 0.0f}, {6, 8}, {0, 1}, {0.0f, -2.0f, 0.0f}},
        {{0.5f, 0.5f, 0.0f}, {6, 8}, {-1, -1}, {-5.0f, -6.0f, 0.0f}},
        {{1.0f, 0.0f, 0.0f}, {7, 1}, {1, 0}, {9.0f, 0.0f, 0.0f}},
    };
    for (const Row& row : rows) {
        const platform::Vector3 offset = KoStateApplyingPatterns::SlideOffset(row.Pitch, row.Size, row.Slide);
        EXPECT_FLOAT_EQ(offset.x, row.Expected.x);
        EXPECT_FLOAT_EQ(offset.y, row.Expected.y);
        EXPECT_FLOAT_EQ(offset.z, 0.0f);
    }
}

}  // namespace
