// The system's own timeline tracks played by a timeline player: one-shots,
// activation, tween and jitter; and the random jitter animator.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "engine/core/base/VoExceptions.h"
#include "engine/presentation/VoActivationTrack.h"
#include "engine/presentation/VoOneShotTracks.h"
#include "engine/presentation/VoTweenTrack.h"
#include "platform/engine/AudioLog.h"
#include "platform/engine/Random.h"

using animtest::AnimationTest;
using Lines = std::vector<std::string>;

namespace {

// Gives each test a scene, a running sound manager and a hand-driven timeline. A test adds its
// tracks to the timeline, binds them on the player, calls Play() once and then steps with At(), so
// it decides exactly which times get a frame.
class TracksTest : public AnimationTest {
protected:
    void SetUp() override {
        AnimationTest::SetUp();
        StartManager();
        // Sounds() counts frames from here, so a sound started before the test runs any frame is
        // listed as "+0".
        since = platform::Time::GetFrameCount();
        NewPlayer();
    }
    // A new director object with a manual timeline player and an empty timeline.
    void NewPlayer() {
        // Callable more than once in a test: the members are replaced by a fresh director, player
        // and timeline, so tracks of an earlier round do not act on the next one.
        director = platform::SceneObject::Create("Director", scene.get());
        player = director->AddComponent<platform::TimelinePlayer>();
        // In manual mode the player's clock does not advance by itself, so running frames for the
        // sound manager leaves the timeline where At() put it.
        player->SetTimeUpdateMode(platform::DirectorUpdateMode::Manual);
        timeline = std::make_shared<platform::TimelineAsset>("tl");
    }
    // Plays the timeline from the start.
    void Play() {
        player->SetPlayableAsset(timeline);
        player->Play();
    }
    void At(double time) {
        // Setting the time only moves the clock; Evaluate processes the frame at that time. Clips
        // are entered and left by comparing one such frame with the next, so a clip jumped over
        // between two calls is not seen as entered.
        player->SetTime(time);
        player->Evaluate();
    }
    Lines Sounds() { return Played(since); }

    int since = 0;
    std::shared_ptr<platform::SceneObject> director;
    std::shared_ptr<platform::TimelinePlayer> player;
    std::shared_ptr<platform::TimelineAsset> timeline;
};

// Builds a new clip on each call, so that no two clips on a track share a template and with it a
// sound.
std::shared_ptr<VoOneShotVoAudioClip> SoundClip(const std::shared_ptr<VoAudioClip>& sound) {
    auto clip = std::make_shared<VoOneShotVoAudioClip>();
    clip->Template->VoAudioClip = sound;
    return clip;
}

}  // namespace

TEST_F(TracksTest, OneShotsFireOncePerEntryInInputOrderAndAgainAfterALoop) {
    auto track = std::make_shared<VoOneShotVoAudioTrack>();
    // Clips are created out of time order on purpose: the clip called "first" starts earliest but
    // is created second. Play() alone processes no frame, so At(0.6) enters all three together,
    // and the expected log follows creation order, not start time.
    track->CreateClip(SoundClip(Sound("second")), 0.5, 1.0);
    track->CreateClip(SoundClip(Sound("first", 0.1f)), 0.0, 1.5);
    track->CreateClip(SoundClip(Sound("third")), 0.5, 0.5);
    timeline->AddTrack(track);
    auto source = director->AddComponent<platform::AudioSource>();
    player->SetGenericBinding(track.get(), source);
    player->SetExtrapolationMode(platform::DirectorWrapMode::Loop);
    Play();
    At(0.6);  // all three entered in one frame: input order
    At(0.7);  // a move within the clips fires nothing
    At(0.9);
    EXPECT_EQ(Sounds(), (Lines{"start second +0", "start first +0", "start third +0"}));
    EXPECT_FALSE(source->IsPlaying());  // played through the sound manager, not on the bound source
    platform::AudioLog::Clear();
    Frames(1);  // the short sound ends, so the sound manager takes it again
    // The longest clips end at 1.5, so 1.6 wraps to 0.1. Only "first" covers that time; the other
    // two start at 0.5 and stay silent.
    At(1.6);    // the loop wraps to 0.1: "first" is left and entered again
    EXPECT_EQ(Sounds(), (Lines{"stop first +0", "start first +1"}));
}

