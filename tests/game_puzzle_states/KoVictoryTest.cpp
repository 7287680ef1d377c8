// The victory of a won level: the roll-up view and its animator, the chain
// from the scene load to the puzzle end (gold, star, completion, lives and
// the save), the size classes of the base gold, the move conversion's
// pacing, the Escape rules, the unlock dialog and the placement names.

#include <limits>

#include "KoVictoryTestSupport.h"
#include "engine/core/app/VoApplication.h"
#include "engine/core/app/VoPlayer.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/presentation/VoInput.h"
#include "engine/presentation/VoInvisibleButton.h"
#include "game/dialogs/KoGoalFlashDialog.h"
#include "game/meta/KoGameEventUtil.h"
#include "game/puzzle/states/KoPuzzleStateHelpers.h"
#include "game/puzzle/states/KoStateVictoryConvertMoves.h"
#include "game/puzzle/views/KoGoalList.h"
#include "game/puzzle/views/KoGoalListItem.h"
#include "game/puzzle/views/KoGoldCoinAnimator.h"
#include "platform/engine/AudioLog.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"

namespace {

using RollupState = KoRollupAnimator::AnimationState;

// A HUD number without its group separators.
std::string Digits(std::string text) {
    // The HUD groups its digits but std::to_string does not, so "1,234" has to become "1234"
    // before the two can be compared.
    std::erase(text, ',');
    return text;
}

// Matches whole entries: "ConvertingGoldSmall" alone is not found in a list that holds
// "ConvertingGoldSmall sound".
bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// -- the roll-up view -----------------------------------------------------------------------

// The roll-up scene loaded over an open level, as the victory start loads it.
class KoRollupViewTest : public KoVictoryTest {
protected:
    void SetUp() override {
        KoVictoryTest::SetUp();
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        std::shared_ptr<VoScene> scene = KoStateVictoryStep::RollupScene(false);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // rely on the scene being loaded.
        ASSERT_NE(scene, nullptr);
        // The bundles are yielded before the activation, so the scene is activated after their
        // load has been waited for.
        machine->TryPeekStateStack()->StartLoop(VoCoroutine([scene]() -> VoCoroutineSequence {
                                                    co_yield scene->LoadAssetBundlesSync();
                                                    co_yield scene->LoadSceneAndActivateInOneFrame(false);
                                                }),
                                                "Load roll-up", true);
        // Ten frames are the bound for the load; the loop stops early once the scene is active,
        // and the assertion after it tells a timeout from success.
        for (int i = 0; i < 10 && scene->State() != VoSceneState::Active; ++i) Frames(1);
        ASSERT_EQ(scene->State(), VoSceneState::Active);
        view = scene->FindSceneView<KoRollupDialog>();
        // Drops whatever the load itself started, because the tests below count the sounds from
        // zero.
        platform::AudioLog::Clear();
    }
    void TearDown() override {
        // Lets go of the test's share of the dialog before the base fixture takes the scene down,
        // so that no reference from here outlives it.
        view.reset();
        KoVictoryTest::TearDown();
    }
    // Filled by SetUp after the scene is active and shared by the tests of this fixture as their
    // way to the animator, labels and buttons.
    std::shared_ptr<KoRollupDialog> view;
};

TEST_F(KoRollupViewTest, WakesWithEveryStateRegisteredAndNoGold) {
    ASSERT_NE(view, nullptr);
    // front() is not valid on an empty list; it is evaluated here just when the expectation fails,
    // which means that the list has an entry.
    EXPECT_TRUE(VictoryAssertions().empty()) << VictoryAssertions().front();
    KoRollupAnimator& animator = *view->RollupAnimator();
    // Walks the states by number up to StateCount, so a state added to the enumeration without an
    // animation of its row's name fails here.
    for (int i = 0; i < KoRollupAnimator::StateCount; ++i) {
        const auto state = static_cast<RollupState>(i);
        EXPECT_TRUE(animator.Animation(state).IsValid()) << i;
        EXPECT_EQ(animator.Animation(state).Hash, VoAnimator::StringToHash(KoRollupAnimator::Row(state).Name));
    }
    EXPECT_EQ(KoRollupAnimator::Row(RollupState::ShowVictoryRollup).Name, "ShowVictoryRollup");
    EXPECT_EQ(view->GetNewGoldAmount(), 0);
    // With nothing expected yet, zero gold already counts as complete.
    EXPECT_TRUE(view->HasAllExpectedGold());
    // The close button reaches the controlling state through the view.
    EXPECT_NE(std::find_if(view->Buttons().begin(), view->Buttons().end(),
                           [this](const auto& b) { return b.get() == view->CloseButton(); }),
              view->Buttons().end());
}

TEST_F(KoRollupViewTest, CountsGoldIntoBothLabels) {
    // The comparison is "at least": with 60 expected, 59 is too little, and 61 passes although it
    // overshoots.
    view->AddExpectedGold(60);
    EXPECT_FALSE(view->HasAllExpectedGold());
    view->SetNewGoldAmount(59);
    EXPECT_FALSE(view->HasAllExpectedGold());
    view->SetNewGoldAmount(61);
    EXPECT_TRUE(view->HasAllExpectedGold());
    EXPECT_EQ(view->NewGoldLabel()->GetText(), "61");
    EXPECT_EQ(view->NewGoldLabel2()->GetText(), "61");
    KoGoldCoinAnimator* coin = view->MakeGoldCoin({2.0f, 3.0f, 0.0f});
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->GetSceneObject()->GetPosition(), (platform::Vector3{2.0f, 3.0f, 0.0f}));
    // The coin was made directly by the test and no flight will finish it, so the test removes it
    // at once.
    platform::DestroyImmediate(coin->GetSceneObject());
}

