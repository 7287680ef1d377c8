/*
 * Runs the map screen's HUD, set-up rule and cameras and compares what they show with worked
 * values. Pure rules, such as the lives text and the intro check, go through parameter tables. The
 * HUD tests build a fixture scene, change the player's state, call the view and run frames until
 * its label, icon or animator pose can be read. The camera tests feed pointer input, first through
 * scripted interfaces and then through the engine's own input and physics, and check position,
 * velocity and zoom after each step. The camera fixtures change the global screen size, so they
 * reset it on teardown.
 */
#include "KoMetaTestSupport.h"

#include <cmath>
#include <limits>

#include "engine/core/base/DateTime.h"
#include "game/meta/KoMapCamera.h"
#include "game/meta/KoMapHudViews.h"
#include "game/meta/KoMapServices.h"
#include "game/meta/KoStateMapSetup.h"
#include "game/scenes/KoFixtureInOutAnimator.h"
#include "game/scenes/KoMapFixtures.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/UI.h"

namespace {

// ---- HUD texts ------------------------------------------------------------------

struct LivesCase {
    // Also becomes the test's name suffix, so it has to be unique in the table and made of letters
    // and digits.
    const char* name;
    bool unlimited;
    // Ignored when unlimited is set.
    int lives;
    // Time until the next life, or the unlimited time that remains, depending on the flag. It may
    // be negative.
    double seconds;
    const char* expected;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const LivesCase& c, std::ostream* out) { *out << c.name; }

class LivesTextTest : public ::testing::TestWithParam<LivesCase> {};

TEST_P(LivesTextTest, ShowsTheStatus) {
    const LivesCase& c = GetParam();
    const TimeSpan time = TimeSpan::FromSeconds(c.seconds);
    // The maximum is fixed at 5 here, which is what makes the rows with 5 and 7 lives read "Full".
    EXPECT_EQ(c.unlimited ? KoLivesText::ForUnlimited(time) : KoLivesText::ForLives(c.lives, 5, time), c.expected);
}

// Full lives win over any time left. Below the maximum, 125 s reads 02:05, and 3725 s, an hour
// more, reads the same because hours are dropped. Unlimited time keeps the hours, so 3723 s is
// 1:02:03, but drops whole days. Zero or less gives the unpadded "0:00" rather than "00:00".
INSTANTIATE_TEST_SUITE_P(Texts, LivesTextTest,
                         ::testing::Values(LivesCase{"FullAtMax", false, 5, 125, "Full"},
                                           LivesCase{"AboveMax", false, 7, 0, "Full"},
                                           LivesCase{"OneBelow", false, 4, 125, "02:05"},
                                           LivesCase{"NoTimeLeft", false, 4, 0, "0:00"},
                                           LivesCase{"NegativeTime", false, 0, -3, "0:00"},
                                           LivesCase{"HoursAreNotShownForLives", false, 4, 3725, "02:05"},
                                           LivesCase{"UnlimitedBelowAnHour", true, 0, 3599, "59:59"},
                                           LivesCase{"UnlimitedHours", true, 0, 3723, "1:02:03"},
                                           LivesCase{"UnlimitedDaysAreNotShown", true, 0, 86400 + 3723, "1:02:03"},
                                           LivesCase{"UnlimitedOver", true, 0, 0, "0:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CcsButtonTest, RightHalfOfTheCanvasGivesItsFractions) {
    // The rectangle's y is its top edge measured upwards, while the result counts down from the
    // top: 500 on a canvas 500 high becomes 0. The other values are plain shares, such as 500 /
    // 1000 = 0.5 for x.
    const hlvRect r = KoHlvCcsButton::GetCcsPercentBounds({500.0f, 500.0f, 500.0f, 500.0f}, {1000.0f, 500.0f});
    EXPECT_FLOAT_EQ(r.x, 0.5f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    EXPECT_FLOAT_EQ(r.width, 0.5f);
    EXPECT_FLOAT_EQ(r.height, 1.0f);
    EXPECT_EQ(KoHlvCcsButton::CreateBoundsString(r, true), "[0.5%, 0%, 0.5%, 1%]");
    EXPECT_EQ(KoHlvCcsButton::CreateBoundsString({1, 2, 3, 4}, false), "[1, 2, 3, 4]");
}

class RecordingCrossSell final : public IKoCrossSell {
public:
    void ShowCcsButtonWithPercent(float x, float y, float width, float height, const std::string& location) override {
        // Keeps the last call's rectangle and location for the test to read; the other two
        // overrides do nothing.
        shown = {x, y, width, height};
        shownAt = location;
    }
    void HideCcsButton() override {}
    bool IsShowingCcsButton() override { return false; }
    hlvRect shown{};
    std::string shownAt;
};

// The element's own rectangle on its overlay canvas, top edge from the top.
TEST_F(KoMetaFixture, TheCrossSellButtonShowsItsRectangleAsFractionsOfTheCanvas) {
    auto sdk = std::make_shared<RecordingCrossSell>();
    // The button gets its SDK from the services, so the recorder has to be registered before
    // ShowCcsButton is called.
    KoMapServices::SetCrossSell(sdk);
    auto canvasObject = MakeObject("Canvas", false);
    canvasObject->AddComponent<platform::Canvas>()->SetRenderMode(platform::Canvas::RenderMode::ScreenSpaceOverlay);
    canvasObject->AddComponent<platform::RectTransform>()->SetSizeDelta({1000.0f, 500.0f});
    auto element = platform::SceneObject::Create("Ccs", *canvasObject);
    auto rect = element->AddComponent<platform::RectTransform>();
    // Anchors from (0.5, 0) to (1, 1) with a zero size delta stretch the element over the right
    // half of its parent. On a canvas of 1000 by 500 that is 500 by 500 starting at x 500, hence
    // 0.5, 0, 0.5 and 1.
    rect->SetAnchorMin({0.5f, 0.0f});
    rect->SetAnchorMax({1.0f, 1.0f});
    rect->SetSizeDelta({0.0f, 0.0f});
    rect->SetAnchoredPosition({0.0f, 0.0f});
    auto ccs = element->AddComponent<KoHlvCcsButton>();
    ccs->Location = "map";
    canvasObject->SetActive(true);
    // The size is set again after activation, so the fractions are taken from 1000 by 500 whatever
    // waking the canvas did to its rectangle.
    canvasObject->GetComponent<platform::RectTransform>()->SetSizeDelta({1000.0f, 500.0f});
    ccs->ShowCcsButton();
    EXPECT_FLOAT_EQ(sdk->shown.x, 0.5f);
    EXPECT_FLOAT_EQ(sdk->shown.y, 0.0f);
    EXPECT_FLOAT_EQ(sdk->shown.width, 0.5f);
    EXPECT_FLOAT_EQ(sdk->shown.height, 1.0f);
    EXPECT_EQ(sdk->shownAt, "map");
}

// The HUD's lives meter stops refreshing once it has shown full lives, and a
// begin, also after a stop, starts it again from its first step.
TEST_F(KoMetaFixture, TheLivesMeterRestartsFromItsFirstStep) {
    // Thirty minutes to a life is far longer than the few seconds played here, so the numbers
    // change through SetLives alone.
    WriteConfig(R"("MinutesToNextLife": 30)");
    // The predicate names the roots to leave out: here the task root, while the HUD is still
    // built.
    KoMapFixtures::Build(*scene, [](const std::string& name) { return name == KoMapFixtures::TasksRootName; });
    std::shared_ptr<KoMainHudView> hud = KoMainHudView::Find();
    ASSERT_NE(hud, nullptr);
    Player().SetLives(5);
    hud->GetSceneObject()->SetActive(true);
    // Reads the label afresh at each call, so it reflects the frames run since.
    auto shown = [&hud] { return hud->LivesCount()->GetText(); };
    RunFrames(2, 0.1f);
    EXPECT_EQ(shown(), "5");
    // Full lives were shown: a loss is not picked up until the meter begins again.
    Player().SetLives(3);
    // 1.2 s is twice the 0.6 s in which a running meter is later seen to refresh, so an unchanged
    // label means it has stopped.
    RunFrames(12, 0.1f);
    EXPECT_EQ(shown(), "5");
    hud->LivesUpdater()->BeginLivesTimer();
    // A second begin in a row must do no harm: the first step still comes on the next frame and
    // shows the 3.
    hud->LivesUpdater()->BeginLivesTimer();
    RunFrames(1, 0.1f);
    EXPECT_EQ(shown(), "3");
    Player().SetLives(2);
    // Below full lives the meter keeps going, so this loss is picked up without another begin.
    RunFrames(6, 0.1f);
    EXPECT_EQ(shown(), "2");
    // Stopped, nothing changes; begun again, its first step shows the count.
    hud->LivesUpdater()->StopLivesTimer();
    Player().SetLives(1);
    RunFrames(12, 0.1f);
    EXPECT_EQ(shown(), "2");
    hud->LivesUpdater()->BeginLivesTimer();
    RunFrames(1, 0.1f);
    EXPECT_EQ(shown(), "1");
}

// Two relics: the icons and the relic button follow what is collected and
// animated; a newly collected relic plays the next-relic animation, the last
// one the final-relic animation, once each.
TEST_F(KoMetaFixture, TheRelicIconsFollowTheCollectedAndAnimatedRelics) {
    // The relic list is found in steps: this key leads through the lookup table to the list file,
    // which names g-r1 and g-r2, and those lead to the files holding the ids r1 and r2. A key
    // absent from the table would break the chain.
    WriteConfig(R"("CollectableRelics": "g-relics")");
    folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", R"({"LookupTable": {
        "g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig",
        "g-stars": "Assets/StreamingAssets/Config/StarCostOverrides.voconfig",
        "g-locked": "Assets/StreamingAssets/Config/LockedContent.voconfig",
        "g-map1": "Assets/StreamingAssets/Config/Maps/MapMeadow.voconfig",
        "g-map2": "Assets/StreamingAssets/Config/Maps/MapHarbour.voconfig",
        "g-map3": "Assets/StreamingAssets/Config/Maps/MapSummit.voconfig",
        "g-relics": "Assets/StreamingAssets/Config/CollectableRelics.voconfig",
        "g-r1": "Assets/StreamingAssets/Config/Relics/R1.voconfig",
        "g-r2": "Assets/StreamingAssets/Config/Relics/R2.voconfig"},
        "ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"}})");
    // The order matters: r2 stands last, so it is the one that plays the final animation.
    folders.Packaged("Config/CollectableRelics.voconfig", R"({"CollectableRelics": ["g-r1", "g-r2"]})");
    folders.Packaged("Config/Relics/R1.voconfig", R"({"RelicId": "r1"})");
    folders.Packaged("Config/Relics/R2.voconfig", R"({"RelicId": "r2"})");
    KoMapFixtures::Build(*scene, [](const std::string& name) { return name == KoMapFixtures::TasksRootName; });
    std::shared_ptr<KoMainHudView> hud = KoMainHudView::Find();
    ASSERT_NE(hud, nullptr);
    hud->GetSceneObject()->SetActive(true);
    // Reads the object's own flag, which does not depend on whether its parents are active.
    auto active = [](const platform::Component* c) { return c->GetSceneObject()->GetActiveSelf(); };
    // The view hands out a general animator; the cast to the fixture's type gives access to
    // CurrentPose, by which the test sees whether an animation has played.
    auto* changeNext = dynamic_cast<KoFixtureInOutAnimator*>(hud->ChangeNextRelicAnimator());
    auto* final = dynamic_cast<KoFixtureInOutAnimator*>(hud->FinalRelicAnimator());
    ASSERT_TRUE(changeNext && final);
    using Pose = KoFixtureInOutAnimator::Pose;
    // The icons' starting state is recorded rather than assumed, because a later step checks that
    // it has not changed.
    const bool finalShownAtStart = active(hud->FinalRelicIcon());
    const bool nextShownAtStart = active(hud->NextRelicIcon());

    // Nothing collected, no task done: nothing to animate, no relic button.
    hud->UpdateNextRelic();
    // Out parameter: it receives the relic to animate, and stays empty when there is none. It is
    // reset before later calls so that an old id cannot pass for a new answer.
    std::optional<std::string> id;
    EXPECT_FALSE(hud->NeedsToChangeNextRelic(id));
    EXPECT_EQ(id, std::nullopt);
    VoYieldInstruction::DisposeChain(hud->ChangeNextRelic());
    EXPECT_EQ(changeNext->CurrentPose(), Pose::InBeginning);
    auto relicButtonShown = [&hud] { return hud->RelicCollectionButton()->ButtonObject()->GetActiveSelf(); };
    EXPECT_FALSE(relicButtonShown());
    // Asking for the icons is not enough to show the relic button while no task is complete. The
    // request is remembered, though, and takes effect further down.
    VoYieldInstruction::DisposeChain(hud->ShowInteractiveIcons(true));
    EXPECT_FALSE(relicButtonShown());

    // The first collected: the next-relic animation, once.
    Player().AddRelicToCollected("r1", false);
    id.reset();
    EXPECT_TRUE(hud->NeedsToChangeNextRelic(id));
    EXPECT_EQ(id, std::optional<std::string>("r1"));
    // Disposing of the returned chain does not cancel the animation: it has reached its end after
    // three frames.
    VoYieldInstruction::DisposeChain(hud->ChangeNextRelic());
    RunFrames(3, 0.1f);
    EXPECT_EQ(changeNext->CurrentPose(), Pose::InEnd);
    EXPECT_EQ(final->CurrentPose(), Pose::InBeginning);
    // The animated relic is stored with the player. This is what makes the next
    // NeedsToChangeNextRelic answer false, so the animation does not repeat.
    EXPECT_EQ(Player().GetLastAnimatedRelic(), "r1");
    id.reset();
    EXPECT_FALSE(hud->NeedsToChangeNextRelic(id));

    // The last collected but not yet animated: the icons keep their state.
    Player().AddRelicToCollected("r2", false);
    hud->UpdateNextRelic();
    EXPECT_EQ(active(hud->FinalRelicIcon()), finalShownAtStart);
    EXPECT_EQ(active(hud->NextRelicIcon()), nextShownAtStart);
    // The same call as for r1 now drives the final animator, because no relic follows r2.
    VoYieldInstruction::DisposeChain(hud->ChangeNextRelic());
    RunFrames(3, 0.1f);
    EXPECT_EQ(final->CurrentPose(), Pose::InEnd);
    EXPECT_EQ(Player().GetLastAnimatedRelic(), "r2");
    // Animated: the final icon in place of the next one.
    hud->UpdateNextRelic();
    EXPECT_TRUE(active(hud->FinalRelicIcon()));
    EXPECT_FALSE(active(hud->NextRelicIcon()));

    // The relic button shows once a task is complete, while the icons are wanted.
    Player().UpdateTaskState("t1", "Complete");
    hud->UpdateNextRelic();
    // The button needs both a complete task and the earlier ShowInteractiveIcons(true).
    // Withdrawing the icons hides it again although the task stays complete.
    EXPECT_TRUE(relicButtonShown());
    VoYieldInstruction::DisposeChain(hud->ShowInteractiveIcons(false));
    EXPECT_FALSE(relicButtonShown());
}

// The badge hides at no affordable task but its label always takes the count;
// the arrow fades out only when it is itself shown and is left active; with
// no level left to play the play button shows the next number and keeps its icons.
TEST_F(KoMetaFixture, TheBottomHudsBadgeArrowAndPlayNumber) {
    KoMapFixtures::Build(*scene, [](const std::string& name) { return name == KoMapFixtures::TasksRootName; });
    std::shared_ptr<KoMapBottomHudView> hud = KoMapBottomHudView::Find();
    ASSERT_NE(hud, nullptr);
    hud->GetSceneObject()->SetActive(true);
    hud->UpdateTaskAlert(3);
    EXPECT_TRUE(hud->TaskAlertIcon()->GetActiveSelf());
    EXPECT_EQ(hud->TaskAlertNumber()->GetText(), "3");
    hud->UpdateTaskAlert(0);
    EXPECT_FALSE(hud->TaskAlertIcon()->GetActiveSelf());
    // The label is written even while the badge is hidden, so it holds no stale 3 when the badge
    // returns.
    EXPECT_EQ(hud->TaskAlertNumber()->GetText(), "0");

    auto* arrow = dynamic_cast<KoFixtureInOutAnimator*>(hud->ArrowToPlayAnimator());
    ASSERT_NE(arrow, nullptr);
    // Hidden first, so the following call has nothing to fade: the pose must stay where it began
    // instead of moving to OutEnd.
    hud->ArrowToPlay()->SetActive(false);
    VoYieldInstruction::DisposeChain(hud->HideArrowToPlay());
    RunFrames(2, 0.1f);
    EXPECT_EQ(arrow->CurrentPose(), KoFixtureInOutAnimator::Pose::InBeginning);
    // Showing also activates the arrow's object, which was switched off above.
    VoYieldInstruction::DisposeChain(hud->ShowArrowToPlay());
    RunFrames(2, 0.1f);
    EXPECT_TRUE(hud->ArrowToPlay()->GetActiveSelf());
    EXPECT_EQ(arrow->CurrentPose(), KoFixtureInOutAnimator::Pose::InEnd);
    VoYieldInstruction::DisposeChain(hud->HideArrowToPlay());
    RunFrames(2, 0.1f);
    EXPECT_EQ(arrow->CurrentPose(), KoFixtureInOutAnimator::Pose::OutEnd);
    // The fade leaves the object active, so its active flag does not tell whether the arrow can be
    // seen; the pose does.
    EXPECT_TRUE(hud->ArrowToPlay()->GetActiveSelf());

    // Forty completed puzzles leave no level to play, and the number shown is simply the next one,
    // 40 + 1 = 41, on both labels.
    Player().PuzzlesCompleted->SetValue(40);
    // The icons are put into a known state first, so finding the same state after the update shows
    // that it did not touch them.
    hud->PlayIcon()->SetActive(false);
    hud->HardIcon()->SetActive(true);
    hud->UpdatePlayButton();
    EXPECT_EQ(hud->NextPuzzleNumber()->GetText(), "41");
    EXPECT_EQ(hud->HardPuzzleNumber()->GetText(), "41");
    EXPECT_FALSE(hud->PlayIcon()->GetActiveSelf());
    EXPECT_TRUE(hud->HardIcon()->GetActiveSelf());
}

// ---- map set-up -----------------------------------------------------------------

struct IntroCase {
    // Used as the test's name suffix, so it has to be unique in the table.
    const char* name;
    int completed;
    int day;
    // Empty means that no state has been stored for the adventure.
    const char* adventureState;
    bool done;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const IntroCase& c, std::ostream* out) { *out << c.name; }

class IntroDoneTest : public ::testing::TestWithParam<IntroCase> {};

TEST_P(IntroDoneTest, FollowsTheThreeSigns) {
    const IntroCase& c = GetParam();
    // Any one sign is enough: a completed task, a day after the first, or a stored state.
    EXPECT_EQ(KoStateMapSetup::IsIntroDone(c.completed, c.day, c.adventureState), c.done);
}

// The first row has no sign at all, and each of the others sets exactly one, so a sign the rule
// ignored would fail its own row.
INSTANTIATE_TEST_SUITE_P(Rule, IntroDoneTest,
                         ::testing::Values(IntroCase{"FreshAdventure", 0, 1, "", false},
                                           IntroCase{"ACompletedTask", 1, 1, "", true},
                                           IntroCase{"ALaterDay", 0, 2, "", true},
                                           IntroCase{"AStoredState", 0, 1, "Started", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- camera ---------------------------------------------------------------------

class ScriptedInput final : public IKoCameraInput {
public:
    int TouchCount() const override { return static_cast<int>(touches.size()); }
    // An index outside the list gives no touch, so reading a finger that is not there cannot run
    // past the vector.
    std::optional<KoTouch> GetTouch(int index) const override {
        if (index < 0 || index >= TouchCount()) return std::nullopt;
        return touches[static_cast<size_t>(index)];
    }
    bool PrimaryPointerHeld() const override { return held; }
    platform::Vector3 PointerPosition() const override { return pointer; }
    // The wheel and the editor's mouse mode are switched off, so zoom changes in these tests come
    // from touches.
    float MouseScrollWheel() const override { return 0.0f; }
    bool EditorWithMouse() const override { return false; }

    // A touch is its position followed by its movement in this frame: {{100, 0}, {500, 0}} stood
    // at -400 one frame earlier.
    std::vector<KoTouch> touches;
    bool held = false;
    platform::Vector3 pointer;
};

// Answers a fixed hit per direction sign on x, or none.
class ScriptedRaycaster final : public IKoCameraRaycaster {
public:
    std::optional<platform::Vector3> Raycast(platform::Vector3 origin, platform::Vector3 direction, float maxDistance,
                                             const std::string& layer) override {
        // Logs the layer with the distance cut to a whole number, for example "CameraLimit:400",
        // so a test can check what was asked for.
        calls.push_back(layer + ":" + std::to_string(static_cast<int>(maxDistance)));
        // The ray comes back towards the camera: a ray travelling -x looks for the right edge.
        (void)origin;
        if (direction.x < -0.5f) return rightEdge;
        if (direction.x > 0.5f) return leftEdge;
        if (direction.y < -0.5f) return topEdge;
        if (direction.y > 0.5f) return bottomEdge;
        return std::nullopt;
    }
    // An unset edge is a miss. Being optional, it differs from a hit at the origin, which is a
    // valid point.
    std::optional<platform::Vector3> rightEdge, leftEdge, topEdge, bottomEdge;
    std::vector<std::string> calls;
};

// Sets a camera under a root with limits of 10 on both sides of x and z. It uses a screen of 1000
// by 500, so the aspect is 2 and 100 px are a tenth of the width.
class MapCameraTest : public looptest::EngineLoopTest {
protected:
    void SetUp() override {
        looptest::EngineLoopTest::SetUp();
        platform::Screen::SetSize(1000, 500);
        root = MakeObject("MapRoot");
        cameraObject = platform::SceneObject::Create("MapCamera", *root);
        camera = cameraObject->AddComponent<platform::Camera>();
        // Differs from the default on purpose: the wake test finds 6, so the controller must have
        // replaced this 9.
        camera->SetOrthographicSize(9.0f);
        controller = cameraObject->AddComponent<KoMapCameraController>();
        // Replaces the controller's input source, so no engine pointer events are needed to drive
        // it.
        controller->SetInput(input);
        controller->minCameraX = -10.0f;
        controller->maxCameraX = 10.0f;
        controller->minCameraZ = -10.0f;
        controller->maxCameraZ = 10.0f;
    }
    void TearDown() override {
        platform::Screen::Reset();
        looptest::EngineLoopTest::TearDown();
    }
    float X() const { return cameraObject->GetLocalPosition().x; }
    // One frame with the pointer held at (x, y), or released.
    void Frame(std::optional<platform::Vector3> pointer) {
        input->held = pointer.has_value();
        if (pointer) input->pointer = *pointer;
        RunFrames(1, 0.1f);
    }

    std::shared_ptr<ScriptedInput> input = std::make_shared<ScriptedInput>();
    std::shared_ptr<platform::SceneObject> root, cameraObject;
    std::shared_ptr<platform::Camera> camera;
    std::shared_ptr<KoMapCameraController> controller;
};

TEST_F(MapCameraTest, WakesAtTheDefaultZoom) {
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 6.0f);
    EXPECT_TRUE(assertions.empty());
}

TEST_F(MapCameraTest, DragMovesAgainstTheFingerThenSlidesWithFriction) {
    Frame(platform::Vector3{500, 250, 0});       // press
    Frame(platform::Vector3{400, 250, 0});       // 100 px right-to-left: camera moves right
    // The 100 px are 0.1 of the width, which gives 0.1 * 14 * 2 = 2.8 units. The factor k is the
    // zoom relative to the default 6, so it is 1 here and 2 at size 12.
    const float expected = 0.1f * 14.0f * 2.0f;  // u = 0.1, aspect 2, k = 1
    EXPECT_NEAR(controller->Velocity().x, expected, 1e-5f);
    EXPECT_NEAR(X(), expected, 1e-5f);
    Frame(std::nullopt);  // release: one slide frame, then friction
    EXPECT_TRUE(controller->IsSliding());
    // The slide frame moves by the full release velocity before friction applies: the position
    // reaches 2.8 + 2.8 = 5.6, and the velocity then drops to 2.8 * 0.89 = 2.492.
    EXPECT_NEAR(X(), 2 * expected, 1e-5f);
    EXPECT_NEAR(controller->Velocity().x, expected * 0.89f, 1e-5f);
    // The bound keeps a slide that does not end from hanging the test; the check after the loop
    // then reports it.
    for (int i = 0; i < 200 && controller->IsSliding(); ++i) Frame(std::nullopt);
    EXPECT_FALSE(controller->IsSliding());
    // Exactly zero, not a small remainder, so nothing is carried into the next drag.
    EXPECT_EQ(controller->Velocity().x, 0.0f);
}

TEST_F(MapCameraTest, ADragEndingBelowTheMinimumSpeedStopsAtOnce) {
    Frame(platform::Vector3{500, 250, 0});
    // The second frame has no movement, so the velocity at release is 0 and no slide begins.
    Frame(platform::Vector3{500, 250, 0});  // held still
    Frame(std::nullopt);
    EXPECT_FALSE(controller->IsSliding());
    EXPECT_FALSE(controller->IsDragging());
    EXPECT_EQ(X(), 0.0f);
}

TEST_F(MapCameraTest, AtDoubleZoomADragMovesTwiceAsFar) {
    camera->SetOrthographicSize(12.0f);
    Frame(platform::Vector3{500, 250, 0});
    Frame(platform::Vector3{450, 250, 0});
    // Half the pixels of the earlier drag at twice the zoom cover the same 2.8 units.
    EXPECT_NEAR(X(), 2.0f * 0.05f * 14.0f * 2.0f, 1e-5f);
}

struct LimitCase {
    const char* name;
    float position;
    float push;  // velocity asked for on x
    // Movement that is left after the limit, relative to the starting position.
    float expected;
};
// By name: printed as bytes, a case would show its padding.
void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

// Takes its parameter through WithParamInterface because MapCameraTest already derives from the
// test base; TestWithParam would bring in a second one.
class PlainLimitTest : public MapCameraTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(PlainLimitTest, ShortensOrBlocksTheMovement) {
    const LimitCase& c = GetParam();
    cameraObject->SetLocalPosition({c.position, 0.0f, 0.0f});
    // A drag of the pixels that give the push.
    Frame(platform::Vector3{500, 250, 0});
    // Inverts the drag formula: the full width of 1000 px is worth 28 units, so a push of 1 needs
    // about 35.7 px. The minus sign is there because the camera moves against the finger.
    Frame(platform::Vector3{500 - c.push / 28.0f * 1000.0f, 250, 0});
    EXPECT_NEAR(X() - c.position, c.expected, 1e-4f);
}

// The limits are -10 and 10. From 9.5 a push of 1 is cut to 0.5. A camera already outside at 12 is
// not pulled back: outward it stays, and inward it moves the full unit to 11.
INSTANTIATE_TEST_SUITE_P(Limits, PlainLimitTest,
                         ::testing::Values(LimitCase{"Inside", 0.0f, 1.0f, 1.0f},
                                           LimitCase{"AtTheLimit", 10.0f, 1.0f, 0.0f},
                                           LimitCase{"OvershootEndsOnTheLimit", 9.5f, 1.0f, 0.5f},
                                           LimitCase{"BeyondOutwardIsBlocked", 12.0f, 1.0f, 0.0f},
                                           LimitCase{"BeyondInwardIsAllowed", 12.0f, -1.0f, -1.0f},
                                           LimitCase{"LowerLimit", -9.5f, -1.0f, -0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapCameraTest, PinchClampsAndSpringsBackIntoTheBand) {
    // Fingers closing by 800 px: +6.4 size, clamped at 12.
    input->touches = {{{0, 0}, {-500, 0}}, {{100, 0}, {500, 0}}};
    // The distance shrinks from 900 to 100 px. At 0.008 per pixel that is 6 + 6.4 = 12.4, which
    // the clamp cuts to 12.
    RunFrames(1, 0.1f);
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 12.0f);
    input->touches.clear();
    RunFrames(1, 0.25f);  // t = 0.5: half way to 10
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 11.0f);
    RunFrames(1, 0.25f);  // t = 1
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 10.0f);
    // One more frame is run after the size has reached 10 before the zoom is expected to have
    // ended.
    RunFrames(1, 0.1f);
    EXPECT_FALSE(controller->IsZooming());

    // Spreading them: down to 3, back to 4.
    input->touches = {{{0, 0}, {-500, 0}}, {{1100, 0}, {500, 0}}};
    // The distance grows from 100 to 1100 px, which would take the size from 10 to 2; the clamp
    // stops it at 3.
    RunFrames(1, 0.1f);
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 3.0f);
    input->touches.clear();
    RunFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 4.0f);
}

TEST_F(MapCameraTest, RegainingFocusStopsASlide) {
    Frame(platform::Vector3{500, 250, 0});
    Frame(platform::Vector3{400, 250, 0});
    Frame(std::nullopt);
    ASSERT_TRUE(controller->IsSliding());
    controller->OnSessionStarted();
    // Taken after the session call, so the comparison shows that the next frame adds nothing. A
    // slide still running would have moved the camera by about 2.49.
    const float x = X();
    Frame(std::nullopt);
    EXPECT_FALSE(controller->IsSliding());
    EXPECT_EQ(X(), x);
}

// A finger reported at no number (or at the same infinite point twice, whose
// difference is none) moves the camera nowhere on that axis, and a pinch whose
// distance is no number leaves the zoom: the map stays in place and zoomed, and
// the next drag moves it as usual.
TEST_F(MapCameraTest, PointersAtNoNumberLeaveThePositionAndZoom) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Odd {
        const char* name;
        platform::Vector3 at;
        bool stays;  // an infinite point pushes to a limit first
    };
    for (const Odd& odd :
         {Odd{"both", {nan, nan, 0}, true}, Odd{"x", {nan, 250, 0}, true}, Odd{"y", {500, nan, 0}, true},
          Odd{"infinite x", {inf, 250, 0}, false}, Odd{"infinite y", {500, -inf, 0}, false}}) {
        SCOPED_TRACE(odd.name);
        // Put back for every case, since an infinite pointer leaves the camera at a limit.
        cameraObject->SetLocalPosition({1.0f, 0.0f, 2.0f});
        Frame(platform::Vector3{500, 250, 0});
        Frame(odd.at);
        // The repeat matters for the infinite cases: infinity minus infinity is not a number, so
        // this frame has an undefined movement although both points are equal.
        Frame(odd.at);
        Frame(platform::Vector3{500, 250, 0});
        // Releases until drag and slide are both over, so no leftover velocity mixes into the drag
        // measured below.
        for (int i = 0; i < 200 && (controller->IsSliding() || controller->IsDragging()); ++i) Frame(std::nullopt);
        const platform::Vector3 at = cameraObject->GetLocalPosition();
        // A position that is once not a number stays so through any later addition, and no
        // comparison with a limit would catch it.
        ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.z)) << at.x << " " << at.z;
        if (odd.stays) {
            EXPECT_EQ(at, (platform::Vector3{1.0f, 0.0f, 2.0f}));
        }
        const float before = X();
        Frame(platform::Vector3{400, 250, 0});
        Frame(platform::Vector3{500, 250, 0});  // 100 px left-to-right: camera moves left
        EXPECT_NEAR(X(), before - 0.1f * 14.0f * 2.0f, 1e-4f);
        Frame(std::nullopt);
        for (int i = 0; i < 200 && controller->IsSliding(); ++i) Frame(std::nullopt);
    }

    // The first two have a coordinate that is no number. In the third, position and movement are
    // both infinite, so the finger's earlier position, their difference, is undefined.
    const std::vector<std::vector<KoTouch>> pinches = {
        {{{nan, 0}, {0, 0}}, {{100, 0}, {0, 0}}},
        {{{0, 0}, {0, 0}}, {{100, nan}, {0, 0}}},
        {{{inf, 0}, {inf, 0}}, {{100, 0}, {0, 0}}},
    };
    for (const std::vector<KoTouch>& touches : pinches) {
        input->touches = touches;
        RunFrames(1, 0.1f);
        input->touches.clear();
        RunFrames(1, 0.1f);
        // The size stays at the default, not at a clamp limit such as 3 or 12.
        EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 6.0f);
    }
    Frame(platform::Vector3{500, 250, 0});
    Frame(platform::Vector3{400, 250, 0});
    EXPECT_TRUE(std::isfinite(X()));
}

