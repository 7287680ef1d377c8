// Quitting from a turn state (before the first spin, and the confirmation's
// answers by lives, unlimited lives, test levels and the video offer), the
// settings slider by its toggle, the back key and touches elsewhere, the
// puzzle end's teardown and hand-over to the map, and input sent in the
// frame of a state switch.

#include "KoPuzzleStatesTestSupport.h"
#include "engine/presentation/VoInput.h"
#include "game/backend/KoRewardedVideoManager.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "platform/ads/RewardedVideoAds.h"
#include "platform/engine/Input.h"

namespace {

// Each test opens a level through the inherited OpenLevel, lets the state "Turn" take the input,
// and reads the outcome from the trace the doubles write and from the switch state that the
// puzzle's end starts.
class KoPuzzleQuitTest : public KoPuzzleStatesTest {
protected:
    // The rewarded video manager is a scene object that outlives the row that made it, so it goes
    // first, then the ads state it may use, and the flow's own teardown last.
    void TearDown() override {
        if (auto live = KoRewardedVideoManager::LiveInstance()) platform::DestroyImmediate(live->GetSceneObject());
        ads::RewardedVideoAds::Instance().Reset();
        KoPuzzleStatesTest::TearDown();
    }
    // The switch back to the map that the end started; null before.
    const KoStateSwitchGameScreen* SwitchToMap() {
        // The pointer is borrowed from the machine's stack, so read it before running more frames
        // or resetting the machine. Null means the switch never became active, which callers
        // assert on.
        if (!RunUntilActive(KoStateSwitchGameScreen::StateName)) return nullptr;
        return dynamic_cast<const KoStateSwitchGameScreen*>(machine->TryPeekStateStack());
    }
};

// OpenLevel stops in "Turn" without spinning, and that alone separates this case from the table
// below, where Spin() comes before the click and the confirmation appears.
TEST_F(KoPuzzleQuitTest, QuitBeforeTheFirstSpinEndsAtOnceWithNoData) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    ClearTrace();
    Click(Hud().QuitButton());
    ASSERT_TRUE(RunUntilActive(KoStatePuzzleEnd::StateName));
    // No confirmation was pushed; the controller and the logic left the globals.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "push dialog quit"), 0);
    EXPECT_FALSE(KoPuzzleController::IsRegistered());
    EXPECT_FALSE(VoGlobals::Instance().Contains<KoGameLogic>());
    const KoStateSwitchGameScreen* sw = SwitchToMap();
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->NextState()->GetName(), "Map Setup");
    EXPECT_FALSE(sw->DataFromPrevState().has_value());
    EXPECT_TRUE(sw->UnloadsUnusedAssets());
    EXPECT_TRUE(sw->ShowsLoadingScreenBeforeUnloading());
    EXPECT_EQ(sw->LoadingScreen(), KoGameConfig::Screens()->LoadingPuzzleToMap.Shared().get());
    // An end started without data leaves the flag alone; the LevelQuit sentinel is what sets it,
    // as the test of the end's sentinels shows.
    EXPECT_FALSE(Player().GetPuzzleAbandoned());
}

// One answer to the confirmation, with the player's situation when it is given. Video also decides
// whether the ads config is installed before the level opens.
struct KoQuitRow {
    const char* Name;
    const char* Answer;
    int Lives;
    bool Unlimited;
    bool TestLevel;
    bool Video;
    // What the turn state did: the next state asked for, or "" for none.
    const char* Expected;
};

class KoPuzzleQuitTableTest : public KoPuzzleQuitTest, public ::testing::WithParamInterface<KoQuitRow> {};