TEST_F(KoRollupViewTest, StartStatePlaysTheSoundAndAnimationAfterTheDelay) {
    KoRollupAnimator& animator = *view->RollupAnimator();
    // At once: the first frame is applied and the sound plays now.
    VoYieldRef<> now = animator.StartState(RollupState::DisplayGoalComplete, 0.0f);
    EXPECT_EQ(animator.GetCurrentAnimationName(), "DisplayGoalComplete");
    auto starts = platform::AudioLog::GetStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].clip, "DisplayGoalComplete sound");
    EXPECT_FLOAT_EQ(starts[0].delay, 0.0f);
    // No coroutine yields this wait, so the test has to give it back by hand; the same goes for
    // the other waits in these tests.
    KoPuzzleStateHelpers::Release(now.Get());

    platform::AudioLog::Clear();
    // After the delay: the sound is not heard before it.
    VoYieldRef<> later = animator.StartState(RollupState::ShowVictoryRollup, 0.25f);
    // The animation is already the current one although its delay still runs; the sound is what
    // the frames below wait for.
    EXPECT_EQ(animator.GetCurrentAnimationName(), "ShowVictoryRollup");
    KoPuzzleStateHelpers::Release(later.Get());
    // At 60 frames a second, 12 frames are 0.2 s, short of the 0.25 s delay, and the 6 that follow
    // make 0.3 s, past it. A different frame length would need other counts.
    Frames(12);
    EXPECT_TRUE(platform::AudioLog::GetStarts().empty());
    Frames(6);
    starts = platform::AudioLog::GetStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].clip, "ShowVictoryRollup sound");
}

TEST_F(KoRollupViewTest, AStateOutsideTheEnumerationPlaysNothing) {
    KoRollupAnimator& animator = *view->RollupAnimator();
    // The cast gives a number that no state has. Lookup, start and queue must each cope with it
    // without a sound or a queued entry.
    const auto outside = static_cast<RollupState>(12);
    VoPlayableAnimation handle;
    std::shared_ptr<VoAudioClip> sound;
    EXPECT_FALSE(animator.StateToAnimation(outside, handle, sound));
    EXPECT_FALSE(handle.IsValid());
    EXPECT_EQ(sound, nullptr);
    VoYieldRef<> wait = animator.StartState(outside, 0.0f);
    // A caller can still yield the result: a wait comes back even when there is nothing to play.
    ASSERT_NE(wait.Get(), nullptr);
    KoPuzzleStateHelpers::Release(wait.Get());
    animator.QueueState(outside);
    EXPECT_TRUE(platform::AudioLog::GetStarts().empty());
    EXPECT_EQ(animator.QueuedAnimationCount(), 0);
}

