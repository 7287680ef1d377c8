// The level simulator and the random play it runs: worker counts and names,
// the per-run records under concurrency, reproducibility from a seed, the
// action cap, spins as the only choice and a level lost on loading.

#include <gtest/gtest.h>

#include <boost/json.hpp>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "game/puzzle/simulator/KoLevelSimulator.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "tests/game_config/KoGemContentTestSupport.h"

namespace {

using End = KoRandomPlay::End;

// Blue and red on the board, blue, red and wild in the reels, a goal of
// far more blue gems than a few actions collect; overrides replace keys.
std::string Level(const std::string& overrides = "{}") {
    boost::json::object level = boost::json::parse(R"({
        "LevelName": "Sim", "InitialSpins": 5, "InitialMoves": 6,
        "GemMixTable": {
            "Board": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                      {"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}}]},
            "Reel": {"MixElements": [{"GemGroup": {"Pieces": [{"Prototype": "BlueNormal"}]}},
                                     {"GemGroup": {"Pieces": [{"Prototype": "RedNormal"}]}},
                                     {"Weight": 0.5, "GemGroup": {"Pieces": [{"Prototype": "Wild"}]}}]}},
        "ReelMixNames": ["Reel"], "BoardMixNames": ["Board"],
        "EventTable": {
            "Start": {"Conditions": [{"_type": "LevelStart", "_value": {}}],
                      "Payloads": [{"_type": "QueueGoal", "_value": {"GoalEventName": "Goal1"}}]},
            "Goal1": {"Active": false, "Conditions": [{"_type": "GetGem", "_value": {"Requirement": 5000,
                      "Filter": {"OptionalGoalDisplayGem": {"Pieces": [{"Prototype": "BlueNormal"}]},
                      "RootNode": {"Operator": "Require", "LeftOperand": {"_type": "Tag", "_value": "Blue"}}}}}]}}})")
                                    .as_object();
    const boost::json::value parsed = boost::json::parse(overrides);
    // Replacement works on whole top-level keys, with no merging inside them. An override of
    // "InitialMoves" changes one number, while an override of "EventTable" discards both base
    // events and has to bring its own "Start" and "Goal1".
    for (const auto& [key, value] : parsed.as_object()) level[key] = value;
    return boost::json::serialize(level);
}

// Every reel column holds a missing reel from the start: no shot is legal.
std::string NoReels() {
    // The single pattern row of seven M symbols puts one MissingReel in each of seven columns of
    // the reels when the level starts. Since this replaces the base event table, the goal is
    // queued and defined again here, after the pattern.
    return Level(R"({"PatternTable": {"Blocked": {"SymbolDefinitions": {"M": [{"Z": 0, "GemGroup": {"Pieces":
        [{"Prototype": "MissingReel"}]}}]}, "PatternData": ["MMMMMMM"]}},
        "EventTable": {"Start": {"Conditions": [{"_type": "LevelStart", "_value": {}}], "Payloads": [
            {"_type": "QueuePattern", "_value": {"PatternName": "Blocked", "Phase": "LevelStart", "TargetBoard": "Reels"}},
            {"_type": "QueueGoal", "_value": {"GoalEventName": "Goal1"}}]},
        "Goal1": {"Active": false, "Conditions": [{"_type": "GetGem", "_value": {"Requirement": 5000,
            "Filter": {"RootNode": {"Operator": "Require", "LeftOperand": {"_type": "Tag", "_value": "Blue"}}}}}]}}})");
}

std::shared_ptr<KoConfigLevel> Decoded(const std::string& json) {
    auto level = std::make_shared<KoConfigLevel>("Sim", "Config/Puzzles");
    level->DecodeJson(json, VoValueSource::AppBundle);
    // EXPECT is used because a gtest ASSERT returns without a value, which a function returning a
    // pointer cannot do. A decoding error therefore marks the test failed and prints the JSON, but
    // the level is still handed back and the test goes on.
    EXPECT_EQ(level->DecodeException(), nullptr) << json;
    return level;
}

