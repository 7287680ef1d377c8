/*
 * Checks a growing laser line, a scrolling texture and a walker's footprints by stepping a scene
 * in fixed frames and reading back line points, material offsets and scene objects. Each fixture
 * builds its objects in the scene and keeps pointers to the parts that a test later moves or
 * inspects. A laser gets its ends and speed after it has been added, so they must be set before
 * the first frame runs. Footprints appear inside the step call itself, and frames are then needed
 * only to let them expire.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ViewsFrameSupport.h"
#include "game/puzzle/views/AnimationFolderAttribute.h"
#include "game/puzzle/views/KOPanUVs.h"
#include "game/puzzle/views/KOSnakeLaser.h"
#include "game/puzzle/views/footprintSpawner.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Renderer.h"

using platform::SceneObject;
using platform::Vector3;

namespace {

// An eighth of a second is exact in binary, so eight frames add up to exactly 1 s and the limits
// below are met without rounding drift.
constexpr float Dt = 0.125f;

class SmallEffectsTest : public ViewsFrameTest {
protected:
    // Each call replaces origin, destination and line, so a test can follow one laser at a time
    // through these members.
    std::shared_ptr<KOSnakeLaser> Laser(Vector3 from, Vector3 to, float speed = 6.0f) {
        origin = SceneObject::Create("Origin", scene.get());
        origin->SetPosition(from);
        destination = SceneObject::Create("Destination", scene.get());
        destination->SetPosition(to);
        auto object = SceneObject::Create("Laser", scene.get());
        line = object->AddComponent<platform::LineRenderer>();
        line->SetPositionCount(2);
        // The end point starts at a value that no test expects the laser to produce, so finding it
        // later proves that the laser never wrote the point.
        line->SetPosition(1, {-7.0f, -7.0f, 0.0f});
        auto laser = object->AddComponent<KOSnakeLaser>();
        laser->origin = origin;
        laser->destination = destination;
        laser->lineDrawSpeed = speed;
        laser->scale = 0.3f;
        return laser;
    }

    std::shared_ptr<SceneObject> origin, destination;
    std::shared_ptr<platform::LineRenderer> line;
};

TEST_F(SmallEffectsTest, SnakeLaserGrowsToFullLengthInTwentyTimesItsSpeedFrames) {
    auto laser = Laser({1.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, 1.0f);
    Frames(1, Dt);
    EXPECT_FLOAT_EQ(laser->dist, 2.0f);
    EXPECT_FLOAT_EQ(line->GetStartWidth(), 0.3f);
    EXPECT_FLOAT_EQ(line->GetEndWidth(), 0.3f);
    EXPECT_NEAR(line->GetPosition(1).y, 2.0f * 0.05f, 1e-5f);
    Frames(19, Dt);
    // At speed 1 each frame adds 0.05 of the start distance. Twenty frames make 20 x 0.05 = 1, the
    // full length of 2.
    EXPECT_NEAR(line->GetPosition(1).y, 2.0f, 1e-4f);
    // It keeps following the ends until the counter reaches 100 x the distance.
    origin->SetPosition({0.0f, 0.0f, 0.0f});
    // The ends are now 3 apart, but the length of 2 measured at the start is kept. The end point
    // therefore stops at y = -2, short of the destination.
    destination->SetPosition({0.0f, -3.0f, 0.0f});
    Frames(1, Dt);
    EXPECT_NEAR(line->GetPosition(0).x, 0.0f, 1e-6f);
    EXPECT_NEAR(line->GetPosition(1).y, -2.0f, 1e-4f);  // the start distance, along the new direction
}

TEST_F(SmallEffectsTest, SnakeLaserStopsOnceTheCounterPassesAHundredTimesTheDistance) {
    auto laser = Laser({0.0f, 0.0f, 0.0f}, {0.01f, 0.0f, 0.0f}, 1.0f);
    Frames(25, Dt);  // 100 x 0.01 = 1: twenty steps of 0.05, then no more
    EXPECT_NEAR(laser->counter, 1.0f, 1e-4f);
    // Had the laser still been updating, the line would now point straight up and its end would
    // have x = 0. An x that stays at 0.01 shows that it has stopped.
    destination->SetPosition({0.0f, 5.0f, 0.0f});
    Frames(3, Dt);
    EXPECT_NEAR(line->GetPosition(1).x, 0.01f, 1e-5f);
}

TEST_F(SmallEffectsTest, SnakeLaserWithCoincidentEndsNeverUpdates) {
    // The distance is 0, so the counter's limit of 100 x 0 is reached before the first step and
    // the end point is never written.
    auto laser = Laser({2.0f, 2.0f, 0.0f}, {2.0f, 2.0f, 0.0f});
    Frames(5, Dt);
    EXPECT_FLOAT_EQ(laser->counter, 0.0f);
    EXPECT_FLOAT_EQ(line->GetPosition(1).x, -7.0f);
    EXPECT_FLOAT_EQ(line->GetPosition(0).x, 2.0f);  // the start point is set once
}

TEST_F(SmallEffectsTest, TextureOffsetMovesFiveHundredthsPerSecondWithoutWrapping) {
    auto object = SceneObject::Create("Water", scene.get());
    auto renderer = object->AddComponent<platform::MeshRenderer>();
    // The component is given no renderer and has to find the one on its own object.
    object->AddComponent<KOPanUVs>();
    Frames(8, Dt);  // 1 s of game time
    EXPECT_FLOAT_EQ(renderer->GetMaterial().GetMainTextureOffset().y, 0.05f);
    Frames(200, Dt);
    // 8 + 200 frames are 26 s, which gives an offset of 1.3. A value above 1 shows that it is not
    // wrapped back into the range 0 to 1.
    EXPECT_NEAR(renderer->GetMaterial().GetMainTextureOffset().y, 26.0f * 0.05f, 1e-4f);
    EXPECT_FLOAT_EQ(renderer->GetMaterial().GetMainTextureOffset().x, 0.0f);
}

class FootprintTest : public ViewsFrameTest {
protected:
    void SetUp() override {
        // The scene used below belongs to the base fixture, so the base set-up has to run first.
        ViewsFrameTest::SetUp();
        auto walker = SceneObject::Create("Walker", scene.get());
        foot = SceneObject::Create("LeftFoot", *walker);
        foot->SetPosition({3.0f, -1.0f, 0.0f});
        foot->SetEulerAngles({0.0f, 0.0f, 30.0f});
        auto fadeObject = SceneObject::Create("Fade", *walker);
        fade = fadeObject->AddComponent<platform::Animator>();
        auto controller = std::make_shared<platform::AnimatorController>("Fade");
        // The idle state is added first and is the one the animator starts in, so Fading() is
        // false until a step plays the fade.
        for (const char* name : {"idle", footprintSpawner::FadeStateName}) {
            platform::AnimatorState state;
            state.name = name;
            controller->AddState(state);
        }
        fade->SetController(controller);
        spawner = walker->AddComponent<footprintSpawner>();
        // Just the left side is filled in. The right side stays empty so that a right step can be
        // tried with nothing set.
        spawner->leftFootprint = Template("Footprint");
        spawner->leftEffect = Template("Dust");
        spawner->leftFootLocation = foot;
        spawner->fadeAnimationLeft = fade;
    }
    static std::shared_ptr<SceneObject> Template(const std::string& name) {
        return platform::MakeTemplate([name] { return SceneObject::Create(name); });
    }
    int Count(const std::string& name) const {
        int count = 0;
        // Only root objects are looked at, so copies must be spawned outside the walker to be
        // counted. Destroyed objects that are still listed are left out.
        for (const auto& root : scene->GetRootObjects()) count += root->GetName() == name && !root->IsDestroyed();
        return count;
    }
    bool Fading() const { return fade->GetCurrentAnimatorStateInfo(0).IsName(footprintSpawner::FadeStateName); }

    std::shared_ptr<SceneObject> foot;
    std::shared_ptr<platform::Animator> fade;
    std::shared_ptr<footprintSpawner> spawner;
};

TEST_F(FootprintTest, AStepLeavesFootprintAndEffectForTenSeconds) {
    Frames(1, Dt);
    spawner->LeftFootStep();
    EXPECT_EQ(Count("Footprint"), 1);
    EXPECT_EQ(Count("Dust"), 1);
    EXPECT_TRUE(Fading());
    for (const auto& root : scene->GetRootObjects()) {
        if (root->GetName() != "Footprint") continue;
        // Position and rotation come from the foot, not from the walker, which was never moved or
        // turned.
        EXPECT_FLOAT_EQ(root->GetPosition().x, 3.0f);
        EXPECT_NEAR(root->GetEulerAngles().z, 30.0f, 1e-3f);
    }
    Frames(79, Dt);  // 9.875 s after the step
    EXPECT_EQ(Count("Footprint"), 1);
    // This is the 80th frame after the step: 80 x 0.125 = 10 s, when both copies go.
    Frames(1, Dt);
    EXPECT_EQ(Count("Footprint"), 0);
    EXPECT_EQ(Count("Dust"), 0);
}

TEST_F(FootprintTest, SwitchedOffOrWithoutFootLocation) {
    // The switch stops the whole step, including the fade, whereas a missing foot location stops
    // just the spawning.
    spawner->SpawnFootprint = false;
    spawner->LeftFootStep();
    EXPECT_EQ(Count("Footprint") + Count("Dust"), 0);
    EXPECT_FALSE(Fading());

    spawner->SpawnFootprint = true;
    spawner->leftFootLocation.Reset();
    spawner->LeftFootStep();
    EXPECT_EQ(Count("Footprint") + Count("Dust"), 0);
    EXPECT_TRUE(Fading());  // the fade plays without a foot location

    spawner->RightFootStep();  // nothing set on the right
    EXPECT_EQ(AnimationFolderAttribute("Animations/Walk").FolderName, "Animations/Walk");
}

}  // namespace
