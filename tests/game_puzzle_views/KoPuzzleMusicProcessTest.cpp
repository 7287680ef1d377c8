// The puzzle music: which theme a level plays (never the last one when
// there is a choice, counted in the config's list), the group it builds,
// and the requests in the player's record that it acts on at each beat.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StateAnimatorTestSupport.h"
#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/scenes/VoAssetBundleLoader.h"
#include "engine/presentation/VoMusicGroup.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameConfig.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/views/KoPuzzleMusicProcess.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Random.h"

namespace {

// Music as the bundles hold it: "music" loads, "ghosts" is not downloaded.
class MusicBundles : public IVoAssetBundleLoader {
public:
    // Keyed by asset path alone. LayThemes adds the clips of themes that cannot be loaded too, so
    // a clip's presence here does not mean it can be had.
    std::map<std::string, std::shared_ptr<platform::AudioClip>> clips;

    bool HasBundleWithScene(const std::string&) override { return false; }
    std::string SceneBundleFileName(const std::string&) override { return {}; }
    void LoadSceneBundle(const std::string&) override {}
    VoYieldRef<> LoadSceneBundleAsync(const std::string&) override { return {}; }
    void LoadFromCache(const std::optional<std::string>&, bool) override {}
    // Availability is decided by the bundle's id alone, which is how a test marks a theme as
    // unplayable.
    bool CanBundleBeLoaded(const std::string& bundleId, bool) override { return bundleId == "music"; }
    std::shared_ptr<platform::EngineObject> LoadAsset(const std::string& bundleId, const std::string& assetPath,
                                                      TypeTest, const std::type_info&) override {
        // The path is looked up first, but the clip is handed out only for the "music" bundle. A
        // wrong bundle and an unknown path both give null, and the requested type is not checked.
        auto found = clips.find(assetPath);
        return bundleId == "music" && found != clips.end() ? found->second : nullptr;
    }
};

// Players are created with KoPlayerData as their record type, so that Player() finds the music
// requests and the last-played index in it.
class GameMain : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }
};

// With loadable false the theme's clips are listed under the "ghosts" bundle. The default tempo of
// 120 gives beats of 0.5 s, the length ToNextBeat counts on, so a test that steps by beats must
// keep it.
struct Theme {
    std::string name;
    bool loadable = true;
    float tempo = 120.0f;
};

class KoPuzzleMusicProcessTest : public StateAnimatorTest {
protected:
    void SetUp() override {
        StateAnimatorTest::SetUp();
        platform::Random::Reset();
        KoRegisterGameTypes();
        auto loader = std::make_unique<MusicBundles>();
        // The raw pointer is taken before ownership moves to Install, because LayThemes still has
        // to add clips to the loader. It is valid until TearDown installs null.
        bundles = loader.get();
        VoAssetBundleLoader::Install(std::move(loader));
        // The player's values go to a fresh store in memory, so a last-played index saved by one
        // test cannot steer the next.
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        // The creator is set before the reset, so that a player made from then on comes from this
        // fixture's GameMain.
        VoPlayerManager::SetMain(&main);
        VoPlayerManager::Instance().ResetForTests();
    }
    void TearDown() override {
        // The players go first and their creator after them. The creator is a member of the
        // fixture, so the manager must let go of its address before the fixture is destroyed.
        VoPlayerManager::Instance().ResetForTests();
        VoPlayerManager::SetMain(nullptr);
        VoAssetBundleLoader::Install(nullptr);
        StateAnimatorTest::TearDown();
    }