// Every action and every released tree, as text.
class Transcript : public KoRandomPlay::Observer {
public:
    void OnAction(const KoGameLogic& game, int turn, KoRandomPlay::Action action, VoPointInt2d square) override {
        // The line holds the turn, the action, its square and the moves left as the game reports
        // them during this call, so two transcripts match only if the games agree on all four at
        // every step.
        lines.push_back(std::to_string(turn) + " " + std::string(KoRandomPlay::ActionName(action)) + " " +
                        square.ToString() + " moves " + std::to_string(game.MovesRemaining()));
        actions.push_back(action);
    }
    void OnResults(std::string_view operation, const KoMoveResults& tree) override {
        // An observer must be shown a result tree while it is still usable, so a tree disposed of
        // before this call fails the test. Only the operation's name is kept, not the tree, which
        // leaves nothing pointing at it later.
        EXPECT_FALSE(tree.IsDisposed()) << operation;
        lines.push_back(std::string(operation));
    }
    std::vector<std::string> lines;
    std::vector<KoRandomPlay::Action> actions;
};

class KoLevelSimulatorTest : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        // The game types are registered after the base set-up and before any test body runs, so
        // they are in place when the levels are decoded and the games are built.
        KoRegisterGameTypes();
    }

    // Leaving the seed out keeps MasterSeed empty, and two simulators made that way are expected
    // to draw different game seeds. Passing a seed makes the set of runs repeatable.
    static KoLevelSimulator::Options Options(int runs, int workers, int cap, std::optional<int> seed = std::nullopt) {
        KoLevelSimulator::Options options;
        options.Runs = runs;
        options.Workers = workers;
        options.ActionCap = cap;
        options.MasterSeed = seed;
        options.GameSettings = KoGameLogic::Settings{};
        return options;
    }

    static KoLevelSimulator::Records Run(const std::string& json, const KoLevelSimulator::Options& options) {
        KoLevelSimulator simulator(Decoded(json), options);
        // The records are read only after the workers have finished. They are returned by value,
        // so they outlive the simulator, which is destroyed at the end of this helper.
        simulator.Wait();
        simulator.CheckSimulations();
        return simulator.GetRecords();
    }
};

TEST(KoLevelSimulatorWorkers, OneWorkerPerProcessorButOneAndAtLeastOne) {
    // The count is the processors less one, with a floor of one: 8 gives 7, while 2 and 1 both
    // give 1. The 0 case matters because the argument is unsigned, and a plain 0 - 1 would wrap to
    // a huge number.
    const std::pair<unsigned, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {8, 7}, {16, 15}};
    for (const auto& [processors, workers] : cases) {
        EXPECT_EQ(KoLevelSimulator::WorkerCountFor(processors), workers) << processors << " processors";
    }
}

TEST_F(KoLevelSimulatorTest, SevenWorkersAreNamedInOrderAndShareTheRuns) {
    KoLevelSimulator simulator(Decoded(Level()), Options(KoLevelSimulator::TotalRuns, 7, 40));
    simulator.Wait();
    const std::vector<std::string> expected = {"SimulatorWorker0", "SimulatorWorker1", "SimulatorWorker2",
                                               "SimulatorWorker3", "SimulatorWorker4", "SimulatorWorker5",
                                               "SimulatorWorker6"};
    EXPECT_EQ(simulator.WorkerNames(), expected);
    // The current worker name belongs to the calling thread. The test's own thread is no worker,
    // so it reads an empty name even though seven named workers have run.
    EXPECT_TRUE(KoLevelSimulator::CurrentWorkerName().empty());

    const KoLevelSimulator::Records records = simulator.GetRecords();
    EXPECT_EQ(records.RunsCompleted, 50);
    EXPECT_EQ(records.RunsRemaining, 0);
    // One write per slot shows that no two workers took the same run and that none was skipped. A
    // total of 50 alone would miss one slot written twice beside another left empty.
    EXPECT_EQ(records.SlotWrites, std::vector<int>(50, 1));
    // How many runs each worker gets depends on thread scheduling, so only the sum is fixed. A
    // worker with no runs at all is acceptable here.
    int byWorkers = 0;
    for (int runs : records.RunsPerWorker) byWorkers += runs;
    EXPECT_EQ(byWorkers, 50);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        const End ending = records.Endings[static_cast<std::size_t>(i)];
        // Stalled and Failed are left out on purpose: this level loads and can be played, so
        // either ending would mean that something went wrong in a run.
        EXPECT_TRUE(ending == End::Won || ending == End::Lost || ending == End::ActionCap);
        EXPECT_EQ(records.Successes[static_cast<std::size_t>(i)], ending == End::Won);
        // The level starts with six moves and is not lost on loading, so at least one action is
        // taken. The upper bound is the cap of 40 passed above.
        EXPECT_GE(records.MovesTaken[static_cast<std::size_t>(i)], 1);
        EXPECT_LE(records.MovesTaken[static_cast<std::size_t>(i)], 40);
    }
}

