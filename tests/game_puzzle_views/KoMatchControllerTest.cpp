// The match controller replaying result trees built from the rules model's
// own results on a rendered board, frame by frame: the per-record state
// sequences, the readiness flags, rockets, impact pushes, the gold of the
// victory cash-in and the clean-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BoardViewTestSupport.h"
#include "MoveResultTreeBuilder.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "game/config/KoConfigLevel.h"
#include "game/puzzle/level/KoEventConditionGetGem.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoGoalListItem.h"
#include "game/puzzle/views/KoGoldCoinAnimator.h"
#include "game/puzzle/views/KoMatchController.h"
#include "game/puzzle/views/KoPuzzleController.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoRollupDialog.h"
#include "game/puzzle/views/KoSuperwildTendrilAnimator.h"

namespace {

using Tag = KoGemPiece::Tag;
using State = KoMatchController::MatchProgressState;
using PieceState = KoGemPieceAnimator::AnimationState;
using ProjectileType = KoBoard::BurstDirection::ProjectileType;
using States = std::vector<State>;

// Feeds hand-built result trees to a match controller and checks the states, flags, views and side
// effects that follow. A test places pieces with Put, calls Render to build the board view and the
// puzzle controller, sets clip lengths on the piece views, builds a tree, hands it over with
// Replay and follows it with Run. That order matters: the views show what was on the board at
// Render, and a clip length can be set only on a view that exists. The derived fixtures add a goal
// list, a rocket, a recording roll-up or a reader of push logs on top of the same logic, board and
// puzzle.
constexpr float kDt = 0.05f;
// Blue pieces can take the template with three hits; the plain gem asks for no tags and is the
// fallback too. The entries stand without their enclosing brackets because AreaBurstGold splices
// the same text into its own config.
constexpr const char* kTable =
    R"({"Class": "c", "Name": "Tough", "PluralName": "Toughs", "RequiredTags": ["Blue"], "Template": "g-tough"},)"
    R"({"Class": "c", "Name": "Gem", "PluralName": "Gems", "Template": "g-gem"})";

// Holds the rules model, the board view and the puzzle controller of one test. The model belongs
// to the fixture, and the puzzle controller gets a bare pointer to it, so the model has to live as
// long as anything that replays on it.
class KoMatchControllerTest : public BoardViewTest {
protected:
    void SetUp() override {
        BoardViewTest::SetUp();
        AddTemplate("g-tough", PieceTemplate({.name = "Tough", .hits = 3}));
        LayViewTable(kTable, {"g-gem", "g-tough"}, "g-gem");
        // Flings last a fifth of a second, so the flights show in the traces.
        arcSettings->Duration = 0.2f;
        logic = std::make_shared<KoGameLogic>();
        // Each square gets a one-piece red group, so a test can name any square of the board in a
        // tree and find a real piece, group and view there. Tests replace just the squares that
        // need something special.
        for (int x = 0; x < kColumns; ++x)
            for (int y = 0; y < kRows; ++y) Put(x, y, {Piece({Tag::Red})});
    }
    void TearDown() override {
        // Controllers are killed first, while the board view they act on still exists. The pointer
        // is null if a test ended before Render.
        if (puzzle) puzzle->KillAllMatchControllers();
        puzzle.reset();
        board.reset();
        BoardViewTest::TearDown();
    }

    // Replaces the square's group (top piece first); call before Render.
    KoGemGroup& Put(int x, int y, std::initializer_list<KoGemPiece*> members) {
        KoGemGroup& group = Group(members);
        // The old group leaves before the new one goes in, so the square holds one group at depth
        // 0. During the first fill there is nothing to remove yet. The pointer kept in cells is
        // what the trees are built from, since their results name groups and pieces by address.
        logic->Board().RemoveGemAt(x, y, 0);
        logic->Board().InsertGemAt(&group, x, y, 0);
        cells[{x, y}] = &group;
        return group;
    }
    // Looking up a square that was not filled by Put adds a null entry and returns null, which Top
    // would then dereference; keep x and y within kColumns and kRows.
    KoGemGroup* At(int x, int y) { return cells[{x, y}]; }
    KoGemPiece* Top(int x, int y) { return At(x, y)->GetPieceAt(0); }

    // Can be called again in the same test: each call replaces the board view and the puzzle
    // controller with new ones laid out from the current model. Tests that loop over cases use
    // this to start each case with a full set of views, after killing the controllers of the case
    // before.
    void Render() {
        board = MakeBoardView();
        board->RenderBoard(logic->Board(), board->CalculateCentering(logic->Board(), true, {}));
        auto spin = platform::SceneObject::Create("Spin", scene.get());
        auto hammer = platform::SceneObject::Create("Hammer", scene.get());
        auto shifter = platform::SceneObject::Create("Shifter", scene.get());
        puzzle = platform::SceneObject::Create("Puzzle", scene.get())
                     ->AddComponent<KoPuzzleController>(board, nullptr, spin, hammer, shifter, nullptr);
        puzzle->Logic = logic.get();
        // Pieces leaving the board without a goal fly off as the content has it.
        for (int x = 0; x < kColumns; ++x)
            for (int y = 0; y < kRows; ++y)
                if (KoGemGroupView* group = board->GetViewForPosition(x, y, 0))
                    for (int i = 0; i < group->GetNumberOfPieces(); ++i)
                        Lasts(group->GetViewForPieceIndex(i), PieceState::FlyingToNonGoal, 0.2f);
        // One frame passes before the reports are cleared, so that whatever the set-up itself
        // reports, up to and including that frame, is not counted against the replay.
        Frames(1, kDt);
        assertions.clear();
    }

    // Index 0 is the top piece of the group and 1 the piece it covers. Returns null when the
    // square has no group view, which is the normal outcome once its last piece has left the
    // board.
    KoGemPieceView* ViewOf(int x, int y, int index = 0) {
        KoGemGroupView* group = board->GetViewForPosition(x, y, 0);
        return group != nullptr ? group->GetViewForPieceIndex(index) : nullptr;
    }
    // Gives the state a clip of that length on every animator of the piece view.
    void Lasts(KoGemPieceView* view, PieceState state, float seconds) {
        // A failed ASSERT leaves this helper but not the calling test, which then goes on without
        // the clip.
        ASSERT_NE(view, nullptr);
        for (auto& animator : view->Animators)
            animator->Data(state) = Data(Pose(std::string(KoGemPieceAnimator::Row(state).Name), seconds));
    }

    // Made as a turn step makes it: inside a frame's Update, which then ends.
    std::shared_ptr<KoMatchController> Replay(MoveResultTreeBuilder& tree, KoMoveResults* burst = nullptr,
                                              std::shared_ptr<KoPuzzleHudView> hud = nullptr,
                                              std::shared_ptr<KoRollupDialog> rollup = nullptr) {
        std::shared_ptr<KoMatchController> match;
        // Take hands the tree over to the controller, which disposes it when it ends or is killed.
        // A test that asks about the root afterwards has to fetch the pointer before calling
        // Replay.
        KoMoveResults* results = tree.Take();
        // The loop captures this call's locals by reference. That holds because it runs in the
        // single frame below and stops itself in its first step, before this function returns. The
        // results pointer is captured by value.
        VoMasterLoopRunner::Instance().StartLoop(VoUpdateLoop([&, results]() -> VoYieldInstruction* {
                                                     match = KoMatchController::Create(results, burst, board, hud,
                                                                                       puzzle, rollup);
                                                     return VoYield::Stop();
                                                 }),
                                                 "Turn step");
        Frames(1, kDt);
        return match;
    }

    // Steps frames until the controller ends (at most `bound`), recording each
    // record's distinct states and the frame at which each flag went true
    // (frame 0: when Create returned).
    struct Trace {
        // One list per record, in the order of AllMatches. Repeats are folded: Matching, Matching,
        // Done becomes {Matching, Done}. The three frame numbers below stay at -1 if the thing did
        // not happen within the bound, so a check for a value above 0 also proves that it
        // happened.
        std::vector<States> states;
        int readyToAdvance = -1;
        int readyForGoal = -1;
        int finished = -1;
    };
    // Samples first and steps afterwards, so frame n is the picture after n steps and frame n
    // times kDt is the time since Replay returned. A state that a record enters and leaves within
    // one step is not seen, which is why expected sequences can lack a state the controller passes
    // through.
    Trace Run(KoMatchController& match, int bound = 400, const std::function<void()>& eachFrame = nullptr) {
        Trace trace;
        for (int frame = 0; frame <= bound; ++frame) {
            if (eachFrame) eachFrame();
            const auto& records = match.AllMatches();
            // The lists grow with the records but do not shrink, so what was seen remains
            // available even if the controller empties its records when it ends.
            if (trace.states.size() < records.size()) trace.states.resize(records.size());
            for (std::size_t i = 0; i < records.size(); ++i) {
                States& seen = trace.states[i];
                if (seen.empty() || seen.back() != records[i].ProgressState) seen.push_back(records[i].ProgressState);
            }
            if (trace.readyToAdvance < 0 && match.IsReadyToAdvance()) trace.readyToAdvance = frame;
            if (trace.readyForGoal < 0 && match.IsReadyForGoalPresent()) trace.readyForGoal = frame;
            // Checked after the states and flags have been read, so the last step's states are
            // still recorded before the loop is left.
            if (!match.IsRunning()) {
                trace.finished = frame;
                break;
            }
            Frames(1, kDt);
        }
        return trace;
    }