TEST_F(TracksTest, OneShotFamiliesActOnTheirOwnKindOfBinding) {
    auto animatorObject = platform::SceneObject::Create("Animated", scene.get());
    auto animator = animatorObject->AddComponent<platform::Animator>();
    auto controller = std::make_shared<platform::AnimatorController>("c");
    platform::AnimatorState idle;
    idle.name = "Idle";
    platform::AnimatorState pop;
    pop.name = "Pop";
    controller->AddState(idle);
    controller->AddState(pop);
    animator->SetController(controller);
    auto particles = platform::SceneObject::Create("Fx", scene.get())->AddComponent<platform::ParticleSystem>();
    // The system is given a live particle before the timeline runs. Finding none afterwards shows
    // that the one-shot cleared the system before playing it again, and did not just let it go on.
    particles->Play();
    particles->Emit({});
    auto source = platform::SceneObject::Create("Src", scene.get())->AddComponent<platform::AudioSource>();
    auto lonely = std::make_shared<VoOneShotVoAudioTrack>();

    auto stateTrack = std::make_shared<VoOneShotAnimationStateTrack>();
    auto stateClip = std::make_shared<VoOneShotAnimationStateClip>();
    stateClip->Template->StateName = "Pop";
    stateTrack->CreateClip(stateClip, 0.0, 1.0);
    auto fxTrack = std::make_shared<VoOneShotParticleSystemTrack>();
    fxTrack->CreateClip(std::make_shared<VoOneShotParticleSystemClip>(), 0.0, 1.0);
    auto audioTrack = std::make_shared<VoOneShotAudioTrack>();
    auto audioClip = std::make_shared<VoOneShotAudioClip>();
    audioClip->Template->AudioClip = Clip("blip", 1.0f);
    audioClip->Template->Loop = true;
    audioTrack->CreateClip(audioClip, 0.0, 1.0);
    // This track goes on the timeline but gets no binding below, and its clip covers 0.25 like the
    // others. Its silence is therefore due to the missing binding, not to the time.
    lonely->CreateClip(SoundClip(Sound("unbound")), 0.0, 1.0);
    for (auto track : std::vector<std::shared_ptr<platform::TrackAsset>>{stateTrack, fxTrack, audioTrack, lonely})
        timeline->AddTrack(track);
    player->SetGenericBinding(stateTrack.get(), animator);
    player->SetGenericBinding(fxTrack.get(), particles);
    player->SetGenericBinding(audioTrack.get(), source);
    Play();
    At(0.25);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Pop"));
    EXPECT_TRUE(particles->IsPlaying());
    std::vector<platform::Particle> buffer;
    EXPECT_EQ(particles->GetParticles(buffer), 0);  // restarted clean
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->GetClip()->GetName(), "blip");
    EXPECT_TRUE(source->GetLoop());
    EXPECT_EQ(Sounds(), (Lines{"start blip +0"}));  // the unbound sound track never fires
    EXPECT_EQ(VoPlayableAsset::GenericBindingMode::OptionalBindInInspector, stateClip->BindingMode());
}

TEST_F(TracksTest, AStandaloneOneShotIsBoundToItsOwnerAndNeverFires) {
    auto animator = MakeAnimator({{"Shot", VoPlayableAnimationData(SoundClip(Sound("shot")), {})}});
    Start(*animator, "Shot", 0.0f, true);
    Frames(4);
    EXPECT_TRUE(Sounds().empty());
    // An empty log alone would also fit an animation that never ran; the paused state shows that
    // it played to its end without firing.
    EXPECT_EQ(animator->CurrentAnimation().GetPlayState(), VoPlayState::Paused);  // it ran its length
}

