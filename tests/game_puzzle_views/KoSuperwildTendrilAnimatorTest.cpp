// The superwild tendril: its end travelling at TravelSpeed, Attached one
// frame after arrival, finishing early, and going back to the pool or away.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "StateAnimatorTestSupport.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "game/puzzle/views/KoSuperwildTendrilAnimator.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/Renderer.h"

namespace {

using platform::SceneObject;
using platform::Vector3;
using State = KoSuperwildTendrilAnimator::AnimationState;
using Lines = std::vector<std::string>;

// At the speed of 10 used in these tests, one step moves the end by 0.2.
constexpr float Step = 0.02f;

// A clip that poses nothing, so the markers' world positions are the tendril's own.
std::shared_ptr<platform::AnimationClip> Still(const std::string& name, float length, bool loop = false) {
    return std::make_shared<platform::AnimationClip>(name, length, loop, [](SceneObject&, float) {});
}

// The tendril's parts on a root: the line on a child placed off the origin, the two markers.
void BuildTendril(SceneObject& root, KoSuperwildTendrilAnimator& tendril, bool withParts = true) {
    // Without the parts, the clips and the sound are still filled in, so a validation test sees
    // reports about the parts alone.
    if (withParts) {
        auto line = SceneObject::Create("Line");
        line->SetParent(&root, false);
        // The offset makes the line's own frame differ from the world, so a point written in world
        // coordinates by mistake would be off by 1.
        line->SetLocalPosition({1.0f, 0.0f, 0.0f});
        auto renderer = line->AddComponent<platform::LineRenderer>();
        renderer->SetPositionCount(2);
        tendril.SetTendrilLine(renderer);
        auto start = SceneObject::Create("Start");
        start->SetParent(&root, false);
        tendril.SetTendrilStart(start);
        auto end = SceneObject::Create("End");
        end->SetParent(&root, false);
        tendril.SetTendrilEnd(end);
    }
    tendril.Data(State::Travelling) = VoPlayableAnimationData(Still("travel", 1.0f), {});
    // Attached loops, so it lasts until FinishAnimating is called. Arrived, at 0.04 s, is over
    // after two steps.
    tendril.Data(State::Attached) = VoPlayableAnimationData(Still("attach", 1.0f, true), {});
    tendril.Data(State::Arrived) = VoPlayableAnimationData(Still("arrive", 0.04f), {});
    tendril.Sound(State::Arrived) = SoundTest::Sound("zap");
}

class KoSuperwildTendrilAnimatorTest : public StateAnimatorTest {
protected:
    std::shared_ptr<KoSuperwildTendrilAnimator> MakeTendril() {
        return Make<KoSuperwildTendrilAnimator>(
            "Tendril", [](KoSuperwildTendrilAnimator& tendril, SceneObject& root) { BuildTendril(root, tendril); });
    }
    static float EndX(const KoSuperwildTendrilAnimator& tendril) { return tendril.TendrilEnd()->GetPosition().x; }
    // The dash stands for no animation, so frames in which nothing plays can be listed beside the
    // named ones.
    static std::string Playing(const KoSuperwildTendrilAnimator& tendril) {
        return tendril.IsAnimating() ? tendril.GetCurrentAnimationName() : "-";
    }
};

TEST_F(KoSuperwildTendrilAnimatorTest, TheEndTravelsLinearlyArrivesAtOrAfterItsTimeAndAttachesAFrameLater) {
    auto tendril = MakeTendril();
    tendril->Animate({0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f});  // 0.05 s at speed 10
    EXPECT_EQ(Playing(*tendril), "-");                         // the first step is next frame
    std::vector<std::pair<float, std::string>> frames;
    for (int i = 0; i < 6; ++i) {
        Frames(1, Step);
        frames.emplace_back(EndX(*tendril), Playing(*tendril));
    }
    // The first step takes the start time and leaves the end at 0. The next ones are at 0.02, 0.04
    // and 0.06 s, giving 0.2, 0.4 and then 0.5, because the distance is used up after 0.05 s and
    // the end does not overshoot. Travelling is still showing in that frame, and Attached follows
    // one frame later.
    const std::vector<std::pair<float, std::string>> expected = {{0.0f, "Travelling"}, {0.2f, "Travelling"},
                                                                 {0.4f, "Travelling"}, {0.5f, "Travelling"},
                                                                 {0.5f, "Attached"},   {0.5f, "Attached"}};
    // The pairs are compared one by one because the positions need a tolerance, which comparing
    // the whole vectors would not allow.
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(frames[i].first, expected[i].first, 1e-4f);
        EXPECT_EQ(frames[i].second, expected[i].second);
    }
    // Line points in the line object's frame: world minus its local position.
    EXPECT_EQ(tendril->TendrilLine()->GetPosition(0), (Vector3{-1.0f, 0.0f, 0.0f}));
    // The end is at world x = 0.5 and the line object at 1, so the point is 0.5 - 1 = -0.5.
    EXPECT_NEAR(tendril->TendrilLine()->GetPosition(1).x, -0.5f, 1e-5f);
    EXPECT_FALSE(tendril->IsTravelling());
}

