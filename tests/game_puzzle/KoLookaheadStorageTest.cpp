// The storage that lookahead copies build and drop: the copy map finds
// every copy by object and type however many it holds, and random play of
// a shipped level allocates little per action once warm. Allocations are
// counted through the sanitizer allocator's hooks (Debug build).

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoCopyContext.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoScratchList.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "tests/game_config/KoGemContentTestSupport.h"
#include "tests/game_puzzle/KoShippedLevelTestSupport.h"

#ifndef QUORV_CONTENT_DIR
#define QUORV_CONTENT_DIR "content"
#endif

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*)) __attribute__((weak));

namespace {

// Games of Level1 that warm a thread before its games are counted.
constexpr int kWarmGames = 100;

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void CountMalloc(const volatile void*, std::size_t) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
void IgnoreFree(const volatile void*) {}

bool InstallHooks() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                  __sanitizer_install_malloc_and_free_hooks(&CountMalloc, &IgnoreFree) != 0;
    return installed;
}

TEST(KoCopyContextTest, FindsEveryCopyByObjectAndTypePastManyGrowths) {
    KoGemArena arena;
    KoCopyContext copies(arena);
    std::vector<KoGemPiece> pieces(5000);
    std::vector<KoGemPiece> pieceCopies(5000);
    std::vector<KoGemGroup> groups(300);
    std::vector<KoGemGroup> groupCopies(300);
    for (std::size_t i = 0; i < pieces.size(); ++i) copies.Add(&pieces[i], &pieceCopies[i]);
    // A group and a piece at one address are told apart by their type.
    auto* sameAddress = reinterpret_cast<const KoGemGroup*>(&pieces[7]);
    copies.Add(sameAddress, &groupCopies[0]);
    for (std::size_t i = 1; i < groups.size(); ++i) copies.Add(&groups[i], &groupCopies[i]);
    // Adding an original again replaces its copy without a second entry.
    copies.Add(&pieces[3], &pieceCopies[4]);

    EXPECT_EQ(copies.Count(), 5000 + 300);
    EXPECT_EQ(copies.Find(&pieces[3]), &pieceCopies[4]);
    EXPECT_EQ(copies.Find(&pieces[7]), &pieceCopies[7]);
    EXPECT_EQ(copies.Find(sameAddress), &groupCopies[0]);
    for (std::size_t i = 8; i < pieces.size(); ++i) ASSERT_EQ(copies.Find(&pieces[i]), &pieceCopies[i]) << i;
    for (std::size_t i = 1; i < groups.size(); ++i) ASSERT_EQ(copies.Find(&groups[i]), &groupCopies[i]) << i;
    EXPECT_EQ(copies.Find(&groups[0]), nullptr);
    EXPECT_EQ(copies.Find(&pieceCopies[0]), nullptr);
    EXPECT_EQ(copies.Find(static_cast<const KoGemPiece*>(nullptr)), nullptr);
}

// Pieces and groups of the source arena keep their entry in themselves:
// found by the context that added them only, beside the table's entries.
TEST(KoCopyContextTest, MarksServeTheSourceArenaAndOnlyTheirOwnContext) {
    KoGemArena live;
    KoGemArena lookahead;
    KoGemPiece* piece = live.NewPiece();
    KoGemGroup* group = live.NewGroup();
    KoGemPiece elsewhere;
    KoGemPiece copy;
    KoGemGroup groupCopy;
    {
        KoCopyContext copies(lookahead, &live);
        EXPECT_EQ(copies.Find(piece), nullptr);
        copies.Add(piece, &copy);
        copies.Add(group, &groupCopy);
        copies.Add(&elsewhere, &copy);
        copies.Add(piece, &copy);
        EXPECT_EQ(copies.Count(), 3);
        EXPECT_EQ(copies.Find(piece), &copy);
        EXPECT_EQ(copies.Find(group), &groupCopy);
        EXPECT_EQ(copies.Find(&elsewhere), &copy);
        // A group at a piece's address is still told apart by its type.
        EXPECT_EQ(copies.Find(reinterpret_cast<const KoGemGroup*>(&elsewhere)), nullptr);
    }
    KoCopyContext next(lookahead, &live);
    EXPECT_EQ(next.Find(piece), nullptr);
    EXPECT_EQ(next.Find(group), nullptr);
    EXPECT_EQ(next.Count(), 0);
    // A copy of a piece starts without its source's entry.
    KoGemPiece* templateCopy = live.NewPiece(*piece);
    next.Add(piece, &copy);
    EXPECT_EQ(next.Find(templateCopy), nullptr);
    EXPECT_EQ(next.Find(piece), &copy);
}

