// Move results: insertion in time order, start times, flattening with the
// exchange sort, damage search, per-kind resets on reuse, the debug dump,
// per-thread pools and the guarantee that no disposed node stays reachable.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "KoRulesTestSupport.h"
#include "engine/core/base/VoAssert.h"
#include "game/puzzle/board/KoPattern.h"
#include "game/puzzle/results/KoMoveResultsApplyPattern.h"
#include "game/puzzle/results/KoMoveResultsFalseMove.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/results/KoMoveResultsGemDamaged.h"
#include "game/puzzle/results/KoMoveResultsGemDestroyed.h"
#include "game/puzzle/results/KoMoveResultsGemGroupEmitted.h"
#include "game/puzzle/results/KoMoveResultsGemGroupMoved.h"
#include "game/puzzle/results/KoMoveResultsGoalProgress.h"
#include "game/puzzle/results/KoMoveResultsSetGoal.h"
#include "game/puzzle/results/KoMoveResultsSquareHitByBurst.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "game/puzzle/results/KoMoveResultsUIAction.h"

namespace {

using Reason = KoMoveResultsStateEntry::Reason;

// Takes a node from the calling thread's pool, so a test must give it back with Dispose. Disposing
// a root also disposes the nodes attached below it, so a test disposes just its roots and the
// nodes it left unattached. The time is relative to the parent, not to the start of the move.
KoMoveResultsStateEntry* Entry(float deltaTime, Reason reason = Reason::PlaceHolder) {
    return KoMoveResultsStateEntry::GetFromPool(deltaTime, reason);
}

// Runs each test with the debug checks on and collects assertion messages instead of acting on
// them, so a test can provoke a refusal, carry on and count the reports afterwards.
class KoMoveResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KoMoveResults::SetDebugChecks(true);
        // The hook captures this fixture by pointer, so it has to be removed in TearDown before
        // the fixture is destroyed; a later assertion would otherwise write into a dead vector.
        VoAssert::SetFailureHook([this](const std::string& message) { failures.push_back(message); });
    }
    void TearDown() override {
        VoAssert::SetFailureHook(nullptr);
        // The switch is static and outlives the test, so it is put back to off for whatever runs
        // next in the process.
        KoMoveResults::SetDebugChecks(false);
    }

    // One entry per reported assertion, in order. Tests compare the size with the number of
    // refusals they provoked, so an additional misuse in a test shows up as a wrong count.
    std::vector<std::string> failures;
    // Supplies the pieces and groups that result nodes refer to by pointer. Being a member, it
    // outlasts the test body, in which the trees are disposed.
    KoGemArena arena;
};

TEST_F(KoMoveResultsTest, ChildrenGoAfterEveryEarlierOrEqualTime) {
    KoMoveResults* root = Entry(0.0f);
    std::vector<KoMoveResults*> added;
    // Insertion walks past children whose time is not larger. The second 0.5 lands behind the
    // first, the second 0.2 between the first 0.2 and the 0.5s, NaN at the end, and 0.1 in front
    // because the 0.2 at the head stops it at once.
    for (float time : {0.5f, 0.2f, 0.5f, 0.2f, NAN, 0.1f}) {
        added.push_back(Entry(time));
        root->AddResultingAction(added.back());
    }
    std::vector<KoMoveResults*> order;
    for (int i = 0; i < root->GetNumberOfResultingActions(); ++i) order.push_back(root->ResultingAction(i));
    // A NaN stops no scan, so it stays last only until a smaller time arrives before it.
    EXPECT_EQ(order, (std::vector<KoMoveResults*>{added[5], added[1], added[3], added[0], added[2], added[4]}));
    EXPECT_EQ(added[0]->Parent, root);
    // Six children make 5 the last valid index, so 6 is the nearest one out of range. The read
    // returns null and reports exactly one failure.
    EXPECT_EQ(root->ResultingAction(6), nullptr);
    root->Dispose();
    EXPECT_TRUE(failures.size() == 1u) << "the out-of-range read is reported";
}

