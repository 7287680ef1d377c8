#pragma once
// Makes a reel gem behave like a loaded sling: a 2-D body, held by a spring
// joint on one of this object's children, carries the column's gem views,
// and constant forces push it against the spring. Aiming pulls it back;
// firing lets go, so the gem flies on its own; a gem coming back or a new
// one loads it again.
//
//     spring->SetSpringState(KoReelSpringController::SpringState::PullingBack);  // aiming
//     spring->SetSpringState(KoReelSpringController::SpringState::Unloaded);     // fired
//
// States change only what the next steps do: the forces run in every fixed
// physics step, the views follow the body every frame. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/scenes/VoComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace platform {
class Rigidbody2D;
class SceneObject;
class SpringJoint2D;
}  // namespace platform
class KoGemGroupView;

class KoReelSpringController : public VoComponent {
public:
    enum class SpringState : int32_t { Unloaded = 0, Loaded = 1, PullingBack = 2 };

    static constexpr const char* UpdateGemGroupPositionLoopName = "Update Gem Group Position";
    static constexpr const char* ApplyForceLoopName = "Apply Force";
    // Views ride this far above the body, along the world's up axis.
    static constexpr float GemGroupLift = 0.04f;

    // Inspector fields, set by the scene.
    platform::Vector2 _loadedForce;
    platform::Vector3 _pulledBackOffset;
    platform::Vector2 _pullBackForce;
    platform::Vector2 _gemReturnForce;
    platform::Ref<platform::Rigidbody2D> _rigidBody;

    // Stored only; the forces and the following of views change from the next step.
    void SetSpringState(SpringState state) noexcept { _currentState = state; }
    SpringState CurrentState() const noexcept { return _currentState; }
    // Puts the body (and its views) where the state rests, at once.
    void ApplyStateInstantly();
    // One push of the return force.
    void ApplyGemReturnForce();

    void AddGemGroup(KoGemGroupView* group);
    // The first occurrence.
    void RemoveGemGroup(KoGemGroupView* group);
    void ClearGemGroups() noexcept { _gemGroups.clear(); }
    const std::vector<platform::Ref<KoGemGroupView>>& GemGroups() const noexcept { return _gemGroups; }

    // A frozen body stays out of the physics simulation.
    void SetFrozen(bool frozen);

    platform::SpringJoint2D* SpringJoint() const noexcept;

protected:
    void DoValidate() override;
    void DoAwake() override;
    void DoStart() override {}

private:
    void UpdateGemGroupPosition();
    void ApplyForce();
    void MoveGemGroupsTo(platform::Vector3 bodyPosition);

    std::vector<platform::Ref<KoGemGroupView>> _gemGroups;
    platform::Ref<platform::SpringJoint2D> _springJoint;
    platform::Ref<platform::SceneObject> _rbTransform;
    SpringState _currentState = SpringState::Unloaded;
};