    std::shared_ptr<KoGameLogic> logic;
    std::shared_ptr<KoBoardView> board;
    std::shared_ptr<KoPuzzleController> puzzle;
    // The group put on each square, kept even after a replay has taken it off the view. The
    // entries do not own the groups; they point into the logic's board and must be cleared when
    // the logic is replaced.
    std::map<std::pair<int, int>, KoGemGroup*> cells;
};

TEST_F(KoMatchControllerTest, AnEmptyTreeIsReadyAtOnceAndFinishesInTheNextFrameDisposingItsTree) {
    Render();
    MoveResultTreeBuilder tree;
    // An entry is a phase that groups results and gives them a time; it makes no record of its
    // own. Its 0.1 s of delay therefore holds nothing up: the controller is ready at once and ends
    // one frame later.
    tree.Entry(tree.Root(), 0.1f, MoveResultTreeBuilder::Reason::PieceDrop);
    KoMoveResults* root = tree.Root();
    auto match = Replay(tree);
    EXPECT_TRUE(match->IsReadyToAdvance());
    EXPECT_TRUE(match->IsReadyForGoalPresent());
    EXPECT_TRUE(match->IsRunning());
    ASSERT_EQ(puzzle->MatchControllers().size(), 1u);
    // Being ready does not release the tree. It is disposed in the step that ends the controller
    // and also takes it off the puzzle controller's list.
    EXPECT_FALSE(root->IsDisposed());
    Frames(1, kDt);
    EXPECT_FALSE(match->IsRunning()) << ::testing::PrintToString(logs.sink->Texts());
    EXPECT_TRUE(root->IsDisposed());
    EXPECT_TRUE(puzzle->MatchControllers().empty());
    EXPECT_TRUE(puzzle->AreMatchControllersReadyForGoalPresent());
}

TEST_F(KoMatchControllerTest, EqualTimesKeepTheExchangeSortOrderOfTheDepthFirstList) {
    Render();
    MoveResultTreeBuilder tree;
    // Children by time: c, b, a; walked later children first: a, b, c at 0.2, 0.2, 0.1.
    auto* c = tree.Destroyed(tree.Root(), 0.1f, {0, 0, 0}, Top(0, 0), At(0, 0));
    auto* b = tree.Destroyed(tree.Root(), 0.2f, {1, 0, 0}, Top(1, 0), At(1, 0));
    auto* a = tree.Destroyed(tree.Root(), 0.2f, {2, 0, 0}, Top(2, 0), At(2, 0));
    // The walk gives a (0.2), b (0.2), c (0.1). Exchange sorting compares the first place with
    // each later one: a and b are equal and stay, then a and c swap, giving c, b, a. The remaining
    // b and a are equal and stay. A stable sort would give c, a, b, so replacing the algorithm
    // changes the replay order of results that share a time.
    EXPECT_EQ(KoMatchController::GetFlattenedResultTree(tree.Root()), (std::vector<KoMoveResults*>{c, b, a}));
    auto match = Replay(tree);
    ASSERT_EQ(match->AllMatches().size(), 3u);
    EXPECT_EQ(match->AllMatches()[0].DestroyedEvent, c);
    EXPECT_EQ(match->AllMatches()[1].DestroyedEvent, b);
    EXPECT_EQ(match->AllMatches()[2].DestroyedEvent, a);
}

TEST_F(KoMatchControllerTest, ANonGoalMatchHoldsTheTurnOnlyWhileItsPieceMatches) {
    Render();
    // The three clips are given lengths of their own so that each phase is long enough to show up
    // in the trace: 0.2 s of matching, 0.2 s of flight and 0.1 s of clean-up, at 0.05 s a frame.
    Lasts(ViewOf(3, 4), PieceState::FullyMatched, 0.2f);
    Lasts(ViewOf(3, 4), PieceState::FlyingToNonGoal, 0.2f);
    Lasts(ViewOf(3, 4), PieceState::FlyingToNonGoalCleanup, 0.1f);
    MoveResultTreeBuilder tree;
    tree.Destroyed(tree.Root(), 0.1f, {3, 4, 0}, Top(3, 4), At(3, 4));
    auto match = Replay(tree);
    EXPECT_FALSE(match->IsReadyToAdvance());
    const Trace trace = Run(*match);
    ASSERT_EQ(trace.states.size(), 1u);
    EXPECT_EQ(trace.states[0], (States{State::Matching, State::NonGoalAnimating, State::NonGoalCleanup, State::Done}));
    // The match lasts 0.1 s of delay and 0.2 s of animation.
    EXPECT_GE(trace.readyToAdvance * kDt, 0.3f - 1e-4f);
    // At 0.05 s a frame, 0.3 s is frame 6, and the upper bound leaves two frames of slack. The
    // small epsilon covers rounding in the product of frame number and frame length.
    EXPECT_LE(trace.readyToAdvance * kDt, 0.4f + 1e-4f);
    EXPECT_LE(trace.readyForGoal, trace.readyToAdvance);
    // The flight and its clean-up run on after the turn has been released, so the controller
    // outlives its own readiness and several replays can overlap.
    EXPECT_GT(trace.finished, trace.readyToAdvance);
    EXPECT_EQ(board->GetViewForPosition(3, 4, 0), nullptr);
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

TEST_F(KoMatchControllerTest, ADamagedMultiHitPieceSwapsItsHitFramesAndWaitsForThem) {
    KoGemPiece* tough = Piece({Tag::Blue}, 2, 2, "Tough");
    Put(2, 2, {tough});
    Render();
    KoGemPieceView* view = ViewOf(2, 2);
    Lasts(view, PieceState::Damaged, 0.2f);
    Lasts(view, PieceState::FullyMatched, 0.1f);
    MoveResultTreeBuilder tree;
    // The last two numbers are the extra hits before and after: the piece goes from 2 to 1. It
    // therefore survives, and the check at the end expects the very same view to be still on the
    // board.
    tree.Damaged(tree.Root(), 0.0f, {2, 2, 0}, tough, At(2, 2), 2, 1);
    auto match = Replay(tree);
    const Trace trace = Run(*match);
    ASSERT_EQ(trace.states.size(), 1u);
    EXPECT_EQ(trace.states[0], (States{State::BeingDamaged, State::DestroyingHitFrame, State::Done}));
    // The turn is held for at least the whole Damaged clip of 0.2 s; releasing it earlier would
    // let the next step act on a piece that is still changing its look.
    EXPECT_GE(trace.readyToAdvance * kDt, 0.2f - 1e-4f);
    EXPECT_EQ(board->GetViewForPosition(2, 2, 0)->GetViewForPiece(tough), view);
}

// Two damages of one piece in one tree whose times run against the order the
// rules dealt them (2 to 1 replayed after 1 to 0): the piece still ends
// showing its last hit and a meter for no extra hits left.
TEST_F(KoMatchControllerTest, DamagesReplayedOutOfTheirOrderLeaveTheLastHitShown) {
    for (const bool hideUnused : {false, true}) {
        SCOPED_TRACE(hideUnused);
        KoGemPiece* tough = Piece({Tag::Blue}, 2, 2, "Tough");
        Put(2, 2, {tough});
        Render();
        KoGemPieceView* view = ViewOf(2, 2);
        if (hideUnused) {
            // As the set-up shows a piece whose view hides its unused frames.
            view->HideUnusedDamageFrames = true;
            view->DisableHit(0);
            view->DisableHit(1);
        }
        Lasts(view, PieceState::Damaged, 0.1f);
        Lasts(view, PieceState::FullyMatched, 0.1f);
        // The rules are finished before a replay starts, so the model already holds the final
        // count while both damages are still to be shown.
        tough->ExtraHits = 0;
        MoveResultTreeBuilder tree;
        // The step from 1 to 0 is replayed at 0 s and the one from 2 to 1 at 0.1 s. If the view
        // simply took the count of the latest record, it would end with one extra hit left instead
        // of none.
        tree.Damaged(tree.Root(), 0.0f, {2, 2, 0}, tough, At(2, 2), 1, 0);
        tree.Damaged(tree.Root(), 0.1f, {2, 2, 0}, tough, At(2, 2), 2, 1);
        auto match = Replay(tree);
        const Trace trace = Run(*match);
        EXPECT_GT(trace.finished, 0);
        // Past every delayed hide.
        Frames(60, kDt);
        EXPECT_EQ(HitsShown(*view), (std::vector<bool>{true, false, false}));
        // The piece had three hits in all and two of them are spent, which makes the meter two
        // thirds full. A meter set from the record replayed last would show one third.
        EXPECT_NEAR(view->ProgressMeter->GetFillAmount(), 2.0f / 3.0f, 1e-4f);
        puzzle->KillAllMatchControllers();
    }
}

TEST_F(KoMatchControllerTest, StunsChangesAndRevealsWaitForTheRecordTheyDependOn) {
    KoGemPiece* covered = Piece({Tag::Blue}, 0, 0, "Covered");
    // A stack of two: the red piece is destroyed first, which uncovers the blue one. Its clips are
    // set through index 1, as it is not on top yet.
    Put(4, 4, {Piece({Tag::Red}), covered});
    Render();
    // Both destroyed pieces match for 0.3 s, six frames, so the records that depend on them are
    // seen in their waiting states before they go on.
    Lasts(ViewOf(1, 1), PieceState::FullyMatched, 0.3f);
    Lasts(ViewOf(4, 4), PieceState::FullyMatched, 0.3f);
    Lasts(ViewOf(4, 4, 1), PieceState::Revealed, 0.1f);
    Lasts(ViewOf(4, 4, 1), PieceState::Damaged, 0.1f);
    MoveResultTreeBuilder tree;
    auto* match11 = tree.Destroyed(tree.Root(), 0.0f, {1, 1, 0}, Top(1, 1), At(1, 1));
    tree.Stunned(match11, 0.0f, {1, 2, 0}, Top(1, 2), At(1, 2));
    tree.Changed(match11, 0.0f, {2, 1, 0}, Top(2, 1), At(2, 1));
    // A stun of a piece that is destroyed in the same step is skipped.
    tree.Stunned(match11, 0.0f, {1, 1, 0}, Top(1, 1), At(1, 1));
    auto* top44 = tree.Destroyed(tree.Root(), 0.0f, {4, 4, 0}, Top(4, 4), At(4, 4));
    auto* revealed = tree.Revealed(top44, 0.0f, {4, 4, 0}, covered, At(4, 4));
    tree.Damaged(revealed, 0.0f, {4, 4, 0}, covered, At(4, 4), 0, 0);
    auto match = Replay(tree);
    // Seven results make six records. The damage hangs under the reveal of the same piece and
    // joins its record, which is why that one record later runs from WaitingToReveal through
    // Revealing to BeingDamaged.
    ASSERT_EQ(match->AllMatches().size(), 6u);
    const Trace trace = Run(*match);
    int stuns = 0;
    for (const States& seen : trace.states) {
        if (seen.front() == State::WaitingToStun) {
            EXPECT_EQ(seen, (States{State::WaitingToStun, State::Done}));
            ++stuns;
        }
        // The skipped stun is Done from the first sample on. Counting it together with the one
        // that waited gives the 2 expected below, and shows that a skipped result keeps its record
        // instead of vanishing from the list.
        if (seen.front() == State::Done) ++stuns;
    }
    EXPECT_EQ(stuns, 2);
    int changes = 0, reveals = 0;
    for (const States& seen : trace.states) {
        if (seen.front() == State::WaitingToChange) {
            EXPECT_EQ(seen, (States{State::WaitingToChange, State::Done}));
            ++changes;
        }
        if (seen.front() == State::WaitingToReveal) {
            EXPECT_EQ(seen, (States{State::WaitingToReveal, State::Revealing, State::BeingDamaged, State::Done}));
            ++reveals;
        }
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(reveals, 1);
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

// A piece under a lock plays its locked match where it starts matching by
// itself, and the plain match where it goes as a basic match's consequence.
TEST_F(KoMatchControllerTest, ALockedPieceMatchesInItsLockExceptAsABasicMatchsConsequence) {
    for (const bool consequence : {false, true}) {
        SCOPED_TRACE(consequence);
        Render();
        KoGemPieceView* locked = ViewOf(1, 2);
        // Five seconds keep the lock clip playing when the destruction starts. The controller's
        // choice depends on the piece being in that state, so a clip that had run out would test
        // the plain case twice.
        Lasts(locked, PieceState::CoveringLock, 5.0f);
        Lasts(locked, PieceState::FullyMatched, 0.2f);
        Lasts(locked, PieceState::FullyMatchedInLock, 0.2f);
        // The instruction is disposed because nobody waits on it; the animation it started goes on
        // playing.
        VoYieldInstruction::DisposeChain(locked->StartStateForAllAnimators(PieceState::CoveringLock, 0.0f).Get());
        MoveResultTreeBuilder tree;
        KoMoveResults* parent = tree.Root();
        if (consequence) {
            auto* basic = tree.Destroyed(tree.Root(), 0.0f, {1, 1, 0}, Top(1, 1), At(1, 1));
            // What makes the piece a consequence is this phase between the basic match and its
            // destruction. Without it, the destruction hangs directly under the root and counts as
            // a match of its own.
            parent = tree.Entry(basic, 0.0f, MoveResultTreeBuilder::Reason::BasicGemMatchConsequences);
        }
        tree.Destroyed(parent, 0.0f, {1, 2, 0}, Top(1, 2), At(1, 2));
        auto match = Replay(tree);
        const KoMatchController::MatchProgressData* record = nullptr;
        // The record is looked up by position because the consequence case holds two destructions,
        // the basic match at (1, 1) and the piece at (1, 2).
        for (const KoMatchController::MatchProgressData& candidate : match->AllMatches())
            if (candidate.DestroyedEvent != nullptr && candidate.DestroyedEvent->FinalPosition == VoPointInt3d(1, 2, 0))
                record = &candidate;
        ASSERT_NE(record, nullptr);
        // The state is the same in both cases; the lock changes just the animation that is played
        // for it, so the state alone would not tell them apart.
        EXPECT_EQ(record->ProgressState, State::Matching);
        EXPECT_EQ(locked->GetAnimator(0)->GetCurrentAnimationName(),
                  consequence ? "FullyMatched" : "FullyMatchedInLock");
        puzzle->KillAllMatchControllers();
    }
}

TEST_F(KoMatchControllerTest, AWaitingRecordWithoutItsAwaitedRecordGoesOnAndIsLogged) {
    Render();
    MoveResultTreeBuilder tree;
    // The stun's parent is a phase, not a replayed result.
    tree.Stunned(tree.Root(), 0.0f, {5, 5, 0}, Top(5, 5), At(5, 5));
    auto match = Replay(tree);
    ASSERT_EQ(match->AllMatches().size(), 1u);
    // An index of -1 means that no record was found to wait for. Such a record is already Done
    // when Replay returns; left waiting, it would hold the turn for good, since nothing could
    // release it.
    EXPECT_EQ(match->AllMatches()[0].IndexOfAwaitedProgressData, -1);
    EXPECT_EQ(match->AllMatches()[0].ProgressState, State::Done);
    EXPECT_TRUE(match->IsReadyToAdvance());
    EXPECT_EQ(LogCountOf("is not replayed"), 1);
    Frames(1, kDt);
    EXPECT_FALSE(match->IsRunning());
}

TEST_F(KoMatchControllerTest, SuperwildTargetsArriveInAngleOrderNearerFirstOnOneRay) {
    KoGemPiece* superwild = Piece({Tag::Tappable, Tag::Superwild}, 0, 0, "Superwild");
    Put(3, 4, {superwild});
    Render();
    auto tendrilTemplate = platform::MakeTemplate([] {
        auto root = platform::SceneObject::Create("Tendril");
        auto tendril = root->AddComponent<KoSuperwildTendrilAnimator>();
        auto line = platform::SceneObject::Create("Line");
        line->SetParent(root.get(), false);
        auto renderer = line->AddComponent<platform::LineRenderer>();
        renderer->SetPositionCount(2);
        tendril->SetTendrilLine(renderer);
        tendril->SetTendrilStart(platform::SceneObject::Create("Start", *root));
        tendril->SetTendrilEnd(platform::SceneObject::Create("End", *root));
        for (int i = 0; i < 3; ++i)
            tendril->Data(static_cast<KoSuperwildTendrilAnimator::AnimationState>(i)) = Data(Pose("t", 0.1f));
        // At this speed a tendril crosses the one or two squares to its target well within a frame
        // of 0.05 s, so the arrival times assigned by the controller set the pace and not the
        // travel.
        tendril->TravelSpeed = 100.0f;
        return root;
    });
    ViewOf(3, 4)->TendrilTemplate = tendrilTemplate;
    MoveResultTreeBuilder tree;
    auto* fired = tree.Destroyed(tree.Root(), 0.0f, {3, 4, 0}, superwild, At(3, 4));
    struct Target {
        int x, y;
        float arrival;
    };
    // Up (angle -pi/2) twice on one ray, right (0), down (pi/2).
    const std::vector<Target> targets{{3, 3, 0.1f}, {3, 2, 0.2333333f}, {4, 4, 0.3666667f}, {3, 5, 0.5f}};
    // Keyed by the destruction and not by list position, as the records also hold the superwild
    // itself and need not come in the order of the targets.
    std::map<const KoMoveResults*, float> expected;
    for (const Target& target : targets) {
        auto* hit = tree.Hit(fired, 0.0f, {target.x, target.y, 0}, At(target.x, target.y), Top(target.x, target.y), 0);
        expected[tree.Destroyed(hit, 0.6f, {target.x, target.y, 0}, Top(target.x, target.y), At(target.x, target.y))] =
            target.arrival;
    }
    auto match = Replay(tree);
    int checked = 0;
    for (const auto& record : match->AllMatches()) {
        auto found = expected.find(record.DestroyedEvent);
        if (found == expected.end()) continue;
        EXPECT_EQ(record.ProgressState, State::WaitingForTendril);
        EXPECT_NEAR(record.TendrilArrivalTime, found->second, 1e-4f);
        ++checked;
    }
    // Proves that the loop above met all four targets; if none were found, its checks would be
    // skipped without a failure.
    EXPECT_EQ(checked, 4);
    const Trace trace = Run(*match);
    EXPECT_GT(trace.finished, 0);
    for (const States& seen : trace.states) {
        if (seen.front() != State::WaitingForTendril) continue;
        EXPECT_TRUE(std::find(seen.begin(), seen.end(), State::TendrilAttached) != seen.end());
        EXPECT_EQ(seen.back(), State::Done);
    }
    // The test's group template has no superwild looks; nothing else is reported.
    for (const std::string& message : assertions)
        EXPECT_NE(message.find("No animation set in inspector"), std::string::npos) << message;
}

TEST_F(KoMatchControllerTest, SingleSuperwildTargetArrivesAfterATenthOfASecond) {
    KoGemPiece* superwild = Piece({Tag::Tappable, Tag::Superwild}, 0, 0, "Superwild");
    Put(3, 4, {superwild});
    Render();
    MoveResultTreeBuilder tree;
    auto* fired = tree.Destroyed(tree.Root(), 0.0f, {3, 4, 0}, superwild, At(3, 4));
    auto* hit = tree.Hit(fired, 0.0f, {0, 4, 0}, At(0, 4), Top(0, 4), 0);
    auto* target = tree.Destroyed(hit, 0.2f, {0, 4, 0}, Top(0, 4), At(0, 4));
    auto match = Replay(tree);
    for (const auto& record : match->AllMatches())
        if (record.DestroyedEvent == target) {
            // One target leaves no gap to spread, so it takes the first place of the series, 0.1
            // s, even though its destruction is given 0.2 s in the tree.
            EXPECT_NEAR(record.TendrilArrivalTime, 0.1f, 1e-6f);
        }
    // Without a tendril template the set-up reports it.
    int reported = 0;
    for (const std::string& message : assertions)
        reported +=
            message.find("Error: Superwild launched from a gem piece with no tendril template.") != std::string::npos;
    // The missing template is reported once for the launch and does not stop the arrival time from
    // being assigned.
    EXPECT_EQ(reported, 1) << ::testing::PrintToString(assertions);
}

TEST_F(KoMatchControllerTest, APieceThatMakesAPowerupWithoutItsCreationFliesOffAsANonGoalPiece) {
    Render();
    Lasts(ViewOf(2, 5), PieceState::FullyMatched, 0.1f);
    MoveResultTreeBuilder tree;
    // The last argument marks the piece as one that goes into a powerup. Replay gets no burst tree
    // here, so there is no creation to give the piece a place to fly to; the controller logs that
    // once and treats the piece like one without a goal.
    tree.Destroyed(tree.Root(), 0.0f, {2, 5, 0}, Top(2, 5), At(2, 5), true);
    auto match = Replay(tree);
    const Trace trace = Run(*match);
    ASSERT_EQ(trace.states.size(), 1u);
    EXPECT_EQ(trace.states[0].front(), State::Matching);
    EXPECT_NE(std::find(trace.states[0].begin(), trace.states[0].end(), State::NonGoalAnimating),
              trace.states[0].end());
    EXPECT_EQ(trace.states[0].back(), State::Done);
    EXPECT_EQ(LogCountOf("has no burst-creation result"), 1);
    EXPECT_GT(trace.finished, 0);
}

TEST_F(KoMatchControllerTest, AGoalPieceWhoseEventIsMissingIsReportedAndStillLeavesTheBoard) {
    Render();
    Lasts(ViewOf(4, 1), PieceState::FullyMatched, 0.1f);
    Lasts(ViewOf(4, 1), PieceState::ArcingToGoal, 0.2f);
    MoveResultTreeBuilder tree;
    auto* match = tree.Destroyed(tree.Root(), 0.0f, {4, 1, 0}, Top(4, 1), At(4, 1));
    // The goal result names an event that the level does not have, and there is no HUD either. The
    // piece still goes through ArcingToGoal, which needs no target, and ends as Done, so a wrong
    // name cannot leave a piece standing on the board or a controller running.
    tree.Goal(match, 0.0f, "NoSuchGoal", 0);
    auto replay = Replay(tree);
    const Trace trace = Run(*replay);
    ASSERT_EQ(trace.states.size(), 1u);
    EXPECT_EQ(trace.states[0].front(), State::Matching);
    EXPECT_NE(std::find(trace.states[0].begin(), trace.states[0].end(), State::ArcingToGoal), trace.states[0].end());
    EXPECT_EQ(trace.states[0].back(), State::Done);
    EXPECT_GT(trace.finished, 0);
    EXPECT_FALSE(assertions.empty());
}

// ---- goal progress ----

// A level with the event "Goal": match `required` pieces (any piece), shown
// by a goal list with one item, on a HUD.
class KoMatchControllerGoalTest : public KoMatchControllerTest {
protected:
    using ItemState = KoGoalListItemAnimator::AnimationState;

    void SetUp() override {
        KoMatchControllerTest::SetUp();
        // The base speed of the slides. The powerup test multiplies it by the expected bonus, so
        // the two have to change together.
        slideSettings->SlideSpeed = 20.0f;
    }

    // With `count` conditions alike, each shown by its own item.
    void Goal(int required, int count = 1) {
        KoGameEvent::Conditions conditions;
        // The conditions ask for no particular piece, so a piece of any kind counts, and with a
        // count of 2 one piece counts in both.
        for (int i = 0; i < count; ++i)
            conditions.push_back(std::make_shared<KoEventConditionGetGem>(
                nullptr, required, KoEventConditionGetGem::Comparator::GreaterEqual));
        condition = std::static_pointer_cast<KoEventConditionGetGem>(conditions.front());
        auto event = std::make_shared<KoGameEvent>(conditions, nullptr);
        event->Name = "Goal";
        // The goal results in the trees refer to the event by its name, "Goal", and to the
        // condition by its index, so the event has to be in the level of the same logic that the
        // puzzle controller uses.
        logic->LevelDefinition().AddNamedEvent(event);
        auto groupView = GroupTemplate();
        // The group template is fetched beforehand and captured by value, since the item template
        // outlives this call. Item and animator refer to each other, so both are added before
        // either is linked.
        auto itemTemplate = platform::MakeTemplate([groupView] {
            auto root = platform::SceneObject::Create("Goal Item");
            // Places the item away from the origin.
            root->SetLocalPosition({3.0f, 2.0f, 0.0f});
            auto gemRoot = platform::SceneObject::Create("Gem Root", *root);
            auto label = platform::SceneObject::Create("Status", *root);
            auto item = root->AddComponent<KoGoalListItem>();
            auto animator = root->AddComponent<KoGoalListItemAnimator>();
            for (ItemState state :
                 {ItemState::PresentGoalItem, ItemState::Idle, ItemState::UpdateGoalItem, ItemState::GoalItemCompleted})
                animator->Data(state) = Data(Pose("item", 0.25f));
            animator->_goalListItem = item;
            item->_groupView = groupView;
            item->_gemViewRoot = gemRoot;
            item->_goalStatusText = label->AddComponent<platform::Text>();
            item->Animator = animator;
            return root;
        });
        auto list = Make<KoGoalList>("Goal List", [&](KoGoalList& goals, platform::SceneObject& object) {
            auto animator = object.AddComponent<KoGoalListAnimator>();
            for (auto state :
                 {KoGoalListAnimator::AnimationState::PresentGoalItems,
                  KoGoalListAnimator::AnimationState::AllGoalItemsCompleted, KoGoalListAnimator::AnimationState::Idle})
                animator->Data(state) = Data(Pose("list", 1.0f));
            animator->_goalList = object.GetComponent<KoGoalList>();
            goals.Animator = animator;
            goals._goalListRoot = platform::SceneObject::Create("Items", object);
            goals._goalItemTemplate = itemTemplate;
        });
        list->SetGoal(event.get());
        // The match controller reads only the HUD's goal list.
        auto hudObject = platform::SceneObject::Create("HUD", scene.get());
        // The object stays inactive because no more than the goal list is filled in; the view's
        // other fields keep their defaults.
        hudObject->SetActive(false);
        hud = hudObject->AddComponent<KoPuzzleHudView>();
        hud->_goalList = list;
        // The list and its items get a frame of their own, and its reports are dropped, so that a
        // later check for an empty report list concerns the replay alone.
        Frames(1, kDt);
        assertions.clear();
    }
    KoGoalListItem& Item(int index = 0) { return *hud->GoalList()->GetGoalItemAtIndex(index); }
    std::string ItemAnimation() { return Item().Animator.Get()->GetCurrentAnimationName(); }
    // Gives the piece's flights to the goal and to a powerup clips of 0.1 s.
    void Flies(KoGemPieceView* view) {
        for (PieceState state : {PieceState::FullyMatched, PieceState::ArcingToGoal, PieceState::FlyingToGoal,
                                 PieceState::FlyingToGoalCleanup, PieceState::ArcingToBurst, PieceState::FlyingToBurst,
                                 PieceState::FlyingToBurstCleanup})
            Lasts(view, state, 0.1f);
    }

    std::shared_ptr<KoEventConditionGetGem> condition;
    std::shared_ptr<KoPuzzleHudView> hud;
};

TEST_F(KoMatchControllerGoalTest, ABasicMatchFliesToItsGoalItemAndCountsThere) {
    struct Case {
        int required;
        States states;
        const char* itemAnimation;
    };
    // The piece takes the same path in both cases. With two pieces required, the first arrival
    // leaves the goal open and the item plays its update; with one required, the same arrival
    // completes it.
    const std::vector<Case> cases{
        {2,
         {State::Matching, State::ArcingToGoal, State::FlyingToGoal, State::FlyingToGoalCleanup, State::Done},
         "UpdateGoalItem"},
        {1,
         {State::Matching, State::ArcingToGoal, State::FlyingToGoal, State::FlyingToGoalCleanup, State::Done},
         "GoalItemCompleted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.required);
        Render();
        Goal(c.required);
        Flies(ViewOf(3, 4));
        MoveResultTreeBuilder tree;
        auto* match = tree.Destroyed(tree.Root(), 0.0f, {3, 4, 0}, Top(3, 4), At(3, 4));
        tree.Goal(match, 0.0f, "Goal", 0);
        auto replay = Replay(tree, nullptr, hud);
        const Trace trace = Run(*replay);
        ASSERT_EQ(trace.states.size(), 1u);
        EXPECT_EQ(trace.states[0], c.states);
        // The turn goes on once the piece has matched; goal progress is shown
        // only once it has arrived.
        EXPECT_LE(trace.readyToAdvance * kDt, 0.1f + kDt + 1e-4f);
        EXPECT_GT(trace.readyForGoal, trace.readyToAdvance);
        EXPECT_GT(trace.finished, trace.readyForGoal);
        // The progress is a number of pieces and not a fraction: one arrival gives 1 whether the
        // goal asks for one piece or for two.
        EXPECT_EQ(Item().GetPartialProgress(), 1.0f);
        EXPECT_EQ(ItemAnimation(), c.itemAnimation);
        EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
        puzzle->KillAllMatchControllers();
    }
}

TEST_F(KoMatchControllerGoalTest, APieceThatFeedsAPowerupSlidesThereWithTheBonusOfItsSizeThenToItsGoal) {
    struct Case {
        int contributing;
        float bonus;
    };
    for (const Case& c : std::vector<Case>{{15, 1.5f}, {10, 1.0f}}) {
        SCOPED_TRACE(c.contributing);
        Render();
        Goal(5);
        Flies(ViewOf(3, 4));
        std::vector<KoGemPiece*> contributing;
        // Fills the list from row 5 on, wrapping to the next row after kColumns pieces. The piece
        // under test at (3, 4) is not among them; just the size of the list sets the bonus.
        for (int i = 0; i < c.contributing; ++i) contributing.push_back(Top(i % kColumns, 5 + i / kColumns));
        KoGemPiece* powerup = Piece({Tag::Tappable, Tag::Burst, Tag::VBurst}, 0, 0, "Rocket");
        MoveResultTreeBuilder burst;
        // The powerup's creation lives in a tree of its own. That tree is passed by its root
        // without Take, so it stays with its builder, which is declared in the same scope and
        // remains there for the whole replay.
        burst.Created(burst.Root(), 0.0f, {2, 2, 0}, powerup, &Group({powerup}), contributing);
        MoveResultTreeBuilder tree;
        auto* match = tree.Destroyed(tree.Root(), 0.0f, {3, 4, 0}, Top(3, 4), At(3, 4), true);
        tree.Goal(match, 0.0f, "Goal", 0);
        auto replay = Replay(tree, burst.Root(), hud);
        // The slide speed of the piece on its way to the powerup, and the
        // frame at which its goal item counted it.
        float speed = 0.0f;
        int frame = 0;
        int counted = -1;
        // The callback runs at the start of each sample, and its counter begins at 0 just like the
        // one in Run. The frame in counted can therefore be compared directly with those of the
        // trace.
        const Trace trace = Run(*replay, 400, [&] {
            const auto& record = replay->AllMatches()[0];
            // Read once, during the flight to the powerup. The piece slides a second time
            // afterwards, to its goal item, and that slide is not the one under test.
            if (speed == 0.0f && record.ProgressState == State::FlyingToBurst)
                speed = record.PieceView->Animators[0]->MasterSlider()->SlideSpeed;
            if (counted < 0 && Item().GetPartialProgress() == 1.0f) counted = frame;
            ++frame;
        });
        // Fifteen contributing pieces give 20 * 1.5 = 30 units a second, ten give 20 * 1.0 = 20.
        EXPECT_FLOAT_EQ(speed, 20.0f * c.bonus);
        ASSERT_EQ(trace.states.size(), 1u);
        EXPECT_EQ(trace.states[0],
                  (States{State::Matching, State::ArcingToBurst, State::FlyingToBurst, State::FlyingToBurstCleanup,
                          State::FlyingToGoal, State::FlyingToGoalCleanup, State::Done}));
        // Flying to the powerup holds the turn; the goal presentation waits
        // until the piece has gone on to its goal item and counted there, so
        // that a goal shown at rest or the next goal is not counted again.
        EXPECT_GT(trace.readyToAdvance, 0);
        EXPECT_GT(trace.readyForGoal, trace.readyToAdvance);
        EXPECT_GE(counted, 0);
        EXPECT_GE(trace.readyForGoal, counted);
        EXPECT_EQ(Item().GetPartialProgress(), 1.0f);
        EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
        puzzle->KillAllMatchControllers();
    }
}

// A top piece that counts for two goal items leaves a stacked pair: the piece
// below keeps its view on the board, and both items count the top piece.
TEST_F(KoMatchControllerGoalTest, ATopPieceCountingForTwoItemsLeavesThePieceBelowItsViewAndCountsTwice) {
    for (const bool makesBurst : {true, false}) {
        SCOPED_TRACE(makesBurst);
        KoGemPiece* top = Piece({Tag::Red}, 0, 0, "Top");
        KoGemPiece* below = Piece({Tag::Red}, 0, 0, "Below");
        Put(3, 4, {top, below});
        Render();
        Goal(5, 2);
        Flies(ViewOf(3, 4));
        KoGemPiece* powerup = Piece({Tag::Tappable, Tag::Burst, Tag::VBurst}, 0, 0, "Rocket");
        MoveResultTreeBuilder burst;
        burst.Created(burst.Root(), 0.0f, {2, 2, 0}, powerup, &Group({powerup}), {top});
        MoveResultTreeBuilder tree;
        auto* match = tree.Destroyed(tree.Root(), 0.0f, {3, 4, 0}, top, At(3, 4), makesBurst);
        // Two goal results under one destruction: the same piece counts for the conditions at
        // index 0 and 1. Although two items count it, it must be taken off its group just once, or
        // the piece below would lose its view.
        tree.Goal(match, 0.0f, "Goal", 0);
        tree.Goal(match, 0.0f, "Goal", 1);
        auto replay = Replay(tree, makesBurst ? burst.Root() : nullptr, hud);
        const Trace trace = Run(*replay);
        EXPECT_GT(trace.finished, 0);
        // Two more seconds after the controller has ended, so that a late clean-up which took the
        // wrong view off the board would show in the checks below.
        Frames(40, kDt);
        KoGemGroupView* left = board->GetViewForPosition(3, 4, 0);
        EXPECT_NE(left, nullptr);
        // A null view is recorded as a failure above without leaving the test, so the controllers
        // are still killed at the end of the case.
        if (left != nullptr) {
            EXPECT_EQ(left->GetNumberOfPieces(), 1);
            EXPECT_NE(left->GetViewForPiece(below), nullptr);
            EXPECT_EQ(left->GetViewForPiece(top), nullptr);
        }
        EXPECT_EQ(Item(0).GetPartialProgress(), 1.0f);
        EXPECT_EQ(Item(1).GetPartialProgress(), 1.0f);
        EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
        puzzle->KillAllMatchControllers();
    }
}

TEST_F(KoMatchControllerGoalTest, ACreationWithGoalProgressCountsWhenItsPieceIsPutOnTheBoard) {
    Render();
    Goal(1);
    KoGemPiece* made = Piece({Tag::Red}, 0, 0, "Made");
    KoGemGroup& owner = Group({made});
    MoveResultTreeBuilder tree;
    // The creation is due at 0.2 s, which is frame 4 at 0.05 s a frame; the goal may become
    // presentable at frame 4 or 5. The new piece belongs to a group that was not put on the
    // logic's board, so its view can come from the replay alone.
    auto* created = tree.Created(tree.Root(), 0.2f, {2, 2, 0}, made, &owner);
    tree.Goal(created, 0.0f, "Goal", 0);
    auto replay = Replay(tree, nullptr, hud);
    // Waiting to be created holds the goal presentation but not the turn.
    EXPECT_TRUE(replay->IsReadyToAdvance());
    EXPECT_FALSE(replay->IsReadyForGoalPresent());
    EXPECT_EQ(Item().GetPartialProgress(), 0.0f);
    const Trace trace = Run(*replay);
    ASSERT_EQ(trace.states.size(), 1u);
    EXPECT_EQ(trace.states[0], (States{State::WaitingToCreate, State::Done}));
    EXPECT_GE(trace.readyForGoal * kDt, 0.2f - 1e-4f);
    EXPECT_LE(trace.readyForGoal * kDt, 0.2f + kDt + 1e-4f);
    EXPECT_EQ(Item().GetPartialProgress(), 1.0f);
    EXPECT_EQ(ItemAnimation(), "GoalItemCompleted");
    // The replay puts the owner group itself on the square, not a copy, and the view is then found
    // under the address of the created piece.
    ASSERT_TRUE(board->HasGemAt({2, 2, 0}, &owner));
    EXPECT_NE(board->GetViewForPosition(2, 2, 0)->GetViewForPiece(made), nullptr);
    // The test's group template has no IdleBoard look; nothing else is reported.
    for (const std::string& message : assertions)
        EXPECT_NE(message.find("No animation set in inspector for IdleBoard"), std::string::npos) << message;
}

class KoMatchControllerRocketTest : public KoMatchControllerTest {
protected:
    void SetUp() override {
        KoMatchControllerTest::SetUp();
        rocket = Piece({Tag::Tappable, Tag::Burst, Tag::VBurst}, 0, 0, "Rocket");
        // The rocket takes the place of the red piece before Render, so it has a view from which
        // it can be fired. The column above it, rows 3 to 0, keeps its red pieces as targets for
        // RocketUp.
        Put(3, 4, {rocket});
    }
    KoGemPiece* rocket = nullptr;
};

TEST_F(KoMatchControllerRocketTest, ARocketOfTravelTenUpwardFliesHalfASecondAfterItsDelayAndShowsEachHit) {
    Render();
    MoveResultTreeBuilder tree;
    auto* fired =
        tree.Fired(tree.Root(), 0.1f, {3, 4, 0}, rocket, At(3, 4), {ProjectileType::RocketUp}, {{0, 0, 0}}, 7);
    // Two hits replayed in the same step.
    auto* first = tree.Hit(fired, 0.05f, {3, 3, 0}, At(3, 3), Top(3, 3), 7);
    tree.Destroyed(first, 0.0f, {3, 3, 0}, Top(3, 3), At(3, 3));
    auto* second = tree.Hit(fired, 0.05f, {3, 2, 0}, At(3, 2), Top(3, 2), 7);
    tree.Destroyed(second, 0.0f, {3, 2, 0}, Top(3, 2), At(3, 2));
    auto match = Replay(tree);
    const double start = platform::Time::GetTime();
    ASSERT_EQ(board->ActiveRocketCount(), 1);
    // Rockets are filed under the number given last to Fired and repeated in each Hit. A hit finds
    // its rocket through this number and not through its place in the tree.
    ASSERT_EQ(match->ActiveRockets().count(7), 1u);
    const auto& record = match->ActiveRockets().at(7);
    EXPECT_NEAR(record.StartTime - start, 0.1, 1e-4);
    EXPECT_NEAR(record.EndTime - record.StartTime, 0.5, 1e-4);
    KoRocketAnimator* animator = board->GetRocket(7);
    ASSERT_NE(animator, nullptr);
    // Frame by frame: the hits still to be shown and the rocket's animation.
    // Both hits land in one step; the rocket shows one impact per step.
    std::vector<std::pair<int, std::string>> frames;
    double gone = -1.0;
    for (int frame = 0; frame < 40 && gone < 0.0; ++frame) {
        Frames(1, kDt);
        // The animator belongs to the rocket, so its animation name is read only in the branch
        // where the rocket is still on the board.
        if (board->ActiveRocketCount() == 0)
            gone = platform::Time::GetTime() - start;
        else
            frames.emplace_back(static_cast<int>(match->ActiveRockets().at(7).ImpactTimes.size()),
                                animator->GetCurrentAnimationName());
    }
    EXPECT_NEAR(gone, 0.6, kDt + 1e-4);
    std::size_t shown = 0;
    while (shown < frames.size() && frames[shown].first == 0) ++shown;
    ASSERT_LT(shown + 1, frames.size());
    // Trace: both hits add their impact time in one step, so two are pending. The same step plays
    // one of them, leaving 1 with "Impact" showing; the next step plays the other and leaves 0.
    // Two hits at once thus give two impacts, one frame apart.
    EXPECT_EQ(frames[shown], (std::pair<int, std::string>{1, "Impact"}));
    EXPECT_EQ(frames[shown + 1], (std::pair<int, std::string>{0, "Impact"}));
}

TEST_F(KoMatchControllerRocketTest, AProjectileHitWaitsForItsTimeThenPlaysOnTheHitPiece) {
    Render();
    for (int y : {1, 2}) {
        // The hit and match clips last two frames each, long enough for the trace to see them.
        Lasts(ViewOf(3, y), PieceState::HitByBurst, 0.1f);
        Lasts(ViewOf(3, y), PieceState::FullyMatched, 0.1f);
    }
    MoveResultTreeBuilder tree;
    auto* fired =
        tree.Fired(tree.Root(), 0.0f, {3, 4, 0}, rocket, At(3, 4), {ProjectileType::RocketUp}, {{0, 0, 0}}, 4);
    // The rocket destroys the piece at (3, 2) and only hits the one at (3, 1).
    auto* destroying = tree.Hit(fired, 0.2f, {3, 2, 0}, At(3, 2), Top(3, 2), 4);
    auto* destroyed = tree.Destroyed(destroying, 0.0f, {3, 2, 0}, Top(3, 2), At(3, 2));
    auto* hitOnly = tree.Hit(fired, 0.3f, {3, 1, 0}, At(3, 1), Top(3, 1), 4);
    auto match = Replay(tree);
    // The destroyed piece is tracked through its destruction, which takes in the hit: it waits,
    // shows the hit, matches and flies off. The piece that is just hit has no follow-up, so its
    // record goes straight from waiting to Done.
    std::map<const KoMoveResults*, States> expected{
        {destroyed,
         {State::WaitingToHitByPowerup, State::HitByPowerup, State::Matching, State::NonGoalAnimating, State::Done}},
        // Its hit is played and IdleBoard queued after it: nothing to wait for.
        {hitOnly, {State::WaitingToHitByPowerup, State::Done}},
    };
    // Taken before the run, in record order, so that event i can be matched with trace.states[i]
    // after the controller has ended, whatever has become of its records by then.
    std::vector<const KoMoveResults*> events;
    for (const auto& record : match->AllMatches()) events.push_back(record.Event());
    KoGemPieceView* hitView = ViewOf(3, 1);
    double hitAt = -1.0;
    const double start = platform::Time::GetTime();
    const Trace trace = Run(*match, 400, [&] {
        if (hitAt < 0.0 && hitView->Animators[0]->GetCurrentAnimationName() == "HitByBurst")
            hitAt = platform::Time::GetTime() - start;
    });
    EXPECT_NEAR(hitAt, 0.3, kDt + 1e-4);
    EXPECT_EQ(ViewOf(3, 1), hitView);
    int checked = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        auto found = expected.find(events[i]);
        if (found == expected.end()) continue;
        EXPECT_EQ(trace.states[i], found->second) << i;
        ++checked;
    }
    EXPECT_EQ(checked, 2);
    // The turn waits for the last hit and its animation.
    EXPECT_GE(trace.readyToAdvance * kDt, 0.3f + 0.1f - 1e-4f);
    EXPECT_GT(trace.finished, 0);
    EXPECT_TRUE(assertions.empty()) << ::testing::PrintToString(assertions);
}

TEST_F(KoMatchControllerRocketTest, ABlockedRocketIsDestroyedWhenItsBlockedAnimationEnds) {
    Render();
    MoveResultTreeBuilder tree;
    auto* fired =
        tree.Fired(tree.Root(), 0.0f, {3, 4, 0}, rocket, At(3, 4), {ProjectileType::RocketUp}, {{0, 0, 0}}, 3);
    // The final argument marks the hit as blocked. The rocket stops there and goes away after its
    // blocked animation, at about 0.1 + 0.25 = 0.35 s, which the window below tells apart from a
    // full flight.
    tree.Hit(fired, 0.1f, {3, 3, 0}, At(3, 3), Top(3, 3), 3, true);
    auto match = Replay(tree);
    const double start = platform::Time::GetTime();
    double gone = -1.0;
    for (int frame = 0; frame < 40 && gone < 0.0; ++frame) {
        Frames(1, kDt);
        if (board->ActiveRocketCount() == 0) gone = platform::Time::GetTime() - start;
    }
    // Blocked at 0.1 s, its animation of 0.25 s, well before the 0.5 s of travel.
    EXPECT_GT(gone, 0.3);
    EXPECT_LT(gone, 0.5);
}

TEST_F(KoMatchControllerRocketTest, AnOriginOffTheBoardGivesNoRocketButItsHitsMakeAnEmptyRecord) {
    Render();
    MoveResultTreeBuilder tree;
    auto* fired =
        tree.Fired(tree.Root(), 0.0f, {3, 4, 0}, rocket, At(3, 4), {ProjectileType::RocketLeft}, {{-9, 0, 0}}, 5);
    // The offset of -9 puts the origin at x = 3 - 9 = -6, so no rocket can be made. The hit still
    // refers to number 5 and needs something to attach to: a record without an animator, of type
    // Other. The replay has to end even though no rocket will play that hit.
    tree.Hit(fired, 0.0f, {2, 4, 0}, At(2, 4), Top(2, 4), 5);
    auto match = Replay(tree);
    EXPECT_EQ(board->ActiveRocketCount(), 0);
    ASSERT_EQ(match->ActiveRockets().count(5), 1u);
    const auto& record = match->ActiveRockets().at(5);
    EXPECT_FALSE(record.Animator.IsSet());
    EXPECT_EQ(record.ProjectileType, ProjectileType::Other);
    const Trace trace = Run(*match);
    EXPECT_GT(trace.finished, 0);
}

TEST_F(KoMatchControllerRocketTest, KillingStopsTheReplayDisposesTheTreeOnceAndLeavesNoRocket) {
    Render();
    MoveResultTreeBuilder tree;
    auto* fired =
        tree.Fired(tree.Root(), 0.0f, {3, 4, 0}, rocket, At(3, 4), {ProjectileType::RocketUp}, {{0, 0, 0}}, 1);
    tree.Hit(fired, 0.3f, {3, 1, 0}, At(3, 1), Top(3, 1), 1);
    KoMoveResults* root = tree.Root();
    auto match = Replay(tree);
    Frames(2, kDt);
    ASSERT_EQ(board->ActiveRocketCount(), 1);
    // Killing must not change what the controller says about readiness. The value is compared with
    // the one from just before, whatever that was.
    const bool readyBefore = match->IsReadyToAdvance();
    puzzle->KillAllMatchControllers();
    EXPECT_TRUE(puzzle->MatchControllers().empty());
    EXPECT_FALSE(match->IsRunning());
    EXPECT_EQ(match->IsReadyToAdvance(), readyBefore);
    EXPECT_TRUE(root->IsDisposed());
    EXPECT_EQ(board->ActiveRocketCount(), 0);
    EXPECT_TRUE(match->AllMatches().empty());
    // The controller is already stopped and its tree disposed; a second kill has to do nothing, as
    // the puzzle controller and a holder of the pointer may both ask for it.
    match->KillCoroutine();
    // One second, past both the pending hit at 0.3 s and the flight of 0.5 s, so a step left
    // behind would have had time to act on the board.
    Frames(20, kDt);
    EXPECT_EQ(board->ActiveRocketCount(), 0);
}

// ---- gold of the victory cash-in ----

// The victory roll-up as the match controller sees it: a coin template, the
// panel the coins fly to and a record of every call, by frame.
class RecordingRollup : public KoRollupDialog {
public:
    class Animator : public KoRollupAnimator {
    public:
        // Notes the frame, state and delay and lets the caller go on at once, so no animation
        // length of the dialog enters the coin timings.
        VoYieldRef<> StartState(AnimationState state, float delay) override {
            Started.emplace_back(*Frame, state, delay);
            return VoYield::ContinueImmediately();
        }
        // Returns what the test has set and not what was started last. This is how a case pretends
        // that the roll-up is busy with an animation of its own.
        const std::string& GetCurrentAnimationName() const override { return Current; }

        // Points at the fixture's frame counter. It has to be set before the first call, as each
        // recorded call reads through it.
        const int* Frame = nullptr;
        std::string Current;
        std::vector<std::tuple<int, AnimationState, float>> Started;
    };

    // Adds without a limit and leaves the base class's own sum alone; the limit of the real dialog
    // is tested by calling the base method explicitly.
    void AddExpectedGold(int amount) override {
        Expected += amount;
        ExpectedAt.push_back(*Frame);
    }
    KoGoldCoinAnimator* MakeGoldCoin(platform::Vector3 position) override {
        auto object = platform::Instantiate(*CoinTemplate);
        object->SetPosition(position);
        auto coin = object->GetComponent<KoGoldCoinAnimator>();
        // Kept as a reference that turns null when the coin is destroyed. The tests use this to
        // see which coins still fly and to find the one that is just arriving.
        Coins.emplace_back(coin);
        MadeAt.emplace_back(*Frame, position);
        return coin.get();
    }
    platform::SceneObject* NewGoldPanel() const override { return Panel.get(); }
    int GetNewGoldAmount() const override { return Amount; }
    void SetNewGoldAmount(int amount) override {
        Amount = amount;
        // Where the coin that pays it has got to: the oldest one left, as
        // the ones before it went at the end of their frames.
        platform::Vector3 coinAt{-1.0f, -1.0f, -1.0f};
        for (const auto& coin : Coins)
            if (KoGoldCoinAnimator* live = coin.Get()) {
                coinAt = live->GetSceneObject()->GetPosition();
                break;
            }
        AmountsAt.emplace_back(*Frame, amount);
        ArrivedAt.push_back(coinAt);
    }
    KoRollupAnimator* RollupAnimator() override { return &RollupAnimatorDouble; }
    // Left empty on purpose of the double: the dialog's own fields are not filled in here, so its
    // normal wake is not run.
    void DoAwake() override {}

    const int* Frame = nullptr;
    std::shared_ptr<platform::SceneObject> CoinTemplate;
    std::shared_ptr<platform::SceneObject> Panel;
    Animator RollupAnimatorDouble;
    int Expected = 0;
    int Amount = 0;
    std::vector<int> ExpectedAt;
    std::vector<std::pair<int, platform::Vector3>> MadeAt;
    std::vector<std::pair<int, int>> AmountsAt;
    std::vector<platform::Vector3> ArrivedAt;
    std::vector<platform::Ref<KoGoldCoinAnimator>> Coins;
};

// A bomb at (3, 4) fired in the victory cash-in, on a level loaded from a
// small level record, hard or not; frames of 0.01 s from the replay on.
class KoMatchControllerGoldTest : public KoMatchControllerTest {
protected:
    // Coins start two hundredths of a second apart, so at this length a launch falls on every
    // second frame and the counts can be exact.
    static constexpr float kGoldDt = 0.01f;

    // The level of the logic the board is laid on.
    void Level(bool hard) {
        auto level = std::make_shared<KoConfigLevel>("Gold", "Config/Puzzles");
        level->DecodeJson(
            std::string(R"({"LevelName": "Gold", "InitialSpins": 5, "IsHard": )") + (hard ? "true" : "false") + R"(,
            "GemMixTable": {"Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]},
                            "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]}},
            "ReelMixNames": ["Reel"], "BoardMixNames": ["Board"],
            "EventTable": {"Start": {"Conditions": [{"_type": "LevelStart", "_value": {}}]}}})",
            VoValueSource::AppBundle);
        ASSERT_EQ(level->DecodeException(), nullptr);
        KoGameLogic::Settings settings;
        // On in both cases, so that the IsHard entry of the level record alone decides whether the
        // level is hard.
        settings.UseHardLevelSettings = true;
        // The board view of an earlier case may still point into the old logic.
        if (logic) retired.push_back(logic);
        logic = std::make_shared<KoGameLogic>();
        logic->LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromConfigLevel(level)), settings);
        ASSERT_EQ(logic->IsHardLevel(), hard);
        // The entries point to groups of the logic that was just replaced, so they are dropped
        // before the board of the new one is filled.
        cells.clear();
        for (int x = 0; x < kColumns; ++x)
            for (int y = 0; y < kRows; ++y) Put(x, y, {Piece({Tag::Red})});
    }

    // The game config with this many coins per area burst (the rest as laid).
    void AreaBurstGold(int coins) {
        // The whole config is written again because it replaces the one already laid; the view
        // table must be in it, or the pieces would have no templates. The loaded assets and the
        // cached parse are then dropped, since otherwise the old number would still be read, and
        // the mixer is provided afresh.
        folders.Packaged("Config/PelloraConfig.voconfig",
                         std::string(R"({"MasterViewTable": {"Entries": [)") + kTable +
                             R"(], "FallbackAsset": "g-gem"}, "GoldForConvertingAreaBurst": )" + std::to_string(coins) +
                             "}");
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        ProvideMixer();
    }

    // Coins that rise and fall for 0.05 s, then slide 20 units a second.
    std::shared_ptr<RecordingRollup> Rollup() {
        auto rollup = Make<RecordingRollup>("Rollup", nullptr);
        // Dialog and animator double share the fixture's counter, so their recorded frames are
        // directly comparable.
        rollup->Frame = &frame;
        rollup->RollupAnimatorDouble.Frame = &frame;
        rollup->Panel = platform::SceneObject::Create("New Gold", scene.get());
        rollup->Panel->SetPosition({1.0f, 9.0f, 0.0f});
        rollup->CoinTemplate = platform::MakeTemplate([] {
            auto root = platform::SceneObject::Create("Coin");
            // The coin stays inactive until its clips and settings are in place, so that it wakes
            // with its fields filled.
            root->SetActive(false);
            auto coin = root->AddComponent<KoGoldCoinAnimator>();
            const auto still = [](const std::string& name, float length) {
                return Data(std::make_shared<platform::AnimationClip>(name, length, false,
                                                                      [](platform::SceneObject&, float) {}));
            };
            coin->Data(KoGoldCoinAnimator::AnimationState::Arcing) = still("arcing", 0.05f);
            coin->Data(KoGoldCoinAnimator::AnimationState::Flying) = still("flying", 0.1f);
            coin->Data(KoGoldCoinAnimator::AnimationState::Arrived) = still("arrived", 0.03f);
            auto settings = std::make_shared<VoSliderSettings>();
            settings->SlideSpeed = 20.0f;
            settings->EaseIn = settings->EaseOut = false;
            coin->SpinsSliderSettings = settings;
            // Rising at 2 under gravity 80, the coin turns after 0.025 s and is back at its
            // starting height after 0.05 s: 2 * 0.05 - 40 * 0.0025 = 0. The arc takes five frames
            // and the slide starts level with the bomb.
            coin->_yInitialVelocity = 2.0f;
            coin->_gravity = 80.0f;
            coin->_duration = 0.05f;
            root->SetActive(true);
            return root;
        });
        return rollup;
    }

    // Replays the bomb's destruction with the roll-up; runs frames until the
    // controller and every coin are done (at most `bound`).
    void CashIn(KoGemPiece* piece, const std::shared_ptr<RecordingRollup>& dialog, int bound = 200) {
        RecordingRollup& rollup = *dialog;
        MoveResultTreeBuilder tree;
        tree.Destroyed(tree.Root(), 0.0f, {3, 4, 0}, piece, At(3, 4));
        // The counter is the fixture's member, not a local. It is 0 while Replay creates the
        // controller, so a coin launched in that first step is recorded at frame 0.
        frame = 0;
        auto match = Replay(tree, nullptr, nullptr, dialog);
        ASSERT_NE(match, nullptr);
        for (frame = 1; frame <= bound; ++frame) {
            Frames(1, kGoldDt);
            const bool flying = std::any_of(rollup.Coins.begin(), rollup.Coins.end(),
                                            [](const auto& coin) { return coin.Get() != nullptr; });
            // All three conditions are needed: the controller may end while coins are in the air,
            // and a gap between two coins may leave none in the air while more are due. A loop
            // that runs out leaves the counter at bound + 1, which the check below catches.
            if (!match->IsRunning() && !flying && rollup.Amount == rollup.Expected) break;
        }
        ASSERT_LE(frame, bound);
    }

    int frame = 0;
    std::vector<std::shared_ptr<KoGameLogic>> retired;
};

TEST_F(KoMatchControllerGoldTest, AnAreaBurstPaysItsCoinsTwoHundredthsApartDoubledOnAHardLevel) {
    using RollupState = KoRollupAnimator::AnimationState;
    struct Case {
        bool hard;
        int configured;  // 0: the config's default
        std::string playing;
        int coins;
        bool receives;
    };
    // An area burst pays one coin by default. A hard level doubles that to 2, and the configured 3
    // becomes 6. The busy states change whether the roll-up reacts, not how many coins are paid.
    const std::vector<Case> cases{
        {true, 0, "", 2, true},
        {false, 0, "ConvertingGoldSmall", 1, true},
        // While the roll-up shows or dismisses its own award, coins count silently.
        {true, 0, "ShowVictoryRollup", 2, false},
        {true, 0, "AwardingGoldSmall", 2, false},
        {true, 0, "AwardingGoldMedium", 2, false},
        {true, 0, "AwardingGoldLarge", 2, false},
        {true, 0, "DismissRollupDialog", 2, false},
        // Last: the config stays changed for the rest of the test.
        {true, 3, "ReceivingSingleCoin", 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.hard << " " << c.configured << " " << c.playing);
        if (c.configured > 0) AreaBurstGold(c.configured);
        Level(c.hard);
        KoGemPiece* bomb = Piece({Tag::Tappable, Tag::Burst, Tag::ABurst}, 0, 0, "Bomb");
        Put(3, 4, {bomb});
        Render();
        // Read before the replay, as the bomb's view is gone from the square afterwards.
        const platform::Vector3 source = board->GetViewForPosition(3, 4, 0)->GetSceneObject()->GetPosition();
        auto rollup = Rollup();
        rollup->RollupAnimatorDouble.Current = c.playing;
        CashIn(bomb, rollup);

        // Frame by frame: a coin is expected and made every second frame of
        // 0.01 s, from the replay's first step on, all at the bomb.
        std::vector<int> launches;
        // Two frames of 0.01 s between coins: three coins would start at frames 0, 2 and 4.
        for (int i = 0; i < c.coins; ++i) launches.push_back(2 * i);
        EXPECT_EQ(rollup->ExpectedAt, launches);
        ASSERT_EQ(rollup->MadeAt.size(), static_cast<std::size_t>(c.coins));
        for (const auto& [at, position] : rollup->MadeAt) {
            EXPECT_EQ(position.x, source.x);
            EXPECT_EQ(position.y, source.y);
        }
        EXPECT_EQ(rollup->Expected, c.coins);
        // Each arrival counts one more, at the panel, in the order of launch
        // and as far apart as the launches.
        ASSERT_EQ(rollup->AmountsAt.size(), static_cast<std::size_t>(c.coins));
        // The time of flight is measured on the first coin, not assumed, and then demanded of all
        // the others. It must exceed the five frames of the arc, since the slide to the panel
        // comes on top.
        const int flight = rollup->AmountsAt[0].first - rollup->MadeAt[0].first;
        EXPECT_GT(flight, 5);
        for (int i = 0; i < c.coins; ++i) {
            // Example: with a flight of f frames, the second coin starts at frame 2, arrives at 2
            // + f and raises the amount to 2. Coins that overtook each other or were counted
            // together would break this.
            EXPECT_EQ(rollup->AmountsAt[i], (std::pair<int, int>{launches[i] + flight, i + 1})) << i;
            EXPECT_NEAR(rollup->ArrivedAt[i].x, 1.0f, 1e-4f) << i;
            EXPECT_NEAR(rollup->ArrivedAt[i].y, 9.0f, 1e-4f) << i;
        }
        EXPECT_EQ(rollup->Amount, c.coins);
        // The roll-up plays a single coin's arrival for each, at once, unless it is busy.
        std::vector<std::tuple<int, RollupState, float>> receives;
        if (c.receives)
            for (int i = 0; i < c.coins; ++i)
                receives.emplace_back(launches[i] + flight, RollupState::ReceivingSingleCoin, 0.0f);
        EXPECT_EQ(rollup->RollupAnimatorDouble.Started, receives);
        for (const auto& coin : rollup->Coins) EXPECT_EQ(coin.Get(), nullptr);
        puzzle->KillAllMatchControllers();
    }
}

TEST_F(KoMatchControllerGoldTest, ATappedPieceWithoutAPowerupTagPaysNothing) {
    Level(true);
    KoGemPiece* tapped = Piece({Tag::Tappable}, 0, 0, "Tapped");
    Put(3, 4, {tapped});
    Render();
    auto rollup = Rollup();
    // With nothing expected and no coin made, the amounts are equal at 0 from the start, so CashIn
    // returns as soon as the controller ends.
    CashIn(tapped, rollup);
    EXPECT_TRUE(rollup->ExpectedAt.empty());
    EXPECT_TRUE(rollup->MadeAt.empty());
    EXPECT_TRUE(rollup->AmountsAt.empty());
    EXPECT_TRUE(rollup->RollupAnimatorDouble.Started.empty());
}

// Gold at the int limit: the doubled payout and the count of arrived coins
// stop at the largest int (the logic's award saturates the same way).
TEST_F(KoMatchControllerGoldTest, PayoutsAndCountsAtTheIntLimitSaturate) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // Doubling the largest int for the hard level would overflow; the payout has to stop at that
    // value instead.
    AreaBurstGold(kMax);
    Level(true);
    KoGemPiece* bomb = Piece({Tag::Tappable, Tag::Burst, Tag::ABurst}, 0, 0, "Bomb");
    Put(3, 4, {bomb});
    Render();
    auto rollup = Rollup();
    // The base gold is counted already.
    rollup->Amount = kMax;
    MoveResultTreeBuilder tree;
    tree.Destroyed(tree.Root(), 0.0f, {3, 4, 0}, bomb, At(3, 4));
    frame = 0;
    auto match = Replay(tree, nullptr, nullptr, rollup);
    ASSERT_NE(match, nullptr);
    // With so many coins due the replay would not end in any reasonable time, so a fixed number of
    // frames is run in place of CashIn. Launches fall on the even frames 0 to 100, which makes 51
    // coins.
    for (frame = 1; frame <= 100; ++frame) Frames(1, kGoldDt);
    // Coins go on coming, one every second frame, and the count stays at the limit.
    EXPECT_EQ(rollup->Expected, 51);
    ASSERT_FALSE(rollup->AmountsAt.empty());
    for (const auto& [at, amount] : rollup->AmountsAt) EXPECT_EQ(amount, kMax) << at;
    puzzle->KillAllMatchControllers();

