#pragma once
// A shipped level file of the source tree's content, decoded as the game
// decodes it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/config/values/VoValueEnums.h"
#include "game/config/KoConfigLevel.h"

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
