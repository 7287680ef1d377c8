#pragma once
// The view of one gem piece: one animator per hit the piece can take (entry
// k is its look while k extra hits are left), the sorted visual of each hit,
// the progress and cooldown meters, the colour indicators and skins. It
// slides or flings its animators for the match controller and goes back to
// its pool after a delay. Piece views nest: the next lower piece of a stack
// hangs under ChildRoot, so it moves with the piece above.
//
//     view->SlideAllAnimators(goal, KoGemPieceView::SlideSettings::Goal, 1.0f);
//     co_yield view->StartStateForAllAnimators(AnimationState::FlyingToGoal, 0.0f);
//     view->DelayedDestroy(nullptr, 0.0f);
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/VoPointInt3d.h"
#include "engine/core/loops/VoLoopHandle.h"
#include "engine/core/scenes/VoComponent.h"
#include "game/puzzle/board/KoGem.h"
#include "game/puzzle/views/KoGemAnimator.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

namespace platform {
class Canvas;
class Image;
class SortingGroup;
}  // namespace platform
class KoGemGroupView;
class KoGemSkinSelector;
class KoGemSquishSettings;
class KoInOutAnimator;
class VoTemplatePoolManager;

enum class KoForceCategory : int32_t { Direct = 0, Indirect = 1, GemToGem = 2 };

class KoGemPieceView : public VoComponent {
public:
    using AnimationState = KoGemPieceAnimator::AnimationState;
    enum class SlideSettings : int32_t { Burst = 0, Goal = 1, Spins = 2 };

    static constexpr int MaxBoardRows = 8;
    static constexpr int MaxBoardColumns = 7;
    // One band of draw orders holds every cell of the board.
    static constexpr int DrawOrderMultiplier = MaxBoardRows * MaxBoardColumns;

    static constexpr const char* DelayedDestroyLoopName = "Delayed Destroy";
    static constexpr const char* DelayedDisableLoopName = "Delayed Disable";
    static constexpr const char* ChangeColorsLoopName = "Change Colors";
    static constexpr const char* FillMeterLoopName = "Fill Meter";
    static constexpr const char* CooldownMeterLoopName = "Cooldown Meter";

    // Set on the template. Animators and GroupedVisuals have one entry per hit.
    std::vector<platform::Ref<KoGemPieceAnimator>> Animators;
    std::vector<platform::Ref<platform::SortingGroup>> GroupedVisuals;
    platform::Ref<platform::SceneObject> ChildRoot;
    // Show only the current hit, not the hits below it.
    bool HideUnusedDamageFrames = false;
    std::shared_ptr<KoGemSquishSettings> GemSquishSettings;
    std::shared_ptr<platform::SceneObject> TendrilTemplate;
    platform::Ref<KoInOutAnimator> BlueIndicator, GreenIndicator, OrangeIndicator, PurpleIndicator, RedIndicator,
        YellowIndicator, WildIndicator;
    platform::Ref<platform::Image> ProgressMeter;
    platform::Ref<platform::Image> CooldownMeter;
    platform::Ref<platform::Canvas> ProgressMeterCanvas;
    std::vector<platform::Ref<KoGemSkinSelector>> Skins;
    float ProgressMeterFillTime = 0.5f;
    float DelayBeforeDestroying = 2.0f;
    // A negative factor leaves the choice to the next view down.
    float PhysicsMultiplierDirectHit = 1.0f;
    float PhysicsMultiplierIndirectHit = 1.0f;
    float PhysicsMultiplierGemToGem = 1.0f;

    platform::SceneObject* CachedTransform();
    int GetNumberOfAnimators() const noexcept { return static_cast<int>(Animators.size()); }
    int GetSortorderSpaceNeeded() const noexcept {
        return DrawOrderMultiplier * static_cast<int>(GroupedVisuals.size());
    }
    // Animator 0 for a hit past the array; null only without animators.
    KoGemPieceAnimator* GetAnimator(int hit) const;
    float PhysicsMultiplier(KoForceCategory category) const noexcept;