TEST_F(KoLevelSimulatorTest, OneWorkerWithASeedRepeatsItsFiguresAndTheClockVariesThem) {
    // With a single worker the runs fill the slots in the same order each time, so the vectors can
    // be compared element by element. With several workers the order may differ, and a comparison
    // has to ignore it.
    const auto options = Options(12, 1, 40, 1234);
    const KoLevelSimulator::Records first = Run(Level(), options);
    const KoLevelSimulator::Records second = Run(Level(), options);
    EXPECT_EQ(first.Successes, second.Successes);
    EXPECT_EQ(first.MovesTaken, second.MovesTaken);
    EXPECT_EQ(first.SpinsLeft, second.SpinsLeft);
    EXPECT_EQ(first.GameSeeds, second.GameSeeds);

    const KoLevelSimulator::Records clockA = Run(Level(), Options(4, 2, 40));
    const KoLevelSimulator::Records clockB = Run(Level(), Options(4, 2, 40));
    // Sets drop the order in which the two workers finished, so a difference here means that
    // different seeds were drawn and not merely that the same seeds landed in other slots.
    EXPECT_NE(std::set<int>(clockA.GameSeeds.begin(), clockA.GameSeeds.end()),
              std::set<int>(clockB.GameSeeds.begin(), clockB.GameSeeds.end()));
}

TEST_F(KoLevelSimulatorTest, TheActionCapEndsRunsThatCannotEnd) {
    // Eight actions can neither use up 70 moves nor collect 5000 blue gems, so the cap is the one
    // ending left. MovesTaken then reads 8 in all six runs, since it counts actions.
    const KoLevelSimulator::Records records = Run(Level(R"({"InitialMoves": 70})"), Options(6, 2, 8));
    EXPECT_EQ(records.CappedRuns(), 6);
    EXPECT_EQ(records.MovesTaken, std::vector<int>(6, 8));
    EXPECT_EQ(records.Wins(), 0);
}

TEST_F(KoLevelSimulatorTest, ALevelLostOnLoadingRecordsNoActionsAndItsSpins) {
    const KoLevelSimulator::Records records = Run(Level(R"({"InitialMoves": 0})"), Options(5, 2, 40));
    EXPECT_EQ(records.RunsCompleted, 5);
    EXPECT_EQ(records.MovesTaken, std::vector<int>(5, 0));
    // The first 5 is the number of runs and the second the level's InitialSpins: a game lost
    // before its first action still has every spin it started with.
    EXPECT_EQ(records.SpinsLeft, std::vector<int>(5, 5));
    EXPECT_EQ(records.Endings, std::vector<End>(5, End::Lost));
    EXPECT_EQ(records.Wins(), 0);
}

TEST_F(KoLevelSimulatorTest, NoRunsAndAnUnloadableLevelStillEnd) {
    // With nothing to hand out, the three workers must still finish, or the wait inside Run would
    // block for good.
    EXPECT_EQ(Run(Level(), Options(0, 3, 40)).RunsCompleted, 0);
    // A level without mixes or events loads, a null level does not: each run
    // takes its slot as failed.
    KoLevelSimulator broken(nullptr, Options(3, 2, 40));
    broken.Wait();
    const KoLevelSimulator::Records records = broken.GetRecords();
    // A failed run counts as completed, so the total reaches 3 and the wait ends.
    // CheckSimulations, which Run calls, is not called on this simulator.
    EXPECT_EQ(records.RunsCompleted, 3);
    EXPECT_EQ(records.Endings, std::vector<End>(3, End::Failed));
}

