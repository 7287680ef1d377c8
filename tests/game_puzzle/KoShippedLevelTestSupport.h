#pragma once
// A shipped level file of the source tree's content, decoded as the game
// decodes it, and seeded games of every shipped level.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "engine/config/values/VoValueEnums.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "game/config/KoConfigLevel.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/simulator/KoRandomPlay.h"

#ifndef QUORV_CONTENT_DIR
#define QUORV_CONTENT_DIR "content"
#endif

inline std::shared_ptr<KoConfigLevel> KoLoadShippedLevel(const std::string& name) {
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

// Seeded games of every shipped level, each visited for up to `rounds` rounds
// while it is neither won nor lost, with up to `actionsBetween` random actions
// played between rounds. visit(game, random, round, where) returns false to
// end the walk; so does the walk.
template <class Visit>
bool KoForSeededRounds(std::initializer_list<int> seeds, int rounds, int actionsBetween, Visit&& visit) {
    const KoGameLogic::Settings settings;
    for (const char* name : {"Level1", "Level2", "Level3", "Level4", "Level5"}) {
        const std::shared_ptr<KoConfigLevel> level = KoLoadShippedLevel(name);
        for (int seed : seeds) {
            VoRandomGenerator random(seed);
            std::unique_ptr<KoGameLogic> game =
                KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
            for (int round = 0; round < rounds && !game->IsWon() && !game->IsLost(); ++round) {
                const std::string where =
                    std::string(name) + " seed " + std::to_string(seed) + " round " + std::to_string(round);
                if (!visit(*game, random, round, where)) return false;
                KoRandomPlay::PlayToEnd(*game, random, actionsBetween);
            }
        }
    }
    return true;
}