    // The game config's PuzzleMusics: each theme's four clips are
    // "<name>-main", "<name>-ending", "<name>-stinger" and "<name>-spins".
    void LayThemes(const std::vector<Theme>& themes) {
        // Two files are built side by side. The lookup table maps each clip's id to a bundle and
        // path, and the config names the clips by id: theme a's main track is "a-main", found at
        // "music:Assets/Audio/a-main.wav".
        std::string lookup = R"({"ConfigSingletons": {}, "KeyedAssets": {"PelloraConfig": "g-main"},
            "LookupTable": {"g-main": "Assets/StreamingAssets/Config/PelloraConfig.voconfig")";
        std::string list;
        for (const Theme& theme : themes) {
            const std::string bundle = theme.loadable ? "music" : "ghosts";
            std::string entry = "{\"Tempo\": " + std::to_string(theme.tempo);
            for (const auto& [key, part] :
                 std::vector<std::pair<std::string, std::string>>{{"MainTrack", "main"},
                                                                  {"EndingClip", "ending"},
                                                                  {"EndingStinger", "stinger"},
                                                                  {"OutOfSpinsClip", "spins"}}) {
                const std::string guid = theme.name + "-" + part;
                const std::string path = "Assets/Audio/" + guid + ".wav";
                lookup += ",\"" + guid + "\": \"" + bundle + ":" + path + "\"";
                bundles->clips[path] = std::make_shared<platform::AudioClip>(guid, 120.0f);
                entry += ",\"" + key + "\": \"" + guid + "\"";
            }
            // The comma goes in front of every theme but the first, so an empty list of themes
            // still leaves valid JSON with an empty PuzzleMusics array.
            list += (list.empty() ? "" : ",") + entry + "}";
        }
        folders.Packaged("BuildArtifacts/AssetLookupTable.voconfig", lookup + "}}");
        folders.Packaged("Config/PelloraConfig.voconfig", "{\"PuzzleMusics\": [" + list + "]}");
        // The assets and parsed nodes kept from earlier are dropped after the new files are in
        // place. Otherwise a test that lays themes twice could still see the first set.
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        ProvideMixer();
    }

    std::shared_ptr<KoPuzzleMusicProcess> MakeMusic() {
        // The object must carry this name, because OwnPlays picks its log entries by it.
        return Make<KoPuzzleMusicProcess>(KoPuzzleMusicProcess::ObjectName, nullptr);
    }
    static KoPlayerData& Player() { return *KoPlayerManager::Data(); }
    static VoSoundManager& Sound() { return *VoSoundManager::Instance(); }
    static std::string Streamed() {
        auto source = Sound().StreamedMusicSource();
        // A missing source, a stopped one and one without a clip all give the same silent mark, so
        // a test can ask for the track at any time. StreamedVolume has no such check and needs the
        // source to exist.
        return source && source->IsPlaying() && source->GetClip() ? source->GetClip()->GetName() : "<silent>";
    }
    static float StreamedVolume() { return Sound().StreamedMusicSource()->GetVolume(); }
    // The clips started on the music object's own sources, with their volumes.
    static std::vector<std::pair<std::string, float>> OwnPlays() {
        // Filtering by the source's name leaves out the streamed main track, so what remains are
        // the ending and stinger clips laid over it.
        std::vector<std::pair<std::string, float>> plays;
        for (const auto& entry : platform::AudioLog::GetStarts())
            if (entry.source == KoPuzzleMusicProcess::ObjectName) plays.emplace_back(entry.clip, entry.volume);
        return plays;
    }
    // Frames of Dt up to and including the next beat (0.5 s at 120 bpm).
    static void ToNextBeat() { Frames(4); }

    // Not owned here: the installed loader belongs to VoAssetBundleLoader.
    MusicBundles* bundles = nullptr;
    GameMain main;
};

TEST_F(KoPuzzleMusicProcessTest, InitBuildsTheGroupOfTheChosenThemeAndPlaysItsMainTrack) {
    LayThemes({{"a"}, {"b", true, 96.0f}});
    // With theme 0 played last, only theme 1 is left of the two, so the choice is certain without
    // scripting a draw.
    Player().PuzzleMusicLastPlayed->SetValue(0);
    auto music = MakeMusic();
    music->Init();
    EXPECT_EQ(music->CurrentThemeIndex(), 1);
    EXPECT_EQ(Player().PuzzleMusicLastPlayed->Value(), 1);
    VoMusicGroup* group = music->MusicGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Sound().MusicGroup(), group);
    // The group must not start by itself, as Init is what starts the main track.
    EXPECT_TRUE(group->noAutoStart);
    EXPECT_FLOAT_EQ(group->Volume(), 0.509f);
    std::vector<std::string> cues;
    for (const auto& unit : group->MusicUnits) {
        cues.push_back(unit.audioClip->GetName());
        EXPECT_FLOAT_EQ(unit.Tempo(), 96.0f);
    }
    // The order fixes the cue numbers that the process uses: 0 is the main track and 3 the
    // out-of-spins clip. Reordering the units would switch to the wrong music.
    EXPECT_EQ(cues, (std::vector<std::string>{"b-main", "b-ending", "b-stinger", "b-spins"}));
    EXPECT_FLOAT_EQ(music->GlobalTempo(), 96.0f);
    // At 96 beats a minute one beat lasts 60 / 96 = 0.625 s, so the time per beat comes from the
    // chosen theme and not from the default of 120.
    EXPECT_FLOAT_EQ(music->TimePerBeat(), 0.625f);
    EXPECT_EQ(Streamed(), "b-main");
    EXPECT_FLOAT_EQ(StreamedVolume(), 0.509f);
    EXPECT_TRUE(Sound().MusicUpdateLoopIsActive());
}

