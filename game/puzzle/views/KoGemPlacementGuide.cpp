/*
 * Stretches a sprite between a followed scene object and a fixed point. SetPosition only stores
 * the two ends; the loop started in DoAwake reads them on each update and places and sizes the
 * sprite. Show and Hide just switch the animator parameter, so the loop keeps following while the
 * guide is hidden.
 */
#include "game/puzzle/views/KoGemPlacementGuide.h"

#include <cmath>
#include <memory>

#include "engine/core/base/VoAssert.h"
#include "engine/core/loops/VoCoroutine.h"
#include "engine/core/loops/VoYield.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneObject.h"

void KoGemPlacementGuide::DoValidate() {
    VoAssert::IsNotNull(Animator.Get(), "Empty 'Animator' field in inspector", {}, {}, {}, this);
    VoAssert::IsNotNull(Renderer.Get(), "Empty 'Renderer' field in inspector", {}, {}, {}, this);
}

void KoGemPlacementGuide::DoAwake() {
    // The loop holds the guide weakly, so it does not keep it alive, and it ends itself once the
    // guide is gone or destroyed.
    std::weak_ptr<KoGemPlacementGuide> weak = WeakSelf<KoGemPlacementGuide>();
    StartLoop(VoUpdateLoop([weak]() -> VoYieldInstruction* {
                  std::shared_ptr<KoGemPlacementGuide> self = weak.lock();
                  if (self == nullptr || self->IsDestroyed()) return VoYield::Stop().Get();
                  self->UpdatePositionAndSize();
                  return VoYield::Continue().Get();
              }),
              UpdateLoopName, true, VoLoopPhase::Update);
}

void KoGemPlacementGuide::Show() {
    if (platform::Animator* animator = Animator.Get()) animator->SetBool(ShowParameter, true);
}

void KoGemPlacementGuide::Hide() {
    if (platform::Animator* animator = Animator.Get()) animator->SetBool(ShowParameter, false);
}

void KoGemPlacementGuide::SetPosition(platform::SceneObject* source, platform::Vector3 target) {
    // A null source clears the followed end, and the guide then stays where it last was.
    _source = source != nullptr ? std::static_pointer_cast<platform::SceneObject>(source->shared_from_this())
                                : std::shared_ptr<platform::SceneObject>();
    _target = target;
}

void KoGemPlacementGuide::UpdatePositionAndSize() {
    const platform::SceneObject* source = _source.Get();
    platform::SceneObject* self = GetSceneObject();
    if (source == nullptr || self == nullptr) return;
    const platform::Vector3 from = source->GetPosition();
    // The sprite is centred between the ends and its length covers the distance plus 0.3. From (0,
    // 0) to (3, 4) it sits at (1.5, 2) with a length of 5.3.
    self->SetPosition((_target + from) * 0.5f);
    const float dx = _target.x - from.x;
    const float dy = _target.y - from.y;
    // The template orients the sprite along its length.
    if (platform::SpriteRenderer* renderer = Renderer.Get())
        renderer->SetSize({1.0f, std::sqrt(dx * dx + dy * dy) + 0.3f});
}