TEST_F(KoMoveResultsTest, TimesAfterANaNAndLongRunsOfOneTimeKeepTheirOrder) {
    KoMoveResults* root = Entry(0.0f);
    std::vector<KoMoveResults*> added;
    // Here the NaN lands in the middle of the list. 0.7 passes 0.5 and the NaN and goes last; 0.6
    // passes the same two and stops at 0.7; 0.9 goes last and 0.1 first. The result is 0.1, 0.5,
    // NaN, 0.6, 0.7, 0.9, so the times around a NaN still sort.
    for (float time : {0.5f, NAN, 0.7f, 0.6f, 0.9f, 0.1f}) {
        added.push_back(Entry(time));
        root->AddResultingAction(added.back());
    }
    std::vector<KoMoveResults*> order;
    for (int i = 0; i < root->GetNumberOfResultingActions(); ++i) order.push_back(root->ResultingAction(i));
    EXPECT_EQ(order, (std::vector<KoMoveResults*>{added[5], added[0], added[1], added[3], added[2], added[4]}));
    root->Dispose();

    // A pattern square stacked with a hundred thousand pieces adds them all
    // at one time: they attach in arrival order without a scan each.
    KoMoveResults* busy = Entry(0.0f);
    std::vector<KoMoveResults*> many;
    // Walking the list from the front for each insertion would take about five billion steps here
    // (100000 * 99999 / 2), so a change that drops the shortcut for times at the end of the list
    // shows up as a very slow test.
    for (int i = 0; i < 100000; ++i) {
        many.push_back(Entry(0.25f));
        busy->AddResultingAction(many.back());
    }
    ASSERT_EQ(busy->GetNumberOfResultingActions(), 100000);
    EXPECT_EQ(busy->ResultingAction(0), many.front());
    EXPECT_EQ(busy->ResultingAction(99999), many.back());
    busy->Dispose();
    EXPECT_TRUE(failures.empty());
}

TEST_F(KoMoveResultsTest, StartTimesSumFromTheRootDown) {
    KoMoveResults* root = Entry(0.1f);
    KoMoveResults* child = Entry(0.2f);
    KoMoveResults* grandchild = Entry(0.3f);
    KoMoveResults* stranger = Entry(0.0f);
    root->AddResultingAction(child);
    child->AddResultingAction(grandchild);
    // The comparison is exact, and float addition depends on its order, so the brackets matter:
    // the sum has to start at the root and work down. Summing from the leaf up may differ in the
    // last bit.
    EXPECT_EQ(grandchild->TotalTime(), (0.1f + 0.2f) + 0.3f);
    // The ancestor's own time is left out: from child to grandchild only the grandchild's 0.3
    // counts, and a node measured against itself gives 0.
    EXPECT_EQ(grandchild->GetTimeSince(child), 0.3f);
    EXPECT_EQ(grandchild->GetTimeSince(grandchild), 0.0f);
    // A node that is not an ancestor yields NaN rather than a number that could pass for a time.
    // It needs isnan, since NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(grandchild->GetTimeSince(stranger)));
    // The search starts at the node itself, so grandchild is its own answer although child and
    // root carry the same reason.
    EXPECT_EQ(grandchild->GetStateEntryAncestor(Reason::PlaceHolder), grandchild);
    // The reason is changed after attaching, so the lookup has to read the ancestors' current
    // values when it is called.
    child->As<KoMoveResultsStateEntry>()->Initiator = Reason::Spin;
    EXPECT_EQ(grandchild->GetStateEntryAncestor(Reason::Spin), child);
    EXPECT_EQ(grandchild->GetStateEntryAncestor(Reason::Matching), nullptr);
    root->Dispose();
    stranger->Dispose();
}

