// Whole games of the shipped levels played with random legal actions through
// the turn operations in the order the turn pipeline calls them, checking
// after every action that the boards, counters and result trees are sound,
// that a seed replays the same game, and that lookahead copies leave the
// live game alone.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>
#include <unistd.h>

#include "engine/config/files/VoAssetDatabase.h"
#include "engine/config/files/VoConfigLayerLoader.h"
#include "engine/core/app/VoPlayerManager.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/level/KoGameEvent.h"
#include "game/puzzle/level/KoLevelDefinition.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/results/KoMoveResults.h"
#include "platform/engine/Application.h"
#include "platform/engine/PackagedContent.h"
#include "platform/engine/Preferences.h"
#include "tests/game_puzzle/KoContentRulesTestSupport.h"

namespace {

// Each case plays one level twice from the same seed and compares text snapshots taken after
// loading, after each completed action and after a won game's victory sequence. The fixture points
// the engine's global services at a private folder and loads a game. A player object then picks
// actions with its own generator and runs each through its follow-up steps, verifying and
// disposing the result trees as it goes. Only the first of the two runs also plays on lookahead
// copies, so any trace they leave in the live game shows up as a difference in the replay too.
constexpr int kActionCap = 80;
// Spins in a row that leave no legal shot: the board is starved (for example
// immobile obstacles across the top row) and random play cannot end the game.
constexpr int kStallSpins = 6;
// Drop, laser and post-move rounds of one turn; far more means a loop that never settles.
constexpr int kSettleCap = 60;

// Supplies the players the manager creates, each with KoPlayerData as its data type.
class GameMain : public IVoPlayerCreator {
public:
    std::unique_ptr<VoPlayer> CreatePlayerWithId(const std::string& playerId, bool authenticated) override {
        return std::make_unique<VoPlayer>(playerId, authenticated, VoPlayerDataType::Of<KoPlayerData>());
    }
};

// The visible state of a game: every stack of both boards, the counters, the
// goal chain and the generator's next draw.
// A lookahead copy starts with no move count, so copies compare without it.
std::string Dump(const KoGameLogic& logic, bool withMoves = true) {
    std::ostringstream text;
    for (const KoBoard* board : {&logic.Board(), &logic.Reels()}) {
        for (int x = 0; x < board->Dimensions().X; ++x) {
            for (int y = 0; y < board->Dimensions().Y; ++y) {
                for (const KoBoard::GemGroupWithZ& entry : board->GetGemsInSquare(x, y)) {
                    text << x << "," << y << "," << entry.Z << ":";
                    // A null group still leaves its coordinates in the text. The dump shows it
                    // rather than crashing, and ExpectSoundBoards is what reports it.
                    if (entry.Gem == nullptr) continue;
                    for (const KoGemPiece* piece : entry.Gem->Pieces()) {
                        if (piece == nullptr) continue;
                        text << piece->DebugIdentifier << "/" << piece->ExtraHits << "/" << piece->TimeUntilAction
                             << " ";
                    }
                }
            }
        }
        text << "|";
    }
    // The draw comes from a local generator built from the game's state, so taking a dump does not
    // advance the game's own sequence. Games that look alike but would draw differently next
    // therefore still compare as different.
    VoRandomGenerator probe(logic.RandomState());
    if (withMoves) text << logic.MovesRemaining() << " ";
    text << logic.SpinsRemaining() << " " << logic.GoalEventName << " " << logic.NextGoalEventName << " "
         << probe.value();
    return text.str();
}

// Every square of both boards names live groups of the game's own arena, at
// most one per layer, each holding only pieces of that arena, and no piece
// stands in two groups.
void ExpectSoundBoards(const KoGameLogic& logic, const std::string& where, bool isCopy = false) {
    std::unordered_set<const KoGemGroup*> groups;
    std::unordered_set<const KoGemPiece*> pieces;
    for (const KoGemGroup& group : logic.Arena().Groups()) groups.insert(&group);
    for (const KoGemPiece& piece : logic.Arena().Pieces()) pieces.insert(&piece);
    std::unordered_set<const KoGemPiece*> placed;
    std::unordered_set<const KoGemGroup*> seenGroups;
    for (const KoBoard* board : {&logic.Board(), &logic.Reels()}) {
        for (int x = 0; x < board->Dimensions().X; ++x) {
            for (int y = 0; y < board->Dimensions().Y; ++y) {
                // Fresh for each square, because the same layer number may be used again on other
                // squares. Layers 0 and 1 on one square pass, while 0 twice fails.
                std::unordered_set<int> layers;
                for (const KoBoard::GemGroupWithZ& entry : board->GetGemsInSquare(x, y)) {
                    const std::string square =
                        where + " at " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(entry.Z);
                    ASSERT_NE(entry.Gem, nullptr) << square;
                    EXPECT_TRUE(layers.insert(entry.Z).second) << "two groups in one layer " << square;
                    // Membership is tested by pointer value before the group is dereferenced, so a
                    // pointer to a group that is gone is reported instead of being read. The piece
                    // check further down follows the same order.
                    ASSERT_TRUE(groups.count(entry.Gem) == 1) << "a group of another arena " << square;
                    EXPECT_GT(entry.Gem->GetPieceCount(), 0) << "an empty group " << square;
                    // A group covering several squares is met once per square.
                    if (!seenGroups.insert(entry.Gem).second) continue;
                    for (const KoGemPiece* piece : entry.Gem->Pieces()) {
                        ASSERT_NE(piece, nullptr) << square;
                        ASSERT_TRUE(pieces.count(piece) == 1) << "a piece of another arena " << square;
                        // Because each group's pieces are walked just once, a failed insert means
                        // the piece is listed twice, in another group or within this one. The set
                        // spans both boards, so a piece shared between the board and the reels is
                        // caught as well.
                        EXPECT_TRUE(placed.insert(piece).second)
                            << "a piece in two groups: " << piece->DebugIdentifier << " " << square;
                    }
                }
            }
        }
    }
    if (!isCopy) {
        EXPECT_GE(logic.MovesRemaining(), 0) << where;
    }
    EXPECT_GE(logic.SpinsRemaining(), 0) << where;
}

// Plays one game with its own choice generator, checking each tree it takes.
class SoakPlayer {
public:
    // Keeps a reference to the game, which must outlive the player. Choices come from a separate
    // generator, so picking an action takes nothing from the game's own random sequence.
    SoakPlayer(KoGameLogic& game, int choiceSeed, std::string name)
        : _game(game), _choices(choiceSeed), _name(std::move(name)) {}

