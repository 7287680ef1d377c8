/*
 * Checks a timed fling of a 2D body: what starts it, which random draws shape it, and when it
 * ends. The fixture wires a body and a controller with known ranges, and the tests queue random
 * values and step fixed frames, so that velocity, spin and end time can be worked out by hand.
 * Failed checks are collected in `assertions`, which the tests compare with what they expect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ViewsFrameSupport.h"
#include "game/puzzle/views/Ko2DPhysicsController.h"
#include "game/puzzle/views/Ko2DPhysicsSettings.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rigidbody2D.h"
#include "platform/engine/SceneObject.h"

namespace {

using platform::Random;
using platform::Rigidbody2D;
using platform::SceneObject;
using platform::Vector2;

// One sixteenth of a second is exact in binary, so four frames add up to precisely the 0.25 s
// duration and the last frame can be named without rounding doubts.
constexpr float Dt = 0.0625f;

class Ko2DPhysicsControllerTest : public ViewsFrameTest {
protected:
    void SetUp() override {
        ViewsFrameTest::SetUp();
        auto object = SceneObject::Create("Piece", scene.get());
        object->SetPosition({1.0f, 2.0f, 3.0f});
        // Body and settings are in place before the object is switched on, so the controller wakes
        // with nothing to report.
        object->SetActive(false);
        body = object->AddComponent<Rigidbody2D>();
        controller = object->AddComponent<Ko2DPhysicsController>();
        controller->SetPhysicsBody(body);
        // The x range spans 4 and the spin range 360, so a draw t gives -2 + 4t and -90 + 360t.
        settings.XVelocityMin = -2.0f;
        settings.XVelocityMax = 2.0f;
        settings.YVelocity = 5.0f;
        settings.AngularVelocityMin = -90.0f;
        settings.AngularVelocityMax = 270.0f;
        settings.GravityMultiplier = 2.0f;
        settings.LinearDrag = 0.5f;
        settings.Duration = 0.25f;
        controller->ApplySettings(settings);
        object->SetActive(true);
    }
    // The handle is null until a fling has started a loop, so that case has to be ruled out first.
    bool LoopPlaying() const {
        return controller->UpdateLoopHandle() != nullptr && controller->UpdateLoopHandle()->Playing();
    }

    std::shared_ptr<Rigidbody2D> body;
    std::shared_ptr<Ko2DPhysicsController> controller;
    Ko2DPhysicsSettings settings;
};

TEST_F(Ko2DPhysicsControllerTest, AtRestAfterWakingAndADurationOfZeroIsNoFling) {
    EXPECT_FALSE(body->GetSimulated());
    EXPECT_FALSE(controller->IsRunning());
    // Zero is a legal duration: no fling, no loop handle and no failed check.
    controller->Duration = 0.0f;
    controller->RunPhysics();
    EXPECT_FALSE(controller->IsRunning());
    EXPECT_FALSE(body->GetSimulated());
    EXPECT_EQ(controller->UpdateLoopHandle(), nullptr);
    EXPECT_EQ(body->GetVelocity(), (Vector2{0.0f, 0.0f}));
    EXPECT_TRUE(assertions.empty());
}

TEST_F(Ko2DPhysicsControllerTest, FlingDrawsVelocityThenSpinAndEndsOnTheFirstUpdateAtItsDuration) {
    // The first value goes to the x velocity, -2 + 0.75 * 4 = 1, and the second to the spin, -90 +
    // 0.25 * 360 = 0. An empty queue afterwards proves that both were drawn.
    Random::QueueValues({0.75f, 0.25f});
    Frames(1, Dt);
    controller->RunPhysics();
    EXPECT_TRUE(controller->IsRunning());
    EXPECT_EQ(Random::QueuedCount(), 0);
    EXPECT_TRUE(body->GetSimulated());
    EXPECT_EQ(body->GetPosition(), (Vector2{1.0f, 2.0f}));
    EXPECT_FLOAT_EQ(body->GetVelocity().x, 1.0f);
    EXPECT_FLOAT_EQ(body->GetVelocity().y, 5.0f);
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 0.0f);
    EXPECT_EQ(body->GetDrag(), 0.5f);
    EXPECT_EQ(body->GetGravityScale(), 2.0f);
    EXPECT_FLOAT_EQ(controller->GetRemainingRunTime(), 0.25f);

    // Each frame: (running, simulated) after the step.
    std::vector<std::pair<bool, bool>> flags;
    // After three frames 0.1875 s have passed and the fling still runs; the fourth reaches 0.25 s
    // and ends it. The fifth shows that it stays ended.
    for (int frame = 0; frame < 5; ++frame) {
        Frames(1, Dt);
        flags.emplace_back(controller->IsRunning(), body->GetSimulated());
    }
    EXPECT_EQ(flags, (std::vector<std::pair<bool, bool>>{
                         {true, true}, {true, true}, {true, true}, {false, false}, {false, false}}));
    EXPECT_FALSE(LoopPlaying());
    // The body stays where the physics left it, and so does the piece.
    const Vector2 end = body->GetPosition();
    EXPECT_GT(end.x, 1.0f);
    EXPECT_GT(end.y, 2.0f);
    Frames(3, Dt);
    EXPECT_EQ(body->GetPosition(), end);
    EXPECT_FLOAT_EQ(body->GetSceneObject()->GetPosition().x, end.x);
    // The body moves in x and y only, so the depth of the piece must survive the fling.
    EXPECT_EQ(body->GetSceneObject()->GetPosition().z, 3.0f);
}

TEST_F(Ko2DPhysicsControllerTest, ASecondRunRecentresRedrawsAndRestartsTheTime) {
    // With equal bounds the draw cannot matter, which pins the x velocity for both runs.
    controller->XVelocityMin = controller->XVelocityMax = 1.5f;
    controller->RunPhysics();
    Frames(2, Dt);
    EXPECT_NE(body->GetPosition(), (Vector2{1.0f, 2.0f}));
    // Moves the object and not the body, so the next check shows that a run begins by bringing the
    // body to its object.
    body->GetSceneObject()->SetPosition({4.0f, 4.0f, 3.0f});
    // The first value is used up by x without effect; the second, 1, gives the upper end of the
    // spin range, 270.
    Random::QueueValues({0.0f, 1.0f});
    controller->RunPhysics();
    EXPECT_EQ(body->GetPosition(), (Vector2{4.0f, 4.0f}));
    EXPECT_FLOAT_EQ(body->GetVelocity().x, 1.5f);  // equal bounds give exactly that value
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 270.0f);
    EXPECT_FLOAT_EQ(controller->GetRemainingRunTime(), 0.25f);
    // Two frames had gone by in the first run. Had their time been kept, the fling would be over
    // by now; instead it needs four new frames.
    Frames(3, Dt);
    EXPECT_TRUE(controller->IsRunning());
    Frames(1, Dt);
    EXPECT_FALSE(controller->IsRunning());
}

TEST_F(Ko2DPhysicsControllerTest, StopPhysicsEndsAtOnceAndIsHarmlessWhenIdle) {
    controller->StopPhysics();
    EXPECT_FALSE(controller->IsRunning());
    EXPECT_FALSE(body->GetSimulated());
    controller->RunPhysics();
    Frames(1, Dt);
    controller->StopPhysics();
    EXPECT_FALSE(controller->IsRunning());
    EXPECT_FALSE(body->GetSimulated());
    // The flags drop at once, but the loop is looked at only after one more frame.
    Frames(1, Dt);
    EXPECT_FALSE(LoopPlaying());
}

TEST_F(Ko2DPhysicsControllerTest, ChecksReportBadRangesAndAMissingBody) {
    // Three separate faults: x minimum 3 above maximum 2, spin maximum -100 below minimum -90, and
    // a negative duration. Each must be reported by itself.
    settings.XVelocityMin = 3.0f;
    settings.AngularVelocityMax = -100.0f;
    settings.Duration = -1.0f;
    settings.OnValidate();
    EXPECT_THAT(assertions, ::testing::ElementsAre(::testing::StartsWith("Expected value to be true."),
                                                   ::testing::StartsWith("Expected value to be true."),
                                                   ::testing::StartsWith("Expected value to be true.")));
    // Emptied so that the next comparison sees only what the bare controller reports.
    assertions.clear();

    auto object = SceneObject::Create("Bare", scene.get());
    // The object is already active, so the controller wakes as it is added and reports the absent
    // body immediately.
    auto bare = object->AddComponent<Ko2DPhysicsController>();
    EXPECT_THAT(assertions, ::testing::ElementsAre(::testing::StartsWith("Expected object to not be null.")));
    bare->StopPhysics();  // tolerated
    // A positive duration makes sure it is the absent body, not a zero duration, that keeps the
    // fling from starting.
    bare->Duration = 1.0f;
    bare->RunPhysics();
    EXPECT_FALSE(bare->IsRunning());
}

}  // namespace