TEST_F(KoMoveResultsTest, MovedChildrenArriveAsDetachedChildrenAddedOneByOne) {
    // The same children moved, and detached then added one by one, onto
    // targets that already hold children: the same lists, parents and trees.
    std::vector<std::vector<int>> lists;
    std::vector<KoMoveResults*> roots;
    for (const bool moved : {true, false}) {
        KoMoveResults* from = Entry(0.0f);
        KoMoveResults* to = Entry(0.0f);
        roots.push_back(to);
        // The target already holds 0.3 and NaN, so arriving children must be merged into the list
        // and cannot simply be appended.
        to->AddResultingAction(Entry(0.3f));
        to->AddResultingAction(Entry(NAN));
        std::vector<KoMoveResults*> children;
        // The source sorts these to 0.0, 0.1, 0.3, 0.4, NaN. Added to the target in that order,
        // 0.0 and 0.1 go in front of its 0.3, while the arriving 0.3 passes both the equal time
        // and the NaN. Both rounds should therefore give the indices 0, 2, -1, -1, 4, 1, 3.
        for (float time : {0.0f, 0.4f, 0.1f, NAN, 0.3f}) {
            children.push_back(Entry(time));
            from->AddResultingAction(children.back());
        }
        // Gives one moved child a child of its own, so the dumps compared at the end also show
        // that a subtree travels with its top node.
        children.front()->AddResultingAction(Entry(0.2f));
        if (moved) {
            from->MoveResultingActionsTo(*to);
        } else {
            std::vector<KoMoveResults*> kept;
            // The pointers are copied first because detaching empties the source list, after which
            // the children could no longer be reached through it.
            for (int i = 0; i < from->GetNumberOfResultingActions(); ++i) kept.push_back(from->ResultingAction(i));
            from->DetachResultingActions();
            for (KoMoveResults* child : kept) to->AddResultingAction(child);
        }
        EXPECT_EQ(from->GetNumberOfResultingActions(), 0);
        std::vector<KoMoveResults*> list;
        for (int i = 0; i < to->GetNumberOfResultingActions(); ++i) list.push_back(to->ResultingAction(i));
        for (KoMoveResults* child : children) EXPECT_EQ(child->Parent, to);
        // Indices into this round's children, -1 for the target's own.
        std::vector<int> indexed;
        for (KoMoveResults* node : list) {
            const auto at = std::find(children.begin(), children.end(), node);
            indexed.push_back(at == children.end() ? -1 : static_cast<int>(at - children.begin()));
        }
        lists.push_back(indexed);
        EXPECT_TRUE(to->VerifyTree());
        // The source stays usable, and moving an empty list changes nothing.
        from->MoveResultingActionsTo(*to);
        // Two children of the target's own plus five moved ones make seven, and the second move
        // from the now empty source leaves that number alone.
        EXPECT_EQ(to->GetNumberOfResultingActions(), 7);
        from->Dispose();
    }
    // The two rounds use different nodes, so pointers cannot be compared. The indices compare the
    // order, and the dumps compare times and nesting; both roots stay alive until then for that
    // reason.
    EXPECT_EQ(lists[0], lists[1]);
    EXPECT_EQ(roots[0]->ToString(), roots[1]->ToString());

    // Onto itself the list stays as it was.
    KoMoveResults* self = Entry(0.0f);
    KoMoveResults* only = Entry(0.5f);
    self->AddResultingAction(only);
    self->MoveResultingActionsTo(*self);
    ASSERT_EQ(self->GetNumberOfResultingActions(), 1);
    EXPECT_EQ(self->ResultingAction(0), only);
    EXPECT_EQ(only->Parent, self);
    self->Dispose();
    for (KoMoveResults* root : roots) root->Dispose();
    EXPECT_TRUE(failures.empty());
}

TEST_F(KoMoveResultsTest, FlatteningSortsBreadthFirstOrderWithTheExchangeSort) {
    KoMoveResults* root = Entry(0.0f);
    EXPECT_EQ(root->GetFlattenedResultTree(), std::vector<KoMoveResults*>{root});
    KoMoveResults* a = Entry(2.0f);
    KoMoveResults* b = Entry(2.0f);
    KoMoveResults* c = Entry(1.0f);
    std::vector<KoMoveResults*> nodes = {a, b, c};
    // The first and last nodes trade places because 1 is less than 2, which carries a behind b.
    // Nodes with equal times can thus change their order, and code that relies on this sort must
    // not expect otherwise.
    KoMoveResults::StableSort(nodes);
    EXPECT_EQ(nodes, (std::vector<KoMoveResults*>{c, b, a}));

    root->AddResultingAction(a);
    root->AddResultingAction(b);
    KoMoveResults* late = Entry(0.5f);
    a->AddResultingAction(late);
    KoMoveResults* early = Entry(0.25f);
    root->AddResultingAction(early);
    // The sort key is the total time, not the node's own: late has 0.5 itself but starts at 2.0 +
    // 0.5 = 2.5, after a and b at 2.0. Sorting by own time would put it before them.
    EXPECT_EQ(root->GetFlattenedResultTree(), (std::vector<KoMoveResults*>{root, early, a, b, late}));
    root->Dispose();
    // This node was sorted but not attached, so disposing the root does not reach it.
    c->Dispose();
}