TEST_F(MapCameraTest, ColliderLimitsUseTheEdgeHitsAndAMissBlocksOnlyItsDirection) {
    auto raycaster = std::make_shared<ScriptedRaycaster>();
    raycaster->leftEdge = platform::Vector3{-0.5f, 0, 0};
    // The right edge at the world origin is a real hit, not a miss.
    raycaster->rightEdge = platform::Vector3{0.0f, 0, 0};
    controller->SetRaycaster(raycaster);
    // An entry in this list makes the controller take its limits from raycasts. The limits of 10
    // from the fixture no longer decide, as the stop at 0 shows.
    controller->ColliderLimits.push_back(MakeObject("Limit")->AddComponent<KoTextureImage>());
    cameraObject->SetLocalPosition({-0.2f, 0, 0});

    Frame(platform::Vector3{500, 250, 0});
    Frame(platform::Vector3{400, 250, 0});  // +2.8 on x, cut at the right edge 0
    EXPECT_NEAR(X(), 0.0f, 1e-5f);
    // The hits count on the limit layer, searched over a distance of 400.
    EXPECT_EQ(raycaster->calls.front(), "CameraLimit:400");
    Frame(platform::Vector3{420, 300, 0});  // back left, and up on z where nothing is hit
    // The 20 px to the right ask for 0.02 * 28 = 0.56 units from 0, which is cut at the left edge
    // to 0.5.
    EXPECT_NEAR(X(), -0.5f, 1e-5f);
    // No top or bottom edge is hit, so the vertical movement is dropped while the movement on x
    // goes through.
    EXPECT_EQ(cameraObject->GetLocalPosition().z, 0.0f);
    EXPECT_EQ(controller->Velocity().y, 0.0f);
}

