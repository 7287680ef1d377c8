/*
 * Drives a tendril through two loops: one moves the far end from source to destination, the other
 * plays the arrival and then gives the object back. The loops hold the animator weakly and lock it
 * again after a wait, so a tendril destroyed midway ends them quietly. The travel loop's handle
 * doubles as the travelling flag, and clearing it stops the travel. Animate must come before
 * FinishAnimating, which may cut the travel short.
 */
#include "game/puzzle/views/KoSuperwildTendrilAnimator.h"

#include <algorithm>

#include "engine/core/base/VoGlobals.h"
#include "engine/core/spawning/VoPoolableTemplate.h"
#include "engine/core/spawning/VoTemplatePoolManager.h"
#include "platform/engine/AnimationClock.h"
#include "platform/engine/SceneObject.h"

using State = KoSuperwildTendrilAnimator::AnimationState;

void KoSuperwildTendrilAnimator::DoValidate() {
    VoAssert::IsNotNull(TendrilLine(), "Empty '_tendrilLine' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(TendrilStart(), "Empty 'TendrilStart' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(TendrilEnd(), "Empty 'TendrilEnd' field in inspector", {}, {}, {}, this);
    // Travel time is distance / TravelSpeed; at speed 0 it would be infinite and the end would
    // never arrive.
    VoAssert::IsTrue(TravelSpeed > 0.0f, "Non-positive travel speed for tendril animator", {}, {}, {}, this);
}

void KoSuperwildTendrilAnimator::SetLinePoint(int index, platform::Vector3 world) {
    platform::LineRenderer* line = TendrilLine();
    if (line == nullptr || line->GetSceneObject() == nullptr) return;
    // Points are stored relative to the line object's position: world x 5 with the object at x 2
    // is written as 3.
    line->SetPosition(index, world - line->GetSceneObject()->GetLocalPosition());
}

void KoSuperwildTendrilAnimator::PlaceEnd(platform::Vector3 point) {
    if (platform::SceneObject* end = TendrilEnd()) {
        end->SetPosition(point);
        end->LookAt(_source);
    }
    SetLinePoint(1, point);
}

void KoSuperwildTendrilAnimator::StartUnwaited(AnimationState state) {
    // Nobody yields on the wait that StartState returns, so it is disposed of here.
    VoYieldInstruction::DisposeChain(StartState(state, 0.0f));
}

void KoSuperwildTendrilAnimator::ClearAnimateHandle() {
    if (_animateHandle == nullptr) return;
    VoLoopHandle* handle = _animateHandle;
    // The field is emptied before Dispose, so code that runs during the disposal already sees
    // IsTravelling as false and cannot dispose of the handle twice.
    _animateHandle = nullptr;
    handle->Dispose();
}

void KoSuperwildTendrilAnimator::Animate(platform::Vector3 source, platform::Vector3 destination) {
    _source = source;
    _dest = destination;
    if (platform::SceneObject* start = TendrilStart()) {
        start->SetPosition(source);
        start->LookAt(destination);
    }
    // Both at the source: the end's facing is set again in every travel step.
    if (platform::SceneObject* end = TendrilEnd()) {
        end->SetPosition(source);
        end->LookAt(source);
    }
    if (platform::LineRenderer* line = TendrilLine(); line != nullptr && line->GetPositionCount() < 2)
        line->SetPositionCount(2);
    SetLinePoint(0, source);
    SetLinePoint(1, source);
    // A travel still running from an earlier call must end first, or two loops would move the same
    // end and the old handle would be lost.
    ClearAnimateHandle();
    auto weak = WeakSelf<KoSuperwildTendrilAnimator>();
    _animateHandle =
        StartLoop(VoCoroutine([weak] { return AnimationCoroutine(weak); }), AnimateLoopName, false, VoLoopPhase::Update)
            .CreateHandle();
}

bool KoSuperwildTendrilAnimator::BeginTravel(float& timeNeeded, double& startTime) {
    const float distance = (_source - _dest).Magnitude();
    // A distance of 20 at speed 10 takes 2 seconds. The speed is read here once, so raising
    // TravelSpeed later does not affect a tendril already on its way.
    timeNeeded = distance / TravelSpeed;
    // With source and destination equal there is no travel: Attached starts at once, and the
    // division by timeNeeded in the loop is never reached.
    if (timeNeeded == 0.0f) {
        StartUnwaited(State::Attached);
        ClearAnimateHandle();
        return false;
    }
    StartUnwaited(State::Travelling);
    startTime = platform::AnimationClock::GetTime();
    return true;
}

VoCoroutineSequence KoSuperwildTendrilAnimator::AnimationCoroutine(std::weak_ptr<KoSuperwildTendrilAnimator> weak) {
    float timeNeeded = 0.0f;
    double startTime = 0.0;
    float elapsed = 0.0f;
    if (auto self = VoLockLive(weak)) {
        if (!self->BeginTravel(timeNeeded, startTime)) co_return;
    } else {
        co_return;
    }
    // The end is clamped at the destination in the first step at or after
    // the time needed; Attached starts one step later.
    while (elapsed < timeNeeded) {
        auto self = VoLockLive(weak);
        if (!self) co_return;
        elapsed = static_cast<float>(platform::AnimationClock::GetTime() - startTime);
        // With 2 seconds needed and 0.5 elapsed, progress is 0.25 and the end sits a quarter of
        // the way along.
        const float progress = std::clamp(elapsed / timeNeeded, 0.0f, 1.0f);
        self->PlaceEnd(self->_source + (self->_dest - self->_source) * progress);
        // The strong reference is dropped before the yield; held across it, the suspended loop
        // would keep the animator alive.
        self.reset();
        co_yield VoYield::Continue();
    }
    if (auto self = VoLockLive(weak)) {
        self->PlaceEnd(self->_dest);
        self->StartUnwaited(State::Attached);
        self->ClearAnimateHandle();
    }
}

void KoSuperwildTendrilAnimator::FinishAnimating() {
    // The travel stops before Arrived starts; otherwise its loop would go on moving the end and
    // later start Attached over the arrival.
    ClearAnimateHandle();
    auto weak = WeakSelf<KoSuperwildTendrilAnimator>();
    StartLoop(VoCoroutine([weak] { return FinishAnimationCoroutine(weak); }), FinishLoopName, true,
              VoLoopPhase::Update);
}

VoCoroutineSequence KoSuperwildTendrilAnimator::FinishAnimationCoroutine(
    std::weak_ptr<KoSuperwildTendrilAnimator> weak) {
    VoYieldRef<> arrived;
    if (auto self = VoLockLive(weak)) arrived = self->StartState(State::Arrived, 0.0f);
    // The wait is null when the animator is already gone. If Arrived has no animation, StartState
    // returns a wait that continues at once, so the release still follows.
    if (!arrived) co_return;
    co_yield arrived;
    if (auto self = VoLockLive(weak)) self->Release();
}

void KoSuperwildTendrilAnimator::Release() {
    platform::SceneObject* object = GetSceneObject();
    if (object == nullptr) return;
    auto shared = std::static_pointer_cast<platform::SceneObject>(object->shared_from_this());
    std::shared_ptr<VoTemplatePoolManager> pool = VoTemplatePoolManager::Find();
    if (pool && object->GetComponent<VoPoolableTemplate>()) {
        // The points are reset before the return to the pool, so the next use does not begin with
        // this tendril's old line.
        if (platform::LineRenderer* line = TendrilLine()) {
            line->SetPosition(0, platform::Vector3::Zero());
            line->SetPosition(1, platform::Vector3::Zero());
        }
        pool->ReturnToPool(shared);
    } else {
        platform::Destroy(object);
    }
}