TEST_F(KoMoveResultsTest, DamageSearchFindsTheGroupDeepDownByIdentity) {
    KoGemGroup* group = rules_test::Group(arena, {rules_test::Piece(arena, {})});
    // Built exactly like the first group, so a search that compared contents instead of pointers
    // would confuse the two.
    KoGemGroup* other = rules_test::Group(arena, {rules_test::Piece(arena, {})});
    KoMoveResults* root = Entry(0.0f);
    KoMoveResults* middle = Entry(0.0f);
    KoMoveResults* lower = Entry(0.0f);
    root->AddResultingAction(middle);
    middle->AddResultingAction(lower);
    lower->AddResultingAction(KoMoveResultsSquareHitByBurst::GetFromPool(0.0f, {0, 0, 0}, group, nullptr, 0, 1));
    // A burst hit on a square names the group but does not count as damage to it; only the
    // destroyed and damaged piece results added below do.
    EXPECT_FALSE(root->HasDamagedGemGroup(group));
    lower->AddResultingAction(
        KoMoveResultsGemPieceDestroyed::GetFromPool(0.0f, KoMoveResultsGemPieceDestroyed::Reason::FullyMatched,
                                                    {0, 0, 0}, group->GetTopmostPiece(), group, nullptr));
    EXPECT_TRUE(root->HasDamagedGemGroup(group));
    EXPECT_FALSE(root->HasDamagedGemGroup(other));
    // Attached directly to the root, this covers the damaged kind, while the destroyed kind above
    // was found three levels down.
    root->AddResultingAction(KoMoveResultsGemPieceDamaged::GetFromPool(0.0f, 1, 0, {1, 1, 0}, other->GetTopmostPiece(),
                                                                       other, std::nullopt, std::nullopt));
    EXPECT_TRUE(root->HasDamagedGemGroup(other));
    root->Dispose();
}

TEST_F(KoMoveResultsTest, ReusedNodesComeBackReset) {
    KoGemGroup* group = rules_test::Group(arena, {rules_test::Piece(arena, {})});
    KoGemPiece* piece = group->GetTopmostPiece();
    using Destroyed = KoMoveResultsGemPieceDestroyed;
    KoMoveResults* root = Entry(0.0f);
    Destroyed* fired = Destroyed::GetFromPool(0.0f, Destroyed::Reason::FullyMatched, {0, 0, 0}, piece, group, nullptr);
    // Each optional field gets a value that differs from its reset state, so a field the reset
    // forgets would be visible after disposal.
    fired->MakesBurst = true;
    fired->BurstDirections = std::vector<Destroyed::ProjectileType>{Destroyed::ProjectileType::RocketUp};
    fired->BurstIDs = std::vector<int>{4};
    fired->BurstOriginOffsets = std::vector<VoPointInt3d>{{1, 0, 0}};
    root->AddResultingAction(fired);

    using Created = KoMoveResultsGemPieceCreated;
    Created* created = Created::GetFromPool(0.0f, Created::Reason::BoardRefill, {0, 0, 0}, piece, group, 0, nullptr);
    created->MakerPosition = {3, 3, 0};
    root->AddResultingAction(created);
    KoMoveResultsSquareHitByBurst* hit = KoMoveResultsSquareHitByBurst::GetFromPool(0.0f, {}, group, piece, 0, 1);
    hit->Blocked = true;
    root->AddResultingAction(hit);
    KoMoveResultsGemGroupEmitted* emitted = KoMoveResultsGemGroupEmitted::GetFromPool(0.0f, group, "Reds");
    root->AddResultingAction(emitted);

    KoMoveResults::SetDebugChecks(false);
    root->Dispose();
    // These checks read nodes that already sit in the pool, before they are handed out again. The
    // reset therefore has to happen on disposal; postponing it to the next GetFromPool would break
    // them.
    EXPECT_EQ(emitted->MixName(), "");
    EXPECT_FALSE(fired->MakesBurst);
    EXPECT_FALSE(fired->BurstDirections.has_value());
    EXPECT_FALSE(fired->BurstIDs.has_value());
    EXPECT_FALSE(fired->BurstOriginOffsets.has_value());

    Destroyed* again = Destroyed::GetFromPool(0.0f, Destroyed::Reason::SpunAway, {0, 0, 0}, piece, group, nullptr);
    // The pool must hand back the node disposed most recently for its kind, otherwise the checks
    // below would look at a different node and prove nothing about the reset.
    EXPECT_EQ(again, fired);
    EXPECT_EQ(again->Parent, nullptr);
    EXPECT_EQ(again->GetNumberOfResultingActions(), 0);
    EXPECT_FALSE(again->MakesBurst);
    Created* recreated = Created::GetFromPool(0.0f, Created::Reason::HopOn, {1, 1, 0}, piece, group, 0, nullptr);
    EXPECT_EQ(recreated, created);
    // The position was set to (3,3,0) in the first use, and GetFromPool takes no argument for it,
    // so only the reset can bring back (-1,-1,-1).
    EXPECT_EQ(recreated->MakerPosition, VoPointInt3d(-1, -1, -1));
    EXPECT_EQ(recreated->SourceMix, nullptr);
    EXPECT_FALSE(KoMoveResultsSquareHitByBurst::GetFromPool(0.0f, {}, nullptr, nullptr, 0, 2)->Blocked);
    again->Dispose();
    recreated->Dispose();
    hit->Dispose();
}

