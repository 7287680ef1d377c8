// Opening a level through the flow's switch into the puzzle screen: the
// controller and the game logic in the globals, the level loaded and really
// played, the pools, the board and reels rendered, the HUD's label, buttons
// and unlock hiding, the counters, and the hand-over after the intro.

#include "KoPuzzleStatesTestSupport.h"
#include "engine/core/spawning/VoTemplatePool.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "engine/presentation/VoMusicGroup.h"
#include "engine/presentation/VoSoundManager.h"
#include "game/config/KoConfigViewTable.h"
#include "game/puzzle/views/KoGemGroupView.h"

namespace {

using Mode = KoProgressSpot::GameMode;

class KoPuzzleEntryTest : public KoPuzzleStatesTest {};

TEST_F(KoPuzzleEntryTest, OpeningALevelSetsUpTheControllerLogicPoolsAndBoard) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));

    ASSERT_TRUE(KoPuzzleController::IsRegistered());
    KoGameLogic& logic = Logic();
    EXPECT_TRUE(logic.ReallyPlaying);
    EXPECT_EQ(VoGlobals::Instance().Get<KoGameLogic>().get(), &logic);
    ASSERT_NE(logic.CurrentSpot(), nullptr);
    EXPECT_EQ(logic.CurrentSpot()->LevelNumber(), 1);
    EXPECT_EQ(logic.CurrentSpot()->Mode(), Mode::MainSequence);

    // Every occupied layer of the level's board has its view.
    const KoBoard& board = logic.Board();
    int views = 0;
    for (int x = 0; x < board.Dimensions().X; ++x)
        for (int y = 0; y < board.Dimensions().Y; ++y)
            for (int z : board.GetOccupiedZs(x, y)) {
                EXPECT_TRUE(Board().HasGemAt({x, y, z}, board.GetGemAt(x, y, z))) << x << "," << y << "," << z;
                ++views;
            }
    EXPECT_GT(views, 0);

    // The group views of every square the level can need were made before the
    // board was shown, and the rockets' pools hold their six each.
    int squaresNeeded = 0;
    KoGameConfig::Instance()->MasterViewTable->GetTemplates(logic, squaresNeeded);
    auto pools = VoGlobals::Instance().Get<VoTemplatePoolManager>();
    VoTemplatePool* groups = pools->GetPool("GemGroup");
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->CreatedCount(), squaresNeeded);
    for (const char* rocket : {"RocketUp", "RocketDown", "RocketLeft", "RocketRight"}) {
        ASSERT_NE(pools->GetPool(rocket), nullptr) << rocket;
        EXPECT_EQ(pools->GetPool(rocket)->Count(), 6) << rocket;
    }
    EXPECT_EQ(pools->GetPool("ReelRocket")->Count(), 2);

    EXPECT_EQ(Hud().LevelNumberLabel()->GetText(), "Level 1");
    EXPECT_EQ(Player().PuzzleMode->Value().value_or(""), "Main");
    EXPECT_EQ(Player().PuzzleAttempts->Value(), 1);
    EXPECT_EQ(Hud().DisplayedMoveCount(), logic.MovesRemaining());
    // The curtain opened, the intro's last step reported the start and handed over.
    const KoTrace handOver = {"new KoStateCheckingReelLaser", "start Turn"};
    EXPECT_EQ(TraceFrom("new KoStateCheckingReelLaser"), handOver);
    EXPECT_EQ(puzzle->phases.front(), KoPuzzlePhase::LevelLoad);
}

// The shipped puzzle screen's music object plays the game config's theme
// from the host's bundles, and its beats take the turn states' requests.
TEST_F(KoPuzzleEntryTest, TheShippedPuzzleScreenPlaysThePuzzleMusicAndTakesItsRequests) {
    KoPuzzleSceneFixtures::InstallShippedPieceViews();
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));

    const std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance();
    VoMusicGroup* group = sound->MusicGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetSceneObject()->GetName(), KoStateIntroducingPuzzle::PuzzleMusicObjectName);
    ASSERT_EQ(group->MusicUnits.size(), 4u);
    EXPECT_EQ(group->MusicUnits[0].audioClip->GetName(), "Meadow");
    EXPECT_EQ(group->MusicUnits[3].audioClip->GetName(), "MeadowOutOfSpins");
    EXPECT_FLOAT_EQ(group->MusicUnits[0].Tempo(), 112.0f);
    EXPECT_EQ(Player().PuzzleMusicLastPlayed->Value(), 0);
    EXPECT_TRUE(sound->MusicUpdateLoopIsActive());
    ASSERT_NE(sound->StreamedMusicSource(), nullptr);
    EXPECT_TRUE(sound->StreamedMusicSource()->IsPlaying());
    EXPECT_EQ(sound->StreamedMusicSource()->GetClip(), group->MusicUnits[0].audioClip);

    // The continue offer's request: the out-of-spins cue from the beat after the one that took it.
    Player().PlayOutOfSpinsMusic->SetValue(true);
    Frames(80);
    EXPECT_FALSE(Player().PlayOutOfSpinsMusic->Value());
    EXPECT_EQ(sound->WhichClip(), 3);
    EXPECT_EQ(sound->StreamedMusicSource()->GetClip(), group->MusicUnits[3].audioClip);
}

