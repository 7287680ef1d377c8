// The gem group and piece views: views built from the game config's view
// table, hits and meters set up from the piece, draw orders, the nested
// chain when pieces leave it, forces, delayed removal, skins, and removal
// without a pool manager.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GemViewsTestSupport.h"
#include "game/puzzle/views/KoGemSkinSelector.h"
#include "platform/engine/AnimationClock.h"

namespace {

using Tag = KoGemPiece::Tag;
using platform::SceneObject;

// Renders groups of gem pieces into views and checks the objects, meters and draw orders that
// result. Tests add piece templates, lay a view table that picks a template by the piece's tags,
// and render a group through a KoGemGroupView. The views of a group form a chain in which each
// hangs under the one above it, so attaching, detaching and removing must keep that chain whole.
// Timed behaviour, such as meter fills and delayed removal, is checked by stepping frames. Views
// that are taken out go to the pool manager if a test made one and are destroyed otherwise.
constexpr const char* kRedAndBlue =
    R"({"Class": "c", "Name": "Red", "PluralName": "Reds", "RequiredTags": ["Red"], "Template": "g-red"},)"
    R"({"Class": "c", "Name": "Blue", "PluralName": "Blues", "RequiredTags": ["Blue"], "Template": "g-blue"},)"
    R"({"Class": "c", "Name": "Ghost", "PluralName": "Ghosts", "RequiredTags": ["Green"], "Template": "g-ghost"})";

class KoGemGroupViewTest : public GemViewsTest {
protected:
    // Red pieces show "Red" (three hits), blue ones "Blue" (two), others the fallback (one).
    void LayDefaultTable(bool poolable = true) {
        // The three templates have different hit counts, so a view picked wrongly also shows a
        // wrong number of hits.
        AddTemplate("g-red", PieceTemplate({.name = "Red", .hits = 3, .poolable = poolable}));
        AddTemplate("g-blue", PieceTemplate({.name = "Blue", .hits = 2, .poolable = poolable}));
        AddTemplate("g-fallback", PieceTemplate({.name = "Fallback", .hits = 1, .poolable = poolable}));
        LayViewTable(kRedAndBlue, {"g-red", "g-blue", "g-fallback"}, "g-fallback");
    }
    // Cuts the object's name at the first space, and gives the whole name if there is none. It
    // tells the template only until SetNameForPosition renames the object.
    static std::string TemplateName(const KoGemPieceView& view) {
        std::string name = view.GetSceneObject()->GetName();
        return name.substr(0, name.find(' '));
    }
};

TEST_F(KoGemGroupViewTest, EveryPieceIsShownByTheTableAndAnUnloadableOrMissingViewFallsBack) {
    MakePoolManager();
    LayDefaultTable();
    auto view = MakeGroupView();
    KoGemGroup& group = Group({Piece({Tag::Red}), Piece({Tag::Blue}), Piece({Tag::Green}), Piece({Tag::Yellow})});
    view->RenderGem(group);
    ASSERT_EQ(view->GetNumberOfPieces(), 4);
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) names.push_back(TemplateName(*view->GetViewForPieceIndex(i)));
    // Green and Yellow reach the fallback by different ways, and each of them logs it, which gives
    // the two messages counted below.
    EXPECT_EQ(names, (std::vector<std::string>{"Red", "Blue", "Fallback", "Fallback"}));
    // The green rule's template cannot be loaded; yellow has no rule.
    EXPECT_EQ(LogCountOf("showing the fallback view"), 2);
    // Each view hangs under the one above it.
    EXPECT_EQ(view->GetViewForPieceIndex(0)->GetSceneObject()->GetParent(), view->ChildRoot());
    // The second view hangs under the first one's ChildRoot, the third under the second's, and so
    // on. Moving a view therefore carries along everything below it.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(view->GetViewForPieceIndex(i)->GetSceneObject()->GetParent(),
                  view->GetViewForPieceIndex(i - 1)->ChildRoot.Get());
    EXPECT_EQ(view->GetViewForPiece(group.GetPieceAt(1)), view->GetViewForPieceIndex(1));
    EXPECT_EQ(view->GetViewForPieceIndex(0)->GroupedVisuals[0].Get()->GetSortingLayerName(), "Resting Gems");
    EXPECT_TRUE(TakeAssertions().empty());
}