    // One action and the rest of its turn; false when no action is possible.
    bool PlayOneAction() {
        WaitForAction();
        ++_actions;
        const std::vector<VoPointInt2d> legal = _game.GetLegalMoves(true);
        const bool canSpin = _game.CanSpin();
        // One draw in 0 to 19 decides on a tool: 0 or 1 tries the hammer, 2 the shifter. A tool
        // without a target returns before touching the game or drawing again, so the legal moves
        // read above still hold for the ordinary choice below.
        const int tool = Draw(20);
        if (tool < 2 && TryHammer()) {
            ++_counts.Hammers;
            return FinishTurn();
        }
        if (tool == 2 && TryShifter()) {
            ++_counts.Shifters;
            // A shifter skips FinishTurn, so no laser or post-move round follows; TryShifter has
            // already made the game-over check itself.
            return true;
        }
        // A possible spin takes one extra slot after the legal squares. With 5 legal squares and a
        // spin, the draw covers 0 to 5 and 5 means spin; without a spin it covers 0 to 4 and never
        // equals the list size.
        const int options = static_cast<int>(legal.size()) + (canSpin ? 1 : 0);
        if (options == 0) return false;
        const int choice = Draw(options);
        if (choice == static_cast<int>(legal.size())) {
            ++_counts.Spins;
            Take(_game.SpinReels(), "spin");
            return FinishTurn();
        }
        const VoPointInt2d square = legal[static_cast<std::size_t>(choice)];
        switch (_game.GetMoveType(square)) {
            case KoGameLogic::MoveType::ShootGem:
                ++_counts.Shots;
                // Shooting, matching and creating bursts are three separate steps on the same
                // square, and pieces drop only after the third. The first two trees go through
                // Take alone, since Settle would drop pieces between the steps.
                Take(_game.ShootGem(square), "shot");
                Take(_game.MatchGems(square), "match");
                Settle(_game.CreateBursts(), "create bursts");
                break;
            case KoGameLogic::MoveType::TriggerTappable:
                ++_counts.Taps;
                Tap(square);
                break;
            default:
                ADD_FAILURE() << Where() << ": a legal move whose type is illegal at " << square.X << "," << square.Y;
                return false;
        }
        return FinishTurn();
    }

