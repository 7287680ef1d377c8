#pragma once
// One fuzz input for the game's content: the first byte picks the file kind
// (even: a level, odd: the main game config), the rest is its JSON text. The
// text is decoded, validated in both modes, written and read back, and the
// runtime objects the rules build from it are made and read: a level is
// loaded by the rules and a few random actions are played on it; a game
// config gives the settings a shipped level is played with. Shared by the
// libFuzzer target and the mutation test of the normal build, which plays
// nothing (playedActions 0) to stay quick.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "engine/core/base/VoRandomGenerator.h"
#include "fuzz/KoFuzzRoundTrip.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/logic/KoGameLogic.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/simulator/KoRandomPlay.h"
#include "platform/engine/PackagedContent.h"

namespace ko_fuzz {

// What the fuzz target plays: few enough that a run stays fast, enough to
// reach the board's mechanics.
constexpr int kPlayedActions = 6;

// The same input always plays the same game.
inline int SeedOf(const std::string& text) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
    return static_cast<int>(hash & 0x7FFFFFFF);
}

// The rules load the level and random legal actions are played on it. A
// level the rules refuse (an exception) is the expected outcome for bad
// content; a crash or a sanitizer report is a finding.
inline void Play(const std::shared_ptr<KoConfigLevel>& level, const KoGameLogic::Settings& settings, int seed,
                 int actions) {
    try {
        VoRandomGenerator random(seed);
        std::unique_ptr<KoGameLogic> game =
            KoRandomPlay::NewGame(level, KoRandomPlay::DrawNonNegative(random), settings);
        (void)KoRandomPlay::PlayToEnd(*game, random, actions);
    } catch (const std::exception&) {}
}

// The level the JSON text makes, as `quorv level check` takes it (decoded and
// valid); null for text that makes none.
inline std::shared_ptr<KoConfigLevel> LoadableLevel(const std::string& text) {
    std::optional<VoDecodeError> failure;
    std::optional<boost::json::value> node = VoValue::DecodeJson(text, "Fuzz", failure);
    if (!node) return nullptr;
    auto level = std::make_shared<KoConfigLevel>("Level1", "Config/Puzzles");
    level->Decode(*node, VoValueSource::AppBundle);
    if (level->DecodeException() != nullptr) return nullptr;
    level->Validate(VoValidationMode::Silent, true);
    if (!level->IsValid()) return nullptr;
    return level;
}

inline const KoGameLogic::Settings& ShippedSettings() {
    static const KoGameLogic::Settings settings = KoGameLogic::Settings::FromInstance();
    return settings;
}

inline void Level(const boost::json::value& node, int seed, int playedActions) {
    auto level = std::make_shared<KoConfigLevel>("Level3", "Config/Puzzles");
    level->Decode(node, VoValueSource::AppBundle);
    (void)level->DoCustomValidation();
    // The level tool names the conditions of kinds the game does not know.
    (void)level->UnknownConditionKinds();
    const KoProgressSpot spot = KoProgressSpot::SpotFromConfigLevel(level);
    if (spot.GetConfigLevel() != level || spot.GetConfigFileName() != "Level3") std::abort();
    (void)level->IsHardLevel(true);
    RoundTrip(*level);
    // Fields that failed to decode kept their defaults, as in a game that
    // loads a file with errors; Fix mode has mended what it could.
    if (playedActions <= 0 || level->DecodeException() != nullptr) return;
    Play(level, ShippedSettings(), seed, playedActions);
}

// A shipped level, decoded once, for the game configs to be played with.
inline std::shared_ptr<KoConfigLevel> ShippedLevel() {
    static const std::shared_ptr<KoConfigLevel> level = [] {
        auto loaded = std::make_shared<KoConfigLevel>("Level1", "Config/Puzzles");
        if (auto text = platform::PackagedContent::ReadPackagedFile("Config/Puzzles/Level1.voconfig")) {
            loaded->DecodeJson(*text, VoValueSource::AppBundle);
        }
        loaded->Validate(VoValidationMode::Fix, true);
        return loaded;
    }();
    return level;
}

inline void GameConfig(const boost::json::value& node, int seed, int playedActions) {
    auto config = std::make_shared<KoGameConfig>();
    config->Decode(node, VoValueSource::AppBundle);
    (void)config->DoCustomValidation();
    for (int type = -1; type <= 12; ++type) (void)config->IsBoostLegal(static_cast<ConsumableType>(type));
    for (int level : {-1, 0, 1, 7, 1000000}) (void)config->MoveAdjustments->GetAdjustmentForLevel(level);
    (void)config->GetAllTasksCostOneStar();
    (void)config->MasterViewTable->Entries->Count();
    RoundTrip(*config);
    if (playedActions <= 0 || config->DecodeException() != nullptr) return;
    Play(ShippedLevel(), KoGameLogic::Settings::FromGameConfig(*config), seed, playedActions);
}

inline int ContentInput(const uint8_t* data, size_t size, int playedActions = 0) {
    if (size == 0) return 0;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // As the game's file reader does: a leading byte-order mark is no text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::optional<VoDecodeError> failure;
    std::optional<boost::json::value> node = VoValue::DecodeJson(text, "Fuzz", failure);
    if (!node) return 0;
    if (data[0] % 2 == 0) {
        Level(*node, SeedOf(text), playedActions);
    } else {
        GameConfig(*node, SeedOf(text), playedActions);
    }
    return 0;
}

}  // namespace ko_fuzz
