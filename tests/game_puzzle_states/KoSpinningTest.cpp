// The reel spin: the level's price is charged on the first spin only, the
// new groups appear with one stagger wait per column, each flicker never
// shows a colour twice in a row nor ends on the piece's own colour, the
// full-spin sound comes once the last column is placed, and the spin hands over
// to the reel laser check.

#include <algorithm>
#include <set>

#include "KoPuzzleStatesTestSupport.h"
#include "game/backend/KoAnalytics.h"
#include "game/config/KoConsumable.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/results/KoMoveResultsGemCreated.h"
#include "game/puzzle/states/KoStateSpinning.h"
#include "game/puzzle/states/KoStateWaitingForAction.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoReelSpringController.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioLog.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace {

using Tag = KoGemPiece::Tag;

class KoPowerupEvents final : public IKoAnalyticsSink {
public:
    void Send(const std::string& eventName, const std::string& payloadJson) override {
        if (eventName == KoAnalytics::PowerupRemovedEvent) removed.push_back(payloadJson);
    }
    std::vector<std::string> removed;
};

// The rules' spin with a second created result for the first new piece's
// column: a group with two created pieces.
class KoSpinWithSecondPiece final : public KoStateSpinning {
protected:
    KoMoveResults* TakeSpinResults() override {
        KoMoveResults* root = KoStateSpinning::TakeSpinResults();
        if (root == nullptr) return nullptr;
        for (int c = 0; c < root->GetNumberOfResultingActions(); ++c)
            if (const auto* first = root->ResultingAction(c)->As<KoMoveResultsGemPieceCreated>()) {
                auto* second = KoMoveResultsGemPieceCreated::GetFromPool(0.0f, first->Initiator, first->InitialPosition,
                                                                         first->CreatedPiece(), first->OwnerGroup(),
                                                                         first->IndexInGroup, nullptr);
                second->SourceMix = first->SourceMix;
                root->AddResultingAction(second);
                break;
            }
        return root;
    }
};

class KoSpinningTest : public KoPuzzleStatesTest {
protected:
    void SetUp() override {
        KoPuzzleStatesTest::SetUp();
        platform::Random::Reset();
    }
    void TearDown() override {
        KoAnalytics::Instance()->SetSink(nullptr);
        platform::Random::Reset();
        KoPuzzleStatesTest::TearDown();
    }
    // Runs the spin from the turn state until the next turn state is active.
    void RunSpin(std::shared_ptr<KoStateSpinning> spin, int maxFrames = 600) {
        turn->next = spin;
        ASSERT_TRUE(RunUntilActive(KoStateSpinning::StateName));
        ASSERT_TRUE(RunUntilActive("Turn", maxFrames));
    }
    static std::set<int> CreatedColumns(KoGameLogic& logic) {
        std::set<int> columns;
        for (int x = 0; x < logic.Reels().Dimensions().X; ++x)
            if (logic.Reels().GetGemAt(x, 0, 0) != nullptr) columns.insert(x);
        return columns;
    }
};

TEST_F(KoSpinningTest, TheFirstSpinChargesALifeAndEachEnabledBoostLaterSpinsNothing) {
    struct Row {
        const char* Name;
        std::vector<ConsumableType> Boosts;
    };
    const Row rows[] = {{"no boost", {}}, {"two boosts", {ConsumableType::StartBurst, ConsumableType::StartRockets}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // The last shipped level; its file name is not in lower case.
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(5));
        ASSERT_EQ(Logic().CurrentSpot()->LevelNumber(), 5);
        ASSERT_FALSE(Logic().HasPerformedOneSpin());
        for (ConsumableType type : row.Boosts) {
            Player().AddPowerups(type, 3, "test", "", true, nullptr, 0);
            Player().EnableBoost(type, true);
        }
        auto events = std::make_shared<KoPowerupEvents>();
        KoAnalytics::Instance()->SetSink(events);
        const int lives = Player().GetLives();
        std::vector<int> stock;
        for (ConsumableType type : row.Boosts) stock.push_back(Player().GetPowerupTotal(type));

        RunSpin(std::make_shared<KoStateSpinning>());
        EXPECT_TRUE(Logic().HasPerformedOneSpin());
        EXPECT_EQ(Player().GetLives(), lives - 1);
        for (std::size_t i = 0; i < row.Boosts.size(); ++i)
            EXPECT_EQ(Player().GetPowerupTotal(row.Boosts[i]), stock[i] - 1);
        ASSERT_EQ(events->removed.size(), row.Boosts.size());
        std::string key = Logic().CurrentSpot()->GetConfigFileName();
        ASSERT_EQ(key, "Level5");
        for (const std::string& payload : events->removed) {
            EXPECT_NE(payload.find("\"location\":\"level5\",\"level_key\":\"level5\""), std::string::npos) << payload;
        }

        // Later spins of the level are free.
        RunSpin(std::make_shared<KoStateSpinning>());
        EXPECT_EQ(Player().GetLives(), lives - 1);
        for (std::size_t i = 0; i < row.Boosts.size(); ++i)
            EXPECT_EQ(Player().GetPowerupTotal(row.Boosts[i]), stock[i] - 1);
        EXPECT_EQ(events->removed.size(), row.Boosts.size());
        for (ConsumableType type : row.Boosts) Player().EnableBoost(type, false);
        KoAnalytics::Instance()->SetSink(nullptr);
        machine.reset();
    }
}