// Last played 1 of three: a scripted draw of 1 is drawn again; each level
// after plays another theme than the one before.
TEST_F(KoPuzzleMusicProcessTest, ChoiceAvoidsTheThemePlayedLast) {
    LayThemes({{"a"}, {"b"}, {"c"}});
    Player().PuzzleMusicLastPlayed->SetValue(1);
    // Over three themes 0.5 lands on 1.5, so theme 1, which was last and is drawn again, twice.
    // 0.9 lands on 2.7, so theme 2 is taken. The empty queue below proves that both repeats were
    // used.
    platform::Random::QueueValues({0.5f, 0.5f, 0.9f});
    auto music = MakeMusic();
    music->Init();
    EXPECT_EQ(music->CurrentThemeIndex(), 2);
    EXPECT_EQ(platform::Random::QueuedCount(), 0);
    EXPECT_EQ(Player().PuzzleMusicLastPlayed->Value(), 2);

    // These draws are not scripted, so the rule is checked over twenty unplanned choices, with
    // each stored index serving as the last one for the next level.
    for (int level = 0; level < 20; ++level) {
        const int last = Player().PuzzleMusicLastPlayed->Value();
        music->Init();
        EXPECT_NE(music->CurrentThemeIndex(), last);
        EXPECT_EQ(Player().PuzzleMusicLastPlayed->Value(), music->CurrentThemeIndex());
    }
    // A frame has to pass before the components are counted, so that groups replaced by the
    // repeated Init calls are gone. Without removal, one would pile up for every level.
    Frames(1);
    EXPECT_EQ(Sound().MusicGroup(), music->MusicGroup());
    EXPECT_EQ(static_cast<int>(music->GetSceneObject()->GetComponents<VoMusicGroup>().size()), 1);
}

// The stored index names a theme of the config's list, so a theme that
// could not be loaded before does not shift what "last played" means.
TEST_F(KoPuzzleMusicProcessTest, StoredIndexNamesTheThemeNotItsPlaceAmongThePlayableOnes) {
    LayThemes({{"a", false}, {"b"}, {"c"}});
    Player().PuzzleMusicLastPlayed->SetValue(2);        // c
    platform::Random::QueueValues({0.9f, 0.9f, 0.1f});  // c, c, then b
    auto music = MakeMusic();
    music->Init();
    // The two playable themes are b and c, so 0.9 picks the second and 0.1 the first. The result
    // is still b's index in the config, 1, and not its place 0 among the playable ones.
    EXPECT_EQ(music->CurrentThemeIndex(), 1);
    EXPECT_EQ(Streamed(), "b-main");
    EXPECT_EQ(Player().PuzzleMusicLastPlayed->Value(), 1);
}

TEST_F(KoPuzzleMusicProcessTest, OnePlayableThemeIsChosenEvenWhenItWasLast) {
    LayThemes({{"a", false}, {"b"}, {"c", false}});
    // The only playable theme is also the last one. Avoiding it would leave nothing to draw, so
    // the rule against repeats has to give way here.
    Player().PuzzleMusicLastPlayed->SetValue(1);
    auto music = MakeMusic();
    music->Init();
    EXPECT_EQ(music->CurrentThemeIndex(), 1);
    EXPECT_EQ(Streamed(), "b-main");
    EXPECT_EQ(Player().PuzzleMusicLastPlayed->Value(), 1);
}