    // The dialog's own sum of expected gold: the base gold, then a coin.
    rollup->KoRollupDialog::AddExpectedGold(kMax);
    rollup->KoRollupDialog::AddExpectedGold(1);
    EXPECT_EQ(rollup->GetExpectedGoldAmount(), kMax);
}

// ---- impact pushes ----

class KoMatchControllerPhysicsTest : public KoMatchControllerTest {
protected:
    // The pushes on one square's group view, in the order they were applied. An empty result can
    // mean no push or no view, so a check for emptiness says little about a square whose piece has
    // left.
    std::vector<platform::Vector2> Pushes(int x, int y) {
        std::vector<platform::Vector2> pushes;
        KoGemGroupView* view = board->GetViewForPosition(x, y, 0);
        if (view == nullptr) return pushes;
        for (const auto& record : view->BurstPhysics->GetForceLog()) pushes.push_back(record.vector);
        return pushes;
    }
    using Pushed = std::vector<platform::Vector2>;
};

TEST_F(KoMatchControllerPhysicsTest, RocketHitsPushTheHitSquareAndItsSidesAndSkipOffBoardNeighbours) {
    Render();
    MoveResultTreeBuilder tree;
    auto match = Replay(tree);
    // Rows grow downwards while a push's y grows upwards, so a rocket flying up pushes its square
    // by +16. The square to the right is pushed away by 16 in x; the one to the left would be at x
    // = -1 and is left out.
    match->RunRocketImpactPhysics(ProjectileType::RocketUp, {0, 3, 0}, 0.0f, false);
    EXPECT_EQ(Pushes(0, 3), (Pushed{{0.0f, 16.0f}}));
    EXPECT_EQ(Pushes(1, 3), (Pushed{{16.0f, 0.0f}}));
    // This call is delayed by 0.1 s and told to leave out the hit square itself. Nothing may be
    // pushed yet; after three frames, 0.15 s, the neighbour above has its push. The empty replay
    // ends in the meantime, so the delayed push must not depend on the controller still running.
    match->RunRocketImpactPhysics(ProjectileType::RocketRight, {4, 7, 0}, 0.1f, true);
    EXPECT_TRUE(Pushes(4, 6).empty());
    Frames(3, kDt);
    EXPECT_TRUE(Pushes(4, 7).empty());
    EXPECT_EQ(Pushes(4, 6), (Pushed{{0.0f, 16.0f}}));
    // A projectile without a direction of flight has no sides either, so it pushes nothing.
    match->RunRocketImpactPhysics(ProjectileType::Other, {2, 2, 0}, 0.0f, false);
    EXPECT_TRUE(Pushes(2, 2).empty());
    EXPECT_TRUE(Pushes(2, 1).empty());
}