// An arena given back comes back empty, and what it held is rebuilt in
// place in the order it was made.
TEST(KoGemArenaTest, ComesBackEmptyAndBuildsInItsOldSlots) {
    std::unique_ptr<KoGemArena> arena = KoGemArena::Take();
    arena->NewBoard(3, 2);
    for (int i = 0; i < 6; ++i) {
        KoGemGroup* group = arena->NewGroup();
        group->AddPiece(arena->NewPiece());
        group->AddPiece(arena->NewPiece());
    }
    arena->Reclaim(arena->NewGroup());
    std::vector<const KoGemPiece*> pieces;
    std::vector<const KoGemGroup*> groups;
    for (const KoGemPiece& piece : arena->Pieces()) pieces.push_back(&piece);
    for (const KoGemGroup& group : arena->Groups()) groups.push_back(&group);
    ASSERT_EQ(groups.size(), 8u);
    const KoGemArena* kept = arena.get();
    KoGemArena::GiveBack(std::move(arena));

    arena = KoGemArena::Take();
    ASSERT_EQ(arena.get(), kept);
    EXPECT_EQ(arena->PieceCount(), 0);
    EXPECT_EQ(arena->GroupCount(), 0);
    EXPECT_EQ(arena->LiveGroupCount(), 0);
    EXPECT_TRUE(arena->Pieces().empty());
    KoGemGroup* first = arena->NewGroup();
    EXPECT_EQ(first, groups[0]);
    EXPECT_EQ(first->GetPieceCount(), 0);
    EXPECT_EQ(arena->NewPiece(), pieces[0]);
    KoGemGroup* second = arena->NewGroup();
    EXPECT_EQ(second, groups[1]);
    EXPECT_NE(first->DebugID, second->DebugID);
    EXPECT_EQ(arena->GroupCount(), 2);
    EXPECT_EQ(arena->Groups().size(), 2u);
    // Its board died; a new one gets the next slots for its generator.
    KoBoard* board = arena->NewBoard(2, 2);
    EXPECT_EQ(board->OffBoardGemGenerator(), groups[2]);
    ASSERT_EQ(board->OffBoardGemGenerator()->GetPieceCount(), 1);
    EXPECT_EQ(board->OffBoardGemGenerator()->GetTopmostPiece(), pieces[1]);
    EXPECT_TRUE(board->GetGemsInSquare(0, 0).empty());
    KoGemArena::GiveBack(std::move(arena));
}

// A scratch list comes empty, keeps what the last scope grew, and a nested
// scope never shares the outer scope's storage.
TEST(KoScratchListTest, ComesEmptyKeepsCapacityAndNestedScopesTakeTheirOwn) {
    using List = std::vector<VoPointInt2d>;
    const VoPointInt2d* grown = nullptr;
    {
        KoScratchList<List> outer;
        for (int i = 0; i < 100; ++i) outer->emplace_back(i, i);
        grown = outer->data();
    }
    KoScratchList<List> again;
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 100u);
    EXPECT_EQ(again->data(), grown);
    again->emplace_back(1, 2);
    {
        KoScratchList<List> nested;
        EXPECT_TRUE(nested->empty());
        nested->emplace_back(3, 4);
        EXPECT_NE(nested->data(), again->data());
    }
    ASSERT_EQ(again->size(), 1u);
    EXPECT_EQ((*again)[0], VoPointInt2d(1, 2));
}