TEST_F(KoPuzzleMusicProcessTest, NoPlayableThemeGivesNoMusic) {
    // An empty list and a list whose clips cannot be loaded must end the same way: no group, no
    // update loop and one log message.
    for (const std::vector<Theme>& themes : {std::vector<Theme>{}, std::vector<Theme>{{"a", false}, {"b", false}}}) {
        LayThemes(themes);
        auto music = MakeMusic();
        music->Init();
        EXPECT_EQ(music->MusicGroup(), nullptr);
        EXPECT_EQ(Sound().MusicGroup(), nullptr);
        EXPECT_FALSE(Sound().MusicUpdateLoopIsActive());
        // The log is counted over the whole test, so the second round finds its own message and
        // the one from the first.
        EXPECT_EQ(LogCountOf("No puzzle music theme can be played."), themes.empty() ? 1 : 2);
    }
}

TEST_F(KoPuzzleMusicProcessTest, DebugOverrideSelectsTheFirstOrLastButStoresTheDraw) {
    LayThemes({{"a"}, {"b"}, {"c"}});
    Player().PuzzleMusicLastPlayed->SetValue(0);
    auto music = MakeMusic();
    music->forceNumberedCueToPlay = true;
    // 5 is past the end of three themes and is clamped to 2, and the clamped value is written back
    // to the field. The draw of 0.5 still gives theme 1, which is what gets stored although theme
    // 2 plays.
    music->whichCueToPlay = 5;
    platform::Random::QueueValues({0.5f});  // b
    music->Init();
    EXPECT_EQ(music->whichCueToPlay, 2);
    EXPECT_EQ(music->CurrentThemeIndex(), 2);
    EXPECT_EQ(Player().PuzzleMusicLastPlayed->Value(), 1);

    // A negative number is clamped to 0 in the same way. No draw is scripted this time, so the
    // stored index is left unchecked.
    music->whichCueToPlay = -3;
    music->Init();
    EXPECT_EQ(music->whichCueToPlay, 0);
    EXPECT_EQ(music->CurrentThemeIndex(), 0);
}

// 120 bpm: the ending replays beats 80 to 112 of the main track, from 40 s,
// every 16 s, quietly under the ending clip.
TEST_F(KoPuzzleMusicProcessTest, EndingLoopsTheMainTrackAtFortySecondsEverySixteen) {
    LayThemes({{"a"}});
    auto music = MakeMusic();
    music->Init();
    Frames(1);
    // The log is cleared after Init has started the main track, so the starts counted below come
    // from the ending alone.
    platform::AudioLog::Clear();
    Player().PlayEndingMusic->SetValue(true);
    ToNextBeat();
    // A request is a flag in the player's record, cleared when a beat acts on it. Left set, it
    // would start the ending again on the next beat.
    EXPECT_FALSE(Player().PlayEndingMusic->Value());
    // At 0.5 s a beat, beat 80 is at 40 s and the 32 beats up to 112 last 16 s, which puts the
    // loop's end at 56 s.
    EXPECT_FLOAT_EQ(music->LoopStart(), 40.0f);
    EXPECT_FLOAT_EQ(music->LoopLength(), 16.0f);
    EXPECT_FLOAT_EQ(music->LoopEnd(), 56.0f);
    EXPECT_TRUE(music->IsLooping());
    // The main track drops to 45 % of the group's volume while the ending clip plays at 50 % of
    // it, so both scale with the group.
    EXPECT_FLOAT_EQ(StreamedVolume(), 0.509f * 0.45f);
    ASSERT_EQ(OwnPlays().size(), 1u);
    EXPECT_EQ(OwnPlays()[0].first, "a-ending");
    EXPECT_FLOAT_EQ(OwnPlays()[0].second, 0.509f * 0.5f);

    auto restarts = [] {
        std::vector<int> frames;
        for (const auto& entry : platform::AudioLog::GetStarts())
            if (entry.clip == "a-main" && entry.time == 40.0f) frames.push_back(entry.frame);
        return frames;
    };
    ASSERT_EQ(restarts().size(), 1u);
    // A frame is 0.125 s, so 128 frames make exactly one loop of 16 s and bring one more restart.
    Frames(128);  // 16 s
    ASSERT_EQ(restarts().size(), 2u);
    EXPECT_EQ(restarts()[1] - restarts()[0], 128);

    // Back to the level music: the loop ends and cue 0 returns on the next beat.
    Player().PlayReturnToLevelMusic->SetValue(true);
    Frames(4);
    EXPECT_FALSE(music->IsLooping());
    EXPECT_FLOAT_EQ(StreamedVolume(), 0.509f);
    // 200 frames are 25 s, longer than a whole loop, so a restart still pending would have shown
    // up by now.
    Frames(200);
    EXPECT_EQ(restarts().size(), 2u);
}

