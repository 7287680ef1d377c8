/*
 * Fills the puzzle's backdrop when its view awakes. The player's puzzle mode leads to a progress
 * spot, the spot to its level, and the level decides between the hard and the regular template of
 * the current map screen. Without a scene object, a screen config or a usable template nothing is
 * created.
 */
#include <exception>
#include <memory>
#include <string>

#include "engine/config/appconfig/VoGameScreenAsset.h"
#include "engine/config/appconfig/VoGameScreenConfig.h"
#include "engine/core/base/VoDebug.h"
#include "game/config/KoConfigLevel.h"
#include "game/config/KoGameConfig.h"
#include "game/puzzle/logic/KoProgressSpot.h"
#include "game/puzzle/views/KoPuzzleHudView.h"
#include "game/puzzle/views/KoPuzzleHudViewPlayerData.h"

namespace {

// The match is exact and case-sensitive, so "main" or an unknown mode ends at NoSpot.
KoProgressSpot SpotForMode(const std::string& mode) {
    if (mode == "Main") return KoProgressSpot::CurrentMainSequenceSpot();
    if (mode == "Test") return KoProgressSpot::CurrentTestSequenceSpot();
    if (mode == "Shelf") return KoProgressSpot::CurrentShelfSequenceSpot();
    return KoProgressSpot::NoSpot();
}

}  // namespace

void KoPuzzleBackgroundView::DoAwake() {
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    try {
        const IKoPuzzleHudPlayerData& player = IKoPuzzleHudPlayerData::Current();
        const KoProgressSpot spot = SpotForMode(player.PuzzleMode());
        const std::shared_ptr<KoConfigLevel> level = spot.GetConfigLevel();
        // A missing level counts as regular, so a mode without a spot can still get a backdrop.
        const bool hard =
            level != nullptr && level->IsHardLevel(KoGameConfig::Instance()->UseHardLevelSettings->Value());
        VoGameScreenAsset* screen = player.GetCurrentMapScreen();
        std::shared_ptr<VoGameScreenConfig> config = screen != nullptr ? screen->Value() : nullptr;
        if (config == nullptr) return;
        VoTemplateAsset& background =
            hard ? *config->PuzzleBackgroundTemplateHard : *config->PuzzleBackgroundTemplateRegular;
        if (background.IsNullReference() || background.Value() == nullptr) return;
        background.Instantiate(object);
    } catch (const std::exception& error) {
        // No backdrop is better than no puzzle.
        VoDebug::LogException(&error, this);
    }
}
