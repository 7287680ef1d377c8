// The reel view: a board view of one row whose squares show only gems that
// can be shot or spun away, and whose cells keep a sling spring per column
// in step; and the springs themselves: forces in every fixed step, views
// riding the body, and states placed at once.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoardViewTestSupport.h"
#include "game/puzzle/behaviours/KoConstantBehaviors.h"
#include "game/puzzle/views/KoGemPlacementGuide.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "game/puzzle/views/KoReelView.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Rigidbody2D.h"
#include "platform/engine/SpringJoint2D.h"
#include "platform/engine/Time.h"

namespace {

using Tag = KoGemPiece::Tag;
using State = KoReelSpringController::SpringState;
using platform::Vector2;
using platform::Vector3;

// Renders one-row boards into a reel view built by hand and checks the squares, the springs and
// the gem views riding on them. ReelSquareTemplate supplies squares that carry a spring,
// MakeReelView wires and wakes the view, and Reels makes the board to render; springs can be
// fetched only after RenderBoard. Physics is observed through the body's force log and position.
// The step length here is both the fixed time step and the length of a normal test frame, so one
// Frame call runs one fixed step.
constexpr float kFixedStep = 0.02f;

// Shared behaviours that the pieces point to without owning. At namespace scope they outlive every
// board and piece a test makes.
const KoShootBehaviorCan kCanShoot;
const KoShootBehaviorCant kCantShoot;
const KoSpinAwayBehaviorCant kCantSpinAway;
const KoSpinAwayBehaviorCan kCanSpinAway;

// Compares with a tolerance because the positions come from float sums, such as -0.5 + 0.04, which
// need not be exact.
void ExpectAt(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class KoReelViewTest : public BoardViewTest {
protected:
    void SetUp() override {
        BoardViewTest::SetUp();
        platform::Time::SetFixedDeltaTime(kFixedStep);
    }

    // A reel square: the board's square with a spring child, whose body
    // carries a joint (switched off, so only the test's forces act).
    std::shared_ptr<platform::SceneObject> ReelSquareTemplate(const std::string& name) {
        // The name is captured by value, so the builder does not depend on the caller's string
        // staying alive.
        return platform::MakeTemplate([name] {
            auto root = platform::SceneObject::Create(name);
            // Kept inactive until the fields are filled, so that the components wake with their
            // clips, hints, body and forces in place. Activating earlier would wake them half
            // built.
            root->SetActive(false);
            auto square = root->AddComponent<KoBoardSquareAnimator>();
            // One clip with an empty callback serves for all the square's states: the state can
            // change and be read back while nothing in the scene moves.
            auto still =
                std::make_shared<platform::AnimationClip>("square", 0.25f, false, [](platform::SceneObject&, float) {});
            for (int i = 0; i < KoBoardSquareAnimator::StateCount; ++i)
                square->Data(static_cast<KoBoardSquareAnimator::AnimationState>(i)) = {still, {}};
            for (auto* marker : {&square->_blueHint, &square->_greenHint, &square->_purpleHint, &square->_redHint,
                                 &square->_orangeHint, &square->_yellowHint, &square->_wildHint,
                                 &square->_colorlessHint, &square->_tappingHand})
                *marker = platform::SceneObject::Create("Hint", *root);
            auto springObject = platform::SceneObject::Create("Spring", *root);
            auto bodyObject = platform::SceneObject::Create("Body", *springObject);
            auto body = bodyObject->AddComponent<platform::Rigidbody2D>();
            // Without gravity, and with the joint disabled, no outside pull mixes with the forces
            // under test.
            body->SetGravityScale(0.0f);
            bodyObject->AddComponent<platform::SpringJoint2D>()->SetEnabled(false);
            auto spring = springObject->AddComponent<KoReelSpringController>();
            spring->_rigidBody = body;
            // The three forces differ in size or sign, so an entry in the force log tells by
            // itself which of them was added: 5 for loaded, -9 for pulling back, 30 for the gem's
            // return.
            spring->_loadedForce = {0.0f, 5.0f};
            spring->_pullBackForce = {0.0f, -9.0f};
            spring->_gemReturnForce = {0.0f, 30.0f};
            spring->_pulledBackOffset = {0.0f, -0.5f, 0.0f};
            root->SetActive(true);
            return root;
        });
    }

    // Seven reels, one unit apart, woken; `configure` runs before the wake.
    std::shared_ptr<KoReelView> MakeReelView(const std::function<void(KoReelView&)>& configure = nullptr) {
        pools = MakePoolManager();
        auto root = platform::SceneObject::Create("ReelView", scene.get());
        root->SetActive(false);
        auto view = root->AddComponent<KoReelView>();
        view->_poolManager = pools;
        auto centering = platform::SceneObject::Create("Centering", *root);
        view->_centering = centering;
        view->_gemViewParent = platform::SceneObject::Create("Gems", *centering);
        view->_fakeGemViewParent = platform::SceneObject::Create("FakeGems", *centering);
        view->_backgroundParent = platform::SceneObject::Create("Backgrounds", *centering);
        // The aligners, buttons and off-board aligners are pushed in column order, so the index in
        // each list equals x. The first two lists hold an inner list per column, with one entry
        // for the single row.
        for (int x = 0; x < kColumns; ++x) {
            auto aligner = platform::SceneObject::Create("Aligner", *centering);
            aligner->SetLocalPosition({static_cast<float>(x), 0.0f, 0.0f});
            auto buttonObject = platform::SceneObject::Create("Slot", *centering);
            auto traits = buttonObject->AddComponent<KoBoardButtonTraits>();
            traits->X = x;
            traits->WhichBoard = KoBoardButtonTraits::BoardType::Slots;
            view->_boardAligners.push_back({{aligner}});
            view->_cellButtons.push_back({{buttonObject->AddComponent<Vo2DColliderButton>()}});
            auto above = platform::SceneObject::Create("OffBoard", *centering);
            above->SetLocalPosition({static_cast<float>(x), 1.0f, 0.0f});
            view->_offBoardAligners.push_back(above);
        }
        view->_gemGroupTemplate = GroupTemplate();
        view->_boardSquareBottomTemplateEven = ReelSquareTemplate("BottomEven");
        view->_boardSquareBottomTemplateOdd = ReelSquareTemplate("BottomOdd");
        auto guide = platform::SceneObject::Create("Guide", *root);
        auto placement = guide->AddComponent<KoGemPlacementGuide>();
        placement->Animator = guide->AddComponent<platform::Animator>();
        placement->Renderer = guide->AddComponent<platform::SpriteRenderer>();
        view->PlacementGuide = placement;
        // Runs after all fields are set and before activation, so a test can take a field away
        // again and see what the wake makes of the gap.
        if (configure) configure(*view);
        root->SetActive(true);
        return view;
    }

    // A reel gem that can be shot (or, unshootable, neither shot nor spun away).
    const KoGemGroup* ReelGem(bool shootable = true) {
        KoGemPiece* piece = Piece({Tag::Red});
        // The two behaviours are different classes, so one branch is cast to the shared interface
        // to give the conditional a common type.
        piece->CanShootBehavior = shootable ? static_cast<const IKoCanShootBehavior*>(&kCanShoot) : &kCantShoot;
        piece->CanSpinAwayBehavior = &kCantSpinAway;
        return &Group({piece});
    }

    // Seven reels of shootable gems; `empty` columns hold nothing and
    // `stuck` ones an unshootable gem.
    KoBoard& Reels(std::vector<int> empty = {}, std::vector<int> stuck = {}) {
        // The board is owned through a pointer, so the returned reference stays valid when a later
        // call adds another board, as the tests that render twice need.
        boards.push_back(std::make_unique<KoBoard>(kColumns, 1, arena));
        KoBoard& reels = *boards.back();
        for (int x = 0; x < kColumns; ++x) {
            // Empty is tested first, so a column named in both lists holds nothing.
            if (std::find(empty.begin(), empty.end(), x) != empty.end()) continue;
            const bool shootable = std::find(stuck.begin(), stuck.end(), x) == stuck.end();
            // ReelGem only adds const to a group that Group hands out as mutable, so taking it off
            // for the insert is well defined.
            reels.InsertGemAt(const_cast<KoGemGroup*>(ReelGem(shootable)), x, 0, 0);
        }
        return reels;
    }

    // Unwraps the references to plain pointers, keeping order and duplicates, so a view that was
    // added twice would show up in a comparison.
    static std::vector<KoGemGroupView*> Riders(const KoReelSpringController& spring) {
        std::vector<KoGemGroupView*> views;
        for (const auto& ref : spring.GemGroups()) views.push_back(ref.Get());
        return views;
    }
    static platform::Rigidbody2D& Body(KoReelSpringController& spring) { return *spring._rigidBody.Get(); }
    static Vector3 BodyAt(KoReelSpringController& spring) { return Body(spring).GetSceneObject()->GetPosition(); }
    static Vector3 ViewAt(KoGemGroupView* view) { return view->GetSceneObject()->GetPosition(); }
    static void Frame() { platform::FrameDriver::RunFrame(kFixedStep); }
};

TEST_F(KoReelViewTest, RenderHidesAnUnshootableSlotAndLoadsTheSpringsOfFilledSlots) {
    auto view = MakeReelView();
    view->RenderBoard(Reels({2}, {4}), {});
    ASSERT_EQ(view->SpringCount(), kColumns);
    for (int x = 0; x < kColumns; ++x) {
        // Column 4 holds a gem that can neither be shot nor spun away, so its square hides. Column
        // 2 is empty and its square still shows.
        EXPECT_EQ(SquareState(*view, x, 0), x == 4 ? "Hidden" : "Visible") << x;
        // Only the board's rule (missing squares, makers) switches buttons off.
        EXPECT_TRUE(ButtonActive(*view, x, 0)) << x;
        KoReelSpringController* spring = view->GetSpringControllerAt(x);
        ASSERT_NE(spring, nullptr);
        EXPECT_EQ(spring->GetSceneObject()->GetParent(), view->GetSquareAnimator(x, 0, 0)->GetSceneObject());
        // The spring's state follows whether the slot is filled, not whether the gem can be shot:
        // the stuck gem in column 4 loads its spring like the others.
        if (x == 2) {
            EXPECT_EQ(spring->CurrentState(), State::Unloaded);
            EXPECT_TRUE(spring->GemGroups().empty());
        } else {
            EXPECT_EQ(spring->CurrentState(), State::Loaded) << x;
            EXPECT_EQ(Riders(*spring), (std::vector<KoGemGroupView*>{view->GetViewForPosition(x, 0, 0)})) << x;
        }
    }
    // Columns run from 0 to 6, so -1 and 7 are the nearest values outside on either side, and both
    // give null rather than a neighbour.
    EXPECT_EQ(view->GetSpringControllerAt(-1), nullptr);
    EXPECT_EQ(view->GetSpringControllerAt(7), nullptr);
    EXPECT_EQ(view->GetViewForPosition(3, 0, 0)->GetSceneObject()->GetName(), "Gem Group at Reels: (3,0,0)");

    // A second render gathers the new squares' springs, each with its one view.
    view->RenderBoard(Reels(), {});
    Frame();
    // The count must be 7 again and not 14, which shows that the springs of the first render were
    // dropped from the list. All squares are visible now because this board has no stuck column.
    ASSERT_EQ(view->SpringCount(), kColumns);
    for (int x = 0; x < kColumns; ++x) {
        EXPECT_EQ(Riders(*view->GetSpringControllerAt(x)).size(), 1u) << x;
        EXPECT_EQ(SquareState(*view, x, 0), "Visible") << x;
    }
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(KoReelViewTest, CellChangesKeepEachSpringsViewsInStep) {
    auto view = MakeReelView();
    view->RenderBoard(Reels({2}), {});
    KoReelSpringController* three = view->GetSpringControllerAt(3);

    // Detached: off the spring and the square shows for the empty slot.
    KoGemGroupView* flying = view->DetachGemAt({3, 0, 0});
    ASSERT_NE(flying, nullptr);
    EXPECT_TRUE(three->GemGroups().empty());
    EXPECT_EQ(SquareState(*view, 3, 0), "Visible");

    // Put back with an unshootable gem: on the spring again, the square hidden.
    const KoGemGroup* stuck = ReelGem(false);
    // The view is the one just detached, but the group passed with it is new. The square hides, so
    // its state follows the group given here and not the shootable gem the view showed before.
    view->InsertGemAt({3, 0, 0}, stuck, flying);
    EXPECT_EQ(Riders(*three), (std::vector<KoGemGroupView*>{flying}));
    EXPECT_EQ(SquareState(*view, 3, 0), "Hidden");

    // A new gem in the empty slot; one over an occupied slot replaces its view.
    view->AddGem(ReelGem(), {2, 0, 0});
    EXPECT_EQ(Riders(*view->GetSpringControllerAt(2)),
              (std::vector<KoGemGroupView*>{view->GetViewForPosition(2, 0, 0)}));
    view->AddGem(ReelGem(), {3, 0, 0});
    EXPECT_EQ(Riders(*three), (std::vector<KoGemGroupView*>{view->GetViewForPosition(3, 0, 0)}));
    // The old view's pointer is only compared here, never followed, as AddGem has replaced that
    // view.
    EXPECT_NE(view->GetViewForPosition(3, 0, 0), flying);
    EXPECT_EQ(SquareState(*view, 3, 0), "Visible");

    // Removing goes through the reel's detach.
    view->RemoveGemAt({5, 0, 0});
    EXPECT_TRUE(view->GetSpringControllerAt(5)->GemGroups().empty());
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(KoReelViewTest, SpinAwayAloneKeepsTheSquareVisible) {
    auto view = MakeReelView();
    // Column 6 is left empty on purpose, so that the hand-made piece can go in. It cannot be shot
    // but can spin away, and one of the two abilities is enough to keep the square visible.
    KoBoard& reels = Reels({6});
    KoGemPiece* piece = Piece({Tag::Blue});
    piece->CanShootBehavior = &kCantShoot;
    piece->CanSpinAwayBehavior = &kCanSpinAway;
    reels.InsertGemAt(&Group({piece}), 6, 0, 0);
    view->RenderBoard(reels, {});
    EXPECT_EQ(SquareState(*view, 6, 0), "Visible");
}

TEST_F(KoReelViewTest, EachStateAddsItsForceInEveryFixedStep) {
    auto view = MakeReelView();
    view->RenderBoard(Reels(), {});
    KoReelSpringController& spring = *view->GetSpringControllerAt(1);
    platform::Rigidbody2D& body = Body(spring);
    // Reads the log and clears it, so each call returns only what was pushed since the call
    // before. It also checks that each entry is a continuous force and not an impulse.
    auto forces = [&] {
        std::vector<Vector2> pushed;
        for (const auto& record : body.GetForceLog()) {
            EXPECT_EQ(record.mode, platform::ForceMode2D::Force);
            pushed.push_back(record.vector);
        }
        body.ClearForceLog();
        return pushed;
    };
    // Drops whatever rendering and the first step have logged, so the counts below start from
    // zero.
    Frame();
    forces();

    platform::FrameDriver::RunFrame(3 * kFixedStep);  // three fixed steps in one frame
    // A frame of 3 x 0.02 s = 0.06 s holds three fixed steps, so the loaded force (0, 5) must
    // appear three times. Adding it once per frame would give a single entry.
    EXPECT_EQ(forces(), (std::vector<Vector2>(3, Vector2{0.0f, 5.0f})));
    spring.SetSpringState(State::PullingBack);
    EXPECT_TRUE(forces().empty());  // stored only
    Frame();
    EXPECT_EQ(forces(), (std::vector<Vector2>{{0.0f, -9.0f}}));
    spring.SetSpringState(State::Unloaded);
    Frame();
    EXPECT_TRUE(forces().empty());
    // This push is logged without a frame in between and while the spring is unloaded, so it
    // depends on neither the fixed step nor the state.
    spring.ApplyGemReturnForce();
    EXPECT_EQ(forces(), (std::vector<Vector2>{{0.0f, 30.0f}}));

    spring.SetFrozen(true);
    EXPECT_FALSE(body.GetSimulated());
    spring.SetFrozen(false);
    EXPECT_TRUE(body.GetSimulated());
}

TEST_F(KoReelViewTest, ViewsRideTheBodyOnlyWhileLoaded) {
    auto view = MakeReelView();
    view->RenderBoard(Reels(), {});
    KoReelSpringController& spring = *view->GetSpringControllerAt(4);
    spring.SetFrozen(true);  // the body stays where it is
    KoGemGroupView* gem = view->GetViewForPosition(4, 0, 0);
    Frame();
    // The gem rides 0.04 above the body. The view is moved during the frame, so Frame has to run
    // before the position is read.
    ExpectAt(ViewAt(gem), BodyAt(spring) + Vector3{0.0f, 0.04f, 0.0f});

    spring.SetSpringState(State::Unloaded);
    // A place far from the body, so that any pull back towards it would show at once.
    gem->GetSceneObject()->SetPosition({9.0f, 9.0f, 0.0f});
    Frame();
    ExpectAt(ViewAt(gem), {9.0f, 9.0f, 0.0f});  // a fired gem flies free

    spring.SetSpringState(State::Loaded);
    Frame();
    // Loading again takes the view from (9, 9, 0) straight back to the body within one frame.
    ExpectAt(ViewAt(gem), BodyAt(spring) + Vector3{0.0f, 0.04f, 0.0f});
}

TEST_F(KoReelViewTest, ApplyStateInstantlyPlacesTheBodyAndItsViews) {
    auto view = MakeReelView();
    view->RenderBoard(Reels(), {});
    KoReelSpringController& spring = *view->GetSpringControllerAt(2);
    KoGemGroupView* gem = view->GetViewForPosition(2, 0, 0);
    const Vector3 springAt = spring.GetSceneObject()->GetPosition();

    spring.SetSpringState(State::PullingBack);
    // No frame runs in this test after rendering, so the positions below come from this call
    // alone. SetSpringState must come first, as it picks the state that is applied.
    spring.ApplyStateInstantly();
    ExpectAt(BodyAt(spring), springAt + Vector3{0.0f, -0.5f, 0.0f});
    // The rigid body keeps a 2D position of its own, so it is checked beside the scene object's;
    // if only one were moved, the two would disagree.
    EXPECT_EQ(Body(spring).GetPosition(), (Vector2{springAt.x, springAt.y - 0.5f}));
    // The pull-back offset and the ride height add up: -0.5 + 0.04 = -0.46.
    ExpectAt(ViewAt(gem), springAt + Vector3{0.0f, -0.46f, 0.0f});

    spring.SetSpringState(State::Unloaded);
    spring.ApplyStateInstantly();
    ExpectAt(Body(spring).GetSceneObject()->GetLocalPosition(), {});
    EXPECT_EQ(Body(spring).GetPosition(), (Vector2{springAt.x, springAt.y}));
    // The view is placed here even though the spring is unloaded, unlike in a normal frame, where
    // an unloaded spring leaves its views alone.
    ExpectAt(ViewAt(gem), springAt + Vector3{0.0f, 0.04f, 0.0f});
}

TEST_F(KoReelViewTest, MissingGuideAndSoundsAreReportedByName) {
    // The guide is taken away before the wake. Both sounds are empty too, yet only the tap sound
    // is reported; the missing spin-complete sound just gives null.
    auto view = MakeReelView([](KoReelView& reels) { reels.PlacementGuide.Reset(); });
    EXPECT_EQ(view->ReelTapAudio(), nullptr);
    EXPECT_EQ(view->SpinFullyCompleteAudio(), nullptr);
    EXPECT_EQ(TakeAssertions(), (std::vector<std::string>{"Empty 'PlacementGuide' field in inspector",
                                                          "Empty '_reelTapAudio' field in inspector"}));
}

}  // namespace