// A piece riding a square of a multi-square object without being one of its
// pieces (a golden frog hopped on) shows as the one-square piece it is; the
// object's own pieces show by their square of the object.
TEST_F(KoGemGroupViewTest, APieceOnASquareOfAnObjectShowsAsItselfAndTheObjectsPiecesByTheirSquare) {
    MakePoolManager();
    AddTemplate("g-red", PieceTemplate({.name = "Red"}));
    AddTemplate("g-blue", PieceTemplate({.name = "Blue"}));
    AddTemplate("g-fallback", PieceTemplate({.name = "Fallback"}));
    LayViewTable(
        R"({"Class": "c", "Name": "Red", "PluralName": "Reds", "RequiredTags": ["Red"], "Template": "g-red"},)"
        R"({"Class": "c", "Name": "Side", "PluralName": "Sides", "RequiredTags": ["Blue"], "TopLeftCorner": false,)"
        R"( "Template": "g-blue"})",
        {"g-red", "g-blue", "g-fallback"}, "g-fallback");
    // The blue row asks not to be the top left corner. So on square (0,0) the part finds no row
    // and shows the fallback, while on (1,0) and (1,1) it shows Blue.
    for (const VoPointInt2d square : {VoPointInt2d(0, 0), VoPointInt2d(1, 0), VoPointInt2d(1, 1)}) {
        SCOPED_TRACE(square.ToString());
        KoGemPiece* rider = Piece({Tag::Red});
        KoGemPiece* part = Piece({Tag::Blue});
        // The same size as the group's marks this piece as part of the object. The rider keeps its
        // own size and is looked up as a single square.
        part->GroupSize = {2, 2};
        KoGemGroup& group = Group({rider, part});
        group.GroupSize = {2, 2};
        group.PositionInGroup = square;
        const std::string partShown = square == VoPointInt2d(0, 0) ? "Fallback" : "Blue";

        auto rendered = MakeGroupView();
        rendered->RenderGem(group);
        ASSERT_EQ(rendered->GetNumberOfPieces(), 2);
        EXPECT_EQ(TemplateName(*rendered->GetViewForPieceIndex(0)), "Red");
        EXPECT_EQ(TemplateName(*rendered->GetViewForPieceIndex(1)), partShown);

        // The same when the rider joins a view already shown.
        auto joined = MakeGroupView();
        // The rider is taken out so that the second view is first rendered without it. It is back
        // in the group before its view is attached, since AttachNewPieceView is given the group
        // too.
        group.RemovePiece(rider);
        joined->RenderGem(group);
        group.AddPiece(rider);
        joined->AttachNewPieceView(rider, group, 0);
        ASSERT_EQ(joined->GetNumberOfPieces(), 2);
        EXPECT_EQ(TemplateName(*joined->GetViewForPieceIndex(0)), "Red");
    }
    TakeAssertions();
}

// The extra hits give the index of the current hit: with 2, Red shows frames 0 to 2 and Blue frame
// 2 alone. Five extra hits are more than the three slots hold, so the last slot counts as current.
TEST_F(KoGemGroupViewTest, HitsShownFollowTheExtraHitsWithAndWithoutUnusedDamageFrames) {
    AddTemplate("g-red", PieceTemplate({.name = "Red", .hits = 3}));
    AddTemplate("g-blue", PieceTemplate({.name = "Blue", .hits = 3, .hideUnusedDamageFrames = true}));
    AddTemplate("g-fallback", PieceTemplate({.name = "Fallback"}));
    LayViewTable(kRedAndBlue, {"g-red", "g-blue", "g-fallback"}, "g-fallback");
    struct Case {
        Tag look;  // Red shows every frame below the current hit, Blue hides them
        int extraHits;
        std::vector<bool> shown;
    };
    const std::vector<Case> cases = {
        {Tag::Red, 2, {true, true, true}},    {Tag::Blue, 2, {false, false, true}}, {Tag::Red, 0, {true, false, false}},
        {Tag::Blue, 1, {false, true, false}}, {Tag::Red, 5, {true, true, true}},
    };
    // One view serves all cases, so a render must also undo the hits that the previous case left
    // shown.
    auto view = MakeGroupView();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.look)) + " with " + std::to_string(c.extraHits));
        view->RenderGem(Group({Piece({c.look}, c.extraHits, 2)}));
        EXPECT_EQ(HitsShown(*view->GetViewForPieceIndex(0)), c.shown);
    }
}

