/*
 * Couples the gem views of one reel column to a physics body through two loops that share the
 * spring state. The fixed-step loop picks the force to apply from that state, and the update loop
 * copies the body's position to the listed views. DoValidate finds the joint and the body's scene
 * object that the other methods use, so it has to run before a view can follow the body.
 */
#include "game/puzzle/views/KoReelSpringController.h"

#include <algorithm>
#include <memory>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "game/puzzle/views/KoGemGroupView.h"
#include "platform/engine/Rigidbody2D.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpringJoint2D.h"

void KoReelSpringController::DoValidate() {
    VoAssert::IsNotNull(_rigidBody.Get(), "Empty '_rigidBody' field in inspector", {}, {}, {}, this);
    if (platform::SceneObject* object = GetSceneObject())
        _springJoint = object->GetComponentInChildren<platform::SpringJoint2D>(true);
    VoAssert::IsNotNull(_springJoint.Get(), "No SpringJoint2D among the children", {}, {}, {}, this);
    platform::Rigidbody2D* body = _rigidBody.Get();
    // Refers to the scene object that carries the body, which need not be this component's own;
    // without it the views stop following and ApplyStateInstantly does nothing.
    if (body != nullptr && body->GetSceneObject() != nullptr)
        _rbTransform = std::static_pointer_cast<platform::SceneObject>(body->GetSceneObject()->shared_from_this());
    VoAssert::IsNotNull(_rbTransform.Get(), "No transform for the spring's rigid body", {}, {}, {}, this);
}

void KoReelSpringController::DoAwake() {
    // The loops capture a weak pointer so that they don't keep the component alive; once it is
    // gone, a step does nothing and still yields.
    std::weak_ptr<KoReelSpringController> weak = WeakSelf<KoReelSpringController>();
    StartLoop(VoUpdateLoop([weak]() -> VoYieldInstruction* {
                  if (auto self = VoLockLive(weak)) self->UpdateGemGroupPosition();
                  return VoYield::Continue().Get();
              }),
              UpdateGemGroupPositionLoopName, false, VoLoopPhase::Update);
    StartLoop(VoUpdateLoop([weak]() -> VoYieldInstruction* {
                  if (auto self = VoLockLive(weak)) self->ApplyForce();
                  return VoYield::Continue().Get();
              }),
              ApplyForceLoopName, false, VoLoopPhase::FixedUpdate);
}

void KoReelSpringController::UpdateGemGroupPosition() {
    // After a shot the views are left alone, otherwise each frame would drag the flying gem back
    // to the body.
    if (_currentState == SpringState::Unloaded) return;
    if (platform::SceneObject* body = _rbTransform.Get()) MoveGemGroupsTo(body->GetPosition());
}

void KoReelSpringController::ApplyForce() {
    platform::Rigidbody2D* body = _rigidBody.Get();
    if (body == nullptr) return;
    // Unloaded gets no force here, which leaves the body to the joint.
    if (_currentState == SpringState::PullingBack)
        body->AddForce(_pullBackForce);
    else if (_currentState == SpringState::Loaded)
        body->AddForce(_loadedForce);
}

void KoReelSpringController::ApplyStateInstantly() {
    platform::SceneObject* bodyTransform = _rbTransform.Get();
    if (bodyTransform == nullptr) return;
    bodyTransform->SetLocalPosition(_currentState == SpringState::Unloaded ? platform::Vector3::Zero()
                                                                           : _pulledBackOffset);
    // Read back in world space, because the offset was local while the physics body takes world x
    // and y; setting both keeps the simulation from carrying on from the old place.
    const platform::Vector3 at = bodyTransform->GetPosition();
    if (platform::Rigidbody2D* body = _rigidBody.Get()) body->SetPosition({at.x, at.y});
    MoveGemGroupsTo(at);
}

void KoReelSpringController::ApplyGemReturnForce() {
    if (platform::Rigidbody2D* body = _rigidBody.Get()) body->AddForce(_gemReturnForce);
}

void KoReelSpringController::MoveGemGroupsTo(platform::Vector3 bodyPosition) {
    // A body at y 1.0 puts its views at y 1.04.
    const platform::Vector3 at{bodyPosition.x, bodyPosition.y + GemGroupLift, bodyPosition.z};
    for (const auto& group : _gemGroups)
        if (KoGemGroupView* view = group.Get())
            if (platform::SceneObject* object = view->GetSceneObject()) object->SetPosition(at);
}

void KoReelSpringController::AddGemGroup(KoGemGroupView* group) {
    if (group == nullptr) return;
    _gemGroups.emplace_back(std::static_pointer_cast<KoGemGroupView>(group->shared_from_this()));
}

void KoReelSpringController::RemoveGemGroup(KoGemGroupView* group) {
    // Erases one entry per call, so a view that was added twice needs two removals; an unlisted
    // view changes nothing.
    const auto found = std::find_if(_gemGroups.begin(), _gemGroups.end(),
                                    [group](const platform::Ref<KoGemGroupView>& ref) { return ref.Get() == group; });
    if (found != _gemGroups.end()) _gemGroups.erase(found);
}

void KoReelSpringController::SetFrozen(bool frozen) {
    if (platform::Rigidbody2D* body = _rigidBody.Get()) body->SetSimulated(!frozen);
}

platform::SpringJoint2D* KoReelSpringController::SpringJoint() const noexcept { return _springJoint.Get(); }