TEST_F(KoPuzzleMusicProcessTest, StopAndStingerOnOneBeatStopTheMusicAndStillPlayTheStinger) {
    LayThemes({{"a"}});
    auto music = MakeMusic();
    music->Init();
    // The ending is started first, so that the stop has a running loop to end and the object
    // already holds one source of its own.
    Player().PlayEndingMusic->SetValue(true);
    ToNextBeat();
    platform::AudioLog::Clear();
    // Both requests are set before the same beat. The stop must not keep the stinger from being
    // handled, and both flags must be cleared.
    Player().TimedMusicStop->SetValue(true);
    Player().PlayEndingStinger->SetValue(true);
    ToNextBeat();
    EXPECT_EQ(Streamed(), "<silent>");
    EXPECT_FALSE(Sound().MusicUpdateLoopIsActive());
    EXPECT_FALSE(music->IsLooping());
    // Nothing may stay scheduled after the stop, or a later beat or loop restart could bring the
    // music back.
    EXPECT_FALSE(music->IsInvoking());
    ASSERT_EQ(OwnPlays().size(), 1u);
    EXPECT_EQ(OwnPlays()[0].first, "a-stinger");
    EXPECT_FALSE(Player().TimedMusicStop->Value());
    EXPECT_FALSE(Player().PlayEndingStinger->Value());
    // Each stinger or ending clip takes one more source on the object.
    EXPECT_EQ(music->GetSceneObject()->GetComponents<platform::AudioSource>().size(), 2u);
}

// Out of spins: cue 3 on the next beat, without the fade-in, louder than the
// ending; the return brings cue 0 back at the group's volume.
TEST_F(KoPuzzleMusicProcessTest, OutOfSpinsSwitchesQuicklyAndTheReturnBringsTheMainTrackBack) {
    LayThemes({{"a"}});
    auto music = MakeMusic();
    music->Init();
    Player().PlayOutOfSpinsMusic->SetValue(true);
    ToNextBeat();
    // The switch takes two beats. The first one notes cue 3, asks for the quick transition and
    // sets the volume, and the second changes the clip and clears the quick flag.
    EXPECT_EQ(Sound().TempClip(), 3);
    EXPECT_TRUE(Sound().quickTrans);
    EXPECT_FLOAT_EQ(StreamedVolume(), 0.509f * 0.7f);
    // At 120 bpm these are 12 beats and 16 beats, so out of spins has its own loop values, apart
    // from the 40 s and 16 s of the ending.
    EXPECT_FLOAT_EQ(music->LoopStart(), 6.0f);
    EXPECT_FLOAT_EQ(music->LoopLength(), 8.0f);
    ToNextBeat();
    EXPECT_EQ(Streamed(), "a-spins");
    EXPECT_FALSE(Sound().quickTrans);
    EXPECT_FLOAT_EQ(StreamedVolume(), 0.509f * 0.7f);  // no fade-in

    Player().PlayReturnToLevelMusic->SetValue(true);
    ToNextBeat();
    // The return works in two beats as well: the volume is back at the group's level on the first,
    // and the main track follows on the second.
    EXPECT_FLOAT_EQ(StreamedVolume(), 0.509f);
    ToNextBeat();
    EXPECT_EQ(Streamed(), "a-main");
}

TEST_F(KoPuzzleMusicProcessTest, ForcedReloadChoosesAgain) {
    LayThemes({{"a"}, {"b"}});
    Player().PuzzleMusicLastPlayed->SetValue(0);
    auto music = MakeMusic();
    music->Init();
    EXPECT_EQ(music->CurrentThemeIndex(), 1);
    Player().ForceMusicLoad->SetValue(true);
    ToNextBeat();
    EXPECT_FALSE(Player().ForceMusicLoad->Value());
    // Theme 1 is now the last one played, so the reload has to choose theme 0. Its main track is
    // already streaming on the beat that handled the request, with no second beat needed.
    EXPECT_EQ(music->CurrentThemeIndex(), 0);
    EXPECT_EQ(Streamed(), "a-main");
}

}  // namespace
