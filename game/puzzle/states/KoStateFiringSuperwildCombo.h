#pragma once
// A merged powerup holding a superwild: the rules turn every gem of its
// colour into a powerup, tendrils shoot from the superwild to each of them
// (each arriving at its creation's time), the squares take their new
// powerups, the superwild's own square last, and all of them are set off.
// The burst creation follows. Any other merged powerup is fired by the match
// step like a single one.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateFiringSuperwildCombo>(), VoPointInt2d(3, 4));
//
// Main thread only.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

class KoGemGroup;
class KoGemGroupView;
class KoGemPieceView;
class KoMatchController;
class KoMoveResults;
class KoMoveResultsGemPieceCreated;
class KoSuperwildTendrilAnimator;
class VoTemplatePoolManager;

class KoStateFiringSuperwildCombo final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "KoStateFiringSuperwildCombo";
    static constexpr const char* WaitLoopName = "Wait for animations";
    // Stands for a creation time of 0 when a tendril is sped up to it.
    static constexpr float ShortestArrival = 0.0001f;

    enum class TransformingPowerupState {
        Waiting = 0,
        FiringTendril = 1,
        PreparingToTransform = 2,
        PostTransform = 3,
        Done = 4
    };

    // One square the combo turns into a powerup.
    struct TransformingPowerupData {
        KoMoveResultsGemPieceCreated* Created = nullptr;
        // Seconds the tendril takes at its own travel speed.
        float TravelTime = 0.0f;
        std::vector<platform::Ref<KoGemPieceView>> DestroyedPieces;
        platform::Ref<KoGemGroupView> TransformedGroupView;
        platform::Ref<KoGemPieceView> NewPiece;
        KoGemGroup* TransformedGroup = nullptr;
        VoPointInt3d Destination;
        platform::Ref<KoSuperwildTendrilAnimator> TendrilAnimator;
        float Delay = 0.0f;
        TransformingPowerupState CurrentState = TransformingPowerupState::Waiting;
        // The vault under the new powerup, whose colour indicators leave with the old piece.
        platform::Ref<KoGemPieceView> VaultView;
    };

    // The tendril's launch delay and the factor on its travel speed that make
    // it arrive at the creation's time.
    struct TendrilTiming {
        float Delay = 0.0f;
        float SpeedFactor = 1.0f;
    };
    static TendrilTiming TimeTendril(float creationTime, float travelTime);

    KoStateFiringSuperwildCombo();
    ~KoStateFiringSuperwildCombo() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;

    KoMatchController* MatchController() const noexcept { return _matchController.get(); }

private:
    static VoCoroutineSequence WaitForAnimations(VoStateRef life);
    // The record of one creation, its goal progress counted and its spreading tiles started.
    TransformingPowerupData MakeRecord(KoMoveResultsGemPieceCreated& created, platform::Vector3 source,
                                       KoGemGroupView* superwildGroup, KoGemPieceView* superwildPiece);
    void CountGoalProgress(KoMoveResults& goalProgress);
    void StartSpreadingTiles(KoMoveResults& result, float creationTime);
    // Advances the record through as many of its steps as this frame allows.
    void Advance(TransformingPowerupData& record, float elapsed, platform::Vector3 source);
    void DisposeResults();

    std::shared_ptr<VoTemplatePoolManager> _poolManager;
    KoMoveResults* _superwildResults = nullptr;
    std::shared_ptr<KoMatchController> _matchController;
};
