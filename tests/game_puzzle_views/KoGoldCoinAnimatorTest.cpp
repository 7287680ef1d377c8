// The gold coin: its arc ends in the frame in which the frame times reach
// the duration, then it slides and plays its arrival; speeds fit the arc and
// the slide; coins fly on their own.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "StateAnimatorTestSupport.h"
#include "engine/core/loops/VoMasterLoopRunner.h"
#include "game/puzzle/views/KoGoldCoinAnimator.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/Random.h"

namespace {

using State = KoGoldCoinAnimator::AnimationState;
using Lines = std::vector<std::string>;

VoCoroutineSequence AwaitRoutine(VoYieldInstruction* instruction, std::shared_ptr<bool> done) {
    co_yield instruction;
    *done = true;
    co_yield VoYield::Stop();
}

class KoGoldCoinAnimatorTest : public StateAnimatorTest {
protected:
    // Clips that pose nothing, so the arc alone moves the coin.
    static VoPlayableAnimationData Still(const std::string& name, float length) {
        return Data(
            std::make_shared<platform::AnimationClip>(name, length, false, [](platform::SceneObject&, float) {}));
    }

    // Rises at 4 and falls back under gravity 8 for a second; slides at 4 units a second.
    std::shared_ptr<KoGoldCoinAnimator> MakeCoin(const std::string& name = "Coin", float duration = 1.0f,
                                                 float xVelocity = 0.0f) {
        return Make<KoGoldCoinAnimator>(name, [&](KoGoldCoinAnimator& coin, platform::SceneObject&) {
            coin.Data(State::Arcing) = Still("arcing", 0.5f);
            coin.Data(State::Flying) = Still("flying", 1.0f);
            coin.Data(State::Arrived) = Still("arrived", 0.25f);
            coin.Sound(State::Arcing) = Sound("jump");
            coin.Sound(State::Arrived) = Sound("clink");
            auto settings = std::make_shared<VoSliderSettings>();
            settings->SlideSpeed = 4.0f;
            settings->EaseIn = settings->EaseOut = false;
            coin.SpinsSliderSettings = settings;
            coin._xInitialVelocity = xVelocity;
            coin._yInitialVelocity = 4.0f;
            coin._gravity = 8.0f;
            coin._duration = duration;
        });
    }

