// The board's powerup choosers on boards of the shipped levels' seeded
// games, beside plain versions written from the whole-board obstacle list:
// the same counts for every square and kind, the same choices and the same
// draws. The boards get droppers, immobile pieces, obstacles and tiles
// planted over them so that every rule of the count meets the others.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameTypes.h"
#include "game/puzzle/board/KoBoard.h"
#include "game/puzzle/board/KoDefinitionTableGems.h"
#include "game/puzzle/board/KoGemArena.h"
#include "game/puzzle/board/KoGemGroup.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "tests/game_config/KoGemContentTestSupport.h"

#ifndef QUORV_CONTENT_DIR
#define QUORV_CONTENT_DIR "content"
#endif

namespace {

using Tag = KoGemPiece::Tag;
using Prototype = KoDefinitionTableGems::Prototype;
using Op = KoGemFilter::Operator;
using Operand = KoGemFilter::Operand;

constexpr int kTileLayer = -6;

bool Holds(const KoGemGroup* group, Tag tag) {
    return KoGemFilter(Op::Require, Operand::Of(tag)).Matches(group);
}

// The count as plainly as it can be written: the whole board's obstacle
// list, then the squares the burst passes.
int PlainViability(KoBoard& board, VoPointInt3d origin, Prototype type, const IKoBoardAnalysisHost& logic) {
    const bool rocket = type == Prototype::HBurst || type == Prototype::VBurst;
    if (!rocket && type != Prototype::ABurst) return 0;
    const KoGemGroup* originTile = board.GetGemAt(origin.X, origin.Y, kTileLayer);
    const KoGemPiece* originTilePiece = originTile != nullptr ? originTile->GetTopmostPiece() : nullptr;
    const bool originHasTile = originTilePiece != nullptr && originTilePiece->HasTag(Tag::Tile);
    const std::vector<VoPointInt3d> list = board.GenerateUnfilteredObstacles(
        logic.CurrentGoal(), logic, false, type == Prototype::VBurst, originHasTile, false, false);
    const auto isTarget = [&](VoPointInt3d q) { return std::find(list.begin(), list.end(), q) != list.end(); };
    int value = 0;
    if (type == Prototype::ABurst) {
        for (int a = -1; a <= 1; ++a) {
            const int cx = origin.X + a;
            bool dropAbove = false;
            for (int i = 0; i <= origin.Y - 2; ++i) dropAbove = dropAbove || Holds(board.GetGemAt(cx, i, 0), Tag::MatchAtBottom);
            bool freed = false;
            for (int j = -1; j <= 1; ++j) {
                const VoPointInt3d q(cx, origin.Y + j, 0);
                if (!board.IsPointOnBoard(q)) continue;
                KoGemGroup* group = board.GetGemAt(q);
                if (q != origin && (isTarget(q) || (group != nullptr && freed && group->OnCanHammer()))) ++value;
                if (Holds(group, Tag::DontMoveDown) && dropAbove && !group->IsImmobileAfterBurstHit()) freed = true;
                if (Holds(group, Tag::MatchAtBottom)) dropAbove = true;
            }
        }
        return value;
    }
    const bool horizontal = type == Prototype::HBurst;
    const int length = horizontal ? board.Dimensions().X : board.Dimensions().Y;
    for (int direction : {-1, 1}) {
        bool seenTile = false;
        for (int step = 1; step <= length - 1; ++step) {
            const int offset = direction * step;
            const VoPointInt3d q = horizontal ? VoPointInt3d(origin.X + offset, origin.Y, 0)
                                              : VoPointInt3d(origin.X, origin.Y + offset, 0);
            if (!board.IsPointOnBoard(q)) continue;
            const auto& square = board.GetGemsInSquare(q.X, q.Y);
            const bool hasTile = std::any_of(square.begin(), square.end(),
                                             [](const KoBoard::GemGroupWithZ& e) { return Holds(e.Gem, Tag::Tile); });
            if (isTarget(q) || (!originHasTile && seenTile && !hasTile)) ++value;
            if (Holds(board.GetGemAt(q), Tag::BlockBursts)) break;
            if (hasTile) seenTile = true;
        }
    }
    return value;
}

Prototype PlainRocketChoice(KoBoard& board, VoPointInt3d at, const IKoBoardAnalysisHost& logic,
                            VoRandomGenerator& random) {
    const int v = PlainViability(board, at, Prototype::VBurst, logic);
    const int h = PlainViability(board, at, Prototype::HBurst, logic);
    if (v != h) return v > h ? Prototype::VBurst : Prototype::HBurst;
    return random.Range(0, 2) == 0 ? Prototype::VBurst : Prototype::HBurst;
}

class KoPowerupChoicesOnShippedLevelsTest : public KoGemContentTest {
protected:
    void SetUp() override {
        KoGemContentTest::SetUp();
        KoRegisterGameTypes();
    }