// -- the chain ------------------------------------------------------------------------------

TEST_F(KoVictoryTest, AWonLevelRunsFromTheRollupToThePuzzleEnd) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    // The first spin takes the life that the victory gives back. Without it there would be no
    // refund to see, as the test of a win before the first spin shows.
    Spin();
    // Set after the spin, so the count starts from a known 3 and the refund must make it 4.
    Player().SetLives(3);
    const int lives = Player().GetLives();
    const int gold = Player().GetGold();
    const int stars = Player().Stars->Value();
    // The lower bound for the award. The exact sum also depends on the moves converted during the
    // victory, so the checks below use "at least".
    const int baseGold = Logic().GetBaseGold();
    // Emptied so that the placements logged can later be compared as a whole list: one entry, no
    // more.
    native::NativeLayer::Instance().ClearCalls();
    ClearTrace();
    turn->next = std::make_shared<KoStateVictoryCelebrationStart>();
    ASSERT_TRUE(RunUntilActive("ShowingGoalCompleted"));
    // The life the attempt took is back at once.
    EXPECT_EQ(Player().GetLives(), lives + 1);

    ASSERT_TRUE(RunUntilReadyToDismiss());
    KoRollupDialog& rollup = Rollup();
    EXPECT_GE(rollup.GetNewGoldAmount(), baseGold);
    // Credited once, before the dismissal: the counted gold and more.
    const int credited = Player().GetGold() - gold;
    // The amount is kept in a variable because the same figure is checked again after the end and
    // once more in the saved record.
    EXPECT_GE(credited, baseGold);
    // The pending award is emptied once paid. Together with the unchanged total after the end,
    // this shows that the dismissal does not pay it a second time.
    EXPECT_EQ(Logic().GoldAward, 0);
    EXPECT_EQ(Player().Stars->Value(), stars + 1);
    EXPECT_EQ(Player().PuzzlesCompleted->Value(), 1);
    EXPECT_EQ(TraceCount("SaveCurrentPlayer"), 1);
    EXPECT_EQ(SdkTexts("logCustomPlacement"), std::vector<std::string>{"level_1_complete"});
    // The HUD counts up from what it had before the roll-up's gold.
    EXPECT_EQ(Digits(MainHud().GoldAmount()->GetText()),
              std::to_string(Player().GetGold() - rollup.GetNewGoldAmount()));
    EXPECT_EQ(MainHud().StarAmount()->GetText(), std::to_string(stars));

    // Counted up while the roll-up leaves.
    Click(rollup.CloseButton());
    for (int i = 0; i < 60; ++i) Frames(1);
    EXPECT_EQ(Digits(MainHud().GoldAmount()->GetText()), std::to_string(Player().GetGold()));
    EXPECT_EQ(MainHud().StarAmount()->GetText(), std::to_string(stars + 1));
    ASSERT_TRUE(RunUntilEnded());
    // The chain has to finish in the screen switch, which carries the new star sentinel as its
    // data; a null cast means that it ended in some other state.
    const auto* sw = dynamic_cast<const KoStateSwitchGameScreen*>(machine->TryPeekStateStack());
    ASSERT_NE(sw, nullptr);
    EXPECT_TRUE(KoIsPuzzleSentinel(sw->DataFromPrevState(), KoPuzzleSentinels::NewStarObject));
    EXPECT_EQ(Player().GetGold(), gold + credited);
    EXPECT_EQ(Player().Stars->Value(), stars + 1);
    EXPECT_TRUE(VictoryAssertions().empty()) << VictoryAssertions().front();

    // The shipped flow binding writes the record on that save; read back, it holds the win.
    VoPlayer& current = VoPlayerManager::Instance().CurrentPlayer();
    VoApplication::SaveCurrentPlayer();
    // A second player object with the same id, authentication flag and type gets its values from
    // the stored record, not from the live player's memory.
    VoPlayer reread(current.PlayerId(), current.Authenticated(), current.PlayerDataType());
    auto* onDisk = reread.GetData<KoPlayerData>();
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->GetGold(), gold + credited);
    EXPECT_EQ(onDisk->Stars->Value(), stars + 1);
    EXPECT_EQ(onDisk->Lives->Value(), lives + 1);
    EXPECT_EQ(onDisk->PuzzlesCompleted->Value(), 1);
}