TEST_F(TracksTest, ActivationPostPlaybackStates) {
    struct Case {
        VoActivationTrackPostPlaybackState state;
        bool activeBefore;
        bool activeAfter;
    };
    using S = VoActivationTrackPostPlaybackState;
    // LeaveAsIs keeps what the clip left, which is active, so an object that began inactive ends
    // active. Revert goes back to the state from before the timeline ran, so the same object ends
    // inactive.
    const Case cases[] = {{S::Active, false, true},  {S::Inactive, true, false}, {S::Revert, true, true},
                          {S::Revert, false, false}, {S::LeaveAsIs, true, true}, {S::LeaveAsIs, false, true}};
    for (const Case& c : cases) {
        NewPlayer();
        auto object = platform::SceneObject::Create("Shown", scene.get());
        object->SetActive(c.activeBefore);
        auto track = std::make_shared<VoActivationTrack>();
        track->PostPlaybackState = c.state;
        track->CreateClip(std::make_shared<VoActivationTrackClip>(), 1.0, 1.0);
        auto pad = std::make_shared<platform::TrackAsset>();
        // An empty clip lengthens the timeline to 3.0. The activation clip covers 1.0 to 2.0, so
        // 2.5 lies after the clip but still inside the timeline.
        pad->CreateClip(nullptr, 0.0, 3.0);
        timeline->AddTrack(track);
        timeline->AddTrack(pad);
        player->SetGenericBinding(track.get(), object);
        Play();
        const std::string name =
            "state " + std::to_string(static_cast<int>(c.state)) + " from " + (c.activeBefore ? "active" : "inactive");
        At(0.5);
        EXPECT_FALSE(object->GetActiveSelf()) << name;  // a clip ahead hides it
        At(1.5);
        EXPECT_TRUE(object->GetActiveSelf()) << name;
        // For Revert, the state to return to must be taken before the first frame hides the
        // object. Were it read at 0.5 or later, an object that began active would not reliably
        // come back as active.
        At(2.5);
        EXPECT_EQ(object->GetActiveSelf(), c.activeAfter) << name;
        At(1.25);  // played again: shown again
        EXPECT_TRUE(object->GetActiveSelf()) << name;
    }
}

TEST_F(TracksTest, ActivationRevertWithoutARecordedStateHidesTheOwner) {
    auto track = std::make_shared<VoActivationTrack>();
    auto clip = std::make_shared<VoActivationTrackClip>();
    // Without a bound object the mixer hands nothing on: the clip keeps its template's state.
    clip->_template->PostPlaybackState = VoActivationTrackPostPlaybackState::Revert;
    track->CreateClip(clip, 0.0, 1.0);
    auto pad = std::make_shared<platform::TrackAsset>();
    pad->CreateClip(nullptr, 0.0, 2.0);
    timeline->AddTrack(track);
    timeline->AddTrack(pad);
    Play();  // no binding: no frame is processed with a bound object
    At(0.5);
    EXPECT_TRUE(director->GetActiveSelf());
    At(1.5);
    // With no bound object there is no recorded state to return to, and the clip's owner, here the
    // director itself, is switched off.
    EXPECT_FALSE(director->GetActiveSelf());
}