// Music still beating when a level opens (a retry, or a map with music)
// hands over on its next beat, even when the intro is over by then.
TEST_F(KoPuzzleEntryTest, MusicBeatingSlowlyHandsOverToThePuzzleMusicAfterTheIntro) {
    KoPuzzleSceneFixtures::InstallShippedPieceViews();
    const std::shared_ptr<VoSoundManager> sound = VoSoundManager::Instance();
    std::shared_ptr<platform::SceneObject> holder = platform::SceneObject::Create("Earlier Music", nullptr);
    std::shared_ptr<VoMusicGroup> earlier = holder->AddComponent<VoMusicGroup>();
    earlier->noAutoStart = true;
    // The slowest beat there is: one every 1.94 s.
    earlier->MusicUnits.emplace_back(std::make_shared<platform::AudioClip>("Earlier", 60.0f), 31.0f);
    sound->InitializeMusic(earlier.get());
    sound->PlayMusic(0);
    ASSERT_TRUE(sound->MusicUpdateLoopIsActive());

    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    Frames(150);

    VoMusicGroup* group = sound->MusicGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetSceneObject()->GetName(), KoStateIntroducingPuzzle::PuzzleMusicObjectName);
    ASSERT_NE(sound->StreamedMusicSource(), nullptr);
    EXPECT_EQ(sound->StreamedMusicSource()->GetClip()->GetName(), "Meadow");
}

struct KoEntryRow {
    const char* Name;
    std::function<KoProgressSpot()> Spot;
    const char* Label;
    const char* PuzzleMode;
    bool HammerShown;
    bool ShifterShown;
};

class KoPuzzleEntryTableTest : public KoPuzzleEntryTest, public ::testing::WithParamInterface<KoEntryRow> {};

// Hammer from level 3, shifter from 4 in the shipped config; level 5 is hard.
TEST_P(KoPuzzleEntryTableTest, LabelModeAndUnlockHiding) {
    const KoEntryRow& row = GetParam();
    folders->Persistent("Config/PelloraConfig.voconfig",
                        R"({"UseHardLevelSettings": true, "TestLevelKeys": ["Level1", "Level2", "Level3"]})");
    VoAssetDatabase::UnloadAllAssets();
    OpenLevel(row.Spot());
    EXPECT_EQ(Hud().LevelNumberLabel()->GetText(), row.Label);
    EXPECT_EQ(Player().PuzzleMode->Value().value_or(""), row.PuzzleMode);
    EXPECT_EQ(Hud().HammerButton()->GetButtonSceneObject()->GetActiveSelf(), row.HammerShown);
    EXPECT_EQ(Hud().ShifterButton()->GetButtonSceneObject()->GetActiveSelf(), row.ShifterShown);
}

INSTANTIATE_TEST_SUITE_P(
    Spots, KoPuzzleEntryTableTest,
    ::testing::Values(KoEntryRow{"MainBelowBothUnlocks", [] { return KoProgressSpot::SpotFromLevelNumber(2); },
                                 "Level 2", "Main", false, false},
                      KoEntryRow{"MainAtTheHammerUnlock", [] { return KoProgressSpot::SpotFromLevelNumber(3); },
                                 "Level 3", "Main", true, false},
                      KoEntryRow{"HardMainLevel", [] { return KoProgressSpot::SpotFromLevelNumber(5); }, "Hard Level 5",
                                 "Main", true, true},
                      KoEntryRow{"TestLevelNeverHidesTools", [] { return KoProgressSpot::SpotFromTestLevelNumber(3); },
                                 "TEST 3", "Test", true, true},
                      KoEntryRow{"ShelfLevel", [] { return KoProgressSpot::SpotFromShelfLevelNumber(1); }, "SHELF 1",
                                 "Shelf", true, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KoPuzzleEntryTest, ARestartKeepsTheSequenceAndCountsARestart) {
    OpenLevel(KoProgressSpot::SpotFromTestLevelNumber(2));
    ASSERT_EQ(Player().PuzzleMode->Value().value_or(""), "Test");
    Player().TestLevelNumber->SetValue(1);
    // The retry offer's play button starts the entry again with LevelRestarted.
    ASSERT_NE(turn, nullptr);
    turn->next = std::make_shared<KoStateIntroducingPuzzle>();
    turn->nextData = KoPuzzleSentinels::LevelRestarted;
    ASSERT_TRUE(RunUntilActive(KoStateIntroducingPuzzle::StateName));
    ASSERT_TRUE(RunUntilActive("Turn", 600));
    EXPECT_EQ(Logic().CurrentSpot()->Mode(), Mode::TestSequence);
    EXPECT_EQ(Logic().CurrentSpot()->LevelNumber(), 1);
    EXPECT_EQ(Hud().LevelNumberLabel()->GetText(), "TEST 1");
    EXPECT_EQ(Player().PuzzleAttempts->Value(), 2);
}

TEST_F(KoPuzzleEntryTest, ANoSpotStartFallsBackToLevelOne) {
    OpenLevel(std::any());
    EXPECT_EQ(Logic().CurrentSpot()->LevelNumber(), 1);
    EXPECT_EQ(KoStateIntroducingPuzzle::ChooseSpot(KoProgressSpot::NoSpot()).LevelNumber(), 1);
}

}  // namespace
