/*
 * Plays, slides, recolours and retires the visuals of one piece. A hit number indexes the
 * animators, the grouped visuals and the delayed-disable slots alike, so these arrays must agree
 * in length. State changes for the whole piece go through ActiveAnimators, those for one hit
 * through GetAnimator with its fallback to entry 0. Timed work runs in static coroutines that hold
 * a weak pointer and lock it before touching the view, so the view can die while one is suspended.
 * DoAwake has to run before a delayed disable can be scheduled, because it creates the slots.
 */
#include "game/puzzle/views/KoGemView.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/base/VoAssert.h"
#include "engine/core/base/VoDebug.h"
#include "engine/core/base/VoStringExtensions.h"
#include "engine/core/loops/VoYield.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoSpawnTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "game/puzzle/views/KoGemSkinSelector.h"
#include "game/puzzle/views/KoInOutAnimator.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/UI.h"

namespace {

using Tag = KoGemPiece::Tag;

double Now() { return platform::AnimationClock::GetTime(); }

// The six colour indicators in their fixed order, with their colour.
struct IndicatorSlot {
    // A pointer to member, so one table serves every view: ChangeColorsLoop applies it to the
    // locked view to reach that view's own indicator.
    platform::Ref<KoInOutAnimator> KoGemPieceView::*field;
    Tag colour;
};
constexpr IndicatorSlot kIndicators[] = {
    {&KoGemPieceView::BlueIndicator, Tag::Blue},     {&KoGemPieceView::GreenIndicator, Tag::Green},
    {&KoGemPieceView::OrangeIndicator, Tag::Orange}, {&KoGemPieceView::PurpleIndicator, Tag::Purple},
    {&KoGemPieceView::RedIndicator, Tag::Red},       {&KoGemPieceView::YellowIndicator, Tag::Yellow},
};

}  // namespace

// ---- set-up ----

platform::SceneObject* KoGemPieceView::CachedTransform() {
    // Filled on first use and again whenever the reference has gone empty. The result is null
    // while the component has no scene object, so callers must allow for that.
    if (!_cachedTransform.Get() && GetSceneObject() != nullptr)
        _cachedTransform = std::static_pointer_cast<platform::SceneObject>(GetSceneObject()->shared_from_this());
    return _cachedTransform.Get();
}

