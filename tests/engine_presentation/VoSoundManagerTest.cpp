/*
 * Checks what the sound manager plays by reading a log of simulated audio sources. SoundTest
 * supplies the mixer and the asset database, sounds are requested through PlayClip, and stepped
 * frames let delays, clip ends and play limits take effect. The table-driven cases compare log
 * entries stamped with frames counted from the start of their script. Mute settings pass through
 * stored preferences into mixer parameters, so those tests rebuild the world and keep the
 * preferences. Preferences or cached assets that a test changes for start-up must be changed
 * before StartManager.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SoundTestSupport.h"
#include "engine/config/assets/VoAssetBundleAsset.h"
#include "engine/core/app/VoApplication.h"
#include "platform/engine/AudioListener.h"
#include "platform/engine/Preferences.h"

namespace {

using platform::FrameDriver;

// Uses the fixture's own step, so one count here is one frame in the expected logs.
void Frames(int count) { FrameDriver::RunFrames(count, SoundTest::Dt); }

// One row of the table: a script of requests and the exact log it must leave. Entries are compared
// in order, so starts and stops within one frame have a fixed sequence too.
struct PlayCase {
    const char* name;
    // Plays and steps frames; the expected log is counted from the frame it starts in.
    std::function<void(VoSoundManager&)> script;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument type and prints the name in failure messages; without it the
// struct would be shown as raw bytes.
void PrintTo(const PlayCase& c, std::ostream* out) { *out << c.name; }

class PlayClipTest : public SoundTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayClipTest, LogsWhatTheRulesPlay) {
    auto manager = StartManager();
    // Read after the manager has started, so frames spent on start-up do not shift the offsets in
    // the expected log.
    const int start = platform::Time::GetFrameCount();
    GetParam().script(*manager);
    EXPECT_EQ(Played(start), GetParam().expected);
    EXPECT_TRUE(assertions.empty());
}

// Three layers of one sound. The 0.2 s delay applies to the second and the third alike and does
// not add up to 0.4 s, as the expected log of its case shows.
std::shared_ptr<VoAudioClip> Layered() {
    auto asset = std::make_shared<VoAudioClip>("Layers");
    asset->AddSubClip(SoundTest::Clip("L0")).AddSubClip(SoundTest::Clip("L1")).AddSubClip(SoundTest::Clip("L2"));
    asset->SetDelayBetweenClips(0.2f);
    return asset;
}

std::shared_ptr<VoAudioClip> Melody() {
    auto asset = std::make_shared<VoAudioClip>("Melody");
    // Short notes: the pool of four voices never runs dry.
    for (const char* note : {"n0", "n1", "n2", "n3"}) asset->AddSubClip(SoundTest::Clip(note, 0.3f));
    // A limit of 0 plays means no limit: the melody case starts six notes in consecutive frames
    // and none is refused.
    asset->SetUsesMelodicNotes(true).SetTimeUntilNoteReset(0.5f).SetMaxPlays(0);
    return asset;
}

// The third argument marks a clip as muted. With alternative sets that flag selects a set: the
// muted clip plays while new sounds are off, the other one when they are on.
std::shared_ptr<VoAudioClip> AltSets() {
    auto asset = std::make_shared<VoAudioClip>("Alt");
    asset->AddSubClip(SoundTest::Clip("old"), 1.0f, true).AddSubClip(SoundTest::Clip("new"), 1.0f, false);
    asset->SetHasAltSounds(true);
    return asset;
}

// An expected entry reads as action, clip, frames since the script began and, where there is one,
// the delay in seconds after d=. Each case gets a manager of its own from the test body.
INSTANTIATE_TEST_SUITE_P(
    Sound, PlayClipTest,
    ::testing::Values(
        // Counted against MaxPlays only while the first source is within 0.1 s of its start.
        PlayCase{"PlayCapInsideItsWindow",
                 [](VoSoundManager& m) {
                     auto a = SoundTest::Sound("a");
                     m.PlayClip(a);
                     // Stepping zero frames leaves the clock alone, so the second request falls
                     // into the same instant as the first and is refused. After a real frame the
                     // window has passed and the third one plays.
                     Frames(0);
                     m.PlayClip(a);
                     Frames(1);
                     m.PlayClip(a);
                 },
                 {"start a +0", "start a +1"}},
        PlayCase{"LayersShareOneDelay",
                 [](VoSoundManager& m) { m.PlayClip(Layered()); },
                 {"start L0 +0", "start L1 +0 d=0.2", "start L2 +0 d=0.2"}},
        PlayCase{"MelodyStepsUpWrapsAndResetsAfterAPause",
                 [](VoSoundManager& m) {
                     auto melody = Melody();
                     // Requests at frames 0 to 5 play n0, n1, n2, n3 and then wrap to n0 and n1.
                     // The four frames after the loop lead to frame 10, more than 0.5 s after the
                     // last note, so the melody restarts at n0 where n2 would have been next.
                     for (int i = 0; i < 6; ++i) {
                         m.PlayClip(melody);
                         Frames(1);
                     }
                     Frames(4);  // the last note has ended
                     m.PlayClip(melody);
                 },
                 {"start n0 +0", "start n1 +1", "start n2 +2", "stop n0 +2", "start n3 +3", "stop n1 +3", "start n0 +4",
                  "stop n2 +4", "start n1 +5", "stop n3 +5", "stop n0 +6", "stop n1 +7", "start n0 +10"}},
        PlayCase{"AltSetWithoutTheSettingPlaysTheMutedOnes",
                 [](VoSoundManager& m) { m.PlayClip(AltSets()); },
                 {"start old +0"}},
        PlayCase{"AltSetWithNewSounds",
                 [](VoSoundManager& m) {
                     // The setting is static and not tied to this manager; it has to be made
                     // before PlayClip, which picks the set.
                     VoSoundManager::SetUseNewSounds(true);
                     m.PlayClip(AltSets());
                 },
                 {"start new +0"}},
        PlayCase{"MutedLayerWithoutAltSets",
                 [](VoSoundManager& m) {
                     // Without alternative sets the muted flag means plain silence: that layer is
                     // skipped and the others still play.
                     auto asset = std::make_shared<VoAudioClip>("Plain");
                     asset->AddSubClip(SoundTest::Clip("quiet"), 1.0f, true).AddSubClip(SoundTest::Clip("loud"));
                     m.PlayClip(asset);
                 },
                 {"start loud +0"}},
        // Only the first request waits for a beat: it clears the flag, so the
        // second plays at once and the queued one on the beat.
        PlayCase{"TempoSyncOnTheFirstPlayOnly",
                 [](VoSoundManager& m) {
                     auto beat = SoundTest::Sound("beat");
                     beat->SetMaxPlays(0);
                     beat->SetTempoSync(true);
                     m.PlayClip(beat);
                     EXPECT_FALSE(beat->TempoSync());
                     EXPECT_EQ(m.QueuedSoundCount(), 1);
                     Frames(1);
                     // The first request is still queued here. This one starts at frame 1 because
                     // the flag is already cleared, and the queued one follows at frame 2, when
                     // PlayQueuedSounds is called as the beat.
                     m.PlayClip(beat);
                     Frames(1);
                     m.PlayQueuedSounds();
                 },
                 {"start beat +1", "start beat +2"}},
        PlayCase{"PositiveStartDelayIsAdded",
                 [](VoSoundManager& m) {
                     auto late = SoundTest::Sound("late");
                     late->SetStartDelay(0.5f);
                     // The caller passes no delay, so the asset's 0.5 s is the whole wait. The tag
                     // handed in comes back as the result.
                     EXPECT_EQ(m.PlayClip(late, 0.0f, std::string("tag")), std::optional<std::string>("tag"));
                     Frames(4);
                 },
                 {"start late +3"}},
        PlayCase{"NegativeStartDelayLeavesTheCallersDelay",
                 [](VoSoundManager& m) {
                     auto early = SoundTest::Sound("early");
                     early->SetStartDelay(-1.0f);
                     // The asset's -1 s is ignored, not subtracted: the sound starts after the
                     // caller's 0.25 s and neither at once nor never.
                     m.PlayClip(early, 0.25f);
                     Frames(2);
                 },
                 {"start early +1"}},
        PlayCase{"LoopStoppedAfterTheNewSourcesStart",
                 [](VoSoundManager& m) {
                     auto loop = SoundTest::Sound("loop");
                     loop->SetLoop(true);
                     auto ender = SoundTest::Sound("ender");
                     // Playing the ender also stops the loop named here. The log order matters:
                     // the new source starts first and the loop stops after it, within the same
                     // frame, so there is no gap between them.
                     ender->SetLoopingClipToEnd(loop);
                     m.PlayClip(loop);
                     Frames(1);
                     m.PlayClip(loop);  // MaxPlays 1: a running loop is never finished
                     m.PlayClip(ender);
                     m.PlayClip(ender->LoopingClipToEnd());  // stopped, so it may start again
                 },
                 {"start loop +0", "start ender +1", "stop loop +1", "start loop +1"}},
        // Two real voices make the pool, four virtual voices cap it.
        PlayCase{"PoolStopsAtTheVirtualVoiceCount",
                 [](VoSoundManager& m) {
                     // The pool begins with 2 sources and grows to 4 as sounds overlap. The fifth
                     // request finds no free source and is dropped without a log entry or an
                     // assertion.
                     for (const char* name : {"s1", "s2", "s3", "s4", "s5"}) m.PlayClip(SoundTest::Sound(name));
                     EXPECT_EQ(m.PoolSize(), 4);
                     EXPECT_EQ(m.ActiveClips().size(), 4u);
                 },
                 {"start s1 +0", "start s2 +0", "start s3 +0", "start s4 +0"}},
        PlayCase{"SilencedAssetAndMissingClipPlayNothing",
                 [](VoSoundManager& m) {
                     // Two ways to stay silent: playback stopped on the asset, and a sub clip that
                     // holds no clip. Neither may leave an active entry behind, since it would
                     // occupy a source.
                     auto silenced = SoundTest::Sound("silenced");
                     silenced->SetStopPlayback(true);
                     m.PlayClip(silenced);
                     auto empty = std::make_shared<VoAudioClip>("empty");
                     empty->AddSubClip(nullptr);
                     m.PlayClip(empty);
                     EXPECT_TRUE(m.ActiveClips().empty());
                 },
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each asset setting is given a value of its own, so a mix-up between volume and priority would
// show. The pitch is left unset and must be 1.
TEST_F(SoundTest, PlayRoutesVolumePriorityAndPitchToTheSource) {
    auto manager = StartManager();
    auto music = std::make_shared<VoAudioClip>("Theme");
    music->AddSubClip(Clip("theme"), 0.4f).SetOutputAudioMixerGroup(VoAudioMixerGroups::Music).SetPriority(7);
    manager->PlayClip(music);
    ASSERT_EQ(manager->ActiveClips().size(), 1u);
    const auto& source = manager->ActiveClips()[0].Sources[0];
    EXPECT_EQ(source->GetOutputAudioMixerGroup(), manager->MusicMixerGroup());
    EXPECT_EQ(source->GetPriority(), 7);
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.4f);
    EXPECT_FLOAT_EQ(source->GetPitch(), 1.0f);
    EXPECT_EQ(platform::AudioLog::GetStarts()[0].group, "Master/Music");
    EXPECT_EQ(source->GetSceneObject()->GetName(), "AudioSource0");
    EXPECT_EQ(source->GetSceneObject()->GetParent()->GetName(), "_SoundManager");
}

TEST_F(SoundTest, NullAssetIsLoggedAndSkipped) {
    auto manager = StartManager();
    // The tag is not returned for a null asset, so a caller can tell from the empty result that
    // nothing was played.
    EXPECT_EQ(manager->PlayClip(nullptr, 0.0f, std::string("tag")), std::nullopt);
    EXPECT_TRUE(logs.Has("PlayClip was passed a null reference to a VoAudioClip."));
    EXPECT_TRUE(platform::AudioLog::GetEntries().empty());
}

// A sound named by GUID: one the asset database holds plays; a missing one
// reads null with its load error and PlayClip logs and skips it.
TEST_F(SoundTest, SoundAssetMissingFromTheAssetDatabaseIsLoggedAndSkipped) {
    auto manager = StartManager();
    VoAssetDatabase::AddAsset("g-click", VoCachedAsset{nullptr, Sound("click")});
    VoAssetBundleAsset<VoAudioClip> present;
    present.SetGuid(std::string("g-click"));
    VoAssetBundleAsset<VoAudioClip> missing;
    missing.SetGuid(std::string("g-nothing"));
    manager->PlayClip(present.Value());
    manager->PlayClip(missing.Value());
    // The load error is read after Value() has been called, as asking for the value is what makes
    // the lookup fail.
    EXPECT_TRUE(missing.LoadError().has_value());
    EXPECT_EQ(platform::AudioLog::GetStartedClips(), std::vector<std::string>{"click"});
    EXPECT_TRUE(logs.Has("PlayClip was passed a null reference to a VoAudioClip."));
}

TEST_F(SoundTest, WakingTakesTheMixerGroupsAndFillsThePool) {
    auto manager = StartManager();
    EXPECT_EQ(manager->GetSceneObject()->GetName(), "_SoundManager");
    EXPECT_EQ(manager->MainMixer(), mixer);
    EXPECT_EQ(manager->SfxMixerGroup()->GetPath(), "Master/SFX");
    EXPECT_EQ(manager->MusicMixerGroup()->GetPath(), "Master/Music");
    EXPECT_EQ(manager->PoolSize(), 2);
    // Waking takes the mixer out of the cache, yet the checks above still reach it and its groups
    // through the manager.
    EXPECT_FALSE(VoAssetDatabase::ContainsGuid(std::string("g-mixer")));  // out of the cache, still in use
    EXPECT_EQ(platform::AudioListener::GetCount(), 1);
    EXPECT_TRUE(manager->EditorOnly_GetPool().empty());
    EXPECT_TRUE(assertions.empty());
}

// The application object creates the manager when it wakes, before any sound is played.
TEST_F(SoundTest, StartUpCreatesTheManager) {
    // The hooks belong to the application and not to this test, so a copy is kept and put back at
    // the end; otherwise later tests would run with the sound hook connected.
    const VoApplicationHooks saved = VoApplication::Hooks();
    VoSoundManager::ConnectToStartup();
    ASSERT_TRUE(static_cast<bool>(VoApplication::Hooks().TouchSoundManager));
    // LiveInstance() only looks and does not create, which lets the test show that the hook, and
    // nothing earlier, made the manager.
    ASSERT_EQ(VoSoundManager::LiveInstance(), nullptr);
    VoApplication::Hooks().TouchSoundManager();
    auto manager = VoSoundManager::LiveInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetSceneObject()->GetName(), "_SoundManager");
    EXPECT_EQ(manager->PoolSize(), 2);
    EXPECT_TRUE(assertions.empty());
    VoApplication::SetHooks(saved);
}

TEST_F(SoundTest, MissingMixerFailsItsAssertionsAndSoundsStillPlay) {
    // The mixer must leave the cache before the manager starts, because it is looked up on waking.
    VoAssetDatabase::RemoveFromCache(std::string("g-mixer"), false);
    auto manager = StartManager();
    const std::vector<std::string> expected = {
        "Main audio mixer not found. Error=",
        "SFX mixer group not found at path: Master/SFX",
        "Music mixer group not found at path: Master/Music",
        "MainAudioMixer must have an exposed parameter named MasterVolume",
        "MainAudioMixer must have an exposed parameter named MusicVolume",
        "MainAudioMixer must have an exposed parameter named SFXVolume",
    };
    // The count is checked first, so the loop below cannot read past the end of the list. The
    // messages are matched in the order in which they are raised.
    ASSERT_EQ(assertions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(assertions[i].find(expected[i]), std::string::npos) << assertions[i];
    // Muting has no mixer parameter to set here and must still be harmless. The sound then plays
    // with an empty group name.
    manager->MuteSfx(true);
    manager->PlayClip(Sound("click"));
    EXPECT_EQ(platform::AudioLog::GetStarts().size(), 1u);
    EXPECT_EQ(platform::AudioLog::GetStarts()[0].group, "");
}

TEST_F(SoundTest, FollowsItsTransformOrTheOrigin) {
    auto manager = StartManager();
    auto rig = platform::SceneObject::Create("Rig", scene.get());
    rig->SetPosition({3.0f, 4.0f, -10.0f});
    manager->SetFollowTransform(rig.get());
    Frames(1);
    EXPECT_EQ(manager->GetSceneObject()->GetPosition(), (platform::Vector3{3.0f, 4.0f, -10.0f}));
    // The followed transform disappears while the manager still refers to it. The next frame must
    // notice this and go to the origin, not stay at the last position.
    platform::DestroyImmediate(rig.get());
    Frames(1);
    EXPECT_EQ(manager->GetSceneObject()->GetPosition(), platform::Vector3::Zero());
}

TEST_F(SoundTest, UnloadFreesIdleClipsAndForgetsPlays) {
    auto manager = StartManager();
    auto shortOne = Sound("short", 0.1f);
    manager->PlayClip(Sound("long"));
    manager->PlayClip(shortOne);
    Frames(1);  // "short" has ended
    // At this point "short" is over and "long" still runs. Unloading empties the list of active
    // plays for both but takes the clip only from the idle source.
    manager->Unload();
    EXPECT_TRUE(manager->ActiveClips().empty());
    const auto pool = platform::AudioLog::GetStarts();
    int withClip = 0;
    // Sources are counted through the manager's children, which relies on each child carrying an
    // AudioSource.
    for (const auto& child : manager->GetSceneObject()->GetChildren())
        withClip += child->GetComponent<platform::AudioSource>()->GetClip() ? 1 : 0;
    EXPECT_EQ(withClip, 1);  // the playing one keeps its clip
}

// Stored mute flags on one side and the mixer levels they must lead to on the other. A level of
// -80 dB stands for a muted group.
struct MuteCase {
    const char* name;
    int master, music, sfx;  // stored values; -1 for none
    float masterDb, musicDb, sfxDb;
};

void PrintTo(const MuteCase& c, std::ostream* out) { *out << c.name; }

class MuteTest : public SoundTest, public ::testing::WithParamInterface<MuteCase> {};

// Stored settings are applied when the manager starts: 1 is on, anything else off.
TEST_P(MuteTest, StoredSettingsSetTheGroupsAtStart) {
    const MuteCase& c = GetParam();
    // Values of -1 are not written at all, so such a key is truly absent and the manager has to
    // fall back to its default.
    const std::pair<const char*, int> stored[] = {{"MasterMute", c.master}, {"MusicMute", c.music}, {"SFXMute", c.sfx}};
    for (const auto& [key, value] : stored)
        if (value >= 0) platform::Preferences::SetInt(key, value);
    StartManager();
    EXPECT_FLOAT_EQ(Parameter("MasterVolume"), c.masterDb);
    EXPECT_FLOAT_EQ(Parameter("MusicVolume"), c.musicDb);
    EXPECT_FLOAT_EQ(Parameter("SFXVolume"), c.sfxDb);
}

// With nothing stored, the groups get the same levels as with sound on. A stored 2 leaves the
// master at 0 dB, so the test is for exactly 1 and not for any value other than zero.
INSTANTIATE_TEST_SUITE_P(Sound, MuteTest,
                         ::testing::Values(MuteCase{"NoneStored", -1, -1, -1, 0.0f, -3.25f, -0.3f},
                                           MuteCase{"AllOn", 1, 1, 1, -80.0f, -80.0f, -80.0f},
                                           MuteCase{"OnlyOneCountsAsOn", 2, 0, -1, 0.0f, -3.25f, -0.3f},
                                           MuteCase{"MusicOnly", 0, 1, 0, 0.0f, -80.0f, -0.3f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundTest, MutesAreStoredAndKeptAcrossARestart) {
    auto manager = StartManager();
    manager->MuteMusic(true);
    manager->MuteSfx(true);
    manager->MuteMaster(true);
    EXPECT_FLOAT_EQ(Parameter("MusicVolume"), -80.0f);
    // The master is muted and released again, while music and effects stay muted. The restart
    // below must therefore bring back a mix of settings, not one common state.
    manager->MuteMaster(false);
    EXPECT_FLOAT_EQ(Parameter("MasterVolume"), 0.0f);
    EXPECT_TRUE(VoSoundManager::IsMusicMuted());
    EXPECT_FALSE(VoSoundManager::IsMasterMuted());

    // A new run: a fresh world and mixer at its authored values, the same preferences.
    platform::World::Reset();
    scene = platform::World::CreateScene("Main");
    ProvideMixer();
    // The new mixer starts at 5 dB, which is neither the muted nor the normal music level. The -80
    // dB read after StartManager can thus only come from the stored setting.
    EXPECT_FLOAT_EQ(Parameter("MusicVolume"), 5.0f);
    StartManager();
    EXPECT_FLOAT_EQ(Parameter("MasterVolume"), 0.0f);
    EXPECT_FLOAT_EQ(Parameter("MusicVolume"), -80.0f);
    EXPECT_FLOAT_EQ(Parameter("SFXVolume"), -80.0f);
    EXPECT_EQ(platform::Preferences::GetInt("SFXMute"), 1);
}

// A master held silent (an advert over the game) is silent whatever the
// player's setting, stores nothing, and comes back to that setting; a run
// killed meanwhile starts by the stored setting alone.
TEST_F(SoundTest, AMasterHeldSilentStoresNothing) {
    // Both settings are run because a held master sounds the same either way; only the stored
    // value and the level after release tell them apart.
    for (const bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "sound on");
        const float own = muted ? -80.0f : 0.0f;
        auto manager = StartManager();
        manager->MuteMaster(muted);
        manager->HoldMasterSilent(true);
        EXPECT_FLOAT_EQ(Parameter("MasterVolume"), -80.0f);
        EXPECT_EQ(platform::Preferences::GetInt("MasterMute"), muted ? 1 : 0);
        // A setting changed meanwhile is stored and heard once the hold ends.
        manager->MuteMaster(!muted);
        // Changing the setting during the hold must not let sound through, even when the change is
        // from muted to on.
        EXPECT_FLOAT_EQ(Parameter("MasterVolume"), -80.0f);
        manager->MuteMaster(muted);
        manager->HoldMasterSilent(false);
        EXPECT_FLOAT_EQ(Parameter("MasterVolume"), own);

        // This hold is not released before the world is reset, which plays the part of the killed
        // run. The preferences remain, so the new manager must start at the level in own and not
        // at the held silence.
        manager->HoldMasterSilent(true);
        platform::World::Reset();
        scene = platform::World::CreateScene("Main");
        ProvideMixer();
        StartManager();
        EXPECT_FLOAT_EQ(Parameter("MasterVolume"), own);
        VoSoundManager::Instance()->HoldMasterSilent(false);
    }
}

TEST_F(SoundTest, OutputMixerGroupComponentRoutesSceneSources) {
    auto manager = StartManager();
    auto object = platform::SceneObject::Create("Ambience", scene.get());
    // Both components are added while the object is inactive, so the group is chosen before the
    // router wakes and applies it to the source.
    object->SetActive(false);
    auto source = object->AddComponent<platform::AudioSource>();
    auto router = object->AddComponent<VoSetOutputMixerGroup>();
    router->SetOutputMixerGroup(VoAudioMixerGroups::Music);
    object->SetActive(true);
    EXPECT_EQ(source->GetOutputAudioMixerGroup(), manager->MusicMixerGroup());

    auto bare = platform::SceneObject::Create("Bare", scene.get());
    // Added to an active object, the router wakes at once and finds no source, so the assertion is
    // there without a frame being stepped.
    bare->AddComponent<VoSetOutputMixerGroup>();
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("No Audio Sources found on object with VoSetOutputMixerGroup component."),
              std::string::npos);
}

TEST(VoAudioClipTest, EditorValidateNamesTheFirstEmptyClip) {
    VoAudioClip asset("Pop");
    // Starts with a leftover text to show that a successful check clears it. An asset without sub
    // clips counts as valid.
    std::string error = "x";
    EXPECT_TRUE(asset.EditorValidate(error));
    EXPECT_EQ(error, "");
    // Index 0 holds a clip and indexes 1 and 2 are empty. Only the first gap is named, as
    // SubClips[1], so the index in the message counts from zero.
    asset.AddSubClip(std::make_shared<platform::AudioClip>("pop")).AddSubClip(nullptr).AddSubClip(nullptr);
    EXPECT_FALSE(asset.EditorValidate(error));
    EXPECT_EQ(error, "Empty 'Clip' field at SubClips[1] in inspector on Pop.");
}

}  // namespace
