// The variable ambience: which clips it plays in turn, the pauses between
// them, lists too short to vary, and the random-position mode that counts
// clips instead of playing them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PresentationTestSupport.h"
#include "engine/presentation/KoVariableAmbience.h"
#include "platform/engine/AudioLog.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace {

// One eighth of a second is exact in binary floating point, so frame times add up without rounding
// error and seconds convert cleanly to frames.
constexpr float kDt = 0.125f;

// Each test builds one ambience through Ambience(), wakes it by activating `object`, runs frames,
// and then reads the audio log or the component's counters. The world is reset on both sides of a
// test, so objects of one test do not run on in the next.
class VariableAmbienceTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::World::Reset();
        platform::Random::Reset();
        scene = platform::World::CreateScene("Map");
    }
    void TearDown() override { platform::World::Reset(); }

    // An ambience on an inactive object, so the fields are set before it wakes.
    std::shared_ptr<KoVariableAmbience> Ambience(const std::vector<std::string>& names, float spacing = 2.0f) {
        object = platform::SceneObject::Create("Ambience", scene.get());
        object->SetActive(false);
        object->AddComponent<platform::AudioSource>()->SetPlayOnAwake(false);
        auto ambience = object->AddComponent<KoVariableAmbience>();
        // The list is emplaced before the loop, so Ambience({}) yields a list that is present but
        // empty; a test that needs no list at all has to reset it afterwards.
        ambience->_ambiences.emplace();
        for (const auto& name : names)
            ambience->_ambiences->push_back(std::make_shared<platform::AudioClip>(name, 1.0f));
        ambience->_loopSpacing = spacing;
        return ambience;
    }
    // The cast drops any part of a frame: 200 seconds make 1600 frames, while 0.2 seconds would
    // make one.
    void Run(float seconds) { platform::FrameDriver::RunFrames(static_cast<int>(seconds / kDt), kDt); }

    struct Play {
        std::string clip;
        int frame;
    };
    // Keeps the one-shot starts in log order, so neighbouring entries are consecutive clips and
    // the difference of their frames is the pause.
    static std::vector<Play> Plays() {
        std::vector<Play> plays;
        for (const auto& entry : platform::AudioLog::GetStarts())
            if (entry.oneShot) plays.push_back({entry.clip, entry.frame});
        return plays;
    }
    static std::vector<std::string> Clips() {
        std::vector<std::string> clips;
        for (const Play& play : Plays()) clips.push_back(play.clip);
        return clips;
    }

    std::shared_ptr<platform::Scene> scene;
    std::shared_ptr<platform::SceneObject> object;
    PresentationLogCapture logs;
};

TEST_F(VariableAmbienceTest, ThreeClipsAlternateBetweenTheSecondAndThirdWithPausesOfOneToFourSpacings) {
    auto ambience = Ambience({"first", "second", "third"}, 2.0f);
    object->SetActive(true);
    Run(200.0f);
    const std::vector<Play> plays = Plays();
    // The longest accepted gap is 8.125 seconds, and 200 seconds hold 24 of those, so 20 plays are
    // reached whatever pauses are drawn.
    ASSERT_GE(plays.size(), 20u);
    for (std::size_t i = 0; i < plays.size(); ++i) {
        EXPECT_NE(plays[i].clip, "first");
        if (i == 0) continue;
        // The first clip is ruled out above, so with three clips a ban on repeats already means
        // strict alternation of the other two.
        EXPECT_NE(plays[i].clip, plays[i - 1].clip) << i;
        const float pause = static_cast<float>(plays[i].frame - plays[i - 1].frame) * kDt;
        EXPECT_GE(pause, 2.0f) << i;
        // With a spacing of 2, one to four spacings are 2 to 8 seconds. Starts are seen at whole
        // frames, so the upper bound allows one frame more.
        EXPECT_LE(pause, 8.0f + kDt) << i;
    }
}