// The fill matches (max - left) / (max + 1): with 2 of 2 left it is 0, with 0 of 2 left it is 2/3.
// It stays below full while no hit count is negative.
TEST_F(KoGemGroupViewTest, MetersShowTheirValuesAtOnceAfterRendering) {
    LayDefaultTable();
    auto view = MakeGroupView();
    KoGemPiece* fresh = Piece({Tag::Red}, 2, 2);
    KoGemPiece* spent = Piece({Tag::Red}, 0, 2);
    spent->GemMixDelays = std::make_shared<const std::vector<int>>(std::vector<int>{4, 0});
    // The first mix delay is 4, so 3 turns left fill the cooldown meter to 3/4.
    spent->TimeUntilAction = 3;
    view->RenderGem(Group({fresh, spent}));
    KoGemPieceView* top = view->GetViewForPieceIndex(0);
    KoGemPieceView* bottom = view->GetViewForPieceIndex(1);
    EXPECT_FLOAT_EQ(top->ProgressMeter.Get()->GetFillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(bottom->ProgressMeter.Get()->GetFillAmount(), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(bottom->CooldownMeter.Get()->GetFillAmount(), 0.75f);
    EXPECT_FLOAT_EQ(top->CooldownMeter.Get()->GetFillAmount(), 1.0f);  // no mix delays: left as it was
    EXPECT_FLOAT_EQ(bottom->ProgressMeterFillTime, 0.5f);

    // Dividing by this delay would not give a usable fill, so the meter has to be shown empty.
    spent->GemMixIndex = 1;  // a delay of 0
    view->RenderGem(Group({spent}));
    EXPECT_FLOAT_EQ(view->GetViewForPieceIndex(0)->CooldownMeter.Get()->GetFillAmount(), 0.0f);
}

// Hit counts at the limits of an int (content at its edge) give a meter
// between empty and full.
TEST_F(KoGemGroupViewTest, HitCountsAtTheLimitsOfAnIntGiveAMeterWithinItsRange) {
    LayDefaultTable();
    auto view = MakeGroupView();
    const int most = std::numeric_limits<int>::max();
    struct Case {
        int left;
        int max;
        float fill;
    };
    // Here max + 1 does not fit an int, and neither does max - left for the row with -1. Worked
    // out in plain int arithmetic, the fill could leave the range from 0 to 1.
    const Case cases[] = {{0, most, 1.0f}, {most, most, 0.0f}, {-1, most, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        view->RenderGem(Group({Piece({Tag::Red}, c.left, c.max)}));
        EXPECT_FLOAT_EQ(view->GetViewForPieceIndex(0)->ProgressMeter.Get()->GetFillAmount(), c.fill);
    }
}

TEST_F(KoGemGroupViewTest, AMeterEasesOverItsFillTimeAndADelayShortensTheVisibleFill) {
    LayDefaultTable();
    auto view = MakeGroupView();
    // With 2 of 2 hits left the meter starts empty, so the fill below runs the whole way from 0 to
    // 1.
    view->RenderGem(Group({Piece({Tag::Red}, 2, 2)}));
    KoGemPieceView* piece = view->GetViewForPieceIndex(0);
    platform::Image* meter = piece->ProgressMeter.Get();
    piece->UpdateFillMeter(1.0f, 0.0f);
    Frames(2);  // 0.25 of 0.5 s: halfway on the smooth step
    // A smooth step t * t * (3 - 2t) gives exactly 0.5 at t = 0.5. Other points in time would
    // differ from a straight line.
    EXPECT_NEAR(meter->GetFillAmount(), 0.5f, 1e-4f);
    Frames(2);
    EXPECT_FLOAT_EQ(meter->GetFillAmount(), 1.0f);

    // The delay takes the whole fill time: the meter holds, then jumps in
    // the step that ends the wait.
    piece->UpdateFillMeter(0.0f, 0.5f);
    std::vector<float> fills;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        fills.push_back(meter->GetFillAmount());
    }
    // Four frames of 0.125 s use up the 0.5 s delay. The fifth is the first step past it, and no
    // fill time is left to ease over.
    EXPECT_EQ(fills, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f}));
}