    // A loop that waits on the instruction; the flag turns true when it ends.
    static std::shared_ptr<bool> Await(VoYieldInstruction* instruction) {
        auto done = std::make_shared<bool>(false);
        VoMasterLoopRunner::Instance().StartLoop(
            VoCoroutine([instruction, done] { return AwaitRoutine(instruction, done); }), "Await");
        return done;
    }
    // Runs frames until the coin's arc has started; false after 5 frames.
    static bool UntilArcing(const KoGoldCoinAnimator& coin) {
        for (int i = 0; i < 5; ++i) {
            if (coin.GetCurrentAnimationName() == "Arcing") return true;
            Frames(1);
        }
        return coin.GetCurrentAnimationName() == "Arcing";
    }
    static platform::Vector3 At(const KoGoldCoinAnimator& coin) { return coin.GetSceneObject()->GetPosition(); }
    // Frames of these lengths, one at a time, until the coin slides; the number run.
    static int FramesUntilSliding(const KoGoldCoinAnimator& coin, const std::vector<float>& dts) {
        for (std::size_t i = 0; i < dts.size(); ++i) {
            platform::FrameDriver::RunFrame(dts[i]);
            if (coin.MasterSlider()->IsSliding()) return static_cast<int>(i) + 1;
        }
        return -1;
    }
};

TEST_F(KoGoldCoinAnimatorTest, ItArcsThenSlidesThenArrivesAndTheWaitEndsWithTheArrival) {
    auto coin = MakeCoin();
    ASSERT_NE(coin->MasterSlider(), nullptr);
    EXPECT_EQ(TakeAssertions(), Lines{});
    const int frame = platform::Time::GetFrameCount();
    auto done = Await(coin->ArcAndSlideTo({2.0f, 0.5f, 0.0f}));
    ASSERT_TRUE(UntilArcing(*coin));
    EXPECT_DOUBLE_EQ(coin->ArcingAnimation().Duration(), 1.0);  // sped to last the arc
    EXPECT_FLOAT_EQ(At(*coin).y, 0.0f);                         // motion starts next frame

    // Velocities 4, 3, ... -3 for eight frames of 0.125 s: y rises and comes down to 0.5.
    const std::vector<float> heights{0.5f, 0.875f, 1.125f, 1.25f, 1.25f, 1.125f, 0.875f, 0.5f};
    for (std::size_t i = 0; i < heights.size(); ++i) {
        EXPECT_FALSE(coin->MasterSlider()->IsSliding()) << i;
        Frames(1);
        EXPECT_FLOAT_EQ(At(*coin).y, heights[i]) << i;
        EXPECT_FLOAT_EQ(At(*coin).x, 0.0f) << i;  // no sideways speed: straight up and down
    }
    // The eighth frame reached the second: the slide of 2 units at 4 a second starts in it.
    EXPECT_TRUE(coin->MasterSlider()->IsSliding());
    EXPECT_EQ(coin->GetCurrentAnimationName(), "Flying");
    EXPECT_NEAR(coin->FlyingAnimation().Duration(), 0.5, 1e-6);
    Frames(4);
    EXPECT_FALSE(coin->MasterSlider()->IsSliding());
    EXPECT_FLOAT_EQ(At(*coin).x, 2.0f);
    Frames(1);
    EXPECT_EQ(coin->GetCurrentAnimationName(), "Arrived");
    EXPECT_FALSE(*done);
    Frames(3);
    EXPECT_TRUE(*done);
    const Lines played = Started(frame);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].substr(0, 11), "start jump ");
    EXPECT_EQ(played[1].substr(0, 12), "start clink ");
}

TEST_F(KoGoldCoinAnimatorTest, InZeroLengthModeTheArcTheSlideAndTheArrivalTakeAStepEach) {
    auto coin = MakeCoin("Coin", 30.0f);  // half a minute of arc
    platform::AnimationClock::SetZeroLength(true);
    auto done = Await(coin->ArcAndSlideTo({2.0f, 0.5f, 0.0f}));
    ASSERT_TRUE(UntilArcing(*coin));
    EXPECT_EQ(FramesUntilSliding(*coin, {Dt, Dt}), 1);
    Frames(1);
    EXPECT_EQ(At(*coin), (platform::Vector3{2.0f, 0.5f, 0.0f}));
    EXPECT_TRUE(platform::FrameDriver::RunUntil([&] { return *done; }, 3, Dt));
    EXPECT_EQ(coin->GetCurrentAnimationName(), "Arrived");
}