TEST_F(KoLevelSimulatorTest, WithNoLegalShotEveryChoiceIsASpin) {
    // One generator first supplies the game's seed and then makes the choices during play, so the
    // value 3 fixes both. Drawing anything in between would change the play.
    VoRandomGenerator random(3);
    std::unique_ptr<KoGameLogic> game =
        KoRandomPlay::NewGame(Decoded(NoReels()), KoRandomPlay::DrawNonNegative(random), KoGameLogic::Settings{});
    // These two checks are what give the test its meaning: a spin must be possible and no shot
    // legal, otherwise five spins in a row could come from chance.
    ASSERT_TRUE(game->CanSpin());
    ASSERT_TRUE(game->GetLegalMoves(true).empty());
    Transcript transcript;
    // The cap of five is reached before the run counts as stalled, so the ending is ActionCap. The
    // same level with a cap of 50 ends as Stalled instead.
    const KoRandomPlay::Outcome outcome = KoRandomPlay::PlayToEnd(*game, random, 5, &transcript);
    EXPECT_EQ(outcome.Actions, 5);
    EXPECT_EQ(outcome.Ending, End::ActionCap);
    EXPECT_EQ(transcript.actions, std::vector<KoRandomPlay::Action>(5, KoRandomPlay::Action::Spin));
}

// Run i is played with the master's i-th draw, whichever worker takes it.
TEST_F(KoLevelSimulatorTest, TheSameSeedGivesTheSameRunsOnAnyNumberOfWorkers) {
    constexpr int kRuns = 14;
    VoRandomGenerator master(77);
    std::multiset<int> expectedSeeds;
    for (int i = 0; i < kRuns; ++i) {
        // Seeds are derived in two steps: the master's draw seeds a run's own generator, and the
        // first draw of that generator is the game seed. The simulator must draw in this same
        // order for the sets to match.
        VoRandomGenerator run(KoRandomPlay::DrawNonNegative(master));
        expectedSeeds.insert(KoRandomPlay::DrawNonNegative(run));
    }
    std::multiset<std::tuple<int, bool, int, int, End>> reference;
    // The one-worker pass has to come first because it fills the reference for the others.
    // Fourteen workers is the extreme of one worker for each run.
    for (int workers : {1, 2, 4, 14}) {
        SCOPED_TRACE(workers);
        const KoLevelSimulator::Records records = Run(Level(), Options(kRuns, workers, 40, 77));
        // ASSERT stops here on a short count, since the loop below indexes the record vectors up
        // to kRuns.
        ASSERT_EQ(records.RunsCompleted, kRuns);
        EXPECT_EQ(std::multiset<int>(records.GameSeeds.begin(), records.GameSeeds.end()), expectedSeeds);
        // Each tuple keeps the figures of one run together, so figures mixed up between two runs
        // would show, while the multiset ignores which slot a run landed in.
        std::multiset<std::tuple<int, bool, int, int, End>> runs;
        for (std::size_t i = 0; i < static_cast<std::size_t>(kRuns); ++i)
            runs.emplace(records.GameSeeds[i], records.Successes[i], records.MovesTaken[i], records.SpinsLeft[i],
                         records.Endings[i]);
        if (workers == 1) reference = runs;
        EXPECT_EQ(runs, reference);
    }
}

// Spins that never bring a legal shot end the run as stalled, apart from
// the action cap.
TEST_F(KoLevelSimulatorTest, SpinsInARowWithoutALegalShotEndTheRunAsStalled) {
    VoRandomGenerator random(3);
    std::unique_ptr<KoGameLogic> game =
        KoRandomPlay::NewGame(Decoded(NoReels()), KoRandomPlay::DrawNonNegative(random), KoGameLogic::Settings{});
    const KoRandomPlay::Outcome outcome = KoRandomPlay::PlayToEnd(*game, random, 50);
    EXPECT_EQ(outcome.Ending, End::Stalled);
    // The run stops at exactly StallSpins actions, well before the cap of 50, which shows that the
    // stall rule and not the cap ended it.
    EXPECT_EQ(outcome.Actions, KoRandomPlay::StallSpins);
    EXPECT_FALSE(outcome.Won);

    const KoLevelSimulator::Records records = Run(NoReels(), Options(4, 2, 50));
    EXPECT_EQ(records.StalledRuns(), 4);
    EXPECT_EQ(records.CappedRuns(), 0);
}