    // The victory sequence, once the level is won.
    void CashIn() {
        Settle(_game.CashInMovesForBursts(), "cash-in");
        for (int round = 0; round < kSettleCap; ++round) {
            KoMoveResults* next = _game.FireNextTypeOfPowerups();
            if (next == nullptr) return;
            Settle(next, "fire next powerups");
        }
        ADD_FAILURE() << Where() << ": the victory sequence does not end";
    }

    int Actions() const noexcept { return _actions; }
    // What the game exercised, for the run's summary line.
    std::string Counts() const {
        return std::to_string(_counts.Shots) + " shots, " + std::to_string(_counts.Taps) + " taps, " +
               std::to_string(_counts.Spins) + " spins, " + std::to_string(_counts.Lasers) + " lasers, " +
               std::to_string(_counts.Hammers) + " hammers, " + std::to_string(_counts.Shifters) + " shifters";
    }
    std::string Where() const { return _name + " action " + std::to_string(_actions); }

private:
    // The upper bound must be exclusive, because results are used directly as indexes. Callers
    // return early on an empty list so that count is at least 1.
    int Draw(int count) { return _choices.Range(0, count); }

    // Each round offers the same queue to the board first and then to the reels, until it is
    // empty. The pending UI changes are applied only after that, and a queue that outlasts the cap
    // fails the check.
    void WaitForAction() {
        for (int round = 0; round < kSettleCap && !_game.QueuedPatterns_WaitForAction.empty(); ++round) {
            Take(_game.DequeueOnePattern(_game.QueuedPatterns_WaitForAction, true), "wait pattern board");
            Take(_game.DequeueOnePattern(_game.QueuedPatterns_WaitForAction, false), "wait pattern reels");
        }
        EXPECT_TRUE(_game.QueuedPatterns_WaitForAction.empty()) << Where();
        _game.ApplyUIChanges(_game.UIChanges_WaitForAction);
    }

    bool TryHammer() {
        std::vector<VoPointInt2d> targets;
        for (int x = 0; x < _game.Board().Dimensions().X; ++x) {
            for (int y = 0; y < _game.Board().Dimensions().Y; ++y) {
                if (_game.IsHammerable(VoPointInt2d(x, y))) targets.emplace_back(x, y);
            }
        }
        if (targets.empty()) return false;
        // The target is picked uniformly from the hammerable squares, gathered column by column.
        // That fixed order matters for replay, since the same draw must lead to the same square.
        Settle(_game.UseHammer(targets[static_cast<std::size_t>(Draw(static_cast<int>(targets.size())))]), "hammer");
        return true;
    }

    // Between moves; it settles nothing, but a goal may watch for it.
    bool TryShifter() {
        std::vector<int> columns;
        for (int x = 0; x < _game.Reels().Dimensions().X; ++x) {
            // Only columns with a gem in row 0, layer 0 can be the start. The end column is drawn
            // from the whole reel width, so it may be empty or equal to the start.
            if (_game.Reels().GetGemAt(x, 0, 0) != nullptr) columns.push_back(x);
        }
        if (columns.empty()) return false;
        const int start = columns[static_cast<std::size_t>(Draw(static_cast<int>(columns.size())))];
        const int end = Draw(_game.Reels().Dimensions().X);
        Take(_game.UseShifter(VoPointInt2d(start, 0), VoPointInt2d(end, 0)), "shifter");
        Take(_game.CheckGameOver(), "game over");
        return true;
    }

