// Music groups and the beat loop of the sound manager: the tempo and volume
// rules of the records, cue switches on the beat with their fade-in and
// musical hits, and what stops the beat.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "engine/core/loops/VoYieldInstruction.h"
#include "engine/presentation/VoMusicGroup.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace {

using platform::FrameDriver;
using Unit = VoMusicGroup::VoMusicUnit;

// -- records ----------------------------------------------------------------

struct TempoCase {
    float written;
    float overall;
    float read;
};

class MusicUnitTempoTest : public ::testing::TestWithParam<TempoCase> {
protected:
    void TearDown() override { VoMusicGroup::sOverallTempo = 0.0f; }
};

TEST_P(MusicUnitTempoTest, ReadsTheValidTempoOrTheDefault) {
    const TempoCase& c = GetParam();
    VoMusicGroup::sOverallTempo = c.overall;
    Unit unit;
    unit.SetTempo(c.written);
    EXPECT_FLOAT_EQ(unit.Tempo(), c.read);
}

INSTANTIATE_TEST_SUITE_P(Table, MusicUnitTempoTest,
                         ::testing::Values(TempoCase{29.0f, 0.0f, 120.0f}, TempoCase{30.0f, 0.0f, 120.0f},
                                           TempoCase{30.5f, 0.0f, 30.5f}, TempoCase{299.0f, 0.0f, 299.0f},
                                           TempoCase{300.0f, 0.0f, 120.0f}, TempoCase{301.0f, 0.0f, 120.0f},
                                           TempoCase{std::numeric_limits<float>::quiet_NaN(), 0.0f, 120.0f},
                                           // a valid overall tempo wins over every unit's own
                                           TempoCase{96.0f, 150.0f, 150.0f}, TempoCase{29.0f, 150.0f, 150.0f},
                                           // an invalid one leaves the units' own
                                           TempoCase{96.0f, 300.0f, 96.0f}));

TEST(MusicGroupVolumeTest, OutOfRangeVolumesStoreAHalf) {
    const std::vector<std::pair<float, float>> table = {{0.0f, 0.5f},  {1.5f, 0.5f},
                                                        {-1.0f, 0.5f}, {std::numeric_limits<float>::quiet_NaN(), 0.5f},
                                                        {1.0f, 1.0f},  {0.25f, 0.25f}};
    for (const auto& [written, read] : table) {
        auto object = platform::SceneObject::Create("Music");
        auto group = object->AddComponent<VoMusicGroup>();
        group->SetVolume(written);
        EXPECT_FLOAT_EQ(group->Volume(), read) << written;
    }
}

// -- the beat loop ------------------------------------------------------------

// 120 bpm: a beat is 0.5 s, four frames of Dt. Requests between frames land
// on the frame that reaches the beat.
class BeatLoopTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        platform::Random::Reset();
        manager = StartManager();
        holder = platform::SceneObject::Create("Music", scene.get());
    }
    void TearDown() override {
        VoMusicGroup::sOverallTempo = 0.0f;
        SoundTest::TearDown();
    }

    // A group that does not start by itself, of units with clips "cue<i>".
    std::shared_ptr<VoMusicGroup> Group(std::vector<float> tempos, float volume = 0.8f) {
        auto group = holder->AddComponent<VoMusicGroup>();
        group->noAutoStart = true;
        group->SetVolume(volume);
        for (std::size_t i = 0; i < tempos.size(); ++i)
            group->MusicUnits.emplace_back(Clip("cue" + std::to_string(i), 60.0f), tempos[i]);
        return group;
    }
    // Makes the group current and plays cue 0, counting beats by frame.
    void Play(const std::shared_ptr<VoMusicGroup>& group, int cue = 0) {
        manager->SetCallInTempo([this] { beats.push_back(Ms(platform::Time::GetTime() - start)); });
        manager->InitializeMusic(group.get());
        start = platform::Time::GetTime();
        manager->PlayMusic(cue);
    }
    std::string StreamedClip() {
        auto source = manager->StreamedMusicSource();
        return source && source->GetClip() ? source->GetClip()->GetName() : "<none>";
    }
    float StreamedVolume() { return manager->StreamedMusicSource()->GetVolume(); }
    static void Frames(int count) { FrameDriver::RunFrames(count, Dt); }

    std::shared_ptr<VoSoundManager> manager;
    std::shared_ptr<platform::SceneObject> holder;
    static int Ms(double seconds) { return static_cast<int>(std::lround(seconds * 1000.0)); }

    // Game time of each beat callback in milliseconds after PlayMusic.
    std::vector<int> beats;
    double start = 0.0;
};

