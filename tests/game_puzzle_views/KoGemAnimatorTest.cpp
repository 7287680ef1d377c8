// The gem piece animator: lazy registration with the default clip, speeds
// fitted to a fling or a slide, delayed starts, and values outside the enum.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "StateAnimatorTestSupport.h"
#include "game/puzzle/views/KoGemAnimator.h"
#include "platform/engine/Rigidbody2D.h"

namespace {

using State = KoGemPieceAnimator::AnimationState;
using Lines = std::vector<std::string>;

// Builds one animated gem piece on a scene object and checks how long its states last, what they
// sound and what they leave in the animator. MakePiece wires a physics controller, a slider and
// their settings to the piece, and each test fills in the clips and sounds it needs. The tests
// then start, queue or measure states and advance time by frames. The controller, slider and arc
// settings are fixture members, so a test can change a fling or slide after the piece exists and
// watch the animator's speed follow.
class KoGemPieceAnimatorTest : public StateAnimatorTest {
protected:
    // The members controller and slider are overwritten here, so after a second call they belong
    // to the newer piece. They are null until the first call.
    std::shared_ptr<KoGemPieceAnimator> MakePiece(const std::function<void(KoGemPieceAnimator&)>& extra = nullptr) {
        return Make<KoGemPieceAnimator>("Gem", [&](KoGemPieceAnimator& piece, platform::SceneObject& object) {
            auto body = object.AddComponent<platform::Rigidbody2D>();
            controller = object.AddComponent<Ko2DPhysicsController>();
            controller->SetPhysicsBody(body);
            slider = object.AddComponent<VoSlider>();
            piece.SetMasterPhysicsController(controller);
            piece.SetMasterSlider(slider);
            piece.DefaultClip = defaultClip;
            // The goal and burst arcs come from the fixture because tests change their Duration
            // later. The other settings are filled with defaults because a missing one is reported
            // as an empty inspector field.
            piece.GoalArcSettings = goalArc;
            piece.BurstArcSettings = burstArc;
            piece.NonGoalArcSettings = std::make_shared<Ko2DPhysicsSettings>();
            piece.BurstSliderSettings = std::make_shared<VoSliderSettings>();
            piece.GoalSliderSettings = std::make_shared<VoSliderSettings>();
            piece.SpinsSliderSettings = std::make_shared<VoSliderSettings>();
            piece.ComboSliderSettings = std::make_shared<VoSliderSettings>();
            // Runs last, so a test can override anything set above, even put a setting back to
            // null.
            if (extra) extra(piece);
        });
    }