TEST_F(KoGemGroupViewTest, InZeroLengthModeAMeterFillsByItsSecondStepAndItsDelayStays) {
    LayDefaultTable();
    auto view = MakeGroupView();
    view->RenderGem(Group({Piece({Tag::Red}, 2, 2)}));
    KoGemPieceView* piece = view->GetViewForPieceIndex(0);
    platform::Image* meter = piece->ProgressMeter.Get();
    // At normal speed two frames would hardly move a fill of 30 s, so a full meter after them can
    // only come from zero-length mode.
    piece->ProgressMeterFillTime = 30.0f;
    platform::AnimationClock::SetZeroLength(true);
    piece->UpdateFillMeter(1.0f, 0.0f);
    Frames(1);  // the loop's first step takes the start time
    EXPECT_FLOAT_EQ(meter->GetFillAmount(), 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(meter->GetFillAmount(), 1.0f);
    // The delay is the game's: it still holds the meter for its time.
    piece->UpdateFillMeter(0.0f, 0.25f);
    std::vector<float> fills;
    for (int i = 0; i < 4; ++i) {
        Frames(1);
        fills.push_back(meter->GetFillAmount());
    }
    // The 0.25 s delay holds the meter for two frames, and the third jumps to the target.
    EXPECT_EQ(fills, (std::vector<float>{1.0f, 1.0f, 0.0f, 0.0f}));
}

// From the bottom up, the orders are 1305 and 1361 for the lower piece's two visuals and 1417 for
// the top piece: even steps of 56 above the offset's base. A lower piece's highest visual must
// stay under the lowest one of the piece above it.
TEST_F(KoGemGroupViewTest, DrawOrdersStackTheVisualsOfEachPieceBelowThoseAboveIt) {
    LayDefaultTable();
    auto view = MakeGroupView();
    view->RenderGem(Group({Piece({Tag::Yellow}, 0, 0, "Top"), Piece({Tag::Blue}, 1, 1, "Under")}));
    view->SetNameForPosition("Board", {3, 2, 0});
    view->SetSortOrderOffset(1400);
    KoGemPieceView* top = view->GetViewForPieceIndex(0);
    KoGemPieceView* under = view->GetViewForPieceIndex(1);
    EXPECT_EQ(top->GroupedVisuals[0].Get()->GetSortingOrder(), 1417);
    EXPECT_EQ(under->GroupedVisuals[1].Get()->GetSortingOrder(), 1361);
    EXPECT_EQ(under->GroupedVisuals[0].Get()->GetSortingOrder(), 1305);
    // The meter's canvas has the same order as the piece's second visual, so it too stays below
    // the piece on top.
    EXPECT_EQ(under->ProgressMeterCanvas.Get()->GetSortingOrder(), 1361);
    EXPECT_EQ(view->GetSceneObject()->GetName(), "Gem Group at Board: (3,2,0)");
    // The call on the group renames the piece views as well, each by its own piece's name.
    EXPECT_EQ(under->GetSceneObject()->GetName(), "Under at Board: (3,2,0)");

    view->SetSortingLayer("Flying Gems");
    EXPECT_EQ(under->GroupedVisuals[0].Get()->GetSortingLayerName(), "Flying Gems");
    EXPECT_EQ(under->ProgressMeterCanvas.Get()->GetSortingLayerName(), "Flying Gems");
}

// The view below must be moved to a new parent when its parent leaves. Otherwise it would go into
// the pool as a child of the removed view.
TEST_F(KoGemGroupViewTest, RemovingAPieceHangsTheViewBelowItUnderTheViewAbove) {
    auto pools = MakePoolManager();
    LayDefaultTable();
    auto view = MakeGroupView();
    KoGemPiece* top = Piece({Tag::Red});
    KoGemPiece* middle = Piece({Tag::Blue});
    KoGemPiece* bottom = Piece({Tag::Yellow});
    view->RenderGem(Group({top, middle, bottom}));
    KoGemPieceView* topView = view->GetViewForPiece(top);
    KoGemPieceView* middleView = view->GetViewForPiece(middle);
    KoGemPieceView* bottomView = view->GetViewForPiece(bottom);

    view->RemovePieceView(middle);
    EXPECT_EQ(view->GetNumberOfPieces(), 2);
    EXPECT_EQ(bottomView->GetSceneObject()->GetParent(), topView->ChildRoot.Get());
    EXPECT_EQ(middleView->GetSceneObject()->GetParent(), pools->PoolContainer());

    // Removal also takes the view itself instead of its piece. With the top gone, the last view
    // moves up and hangs directly under the group's root.
    view->RemovePieceView(topView);
    EXPECT_EQ(view->GetViewForPieceIndex(0), bottomView);
    EXPECT_EQ(bottomView->GetSceneObject()->GetParent(), view->ChildRoot());

    // Detaching leaves the object where it is, for the caller to re-attach.
    bottomView->GetSceneObject()->SetLocalScale({2.0f, 2.0f, 1.0f});
    view->DetachPieceView(bottom);
    // Detaching takes the view off the group's list but does not change its parent, so the two are
    // checked separately.
    EXPECT_EQ(view->GetNumberOfPieces(), 0);
    EXPECT_EQ(bottomView->GetSceneObject()->GetParent(), view->ChildRoot());
    view->AttachPieceView(bottomView, bottom, 0);
    // A new view put in at index 0 pushes the existing one to index 1, which must then hang under
    // the newcomer.
    view->AttachNewPieceView(top, Group({top}), 0);
    EXPECT_EQ(view->GetViewForPieceIndex(1), bottomView);
    EXPECT_EQ(bottomView->GetSceneObject()->GetParent(), view->GetViewForPieceIndex(0)->ChildRoot.Get());
}

TEST_F(KoGemGroupViewTest, AttachingAnotherGroupsPiecesCarriesItsWholeChainBelowTheLastView) {
    LayDefaultTable();
    auto target = MakeGroupView("Target");
    auto source = MakeGroupView("Source");
    target->RenderGem(Group({Piece({Tag::Red})}));
    source->RenderGem(Group({Piece({Tag::Blue}), Piece({Tag::Yellow})}));
    // Both pointers are taken now, because the source group has no views left to ask after the
    // move.
    KoGemPieceView* moved = source->GetViewForPieceIndex(0);
    KoGemPieceView* carried = source->GetViewForPieceIndex(1);
    target->AttachPiecesFromGroupView(*source);
    EXPECT_EQ(source->GetNumberOfPieces(), 0);
    ASSERT_EQ(target->GetNumberOfPieces(), 3);
    EXPECT_EQ(moved->GetSceneObject()->GetParent(), target->GetViewForPieceIndex(0)->ChildRoot.Get());
    // This view still hangs under the same parent as before: moving the head of the chain was
    // enough to bring it along.
    EXPECT_EQ(carried->GetSceneObject()->GetParent(), moved->ChildRoot.Get());
}

// A squash scales its group's object: a piece view moved out of a squashed
// group leaves the squash behind, and one moved in takes the group's.
TEST_F(KoGemGroupViewTest, PieceViewsMovedBetweenGroupsKeepTheirOwnScaleWhileAGroupIsSquashed) {
    using platform::Vector3;
    LayDefaultTable();
    auto squashed = MakeGroupView("Squashed");
    auto plain = MakeGroupView("Plain");
    KoGemPiece* leaving = Piece({Tag::Red});
    KoGemPiece* joining = Piece({Tag::Blue});
    squashed->RenderGem(Group({leaving, Piece({Tag::Yellow})}));
    plain->RenderGem(Group({joining}));
    // The x and y factors differ, so a scale applied to the wrong axis would show.
    const Vector3 squash{0.95f, 1.05f, 1.0f};
    squashed->GetSceneObject()->SetLocalScale(squash);
    // Checks two things: the view's own scale is still 1, and its scale in the world is that of
    // the group it now hangs in. Keeping the world scale while changing parents would fail the
    // first, leaving 0.95 and 1.05 in the view that came out.
    const auto expectScale = [](const KoGemPieceView* view, Vector3 world, const char* what) {
        ASSERT_NE(view, nullptr) << what;
        const Vector3 local = view->GetSceneObject()->GetLocalScale();
        const Vector3 lossy = view->GetSceneObject()->GetLossyScale();
        EXPECT_FLOAT_EQ(local.x, 1.0f) << what;
        EXPECT_FLOAT_EQ(local.y, 1.0f) << what;
        EXPECT_FLOAT_EQ(lossy.x, world.x) << what;
        EXPECT_FLOAT_EQ(lossy.y, world.y) << what;
    };

    KoGemPieceView* out = squashed->GetViewForPiece(leaving);
    KoGemPieceView* in = plain->GetViewForPiece(joining);
    // Both views are detached before either is attached, so they really swap places between the
    // two groups.
    squashed->DetachPieceView(leaving);
    plain->DetachPieceView(joining);
    plain->AttachPieceView(out, leaving, 0);
    squashed->AttachPieceView(in, joining, 0);
    expectScale(out, {1.0f, 1.0f, 1.0f}, "out of the squashed group");
    expectScale(in, squash, "into the squashed group");
    // This view was not moved by the test, but it got a new parent when the other one went in
    // above it. That must not scale it a second time.
    expectScale(squashed->GetViewForPieceIndex(1), squash, "the view the new one went above");

    KoGemPieceView* first = squashed->GetViewForPieceIndex(0);
    plain->AttachPiecesFromGroupView(*squashed);
    expectScale(first, {1.0f, 1.0f, 1.0f}, "a squashed group's chain taken over");
}

// A negative multiplier means that the view has no say, and the next one down is asked. With -1,
// 0.5 and 2 the factor is 0.5, so the force (2, -4) becomes (1, -2). With nobody to ask, the
// factor is 1.
TEST_F(KoGemGroupViewTest, AForceTakesTheFirstNonNegativeMultiplierFromTheTopElseOne) {
    AddTemplate("g-red", PieceTemplate({.name = "Red", .multiplierDirect = -1.0f}));
    AddTemplate("g-blue", PieceTemplate({.name = "Blue", .multiplierDirect = 0.5f}));
    AddTemplate("g-fallback", PieceTemplate({.name = "Fallback", .multiplierDirect = 2.0f}));
    LayViewTable(kRedAndBlue, {"g-red", "g-blue", "g-fallback"}, "g-fallback");
    struct Case {
        const char* name;
        std::vector<Tag> looks;
        float factor;
    };
    const std::vector<Case> cases = {
        {"skips a negative top", {Tag::Red, Tag::Blue, Tag::Yellow}, 0.5f},
        {"all negative", {Tag::Red, Tag::Red}, 1.0f},
        {"no views", {}, 1.0f},
    };
    auto view = MakeGroupView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KoGemGroup& group = Group({});
        // Adds at the end of the group, so the first look listed is the top piece.
        for (Tag look : c.looks) group.AddPieceAt(Piece({look}), group.GetPieceCount());
        view->RenderGem(group);
        view->ApplyForce({2.0f, -4.0f}, KoForceCategory::Direct);
        // The same view is used for all cases and its log grows, so the last record is the one for
        // this case.
        const platform::ForceRecord2D& record = view->BurstPhysics.Get()->GetForceLog().back();
        EXPECT_EQ(record.mode, platform::ForceMode2D::Impulse);
        EXPECT_FLOAT_EQ(record.vector.x, 2.0f * c.factor);
        EXPECT_FLOAT_EQ(record.vector.y, -4.0f * c.factor);
    }
}

