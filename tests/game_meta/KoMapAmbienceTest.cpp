// The map's ambience: the day/night mix of the ambience sources, starting
// them with the music, the random one-shot bursts, the animation-event
// sounds over tagged surfaces, and the sound played when an object starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/presentation/VoAudioClip.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/meta/KoMapAmbience.h"
#include "platform/engine/AudioLog.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "tests/game_meta/KoMetaTestSupport.h"

namespace {

// Counts AmbienceLoop calls without playing anything, so a test can see whether the control
// reached the interface through the scene object it was given.
class RecordingVariableAmbience final : public IKoVariableAmbience {
public:
    void AmbienceLoop() override { ++loops; }
    int loops = 0;
};

// Gives each test an empty audio log and no queued random values. Both are static state, so
// without the clearing a test would count starts, or use up draws, left by the one before it.
class KoMapAmbienceTest : public KoMetaFixture {
protected:
    void SetUp() override {
        KoMetaFixture::SetUp();
        platform::AudioLog::Clear();
        platform::Random::Reset();
    }
    // Draws that a test queued but did not use are dropped here too, so they cannot steer a later
    // suite that does not reset Random itself.
    void TearDown() override {
        platform::Random::Reset();
        KoMetaFixture::TearDown();
    }
    // A looping ambience source, marked as day or night when asked.
    std::shared_ptr<platform::AudioSource> Source(const std::string& name, float volume,
                                                  std::optional<bool> day = std::nullopt) {
        auto object = MakeObject(name);
        auto source = object->AddComponent<platform::AudioSource>();
        source->SetClip(std::make_shared<platform::AudioClip>(name + "Clip", 30.0f));
        source->SetLoop(true);
        // The control records this volume as the original when it starts and scales the mix from
        // it, so it has to be set before Control() is called.
        source->SetVolume(volume);
        // The optional has three meanings: true marks the source as day, false marks it as night,
        // and nullopt adds no marker, which keeps the source out of the mix.
        if (day) object->AddComponent<KoDayNightAmbienceSet>()->isDayAmbience = *day;
        return source;
    }
    std::shared_ptr<KoAmbienceControl> Control(std::vector<std::shared_ptr<platform::AudioSource>> sources,
                                               float slider) {
        // Created inactive so that the list and the slider are in place before the component
        // wakes; activated first, it would build its day and night sets from an empty list.
        auto object = MakeObject("Ambience", false);
        auto control = object->AddComponent<KoAmbienceControl>();
        control->delayPlayAudioSources = std::move(sources);
        control->dayNightSlider = slider;
        object->SetActive(true);  // wakes and starts: the sets are built
        return control;
    }
    static std::shared_ptr<VoAudioClip> Sound(const std::string& name) {
        auto clip = std::make_shared<VoAudioClip>(name);
        // The audio log reports the sub-clip's name, hence the suffix: Sound("Grass") is counted
        // as "Grass_wav".
        clip->AddSubClip(std::make_shared<platform::AudioClip>(name + "_wav", 0.5f));
        return clip;
    }
    // Counts the starts since the last Clear by exact name, so two clips sharing a name add up.
    static int Starts(const std::string& clip) {
        const auto started = platform::AudioLog::GetStartedClips();
        return static_cast<int>(std::count(started.begin(), started.end(), clip));
    }
};

TEST_F(KoMapAmbienceTest, DayNightMixAppliesTheSliderWhenTheAmbiencesStart) {
    auto day = Source("Birds", 0.8f, true);
    auto night = Source("Crickets", 0.4f, false);
    auto plain = Source("River", 0.6f);
    auto control = Control({day, night, plain}, 0.25f);
    ASSERT_TRUE(control->daySources.has_value());
    EXPECT_EQ(control->daySources->size(), 1u);
    EXPECT_EQ(*control->nightSourceOrigVols, (std::vector<float>{0.4f}));

    control->PlayDelayedAmbiences();
    EXPECT_TRUE(day->IsPlaying());
    EXPECT_TRUE(night->IsPlaying());
    EXPECT_TRUE(plain->IsPlaying());
    // Day sources take the slider and night sources its complement: 0.8 * 0.25 = 0.2 and 0.4 * (1
    // - 0.25) = 0.3. The unmarked river keeps its 0.6.
    EXPECT_FLOAT_EQ(day->GetVolume(), 0.2f);
    EXPECT_FLOAT_EQ(night->GetVolume(), 0.3f);
    EXPECT_FLOAT_EQ(plain->GetVolume(), 0.6f);

    // A second start neither restarts a source nor compounds the mix.
    platform::AudioLog::Clear();
    control->dayNightSlider = 1.0f;
    control->PlayDelayedAmbiences();
    EXPECT_TRUE(platform::AudioLog::GetStarts().empty());
    // The mix works from the recorded originals, so the day source returns to 0.8 * 1 = 0.8.
    // Scaling the current volume again would have left it at 0.2.
    EXPECT_FLOAT_EQ(day->GetVolume(), 0.8f);
    EXPECT_FLOAT_EQ(night->GetVolume(), 0.0f);
}

TEST_F(KoMapAmbienceTest, SkipsMissingAndInactiveSourcesAndNeedsBothSets) {
    auto day = Source("Birds", 0.8f, true);
    auto inactive = Source("Owls", 0.5f);
    inactive->GetSceneObject()->SetActive(false);
    // The list may hold a null entry and a source on an inactive object; both are passed over, and
    // the day source before them still starts.
    auto control = Control({day, nullptr, inactive}, 0.5f);
    control->PlayDelayedAmbiences();
    EXPECT_TRUE(day->IsPlaying());
    EXPECT_FALSE(inactive->IsPlaying());
    EXPECT_FLOAT_EQ(day->GetVolume(), 0.8f);  // no night set: no mix
}

TEST_F(KoMapAmbienceTest, GatheredMarkersRebuildOnlyTheirSet) {
    auto day = Source("Birds", 0.8f, true);
    auto night = Source("Crickets", 0.4f, false);
    auto control = Control({day, night}, 0.5f);
    auto otherDay = Source("Bees", 0.6f);
    auto marker = otherDay->GetSceneObject()->AddComponent<KoDayNightAmbienceSet>();
    marker->isDayAmbience = true;
    // Gathering only collects the marker and accepts null; the sets change when
    // InitializeConditionalAmbiences runs. The gathered day marker then replaces Birds instead of
    // joining it, so the size stays 1.
    control->GatherDayAmbienceScripts(marker);
    control->GatherDayAmbienceScripts(nullptr);
    control->InitializeConditionalAmbiences();
    ASSERT_EQ(control->daySources->size(), 1u);
    EXPECT_EQ((*control->daySources)[0], otherDay);
    EXPECT_EQ(*control->daySourceOrigVols, (std::vector<float>{0.6f}));
    EXPECT_EQ((*control->nightSources)[0], night);  // no night markers: kept
    control->AmbienceVolumeAdjust();
    // Half of each new original: 0.6 * 0.5 for the gathered day source, 0.4 * 0.5 for the night
    // source that was kept.
    EXPECT_FLOAT_EQ(otherDay->GetVolume(), 0.3f);
    EXPECT_FLOAT_EQ(night->GetVolume(), 0.2f);
}

TEST_F(KoMapAmbienceTest, RandomisedAmbienceStartsOnlyFromTheObjectItIsGiven) {
    auto control = Control({}, 1.0f);
    auto scenery = MakeObject("Scenery");
    auto ambience = scenery->AddComponent<RecordingVariableAmbience>();
    // Two fields differ by an underscore. Setting this one starts nothing; PlayRandomizedAmbiences
    // reads _randomizedAmbience.
    control->randomizedAmbience = scenery;
    control->PlayRandomizedAmbiences();
    EXPECT_EQ(ambience->loops, 0);
    control->_randomizedAmbience = scenery;
    control->PlayRandomizedAmbiences();
    EXPECT_EQ(ambience->loops, 1);
}

TEST_F(KoMapAmbienceTest, SequenceBurstsAndPausesScaleWithTheTimeDistribution) {
    struct Case {
        float distribution;
        float burstDraw;  // unit value of the burst-size draw
        int clips;
        // Unit value of the pause draw: 0 gives the shortest pause and 1 the longest.
        float pauseDraw;
        float pauseSeconds;
    };
    // The rows are the corners of the ranges. At distribution 0 a burst has 2 to 6 clips and a
    // pause lasts 2 to 4 s; at 1 these grow to 6 to 18 clips and 4 to 8 s.
    const Case cases[] = {
        {0.0f, 0.0f, 2, 0.0f, 2.0f},
        {0.0f, 1.0f, 6, 1.0f, 4.0f},
        {1.0f, 0.0f, 6, 0.0f, 4.0f},
        {1.0f, 1.0f, 18, 1.0f, 8.0f},
    };
    const float dt = 0.05f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distribution);
        SCOPED_TRACE(c.clips);
        platform::AudioLog::Clear();
        // Burst size, then per clip an index and a flex, then the pause; the
        // next burst draws from the stream.
        std::vector<float> draws = {c.burstDraw};
        // Two draws per clip, in the order the sequence takes them: 0.99 picks from the top of the
        // index range, and 0 gives a flex factor of 1. A missing pair would shift the pause draw
        // onto a clip.
        for (int i = 0; i < c.clips; ++i) draws.insert(draws.end(), {0.99f, 0.0f});
        draws.push_back(c.pauseDraw);
        platform::Random::QueueValues(draws);
        auto object = MakeObject("Waves", false);
        auto sequence = object->AddComponent<KoSequenceAmbience>();
        // The first entry is expected not to start in either burst, although the second one picks
        // from draws that were not queued.
        sequence->oneShotSounds = {std::make_shared<platform::AudioClip>("Never", 0.1f),
                                   std::make_shared<platform::AudioClip>("WaveA", 0.1f),
                                   std::make_shared<platform::AudioClip>("WaveB", 0.1f)};
        sequence->timeDistribution = c.distribution;
        object->SetActive(true);
        // Each clip waits its length (flex 1) plus the square root of the distribution.
        const float perClip = 0.1f + std::sqrt(c.distribution);
        // The extra second leaves room for the second burst to begin, without which the pause
        // could not be measured. In the first row this is 0.1 * 2 + 2 + 1 = 3.2 s, about 64
        // frames.
        const float span = perClip * static_cast<float>(c.clips) + c.pauseSeconds + 1.0f;
        RunFrames(static_cast<int>(span / dt), dt);
        ASSERT_TRUE(sequence->_audioSource);