TEST_F(KoSuperwildTendrilAnimatorTest, InZeroLengthModeTheEndArrivesInTheFirstStep) {
    auto tendril = MakeTendril();
    platform::AnimationClock::SetZeroLength(true);
    // At normal length this would take 250 steps. Here the end jumps the whole way in the second
    // step, the first in which any time is compared with the start, and Attached still waits for
    // the frame after.
    tendril->Animate({0.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f});  // 5 s at speed 10
    Frames(1, Step);
    EXPECT_FLOAT_EQ(EndX(*tendril), 0.0f);  // the first step takes the start time
    Frames(1, Step);
    EXPECT_FLOAT_EQ(EndX(*tendril), 50.0f);
    Frames(1, Step);
    EXPECT_EQ(Playing(*tendril), "Attached");
}

TEST_F(KoSuperwildTendrilAnimatorTest, NoDistanceAttachesInTheFirstStepWithoutTravelling) {
    auto tendril = MakeTendril();
    // With both ends equal there is no travel time to wait for, so the very first step shows
    // Attached and no Travelling frame comes before it.
    tendril->Animate({2.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 0.0f});
    Frames(1, Step);
    EXPECT_EQ(Playing(*tendril), "Attached");
    EXPECT_EQ(tendril->TendrilLine()->GetPosition(0), tendril->TendrilLine()->GetPosition(1));
    EXPECT_FALSE(tendril->IsTravelling());
}

TEST_F(KoSuperwildTendrilAnimatorTest, FinishingEarlyStopsTheEndSkipsAttachedAndDestroysWithoutAPool) {
    auto tendril = MakeTendril();
    tendril->Animate({0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f});
    // The first step takes the start time and the second moves the end to 0.2, so the tendril is
    // finished in the middle of its travel.
    Frames(2, Step);
    tendril->FinishAnimating();
    EXPECT_EQ(Playing(*tendril), "Arrived");  // at once
    std::vector<std::string> seen;
    // This keeps the end object in memory after the tendril has been destroyed, so its position
    // and destroyed flag can still be read in the loop and after it.
    auto end = std::static_pointer_cast<SceneObject>(tendril->TendrilEnd()->shared_from_this());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(end->GetPosition().x, 0.2f, 1e-4f);  // stays where it was
        Frames(1, Step);
        seen.push_back(Playing(*tendril));
    }
    // Arrived lasts 0.04 s: one step of 0.02 s leaves it playing and the second ends it.
    EXPECT_EQ(seen, (Lines{"Arrived", "-", "-"}));
    EXPECT_TRUE(tendril->IsDestroyed());
    EXPECT_TRUE(end->IsDestroyed());
}

TEST_F(KoSuperwildTendrilAnimatorTest, ArrivedEndsInThePoolWhenThereIsOneAndTheTendrilIsPoolable) {
    auto managerObject = SceneObject::Create("Pools", scene.get());
    auto manager = managerObject->AddComponent<VoTemplatePoolManager>();
    auto tendrilTemplate = platform::MakeTemplate([] {
        auto root = SceneObject::Create("Tendril");
        // This component is what makes the tendril poolable. The tendril in the test above has
        // neither it nor a pool, and is destroyed at the same point.
        root->AddComponent<VoPoolableTemplate>()->Tag = "Tendril";
        BuildTendril(*root, *root->AddComponent<KoSuperwildTendrilAnimator>());
        return root;
    });
    auto board = SceneObject::Create("Board", scene.get());
    auto instance = manager->GetFromPool(tendrilTemplate, board.get());
    auto tendril = instance->GetComponent<KoSuperwildTendrilAnimator>();
    ASSERT_NE(tendril, nullptr);
    tendril->Animate({0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f});
    // Six steps are enough to reach Attached, as in the first test, so here the finish follows a
    // completed travel.
    Frames(6, Step);
    tendril->FinishAnimating();
    // Three steps outlast the 0.04 s of Arrived, so the return to the pool has happened by the
    // time of the checks.
    Frames(3, Step);
    EXPECT_FALSE(instance->IsDestroyed());
    EXPECT_EQ(instance->GetParent(), manager->PoolContainer());
    // Both line points are cleared on the way back, so a reused tendril does not begin by showing
    // its last line.
    EXPECT_EQ(tendril->TendrilLine()->GetPosition(0), Vector3::Zero());
    EXPECT_EQ(tendril->TendrilLine()->GetPosition(1), Vector3::Zero());
}

TEST_F(KoSuperwildTendrilAnimatorTest, ValidationReportsMissingPartsAndANonPositiveSpeed) {
    Make<KoSuperwildTendrilAnimator>("Bare", [](KoSuperwildTendrilAnimator& tendril, SceneObject& root) {
        BuildTendril(root, tendril, false);
        // A speed of 0 would leave the travel time, distance divided by speed, undefined, so it is
        // reported together with the three missing parts.
        tendril.TravelSpeed = 0.0f;
    });
    EXPECT_EQ(TakeAssertions(),
              (Lines{"Empty '_tendrilLine' field in inspector", "Empty 'TendrilStart' field in inspector",
                     "Empty 'TendrilEnd' field in inspector", "Non-positive travel speed for tendril animator"}));
}

}  // namespace
