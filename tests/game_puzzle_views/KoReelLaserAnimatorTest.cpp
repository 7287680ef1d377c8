// The reel laser: the beam from the line's object to the target with its
// markers facing each other, the gathering sound, hiding, and the two
// states with their lengths.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StateAnimatorTestSupport.h"
#include "game/puzzle/views/KoReelLaserAnimator.h"

namespace {

using State = KoReelLaserAnimator::AnimationState;
using Lines = std::vector<std::string>;
using platform::SceneObject;
using platform::Vector3;

// Builds small lasers out of scene objects, aims or plays them, and checks the line's points, the
// markers, the sounds and the reported assertions. MakeLaser fills the fields inside a callback
// handed to Make, while the last test passes Make a callback of its own that leaves most fields
// empty. Time moves only through Frames: four frames cover the 0.5 s firing clip, so one frame is
// 0.125 s. The sound checks take the frame count before the action, because Played reports its
// offsets from that number.
class KoReelLaserAnimatorTest : public StateAnimatorTest {
protected:
    // A laser whose line object sits at (0, 5, 0) inside the reel row.
    std::shared_ptr<KoReelLaserAnimator> MakeLaser(bool withLine = true, bool withGathering = true) {
        return Make<KoReelLaserAnimator>("Laser", [&](KoReelLaserAnimator& laser, SceneObject& object) {
            object.SetPosition({0.0f, 4.0f, 0.0f});
            // World positions add up along the parents: the laser at y = 4 plus the beam's local y
            // = 1 gives the (0, 5, 0) that the tests subtract from their targets.
            if (withLine) {
                auto beam = SceneObject::Create("Beam");
                beam->SetParent(&object, false);
                beam->SetLocalPosition({0.0f, 1.0f, 0.0f});
                auto line = beam->AddComponent<platform::LineRenderer>();
                line->SetPositionCount(2);
                laser.LaserLine = line;
            }
            for (auto [marker, name] : {std::pair{&laser._laserStart, "Start"}, std::pair{&laser._laserEnd, "End"}}) {
                auto child = SceneObject::Create(name);
                child->SetParent(&object, false);
                *marker = child;
            }
            laser.Data(State::Firing) = Data(Pose("firing", 0.5f));
            laser.Data(State::Cooldown) = Data(Pose("cooldown", 0.25f));
            // Cooldown is given no sound, so the playback test expects a single line in the log
            // although two states play.
            laser.Sound(State::Firing) = Sound("zap");
            if (withGathering) laser._gatheringAudio = Sound("gather");
        });
    }
    static SceneObject* LineObject(const KoReelLaserAnimator& laser) { return laser.LaserLine.Get()->GetSceneObject(); }
    // Compares unit vectors, so only direction counts, not distance. A marker at (0, 5, 0) with
    // its target at (2, 3, 0) has the difference (2, -2, 0), which normalizes to about (0.707,
    // -0.707, 0). The two points must differ, as a zero difference has no direction.
    static void ExpectFacing(const SceneObject& marker, Vector3 target) {
        const Vector3 toward = (target - marker.GetPosition()).Normalized();
        const Vector3 forward = marker.GetForward();
        EXPECT_NEAR(forward.x, toward.x, 1e-5f) << marker.GetName();
        EXPECT_NEAR(forward.y, toward.y, 1e-5f) << marker.GetName();
        EXPECT_NEAR(forward.z, toward.z, 1e-5f) << marker.GetName();
    }
};

TEST_F(KoReelLaserAnimatorTest, TheBeamRunsFromTheLineObjectToTheTargetWithItsMarkersFacingEachOther) {
    auto laser = MakeLaser();
    // Hidden first, so that the active checks after aiming prove that SetBeamTarget switches the
    // objects on again.
    laser->Hide();
    const int frame = platform::Time::GetFrameCount();
    laser->SetBeamTarget({2.0f, 3.0f, 0.0f});
    platform::LineRenderer* line = laser->LaserLine.Get();
    // Point 1 is stored relative to the line's object: (2, 3, 0) - (0, 5, 0) = (2, -2, 0). The
    // markers are compared in world space instead.
    EXPECT_EQ(line->GetPosition(1), (Vector3{2.0f, -2.0f, 0.0f}));
    SceneObject* start = laser->_laserStart.Get();
    SceneObject* end = laser->_laserEnd.Get();
    EXPECT_EQ(end->GetPosition(), (Vector3{2.0f, 3.0f, 0.0f}));
    EXPECT_EQ(start->GetPosition(), (Vector3{0.0f, 5.0f, 0.0f}));
    ExpectFacing(*start, end->GetPosition());
    ExpectFacing(*end, start->GetPosition());
    for (SceneObject* object : {LineObject(*laser), start, end})
        EXPECT_TRUE(object->GetActiveSelf()) << object->GetName();
    Frames(1);
    EXPECT_EQ(Played(frame), (Lines{"start gather +0"}));

    laser->Hide();
    for (SceneObject* object : {LineObject(*laser), start, end})
        EXPECT_FALSE(object->GetActiveSelf()) << object->GetName();
    EXPECT_EQ(TakeAssertions(), Lines{});
}

TEST_F(KoReelLaserAnimatorTest, WithoutAGatheringSoundAimingIsSilent) {
    auto laser = MakeLaser(true, false);
    const int frame = platform::Time::GetFrameCount();
    laser->SetBeamTarget({-1.0f, 0.0f, 2.0f});
    // Target minus line object again: (-1, 0, 2) - (0, 5, 0) = (-1, -5, 2).
    EXPECT_EQ(laser->LaserLine.Get()->GetPosition(1), (Vector3{-1.0f, -5.0f, 2.0f}));
    ExpectFacing(*laser->_laserStart.Get(), {-1.0f, 0.0f, 2.0f});
    Frames(1);
    EXPECT_TRUE(Played(frame).empty());
}

TEST_F(KoReelLaserAnimatorTest, FiringAndCooldownPlayWithTheirSoundsAndAnInvalidStateHasNoLength) {
    auto laser = MakeLaser();
    EXPECT_FLOAT_EQ(laser->GetStateLength(State::Firing), 0.5f);
    EXPECT_FLOAT_EQ(laser->GetStateLength(State::Cooldown), 0.25f);
    EXPECT_FLOAT_EQ(laser->GetStateLength(static_cast<State>(2)), 0.0f);
    EXPECT_TRUE(laser->FiringAnimation().IsValid());
    EXPECT_TRUE(laser->CooldownAnimation().IsValid());

    const int frame = platform::Time::GetFrameCount();
    // Nothing here waits on the returned chain, so it is disposed of; the name check two lines on
    // shows that the state plays all the same.
    VoYieldInstruction::DisposeChain(laser->StartState(State::Firing, 0.0f));
    laser->QueueState(State::Cooldown);
    EXPECT_EQ(laser->GetCurrentAnimationName(), "Firing");
    // 4 x 0.125 s = 0.5 s, the whole firing clip, after which the queued cooldown takes over.
    Frames(4);
    EXPECT_EQ(laser->GetCurrentAnimationName(), "Cooldown");
    EXPECT_EQ(Played(frame), (Lines{"start zap +0"}));

    EXPECT_TRUE(ContinuesAtOnce(laser->StartState(static_cast<State>(2), 0.0f)));
    laser->QueueState(static_cast<State>(2));
    // Cooldown has already left the queue to play, so 0 means that the invalid value was not
    // added.
    EXPECT_EQ(laser->QueuedAnimationCount(), 0);
}

TEST_F(KoReelLaserAnimatorTest, AMissingLineOrAnimationIsReportedAndAimingStillMovesTheMarkers) {
    auto laser = Make<KoReelLaserAnimator>("Bare", [](KoReelLaserAnimator& l, SceneObject& object) {
        auto end = SceneObject::Create("End");
        end->SetParent(&object, false);
        l._laserEnd = end;
    });
    // The start marker and the gathering sound are empty as well but are not reported, so both may
    // be left out. The comparison also fixes the order of the reports.
    EXPECT_EQ(TakeAssertions(), (Lines{"Empty 'LaserLine' field in inspector", "Empty 'Firing' field in inspector",
                                       "Empty 'Cooldown' field in inspector"}));
    laser->SetBeamTarget({1.0f, 1.0f, 0.0f});
    EXPECT_EQ(laser->_laserEnd.Get()->GetPosition(), (Vector3{1.0f, 1.0f, 0.0f}));
    laser->Hide();
    EXPECT_FALSE(laser->_laserEnd.Get()->GetActiveSelf());
    EXPECT_FLOAT_EQ(laser->GetStateLength(State::Firing), 0.0f);
}

}  // namespace