// The attach refusals hold without the debug checks too; reused nodes take
// new children in time order and the names they are given.
TEST_F(KoMoveResultsTest, RefusalsAndReuseWithoutTheDebugChecks) {
    KoMoveResults::SetDebugChecks(false);
    KoMoveResults* root = Entry(0.0f);
    KoMoveResults* other = Entry(0.0f);
    KoMoveResults* child = Entry(0.1f);
    KoMoveResults* stray = Entry(0.0f);
    KoMoveResults* pooled = Entry(0.0f);
    pooled->Dispose();
    root->AddResultingAction(child);
    root->AddResultingAction(nullptr);
    root->AddResultingAction(root);
    other->AddResultingAction(child);
    root->AddResultingAction(pooled);
    pooled->AddResultingAction(stray);
    // One report for each refused call: a null child, a node added to itself, a child that already
    // has a parent, a pooled child and a pooled parent. Only the first attachment went through.
    EXPECT_EQ(failures.size(), 5u);
    EXPECT_EQ(root->GetNumberOfResultingActions(), 1);
    EXPECT_EQ(other->GetNumberOfResultingActions(), 0);
    EXPECT_EQ(pooled->GetNumberOfResultingActions(), 0);
    EXPECT_EQ(stray->Parent, nullptr);
    stray->Dispose();
    other->Dispose();

    // A node whose list grew past its first room and one whose list did
    // not, each reused: it comes back childless and orders new children by time.
    for (int count : {7, 3}) {
        // Multiplying by 5 modulo 7 shuffles the times: seven children get 0, 5, 3, 1, 6, 4, 2
        // tenths and three get 0, 5, 3, so insertions also happen in the middle of the list.
        for (int i = 0; i < count; ++i) root->AddResultingAction(Entry(0.1f * static_cast<float>((i * 5) % 7)));
        root->Dispose();
        KoMoveResults* again = Entry(0.0f);
        // An ASSERT, because the next round goes on using root as a live node, which only holds if
        // the pool has just handed that same node out again.
        ASSERT_EQ(again, root);
        EXPECT_EQ(again->GetNumberOfResultingActions(), 0);
        std::vector<KoMoveResults*> added;
        for (float time : {0.3f, 0.1f, 0.2f, 0.1f, 0.0f}) {
            added.push_back(Entry(time));
            again->AddResultingAction(added.back());
        }
        std::vector<KoMoveResults*> order;
        for (int i = 0; i < again->GetNumberOfResultingActions(); ++i) order.push_back(again->ResultingAction(i));
        EXPECT_EQ(order, (std::vector<KoMoveResults*>{added[4], added[1], added[3], added[2], added[0]}));
        for (KoMoveResults* node : added) EXPECT_EQ(node->Parent, again);
        EXPECT_TRUE(again->VerifyTree());
    }
    root->Dispose();

    // A reused goal-progress node holds the name it was last given.
    for (const char* name : {"GoalClear", "GoalClear", "GoalRed", "", "GoalClear"}) {
        KoMoveResultsGoalProgress* progress = KoMoveResultsGoalProgress::GetFromPool(0.0f, name, 1, 2.0f, 3.0f);
        EXPECT_EQ(progress->EventName, name);
        progress->Dispose();
    }
    EXPECT_EQ(failures.size(), 5u);
}