TEST_F(KoVictoryTest, AWinBeforeTheFirstSpinRefundsNoLife) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    Player().SetLives(3);
    const int lives = Player().GetLives();
    // No Spin() came before, so no life was charged. A refund here would be a gift: 3 must stay 3.
    turn->next = std::make_shared<KoStateVictoryCelebrationStart>();
    ASSERT_TRUE(RunUntilActive("ShowingGoalCompleted"));
    EXPECT_EQ(Player().GetLives(), lives);
}

TEST_F(KoVictoryTest, TheGoalFlashShowsTheMetGoalsAsCompleted) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    // The level's tutorial event: its unseen-variable condition is met, its tap is not.
    Logic().GoalEventName = "FirstTap";
    turn->next = std::make_shared<KoStateVictoryCelebrationStart>();
    ASSERT_TRUE(RunUntilActive("ShowingGoalCompleted"));
    KoGoalList* goals = VoSceneManager::FindSceneView<KoGoalFlashDialogVictory>()->GoalList();
    ASSERT_NE(goals, nullptr);
    // Fatal on purpose: the two indices read below must exist.
    ASSERT_EQ(goals->GetNumberOfGoalItems(), 2);
    // Asks for the item's animation on each call instead of keeping it, since it changes while
    // frames run.
    const auto look = [goals](int index) {
        return goals->GetGoalItemAtIndex(index)->Animator->GetCurrentAnimationName();
    };
    // Once the dialog is up.
    Frames(2);
    EXPECT_EQ(look(0), "GoalItemCompleted");
    EXPECT_NE(look(1), "GoalItemCompleted");
}

TEST_F(KoVictoryTest, TheNeighboursStartTheVictoryByItsId) {
    // The cast gives null when the id yields another kind of state or none at all.
    EXPECT_NE(std::dynamic_pointer_cast<KoStateVictoryCelebrationStart>(
                  KoStandInPuzzleNeighbours().NewState(KoPuzzleStateId::VictoryCelebrationStart, false)),
              nullptr);
}

// One base gold with the converting and awarding animations it must pick; the other sizes must
// stay silent.
struct KoSizeRow {
    int BaseGold;
    const char* Converting;
    const char* Awarding;
};

class KoVictorySizeTest : public KoVictoryTest, public ::testing::WithParamInterface<KoSizeRow> {};

TEST_P(KoVictorySizeTest, TheBaseGoldPicksTheRollupAnimations) {
    const KoSizeRow& row = GetParam();
    // The order matters: write the config, drop the cached assets, then open the level. If the
    // assets stayed loaded, the level could still see the earlier base gold, which the assertion
    // below would catch.
    folders->Persistent("Config/PelloraConfig.voconfig",
                        "{\"BaseGoldForWinningLevel\": " + std::to_string(row.BaseGold) + "}");
    VoAssetDatabase::UnloadAllAssets();
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    ASSERT_EQ(Logic().GetBaseGold(), row.BaseGold);
    platform::AudioLog::Clear();
    turn->next = std::make_shared<KoStateVictoryCelebrationStart>();
    ASSERT_TRUE(RunUntilReadyToDismiss());
    Click(Rollup().CloseButton());
    ASSERT_TRUE(RunUntilEnded());
    // Read after the end, because the log has to cover the whole victory, dismissal included.
    const std::vector<std::string> clips = platform::AudioLog::GetStartedClips();
    for (const char* size : {"Small", "Medium", "Large"}) {
        const std::string converting = std::string("ConvertingGold") + size;
        const std::string awarding = std::string("AwardingGold") + size;
        // Checks both ways. For a base gold of 59, the Small clip must be in the log, and Medium
        // and Large must be missing from it.
        EXPECT_EQ(Contains(clips, converting + " sound"), converting == row.Converting) << converting;
        EXPECT_EQ(Contains(clips, awarding + " sound"), awarding == row.Awarding) << awarding;
    }
}