    void EnableHit(int hitNumber);
    void DisableHit(int hitNumber);
    void DelayedDisableHit(int hitNumber);
    bool IsHitDisablePending(int hitNumber) const;

    void SetSortingLayer(const std::string& newLayerName);
    void SetSortingOrder(int newSortingOrder);
    void SetNameForPosition(const std::string& containerName, VoPointInt3d position, const KoGemPiece& pieceForView);

    // Chained waits of every active animator; continues at once without one.
    VoYieldRef<> StartStateForAllAnimators(AnimationState stateToStart, float delay);
    void QueueStateForAllAnimators(AnimationState stateToStart);
    VoYieldRef<> StartStateForTopmostAnimator(AnimationState stateToStart, const KoGemPiece& piece, float delay);
    void QueueStateForTopmostAnimator(AnimationState stateToStart, const KoGemPiece& piece);
    bool IsTopmostAnimatorFinished(const KoGemPiece& piece) const;
    bool AreAllAnimatorsFinished() const;
    bool HasStateInHit(AnimationState stateToLookFor, int hit) const;
    bool HasStateInAnyAnimator(AnimationState stateToLookFor) const;
    float GetStateDuration(AnimationState state);
    void AccelerateStateForAllAnimators(AnimationState state, float factor);
    float GetLongestBurstArcDuration() const;
    float GetLongestGoalArcDuration() const;
    float GetLongestNongoalArcDuration() const;
    void SkipAllAnimations();
    void SlideAllAnimators(platform::Vector3 slideDestination, SlideSettings slideSettings, float slideSpeedBonus);

    void UpdateColors(const KoGemPiece::TagSet& initialTags, const KoGemPiece::TagSet& finalTags, float delay);
    void UpdateFillMeter(float newFillRatio, float delay);
    void UpdateCooldownMeter(float newFillRatio, float delay);
    // Returns the group (or, without a live group, this view) to the pool
    // after max(minimumDelay, DelayBeforeDestroying) seconds and two frames.
    void DelayedDestroy(KoGemGroupView* groupToDestroy, float minimumDelay);

    // Hands the object to the pool manager; destroys it when there is none
    // or the object is not a pooled template.
    static void ReturnOrDestroy(platform::SceneObject& object);

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct MeterRequest {
        float ratio = 0.0f;
        float delay = 0.0f;
    };
    enum class Meter { Progress, Cooldown };

    std::vector<KoGemPieceAnimator*> ActiveAnimators() const;
    int MapHit(int hit) const noexcept;
    void ClearDisableSlot(int slot);
    void FinishDisable(int hit);
    void DetachSpawnedTemplates(platform::SceneObject& animatorObject);
    float LongestArc(std::shared_ptr<Ko2DPhysicsSettings> KoGemPieceAnimator::*settings) const;
    void StartMeter(Meter meter, float ratio, float delay);
    platform::Image* MeterImage(Meter meter) const;

    static VoCoroutineSequence DelayedDestroyLoop(std::weak_ptr<KoGemPieceView> weak);
    static VoCoroutineSequence DelayedDisableLoop(std::weak_ptr<KoGemPieceView> weak, int slot);
    static VoCoroutineSequence ChangeColorsLoop(std::weak_ptr<KoGemPieceView> weak, KoGemPiece::TagSet initialTags,
                                                KoGemPiece::TagSet finalTags, float delay);
    static VoCoroutineSequence MeterLoop(std::weak_ptr<KoGemPieceView> weak, Meter meter);

    platform::Ref<platform::SceneObject> _cachedTransform;
    std::weak_ptr<VoTemplatePoolManager> _poolManager;
    VoLoopHandle* _delayedDestroyHandle = nullptr;
    std::vector<VoLoopHandle*> _delayedDisableHandles;
    int _hitToDisable = 0;
    platform::Ref<KoGemGroupView> _groupToDestroy;
    float _minimumDelay = 0.0f;
    MeterRequest _fill;
    MeterRequest _cooldown;
    VoLoopHandlePtr _fillLoop;
    VoLoopHandlePtr _fillCooldownLoop;
};
