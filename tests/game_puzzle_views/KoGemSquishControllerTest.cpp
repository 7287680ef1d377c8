/*
 * Drives a squish through its fall, landing and wobble by stepping frames of fixed length, and
 * checks the scale and amplitude it reaches. SetUp gives each test one controller on a fresh
 * object. A test calls Animate, which puts the scale back to one and fixes the amplitude, then
 * runs frames and reads the results. Steps of 0.0625 s are exact in binary, so eight of them make
 * exactly 0.5 s.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ViewsFrameSupport.h"
#include "game/puzzle/views/KoGemSquishController.h"
#include "game/puzzle/views/KoGemSquishSettings.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/SceneObject.h"

namespace {

using platform::SceneObject;
using platform::Vector3;

class KoGemSquishControllerTest : public ViewsFrameTest {
protected:
    void SetUp() override {
        ViewsFrameTest::SetUp();
        auto object = SceneObject::Create("Group", scene.get());
        squish = object->AddComponent<KoGemSquishController>();
        Frames(1, 0.0625f);  // started
    }
    Vector3 Scale() const { return squish->GetSceneObject()->GetLocalScale(); }

    std::shared_ptr<KoGemSquishController> squish;
    std::shared_ptr<KoGemSquishSettings> defaults = std::make_shared<KoGemSquishSettings>();
};

TEST_F(KoGemSquishControllerTest, StretchesWhileFallingLandsAtTheMostAndSettlesAtExactlyOne) {
    // A scale other than one beforehand proves that Animate resets it rather than building on what
    // it finds.
    squish->GetSceneObject()->SetLocalScale({2.0f, 2.0f, 2.0f});
    squish->Animate(0.5f, defaults, 1.0f);
    EXPECT_EQ(Scale(), (Vector3{1.0f, 1.0f, 1.0f}));
    Frames(4, 0.0625f);  // 0.25 s of falling
    // Half of the 0.5 s drop has passed, so half of the amplitude of 0.1 shows: x narrows by 0.05
    // and y grows by the same.
    EXPECT_FLOAT_EQ(Scale().x, 0.95f);
    EXPECT_FLOAT_EQ(Scale().y, 1.05f);
    EXPECT_FLOAT_EQ(squish->GetAmplitude(), 0.1f);

    // At 60 frames a second from here: the landing step sets (0.9, 1.1), loses
    // 6 x 1/60 of amplitude and takes the first wobble step at once.
    const float dt = 1.0f / 60.0f;
    // The remaining 0.25 s takes about 15 steps of 1/60 s, so the limit of 30 is reached only if
    // the landing never comes.
    ASSERT_TRUE(platform::FrameDriver::RunUntil([&] { return !squish->IsGettingTaller(); }, 30, dt));
    EXPECT_NEAR(Scale().x, 0.9f + dt, 1e-5f);
    EXPECT_NEAR(Scale().y, 1.1f - dt, 1e-5f);
    EXPECT_LT(squish->GetAmplitude(), 0.002f);
    Frames(1, dt);
    EXPECT_EQ(Scale(), (Vector3{1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(squish->IsAnimating());
}

TEST_F(KoGemSquishControllerTest, InZeroLengthModeTheFallLandsAtOnceAndTheWobbleSettlesInAStep) {
    platform::AnimationClock::SetZeroLength(true);
    squish->Animate(0.5f, defaults, 1.0f);
    // One step is enough here, where the same drop at normal length takes eight.
    Frames(1, 0.0625f);
    EXPECT_FALSE(squish->IsGettingTaller());
    Frames(1, 0.0625f);
    EXPECT_EQ(Scale(), (Vector3{1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(squish->IsAnimating());
}

TEST_F(KoGemSquishControllerTest, WithoutALandingRateTheLandingShowsTheFullStretch) {
    auto still = std::make_shared<KoGemSquishSettings>();
    still->LandedStretchRate = 0.0f;
    squish->Animate(0.5f, still, 1.0f);
    Frames(8, 0.0625f);
    // With a landed rate of zero nothing moves the scale after the landing, so the peak of 1 -/+
    // 0.1 stays readable.
    EXPECT_FLOAT_EQ(Scale().x, 0.9f);
    EXPECT_FLOAT_EQ(Scale().y, 1.1f);
}

TEST_F(KoGemSquishControllerTest, TheDistanceFactorDividesTheStretch) {
    squish->Animate(0.5f, defaults, 2.0f);
    Frames(4, 0.0625f);
    // The factor halves the amplitude to 0.05, and half of the fall shows half of that, 0.025.
    EXPECT_FLOAT_EQ(Scale().x, 0.975f);
    EXPECT_FLOAT_EQ(Scale().y, 1.025f);
    EXPECT_FLOAT_EQ(squish->GetAmplitude(), 0.05f);

    squish->Animate(0.5f, defaults, 0.0f);  // taken as 1
    EXPECT_FLOAT_EQ(squish->GetAmplitude(), 0.1f);
}

TEST_F(KoGemSquishControllerTest, ADropTimeOfZeroEndsInTheFirstStep) {
    squish->Animate(0.0f, defaults, 1.0f);
    Frames(1, 0.0625f);
    EXPECT_EQ(Scale(), (Vector3{1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(squish->IsAnimating());
}

TEST_F(KoGemSquishControllerTest, WithoutDampingTheWobbleGoesOnAndANewSquishStartsOver) {
    auto undamped = std::make_shared<KoGemSquishSettings>();
    undamped->Damping = 0.0f;
    squish->Animate(0.25f, undamped, 1.0f);
    Frames(200, 0.0625f);
    EXPECT_TRUE(squish->IsAnimating());
    // The amplitude follows the drop time: 0.25 s gives 0.05 where 0.5 s gives 0.1. After 12.5 s
    // it is still whole.
    EXPECT_FLOAT_EQ(squish->GetAmplitude(), 0.05f);
    EXPECT_LE(std::abs(Scale().y - 1.0f), 0.05f + 0.0625f + 1e-5f);  // bounded by the amplitude and one step

    squish->Animate(0.5f, defaults, 1.0f);
    EXPECT_EQ(Scale(), (Vector3{1.0f, 1.0f, 1.0f}));
    Frames(4, 0.0625f);
    EXPECT_FLOAT_EQ(Scale().y, 1.05f);
}

TEST_F(KoGemSquishControllerTest, MissingSettingsAndUnsettlingRatesAreReported) {
    squish->Animate(0.5f, nullptr, 1.0f);
    EXPECT_THAT(assertions, ::testing::ElementsAre(::testing::StartsWith("Expected object to not be null.")));
    EXPECT_FALSE(squish->IsAnimating());
    assertions.clear();

    KoGemSquishSettings bad;
    bad.LandedStretchRate = 0.0f;
    bad.Damping = 0.0f;
    bad.OnValidate();
    ASSERT_EQ(assertions.size(), 2u);
    EXPECT_NE(assertions[0].find("squishing on land"), std::string::npos);
    EXPECT_NE(assertions[1].find("stop wiggling ever"), std::string::npos);
    assertions.clear();
    // Without a falling stretch there is no squish to settle, so the other two zero rates are
    // accepted.
    bad.FallingStretchRate = 0.0f;
    bad.OnValidate();
    EXPECT_TRUE(assertions.empty());
}

}  // namespace