TEST_F(KoGemGroupViewTest, DelayedDestroyWaitsTheLongerDelayAndTwoFramesThenTakesTheGroupOrThePieceAlone) {
    auto pools = MakePoolManager();
    LayDefaultTable();
    constexpr float Step = 0.25f;
    // Frames until the group has let go of its pieces, at most 30.
    auto framesUntilCleared = [](const KoGemGroupView& view) {
        // The limit makes a view that never clears fail the comparison instead of looping for
        // ever.
        int frames = 0;
        while (view.GetNumberOfPieces() > 0 && frames < 30) {
            Frames(1, Step);
            ++frames;
        }
        return frames;
    };
    {
        auto view = MakeGroupView();
        view->RenderGem(Group({Piece({Tag::Red})}));
        KoGemPieceView* piece = view->GetViewForPieceIndex(0);
        piece->DelayedDestroy(view.get(), 3.0f);  // DelayBeforeDestroying is 2
        // The wait ends in the first step past 3 s; two frames follow.
        EXPECT_EQ(framesUntilCleared(*view), 12 + 1 + 2);
        EXPECT_EQ(piece->GetSceneObject()->GetParent(), pools->PoolContainer());
        // The group itself is destroyed, not pooled, and that takes effect a frame later.
        Frames(1, Step);
        EXPECT_TRUE(view->IsDestroyed());  // the group is no pooled template
    }
    {
        auto view = MakeGroupView();
        view->RenderGem(Group({Piece({Tag::Red})}));
        KoGemPieceView* piece = view->GetViewForPieceIndex(0);
        piece->DelayedDestroy(view.get(), 0.0f);
        // Without a parent, the piece is not taken along when its group is destroyed below. Its
        // own removal is still pending at that point.
        piece->GetSceneObject()->SetParent(nullptr, true);  // flying on its own
        platform::Destroy(view->GetSceneObject());
        // A delay of 0 is shorter than the view's own 2 s, so the longer one counts: eight steps,
        // the step past them and two frames.
        Frames(8 + 1 + 2, Step);
        // The group is gone by now, so the piece finishes its removal alone. It goes back to the
        // pool and is not destroyed.
        EXPECT_EQ(piece->GetSceneObject()->GetParent(), pools->PoolContainer());
        EXPECT_FALSE(piece->IsDestroyed());
    }
}