TEST_F(KoGoldCoinAnimatorTest, TheArcEndsInTheFrameInWhichTheFrameTimesReachTheDuration) {
    struct Case {
        const char* name;
        float duration;
        std::vector<float> dts;
        int slidingAfter;
    };
    const std::vector<Case> cases = {
        {"uneven frames", 1.0f, {0.25f, 0.3125f, 0.125f, 0.3125f, 0.125f}, 4},
        {"one frame longer than the arc", 0.25f, {0.3f, 0.1f}, 1},
        {"short of it by one frame", 1.0f, {0.25f, 0.25f, 0.25f, 0.125f, 0.125f, 0.125f}, 5},
        {"sixty a second", 0.5f, std::vector<float>(40, 1.0f / 60.0f), 30},
        {"ninety a second", 0.5f, std::vector<float>(60, 1.0f / 90.0f), 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto coin = MakeCoin(c.name, c.duration);
        Await(coin->ArcAndSlideTo({3.0f, 0.0f, 0.0f}));
        ASSERT_TRUE(UntilArcing(*coin));
        EXPECT_EQ(FramesUntilSliding(*coin, c.dts), c.slidingAfter);
    }
}

TEST_F(KoGoldCoinAnimatorTest, ADurationOfZeroSlidesAtOnceWithoutDividingByZero) {
    auto coin = MakeCoin("Coin", 0.0f);
    const double speedBefore = coin->ArcingAnimation().GetSpeed();
    const int frame = platform::Time::GetFrameCount();
    auto done = Await(coin->ArcAndSlideTo({1.0f, 0.0f, 0.0f}));
    bool slid = false;
    for (int i = 0; i < 12 && !*done; ++i) {
        Frames(1);
        slid = slid || coin->MasterSlider()->IsSliding();
        EXPECT_FLOAT_EQ(At(*coin).y, 0.0f) << i;  // no arc at all
    }
    EXPECT_TRUE(slid);
    EXPECT_TRUE(*done);
    EXPECT_FLOAT_EQ(At(*coin).x, 1.0f);
    EXPECT_EQ(coin->ArcingAnimation().GetSpeed(), speedBefore);
    EXPECT_EQ(Started(frame).size(), 2u);  // jump and clink
}

TEST_F(KoGoldCoinAnimatorTest, TheSidewaysSpeedIsDrawnWithinItsBoundsAndCoinsFlyOnTheirOwn) {
    platform::Random::QueueValues({1.0f, 0.0f});
    auto right = MakeCoin("Right", 1.0f, 2.0f);
    auto left = MakeCoin("Left", 0.5f, 2.0f);
    auto rightDone = Await(right->ArcAndSlideTo({5.0f, 0.0f, 0.0f}));
    auto leftDone = Await(left->ArcAndSlideTo({-5.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(UntilArcing(*right));
    ASSERT_TRUE(UntilArcing(*left));
    Frames(4);
    EXPECT_FLOAT_EQ(At(*right).x, 1.0f);
    EXPECT_FLOAT_EQ(At(*left).x, -1.0f);
    EXPECT_TRUE(left->MasterSlider()->IsSliding());
    EXPECT_FALSE(right->MasterSlider()->IsSliding());
    Frames(4);
    EXPECT_FLOAT_EQ(At(*right).x, 2.0f);
    EXPECT_TRUE(right->MasterSlider()->IsSliding());
    // The left coin is gone mid-flight: its wait ends and the right one still arrives.
    platform::Destroy(left->GetSceneObject());
    Frames(2);
    EXPECT_TRUE(*leftDone);
    EXPECT_FALSE(*rightDone);
    for (int i = 0; i < 20 && !*rightDone; ++i) Frames(1);
    EXPECT_TRUE(*rightDone);
    EXPECT_FLOAT_EQ(At(*right).x, 5.0f);
}

TEST_F(KoGoldCoinAnimatorTest, WakingUsesTheSliderThereAndReportsEmptyStates) {
    std::shared_ptr<VoSlider> existing;
    auto coin = Make<KoGoldCoinAnimator>("Coin", [&](KoGoldCoinAnimator&, platform::SceneObject& object) {
        existing = object.AddComponent<VoSlider>();
    });
    EXPECT_EQ(coin->MasterSlider(), existing.get());
    EXPECT_EQ(coin->GetSceneObject()->GetComponents<VoSlider>().size(), 1u);
    EXPECT_EQ(TakeAssertions(), (Lines{"Empty 'Arcing' field in inspector", "Empty 'Flying' field in inspector",
                                       "Empty 'Arrived' field in inspector"}));
    EXPECT_TRUE(ContinuesAtOnce(coin->StartState(static_cast<State>(3), 0.0f)));
    // Without animations the flight still ends once the slide is over.
    auto done = Await(coin->ArcAndSlideTo({1.0f, 0.0f, 0.0f}));
    coin->_duration = 0.25f;
    for (int i = 0; i < 20 && !*done; ++i) Frames(1);
    EXPECT_TRUE(*done);
}

}  // namespace