TEST_F(TracksTest, TweenMovesOnlyTheFlaggedAxesAndEndsOnTheCurveEnds) {
    auto object = platform::SceneObject::Create("Moved", scene.get());
    object->SetPosition({0.0f, 5.0f, 0.0f});
    auto clip = std::make_shared<VoTweenClip>();
    // Y is left out, so the object must keep its own 5. Halfway, a tween from 0 to 10 would give 5
    // as well; the check after leaving backward is the telling one, as a moved y would then be 0.
    clip->Y = false;
    clip->Start = {0.0f, 0.0f, 0.0f};
    clip->End = {10.0f, 10.0f, 20.0f};
    clip->Curve = std::make_shared<platform::AnimationCurve>(platform::AnimationCurve::Linear());
    auto track = std::make_shared<VoTweenTrack>();
    track->CreateClip(clip, 1.0, 1.0);
    auto pad = std::make_shared<platform::TrackAsset>();
    pad->CreateClip(nullptr, 0.0, 3.0);
    timeline->AddTrack(track);
    timeline->AddTrack(pad);
    player->SetGenericBinding(track.get(), object);
    Play();
    // The clip runs from 1.0 to 2.0, so 1.5 is halfway. On the linear curve that gives x = 0 + 10
    // * 0.5 = 5 and z = 0 + 20 * 0.5 = 10.
    At(1.5);
    EXPECT_FLOAT_EQ(object->GetPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(object->GetPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(object->GetPosition().z, 10.0f);
    At(2.5);  // left forward: the curve at 1
    EXPECT_FLOAT_EQ(object->GetPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(object->GetPosition().z, 20.0f);
    // The clip has to be entered again first, since the end value is applied on leaving it. Which
    // end is used depends on the side the time leaves by.
    At(1.5);
    At(0.5);  // left backward: the curve at 0
    EXPECT_FLOAT_EQ(object->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(object->GetPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(object->GetPosition().z, 0.0f);

    VoTweenBehaviour odd;
    odd.GenericBinding = object;
    // A type the tween does not handle raises an exception, so a bad value is not passed over in
    // silence.
    odd.Type = static_cast<VoTweenType>(7);
    VoTimelineReplacement replacement({}, 1.0);
    EXPECT_THROW(odd.Tween(replacement, 0.5), VoArgumentOutOfRangeException);
}

TEST_F(TracksTest, JitterStaysWithinItsBoundsAndAddsTheSameScaleToEachAxis) {
    auto object = platform::SceneObject::Create("Shaken", scene.get());
    VoJitterBehaviour jitter;
    jitter.JitterX = 0.0f;
    jitter.JitterY = 0.0f;
    jitter.JitterScale = 2.0f;
    // The behaviour is driven directly, without a player, so the test sets the playing state
    // itself.
    jitter.IsPlaying = true;
    VoTimelineReplacement replacement({}, 1.0);
    const VoFrameData frame(true);
    // One value per frame: an amount of zero draws nothing, so x and y leave the queue to the
    // scale. A draw r maps to -2 + 4 * r, then is halved, and adds to the current scale: 1 + 1 =
    // 2, then 2 - 1 = 1, then 1 + 0.5 = 1.5.
    platform::Random::QueueValues({1.0f, 0.0f, 0.75f});
    jitter.DoProcessFrame(replacement, frame, object.get(), 0.1f, 0.5f);
    EXPECT_FLOAT_EQ(object->GetLocalScale().x, 2.0f);  // +1: the top of [-2, 2] x 0.5
    jitter.DoProcessFrame(replacement, frame, object.get(), 0.1f, 0.5f);
    EXPECT_FLOAT_EQ(object->GetLocalScale().y, 1.0f);  // -1
    jitter.DoProcessFrame(replacement, frame, object.get(), 0.1f, 0.5f);
    const platform::Vector3 scale = object->GetLocalScale();
    EXPECT_FLOAT_EQ(scale.x, 1.5f);
    EXPECT_FLOAT_EQ(scale.y, 1.5f);
    EXPECT_FLOAT_EQ(scale.z, 1.5f);
    EXPECT_FLOAT_EQ(object->GetPosition().x, 0.0f);  // no position jitter asked
    // The queue must be empty here, or a leftover value would be drawn in place of those queued
    // next.
    EXPECT_EQ(platform::Random::QueuedCount(), 0);
    // A negative amount spans the same range.
    platform::Random::QueueValues({0.0f, 1.0f});
    // The bounds come from the size of the amount, not its sign: draw 0 gives -3 and draw 1 gives
    // 3. Using -3 as the upper bound as it stands would swap the two.
    EXPECT_FLOAT_EQ(VoJitterBehaviour::GetRandomJitter(-3.0f), -3.0f);
    EXPECT_FLOAT_EQ(VoJitterBehaviour::GetRandomJitter(-3.0f), 3.0f);
}

TEST_F(TracksTest, JitterRevertsItsOwnerToZDepthZero) {
    director->SetPosition({1.0f, 2.0f, 3.0f});
    auto clip = std::make_shared<VoJitterClip>();
    clip->Template->RevertWhenFinished = true;
    auto track = std::make_shared<VoJitterTrack>();
    track->CreateClip(clip, 0.0, 1.0);
    auto pad = std::make_shared<platform::TrackAsset>();
    pad->CreateClip(nullptr, 0.0, 2.0);
    timeline->AddTrack(track);
    timeline->AddTrack(pad);
    // The director is both the owner and the bound object, so the jitter and the revert act on the
    // same position.
    player->SetGenericBinding(track.get(), director);
    Play();
    At(0.25);
    At(0.5);
    EXPECT_NE(director->GetPosition().x, 1.0f);
    At(1.5);
    EXPECT_FLOAT_EQ(director->GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(director->GetPosition().y, 2.0f);
    // Revert brings back x and y but not the depth: an owner that began at z = 3 ends at 0.
    EXPECT_FLOAT_EQ(director->GetPosition().z, 0.0f);
    EXPECT_FLOAT_EQ(director->GetLocalScale().x, 1.0f);
}

TEST_F(TracksTest, RandomJitterAnimatorShakesByItsMultiplierAndToggles) {
    auto object = platform::SceneObject::Create("Jittery", scene.get());
    // The object is inactive while the component is added and its fields are filled, so the
    // component first wakes with the clip and multiplier in place. Added to an active object, it
    // would wake before they are set.
    object->SetActive(false);
    auto animator = object->AddComponent<VoRandomJitterAnimator>();
    auto clip = std::make_shared<VoJitterClip>();
    clip->Template->JitterX = 1.0f;  // the standalone behaviour ignores the template
    clip->SetDefaultDuration(1.0);
    animator->_jitterMe = VoPlayableAnimationData(clip, {});
    animator->_jitterMultiplier = 0.2f;
    object->SetActive(true);
    ASSERT_NE(animator->Behaviour(), nullptr);
    // The amount before the multiplier is 5, not the template's 1. Starting to shake scales it: 5
    // * 0.2 = 1.
    EXPECT_FLOAT_EQ(animator->Behaviour()->JitterX, 5.0f);

    // Values must be queued before StartShaking, because that call already processes the first
    // frame and draws them in this order.
    platform::Random::QueueValues({1.0f, 1.0f, 1.0f});  // the first frame: x, y and scale at their tops
    animator->StartShaking();
    EXPECT_TRUE(animator->IsShaking());
    EXPECT_FLOAT_EQ(animator->Behaviour()->JitterX, 1.0f);
    EXPECT_FLOAT_EQ(animator->Behaviour()->JitterScale, 1.0f);
    // The first frame, shown at once, shakes already.
    EXPECT_FLOAT_EQ(object->GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(object->GetPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(object->GetLocalScale().z, 2.0f);
    for (int i = 0; i < 4; ++i) {
        const platform::Vector3 before = object->GetPosition();
        Frames(1);
        // Each frame's jitter is added to the last position, so the bound of 1 holds for the step
        // between two frames and not for the distance from the start.
        EXPECT_LE(std::abs(object->GetPosition().x - before.x), 1.0f);
        EXPECT_LE(std::abs(object->GetPosition().y - before.y), 1.0f);
    }

    // The same call starts and stops. The play state shows the stop at once, IsShaking is read one
    // frame later, and the next call then starts the shaking anew.
    animator->StartShaking();  // running: stops it
    EXPECT_EQ(animator->CurrentAnimation().GetPlayState(), VoPlayState::Paused);
    Frames(1);
    EXPECT_FALSE(animator->IsShaking());
    animator->StartShaking();
    EXPECT_TRUE(animator->IsShaking());
}
