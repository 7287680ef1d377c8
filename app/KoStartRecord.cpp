/*
 * Completes the main-path levels from 1 up in the loaded player's record, checking every level
 * number before it changes anything, and saves the record at the end.
 */
#include "app/KoStartRecord.h"

#include <ostream>

#include "engine/core/base/VoNumberConversions.h"
#include "game/backend/KoPlayerData.h"
#include "game/backend/KoPlayerManager.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/states/KoStateVictoryCelebrationStart.h"

int KoCompleteLevels(int levels, std::ostream& err) {
    KoPlayerData* player = KoPlayerManager::Data();
    if (player == nullptr) {
        err << "quorv: no player record is loaded; no levels completed" << std::endl;
        return 1;
    }
    // This pass only checks. With levels 1 and 2 on the main path and 3 not, a call for 3 leaves
    // all of them untouched.
    for (int level = 1; level <= levels; ++level) {
        if (KoProgressSpot::IsValidMainPathLevel(level)) continue;
        err << "quorv: level " << level << " is not on the main path; no levels completed" << std::endl;
        return 1;
    }
    for (int level = 1; level <= levels; ++level) {
        const KoProgressSpot spot = KoProgressSpot::SpotFromLevelNumber(level);
        // A level already completed earns no second star, so a repeated call adds nothing.
        if (spot.IsCompleted()) continue;
        spot.SetCompleted();
        // As a victory awards them: a count at the limit stays there.
        player->Stars->SetValue(VoClampToInt32(static_cast<double>(player->Stars->Value()) +
                                               KoStateVictoryCelebrationStart::BaseStarAward));
    }
    KoPlayerManager::SaveCurrentPlayer();
    return 0;
}