// 59 and 60 sit on the two sides of the bound between Small and Medium; 110 lies in Large.
INSTANTIATE_TEST_SUITE_P(Bounds, KoVictorySizeTest,
                         ::testing::Values(KoSizeRow{59, "ConvertingGoldSmall", "AwardingGoldSmall"},
                                           KoSizeRow{60, "ConvertingGoldMedium", "AwardingGoldMedium"},
                                           KoSizeRow{110, "ConvertingGoldLarge", "AwardingGoldLarge"}),
                         [](const auto& info) { return std::to_string(info.param.BaseGold); });

TEST(KoVictoryPacingTest, MoveConversionsSpanAtMostTwoSeconds) {
    // The pace is 0.25 s a move until that would exceed two seconds: 8 moves take 8 * 0.25 = 2 s,
    // so from 9 on the two seconds are shared out, 2/9 s and then 2/16 = 0.125 s.
    const std::pair<int, float> rows[] = {{1, 0.25f}, {4, 0.25f}, {8, 0.25f}, {9, 2.0f / 9.0f}, {16, 0.125f}};
    for (const auto& [moves, seconds] : rows)
        EXPECT_FLOAT_EQ(KoStateVictoryConvertMoves::TimePerMove(moves), seconds) << moves;
}

TEST_F(KoVictoryTest, TheRemainingMovesFlyInAtTheirPace) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    // Read before the victory begins, since the conversion uses the moves up.
    const int moves = Logic().MovesRemaining();
    ASSERT_GT(moves, 0);
    turn->next = std::make_shared<KoStateVictoryCelebrationStart>();
    ASSERT_TRUE(RunUntilActive(KoStateVictoryConvertMoves::StateName, 600));
    // Kept to notice when the state is left: the loop below compares the pointer with the active
    // state.
    const auto* convert = dynamic_cast<const KoStateVictoryConvertMoves*>(machine->TryPeekStateStack());
    ASSERT_NE(convert, nullptr);
    std::vector<double> starts;
    for (int i = 0; i < 600 && machine->TryPeekStateStack() == convert; ++i) {
        // Copied on every frame while the state is still active. Once it has been left, the
        // pointer may no longer be followed, so the last copy is what the checks use.
        starts = convert->FlightStarts();
        Frames(1);
    }
    ASSERT_GE(starts.size(), 2u);
    // A move that finds no gem to convert counts down without a flight, so there can be fewer
    // flights than moves.
    EXPECT_LE(static_cast<int>(starts.size()), moves);
    const float pace = KoStateVictoryConvertMoves::TimePerMove(moves);
    // A flight can start only on a frame, so a gap may miss the pace by up to one frame; the small
    // extra absorbs rounding.
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], pace, kFrame + 1e-4);
    EXPECT_EQ(Hud().DisplayedMoveCount(), 0);
}

// Far more moves left than the board has gems to convert (a level file's
// count at its limit): the rest count down within the conversion's two
// seconds, and the win goes on.
TEST_F(KoVictoryTest, MillionsOfMovesLeftCountDownInTheConversionsTime) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    // Set after the level is open and before the victory starts, so the conversion begins with the
    // largest int there is.
    KoGameLogicTestAccess::SetMovesRemaining(Logic(), std::numeric_limits<int>::max());
    turn->next = std::make_shared<KoStateVictoryCelebrationStart>();
    ASSERT_TRUE(RunUntilActive(KoStateVictoryConvertMoves::StateName, 600));
    const auto* convert = dynamic_cast<const KoStateVictoryConvertMoves*>(machine->TryPeekStateStack());
    ASSERT_NE(convert, nullptr);
    std::size_t flights = 0;
    int frames = 0;
    for (; frames < 600 && machine->TryPeekStateStack() == convert; ++frames) {
        flights = convert->FlightStarts().size();
        Frames(1);
    }
    // Fewer than 600 means that the state was left of its own accord and the loop did not just hit
    // its bound.
    EXPECT_LT(frames, 600);
    EXPECT_GE(flights, 1u);
    // Each flight needs a gem of its own, so the number of cells on the board is the ceiling
    // however many moves are left.
    EXPECT_LE(static_cast<int>(flights), KoGameLogic::BoardColumns * KoGameLogic::BoardRows);
    EXPECT_EQ(Hud().DisplayedMoveCount(), 0);
    EXPECT_TRUE(RunUntilReadyToDismiss());
}