        std::vector<int> frames;
        for (const auto& entry : platform::AudioLog::GetStarts()) {
            EXPECT_NE(entry.clip, "Never");
            frames.push_back(entry.frame);
        }
        // The first burst ends at the first gap longer than one clip's wait.
        const int clipFrames = static_cast<int>(std::lround(perClip / dt));
        // Counts starts until a gap exceeds one clip's wait plus two frames of slack. The slack
        // cannot hide a pause, as the shortest is 2 s, or 40 frames.
        int burst = 1;
        while (burst < static_cast<int>(frames.size()) && frames[burst] - frames[burst - 1] <= clipFrames + 2) ++burst;
        EXPECT_EQ(burst, c.clips);
        // Guards the index below: frames[burst] exists only if a second burst has begun.
        ASSERT_GT(static_cast<int>(frames.size()), burst) << "no second burst";
        // The gap runs from the start of the burst's last clip, so it holds that clip's own wait
        // as well as the pause: 0.1 + 2 = 2.1 s in the first row.
        const float gap = static_cast<float>(frames[burst] - frames[burst - 1]) * dt;
        EXPECT_NEAR(gap, perClip + c.pauseSeconds, 0.15f);
        // The old sequence must be gone before the next case queues its values, or it would take
        // draws and log starts of its own.
        platform::Destroy(object.get());
        RunFrames(1, dt);
    }
}