TEST_F(KoGemGroupViewTest, ADelayedHitDisablesOnceAndEnablingTheHitCancelsIt) {
    LayDefaultTable();
    auto view = MakeGroupView();
    view->RenderGem(Group({Piece({Tag::Red}, 2, 2)}));
    KoGemPieceView* piece = view->GetViewForPieceIndex(0);
    constexpr float Step = 0.25f;
    piece->DelayedDisableHit(1);
    Frames(4, Step);
    // One second into the wait. If this call restarted the delay, the hit would still be shown at
    // the check just past 2 s.
    piece->DelayedDisableHit(1);  // pending: changes nothing
    EXPECT_TRUE(piece->IsHitDisablePending(1));
    Frames(4, Step);  // 2 s after the first call
    EXPECT_EQ(HitsShown(*piece), (std::vector<bool>{true, true, true}));
    Frames(1, Step);  // the step past the delay
    EXPECT_EQ(HitsShown(*piece), (std::vector<bool>{true, false, true}));
    EXPECT_FALSE(piece->IsHitDisablePending(1));

    piece->DelayedDisableHit(2);
    Frames(2, Step);
    // Comes half a second into the wait. The twelve frames that follow last 3 s, well past the
    // delay, and hit 2 must still be shown.
    piece->EnableHit(2);
    Frames(12, Step);
    EXPECT_EQ(HitsShown(*piece), (std::vector<bool>{true, false, true}));
    // A hit past the slots is hit 0.
    piece->DisableHit(7);
    // Slot 7 does not exist, so the call falls back to slot 0, and the slot that was already
    // hidden stays as it is.
    EXPECT_EQ(HitsShown(*piece), (std::vector<bool>{false, false, true}));
}

