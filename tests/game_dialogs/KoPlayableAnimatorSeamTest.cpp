// The dialogs' playable-animator seam over a real playable animator: the
// transition animator plays real clips through it, in and reversed out,
// and an animation name it cannot resolve continues at once with a report.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "engine/core/loops/VoYield.h"
#include "game/dialogs/KoDialogTransitionAnimator.h"
#include "game/dialogs/KoPlayableAnimatorSeam.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Playables.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace {

using Mode = KoDialogTransitionAnimator::TransitionMode;

// An eighth of a second is exact in binary, so four frames add up to exactly the 0.5 seconds of
// the clip and the frame counts below have no rounding in them.
constexpr float Dt = 0.125f;

// Collects assertion messages instead of letting them fail the run, so a test can require either
// none or a certain one.
class KoPlayableAnimatorSeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::World::Reset();
        VoAssert::SetFailureHook([this](const std::string& message) { assertions.push_back(message); });
        scene = platform::World::CreateScene("Main");
        VoMasterLoopRunner::Instance();
        // The clip sets the object's x to its time.
        VoAssetDatabase::AddAsset(
            "g-slide-in", VoCachedAsset{nullptr, std::make_shared<platform::AnimationClip>(
                                                     "slide", 0.5f, false, [](platform::SceneObject& o, float t) {
                                                         // Writing the clip time into x lets X() read the
                                                         // playback position directly: 0.5 is the end of the
                                                         // clip and 0 its beginning.
                                                         o.SetLocalPosition({t, 0.0f, 0.0f});
                                                     })});
    }
    void TearDown() override {
        VoAssetDatabase::UnloadAllAssets();
        platform::World::Reset();
        // The hook captured this fixture by pointer, so it must be gone before the fixture is
        // destroyed.
        VoAssert::SetFailureHook(nullptr);
    }

    // The seam is made first because the transition animator takes it at construction. Both the
    // object and the seam are kept in the fixture for the tests to inspect.
    std::shared_ptr<KoDialogTransitionAnimator> MakeTransition(Mode mode, const std::string& inAnimation) {
        object = platform::SceneObject::Create("Widget", scene.get());
        auto animator = object->AddComponent<VoPlayableAnimator>();
        seam = std::make_shared<KoPlayableAnimatorSeam>(animator);
        KoDialogTransitionAnimator::Settings settings;
        settings.Mode = mode;
        settings.InAnimation = inAnimation;
        return object->AddComponent<KoDialogTransitionAnimator>(seam, settings);
    }
    float X() const { return object->GetLocalPosition().x; }
    // Returns how many frames ran before the wait reported its end. It steps before each frame, so
    // a wait with nothing to do gives 0, and one that never ends gives 50 instead of hanging.
    static int FramesUntilDone(VoYieldRef<> wait) {
        int frames = 0;
        while (wait->Step(false) && frames < 50) {
            platform::FrameDriver::RunFrame(Dt);
            ++frames;
        }
        VoYieldInstruction::DisposeChain(wait);
        return frames;
    }

    std::vector<std::string> assertions;
    std::shared_ptr<platform::Scene> scene;
    std::shared_ptr<platform::SceneObject> object;
    std::shared_ptr<KoPlayableAnimatorSeam> seam;
};

TEST_F(KoPlayableAnimatorSeamTest, TheTransitionAnimatorPlaysARealClipInAndReversedOut) {
    auto transition = MakeTransition(Mode::InReversedForOut, "g-slide-in");
    EXPECT_TRUE(seam->Record(0).IsValid());
    // Four steps ask for another frame, taking the clip through 0.125, 0.25, 0.375 and 0.5; the
    // fifth step ends the wait.
    EXPECT_EQ(FramesUntilDone(transition->StartTransitionIn()), 4);  // 0.5 s
    EXPECT_FLOAT_EQ(X(), 0.5f);
    EXPECT_EQ(FramesUntilDone(transition->StartTransitionOut()), 4);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    // The way out is the same clip at speed -1, and that speed is still set when it ends. The next
    // way in therefore has to restore 1, or it would run backwards from the start.
    EXPECT_DOUBLE_EQ(seam->GetSpeed(0), -1.0);
    EXPECT_EQ(FramesUntilDone(transition->StartTransitionIn()), 4);  // forwards again
    EXPECT_DOUBLE_EQ(seam->GetSpeed(0), 1.0);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    EXPECT_TRUE(assertions.empty());
}

TEST_F(KoPlayableAnimatorSeamTest, AnUnresolvedAnimationContinuesAtOnceWithAReport) {
    auto transition = MakeTransition(Mode::InOnly, "g-nowhere");
    EXPECT_FALSE(seam->Record(0).IsValid());
    VoYieldRef<> wait = transition->StartTransitionIn();
    // The very first step reports the end, so a dialog with a missing animation is not held up by
    // a single frame.
    EXPECT_FALSE(wait->Step(false));
    VoYieldInstruction::DisposeChain(wait);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("No animation set in inspector for Transition_In."), std::string::npos);
    transition->SetToInBeginning();  // nothing to pose, no failure
    // Index 7 was never given an animation, and its speed reads as the normal 1.0 rather than
    // failing.
    EXPECT_DOUBLE_EQ(seam->GetSpeed(7), 1.0);
}

}  // namespace