TEST_P(KoPuzzleQuitTableTest, TheConfirmationsAnswerDecidesTheNextState) {
    const KoQuitRow& row = GetParam();
    if (row.Video) {
        folders->Persistent("Config/PelloraConfig.voconfig",
                            R"({"EnableRewardedVideoAndroid": true, "AdMediationAndroidAppKey": "ad-key"})");
        // Dropping the loaded assets after writing the override makes OpenLevel read the new
        // config instead of one already in memory.
        VoAssetDatabase::UnloadAllAssets();
        ads::RewardedVideoAds::Instance().Reset();
        ads::RewardedVideoAds::Instance().SetAvailable(true);
    }
    OpenLevel(row.TestLevel ? KoProgressSpot::SpotFromTestLevelNumber(1) : KoProgressSpot::SpotFromLevelNumber(1));
    // Lives are set after the level is open, so a row with 0 lives still enters the puzzle
    // normally and runs short only when the quit is answered.
    Player().SetLives(row.Lives);
    if (row.Unlimited) Player().TriggerUnlimitedLives(30);
    Spin();
    // This must be set before the click, because the dialog copies the answer when it is made. It
    // must also be a std::string: IsQuitConfirmed casts the std::any to exactly that type, and a
    // plain character pointer would count as not confirmed.
    puzzle->quitAnswer = std::string(row.Answer);
    ClearTrace();

    // The slider closes first (a quarter second), then the answer.
    Click(Hud().QuitButton());
    const std::string expected = row.Expected;
    // The end's data can only be read from the switch it starts, so that row runs on until the
    // switch is active. The other rows run 30 frames of 1/60 s, half a second, which covers the
    // slider's quarter second.
    const KoStateSwitchGameScreen* sw = expected == KoStatePuzzleEnd::StateName ? SwitchToMap() : nullptr;
    if (sw == nullptr) Frames(30);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "Turn click QuitButton");
    EXPECT_NE(std::find(trace.begin(), trace.end(), "push dialog quit"), trace.end());
    EXPECT_NE(std::find(trace.begin(), trace.end(), "Turn resume"), trace.end());
    if (expected.empty()) {
        EXPECT_EQ(ActiveName(), "Turn");
        EXPECT_TRUE(KoPuzzleController::IsRegistered());
        // The neighbours record each state they make as "new <name>", so no entry may have that
        // prefix at position 0: a cancelled quit asks for no state.
        for (const std::string& entry : trace) EXPECT_NE(entry.rfind("new ", 0), 0u) << entry;
    } else if (expected == KoStatePuzzleEnd::StateName) {
        ASSERT_NE(sw, nullptr);
        EXPECT_TRUE(KoIsPuzzleSentinel(sw->DataFromPrevState(), KoPuzzleSentinels::ContinueDialogOutOfLives));
        EXPECT_TRUE(KoPuzzleSentinels::IsOutOfLives(sw->DataFromPrevState()));
    } else {
        // The match is on the whole entry. A hard level would add " hard" to it, but these rows
        // use only level 1 and test level 1.
        EXPECT_NE(std::find(trace.begin(), trace.end(), "new " + expected), trace.end());
        ASSERT_TRUE(RunUntilActive(expected));
        // The video offer starts with the HUD locked.
        if (row.Video) {
            EXPECT_FALSE(Hud().QuitButton()->GetInteractable());
        }
    }
}

// With a confirmed quit, 3 lives, unlimited lives at 0, or a test level at 0 all lead to the retry
// offer. Only 0 lives on a main level without unlimited lives goes further: to the video offer if
// one is available, otherwise to the puzzle's end.
INSTANTIATE_TEST_SUITE_P(
    Answers, KoPuzzleQuitTableTest,
    ::testing::Values(
        KoQuitRow{"Cancelled", "cancel", 3, false, false, false, ""},
        KoQuitRow{"ConfirmedWithLives", "confirm", 3, false, false, false, "KoStateShowingRetryDialog"},
        KoQuitRow{"ConfirmedWithUnlimitedLives", "confirm", 0, true, false, false, "KoStateShowingRetryDialog"},
        KoQuitRow{"ConfirmedOnATestLevel", "confirm", 0, false, true, false, "KoStateShowingRetryDialog"},
        KoQuitRow{"ConfirmedWithoutLivesWithAVideo", "confirm", 0, false, false, true, "KoStateOutOfLivesRVDialog"},
        KoQuitRow{"ConfirmedWithoutLivesOrVideo", "confirm", 0, false, false, false, KoStatePuzzleEnd::StateName}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KoPuzzleQuitTest, TheRetryOfferOfAHardLevelAsksForTheHardScene) {
    folders->Persistent("Config/PelloraConfig.voconfig", R"({"UseHardLevelSettings": true})");
    VoAssetDatabase::UnloadAllAssets();
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(5));
    Spin();
    puzzle->quitAnswer = std::string("confirm");
    ClearTrace();
    // The slider closes first (a quarter second), then the answer.
    Click(Hud().QuitButton());
    Frames(30);
    // The suffix comes from the hardLevel argument given to NewState, so this entry proves that
    // the quit passed the level's difficulty on.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "new KoStateShowingRetryDialog hard"), trace.end());
}