TEST_F(MapCameraTest, WithoutAnyHitTheColliderModeKeepsTheCameraInPlace) {
    controller->SetRaycaster(std::make_shared<ScriptedRaycaster>());
    controller->ColliderLimits.push_back(MakeObject("Limit")->AddComponent<KoTextureImage>());
    Frame(platform::Vector3{500, 250, 0});
    Frame(platform::Vector3{400, 200, 0});
    EXPECT_EQ(cameraObject->GetLocalPosition(), platform::Vector3::Zero());
    // A miss comes back as the zero vector, a point where a real hit can lie too, so this value
    // alone does not tell the two apart.
    EXPECT_EQ(controller->GetEdgePoint({1, 0, 0}), platform::Vector3::Zero());
}

// ---- the map screen's camera on the engine's input and physics --------------------

class MapFixtureCameraTest : public looptest::EngineLoopTest {
protected:
    // Builds the camera roots and nothing else: the predicate answers true for every other root,
    // which leaves it out. The starting position is kept because the fixture's camera need not
    // stand at the origin.
    void SetUp() override {
        looptest::EngineLoopTest::SetUp();
        platform::Screen::SetSize(1000, 500);
        KoMapFixtures::Build(*scene, [](const std::string& name) {
            return name != KoMapFixtures::CameraRootName && name != KoMapFixtures::CameraViewRootName;
        });
        view = KoMapCameraView::Find();
        ASSERT_NE(view, nullptr);
        controller = view->CameraController();
        object = controller->GetSceneObject();
        start = object->GetPosition();
    }
    void TearDown() override {
        // The services are global, so anything registered during the test is cleared before the
        // loop is torn down.
        KoMapServices::Clear();
        platform::Screen::Reset();
        looptest::EngineLoopTest::TearDown();
    }
    // Uses touch id 0 each time, so successive frames are read as one finger moving.
    static platform::PointerFrame Finger(float x, float y) { return {.touches = {{0, {x, y}}}}; }
    // Plays the frames, then as many without a touch.
    static void Play(std::vector<platform::PointerFrame> frames, int after = 0) {
        // Read before the vector is moved from; afterwards its size could no longer be relied on.
        const int count = static_cast<int>(frames.size());
        platform::Input::PlayPointerScript(std::move(frames));
        RunFrames(count + after, 0.1f);
    }
    // Measured in world space from the starting position, so the fixture's own placement drops
    // out.
    platform::Vector3 Moved() const { return object->GetPosition() - start; }