TEST_F(KoSpinningTest, EachColumnWaitsOnceAndEveryShownPieceFlickersWithoutRepeatsNorItsOwnColour) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    KoReelView& reels = *VoSceneManager::FindSceneView<KoReelView>();
    reels.SpinStaggerInterval = 0.1f;
    auto spin = std::make_shared<KoSpinWithSecondPiece>();
    const double start = platform::Time::GetTime();
    RunSpin(spin);
    const std::set<int> columns = CreatedColumns(Logic());
    ASSERT_FALSE(columns.empty());
    // The extra created result of a column waits no more.
    EXPECT_EQ(spin->StaggerWaits(), static_cast<int>(columns.size()));
    EXPECT_GE(platform::Time::GetTime() - start, 0.1 * static_cast<double>(columns.size()) - 1e-3);
    // Every new group is on the reels, its spring loaded.
    for (int x : columns) {
        EXPECT_NE(reels.GetViewForGemAt({x, 0, 0}, Logic().Reels().GetGemAt(x, 0, 0)), nullptr);
        EXPECT_EQ(reels.GetSpringControllerAt(x)->CurrentState(), KoReelSpringController::SpringState::Loaded);
    }
    // A flicker runs for each created result whose group view shows its
    // bottom piece (the screen's fixture views may show none).
    const int changes = VoSceneManager::FindSceneView<KoReelView>()->NumberOfSpinChanges;
    for (const KoStateSpinning::Flicker& flicker : spin->Flickers()) {
        ASSERT_EQ(static_cast<int>(flicker.Shown.size()), changes);
        for (std::size_t i = 1; i < flicker.Shown.size(); ++i) EXPECT_NE(flicker.Shown[i], flicker.Shown[i - 1]);
        EXPECT_NE(flicker.Shown.back(), flicker.Final);
    }
    // The hand-over: the reel laser check, with no data.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "new KoStateCheckingReelLaser"), trace.end());
}

// A mix's colours are collected once a spin, however many of its pieces
// flicker: a tall group's flickers would each read the whole mix.
TEST_F(KoSpinningTest, EachMixsColoursAreCollectedOnceASpin) {
    KoPuzzleSceneFixtures::InstallPieceViews();
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    auto spin = std::make_shared<KoSpinWithSecondPiece>();
    RunSpin(spin);
    // The second created result flickers on the mix of the first.
    ASSERT_GE(spin->Flickers().size(), 2u);
    EXPECT_LT(spin->ColourCollections(), static_cast<int>(spin->Flickers().size()));
    EXPECT_GE(spin->ColourCollections(), 1);
}

TEST_F(KoSpinningTest, TheFullSpinSoundPlaysOnceTheLastColumnIsPlacedAndNoneWithoutAClip) {
    for (const bool withClip : {true, false}) {
        SCOPED_TRACE(withClip ? "with a clip" : "without");
        OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
        KoReelView& reels = *VoSceneManager::FindSceneView<KoReelView>();
        reels._spinFullyCompleteAudio = nullptr;
        if (withClip) {
            reels._spinFullyCompleteAudio = std::make_shared<VoAudioClip>("SpinDone");
            reels._spinFullyCompleteAudio->AddSubClip(std::make_shared<platform::AudioClip>("SpinDone", 1.0f));
        }
        reels.SpinStaggerInterval = 0.1f;
        platform::AudioLog::Clear();
        const int begin = platform::Time::GetFrameCount();
        RunSpin(std::make_shared<KoStateSpinning>());
        const int columns = static_cast<int>(CreatedColumns(Logic()).size());
        std::vector<platform::AudioLogEntry> starts;
        for (const platform::AudioLogEntry& entry : platform::AudioLog::GetStarts())
            if (entry.clip == "SpinDone") starts.push_back(entry);
        if (!withClip) {
            EXPECT_TRUE(starts.empty());
        } else {
            ASSERT_EQ(starts.size(), 1u);
            EXPECT_GE(starts[0].frame, begin + static_cast<int>(0.1f * static_cast<float>(columns) / kFrame) - 2);
            EXPECT_LE(starts[0].frame, platform::Time::GetFrameCount());
        }
        machine.reset();
    }
}