TEST_F(KoMoveResultsTest, DebugDumpOfAFixedTree) {
    KoGemGroup* group = rules_test::Group(arena, {rules_test::Piece(arena, {})});
    KoGemPiece* piece = group->GetTopmostPiece();
    piece->DebugIdentifier = "RedNormal";
    // The identifier is assigned at run time, so the expected text is assembled around it instead
    // of being one fixed literal.
    const std::string id = std::to_string(group->DebugID);
    KoPattern pattern;
    pattern.Name = "Intro";

    KoMoveResults* root = Entry(0.0f, Reason::Matching);
    KoMoveResults* moved = KoMoveResultsGemGroupMoved::GetFromPool(
        0.25f, KoMoveResultsGemGroupMoved::Reason::ShotByPlayer, {2, 0, 0}, {2, 5, 0}, group, 12.5f);
    // Added first but printed fourth: the children at 0 and 0.1 are sorted ahead of its 0.25. The
    // two at 0 keep the order in which they were added.
    root->AddResultingAction(moved);
    moved->AddResultingAction(KoMoveResultsGemPieceDestroyed::GetFromPool(
        0.5f, KoMoveResultsGemPieceDestroyed::Reason::FullyMatched, {2, 5, 0}, piece, group, nullptr));
    root->AddResultingAction(KoMoveResultsGoalProgress::GetFromPool(1.0f, "Goal1", 0, 0.0f, 0.5f));
    root->AddResultingAction(
        KoMoveResultsUIAction::GetFromPool(0.0f, KoMoveResultsUIAction::Reason::BoardCell, {2, 5}));
    root->AddResultingAction(
        KoMoveResultsApplyPattern::GetFromPool(0.1f, {1, 2}, {0, -1}, &pattern, nullptr, 0.3f, true, false));
    root->AddResultingAction(KoMoveResultsFalseMove::GetFromPool(0.0f, KoMoveResultsFalseMove::Reason::NotOnBoard,
                                                                 {0, 0, 0}, {9, 9}, nullptr, nullptr));
    root->AddResultingAction(KoMoveResultsSetGoal::GetFromPool(2.0f, "Goal2"));

    // Each level is indented by four spaces, and the last line has no line break. Every line ends
    // with the node's own time and its total, so the destroyed piece shows 0.5 and 0.25 + 0.5 =
    // 0.75.
    const std::string expected =
        "KoMoveResultsStateEntry: Matching @0 (0 total)\n"
        "    KoMoveResultsUIAction: BoardCell @0 (0 total)\n"
        "    KoMoveResultsFalseMove: Reason: NotOnBoard, Target Position: (9,9) @0 (0 total)\n"
        "    KoMoveResultsApplyPattern: Pattern name: Intro, Target Position: (1,2), Board Slide: (0,-1) @0.1 (0.1 "
        "total)\n"
        "    KoMoveResultsGemGroupMoved: Reason: ShotByPlayer, Initial Position: (2,0,0), Final Position: (2,5,0) "
        "Piece ID: " +
        id +
        " Speed: 12.5 @0.25 (0.25 total)\n"
        "        KoMoveResultsGemPieceDestroyed: RedNormal. Reason: FullyMatched, Final Position: (2,5,0) @0.5 (0.75 "
        "total)\n"
        "    KoMoveResultsGoalProgress: Goal Name: Goal1Condition index: 0 Going from: 0 to: 0.5 @1 (1 total)\n"
        "    KoMoveResultsSetGoal: New Goal: Goal2 @2 (2 total)";
    EXPECT_EQ(root->ToString(), expected);
    root->Dispose();
}