    // A combination is tried first. If there is none, or if it produces no superwild, the powerup
    // on the square is fired by itself. A superwild instead ends with the converted powerups being
    // fired, and the single shot is skipped.
    void Tap(VoPointInt2d square) {
        const VoPointInt3d at(square.X, square.Y, 0);
        if (KoMoveResults* combined = _game.TryToCombinePowerups(at)) {
            Take(combined, "combine");
            if (KoMoveResults* superwild = _game.RunCombinedSuperwild(at)) {
                Take(superwild, "combined superwild");
                Settle(_game.FireConvertedPowerups(), "converted powerups");
                return;
            }
        }
        Settle(_game.FireSinglePowerup(square), "fire powerup");
    }

    // The drop and bottom-row loop after a step.
    void Settle(KoMoveResults* step, const char* what) {
        Take(step, what);
        for (int round = 0; round < kSettleCap; ++round) {
            Take(_game.DropPieces(), "drop");
            KoMoveResults* bottom = _game.MatchAtBottom();
            if (bottom == nullptr) return;
            Take(bottom, "at bottom");
        }
        ADD_FAILURE() << Where() << ": dropping never settles after " << what;
    }

    // Reel laser, post-move actions with their drops, the game-over check.
    bool FinishTurn() {
        for (int round = 0; round < kSettleCap; ++round) {
            if (_game.CanFireReelLaser()) {
                std::vector<VoPointInt3d> targets;
                if (KoMoveResults* laser = _game.CheckForReelLaser(targets)) {
                    ++_counts.Lasers;
                    Settle(laser, "reel laser");
                }
            }
            // Declared inside the loop so that each round starts from false; a true left over from
            // the previous round could keep the loop going.
            bool needsPieceDrop = false;
            Take(_game.CheckPostMoveActions(needsPieceDrop), "post-move");
            if (!needsPieceDrop) {
                Take(_game.CheckGameOver(), "game over");
                return true;
            }
            Settle(nullptr, "post-move");
        }
        ADD_FAILURE() << Where() << ": the post-move actions never settle";
        return false;
    }

    // Checks the tree, then disposes it as its owner.
    void Take(KoMoveResults* tree, const char* what) {
        if (tree == nullptr) return;
        const std::string where = Where() + " (" + what + ")";
        EXPECT_FALSE(tree->IsDisposed()) << where;
        EXPECT_EQ(tree->Parent, nullptr) << "a returned tree that is attached: " << where;
        EXPECT_TRUE(tree->VerifyTree()) << where;
        ExpectParentsAgree(*tree, where, 0);
        tree->Dispose();
        // The object is read once more after Dispose, so this relies on Dispose leaving it
        // readable rather than freeing it.
        EXPECT_TRUE(tree->IsDisposed()) << where;
    }

    static void ExpectParentsAgree(const KoMoveResults& node, const std::string& where, int depth) {
        // The root is depth 0, so 200 levels pass and the next one fails. The limit keeps a node
        // that leads back to itself from recursing until the stack runs out.
        ASSERT_LT(depth, 200) << "a tree too deep, or a cycle: " << where;
        for (int i = 0; i < node.GetNumberOfResultingActions(); ++i) {
            const KoMoveResults* child = node.ResultingAction(i);
            ASSERT_NE(child, nullptr) << where;
            EXPECT_EQ(child->Parent, &node) << where << "\n" << node.ToString();
            EXPECT_FALSE(child->IsDisposed()) << where;
            ExpectParentsAgree(*child, where, depth + 1);
        }
    }

