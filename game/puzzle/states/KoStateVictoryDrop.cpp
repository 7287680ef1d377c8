/*
 * Changes the inherited drop at two points: nothing is awaited for the combo display, and bottom
 * matching follows, which may start another drop.
 */
#include "game/puzzle/states/KoStateVictoryDrop.h"

#include <memory>

#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "game/puzzle/states/KoStateVictoryDropMatch.h"

VoYieldRef<> KoStateVictoryPieceDrop::ActivateReadyForCombo() { return VoYield::ContinueImmediately(); }

VoYieldRef<> KoStateVictoryPieceDrop::NextState() {
    return VoStateYield::StartState(std::make_shared<KoStateVictoryPieceDropMatch>());
}
