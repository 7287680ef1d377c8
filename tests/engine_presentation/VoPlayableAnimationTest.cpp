// The playable animation record: end rules, pending times, equality, texts
// and the timeline player peer.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "engine/presentation/VoPlayableAnimation.h"
#include "platform/engine/Timeline.h"

using animtest::AnimationTest;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

// A peer that keeps its time within [0, limit], as some players do.
struct ClampingPeer : IVoPlayable {
    double speed = 1.0, time = 0.0, limit = 100.0;
    bool IsValid() override { return true; }
    void SetSpeed(double s) override { speed = s; }
    double GetSpeed() override { return speed; }
    double GetDuration() override { return limit; }
    // Clamping here covers Evaluate as well, which goes through this method. A record that merely
    // passed times on would lose whatever lies beyond the limit.
    void SetTime(double t) override { time = std::clamp(t, 0.0, limit); }
    double GetTime() override { return time; }
    platform::PlayableHandle GetHandle() override { return {}; }
    bool IsEnginePlayable() override { return false; }
    platform::Playable GetPlayable() override { return {}; }
    // The state is fixed and SetPlayState is ignored, so this peer suits tests of time and speed
    // but not of pausing.
    VoPlayState GetPlayState() override { return VoPlayState::Playing; }
    void SetPlayState(VoPlayState) override {}
    void Evaluate(double dt) override { SetTime(time + speed * dt); }
    void Destroy() override {}
};

// The base length goes to the record separately from the peer's limit, so the two can disagree.
// Through out a test keeps hold of the peer and can change its limit after construction.
VoPlayableAnimation Record(const std::string& name, double base, std::shared_ptr<ClampingPeer>* out = nullptr) {
    auto peer = std::make_shared<ClampingPeer>();
    if (out != nullptr) *out = peer;
    return VoPlayableAnimation(name, peer, base, nullptr);
}

}  // namespace

TEST_F(AnimationTest, DefaultRecordIsNoAnimation) {
    const VoPlayableAnimation none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.IsEnginePlayable());
    EXPECT_DOUBLE_EQ(none.Duration(), 0.0);
    // With a length of zero the record counts as finished, so code waiting for the end does not
    // wait on a record without an animation.
    EXPECT_TRUE(none.IsAtEnd());
    EXPECT_EQ(none.ToString(), "VoPlayableAnimation (Invalid)");
    EXPECT_EQ(none.Name(), "");
    // Queries on an empty record answer with defaults, but a command throws, and the assertion
    // naming the animation is raised as well.
    EXPECT_THROW(none.SetPlayState(VoPlayState::Playing), std::logic_error);
    const auto messages = TakeAssertions();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Playable peer is not valid on animation ''.  It may have been deleted.");
}