    KoGameLogic& _game;
    VoRandomGenerator _choices;
    std::string _name;
    int _actions = 0;
    struct {
        int Shots = 0, Taps = 0, Spins = 0, Lasers = 0, Hammers = 0, Shifters = 0;
    } _counts;
};

// The seed feeds both the game and the action choices, so a level and seed pair fixes the whole
// game.
struct SoakCase {
    int level;
    int seed;
};

// Yields names such as Level1Seed2. GoogleTest accepts only letters, digits and underscores here
// and needs each name to be unique, so a repeated pair in the case list would be rejected.
std::string CaseName(const ::testing::TestParamInfo<SoakCase>& info) {
    return "Level" + std::to_string(info.param.level) + "Seed" + std::to_string(info.param.seed);
}

class KoTurnPipelineSoakTest : public ::testing::TestWithParam<SoakCase> {
protected:
    void SetUp() override {
        KoRegisterGameTypes();
        // A process-wide switch, turned off again in TearDown so that other tests are not
        // affected.
        KoMoveResults::SetDebugChecks(true);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->name());
        for (char& c : name) {
            // Parameterized test names contain a slash, which would otherwise split the folder
            // name into nested directories.
            if (c == '/') c = '_';
        }
        // The process id and test name keep cases running in parallel out of each other's folders.
        // Anything left under the same name is removed first.
        _root = std::filesystem::temp_directory_path() / ("quorv-soak-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(_root);
        platform::ApplicationSettings settings;
        settings.rootFolder = _root.string();
        platform::Application::Configure(settings);
        // The shipped content, as the game reads it.
        platform::PackagedContent::ResetRoots();
        // Assets and parsed config are cached beyond a single test, so both are cleared to make
        // this one read the packaged content afresh. Preferences live in memory and start empty.
        VoAssetDatabase::UnloadAllAssets();
        VoConfigLayerLoader::ClearJsonNodeCacheForTests();
        platform::Preferences::SetStore(std::make_shared<platform::MemoryPreferencesStore>());
        VoPlayerManager::SetMain(&_main);
        VoPlayerManager::Instance().ResetForTests();
    }
    void TearDown() override {
        VoPlayerManager::Instance().ResetForTests();
        // The creator is a member of this fixture, so the manager must let go of its pointer
        // before the fixture is destroyed.
        VoPlayerManager::SetMain(nullptr);
        VoAssetDatabase::UnloadAllAssets();
        KoMoveResults::SetDebugChecks(false);
        std::error_code error;
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::filesystem::remove_all(_root, error);
    }

    // A fresh player each time, so that a replay starts from the same record.
    std::unique_ptr<KoGameLogic> LoadAttempt() const {
        VoPlayerManager::Instance().ResetForTests();
        auto game = std::make_unique<KoGameLogic>();
        game->ReallyPlaying = true;
        // Set before LoadLevel, so that random draws made while the level loads also come from
        // this seed.
        game->SetSeed(GetParam().seed);
        game->LoadLevel(std::make_shared<const KoProgressSpot>(KoProgressSpot::SpotFromLevelNumber(GetParam().level)));
        return game;
    }

    // Plays a whole game; the dump after every action.
    std::vector<std::string> PlayWholeGame(bool withLookahead, std::string& outcome) {
        // Created before the level is loaded, so that assertion failures during loading are
        // counted as well.
        content_test::AssertCapture asserts;
        std::unique_ptr<KoGameLogic> game = LoadAttempt();
        const std::string name =
            "Level" + std::to_string(GetParam().level) + " seed " + std::to_string(GetParam().seed);
        ExpectSoundBoards(*game, name + " after loading");
        std::vector<std::string> dumps{Dump(*game)};
        // Both runs derive the same choice seed, for example 2 * 31 + 1 = 63 for seed 2, which is
        // what makes the replay pick the same actions.
        SoakPlayer player(*game, GetParam().seed * 31 + 1, name);
        bool stuck = false;
        int spinsWithoutShot = 0;
        while (!game->IsWon() && !game->IsLost() && player.Actions() < kActionCap && spinsWithoutShot < kStallSpins) {
            // Copies are played when 2, 8, 14 and so on actions are done, the last possible time
            // at 74 under the cap of 80. Random play on two copies every turn would make the run
            // much longer.
            if (withLookahead && player.Actions() % 6 == 2) PlayOnCopy(*game, player.Actions());
            if (!player.PlayOneAction()) {
                stuck = true;
                break;
            }
            ExpectSoundBoards(*game, player.Where());
            // Any action that leaves a legal move sets the count back to 0, so only an unbroken
            // run of starved boards reaches the limit.
            spinsWithoutShot = game->GetLegalMoves(true).empty() ? spinsWithoutShot + 1 : 0;
            dumps.push_back(Dump(*game));
            if (::testing::Test::HasFatalFailure()) break;
        }
        if (game->IsWon()) {
            player.CashIn();
            ExpectSoundBoards(*game, player.Where() + " after the victory sequence");
            dumps.push_back(Dump(*game));
        }
        // The order decides the label: a game won on its last allowed action counts as won, not
        // capped.
        outcome = game->IsWon()                     ? "won"
                  : game->IsLost()                  ? "lost"
                  : stuck                           ? "stuck"
                  : spinsWithoutShot >= kStallSpins ? "stalled without a legal shot"
                                                    : "capped";
        EXPECT_FALSE(stuck) << player.Where() << ": no legal move and no spin";
        // A shipped level that starves its board of shots cannot be finished.
        EXPECT_LT(spinsWithoutShot, kStallSpins)
            << player.Where() << ": " << kStallSpins << " spins in a row left no legal shot";
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(asserts.failures.empty()) << name << ": " << asserts.failures.size()
                                              << " assertion failures, the first: " << asserts.failures.front();
        std::printf("[ soak     ] %s: %s after %d actions (%s)\n", name.c_str(), outcome.c_str(), player.Actions(),
                    player.Counts().c_str());
        return dumps;
    }

