/*
 * Drives rigid bodies and spring joints through whole frames and compares the result with
 * closed-form values, a twin body or a second run. A test typically makes a body on a scene
 * object, sets its motion, runs frames that split into fixed steps of 0.02, then reads the pose
 * from the body and from the object it writes to. Forces pushed from a FixedUpdate hook act in the
 * step that follows in the same sub-step. Gravity and the step count belong to the engine as a
 * whole, not to a body, so tests that need undisturbed motion set gravity to zero before they run
 * a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/Rigidbody2D.h"
#include "platform/engine/SpringJoint2D.h"

namespace {

using enginetest::EngineTest;
using platform::ForceMode2D;
using platform::ForceRecord2D;
using platform::FrameDriver;
using platform::FrameHook;
using platform::Physics2D;
using platform::Rigidbody2D;
using platform::SceneObject;
using platform::SpringJoint2D;
using platform::Vector2;
using platform::Vector3;

class Physics2DTest : public EngineTest {
protected:
    // The position is set before the component is added, so the new body starts at its object's x
    // and y. Only the component is returned; callers reach the object through GetSceneObject().
    std::shared_ptr<Rigidbody2D> MakeBody(const char* name, Vector3 position = {}) {
        auto object = SceneObject::Create(name, scene.get());
        object->SetPosition(position);
        return object->AddComponent<Rigidbody2D>();
    }
};

TEST_F(Physics2DTest, OneStepPerFixedSubStepAndTheObjectFollowsAfterEach) {
    Physics2D::SetGravity({0.0f, 0.0f});
    auto body = MakeBody("Body", {1.0f, 2.0f, 5.0f});
    EXPECT_EQ(body->GetPosition(), (Vector2{1.0f, 2.0f}));
    body->SetVelocity({10.0f, 0.0f});
    body->SetAngularVelocity(90.0f);
    // The default angular drag would slow the spin a little in each step; without it 90 degrees a
    // second over 0.04 seconds gives exactly 3.6 degrees.
    body->SetAngularDrag(0.0f);

    std::vector<float> seenInFixedUpdate;
    // The hook runs ahead of the physics step of its sub-step, so it sees x as the previous step
    // left it: 1.0, then 1.0 + 10 * 0.02 = 1.2. It captures locals by reference and must not run
    // after this test returns.
    FrameDriver::AddHook(FrameHook::FixedUpdate,
                         [&] { seenInFixedUpdate.push_back(body->GetSceneObject()->GetPosition().x); });
    // The 0.01 beyond two whole steps moves nothing in this frame, which is why x ends at 1.0 + 10
    // * 0.04 = 1.4 and not at 1.5.
    FrameDriver::RunFrame(0.05f);  // two fixed steps of 0.02

    EXPECT_EQ(Physics2D::GetStepCount(), 2);
    ASSERT_EQ(seenInFixedUpdate.size(), 2u);
    EXPECT_FLOAT_EQ(seenInFixedUpdate[0], 1.0f);
    EXPECT_FLOAT_EQ(seenInFixedUpdate[1], 1.2f);  // the first step was written before the second sub-step
    const Vector3 position = body->GetSceneObject()->GetPosition();
    EXPECT_FLOAT_EQ(position.x, 1.4f);
    EXPECT_FLOAT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 5.0f);  // depth is the object's own
    EXPECT_NEAR(body->GetRotation(), 90.0f * 0.04f, 1e-4f);
    EXPECT_NEAR(body->GetSceneObject()->GetEulerAngles().z, 3.6f, 1e-3f);
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 90.0f);
}

TEST_F(Physics2DTest, GravityScaleDragAndMassShapeTheMotion) {
    auto body = MakeBody("Body");
    body->SetGravityScale(2.0f);
    FrameDriver::RunFrame(0.02f);
    // One step adds gravity times scale times step length: -9.81 * 2 * 0.02 = -0.3924. This relies
    // on the default gravity and on a body without linear drag.
    EXPECT_FLOAT_EQ(body->GetVelocity().y, -9.81f * 2.0f * 0.02f);

    body->SetGravityScale(0.0f);
    body->SetDrag(5.0f);
    body->SetVelocity({3.0f, 0.0f});
    FrameDriver::RunFrame(0.02f);
    // Drag divides the velocity by 1 + drag * step, here 3 / 1.1 = 2.727. Multiplying by 1 - drag
    // * step would give 2.7 and fail.
    EXPECT_FLOAT_EQ(body->GetVelocity().x, 3.0f / (1.0f + 5.0f * 0.02f));
    body->SetAngularVelocity(90.0f);  // the default angular drag is 0.05
    FrameDriver::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(body->GetAngularVelocity(), 90.0f / (1.0f + 0.05f * 0.02f));

    // Drag, spin and velocity are cleared so that the next velocities come from the force alone.
    body->SetDrag(0.0f);
    body->SetAngularVelocity(0.0f);
    body->SetVelocity({});
    body->SetMass(4.0f);
    body->AddForce({8.0f, 0.0f});  // acts over the next step only
    FrameDriver::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(body->GetVelocity().x, 8.0f / 4.0f * 0.02f);
    // A second step without a new push leaves the velocity at 0.04, which shows that the force was
    // dropped after the step it acted in.
    FrameDriver::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(body->GetVelocity().x, 8.0f / 4.0f * 0.02f);
    body->AddForce({8.0f, 0.0f}, ForceMode2D::Impulse);
    // An impulse changes the velocity at once, with no frame in between: 8 / 4 = 2 on top of the
    // 0.04 already there.
    EXPECT_FLOAT_EQ(body->GetVelocity().x, 0.04f + 2.0f);

    // A mass of zero is raised to a small minimum, which keeps force divided by mass finite.
    body->SetMass(0.0f);
    EXPECT_FLOAT_EQ(body->GetMass(), 0.0001f);
}

TEST_F(Physics2DTest, ForcesInTheFixedUpdatePhaseActInTheSameSubStep) {
    Physics2D::SetGravity({0.0f, 0.0f});
    auto body = MakeBody("Body");
    FrameDriver::AddHook(FrameHook::FixedUpdate, [&] { body->AddForce({1.0f, 0.0f}); });
    FrameDriver::RunFrame(0.02f);
    // With a mass of 1 the push gives 1 * 0.02 in this very frame. Were forces from the hook held
    // over to the next step, the velocity would still be 0 here.
    EXPECT_FLOAT_EQ(body->GetVelocity().x, 0.02f);
    EXPECT_EQ(body->GetForceLog().size(), 1u);
}

TEST_F(Physics2DTest, ImpulseOnASleepingBodyWakesItAndIsLogged) {
    Physics2D::SetGravity({0.0f, 0.0f});
    auto body = MakeBody("Body");
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(body->IsSleeping());

    body->AddForce({0.0f, 16.0f}, ForceMode2D::Impulse);
    EXPECT_TRUE(body->IsAwake());
    EXPECT_FLOAT_EQ(body->GetVelocity().y, 16.0f);
    ASSERT_EQ(body->GetForceLog().size(), 1u);
    // The record's first field is 1, and one step has run before this push.
    EXPECT_EQ(body->GetForceLog()[0], (ForceRecord2D{1, {0.0f, 16.0f}, ForceMode2D::Impulse}));
    FrameDriver::RunFrame(0.02f);
    // The step moves the body with its new velocity, so a single step already covers 16 * 0.02 =
    // 0.32.
    EXPECT_FLOAT_EQ(body->GetSceneObject()->GetPosition().y, 16.0f * 0.02f);

    body->Sleep();
    body->WakeUp();
    EXPECT_TRUE(body->IsAwake());
}

TEST_F(Physics2DTest, AnUnsimulatedBodyIgnoresForcesAndGravityAndLeavesItsObjectAlone) {
    auto body = MakeBody("Body", {0.0f, 3.0f, 0.0f});
    body->SetSimulated(false);
    EXPECT_FALSE(body->IsSimulating());
    body->AddForce({5.0f, 0.0f}, ForceMode2D::Impulse);
    // The object is moved away from its body so that a write-back in the next three frames would
    // show: the object must stay at (7, 7) while the body stays at (0, 3).
    body->GetSceneObject()->SetPosition({7.0f, 7.0f, 0.0f});  // moved by someone else
    FrameDriver::RunFrames(3, 0.02f);
    EXPECT_EQ(body->GetVelocity(), (Vector2{0.0f, 0.0f}));
    EXPECT_EQ(body->GetPosition(), (Vector2{0.0f, 3.0f}));
    EXPECT_EQ(body->GetSceneObject()->GetPosition(), (Vector3{7.0f, 7.0f, 0.0f}));
    EXPECT_EQ(body->GetForceLog().size(), 1u);  // logged all the same

    // Back in the simulation it falls from where the body was.
    body->SetSimulated(true);
    FrameDriver::RunFrame(0.02f);
    // One step of falling takes y from 3 to about 2.996 and the write-back pulls x from 7 to 0. A
    // body that adopted its object's position on return would be near (7, 7) instead.
    EXPECT_LT(body->GetSceneObject()->GetPosition().y, 3.0f);
    EXPECT_FLOAT_EQ(body->GetSceneObject()->GetPosition().x, 0.0f);

    // An inactive object takes its body out as well.
    body->GetSceneObject()->SetActive(false);
    // The answer changes with the object's active flag at once; no frame has to run first.
    EXPECT_FALSE(body->IsSimulating());
    body->GetSceneObject()->SetActive(true);
    EXPECT_TRUE(body->IsSimulating());
}

// A body on an object below another body's object: the parent's write comes
// first, whatever was switched off and on in between, so the child lands
// where its own body is.
TEST_F(Physics2DTest, BodiesWriteBackInTheOrderTheyWereMadeAfterTogglingSimulation) {
    auto parent = MakeBody("Parent", {0.0f, 10.0f, 0.0f});
    auto child = SceneObject::Create("Child", *parent->GetSceneObject())->AddComponent<Rigidbody2D>();
    auto other = MakeBody("Other", {5.0f, 0.0f, 0.0f});
    parent->SetVelocity({3.0f, 0.0f});
    child->SetVelocity({-1.0f, 2.0f});
    // Were a body that comes back put at the end of the write order, switching the parent off and
    // on would give child, other, parent, and the parent's later write would carry the child's
    // object away from its body. The parent comes round twice so that it is also toggled after the
    // others have been.
    for (auto& toggled : {parent, other, child, parent}) {
        toggled->SetSimulated(false);
        FrameDriver::RunFrame(0.02f);
        toggled->SetSimulated(true);
        FrameDriver::RunFrame(0.02f);
        for (auto& body : {parent, child, other}) {
            const Vector3 at = body->GetSceneObject()->GetPosition();
            EXPECT_NEAR(at.x, body->GetPosition().x, 1e-4f) << body->GetSceneObject()->GetName();
            EXPECT_NEAR(at.y, body->GetPosition().y, 1e-4f) << body->GetSceneObject()->GetName();
        }
    }
    // The child misses one of the eight frames and the parent two, so they travel about -1 * 0.02
    // * 7 = -0.14 and 3 * 0.02 * 6 = 0.36. The bounds rule out bodies that agree with their
    // objects merely because nothing moved.
    EXPECT_LT(child->GetPosition().x, -0.05f);
    EXPECT_GT(parent->GetPosition().x, 0.15f);
}

// A body switched off keeps its motion to the bit and takes changes made
// meanwhile: given its twin's settings while off, it then runs the path its
// twin ran, step for step.
TEST_F(Physics2DTest, ABodySwitchedOffAndOnAgainGoesOnExactlyAsItsTwinWent) {
    using Pose = std::tuple<float, float, float, float, float, float, bool>;
    // Poses are compared with exact float equality, so any difference in rounding between two
    // bodies fails the test. The awake flag is part of the comparison.
    auto pose = [](const Rigidbody2D& b) {
        return Pose{b.GetPosition().x, b.GetPosition().y,      b.GetRotation(), b.GetVelocity().x,
                    b.GetVelocity().y, b.GetAngularVelocity(), b.IsAwake()};
    };
    auto give = [](Rigidbody2D& b) {
        b.SetPosition({1.0f, 2.0f});
        b.SetRotation(30.0f);
        b.SetVelocity({3.0f, 4.0f});
        b.SetAngularVelocity(45.0f);
        b.SetDrag(0.3f);
        b.SetAngularDrag(0.2f);
        b.SetMass(2.5f);
        b.SetGravityScale(0.5f);
    };
    auto twin = MakeBody("Twin");
    auto body = MakeBody("Body", {-4.0f, 0.0f, 0.0f});
    give(*twin);
    body->SetSimulated(false);
    std::vector<Pose> path;
    for (int frame = 0; frame < 12; ++frame) {
        // The settings arrive after two frames spent switched off, so they must reach a body that
        // is already out of the simulation. The ten steps that follow must not apply gravity or
        // drag to it.
        if (frame == 2) give(*body);
        FrameDriver::RunFrame(0.02f);
        path.push_back(pose(*twin));
    }
    EXPECT_EQ(body->GetPosition(), (Vector2{1.0f, 2.0f}));
    EXPECT_EQ(body->GetVelocity(), (Vector2{3.0f, 4.0f}));
    body->SetSimulated(true);
    // path[0] is the twin's pose after its first step, so the body's first frame back is compared
    // with that one, its second with path[1], and so on.
    for (const Pose& expected : path) {
        FrameDriver::RunFrame(0.02f);
        ASSERT_EQ(pose(*body), expected);
    }

    // Switched off in full flight beside a twin that Box2D keeps (a disabled
    // spring holds it there): the two stay equal through the pause and after.
    auto held = MakeBody("Held");
    auto flying = MakeBody("Flying");
    held->GetSceneObject()->AddComponent<SpringJoint2D>()->SetEnabled(false);
    give(*held);
    give(*flying);
    FrameDriver::RunFrames(3, 0.02f);
    for (auto& b : {held, flying}) b->SetSimulated(false);
    FrameDriver::RunFrames(3, 0.02f);
    EXPECT_EQ(pose(*flying), pose(*held));
    for (auto& b : {held, flying}) b->SetSimulated(true);
    for (int frame = 0; frame < 10; ++frame) {
        FrameDriver::RunFrame(0.02f);
        ASSERT_EQ(pose(*flying), pose(*held));
    }

    // Put to sleep while off: it wakes still, and moves once woken.
    const Vector2 at = body->GetPosition();
    body->SetSimulated(false);
    FrameDriver::RunFrames(2, 0.02f);
    // Sleeping clears the velocity even while the body is switched off.
    body->Sleep();
    EXPECT_EQ(body->GetVelocity(), (Vector2{0.0f, 0.0f}));
    body->SetSimulated(true);
    FrameDriver::RunFrames(3, 0.02f);
    // Being switched on does not wake the body, and asleep it ignores its gravity scale of 0.5,
    // hence the exact match with the old position.
    EXPECT_FALSE(body->IsAwake());
    EXPECT_EQ(body->GetPosition(), at);
    body->SetSimulated(false);
    FrameDriver::RunFrame(0.02f);
    // Setting a velocity wakes the body while it is still off. Once back on, gravity takes about
    // 0.1 of the upward 1.0 in the first step, so the body still rises by roughly 0.018.
    body->SetVelocity({0.0f, 1.0f});
    EXPECT_TRUE(body->IsAwake());
    body->SetSimulated(true);
    FrameDriver::RunFrame(0.02f);
    EXPECT_GT(body->GetPosition().y, at.y);
}

TEST_F(Physics2DTest, SettingsMadeBeforeWakingReachTheBody) {
    auto object = SceneObject::Create("Body", scene.get());
    object->SetActive(false);
    auto body = object->AddComponent<Rigidbody2D>();
    body->SetVelocity({1.0f, 0.0f});
    body->SetGravityScale(0.0f);
    body->SetSimulated(true);
    // The object moves after the component was added but before it wakes, so the body must take
    // its start from the position at activation: 2 + 1 * 0.02 = 2.02.
    object->SetPosition({2.0f, 0.0f, 0.0f});
    object->SetActive(true);
    FrameDriver::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(object->GetPosition().x, 2.02f);
}

TEST_F(Physics2DTest, SpringPullsTheBodyBackToItsDistance) {
    Physics2D::SetGravity({0.0f, 0.0f});
    auto body = MakeBody("Sling", {0.0f, -1.0f, 0.0f});
    auto spring = body->GetSceneObject()->AddComponent<SpringJoint2D>();
    spring->SetConnectedAnchor({0.0f, 0.0f});
    spring->SetDistance(0.5f);
    spring->SetFrequency(2.0f);
    // A damping ratio of 1 is critical damping, so the body settles without swinging past its rest
    // point. It hangs below the anchor, so the rest point is y = -0.5.
    spring->SetDampingRatio(1.0f);
    FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(spring->IsActing());
    EXPECT_GT(body->GetVelocity().y, 0.0f);  // pulled up towards the anchor
    FrameDriver::RunFrames(300, 0.02f);
    EXPECT_NEAR(body->GetPosition().y, -0.5f, 1e-3f);

    // A spring given to a body while it is switched off holds it, and pulls once it is back on.
    auto idle = MakeBody("Idle", {3.0f, -1.0f, 0.0f});
    idle->SetSimulated(false);
    // These frames take the body out of the simulation before the spring is added, so the spring
    // meets a body that is already off.
    FrameDriver::RunFrames(2, 0.02f);
    auto late = idle->GetSceneObject()->AddComponent<SpringJoint2D>();
    late->SetConnectedAnchor({3.0f, 0.0f});
    late->SetDistance(0.5f);
    late->SetFrequency(2.0f);
    FrameDriver::RunFrame(0.02f);
    EXPECT_FALSE(late->IsActing());
    EXPECT_EQ(idle->GetPosition(), (Vector2{3.0f, -1.0f}));
    idle->SetSimulated(true);
    FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(late->IsActing());
    EXPECT_GT(idle->GetVelocity().y, 0.0f);

    // A constant push holds it off the rest length, as the reels load their gems.
    FrameDriver::AddHook(FrameHook::FixedUpdate, [&] { body->AddForce({0.0f, -2.0f}); });
    FrameDriver::RunFrames(300, 0.02f);
    // A spring of frequency f on mass m has stiffness m * (2 * pi * f)^2, here about 157.9 for
    // mass 1. The push of 2 therefore shifts the rest point by 2 / 157.9 = 0.0127, well above the
    // tolerance. The factor 2.0 at the end of the product must match the frequency set on the
    // spring above.
    const float stiffness = body->GetMass() * std::pow(2.0f * 3.14159265f * 2.0f, 2.0f);
    EXPECT_NEAR(body->GetPosition().y, -0.5f - 2.0f / stiffness, 1e-3f);
}

TEST_F(Physics2DTest, ARigidLinkKeepsItsLengthAndAGoneBodyTakesItsSpring) {
    auto body = MakeBody("Pendulum", {1.0f, 0.0f, 0.0f});
    auto spring = body->GetSceneObject()->AddComponent<SpringJoint2D>();
    spring->SetDistance(1.0f);
    // A frequency of zero turns the spring into a rigid link. No connected anchor is set, and the
    // length is measured from the origin.
    spring->SetFrequency(0.0f);
    FrameDriver::RunFrames(50, 0.02f);
    EXPECT_NEAR(body->GetPosition().Magnitude(), 1.0f, 0.01f);
    EXPECT_LT(body->GetPosition().y, -0.2f);  // swung down

    spring->SetEnabled(false);
    FrameDriver::RunFrame(0.02f);
    EXPECT_FALSE(spring->IsActing());
    spring->SetEnabled(true);
    FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(spring->IsActing());

    // The shared pointer keeps the spring readable after its body is gone, so the test can still
    // ask whether it acts.
    platform::Destroy(body.get());
    FrameDriver::RunFrames(2, 0.02f);
    EXPECT_FALSE(spring->IsActing());
}

// The state after a scripted run: positions, velocities and spins of every body.
std::vector<float> ScriptedRun(platform::Scene& scene) {
    std::vector<std::shared_ptr<Rigidbody2D>> bodies;
    for (int i = 0; i < 4; ++i) {
        auto object = SceneObject::Create("Gem" + std::to_string(i), &scene);
        object->SetPosition({0.3f * static_cast<float>(i), 1.0f, 0.0f});
        auto body = object->AddComponent<Rigidbody2D>();
        // Drag, velocity and spin differ from body to body, so mixed-up bodies would change the
        // result; for i = 2 they are 1.0, (-0.5, 4) and 400.
        body->SetDrag(0.5f + 0.25f * static_cast<float>(i));
        body->SetVelocity({1.5f - static_cast<float>(i), 4.0f});
        body->SetAngularVelocity(200.0f * static_cast<float>(i));
        if (i % 2 == 1) {
            auto spring = object->AddComponent<SpringJoint2D>();
            spring->SetConnectedAnchor({0.3f * static_cast<float>(i), 1.0f});
            spring->SetFrequency(3.0f);
            spring->SetDampingRatio(0.2f);
        }
        bodies.push_back(body);
    }
    for (int frame = 0; frame < 120; ++frame) {
        // Pushes fall on frames 0, 17, 34 and so on up to 119, and since 17 leaves remainder 1
        // when divided by 4 they go to bodies 0, 1, 2, 3 in turn, twice each.
        if (frame % 17 == 0) bodies[frame % 4]->AddForce({3.0f, -1.0f}, ForceMode2D::Impulse);
        // Neither frame length is a multiple of 0.02, so the run also covers how uneven frame
        // times are split into fixed steps.
        FrameDriver::RunFrame(frame % 3 == 0 ? 1.0f / 60.0f : 0.025f);
    }
    std::vector<float> state;
    for (auto& body : bodies) {
        state.insert(state.end(), {body->GetPosition().x, body->GetPosition().y, body->GetVelocity().x,
                                   body->GetVelocity().y, body->GetRotation(), body->GetAngularVelocity()});
    }
    return state;
}

TEST_F(Physics2DTest, TwoWorldsFedTheSameStepsEndInTheSameState) {
    const std::vector<float> first = ScriptedRun(*scene);
    platform::World::Reset();
    EXPECT_EQ(Physics2D::GetStepCount(), 0);
    // The second run needs a scene made after the reset, under the same starting conditions as the
    // first.
    scene = platform::World::CreateScene("Main");
    const std::vector<float> second = ScriptedRun(*scene);
    EXPECT_EQ(first, second);  // bit for bit
    // Guards against two runs that are equal because nothing moved: this is the x of the first
    // body, which starts at 0.
    EXPECT_NE(first[0], 0.0f);
}

TEST_F(Physics2DTest, ForceLogKeepsTheNewestRecords) {
    auto body = MakeBody("Body");
    // The pushes carry x = 0, 1, 2 and so on. Three more than fit drop the records 0, 1 and 2, so
    // the oldest one left has x = 3.
    for (size_t i = 0; i < Rigidbody2D::ForceLogCapacity + 3; ++i) body->AddForce({static_cast<float>(i), 0.0f});
    ASSERT_EQ(body->GetForceLog().size(), Rigidbody2D::ForceLogCapacity);
    EXPECT_EQ(body->GetForceLog().front().vector.x, 3.0f);
    body->ClearForceLog();
    EXPECT_TRUE(body->GetForceLog().empty());
}

TEST_F(Physics2DTest, BodiesNeverPushedShareOneEmptyForceLog) {
    // Every hit of every piece view has a body, and few are ever pushed.
    auto pushed = MakeBody("Pushed");
    auto resting = MakeBody("Resting");
    // Addresses are compared, not contents: a body without records refers to a common empty log. A
    // push gives the body a log of its own, so a reference taken before it does not show the new
    // record.
    EXPECT_EQ(&pushed->GetForceLog(), &resting->GetForceLog());
    pushed->AddForce({2.0f, 0.0f});
    ASSERT_EQ(pushed->GetForceLog().size(), 1u);
    EXPECT_EQ(pushed->GetForceLog()[0].vector.x, 2.0f);
    EXPECT_TRUE(resting->GetForceLog().empty());
    pushed->ClearForceLog();
    // Clearing returns the body to the common log instead of leaving it with an empty one of its
    // own. The push after it must again go to a log of the body's own.
    EXPECT_EQ(&pushed->GetForceLog(), &resting->GetForceLog());
    pushed->AddForce({3.0f, 0.0f});
    EXPECT_EQ(pushed->GetForceLog().size(), 1u);
}

TEST_F(Physics2DTest, ResetRestoresGravityAndDropsBodies) {
    // A gravity unlike the default makes the restoring visible, and the frame below raises the
    // step count that the reset must bring back to zero.
    Physics2D::SetGravity({1.0f, 1.0f});
    auto body = MakeBody("Body");
    FrameDriver::RunFrame(0.02f);
    platform::World::Reset();
    EXPECT_EQ(Physics2D::GetGravity(), Physics2D::DefaultGravity());
    EXPECT_FALSE(body->IsSimulating());
    body->AddForce({1.0f, 0.0f}, ForceMode2D::Impulse);  // harmless on a body whose world went
    scene = platform::World::CreateScene("Main");
    auto fresh = MakeBody("Fresh");
    FrameDriver::RunFrame(0.02f);
    // Counting starts over after the reset, so the step run before it is not included.
    EXPECT_EQ(Physics2D::GetStepCount(), 1);
}

}  // namespace
