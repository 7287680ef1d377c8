#pragma once
// The board's living obstacles act once a move and its drops are over:
// chompers eat the gem under them, frogs hop up or away and new ones hop in,
// vines, lava and ice spread and their makers make more. The makers'
// cooldown meters are updated first; each stage of the rules' result is
// then shown in order, and the turn goes on to a drop (after a chomp) or to
// the game-over check.
//
//     co_yield VoStateYield::StartState(std::make_shared<KoStateRunningPostMoveActions>());
//
// Main thread only.

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/VoPointInt3d.h"
#include "game/puzzle/results/KoMoveResultsStateEntry.h"
#include "game/puzzle/states/KoStatePuzzleBase.h"
#include "game/puzzle/views/KoGemAnimator.h"
#include "platform/engine/Ref.h"

class KoBoard;
class KoGemGroup;
class KoGemGroupView;
class KoGemPiece;
class KoGemPieceView;
class KoMoveResults;
class KoMoveResultsGemPieceCreated;

class KoStateRunningPostMoveActions final : public KoStateMatchProcessingStep {
public:
    static constexpr const char* StateName = "KoStateRunningPostMoveActions";
    static constexpr const char* WaitLoopName = "Wait for animations";
    // A hop or spawn whose animation has no length takes this long.
    static constexpr float DefaultHopTime = 0.5f;

    using Reason = KoMoveResultsStateEntryReason;
    using PieceState = KoGemPieceAnimator::AnimationState;

    KoStateRunningPostMoveActions();
    ~KoStateRunningPostMoveActions() override;
    std::string GetName() const override { return StateName; }
    VoYieldInstruction* DoStart(const std::string& previousStateName, const std::any& dataFromPrevState) override;
    // The step may hand over before its covering and strengthening loops
    // end: what they still had to do to the views is done here.
    void DoStop(const std::string& nextStateName) override;

    // The fill of a maker's cooldown meter: time until action over its
    // current delay; 0 without a delay of 1 or more.
    static float CooldownRatio(const KoGemPiece& piece);
    // The phase reason whose animations this phase's run together with.
    static std::optional<Reason> CarriedInto(Reason phase);
    // Where a frog that leaves its square at `from` hops to: the first square
    // up the column whose top piece is not a powerup, else above the board.
    static VoPointInt3d HopAwayTarget(const KoBoard& board, VoPointInt3d from);
    // How many rows below its square a spawned frog starts: 1 plus the empty
    // or powerup-topped squares right below it.
    static int SpawnRise(const KoBoard& board, VoPointInt3d square);
    // The state a chomper returns to after chomping, and the one it rests in.
    static PieceState ChomperReturnState(const KoGemPiece& chomper);
    static PieceState ChomperRestState(const KoGemPiece& chomper);

    bool PieceDropAfter() const noexcept { return _pieceDropAfter; }

private:
    static VoCoroutineSequence WaitForAnimations(VoStateRef life);
    static VoCoroutineSequence CoverAndDestroy(VoStateRef life);
    static VoCoroutineSequence ChompAndDestroy(VoStateRef life);
    static VoCoroutineSequence HopInAndSetLayer(VoStateRef life);
    static VoCoroutineSequence HopUpAndSetLayer(VoStateRef life);
    static VoCoroutineSequence HopOffAndDestroy(VoStateRef life);
    static VoCoroutineSequence PlayCoveredAndDeactivate(VoStateRef life);

    void UpdateCooldownMeters();
    // The source rule: the one contributing piece acts once however far it spreads.
    void AnimateSource(KoGemPiece* source, float delay, VoYieldRef<>& chain);
    void Strengthen(KoMoveResults* node, bool chainCreated, VoYieldRef<>& chain);
    // A strengthened piece is shown at once and gives null; a created one is
    // returned with its source already acting.
    KoMoveResultsGemPieceCreated* StrengthenedOrCreated(KoMoveResults* node, bool chainCreated, VoYieldRef<>& chain);
    void IcePhase(KoMoveResults* phase, VoYieldRef<>& chain);
    void LavaPhase(KoMoveResults* phase, VoYieldRef<>& chain);
    void VinesPhase(KoMoveResults* phase, VoYieldRef<>& chain);
    void Chompers(KoMoveResults* phase, VoYieldRef<>& chain);
    // One hopping frog; false when its views are missing.
    void HopFrog(KoMoveResults* phase, KoMoveResults* destroyed, VoYieldRef<>& chain);
    void SpawnFrog(KoMoveResults* created, VoYieldRef<>& chain);
    float HopDuration(KoGemPieceView& view, PieceState state) const;
    VoYieldRef<> DeactivateReadyForCombo();

    KoMoveResults* _postMoveResults = nullptr;
    bool _pieceDropAfter = false;
    KoGemGroupView* _coverGroupView = nullptr;
    KoGemGroupView* _lavaGroup = nullptr;
    KoGemPiece* _chomperPiece = nullptr;
    KoGemPieceView* _chomperPieceView = nullptr;
    KoGemGroup* _chomperGroup = nullptr;
    KoGemGroupView* _chomperGroupView = nullptr;
    KoGemPieceView* _hoppingInView = nullptr;
    KoGemPieceAnimator* _hoppingAnimator = nullptr;
    KoGemPieceView* _hoppingView = nullptr;
    KoGemPieceView* _destroyedView = nullptr;
    KoGemPieceAnimator* _coveredAnimator = nullptr;
    bool _shouldHide = false;
    int _coveredIndex = 0;
    KoGemPieceView* _coveredPiece = nullptr;
    // Covers and spent hits whose loops have not ended yet.
    struct PendingCover {
        platform::Ref<KoGemGroupView> Cover;
        platform::Ref<KoGemGroupView> Lava;
    };
    struct PendingHit {
        platform::Ref<KoGemPieceView> View;
        int Hit = 0;
    };
    std::vector<PendingCover> _pendingCovers;
    std::vector<PendingHit> _pendingHits;
    static void FinishCover(const PendingCover& pending);
};