TEST_F(KoMoveResultsTest, KindsAreTestedByTheirKindEnum) {
    KoMoveResults* node = KoMoveResultsSetGoal::GetFromPool(0.0f, "Goal");
    EXPECT_EQ(node->GetKind(), KoMoveResults::Kind::SetGoal);
    EXPECT_NE(node->As<KoMoveResultsSetGoal>(), nullptr);
    // Asking for the wrong kind gives null instead of a mistyped pointer, so callers can use As
    // both as the test and as the cast.
    EXPECT_EQ(node->As<KoMoveResultsStateEntry>(), nullptr);
    node->Dispose();
}

TEST_F(KoMoveResultsTest, ADisposedNodeIsNeverReachableFromALiveTree) {
    KoMoveResults* root = Entry(0.0f);
    KoMoveResults* child = Entry(0.1f);
    KoMoveResults* grandchild = Entry(0.2f);
    root->AddResultingAction(child);
    child->AddResultingAction(grandchild);

    // Disposing an attached subtree takes it out of its parent first.
    child->Dispose();
    EXPECT_EQ(root->GetNumberOfResultingActions(), 0);
    EXPECT_TRUE(child->IsDisposed());
    EXPECT_TRUE(grandchild->IsDisposed());
    EXPECT_TRUE(std::isnan(child->DeltaTime)) << "poisoned";
    EXPECT_TRUE(root->VerifyTree());

    // A pooled node cannot be attached, and a second dispose is ignored.
    root->AddResultingAction(grandchild);
    EXPECT_EQ(root->GetNumberOfResultingActions(), 0);
    child->Dispose();
    // The refused attachment and the repeated disposal each report once; the regular disposal of
    // the attached subtree reports nothing.
    EXPECT_EQ(failures.size(), 2u);

    // A node attached elsewhere is refused: one node is never in two trees.
    KoMoveResults* other = Entry(0.0f);
    KoMoveResults* shared = Entry(0.0f);
    root->AddResultingAction(shared);
    other->AddResultingAction(shared);
    EXPECT_EQ(other->GetNumberOfResultingActions(), 0);
    root->AddResultingAction(root);
    // Root has no parent, so a check for an existing parent would let this through. The refusal
    // has to come from noticing that root is already above shared.
    shared->AddResultingAction(root);
    EXPECT_EQ(shared->GetNumberOfResultingActions(), 0) << "a cycle is refused";

    // Detached children keep naming their parent until attached again.
    root->DetachAction(0);
    EXPECT_EQ(shared->Parent, root);
    // Shared still names root as its parent here, exactly as it did when other refused it earlier.
    // Whether a node may be attached therefore cannot be decided from Parent alone.
    other->AddResultingAction(shared);
    EXPECT_EQ(shared->Parent, other);
    EXPECT_TRUE(other->VerifyTree());

    // The pool hands out the two disposed nodes once each.
    KoMoveResults* first = Entry(0.0f);
    KoMoveResults* second = Entry(0.0f);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->IsDisposed());
    for (KoMoveResults* node : {root, other, first, second}) node->Dispose();
    // The two reports from before plus three refusals: shared offered to a second tree, root added
    // to itself and root added below its own child.
    EXPECT_EQ(failures.size(), 5u);
}

// Uses no fixture, so neither the debug checks nor the failure hook are set up; only the pools
// themselves are tested.
TEST(KoMoveResultsPoolTest, EveryThreadRecyclesItsOwnNodes) {
    KoMoveResultsStateEntry* mine = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::Spin);
    // Disposed before the worker starts, so the node is free to be taken. With a pool shared
    // between threads the worker could receive it, and the checks below would fail.
    mine->Dispose();
    const auto* mainPool = &KoMoveResultsStateEntry::Pool();
    const void* workerPool = nullptr;
    KoMoveResults* workerNode = nullptr;
    std::thread worker([&] {
        workerPool = &KoMoveResultsStateEntry::Pool();
        workerNode = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::Spin);
        workerNode->Dispose();
    });
    // Joining first makes the worker's writes visible here. Afterwards its two pointers are only
    // compared as addresses and not followed, since what they point to belonged to a thread that
    // has ended.
    worker.join();
    EXPECT_NE(workerPool, static_cast<const void*>(mainPool));
    EXPECT_NE(workerNode, mine) << "the main thread's pooled node stayed on the main thread";
    KoMoveResultsStateEntry* again = KoMoveResultsStateEntry::GetFromPool(0.0f, Reason::Spin);
    EXPECT_EQ(again, mine);
    again->Dispose();
}

}  // namespace
