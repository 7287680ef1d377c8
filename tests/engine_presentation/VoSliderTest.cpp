/*
 * Steps a slider through fixed frames and compares its position, remaining time and update loop
 * with values worked out by hand. SlideTo sets the target, the duration follows from distance over
 * speed, and the frames then move the object along an ease curve until it arrives or is stopped.
 * Speed and curve choices are set before SlideTo, so each expected fraction belongs to one known
 * curve. The tests also cover restarts, slides of no length, rect transforms and a speed of zero.
 */
#include <gtest/gtest.h>

#include "PresentationFrameSupport.h"
#include "engine/presentation/VoSlider.h"
#include "engine/presentation/VoSliderSettings.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"

namespace {

using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

// Binary fractions of a second, so slide times land on frames exactly.
constexpr float Dt = 0.0625f;

class VoSliderTest : public PresentationFrameTest {
protected:
    // The speed is assigned while the object is inactive, so the check made on waking sees this
    // value and not the default. Passing 0 is how a test provokes that check.
    std::shared_ptr<VoSlider> MakeSlider(Vector3 at = {}, float speed = 6.0f) {
        auto object = SceneObject::Create("Flyer", scene.get());
        object->SetPosition(at);
        object->SetActive(false);
        auto slider = object->AddComponent<VoSlider>();
        slider->SlideSpeed = speed;
        object->SetActive(true);
        return slider;
    }
    static Vector3 At(const VoSlider& slider) { return slider.GetSceneObject()->GetPosition(); }
    // The handle may be null, as before the first slide, and that counts as not playing.
    static bool LoopPlaying(const VoSlider& slider) {
        return slider.UpdateLoopHandle() != nullptr && slider.UpdateLoopHandle()->Playing();
    }
};

// 3 units at 6 a second take 0.5 s, which is 8 frames of 0.0625 s. The starting depth of 5 adds
// nothing to the length, since the slide is measured in x and y.
TEST_F(VoSliderTest, LengthOverSpeedIsTheDurationAndTheLoopStopsOneStepAfterArrival) {
    auto slider = MakeSlider({0.0f, 0.0f, 5.0f});
    EXPECT_FALSE(LoopPlaying(*slider));  // not started on wake
    slider->SlideTo({3.0f, 0.0f});
    EXPECT_TRUE(slider->IsSliding());
    EXPECT_FLOAT_EQ(slider->GetRemainingSlideTime(), 0.5f);
    float previous = 0.5f;
    for (int frame = 1; frame < 8; ++frame) {
        Frames(1, Dt);
        EXPECT_LT(slider->GetRemainingSlideTime(), previous);
        previous = slider->GetRemainingSlideTime();
        EXPECT_TRUE(slider->IsSliding());
        EXPECT_LT(At(*slider).x, 3.0f);
    }
    Frames(1, Dt);  // 0.5 s
    EXPECT_FALSE(slider->IsSliding());
    EXPECT_EQ(At(*slider), (Vector3{3.0f, 0.0f, 0.0f}));  // exactly, and at depth 0
    EXPECT_EQ(slider->GetRemainingSlideTime(), 0.0f);
    // Arrival and the end of the loop are separate steps: the loop still plays in the frame of
    // arrival and stops in the next one.
    EXPECT_TRUE(LoopPlaying(*slider));
    Frames(1, Dt);
    EXPECT_FALSE(LoopPlaying(*slider));
}

TEST_F(VoSliderTest, InZeroLengthModeASlideArrivesInTheFrameAfterItStarts) {
    auto slider = MakeSlider({}, 0.5f);  // 3 units: 6 s of game time
    platform::AnimationClock::SetZeroLength(true);
    slider->SlideTo({3.0f, 0.0f});
    // The remaining time still reports the full 3 / 0.5 = 6 s, although a single frame will finish
    // the slide.
    EXPECT_FLOAT_EQ(slider->GetRemainingSlideTime(), 6.0f);
    Frames(1, Dt);
    EXPECT_FALSE(slider->IsSliding());
    EXPECT_EQ(At(*slider), (Vector3{3.0f, 0.0f, 0.0f}));
}

struct EaseCase {
    const char* name;
    bool easeIn, easeOut, quadratic;
    float atQuarter, atHalf;  // fraction of the way covered at t = 0.25 and 0.5
};

class VoSliderEaseTest : public VoSliderTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(VoSliderEaseTest, CoversTheCurvesFractionOfTheWay) {
    const EaseCase& c = GetParam();
    auto slider = MakeSlider({}, 2.0f);  // 2 units at 2 a second: 1 s, so t = 0.25 after 4 frames
    slider->SetEaseIn(c.easeIn);
    slider->SetEaseOut(c.easeOut);
    slider->Quadratic = c.quadratic;
    slider->SlideTo({0.0f, 2.0f});
    Frames(4, Dt);
    EXPECT_NEAR(At(*slider).y / 2.0f, c.atQuarter, 1e-4f);
    EXPECT_FLOAT_EQ(slider->progressFraction, 0.25f);
    Frames(4, Dt);
    EXPECT_NEAR(At(*slider).y / 2.0f, c.atHalf, 1e-6f);
}

// The smooth step is t * t * (3 - 2 * t): at 0.25 it gives 0.0625 * 2.5 = 0.15625. Quadratic
// squares t first, so 0.25 becomes 0.0625 and yields 0.0112305, and 0.5 becomes 0.25 and yields
// 0.15625. NoEase is not a straight line, which would give 0.25 at a quarter.
INSTANTIATE_TEST_SUITE_P(Table, VoSliderEaseTest,
                         ::testing::Values(EaseCase{"SmoothStep", true, true, false, 0.15625f, 0.5f},
                                           EaseCase{"NoEase", false, false, false, 0.2299f, 0.5f},
                                           EaseCase{"Quadratic", true, true, true, 0.0112305f, 0.15625f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VoSliderTest, SlideToDuringASlideRestartsFromTheIntermediatePoint) {
    auto slider = MakeSlider();
    slider->SlideTo({3.0f, 0.0f});
    Frames(4, Dt);  // halfway in time: exactly halfway on the smooth step
    EXPECT_FLOAT_EQ(At(*slider).x, 1.5f);
    // The new length is measured from (1.5, 0), not from the first start: the square root of 1.5 *
    // 1.5 + 3 * 3 is about 3.354, so about 0.559 s remain.
    slider->SlideTo({3.0f, 3.0f});
    const float remainingLength = Vector2::Distance({1.5f, 0.0f}, {3.0f, 3.0f});
    EXPECT_FLOAT_EQ(slider->GetRemainingSlideTime(), remainingLength / 6.0f);
    ASSERT_TRUE(platform::FrameDriver::RunUntil([&] { return !slider->IsSliding(); }, 100, Dt));
    EXPECT_EQ(At(*slider), (Vector3{3.0f, 3.0f, 0.0f}));
}

TEST_F(VoSliderTest, ZeroLengthSlideEndsAtTheFirstStepAndStopEndsInPlace) {
    auto slider = MakeSlider({1.0f, 2.0f, 4.0f});
    // Start and target match in x and y, so the duration is 0. The step must still end the slide
    // cleanly and bring the depth from 4 to 0.
    slider->SlideTo({1.0f, 2.0f});
    EXPECT_EQ(slider->GetRemainingSlideTime(), 0.0f);
    Frames(1, Dt);
    EXPECT_FALSE(slider->IsSliding());
    EXPECT_EQ(At(*slider), (Vector3{1.0f, 2.0f, 0.0f}));
    Frames(1, Dt);
    EXPECT_FALSE(LoopPlaying(*slider));

    slider->SlideTo({7.0f, 2.0f});
    Frames(2, Dt);
    // 2 of 16 frames have passed, so the object is between its ends; stopping must neither jump to
    // the target nor return to the start.
    const Vector3 stoppedAt = At(*slider);
    slider->StopSliding();
    EXPECT_FALSE(slider->IsSliding());
    EXPECT_EQ(slider->GetRemainingSlideTime(), 0.0f);
    Frames(3, Dt);
    EXPECT_EQ(At(*slider), stoppedAt);
    EXPECT_FALSE(LoopPlaying(*slider));
}

// 20 units at 40 a second take 0.5 s, or 8 frames. Start and target are both anchored positions
// here, not world positions.
TEST_F(VoSliderTest, ARectTransformMovesByItsAnchoredPosition) {
    auto object = SceneObject::Create("Coin", scene.get());
    auto rect = object->AddComponent<platform::RectTransform>();
    rect->SetAnchoredPosition({10.0f, 0.0f});
    auto slider = object->AddComponent<VoSlider>();
    slider->SlideSpeed = 40.0f;
    slider->SlideTo({30.0f, 0.0f});
    Frames(8, Dt);
    EXPECT_EQ(rect->GetAnchoredPosition(), (Vector2{30.0f, 0.0f}));
    EXPECT_EQ(slider->scratchPos, (Vector2{30.0f, 0.0f}));
}

// The middle key has the value 1.5 at t = 0.5, so a slide of 2 units stands at 3 there, past its
// target. Clamping the fraction to 1 would stop it at 2.
TEST_F(VoSliderTest, CustomCurvesAreNotClampedAndWorkPerAxis) {
    auto overshoot = std::make_shared<platform::AnimationCurve>(
        std::vector<platform::Keyframe>{{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    auto slider = MakeSlider({}, 2.0f);
    slider->SetUseCustomEaseCurve(true);
    slider->SetCustomEaseCurve(overshoot);
    slider->Quadratic = true;  // no effect on a custom curve
    slider->SlideTo({2.0f, 0.0f});
    Frames(8, Dt);  // t = 0.5
    EXPECT_FLOAT_EQ(At(*slider).x, 3.0f);
    EXPECT_EQ(&slider->GetEaseCurve(), overshoot.get());  // the custom curve became the ease curve

    auto flat = std::make_shared<platform::AnimationCurve>(
        std::vector<platform::Keyframe>{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
    // Only the y axis gets the flat curve, whose value stays 0, so y does not move while x covers
    // t = 0.25 / 0.7071, about 0.354 of its way.
    auto perAxis = MakeSlider({}, 2.0f);
    perAxis->SetUseCustomEaseCurve(true);
    perAxis->SetUseEaseCurvePerAxis(true);
    perAxis->SetYEaseCurve(flat);  // x keeps the straight line
    perAxis->SlideTo({1.0f, 1.0f});
    Frames(4, Dt);  // a slide of sqrt 2 at 2 a second: t = 0.25 / 0.7071
    EXPECT_NEAR(At(*perAxis).x, 0.25f / (1.41421356f / 2.0f), 1e-5f);
    EXPECT_EQ(At(*perAxis).y, 0.0f);
}

TEST_F(VoSliderTest, SettingsAreCopiedAndTheirCurvesShared) {
    VoSliderSettings settings;
    settings.SlideSpeed = 4.0f;
    settings.EaseIn = false;
    settings.Quadratic = true;
    settings.UseCustomEaseCurve = true;
    auto slider = MakeSlider();
    slider->ApplySettings(settings);
    EXPECT_EQ(slider->SlideSpeed, 4.0f);
    EXPECT_FALSE(slider->GetEaseIn());
    EXPECT_TRUE(slider->GetEaseOut());
    EXPECT_TRUE(slider->Quadratic);
    EXPECT_TRUE(slider->GetUseCustomEaseCurve());
    slider->SlideTo({1.0f, 0.0f});
    Frames(1, Dt);
    // Addresses are compared, so an equal copy of the curve would fail: the slider has to hold the
    // very curve object of the settings.
    EXPECT_EQ(&slider->GetEaseCurve(), settings.CustomEaseCurve.get());
}

// Zero speed is reported but not repaired: the slide starts, stays open and leaves x at 0, with no
// jump to the target from a division by zero.
TEST_F(VoSliderTest, ASpeedOfZeroFailsTheCheckAtWakeAndNeverMoves) {
    auto slider = MakeSlider({}, 0.0f);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("to be >0."), std::string::npos);
    slider->SlideTo({1.0f, 0.0f});
    Frames(5, Dt);
    EXPECT_TRUE(slider->IsSliding());
    EXPECT_EQ(At(*slider).x, 0.0f);
}

}  // namespace