    // A few actions on a lookahead copy; the live game must not notice.
    void PlayOnCopy(const KoGameLogic& game, int atAction) {
        const std::string before = Dump(game);
        {
            std::unique_ptr<KoGameLogic> copy = game.MakeCopyForAI();
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(Dump(*copy, false), Dump(game, false))
                << "the copy differs from its source at action " << atAction;
            ExpectSoundBoards(*copy, "copy at action " + std::to_string(atAction), true);
            // The copy's own copy, played alongside with the same choices,
            // must stay the same game action by action.
            std::unique_ptr<KoGameLogic> twin = copy->MakeCopyForAI();
            EXPECT_EQ(Dump(*twin, false), Dump(*copy, false)) << "a copy of the copy differs at action " << atAction;
            // Both players get the same seed, for example 2 + 8 = 10 for seed 2 at action 8. As
            // long as the two games are equal they make the same choices, so the first difference
            // points at the copying or at state outside the games.
            SoakPlayer player(*copy, GetParam().seed + atAction, "copy at action " + std::to_string(atAction));
            SoakPlayer twinPlayer(*twin, GetParam().seed + atAction, "twin at action " + std::to_string(atAction));
            for (int i = 0; i < 3 && !copy->IsWon(); ++i) {
                const bool played = player.PlayOneAction();
                // The twin takes its action even when the copy could not, so that both results can
                // be compared before the loop stops.
                EXPECT_EQ(twinPlayer.PlayOneAction(), played) << player.Where();
                ExpectSoundBoards(*copy, player.Where(), true);
                EXPECT_EQ(Dump(*twin, false), Dump(*copy, false))
                    << "the twin parts from the copy at " << player.Where();
                EXPECT_EQ(twin->GetLegalMoves(true), copy->GetLegalMoves(true)) << player.Where();
                if (!played) break;
            }
        }
        EXPECT_EQ(Dump(game), before) << "playing on a copy changed the live game at action " << atAction;
        ExpectSoundBoards(game, "live game after its copy at action " + std::to_string(atAction));
    }

    GameMain _main;
    std::filesystem::path _root;
};

TEST_P(KoTurnPipelineSoakTest, RandomPlayKeepsTheGameSoundAndReplaysBySeed) {
    std::string first;
    const std::vector<std::string> played = PlayWholeGame(true, first);
    // After a fatal failure the first game was cut short, so a replay would only add misleading
    // differences.
    if (HasFatalFailure()) return;
    std::string second;
    const std::vector<std::string> replayed = PlayWholeGame(false, second);
    EXPECT_EQ(first, second);
    // The sizes must match before the loop indexes both lists with one counter. Stopping at the
    // first unequal dump names the action where the games part, instead of repeating the mismatch
    // for every later one.
    ASSERT_EQ(played.size(), replayed.size());
    for (std::size_t i = 0; i < played.size(); ++i) {
        ASSERT_EQ(played[i], replayed[i]) << "the replay differs after action " << i;
    }
}

// Level 1 runs with three seeds and levels 2 to 5 with two each. A new pair needs only another
// entry here, since the test name and both seeds follow from it.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, KoTurnPipelineSoakTest,
                         ::testing::ValuesIn(std::vector<SoakCase>{
                             {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}, {5, 1}, {5, 2}}),
                         CaseName);

}  // namespace