TEST_F(KoMatchControllerPhysicsTest, LaserPushesSidesTwiceAsHardAsCornersAndNotItsOwnSquare) {
    Render();
    MoveResultTreeBuilder tree;
    auto match = Replay(tree);
    // Each push points away from (3, 3). Side squares get 8 along one axis and corner squares 4
    // along each of the two; the factor of two is therefore per component, as a corner push is
    // about 5.66 long.
    match->RunLaserImpactPhysics({3, 3, 0}, 0.0f);
    EXPECT_TRUE(Pushes(3, 3).empty());
    EXPECT_EQ(Pushes(3, 4), (Pushed{{0.0f, -8.0f}}));
    EXPECT_EQ(Pushes(2, 3), (Pushed{{-8.0f, 0.0f}}));
    EXPECT_EQ(Pushes(4, 3), (Pushed{{8.0f, 0.0f}}));
    EXPECT_EQ(Pushes(3, 2), (Pushed{{0.0f, 8.0f}}));
    EXPECT_EQ(Pushes(2, 4), (Pushed{{-4.0f, -4.0f}}));
    EXPECT_EQ(Pushes(4, 2), (Pushed{{4.0f, 4.0f}}));
}

TEST_F(KoMatchControllerPhysicsTest, AnAreaBurstInACornerPushesTheOnBoardDiamondSkippingInnerMatchedCells) {
    KoGemPiece* bomb = Piece({Tag::Tappable, Tag::Burst, Tag::ABurst}, 0, 0, "Bomb");
    Put(0, 0, {bomb});
    Render();
    // The matched neighbours stay on the board while the blast goes off.
    Lasts(ViewOf(1, 0), PieceState::FullyMatched, 1.0f);
    Lasts(ViewOf(3, 0), PieceState::FullyMatched, 1.0f);
    MoveResultTreeBuilder tree;
    tree.Destroyed(tree.Root(), 0.0f, {0, 0, 0}, bomb, At(0, 0));
    tree.Destroyed(tree.Root(), 0.0f, {1, 0, 0}, Top(1, 0), At(1, 0));
    tree.Destroyed(tree.Root(), 0.0f, {3, 0, 0}, Top(3, 0), At(3, 0));
    auto match = Replay(tree);
    // Reach is counted in steps along the rows and columns. (1, 0) is one step away and being
    // destroyed, so it is left out; (3, 0) is destroyed as well but lies on the ring three steps
    // away and is pushed.
    EXPECT_TRUE(Pushes(1, 0).empty());                 // inner and being destroyed
    EXPECT_EQ(Pushes(3, 0), (Pushed{{16.0f, 0.0f}}));  // the outer ring is pushed all the same
    EXPECT_EQ(Pushes(0, 1), (Pushed{{0.0f, -16.0f}}));
    ASSERT_EQ(Pushes(1, 1).size(), 1u);
    // Every push has length 16 and points away from the bomb. On the diagonal that is 16 /
    // sqrt(2), about 11.31, along each axis, with y negative because the square lies below.
    EXPECT_NEAR(Pushes(1, 1)[0].x, 16.0f / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(Pushes(1, 1)[0].y, -16.0f / std::sqrt(2.0f), 1e-4f);
    EXPECT_EQ(Pushes(0, 3), (Pushed{{0.0f, -16.0f}}));
    // Four steps away, just outside the reach of three. The last two checks show the diamond
    // shape: (2, 1) is three steps away and pushed, (2, 2) is four steps away and not, although it
    // would lie inside a square of the same reach.
    EXPECT_TRUE(Pushes(0, 4).empty());
    EXPECT_FALSE(Pushes(2, 1).empty());
    EXPECT_TRUE(Pushes(2, 2).empty());
}

}  // namespace
