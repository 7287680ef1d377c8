#pragma once
// The drop after the victory's firing: the ordinary drop, without the
// ready-for-combo display, followed by the victory's bottom matching.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateVictoryPieceDrop>());
//
// Main thread only.

#include "game/puzzle/states/KoStateDrop.h"

class KoStateVictoryPieceDrop final : public KoStateDroppingPieces {
public:
    VoYieldRef<> ActivateReadyForCombo() override;
    VoYieldRef<> NextState() override;
};