    std::shared_ptr<VoNoopClip> defaultClip = std::make_shared<VoNoopClip>();
    std::shared_ptr<Ko2DPhysicsSettings> goalArc = std::make_shared<Ko2DPhysicsSettings>();
    std::shared_ptr<Ko2DPhysicsSettings> burstArc = std::make_shared<Ko2DPhysicsSettings>();
    std::shared_ptr<Ko2DPhysicsController> controller;
    std::shared_ptr<VoSlider> slider;
};

// Having data is not enough to register a state: the first call that uses it does that, and later
// calls go on with the same handle.
TEST_F(KoGemPieceAnimatorTest, AStateRegistersOnFirstUseAndAnEmptyOneKeepsTheDefaultClipItWasGiven) {
    auto piece = MakePiece([](KoGemPieceAnimator& p) { p.Data(State::IdleBoard) = Data(Pose("idle", 1.0f)); });
    EXPECT_FALSE(piece->HasAnimation(VoAnimator::StringToHash("IdleBoard")));
    // The clip's first frame puts x at 0, so starting from -1 shows whether that frame was applied
    // without any time passing.
    piece->GetSceneObject()->SetLocalPosition({-1.0f, 0.0f, 0.0f});

    // Nobody waits on the returned instruction, so its chain is disposed. The animation it belongs
    // to keeps running.
    VoYieldInstruction::DisposeChain(piece->StartState(State::IdleBoard, 0.0f));
    EXPECT_TRUE(piece->IsRegistered(State::IdleBoard));
    EXPECT_FLOAT_EQ(X(*piece), 0.0f);  // first frame at once
    // A copy, so the peer from the first start can be compared with what the animator holds after
    // the second.
    const VoPlayableAnimation first = piece->Registered(State::IdleBoard);
    VoYieldInstruction::DisposeChain(piece->StartState(State::IdleBoard, 0.0f));
    EXPECT_EQ(piece->Registered(State::IdleBoard).Peer(), first.Peer());  // registered once

    // An empty state takes the default clip into its data, once.
    EXPECT_TRUE(piece->IsEmpty(State::Covered));
    EXPECT_EQ(piece->Data(State::Covered).Animation, defaultClip);
    // This data comes too late. Covered was already registered with the default clip, so it stays
    // empty and a start has nothing to wait for.
    piece->Data(State::Covered) = Data(Pose("late", 1.0f));
    EXPECT_TRUE(piece->IsEmpty(State::Covered));
    EXPECT_TRUE(ContinuesAtOnce(piece->StartState(State::Covered, 0.0f)));
    EXPECT_FALSE(piece->IsEmpty(State::IdleBoard));
    // Falling back to the default clip is a normal case and raises no assertion, unlike a moving
    // state without data.
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST_F(KoGemPieceAnimatorTest, OnlyTheStatesUsedHoldAHandleAndEachHandleStaysPut) {
    // A group of many pieces has four animators a piece and uses few of their
    // states: the animator holds no handle for a state that is not registered.
    EXPECT_LT(sizeof(KoGemPieceAnimator),
              static_cast<std::size_t>(KoGemPieceAnimator::StateCount) * sizeof(VoPlayableAnimation));
    auto piece = MakePiece([](KoGemPieceAnimator& p) { p.Data(State::IdleBoard) = Data(Pose("idle", 1.0f)); });
    // Asking for the handle of an unregistered state gives an invalid one and does not register
    // the state. GetStateLength below does register it.
    EXPECT_FALSE(piece->Registered(State::IdleBoard).IsValid());
    EXPECT_GT(piece->GetStateLength(State::IdleBoard), 0.0f);
    // Held by reference on purpose: the address is compared after many more states have
    // registered. If the handles were moved to make room, this reference would no longer be the
    // animator's own entry.
    const VoPlayableAnimation& idle = piece->Registered(State::IdleBoard);
    ASSERT_TRUE(idle.IsValid());
    const auto peer = idle.Peer();
    for (int i = 0; i < KoGemPieceAnimator::StateCount; ++i) (void)piece->GetStateLength(static_cast<State>(i));
    TakeAssertions();  // the moving states have no data here
    EXPECT_EQ(&piece->Registered(State::IdleBoard), &idle);
    EXPECT_EQ(idle.Peer(), peer);
    // Covered has no data either, but the default clip makes it valid. ArcingToGoal has no such
    // fallback and stays unregistered even after its length was asked for.
    EXPECT_TRUE(piece->Registered(State::Covered).IsValid());
    EXPECT_FALSE(piece->Registered(State::ArcingToGoal).IsValid());
}

// The names are part of the contract: animations are looked up by the hash of their name, so
// correcting a spelling in the table would break the lookup.
TEST_F(KoGemPieceAnimatorTest, NamesAndSoundsComeFromTheTableSpellingIncluded) {
    struct Case {
        State state;
        const char* animation;
        const char* sound;
    };
    // The third row differs from its enum name on purpose: the animation name has "Droppin"
    // without the g.
    const std::vector<Case> cases = {
        {State::Dropping, "Dropping", "drop"},
        {State::DroppingCleanup, "DroppingCleanup", "drop-cleanup"},
        {State::DroppingDiagonalLeftCleanup, "DroppinDiagonalLeftCleanup", "left"},
        {State::Stunned, "Stunned", "stun"},
    };
    auto piece = MakePiece([&](KoGemPieceAnimator& p) {
        for (const Case& c : cases) {
            p.Data(c.state) = Data(Pose(c.animation, 1.0f));
            p.Sound(c.state) = Sound(c.sound);
        }
    });
    // Here "Audio" stands before "Cleanup", so the field name cannot be built by adding a suffix
    // to the state's name.
    EXPECT_EQ(KoGemPieceAnimator::Row(State::ShowingPotentialMatchCleanup).AudioField,
              "ShowingPotentialMatchAudioCleanup");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        platform::AudioLog::Clear();
        // Played counts frames from this number: +0 is the first frame run after it and +1 the
        // second.
        const int frame = platform::Time::GetFrameCount();
        VoYieldInstruction::DisposeChain(piece->StartState(c.state, 0.0f));
        EXPECT_TRUE(piece->HasAnimation(VoAnimator::StringToHash(c.animation)));
        EXPECT_EQ(piece->CurrentAnimation().Name(), c.animation);
        Frames(1);
        EXPECT_EQ(Played(frame), (Lines{std::string("start ") + c.sound + " +0"}));
    }
}

// The speed is clip length divided by fling length: a 2 s clip over a 0.8 s fling runs at 2.5 and
// lasts 0.8 s. A fling length of 0 gives nothing to fit, so the speed is left alone.
TEST_F(KoGemPieceAnimatorTest, AFlingStateLastsAsLongAsTheFlingAndKeepsItsSpeedWithoutOne) {
    auto piece = MakePiece([](KoGemPieceAnimator& p) { p.Data(State::ArcingToGoal) = Data(Pose("arc", 2.0f)); });
    goalArc->Duration = 0.0f;
    EXPECT_FLOAT_EQ(piece->GetStateLength(State::ArcingToGoal), 2.0f);
    goalArc->Duration = 0.8f;
    EXPECT_FLOAT_EQ(piece->GetStateLength(State::ArcingToGoal), 0.8f);
    // Asking for the length also passes the arc's duration on to the controller.
    EXPECT_FLOAT_EQ(controller->Duration, 0.8f);
    goalArc->Duration = 0.0f;
    EXPECT_FLOAT_EQ(piece->GetStateLength(State::ArcingToGoal), 0.8f);  // the previous speed stays

    goalArc->Duration = 0.8f;
    VoYieldInstruction::DisposeChain(piece->StartState(State::ArcingToGoal, 0.0f));
    EXPECT_TRUE(controller->IsRunning());
    // With steps of 0.05 s the end may be noticed up to one step late, hence a tolerance just
    // above one step.
    EXPECT_NEAR(RunUntilIdle(*piece, 0.05f), 0.8, 0.051);
}

TEST_F(KoGemPieceAnimatorTest, ASlideStateEndsWhenTheSlideArrivesAndNoSlideKeepsTheSpeed) {
    auto piece = MakePiece([](KoGemPieceAnimator& p) { p.Data(State::FlyingToGoal) = Data(Pose("fly", 1.5f)); });
    // No slide: nothing to fit, no division by zero.
    EXPECT_FLOAT_EQ(piece->GetStateLength(State::FlyingToGoal), 1.5f);
    EXPECT_TRUE(std::isfinite(piece->Registered(State::FlyingToGoal).GetSpeed()));

    // The slide has to be under way before the state starts, because the speed is fitted to it: 3
    // units at 5 per second take 0.6 s, so the 1.5 s clip runs at 2.5.
    slider->SlideSpeed = 5.0f;
    slider->SlideTo({3.0f, 0.0f});  // 0.6 s
    VoYieldInstruction::DisposeChain(piece->StartState(State::FlyingToGoal, 0.0f));
    EXPECT_NEAR(piece->Registered(State::FlyingToGoal).GetSpeed(), 1.5 / 0.6, 1e-4);
    EXPECT_NEAR(RunUntilIdle(*piece, 0.05f), 0.6, 0.051);
}

TEST_F(KoGemPieceAnimatorTest, ADelayedBurstArcDelaysSoundAndAnimationButFlingsAtOnce) {
    // A 1 s clip over this 0.5 s fling runs at speed 2, so one frame of 0.1 s moves the animation
    // by 200 ms.
    burstArc->Duration = 0.5f;
    auto piece = MakePiece([](KoGemPieceAnimator& p) {
        p.Data(State::ArcingToBurst) = Data(Pose("burst", 1.0f));
        p.Sound(State::ArcingToBurst) = Sound("whoosh");
    });
    piece->GetSceneObject()->SetLocalPosition({-1.0f, 0.0f, 0.0f});
    const int frame = platform::Time::GetFrameCount();
    VoYieldInstruction::DisposeChain(piece->StartState(State::ArcingToBurst, 0.2f));
    EXPECT_TRUE(controller->IsRunning());  // the fling does not wait
    // Each frame of 0.1 s: whether the sound has started, the animation's time in ms.
    std::vector<std::pair<size_t, long>> frames;
    for (int i = 0; i < 4; ++i) {
        Frames(1, 0.1f);
        // Rounded to whole milliseconds so the expected values can be compared exactly.
        frames.emplace_back(Played(frame).size(),
                            std::lround(piece->Registered(State::ArcingToBurst).GetTime() * 1000));
    }
    // The sound sounds once 0.2 s have passed; the animation holds until then
    // and moves in the step after, at the fling's speed (2).
    EXPECT_EQ(frames, (std::vector<std::pair<size_t, long>>{{0, 0}, {1, 0}, {1, 0}, {1, 200}}));
    EXPECT_EQ(Played(frame), (Lines{"start whoosh +1"}));
}

TEST_F(KoGemPieceAnimatorTest, AValueOutsideTheEnumContinuesAtOnceWithALoggedError) {
    auto piece = MakePiece();
    const auto unknown = static_cast<State>(68);
    EXPECT_TRUE(ContinuesAtOnce(piece->StartState(unknown, 0.0f)));
    EXPECT_TRUE(logs.Has("Unknown animation state=68"));
    // Queueing and accelerating an unknown state must leave no trace: below, nothing is animating
    // and no sound was played.
    piece->QueueState(unknown);
    piece->AccelerateState(unknown, 3.0f);
    EXPECT_FLOAT_EQ(piece->GetStateLength(unknown), 0.0f);
    // Empty means that the default clip stands in for missing data. An unknown value has no clip
    // at all, so it does not count as empty.
    EXPECT_FALSE(piece->IsEmpty(unknown));
    EXPECT_FALSE(piece->IsAnimating());
    Frames(1);
    EXPECT_TRUE(platform::AudioLog::GetEntries().empty());
}

TEST_F(KoGemPieceAnimatorTest, AMovingStateWithoutDataHasNoFallbackAndMissingSettingsAreReported) {
    auto piece = MakePiece([](KoGemPieceAnimator& p) {
        p.GoalArcSettings = nullptr;
        p.ComboSliderSettings = nullptr;
    });
    // TakeAssertions also clears what it returns, so the check after the start sees that start's
    // message alone.
    EXPECT_EQ(TakeAssertions(),
              (Lines{"Empty 'GoalArcSettings' field in inspector", "Empty 'ComboSliderSettings' field in inspector"}));
    EXPECT_TRUE(ContinuesAtOnce(piece->StartState(State::JoiningCombo, 0.0f)));
    EXPECT_EQ(TakeAssertions(), (Lines{"No animation set in inspector for JoiningCombo."}));
    // The default clip was not written into the data, as it would be for a state such as Covered.
    EXPECT_FALSE(piece->Data(State::JoiningCombo).HasAnimation());
    // A fling state without its settings still plays, unfitted, and flings nothing new.
    piece->Data(State::ArcingToGoal) = Data(Pose("arc", 1.0f));
    EXPECT_FLOAT_EQ(piece->GetStateLength(State::ArcingToGoal), 1.0f);
}

TEST_F(KoGemPieceAnimatorTest, QueuedStatesPlayInTurnWithTheirSoundsAndAccelerateChangesTheLength) {
    auto piece = MakePiece([](KoGemPieceAnimator& p) {
        p.Data(State::FullyMatched) = Data(Pose("match", 0.25f));
        p.Data(State::Destroyed) = Data(Pose("gone", 0.5f));
        p.Sound(State::Destroyed) = Sound("pop");
    });
    // Accelerating works before the state has ever been used: 0.5 s at double speed gives 0.25 s.
    piece->AccelerateState(State::Destroyed, 2.0f);
    EXPECT_FLOAT_EQ(piece->GetStateLength(State::Destroyed), 0.25f);
    const int frame = platform::Time::GetFrameCount();
    VoYieldInstruction::DisposeChain(piece->StartState(State::FullyMatched, 0.0f));
    piece->QueueState(State::Destroyed);
    Frames(3);
    EXPECT_EQ(piece->CurrentAnimation().Name(), "Destroyed");
    // The sound belongs to the moment the queued state begins, in the second frame, and not to the
    // call that queued it.
    EXPECT_EQ(Played(frame), (Lines{"start pop +1"}));
}

}  // namespace