TEST_F(KoGemGroupViewTest, WithoutAPoolManagerRemovedAndClearedViewsAreDestroyed) {
    LayDefaultTable();
    auto view = MakeGroupView();
    KoGemPiece* top = Piece({Tag::Red});
    view->RenderGem(Group({top, Piece({Tag::Blue})}));
    // Weak pointers, so the test itself does not keep the views alive. Later checks accept a view
    // that is freed as well as one that is marked destroyed.
    std::weak_ptr<platform::EngineObject> topView = view->GetViewForPieceIndex(0)->weak_from_this();
    std::weak_ptr<platform::EngineObject> bottomView = view->GetViewForPieceIndex(1)->weak_from_this();
    view->RemovePieceView(top);
    view->ClearPieceViews();
    EXPECT_EQ(view->GetNumberOfPieces(), 0);
    // Destruction is put off to the end of the frame, so one frame has to run before the check.
    Frames(1);
    EXPECT_TRUE(topView.expired() || topView.lock()->IsDestroyed());
    EXPECT_TRUE(bottomView.expired() || bottomView.lock()->IsDestroyed());
    view->ClearPieceViews();  // nothing left: nothing happens
}

TEST_F(KoGemGroupViewTest, AllAnimatorsStartTogetherAndTheirWaitsAreChained) {
    LayDefaultTable();
    auto view = MakeGroupView();
    KoGemPiece* piece = Piece({Tag::Red}, 1, 2);
    view->RenderGem(Group({piece}));
    KoGemPieceView* pieceView = view->GetViewForPieceIndex(0);
    // FlyingToGoal has no default clip to fall back on, so without this data the start would
    // continue at once and there would be no wait to measure.
    for (const auto& hit : pieceView->Animators)
        hit.Get()->Data(KoGemPieceAnimator::AnimationState::FlyingToGoal) =
            Data(std::make_shared<platform::AnimationClip>("fly", 1.0f, false, [](SceneObject&, float) {}));
    // The speed in the settings is multiplied by the 2 passed below, giving 8.
    slideSettings->SlideSpeed = 4.0f;
    pieceView->SlideAllAnimators({1.0f, 0.0f, 0.0f}, KoGemPieceView::SlideSettings::Goal,
                                 2.0f);  // 1 unit at 8: 0.125 s
    EXPECT_FLOAT_EQ(pieceView->GetAnimator(0)->MasterSlider()->SlideSpeed, 8.0f);
    VoYieldRef<> wait = pieceView->StartStateForAllAnimators(KoGemPieceAnimator::AnimationState::FlyingToGoal, 0.0f);
    // One extra hit leaves hits 0 and 1 shown, and those are the ones that play the state. Hit 2
    // has an animator too but is not started.
    EXPECT_TRUE(pieceView->HasStateInHit(KoGemPieceAnimator::AnimationState::FlyingToGoal, 1));
    EXPECT_FALSE(pieceView->HasStateInHit(KoGemPieceAnimator::AnimationState::FlyingToGoal, 2));  // hidden hit
    EXPECT_FALSE(pieceView->AreAllAnimatorsFinished());
    int frames = 0;
    // Step returns true while there is still something to wait for. Two frames of 0.0625 s match
    // the slide's 0.125 s, and the limit stops a wait that never ends.
    while (wait->Step(false) && frames < 20) {
        Frames(1, 0.0625f);
        ++frames;
    }
    VoYieldInstruction::DisposeChain(wait);
    EXPECT_EQ(frames, 2);  // the slide's 0.125 s
    EXPECT_TRUE(pieceView->AreAllAnimatorsFinished());
    EXPECT_TRUE(pieceView->IsTopmostAnimatorFinished(*piece));
}

