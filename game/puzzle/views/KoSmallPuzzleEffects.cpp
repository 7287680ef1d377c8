// The snake laser, the footprint spawner and the texture panner.

#include <algorithm>

#include "game/puzzle/views/KOPanUVs.h"
#include "game/puzzle/views/KOSnakeLaser.h"
#include "game/puzzle/views/footprintSpawner.h"
#include "platform/engine/Time.h"

// -- snake laser ----------------------------------------------------------------------------------

void KOSnakeLaser::Start() {
    // Start caches the line first because Update gives up while it is null.
    lineRenderer = GetSceneObject()->GetComponent<platform::LineRenderer>();
    platform::LineRenderer* line = lineRenderer.Get();
    platform::SceneObject* from = origin.Get();
    platform::SceneObject* to = destination.Get();
    if (line == nullptr || from == nullptr || to == nullptr) return;
    // Update writes point 1, so the line needs at least two points before the first frame.
    if (line->GetPositionCount() < 2) line->SetPositionCount(2);
    line->SetPosition(0, from->GetPosition());
    line->SetStartWidth(scale);
    line->SetEndWidth(scale);
    // The length is measured once. If the ends move later, Update follows their positions and
    // direction but still draws at most this distance.
    dist = platform::Vector3::Distance(from->GetPosition(), to->GetPosition());
}

void KOSnakeLaser::Update() {
    platform::LineRenderer* line = lineRenderer.Get();
    platform::SceneObject* from = origin.Get();
    platform::SceneObject* to = destination.Get();
    if (line == nullptr || from == nullptr || to == nullptr) return;
    if (!(counter < dist * 100.0f)) return;
    // The counter is the drawn share of the line and grows by a fixed step per frame, so a larger
    // lineDrawSpeed draws more slowly: at 1 the line is full after about 20 updates, at 2 after
    // about 40.
    counter += 0.05f / lineDrawSpeed;
    // With dist 4 and counter 0.5 the line is 2 long; past 1 the clamp holds it at 4.
    const float length = dist * std::clamp(counter, 0.0f, 1.0f);
    const platform::Vector3 start = from->GetPosition();
    line->SetPosition(0, start);
    line->SetPosition(1, start + (to->GetPosition() - start).Normalized() * length);
}

// -- footprints -----------------------------------------------------------------------------------

void footprintSpawner::LeftFootStep() {
    Step(leftFootprint, leftFootLocation.Get(), leftEffect, fadeAnimationLeft.Get());
}

void footprintSpawner::RightFootStep() {
    Step(rightFootprint, rightFootLocation.Get(), rightEffect, fadeAnimationRight.Get());
}

// With SpawnFootprint off the step does nothing, not even the fade. A missing location or template
// skips just the copies, and the fade still plays.
void footprintSpawner::Step(const std::shared_ptr<platform::SceneObject>& footprint, platform::SceneObject* location,
                            const std::shared_ptr<platform::SceneObject>& effect, platform::Animator* fade) {
    if (!SpawnFootprint) return;
    for (const auto& original : {footprint, effect}) {
        if (original == nullptr || location == nullptr || !original->IsTemplateRoot()) continue;
        auto spawned = platform::Instantiate(*original);
        spawned->SetPosition(location->GetPosition());
        spawned->SetRotation(location->GetRotation());
        // The delayed destroy is set at spawn, so no list of live footprints has to be kept.
        platform::Destroy(spawned.get(), FootprintLifetime);
    }
    if (fade != nullptr) fade->Play(FadeStateName);
}

// -- texture panner -------------------------------------------------------------------------------

void KOPanUVs::Start() { renderThis = GetSceneObject()->GetComponent<platform::Renderer>(); }

void KOPanUVs::Update() {
    platform::Renderer* renderer = renderThis.Get();
    if (renderer == nullptr) return;
    // The offset comes from the total time rather than a running sum, so it does not depend on the
    // frame rate: at panSpeed 5 and 4 seconds it is 2.
    const float offset = static_cast<float>(platform::Time::GetTime()) * panSpeed / 10.0f;
    renderer->GetMaterial().SetMainTextureOffset({0.0f, offset});
}