    static std::shared_ptr<KoConfigLevel> ShippedLevel(const std::string& name) {
        const std::filesystem::path path =
            std::filesystem::path(QUORV_CONTENT_DIR) / "Config/Puzzles" / (name + ".voconfig");
        std::ifstream in(path, std::ios::binary);
        const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto level = std::make_shared<KoConfigLevel>(name, "Config/Puzzles");
        level->DecodeJson(json, VoValueSource::AppBundle);
        EXPECT_FALSE(json.empty()) << path;
        EXPECT_EQ(level->DecodeException(), nullptr) << path;
        return level;
    }

    // Droppers, immobile and unhammerable pieces, obstacles and tiles over
    // random squares.
    static void Plant(KoGameLogic& game, VoRandomGenerator& random, int count) {
        static constexpr Prototype kKinds[] = {Prototype::Chest,     Prototype::Chalice, Prototype::Steel,
                                               Prototype::Stone,     Prototype::IceMaker, Prototype::CrateEmpty,
                                               Prototype::RedNormal, Prototype::Boulder};
        const KoDefinitionTableGems& gems = KoDefinitionTableGems::Instance();
        KoBoard& board = game.Board();
        const VoPointInt2d size = board.Dimensions();
        for (int i = 0; i < count; ++i) {
            const int x = random.Range(0, size.X);
            const int y = random.Range(0, size.Y);
            const int kind = random.Range(0, static_cast<int>(std::size(kKinds)) + 2);
            KoGemGroup* group = game.Arena().NewGroup();
            if (kind >= static_cast<int>(std::size(kKinds))) {
                if (board.GetGemAt(x, y, kTileLayer) != nullptr) continue;
                group->AddPiece(gems.MakeGem(Prototype::Tile, game.Arena(), false));
                board.InsertGemAt(group, VoPointInt3d(x, y, kTileLayer));
                continue;
            }
            KoGemPiece* piece = gems.MakeGem(kKinds[kind], game.Arena(), false);
            // A dropper that can be hammered is listed itself and starts no walk.
            if (kKinds[kind] == Prototype::Chest && random.Range(0, 2) == 0)
                piece->CanHammerBehavior = gems.Behaviors()._canHammer;
            group->AddPiece(piece);
            board.InsertGemAt(group, VoPointInt3d(x, y, 0));
        }
    }

    // Every square's counts (and a few origins just off the board) beside
    // the plain ones; the number of counts that were not zero.
    static int CompareCounts(KoGameLogic& game, const std::string& where) {
        KoBoard& board = game.Board();
        const VoPointInt2d size = board.Dimensions();
        int nonZero = 0;
        for (int x = -1; x <= size.X; ++x) {
            for (int y = -1; y <= size.Y; ++y) {
                const VoPointInt3d at(x, y, 0);
                for (Prototype type : {Prototype::VBurst, Prototype::HBurst, Prototype::ABurst}) {
                    const int expected = PlainViability(board, at, type, game);
                    EXPECT_EQ(board.CountBurstViability(at, type, game), expected)
                        << where << " " << VoEnumToText(type) << " at " << at.X << "," << at.Y;
                    nonZero += expected != 0 ? 1 : 0;
                }
            }
        }
        for (int x = 0; x < size.X; ++x) {
            for (int y = 0; y < size.Y; ++y) {
                const VoPointInt3d at(x, y, 0);
                VoRandomGenerator random(x * 31 + y);
                VoRandomGenerator plain(x * 31 + y);
                EXPECT_EQ(board.ChooseRocketForBestDirection(at, game, random),
                          PlainRocketChoice(board, at, game, plain))
                    << where << " at " << at.X << "," << at.Y;
                EXPECT_EQ(random.value(), plain.value()) << where << " at " << at.X << "," << at.Y;
            }
        }
        return nonZero;
    }
};

TEST_F(KoPowerupChoicesOnShippedLevelsTest, BurstCountsAndRocketChoicesMatchThePlainCount) {
    const KoGameLogic::Settings settings;
    int nonZero = 0;
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level = ShippedLevel(name);
        for (int seed : {5, 23}) {
            VoRandomGenerator random(seed);
            auto game = KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            for (int round = 0; round < 3 && !game->IsWon() && !game->IsLost(); ++round) {
                const std::string where =
                    std::string(name) + " seed " + std::to_string(seed) + " round " + std::to_string(round);
                nonZero += CompareCounts(*game, where);
                std::unique_ptr<KoGameLogic> copy = game->MakeCopyForAI();
                Plant(*copy, random, 24);
                nonZero += CompareCounts(*copy, where + " planted");
                if (::testing::Test::HasFailure()) return;
                KoRandomPlay::PlayToEnd(*game, random, 6);
            }
        }
    }
    EXPECT_GT(nonZero, 0);
}

}  // namespace