TEST_F(KoMapAmbienceTest, SequenceNeedsTwoClipsAndAddsItsOwnSource) {
    auto object = MakeObject("Waves", false);
    auto sequence = object->AddComponent<KoSequenceAmbience>();
    sequence->oneShotSounds = {std::make_shared<platform::AudioClip>("Only", 0.1f)};
    object->SetActive(true);
    RunFrames(20, 0.1f);
    EXPECT_TRUE(platform::AudioLog::GetStarts().empty());
    // With a single clip nothing starts in two seconds, yet the component has still added an audio
    // source to its own object.
    EXPECT_EQ(object->GetComponent<platform::AudioSource>(), sequence->_audioSource);
}

// Puts a character at height 5 over tagged ground colliders and calls the animation events by
// hand, with the clock stepped to chosen times.
class KoAnimationSfxTest : public KoMapAmbienceTest {
protected:
    void SetUp() override {
        KoMapAmbienceTest::SetUp();
        // The surface lookup goes by layer name, and Ground() uses layer 8 by default; a collider
        // on another layer is not taken for ground.
        platform::LayerMask::SetLayerName(8, "Walkable");
        // Grass is listed twice on purpose: a step has to play both matches, not just the first.
        sfx->Footsteps = {Sound("Grass"), Sound("Stone"), Sound("Grass")};
        sfx->LeapSfx = Sound("Leap");
        sfx->ThumbsUpSfx = Sound("Thumbs");
        character = MakeObject("Character");
        character->SetPosition({0.0f, 5.0f, 0.0f});
        sync = character->AddComponent<KoAnimationSfxSync>();
        sync->_animationSFX = sfx;
    }
    std::shared_ptr<platform::BoxCollider> Ground(const std::string& tag, float y, int layer = 8) {
        auto ground = MakeObject("Ground" + tag);
        ground->SetPosition({0.0f, y, 0.0f});
        auto collider = ground->AddComponent<platform::BoxCollider>();
        // Ten units wide around x 0, so a character moved to x 100 has no ground beneath it.
        collider->Size = {10.0f, 1.0f, 10.0f};
        collider->Tag = tag;
        collider->Layer = layer;
        return collider;
    }
    // Steps the clock to t seconds.
    void At(float seconds) {
        while (platform::Time::GetTime() + 1e-4 < seconds) RunFrames(1, 0.05f);
    }