TEST(KoVictoryPacingTest, MovesWithoutAPieceCountDownAsManyAsAFrameHolds) {
    // MovesInOneStep() is not given a frame length, so the clock is fixed at 1/60 s, the value the
    // rows are worked out for.
    platform::Time::SetDeltaTime(1.0f / 60.0f);
    struct Row {
        int moves;
        float timePerMove;
        int counted;
    };
    // The count is the frame divided by the time per move, rounded down, at least 1 and at most
    // the moves left. 1200 moves at 0.001 s: 16.67 gives 16; 3 moves at that pace give 3; at 0.25
    // s the quotient is below 1 and gives 1. A time of zero also gives 1.
    for (const Row& row : {Row{1, 0.25f, 1}, Row{9, 2.0f / 9.0f, 1}, Row{120, 2.0f / 120.0f, 1}, Row{1200, 0.001f, 16},
                           Row{3, 0.001f, 3}, Row{5, 0.0f, 1}})
        EXPECT_EQ(KoStateVictoryConvertMoves::MovesInOneStep(row.moves, row.timePerMove), row.counted) << row.moves;
    const int most = std::numeric_limits<int>::max();
    // Two seconds hold 120 such frames, so about most / 120, some 17.9 million, go in one step.
    // The bounds are loose because float cannot hold these numbers exactly.
    const int counted = KoStateVictoryConvertMoves::MovesInOneStep(most, KoStateVictoryConvertMoves::TimePerMove(most));
    EXPECT_GT(counted, most / 200);
    EXPECT_LE(counted, most / 100);
    // The clock is shared by the whole process and this test has no fixture to restore it.
    platform::Time::Reset();
}

// -- dismissal ------------------------------------------------------------------------------

// One frame with the back key pressed, and one after it.
void Escape() {
    // The empty second entry lets the key up again, so that an Escape() right after this one is a
    // new press and not a held key.
    platform::Input::PlayKeyScript({{VoInput::AndroidBackButton}, {}});
    platform::FrameDriver::RunFrames(2, 1.0f / 60.0f);
}

// The game config with every unlock level past the first levels but those
// set to 2 (the level after level 1).
std::string UnlockConfig(const std::vector<std::string>& atTwo) {
    // StartRockets is left out of the boost list on purpose; the BoostNotInTheList case depends on
    // that.
    std::string json = R"({"Boosts": ["StartBurst", "StartBomb"])";
    for (const char* key :
         {"HammerUnlockLevel", "ShifterUnlockLevel", "StartBurstUnlockLevel", "StartSuperwildUnlockLevel",
          "DoubleLaserUnlockLevel", "StartBombUnlockLevel", "StartRocketsUnlockLevel"}) {
        // A name in atTwo that is not one of these keys is passed over silently, so a misspelt one
        // would leave its case without an unlock.
        const bool two = std::find(atTwo.begin(), atTwo.end(), key) != atTwo.end();
        json += std::string(", \"") + key + "\": " + (two ? "2" : "9");
    }
    return json + "}";
}

TEST_F(KoVictoryTest, EscapeDismissesOnlyOnceTheRollupIsShown) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    turn->next = std::make_shared<KoStateVictoryCelebrationStart>();
    // Stops at the first frame of the state, while the panel is still on its way, which is the
    // moment the first Escape needs.
    ASSERT_TRUE(RunUntilActive(KoStateAwardingGold::StateName, 1200));
    // Before the panel is up: nothing.
    Escape();
    ASSERT_NE(AwardingGold(), nullptr);
    EXPECT_FALSE(AwardingGold()->Dismissing());
    ASSERT_TRUE(RunUntilReadyToDismiss());
    Escape();
    // Asked for again after frames have run, as the state could have been left in the meantime.
    ASSERT_NE(AwardingGold(), nullptr);
    EXPECT_TRUE(AwardingGold()->Dismissing());
    // A second Escape during the dismissal changes nothing.
    Escape();
    ASSERT_TRUE(RunUntilEnded());
}