// Steel across the top row: no shot is ever legal, so every spin tries and
// undoes refill after refill. The undone gems go back to the arena.
TEST_F(KoLevelSimulatorTest, UndoneSpinRefillsDoNotGrowTheArena) {
    const std::string json = Level(R"({"PatternTable": {"Lid": {"SymbolDefinitions": {"S": [{"Z": 0, "GemGroup":
        {"Pieces": [{"Prototype": "Steel"}]}}]}, "PatternData": ["SSSSSSS"]}},
        "EventTable": {"Start": {"Conditions": [{"_type": "LevelStart", "_value": {}}], "Payloads": [
            {"_type": "QueuePattern", "_value": {"PatternName": "Lid", "Phase": "LevelStart"}},
            {"_type": "QueueGoal", "_value": {"GoalEventName": "Goal1"}}]},
        "Goal1": {"Active": false, "Conditions": [{"_type": "GetGem", "_value": {"Requirement": 5000,
            "Filter": {"RootNode": {"Operator": "Require", "LeftOperand": {"_type": "Tag", "_value": "Blue"}}}}}]}}})");
    std::unique_ptr<KoGameLogic> game = KoRandomPlay::NewGame(Decoded(json), 5, KoGameLogic::Settings{});
    ASSERT_TRUE(game->GetLegalMoves(true).empty());
    // One spin is made and disposed of before the counts are taken, so that whatever the first
    // spin adds to the arena is not charged to the eight measured ones.
    game->SpinReels()->Dispose();
    const int groups = game->Arena().GroupCount();
    const int pieces = game->Arena().PieceCount();
    constexpr int kSpins = 8;
    for (int i = 0; i < kSpins; ++i) game->SpinReels()->Dispose();
    // Each kept spin leaves the reel gems it spun away, named by its tree.
    const int reels = game->Reels().Dimensions().X;
    // The allowance is one group and one piece per reel column for each spin: with seven columns,
    // 8 * 7 = 56. Refills that were tried and undone must add nothing beyond that, however many
    // there were.
    EXPECT_LE(game->Arena().GroupCount() - groups, kSpins * reels);
    EXPECT_LE(game->Arena().PieceCount() - pieces, kSpins * reels);
    EXPECT_LE(game->Arena().LiveGroupCount(), game->Arena().GroupCount());
}

TEST_F(KoLevelSimulatorTest, RandomPlayIsFixedByTheSeedAndWatchingChangesNothing) {
    const auto level = Decoded(Level());
    auto play = [&](int seed, KoRandomPlay::Observer* observer) {
        VoRandomGenerator random(seed);
        std::unique_ptr<KoGameLogic> game =
            KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), KoGameLogic::Settings{});
        EXPECT_TRUE(game->AnalyticsDisabled());
        EXPECT_FALSE(game->ReallyPlaying);
        const KoRandomPlay::Outcome outcome = KoRandomPlay::PlayToEnd(*game, random, 40, observer);
        // The last figure is one more draw from the generator after play has ended. It differs if
        // a game or its observer used even one extra random number, though the other figures might
        // still agree.
        return std::to_string(outcome.Actions) + " " + std::to_string(outcome.MovesLeft) + " " +
               std::to_string(outcome.SpinsLeft) + " " + std::to_string(random.Range(0, 1000000));
    };
    Transcript first;
    Transcript again;
    Transcript other;
    const std::string watched = play(21, &first);
    EXPECT_EQ(play(21, &again), watched);
    EXPECT_EQ(again.lines, first.lines);
    // Playing with no observer must give the same figures, the extra draw included, so watching
    // takes nothing from the generator.
    EXPECT_EQ(play(21, nullptr), watched);
    EXPECT_NE(play(22, &other), watched);
    // Two empty transcripts would also compare equal, so this makes sure that the comparison above
    // had actions to compare.
    EXPECT_FALSE(first.actions.empty());
}

}  // namespace