    std::shared_ptr<KoAnimationSfx> sfx = std::make_shared<KoAnimationSfx>();
    std::shared_ptr<platform::SceneObject> character;
    std::shared_ptr<KoAnimationSfxSync> sync;
};

TEST_F(KoAnimationSfxTest, StepsSoundTheSurfaceBelowAndAreThrottled) {
    Ground("Grass", 0.0f);
    Ground("Decoy", 2.0f, 0);  // nearer, but not walkable
    // prevTime begins at 0, so the clock is moved well past it; a step close to time 0 could fall
    // under the throttle.
    At(1.0f);
    sync->StepSfx();
    EXPECT_EQ(sync->rcTag, "Grass");
    EXPECT_EQ(Starts("Grass_wav"), 2);  // every clip named after the tag
    EXPECT_EQ(Starts("Stone_wav"), 0);
    const float first = sync->prevTime;
    EXPECT_NEAR(first, 1.0f, 1e-3f);

    At(1.1f);  // 0.1 s later: nothing, prevTime kept
    sync->StepSfx();
    EXPECT_EQ(Starts("Grass_wav"), 2);
    EXPECT_EQ(sync->prevTime, first);

    At(1.2f);
    // 0.2 s after the last step that counted, the landing plays both grass clips again: 2 + 2 = 4.
    sync->LandingSfx();
    EXPECT_EQ(Starts("Grass_wav"), 4);
}

TEST_F(KoAnimationSfxTest, AnUnknownSurfaceKeepsSilentButCountsTheStep) {
    Ground("Sand", 0.0f);
    At(1.0f);
    sync->StepSfx();
    EXPECT_EQ(sync->rcTag, "Sand");
    EXPECT_TRUE(platform::AudioLog::GetStarts().empty());
    EXPECT_NEAR(sync->prevTime, 1.0f, 1e-3f);
    // Off the ground the last tag stays.
    character->SetPosition({100.0f, 5.0f, 0.0f});
    At(2.0f);
    sync->StepSfx();
    EXPECT_EQ(sync->rcTag, "Sand");
}

TEST_F(KoAnimationSfxTest, MutedEventsPlayNothing) {
    Ground("Grass", 0.0f);
    VoSoundManager::Instance()->muteAnimEventSFX = true;
    At(1.0f);
    sync->StepSfx();
    sync->LandingSfx();
    sync->JumpSfx();
    sync->ThumbsUpSfx("yay");
    EXPECT_TRUE(platform::AudioLog::GetStarts().empty());
    // A muted step returns before it records its time, so it cannot throttle the first step after
    // unmuting.
    EXPECT_EQ(sync->prevTime, 0.0f);

    // The flag sits on the shared manager, so it is switched back within the test.
    VoSoundManager::Instance()->muteAnimEventSFX = false;
    sync->JumpSfx();
    sync->ThumbsUpSfx("ignored");
    EXPECT_EQ(platform::AudioLog::GetStartedClips(), (std::vector<std::string>{"Leap_wav", "Thumbs_wav"}));
    // A missing clip is skipped quietly: the count stays at the two starts above.
    sfx->LeapSfx = nullptr;
    sync->JumpSfx();
    EXPECT_EQ(platform::AudioLog::GetStarts().size(), 2u);
}

TEST_F(KoMapAmbienceTest, PlayOnStartStopsTheMusicFirstWhenAsked) {
    auto quiet = MakeObject("Fanfare", false);
    auto play = quiet->AddComponent<KoPlayAudioOnInstantiate>();
    play->_voClip = Sound("Fanfare");
    quiet->SetActive(true);
    RunFrames(1, 0.1f);
    EXPECT_EQ(Starts("Fanfare_wav"), 1);
    // Without the flag the music log stays empty, so playing the clip alone does not touch the
    // music.
    EXPECT_TRUE(sound->music.empty());

    auto loud = MakeObject("Curtain", false);
    auto stop = loud->AddComponent<KoPlayAudioOnInstantiate>();
    stop->_voClip = Sound("Curtain");
    stop->_stopActiveAudio = true;
    loud->SetActive(true);
    RunFrames(1, 0.1f);
    EXPECT_EQ(sound->music, (std::vector<std::string>{"Stop"}));
    EXPECT_EQ(Starts("Curtain_wav"), 1);

    auto none = MakeObject("Silent", false);
    none->AddComponent<KoPlayAudioOnInstantiate>()->_stopActiveAudio = true;
    none->SetActive(true);
    RunFrames(1, 0.1f);
    // The one entry is Curtain's stop. The flag by itself does not stop the music when there is no
    // clip to play.
    EXPECT_EQ(sound->music.size(), 1u);  // no clip: nothing at all
}

}  // namespace
