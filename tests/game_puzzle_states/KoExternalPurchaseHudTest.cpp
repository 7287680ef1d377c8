// A purchase no caller waits for shows the bought tools on the puzzle HUD.

#include <gtest/gtest.h>

#include "game/backend/KoStore.h"
#include "tests/game_puzzle_states/KoPuzzleStatesTestSupport.h"

namespace {

// Leaves both tool counts on the HUD at 9 with their flag set, changes the player's totals
// directly, then runs the store's completion. The labels must follow the totals, and the hammer
// label and shifter backing must be active.
class KoExternalPurchaseHudTest : public KoPuzzleStatesTest {};

TEST_F(KoExternalPurchaseHudTest, TheToolCountsFollowThePlayersTotalsAndAreNeverShownInfinite) {
    OpenLevel(KoProgressSpot::SpotFromLevelNumber(1));
    KoPuzzleHudView& hud = Hud();
    hud.SetHammerValue(9, true);
    hud.SetShifterValue(9, true);
    // Totals are read before the grant, so any starting stock is counted: a player holding 1
    // hammer must end with the label "4".
    const int hammers = Player().GetPowerupTotal(ConsumableType::Hammer) + 3;
    const int shifters = Player().GetPowerupTotal(ConsumableType::Shifter) + 2;
    Player().AddPowerups(ConsumableType::Hammer, 3, "store", "", false, nullptr, 0);
    Player().AddPowerups(ConsumableType::Shifter, 2, "store", "", false, nullptr, 0);

    KoStore::ExternalPurchaseComplete();

    EXPECT_EQ(hud._hammerCountLabel.Get()->GetText(), std::to_string(hammers));
    EXPECT_EQ(hud._shifterCountLabel.Get()->GetText(), std::to_string(shifters));
    EXPECT_TRUE(hud._hammerCountLabel.Get()->GetSceneObject()->GetActiveSelf());
    EXPECT_TRUE(hud._shifterCountBacking.Get()->GetActiveSelf());
}

}  // namespace
