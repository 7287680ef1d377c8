#pragma once
// One fuzz input for the game's content: the first byte picks the file kind
// (even: a level, odd: the main game config), the rest is its JSON text. The
// text is decoded, validated in both modes, written and read back, and the
// runtime objects the rules build from it are made and read. Shared by the
// libFuzzer target and the mutation test of the normal build.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/config/values/VoJson.h"
#include "engine/config/values/VoJsonDom.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/logic/KoProgressSpot.h"

namespace ko_fuzz {

template <class File>
void RoundTrip(File& file) {
    file.Validate(VoValidationMode::Silent, true);
    (void)file.GetValidationMessage(true);
    file.Validate(VoValidationMode::Fix, true);
    const std::string written = file.ToJsonString(0, VoValueSource::Any);
    if (written.empty()) return;
    // What the game writes must read back.
    VoJsonParseResult again = VoJson::Parse(written);
    if (!again.Ok()) std::abort();
    auto reread = std::make_shared<File>();
    reread->Decode(*again.Value, VoValueSource::AppBundle);
}

inline void Level(const boost::json::value& node) {
    auto level = std::make_shared<KoConfigLevel>("Level3", "Config/Puzzles");
    level->Decode(node, VoValueSource::AppBundle);
    (void)level->DoCustomValidation();
    const KoProgressSpot spot = KoProgressSpot::SpotFromConfigLevel(level);
    if (spot.GetConfigLevel() != level || spot.GetConfigFileName() != "Level3") std::abort();
    (void)level->IsHardLevel(true);
    RoundTrip(*level);
}

inline void GameConfig(const boost::json::value& node) {
    auto config = std::make_shared<KoGameConfig>();
    config->Decode(node, VoValueSource::AppBundle);
    (void)config->DoCustomValidation();
    for (int type = -1; type <= 12; ++type) (void)config->IsBoostLegal(static_cast<ConsumableType>(type));
    for (int level : {-1, 0, 1, 7, 1000000}) (void)config->MoveAdjustments->GetAdjustmentForLevel(level);
    (void)config->GetAllTasksCostOneStar();
    (void)config->MasterViewTable->Entries->Count();
    RoundTrip(*config);
}

inline int ContentInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::optional<VoDecodeError> failure;
    std::optional<boost::json::value> node = VoValue::DecodeJson(text, "Fuzz", failure);
    if (!node) return 0;
    if (data[0] % 2 == 0) {
        Level(*node);
    } else {
        GameConfig(*node);
    }
    return 0;
}

}  // namespace ko_fuzz