    std::shared_ptr<KoMapCameraView> view;
    // Plain pointers into the scene: they own nothing and are valid while the scene's objects
    // live.
    KoMapCameraController* controller = nullptr;
    platform::SceneObject* object = nullptr;
    platform::Vector3 start;
};

TEST_F(MapFixtureCameraTest, AFingerDragsTheMapAndLetsItSlideToAStop) {
    // 20 px left and 10 px down: the camera goes right and forward, so the map follows the finger.
    Play({Finger(500, 250), Finger(480, 240)});
    // 20 of 1000 px and 10 of 500 px are both 0.02 of their side. That gives 0.56 units on x, and
    // 0.28 divided by DepthFactor on z, where the aspect does not enter.
    const platform::Vector3 velocity{0.02f * 14.0f * 2.0f, 0.0f, 0.02f * 14.0f / KoMapCameraController::DepthFactor};
    EXPECT_TRUE(controller->IsDragging());
    EXPECT_NEAR(Moved().x, velocity.x, 1e-4f);
    EXPECT_NEAR(Moved().z, velocity.z, 1e-4f);
    EXPECT_EQ(Moved().y, 0.0f);

    Play({}, 1);  // lifted: the slide moves as far again, then loses 11 %
    EXPECT_TRUE(controller->IsSliding());
    EXPECT_NEAR(Moved().x, 2.0f * velocity.x, 1e-4f);
    EXPECT_NEAR(controller->Velocity().x, 0.89f * velocity.x, 1e-5f);
    Play({}, 40);
    EXPECT_FALSE(controller->IsSliding());
    EXPECT_EQ(controller->Velocity(), platform::Vector3::Zero());
    // Taken once the slide is over: five more frames must leave it exactly the same, and the mouse
    // drag below is measured from it.
    const platform::Vector3 rest = Moved();
    Play({}, 5);
    EXPECT_EQ(Moved(), rest);

    // The mouse drags as a finger does.
    Play({{.primaryButtonHeld = true, .mousePosition = platform::Vector3{500, 250, 0}},
          {.primaryButtonHeld = true, .mousePosition = platform::Vector3{520, 250, 0}}});
    EXPECT_NEAR(Moved().x - rest.x, -velocity.x, 1e-4f);
}