TEST_F(KoSpinningTest, ASpinPressedInTheWaitingStateReachesTheReelLaserCheck) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    puzzle->states[KoPuzzleStateId::Spinning] = [] { return std::make_shared<KoStateSpinning>(); };
    turn->next = std::make_shared<KoStateWaitingForAction>();
    ASSERT_TRUE(RunUntilActive(KoStateWaitingForAction::StateName));
    ASSERT_TRUE(Logic().CanSpin());
    ClearTrace();
    platform::EventSystem::Send(*Hud().SpinButton()->GetButtonSceneObject(), platform::PointerEventKind::Down, {});
    ASSERT_TRUE(RunUntilActive("Turn", 300));
    EXPECT_TRUE(Logic().HasPerformedOneSpin());
    EXPECT_FALSE(CreatedColumns(Logic()).empty());
    const KoTrace expected = {"present UIAction", "new KoStateSpinning", "new KoStateCheckingReelLaser", "start Turn"};
    EXPECT_EQ(trace, expected);
}

TEST(KoSpinningFlicker, TheSequenceTakesTheQueuedDrawsFromTheLastEntryBack) {
    struct Row {
        const char* Name;
        int Changes, Used, Final;
        std::vector<float> Draws;
        std::vector<int> Expected;
    };
    const Row rows[] = {
        // With two colours every draw is 0: the flicker alternates and ends on the other one.
        {"two colours", 4, 2, 0, {}, {0, 1, 0, 1}},
        {"two colours, final 1", 3, 2, 1, {}, {0, 1, 0}},
        // k = floor(u * 2), then one up when it reaches the entry after it.
        {"three colours", 3, 3, 1, {0.0f, 0.99f, 0.5f}, {1, 2, 0}},
        {"one change", 1, 5, 4, {0.99f}, {3}},
        {"one colour", 3, 1, 0, {}, {}},
        {"no changes", 0, 4, 0, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        platform::Random::Reset();
        platform::Random::QueueValues(row.Draws);
        EXPECT_EQ(KoStateSpinning::FlickerSequence(row.Changes, row.Used, row.Final), row.Expected);
    }
    platform::Random::Reset();
}

TEST(KoSpinningFlicker, NoEntryRepeatsAndTheLastIsNeverTheFinalIndex) {
    platform::Random::InitState(7);
    for (int used = 2; used <= 7; ++used)
        for (int final = 0; final < used; ++final)
            for (int round = 0; round < 20; ++round) {
                const std::vector<int> sequence = KoStateSpinning::FlickerSequence(6, used, final);
                ASSERT_EQ(sequence.size(), 6u);
                for (std::size_t i = 0; i < sequence.size(); ++i) {
                    ASSERT_GE(sequence[i], 0);
                    ASSERT_LT(sequence[i], used);
                    if (i > 0) {
                        ASSERT_NE(sequence[i], sequence[i - 1]);
                    }
                }
                ASSERT_NE(sequence.back(), final);
            }
    platform::Random::Reset();
}

TEST(KoSpinningFlicker, TheFinalIndexIsThePiecesFirstUsedColourOrZero) {
    const std::vector<Tag> used = {Tag::Green, Tag::Red, Tag::Yellow};
    struct Row {
        const char* Name;
        std::vector<Tag> Tags;
        int Expected;
    };
    const Row rows[] = {{"red", {Tag::Red}, 1},
                        {"yellow", {Tag::Yellow}, 2},
                        {"red and green: the list's order", {Tag::Red, Tag::Green}, 0},
                        {"a colour not used", {Tag::Blue}, 0},
                        {"no colour", {}, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        KoGemPiece piece;
        for (Tag tag : row.Tags) piece.AddTag(tag);
        EXPECT_EQ(KoStateSpinning::FinalIndex(used, piece), row.Expected);
    }
}

}  // namespace