TEST_F(KoPuzzleQuitTest, TheEndSetsTheAbandonedFlagOnAQuitAndPassesEachSentinelOn) {
    struct Case {
        const char* name;
        const KoSentinel* data;
        bool flagBefore;
        bool flagAfter;
    };
    // Set, not inverted: a flag the loading screen never cleared stays set.
    for (const Case& c : {Case{"quit", KoPuzzleSentinels::LevelQuit, false, true},
                          Case{"quit again", KoPuzzleSentinels::LevelQuit, true, true},
                          Case{"won", KoPuzzleSentinels::NewStarObject, false, false},
                          Case{"out of lives", KoPuzzleSentinels::OutOfLivesRVDialogOutOfLives, false, false}}) {
        SCOPED_TRACE(c.name);
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        // The flag can only be flipped, so it is compared first; an unconditional toggle would
        // give the wrong start whenever it already had the wanted value.
        if (Player().GetPuzzleAbandoned() != c.flagBefore) Player().TogglePuzzleAbandoned();
        // The turn's loop picks up next at its next step and passes nextData along. Both are set
        // before any frame runs, and turn is a new object after each OpenLevel.
        turn->next = std::make_shared<KoStatePuzzleEnd>();
        turn->nextData = c.data;
        const KoStateSwitchGameScreen* sw = SwitchToMap();
        ASSERT_NE(sw, nullptr);
        EXPECT_TRUE(KoIsPuzzleSentinel(sw->DataFromPrevState(), c.data));
        EXPECT_EQ(Player().GetPuzzleAbandoned(), c.flagAfter);
        EXPECT_FALSE(KoPuzzleController::IsRegistered());
        // Each case starts its own machine, so the finished one is dropped here. The pointer sw
        // dies with it.
        machine.reset();
    }
}

TEST_F(KoPuzzleQuitTest, TheSettingsSliderFollowsItsToggleTheBackKeyAndTouchesElsewhere) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    KoPuzzleHudView& hud = Hud();
    IVoButton* settings = hud.SettingsToggleButton();
    // A lambda, not a stored value, because the animation state changes between the checks.
    auto ins = [&] { return hud.SettingsSliderAnimator()->IsAnimating(); };
    ASSERT_FALSE(settings->GetIsOn());
    Frames(30);

    // The back key opens and closes it, and never quits.
    platform::Input::PlayKeyScript({{VoInput::AndroidBackButton},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {},
                                    {VoInput::AndroidBackButton}});
    // The script holds two presses with 29 empty entries between them. At one entry a frame, these
    // two frames take in the first press while the slider is still moving, and the 40 that follow
    // pass the second press at entry 31.
    Frames(2);
    EXPECT_TRUE(settings->GetIsOn());
    EXPECT_TRUE(ins());
    Frames(40);
    EXPECT_FALSE(settings->GetIsOn());
    EXPECT_EQ(ActiveName(), "Turn");

    // A touch on another button closes an open slider.
    Click(settings);
    Frames(1);
    ASSERT_TRUE(settings->GetIsOn());
    Frames(30);
    // The handler is called directly, and no machine runs what it returns, so the chain is
    // disposed here. No frame passes before the next check: the toggle must already be off when
    // the call returns.
    VoYieldInstruction::DisposeChain(turn->DoProcessButtonPointerDown(hud.SpinButton()));
    EXPECT_FALSE(settings->GetIsOn());
    EXPECT_EQ(ActiveName(), "Turn");
}

TEST_F(KoPuzzleQuitTest, InputSentInTheFrameOfASwitchReachesTheNewState) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    auto next = std::make_shared<KoTestTurnState>("Next Turn", Recorder());
    turn->next = next;
    ClearTrace();
    // At the end of the frame in which the old state asked for the switch,
    // as the scripted player sends its events.
    int sent = 0;
    // The hook runs at the end of all three frames, but the counter lets only the first one queue
    // the click, the frame in which the turn's loop asks for the switch.
    const int hook = platform::FrameDriver::AddHook(platform::FrameHook::EndOfFrame, [&] {
        if (sent++ == 0) Queue(Hud().ToggleMusicButton(), platform::PointerEventKind::Click);
    });
    Frames(3);
    // The hook refers to the local counter, so it must be gone before the test returns.
    platform::FrameDriver::RemoveHook(hook);
    // The order matters: the new state starts before it gets the click. An entry "Turn click
    // MusicToggle" would mean that the old state had taken it.
    const KoTrace expected = {"start Next Turn", "Next Turn click MusicToggle"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(ActiveName(), "Next Turn");
}

}  // namespace