// The quit button and the back key's slider stay usable in the victory: a
// confirmed quit there must not trade the win for the retry offer.
TEST_F(KoVictoryTest, AQuitDuringTheVictoryIsIgnoredAndTheWinIsKept) {
    // The three moments at which the quit is tried; the whole victory is played once for each.
    enum class When { GoalCompleted, AwardingGold, ReadyToDismiss };
    for (When when : {When::GoalCompleted, When::AwardingGold, When::ReadyToDismiss}) {
        SCOPED_TRACE(static_cast<int>(when));
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        Spin();
        Player().SetLives(3);
        const int lives = Player().GetLives();
        const int stars = Player().Stars->Value();
        // What the game-over check sees when the last goal is met.
        Logic().GoalEventName.clear();
        ASSERT_TRUE(Logic().IsWon());
        // The answer is laid ready so that a quit dialog, if one did open, would be confirmed and
        // would show up below as an abandoned level and a lost star.
        puzzle->quitAnswer = std::string("confirm");
        ClearTrace();
        turn->next = std::make_shared<KoStateVictoryCelebrationStart>();
        ASSERT_TRUE(RunUntilActive("ShowingGoalCompleted"));
        if (when != When::GoalCompleted) {
            ASSERT_TRUE(RunUntilActive(KoStateAwardingGold::StateName, 1200));
        }
        if (when == When::ReadyToDismiss) {
            ASSERT_TRUE(RunUntilReadyToDismiss());
        }
        // The back key opens the slider with the quit button (once the
        // roll-up is up, it dismisses it instead).
        if (when != When::ReadyToDismiss) Escape();
        Click(Hud().QuitButton());
        // Something that must not happen needs time to happen: up to 120 frames are run, fewer if
        // the dialog appears.
        for (int i = 0; i < 120 && TraceCount("push dialog quit") == 0; ++i) Frames(1);
        EXPECT_EQ(TraceCount("push dialog quit"), 0);
        ASSERT_TRUE(RunUntilReadyToDismiss());
        Click(Rollup().CloseButton());
        ASSERT_TRUE(RunUntilEnded());
        const auto* sw = dynamic_cast<const KoStateSwitchGameScreen*>(machine->TryPeekStateStack());
        ASSERT_NE(sw, nullptr);
        EXPECT_TRUE(KoIsPuzzleSentinel(sw->DataFromPrevState(), KoPuzzleSentinels::NewStarObject));
        EXPECT_EQ(Player().PuzzlesCompleted->Value(), 1);
        EXPECT_EQ(Player().Stars->Value(), stars + 1);
        EXPECT_EQ(Player().GetLives(), lives + 1);
        // The second argument is the result for a key that was never written, so a missing entry
        // also counts as no abandoned level.
        EXPECT_EQ(Player().LevelPlays->GetDouble("abandons", 0.0), 0.0);
        EXPECT_FALSE(Player().GetPuzzleAbandoned());
        // Gives the next moment a fresh fixture. SetUp runs after the last round too, because the
        // framework calls TearDown once more when the test ends.
        TearDown();
        SetUp();
    }
}

TEST_F(KoVictoryTest, RunningEventsAdvanceOneLevelOnDismissalAndOpenTheirRewards) {
    using Status = KoGameEventUtil::KoEventStatus;
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    KoGameEventUtil::ProcessEventConfigs();
    // Must follow ProcessEventConfigs(), which supplies the events that are picked from here.
    std::vector<KoGameEventUtil::KoEventState*> waiting = KoGameEventUtil::GetEventsByStatus(Status::NotStarted);
    ASSERT_FALSE(waiting.empty());
    KoGameEventUtil::KoEventState& event = *waiting.front();
    // Puts the event by hand where a win matters: running, at level 1, so one victory has to bring
    // it to 2.
    event.Status->SetValue(Status::InProgress);
    event.Progress->SetValue(1);
    ClearTrace();
    turn->next = std::make_shared<KoStateVictoryCelebrationStart>();
    ASSERT_TRUE(RunUntilReadyToDismiss());
    // Shown advancing, not stored before the dismissal.
    EXPECT_EQ(event.Progress->Value(), 1);
    Escape();
    // Pressed while the dismissal is already under way. The event must still advance once, from 1
    // to 2, and open its rewards once.
    Escape();
    ASSERT_TRUE(RunUntilEnded());
    // The shipped content's event rewards its level 2.
    EXPECT_EQ(event.Progress->Value(), 2);
    EXPECT_EQ(TraceCount("rewards level 2"), 1);
}

