#include "game/puzzle/views/KoSwirlyRocketWireframe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ViewsFrameSupport.h"
#include "platform/engine/Random.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Time.h"

using platform::SceneObject;
using platform::Vector3;
using Rocket = KoSwirlyRocketWireframe;

namespace {

// One fixed step per frame.
constexpr float Dt = 0.02f;

TEST(SwirlyTurnRuleTest, TurnsTowardsThePointWithinTheLimit) {
    struct Case {
        float x, y, limit, turn;
    };
    const Case cases[] = {
        {-1.0f, 0.0f, 180.0f, 90.0f},                                  // to the left: counter-clockwise
        {-1.0f, 0.0f, 10.0f, 10.0f},                                   // limited
        {1.0f, 0.0f, 180.0f, -90.0f},                                  // to the right: clockwise
        {1.0f, 0.0f, 10.0f, -10.0f},  {1.0f, -1.0f, 180.0f, -135.0f},  // behind on the right
        {0.0f, 1.0f, 5.0f, 5.0f},                                      // straight ahead still turns by the limit
        {0.0f, -1.0f, 5.0f, 5.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Rocket::TurnTowards(c.x, c.y, c.limit), c.turn, 1e-3f) << c.x << "," << c.y << " L" << c.limit;
}

TEST(SwirlyTurnRuleTest, AimGivesTheTurnAndTheFractionOfTheBudget) {
    struct Case {
        float x, y, budget, turn, fraction;
    };
    const Case cases[] = {
        {-1.0f, 0.0f, 180.0f, 90.0f, 0.5f}, {-1.0f, 0.0f, 45.0f, 45.0f, 1.0f}, {1.0f, 0.0f, 180.0f, -90.0f, 0.5f},
        {1.0f, 0.0f, 60.0f, -60.0f, 1.0f},  {0.0f, 1.0f, 60.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const Rocket::Aim aim = Rocket::AimTowards(c.x, c.y, c.budget);
        EXPECT_NEAR(aim.turn, c.turn, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(aim.fraction, c.fraction, 1e-4f) << c.x << "," << c.y;
    }
}

class SwirlyRocketTest : public ViewsFrameTest {
protected:
    void SetUp() override {
        ViewsFrameTest::SetUp();
        platform::Time::SetFixedDeltaTime(Dt);
        source = SceneObject::Create("Source", scene.get());
        destination = SceneObject::Create("Destination", scene.get());
        auto boundsObject = SceneObject::Create("Bounds", scene.get());
        bounds = boundsObject->AddComponent<platform::RectTransform>();
        bounds->SetSizeDelta({20.0f, 20.0f});  // -10..10 around the origin
        auto object = SceneObject::Create("Rocket", scene.get());
        rocket = object->AddComponent<Rocket>();
        rocket->Source = source;
        rocket->Destination = destination;
        rocket->ScreenBounceRect = bounds;
        rocket->Velocity = 5.0f;
        rocket->MaxTurnRate = 90.0f;
        rocket->DecisionPeriod = 0.1f;
        rocket->InitialRandomness = 1.0f;
        rocket->RandomnessDecay = 0.5f;
    }
    Vector3 Position() const { return rocket->GetSceneObject()->GetPosition(); }
    float Heading() const { return rocket->GetSceneObject()->GetEulerAngles().z; }

    std::shared_ptr<SceneObject> source, destination;
    std::shared_ptr<platform::RectTransform> bounds;
    std::shared_ptr<Rocket> rocket;
};

TEST_F(SwirlyRocketTest, ADestinationWithinOneStepStopsAtOnce) {
    source->SetPosition({1.0f, 1.0f, 0.0f});
    destination->SetPosition({1.05f, 1.0f, 0.0f});
    rocket->Fire();
    EXPECT_TRUE(rocket->IsFlying());
    EXPECT_FLOAT_EQ(rocket->StepDistance(), 0.1f);
    EXPECT_NEAR(Heading(), 270.0f, 1e-3f);  // up points along +x
    Frames(1, Dt);
    EXPECT_FALSE(rocket->IsFlying());
    EXPECT_FLOAT_EQ(Position().x, 1.0f);
    EXPECT_EQ(platform::Random::QueuedCount(), 0);
}

TEST_F(SwirlyRocketTest, OutsideOnTheLeftAndAboveTheLeftEdgeWins) {
    source->SetPosition({-12.0f, 12.0f, 0.0f});
    destination->SetPosition({-12.0f, 40.0f, 0.0f});  // straight up, far away
    rocket->Fire();
    Frames(1, Dt);
    // Towards world right: clockwise, by the most one step allows.
    EXPECT_NEAR(rocket->CurrentTurnStep(), -90.0f * Dt, 1e-4f);
    EXPECT_NEAR(rocket->CurrentTurnRate(), -90.0f, 1e-3f);
    EXPECT_NEAR(Heading(), 360.0f - 1.8f, 1e-3f);
}

TEST_F(SwirlyRocketTest, WithoutRandomnessDecisionsTurnByTheAimAlone) {
    rocket->InitialRandomness = 0.0f;
    source->SetPosition({0.0f, -8.0f, 0.0f});
    destination->SetPosition({0.0f, 9.0f, 0.0f});
    rocket->Fire();
    // Aimed at the destination, then it moves: 45 degrees to the left of ahead.
    destination->SetPosition({-17.0f, 9.0f, 0.0f});
    platform::Random::QueueValues({0.0f});  // a random rate of -90, without weight
    Frames(1, Dt);
    EXPECT_EQ(platform::Random::QueuedCount(), 0);  // one draw for the decision
    // The aim: 45 degrees within the budget 90 x 0.1 = 9 is capped at 9 degrees per second.
    EXPECT_NEAR(rocket->CurrentTurnRate(), 9.0f, 1e-3f);
    EXPECT_NEAR(rocket->CurrentTurnStep(), 9.0f * Dt, 1e-5f);
}

TEST_F(SwirlyRocketTest, PosePerFixedStepUnderScriptedRandomValues) {
    source->SetPosition({0.0f, 0.0f, 0.0f});
    destination->SetPosition({0.0f, 9.5f, 0.0f});
    rocket->Velocity = 2.0f;  // tightest radius 4 x 2 / 2 pi: homing only inside 2.55
    rocket->Fire();
    EXPECT_NEAR(rocket->TightestTurningRadius(), 4.0f * 2.0f / 6.2831855f, 1e-5f);
    // Decisions near 0, 0.1 and 0.2 s take the random units 1 (+90) and 0 (-90) and 0.5; the fourth stays.
    platform::Random::QueueValues({1.0f, 0.0f, 0.5f, 1.0f});
    std::vector<Vector3> poses;
    std::vector<float> rates;
    for (int i = 0; i < 12; ++i) {
        Frames(1, Dt);
        poses.push_back(Position());
        rates.push_back(rocket->CurrentTurnRate());
    }
    EXPECT_EQ(platform::Random::QueuedCount(), 1);
    // First step: k = 1 - 0.5 x 0.02; the aim at the destination straight ahead is 0.
    EXPECT_NEAR(rates[0], 90.0f * 0.99f, 1e-3f);
    const float turned = 90.0f * 0.99f * Dt * 3.14159265f / 180.0f;
    EXPECT_NEAR(poses[0].x, -0.04f * std::sin(turned), 1e-6f);
    EXPECT_NEAR(poses[0].y, 0.04f * std::cos(turned), 1e-6f);
    // Every step moves one step distance; the second decision turns the other way.
    for (size_t i = 1; i < poses.size(); ++i) EXPECT_NEAR(Vector3::Distance(poses[i], poses[i - 1]), 0.04f, 1e-5f);
    EXPECT_GT(rates[4], 80.0f);
    EXPECT_LT(rates[6], -80.0f);
    EXPECT_TRUE(rocket->IsFlying());
}

TEST_F(SwirlyRocketTest, CloseToTheDestinationItHomesAndArrives) {
    source->SetPosition({0.0f, 0.0f, 0.0f});
    destination->SetPosition({0.0f, 1.0f, 0.0f});
    rocket->Fire();
    // 30 degrees to the left and within two turning radii (6.37), outside the
    // turning circle so that it can be reached.
    destination->SetPosition({-3.0f, 5.2f, 0.0f});
    Frames(1, Dt);
    EXPECT_NEAR(rocket->CurrentTurnRate(), 90.0f, 1e-3f);
    EXPECT_EQ(platform::Random::QueuedCount(), 0);
    ASSERT_TRUE(platform::FrameDriver::RunUntil([this] { return !rocket->IsFlying(); }, 200, Dt));
    EXPECT_LE(Vector3::Distance(Position(), destination->GetPosition()), rocket->StepDistance() + 1e-5f);
}

TEST_F(SwirlyRocketTest, ANonPositiveTurnRateRefusesToFire) {
    rocket->MaxTurnRate = 0.0f;
    destination->SetPosition({5.0f, 0.0f, 0.0f});
    rocket->Fire();
    EXPECT_FALSE(rocket->IsFlying());
    EXPECT_EQ(LogCount("KoSwirlyRocketWireframe cannot fire with a turn rate of 0."), 1);
}

}  // namespace