TEST_F(MapFixtureCameraTest, TheLimitVolumeStopsTheCameraAtItsFaces) {
    // Far right and far back: the camera stops on the volume's x 12 and z -24.
    Play({Finger(500, 250), Finger(0, 450)}, 30);
    // A drag across half the width asks for 14 units. The 30 frames without a touch let the slide
    // run out, and the camera still rests on the face instead of passing it.
    EXPECT_NEAR(object->GetPosition().x, 12.0f, 1e-4f);
    EXPECT_NEAR(object->GetPosition().z, -24.0f, 1e-4f);
    // Pushed on outward, it stays; back inward, it moves.
    Play({Finger(100, 250), Finger(0, 250)}, 1);
    EXPECT_NEAR(object->GetPosition().x, 12.0f, 1e-4f);
    // Ends with the finger still down, unlike the call before it: a released frame would add a
    // slide and move the camera further than the 2.8 checked here.
    Play({Finger(100, 250), Finger(200, 250)});
    EXPECT_NEAR(object->GetPosition().x, 12.0f - 0.1f * 14.0f * 2.0f, 1e-4f);
}

TEST_F(MapFixtureCameraTest, TwoFingersPinchTheZoomAndItSpringsBack) {
    platform::Camera* camera = controller->GetCamera();
    ASSERT_FLOAT_EQ(camera->GetOrthographicSize(), 6.0f);
    // Closing by 800 px: +6.4, clamped at 12; the camera does not pan meanwhile.
    Play({{.touches = {{0, {0, 100}}, {1, {1100, 100}}}}, {.touches = {{0, {400, 100}}, {1, {700, 100}}}}});
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 12.0f);
    EXPECT_EQ(Moved(), platform::Vector3::Zero());
    // Play steps 0.1 s per frame, so the script is emptied here and the spring is run in two
    // frames of 0.25 s, which together take it all the way back to 10.
    platform::Input::PlayPointerScript({});
    RunFrames(2, 0.25f);
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 10.0f);
    RunFrames(1, 0.1f);
    EXPECT_FALSE(controller->IsZooming());

    // Three fingers do nothing.
    Play({{.touches = {{0, {0, 0}}, {1, {500, 0}}, {2, {900, 0}}}},
          {.touches = {{0, {100, 0}}, {1, {500, 0}}, {2, {800, 0}}}}});
    // Two of the three fingers close in by 100 px each, yet the size is unchanged: a pinch needs
    // exactly two.
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 10.0f);
}

// ---- fit camera -----------------------------------------------------------------

TEST_F(MapCameraTest, FitCameraTakesTheFirstRatioThatHoldsTheScreen) {
    platform::Screen::SetSize(1920, 1080);
    auto object = MakeObject("Fit", false);
    auto fitCamera = object->AddComponent<platform::Camera>();
    auto fit = object->AddComponent<KoFitCamera>();
    // Not expected in the result, since an entry of the list holds the screen.
    fit->_defaultOrthographicSize = 5.0f;
    // Width, height and size. The zero width is no valid ratio, so it is logged and skipped. 4:3
    // is about 1.33 and too narrow for a screen of 1.78, so 16:9 is taken with size 9.
    fit->_screenSettings = {{0, 3, 7}, {4, 3, 8}, {16, 9, 9}};
    object->SetActive(true);
    EXPECT_FLOAT_EQ(fitCamera->GetOrthographicSize(), 9.0f);
    EXPECT_TRUE(LogContains("Invalid Fit Camera size data"));
}

}  // namespace