TEST_F(VariableAmbienceTest, FourClipsNeverRepeatAndNeverPlayTheFirst) {
    auto ambience = Ambience({"a", "b", "c", "d"}, 0.5f);
    object->SetActive(true);
    Run(200.0f);
    const std::vector<std::string> clips = Clips();
    ASSERT_GE(clips.size(), 50u);
    // Without this flag the test would also pass if the choice never reached the end of the list.
    bool sawD = false;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        EXPECT_NE(clips[i], "a");
        sawD = sawD || clips[i] == "d";
        if (i > 0) {
            EXPECT_NE(clips[i], clips[i - 1]) << i;
        }
    }
    EXPECT_TRUE(sawD);
}

// Too short to vary: the loop repeats its last clip and never spins.
TEST_F(VariableAmbienceTest, ShortListsRepeatTheirLastClip) {
    for (const auto& names : {std::vector<std::string>{"only"}, std::vector<std::string>{"a", "b"}}) {
        // The log outlives the ambience of the previous round, whose clips would otherwise be
        // compared with this round's names.
        platform::AudioLog::Clear();
        auto ambience = Ambience(names, 1.0f);
        object->SetActive(true);
        Run(20.0f);
        const std::vector<std::string> clips = Clips();
        EXPECT_GE(clips.size(), 5u);
        // The expected list is as long as the actual one and filled with the last name, so for
        // {"a", "b"} a single "a" anywhere fails.
        EXPECT_EQ(clips, std::vector<std::string>(clips.size(), names.back()));
        EXPECT_TRUE(logs.Has("needs three clips"));
        // Ends this round's ambience, which would otherwise keep playing into the log of the next
        // one.
        platform::DestroyImmediate(object.get());
    }
}

TEST_F(VariableAmbienceTest, MissingListEndsTheLoopWithAnError) {
    auto ambience = Ambience({});
    ambience->_ambiences.reset();
    object->SetActive(true);
    Run(5.0f);
    EXPECT_TRUE(Plays().empty());
    EXPECT_TRUE(logs.Has("Variable ambience has no clips to play."));
}

TEST_F(VariableAmbienceTest, ExternallyControlledWaitsForTheMapToStartIt) {
    auto ambience = Ambience({"a", "b", "c"});
    ambience->controlAudioSourceExternally = true;
    object->SetActive(true);
    Run(10.0f);
    EXPECT_TRUE(Plays().empty());
    ambience->AmbienceLoop();
    // No frame runs between the call and this check, so the first play has to happen inside
    // AmbienceLoop itself.
    EXPECT_EQ(Plays().size(), 1u);  // the first clip at once
}

TEST_F(VariableAmbienceTest, RandomPositionCountsTheClipForItsLengthAndPlaysNothing) {
    auto ambience = Ambience({"a", "b", "c"}, 10.0f);
    ambience->_randomizePosition = true;
    ambience->posXMod = 1.0f;
    object->SetPosition({-2.0f, 0.0f, 0.0f});
    // The values must be queued before the object wakes, so that the loop's first draws take them:
    // one for the clip and two for the position.
    platform::Random::QueueValues({0.5f, 0.5f, 0.5f});  // clip 2, x = -2, z = 0
    object->SetActive(true);
    platform::FrameDriver::RunFrame(kDt);
    EXPECT_EQ(ambience->WhichClip(), 2);
    EXPECT_EQ(ambience->NumAmbPlaying(), 1);
    EXPECT_FLOAT_EQ(ambience->LastRandomPosition().x, 1.8f * -1.0f);
    EXPECT_FLOAT_EQ(ambience->LastRandomPosition().z, 3.8f);
    // Eight frames cover the one-second clip, and the ten-second spacing keeps a further clip from
    // being counted before the check.
    Run(1.0f);
    EXPECT_EQ(ambience->NumAmbPlaying(), 0);
    EXPECT_TRUE(Plays().empty());
}

}  // namespace