class KoRandomPlayAllocationTest : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
    }

    // Heap allocations per action of games played after warm-up games,
    // their loads not counted.
    static double AllocationsPerAction(const std::shared_ptr<KoConfigLevel>& level) {
        const KoGameLogic::Settings settings;
        VoRandomGenerator random(777);
        for (int i = 0; i < 3; ++i) {
            auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap);
        }
        long long actions = 0;
        g_allocations = 0;
        for (int i = 0; i < 6; ++i) {
            auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            g_counting = true;
            actions += KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap).Actions;
            g_counting = false;
        }
        EXPECT_GT(actions, 0);
        return actions > 0 ? static_cast<double>(g_allocations.load()) / static_cast<double>(actions) : 0.0;
    }
};

// The potential-match cache keeps each square's storage across clears: a
// second scan of the same board, played a little or not at all, allocates
// nothing, whatever the level's pieces.
TEST_F(KoRandomPlayAllocationTest, ASecondScanOfTheSameBoardAllocatesNothing) {
    if (!InstallHooks()) GTEST_SKIP() << "needs the sanitizer allocator (Debug build)";
    const KoGameLogic::Settings settings;
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel(name);
        VoRandomGenerator random(31);
        for (int actions : {0, 6}) {
            auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            if (actions > 0) KoRandomPlay::PlayToEnd(*game, random, actions);
            if (game->IsWon() || game->IsLost()) continue;
            game->InvalidatePotentialMatchCache();
            const bool spin = game->CanSpin();
            game->InvalidatePotentialMatchCache();
            g_allocations = 0;
            g_counting = true;
            const bool again = game->CanSpin();
            g_counting = false;
            EXPECT_EQ(again, spin) << name;
            EXPECT_EQ(g_allocations.load(), 0) << name << " after " << actions << " actions";
        }
    }
}

// The bounds are what the rules reach now, with a little to spare: they keep
// the figures from growing back. Three games warm little but the pools of a
// first game, so what is left is mostly their filling (a release build warmed
// for a second reaches about 0). Each figure is printed.
TEST_F(KoRandomPlayAllocationTest, ShippedLevelsAllocateLittlePerActionOnceWarm) {
    if (!InstallHooks()) GTEST_SKIP() << "needs the sanitizer allocator (Debug build)";
    g_counting = true;
    auto probe = std::make_unique<int>(1);
    g_counting = false;
    ASSERT_GE(g_allocations.load(), 1) << "the counter sees a plain new";

    const struct {
        const char* level;
        double bound;
    } cases[] = {{"Level1", 1.3}, {"Level2", 0.3}, {"Level3", 0.4}, {"Level4", 0.15}, {"Level5", 0.05}};
    for (const auto& each : cases) {
        const double perAction = AllocationsPerAction(KoLoadShippedLevel(each.level));
        EXPECT_LE(perAction, each.bound) << each.level;
        std::printf("%s: %.2f allocations per action\n", each.level, perAction);
    }
}

// Once a thread has played a hundred games, its pooled and kept
// lists hold room for what any later game asks of them: the next games
// allocate nothing at all. A thread of its own, so that no earlier test's
// games warm it.
TEST_F(KoRandomPlayAllocationTest, Level1AllocatesNothingOnceAThreadIsWarm) {
    if (!InstallHooks()) GTEST_SKIP() << "needs the sanitizer allocator (Debug build)";
    const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel("Level1");
    long allocations = -1;
    long long actions = 0;
    std::thread player([&] {
        const KoGameLogic::Settings settings;
        VoRandomGenerator random(12345);
        for (int i = 0; i < kWarmGames; ++i) {
            auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap);
        }
        g_allocations = 0;
        for (int i = 0; i < 10; ++i) {
            auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            g_counting = true;
            actions += KoRandomPlay::PlayToEnd(*game, random, KoRandomPlay::DefaultActionCap).Actions;
            g_counting = false;
        }
        allocations = g_allocations.load();
    });
    player.join();
    EXPECT_GT(actions, 0);
    EXPECT_EQ(allocations, 0) << "in " << actions << " actions";
}

}  // namespace