void KoGemPieceView::DoValidate() {
    VoAssert::IsTrue(!Animators.empty(), "Empty 'Animator' field in inspector", {}, {}, {}, this);
    VoAssert::IsTrue(!GroupedVisuals.empty(), "Empty 'Grouped Visuals' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(ChildRoot.Get(), "Empty 'Child Root' field in inspector", {}, {}, {}, this);
    // The lengths must match because MapHit checks a hit against slots counted from
    // GroupedVisuals, while GetAnimator checks it against Animators. With three animators but two
    // visuals, disabling hit 2 would map to hit 0 and switch off the wrong look.
    VoAssert::IsTrue(Animators.size() == GroupedVisuals.size(),
                     "Grouped visuals and animator arrays must be equal lengths.", {}, {}, {}, this);
    for (const auto& animator : Animators)
        VoAssert::IsNotNull(animator.Get(), "Empty animator entry in inspector", {}, {}, {}, this);
    for (const auto& visual : GroupedVisuals)
        VoAssert::IsNotNull(visual.Get(), "Empty GroupedVisuals entry in inspector", {}, {}, {}, this);
}

void KoGemPieceView::DoAwake() {
    CachedTransform();
    // An animator on an inactive object has not woken; its hit may be shown later.
    for (const auto& ref : Animators)
        if (KoGemPieceAnimator* animator = ref.Get(); animator != nullptr && !animator->IsAwake())
            animator->TryDoAwake(true);
    // One empty slot per hit. Until this runs the vector has no slots, MapHit answers 0 for every
    // hit, and the callers' own size checks keep them from indexing it.
    _delayedDisableHandles.assign(GroupedVisuals.size(), nullptr);
}

void KoGemPieceView::DoStart() {
    if (std::shared_ptr<VoTemplatePoolManager> pools = VoTemplatePoolManager::Find()) _poolManager = pools;
}

void KoGemPieceView::OnDisable() {
    for (auto it = Animators.rbegin(); it != Animators.rend(); ++it) {
        KoGemPieceAnimator* animator = it->Get();
        if (animator == nullptr) continue;
        // The queue is emptied before the active animation is aborted, so no queued state is left
        // to follow the aborted one. The slider and physics come last, as both could still move
        // the animator.
        animator->CancelQueuedAnimations();
        animator->AbortActiveAnimation(true);
        if (VoSlider* slider = animator->MasterSlider()) slider->StopSliding();
        if (Ko2DPhysicsController* physics = animator->MasterPhysicsController()) physics->StopPhysics();
    }
    // Kept, so that a later DelayedDestroy restarts it.
    if (_delayedDestroyHandle != nullptr) _delayedDestroyHandle->Stop();
    // Pending hit disables are dropped rather than carried out: FinishDisable does not run here,
    // and a new DelayedDisableHit is needed to schedule one again.
    for (int slot = 0; slot < static_cast<int>(_delayedDisableHandles.size()); ++slot) ClearDisableSlot(slot);
}

void KoGemPieceView::OnDestroy() {
    // The handle is a raw pointer that this view must dispose of itself. The exchange empties the
    // field first, so nothing can reach the handle through the view during Dispose.
    if (_delayedDestroyHandle != nullptr) std::exchange(_delayedDestroyHandle, nullptr)->Dispose();
    for (int slot = 0; slot < static_cast<int>(_delayedDisableHandles.size()); ++slot) ClearDisableSlot(slot);
    _fillLoop.reset();
    _fillCooldownLoop.reset();
}

void KoGemPieceView::ReturnOrDestroy(platform::SceneObject& object) {
    std::shared_ptr<VoTemplatePoolManager> pools = VoTemplatePoolManager::Find();
    // Both conditions are needed: a pool manager must exist and the object must carry
    // VoPoolableTemplate. An object built outside the pool therefore takes the Destroy branch even
    // while a manager is running.
    if (pools && object.GetComponent<VoPoolableTemplate>()) {
        pools->ReturnToPool(std::static_pointer_cast<platform::SceneObject>(object.shared_from_this()));
    } else {
        platform::Destroy(&object);
    }
}

// ---- animators ----

KoGemPieceAnimator* KoGemPieceView::GetAnimator(int hit) const {
    if (Animators.empty()) return nullptr;
    // Negative hits fall back to entry 0 as well. With three animators, hit 2 gives entry 2, while
    // hits 3 and -1 both give entry 0. Callers still test for null, since the array can be empty
    // or an entry unset.
    if (hit >= 0 && hit < static_cast<int>(Animators.size())) return Animators[static_cast<size_t>(hit)].Get();
    return Animators[0].Get();
}

float KoGemPieceView::PhysicsMultiplier(KoForceCategory category) const noexcept {
    switch (category) {
        case KoForceCategory::Direct: return PhysicsMultiplierDirectHit;
        case KoForceCategory::Indirect: return PhysicsMultiplierIndirectHit;
        case KoForceCategory::GemToGem: return PhysicsMultiplierGemToGem;
    }
    // Reached only for a value outside the three named categories. The negative result reads like
    // a negative factor set on the template, which defers to the next view down.
    return -1.0f;
}

std::vector<KoGemPieceAnimator*> KoGemPieceView::ActiveAnimators() const {
    std::vector<KoGemPieceAnimator*> active;
    for (const auto& ref : Animators) {
        KoGemPieceAnimator* animator = ref.Get();
        // Tests the object's own active flag, not that of its parents, so animators still count as
        // active when only something above them is switched off.
        if (animator != nullptr && animator->GetSceneObject() != nullptr && animator->GetSceneObject()->GetActiveSelf())
            active.push_back(animator);
    }
    return active;
}

VoYieldRef<> KoGemPieceView::StartStateForAllAnimators(AnimationState stateToStart, float delay) {
    // The chain begins with a wait that ends at once, so the result can be yielded even when no
    // animator is active. Each StartState is called right here in the loop, so the animators start
    // together and only their waits are joined.
    VoYieldRef<> chain = VoYield::ContinueImmediately();
    for (KoGemPieceAnimator* animator : ActiveAnimators()) chain = chain + animator->StartState(stateToStart, delay);
    return chain;
}

void KoGemPieceView::QueueStateForAllAnimators(AnimationState stateToStart) {
    for (KoGemPieceAnimator* animator : ActiveAnimators()) animator->QueueState(stateToStart);
}

VoYieldRef<> KoGemPieceView::StartStateForTopmostAnimator(AnimationState stateToStart, const KoGemPiece& piece,
                                                          float delay) {
    // The number of extra hits left picks the entry: a piece with ExtraHits 2 uses Animators[2],
    // and after two hits it uses Animators[0].
    KoGemPieceAnimator* animator = GetAnimator(piece.ExtraHits);
    if (animator == nullptr) return VoYield::ContinueImmediately();
    // Unlike the calls for all animators, which skip inactive ones, this switches the object on
    // first, so a look that was hidden until now can play the state.
    if (!animator->GetSceneObject()->GetActiveSelf()) animator->GetSceneObject()->SetActive(true);
    return animator->StartState(stateToStart, delay);
}

void KoGemPieceView::QueueStateForTopmostAnimator(AnimationState stateToStart, const KoGemPiece& piece) {
    KoGemPieceAnimator* animator = GetAnimator(piece.ExtraHits);
    if (animator == nullptr) return;
    if (!animator->GetSceneObject()->GetActiveSelf()) animator->GetSceneObject()->SetActive(true);
    animator->QueueState(stateToStart);
}

bool KoGemPieceView::IsTopmostAnimatorFinished(const KoGemPiece& piece) const {
    const KoGemPieceAnimator* animator = GetAnimator(piece.ExtraHits);
    // No animator counts as finished, so a caller polling this cannot wait forever on a piece
    // without visuals.
    return animator == nullptr || !animator->IsAnimating();
}

bool KoGemPieceView::AreAllAnimatorsFinished() const {
    for (KoGemPieceAnimator* animator : ActiveAnimators())
        if (animator->IsAnimating()) return false;
    return true;
}

bool KoGemPieceView::HasStateInHit(AnimationState stateToLookFor, int hit) const {
    const KoGemPieceAnimator* animator = GetAnimator(hit);
    if (animator == nullptr || !animator->GetSceneObject()->GetActiveSelf()) return false;
    // The state is checked before Row is asked for its entry, so a value that is no known state
    // gives false instead of a lookup.
    if (!KoGemPieceAnimator::IsState(stateToLookFor)) return false;
    // By member name, and by animation name for the one state whose
    // animation is registered under another spelling.
    const KoStateRow& row = KoGemPieceAnimator::Row(stateToLookFor);
    // Both the playing animation and the queue count, so a state that has been queued but not yet
    // begun is already reported.
    for (std::string_view name : {row.Field, row.Name})
        if (animator->GetCurrentAnimationName() == name || animator->HasQueuedAnimation(name)) return true;
    return false;
}

bool KoGemPieceView::HasStateInAnyAnimator(AnimationState stateToLookFor) const {
    for (int hit = 0; hit < GetNumberOfAnimators(); ++hit) {
        const KoGemPieceAnimator* animator = Animators[static_cast<size_t>(hit)].Get();
        if (animator != nullptr && animator->GetSceneObject()->GetActiveSelf() && HasStateInHit(stateToLookFor, hit))
            return true;
    }
    return false;
}

float KoGemPieceView::GetStateDuration(AnimationState state) {
    // Entry 0 stands for the whole piece here, whichever hit is showing. Without it the duration
    // is 0, which a caller can use as no wait.
    KoGemPieceAnimator* animator = GetAnimator(0);
    return animator != nullptr ? animator->GetStateLength(state) : 0.0f;
}

void KoGemPieceView::AccelerateStateForAllAnimators(AnimationState state, float factor) {
    for (KoGemPieceAnimator* animator : ActiveAnimators()) animator->AccelerateState(state, factor);
}

// The member pointer selects which arc settings to compare, so the three public getters share one
// loop. Animators without those settings are skipped, and the result is 0 if none has them:
// durations of 0.4 and 0.7 give 0.7.
float KoGemPieceView::LongestArc(std::shared_ptr<Ko2DPhysicsSettings> KoGemPieceAnimator::*settings) const {
    float longest = 0.0f;
    for (KoGemPieceAnimator* animator : ActiveAnimators())
        if (const auto& chosen = animator->*settings) longest = std::max(longest, chosen->Duration);
    return longest;
}

float KoGemPieceView::GetLongestBurstArcDuration() const { return LongestArc(&KoGemPieceAnimator::BurstArcSettings); }
float KoGemPieceView::GetLongestGoalArcDuration() const { return LongestArc(&KoGemPieceAnimator::GoalArcSettings); }
float KoGemPieceView::GetLongestNongoalArcDuration() const {
    return LongestArc(&KoGemPieceAnimator::NonGoalArcSettings);
}

void KoGemPieceView::SkipAllAnimations() {
    for (KoGemPieceAnimator* animator : ActiveAnimators())
        if (animator->IsAnimating()) animator->StopActiveAnimation(true);
}

void KoGemPieceView::SlideAllAnimators(platform::Vector3 slideDestination, SlideSettings slideSettings,
                                       float slideSpeedBonus) {
    for (KoGemPieceAnimator* animator : ActiveAnimators()) {
        VoSlider* slider = animator->MasterSlider();
        if (slider == nullptr) continue;
        // Any value other than Burst or Goal selects the spin settings. If the chosen settings are
        // unset, the slider keeps the ones it has.
        const VoSliderSettings* settings = slideSettings == SlideSettings::Burst  ? animator->BurstSliderSettings.get()
                                           : slideSettings == SlideSettings::Goal ? animator->GoalSliderSettings.get()
                                                                                  : animator->SpinsSliderSettings.get();
        if (settings != nullptr) slider->ApplySettings(*settings);
        // The bonus comes after ApplySettings so that it scales the speed the slider ends up with;
        // a bonus of 1 changes nothing. The destination's z is not passed on, as the slide is in
        // the plane.
        slider->SlideSpeed *= slideSpeedBonus;
        slider->SlideTo({slideDestination.x, slideDestination.y});
    }
}

// ---- hits ----

int KoGemPieceView::MapHit(int hit) const noexcept {
    // Folds an invalid hit to slot 0, in line with GetAnimator's fallback. The 0 is returned even
    // when there are no slots, so a caller must check the size before indexing with it.
    return hit >= 0 && hit < static_cast<int>(_delayedDisableHandles.size()) ? hit : 0;
}

void KoGemPieceView::ClearDisableSlot(int slot) {
    if (slot < 0 || slot >= static_cast<int>(_delayedDisableHandles.size())) return;
    // The slot is emptied before Dispose is called, so a nested call for the same slot finds
    // nothing to dispose of a second time.
    if (VoLoopHandle* handle = std::exchange(_delayedDisableHandles[static_cast<size_t>(slot)], nullptr))
        handle->Dispose();
}

bool KoGemPieceView::IsHitDisablePending(int hitNumber) const {
    const int slot = MapHit(hitNumber);
    return slot < static_cast<int>(_delayedDisableHandles.size()) &&
           _delayedDisableHandles[static_cast<size_t>(slot)] != nullptr;
}

void KoGemPieceView::EnableHit(int hitNumber) {
    const int hit = MapHit(hitNumber);
    // A delayed disable still waiting for this hit must be cancelled first. Otherwise its loop
    // would switch the object off again up to DelayBeforeDestroying seconds after it was enabled.
    ClearDisableSlot(hit);
    if (KoGemPieceAnimator* animator = GetAnimator(hit)) animator->GetSceneObject()->SetActive(true);
}

void KoGemPieceView::DisableHit(int hitNumber) {
    const int hit = MapHit(hitNumber);
    ClearDisableSlot(hit);
    FinishDisable(hit);
}

void KoGemPieceView::FinishDisable(int hit) {
    KoGemPieceAnimator* animator = GetAnimator(hit);
    if (animator == nullptr) return;
    // Order matters: the animation is stopped and the spawned children are handed back while the
    // object is still active, and only then is it switched off. Children left in place would be
    // hidden with it instead of returning to their pool.
    animator->StopActiveAnimation(true);
    DetachSpawnedTemplates(*animator->GetSceneObject());
    animator->GetSceneObject()->SetActive(false);
}

void KoGemPieceView::DetachSpawnedTemplates(platform::SceneObject& animatorObject) {
    std::vector<std::shared_ptr<VoSpawnTemplate>> spawns =
        animatorObject.GetComponentsInChildren<VoSpawnTemplate>(true);
    for (auto it = spawns.rbegin(); it != spawns.rend(); ++it) {
        platform::SceneObject* holder = (*it)->GetSceneObject();
        if (holder == nullptr) continue;
        // Exactly one child per spawn point can be handed back. With two or more the error is
        // logged and all of them stay attached; with none there is nothing to do.
        if (holder->GetChildCount() > 1) {
            VoDebug::LogError("VoSpawnTemplate on {0} has more than one child object! This is unsupported.",
                              (*it)->GetName());
        } else if (holder->GetChildCount() == 1) {
            if (std::shared_ptr<platform::SceneObject> child = holder->GetChild(0)) ReturnOrDestroy(*child);
        }
    }
}

void KoGemPieceView::DelayedDisableHit(int hitNumber) {
    // A delay of zero or less disables the hit within this call, so no loop is started and
    // IsHitDisablePending stays false.
    if (DelayBeforeDestroying <= 0.0f) {
        DisableHit(hitNumber);
        return;
    }
    const int hit = MapHit(hitNumber);
    if (hit >= static_cast<int>(_delayedDisableHandles.size())) return;
    _hitToDisable = hit;
    // A repeated request keeps the running timer. With a delay of 2 seconds, calls at 0 and at 1.5
    // seconds still disable the hit at about 2 seconds.
    if (_delayedDisableHandles[static_cast<size_t>(hit)] != nullptr) return;
    auto weak = WeakSelf<KoGemPieceView>();
    _delayedDisableHandles[static_cast<size_t>(hit)] =
        StartLoop(VoCoroutine([weak, hit] { return DelayedDisableLoop(weak, hit); }), DelayedDisableLoopName, true,
                  VoLoopPhase::Update)
            .CreateHandle();
}

VoCoroutineSequence KoGemPieceView::DelayedDisableLoop(std::weak_ptr<KoGemPieceView> weak, int slot) {
    int hit = 0;
    float delay = 0.0f;
    // The values are copied out so that the locked pointer is released at the end of this block;
    // holding it across the wait would keep the view alive.
    if (auto self = VoLockLive(weak)) {
        hit = self->_hitToDisable;
        delay = self->DelayBeforeDestroying;
    } else {
        co_return;
    }
    co_yield VoYield::WaitForSeconds(delay);
    if (auto self = VoLockLive(weak)) {
        self->FinishDisable(hit);
        // An occupied slot means pending, so it must be emptied once the work is done. If it were
        // left filled, DelayedDisableHit would ignore every later request for this hit.
        self->ClearDisableSlot(slot);
    }
}

// ---- draw order and names ----

void KoGemPieceView::SetSortingLayer(const std::string& newLayerName) {
    for (const auto& ref : GroupedVisuals)
        if (platform::SortingGroup* visual = ref.Get()) visual->SetSortingLayerName(newLayerName);
    if (platform::Canvas* canvas = ProgressMeterCanvas.Get()) canvas->SetSortingLayerName(newLayerName);
}

void KoGemPieceView::SetSortingOrder(int newSortingOrder) {
    const int count = static_cast<int>(GroupedVisuals.size());
    for (int i = 0; i < count; ++i)
        if (platform::SortingGroup* visual = GroupedVisuals[static_cast<size_t>(i)].Get())
            visual->SetSortingOrder(newSortingOrder - DrawOrderMultiplier * (count - 1 - i));
    if (platform::Canvas* canvas = ProgressMeterCanvas.Get()) canvas->SetSortingOrder(newSortingOrder);
}

void KoGemPieceView::SetNameForPosition(const std::string& containerName, VoPointInt3d position,
                                        const KoGemPiece& pieceForView) {
    // Gives the object a readable name: identifier "A", container "Grid" and position 2, 3, 0
    // become "A at Grid: (2,3,0)".
    if (platform::SceneObject* object = GetSceneObject())
        object->SetName(pieceForView.DebugIdentifier + " at " + containerName + ": (" + std::to_string(position.X) +
                        "," + std::to_string(position.Y) + "," + std::to_string(position.Z) + ")");
}

// ---- colours ----

void KoGemPieceView::UpdateColors(const KoGemPiece::TagSet& initialTags, const KoGemPiece::TagSet& finalTags,
                                  float delay) {
    auto weak = WeakSelf<KoGemPieceView>();
    // The tag sets are captured by value because the loop runs on after this call returns, when
    // the caller's references may no longer be valid.
    StartLoop(VoCoroutine([weak, initialTags, finalTags, delay] {
                  return ChangeColorsLoop(weak, initialTags, finalTags, delay);
              }),
              ChangeColorsLoopName, true, VoLoopPhase::Update);
}

VoCoroutineSequence KoGemPieceView::ChangeColorsLoop(std::weak_ptr<KoGemPieceView> weak, KoGemPiece::TagSet initialTags,
                                                     KoGemPiece::TagSet finalTags, float delay) {
    co_yield VoYield::WaitForSeconds(delay);
    if (auto self = VoLockLive(weak)) {
        for (const IndicatorSlot& slot : kIndicators) {
            KoInOutAnimator* indicator = ((*self).*slot.field).Get();
            // Only colours that are gained pass this test. Going from Blue and Red to Red and
            // Green brings Green in, takes Blue out in the second loop and leaves Red untouched.
            if (indicator == nullptr || !finalTags.Has(slot.colour) || initialTags.Has(slot.colour)) continue;
            indicator->GetSceneObject()->SetActive(true);
            // The wait is discarded, so all gained colours appear together and the removals below
            // start without waiting for them.
            VoYieldInstruction::DisposeChain(indicator->StartTransitionIn());
        }
    } else {
        co_return;
    }
    for (const IndicatorSlot& slot : kIndicators) {
        VoYieldRef<> out;
        platform::Ref<KoInOutAnimator> held;
        if (auto self = VoLockLive(weak)) {
            // The reference is kept outside the locked block, so the indicator can be looked up
            // after the waits without holding the view. It is tested again then, since the object
            // may be gone.
            held = (*self).*slot.field;
            KoInOutAnimator* indicator = held.Get();
            if (indicator == nullptr || !initialTags.Has(slot.colour) || finalTags.Has(slot.colour) ||
                !indicator->GetSceneObject()->GetActiveInHierarchy())
                continue;
            out = indicator->StartTransitionOut();
        } else {
            co_return;
        }
        // Lost colours leave one after another, because each transition is waited for before the
        // next slot is looked at. The object is switched off a frame after its transition ends.
        co_yield out;
        co_yield VoYield::Continue();
        if (KoInOutAnimator* indicator = held.Get()) indicator->GetSceneObject()->SetActive(false);
    }
}

// ---- meters ----

platform::Image* KoGemPieceView::MeterImage(Meter meter) const {
    return meter == Meter::Progress ? ProgressMeter.Get() : CooldownMeter.Get();
}

void KoGemPieceView::UpdateFillMeter(float newFillRatio, float delay) {
    StartMeter(Meter::Progress, newFillRatio, delay);
}

void KoGemPieceView::UpdateCooldownMeter(float newFillRatio, float delay) {
    StartMeter(Meter::Cooldown, newFillRatio, delay);
}

void KoGemPieceView::StartMeter(Meter meter, float ratio, float delay) {
    if (MeterImage(meter) == nullptr) return;
    MeterRequest& request = meter == Meter::Progress ? _fill : _cooldown;
    VoLoopHandlePtr& loop = meter == Meter::Progress ? _fillLoop : _fillCooldownLoop;
    request = {ratio, delay};
    // The old loop is dropped before the new one starts, so two loops never write the same image.
    // The request is stored first because MeterLoop reads it from the view when it begins.
    loop.reset();
    auto weak = WeakSelf<KoGemPieceView>();
    loop = StartLoop(VoCoroutine([weak, meter] { return MeterLoop(weak, meter); }),
                     meter == Meter::Progress ? FillMeterLoopName : CooldownMeterLoopName, true, VoLoopPhase::Update)
               .CreateHandlePtr();
}

VoCoroutineSequence KoGemPieceView::MeterLoop(std::weak_ptr<KoGemPieceView> weak, Meter meter) {
    float target = 0.0f, old = 0.0f, delay = 0.0f, fillTime = 0.0f;
    double start = 0.0;
    if (auto self = VoLockLive(weak)) {
        const MeterRequest& request = meter == Meter::Progress ? self->_fill : self->_cooldown;
        platform::Image* image = self->MeterImage(meter);
        if (!VoAssert::IsNotNull(image, {}, {}, {}, {}, self.get())) co_return;
        target = request.ratio;
        delay = request.delay;
        // The fill starts from the amount now shown, so a request that interrupts another goes on
        // smoothly: stopped at 0.3 with a new target of 0.8, the meter runs from 0.3 to 0.8.
        old = image->GetFillAmount();
        fillTime = self->ProgressMeterFillTime;
        start = Now();
    } else {
        co_return;
    }
    // The clock starts before the delay: a delay shortens the visible fill.
    if (delay > 0.0f) co_yield VoYield::WaitForSeconds(delay);
    const platform::AnimationCurve curve = platform::AnimationCurve::EaseInOut(0.0f, old, 1.0f, target);
    while (true) {
        auto self = VoLockLive(weak);
        if (!self) co_return;
        platform::Image* image = self->MeterImage(meter);
        if (image == nullptr) co_return;
        const double now = Now();
        // The zero test comes first and protects the division below. With a fill time of 0.5 and a
        // delay of 0.2, the first step after the wait is already at 0.4 of the curve; a delay of
        // 0.5 or more jumps straight to the target.
        if (fillTime <= 0.0f || now >= start + fillTime) {
            image->SetFillAmount(target);
            co_return;
        }
        image->SetFillAmount(curve.Evaluate(static_cast<float>((now - start) / fillTime)));
        // The lock is given up before the yield, so the suspended loop does not keep the view
        // alive from one frame to the next.
        self.reset();
        co_yield VoYield::Continue();
    }
}

// ---- removal ----

void KoGemPieceView::DelayedDestroy(KoGemGroupView* groupToDestroy, float minimumDelay) {
    _groupToDestroy = groupToDestroy != nullptr
                          ? platform::Ref<KoGemGroupView>(
                                std::dynamic_pointer_cast<KoGemGroupView>(groupToDestroy->shared_from_this()))
                          : platform::Ref<KoGemGroupView>();
    _minimumDelay = minimumDelay;
    // A missing or invalid handle gets a new loop, and a stopped one, as OnDisable leaves it, is
    // started again. If it is already playing, only the stored group and delay change.
    if (_delayedDestroyHandle == nullptr || !_delayedDestroyHandle->IsValidForLoop()) {
        if (_delayedDestroyHandle != nullptr) std::exchange(_delayedDestroyHandle, nullptr)->Dispose();
        auto weak = WeakSelf<KoGemPieceView>();
        _delayedDestroyHandle = StartLoop(VoCoroutine([weak] { return DelayedDestroyLoop(weak); }),
                                          DelayedDestroyLoopName, true, VoLoopPhase::Update)
                                    .CreateHandle();
    } else if (!_delayedDestroyHandle->Playing()) {
        _delayedDestroyHandle->Start();
    }
}

VoCoroutineSequence KoGemPieceView::DelayedDestroyLoop(std::weak_ptr<KoGemPieceView> weak) {
    float wait = 0.0f;
    if (auto self = VoLockLive(weak)) {
        // The longer delay wins: a minimum of 0.5 against the default 2.0 waits 2 seconds, a
        // minimum of 3 waits 3. It is read once, so a call made during the wait does not alter it.
        wait = std::max(self->_minimumDelay, self->DelayBeforeDestroying);
    } else {
        co_return;
    }
    co_yield VoYield::WaitForSeconds(wait);
    co_yield VoYield::Continue();
    co_yield VoYield::Continue();
    auto self = VoLockLive(weak);
    if (!self) co_return;
    // The group is looked up only after the wait, so the latest one passed in is used. If it has
    // died meanwhile, or none was given, the view's own object is returned instead.
    if (KoGemGroupView* group = self->_groupToDestroy.Get()) {
        group->ClearPieceViews();
        if (platform::SceneObject* object = group->GetSceneObject()) ReturnOrDestroy(*object);
    } else if (platform::SceneObject* object = self->GetSceneObject()) {
        ReturnOrDestroy(*object);
    }
}
