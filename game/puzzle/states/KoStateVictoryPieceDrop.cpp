/*
 * Keeps the inherited drop but skips waiting for a combo display, and sends the settled board to
 * the victory's bottom matching.
 */
#include "game/puzzle/states/KoStateVictoryPieceDrop.h"

#include <memory>

#include "engine/core/loops/VoYield.h"
#include "engine/core/states/VoStateYield.h"
#include "game/puzzle/states/KoStateVictoryPieceDropMatch.h"

VoYieldRef<> KoStateVictoryPieceDrop::ActivateReadyForCombo() { return VoYield::ContinueImmediately(); }

VoYieldRef<> KoStateVictoryPieceDrop::NextState() {
    return VoStateYield::StartState(std::make_shared<KoStateVictoryPieceDropMatch>());
}
