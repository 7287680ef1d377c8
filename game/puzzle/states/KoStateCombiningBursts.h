#pragma once
// A tap on a powerup with powerups touching it: the rules merge them into one
// at the tapped square, the others fly in one after another (the k-th lands
// a combo interval after the one before), the merged powerup appears, and
// the superwild combo step follows. A powerup with nothing to merge is fired
// alone by the match step.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateCombiningBursts>(), VoPointInt2d(3, 4));
//
// Main thread only.

#include <any>
#include <string>
#include <vector>

#include "engine/core/base/VoPointInt2d.h"
#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "platform/engine/Ref.h"

class KoGemPieceView;
class KoMoveResults;

class KoStateCombiningBursts final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "KoStateCombiningBursts";
    static constexpr const char* WaitLoopName = "Wait for animations";

    enum class FlyingPowerupState { Waiting = 0, Flying = 1, Done = 2 };

    // One powerup that flies into the tapped square.
    struct FlyingPowerupData {
        // Seconds the flight takes at the piece's combo slide speed.
        float TravelTime = 0.0f;
        platform::Ref<KoGemPieceView> TravellingPiece;
        VoPointInt3d SourcePosition;
        // Seconds after the flights start before this one starts.
        float Delay = 0.0f;
        // Applied to the slide speed when the flight starts.
        float SpeedScale = 1.0f;
        FlyingPowerupState CurrentState = FlyingPowerupState::Waiting;
    };

    KoStateCombiningBursts();
    ~KoStateCombiningBursts() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    // Sorts the flights by travel time and spaces their arrivals: the k-th
    // (from 0) lands at the shortest time plus k intervals, slower ones sped
    // up and faster ones held back.
    static void ScheduleArrivals(std::vector<FlyingPowerupData>& flights, float comboSlideInterval);

private:
    static VoCoroutineSequence WaitForAnimations(VoStateRef life);
    void DisposeResults();

    KoMoveResults* _combiningResults = nullptr;
    VoPointInt2d _targetPoint = VoPointInt2d::Min;
};