TEST_F(BeatLoopTest, BeatsStartAtOnceAndFollowTheCueTempo) {
    auto group = Group({120.0f});
    Play(group);
    EXPECT_TRUE(manager->MusicUpdateLoopIsActive());
    EXPECT_EQ(StreamedClip(), "cue0");
    EXPECT_TRUE(manager->StreamedMusicSource()->IsPlaying());
    EXPECT_TRUE(manager->StreamedMusicSource()->GetLoop());
    EXPECT_EQ(manager->StreamedMusicSource()->GetOutputAudioMixerGroup(), manager->MusicMixerGroup());
    EXPECT_FLOAT_EQ(StreamedVolume(), 0.8f);
    Frames(8);
    EXPECT_EQ(beats, (std::vector<int>{0, 500, 1000}));

    manager->ImmediatelyStopMusic();
    EXPECT_FALSE(manager->MusicUpdateLoopIsActive());
    EXPECT_FALSE(manager->StreamedMusicSource()->IsPlaying());
    Frames(8);
    EXPECT_EQ(beats.size(), 3u);
}

TEST_F(BeatLoopTest, QueuedTempoSyncedSoundsPlayOnTheBeatBeforeTheCallback) {
    auto group = Group({120.0f});
    Play(group);
    auto sound = Sound("Sync");
    sound->SetTempoSync(true);
    manager->PlayClip(sound);
    EXPECT_EQ(manager->QueuedSoundCount(), 1);
    std::vector<int> queuedAtBeat;
    manager->SetCallInTempo([&] { queuedAtBeat.push_back(manager->QueuedSoundCount()); });
    Frames(4);
    EXPECT_EQ(queuedAtBeat, (std::vector<int>{0}));
    EXPECT_EQ(manager->QueuedSoundCount(), 0);
}

TEST_F(BeatLoopTest, CuePastTheEndIsTheLastAndSwitchesOnTheNextBeat) {
    auto group = Group({120.0f, 120.0f, 120.0f});
    Play(group);
    Frames(1);
    manager->SetCurrentMusic(9);
    EXPECT_EQ(manager->TempClip(), 2);
    EXPECT_EQ(manager->WhichClip(), 0);
    EXPECT_EQ(StreamedClip(), "cue0");
    Frames(2);  // frame 3: not yet a beat
    EXPECT_EQ(manager->WhichClip(), 0);
    Frames(1);  // frame 4: the beat
    EXPECT_EQ(manager->WhichClip(), 2);
    EXPECT_EQ(StreamedClip(), "cue2");

    // A negative cue is refused and leaves the request as it was.
    manager->SetCurrentMusic(-1);
    EXPECT_EQ(manager->TempClip(), 2);
    EXPECT_TRUE(logs.Has("Music cue -1 refused"));
    Frames(8);
    EXPECT_EQ(manager->WhichClip(), 2);
}

// Without quickTrans the beat callback runs on the switch and again on the
// next frame, when the timer restarts from the new cue; the volume is halved
// for those two frames.
TEST_F(BeatLoopTest, SwitchWithFadeInRestartsTheBeatAtTheNewTempo) {
    auto group = Group({120.0f, 60.0f});  // cue 1: a beat is 1 s, eight frames
    Play(group);
    Frames(1);
    manager->SetCurrentMusic(1);
    std::vector<float> volumes;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        volumes.push_back(StreamedVolume());
    }
    // frames 2..6: the switch lands on frame 4
    EXPECT_EQ(volumes, (std::vector<float>{0.8f, 0.8f, 0.4f, 0.4f, 0.8f}));
    Frames(12);  // to frame 18
    EXPECT_EQ(beats, (std::vector<int>{0, 500, 625, 1625}));
}

TEST_F(BeatLoopTest, QuickSwitchKeepsThePeriodAndPhase) {
    auto group = Group({120.0f, 60.0f});
    Play(group);
    Frames(1);
    manager->SetCurrentMusic(1);
    manager->quickTrans = true;
    Frames(3);
    EXPECT_EQ(StreamedClip(), "cue1");
    EXPECT_FALSE(manager->quickTrans);
    EXPECT_FLOAT_EQ(StreamedVolume(), 0.8f);
    Frames(8);
    EXPECT_EQ(beats, (std::vector<int>{0, 500, 1000, 1500}));
}

