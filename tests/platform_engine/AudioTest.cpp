/*
 * Checks audio playback without listening to sound: sources keep a play position that moves with
 * the frames, and starts and stops land in a log that the tests read back. A test builds a source,
 * plays it, runs frames with chosen delta times and compares position, playing state and log
 * entries. The log, the settings and the playing count are reached through static calls, so the
 * fixture resets the world around each test. Mixer groups, exposed parameters, listeners and voice
 * counts are checked as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioListener.h"
#include "platform/engine/AudioLog.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/AudioSettings.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace platform {
namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        scene = World::CreateScene("Main");
    }
    void TearDown() override { World::Reset(); }

    // The object sits in the active scene, so the source can play at once. Play on awake is turned
    // off before the clip is set, which leaves the start entries in the log to the test's own play
    // calls. The clip is named after the source: "Voice" logs as "VoiceClip".
    std::shared_ptr<AudioSource> Source(const std::string& name, float length, bool loop = false, float pitch = 1.0f) {
        auto object = SceneObject::Create(name, scene.get());
        auto source = object->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(std::make_shared<AudioClip>(name + "Clip", length));
        source->SetLoop(loop);
        source->SetPitch(pitch);
        return source;
    }

    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const auto& entry : AudioLog::GetEntries()) lines.push_back(entry.ToString());
        return lines;
    }

    std::shared_ptr<Scene> scene;
};

// One row of the playback table: the settings of a source, how many frames to run, and what must
// hold afterwards. Frames are counted from 0, so a stop during the fourth frame has stopFrame 3.
struct PlaybackCase {
    const char* name;
    float length;
    bool loop;
    float pitch;
    float delay;
    float timeScale;
    int frames;  // of 0.125 s each
    bool playingAfter;
    float timeAfter;
    int stopFrame;  // frame of the stop entry, -1 for none
};

// Lets a failing case print its name instead of a dump of the struct's bytes.
void PrintTo(const PlaybackCase& c, std::ostream* out) { *out << c.name; }

class PlaybackTest : public AudioTest, public ::testing::WithParamInterface<PlaybackCase> {};

// Time advances by the unscaled delta times |pitch| in each frame's audio
// step, held during a delay; a non-looping source stops at its clip's end.
TEST_P(PlaybackTest, FollowsTheWrittenModel) {
    const PlaybackCase& c = GetParam();
    auto source = Source("S", c.length, c.loop, c.pitch);
    Time::SetTimeScale(c.timeScale);
    source->PlayDelayed(c.delay);
    EXPECT_TRUE(source->IsPlaying());  // a delayed play is playing at once
    for (int i = 0; i < c.frames; ++i) FrameDriver::RunFrame(0.125f);
    EXPECT_EQ(source->IsPlaying(), c.playingAfter);
    EXPECT_FLOAT_EQ(source->GetTime(), c.timeAfter);
    const auto stops = AudioLog::GetStops();
    if (c.stopFrame < 0) {
        EXPECT_TRUE(stops.empty());
    } else {
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(stops[0].frame, c.stopFrame);
        // The stop entry keeps the position reached, which is the clip's length, although GetTime
        // reads 0 once the source has stopped.
        EXPECT_FLOAT_EQ(stops[0].time, c.length);
    }
}

// The expected times follow from steps of 0.125 s. With a delay of 0.3 s, two frames use up 0.25 s
// of it and the position stays at 0; the third brings 0.375 s, and the 0.075 s beyond the delay is
// played. A loop over 0.3 s wraps the same 0.375 s to 0.075 s. At pitch 2 or -2, two frames give 2
// * 0.125 * 2 = 0.5 s. A clip of 0.5 s ends exactly with its fourth frame.
INSTANTIATE_TEST_SUITE_P(
    Audio, PlaybackTest,
    ::testing::Values(PlaybackCase{"Advances", 1.0f, false, 1.0f, 0.0f, 1.0f, 3, true, 0.375f, -1},
                      PlaybackCase{"StopsAtTheEnd", 0.5f, false, 1.0f, 0.0f, 1.0f, 4, false, 0.0f, 3},
                      PlaybackCase{"DoublePitch", 1.0f, false, 2.0f, 0.0f, 1.0f, 2, true, 0.5f, -1},
                      PlaybackCase{"NegativePitchCountsItsSize", 1.0f, false, -2.0f, 0.0f, 1.0f, 2, true, 0.5f, -1},
                      PlaybackCase{"TimeScaleDoesNotSlowIt", 1.0f, false, 1.0f, 0.0f, 0.0f, 2, true, 0.25f, -1},
                      PlaybackCase{"DelayHoldsTime", 1.0f, false, 1.0f, 0.3f, 1.0f, 2, true, 0.0f, -1},
                      PlaybackCase{"RestOfTheFrameAfterTheDelay", 1.0f, false, 1.0f, 0.3f, 1.0f, 3, true, 0.075f, -1},
                      PlaybackCase{"LoopWraps", 0.3f, true, 1.0f, 0.0f, 1.0f, 3, true, 0.075f, -1},
                      PlaybackCase{"ZeroLengthStopsAtTheNextStep", 0.0f, false, 1.0f, 0.0f, 1.0f, 1, false, 0.0f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioTest, LogRecordsEveryStartAndStopWithItsSettings) {
    auto mixer = std::make_shared<AudioMixer>("Main");
    auto source = Source("Voice", 10.0f, true);
    source->SetOutputAudioMixerGroup(mixer->AddGroup("Master/SFX"));
    source->SetVolume(0.5f);
    source->PlayDelayed(0.25f);
    // Half of this frame is spent on the delay and the other 0.25 s is played, which is the time
    // in the first stop entry. That entry shows delay 0 because the delay has run out by then.
    FrameDriver::RunFrame(0.5f);
    source->Play();  // a new play stops the old one first and starts from 0
    // The scale multiplies the source's volume, 0.5 * 0.5 = 0.25. The one-shot runs beside the
    // main clip and does not take over its loop flag, so it ends by itself after 0.1 s, within the
    // 0.125 s frame below.
    source->PlayOneShot(std::make_shared<AudioClip>("Blip", 0.1f), 0.5f);
    FrameDriver::RunFrame(0.125f);
    source->Stop();
    EXPECT_EQ(
        Lines(),
        (std::vector<std::string>{
            "start frame=0 source=Voice clip=VoiceClip group=Master/SFX volume=0.5 pitch=1 loop=1 delay=0.25 time=0",
            "stop frame=1 source=Voice clip=VoiceClip group=Master/SFX volume=0.5 pitch=1 loop=1 delay=0 time=0.25",
            "start frame=1 source=Voice clip=VoiceClip group=Master/SFX volume=0.5 pitch=1 loop=1 delay=0 time=0",
            "start frame=1 source=Voice clip=Blip group=Master/SFX volume=0.25 pitch=1 loop=0 delay=0 time=0 oneshot",
            "stop frame=1 source=Voice clip=Blip group=Master/SFX volume=0.25 pitch=1 loop=0 delay=0 time=0.1 oneshot",
            "stop frame=2 source=Voice clip=VoiceClip group=Master/SFX volume=0.5 pitch=1 loop=1 delay=0 time=0.125",
        }));
    EXPECT_EQ(source->GetTime(), 0.0f);
}

// A game left running plays sounds for hours: the log keeps the latest.
TEST_F(AudioTest, LogKeepsOnlyTheLatestEntriesOnceFull) {
    auto source = Source("Voice", 10.0f);
    // Two entries per play make six more than the capacity, so the start and stop of Clip0, Clip1
    // and Clip2 drop out and the start of Clip3 comes first. This needs an even capacity: with an
    // odd one the halving rounds down, and the oldest entry would be a stop.
    const int plays = static_cast<int>(AudioLog::Capacity / 2) + 3;
    for (int i = 0; i < plays; ++i) {
        source->SetClip(std::make_shared<AudioClip>("Clip" + std::to_string(i), 10.0f));
        source->Play();
        source->Stop();
    }
    const auto& log = AudioLog::GetEntries();
    ASSERT_EQ(log.size(), AudioLog::Capacity);
    EXPECT_EQ(log.front().kind, AudioLogEntry::Kind::Start);
    EXPECT_EQ(log.front().clip, "Clip3");
    EXPECT_EQ(log.back().kind, AudioLogEntry::Kind::Stop);
    EXPECT_EQ(log.back().clip, "Clip" + std::to_string(plays - 1));
}

TEST_F(AudioTest, DisablingOrDestroyingStopsAndNothingPlaysWithoutAClip) {
    auto a = Source("A", 10.0f);
    auto b = Source("B", 10.0f);
    a->Play();
    b->Play();
    EXPECT_EQ(AudioSource::GetPlayingCount(), 2);
    // Disabling the component and destroying its object are two separate ways to stop a source,
    // and both must write a stop entry and lower the playing count.
    a->SetEnabled(false);
    DestroyImmediate(b->GetSceneObject());
    EXPECT_EQ(AudioLog::GetStops().size(), 2u);
    EXPECT_EQ(AudioSource::GetPlayingCount(), 0);
    a->Play();  // disabled: a warning, nothing plays
    auto c = Source("C", 1.0f);
    c->SetClip(nullptr);
    c->Play();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(c->IsPlaying());
    // The two refused plays leave no start entry, so the count is still that of the first two.
    EXPECT_EQ(AudioLog::GetStarts().size(), 2u);
}

TEST_F(AudioTest, FastModePlaysEveryClipAtZeroLength) {
    AudioSettings::SetFastMode(true);
    auto source = Source("S", 10.0f);
    source->Play();
    // A step of 0.01 s is far too short for a clip of 10 s, so the stop can come just from the
    // zero length.
    FrameDriver::RunFrame(0.01f);
    EXPECT_FALSE(source->IsPlaying());
    World::Reset();  // settings go back with the world
    EXPECT_FALSE(AudioSettings::GetFastMode());
    EXPECT_TRUE(AudioLog::GetEntries().empty());
}

TEST_F(AudioTest, SourcesAdvanceAgainAfterAWorldReset) {
    // SetUp has already reset the world once. Another reset must leave the per-frame audio step
    // working, or the position below would stay at 0.
    World::Reset();
    scene = World::CreateScene("Main");
    auto source = Source("S", 1.0f);
    source->Play();
    FrameDriver::RunFrame(0.25f);
    EXPECT_FLOAT_EQ(source->GetTime(), 0.25f);
}

TEST_F(AudioTest, MixerFindsGroupsByPathAndKeepsExposedParameters) {
    auto mixer =
        AudioMixer::Parse("# main\ngroup Master/SFX\ngroup Master/Music\nparameter MusicVolume -3.25\n", "Main");
    EXPECT_EQ(mixer->FindMatchingGroups("Master/SFX").size(), 1u);
    EXPECT_EQ(mixer->FindMatchingGroups("Master/SFX")[0]->GetName(), "SFX");
    // Master has no line of its own in the text; it exists because the paths below it name it. The
    // three are Master, Master/SFX and Master/Music.
    EXPECT_EQ(mixer->FindMatchingGroups("Master").size(), 3u);  // the group and what lies below
    // Paths match by whole segments, so the beginning of a group's name finds nothing.
    EXPECT_TRUE(mixer->FindMatchingGroups("Master/SF").empty());
    EXPECT_EQ(mixer->AddGroup("Master/SFX"), mixer->FindMatchingGroups("Master/SFX")[0]);

    float value = 1.0f;
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, -3.25f);
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -80.0f));
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, -80.0f);
    // Setting a name that was not exposed is refused and does not create it, as the failing read
    // after it shows.
    EXPECT_FALSE(mixer->SetFloat("SFXVolume", 0.0f));
    EXPECT_FALSE(mixer->GetFloat("SFXVolume", value));
    // Clearing drops the value set at run time and brings back the parsed one, -3.25, rather than
    // removing the parameter.
    EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
    EXPECT_FLOAT_EQ(value, -3.25f);

    EXPECT_THROW(AudioMixer::Parse("parameter X loud\n"), std::invalid_argument);
    EXPECT_THROW(AudioMixer::Parse("bus Master\n"), std::invalid_argument);

    // A group outliving its mixer points at nothing.
    auto group = mixer->FindMatchingGroups("Master/Music")[0];
    // This releases the mixer while the test still holds the group, whose link back must therefore
    // not own the mixer or dangle.
    mixer.reset();
    EXPECT_EQ(group->GetAudioMixer(), nullptr);
    EXPECT_EQ(group->GetPath(), "Master/Music");
}

TEST_F(AudioTest, ListenersAndVoiceCounts) {
    auto object = SceneObject::Create("Ears", scene.get());
    auto listener = object->AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::GetCount(), 1);
    EXPECT_EQ(AudioListener::GetActive(), listener.get());
    object->SetActive(false);
    EXPECT_EQ(AudioListener::GetCount(), 0);

    AudioSettings::SetRealVoiceCount(2);
    AudioSettings::SetVirtualVoiceCount(0);
    EXPECT_EQ(AudioSettings::GetRealVoiceCount(), 2);
    // A virtual voice count of 0 is raised to 1.
    EXPECT_EQ(AudioSettings::GetVirtualVoiceCount(), 1);
}

}  // namespace
}  // namespace platform
