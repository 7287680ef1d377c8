/*
 * Routes the HUD's player queries to an installed binding or, without one, to the player's record,
 * which is looked up afresh on each query.
 */
#include "game/puzzle/views/KoPuzzleHudViewPlayerData.h"

#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"

namespace {

// A local static is built on first use, so Install works during static initialisation too.
std::unique_ptr<IKoPuzzleHudPlayerData>& Installed() {
    static std::unique_ptr<IKoPuzzleHudPlayerData> binding;
    return binding;
}

}  // namespace

const IKoPuzzleHudPlayerData& IKoPuzzleHudPlayerData::Current() {
    static const KoPlayerRecordHudData record;
    const std::unique_ptr<IKoPuzzleHudPlayerData>& installed = Installed();
    return installed ? *installed : static_cast<const IKoPuzzleHudPlayerData&>(record);
}

void IKoPuzzleHudPlayerData::Install(std::unique_ptr<IKoPuzzleHudPlayerData> binding) {
    // This destroys the previous binding, so a reference from Current must not be kept across an
    // Install.
    Installed() = std::move(binding);
}

std::string KoPlayerRecordHudData::PuzzleMode() const {
    const KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) return "Main";
    // A record whose mode is unset also counts as "Main".
    return player->PuzzleMode->Value().value_or("Main");
}

VoGameScreenAsset* KoPlayerRecordHudData::GetCurrentMapScreen() const {
    const KoPlayerData* player = KoPlayerManager::Data();
    return player != nullptr ? player->GetCurrentMapScreen() : nullptr;
}

int KoPlayerRecordHudData::GetPowerupTotal(ConsumableType type) const {
    const KoPlayerData* player = KoPlayerManager::Data();
    return player != nullptr ? player->GetPowerupTotal(type) : 0;
}