TEST_F(BeatLoopTest, MusicalHitsSoundOnTheSwitchAndCanBeThinnedOut) {
    auto group = Group({120.0f, 120.0f, 120.0f});
    group->randomizeHits = true;
    group->MusicUnits[1].MusicalHits = std::vector<std::shared_ptr<platform::AudioClip>>{Clip("hit", 5.0f)};
    group->MusicUnits[2].MusicalHits = std::vector<std::shared_ptr<platform::AudioClip>>{
        Clip("a", 5.0f), Clip("b", 5.0f), Clip("c", 5.0f), Clip("d", 5.0f)};
    platform::AudioSettings::SetVirtualVoiceCount(16);
    Play(group);

    // One hit plays even on a draw of 1.
    platform::Random::QueueValues({0.99f});
    manager->SetCurrentMusic(1);
    Frames(4);
    ASSERT_TRUE(manager->MusicalHitSources().has_value());
    ASSERT_EQ(manager->MusicalHitSources()->size(), 1u);
    EXPECT_EQ(manager->MusicalHitSources()->front()->GetClip()->GetName(), "hit");
    EXPECT_FALSE(manager->MusicalHitSources()->front()->GetLoop());

    // Of four, a draw of 1 skips a hit once three are sounding.
    platform::Random::QueueValues({0.99f, 0.0f, 0.99f, 0.99f});
    manager->SetCurrentMusic(2);
    Frames(4);
    std::vector<std::string> hits;
    for (const auto& source : *manager->MusicalHitSources()) hits.push_back(source->GetClip()->GetName());
    EXPECT_EQ(hits, (std::vector<std::string>{"hit", "a", "b"}));
}

TEST_F(BeatLoopTest, CueWithoutAClipPlaysTheFirstThatHasOne) {
    auto group = Group({120.0f, 120.0f, 120.0f});
    group->MusicUnits[0].audioClip = nullptr;
    group->MusicUnits[2].audioClip = nullptr;
    Play(group, 2);
    EXPECT_EQ(manager->WhichClip(), 2);
    EXPECT_EQ(StreamedClip(), "cue1");
    EXPECT_TRUE(manager->MusicUpdateLoopIsActive());
}

TEST_F(BeatLoopTest, IntroThenResumeAndWhatHasNoMusic) {
    auto group = Group({120.0f});
    group->introMusic = Clip("intro", 3.0f);
    EXPECT_FLOAT_EQ(group->IntroMusicLength(), 3.0f);
    manager->InitializeMusic(group.get());
    manager->StartIntroMusic();
    EXPECT_EQ(StreamedClip(), "intro");
    EXPECT_FALSE(manager->MusicUpdateLoopIsActive());
    VoYieldInstruction* next = manager->ResumeDynamicMusic();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Kind(), VoYieldKind::ContinueImmediately);
    next->Dispose();
    EXPECT_EQ(StreamedClip(), "cue0");

    // Without an intro the intro does what the resume does; without cues both log.
    group->introMusic = nullptr;
    group->MusicUnits.clear();
    manager->StartIntroMusic();
    EXPECT_TRUE(logs.Has("No music available to play."));
}

TEST_F(BeatLoopTest, NewGroupReplacesTheOldAndStopsItsMusic) {
    auto first = Group({120.0f});
    Play(first);
    auto other = platform::SceneObject::Create("Other", scene.get())->AddComponent<VoMusicGroup>();
    other->noAutoStart = true;
    other->SetVolume(0.3f);
    manager->InitializeMusic(other.get());
    EXPECT_EQ(manager->MusicGroup(), other.get());
    EXPECT_FALSE(manager->StreamedMusicSource()->IsPlaying());
    EXPECT_FLOAT_EQ(StreamedVolume(), 0.3f);
    Frames(1);
    EXPECT_TRUE(first->IsDestroyed());
}

TEST_F(BeatLoopTest, GroupStartingByItselfSetsTheOverallTempo) {
    auto group = holder->AddComponent<VoMusicGroup>();
    group->overallTempo = 150.0f;
    group->MusicUnits.emplace_back(Clip("cue0"), 96.0f);
    Frames(1);
    EXPECT_EQ(manager->MusicGroup(), group.get());
    EXPECT_FLOAT_EQ(group->MusicUnits[0].Tempo(), 150.0f);
}

// Unload lets the group go; a switch still pending would read its units, so
// it goes with the beat timer. Without one the beat goes on.
TEST_F(BeatLoopTest, UnloadWithAPendingSwitchStopsTheBeat) {
    auto group = Group({120.0f, 120.0f});
    Play(group);
    manager->SetCurrentMusic(1);
    manager->Unload();
    EXPECT_EQ(manager->MusicGroup(), nullptr);
    EXPECT_FALSE(manager->MusicUpdateLoopIsActive());
    EXPECT_EQ(manager->TempClip(), manager->WhichClip());
    Frames(8);
    EXPECT_TRUE(group->IsDestroyed());
    EXPECT_EQ(beats, (std::vector<int>{0}));
}

TEST_F(BeatLoopTest, UnloadWithoutASwitchKeepsTheBeatWithAnEmptyCallback) {
    auto group = Group({120.0f});
    Play(group);
    manager->Unload();
    EXPECT_TRUE(manager->MusicUpdateLoopIsActive());
    Frames(8);
    EXPECT_EQ(beats, (std::vector<int>{0}));  // the callback is the empty one now
    EXPECT_TRUE(manager->StreamedMusicSource()->IsPlaying());
}

}  // namespace