TEST(KoGemSkinSelectorTest, TheFirstMatchingEntryIsShownAndEveryOtherHidden) {
    // This test has no fixture and the world is shared state, so it clears the world itself,
    // before and after.
    platform::World::Reset();
    auto scene = platform::World::CreateScene("Main");
    auto object = SceneObject::Create("Skins", scene.get());
    auto red = SceneObject::Create("Red", scene.get());
    auto plain = SceneObject::Create("Plain", scene.get());
    auto selector = object->AddComponent<KoGemSkinSelector>();
    // The second entry asks for no tag and so fits any piece, the red one too. It works as a
    // default only because it stands last: the first match wins.
    selector->Skins = {{{Tag::Red}, {}, red}, {{}, {}, plain}};
    KoGemPiece redPiece;
    redPiece.AddTag(Tag::Red);
    KoGemPiece bluePiece;
    bluePiece.AddTag(Tag::Blue);
    selector->SetSkin(redPiece);
    EXPECT_TRUE(red->GetActiveSelf());
    EXPECT_FALSE(plain->GetActiveSelf());
    selector->SetSkin(bluePiece);
    EXPECT_FALSE(red->GetActiveSelf());
    EXPECT_TRUE(plain->GetActiveSelf());
    platform::World::Reset();
}

// The old colour's indicator is not switched off at the change but plays its way out while the new
// one comes in.
TEST_F(KoGemGroupViewTest, AVaultShowsItsColoursAndAColourChangeTransitionsTheIndicatorsInAndOut) {
    AddTemplate("g-red", PieceTemplate({.name = "Red", .indicators = true}));
    AddTemplate("g-fallback", PieceTemplate({.name = "Fallback"}));
    LayViewTable(kRedAndBlue, {"g-red", "g-fallback"}, "g-fallback");
    auto view = MakeGroupView();
    view->RenderGem(Group({Piece({Tag::Red, Tag::Vault})}));
    KoGemPieceView* piece = view->GetViewForPieceIndex(0);
    SceneObject* red = piece->RedIndicator.Get()->GetSceneObject();
    SceneObject* blue = piece->BlueIndicator.Get()->GetSceneObject();
    EXPECT_TRUE(red->GetActiveSelf());
    EXPECT_FALSE(blue->GetActiveSelf());

    piece->UpdateColors({Tag::Red}, {Tag::Blue}, 0.0f);
    // Each frame: the blue and red indicators' state.
    auto state = [](const SceneObject& object, const KoInOutAnimator& indicator) {
        if (!object.GetActiveSelf()) return std::string("hidden");
        return indicator.IsAnimating() ? indicator.CurrentAnimation().Name() : std::string("shown");
    };
    std::vector<std::string> frames;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        frames.push_back(state(*blue, *piece->BlueIndicator.Get()) + " / " + state(*red, *piece->RedIndicator.Get()));
    }
    // Both transitions are over by the second frame, yet the red indicator stays active for two
    // frames more and is switched off in the fourth.
    EXPECT_EQ(frames, (std::vector<std::string>{"Transition_In / Transition_Out", "shown / shown", "shown / shown",
                                                "shown / hidden", "shown / hidden"}));
}

}  // namespace