// The config keys that unlock at level 2 and the dialog that winning level 1 must then open.
struct KoUnlockRow {
    const char* Name;
    std::vector<std::string> AtTwo;
    // The unlock dialog's consumable, or "" for none.
    const char* Opened;
};

class KoVictoryUnlockTest : public KoVictoryTest, public ::testing::WithParamInterface<KoUnlockRow> {};

TEST_P(KoVictoryUnlockTest, TheNextLevelsUnlockOpensItsDialogThenTheEnd) {
    const KoUnlockRow& row = GetParam();
    folders->Persistent("Config/PelloraConfig.voconfig", UnlockConfig(row.AtTwo));
    // As with the base gold, the cached config has to go before the level opens, or the new unlock
    // levels would not be read.
    VoAssetDatabase::UnloadAllAssets();
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    ClearTrace();
    turn->next = std::make_shared<KoStateVictoryCelebrationStart>();
    ASSERT_TRUE(RunUntilReadyToDismiss());
    Click(Rollup().CloseButton());
    ASSERT_TRUE(RunUntilEnded());
    std::vector<std::string> unlocks;
    for (const std::string& entry : trace)
        if (entry.rfind("unlock ", 0) == 0) unlocks.push_back(entry);
    // The whole list is compared, so a second dialog would fail as well: when two unlocks fall on
    // the same level, just one opens. The entry also names the state that opened it.
    if (std::string(row.Opened).empty())
        EXPECT_TRUE(unlocks.empty());
    else
        EXPECT_EQ(unlocks, std::vector<std::string>{std::string("unlock ") + row.Opened + " from KoStateAwardingGold"});
    const auto* sw = dynamic_cast<const KoStateSwitchGameScreen*>(machine->TryPeekStateStack());
    ASSERT_NE(sw, nullptr);
    // Expected in every case: the star is handed on whether or not an unlock dialog came in
    // between.
    EXPECT_TRUE(KoIsPuzzleSentinel(sw->DataFromPrevState(), KoPuzzleSentinels::NewStarObject));
}

// Hammer wins over Shifter when both unlock at once. StartBomb is in the config's boost list and
// opens its dialog; StartRockets is not and opens none.
INSTANTIATE_TEST_SUITE_P(
    Levels, KoVictoryUnlockTest,
    ::testing::Values(KoUnlockRow{"Shifter", {"ShifterUnlockLevel"}, "Shifter"},
                      KoUnlockRow{"HammerBeforeShifter", {"HammerUnlockLevel", "ShifterUnlockLevel"}, "Hammer"},
                      KoUnlockRow{"LegalBoost", {"StartBombUnlockLevel"}, "StartBomb"},
                      KoUnlockRow{"BoostNotInTheList", {"StartRocketsUnlockLevel"}, ""},
                      KoUnlockRow{"Nothing", {}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(KoVictoryTest, OnlySequenceLevelsNameTheirNumberInThePlacement) {
    // Named variables because PlacementNumber() takes a pointer. No spot and a null pointer both
    // give 0, while level 2 gives its own number.
    const KoProgressSpot main = KoProgressSpot::SpotFromLevelNumber(2);
    const KoProgressSpot none = KoProgressSpot::NoSpot();
    EXPECT_EQ(KoStateAwardingGold::PlacementNumber(&main), 2);
    EXPECT_EQ(KoStateAwardingGold::PlacementNumber(&none), 0);
    EXPECT_EQ(KoStateAwardingGold::PlacementNumber(nullptr), 0);
}

}  // namespace