TEST_F(AnimationTest, EndRulesInBothDirections) {
    struct Case {
        const char* name;
        double speed, base;
        double beginning, end;  // times SetToBeginning and SetToEnd give
        double duration;
    };
    // Duration is the base length over the absolute speed: 3 / 2 = 1.5, and 2 / 1 = 2 when running
    // backwards. Speed 0 never finishes, hence infinity, and a negative length counts as 0.
    // Running backwards swaps the two ends, so that case begins at 2 and ends at 0.
    const Case cases[] = {
        {"backwards", -1.0, 2.0, 2.0, 0.0, 2.0},       {"stopped", 0.0, 2.0, 0.0, 2.0, Inf},
        {"double speed", 2.0, 3.0, 0.0, 3.0, 1.5},     {"forever", 1.0, Inf, 0.0, Inf, Inf},
        {"negative length", 1.0, -1.0, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        std::shared_ptr<ClampingPeer> peer;
        VoPlayableAnimation record = Record("A", c.base, &peer);
        // Lifts the default limit of 100, which would otherwise cut the endless case's end time in
        // the peer.
        peer->limit = Inf;
        record.SetSpeed(c.speed);
        EXPECT_DOUBLE_EQ(record.Duration(), c.duration) << c.name;
        record.SetToBeginning();
        EXPECT_DOUBLE_EQ(record.GetTime(), c.beginning) << c.name;
        // A record without length stands at its beginning and its end at the same time.
        const bool atEndAtBeginning = c.base <= 0.0;
        EXPECT_EQ(record.IsAtEnd(), atEndAtBeginning) << c.name;
        record.SetToEnd();
        EXPECT_DOUBLE_EQ(record.GetTime(), c.end) << c.name;
        // An endless record is not at its end even when its time is infinite, so comparing time
        // with length is not enough.
        EXPECT_EQ(record.IsAtEnd(), c.base != Inf) << c.name;
        EXPECT_EQ(record.IsInfiniteRepeating(), c.base == Inf) << c.name;
        EXPECT_EQ(record.IsBackwards(), c.speed < 0.0) << c.name;
    }
}

TEST_F(AnimationTest, ASetTimeHoldsUntilTheNextEvaluate) {
    std::shared_ptr<ClampingPeer> peer;
    VoPlayableAnimation record = Record("A", 2.0, &peer);
    peer->limit = 0.5;
    // The peer cuts 0.7 to 0.5, but the record keeps answering with the requested 0.7.
    record.SetTime(0.7);
    EXPECT_DOUBLE_EQ(record.GetTime(), 0.7);
    EXPECT_DOUBLE_EQ(peer->GetTime(), 0.5);
    // A step of zero moves nothing, yet it drops the held time, so the record reads the peer's 0.5
    // again. The text below still shows a duration of 2, which comes from the base length and not
    // from the peer's limit.
    record.Evaluate(0.0);
    EXPECT_DOUBLE_EQ(record.GetTime(), 0.5);
    EXPECT_EQ(record.ToString(), "Name: A; BaseDuration: 2; Speed: 1; Duration: 2; Time=0.5");
}

TEST_F(AnimationTest, RecordsCompareByNameHash) {
    const VoPlayableAnimation a = Record("Show", 1.0);
    // Neither the length nor the peer takes part in the comparison: 1.0 and 5.0 with separate
    // peers are still equal.
    const VoPlayableAnimation sameName = Record("Show", 5.0);
    const VoPlayableAnimation other = Record("Hide", 1.0);
    EXPECT_TRUE(a == sameName);
    EXPECT_FALSE(a == other);
    EXPECT_EQ(a.GetHashCode(), VoAnimator::StringToHash("Show"));
}

TEST_F(AnimationTest, ConstructionReportsWhatIsMissing) {
    platform::PlayableGraph graph = platform::PlayableGraph::Create();
    platform::Playable dead = graph.CreatePlayable();
    // Destroying it leaves a handle that is not null but no longer valid, a different case from
    // the typed null pointers, which also select the constructor overload.
    dead.Destroy();
    (void)VoPlayableAnimation("X", dead, 1.0, nullptr, nullptr);
    (void)VoPlayableAnimation("X", std::shared_ptr<VoPlayableBehaviour>(), nullptr);
    (void)VoPlayableAnimation("X", std::shared_ptr<IVoPlayable>(), 1.0, nullptr);
    // Three constructions give four messages in this order, and none of them throws.
    EXPECT_EQ(TakeAssertions(), (std::vector<std::string>{
                                    "Playable is not valid for animation 'X'", "No animationPeer for animation 'X'",
                                    "Behaviour is null for animation 'X'", "IVoPlayable is null for animation 'X'"}));
    graph.Destroy();
}

TEST_F(AnimationTest, TimelinePlayerPeerHoldsTheEndOfARunThatEndedByItself) {
    auto timeline = std::make_shared<platform::TimelineAsset>("tl");
    auto track = std::make_shared<platform::TrackAsset>("t");
    track->CreateClip(nullptr, 0.0, 0.5);
    timeline->AddTrack(track);
    auto player = platform::SceneObject::Create("D", scene.get())->AddComponent<platform::TimelinePlayer>();
    player->SetPlayableAsset(timeline);
    // Without extrapolation the player ends its run by itself, which is the case under test.
    player->SetExtrapolationMode(platform::DirectorWrapMode::None);
    VoPlayableAnimation record("Run", player);
    // No length is passed in; it comes from the timeline, whose single clip runs from 0 to 0.5.
    EXPECT_DOUBLE_EQ(record.BaseDuration, 0.5);
    EXPECT_FALSE(record.IsEnginePlayable());
    record.SetPlayState(VoPlayState::Playing);
    Frames(6);  // past the end: the player stops by itself at 0
    EXPECT_EQ(player->GetState(), platform::PlayState::Paused);
    // The player's own stop rewinds to 0, which would look like a run that never started. The end
    // time is held instead, in the record and in the player, so IsAtEnd stays true.
    EXPECT_DOUBLE_EQ(record.GetTime(), 0.5);
    EXPECT_DOUBLE_EQ(player->GetTime(), 0.5);
    EXPECT_TRUE(record.IsAtEnd());
    record.SetPlayState(VoPlayState::Paused);
    EXPECT_EQ(record.GetPlayState(), VoPlayState::Paused);
    record.Destroy();
    // Validity is checked after a frame has passed since Destroy.
    Frames(1);
    EXPECT_FALSE(record.IsValid());
    // The shared pointer keeps the player object alive beyond its record, and changing its mode
    // must still work with the record gone.
    player->SetExtrapolationMode(platform::DirectorWrapMode::Loop);
}
