/*
 * Runs particle and ambient-colour components frame by frame on a bare scene and checks what they
 * leave behind in particle velocities, active flags and render settings. The particle tests build
 * their effect on an inactive object, fill in the component's fields and then activate it, so
 * activation finds a finished setup. Frames are then stepped by hand and the result is read back
 * from the live system. Scene, stepping and the list of raised assertions come from the base
 * fixture, while the render settings are global and have to be reset around the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "PresentationFrameSupport.h"
#include "engine/presentation/ParticleAttraction.h"
#include "engine/presentation/SetAmbientColor.h"
#include "engine/presentation/VoDisableParticleEffectWhenFinished.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"

using platform::Particle;
using platform::SceneObject;
using platform::Vector3;

namespace {

// At speed 2 a particle covers 0.04 units in one such step, small against the target 10 units
// away, so the expected headings can treat it as still at the origin.
constexpr float Dt = 0.02f;

class ParticleComponentsTest : public PresentationFrameTest {
protected:
    void SetUp() override {
        PresentationFrameTest::SetUp();
        // The write counter and colours are static, so the counts expected below hold only from a
        // fresh reset.
        platform::RenderSettings::Reset();
    }
    void TearDown() override {
        platform::RenderSettings::Reset();
        PresentationFrameTest::TearDown();
    }

    // A playing effect with one particle of that age flying along +x at speed 2,
    // and a target straight above it.
    std::shared_ptr<ParticleAttraction> Attract(float age, float delay, float accelerationTime, float force = 1.0f) {
        // The target exists before the effect is activated, so the attraction can find it by name
        // from its first step.
        auto target = SceneObject::Create("Target", scene.get());
        target->SetPosition({0.0f, 10.0f, 0.0f});
        auto effect = SceneObject::Create("Effect", scene.get());
        effect->SetActive(false);
        particles = effect->AddComponent<platform::ParticleSystem>();
        // Looping keeps the system playing however long a test runs, so the attraction does not
        // lose its particle to a finished effect.
        particles->SetLoop(true);
        auto attraction = effect->AddComponent<ParticleAttraction>();
        attraction->attractionTargetName = "Target";
        attraction->attractionDelay = delay;
        attraction->accelerationTime = accelerationTime;
        attraction->attractionForce = force;
        effect->SetActive(true);
        particles->Play();
        Particle particle;
        particle.velocity = {2.0f, 0.0f, 0.0f};
        particle.startLifetime = 5.0f;
        // Age is not stored but follows from the two lifetimes: an age of 1.5 leaves 3.5 of 5
        // seconds. An age of 5 or more would leave no life to observe.
        particle.remainingLifetime = 5.0f - age;
        particles->Emit(particle);
        return attraction;
    }
    // Reads a fresh copy of the particles, so it has to be called again after a frame. With no
    // particle alive, at(0) throws and the test fails instead of reading past the buffer.
    Vector3 Velocity() const {
        std::vector<Particle> buffer;
        particles->GetParticles(buffer);
        return buffer.at(0).velocity;
    }

    std::shared_ptr<platform::ParticleSystem> particles;
};

TEST_F(ParticleComponentsTest, AParticleYoungerThanTheDelayKeepsItsVelocity) {
    Attract(0.5f, 1.0f, 0.5f);
    Frames(1, Dt);
    EXPECT_FLOAT_EQ(Velocity().x, 2.0f);
    EXPECT_FLOAT_EQ(Velocity().y, 0.0f);
}

TEST_F(ParticleComponentsTest, TheWeightRampsWithAgeAndTheSpeedStays) {
    auto attraction = Attract(1.5f, 1.0f, 2.0f, 0.5f);
    // The delay is a gate and does not shift the ramp, which counts from birth. At age 1.0 the
    // weight jumps from 0 to 0.5 x 1.0 / 2.0 = 0.25, and at age 3.0 the ratio 1.5 is capped at 1,
    // leaving the force of 0.5.
    EXPECT_FLOAT_EQ(attraction->WeightForAge(0.99f), 0.0f);
    EXPECT_FLOAT_EQ(attraction->WeightForAge(1.0f), 0.25f);
    EXPECT_FLOAT_EQ(attraction->WeightForAge(3.0f), 0.5f);
    Frames(1, Dt);
    // Age 1.5 s (+ the frame) gives weight 0.5 x 0.76: the heading turns by that part of 90 degrees.
    const Vector3 v = Velocity();
    const float turned = std::atan2(v.y, v.x);
    const float age = 1.5f;
    // 0.5 x 0.75 x 90 degrees is 33.75 degrees, or 0.589 rad. The frame's extra 0.02 s of age adds
    // about 0.008 rad, which the tolerance of 0.03 absorbs.
    EXPECT_NEAR(turned, 0.5f * (age / 2.0f) * 1.5707964f, 0.03f);
    EXPECT_NEAR(v.Magnitude(), 2.0f, 1e-4f);
}

TEST_F(ParticleComponentsTest, WithoutAccelerationTimeTheRampIsOneSixtiethOfASecond) {
    auto attraction = Attract(0.02f, 0.0f, 0.0f);
    // A zero acceleration time would divide by zero, so 1/60 s stands in for it: half of that,
    // 1/120 s, gives half the weight.
    EXPECT_FLOAT_EQ(attraction->WeightForAge(1.0f / 120.0f), 0.5f);
    EXPECT_FLOAT_EQ(attraction->WeightForAge(0.016666668f), 1.0f);
    // The particle's age of 0.02 s is already past the 0.0167 s ramp.
    Frames(1, Dt);
    // Full weight: the particle now heads straight at the target.
    EXPECT_NEAR(Velocity().x, 0.0f, 1e-4f);
    EXPECT_NEAR(Velocity().y, 2.0f, 1e-4f);
}

TEST_F(ParticleComponentsTest, WithoutTargetNothingHappensUntilOneAppears) {
    auto effect = SceneObject::Create("Effect", scene.get());
    effect->SetActive(false);
    particles = effect->AddComponent<platform::ParticleSystem>();
    particles->SetLoop(true);
    auto attraction = effect->AddComponent<ParticleAttraction>();
    attraction->attractionTargetName = "Later";
    effect->SetActive(true);
    Particle particle;
    particle.velocity = {2.0f, 0.0f, 0.0f};
    particle.remainingLifetime = 0.5f;
    particles->Emit(particle);
    Frames(1, Dt);
    EXPECT_FLOAT_EQ(Velocity().x, 2.0f);
    // The name is looked up again after a failed search, so a target created later still takes
    // effect. The scene keeps the object, as the returned pointer is dropped.
    SceneObject::Create("Later", scene.get())->SetPosition({0.0f, 10.0f, 0.0f});
    attraction->attractionForce = 1.0f;
    Frames(1, Dt);
    // By now the particle has drifted about 0.04 along x, so it heads very slightly back; y still
    // rounds to 2 within the tolerance.
    EXPECT_NEAR(Velocity().y, 2.0f, 1e-3f);
}

TEST_F(ParticleComponentsTest, AnEffectThatStopsSwitchesItsObjectOffOnce) {
    auto effect = SceneObject::Create("Burst", scene.get());
    effect->SetActive(false);
    // The system sits on a child, so the component on the parent has to search below its own
    // object.
    auto child = SceneObject::Create("Particles", *effect);
    auto system = child->AddComponent<platform::ParticleSystem>();
    system->SetPlayOnAwake(false);
    effect->AddComponent<VoDisableParticleEffectWhenFinished>();
    effect->SetActive(true);
    EXPECT_TRUE(effect->GetActiveSelf());  // the loop's first step comes in the next frame
    Frames(1, Dt);
    EXPECT_FALSE(effect->GetActiveSelf());  // never played: off in the first step

    effect->SetActive(true);
    // Activating again does not restart the watch, although the system is still not playing.
    Frames(3, Dt);
    EXPECT_TRUE(effect->GetActiveSelf());  // watched once only
}

TEST_F(ParticleComponentsTest, APlayingEffectIsWatchedUntilItStops) {
    auto effect = SceneObject::Create("Burst", scene.get());
    effect->SetActive(false);
    auto system = effect->AddComponent<platform::ParticleSystem>();
    system->SetDuration(0.1f);
    effect->AddComponent<VoDisableParticleEffectWhenFinished>();
    effect->SetActive(true);
    // Three frames are 0.06 s of the 0.1 s duration, so the effect must still be on. The wait
    // below allows another 0.4 s.
    Frames(3, Dt);
    EXPECT_TRUE(effect->GetActiveSelf());
    ASSERT_TRUE(platform::FrameDriver::RunUntil([&effect] { return !effect->GetActiveSelf(); }, 20, Dt));

    auto bare = SceneObject::Create("Bare", scene.get());
    // The object is already active, so the missing system is reported while the component is being
    // added, without a frame. A count of one also shows that the effect above raised nothing.
    bare->AddComponent<VoDisableParticleEffectWhenFinished>();
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("No particle system found on sceneObject Bare."), std::string::npos);
}

TEST_F(ParticleComponentsTest, AmbientColoursArePushedOnlyWhenTheyChange) {
    auto object = SceneObject::Create("Ambient", scene.get());
    auto ambient = object->AddComponent<SetAmbientColor>();
    Frames(3, Dt);
    // The component compares with the colours it last saw, which start as white, and not with the
    // render settings. Those therefore keep their defaults although they differ from its fields.
    EXPECT_EQ(platform::RenderSettings::GetAmbientWriteCount(), 0);  // white is never pushed
    EXPECT_EQ(platform::RenderSettings::GetAmbientSkyColor(), platform::RenderSettings::DefaultSky);

    const platform::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    ambient->ambientEquatorColor = red;
    Frames(3, Dt);
    EXPECT_EQ(platform::RenderSettings::GetAmbientWriteCount(), 1);
    EXPECT_EQ(platform::RenderSettings::GetAmbientEquatorColor(), red);
    EXPECT_EQ(platform::RenderSettings::GetAmbientGroundColor(), platform::RenderSettings::DefaultGround);

    ambient->ambientEquatorColor = platform::Color::White();
    ambient->ambientSkyColor = red;
    Frames(1, Dt);
    // Two fields changed in one frame make two writes on top of the first. White does get written
    // here, because it is a change from red.
    EXPECT_EQ(platform::RenderSettings::GetAmbientWriteCount(), 3);
    EXPECT_EQ(platform::RenderSettings::GetAmbientEquatorColor(), platform::Color::White());
}

}  // namespace
